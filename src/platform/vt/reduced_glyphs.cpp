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

// 80h-FFh in seven bits: the byte, and where its flag is 'L', meant in the
// VT100 line-drawing set. There 'j'-'x' are the lines, corners and tees, 'a'
// the shade, 'o' and 's' the top and bottom scan lines, 'f' the degree sign,
// 'g' plus-minus, 'y' and 'z' less- and greater-or-equal, '{' pi, '}' the pound
// and '~' the centred dot. The rest is ASCII: accented letters lose their
// accent, Greek letters become the Latin ones they look like.
constexpr std::string_view kHighBytes = "CueaaaaceeeiiiAA"  // 80-8F
                                        "EaAooouuyOUc}YPf"  // 90-9F
                                        "aiounNao?--//!<>"  // A0-AF
                                        "aaaxuuukkuxkjjjk"  // B0-BF
                                        "mvwtqnttmlvwtqnv"  // C0-CF
                                        "vwwmmllnnjl#s[]o"  // D0-DF
                                        "aBG{SsutFOOd8fen"  // E0-EF
                                        "=gzy()/~f~~vn2# "  // F0-FF
    ;
constexpr std::string_view kHighCharsets = "................"  // 80-8F
                                           "............L..."  // 90-9F
                                           "................"  // A0-AF
                                           "LLLLLLLLLLLLLLLL"  // B0-BF
                                           "LLLLLLLLLLLLLLLL"  // C0-CF
                                           "LLLLLLLLLLL.L..L"  // D0-DF
                                           "...L............"  // E0-EF
                                           ".LLL....LLL....."  // F0-FF
    ;
static_assert(kHighBytes.size() == 128 && kHighCharsets.size() == 128);

constexpr GlyphCharset charsetOfAscii(char c) {
  return c >= 0x20 && c <= 0x5E ? GlyphCharset::kEither : GlyphCharset::kAscii;
}

// A line-drawing byte as plain ASCII, for where that set is not in force.
char asciiForLineDrawing(char c) {
  switch (c) {
    case 'q':
    case 'o':
      return '-';
    case 's':
      return '_';
    case 'x':
      return '|';
    case 'a':
      return '#';
    case 'f':
      return 'o';
    case 'y':
      return '<';
    case 'z':
      return '>';
    case '{':
      return 'p';
    case '}':
      return 'L';
    case '~':
      return '.';
    default:
      return '+';  // corners, tees, crossings, plus-minus and the diamond
  }
}

// 1-31 and 127 in ASCII; pilcrow and section sign too, which ASCII lacks.
char pictureStandIn(std::uint8_t code) {
  if (code == 20) return 'P';   // pilcrow
  if (code == 21) return 'S';   // section sign
  if (code == 127) return '^';  // the house
  return kLowStandIns[code & 31U];
}

}  // namespace

std::string_view reducedGlyph(std::uint8_t code) {
  if (code == 127) return "^";  // the house
  if (code >= 32 || code == 20 || code == 21) return cp437Utf8(code);
  return {&kLowStandIns[code], 1};
}

SevenBitGlyph sevenBitGlyph(std::uint8_t code) {
  if (code == 4) return {'`', GlyphCharset::kLineDrawing};  // the diamond
  if (code < 0x80) {
    const char c = code < 32 || code == 127 ? pictureStandIn(code) : static_cast<char>(code);
    return {c, charsetOfAscii(c)};
  }
  const std::size_t i = code - 0x80U;
  if (kHighCharsets[i] == 'L') return {kHighBytes[i], GlyphCharset::kLineDrawing};
  return {kHighBytes[i], charsetOfAscii(kHighBytes[i])};
}

char asciiGlyph(std::uint8_t code) {
  if (code < 32 || code == 127) return pictureStandIn(code);
  const SevenBitGlyph g = sevenBitGlyph(code);
  return g.charset == GlyphCharset::kLineDrawing ? asciiForLineDrawing(g.byte) : g.byte;
}

}  // namespace korvat
