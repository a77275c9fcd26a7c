/*
 * Works out which cells a window and its shadow cover, so that MAKEWINDOW saves and REMOVEWINDOW
 * restores the same rectangle from the same five values.
 */
#pragma once
// The cells a window saves: the window itself, widened by its shadow.

#include "windows/int16_range.h"
#include "windows/window_shadow.h"

namespace korvat {

struct ScreenRectangle {
  int top = 0, left = 0, rows = 0, cols = 0;

  int cells() const { return rows * cols; }
  bool operator==(const ScreenRectangle&) const = default;
  // The int members can hold sums that i16 would wrap, so this is tested before narrowing.
  bool fits16() const {
    return fitsInt16(top) && fitsInt16(left) && fitsInt16(rows) && fitsInt16(cols);
  }
};

constexpr ScreenRectangle savedRectangle(int row, int col, int height, int width, int shadow) {
  if (shadow == kShadowLowerLeft) return {row, col - kShadowCols, height + 1, width + kShadowCols};
  if (shadow == kShadowLowerRight) return {row, col, height + 1, width + kShadowCols};
  return {row, col, height, width};
}

}  // namespace korvat
