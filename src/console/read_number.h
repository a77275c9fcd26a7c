#pragma once
// The number a prompted input line stands for, and its storing in a
// single-precision variable. Typed numbers are never refused: text that is not
// a number reads as 0 or as its numeric beginning.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvat {

// A typed line as read: its value, how finely it was typed, and how much of
// the line the number took.
struct TypedNumber {
  double value = 0;            // correctly rounded to double; always finite
  std::int64_t lastPlace = 0;  // the power of ten of the last typed digit: -3 for "2.086"
  std::size_t end = 0;         // where the reading stopped, leading blanks included

  // Half a unit in the last typed place, the most by which what was rounded
  // to the typed number can differ from it: "2.1" 0.05, "2" and "&H2" 0.5,
  // "2086E-3" 0.0005.
  double halfUnit() const;
  // Whether `line` (the line read) goes on after the number with more than blanks.
  bool leavesText(std::string_view line) const;
};

TypedNumber readTyped(std::string_view line);

// The value of a typed line, correctly rounded to double, before it is stored.
// Always finite.
inline double readTypedNumber(std::string_view line) { return readTyped(line).value; }

// Stores a value in single precision; nullopt when it lies beyond the single
// range (overflow). Values too small for single precision become the nearest
// float, possibly 0.
std::optional<float> storeSingle(double value);

}  // namespace korvat
