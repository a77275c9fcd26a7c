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

// Output that clears the terminal and names the size needed at the top-left,
// wrapped to the terminal's width and cut to its height.
std::string sizeNotice(TerminalSize size);

}  // namespace korvat
