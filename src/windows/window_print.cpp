// WINDOWPRINT: a text placed from the top window's top-left frame corner.
#include "screen/direct_video.h"
#include "windows/toolkit.h"

namespace korvat {

// With no window open, slot 0 (all zero) makes the position absolute and the
// attribute 0, as on the machine that did not check.
void Toolkit::WINDOWPRINT(std::int16_t row, std::int16_t col, std::string_view text) {
  const std::size_t n = topSlot();
  const int r = WROW[n] + row;
  const int c = WCOL[n] + col;
  if (!fitsInt16(r) || !fitsInt16(c)) return;
  QPRINT(screen(), i16(r), i16(c), text, WATTR[n]);
}

}  // namespace korvat
