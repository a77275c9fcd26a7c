/*
 * Turns parts of the screen memory into plain values that tests can compare: strings of glyphs or
 * attribute letters, lists of cells, and saved-cell words. Positions are 1-based, and both list
 * builders give cells by row, then column, so their results can be compared directly.
 */
#include "support/screen_text.h"

#include <algorithm>
#include <set>

#include "platform/vt/cp437.h"

namespace korvat::testing {

std::vector<std::string> screenText(const ScreenMemory& screen, Block block) {
  std::vector<std::string> rows;
  for (int r = block.top; r < block.top + block.rows; ++r) {
    std::string text;
    // A glyph can take several UTF-8 bytes, so a string's length is not its number of columns.
    for (int c = block.left; c < block.left + block.cols; ++c) text += cp437Utf8(screen.ch(r, c));
    rows.push_back(text);
  }
  return rows;
}

std::vector<std::string> attributeText(const ScreenMemory& screen, Block block,
                                       const std::map<std::uint8_t, char>& legend) {
  std::vector<std::string> rows;
  for (int r = block.top; r < block.top + block.rows; ++r) {
    std::string text;
    for (int c = block.left; c < block.left + block.cols; ++c) {
      const auto it = legend.find(screen.attr(r, c));
      text.push_back(it == legend.end() ? '?' : it->second);
    }
    rows.push_back(text);
  }
  return rows;
}

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  return out << "(" << cell.row << "," << cell.col << ")";
}

std::vector<Cell> changedCells(const ScreenMemory& before, const ScreenMemory& after) {
  std::vector<Cell> cells;
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c)
      if (before.ch(r, c) != after.ch(r, c) || before.attr(r, c) != after.attr(r, c))
        cells.push_back({r, c});
  return cells;
}

std::vector<Cell> cellsOf(std::initializer_list<Block> blocks) {
  // The set merges cells shared by overlapping blocks and sorts them by row, then column.
  std::set<Cell> cells;
  for (const Block& b : blocks)
    for (int r = b.top; r < b.top + b.rows; ++r)
      for (int c = b.left; c < b.left + b.cols; ++c) cells.insert({r, c});
  return {cells.begin(), cells.end()};
}

ScreenMemory patternedScreen() {
  ScreenMemory s;
  for (int i = 0; i < kScreenCells; ++i) {
    // Letters repeat after 26 cells and attributes after 16, so a pair returns only after 208.
    // Cell 27 is 'b' in 0xCB.
    s.bytes[static_cast<std::size_t>(i) * 2] = static_cast<std::uint8_t>('a' + i % 26);
    s.bytes[static_cast<std::size_t>(i) * 2 + 1] = static_cast<std::uint8_t>(0xC0 + i % 16);
  }
  return s;
}

std::int16_t cellWord(const ScreenMemory& screen, int row, int col) {
  // The attribute is shifted before the two are joined. 'a' in 0xC0 gives 0xC061, which as a
  // signed word is -16287.
  const auto w = static_cast<std::uint16_t>(screen.ch(row, col) | screen.attr(row, col) << 8);
  return static_cast<std::int16_t>(w);
}

}  // namespace korvat::testing
