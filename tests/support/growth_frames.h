#pragma once
// How the program's windows grow out of their centres, frame by frame, the
// last frame the window itself: one table for the growth and for MAKEWINDOW's
// presentations of it.

#include <vector>

#include "windows/saved_rectangle.h"

namespace korvat::testing {

inline std::vector<ScreenRectangle> titleWindowGrowth() {  // 6 x 30 at row 3, column 24
  return {{5, 35, 2, 8}, {4, 31, 4, 16}, {3, 27, 6, 24}, {3, 24, 6, 30}};
}

inline std::vector<ScreenRectangle> menuWindowGrowth() {  // 6 x 27 at row 7, column 24
  return {{9, 33, 2, 9}, {8, 29, 4, 17}, {7, 25, 6, 25}, {7, 24, 6, 27}};
}

inline std::vector<ScreenRectangle> tallNarrowGrowth() {  // 10 x 5 at row 4, column 4
  return {{8, 5, 2, 3}, {7, 4, 4, 5}, {6, 4, 6, 5}, {5, 4, 8, 5}, {4, 4, 10, 5}};
}

inline std::vector<ScreenRectangle> fullScreenGrowth() {
  return {{12, 37, 3, 8},  {11, 33, 5, 16}, {10, 29, 7, 24}, {9, 25, 9, 32},
          {8, 21, 11, 40}, {7, 17, 13, 48}, {6, 13, 15, 56}, {5, 9, 17, 64},
          {4, 5, 19, 72},  {3, 1, 21, 80},  {2, 1, 23, 80},  {1, 1, 25, 80}};
}

}  // namespace korvat::testing
