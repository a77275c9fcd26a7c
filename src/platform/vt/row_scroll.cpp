#include "platform/vt/row_scroll.h"

#include <algorithm>
#include <cstddef>

namespace korvat {
namespace {

const CellLook* rowOf(const ScreenLooks& looks, int row) {
  return looks.data() + static_cast<std::ptrdiff_t>(row - 1) * kScreenCols;
}

bool sameRow(const ScreenLooks& shown, int shownRow, const ScreenMemory& next, int nextRow) {
  const CellLook* cells = rowOf(shown, shownRow);
  for (int col = 1; col <= kScreenCols; ++col) {
    if (cells[col - 1] != lookAt(next, nextRow, col)) return false;
  }
  return true;
}

// What a row costs to write: its cells that are not plain spaces. A blank row
// is erased in a few bytes, whichever way it came.
int weightOf(const ScreenMemory& next, int row) {
  const CellLook first = lookAt(next, row, 1);
  bool uniform = (first & 0xFF) == 32;
  int text = 0;
  for (int col = 1; col <= kScreenCols; ++col) {
    const CellLook look = lookAt(next, row, col);
    if ((look & 0xFF) != 32) ++text;
    uniform = uniform && look == first;
  }
  return uniform ? 0 : text;
}

// The weight of the rows of `next` that `shown`, moved up `lines`, already has.
int keptWeight(const ScreenLooks& shown, const ScreenMemory& next,
               const std::array<int, kScrollingRows>& weights, int lines) {
  int kept = 0;
  for (int row = 1; row + lines <= kScrollingRows; ++row) {
    const int weight = weights[static_cast<std::size_t>(row - 1)];
    if (weight > 0 && sameRow(shown, row + lines, next, row)) kept += weight;
  }
  return kept;
}

}  // namespace

int scrolledLines(const ScreenLooks& shown, const ScreenMemory& next, int scrollCost) {
  std::array<int, kScrollingRows> weights{};
  for (int row = 1; row <= kScrollingRows; ++row)
    weights[static_cast<std::size_t>(row - 1)] = weightOf(next, row);
  int best = 0;
  int bestKept = keptWeight(shown, next, weights, 0) + scrollCost;
  for (int lines = 1; lines < kScrollingRows; ++lines) {
    const int kept = keptWeight(shown, next, weights, lines);
    if (kept > bestKept) {
      best = lines;
      bestKept = kept;
    }
  }
  return best;
}

bool worthScrolling(const ScreenMemory& next, RowSet kept, RowSet keptInPlace, int lines,
                    int scrollCost) {
  if (lines <= 0 || lines >= kScrollingRows) return false;
  int needed = scrollCost;  // the console's scroll wrote rows 1-24: mostly nothing to add
  for (int row = 1; row <= kScrollingRows; ++row) {
    if ((keptInPlace & rowBit(row)) != 0) needed += weightOf(next, row);
  }
  int weight = 0;
  // From the foot, where the console's latest lines are.
  for (int row = kScrollingRows - lines; row >= 1 && weight <= needed; --row) {
    if ((kept & rowBit(row)) != 0) weight += weightOf(next, row);
  }
  return weight > needed;
}

void scrollLooks(ScreenLooks& looks, int lines, CellLook blank) {
  const auto rowCells = static_cast<std::ptrdiff_t>(kScreenCols);
  CellLook* const begin = looks.data();
  CellLook* const end = begin + kScrollingRows * rowCells;
  std::copy(begin + lines * rowCells, end, begin);
  std::fill(end - lines * rowCells, end, blank);
}

}  // namespace korvat
