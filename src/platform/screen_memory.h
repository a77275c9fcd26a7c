#pragma once
// The adapter's text buffer: 80 x 25 cells of (character, attribute), row after
// row, plus the hardware cursor. The console and the direct-video routines write
// here; only the presenter reads it for the terminal. Writes mark their rows,
// so a frame looks only at those.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace korvat {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenCols;
inline constexpr int kScreenBytes = kScreenCells * 2;

// Rows 1-24, which the console scrolls; row 25 stays.
inline constexpr int kScrollingRows = kScreenRows - 1;

// A set of rows: bit row - 1 for each.
using RowSet = std::uint32_t;
constexpr RowSet rowBit(int row) { return RowSet{1} << (row - 1); }
inline constexpr RowSet kAllRows = (RowSet{1} << kScreenRows) - 1;
inline constexpr RowSet kScrollingRowSet = (RowSet{1} << kScrollingRows) - 1;

// Calls f(row) for each row of the set, top to bottom.
template <class F>
void forEachRow(RowSet rows, F&& f) {
  for (; rows != 0; rows &= rows - 1) f(std::countr_zero(rows) + 1);
}

// What the writers did since the screen was last framed: the rows they wrote
// (every row that changed, and maybe more), how many lines the console
// scrolled rows 1-24 up, and the rows that can differ from the last frame's
// once its rows 1-24 are moved up that far. A screen never framed counts as
// written everywhere, its scroll unknown.
struct ScreenWrites {
  static constexpr int kScrollUnknown = -1;
  RowSet rows = kAllRows;
  int scrolled = kScrollUnknown;
  RowSet rowsAfterScroll = kAllRows;
};

struct ScreenMemory {
  std::array<std::uint8_t, kScreenBytes> bytes{};
  int cursorRow = 1;  // 1-based, like the console
  int cursorCol = 1;
  ScreenWrites writes;  // not part of what the screen holds

  // Cell index from 1-based row and column; callers keep them on the screen.
  static constexpr int index(int row, int col) { return (row - 1) * kScreenCols + (col - 1); }

  std::uint8_t& ch(int row, int col) {
    markRow(row);
    return bytes[static_cast<std::size_t>(index(row, col)) * 2];
  }
  std::uint8_t& attr(int row, int col) {
    markRow(row);
    return bytes[static_cast<std::size_t>(index(row, col)) * 2 + 1];
  }
  std::uint8_t ch(int row, int col) const {
    return bytes[static_cast<std::size_t>(index(row, col)) * 2];
  }
  std::uint8_t attr(int row, int col) const {
    return bytes[static_cast<std::size_t>(index(row, col)) * 2 + 1];
  }

  // For writes straight into `bytes`.
  void markRow(int row) {
    writes.rows |= rowBit(row);
    writes.rowsAfterScroll |= rowBit(row);
  }
  void markAll() { writes.rows = writes.rowsAfterScroll = kAllRows; }
  // Rows 1-24 moved up a line: what was written moves with them, and row 24
  // comes in.
  void markScroll() {
    writes.rows |= kScrollingRowSet;
    if (writes.scrolled != ScreenWrites::kScrollUnknown) ++writes.scrolled;
    const RowSet moved = (writes.rowsAfterScroll & kScrollingRowSet) >> 1;
    writes.rowsAfterScroll =
        moved | rowBit(kScrollingRows) | (writes.rowsAfterScroll & rowBit(kScreenRows));
  }
  // A frame has shown what was written.
  void markFramed() { writes = {.rows = 0, .scrolled = 0, .rowsAfterScroll = 0}; }

  bool operator==(const ScreenMemory& other) const {
    return bytes == other.bytes && cursorRow == other.cursorRow && cursorCol == other.cursorCol;
  }
};

}  // namespace korvat
