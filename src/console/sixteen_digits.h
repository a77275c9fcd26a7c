#pragma once
// A single's exact binary value rounded to sixteen significant digits, ties to
// even: the form the console prints and lays numbers out from.

#include <string>

namespace korvat {

struct SixteenDigits {
  std::string digits;  // without trailing zeros
  int pointPos = 0;    // value = 0.DIGITS x 10^pointPos
};

// For a finite magnitude above zero.
SixteenDigits sixteenDigits(float magnitude);

}  // namespace korvat
