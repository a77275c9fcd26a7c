#pragma once
// The screen memory as text for golden comparisons, and the cells in which
// two screens differ, for "touches nothing else" checks.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/screen_memory.h"

namespace korvat::testing {

// A block of the screen, 1-based, the row first.
struct Block {
  int top = 1, left = 1, rows = kScreenRows, cols = kScreenCols;
};

// One string a row: each cell's character as its code page 437 glyph in UTF-8.
std::vector<std::string> screenText(const ScreenMemory& screen, Block block = {});

// One string a row: each cell's attribute through `legend`, '?' where it has none.
std::vector<std::string> attributeText(const ScreenMemory& screen, Block block,
                                       const std::map<std::uint8_t, char>& legend);

struct Cell {
  int row = 0, col = 0;
  bool operator==(const Cell&) const = default;
  auto operator<=>(const Cell&) const =
      default;  // NOLINT(modernize-use-nullptr): a false alarm on = default
};
std::ostream& operator<<(std::ostream& out, const Cell& cell);

// Cells whose character or attribute differ, in memory order.
std::vector<Cell> changedCells(const ScreenMemory& before, const ScreenMemory& after);

// The cells of the blocks, in memory order, each once.
std::vector<Cell> cellsOf(std::initializer_list<Block> blocks);

// A screen on which every cell differs from its neighbours and from anything
// the toolkit draws: lower-case letters in attributes C0h-CFh.
ScreenMemory patternedScreen();

// The saved-cell word of a screen cell: character + 256 x attribute.
std::int16_t cellWord(const ScreenMemory& screen, int row, int col);

}  // namespace korvat::testing
