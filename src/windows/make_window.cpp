// MAKEWINDOW: save what the window will cover, draw it and its shadow, push it.
#include <cmath>

#include "screen/direct_video.h"
#include "windows/saved_rectangle.h"
#include "windows/toolkit.h"
#include "windows/window_frame.h"
#include "windows/window_growth.h"
#include "windows/window_shadow.h"

namespace korvat {
namespace {

constexpr int kMaxOpenWindows = kWindowSlots - 1;  // opening window n writes WSAVE(n + 1)
constexpr std::int16_t kBlank = 32;
constexpr std::int16_t kShadowAttr = 0;  // black on black

bool onScreen(const ScreenRectangle& r) {
  return r.top >= 1 && r.left >= 1 && r.top + r.rows - 1 <= kScreenRows &&
         r.left + r.cols - 1 <= kScreenCols;
}

// The window moved one row down and two columns sideways: a strip beside it
// from its second row on, and a row under it. It replaces what lay there.
void drawShadow(ScreenMemory& s, int row, int col, int height, int width, int shadow) {
  if (!hasShadow(shadow)) return;
  const bool left = shadow == kShadowLowerLeft;
  const int strip = left ? col - kShadowCols : col + width;
  const int under = left ? col - kShadowCols : col + kShadowCols;
  QFILL(s, i16(row + 1), i16(strip), i16(height - 1), i16(kShadowCols), kBlank, kShadowAttr);
  QFILL(s, i16(row + height), i16(under), 1, i16(width), kBlank, kShadowAttr);
}

}  // namespace

bool Toolkit::withinLimits(int slot, const ScreenRectangle& saved, int height, int width,
                           int shadow) const {
  if (slot < 1 || slot > kMaxOpenWindows) return false;
  // At least one cell, and a row for the shadow's side strip (height - 1 rows).
  if (height < 1 || width < 1) return false;
  if (hasShadow(shadow) && height < 2) return false;
  if (!onScreen(saved)) return false;
  const long start = std::lround(WSAVE[static_cast<std::size_t>(slot)]);
  return start >= 0 && start + saved.cells() - 1 <= kSaveBufferLast;
}

void Toolkit::MAKEWINDOW(std::int16_t row, std::int16_t col, std::int16_t height,
                         std::int16_t width, std::int16_t attr, std::int16_t frame,
                         std::int16_t shadow, std::int16_t grow) {
  const ScreenRectangle saved = savedRectangle(row, col, height, width, shadow);
  const int n = static_cast<int>(topSlot()) + 1;
  // A window past the limits is refused: nothing drawn, nothing pushed. The
  // caller's next REMOVEWINDOW then pops the window below; that is the caller's
  // mistake, as it would be on a machine that did not check.
  if (!withinLimits(n, saved, height, width, shadow)) return;
  const auto slot = static_cast<std::size_t>(n);

  WINDOWCOUNT = WINDOWCOUNT + 1;
  // The next window's area is reserved at once: twice the cells plus one.
  WSAVE[slot + 1] = WSAVE[slot] + static_cast<float>(2 * saved.cells() + 1);
  WROW[slot] = row;
  WCOL[slot] = col;
  WHEIGHT[slot] = height;
  WWIDTH[slot] = width;
  WATTR[slot] = attr;
  WSHADOW[slot] = shadow;
  QSAVE(screen(), i16(saved.top), i16(saved.left), i16(saved.rows), i16(saved.cols),
        saveArea(slot));
  if (grow == 1) {
    growWindow(row, col, height, width, attr, frame);
  } else {
    WINDOWFRAME(screen(), row, col, height, width, attr, frame);
  }
  drawShadow(screen(), row, col, height, width, shadow);
}

void Toolkit::growWindow(std::int16_t row, std::int16_t col, std::int16_t height,
                         std::int16_t width, std::int16_t attr, std::int16_t frame) {
  WindowGrowth growth(row, col, height, width);
  do {
    growth.advance();
    const ScreenRectangle f = growth.frame();
    WINDOWFRAME(screen(), i16(f.top), i16(f.left), i16(f.rows), i16(f.cols), attr, frame);
    // Each step is seen as a frame of its own; steps too small to draw are not,
    // so what was drawn before the window goes out with its first visible step.
    if (frameDraws(f.rows, f.cols)) console_.machine().growthFrame();
  } while (!growth.complete());
}

}  // namespace korvat
