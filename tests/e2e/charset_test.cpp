// Terminals whose locale is not UTF-8: not one byte above 7Fh, the frames
// drawn through the VT100 line-drawing set, and the character set given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "support/interpolation_steps.h"
#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

using std::chrono::milliseconds;

// The probe's test character aside, which asks the terminal whether it decodes UTF-8.
bool hasHighByte(std::string bytes) {
  constexpr std::string_view kProbe = "\x1b[H\xc3\xa9\x1b[6n";
  if (const std::size_t at = bytes.find(kProbe); at != std::string::npos) {
    bytes.erase(at, kProbe.size());
  }
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

// A terminal whose character set is Latin-1, as the locale says.
KorvatSession::Options latin1Terminal(const TempDir& dir, std::map<std::string, std::string> env,
                                      std::vector<std::string> unset = {}) {
  KorvatSession::Options options = KorvatSession::options(dir, std::move(env), std::move(unset));
  options.decodesUtf8 = false;
  return options;
}

// A window's frame as single lines, the way line drawing shows double ones.
std::string singleFrameFaults(const VirtualTerminal& t, int top, int left, int bottom, int right) {
  std::string faults;
  const auto expect = [&](int row, int col, char32_t want) {
    // Stops adding positions once the list reaches 200 characters, so a window that is missing
    // altogether still gives a readable message.
    if (t.cell(row, col).ch != want && faults.size() < 200) {
      faults += "(" + std::to_string(row) + "," + std::to_string(col) + ") ";
    }
  };
  expect(top, left, U'\u250C');
  expect(top, right, U'\u2510');
  expect(bottom, left, U'\u2514');
  expect(bottom, right, U'\u2518');
  for (int row = top + 1; row < bottom; ++row) {
    expect(row, left, U'\u2502');
    expect(row, right, U'\u2502');
  }
  // Only the bottom edge is checked between its corners: a menu's top edge is broken by its title,
  // so sevenBitMenu compares that row as text.
  for (int col = left + 1; col < right; ++col) expect(bottom, col, U'\u2500');
  return faults;
}

bool sevenBitTitle(const VirtualTerminal& t) {
  return t.contains("T-Value Interpolator") && singleFrameFaults(t, 3, 24, 8, 53).empty();
}

bool sevenBitMenu(const VirtualTerminal& t, int item) {
  // 27 columns from column 24 end at column 50, the frame's right edge.
  const std::string top = textAt(t, kMenuTop, 24, 27);
  return top ==
             "\u250C\u2500\u2500\u2500\u2500\u2500\u2500< Main Menu >\u2500\u2500\u2500\u2500\u2500"
             "\u2500\u2510" &&
         singleFrameFaults(t, kMenuTop, 24, kMenuTop + 5, 50).empty() &&
         t.rowText(kMenuTop + item).find(kMenuItems[item - 1]) != std::string::npos &&
         t.cell(kMenuTop + item, kBarFirstCol).bg == kGreen &&
         t.cell(kMenuTop + item % 4 + 1, kBarFirstCol).bg == kBlue;
}

TEST(KorvatSevenBit, DrawsEveryWindowWholeWithLineDrawingAndGivesTheCharsetBack) {
  TempDir dir;
  KorvatSession s(latin1Terminal(dir, {{"LANG", "C"}}));
  ASSERT_TRUE(s.waitFor(sevenBitTitle, kLong)) << s.dump();
  EXPECT_EQ(s.screen().cell(4, 54).bg, kBlack) << "the shadow";
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return sevenBitMenu(t, 1); }, kLong))
      << s.dump();
  EXPECT_EQ(s.screen().cell(kMenuTop + 6, 30).bg, kBlack) << "the shadow";
  s.down();
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return sevenBitMenu(t, 2); })) << s.dump();
  s.up();
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return sevenBitMenu(t, 1); })) << s.dump();

  // A run's screens are text: letters must not come out as line drawing.
  ASSERT_TRUE(startRun(s) && completeEntry(s)) << s.dump();
  EXPECT_TRUE(s.screen().rowText(22).starts_with(kExampleLine)) << s.dump();
  ASSERT_TRUE(nextEntry(s)) << s.dump();
  s.text("0\r");
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return sevenBitMenu(t, 1); }, kRunStep))
      << s.dump();

  s.choose(1, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
  EXPECT_TRUE(s.screen().contains("Program exited...")) << s.dump();
  EXPECT_FALSE(hasHighByte(s.rawOutput()));
  const std::string& out = s.rawOutput();
  EXPECT_NE(out.find("\x1b(0"), std::string::npos);
  EXPECT_GT(out.rfind("\x1b(B"), out.rfind("\x1b(0")) << "line drawing left on";
}

