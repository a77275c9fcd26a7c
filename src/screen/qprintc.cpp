// QPRINTC: a text centred between two columns of a row.
#include "screen/cell_walk.h"
#include "screen/direct_video.h"

namespace korvat {

void QPRINTC(ScreenMemory& screen, std::int16_t row, std::int16_t left, std::int16_t right,
             std::string_view text, std::int16_t attr) {
  using video::floorDiv;
  const video::Offset middle = floorDiv(video::Offset{left} + right, 2);
  const video::Offset col = middle - static_cast<video::Offset>(text.size() / 2);
  video::writeText(screen, video::cellOffset(row, col), text, attr);
}

}  // namespace korvat
