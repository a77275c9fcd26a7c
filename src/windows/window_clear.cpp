// WINDOWCLEAR: blank the top window's interior, keep its border.
#include "screen/direct_video.h"
#include "windows/toolkit.h"

namespace korvat {

void Toolkit::WINDOWCLEAR() {
  const std::size_t n = topSlot();
  if (n == 0) return;  // slot 0 describes no window
  const int row = WROW[n] + 1;
  const int col = WCOL[n] + 1;
  const int rows = WHEIGHT[n] - 2;
  const int cols = WWIDTH[n] - 2;
  if (!fitsInt16(row) || !fitsInt16(col) || !fitsInt16(rows) || !fitsInt16(cols)) return;
  QFILL(screen(), i16(row), i16(col), i16(rows), i16(cols), 32, WATTR[n]);
}

}  // namespace korvat
