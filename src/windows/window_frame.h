#pragma once
// Window frames: a border in one of five character sets around a cleared
// interior, or, for any other style, a cleared area with no border.

#include <cstdint>

#include "platform/screen_memory.h"

namespace korvat {

// Draws nothing when height or width is 2 or less, whatever the style.
void WINDOWFRAME(ScreenMemory& screen, std::int16_t top, std::int16_t left, std::int16_t height,
                 std::int16_t width, std::int16_t attr, std::int16_t style);

}  // namespace korvat
