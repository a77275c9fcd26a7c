#pragma once
// The terminal's current graphic rendition as far as the cells use it
// (foreground, background, blink), changed with as few parameters as will do.
// Without colour, bold stands in for the foreground and reverse video for the
// background (platform/vt/no_colour.h).

#include <cstdint>
#include <string>

namespace korvat {

class SgrPen {
 public:
  explicit SgrPen(bool colour = true) : colour_(colour) {}

  // Unknown terminal state: the next change starts with a reset.
  void forget() { known_ = false; }

  // Whether a cell of `attr` written now looks right. On a blank only the
  // background shows: its foreground and blink are invisible.
  bool draws(std::uint8_t attr, bool blank) const;

  // Appends the SGR sequence, if any is needed, after which it draws `attr`.
  void change(std::uint8_t attr, bool blank, std::string& out);

 private:
  static constexpr int kDefault = -1;  // the terminal's own colour, after SGR 0

  bool colour_;
  bool known_ = false;
  int fg_ = kDefault;
  int bg_ = kDefault;
  bool blink_ = false;
};

}  // namespace korvat
