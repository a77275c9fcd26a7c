#pragma once
// The number a prompted input line stands for, and its storing in a
// single-precision variable. Typed numbers are never refused: text that is not
// a number reads as 0 or as its numeric beginning.

#include <optional>
#include <string_view>

namespace korvat {

// The value of a typed line, correctly rounded to double, before it is stored.
// Always finite.
double readTypedNumber(std::string_view line);

// Stores a value in single precision; nullopt when it lies beyond the single
// range (overflow). Values too small for single precision become the nearest
// float, possibly 0.
std::optional<float> storeSingle(double value);

}  // namespace korvat
