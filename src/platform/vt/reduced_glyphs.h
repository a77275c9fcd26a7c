#pragma once
// Glyphs for consoles whose fonts lack the PC's pictures for the control codes
// (the Linux console with most of its fonts). Those codes, 1-31 and 127, become
// the nearest ASCII character; section and pilcrow stay (Latin-1 has them), and
// so does everything from 128 up: box drawing, blocks and the letters are what
// such fonts do carry.

#include <cstdint>
#include <string_view>

namespace korvat {

// The UTF-8 bytes to show for `code` on such a console.
std::string_view reducedGlyph(std::uint8_t code);

}  // namespace korvat
