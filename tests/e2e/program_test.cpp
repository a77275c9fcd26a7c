// korvat as a whole: what it shows at start, and every way it ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/keys.h"
#include "support/korvat_session.h"
#include "support/termios_diff.h"

namespace korvat::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

bool titleShown(const VirtualTerminal& screen) {
  return screen.cell(3, 24).ch == U'\u2554' && screen.cell(8, 53).ch == U'\u255D' &&
         textAt(screen, 6, 25, 19) == "        Version 1.0";
}

// A blank cell shows only its background; its foreground is not compared.
constexpr int kAnyColour = -99;

struct CellCase {
  int row;
  int col;
  char32_t ch;
  int fg;
  int bg;
};

void expectCells(const VirtualTerminal& screen, const std::vector<CellCase>& cases) {
  for (const CellCase& c : cases) {
    const ScreenCell cell = screen.cell(c.row, c.col);
    SCOPED_TRACE(testing::Message() << "cell (" << c.row << "," << c.col << ") is " << cell);
    EXPECT_EQ(cell.ch, c.ch);
    EXPECT_EQ(cell.bg, c.bg);
    if (c.fg != kAnyColour) {
      EXPECT_EQ(cell.fg, c.fg);
    }
  }
}

// The three lines whose wording is the program's own: their length and their
// leading blanks, on rows 4, 5 and 7 from column 25.
void expectBannerLayout(const VirtualTerminal& screen) {
  struct Line {
    int row;
    int length;
    int lead;
  };
  for (const Line& line : {Line{4, 20, 9}, Line{5, 24, 4}, Line{7, 23, 5}}) {
    SCOPED_TRACE("title row " + std::to_string(line.row) + ": [" + screen.rowText(line.row) + "]");
    EXPECT_EQ(textAt(screen, line.row, 25, line.lead), blanks(line.lead));
    EXPECT_NE(screen.cell(line.row, 25 + line.lead).ch, U' ');
    EXPECT_NE(screen.cell(line.row, 25 + line.length - 1).ch, U' ');
    EXPECT_EQ(textAt(screen, line.row, 25 + line.length, 28 - line.length),
              blanks(28 - line.length));
  }
}

void expectTitleWindow(const VirtualTerminal& screen) {
  const int any = kAnyColour;
  expectCells(screen, {
                          {3, 24, U'\u2554', kWhite, kBlue},
                          {3, 53, U'\u2557', kWhite, kBlue},
                          {8, 24, U'\u255A', kWhite, kBlue},
                          {8, 53, U'\u255D', kWhite, kBlue},
                          {3, 40, U'\u2550', kWhite, kBlue},
                          {5, 24, U'\u2551', kWhite, kBlue},
                          {6, 33, U'V', kWhite, kBlue},
                          {7, 52, U' ', any, kBlue},
                          // the shadow: beside rows 4-8, under columns 26-55
                          {4, 54, U' ', any, kBlack},
                          {8, 55, U' ', any, kBlack},
                          {9, 26, U' ', any, kBlack},
                          {9, 55, U' ', any, kBlack},
                          // the cleared screen around them
                          {3, 54, U' ', any, kLightGrey},
                          {9, 25, U' ', any, kLightGrey},
                          {4, 56, U' ', any, kLightGrey},
                          {10, 26, U' ', any, kLightGrey},
                          {1, 1, U' ', any, kLightGrey},
                          {25, 80, U' ', any, kLightGrey},
                      });
  EXPECT_EQ(textAt(screen, 6, 25, 28), "        Version 1.0         ");
  expectBannerLayout(screen);
}

TEST(KorvatStartUp, TitleStandsTwoSecondsThenTheMenuOpensOnTheDesktop) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(s.waitFor(titleShown, kLong)) << s.dump();
  const auto titleSeen = Clock::now();
  EXPECT_TRUE(s.screen().altScreen());
  EXPECT_TRUE(s.screen().cursorVisible());
  expectTitleWindow(s.screen());

  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return !titleShown(t); }, kLong))
      << s.dump();
  const auto shownFor = Clock::now() - titleSeen;
  EXPECT_GE(shownFor, milliseconds(1500));
  EXPECT_LE(shownFor, milliseconds(3500));

  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  EXPECT_EQ(menuScreenFaults(s.screen(), 1), "") << s.dump();
  const int any = kAnyColour;
  expectCells(s.screen(), {
                              {7, 24, U'\u2554', kLightGrey, kBlue},
                              {7, 31, U'<', kLightGrey, kBlue},
                              {8, 25, U' ', any, kGreen},
                              {8, 32, U'I', kBlack, kGreen},
                              {8, 49, U' ', any, kGreen},
                              {8, 50, U'\u2551', kLightGrey, kBlue},
                              {9, 31, U'S', kLightGrey, kBlue},
                              {8, 51, U' ', any, kBlack},
                              {13, 52, U' ', any, kBlack},
                              {13, 53, U' ', any, kLightGrey},
                          });
  EXPECT_TRUE(s.screen().altScreen());
  EXPECT_TRUE(s.screen().cursorVisible());
}

struct Ending {
  const char* name;  // the test's name
  std::map<std::string, std::string> env;
  bool intDataIsADirectory;
  std::function<void(KorvatSession&)> act;  // at the menu, the bar on item 1
  const char* status;
  const char* lastLine;  // a pattern for row 1 of the user's screen
  // What stands above the last line: Shell to DOS's message, written before
  // the shell was to start.
  const char* lineAbove = nullptr;
  const char* causeLine = "";  // for the row under the last line: a run-time error's cause
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Ending& c, std::ostream* out) { *out << c.name; }

