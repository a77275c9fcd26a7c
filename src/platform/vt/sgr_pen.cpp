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
Rendition renditionOf(std::uint8_t attr, PenUse use, bool colour) {
  Rendition r{};
  if (!colour) {
    const NoColourRendition nc = noColourRendition(attr);
    r = {nc.bold ? 1 : 0, nc.reverse ? 1 : 0, nc.blink};
  } else {
    r = {attr & 15, (attr >> 4) & 7, (attr & 0x80) != 0};
  }
  if (use == PenUse::kErase) r.blink = false;
  return r;
}

// Without colour an erased cell shows no foreground either.
bool needsForeground(PenUse use, bool colour) {
  return use == PenUse::kGlyph || (use == PenUse::kErase && colour);
}

int backgroundParam(int bg, bool colour) {
  if (colour) return sgrBackground(bg);
  return bg != 0 ? 7 : 27;
}

// Up to six parameters: a reset, bold, foreground, background, blink.
struct Params {
  std::array<int, 6> values{};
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

// The parameters that take the foreground from `from` (-1: as after SGR 0)
// to `to`. Where bright is bold, bold is the brightness: set with a
// bright colour, cleared with a normal one, and the colour itself is 30-37.
void addForeground(Params& params, int from, int to, PenOptions options) {
  if (!options.colour) {
    params.add(to != 0 ? 1 : 22);
    return;
  }
  if (!options.brightIsBold) {
    params.add(sgrForeground(to));
    return;
  }
  const bool brightNow = from >= 8;
  const bool brightWanted = to >= 8;
  if (brightWanted != brightNow) params.add(brightWanted ? 1 : 22);
  if (from < 0 || (from & 7) != (to & 7)) params.add(sgrForeground(to & 7));
}

// Which of the pen's parts the cells drawn can show.
struct Shown {
  bool foreground;
  bool blink;
};

// After SGR 0 there is no bold and no reverse video, but no colour of ours.
Params resetParams(const Rendition& want, Shown shown, PenOptions options) {
  Params reset;
  reset.add(0);
  if (shown.foreground && (options.colour || want.fg != 0)) {
    addForeground(reset, -1, want.fg, options);
  }
  if (options.colour || want.bg != 0) reset.add(backgroundParam(want.bg, options.colour));
  if (shown.blink && want.blink) reset.add(5);
  return reset;
}

Params deltaParams(const Rendition& now, const Rendition& want, Shown shown, PenOptions options) {
  Params delta;
  if (shown.foreground && now.fg != want.fg) addForeground(delta, now.fg, want.fg, options);
  if (now.bg != want.bg) delta.add(backgroundParam(want.bg, options.colour));
  if (shown.blink && now.blink != want.blink) delta.add(want.blink ? 5 : 25);
  return delta;
}

}  // namespace

bool SgrPen::draws(std::uint8_t attr, PenUse use) const {
  const Rendition want = renditionOf(attr, use, options_.colour);
  if (!known_ || bg_ != want.bg) return false;
  if (needsForeground(use, options_.colour) && fg_ != want.fg) return false;
  return use == PenUse::kSpace || blink_ == want.blink;
}

void SgrPen::change(std::uint8_t attr, PenUse use, std::string& out) {
  if (!draws(attr, use)) changeTo(attr, use, out);
}

// Apart from the check before it, which is all most cells run: the code a
// key runs stays on few cache lines.
[[gnu::noinline]] void SgrPen::changeTo(std::uint8_t attr, PenUse use, std::string& out) {
  const Rendition want = renditionOf(attr, use, options_.colour);
  const Shown shown{needsForeground(use, options_.colour), use != PenUse::kSpace};
  const std::string byReset = resetParams(want, shown, options_).sequence();
  if (known_) {
    const std::string byDelta = deltaParams({fg_, bg_, blink_}, want, shown, options_).sequence();
    if (byDelta.size() <= byReset.size()) {
      out += byDelta;
      if (shown.foreground) fg_ = want.fg;
      if (shown.blink) blink_ = want.blink;
      bg_ = want.bg;
      return;
    }
  }
  out += byReset;
  known_ = true;
  fg_ = shown.foreground ? want.fg : (options_.colour ? kDefault : 0);
  bg_ = want.bg;
  blink_ = shown.blink && want.blink;
}

}  // namespace korvat
