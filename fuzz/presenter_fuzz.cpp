// The presenter under random screen changes and every set of its options.
// After each frame a strict terminal (strict_terminal.h) that takes only what
// the presenter may send must show exactly the screen memory: each glyph and
// background, the foreground and blink wherever they can be seen (without
// colour: reverse video everywhere, bold and blink on text), the cursor
// where the console has it (clamped to the screen), shown, and no wrap left
// pending. A frame where nothing changed (blanks compared by their background)
// must be empty, and the first frame after the terminal was lost must not be.
//
// The input's first byte holds the options, a bit each (kOptions). Then comes
// a script of records; a record's first byte chooses, by its low 5 bits
// modulo 9, a change, and its top 3 bits all set ask for a frame after it (so
// a frame mostly carries several changes, as the program's do, and the frames,
// which cost the most, stay about one record in eight):
//   0 one cell   1 a rectangle filled   2 a line of text   3 colours along a
//   row (a bar moves)   4 rows scrolled, mostly 1-24 up as the console does
//   5 the screen saved, or a rectangle of the saved one put back (a window
//   closes)   6 the cursor moved, on or off the screen   7 the whole screen
//   cleared   8 the terminal's contents lost (another program, a resize):
//   scrambled, and the presenter told
// A frame ends every run. Before each frame one byte chooses what the screen
// tells the presenter was written: the rows that changed, those and random
// others, or all; the lines the console scrolled, an unknown count, or a wrong
// one, with the rows that differ once the last frame's are moved up that far.
// The rows that changed are all the presenter may look at. A frame with
// nothing changed must be empty only where no scroll was told.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "platform/screen_memory.h"
#include "platform/vt/cp437.h"
#include "platform/vt/no_colour.h"
#include "platform/vt/presenter.h"
#include "platform/vt/reduced_glyphs.h"
#include "strict_terminal.h"

