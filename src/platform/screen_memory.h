#pragma once
// The adapter's text buffer: 80 x 25 cells of (character, attribute), row after
// row, plus the hardware cursor. The console and the direct-video routines write
// here; only the presenter reads it for the terminal.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvat {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenCols;
inline constexpr int kScreenBytes = kScreenCells * 2;

struct ScreenMemory {
  std::array<std::uint8_t, kScreenBytes> bytes{};
  int cursorRow = 1;  // 1-based, like the console
  int cursorCol = 1;

  // Cell index from 1-based row and column; callers keep them on the screen.
  static constexpr int index(int row, int col) { return (row - 1) * kScreenCols + (col - 1); }

  std::uint8_t& ch(int row, int col) {
    return bytes[static_cast<std::size_t>(index(row, col)) * 2];
  }
  std::uint8_t& attr(int row, int col) {
    return bytes[static_cast<std::size_t>(index(row, col)) * 2 + 1];
  }
  std::uint8_t ch(int row, int col) const {
    return bytes[static_cast<std::size_t>(index(row, col)) * 2];
  }
  std::uint8_t attr(int row, int col) const {
    return bytes[static_cast<std::size_t>(index(row, col)) * 2 + 1];
  }

  bool operator==(const ScreenMemory&) const = default;
};

}  // namespace korvat
