/*
 * Feeds short pieces of terminal output to AnsiScreen and checks the resulting model. Two tables
 * cover single cells with the cursor position, and whether a fault was noted; each case has its
 * own terminal, because pen, cursor and faults last between calls. The two later tests instead
 * apply several pieces to one terminal and check the state between them, for scrolling and for the
 * private modes.
 */
#include "support/ansi_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvat {
namespace {

TEST(AnsiScreen, PlacesTextAndColours) {
  // One input, the cell to look at with its expected content, and where the cursor must stand at
  // the end.
  struct Case {
    const char* input;
    int row;
    int col;
    AnsiCell cell;
    int cursorRow;
    int cursorCol;
  };
  // In ESC [2;10H ESC [D ESC [3B Z, the column goes 10 - 1 = 9 and the row 2 + 3 = 5, so Z is at
  // (5, 9) and the cursor at column 10. Several inputs appear twice to look at both sides of a
  // boundary: erasing four cells from column 3 clears column 6 and leaves the G in column 7.
  const std::vector<Case> cases = {
      {"AB", 1, 2, {U'B', -1, -1, false}, 1, 3},
      {"\x1b[3;5HX", 3, 5, {U'X', -1, -1, false}, 3, 6},
      {"\x1b[7HX", 7, 1, {U'X', -1, -1, false}, 7, 2},
      {"\x1b[2;10H\x1b[5GY", 2, 5, {U'Y', -1, -1, false}, 2, 6},
      {"\x1b[2;10H\x1b[3CZ", 2, 13, {U'Z', -1, -1, false}, 2, 14},
      {"\x1b[2;10H\x1b[D\x1b[3BZ", 5, 9, {U'Z', -1, -1, false}, 5, 10},
      {"\x1b[9;9H\x1b[EZ", 10, 1, {U'Z', -1, -1, false}, 10, 2},
      {"ABC\b\bZ", 1, 2, {U'Z', -1, -1, false}, 1, 3},
      {"\bA\b", 1, 1, {U'A', -1, -1, false}, 1, 1},
      {"\x1b[99;99H", 25, 80, {U' ', -1, -1, false}, 25, 80},
      {"\xe2\x95\x94\xc3\xa9", 1, 1, {U'\u2554', -1, -1, false}, 1, 3},
      {"\x1b[93;44;5mQ", 1, 1, {U'Q', 11, 4, true}, 1, 2},
      {"\x1b[1;7mQ\x1b[22mR", 1, 1, {U'Q', -1, -1, false, true, true}, 1, 3},
      {"\x1b[1;7mQ\x1b[22mR", 1, 2, {U'R', -1, -1, false, false, true}, 1, 3},
      {"\x1b[7;44m\x1b[2J", 3, 3, {U' ', -1, 4, false, false, false}, 1, 1},
      {"\x1b(0lq\x1b(Ba", 1, 1, {U'\u250C', -1, -1, false}, 1, 4},
      {"\x1b(0lq\x1b(Ba", 1, 3, {U'a', -1, -1, false}, 1, 4},
      {"\x1b(0AZ_", 1, 2, {U'Z', -1, -1, false}, 1, 4},
      {"\x1b[31;104mQ\x1b[0;25;35mR", 1, 2, {U'R', 5, -1, false}, 1, 3},
      {"\x1b[1;80HW", 1, 80, {U'W', -1, -1, false}, 1, 80},
      {"\x1b[44m\x1b[2J", 25, 80, {U' ', -1, 4, false}, 1, 1},
      {"ABCDEFG\x1b[41m\x1b[1;3H\x1b[4X", 1, 6, {U' ', -1, 1, false}, 1, 3},
      {"ABCDEFG\x1b[41m\x1b[1;3H\x1b[4X", 1, 7, {U'G', -1, -1, false}, 1, 3},
      {"ABCDEFG\x1b[42m\x1b[1;3H\x1b[K", 1, 80, {U' ', -1, 2, false}, 1, 3},
      {"ABCDEFG\x1b[42m\x1b[1;3H\x1b[K", 1, 2, {U'B', -1, -1, false}, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    AnsiScreen terminal;
    terminal.apply(c.input);
    const AnsiCell& cell = terminal.cell(c.row, c.col);
    EXPECT_EQ(static_cast<std::uint32_t>(cell.glyph), static_cast<std::uint32_t>(c.cell.glyph));
    EXPECT_EQ(cell.fg, c.cell.fg);
    EXPECT_EQ(cell.bg, c.cell.bg);
    EXPECT_EQ(cell.blink, c.cell.blink);
    EXPECT_EQ(terminal.cursorRow(), c.cursorRow);
    EXPECT_EQ(terminal.cursorCol(), c.cursorCol);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  }
}

TEST(AnsiScreen, NotesWhatAFrameMustNotContain) {
  struct Case {
    const char* input;
    bool faulty;
  };
  // Several cases differ only in what follows a character in column 80: an absolute move to (2, 1)
  // is accepted, while a line feed, more text, a relative or column move and an erase are faults.
  const std::vector<Case> cases = {
      {"\x1b[?2026h\x1b[?25hA\x1b[?2026l", false},
      {"\x1b[1;80HA\x1b[2;1HB", false},
      {"A\x07", true},
      {"A\r\n", false},
      {"\x1b[1;80HA\n", true},
      {"\x1b[5;5r", true},
      {"\x7f", true},
      {"\x1b[3g", true},
      {"\x1b[4m", true},
      {"\x1b(B\x1b(0", false},
      {"\x1b(A", true},
      {"\x1b)0", true},
      {"\x1b[12", true},
      {"\xc3", true},
      {"\x80", true},
      {"\x1b[1;80HAB", true},
      {"\x1b[1;80HA\x1b[C", true},
      {"\x1b[1;80HA\x1b[5G", true},
      {"\x1b[1;80HA\x1b[K", true},
      {"\x1b[?2026h\x1b[?2026h", true},
      {"\x1b[?2026l", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    AnsiScreen terminal;
    terminal.apply(c.input);
    EXPECT_EQ(!terminal.faults().empty(), c.faulty);
  }
}

TEST(AnsiScreen, ALineFeedAtTheFootOfTheRegionScrollsOnlyTheRegion) {
  AnsiScreen terminal;
  // The texts are written before the red background is set, and the region is set last because it
  // moves the cursor.
  terminal.apply("\x1b[1HTOP\x1b[24HFOOT\x1b[25HSTAYS\x1b[41m\x1b[1;24r");
  EXPECT_EQ(terminal.cursorRow(), 1);  // DECSTBM homes the cursor
  // Both line feeds come at row 24, the region's bottom, so each scrolls it by one: FOOT goes from
  // row 24 to row 22 and TOP is lost off row 1.
  terminal.apply("\x1b[24H\n\n");
  EXPECT_EQ(terminal.rowText(22).substr(0, 4), "FOOT");
  EXPECT_EQ(terminal.rowText(1).substr(0, 3), "   ");
  EXPECT_EQ(terminal.rowText(25).substr(0, 5), "STAYS");
  EXPECT_EQ(terminal.cell(24, 1).bg, 1);  // the new rows take the pen's background
  EXPECT_EQ(terminal.cursorRow(), 24);
  terminal.apply("\x1b[25H\n");
  EXPECT_EQ(terminal.rowText(25).substr(0, 5), "STAYS");  // below the region: nothing scrolls
  // Without parameters the region goes back to rows 1 to 25.
  terminal.apply("\x1b[r");
  EXPECT_EQ(terminal.scrollBottom(), 25);
  EXPECT_TRUE(terminal.faults().empty());
}

TEST(AnsiScreen, TracksCursorVisibilityAndSynchronizedBlocks) {
  AnsiScreen terminal;
  terminal.apply("\x1b[?25l\x1b[?2026h");
  EXPECT_FALSE(terminal.cursorVisible());
  EXPECT_TRUE(terminal.inSynchronizedOutput());
  terminal.apply("\x1b[?25h\x1b[?2026l\x1b[?2026hX\x1b[?2026l");
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_FALSE(terminal.inSynchronizedOutput());
  // Blocks are counted as they start: one in the first piece of output and one in the second.
  EXPECT_EQ(terminal.synchronizedBlocks(), 2);
  // Only X is printed; control sequences add nothing to the count.
  EXPECT_EQ(terminal.glyphsWritten(), 1);
  EXPECT_EQ(terminal.rowText(1).substr(0, 2), "X ");
}

}  // namespace
}  // namespace korvat
