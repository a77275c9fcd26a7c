// WINDOWTITLE: a caption in the top window's top or bottom frame row.
#include "screen/direct_video.h"
#include "windows/toolkit.h"

namespace korvat {

// Positions 1-3 use the top frame row, 4-6 the bottom one; in each, 1 begins two
// columns in (one frame cell stays visible), 2 is centred on the frame, 3 ends
// two columns before the right corner. Other positions write nothing.
void Toolkit::WINDOWTITLE(std::int16_t position, std::string_view text) {
  if (position < 1 || position > 6) return;
  const std::size_t n = topSlot();
  const auto length = static_cast<long long>(text.size());
  const long long row = position <= 3 ? WROW[n] : WROW[n] + WHEIGHT[n] - 1;
  const long long right = WCOL[n] + WWIDTH[n] - 1;
  if (!fitsInt16(row) || !fitsInt16(right)) return;
  switch (position) {
    case 2:
    case 5:
      QPRINTC(screen(), i16(row), WCOL[n], i16(right), text, WATTR[n]);
      return;
    case 3:
    case 6: {
      const long long col = right - length - 1;  // ends at WCOL + WWIDTH - 3
      if (fitsInt16(col)) QPRINT(screen(), i16(row), i16(col), text, WATTR[n]);
      return;
    }
    default: {
      const long long col = WCOL[n] + 2;
      if (fitsInt16(col)) QPRINT(screen(), i16(row), i16(col), text, WATTR[n]);
      return;
    }
  }
}

}  // namespace korvat