class KorvatEnd : public testing::TestWithParam<Ending> {};

// Every way out puts the terminal back: settings, normal screen, cursor; the
// program's last line (if any) stands on the user's screen, and nothing else
// (but a shell's message above it).
TEST_P(KorvatEnd, RestoresTheTerminalAndLeavesItsLastLine) {
  const Ending& c = GetParam();
  TempDir dir;
  if (c.intDataIsADirectory) {
    std::filesystem::create_directory(dir.file("INT_DATA"));
  }
  KorvatSession s(dir, c.env);
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  c.act(s);
  ASSERT_EQ(s.waitExit(kLong).text(), c.status) << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
  int last = 1;
  if (c.lineAbove != nullptr) {
    EXPECT_EQ(s.screen().rowText(1), screenRow(c.lineAbove)) << s.dump();
    last = 2;
  }
  EXPECT_TRUE(
      std::regex_match(s.screen().rowText(last), std::regex(std::string(c.lastLine) + " *")))
      << s.dump();
  EXPECT_TRUE(
      std::regex_match(s.screen().rowText(last + 1), std::regex(std::string(c.causeLine) + " *")))
      << s.dump();
  for (int row = last + 2; row <= 25; ++row) {
    EXPECT_EQ(s.screen().rowText(row), screenRow()) << "row " << row << "\n" << s.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, KorvatEnd,
    testing::Values(
        Ending{"ExitProgram",
               {},
               false,
               [](KorvatSession& s) { s.choose(1, 4); },
               "exit 0",
               "Program exited\\.\\.\\."},
        Ending{"SigtermAtTheMenu",
               {},
               false,
               [](KorvatSession& s) { s.kill(SIGTERM); },
               "exit 143",
               ""},
        Ending{
            "SighupAtTheMenu", {}, false, [](KorvatSession& s) { s.kill(SIGHUP); }, "exit 129", ""},
        // Ctrl+Break at the menu ends the program at once, quietly.
        Ending{"CtrlBreakAtTheMenu",
               {},
               false,
               [](KorvatSession& s) { s.send(std::string(1, keys::ctrl('C'))); },
               "exit 130",
               ""},
        Ending{"InputDataWithIntDataADirectory",
               {},
               true,
               [](KorvatSession& s) { s.choose(1, 1); },
               "exit 75",
               "Error 75  at pgm-ctr: [0-9]+ ",
               nullptr,
               "INT_DATA is a directory"},
        Ending{"ShellToDosWithAShellThatIsNoProgram",
               {{"SHELL", "/nonexistent/sh"}},
               false,
               [](KorvatSession& s) { s.choose(1, 2); },
               "exit 5",
               "Error 5  at pgm-ctr: [0-9]+ ",
               "Type 'EXIT' to return to KORVAT"}),
    [](const testing::TestParamInfo<Ending>& ending) { return std::string(ending.param.name); });

// The report's line to the blank: two before "at", one after the statement.
TEST(KorvatRunTimeError, ReportLineIsWrittenToTheBlank) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("INT_DATA"));
  KorvatSession s(dir);
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.choose(1, 1);
  ASSERT_EQ(s.waitExit(kLong).text(), "exit 75") << s.dump();
  // The last bytes written: the line and its end (the tty adds a CR to the NL).
  EXPECT_TRUE(std::regex_search(
      s.rawOutput(), std::regex("Error 75  at pgm-ctr: 1010 \r+\nINT_DATA is a directory\r+\n$")))
      << s.rawOutput();
}

struct BreakCase {
  const char* name;
  std::function<bool(KorvatSession&)> reach;  // from the menu with the bar on item 1
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class KorvatBreak : public testing::TestWithParam<BreakCase> {};

// Ctrl+C where a key is awaited ends the program at once, with status 130,
// the terminal given back and the report as it was.
TEST_P(KorvatBreak, EndsAtOnceAndLeavesTheReport) {
  constexpr const char* kReport = "   DF        T_VAL\r\n  25.000       2.064\r\n";
  TempDir dir;
  writeFile(dir.file("INT_DATA"), kReport);
  KorvatSession s(dir);
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  ASSERT_TRUE(GetParam().reach(s)) << s.dump();
  const auto struck = Clock::now();
  s.send(std::string(1, keys::ctrl('C')));
  ASSERT_EQ(s.waitExit(kLong).text(), "exit 130") << s.dump();
  EXPECT_LE(Clock::now() - struck, milliseconds(1500));
  EXPECT_EQ(leftBehind(s), "") << s.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), std::string(kReport));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, KorvatBreak,
    testing::Values(BreakCase{"AtTheMenu", [](KorvatSession&) { return true; }},
                    BreakCase{"DuringTheShellMessage",
                              [](KorvatSession& s) {
                                s.choose(1, 2);
                                return s.waitForText("Type 'EXIT' to return to KORVAT", kLong);
                              }}),
    [](const testing::TestParamInfo<BreakCase>& c) { return std::string(c.param.name); });

TEST(KorvatNoTerminal, SaysSoOnStandardErrorAndChangesNothing) {
  TempDir dir;
  PtySession::Options options = KorvatSession::options(dir);
  options.stdinNotTty = true;
  PtySession s(options);
  ASSERT_EQ(s.waitExit(kLong).text(), "exit 1") << s.dump();
  // Standard error is the terminal here: the complaint is all that reaches it.
  EXPECT_EQ(s.rawOutput(), "korvat: standard input and output must be a terminal\r\n");
  EXPECT_EQ(s.pipeOutput(), "");
  EXPECT_EQ(termiosDiff(s.termiosBefore(), s.termiosNow()), "");
}

}  // namespace
}  // namespace korvat::e2e
