#include "support/console_cells.h"

#include <utility>

namespace korvat::e2e {
namespace {

// ANSI numbers red 1 and blue 4, the PC the other way round.
int pcColour(int ansi) { return (ansi & 0b1010) | ((ansi & 1) << 2) | ((ansi >> 2) & 1); }

}  // namespace

int consoleAttribute(const ScreenCell& cell) {
  int fg = cell.fg < 0 ? 7 : cell.fg;
  int bg = cell.bg < 0 ? 0 : cell.bg;
  if (cell.bold && fg < 8) fg += 8;
  if (cell.reverse) std::swap(fg, bg);
  return (pcColour(bg & 7) << 4) | pcColour(fg & 15);
}

bool consoleCursorShows(const VirtualTerminal& screen) {
  const ScreenPos at = screen.cursorPos();
  const int attr = consoleAttribute(screen.cell(at.row, at.col));
  return screen.cursorVisible() && (attr & 15) != ((attr >> 4) & 7);
}

}  // namespace korvat::e2e
