// Inputs that once made a direct-video routine go wrong, kept as found.
#include <gtest/gtest.h>

#include "screen/direct_video.h"
#include "support/screen_text.h"

namespace korvat {
namespace {

using testing::patternedScreen;

// A rectangle far above the screen, so tall and wide that it takes more words
// than a screen's worth of rows many times over, still reaches every screen
// cell: each one lies in some row of it. The walk's cap on words once cut the
// rows off long before they reached the screen, and nothing was drawn.
TEST(ScreenRegressions, HugeRectangleFromFarAboveReachesTheWholeScreen) {
  struct Case {
    const char* name;
    std::int16_t row, col, rows, cols;
  };
  const Case cases[] = {
      {"found by the fuzzer", -32768, -1788, 32767, 32767},
      {"1000 rows up", -1000, 1, 2000, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenMemory filled = patternedScreen();
    QFILL(filled, c.row, c.col, c.rows, c.cols, 'X', 0x1F);
    ScreenMemory recoloured = patternedScreen();
    QATTR(recoloured, c.row, c.col, c.rows, c.cols, 77);
    const ScreenMemory before = patternedScreen();
    for (int r = 1; r <= kScreenRows; ++r)
      for (int col = 1; col <= kScreenCols; ++col) {
        SCOPED_TRACE((testing::Cell{r, col}));
        ASSERT_EQ(filled.ch(r, col), 'X');
        ASSERT_EQ(filled.attr(r, col), 0x1F);
        ASSERT_EQ(recoloured.ch(r, col), before.ch(r, col));
        ASSERT_EQ(recoloured.attr(r, col), 77);
      }
  }
}

}  // namespace
}  // namespace korvat
