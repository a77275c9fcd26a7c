#pragma once
// Finding the lines the console scrolled: rows 1-24 move up as one block while
// row 25 stays, so the terminal can scroll them itself instead of being sent
// every shifted row again.

#include <array>
#include <cstdint>

#include "platform/screen_memory.h"

namespace korvat {

// A cell as it looks: the character in the low byte, the attribute in the high
// one. Blanks keep only their background, since foreground and blink cannot be
// seen on them; so two cells look alike exactly when their looks are equal.
using CellLook = std::uint16_t;
using ScreenLooks = std::array<CellLook, kScreenCells>;

constexpr bool isBlankCell(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

constexpr CellLook cellLook(std::uint8_t code, std::uint8_t attr) {
  if (isBlankCell(code)) return static_cast<CellLook>(32 | ((attr & 0x70) << 8));
  return static_cast<CellLook>(code | (attr << 8));
}

inline CellLook lookAt(const ScreenMemory& screen, int row, int col) {
  return cellLook(screen.ch(row, col), screen.attr(row, col));
}

// How many lines rows 1-24 of `shown` have moved up to become those of `next`,
// when scrolling them that far saves more than `scrollCost` written cells; 0
// otherwise. Rows that come in at the bottom are taken as blank.
int scrolledLines(const ScreenLooks& shown, const ScreenMemory& next, int scrollCost);

// Whether scrolling rows 1-24 up the `lines` the console scrolled them keeps
// more than `scrollCost` written cells more than not scrolling: `kept` are the
// rows of `next` the scroll brings into place, `keptInPlace` those that show
// already.
bool worthScrolling(const ScreenMemory& next, RowSet kept, RowSet keptInPlace, int lines,
                    int scrollCost);

// Moves rows 1-24 of `looks` up `lines`, filling the freed rows with `blank`.
void scrollLooks(ScreenLooks& looks, int lines, CellLook blank);

}  // namespace korvat
