/*
 * Turns raw bytes into printable text one byte at a time, so a multi-byte character becomes
 * several hex groups.
 */
#include "support/byte_spelling.h"

namespace korvat::testing {

std::string spelt(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (char c : bytes) {
    // Unsigned, because a negative value would give kHex a bad index.
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      text += "\\e";
    } else if (b < 0x20 || b >= 0x7F) {
      text += "\\x";
      text += kHex[b >> 4];
      text += kHex[b & 15];
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace korvat::testing
