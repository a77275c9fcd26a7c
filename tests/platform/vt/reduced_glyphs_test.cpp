// The seven-bit glyph set: one printable byte a code, lines and corners from
// VT100 line drawing (double lines as single), the rest the nearest ASCII.
#include "platform/vt/reduced_glyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/ansi_screen.h"

namespace korvat {
namespace {

std::string codeName(int code) { return "code " + std::to_string(code); }

TEST(SevenBitGlyphs, BoxDrawingBecomesSingleLinesOfTheSameShape) {
  // B3h-DAh in order, as single lines.
  const std::u32string expected = U"│┤┤┤┐┐┤│┐┘┘┘┐"     // B3-BF
                                  U"└┴┬├─┼├├└┌┴┬├─┼┴"  // C0-CF
                                  U"┴┬┬└└┌┌┼┼┘┌";      // D0-DA
  for (int code = 0xB3; code <= 0xDA; ++code) {
    SCOPED_TRACE(codeName(code));
    const SevenBitGlyph g = sevenBitGlyph(static_cast<std::uint8_t>(code));
    EXPECT_EQ(g.charset, GlyphCharset::kLineDrawing);
    EXPECT_EQ(static_cast<std::uint32_t>(lineDrawingGlyph(g.byte)),
              static_cast<std::uint32_t>(expected[static_cast<std::size_t>(code - 0xB3)]));
  }
}

TEST(SevenBitGlyphs, TheRestTakeTheNearestGlyphOrAnAsciiStandIn) {
  struct Case {
    int code;
    char32_t shows;  // in line drawing where `drawn`, else as ASCII
    bool drawn;
  };
  const std::vector<Case> cases = {
      {0xB0, U'▒', true},  {0xB1, U'▒', true},  {0xB2, U'▒', true},  {0xDC, U'⎽', true},
      {0xDF, U'⎺', true},  {0xF8, U'°', true},  {0xF1, U'±', true},  {0xF2, U'≥', true},
      {0xF3, U'≤', true},  {0xE3, U'π', true},  {0x9C, U'£', true},  {0xFA, U'·', true},
      {0xF9, U'·', true},  {0x04, U'◆', true},  {0xDB, U'#', false}, {0x82, U'e', false},
      {0x80, U'C', false}, {0x99, U'O', false}, {0xA4, U'n', false}, {0xE1, U'B', false},
      {0xE6, U'u', false}, {0xAE, U'<', false}, {0x01, U'o', false}, {0x14, U'P', false},
      {0x15, U'S', false}, {0x18, U'^', false}, {0x7F, U'^', false}, {0xFF, U' ', false},
      {0x00, U' ', false}, {'a', U'a', false},  {'~', U'~', false},  {'_', U'_', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(codeName(c.code));
    const SevenBitGlyph g = sevenBitGlyph(static_cast<std::uint8_t>(c.code));
    EXPECT_EQ(g.charset == GlyphCharset::kLineDrawing, c.drawn);
    const char32_t shows = c.drawn ? lineDrawingGlyph(g.byte) : static_cast<char32_t>(g.byte);
    EXPECT_EQ(static_cast<std::uint32_t>(shows), static_cast<std::uint32_t>(c.shows));
  }
}

// One printable byte a code, so no column shifts; a byte that looks the same
// in both sets needs no switch, one that does not names its set.
TEST(SevenBitGlyphs, EveryCodeIsOnePrintableByteInTheRightSet) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(codeName(code));
    const SevenBitGlyph g = sevenBitGlyph(static_cast<std::uint8_t>(code));
    const auto byte = static_cast<unsigned char>(g.byte);
    ASSERT_GE(byte, 0x20);
    ASSERT_LE(byte, 0x7E);
    const bool differs = byte >= 0x5F;
    if (g.charset == GlyphCharset::kLineDrawing) {
      EXPECT_TRUE(differs);
    } else {
      EXPECT_EQ(g.charset, differs ? GlyphCharset::kAscii : GlyphCharset::kEither);
    }
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(byte, code);
    }
  }
}

TEST(SevenBitGlyphs, PlainAsciiStandsInForLineDrawingAfterTheTerminalIsGivenBack) {
  const struct {
    int code;
    char ascii;
  } cases[] = {{0xC9, '+'}, {0xCD, '-'}, {0xBA, '|'}, {0xC5, '+'}, {0xB1, '#'}, {0xF8, 'o'},
               {0x82, 'e'}, {'E', 'E'},  {0x14, 'P'}, {0x07, '*'}, {0xFF, ' '}};
  for (const auto& c : cases) {
    SCOPED_TRACE(codeName(c.code));
    EXPECT_EQ(asciiGlyph(static_cast<std::uint8_t>(c.code)), c.ascii);
  }
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<unsigned char>(asciiGlyph(static_cast<std::uint8_t>(code)));
    EXPECT_TRUE(byte >= 0x20 && byte <= 0x7E) << codeName(code);
  }
}

}  // namespace
}  // namespace korvat
