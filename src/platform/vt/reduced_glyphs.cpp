#include "platform/vt/reduced_glyphs.h"

#include <array>

#include "platform/vt/cp437.h"

namespace korvat {
namespace {

// Stand-ins for 0-31: faces and rings as 'o', card suits, notes, signs and the
// sun as '*', inverse blocks as '#', arrows and triangles pointing their way.
// 20 and 21 are never taken from here.
constexpr std::array<char, 32> kLowStandIns = {
    ' ', 'o', 'o', '*', '*', '*', '*', '*',  // 00-07
    '#', 'o', '#', '*', '*', '*', '*', '*',  // 08-0F
    '>', '<', '|', '!', ' ', ' ', '-', '|',  // 10-17
    '^', 'v', '>', '<', 'L', '-', '^', 'v',  // 18-1F
};

}  // namespace

std::string_view reducedGlyph(std::uint8_t code) {
  if (code == 127) return "^";  // the house
  if (code >= 32 || code == 20 || code == 21) return cp437Utf8(code);
  return {&kLowStandIns[code], 1};
}

}  // namespace korvat
