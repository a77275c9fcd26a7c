#pragma once
// Code points to UTF-8: the glyph table is built with it at compile time, and
// tests use it to spell what a terminal shows.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace korvat {

struct Utf8Glyph {
  std::array<char, 4> bytes{};
  std::size_t size = 0;

  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

constexpr Utf8Glyph encodeUtf8(char32_t ch) {
  Utf8Glyph g;
  auto put = [&g](char32_t byte) { g.bytes[g.size++] = static_cast<char>(byte); };
  if (ch < 0x80) {
    put(ch);
  } else if (ch < 0x800) {
    put(0xC0 | (ch >> 6));
    put(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    put(0xE0 | (ch >> 12));
    put(0x80 | ((ch >> 6) & 0x3F));
    put(0x80 | (ch & 0x3F));
  } else {
    put(0xF0 | (ch >> 18));
    put(0x80 | ((ch >> 12) & 0x3F));
    put(0x80 | ((ch >> 6) & 0x3F));
    put(0x80 | (ch & 0x3F));
  }
  return g;
}

inline void appendUtf8(std::string& out, char32_t ch) { out += encodeUtf8(ch).view(); }

}  // namespace korvat
