// WINDOWCENTER: a text centred on an interior line of the top window.
#include "screen/direct_video.h"
#include "windows/toolkit.h"

namespace korvat {

void Toolkit::WINDOWCENTER(std::int16_t line, std::string_view text) {
  const std::size_t n = topSlot();
  if (n == 0) return;  // slot 0 describes no window
  const int row = WROW[n] + line;
  // The span runs from the left border to the column just past the right one.
  const int right = WCOL[n] + WWIDTH[n];
  if (!fitsInt16(row) || !fitsInt16(right)) return;
  QPRINTC(screen(), i16(row), WCOL[n], i16(right), text, WATTR[n]);
}

}  // namespace korvat
