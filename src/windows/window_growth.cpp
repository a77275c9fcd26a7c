// The growth steps of a window opening out of its centre.
#include "windows/window_growth.h"

#include <algorithm>

namespace korvat {

namespace {
constexpr int kMaxColumnStep = 4;
}

WindowGrowth::WindowGrowth(int row, int col, int height, int width)
    : row_(row),
      col_(col),
      bottom0_(row + height),
      right0_(col + width),
      top_(row + height / 2),
      bottom_(row + height - height / 2),
      left_(col + width / 2),
      right_(col + width - width / 2),
      // Wide windows widen faster, so that rows and columns arrive nearly together.
      step_(std::min(width / height + 1, kMaxColumnStep)) {}

void WindowGrowth::advance() {
  if (row_ < top_) --top_;
  if (bottom0_ > bottom_) ++bottom_;
  if (col_ < left_) {
    left_ -= step_;
    if (col_ > left_) left_ = col_;
  }
  if (right0_ > right_) {
    right_ += step_;
    if (right0_ < right_) right_ = right0_;
  }
}

bool WindowGrowth::complete() const {
  return left_ == col_ && right_ == right0_ && top_ == row_ && bottom_ == bottom0_;
}

}  // namespace korvat
