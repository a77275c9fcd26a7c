#pragma once
// Attribute bytes from the console's colour numbers.

#include <cstdint>

namespace korvat {

// foreground + 16 x background, plus 112 for a blinking foreground (16-31),
// which moves its blink bit into bit 7. A background of 8-15 sets bit 7 too.
// Only the low byte reaches the screen; the result keeps 16 bits, wrapping.
constexpr std::int16_t ATTR(std::int16_t foreground, std::int16_t background) {
  int r = foreground + 16 * background;
  if (foreground > 15) r += 112;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(r));
}

}  // namespace korvat
