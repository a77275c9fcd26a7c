// QPRINT: a text in one attribute, in memory order from (row, col).
#include "screen/cell_walk.h"
#include "screen/direct_video.h"

namespace korvat {

void QPRINT(ScreenMemory& screen, std::int16_t row, std::int16_t col, std::string_view text,
            std::int16_t attr) {
  video::writeText(screen, video::cellOffset(row, col), text, attr);
}

}  // namespace korvat
