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

int scrolledLines(const ScreenLooks& shown, const ScreenMemory& next, int scrollCost,
                  int lines) {
  if (lines == 0 || lines >= kScrollingRows) return 0;
  std::array<int, kScrollingRows> weights{};
  for (int row = 1; row <= kScrollingRows; ++row)
    weights[static_cast<std::size_t>(row - 1)] = weightOf(next, row);
  int best = 0;
  int bestKept = keptWeight(shown, next, weights, 0) + scrollCost;
  const int first = lines == kAnyLines ? 1 : lines;
  const int last = lines == kAnyLines ? kScrollingRows - 1 : lines;
  for (int tried = first; tried <= last; ++tried) {
    const int kept = keptWeight(shown, next, weights, tried);
    if (kept > bestKept) {
      best = tried;
      bestKept = kept;
    }
  }
  return best;
}

void scrollLooks(ScreenLooks& looks, int lines, CellLook blank) {
  const auto rowCells = static_cast<std::ptrdiff_t>(kScreenCols);
  CellLook* const begin = looks.data();
  CellLook* const end = begin + kScrollingRows * rowCells;
  std::copy(begin + lines * rowCells, end, begin);
  std::fill(end - lines * rowCells, end, blank);
}

}  // namespace korvat
