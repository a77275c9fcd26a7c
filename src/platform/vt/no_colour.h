#pragma once
// How a cell's attribute is drawn when no colour may be used (NO_COLOR): what
// the colours told apart stays apart through reverse video and bold.
//
// - Light backgrounds (green, cyan, brown, light grey) are reverse video, dark
//   ones (black, blue, red, magenta) are not: the desktop and the menu bar
//   stand out from the windows, the shadows and the plain console.
// - Bright foregrounds (light blue to white) are bold; dark grey, which the PC
//   draws dimmer than light grey, is not.
// - Blink stays blink.
// On a blank only the reverse video can be seen.

#include <cstdint>

namespace korvat {

struct NoColourRendition {
  bool reverse = false;
  bool bold = false;
  bool blink = false;
  bool operator==(const NoColourRendition&) const = default;
};

NoColourRendition noColourRendition(std::uint8_t attr);

}  // namespace korvat
