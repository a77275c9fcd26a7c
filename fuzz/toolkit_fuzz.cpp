// The text-screen toolkit under random 16-bit arguments: the direct-video
// routines, WINDOWFRAME, the window stack and POPUPMENU. The sanitizers and the
// library's checked indexing catch any access outside the screen memory, the
// save buffer or a save area; a model of each routine's cells catches writes
// to the wrong cells.
//
// The input is a script of records; a record's first byte, modulo 12, chooses:
//   0 QPRINT   1 QPRINTC   2 QFILL   3 QATTR   4 QSAVE, then QREST onto a
//   changed screen   5 WINDOWFRAME   6 MAKEWINDOW   7 REMOVEWINDOW
//   8 WINDOWPRINT   9 WINDOWCLEAR or WINDOWCENTER   10 WINDOWTITLE
//   11 POPUPMENU with keys typed ahead
// A 16-bit argument takes one to three bytes: mostly a value on or near the
// screen, sometimes any value or an extreme one. The script running out at
// the menu's key wait (ScriptExhausted) and Ctrl+Break (ProgramEnd) end a run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "platform/attr.h"
#include "screen/direct_video.h"
#include "support/toolkit_fixture.h"
#include "windows/window_frame.h"

namespace {

using korvat::Key;
using korvat::kScreenCells;
using korvat::ScreenMemory;
using korvat::ScreenRectangle;
using Offset = std::int64_t;

using korvat::fuzz::check;

class Script : public korvat::fuzz::Script {
 public:
  using korvat::fuzz::Script::Script;
  using korvat::fuzz::Script::text;
  std::string text() { return text(byte() % 100); }

  // Mostly lo..hi, sometimes a little outside it, any value, or an extreme.
  std::int16_t arg(int lo, int hi) {
    static constexpr std::int16_t kExtremes[] = {-32768, -32767, -2, -1, 0, 1, 32766, 32767};
    switch (byte() % 8) {
      case 0: {
        const auto high = static_cast<unsigned>(byte()) << 8;
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(high | byte()));
      }
      case 1:
        return kExtremes[byte() % 8];
      case 2:
        return static_cast<std::int16_t>(lo - 3 + byte() % (hi - lo + 7));
      default:
        return static_cast<std::int16_t>(lo + byte() % (hi - lo + 1));
    }
  }
};

KORVAT_UNCOVERED_INLINE Offset cellOffset(Offset row, Offset col) {
  return (row - 1) * 80 + (col - 1);
}
KORVAT_UNCOVERED_INLINE bool onScreen(Offset cell) { return cell >= 0 && cell < kScreenCells; }
KORVAT_UNCOVERED std::uint8_t low(std::int16_t v) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF);
}
KORVAT_UNCOVERED bool fits(Offset v) { return v >= -32768 && v <= 32767; }

// Callers keep the cell on the screen.
KORVAT_UNCOVERED_INLINE std::uint8_t& chAt(ScreenMemory& s, Offset cell) {
  return s.bytes.data()[cell * 2];
}
KORVAT_UNCOVERED_INLINE std::uint8_t& attrAt(ScreenMemory& s, Offset cell) {
  return s.bytes.data()[cell * 2 + 1];
}
KORVAT_UNCOVERED_INLINE std::uint16_t cellAt(const ScreenMemory& s, Offset cell) {
  return static_cast<std::uint16_t>(s.bytes.data()[cell * 2] | s.bytes.data()[cell * 2 + 1] << 8);
}

// Whether the cell lies in the rectangle, whose rows follow each other 80 cells
// apart in memory whatever their width.
KORVAT_UNCOVERED_INLINE bool inRect(Offset cell, Offset row, Offset col, Offset rows, Offset cols) {
  if (rows < 1 || cols < 1) return false;
  const Offset d = cell - cellOffset(row, col);
  if (d < 0) return false;
  const Offset r = std::min(rows - 1, d / 80);  // the lowest row leaves the smallest column
  return d - r * 80 < cols;
}

// The screen after a text is written from `first` on, in memory order.
KORVAT_UNCOVERED ScreenMemory withText(ScreenMemory s, Offset first, std::string_view text,
                                       std::int16_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Offset cell = first + static_cast<Offset>(i);
    if (!onScreen(cell)) continue;
    chAt(s, cell) = static_cast<std::uint8_t>(text[i]);
    attrAt(s, cell) = low(attr);
  }
  return s;
}

