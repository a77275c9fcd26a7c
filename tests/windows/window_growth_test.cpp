// The frames of a window growing out of its centre.
#include <gtest/gtest.h>

#include <vector>

#include "support/growth_frames.h"
#include "windows/window_growth.h"

namespace korvat {

// GoogleTest finds this overload by argument-dependent lookup, so it stays outside the unnamed
// namespace below; a failed comparison then prints top, left, rows and cols instead of raw bytes.
static void PrintTo(const ScreenRectangle& r, std::ostream* out) {
  *out << "(" << r.top << ", " << r.left << ", " << r.rows << ", " << r.cols << ")";
}

namespace {

using testing::fullScreenGrowth;
using testing::menuWindowGrowth;
using testing::tallNarrowGrowth;
using testing::titleWindowGrowth;

struct GrowthCase {
  const char* what;
  ScreenRectangle window;
  int step;  // columns a frame adds at each side, at most
  std::vector<ScreenRectangle> frames;
};

// In "5 x 11" the middle column is 15: a step of 3 gives columns 12 to 18, and the second frame
// stops at the window's edges, 10 and 20, adding only 2 a side.
const GrowthCase kCases[] = {
    {.what = "title window", .window = {3, 24, 6, 30}, .step = 4, .frames = titleWindowGrowth()},
    {.what = "menu window", .window = {7, 24, 6, 27}, .step = 4, .frames = menuWindowGrowth()},
    {.what = "5 x 11",
     .window = {5, 10, 5, 11},
     .step = 3,
     .frames = {{6, 12, 3, 7}, {5, 10, 5, 11}}},
    {.what = "10 x 5", .window = {4, 4, 10, 5}, .step = 1, .frames = tallNarrowGrowth()},
    {.what = "full screen", .window = {1, 1, 25, 80}, .step = 4, .frames = fullScreenGrowth()},
    {.what = "one cell", .window = {10, 10, 1, 1}, .step = 2, .frames = {{10, 10, 1, 1}}},
    {.what = "one row", .window = {10, 10, 1, 9}, .step = 4, .frames = {{10, 10, 1, 9}}},
};

TEST(WindowGrowth, FramesFromTheCentreToTheWindow) {
  for (const GrowthCase& c : kCases) {
    SCOPED_TRACE(c.what);
    WindowGrowth growth(c.window.top, c.window.left, c.window.rows, c.window.cols);
    EXPECT_EQ(growth.step(), c.step);
    std::vector<ScreenRectangle> frames;
    // Advancing comes before reading, so even a one-cell window yields one frame. The cap of 100
    // ends the loop if growth never completes.
    do {
      growth.advance();
      frames.push_back(growth.frame());
    } while (!growth.complete() && frames.size() < 100);
    // Comparing whole lists also catches a missing, extra or misordered frame.
    EXPECT_EQ(frames, c.frames);
  }
}

}  // namespace
}  // namespace korvat