namespace {

using korvat::kScreenCols;
using korvat::kScreenRows;
using korvat::Presenter;
using korvat::RowSet;
using korvat::ScreenMemory;
using korvat::ScreenWrites;
using korvat::TerminalProfile;
using korvat::fuzz::check;
using korvat::fuzz::Grammar;
using korvat::fuzz::ModelCell;
using korvat::fuzz::Script;
using korvat::fuzz::StrictTerminal;

// Every option of the presenter, each set by one bit of the input's first
// byte. A new option gets a line here, and what it changes goes into
// grammarFor() (what may be sent) and Looks (what the cells must show).
struct Option {
  const char* name;
  void (*set)(TerminalProfile&, bool);
};
constexpr Option kOptions[] = {
    {"synchronizedOutput", [](TerminalProfile& o, bool on) { o.synchronizedOutput = on; }},
    {"asciiOnly", [](TerminalProfile& o, bool on) { o.asciiOnly = on; }},
    {"scrollRegion", [](TerminalProfile& o, bool on) { o.scrollRegion = on; }},
    {"noColour", [](TerminalProfile& o, bool on) { o.noColour = on; }},
    {"sevenBit", [](TerminalProfile& o, bool on) { o.sevenBit = on; }},
};

TerminalProfile optionsFrom(std::uint8_t bits) {
  TerminalProfile o;
  for (std::size_t i = 0; i < std::size(kOptions); ++i) kOptions[i].set(o, (bits >> i & 1) != 0);
  return o;
}

Grammar grammarFor(const TerminalProfile& o) {
  return {.synchronizedOutput = o.synchronizedOutput,
          .scrollRegion = o.scrollRegion,
          .colour = !o.noColour,
          .sevenBit = o.sevenBit};
}

bool isBlank(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

char32_t decodeOne(std::string_view utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (utf8.size() == 1) return lead;
  char32_t ch = lead & (0x7F >> utf8.size());
  for (std::size_t k = 1; k < utf8.size(); ++k)
    ch = ch << 6 | (static_cast<unsigned char>(utf8[k]) & 0x3F);
  return ch;
}

// CGA colour -> ANSI colour, by name: blue 1 is ANSI 4, red 4 is ANSI 1.
constexpr std::array<std::int8_t, 16> kAnsiOfCga = {0, 4,  2,  6,  1, 5,  3,  7,
                                                    8, 12, 10, 14, 9, 13, 11, 15};

// The glyph a code must show as, by the options.
char32_t glyphOf(std::uint8_t code, const TerminalProfile& o) {
  if (isBlank(code)) return U' ';
  if (o.sevenBit) {
    const korvat::SevenBitGlyph g = korvat::sevenBitGlyph(code);
    check(g.byte >= 0x20 && g.byte < 0x7F);
    if (g.charset != korvat::GlyphCharset::kLineDrawing) return static_cast<char32_t>(g.byte);
    check(g.byte >= 0x5F);  // a byte that differs in that set
    return StrictTerminal::lineDrawingGlyph(g.byte);
  }
  // The reduced set: the control codes' pictures become ASCII.
  if (o.asciiOnly && (code < 32 || code == 127) && code != 20 && code != 21) {
    const char32_t ch = decodeOne(korvat::reducedGlyph(code));
    check(ch >= 0x20 && ch < 0x7F);
    return ch;
  }
  return korvat::cp437ToUnicode(code);
}

// The rendition an attribute must show with, by the options: the colours
// by name, or without colour reverse video, bold and blink.
ModelCell renditionOf(std::uint8_t attr, const TerminalProfile& o) {
  ModelCell c;
  if (o.noColour) {
    const korvat::NoColourRendition r = korvat::noColourRendition(attr);
    c.reverse = r.reverse;
    c.bold = r.bold;
    c.blink = r.blink;
    return c;
  }
  c.fg = kAnsiOfCga[attr & 15];
  c.bg = kAnsiOfCga[attr >> 4 & 7];
  c.blink = attr >= 128;
  return c;
}

// What a cell must look like on the terminal: the glyph of each code, and the
// rendition of each attribute, of which only the background and the reverse
// video show on a blank.
struct Looks {
  std::array<char32_t, 256> glyph{};
  std::array<bool, 256> blank{};
  std::array<ModelCell, 256> rendition{};

  explicit Looks(const TerminalProfile& o) {
    for (int i = 0; i < 256; ++i) {
      const auto c = static_cast<std::uint8_t>(i);
      blank[c] = isBlank(c);
      glyph[c] = glyphOf(c, o);
      rendition[c] = renditionOf(c, o);
    }
  }
};

// The first cell the terminal shows wrong, as its index + 1; 0 when all are right.
KORVAT_UNCHECKED int firstWrongCell(const StrictTerminal& t, const ScreenMemory& s,
                                    const Looks& looks) {
  const std::uint8_t* bytes = s.bytes.data();
  const ModelCell* shown = t.cells();
  const char32_t* glyph = looks.glyph.data();
  const bool* blank = looks.blank.data();
  const ModelCell* rendition = looks.rendition.data();
  for (int i = 0; i < korvat::kScreenCells; ++i) {
    const std::uint8_t code = bytes[i * 2], attr = bytes[i * 2 + 1];
    const ModelCell& got = shown[i];
    const ModelCell& want = rendition[attr];
    if (got.glyph != glyph[code] || got.bg != want.bg || got.reverse != want.reverse) return i + 1;
    if (blank[code]) continue;
    if (got.fg != want.fg || got.blink != want.blink || got.bold != want.bold) return i + 1;
  }
  return 0;
}

// The rows in which the two screens differ in a way the presenter must send:
// a cell's character or attribute, blanks by their background only.
KORVAT_UNCHECKED RowSet changedRows(const ScreenMemory& a, const ScreenMemory& b) {
  const std::uint8_t* x = a.bytes.data();
  const std::uint8_t* y = b.bytes.data();
  RowSet rows = 0;
  for (int i = 0; i < korvat::kScreenCells; ++i) {
    const std::uint8_t codeX = x[i * 2], attrX = x[i * 2 + 1];
    const std::uint8_t codeY = y[i * 2], attrY = y[i * 2 + 1];
    const bool blankX = codeX == 0 || codeX == 32 || codeX == 255;
    const bool blankY = codeY == 0 || codeY == 32 || codeY == 255;
    if (blankX != blankY ||
        (blankX ? (attrX & 0x70) != (attrY & 0x70) : codeX != codeY || attrX != attrY)) {
      rows |= korvat::rowBit(i / kScreenCols + 1);
    }
  }
  return rows;
}

// Whether they differ in a cell, as above, or in the cursor.
KORVAT_UNCHECKED bool looksChanged(const ScreenMemory& a, const ScreenMemory& b) {
  if (changedRows(a, b) != 0) return true;
  return std::clamp(a.cursorRow, 1, kScreenRows) != std::clamp(b.cursorRow, 1, kScreenRows) ||
         std::clamp(a.cursorCol, 1, kScreenCols) != std::clamp(b.cursorCol, 1, kScreenCols);
}

KORVAT_UNCOVERED bool cursorRight(const StrictTerminal& t, const ScreenMemory& s) {
  return t.cursorVisible() && !t.wrapPending() &&
         t.row() == std::clamp(s.cursorRow, 1, kScreenRows) &&
         t.col() == std::clamp(s.cursorCol, 1, kScreenCols);
}

std::uint8_t anyCode(Script& s) {
  static constexpr std::uint8_t kBlanks[] = {0, 32, 255};
  static constexpr std::uint8_t kFrames[] = {201, 205, 187, 186, 200, 188, 218, 196,
                                             191, 179, 192, 217, 176, 177, 178, 219};
  switch (s.below(4)) {
    case 0:
      return kBlanks[s.below(3)];
    case 1:
      return kFrames[s.below(16)];
    default:
      return s.byte();
  }
}

struct Run {
  std::uint8_t optionBits;
  TerminalProfile options = optionsFrom(optionBits);
  Looks looks{options};
  Presenter presenter{options};
  StrictTerminal terminal{grammarFor(options)};
  ScreenMemory screen{};
  ScreenMemory saved{};
  ScreenMemory presented{};  // as the last frame had it
  bool lost = true;          // the terminal's contents are unknown to the presenter
  int consoleScrolls = 0;    // lines rows 1-24 scrolled up since the last frame

  explicit Run(std::uint8_t bits) : optionBits(bits) {}

  void cell(Script& s) {
    const int row = 1 + s.below(kScreenRows), col = 1 + s.below(kScreenCols);
    screen.ch(row, col) = anyCode(s);
    screen.attr(row, col) = s.byte();
  }

  void rectangle(Script& s) {
    const int top = 1 + s.below(kScreenRows), left = 1 + s.below(kScreenCols);
    const int bottom = top + s.below(kScreenRows - top + 1);
    const int right = left + s.below(kScreenCols - left + 1);
    const std::uint8_t code = anyCode(s), attr = s.byte();
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        screen.ch(r, c) = code;
        screen.attr(r, c) = attr;
      }
    }
  }

