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

// Erasing a row costs about five bytes with the move to it; a delete-lines
// with its move about ten.
constexpr int kLeastDeletedRows = 3;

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

bool isBlankRow(const ScreenMemory& screen, int row, std::uint16_t blank) {
  for (int col = 1; col <= kScreenCols; ++col) {
    if (lookAt(screen, row, col) != blank) return false;
  }
  return true;
}

// Without a popcount instruction in the target, std::popcount is a call.
bool atLeastRows(RowSet rows, int count) {
  for (; count > 0; --count, rows &= rows - 1) {
    if (rows == 0) return false;
  }
  return true;
}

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

[[gnu::noinline]] std::string bracketed(const std::string& frame) {
  return kBeginFrame + frame + kEndFrame;
}

}  // namespace

std::string Presenter::render(const ScreenMemory& next) {
  std::string out;
  const bool fullRepaint = !valid_;
  // Only rows written since the last frame can differ from what shows.
  RowSet rows = fullRepaint ? kAllRows : next.writes.rows & kAllRows;
  int scrolled = 0;
  if (fullRepaint) {
    beginFullRepaint(next, out);
  } else if (profile_.scrollRegion) {
    scrolled = scrollRows(next, out);
    if (scrolled > 0 && scrolled == next.writes.scrolled) {
      rows = next.writes.rowsAfterScroll & kAllRows;
    } else if (scrolled > 0) {
      rows |= kScrollingRowSet;  // they all moved
    }
  }
  // The one row written to; 0 for none, -1 for several.
  int changedRow = 0;
  if (!fullRepaint && profile_.scrollRegion) {
    const RowSet deleted = deleteBlankRows(next, out);
    rows |= deleted;
    if (deleted != 0) changedRow = -1;
  }
  const auto render = [&](int row) {
    const std::size_t before = out.size();
    renderRow(next, row, out);
    if (out.size() != before) changedRow = changedRow == 0 || changedRow == row ? row : -1;
  };
  // Of several rows, those that look the same as before go at one look; a
  // lone row is nearly always a changed one.
  if (atLeastRows(rows, 2)) {
    RowSet changed = 0;
    forEachRow(rows, [&](int row) {
      if (firstChange(next, row) != 0) changed |= rowBit(row);
    });
    rows = changed;
  }
  // Rows the pen can start on as it stands go first: one SGR fewer on a bar move.
  RowSet rendered = 0;
  forEachRow(rows, [&](int row) {
    if (!penStartsRow(next, row)) return;
    render(row);
    rendered |= rowBit(row);
  });
  forEachRow(rows & ~rendered, render);
  placeCursor(next, out);
  if (fullRepaint) out += "\x1b[?25h";  // shown once; nothing hides it again
  valid_ = true;
  // One row written in one small write, after at most a line fed, shows
  // whole or not at all: only frames that can be seen half drawn are bracketed.
  const bool untorn = !fullRepaint && out.size() <= kUntornFrameBytes && changedRow >= 0 &&
                      (scrolled == 0 || (scrolled == 1 && changedRow == kScrollingRows));
  if (out.empty() || !profile_.synchronizedOutput || untorn) return out;
  return bracketed(out);
}

// Scrolls rows 1-24 by the lines the console scrolled them: line feeds at the
// foot of a scroll region of those rows, set by the first scroll and kept (it
// does not hinder anything else the presenter writes). Where the freed rows
// take the pen's background, the pen gets that of the blanks coming in first;
// elsewhere they are unknown, and drawn (erased, where erasing fills) as any
// other row. Where the screen tells how far the console scrolled, only that
// far is tried.
int Presenter::scrollRows(const ScreenMemory& next, std::string& out) {
  const ScreenWrites& writes = next.writes;
  int lines = 0;
  if (writes.scrolled == ScreenWrites::kScrollUnknown) {
    lines = scrolledLines(shown_, next, kScrollCost);
  } else if (worthScrolling(next, ~writes.rowsAfterScroll, ~writes.rows, writes.scrolled,
                            kScrollCost)) {
    lines = writes.scrolled;
  }
  if (lines != 0) scrollBy(next, lines, out);
  return lines;
}

