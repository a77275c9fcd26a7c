// The console model: TAB stops, the item that does not fit, wrapping, scrolling.
#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace korvat {
namespace {

using testing::MachineFixture;

// Prints through the console on the in-memory machine and compares rows, attributes and cursor
// with what the layout rules demand. Each test sets colours, clears and places the cursor first,
// since the result of a print depends on all three. Rows 1 to 24 scroll while row 25 stays put,
// which several tests check from both sides. The last tests cover the two ways a print or an error
// report ends the program, by a thrown ProgramEnd.
struct Place {
  int row, col;
};

struct PrintCase {
  const char* name;
  Place start;
  std::vector<std::string> items;
  // Only the rows listed are compared; trailing blanks are trimmed, so leading ones must be
  // spelled out.
  std::vector<std::pair<int, std::string>> rows;  // expected (row, trimmed text)
  Place cursor;
};

TEST(ConsolePrint, Layout) {
  const std::string eighty(80, 'x');
  const std::string hundred(100, 'y');
  // In the first case "Upper DF" starts at column 15 and ends at 22; the tabs go on to 25 and then
  // 33, which makes ten blanks before "Upper T". The 80-character item meets the cursor at column
  // 7 and moves to row 4 whole. The 100-character one already starts at column 1, so it wraps
  // instead.
  const std::vector<PrintCase> cases = {
      {.name = "tab pads to 8k+1",
       .start = {5, 15},
       .items = {"Upper DF", "\t", "\t", "Upper T"},
       .rows = {{5, std::string(14, ' ') + "Upper DF" + std::string(10, ' ') + "Upper T"}},
       .cursor = {6, 1}},
      {.name = "tab at column 1 goes to 9",
       .start = {1, 1},
       .items = {"\tA"},
       .rows = {{1, std::string(8, ' ') + "A"}},
       .cursor = {2, 1}},
      {.name = "80-character item that does not fit starts a new row",
       .start = {3, 5},
       .items = {"ab", eighty},
       .rows = {{3, std::string(4, ' ') + "ab"}, {4, eighty}, {5, ""}},
       .cursor = {5, 1}},
      {.name = "item filling the row exactly leaves no blank row",
       .start = {3, 1},
       .items = {eighty},
       .rows = {{3, eighty}, {4, ""}},
       .cursor = {4, 1}},
      {.name = "longer item wraps past column 80",
       .start = {2, 1},
       .items = {hundred},
       .rows = {{2, std::string(80, 'y')}, {3, std::string(20, 'y')}},
       .cursor = {4, 1}},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    MachineFixture f;
    f.console.clearScreen();
    f.console.locate(c.start.row, c.start.col);
    std::vector<std::string_view> views(c.items.begin(), c.items.end());
    // Only the last item ends the line, so a case needs at least one item for back() to be valid.
    for (std::size_t i = 0; i + 1 < views.size(); ++i) f.console.printNoNewline({views[i]});
    f.console.print({views.back()});
    for (const auto& [r, text] : c.rows) EXPECT_EQ(f.rowTrimmed(r), text) << "row " << r;
    EXPECT_EQ(f.console.cursorRow(), c.cursor.row);
    EXPECT_EQ(f.console.cursorCol(), c.cursor.col);
  }
}

TEST(ConsolePrint, NewLineFromRow24ScrollsRowsOneTo24Only) {
  MachineFixture f;
  f.console.setColours(0, 7);
  f.console.clearScreen();
  for (int r = 1; r <= 24; ++r) {
    f.console.locate(r, 1);
    f.console.printNoNewline({"row" + std::to_string(r)});
  }
  // Row 25 is filled before the scroll, in the old colours, to show that neither its text nor its
  // attribute changes.
  f.console.locate(25, 1);
  f.console.printNoNewline({"status"});
  f.console.setColours(15, 1);  // the blanked row takes the current colours
  // "row24" ends at column 5, so the mark at column 10 leaves four blanks between them in the
  // moved row.
  f.console.locate(24, 10);
  f.console.print("!");
  EXPECT_EQ(f.rowTrimmed(1), "row2");
  EXPECT_EQ(f.rowTrimmed(23), "row24    !");
  EXPECT_EQ(f.rowTrimmed(24), "");
  // Background 1 and foreground 15 make 0x1F.
  EXPECT_EQ(f.screen().attr(24, 1), 0x1F);
  EXPECT_EQ(f.rowTrimmed(25), "status");
  EXPECT_EQ(f.screen().attr(25, 1), 0x70);
  EXPECT_EQ(f.console.cursorRow(), 24);
  EXPECT_EQ(f.console.cursorCol(), 1);
}

TEST(ConsolePrint, NewLineAfterPrintingOnRow25ScrollsAndLeavesRow25) {
  MachineFixture f;
  f.console.clearScreen();
  f.console.locate(24, 1);
  f.console.printNoNewline({"above"});
  f.console.locate(25, 15);
  // The new line cannot go below row 25, so it scrolls the rows above and puts the cursor on row
  // 24.
  f.console.print("ENTER A 0 FOR LOWER DF NUMBER TO EXIT!");
  EXPECT_EQ(f.rowTrimmed(23), "above");
  EXPECT_EQ(f.rowTrimmed(24), "");
  EXPECT_EQ(f.rowTrimmed(25), std::string(14, ' ') + "ENTER A 0 FOR LOWER DF NUMBER TO EXIT!");
  EXPECT_EQ(f.console.cursorRow(), 24);
  EXPECT_EQ(f.console.cursorCol(), 1);
}

TEST(ConsolePrint, ClearScreenUsesCurrentColoursAndHomesTheCursor) {
  MachineFixture f;
  f.console.locate(10, 10);
  // Colour 20 is 16 + 4: the 16 becomes the blink bit 0x80, and with blue as 0x10 the attribute is
  // 0x94.
  f.console.setColours(20, 1);  // blinking red on blue
  f.console.clearScreen();
  for (int r : {1, 25})
    for (int c : {1, 80}) {
      EXPECT_EQ(f.screen().ch(r, c), ' ');
      EXPECT_EQ(f.screen().attr(r, c), 0x94);
    }
  EXPECT_EQ(f.screen().cursorRow, 1);
  EXPECT_EQ(f.screen().cursorCol, 1);
}

TEST(ConsolePrint, CtrlBreakEndsTheProgramAtTheNextPrintWithoutAMessage) {
  MachineFixture f;
  f.console.clearScreen();
  // The break is pending before the print starts, so not one character may reach the screen.
  f.terminal.sendBreak();
  try {
    f.console.print("never shown");
    FAIL() << "print went on after Ctrl+Break";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 130);
    EXPECT_EQ(end.farewell, "");
  }
  EXPECT_EQ(f.rowTrimmed(1), "");
}

TEST(ConsolePrint, RunTimeErrorReportInLightGreyOnANewLine) {
  MachineFixture f;
  f.console.setColours(0, 7);
  f.console.clearScreen();
  // Leaves the cursor in mid-row, so the report has to start a new line to keep this text whole.
  f.console.printNoNewline({"half a line"});
  try {
    f.console.reportError(RuntimeError{61, 1140});
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 61);
    EXPECT_EQ(end.farewell, "Error 61  at pgm-ctr: 1140 ");
  }
  EXPECT_EQ(f.rowTrimmed(1), "half a line");
  EXPECT_EQ(f.rowTrimmed(2), "Error 61  at pgm-ctr: 1140");
  // The report does not take the 0x70 that setColours put in force above.
  EXPECT_EQ(f.screen().attr(2, 1), 0x07);
}

}  // namespace
}  // namespace korvat
