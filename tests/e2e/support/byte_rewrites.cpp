/*
 * Filters a stream of terminal output, changing some escape sequences on the way. Plain text is
 * copied through, and each whole sequence goes to escape(), which drops it, copies it or hands a
 * CSI to controlSequence(). The unfinished tail and the current and saved G0 sets live on between
 * calls, so one stream's bytes must pass in order through one object.
 */
#include "support/byte_rewrites.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace korvat::e2e {
namespace {

constexpr char kEsc = '\x1b';

// How long the escape sequence at the start of `bytes` is; 0 if it is cut off.
std::size_t sequenceLength(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  if (bytes[1] == '(' || bytes[1] == ')') return bytes.size() < 3 ? 0 : 3;
  // Two bytes for the rest, so an OSC goes out as its introducer and its body follows as text.
  if (bytes[1] != '[') return 2;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
  }
  return 0;
}

std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  for (std::size_t at = text.find(by); at != std::string_view::npos; at = text.find(by)) {
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  parts.push_back(text);
  return parts;
}

// SGR parameters with 90-97 as 1 and 30-37; the colour numbers after 38 and
// 48 are left as they are.
std::string brightAsBold(std::string_view params) {
  const std::vector<std::string_view> parts = split(params, ';');
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!out.empty()) out += ';';
    const std::string_view part = parts[i];
    if ((part == "38" || part == "48") && i + 1 < parts.size()) {
      // Parts after the 38 or 48 that belong to it: in 38;5;93;1 the 93 is copied as a palette
      // number. The min() below stops at the last part of a short list.
      const std::size_t colour = parts[i + 1] == "5" ? 2 : parts[i + 1] == "2" ? 4 : 1;
      for (std::size_t end = std::min(i + colour, parts.size() - 1); i < end; ++i) {
        out += parts[i];
        out += ';';
      }
      out += parts[i];
    } else if (part.size() == 2 && part[0] == '9' && part[1] >= '0' && part[1] <= '7') {
      out += "1;3";
      out += part[1];
    } else {
      out += part;
    }
  }
  return out;
}

}  // namespace

std::string ByteRewriter::rewrite(std::string_view bytes) {
  held_ += bytes;
  std::string_view rest = held_;
  std::string out;
  while (!rest.empty()) {
    const std::size_t esc = rest.find(kEsc);
    out += rest.substr(0, esc);
    if (esc == std::string_view::npos) {
      rest = {};
      break;
    }
    rest.remove_prefix(esc);
    const std::size_t length = sequenceLength(rest);
    if (length == 0) break;
    escape(rest.substr(0, length), out);
    rest.remove_prefix(length);
  }
  // rest is a view into held_, so it is copied before held_ is replaced.
  held_ = std::string(rest);
  return out;
}

void ByteRewriter::escape(std::string_view sequence, std::string& out) {
  if (sequence[1] == '[') {
    controlSequence(sequence, out);
    return;
  }
  if (sequence[1] == '(') {
    // Returns before g0_ changes, so a later save cannot record the ignored set.
    if (rewrites_.ignoreLineDrawing && sequence[2] == '0') return;
    g0_ = sequence[2];
  }
  out += sequence;
  // Split literal: in one piece the hex escape would take in the digit.
  if (sequence == "\x1b"
                  "7")
    saveCursor();
  if (sequence == "\x1b"
                  "8")
    restoreCursor(out);
}

void ByteRewriter::controlSequence(std::string_view sequence, std::string& out) {
  const std::string_view params = sequence.substr(2, sequence.size() - 3);
  const char final = sequence.back();
  if (final == 'm' && rewrites_.brightIsBold && params.find_first_of("<=>?") != 0) {
    out += "\x1b[" + brightAsBold(params) + 'm';
    return;
  }
  out += sequence;
  if (params != "?1049" && params != "?1048") return;
  if (final == 'h') saveCursor();
  if (final == 'l') restoreCursor(out);
}

void ByteRewriter::restoreCursor(std::string& out) {
  if (!rewrites_.charsetWithCursor) return;
  g0_ = savedG0_;
  // Follows the restoring sequence already in out: with 0 saved and B chosen since, ESC 8 becomes
  // ESC 8 ESC ( 0.
  out += std::string("\x1b(") + g0_;
}

}  // namespace korvat::e2e
