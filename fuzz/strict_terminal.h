#pragma once
// A terminal that takes exactly what the presenter may send and nothing else,
// for the presenter's fuzz target. It keeps an 80 x 25 model of what it shows,
// as xterm and libvterm would, and aborts, showing the bytes, on anything
// foreign: a control byte other than CR and LF, an escape other than CSI and
// the two designations of G0, a sequence or an SGR parameter it does not list
// or the options do not allow, a move that would leave the screen, a line feed
// that scrolls without the scroll-region option, bad UTF-8 or (seven-bit) any
// byte above 7Fh, or text, a relative move, CR, LF or an erase while a wrap is
// pending (terminals disagree on those). No allocation, and no coverage hooks or
// sanitizer checks (every index is kept on the screen), so that the presenter
// gets the time.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz_input.h"

namespace korvat::fuzz {

struct ModelCell {
  char32_t glyph = U' ';
  std::int8_t fg = -1;  // ANSI colour 0-15; -1 the terminal's default
  std::int8_t bg = -1;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
};

// What the presenter's options let it send beyond the common part.
struct Grammar {
  bool synchronizedOutput = false;  // CSI ? 2026 h first and CSI ? 2026 l last in a frame
                                    // that could be seen half drawn
  bool scrollRegion = false;        // DECSTBM, and line feeds at the region's foot
  bool colour = true;               // SGR colours; else bold (1, 22) and reverse (7, 27)
  bool sevenBit = false;            // no byte above 7Fh; G0 designated ASCII or line drawing
};

class StrictTerminal {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  explicit StrictTerminal(Grammar grammar) : grammar_(grammar) {}

  // Takes one frame's output.
  KORVAT_UNCHECKED void frame(std::string_view out) {
    out_ = out;
    if (out.empty()) return;
    constexpr std::string_view kBegin = "\x1b[?2026h", kEnd = "\x1b[?2026l";
    std::size_t from = 0, to = out.size();
    const bool bracketed = grammar_.synchronizedOutput && out.starts_with(kBegin);
    if (bracketed) {
      if (!out.ends_with(kEnd)) fault("frame does not end synchronized output", out.size());
      from = kBegin.size();
      to = out.size() - kEnd.size();
    }
    rowsWritten_ = 0;
    linesScrolled_ = 0;
    for (std::size_t at = from; at < to;) at = next(at, to);
    if (grammar_.synchronizedOutput && !bracketed) requireUntorn();
  }

  // What another program may leave behind: junk in cells, a stray pen, the
  // cursor anywhere and hidden, a wrap pending.
  KORVAT_UNCHECKED void scramble(Script& s) {
    static constexpr char32_t kJunk[] = {U'#', U'j', U' ', U'\u2588', U'\u2550'};
    const int n = s.below(64);
    for (int i = 0; i < n; ++i) {
      ModelCell& c = cells_[static_cast<std::size_t>((s.byte() << 8 | s.byte()) % kCells)];
      c = junkPen(s);
      c.glyph = kJunk[s.below(5)];
    }
    pen_ = junkPen(s);
    // A command may leave line drawing in G0; only the seven-bit presenter
    // would know to take it back (see the fuzz README).
    lineDrawing_ = grammar_.sevenBit && s.byte() % 2 == 0;
    row_ = 1 + s.below(kRows);
    col_ = 1 + s.below(kCols);
    wrapPending_ = col_ == kCols && s.byte() % 2 == 0;
    cursorVisible_ = false;
    // The region the presenter set may stay (a repaint) or be reset (a
    // resize, a command in between).
    top_ = 1;
    bottom_ = s.byte() % 2 == 0 ? kRows : kRows - 1;
  }