struct LocaleCase {
  const char* name;
  std::map<std::string, std::string> env;
  std::vector<std::string> unset;
  // Expected result, used for both the high-byte check and the corner glyph.
  bool utf8;
};

class KorvatLocale : public testing::TestWithParam<LocaleCase> {};

// LC_ALL, else LC_CTYPE, else LANG decides; only a UTF-8 codeset gets UTF-8.
TEST_P(KorvatLocale, DecidesTheGlyphSet) {
  const LocaleCase& c = GetParam();
  TempDir dir;
  KorvatSession s(c.utf8 ? KorvatSession::options(dir, c.env, c.unset)
                         : latin1Terminal(dir, c.env, c.unset));
  ASSERT_TRUE(s.waitForText("T-Value Interpolator", kLong)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(100), kLong));
  EXPECT_EQ(hasHighByte(s.rawOutput()), c.utf8);
  const char32_t corner = s.screen().cell(3, 24).ch;  // the title window's
  EXPECT_EQ(corner, c.utf8 ? U'\u2554' : U'\u250C') << s.dump();
}

// Where the terminal decodes UTF-8 (the Linux console in its default mode)
// whatever the locale says, the probe finds it out: from its answer on,
// frames as frames, not through the VT100 set, which such a terminal ignores.
TEST(KorvatSevenBit, ATerminalThatDecodesUtf8GetsItsGlyphsUnderLangC) {
  for (const char* term : {"xterm-256color", "linux"}) {
    SCOPED_TRACE(term);
    TempDir dir;
    KorvatSession s(dir, {{"LANG", "C"}, {"TERM", term}});
    ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
    EXPECT_EQ(textAt(s.screen(), kMenuTop, 24, 1), "\u2554") << s.dump();
    EXPECT_EQ(textAt(s.screen(), kMenuTop + 5, 50, 1), "\u255D") << s.dump();
    const std::string& out = s.rawOutput();
    const std::size_t lastLineDrawing = out.rfind("\x1b(0");
    if (lastLineDrawing != std::string::npos) {
      EXPECT_LT(lastLineDrawing, out.find("\u2554")) << "line drawing after the answer";
    }
    s.choose(1, 4);
    EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
    EXPECT_EQ(leftBehind(s), "") << s.dump();
  }
}

// In LcAllPosixOverUtf8, for example, LC_ALL=POSIX outranks LANG=C.UTF-8, so single lines are
// expected; an empty LC_ALL is passed over and LANG decides.
INSTANTIATE_TEST_SUITE_P(
    Locales, KorvatLocale,
    testing::Values(
        LocaleCase{"LangC", {{"LANG", "C"}}, {}, false}, LocaleCase{"Unset", {}, {"LANG"}, false},
        LocaleCase{"Latin1", {{"LANG", "de_DE.ISO-8859-1"}}, {}, false},
        LocaleCase{"LcAllPosixOverUtf8", {{"LC_ALL", "POSIX"}, {"LANG", "C.UTF-8"}}, {}, false},
        LocaleCase{"LcCtypeUtf8OverLangC", {{"LC_CTYPE", "en_US.utf8"}, {"LANG", "C"}}, {}, true},
        LocaleCase{"EmptyLcAllIsUnset", {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, {}, true}),
    [](const testing::TestParamInfo<LocaleCase>& locale) {
      return std::string(locale.param.name);
    });

}  // namespace
}  // namespace korvat::e2e
