// The main menu under the keyboard: every movement key, Esc, and input that
// arrives faster than the menu reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/keys.h"
#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

using std::chrono::milliseconds;

int wrapped(int item) { return (item - 1 + kMenuItemCount) % kMenuItemCount + 1; }

TEST(KorvatMenu, KeysMoveTheBarWithWrapAndEscReopensOnTheFirstItem) {
  struct Step {
    const char* what;
    std::string_view keys;
    int item;  // where the bar stands afterwards
  };
  const std::vector<Step> steps = {
      {"Down", keys::kDown, 2},
      {"Up", keys::kUp, 1},
      {"Up on item 1 wraps", keys::kUp, 4},
      {"+ on the last item wraps", "+", 1},
      {"-", "-", 4},
      {"2", "2", 1},
      {"8", "8", 4},
      {"Right", keys::kRight, 1},
      {"Left", keys::kLeft, 4},
      {"6", "6", 1},
      {"4", "4", 4},
      {"H is Up by its code", "H", 3},
      {"P is Down by its code", "P", 4},
      // A key without effect is proven by the next step: had it leaked anything,
      // the bar would stand elsewhere.
      {"F1 is ignored", keys::fkey(1), 4},
      {"x is ignored", "x", 4},
      {"Ctrl+Up", "\x1b[1;5A", 3},
      {"Down in its SS3 form", "\x1bOB", 4},
      {"Esc closes the menu, which reopens on item 1", keys::kEsc, 1},
      {"and it still answers", keys::kDown, 2},
  };
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    s.send(step.keys);
    ASSERT_TRUE(s.waitForMenu(step.item)) << s.dump();
    EXPECT_EQ(menuScreenFaults(s.screen(), step.item), "") << s.dump();
  }
  EXPECT_TRUE(s.running());
}

struct NoiseKey {
  std::string bytes;
  int move;  // -1 up, +1 down, 0 none
};

// Keys a user may hit by mistake or paste, none of them Enter or Esc: printable
// characters, UTF-8, known keys in their forms and sequences nobody knows.
std::vector<NoiseKey> noiseKinds() {
  std::vector<NoiseKey> kinds = {
      {"\x1b[A", -1},     {"\x1bOA", -1},    {"\x1b[1;5A", -1}, {"\x1b[D", -1},
      {"\x1b[B", +1},     {"\x1bOB", +1},    {"\x1b[1;2C", +1}, {"\x1b[C", +1},
      {"\x1b[H", 0},      {"\x1b[F", 0},     {"\x1b[5~", 0},    {"\x1b[6~", 0},
      {"\x1b[2~", 0},     {"\x1b[3~", 0},    {"\x1bOP", 0},     {"\x1b[15~", 0},
      {"\x1b[24~", 0},    {"\x1b[1;3Q", 0},  {"\x1b[99~", 0},   {"\x1b[200~", 0},
      {"\x1b[12;40R", 0}, {"\x1b[?1;2c", 0}, {"\xc3\xa9", 0},   {"\xe2\x82\xac", 0},
  };
  for (char c = ' '; c <= '~'; ++c) {
    const std::string_view up = "-84HK";
    const std::string_view down = "+26PM";
    int move = up.find(c) != std::string_view::npos ? -1 : 0;
    move = down.find(c) != std::string_view::npos ? +1 : move;
    kinds.push_back({std::string(1, c), move});
  }
  return kinds;
}

// A paste of 200 keys, each taken at once in order; then, in one more paste,
// the moves back to item 1, seven downs and Enter choose Exit program only if
// the bar moved exactly once per movement key.
TEST(KorvatMenu, PastedKeysAreNeitherLostNorLeaked) {
  const std::vector<NoiseKey> kinds = noiseKinds();
  std::mt19937 random(20240607);
  std::uniform_int_distribution<std::size_t> pick(0, kinds.size() - 1);
  std::string paste;
  int item = 1;
  for (int i = 0; i < 200; ++i) {
    const NoiseKey& key = kinds[pick(random)];
    paste += key.bytes;
    item = wrapped(item + key.move);
  }

  TempDir dir;
  CommandDir commands;
  commands.add("lp", "exit 0\n");  // a wrong choice must print nothing anywhere
  KorvatSession s(dir, {{"PATH", commands.path()}});
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.send(paste);
  ASSERT_TRUE(s.waitForMenu(item)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(1000), kLong));
  EXPECT_EQ(menuBarItem(s.screen()), item) << s.dump();
  EXPECT_EQ(menuScreenFaults(s.screen(), item), "") << s.dump();

  std::string exitKeys;
  for (int at = item; at != 1; at = wrapped(at + 1)) {
    exitKeys += keys::kDown;
  }
  exitKeys += "2222222";  // a held key: 1 -> 2 -> 3 -> 4 -> 1 -> 2 -> 3 -> 4
  exitKeys += keys::kEnter;
  s.send(exitKeys);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_TRUE(s.screen().contains("Program exited...")) << s.dump();
}

// SGR mouse reports, as xterm sends them with modes 1000 and 1006 on.
std::string press(int row, int col) {
  return "\x1b[<0;" + std::to_string(col) + ";" + std::to_string(row) + "M";
}
std::string release(int row, int col) {
  return "\x1b[<0;" + std::to_string(col) + ";" + std::to_string(row) + "m";
}
std::string click(int row, int col) { return press(row, col) + release(row, col); }
std::string wheelDown() { return "\x1b[<65;30;9M"; }

TEST(KorvatMenu, TheMouseWorksInTheMenuOnly) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  EXPECT_NE(s.screen().mouseMode(), VTERM_PROP_MOUSE_NONE);
  s.send(wheelDown() + wheelDown());
  ASSERT_TRUE(s.waitForMenu(3)) << s.dump();
  // A click on " Input Data " chooses it; the run's screens are left to the
  // terminal's own selection.
  s.send(click(8, 35));
  ASSERT_TRUE(s.waitForText("ENTER LOWER DF NUMBER?", kLong)) << s.dump();
  EXPECT_EQ(s.screen().mouseMode(), VTERM_PROP_MOUSE_NONE);
  s.text("0\r");
  ASSERT_TRUE(s.waitForMenu(1, std::chrono::seconds(15))) << s.dump();
  s.send(click(11, 30));
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
}

// The press moves the bar; only a release over the same item runs it, so a
// press that slipped onto " Exit program " is taken back by moving off it.
TEST(KorvatMenu, AClickRunsAnItemOnlyWhenReleasedOverIt) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.send(press(11, 30));
  ASSERT_TRUE(s.waitForMenu(4)) << s.dump();
  s.send(release(9, 30));
  ASSERT_TRUE(s.waitQuiet(milliseconds(300)));
  EXPECT_EQ(menuBarItem(s.screen()), 4) << s.dump();
  s.send(press(11, 40) + release(15, 40));
  ASSERT_TRUE(s.waitQuiet(milliseconds(300)));
  EXPECT_EQ(menuBarItem(s.screen()), 4) << s.dump();
  ASSERT_TRUE(s.running());

  s.send(press(8, 30));
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.send(release(8, 45));
  ASSERT_TRUE(s.waitForText("ENTER LOWER DF NUMBER?", kLong)) << s.dump();
}

}  // namespace
}  // namespace korvat::e2e
