// REMOVEWINDOW: give back the top window's saved cells and pop it.
#include "screen/direct_video.h"
#include "windows/saved_rectangle.h"
#include "windows/toolkit.h"

namespace korvat {

void Toolkit::REMOVEWINDOW() {
  const std::size_t n = topSlot();
  if (n == 0) {
    console_.print("NO WINDOW TO REMOVE");
    return;
  }
  const ScreenRectangle saved = savedRectangle(WROW[n], WCOL[n], WHEIGHT[n], WWIDTH[n], WSHADOW[n]);
  if (saved.fits16()) {
    QREST(screen(), i16(saved.top), i16(saved.left), i16(saved.rows), i16(saved.cols), saveArea(n));
  }
  // Slot n and WSAVE(n + 1) stay; the next MAKEWINDOW overwrites them.
  WINDOWCOUNT = WINDOWCOUNT - 1;
}

}  // namespace korvat
