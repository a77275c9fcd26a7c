// Where the top window's record and a window's save area are found.
#include <algorithm>
#include <cmath>

#include "windows/toolkit.h"

namespace korvat {

std::size_t Toolkit::topSlot() const {
  // WINDOWCOUNT holds whole numbers; the clamp only keeps a stray value
  // written from outside from indexing past the tables.
  const long n = std::lround(WINDOWCOUNT);
  return static_cast<std::size_t>(std::clamp(n, 0L, long{kWindowSlots}));
}

std::span<std::int16_t> Toolkit::saveArea(std::size_t slot) {
  const long start = std::clamp(std::lround(WSAVE[slot]), 0L, long{kSaveBufferLast} + 1);
  return std::span<std::int16_t>(SAVEBUFFER).subspan(static_cast<std::size_t>(start));
}

}  // namespace korvat
