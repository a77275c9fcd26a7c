// QFILL: one character in one attribute over a rectangle.
#include "screen/cell_walk.h"
#include "screen/direct_video.h"

namespace korvat {

void QFILL(ScreenMemory& screen, std::int16_t row, std::int16_t col, std::int16_t rows,
           std::int16_t cols, std::int16_t ch, std::int16_t attr) {
  const std::uint8_t c = video::lowByte(ch);
  const std::uint8_t a = video::lowByte(attr);
  // The cells all get the same two bytes, so overlaps can be skipped: with cols 100, the second
  // row starts 80 cells on and its first 20 cells are already filled.
  video::forEachCell(row, col, rows, cols, video::kUnlimited, video::Revisit::No,
                     [&](video::Offset cell, video::Offset) {
                       video::charByte(screen, cell) = c;
                       video::attrByte(screen, cell) = a;
                     });
}

}  // namespace korvat
