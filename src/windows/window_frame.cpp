// WINDOWFRAME: the border pieces one by one, then the interior.
#include "windows/window_frame.h"

#include <array>
#include <string_view>

#include "screen/direct_video.h"
#include "windows/int16_range.h"

namespace korvat {
namespace {

struct FrameChars {
  char topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight;
};

constexpr char cp(int code) { return static_cast<char>(code); }

// Code page 437 codes for styles 1 to 5.
constexpr std::array<FrameChars, 5> kFrames = {{
    {cp(218), cp(196), cp(191), cp(179), cp(179), cp(192), cp(196), cp(217)},  // single
    {cp(201), cp(205), cp(187), cp(186), cp(186), cp(200), cp(205), cp(188)},  // double
    {cp(214), cp(196), cp(183), cp(186), cp(186), cp(211), cp(196), cp(189)},  // double sides
    {cp(213), cp(205), cp(184), cp(179), cp(179), cp(212), cp(205), cp(190)},  // double top/bottom
    {cp(17), cp(205), cp(187), cp(186), cp(186), cp(200), cp(205), cp(188)},   // pointer corner
}};

constexpr std::int16_t kBlank = 32;

// Goes through unsigned char so that codes above 127 stay positive where char is signed: 218, held
// there as -38, comes back as 218.
std::int16_t code(char c) { return static_cast<std::int16_t>(static_cast<unsigned char>(c)); }

void corner(ScreenMemory& s, int row, int col, const char& c, std::int16_t attr) {
  QPRINT(s, i16(row), i16(col), std::string_view(&c, 1), attr);
}

// Expects a size that passes frameDraws and bottom and right edges that fit 16 bits, because i16
// narrows without checking. Both edges are inclusive: top 5 with height 4 gives bottom 8, leaving
// rows 6 and 7, height - 2 of them, for the sides and the interior. No two pieces share a row and
// column, so their order does not affect the result.
void border(ScreenMemory& s, int top, int left, int height, int width, std::int16_t attr,
            const FrameChars& f) {
  const int bottom = top + height - 1;
  const int right = left + width - 1;
  corner(s, top, left, f.topLeft, attr);
  QFILL(s, i16(top), i16(left + 1), 1, i16(width - 2), code(f.top), attr);
  corner(s, top, right, f.topRight, attr);
  QFILL(s, i16(top + 1), i16(left), i16(height - 2), 1, code(f.left), attr);
  QFILL(s, i16(top + 1), i16(right), i16(height - 2), 1, code(f.right), attr);
  corner(s, bottom, left, f.bottomLeft, attr);
  QFILL(s, i16(bottom), i16(left + 1), 1, i16(width - 2), code(f.bottom), attr);
  corner(s, bottom, right, f.bottomRight, attr);
  QFILL(s, i16(top + 1), i16(left + 1), i16(height - 2), i16(width - 2), kBlank, attr);
}

}  // namespace

void WINDOWFRAME(ScreenMemory& screen, std::int16_t top, std::int16_t left, std::int16_t height,
                 std::int16_t width, std::int16_t attr, std::int16_t style) {
  if (!frameDraws(height, width)) return;
  // A borderless area needs no edge sums here, and QFILL drops what lies off the screen, so this
  // case comes before the range check.
  if (style < 1 || style > static_cast<int>(kFrames.size())) {
    QFILL(screen, top, left, height, width, kBlank, attr);
    return;
  }
  // With top 32767 and height 3 the bottom row would be 32769, which i16 would wrap to a negative
  // row; the whole frame is skipped instead.
  if (!fitsInt16(top + height - 1) || !fitsInt16(left + width - 1)) return;  // off any screen
  border(screen, top, left, height, width, attr, kFrames[static_cast<std::size_t>(style - 1)]);
}

}  // namespace korvat