// The screen after a fill (a character) or a recolouring (no character).
KORVAT_UNCOVERED ScreenMemory withRect(ScreenMemory s, Offset row, Offset col, Offset rows,
                                       Offset cols, int ch, std::int16_t attr) {
  for (Offset cell = 0; cell < kScreenCells; ++cell) {
    if (!inRect(cell, row, col, rows, cols)) continue;
    if (ch >= 0) chAt(s, cell) = static_cast<std::uint8_t>(ch);
    attrAt(s, cell) = low(attr);
  }
  return s;
}

// Cells outside the rectangle are as they were.
KORVAT_UNCOVERED bool sameOutside(const ScreenMemory& a, const ScreenMemory& b,
                                  const ScreenRectangle& r) {
  for (Offset cell = 0; cell < kScreenCells; ++cell) {
    if (inRect(cell, r.top, r.left, r.rows, r.cols)) continue;
    if (cellAt(a, cell) != cellAt(b, cell)) return false;
  }
  return true;
}

KORVAT_UNCOVERED bool sameInside(const ScreenMemory& a, const ScreenMemory& b,
                                 const ScreenRectangle& r) {
  for (Offset cell = 0; cell < kScreenCells; ++cell) {
    if (!inRect(cell, r.top, r.left, r.rows, r.cols)) continue;
    if (cellAt(a, cell) != cellAt(b, cell)) return false;
  }
  return true;
}

KORVAT_UNCOVERED bool allCells(const ScreenMemory& s, const ScreenRectangle& r, std::uint8_t ch,
                               std::uint8_t attr) {
  const auto want = static_cast<std::uint16_t>(ch | attr << 8);
  for (Offset cell = 0; cell < kScreenCells; ++cell) {
    if (!inRect(cell, r.top, r.left, r.rows, r.cols)) continue;
    if (cellAt(s, cell) != want) return false;
  }
  return true;
}

