// The whole program on the in-memory PC: start-up, the main menu and its actions.
#include <gtest/gtest.h>

#include "app/korvat_app.h"
#include "support/machine_fixture.h"

namespace korvat {
namespace {

using testing::MachineFixture;

// Drives the whole program through a scripted terminal and then reads what it left behind. A test
// queues its keys, and sets any command result or file error, before calling run(), because the
// program takes them from the fixture while it runs. run() comes back by exception: a used-up
// script means the program was still waiting for input, a ProgramEnd means it finished. The checks
// then look at the last screen, at earlier presentations, or at the commands the program asked
// for.
const Key kDown = Key::extended(scan::kDown);

struct AppFixture : MachineFixture {
  KorvatApp app{console};

  // Runs until the script is used up; returns how the program ended, if it did.
  std::optional<ProgramEnd> run() {
    try {
      app.run();
    } catch (const ScriptExhausted&) {
      return std::nullopt;
    } catch (const ProgramEnd& end) {
      return end;
    }
    ADD_FAILURE() << "run() returned";
    return std::nullopt;
  }
  void choose(int item) {
    // Assumes the bar starts on item 1, so item 1 needs Enter alone and item 4 needs three Downs
    // first.
    for (int i = 1; i < item; ++i) terminal.key(kDown);
    terminal.type("\r");
  }
  // The item the bar stands on, by its attribute.
  int barItem() {
    // The four items stand on rows 8 to 11; 0 means no row had the bar's attribute, which matches
    // no expected item.
    for (int i = 1; i <= 4; ++i)
      if (screen().attr(7 + i, 25) == 0x20) return i;
    return 0;
  }
  bool menuShown() { return rowTrimmed(7).find("< Main Menu >") != std::string::npos; }
};

TEST(KorvatApp, TitleWindowForTwoSecondsThenTheMenu) {
  AppFixture f;
  EXPECT_FALSE(f.run());
  // The title window, grown and with its shadow, on the cleared light-grey screen.
  const auto& shots = f.terminal.presentations();
  const auto& times = f.terminal.presentationTimes();
  // The window grows over several presentations. The version text starts at column 25 with eight
  // blanks, so a V at column 33 marks the first frame that shows it.
  std::size_t title = 0;
  while (title < shots.size() && shots[title].ch(6, 33) != 'V') ++title;
  ASSERT_LT(title, shots.size());
  const ScreenMemory& t = shots[title];
  EXPECT_EQ(t.ch(3, 24), 201);
  EXPECT_EQ(t.ch(8, 53), 188);
  // One row below and two columns right of the window's corner at (8, 53).
  EXPECT_EQ(t.attr(9, 55), 0x00);  // the shadow
  EXPECT_EQ(t.attr(4, 25), 0x1F);
  EXPECT_EQ(t.attr(1, 1), 0x70);
  std::string version;
  for (int c = 25; c <= 43; ++c) version.push_back(static_cast<char>(t.ch(6, c)));
  EXPECT_EQ(version, "        Version 1.0");
  // The next presentation (after the pause) no longer shows it.
  ASSERT_LT(title + 1, shots.size());
  const double shown = std::chrono::duration<double>(times[title + 1] - times[title]).count();
  EXPECT_NEAR(shown, 36 / kTicksPerSecond, 0.02);
  // Then the desktop and the menu, bar on " Input Data ".
  EXPECT_TRUE(f.menuShown());
  // 0x70 with the blink bit added; opposite corners stand for the whole desktop.
  EXPECT_EQ(f.screen().attr(1, 1), 0xF0);
  EXPECT_EQ(f.screen().attr(25, 80), 0xF0);
  EXPECT_EQ(f.barItem(), 1);
}

TEST(KorvatApp, BarReopensOnTheItemChosenLast) {
  const struct {
    const char* name;
    std::function<void(AppFixture&)> keys;
    int bar;
  } cases[] = {
      {"Esc reopens on item 1",
       [](AppFixture& f) {
         // Moving to item 2 first proves that Esc resets the bar instead of leaving it where it
         // was.
         f.terminal.key(kDown);
         f.terminal.type("\x1b");
       },
       1},
      {"Input Data",
       [](AppFixture& f) {
         f.choose(1);
         f.terminal.type("0\r");
       },
       1},
      {"Shell to DOS", [](AppFixture& f) { f.choose(2); }, 2},
      {"Print report", [](AppFixture& f) { f.choose(3); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppFixture f;
    c.keys(f);
    EXPECT_FALSE(f.run());
    EXPECT_TRUE(f.menuShown());
    EXPECT_EQ(f.barItem(), c.bar);
  }
}

TEST(KorvatApp, ShellToDosShowsTheMessageThenRunsTheInterpreter) {
  AppFixture f;
  ScreenMemory during{};
  f.commands.onRun = [&](const std::string&) { during = f.terminal.shown(); };
  f.choose(2);
  EXPECT_FALSE(f.run());
  ASSERT_EQ(f.commands.ran, std::vector<std::string>{""});
  std::string row1;
  for (int c = 1; c <= 31; ++c) row1.push_back(static_cast<char>(during.ch(1, c)));
  EXPECT_EQ(row1, "Type 'EXIT' to return to KORVAT");
  EXPECT_EQ(during.attr(1, 1), 0x70);
  EXPECT_EQ(during.ch(2, 1), ' ');
  // And on the user's own screen, once it is back, above the shell's prompt.
  const std::vector<std::string>& events = f.terminal.events();
  const auto suspended = std::find(events.begin(), events.end(), "suspend");
  ASSERT_NE(suspended, events.end());
  ASSERT_NE(suspended + 1, events.end());
  EXPECT_EQ(*(suspended + 1), "before:Type 'EXIT' to return to KORVAT");
}

TEST(KorvatApp, PrintReportHoldsTheScreenOnlyWhenTheCommandFails) {
  for (int status : {0, 1}) {
    SCOPED_TRACE(status);
    AppFixture f;
    f.commands.result = {true, status};
    f.choose(3);
    f.terminal.type("k");  // struck at the hold, or ignored by the menu
    EXPECT_FALSE(f.run());
    EXPECT_EQ(f.commands.ran, std::vector<std::string>{"lp INT_DATA"});
    // The redrawn menu hides the hold, so it is looked for in the terminal's event log.
    const bool held = std::find(f.terminal.events().begin(), f.terminal.events().end(),
                                "hold:STRIKE ANY KEY TO CONTINUE...") != f.terminal.events().end();
    EXPECT_EQ(held, status != 0);
  }
}

TEST(KorvatApp, ExitProgram) {
  AppFixture f;
  f.choose(4);
  const std::optional<ProgramEnd> end = f.run();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 0);
  EXPECT_EQ(end->farewell, "Program exited...");
  EXPECT_EQ(f.rowTrimmed(1), "Program exited...");
  EXPECT_EQ(f.screen().attr(1, 1), 0x07);
  EXPECT_EQ(f.rowTrimmed(2), "");
}

TEST(KorvatApp, InterpreterThatCannotStartEndsWithError5) {
  AppFixture f;
  // The first member says whether the command started; with false, the zero status does not count
  // as success.
  f.commands.result = {false, 0};
  f.choose(2);
  const std::optional<ProgramEnd> end = f.run();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 5);
  EXPECT_EQ(end->farewell.rfind("Error 5  at pgm-ctr: ", 0), 0u);
}

// The refusal's cause in words under the report, on the screen and after it.
TEST(KorvatApp, ReportFileErrorEndsWithItsNumberAndItsCause) {
  AppFixture f;
  f.files.openError["INT_DATA"] = 75;
  f.files.refusal["INT_DATA"] = "INT_DATA is a symbolic link";
  f.choose(1);
  const std::optional<ProgramEnd> end = f.run();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 75);
  EXPECT_EQ(end->farewell, "Error 75  at pgm-ctr: 1010 ");
  EXPECT_EQ(end->cause, "INT_DATA is a symbolic link");
  EXPECT_EQ(f.rowTrimmed(2), "Error 75  at pgm-ctr: 1010");
  EXPECT_EQ(f.rowTrimmed(3), "INT_DATA is a symbolic link");
}

}  // namespace
}  // namespace korvat
