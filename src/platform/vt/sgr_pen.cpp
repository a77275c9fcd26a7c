/*
 * Turns a cell's attribute into SGR output while mirroring what the terminal has in force. draws()
 * compares the wanted rendition with that mirror; change() sends the shorter of a difference and a
 * rebuild from SGR 0, then updates the mirror. SGR written by other code must be followed by
 * forget(), or the next difference starts from a wrong state.
 */
#include "platform/vt/sgr_pen.h"

#include <array>
#include <cstddef>

#include "platform/vt/ansi_colours.h"
#include "platform/vt/no_colour.h"

namespace korvat {
namespace {

struct Rendition {
  int fg;
  int bg;
  bool blink;
};

// Without colour, fg is bold (0 or 1) and bg reverse video (0 or 1).
Rendition renditionOf(std::uint8_t attr, bool colour) {
  if (!colour) {
    const NoColourRendition r = noColourRendition(attr);
    return {r.bold ? 1 : 0, r.reverse ? 1 : 0, r.blink};
  }
  // Attribute 9Eh, for example, gives foreground 14, background 1 and blink on.
  return {attr & 15, (attr >> 4) & 7, (attr & 0x80) != 0};
}

int foregroundParam(int fg, bool colour) {
  if (colour) return sgrForeground(fg);
  return fg != 0 ? 1 : 22;
}

int backgroundParam(int bg, bool colour) {
  if (colour) return sgrBackground(bg);
  return bg != 0 ? 7 : 27;
}

// Up to four parameters: a reset, foreground, background, blink.
struct Params {
  std::array<int, 4> values{};
  std::size_t count = 0;

  void add(int value) { values[count++] = value; }

  std::string sequence() const {
    std::string s = "\x1b[";
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) s += ';';
      s += std::to_string(values[i]);
    }
    return s + 'm';
  }
};

}  // namespace

bool SgrPen::draws(std::uint8_t attr, bool blank) const {
  const Rendition want = renditionOf(attr, colour_);
  if (!known_ || bg_ != want.bg) return false;
  return blank || (fg_ == want.fg && blink_ == want.blink);
}

void SgrPen::change(std::uint8_t attr, bool blank, std::string& out) {
  if (draws(attr, blank)) return;
  const Rendition want = renditionOf(attr, colour_);

  // After SGR 0 there is no bold and no reverse video, but no colour of ours.
  Params reset;
  reset.add(0);
  if (!blank && (colour_ || want.fg != 0)) reset.add(foregroundParam(want.fg, colour_));
  if (colour_ || want.bg != 0) reset.add(backgroundParam(want.bg, colour_));
  if (!blank && want.blink) reset.add(5);

  // Never empty once the pen is known, since draws() has found a difference; an empty list would
  // send ESC [ m, which is a reset. Without colour, going from bold to plain costs ESC [ 22 m as a
  // difference but only ESC [ 0 m as a reset, so the reset wins.
  Params delta;
  if (known_) {
    if (!blank && fg_ != want.fg) delta.add(foregroundParam(want.fg, colour_));
    if (bg_ != want.bg) delta.add(backgroundParam(want.bg, colour_));
    if (!blank && blink_ != want.blink) delta.add(want.blink ? 5 : 25);
    std::string byDelta = delta.sequence();
    std::string byReset = reset.sequence();
    if (byDelta.size() <= byReset.size()) {
      out += byDelta;
      if (!blank) {
        fg_ = want.fg;
        blink_ = want.blink;
      }
      bg_ = want.bg;
      return;
    }
  }
  out += reset.sequence();
  known_ = true;
  // A blank sends no foreground, so in colour the terminal is left with its own, and kDefault
  // matches no attribute: the next visible character sends its foreground. Without colour, 0 is
  // exact, as SGR 0 ends bold.
  fg_ = blank ? (colour_ ? kDefault : 0) : want.fg;
  bg_ = want.bg;
  blink_ = !blank && want.blink;
}

}  // namespace korvat
