#include "platform/vt/presenter.h"

#include <algorithm>
#include <cstddef>

#include "platform/vt/cp437.h"
#include "platform/vt/no_colour.h"
#include "platform/vt/reduced_glyphs.h"

namespace korvat {
namespace {

// Gaps wider than this are always cheaper to jump than to write again.
constexpr int kMaxRewrite = 4;

// What a scroll costs, in written cells: about its bytes.
constexpr int kScrollCost = 16;

constexpr const char* kBeginFrame = "\x1b[?2026h";
constexpr const char* kEndFrame = "\x1b[?2026l";

// A frame this short goes out in one write and arrives in one read.
constexpr std::size_t kUntornFrameBytes = 256;

// What the terminal shows where that is not known (erased without the
// background colour): no cell looks like it, since blanks are all 32.
constexpr CellLook kUnknownLook = 0;

bool isBlankCode(std::uint8_t code) { return isBlankCell(code); }
std::uint16_t lookOf(std::uint8_t code, std::uint8_t attr) { return cellLook(code, attr); }

std::uint8_t codeOf(std::uint16_t look) { return static_cast<std::uint8_t>(look & 0xFF); }
std::uint8_t attrOf(std::uint16_t look) { return static_cast<std::uint8_t>(look >> 8); }
bool isBlankLook(std::uint16_t look) { return codeOf(look) == 32; }

PenUse useOf(std::uint16_t look) { return isBlankLook(look) ? PenUse::kSpace : PenUse::kGlyph; }

// The colours most blanks of rows first-last have: the commonest background,
// and the foreground most of its blanks have (which shows under a cursor).
std::uint8_t commonBlankColours(const ScreenMemory& screen, int first = 1, int last = kScreenRows) {
  std::array<int, 128> count{};
  std::array<int, 8> countOfBackground{};
  for (int row = first; row <= last; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      if (!isBlankCode(screen.ch(row, col))) continue;
      const int colours = screen.attr(row, col) & 0x7F;
      ++count[static_cast<std::size_t>(colours)];
      ++countOfBackground[static_cast<std::size_t>(colours >> 4)];
    }
  }
  const auto bg = std::max_element(countOfBackground.begin(), countOfBackground.end()) -
                  countOfBackground.begin();
  const int* ofBackground = &count[static_cast<std::size_t>(bg * 16)];
  const auto fg = std::max_element(ofBackground, ofBackground + 16) - ofBackground;
  return static_cast<std::uint8_t>(bg << 4 | fg);
}

}  // namespace

std::string Presenter::render(const ScreenMemory& next) {
  std::string out;
  const bool fullRepaint = !valid_;
  int scrolled = 0;
  if (fullRepaint) {
    beginFullRepaint(next, out);
  } else if (profile_.scrollRegion) {
    scrolled = scrollRows(next, out);
  }
  // The one row written to; 0 for none, -1 for several.
  int changedRow = 0;
  const auto render = [&](int row) {
    const std::size_t before = out.size();
    renderRow(next, row, out);
    if (out.size() != before) changedRow = changedRow == 0 || changedRow == row ? row : -1;
  };
  // Rows the pen can start on as it stands go first: one SGR fewer on a bar move.
  for (int row = 1; row <= kScreenRows; ++row) {
    if (penStartsRow(next, row)) render(row);
  }
  for (int row = 1; row <= kScreenRows; ++row) render(row);
  placeCursor(next, out);
  if (fullRepaint) out += "\x1b[?25h";  // shown once; nothing hides it again
  valid_ = true;
  // One row written in one small write, after at most a line fed, shows
  // whole or not at all: only frames that can be seen half drawn are bracketed.
  const bool untorn = !fullRepaint && out.size() <= kUntornFrameBytes && changedRow >= 0 &&
                      (scrolled == 0 || (scrolled == 1 && changedRow == kScrollingRows));
  if (out.empty() || !profile_.synchronizedOutput || untorn) return out;
  return kBeginFrame + out + kEndFrame;
}

