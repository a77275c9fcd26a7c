#pragma once
// The direct-video routines: texts and rectangles written straight into the
// screen memory, in memory order, each with an explicit attribute. Rows and
// columns are 1-based, the row first. Of a character or attribute argument only
// the low byte is used. Output that falls before the first or past the last
// cell is dropped, and counts below 1 do nothing.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/screen_memory.h"

namespace korvat {

// The text's cells follow each other in memory order: past column 80 the text
// goes on at column 1 of the next row.
void QPRINT(ScreenMemory& screen, std::int16_t row, std::int16_t col, std::string_view text,
            std::int16_t attr);

// As QPRINT, starting at column (left + right) div 2 - length div 2. Only the
// text's own cells are written.
void QPRINTC(ScreenMemory& screen, std::int16_t row, std::int16_t left, std::int16_t right,
             std::string_view text, std::int16_t attr);

// Rectangles: rows x cols cells from (row, col), the row step fixed at 80 cells.
void QFILL(ScreenMemory& screen, std::int16_t row, std::int16_t col, std::int16_t rows,
           std::int16_t cols, std::int16_t ch, std::int16_t attr);

// Only the attribute bytes change; the characters stay.
void QATTR(ScreenMemory& screen, std::int16_t row, std::int16_t col, std::int16_t rows,
           std::int16_t cols, std::int16_t attr);

// Packs the rectangle into `area` as words of character + 256 x attribute, row
// after row. `area` runs from the caller's first element to the end of its
// buffer; nothing is written past its end.
void QSAVE(const ScreenMemory& screen, std::int16_t row, std::int16_t col, std::int16_t rows,
           std::int16_t cols, std::span<std::int16_t> area);

// Puts back what QSAVE packed, given the same rectangle.
void QREST(ScreenMemory& screen, std::int16_t row, std::int16_t col, std::int16_t rows,
           std::int16_t cols, std::span<const std::int16_t> area);

}  // namespace korvat
