#pragma once
// Window frames: a border in one of five character sets around a cleared
// interior, or, for any other style, a cleared area with no border.

#include <cstdint>

#include "platform/screen_memory.h"

namespace korvat {

// Whether a frame of this size shows anything: one of 2 rows or 2 columns or
// fewer draws nothing, whatever the style.
constexpr bool frameDraws(int height, int width) { return height > 2 && width > 2; }

void WINDOWFRAME(ScreenMemory& screen, std::int16_t top, std::int16_t left, std::int16_t height,
                 std::int16_t width, std::int16_t attr, std::int16_t style);

}  // namespace korvat
