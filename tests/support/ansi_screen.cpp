/*
 * Plays terminal output byte by byte onto an 80 x 25 grid of cells and notes a readable fault for
 * what a well-formed frame must not hold. apply() is the one loop: control sequences go through
 * parseCsi() to dispatch() and its handlers, text through decodeText() to print(). The handlers
 * share the cursor, the pen, the scroll region and the pending-wrap flag, which carry over from
 * one apply() call to the next. A sequence or a UTF-8 character must arrive whole within one call.
 * A fault does not stop the run: the bytes after it are still applied.
 */
#include "support/ansi_screen.h"

#include <algorithm>

#include "platform/vt/utf8.h"
#include "support/byte_spelling.h"

namespace korvat {
namespace {

// VT100 line drawing for 5Fh-7Eh, as xterm shows it.
constexpr char32_t kLineDrawing[] = {
    U'\u00A0', U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
    U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
    U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
    U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7'};

// A parameter left out (-1) or given as 0 takes the fallback, so ESC[H and ESC[0;0H both mean row
// 1, column 1.
int param(const std::vector<int>& params, std::size_t i, int fallback) {
  if (i >= params.size() || params[i] <= 0) return fallback;
  return params[i];
}

}  // namespace

char32_t lineDrawingGlyph(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  // The table starts at 5Fh: 'q' (71h) is entry 18, U+2500.
  return b >= 0x5F && b <= 0x7E ? kLineDrawing[b - 0x5F] : b;
}

AnsiScreen::AnsiScreen(bool backColourErase, bool scrollFills)
    : cells_(static_cast<std::size_t>(kRows * kCols)),
      backColourErase_(backColourErase),
      scrollFills_(scrollFills) {}

// Nothing is checked here, so callers keep row and column in range. Row 26, column 1 gives 2000,
// one past the last cell, which scrollUp() needs as the end of its range.
std::size_t AnsiScreen::index(int row, int col) {
  const int i = (row - 1) * kCols + (col - 1);
  return static_cast<std::size_t>(i);
}

const AnsiCell& AnsiScreen::cell(int row, int col) const { return cells_[index(row, col)]; }

AnsiCell& AnsiScreen::at(int row, int col) { return cells_[index(row, col)]; }

std::string AnsiScreen::rowText(int row) const {
  std::string text;
  for (int col = 1; col <= kCols; ++col) appendUtf8(text, cell(row, col).glyph);
  return text;
}

void AnsiScreen::apply(std::string_view output) {
  std::size_t i = 0;
  while (i < output.size()) {
    const auto byte = static_cast<unsigned char>(output[i]);
    // Tried before parseCsi(), which would report ESC ( as a broken sequence.
    if (byte == 0x1B && designateCharset(output, i)) {
      continue;
    }
    if (byte == 0x1B) {
      Csi csi;
      i = parseCsi(output, i, csi);
      // A broken sequence already has its fault and must not act on the screen.
      if (csi.final != 0) dispatch(csi);
    } else if (byte == '\n') {
      lineFeed();
      ++i;
    } else if (byte == '\r') {
      // A return cancels a pending wrap without a fault: the cursor goes to column 1 of the same
      // row.
      col_ = 1;
      pendingWrap_ = false;
      ++i;
    } else if (byte == '\b') {
      col_ = std::max(1, col_ - 1);
      pendingWrap_ = false;
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      fault("control byte " + testing::spelt(output.substr(i, 1)));
      ++i;
    } else {
      i = decodeText(output, i);
    }
  }
}

// ESC ( 0 or ESC ( B at `i`: taken, and `i` moved past it.
bool AnsiScreen::designateCharset(std::string_view output, std::size_t& i) {
  // On false `i` stays on the ESC, so that parseCsi() can read the same bytes.
  if (i + 2 >= output.size() || output[i + 1] != '(') return false;
  if (output[i + 2] != '0' && output[i + 2] != 'B') return false;
  lineDrawing_ = output[i + 2] == '0';
  i += 3;
  return true;
}

// Reads ESC [ ?params final from `start`; leaves csi.final 0 when broken.
std::size_t AnsiScreen::parseCsi(std::string_view output, std::size_t start, Csi& csi) {
  std::size_t i = start + 1;
  if (i >= output.size() || output[i] != '[') {
    fault("escape sequence other than CSI at byte " + std::to_string(start));
    // Only the ESC is skipped; apply() reads the byte after it afresh.
    return i;
  }
  ++i;
  if (i < output.size() && output[i] == '?') {
    csi.isPrivate = true;
    ++i;
  }
  // -1 means no digit seen yet, which keeps an omitted parameter apart from a 0: ESC[;5H gives -1
  // and 5.
  int current = -1;
  for (; i < output.size(); ++i) {
    const char c = output[i];
    if (c >= '0' && c <= '9') {
      current = (current < 0 ? 0 : current * 10) + (c - '0');
    } else if (c == ';') {
      csi.params.push_back(current);
      current = -1;
    } else if (c >= 0x40 && c <= 0x7E) {
      // The last parameter is stored even without digits, so a complete sequence has at least one.
      // ESC[m gives a single -1, which selectGraphicRendition() takes as a reset.
      csi.params.push_back(current);
      csi.final = c;
      csi.text = testing::spelt(output.substr(start, i + 1 - start));
      return i + 1;
    } else {
      fault("unexpected byte " + testing::spelt(output.substr(i, 1)) + " in CSI");
      return i + 1;
    }
  }
  fault("unterminated CSI: " + testing::spelt(output.substr(start)));
  return i;
}

std::size_t AnsiScreen::decodeText(std::string_view output, std::size_t start) {
  const auto lead = static_cast<unsigned char>(output[start]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || start + length > output.size()) {
    fault("bad UTF-8 at byte " + std::to_string(start));
    // Only the lead byte is skipped, so continuation bytes left behind each bring a fault of their
    // own.
    return start + 1;
  }
  // The mask strips the length bits from the lead byte, and each later byte adds six bits. E2 94
  // 80 has length 3: E2h & 0Fh is 2, then 94h, then 2500h.
  auto ch = static_cast<char32_t>(length == 1 ? lead : lead & (0x7F >> length));
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(output[start + k]);
    if ((next & 0xC0) != 0x80) {
      fault("bad UTF-8 at byte " + std::to_string(start));
      return start + 1;
    }
    ch = (ch << 6) | (next & 0x3F);
  }
  print(ch);
  return start + length;
}

// The wrap is deferred: a glyph in column 80 leaves the cursor there with pendingWrap_ set, and
// only the next glyph moves to the following row. A row can thus be filled to its end without a
// fault, as long as the cursor is placed before more text.
void AnsiScreen::print(char32_t ch) {
  if (pendingWrap_) {
    fault("text relies on automatic wrap");
    pendingWrap_ = false;
    col_ = 1;
    if (row_ == bottom_) {
      scrollUp(top_, bottom_);
    } else if (row_ < kRows) {
      ++row_;
    }
  }
  // Only ASCII is translated; characters decoded from longer UTF-8 sequences show as themselves in
  // either set.
  if (lineDrawing_ && ch < 0x80) ch = lineDrawingGlyph(static_cast<char>(ch));
  AnsiCell& c = at(row_, col_);
  c = pen_;
  c.glyph = ch;
  ++glyphsWritten_;
  if (col_ == kCols) {
    pendingWrap_ = true;
  } else {
    ++col_;
  }
}

void AnsiScreen::dispatch(const Csi& csi) {
  if (csi.isPrivate) {
    privateMode(csi);
  } else if (csi.final == 'm') {
    selectGraphicRendition(csi);
  } else if (csi.final == 'r') {
    setScrollRegion(csi);
  } else if (!cursorMotion(csi) && !erase(csi)) {
    fault("unsupported sequence " + csi.text);
  }
}

void AnsiScreen::privateMode(const Csi& csi) {
  if (csi.final != 'h' && csi.final != 'l') {
    fault("unsupported sequence " + csi.text);
    return;
  }
  const bool set = csi.final == 'h';
  for (int mode : csi.params) {
    if (mode == 25) {
      cursorVisible_ = set;
    } else if (mode == 2026) {
      // Each 2026 must flip the state, so a repeated h or l is a fault. The state is set either
      // way, and a nested start still counts as a block.
      if (set == synchronized_)
        fault(set ? "nested synchronized output" : "synchronized output ended twice");
      if (set) ++synchronizedBlocks_;
      synchronized_ = set;
    } else {
      fault("unsupported mode in " + csi.text);
    }
  }
}

void AnsiScreen::selectGraphicRendition(const Csi& csi) {
  for (int p : csi.params) {
    // Covers the omitted parameter (-1) as well as an explicit 0.
    if (p <= 0) {
      pen_ = AnsiCell{};
    } else if (p == 5 || p == 25) {
      pen_.blink = p == 5;
    } else if (p == 1 || p == 22) {
      pen_.bold = p == 1;
    } else if (p == 7 || p == 27) {
      pen_.reverse = p == 7;
    } else if (p >= 30 && p <= 37) {
      pen_.fg = p - 30;
    } else if (p >= 90 && p <= 97) {
      // Bright colours follow the first eight: 90 becomes 8 and 97 becomes 15.
      pen_.fg = p - 90 + 8;
    } else if (p >= 40 && p <= 47) {
      pen_.bg = p - 40;
    } else if (p >= 100 && p <= 107) {
      pen_.bg = p - 100 + 8;
    } else if (p == 39) {
      pen_.fg = -1;
    } else if (p == 49) {
      pen_.bg = -1;
    } else {
      fault("unsupported SGR parameter " + std::to_string(p) + " in " + csi.text);
    }
  }
}

// Works out the target from copies of the position and clamps it once at the end, so a move past
// an edge stops there. For a final byte that is no move it returns false with nothing changed, and
// dispatch() goes on to erase().
bool AnsiScreen::cursorMotion(const Csi& csi) {
  const int n = param(csi.params, 0, 1);
  int row = row_;
  int col = col_;
  switch (csi.final) {
    case 'H':
    case 'f':
      row = n;
      col = param(csi.params, 1, 1);
      break;
    case 'G':
      col = n;
      break;
    case 'C':
      col += n;
      break;
    case 'D':
      col -= n;
      break;
    case 'A':
      row -= n;
      break;
    case 'B':
      row += n;
      break;
    case 'd':
      row = n;
      break;
    case 'E':
      row += n;
      col = 1;
      break;
    case 'F':
      row -= n;
      col = 1;
      break;
    default:
      return false;
  }
  // H and f name both coordinates, so it does not matter where a pending wrap left the cursor. The
  // other moves keep, or count from, at least one of them.
  if (csi.final != 'H' && csi.final != 'f') requireNoPendingWrap(csi);
  pendingWrap_ = false;
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  return true;
}

bool AnsiScreen::erase(const Csi& csi) {
  const int how = param(csi.params, 0, 0);
  switch (csi.final) {
    case 'J':
      if (how != 2) requireNoPendingWrap(csi);
      // Mode 2 passes through both branches: this one clears the cursor's row and those below, the
      // next one the rows above. The cursor stays where it is.
      if (how == 0 || how == 2) {
        eraseCells(row_, how == 2 ? 1 : col_, kCols);
        for (int r = row_ + 1; r <= kRows; ++r) eraseCells(r, 1, kCols);
      }
      if (how == 1 || how == 2) {
        for (int r = 1; r < row_; ++r) eraseCells(r, 1, kCols);
        eraseCells(row_, 1, how == 2 ? kCols : col_);
      }
      return true;
    case 'K':
      requireNoPendingWrap(csi);
      eraseCells(row_, how == 0 ? col_ : 1, how == 1 ? col_ : kCols);
      return true;
    case 'X':
      requireNoPendingWrap(csi);
      // The count includes the cursor's cell and is cut at the right edge: 5 cells from column 78
      // erase 78 to 80.
      eraseCells(row_, col_, std::min(kCols, col_ + param(csi.params, 0, 1) - 1));
      return true;
    default:
      return false;
  }
}

// DECSTBM, which also homes the cursor.
void AnsiScreen::setScrollRegion(const Csi& csi) {
  // ESC[r without parameters gives rows 1 to 25, the whole screen. A refused region leaves margins
  // and cursor as they were.
  const int top = param(csi.params, 0, 1);
  const int bottom = std::min(param(csi.params, 1, kRows), kRows);
  if (top >= bottom) {
    fault("scroll region of less than two rows: " + csi.text);
    return;
  }
  top_ = top;
  bottom_ = bottom;
  row_ = 1;
  col_ = 1;
  pendingWrap_ = false;
}

// The column is kept. At the bottom margin the region scrolls instead of the cursor moving; on row
// 25 below a smaller region nothing moves.
void AnsiScreen::lineFeed() {
  if (pendingWrap_) fault("line feed while a wrap is pending");
  pendingWrap_ = false;
  if (row_ == bottom_) {
    scrollUp(top_, bottom_);
  } else if (row_ < kRows) {
    ++row_;
  }
}

// Rows top-bottom move up one; the new bottom row is erased.
void AnsiScreen::scrollUp(int top, int bottom) {
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(top, 1));
  // Rotating brings the old top row round into the bottom one, so that row has to be blanked
  // afterwards. Rows outside the region are not touched.
  std::rotate(first, first + kCols,
              cells_.begin() + static_cast<std::ptrdiff_t>(index(bottom + 1, 1)));
  if (scrollFills_) {
    eraseCells(bottom, 1, kCols);
  } else {
    for (int col = 1; col <= kCols; ++col) at(bottom, col) = AnsiCell{U' ', -1, -1, false};
  }
}

// Erased cells take the current background and nothing else, as with bce;
// without it, nothing at all.
void AnsiScreen::eraseCells(int row, int fromCol, int toCol) {
  const int bg = backColourErase_ ? pen_.bg : -1;
  for (int col = fromCol; col <= toCol; ++col) at(row, col) = AnsiCell{U' ', -1, bg, false};
}

void AnsiScreen::requireNoPendingWrap(const Csi& csi) {
  if (pendingWrap_) fault(csi.text + " while a wrap is pending");
}

}  // namespace korvat
