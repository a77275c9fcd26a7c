// WINDOWFRAME: the five border sets, the borderless box, the sizes too small.
#include <gtest/gtest.h>

#include "support/screen_text.h"
#include "windows/window_frame.h"

namespace korvat {
namespace {

using testing::Block;
using testing::Cell;
using testing::cellsOf;
using testing::changedCells;
using testing::patternedScreen;
using testing::screenText;
using Rows = std::vector<std::string>;

// Each test calls WINDOWFRAME directly on a ScreenMemory, with no Toolkit and no window stack,
// passing row, column, height, width, attribute and style; row and column count from 1. The screen
// starts as patternedScreen, and a copy taken before the call is compared with the result.
// Matching changedCells to cellsOf therefore catches a missed cell as well as a stray write.
// screenText then checks the characters and attributeText the colours.
TEST(WindowFrame, DoubleFrameOfTheTitleWindowCellByCell) {
  ScreenMemory screen = patternedScreen();
  const ScreenMemory before = screen;
  WINDOWFRAME(screen, 3, 24, 6, 30, 31, 2);

  // Rows 3 to 8 (3 + 6 - 1) and columns 24 to 53 (24 + 30 - 1), which gives the corner positions
  // tested below.
  const Block area{3, 24, 6, 30};
  EXPECT_EQ(changedCells(before, screen), cellsOf({area}));
  EXPECT_EQ(screenText(screen, area), (Rows{
                                          "╔════════════════════════════╗",
                                          "║                            ║",
                                          "║                            ║",
                                          "║                            ║",
                                          "║                            ║",
                                          "╚════════════════════════════╝",
                                      }));
  // The raw code page 437 values are checked as well, so the corners do not depend on how
  // screenText translates bytes.
  EXPECT_EQ(screen.ch(3, 24), 201);
  EXPECT_EQ(screen.ch(3, 53), 187);
  EXPECT_EQ(screen.ch(8, 24), 200);
  EXPECT_EQ(screen.ch(8, 53), 188);
  // The interior spaces must carry the attribute too, which the text comparison cannot show.
  EXPECT_EQ(testing::attributeText(screen, area, {{31, '#'}}), Rows(6, std::string(30, '#')));
}

TEST(WindowFrame, EachStyleHasItsCharacterSet) {
  struct Case {
    std::int16_t style;
    Rows rows;
  };
  const Case cases[] = {
      {1, {"┌──┐", "│  │", "└──┘"}}, {2, {"╔══╗", "║  ║", "╚══╝"}}, {3, {"╓──╖", "║  ║", "╙──╜"}},
      {4, {"╒══╕", "│  │", "╘══╛"}}, {5, {"◄══╗", "║  ║", "╚══╝"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // Styles 2 and 5 share all but one cell, so on a reused screen a cell left by one style could
    // pass for a cell drawn by the next.
    ScreenMemory screen = patternedScreen();
    WINDOWFRAME(screen, 10, 10, 3, 4, 0x17, c.style);
    EXPECT_EQ(screenText(screen, Block{10, 10, 3, 4}), c.rows);
  }
}

// Three is the smallest height and width that draws anything; the interior is then the single cell
// (2, 2).
TEST(WindowFrame, ThreeByThreeIsARingAroundOneSpace) {
  ScreenMemory screen = patternedScreen();
  const ScreenMemory before = screen;
  WINDOWFRAME(screen, 1, 1, 3, 3, 0x1F, 1);
  EXPECT_EQ(changedCells(before, screen), cellsOf({Block{1, 1, 3, 3}}));
  EXPECT_EQ(screenText(screen, Block{1, 1, 3, 3}), (Rows{"┌─┐", "│ │", "└─┘"}));
}

TEST(WindowFrame, StyleFiveDiffersFromStyleTwoOnlyAtTheTopLeft) {
  ScreenMemory two = patternedScreen();
  ScreenMemory five = patternedScreen();
  WINDOWFRAME(two, 7, 24, 6, 27, 0x17, 2);
  WINDOWFRAME(five, 7, 24, 6, 27, 0x17, 5);
  // Here two finished screens are compared, not a before and an after, so any other difference
  // between the styles would be listed too.
  EXPECT_EQ(changedCells(two, five), (std::vector<Cell>{{7, 24}}));
  EXPECT_EQ(five.ch(7, 24), 17);
  EXPECT_EQ(five.attr(7, 24), 0x17);
}

TEST(WindowFrame, OtherStylesClearTheWholeAreaWithoutABorder) {
  // The values just outside 1 to 5, a negative one and both 16-bit limits all take the borderless
  // path.
  for (std::int16_t style : std::vector<std::int16_t>{0, 6, -1, 32767, -32768}) {
    SCOPED_TRACE(style);
    ScreenMemory screen = patternedScreen();
    const ScreenMemory before = screen;
    WINDOWFRAME(screen, 4, 5, 3, 6, 0x4E, style);
    EXPECT_EQ(changedCells(before, screen), cellsOf({Block{4, 5, 3, 6}}));
    EXPECT_EQ(screenText(screen, Block{4, 5, 3, 6}), Rows(3, "      "));
    EXPECT_EQ(testing::attributeText(screen, Block{4, 5, 3, 6}, {{0x4E, 'e'}}), Rows(3, "eeeeee"));
  }
}

// One dimension of 2 or less is enough to draw nothing, even when the other is large enough, as in
// 10 by 2.
TEST(WindowFrame, TwoRowsOrColumnsOrFewerDrawNothing) {
  const std::pair<std::int16_t, std::int16_t> sizes[] = {{2, 10}, {10, 2},    {1, 10},  {10, 1},
                                                         {0, 10}, {10, 0},    {-1, 10}, {10, -5},
                                                         {2, 2},  {-32768, 3}};
  for (auto [height, width] : sizes) {
    // Style 0 has no border to fit in, yet it keeps the same minimum size.
    for (std::int16_t style : std::vector<std::int16_t>{1, 2, 5, 0}) {
      SCOPED_TRACE(::testing::Message() << height << "x" << width << " style " << style);
      ScreenMemory screen = patternedScreen();
      const ScreenMemory before = screen;
      WINDOWFRAME(screen, 5, 5, height, width, 0x1F, style);
      EXPECT_EQ(changedCells(before, screen), std::vector<Cell>{});
    }
  }
}

TEST(WindowFrame, PiecesAreDrawnInOrderWhereAnOverWideFrameOverlapsItself) {
  // 82 columns from column 1: each row runs two cells into the next one in memory
  // order, so later pieces land on earlier ones.
  ScreenMemory screen = patternedScreen();
  // Column 81 of row 1 is cell (2, 1) and column 82 is (2, 2). The top edge reaches (2, 1) before
  // the left edge replaces it, and row 2's interior runs from (2, 2) through (3, 1), covering two
  // corners.
  WINDOWFRAME(screen, 1, 1, 3, 82, 0x1F, 2);
  EXPECT_EQ(screen.ch(2, 1), 186) << "the left edge after the top edge";
  EXPECT_EQ(screen.ch(2, 2), ' ') << "the interior after the top-right corner";
  EXPECT_EQ(screen.ch(3, 1), ' ') << "the interior after the bottom-left corner";
  EXPECT_EQ(screen.ch(3, 2), 205) << "the bottom edge after the right edge";
  EXPECT_EQ(screen.ch(4, 2), 188) << "the bottom-right corner last";
}

}  // namespace
}  // namespace korvat