// Every byte different from the screen's.
KORVAT_UNCOVERED ScreenMemory scrambled(ScreenMemory s) {
  std::uint8_t* bytes = s.bytes.data();
  for (std::size_t i = 0; i < s.bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>((bytes[i] ^ 0xFFU) + i);
  return s;
}

// Checks the words QSAVE took from `saved`, and returns `changed` with them put
// back as QREST must: a word goes to the cell it came from, words past the
// rectangle or the screen keep their filler.
KORVAT_UNCOVERED ScreenMemory restored(const ScreenMemory& saved, ScreenMemory changed,
                                       const ScreenRectangle& rect,
                                       const std::vector<std::int16_t>& area, std::int16_t filler) {
  const Offset rows = rect.rows, cols = rect.cols;
  for (std::size_t w = 0; w < area.size(); ++w) {
    const Offset r = cols > 0 ? static_cast<Offset>(w) / cols : rows;
    const Offset cell = cellOffset(rect.top, rect.left) + r * 80 +
                        static_cast<Offset>(w) % std::max<Offset>(cols, 1);
    if (rows < 1 || r >= rows || !onScreen(cell)) {
      check(area[w] == filler);
      continue;
    }
    const auto word = static_cast<std::uint16_t>(area[w]);
    check(word == cellAt(saved, cell));
    chAt(changed, cell) = static_cast<std::uint8_t>(word & 0xFF);
    attrAt(changed, cell) = static_cast<std::uint8_t>(word >> 8);
  }
  return changed;
}

KORVAT_UNCOVERED Offset centredStart(Offset row, Offset left, Offset right, std::size_t length) {
  const Offset sum = left + right;
  const Offset middle = sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
  return cellOffset(row, middle - static_cast<Offset>(length / 2));
}

struct Run {
  korvat::testing::ToolkitFixture f;
  korvat::Toolkit& t = f.toolkit;
  struct Open {
    ScreenMemory before;
    ScreenRectangle saved;
  };
  std::vector<Open> open;  // the windows the stack holds, bottom first
  std::deque<Key> keys;    // typed ahead and not yet read

  ScreenMemory& screen() { return f.screen(); }
  std::size_t count() const { return static_cast<std::size_t>(std::lround(t.WINDOWCOUNT)); }
  std::size_t topSlot() const { return count(); }

  void qprint(Script& s) {
    const std::int16_t row = s.arg(1, 25), col = s.arg(1, 80), attr = s.arg(0, 255);
    const std::string text = s.text();
    const ScreenMemory expected = withText(screen(), cellOffset(row, col), text, attr);
    korvat::QPRINT(screen(), row, col, text, attr);
    check(screen() == expected);
  }

  void qprintc(Script& s) {
    const std::int16_t row = s.arg(1, 25), left = s.arg(1, 80), right = s.arg(1, 80);
    const std::int16_t attr = s.arg(0, 255);
    const std::string text = s.text();
    const ScreenMemory expected =
        withText(screen(), centredStart(row, left, right, text.size()), text, attr);
    korvat::QPRINTC(screen(), row, left, right, text, attr);
    check(screen() == expected);
  }

  void qfill(Script& s) {
    const std::int16_t row = s.arg(1, 25), col = s.arg(1, 80), rows = s.arg(1, 25),
                       cols = s.arg(1, 80);
    const std::int16_t ch = s.arg(0, 255), attr = s.arg(0, 255);
    const ScreenMemory expected = withRect(screen(), row, col, rows, cols, low(ch), attr);
    korvat::QFILL(screen(), row, col, rows, cols, ch, attr);
    check(screen() == expected);
  }

  void qattr(Script& s) {
    const std::int16_t row = s.arg(1, 25), col = s.arg(1, 80), rows = s.arg(1, 25),
                       cols = s.arg(1, 80);
    const std::int16_t attr = s.arg(0, 255);
    const ScreenMemory expected = withRect(screen(), row, col, rows, cols, -1, attr);
    korvat::QATTR(screen(), row, col, rows, cols, attr);
    check(screen() == expected);
  }

  // The area is exactly as long as asked, so a word past its end is a
  // heap overflow; words past the rectangle keep their filler.
  void qsaveQrest(Script& s) {
    const std::int16_t row = s.arg(1, 25), col = s.arg(1, 80), rows = s.arg(1, 25),
                       cols = s.arg(1, 80);
    std::size_t words = s.byte() % 64;
    if (s.byte() % 2 == 0) words = (words << 8 | s.byte()) % 8002;
    constexpr std::int16_t kFiller = 0x5A5A;
    std::vector<std::int16_t> area(words, kFiller);
    const ScreenMemory original = screen();
    korvat::QSAVE(screen(), row, col, rows, cols, area);
    check(screen() == original);

    const ScreenMemory changed = scrambled(original);
    const ScreenMemory expected =
        restored(original, changed, {row, col, rows, cols}, area, kFiller);
    screen() = changed;
    korvat::QREST(screen(), row, col, rows, cols, area);
    check(screen() == expected);
    screen() = original;
  }

  void windowFrame(Script& s) {
    const std::int16_t top = s.arg(1, 25), left = s.arg(1, 80), height = s.arg(1, 25),
                       width = s.arg(1, 80);
    const std::int16_t attr = s.arg(0, 255), style = s.arg(0, 6);
    const ScreenMemory before = screen();
    korvat::WINDOWFRAME(screen(), top, left, height, width, attr, style);
    const ScreenRectangle area{top, left, height, width};
    check(sameOutside(screen(), before, area));
    if (height <= 2 || width <= 2) {
      check(screen() == before);
    } else if (style < 1 || style > 5) {
      check(allCells(screen(), area, ' ', low(attr)));
    } else if (fits(Offset{top} + height - 1) && fits(Offset{left} + width - 1)) {
      check(allCells(screen(), {top + 1, left + 1, height - 2, width - 2}, ' ', low(attr)));
    }
  }

  void makeWindow(Script& s) {
    const std::int16_t row = s.arg(1, 25), col = s.arg(1, 80), height = s.arg(1, 25),
                       width = s.arg(1, 80);
    const std::int16_t attr = s.arg(0, 255), frame = s.arg(0, 6), shadow = s.arg(0, 3),
                       grow = s.arg(0, 2);
    const ScreenMemory before = screen();
    const korvat::testing::ToolkitTables tables(t);
    const std::size_t n = count();
    const bool fits = windowFits(row, col, height, width, shadow);
    t.MAKEWINDOW(row, col, height, width, attr, frame, shadow, grow);
    const ScreenRectangle saved = korvat::savedRectangle(row, col, height, width, shadow);
    if (!fits) {  // refused: past the stack's limits
      check(screen() == before && korvat::testing::ToolkitTables(t) == tables);
      return;
    }
    check(count() == n + 1);
    check(sameOutside(screen(), before, saved));
    if (shadow == 1 || shadow == 2) {
      const int side = shadow == 1 ? col - 2 : col + width;
      const int under = shadow == 1 ? col - 2 : col + 2;
      check(allCells(screen(), {row + 1, side, height - 1, 2}, ' ', 0));
      check(allCells(screen(), {row + height, under, 1, width}, ' ', 0));
    }
    if (height > 2 && width > 2) {
      const ScreenRectangle inside{row + 1, col + 1, height - 2, width - 2};
      check(allCells(screen(),
                     frame >= 1 && frame <= 5 ? inside : ScreenRectangle{row, col, height, width},
                     ' ', low(attr)));
    }
    open.push_back({before, saved});
  }

  void removeWindow() {
    if (count() == 0) {
      t.REMOVEWINDOW();  // says so on the console and changes nothing else
      check(count() == 0);
      return;
    }
    const ScreenMemory before = screen();
    t.REMOVEWINDOW();
    popped(before, true);
  }

  // The top window went: its cells are back, and (unless something else drew
  // meanwhile) nothing else changed.
  void popped(const ScreenMemory& before, bool onlyThat) {
    check(!open.empty());
    const Open& w = open.back();
    check(sameInside(screen(), w.before, w.saved));
    if (onlyThat) check(sameOutside(screen(), before, w.saved));
    open.pop_back();
  }

  void windowPrint(Script& s) {
    const std::int16_t row = s.arg(0, 25), col = s.arg(0, 80);
    const std::string text = s.text();
    const std::size_t n = topSlot();
    const Offset r = Offset{t.WROW[n]} + row, c = Offset{t.WCOL[n]} + col;
    const ScreenMemory before = screen();
    t.WINDOWPRINT(row, col, text);
    if (fits(r) && fits(c)) check(screen() == withText(before, cellOffset(r, c), text, t.WATTR[n]));
  }

  void windowClearOrCenter(Script& s) {
    const std::size_t n = topSlot();
    const ScreenMemory before = screen();
    const Offset row = t.WROW[n], col = t.WCOL[n], height = t.WHEIGHT[n], width = t.WWIDTH[n];
    if (s.byte() % 2 == 0) {
      // Slot 0 describes no window: nothing to clear.
      const ScreenMemory expected =
          n == 0 ? before
                 : withRect(before, row + 1, col + 1, height - 2, width - 2, ' ', t.WATTR[n]);
      t.WINDOWCLEAR();
      check(screen() == expected);
      return;
    }
    const std::int16_t line = s.arg(0, 25);
    const std::string text = s.text();
    const Offset first = centredStart(row + line, col, col + width, text.size());
    const ScreenMemory expected = n == 0 ? before : withText(before, first, text, t.WATTR[n]);
    t.WINDOWCENTER(line, text);
    check(screen() == expected);
  }

  void windowTitle(Script& s) {
    const std::int16_t position = s.arg(0, 7);
    const std::string text = s.text(s.byte() % 40);
    const std::size_t n = topSlot();
    const Offset row = t.WROW[n], col = t.WCOL[n], right = col + t.WWIDTH[n] - 1;
    const Offset length = static_cast<Offset>(text.size());
    const Offset frameRow = position <= 3 ? row : row + t.WHEIGHT[n] - 1;
    const ScreenMemory before = screen();
    t.WINDOWTITLE(position, text);
    if (position < 1 || position > 6) {
      check(screen() == before);
      return;
    }
    if (!fits(frameRow) || !fits(right)) return;
    Offset first = cellOffset(frameRow, col + 2);
    if (position == 2 || position == 5) first = centredStart(frameRow, col, right, text.size());
    if (position == 3 || position == 6) first = cellOffset(frameRow, right - length - 1);
    check(screen() == withText(before, first, text, t.WATTR[n]));
  }

  // Menu keys, other extended keys, other characters, and mouse events: the
  // button's press and release anywhere on or just off the screen, wheel steps.
  void typeMenuKeys(Script& s) {
    static constexpr std::uint8_t kMenuKeys[] = {'-', '+', '2', '4', '6', '8', 13,
                                                 27,  'H', 'P', 'K', 'M', 'x'};
    const int n = s.below(16);
    for (int i = 0; i < n && !s.done(); ++i) {
      const std::uint8_t b = s.byte();
      Key k = Key::ch(b);
      if (b < 64) {
        k = Key::ch(kMenuKeys[b % sizeof kMenuKeys]);
      } else if (b < 128) {
        k = Key::extended(static_cast<std::uint8_t>(korvat::scan::kF1 + b % 32));
      } else if (b >= 250) {
        const auto row = static_cast<std::uint8_t>(s.below(27));
        const auto col = static_cast<std::uint8_t>(s.below(82));
        static constexpr Key::Kind kMouse[] = {Key::Kind::MousePress, Key::Kind::MouseRelease,
                                               Key::Kind::MouseWheelUp, Key::Kind::MouseWheelDown};
        k = Key{kMouse[b % 4], 0, row, col};
      }
      f.terminal.key(k);
      if (!(k.kind == Key::Kind::Char && k.code == 3)) keys.push_back(k);  // Ctrl+C is Ctrl+Break
    }
  }

  // A menu that keeps every limit the caller must keep: on the screen, items
  // and caption within the width, a free slot and room in the save buffer.
  bool validMenu(Script& s) {
    const int items = 1 + s.below(10);
    const int shadow = s.below(3);
    const int extraRows = shadow != 0 ? 1 : 0, extraCols = shadow != 0 ? 2 : 0;
    const int width = 3 + s.below(80 - 2 - extraCols);
    const int rows = items + 2 + extraRows;
    const int row = 1 + s.below(25 - rows + 1);
    const int left = 1 + s.below(80 - (width + extraCols) + 1);
    t.MENUCOUNT = static_cast<std::int16_t>(items);
    t.MENUSHADOW = static_cast<std::int16_t>(shadow);
    t.MENUWIDTH = static_cast<std::int16_t>(width);
    t.MENUROW = static_cast<std::int16_t>(row);
    t.MENUCOL = static_cast<std::int16_t>(shadow == 1 ? left + 2 : left);
    for (int i = 1; i <= items; ++i)
      t.MENUITEM[static_cast<std::size_t>(i)] = s.text(s.byte() % static_cast<unsigned>(width - 1));
    t.MENUTITLE = s.text(s.byte() % static_cast<unsigned>(std::max(width - 4, 0) + 1));
    t.MENUCHOICE = static_cast<std::int16_t>(s.below(items + 1));
    t.MENUDEFAULT = static_cast<std::int16_t>(s.below(items + 1));
    return windowFits(t.MENUROW, t.MENUCOL, items + 2, width, shadow);
  }

  void wildMenu(Script& s) {
    t.MENUCOUNT = s.arg(1, 10);
    t.MENUROW = s.arg(1, 25);
    t.MENUCOL = s.arg(1, 80);
    t.MENUWIDTH = s.arg(3, 80);
    t.MENUSHADOW = s.arg(0, 3);
    t.MENUCHOICE = s.arg(0, 10);
    t.MENUDEFAULT = s.arg(0, 10);
    for (std::size_t i = 1; i <= korvat::kMaxMenuItems; ++i) t.MENUITEM[i] = s.text(s.byte() % 30);
    t.MENUTITLE = s.text(s.byte() % 30);
  }

  // Whether MAKEWINDOW takes a window: a free slot, at least a cell (two rows
  // with a shadow), the saved rectangle on the screen and room in the buffer.
  bool windowFits(int row, int col, int height, int width, int shadow) const {
    const ScreenRectangle r = korvat::savedRectangle(row, col, height, width, shadow);
    const std::size_t slot = count() + 1;
    if (slot > 29 || height < 1 || width < 1 || ((shadow == 1 || shadow == 2) && height < 2))
      return false;
    if (r.top < 1 || r.left < 1 || r.top + r.rows - 1 > 25 || r.left + r.cols - 1 > 80)
      return false;
    return std::lround(t.WSAVE[slot]) + r.cells() - 1 <= korvat::kSaveBufferLast;
  }

  struct MenuWindow {
    int row, col, width;
  };

  // Where the bar ends, by the key table: the choice after Enter or a press
  // and release on one item, 0 after Esc; nothing while neither has come.
  std::optional<int> menuAnswer(const MenuWindow& w) {
    int choice = t.MENUCHOICE != 0 ? t.MENUCHOICE : (t.MENUDEFAULT != 0 ? t.MENUDEFAULT : 1);
    int pressed = 0;  // the item pressed on by the input just before
    while (!keys.empty()) {
      const Key k = keys.front();
      keys.pop_front();
      const int item = k.row - w.row;
      const bool onItem =
          k.col >= w.col && k.col < w.col + w.width && item >= 1 && item <= t.MENUCOUNT;
      const int pressedBefore = std::exchange(pressed, 0);
      int c = 0;
      if (k.kind == Key::Kind::MousePress) {
        if (onItem) choice = pressed = item;
      } else if (k.kind == Key::Kind::MouseRelease) {
        if (onItem && item == pressedBefore) return item;
      } else if (k.isMouse()) {
        c = k.kind == Key::Kind::MouseWheelUp ? 72 : 80;
      } else {
        c = k.code;  // an extended key by its scan code alone
      }
      if (c == 13) return choice;
      if (c == 27) return 0;
      if (c == 72 || c == 75 || c == '-' || c == '8' || c == '4') --choice;
      if (c == 80 || c == 77 || c == '+' || c == '2' || c == '6') ++choice;
      if (choice > t.MENUCOUNT) choice = 1;
      if (choice < 1) choice = t.MENUCOUNT;
    }
    return std::nullopt;  // the menu waits for ever
  }

  void popupMenu(Script& s) {
    const bool valid = s.byte() % 4 != 0 && validMenu(s);
    if (!valid) wildMenu(s);
    t.MENUATTR = s.arg(0, 255);
    t.MENUBARATTR = s.arg(0, 255);
    t.MENUFRAME = s.arg(0, 6);
    t.MENUGROW = s.arg(0, 2);
    typeMenuKeys(s);
    const ScreenMemory before = screen();
    const std::size_t n = count();
    // The bar and the clicks go by the top window: the menu's own, or, when it
    // is refused, the one below it.
    const bool fits = windowFits(t.MENUROW, t.MENUCOL, t.MENUCOUNT + 2, t.MENUWIDTH, t.MENUSHADOW);
    check(fits || !valid);
    const MenuWindow w = fits ? MenuWindow{t.MENUROW, t.MENUCOL, t.MENUWIDTH}
                              : MenuWindow{t.WROW[n], t.WCOL[n], t.WWIDTH[n]};
    std::deque<Key> typed = keys;
    const std::optional<int> answer = menuAnswer(w);
    keys = typed;
    t.POPUPMENU();  // ScriptExhausted when no Enter or Esc was typed
    check(answer.has_value());
    menuAnswer(w);  // the keys the menu read are gone
    if (valid) {
      check(count() == n && screen() == before);
      check(t.MENUCHOICE == answer);
      return;
    }
    // A refused menu window: the window below went in its place.
    if (count() + 1 == n) popped(before, false);
    else check(count() == n);
  }

  void step(Script& s) {
    switch (s.below(12)) {
      case 0:
        qprint(s);
        break;
      case 1:
        qprintc(s);
        break;
      case 2:
        qfill(s);
        break;
      case 3:
        qattr(s);
        break;
      case 4:
        qsaveQrest(s);
        break;
      case 5:
        windowFrame(s);
        break;
      case 6:
        makeWindow(s);
        break;
      case 7:
        removeWindow();
        break;
      case 8:
        windowPrint(s);
        break;
      case 9:
        windowClearOrCenter(s);
        break;
      case 10:
        windowTitle(s);
        break;
      default:
        popupMenu(s);
        break;
    }
    check(open.size() == count());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made afresh for each input in storage that stays mapped: a new heap block
  // of this size would cost page faults each time.
  static std::optional<Run> fresh;
  Run* run = &fresh.emplace();
  Script script(data, size);
  try {
    while (!script.done()) run->step(script);
  } catch (const korvat::ScriptExhausted&) {
    // The menu waits for a key that was never typed: the run is over.
  } catch (const korvat::ProgramEnd& end) {
    check(end.status == 130);  // Ctrl+Break at the next console print
  }
  fresh.reset();
  return 0;
}
