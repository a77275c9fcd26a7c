#include "support/output_controls.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <sstream>

namespace korvat::e2e {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPlainFinals = "ABCDGHJKXm";
constexpr std::array<std::string_view, 7> kPrivateModes = {"6",    "7",    "25",  "1000",
                                                           "1006", "1049", "2026"};
// Longer than anything the presenter writes; an unterminated sequence stops here.
constexpr std::size_t kLongestParameters = 16;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string visible(std::string_view bytes) {
  std::ostringstream out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out << c;
    } else {
      out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(b);
    }
  }
  return out.str();
}

std::string offender(std::string_view output, std::size_t at, const std::string& what) {
  const std::size_t from = at < 8 ? 0 : at - 8;
  return what + " at byte " + std::to_string(at) + ": ..." + visible(output.substr(from, 32)) +
         "...";
}

bool knownCsi(std::string_view params, char final) {
  if (final == 'h' || final == 'l') {
    if (params == "4") return final == 'l';  // insert mode, only ever turned off
    if (params.empty() || params.front() != '?') return false;
    params.remove_prefix(1);
    return std::ranges::find(kPrivateModes, params) != kPrivateModes.end();
  }
  // The one scroll region the presenter uses, rows 1-24, and its reset.
  if (final == 'r') return params.empty() || params == "1;24";
  // The keyboard protocol: the query, the push of flag 1 and the pop.
  if (final == 'u') return params == "?" || params == ">1" || params == "<";
  if (kPlainFinals.find(final) == std::string_view::npos) return false;
  return std::ranges::all_of(params, [](char c) { return isDigit(c) || c == ';'; });
}

// ESC ( B or ESC ) B: G0 or G1 made ASCII, as every frame takes them.
bool designatesAscii(std::string_view output, std::size_t at) {
  return at + 2 < output.size() && (output[at + 1] == '(' || output[at + 1] == ')') &&
         output[at + 2] == 'B';
}

// The length of the CSI at `at`, or none when it is not one of the presenter's.
std::optional<std::size_t> csiLength(std::string_view output, std::size_t at) {
  if (at + 1 >= output.size() || output[at + 1] != '[') return std::nullopt;
  std::size_t end = at + 2;
  while (end < output.size() && end - at - 2 <= kLongestParameters &&
         (isDigit(output[end]) || output[end] == ';' || output[end] == '?' || output[end] == '>' ||
          output[end] == '<')) {
    ++end;
  }
  if (end >= output.size()) return std::nullopt;
  const std::string_view params = output.substr(at + 2, end - at - 2);
  if (!knownCsi(params, output[end])) return std::nullopt;
  return end - at + 1;
}

// The code point of the UTF-8 character at `at` and its length; none when invalid.
std::optional<std::pair<char32_t, std::size_t>> utf8At(std::string_view s, std::size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) return std::pair<char32_t, std::size_t>{lead, 1};
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07U;
  } else {
    return std::nullopt;
  }
  if (at + length > s.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[at + i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3FU);
  }
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return std::pair<char32_t, std::size_t>{cp, length};
}

// The queries asking what the terminal is, sent together once (the UTF-8
// probe between them where the locale is not UTF-8): a query anywhere else
// is foreign.
std::size_t queriesLength(std::string_view output, std::size_t at) {
  constexpr std::string_view kIdentity = "\x1b[>0q\x1b[>c";
  constexpr std::string_view kProbe = "\x1b[H\xc3\xa9\x1b[6n";
  constexpr std::string_view kSentinel = "\x1b[c";
  std::string_view rest = output.substr(at);
  if (!rest.starts_with(kIdentity)) return 0;
  rest.remove_prefix(kIdentity.size());
  if (rest.starts_with(kProbe)) rest.remove_prefix(kProbe.size());
  if (!rest.starts_with(kSentinel)) return 0;
  return output.size() - at - rest.size() + kSentinel.size();
}

}  // namespace

std::string foreignControls(std::string_view output) {
  std::size_t at = 0;
  while (at < output.size()) {
    if (const std::size_t queries = queriesLength(output, at); queries > 0) {
      at += queries;
      continue;
    }
    if (output[at] == kEsc && designatesAscii(output, at)) {
      at += 3;
      continue;
    }
    if (output[at] == kEsc) {
      const std::optional<std::size_t> length = csiLength(output, at);
      if (!length) return offender(output, at, "an escape sequence not of the presenter's");
      at += *length;
      continue;
    }
    const auto decoded = utf8At(output, at);
    if (!decoded) return offender(output, at, "a byte that is not UTF-8");
    const char32_t cp = decoded->first;
    // BS is the presenter's move one column left.
    const bool c0 = cp < 0x20 && cp != U'\r' && cp != U'\n' && cp != U'\b';
    if (c0 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) {
      return offender(output, at, "a control character");
    }
    at += decoded->second;
  }
  return "";
}

}  // namespace korvat::e2e