  void text(Script& s) {
    const int row = 1 + s.below(kScreenRows), col = 1 + s.below(kScreenCols);
    const int length = 1 + s.below(kScreenCols - col + 1);
    const std::uint8_t attr = s.byte();
    for (int c = col; c < col + length && !s.done(); ++c) {
      screen.ch(row, c) = s.byte();
      screen.attr(row, c) = attr;
    }
  }

  void bar(Script& s) {
    const int row = 1 + s.below(kScreenRows), col = 1 + s.below(kScreenCols);
    const int length = 1 + s.below(kScreenCols - col + 1);
    const std::uint8_t attr = s.byte();
    for (int c = col; c < col + length; ++c) screen.attr(row, c) = attr;
  }

  // Rows top..bottom moved up (or down) by n, the rows left free blank.
  void scroll(Script& s) {
    int top = 1, bottom = kScreenRows - 1;
    bool up = true;
    if (s.below(4) == 0) {
      top = 1 + s.below(kScreenRows);
      bottom = top + s.below(kScreenRows - top + 1);
      up = s.byte() % 2 == 0;
    }
    const int rows = bottom - top + 1;
    const int n = 1 + s.below(s.byte() % 2 == 0 ? std::min(3, rows) : rows);
    if (up && top == 1 && bottom == kScreenRows - 1) consoleScrolls += n;
    const std::uint8_t blank = anyCode(s), attr = s.byte();
    constexpr auto kRowBytes = static_cast<std::ptrdiff_t>(kScreenCols) * 2;
    auto rowAt = [&](int r) { return screen.bytes.begin() + (r - 1) * kRowBytes; };
    if (up) {
      std::copy(rowAt(top + n), rowAt(bottom + 1), rowAt(top));
    } else {
      std::copy_backward(rowAt(top), rowAt(bottom + 1 - n), rowAt(bottom + 1));
    }
    const int freeTop = up ? bottom - n + 1 : top;
    for (int r = freeTop; r < freeTop + n; ++r) {
      for (int c = 1; c <= kScreenCols; ++c) {
        screen.ch(r, c) = blank;
        screen.attr(r, c) = attr;
      }
    }
  }

