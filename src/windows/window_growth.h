#pragma once
// The frames of a window that grows out of its centre: each step adds a row
// at the top and at the bottom and up to `step` columns at each side, each
// edge stopping at the window's own, until the frame is the window.

#include "windows/saved_rectangle.h"

namespace korvat {

class WindowGrowth {
 public:
  // height and width at least 1.
  WindowGrowth(int row, int col, int height, int width);

  void advance();
  bool complete() const;
  ScreenRectangle frame() const { return {top_, left_, bottom_ - top_, right_ - left_}; }
  int step() const { return step_; }

 private:
  int row_, col_, bottom0_, right0_;  // the window; bottom and right one past it
  int top_, bottom_, left_, right_;
  int step_;
};

}  // namespace korvat
