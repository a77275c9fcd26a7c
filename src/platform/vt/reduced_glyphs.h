#pragma once
// Glyphs for terminals that cannot show all of code page 437.
//
// The reduced set is for consoles whose fonts lack the PC's pictures for the
// control codes (the Linux console with most of its fonts). Those codes, 1-31
// and 127, become the nearest ASCII character; section and pilcrow stay
// (Latin-1 has them), and so does everything from 128 up: box drawing, blocks
// and the letters are what such fonts do carry.
//
// The seven-bit set is for terminals whose locale is not UTF-8: no byte above
// 7Fh. Lines, corners and the shades come from the VT100 line-drawing set
// (double lines as single ones), the rest is the nearest ASCII character. Each
// code is one byte, so no column ever shifts.

#include <cstdint>
#include <string_view>

namespace korvat {

// The UTF-8 bytes to show for `code` on such a console.
std::string_view reducedGlyph(std::uint8_t code);

// Which character set a seven-bit byte is meant in. Bytes 20h-5Eh look the
// same in both, so they need no switch.
enum class GlyphCharset : std::uint8_t { kEither, kAscii, kLineDrawing };

struct SevenBitGlyph {
  char byte;
  GlyphCharset charset;
  bool operator==(const SevenBitGlyph&) const = default;
};

SevenBitGlyph sevenBitGlyph(std::uint8_t code);

// What `code` looks like in plain ASCII, line drawing left out: for text
// written after the terminal's character sets have been given back.
char asciiGlyph(std::uint8_t code);

// Designations of G0, the character set the terminal shows text in.
inline constexpr std::string_view kLineDrawingCharset = "\x1b(0";
inline constexpr std::string_view kAsciiCharset = "\x1b(B";

}  // namespace korvat