// Scrolls rows 1-24 by the lines the console scrolled them: line feeds at the
// foot of a scroll region of those rows, set by the first scroll and kept (it
// does not hinder anything else the presenter writes). Where the freed rows
// take the pen's background, the pen gets that of the blanks coming in first;
// elsewhere they are unknown, and drawn (erased, where erasing fills) as any
// other row.
int Presenter::scrollRows(const ScreenMemory& next, std::string& out) {
  const int lines = scrolledLines(shown_, next, kScrollCost);
  if (lines == 0) return 0;
  std::uint8_t fill = commonBlankColours(next, kScrollingRows - lines + 1, kScrollingRows);
  if (!erases(fill)) fill = 0;
  const bool filled = profile_.scrollFills && profile_.eraseFills;
  if (!regionSet_) {
    out += "\x1b[1;" + std::to_string(kScrollingRows) + "r";  // which homes the cursor
    cursor_.known = false;
    regionSet_ = true;
  }
  if (filled) pen_.change(fill, PenUse::kErase, out);
  const int col = cursor_.known && cursor_.row == kScrollingRows ? cursor_.col : 1;
  out += cursorMove(cursor_, kScrollingRows, col);
  out.append(static_cast<std::size_t>(lines), '\n');
  cursor_ = {true, kScrollingRows, col};
  scrollLooks(shown_, lines, filled ? lookOf(32, fill) : kUnknownLook);
  return lines;
}

// Clears the screen to the commonest blank so only the rest is written.
// Erasing fills with the current background on every terminal we meet.
void Presenter::beginFullRepaint(const ScreenMemory& next, std::string& out) {
  pen_.forget();
  cursor_.known = false;
  std::uint8_t clearedAttr = commonBlankColours(next);
  if (!erases(clearedAttr)) clearedAttr = 0;
  pen_.change(clearedAttr, PenUse::kErase, out);
  out += "\x1b[2J";
  shown_.fill(profile_.eraseFills ? lookOf(32, clearedAttr) : kUnknownLook);
}

void Presenter::renderRow(const ScreenMemory& next, int row, std::string& out) {
  for (int col = 1; col <= kScreenCols; ++col) {
    const Look want = lookAt(next, row, col);
    if (shown(row, col) == want) continue;
    if (isBlankLook(want)) {
      const int erasedTo = eraseRun(next, row, col, out);
      if (erasedTo > 0) {
        col = erasedTo;
        continue;
      }
    }
    if (isBlankLook(want)) penForTextAfter(next, row, col, out);
    writeCell(row, col, want, out);
  }
}

// The first change on the row is drawn by the pen without an SGR.
bool Presenter::penStartsRow(const ScreenMemory& next, int row) const {
  for (int col = 1; col <= kScreenCols; ++col) {
    const Look want = lookAt(next, row, col);
    if (shown(row, col) != want) return pen_.draws(attrOf(want), useOf(want));
  }
  return false;
}

// Blanks written before text of the same background: one SGR with the text's
// colours serves both, where two would follow each other.
void Presenter::penForTextAfter(const ScreenMemory& next, int row, int col, std::string& out) {
  const Look blank = lookAt(next, row, col);
  if (pen_.draws(attrOf(blank), PenUse::kSpace)) return;
  for (int c = col + 1; c <= kScreenCols; ++c) {
    const Look ahead = lookAt(next, row, c);
    if (shown(row, c) == ahead || (attrOf(ahead) & 0x70) != (attrOf(blank) & 0x70)) return;
    if (!isBlankLook(ahead)) {
      pen_.change(attrOf(ahead), PenUse::kGlyph, out);
      return;
    }
  }
}

