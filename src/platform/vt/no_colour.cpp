/*
 * Derives reverse, bold and blink independently from an attribute byte's bit fields.
 */
#include "platform/vt/no_colour.h"

namespace korvat {

NoColourRendition noColourRendition(std::uint8_t attr) {
  constexpr unsigned kLightBackgrounds = (1U << 2) | (1U << 3) | (1U << 6) | (1U << 7);
  const unsigned fg = attr & 15U;
  // The mask drops the blink bit: 0xA0 gives 2, not 10.
  const unsigned bg = (attr >> 4) & 7U;
  return {(kLightBackgrounds & (1U << bg)) != 0, fg >= 9, (attr & 0x80) != 0};
}

}  // namespace korvat
