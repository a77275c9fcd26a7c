#pragma once
// The terminal's current graphic rendition as far as the cells use it
// (foreground, background, blink), changed with as few parameters as will do.
// Without colour, bold stands in for the foreground and reverse video for the
// background (platform/vt/no_colour.h). On a terminal of 8 colours, bright
// foregrounds are bold ones, and bold goes off as soon as a normal one follows.

#include <cstdint>
#include <string>

namespace korvat {

// What the next cells written in the pen show of it.
enum class PenUse : std::uint8_t {
  kGlyph,  // a character: foreground, background and blink
  kSpace,  // a space written: only the background can be seen
  kErase,  // cells the terminal fills (erase, scroll): the background and the
           // foreground, in which a console draws its cursor; no blink
};

struct PenOptions {
  bool colour = true;
  bool brightIsBold = false;  // bright foregrounds as SGR 1 with 30-37
};

class SgrPen {
 public:
  explicit SgrPen(PenOptions options = {}) : options_(options) {}

  // Unknown terminal state: the next change starts with a reset.
  void forget() { known_ = false; }

  // Whether cells of `attr` written now in the way `use` looks right.
  bool draws(std::uint8_t attr, PenUse use) const;

  // Appends the SGR sequence, if any is needed, after which it draws `attr`.
  void change(std::uint8_t attr, PenUse use, std::string& out);

 private:
  static constexpr int kDefault = -1;  // the terminal's own colour, after SGR 0

  void changeTo(std::uint8_t attr, PenUse use, std::string& out);

  PenOptions options_;
  bool known_ = false;
  int fg_ = kDefault;
  int bg_ = kDefault;
  bool blink_ = false;
};

}  // namespace korvat
