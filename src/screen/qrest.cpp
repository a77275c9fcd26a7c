// QREST: a save area copied back into its rectangle.
#include "screen/cell_walk.h"
#include "screen/direct_video.h"

namespace korvat {

void QREST(ScreenMemory& screen, std::int16_t row, std::int16_t col, std::int16_t rows,
           std::int16_t cols, std::span<const std::int16_t> area) {
  const auto words = static_cast<video::Offset>(area.size());
  // The size of the area caps the walk, so cells whose word would lie past its end keep what they
  // show.
  video::forEachCell(row, col, rows, cols, words, video::Revisit::Yes,
                     [&](video::Offset cell, video::Offset word) {
                       // Taken as unsigned before it is split: -24767 becomes 0x9F41, which is
                       // character 0x41 and attribute 0x9F.
                       const auto w =
                           static_cast<std::uint16_t>(area[static_cast<std::size_t>(word)]);
                       video::charByte(screen, cell) = static_cast<std::uint8_t>(w & 0xFFu);
                       video::attrByte(screen, cell) = static_cast<std::uint8_t>(w >> 8);
                     });
}

}  // namespace korvat
