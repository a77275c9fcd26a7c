#pragma once
// Screens compared cell by cell: glyph, colours and rendition.

#include <string>
#include <string_view>

#include "support/virtual_terminal.h"

namespace korvat::e2e {

// "" when every cell of `got` looks as the cell of `want` (a blank by its
// background alone); else the first few that differ, each with both cells.
std::string cellDifferences(const VirtualTerminal& got, const VirtualTerminal& want);

// "" when the screen is blank in the default colours but for `text`, standing
// at the start of one row; else the first few cells that are not.
std::string uncleanCells(const VirtualTerminal& screen, std::string_view text);

}  // namespace korvat::e2e
