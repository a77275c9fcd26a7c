#include "platform/shown_text.h"

namespace korvat {
namespace {

// The length of the UTF-8 sequence at `i`, 0 when the bytes there are not
// one, or are a C1 control (which some terminals obey).
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned least = 0;  // the smallest code point of that length: no overlong forms
  if (lead >= 0xc2 && lead <= 0xdf) length = 2, least = 0xa0;
  else if (lead >= 0xe0 && lead <= 0xef) length = 3, least = 0x800;
  else if (lead >= 0xf0 && lead <= 0xf4) length = 4, least = 0x10000;
  if (length == 0 || i + length > s.size()) return 0;
  unsigned code = lead & (0x7fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3fu);
  }
  if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

// A byte the terminal must not get as it is: \n, \t and the like, \033, \xff.
std::string escaped(unsigned char c) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\\':
      return "\\\\";
    default:
      break;
  }
  constexpr const char* kDigits = "0123456789abcdef";
  if (c < 0x20 || c == 0x7f)
    return {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
            static_cast<char>('0' + (c & 7))};
  return {'\\', 'x', kDigits[c >> 4], kDigits[c & 15]};
}

}  // namespace

std::string shownText(std::string_view text, bool asciiOnly) {
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      shown += static_cast<char>(c);
      ++i;
    } else if (const std::size_t length = c >= 0x80 && !asciiOnly ? utf8Length(text, i) : 0) {
      shown += text.substr(i, length);
      i += length;
    } else {
      shown += escaped(c);
      ++i;
    }
  }
  return shown;
}

std::string quotedText(std::string_view text) { return "'" + shownText(text) + "'"; }

}  // namespace korvat
