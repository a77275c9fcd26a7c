// WINDOWPRINT, WINDOWCLEAR and WINDOWCENTER on the top window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_text.h"
#include "support/toolkit_fixture.h"

namespace korvat {
namespace {

using testing::Block;
using testing::Cell;
using testing::cellsOf;
using testing::changedCells;
using testing::patternedScreen;
using testing::ToolkitFixture;

// Cells from (row, col) on, in memory order.
std::vector<Cell> run(int row, int col, int length) {
  std::vector<Cell> cells;
  for (int i = 0; i < length; ++i) {
    // The index is zero-based over the whole screen, so a run wraps at column 80. Ten cells from
    // (4, 74) have indexes 313 to 322: columns 74 to 80 of row 4, then 1 to 3 of row 5.
    const int index = (row - 1) * kScreenCols + (col - 1) + i;
    cells.push_back({index / kScreenCols + 1, index % kScreenCols + 1});
  }
  return cells;
}

// The text needs at least as many characters as there are cells; characters beyond the last cell
// are not compared.
void expectText(const ScreenMemory& s, const std::vector<Cell>& cells, const std::string& text,
                std::uint8_t attr) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(s.ch(cells[i].row, cells[i].col), static_cast<std::uint8_t>(text[i])) << cells[i];
    EXPECT_EQ(s.attr(cells[i].row, cells[i].col), attr) << cells[i];
  }
}

TEST(WindowPrint, WritesFromTheFrameCornerUnclipped) {
  struct Case {
    const char* what;
    std::int16_t row, col;
    std::string text;
    int screenRow, screenCol;
  };
  // The expected cell is the window's corner plus the given position: (7, 3) in the window at (3,
  // 24) is (10, 27).
  const Case cases[] = {
      {"first interior cell", 1, 1, "HELLO", 4, 25},
      {"over the top-left corner", 0, 0, "X", 3, 24},
      {"past the right frame edge and the shadow", 1, 1, std::string(30, 'W'), 4, 25},
      {"past column 80 into the next row", 1, 50, "ABCDEFGHIJ", 4, 74},
      {"below the window", 7, 3, "low", 10, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolkitFixture f;
    f.show(patternedScreen());
    f.toolkit.MAKEWINDOW(3, 24, 6, 30, 0x1F, 2, 2, 1);
    // Taken after MAKEWINDOW, so the frame and shadow do not count as changes made by WINDOWPRINT.
    const ScreenMemory before = f.screen();
    f.toolkit.WINDOWPRINT(c.row, c.col, c.text);
    const std::vector<Cell> cells = run(c.screenRow, c.screenCol, static_cast<int>(c.text.size()));
    EXPECT_EQ(changedCells(before, f.screen()), cells);
    expectText(f.screen(), cells, c.text, 0x1F);
  }
}

// Nothing is added to the position here, and the text is still written, whereas WINDOWCLEAR and
// WINDOWCENTER do nothing without a window.
TEST(WindowPrint, WithNoWindowPositionsAreAbsoluteInAttributeZero) {
  ToolkitFixture f;
  f.show(patternedScreen());
  const ScreenMemory before = f.screen();
  f.toolkit.WINDOWPRINT(5, 10, "ABC");
  EXPECT_EQ(changedCells(before, f.screen()), run(5, 10, 3));
  expectText(f.screen(), run(5, 10, 3), "ABC", 0);
}

TEST(WindowClear, BlanksTheInteriorAndKeepsTheBorder) {
  ToolkitFixture f;
  f.show(patternedScreen());
  f.toolkit.MAKEWINDOW(7, 24, 6, 27, 0x17, 2, 2, 0);
  f.toolkit.WINDOWPRINT(1, 1, "interior text");
  // Lands at (11, 44) to (11, 48), in the last interior row, so a clear that stops one row early
  // is noticed.
  f.toolkit.WINDOWPRINT(4, 20, "12345");
  f.toolkit.WINDOWPRINT(0, 5, "TOP");  // on the border: stays
  f.toolkit.WINDOWPRINT(3, 26, "RR");  // the right border and the shadow: stay
  const ScreenMemory before = f.screen();

  f.toolkit.WINDOWCLEAR();

  // The frame covers rows 7 to 12 and columns 24 to 50; one cell less on each side leaves rows 8
  // to 11 and columns 25 to 49.
  const Block interior{8, 25, 4, 25};
  // Only containment is tested, because interior cells that were already blank do not show up as
  // changed.
  for (const Cell& cell : changedCells(before, f.screen()))
    EXPECT_TRUE(cell.row >= 8 && cell.row <= 11 && cell.col >= 25 && cell.col <= 49) << cell;
  EXPECT_EQ(testing::screenText(f.screen(), interior),
            std::vector<std::string>(4, std::string(25, ' ')));
  EXPECT_EQ(testing::attributeText(f.screen(), interior, {{0x17, 'w'}}),
            std::vector<std::string>(4, std::string(25, 'w')));
  // The T was printed at (7 + 0, 24 + 5) and the first R at (7 + 3, 24 + 26), both on the border.
  EXPECT_EQ(f.screen().ch(7, 29), 'T');
  EXPECT_EQ(f.screen().ch(10, 50), 'R');
}

TEST(WindowCenter, CentresOnTheSpanToOnePastTheRightBorder) {
  ToolkitFixture f;
  f.show(patternedScreen());
  f.toolkit.MAKEWINDOW(7, 24, 6, 27, 0x17, 2, 2, 0);
  const ScreenMemory before = f.screen();
  f.toolkit.WINDOWCENTER(1, "TWELVE-CHARS");
  // The span runs from column 24 to 51, whose midpoint is 37 in integer division; less half of the
  // 12 characters, that gives column 31.
  EXPECT_EQ(changedCells(before, f.screen()), cellsOf({Block{8, 31, 1, 12}}));
  expectText(f.screen(), run(8, 31, 12), "TWELVE-CHARS", 0x17);

  // An even width centres one column further right than the frame's middle.
  f.toolkit.MAKEWINDOW(14, 10, 5, 20, 0x1F, 1, 0, 0);
  // A new snapshot keeps the second window's own drawing out of the comparison. Its span is 10 to
  // 30, so four characters start at 20 - 2 = 18.
  const ScreenMemory second = f.screen();
  f.toolkit.WINDOWCENTER(3, "ABCD");
  EXPECT_EQ(changedCells(second, f.screen()), cellsOf({Block{17, 18, 1, 4}}));
}

TEST(WindowClearAndCenter, WithNoWindowDoNothing) {
  ToolkitFixture f;
  f.show(patternedScreen());
  const ScreenMemory before = f.screen();
  f.toolkit.WINDOWCLEAR();
  f.toolkit.WINDOWCENTER(1, "nothing");
  f.toolkit.WINDOWCENTER(0, "nothing");
  EXPECT_EQ(changedCells(before, f.screen()), std::vector<Cell>{});
}

}  // namespace
}  // namespace korvat
