#pragma once
// Code page 437 with the PC's glyphs for the control codes.

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvat {

// Unicode for each code: 1-31 and 127 as their PC glyphs; 0, 32 and 255 blank.
char32_t cp437ToUnicode(std::uint8_t code);

// The UTF-8 bytes of that glyph.
std::string_view cp437Utf8(std::uint8_t code);

// The code page 437 code of a typed character, if the code page has it.
std::optional<std::uint8_t> unicodeToCp437(char32_t ch);

}  // namespace korvat
