// QFILL: one character and attribute over a rectangle.
#include <gtest/gtest.h>

#include "platform/attr.h"
#include "screen/direct_video.h"
#include "support/screen_text.h"

namespace korvat {
namespace {

using testing::Block;
using testing::Cell;
using testing::cellsOf;
using testing::changedCells;
using testing::patternedScreen;

TEST(Qfill, WholeScreenBecomesBlanksInTheDesktopAttribute) {
  ScreenMemory screen = patternedScreen();
  // ATTR(0, 15) must come out as 0xF0, with the second argument in the high four bits.
  QFILL(screen, 1, 1, 25, 80, 32, ATTR(0, 15));
  for (int i = 0; i < kScreenCells; ++i) {
    ASSERT_EQ(screen.bytes[static_cast<std::size_t>(i) * 2], ' ') << i;
    ASSERT_EQ(screen.bytes[static_cast<std::size_t>(i) * 2 + 1], 0xF0) << i;
  }
}

TEST(Qfill, FillsExactlyTheRectangle) {
  struct Case {
    Block rect;
    std::int16_t ch, attr;
    std::uint8_t expectedCh, expectedAttr;
  };
  // Character and attribute are both cut to their low bytes: 0x141 gives 0x41, 'A', and -56, which
  // is 0xFFC8, gives 200. The corner case ends at row 23 + 3 - 1 = 25 and column 78 + 3 - 1 = 80,
  // so it touches the last cell without passing it.
  const Case cases[] = {
      {{5, 10, 3, 4}, 'X', 0x1F, 'X', 0x1F},
      {{12, 40, 1, 1}, '#', 0x17, '#', 0x17},    // exactly one cell
      {{23, 78, 3, 3}, 219, 0x20, 219, 0x20},    // the bottom-right corner
      {{1, 1, 25, 1}, 0x141, 0x11F, 'A', 0x1F},  // low bytes only
      {{7, 1, 2, 80}, -56, -1, 200, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.rect.top << "," << c.rect.left << " " << c.rect.rows << "x" << c.rect.cols);
    ScreenMemory screen = patternedScreen();
    const ScreenMemory before = screen;
    QFILL(screen, static_cast<std::int16_t>(c.rect.top), static_cast<std::int16_t>(c.rect.left),
          static_cast<std::int16_t>(c.rect.rows), static_cast<std::int16_t>(c.rect.cols), c.ch,
          c.attr);
    const std::vector<Cell> cells = cellsOf({c.rect});
    EXPECT_EQ(changedCells(before, screen), cells);
    for (const Cell& cell : cells) {
      EXPECT_EQ(screen.ch(cell.row, cell.col), c.expectedCh) << cell;
      EXPECT_EQ(screen.attr(cell.row, cell.col), c.expectedAttr) << cell;
    }
  }
}

TEST(Qfill, CountsBelowOneDoNothing) {
  // Negative counts must stay signed: read as unsigned 16-bit numbers, -1 would be 65535 and
  // -32768 would be 32768, and cells would be written.
  const std::pair<std::int16_t, std::int16_t> sizes[] = {{0, 5}, {5, 0}, {-1, 3}, {3, -32768}};
  for (auto [rows, cols] : sizes) {
    SCOPED_TRACE(::testing::Message() << rows << "x" << cols);
    ScreenMemory screen = patternedScreen();
    const ScreenMemory before = screen;
    QFILL(screen, 5, 5, rows, cols, 'X', 0x1F);
    QATTR(screen, 5, 5, rows, cols, 0x1F);
    EXPECT_EQ(changedCells(before, screen), std::vector<Cell>{});
  }
}

// Row 25, column 79 is cell 1998, so only 1998 and 1999 exist. The second row would start 80 cells
// on, at 2078, and is dropped whole.
TEST(Qfill, RowsRunOnInMemoryOrderAndStopAtTheLastCell) {
  ScreenMemory screen = patternedScreen();
  const ScreenMemory before = screen;
  // Row 25 from column 79, five wide: two cells, the rest and row 26 are past the end.
  QFILL(screen, 25, 79, 2, 5, 'X', 0x1F);
  // Row 1 from column 78, four wide: runs on into row 2.
  QFILL(screen, 1, 78, 1, 4, 'Y', 0x1F);
  // The changed cells are listed in screen order, not in the order of the calls.
  EXPECT_EQ(changedCells(before, screen),
            (std::vector<Cell>{{1, 78}, {1, 79}, {1, 80}, {2, 1}, {25, 79}, {25, 80}}));
}

// The rectangle starts at cell -2 * 80 + 2 = -158. Its next rows start at -78, 2 and 82, so the
// first two vanish and the others land on rows 1 and 2 at column 3. Clamping the top to row 1
// without shortening the count would fill two rows too many.
TEST(Qfill, RectangleReachingAboveTheScreenKeepsItsVisibleRows) {
  ScreenMemory screen = patternedScreen();
  const ScreenMemory before = screen;
  QFILL(screen, -1, 3, 4, 2, 'X', 0x1F);  // rows -1 to 2
  EXPECT_EQ(changedCells(before, screen), cellsOf({Block{1, 3, 2, 2}}));
}

}  // namespace
}  // namespace korvat