  const ModelCell& cell(int row, int col) const {
    return cells_[static_cast<std::size_t>((row - 1) * kCols + col - 1)];
  }
  const ModelCell* cells() const { return cells_.data(); }  // row after row
  // What a byte 5Fh-7Eh shows as in the line-drawing set.
  static char32_t lineDrawingGlyph(char byte) { return kLineDrawing[byte - 0x5F]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool wrapPending() const { return wrapPending_; }

  // The frame last taken, as readable text.
  void print(const char* what) const {
    std::fprintf(stderr, "%s (%zu bytes): ", what, out_.size());
    printBytes(0, out_.size());
    std::fputc('\n', stderr);
  }

 private:
  static constexpr int kCells = kRows * kCols;
  static constexpr std::size_t kMaxParams = 8;

  struct Csi {
    bool isPrivate = false;
    std::array<int, kMaxParams> params{};  // -1 where left out
    std::size_t count = 0;
    char final = 0;
  };

  static ModelCell junkPen(Script& s) {
    ModelCell c;
    c.fg = static_cast<std::int8_t>(s.below(17) - 1);
    c.bg = static_cast<std::int8_t>(s.below(17) - 1);
    const std::uint8_t b = s.byte();
    c.blink = (b & 1) != 0;
    c.bold = (b & 2) != 0;
    c.reverse = (b & 4) != 0;
    return c;
  }

  KORVAT_UNCHECKED std::size_t next(std::size_t at, std::size_t end) {
    const auto byte = static_cast<unsigned char>(out_[at]);
    if (byte == 0x1B) return sequence(at, end);
    if (byte == '\n') return lineFeed(at);
    if (byte == '\r') {
      requireNoPendingWrap(at);
      col_ = 1;
      return at + 1;
    }
    if (byte == '\b') {
      requireNoPendingWrap(at);
      if (col_ == 1) fault("backspace in the first column", at);
      --col_;
      return at + 1;
    }
    if (byte < 0x20 || byte == 0x7F) fault("control byte", at);
    return text(at, end);
  }

  KORVAT_UNCHECKED std::size_t sequence(std::size_t start, std::size_t end) {
    std::size_t i = start + 1;
    if (i < end && out_[i] == '(') return designation(start, end);
    if (i >= end || out_[i] != '[') fault("escape sequence other than CSI", start);
    Csi csi;
    if (++i < end && out_[i] == '?') {
      csi.isPrivate = true;
      ++i;
    }
    int current = -1;
    for (; i < end; ++i) {
      const char c = out_[i];
      if (c >= '0' && c <= '9') {
        if (current > 9999) fault("parameter too long", start);
        current = (current < 0 ? 0 : current * 10) + (c - '0');
        continue;
      }
      if (csi.count == kMaxParams) fault("too many parameters", start);
      csi.params[csi.count++] = current;
      current = -1;
      if (c == ';') continue;
      if (c < 0x40 || c > 0x7E) fault("unexpected byte in CSI", i);
      csi.final = c;
      dispatch(csi, start);
      return i + 1;
    }
    fault("unterminated CSI", start);
  }

  KORVAT_UNCHECKED void dispatch(const Csi& csi, std::size_t at) {
    if (csi.isPrivate) return privateMode(csi, at);
    switch (csi.final) {
      case 'm':
        return rendition(csi, at);
      case 'H':
        if (csi.count > 2) fault("CUP with more than two parameters", at);
        return moveTo(count(csi, 0, at), csi.count > 1 ? count(csi, 1, at) : 1, at);
      case 'G':
        return moveBy(csi, 0, count(csi, 0, at) - col_, at);
      case 'C':
        return moveBy(csi, 0, count(csi, 0, at), at);
      case 'D':
        return moveBy(csi, 0, -count(csi, 0, at), at);
      case 'B':
        return moveBy(csi, count(csi, 0, at), 0, at);
      case 'A':
        return moveBy(csi, -count(csi, 0, at), 0, at);
      case 'X':
        return eraseCharacters(csi, at);
      case 'K':
        if (csi.count != 1 || csi.params[0] > 0) fault("EL other than to the line's end", at);
        requireNoPendingWrap(at);
        return erase(row_, col_, kCols);
      case 'r':
        return scrollingRegion(csi, at);
      case 'M':
        return deleteLines(csi, at);
      case 'J':
        if (csi.count != 1 || csi.params[0] != 2) fault("ED other than the whole screen", at);
        for (int r = 1; r <= kRows; ++r) erase(r, 1, kCols);
        return;
      default:
        fault("sequence the presenter does not send", at);
    }
  }

  KORVAT_UNCHECKED void privateMode(const Csi& csi, std::size_t at) {
    if (csi.count != 1 || csi.final != 'h' || csi.params[0] != 25)
      fault("private mode the presenter does not set here", at);
    cursorVisible_ = true;
  }

  KORVAT_UNCHECKED void rendition(const Csi& csi, std::size_t at) {
    for (std::size_t i = 0; i < csi.count; ++i) {
      const int p = csi.params[i];
      if (p <= 0) {
        pen_ = ModelCell{};
      } else if (p == 5 || p == 25) {
        pen_.blink = p == 5;
      } else if (!grammar_.colour && (p == 1 || p == 22)) {
        pen_.bold = p == 1;
      } else if (!grammar_.colour && (p == 7 || p == 27)) {
        pen_.reverse = p == 7;
      } else if (!grammar_.colour) {
        fault("SGR parameter other than bold, reverse and blink without colour", at);
      } else if (p >= 30 && p <= 37) {
        pen_.fg = static_cast<std::int8_t>(p - 30);
      } else if (p >= 90 && p <= 97) {
        pen_.fg = static_cast<std::int8_t>(p - 90 + 8);
      } else if (p >= 40 && p <= 47) {
        pen_.bg = static_cast<std::int8_t>(p - 40);
      } else {
        fault("SGR parameter the presenter does not send", at);
      }
    }
  }

  // ESC ( 0 or ESC ( B: line drawing or ASCII in G0.
  KORVAT_UNCHECKED std::size_t designation(std::size_t start, std::size_t end) {
    if (!grammar_.sevenBit) fault("character set designation without seven-bit output", start);
    if (start + 2 >= end || (out_[start + 2] != '0' && out_[start + 2] != 'B'))
      fault("designation of a set other than ASCII and line drawing", start);
    lineDrawing_ = out_[start + 2] == '0';
    return start + 3;
  }

  // A count or position parameter: left out means 1; 0 is never sent.
  KORVAT_UNCHECKED int count(const Csi& csi, std::size_t i, std::size_t at) {
    if (i >= csi.count || csi.params[i] < 0) return 1;
    if (csi.params[i] == 0) fault("parameter 0", at);
    return csi.params[i];
  }

  KORVAT_UNCHECKED void moveTo(int row, int col, std::size_t at) {
    if (row < 1 || row > kRows || col < 1 || col > kCols) fault("move off the screen", at);
    row_ = row;
    col_ = col;
    wrapPending_ = false;
  }

  KORVAT_UNCHECKED void moveBy(const Csi& csi, int rows, int cols, std::size_t at) {
    if (csi.count != 1) fault("relative move with more than one parameter", at);
    requireNoPendingWrap(at);
    moveTo(row_ + rows, col_ + cols, at);
  }

  KORVAT_UNCHECKED void eraseCharacters(const Csi& csi, std::size_t at) {
    if (csi.count != 1) fault("ECH with more than one parameter", at);
    requireNoPendingWrap(at);
    const int n = count(csi, 0, at);
    if (col_ + n - 1 > kCols) fault("ECH past the line's end", at);
    erase(row_, col_, col_ + n - 1);
  }

  // Erased cells take the current background colour and nothing else, as
  // with bce: not its reverse video.
  KORVAT_UNCHECKED void erase(int row, int fromCol, int toCol) {
    rowsWritten_ |= 1U << row;
    for (int col = fromCol; col <= toCol; ++col) {
      ModelCell& c = cells_[static_cast<std::size_t>((row - 1) * kCols + col - 1)];
      c = ModelCell{};
      c.bg = pen_.bg;
    }
  }

  KORVAT_UNCHECKED void scrollingRegion(const Csi& csi, std::size_t at) {
    if (!grammar_.scrollRegion) fault("scroll region without the option", at);
    if (csi.count != 2) fault("DECSTBM without both margins", at);
    const int top = count(csi, 0, at), bottom = count(csi, 1, at);
    if (top >= bottom || bottom > kRows) fault("DECSTBM margins out of order", at);
    top_ = top;
    bottom_ = bottom;
    moveTo(1, 1, at);  // setting the margins homes the cursor
  }

  // DL: the rows below move up over the deleted ones and erased rows come in
  // at the region's foot. Only from the first column inside the region, where
  // terminals agree on what it does and where the cursor stays.
  KORVAT_UNCHECKED void deleteLines(const Csi& csi, std::size_t at) {
    if (!grammar_.scrollRegion) fault("DL without the scroll region", at);
    if (csi.count != 1) fault("DL with more than one parameter", at);
    requireNoPendingWrap(at);
    if (row_ < top_ || row_ > bottom_ || col_ != 1)
      fault("DL outside the scroll region or away from the first column", at);
    const int n = std::min(count(csi, 0, at), bottom_ - row_ + 1);
    const auto rowStart = [this](int row) {
      return cells_.begin() + static_cast<std::ptrdiff_t>(row - 1) * kCols;
    };
    std::copy(rowStart(row_ + n), rowStart(bottom_ + 1), rowStart(row_));
    for (int r = row_; r <= bottom_; ++r) rowsWritten_ |= 1U << r;
    for (int r = bottom_ - n + 1; r <= bottom_; ++r) erase(r, 1, kCols);
  }

  // Down a row; at the region's foot it scrolls the region up a line instead.
  KORVAT_UNCHECKED std::size_t lineFeed(std::size_t at) {
    requireNoPendingWrap(at);
    if (row_ != bottom_) {
      if (row_ == kRows) fault("line feed on the last row", at);
      ++row_;
      return at + 1;
    }
    if (!grammar_.scrollRegion) fault("line feed that scrolls, without the scroll region", at);
    const auto rowStart = [this](int row) {
      return cells_.begin() + static_cast<std::ptrdiff_t>(row - 1) * kCols;
    };
    std::copy(rowStart(top_ + 1), rowStart(bottom_ + 1), rowStart(top_));
    ++linesScrolled_;
    erase(bottom_, 1, kCols);
    return at + 1;
  }

  KORVAT_UNCHECKED std::size_t text(std::size_t start, std::size_t end) {
    const auto lead = static_cast<unsigned char>(out_[start]);
    std::size_t length = 1;
    char32_t ch = lead;
    if (lead >= 0x80 && grammar_.sevenBit) fault("byte above 7Fh in seven-bit output", start);
    if (lineDrawing_ && lead >= 0x5F && lead <= 0x7E) ch = kLineDrawing[lead - 0x5F];
    if (lead >= 0x80) {
      if (lead < 0xC2 || lead > 0xF4) fault("bad UTF-8 lead byte", start);
      length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (start + length > end) fault("UTF-8 cut short", start);
      ch = lead & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(out_[start + k]);
        if ((b & 0xC0) != 0x80) fault("bad UTF-8 continuation", start);
        ch = ch << 6 | (b & 0x3F);
      }
      constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
      if (ch < kLeast[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        fault("overlong or invalid UTF-8", start);
      if (ch >= 0x80 && ch < 0xA0) fault("C1 control character", start);
    }
    if (wrapPending_) fault("text relies on automatic wrap", start);
    rowsWritten_ |= 1U << row_;
    ModelCell& c = cells_[static_cast<std::size_t>((row_ - 1) * kCols + col_ - 1)];
    c = pen_;
    c.glyph = ch;
    if (col_ == kCols) {
      wrapPending_ = true;
    } else {
      ++col_;
    }
    return start + length;
  }

  // Outside synchronized output only what shows whole or not at all: one
  // short write to one row, after at most one line scrolled off above it.
  KORVAT_UNCHECKED void requireUntorn() const {
    if (out_.size() > 256) fault("long frame outside synchronized output", 0);
    if ((rowsWritten_ & (rowsWritten_ - 1)) != 0)
      fault("rows written outside synchronized output", 0);
    if (linesScrolled_ > 1) fault("lines scrolled outside synchronized output", 0);
    if (linesScrolled_ == 1 && rowsWritten_ != 1U << bottom_)
      fault("scroll outside synchronized output with more than its new row", 0);
  }

  KORVAT_UNCHECKED void requireNoPendingWrap(std::size_t at) {
    if (wrapPending_) fault("relative move, CR, LF or erase while a wrap is pending", at);
  }

  KORVAT_UNCHECKED void printBytes(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to && i < out_.size(); ++i) {
      const auto b = static_cast<unsigned char>(out_[i]);
      if (b == 0x1B) {
        std::fputs("\\e", stderr);
      } else if (b < 0x20 || b == 0x7F) {
        std::fprintf(stderr, "\\x%02X", b);
      } else {
        std::fputc(b, stderr);
      }
    }
  }

  [[noreturn]] KORVAT_UNCHECKED void fault(const char* what, std::size_t at) const {
    std::fprintf(stderr, "foreign terminal output: %s at byte %zu of %zu: ...", what, at,
                 out_.size());
    printBytes(at < 40 ? 0 : at - 40, at);
    std::fputs(" >>> ", stderr);
    printBytes(at, at + 40);
    std::fputs("...\n", stderr);
    check(false);
    std::abort();
  }

  // The VT100 line-drawing set for 5Fh-7Eh, as xterm shows it.
  static constexpr char32_t kLineDrawing[] = {
      U'\u00A0', U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
      U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
      U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
      U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7'};

  Grammar grammar_;
  std::array<ModelCell, kCells> cells_{};
  ModelCell pen_;
  int row_ = 1;
  int col_ = 1;
  int top_ = 1;  // the scroll region
  int bottom_ = kRows;
  std::uint32_t rowsWritten_ = 0;  // in the frame being taken, bit n for row n
  int linesScrolled_ = 0;
  bool wrapPending_ = false;
  bool cursorVisible_ = true;
  bool lineDrawing_ = false;  // G0
  std::string_view out_;      // the frame being taken
};

}  // namespace korvat::fuzz
