// QATTR: a new attribute over a rectangle, the characters kept.
#include <gtest/gtest.h>

#include "screen/direct_video.h"
#include "support/screen_text.h"

namespace korvat {
namespace {

using testing::Block;
using testing::Cell;
using testing::patternedScreen;

TEST(Qattr, ChangesOnlyTheAttributesOfTheRectangle) {
  struct Case {
    Block rect;
    std::int16_t attr;
    std::uint8_t expected;
  };
  // Only the low byte of the attribute counts: 0x11F becomes 0x1F, and -128, which is 0xFF80,
  // becomes 0x80.
  const Case cases[] = {
      {{8, 25, 1, 25}, 0x20, 0x20},  // the menu's bar
      {{3, 3, 4, 6}, 0x11F, 0x1F},
      {{25, 80, 1, 1}, -128, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    ScreenMemory screen = patternedScreen();
    const ScreenMemory before = screen;
    QATTR(screen, static_cast<std::int16_t>(c.rect.top), static_cast<std::int16_t>(c.rect.left),
          static_cast<std::int16_t>(c.rect.rows), static_cast<std::int16_t>(c.rect.cols), c.attr);
    const std::vector<Cell> cells = testing::cellsOf({c.rect});
    // Equality works both ways: no cell outside the rectangle may change, and each one inside
    // must. The new attribute therefore has to differ from the pattern's there.
    EXPECT_EQ(testing::changedCells(before, screen), cells);
    for (const Cell& cell : cells) {
      // A changed cell could also mean a changed character, so the characters are compared
      // separately.
      EXPECT_EQ(screen.ch(cell.row, cell.col), before.ch(cell.row, cell.col)) << cell;
      EXPECT_EQ(screen.attr(cell.row, cell.col), c.expected) << cell;
    }
  }
}

}  // namespace
}  // namespace korvat