// Apart from the look before it, which is all most frames run: the code a key
// runs stays on few cache lines. So are the other rare paths of a frame.
[[gnu::noinline]] void Presenter::scrollBy(const ScreenMemory& next, int lines, std::string& out) {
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
}

// The rows from some row to 24 that all end blank, or are blank now and stay
// so but for text written on them, cleared by one delete-lines in the scroll
// region the first scroll set, which brings blank rows in at its foot, instead
// of an erase a row. The rows it cleared.
RowSet Presenter::deleteBlankRows(const ScreenMemory& next, std::string& out) {
  // Rows that show something else now were written since the last frame.
  if (!regionSet_ || !atLeastRows(next.writes.rows & kScrollingRowSet, kLeastDeletedRows)) return 0;
  return deleteEndingBlankRows(next, out);
}

[[gnu::noinline]] RowSet Presenter::deleteEndingBlankRows(const ScreenMemory& next,
                                                          std::string& out) {
  const Look blank = lookAt(next, kScrollingRows, kScreenCols);
  if (!isBlankLook(blank) || !rowsComeInColoured(attrOf(blank))) return 0;
  int top = kScrollingRows + 1;
  int cleared = 0;  // rows that end blank and show something else now
  for (int row = kScrollingRows; row >= 1; --row) {
    const bool endsBlank = isBlankRow(next, row, blank);
    if (!endsBlank && !shownBlank(row, blank)) break;
    if (endsBlank && !shownBlank(row, blank)) ++cleared;
    top = row;
  }
  if (cleared < kLeastDeletedRows) return 0;
  pen_.change(next.attr(kScrollingRows, kScreenCols), PenUse::kErase, out);
  out += cursorMove(cursor_, top, 1);
  out += csiCount(kScrollingRows - top + 1, 'M');
  cursor_ = {true, top, 1};
  std::fill(&shown(top, 1), &shown(kScrollingRows, kScreenCols) + 1, blank);
  return kScrollingRowSet & ~(rowBit(top) - 1);
}

bool Presenter::shownBlank(int row, Look blank) const {
  const Look* cells = shown_.data() + ScreenMemory::index(row, 1);
  return std::all_of(cells, cells + kScreenCols, [blank](Look l) { return l == blank; });
}

// The first column where the row shows other than `next` has it; 0 for none.
// A short loop, not a vectorised one: a key's frame runs little code, and
// code not run since the last key is what a key costs.
int Presenter::firstChange(const ScreenMemory& next, int row) const {
  for (int col = 1; col <= kScreenCols; ++col) {
    if (lookAt(next, row, col) != shown(row, col)) return col;
  }
  return 0;
}

// Rows scrolled or deleted in take the pen's colours only where the terminal
// fills them so (not kitty's, which erases in them all the same).
bool Presenter::rowsComeInColoured(std::uint8_t attr) const {
  return profile_.scrollFills && erases(attr);
}

// Clears the screen to the commonest blank so only the rest is written.
// Erasing fills with the current background on every terminal we meet.
[[gnu::noinline]] void Presenter::beginFullRepaint(const ScreenMemory& next, std::string& out) {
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
  const int col = firstChange(next, row);
  if (col == 0) return false;
  const Look want = lookAt(next, row, col);
  return pen_.draws(attrOf(want), useOf(want));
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
  return rewrittenCells(row, toCol);
}

[[gnu::noinline]] std::optional<std::string> Presenter::rewrittenCells(int row, int toCol) const {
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
  if (profile_.sevenBit) {
    putSevenBitGlyph(code, out);
  } else {
    out += glyph(code);
  }
}

[[gnu::noinline]] void Presenter::putSevenBitGlyph(std::uint8_t code, std::string& out) {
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
