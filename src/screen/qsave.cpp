// QSAVE: a rectangle packed into a save area, one word a cell.
#include "screen/cell_walk.h"
#include "screen/direct_video.h"

namespace korvat {

void QSAVE(const ScreenMemory& screen, std::int16_t row, std::int16_t col, std::int16_t rows,
           std::int16_t cols, std::span<std::int16_t> area) {
  const auto words = static_cast<video::Offset>(area.size());
  video::forEachCell(row, col, rows, cols, words, video::Revisit::Yes,
                     [&](video::Offset cell, video::Offset word) {
                       // The cell's two bytes read as a little-endian word.
                       const auto w = static_cast<std::uint16_t>(
                           video::charByte(screen, cell) | (video::attrByte(screen, cell) << 8));
                       area[static_cast<std::size_t>(word)] = static_cast<std::int16_t>(w);
                     });
}

}  // namespace korvat
