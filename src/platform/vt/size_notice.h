#pragma once
// What a terminal too small for the 80 x 25 screen shows instead.

#include <string>

namespace korvat {

struct TerminalSize {
  int cols = 0;  // 0: unknown
  int rows = 0;
};

// Unknown sizes count as large enough: there is nothing better to go by.
bool fitsScreen(TerminalSize size);

// Output that clears the terminal and names, at the top-left, the size needed
// and the size now, then how to get the size (with the tmux remedy when
// `insideTmux`; with the console's own, a font, when `consoleFont`). Wrapped
// to the terminal's width; where the whole does not fit its height, only the
// first line, cut to the height.
std::string sizeNotice(TerminalSize size, bool insideTmux = false, bool consoleFont = false);

}  // namespace korvat