  void saveOrRestore(Script& s) {
    if (s.byte() % 2 == 0) {
      saved = screen;
      return;
    }
    const int top = 1 + s.below(kScreenRows), left = 1 + s.below(kScreenCols);
    const int bottom = top + s.below(kScreenRows - top + 1);
    const int right = left + s.below(kScreenCols - left + 1);
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        screen.ch(r, c) = saved.ch(r, c);
        screen.attr(r, c) = saved.attr(r, c);
      }
    }
  }

  void cursor(Script& s) {
    screen.cursorRow = s.below(kScreenRows + 5) - 2;
    screen.cursorCol = s.below(kScreenCols + 5) - 2;
  }

  void clear(Script& s) {
    const std::uint8_t blank = anyCode(s), attr = s.byte();
    for (std::size_t i = 0; i < screen.bytes.size(); i += 2) {
      screen.bytes[i] = blank;
      screen.bytes[i + 1] = attr;
    }
  }

  void lose(Script& s) {
    terminal.scramble(s);
    presenter.invalidate();
    lost = true;
  }

  // What the writers tell the frame, as the program's do: the rows that
  // changed, and maybe more; the lines the console scrolled, or nothing, or
  // a wrong count (which may cost bytes, but never a wrong screen).
  void hint(Script& s) {
    const std::uint8_t how = s.byte();
    RowSet rows = changedRows(presented, screen);
    if ((how & 3) == 1) rows |= static_cast<RowSet>(s.byte() << 16 | s.byte() << 8 | s.byte());
    if ((how & 3) == 2) rows = korvat::kAllRows;
    static constexpr int kWrong[] = {0, 1, 2, 23, 24};
    int scrolled = consoleScrolls;
    if ((how >> 2 & 3) == 1) scrolled = ScreenWrites::kScrollUnknown;
    if ((how >> 2 & 3) == 2) scrolled = kWrong[s.below(5)];
    RowSet afterScroll = korvat::kAllRows;
    if (scrolled > 0 && scrolled < korvat::kScrollingRows) {
      afterScroll = changedRows(scrolledUp(presented, scrolled), screen);
      for (int r = korvat::kScrollingRows - scrolled + 1; r <= korvat::kScrollingRows; ++r)
        afterScroll |= korvat::rowBit(r);
    }
    screen.writes = {.rows = rows & korvat::kAllRows,
                     .scrolled = scrolled,
                     .rowsAfterScroll = afterScroll & korvat::kAllRows};
  }

  // Rows 1-24 of `from` moved up `lines`; what comes in at the foot does not
  // matter, since those rows are told as written.
  static ScreenMemory scrolledUp(const ScreenMemory& from, int lines) {
    ScreenMemory moved = from;
    constexpr auto kRowBytes = static_cast<std::ptrdiff_t>(kScreenCols) * 2;
    std::copy(from.bytes.begin() + lines * kRowBytes,
              from.bytes.begin() + korvat::kScrollingRows * kRowBytes, moved.bytes.begin());
    return moved;
  }

  void frame() {
    // A scroll told may be sent even where the rows came back as they were.
    const bool unchanged = !lost && !looksChanged(presented, screen) && screen.writes.scrolled <= 0;
    const std::string out = presenter.render(screen);
    terminal.frame(out);
    const int wrong = firstWrongCell(terminal, screen, looks);
    if (wrong != 0 || !cursorRight(terminal, screen)) {
      report(wrong);
      check(false);
    }
    if (unchanged && !out.empty()) terminal.print("output with nothing changed");
    check(!unchanged || out.empty());
    check(!lost || !out.empty());
    lost = false;
    presented = screen;
    consoleScrolls = 0;
  }

  void report(int wrong) const {
    std::fprintf(stderr, "options:");
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
      if ((optionBits >> i & 1) != 0) std::fprintf(stderr, " %s", kOptions[i].name);
    std::fprintf(stderr, "\n");
    if (wrong != 0) {
      const int row = (wrong - 1) / kScreenCols + 1, col = (wrong - 1) % kScreenCols + 1;
      const ModelCell& got = terminal.cell(row, col);
      std::fprintf(stderr, "cell (%d,%d) code %d attr 0x%02X shows U+%04X fg %d bg %d%s\n", row,
                   col, screen.ch(row, col), screen.attr(row, col),
                   static_cast<unsigned>(got.glyph), got.fg, got.bg, got.blink ? " blinking" : "");
    }
    std::fprintf(stderr, "cursor (%d,%d) for (%d,%d)%s%s\n", terminal.row(), terminal.col(),
                 screen.cursorRow, screen.cursorCol, terminal.cursorVisible() ? "" : " hidden",
                 terminal.wrapPending() ? " wrap pending" : "");
    terminal.print("frame");
  }

  void step(Script& s) {
    const std::uint8_t record = s.byte();
    switch ((record & 0x1F) % 9) {
      case 0:
        cell(s);
        break;
      case 1:
        rectangle(s);
        break;
      case 2:
        text(s);
        break;
      case 3:
        bar(s);
        break;
      case 4:
        scroll(s);
        break;
      case 5:
        saveOrRestore(s);
        break;
      case 6:
        cursor(s);
        break;
      case 7:
        clear(s);
        break;
      default:
        lose(s);
        break;
    }
    if ((record & 0xE0) == 0xE0) {
      hint(s);
      frame();
    }
  }
};

// A run starts on a blank screen that the terminal already shows, made once
// for each set of options: every input would otherwise begin with the same
// full repaint. A lost terminal (record 8) gives one where an input wants it.
const Run& blankRun(std::uint8_t bits) {
  static std::array<std::optional<Run>, 256> runs;
  std::optional<Run>& run = runs[bits];
  if (!run) {
    run.emplace(bits);
    run->frame();
  }
  return *run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(data, size);
  // Made afresh for each input in storage that stays mapped.
  static std::optional<Run> fresh;
  Run& run = fresh.emplace(blankRun(script.byte()));
  while (!script.done()) run.step(script);
  run.hint(script);
  run.frame();
  fresh.reset();
  return 0;
}
