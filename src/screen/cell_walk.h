#pragma once
// Shared by the direct-video routines: cell offsets computed wide enough for
// any 16-bit arguments, and walks over the part of a text or rectangle that
// lands in screen memory, so that no call does more work than the screen holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen_memory.h"

namespace korvat::video {

using Offset = std::int64_t;

// The rectangle row step is fixed, whatever column count the mode reports.
inline constexpr Offset kRowStep = 80;
inline constexpr Offset kCells = kScreenCells;

constexpr Offset cellOffset(Offset row, Offset col) { return (row - 1) * kRowStep + (col - 1); }

constexpr Offset floorDiv(Offset a, Offset b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

constexpr std::uint8_t lowByte(std::int16_t v) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFFu);
}

// Writable cells mark their row as written.
inline std::uint8_t& charByte(ScreenMemory& s, Offset cell) {
  s.markRow(static_cast<int>(cell / kRowStep) + 1);
  return s.bytes[static_cast<std::size_t>(cell) * 2];
}
inline std::uint8_t& attrByte(ScreenMemory& s, Offset cell) {
  s.markRow(static_cast<int>(cell / kRowStep) + 1);
  return s.bytes[static_cast<std::size_t>(cell) * 2 + 1];
}
inline std::uint8_t charByte(const ScreenMemory& s, Offset cell) {
  return s.bytes[static_cast<std::size_t>(cell) * 2];
}
inline std::uint8_t attrByte(const ScreenMemory& s, Offset cell) {
  return s.bytes[static_cast<std::size_t>(cell) * 2 + 1];
}

// Writes the text's characters into consecutive cells from `first` on, in
// memory order; characters that fall off either end of the screen are dropped.
inline void writeText(ScreenMemory& s, Offset first, std::string_view text, std::int16_t attr) {
  const auto length = static_cast<Offset>(text.size());
  const Offset end = std::min(length, kCells - first);
  const std::uint8_t a = lowByte(attr);
  for (Offset i = std::max<Offset>(0, -first); i < end; ++i) {
    charByte(s, first + i) = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
    attrByte(s, first + i) = a;
  }
}

// Whether a cell that an earlier row already reached (rows wider than 80
// overlap in memory) is visited again. Fills, where the order cannot be seen,
// visit it once; copies keep the rectangle's order.
enum class Revisit { Yes, No };

// Calls visit(cell, word) for each cell of the rectangle that lies in screen
// memory and whose word (its place in the rectangle, row after row) is below
// `words`, in the rectangle's order.
template <class Visit>
void forEachCell(std::int16_t row, std::int16_t col, std::int16_t rows, std::int16_t cols,
                 Offset words, Revisit revisit, Visit&& visit) {
  if (rows < 1 || cols < 1 || words < 1) return;
  const Offset base = cellOffset(row, col);
  const Offset width = cols;
  // Only the rows whose cells [start, start + width) meet the screen.
  const Offset first = std::max<Offset>(0, floorDiv(-width - base, kRowStep) + 1);
  const Offset last =
      std::min({Offset{rows} - 1, floorDiv(kCells - 1 - base, kRowStep), (words - 1) / width});
  Offset reached = 0;  // cells below this were visited by an earlier row
  for (Offset r = first; r <= last; ++r) {
    const Offset start = base + r * kRowStep;
    Offset c = std::max<Offset>(0, -start);
    if (revisit == Revisit::No) c = std::max(c, reached - start);
    const Offset end = std::min({width, kCells - start, words - r * width});
    for (; c < end; ++c) visit(start + c, r * width + c);
    reached = std::max(reached, start + end);
  }
}

inline constexpr Offset kUnlimited = Offset{32768} * 32768;  // more words than any rectangle has

}  // namespace korvat::video