// Erases the run of like blanks that starts at (row, col) when that is cheaper
// than writing it; returns the run's last column, or 0 when it wrote nothing.
int Presenter::eraseRun(const ScreenMemory& next, int row, int col, std::string& out) {
  const Look blank = lookAt(next, row, col);
  if (!erases(attrOf(blank))) return 0;
  int end = col;
  while (end < kScreenCols && lookAt(next, row, end + 1) == blank) ++end;
  int lastChanged = col;
  for (int c = col; c <= end; ++c) {
    if (shown(row, c) != blank) lastChanged = c;
  }
  const std::string erase = end == kScreenCols ? "\x1b[K" : csiCount(end - col + 1, 'X');
  auto eraseCost = static_cast<int>(erase.size());
  for (int c = end + 1; c <= kScreenCols; ++c) {
    if (shown(row, c) == lookAt(next, row, c)) continue;
    // The erase leaves the cursor at the run's start, writing leaves it after.
    eraseCost += static_cast<int>(cursorMove({true, row, col}, row, c).size()) -
                 static_cast<int>(cursorMove({true, row, lastChanged + 1}, row, c).size());
    break;
  }
  if (eraseCost >= lastChanged - col + 1) return 0;

  // The cell's own foreground too: a console draws its cursor in it.
  pen_.change(next.attr(row, col), PenUse::kErase, out);
  out += cursorMove(cursor_, row, col, rewriteText(row, col));
  out += erase;
  for (int c = col; c <= end; ++c) shown(row, c) = blank;
  cursor_ = {true, row, col};
  return end;
}

void Presenter::writeCell(int row, int col, Look look, std::string& out) {
  // The pen first, so the move may rewrite neighbours that share it.
  pen_.change(attrOf(look), useOf(look), out);
  out += cursorMove(cursor_, row, col, rewriteText(row, col));
  putGlyph(codeOf(look), out);
  shown(row, col) = look;
  if (col == kScreenCols) {
    cursor_.known = false;  // a wrap is pending
  } else {
    cursor_ = {true, row, col + 1};
  }
}

void Presenter::placeCursor(const ScreenMemory& next, std::string& out) {
  const int row = std::clamp(next.cursorRow, 1, kScreenRows);
  const int col = std::clamp(next.cursorCol, 1, kScreenCols);
  out += cursorMove(cursor_, row, col, rewriteText(row, col));
  cursor_ = {true, row, col};
}

// The cells between the cursor and `toCol` written again as they show, when
// the pen draws them all unchanged and there are few enough to be worth it.
std::optional<std::string> Presenter::rewriteText(int row, int toCol) const {
  if (!cursor_.known || cursor_.row != row || toCol <= cursor_.col ||
      toCol - cursor_.col > kMaxRewrite) {
    return std::nullopt;
  }
  std::string text;
  for (int c = cursor_.col; c < toCol; ++c) {
    const Look look = shown(row, c);
    if (!pen_.draws(attrOf(look), useOf(look))) return std::nullopt;
    if (profile_.sevenBit) {
      const SevenBitGlyph g = sevenBitGlyph(codeOf(look));
      if (g.charset != GlyphCharset::kEither && g.charset != charset_) return std::nullopt;
      text += g.byte;
    } else {
      text += glyph(codeOf(look));
    }
  }
  return text;
}

std::string_view Presenter::glyph(std::uint8_t code) const {
  return profile_.asciiOnly ? reducedGlyph(code) : cp437Utf8(code);
}

// Erasing fills with the background colour only, and on some terminals not
// even that: there, and for reverse video (light backgrounds without colour),
// blanks are written.
bool Presenter::erases(std::uint8_t attr) const {
  if (!profile_.eraseFills) return false;
  return !profile_.noColour || !noColourRendition(attr).reverse;
}

// Seven-bit: the character set switched only for a byte that looks different
// in the other one.
void Presenter::putGlyph(std::uint8_t code, std::string& out) {
  if (!profile_.sevenBit) {
    out += glyph(code);
    return;
  }
  const SevenBitGlyph g = sevenBitGlyph(code);
  if (g.charset != GlyphCharset::kEither && g.charset != charset_) {
    out += g.charset == GlyphCharset::kLineDrawing ? kLineDrawingCharset : kAsciiCharset;
    charset_ = g.charset;
  }
  out += g.byte;
}

Presenter::Look& Presenter::shown(int row, int col) {
  return shown_[static_cast<std::size_t>(ScreenMemory::index(row, col))];
}

Presenter::Look Presenter::shown(int row, int col) const {
  return shown_[static_cast<std::size_t>(ScreenMemory::index(row, col))];
}

}  // namespace korvat
