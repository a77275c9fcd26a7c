#include "platform/vt/sgr_pen.h"

#include <array>
#include <cstddef>

#include "platform/vt/ansi_colours.h"

namespace korvat {
namespace {

struct Rendition {
  int fg;
  int bg;
  bool blink;
};

Rendition renditionOf(std::uint8_t attr) {
  return {attr & 15, (attr >> 4) & 7, (attr & 0x80) != 0};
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
  const Rendition want = renditionOf(attr);
  if (!known_ || bg_ != want.bg) return false;
  return blank || (fg_ == want.fg && blink_ == want.blink);
}

void SgrPen::change(std::uint8_t attr, bool blank, std::string& out) {
  if (draws(attr, blank)) return;
  const Rendition want = renditionOf(attr);

  Params reset;
  reset.add(0);
  if (!blank) reset.add(sgrForeground(want.fg));
  reset.add(sgrBackground(want.bg));
  if (!blank && want.blink) reset.add(5);

  Params delta;
  if (known_) {
    if (!blank && fg_ != want.fg) delta.add(sgrForeground(want.fg));
    if (bg_ != want.bg) delta.add(sgrBackground(want.bg));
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
  fg_ = blank ? kDefault : want.fg;
  bg_ = want.bg;
  blink_ = !blank && want.blink;
}

}  // namespace korvat
