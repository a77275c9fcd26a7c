#pragma once
// Finding the lines the console scrolled: rows 1-24 move up as one block while
// row 25 stays, so the terminal can scroll them itself instead of being sent
// every shifted row again.

#include <array>
#include <cstdint>

#include "platform/screen_memory.h"

namespace korvat {

inline constexpr int kScrollingRows = kScreenRows - 1;

// A cell as the presenter compares it (see presenter.cpp).
using CellLook = std::uint16_t;
using ScreenLooks = std::array<CellLook, kScreenCells>;

// How many lines rows 1-24 of `shown` have moved up to become those of `next`,
// when scrolling them that far saves more than `scrollCost` written cells; 0
// otherwise. Rows that come in at the bottom are taken as blank.
int scrolledLines(const ScreenLooks& shown, const ScreenLooks& next, int scrollCost);

// Moves rows 1-24 of `looks` up `lines`, filling the freed rows with `blank`.
void scrollLooks(ScreenLooks& looks, int lines, CellLook blank);

}  // namespace korvat
