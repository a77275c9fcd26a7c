#pragma once
// How finely a number was typed: half a unit in its last typed place, the
// most by which the value it was rounded from can differ from it.

#include <string_view>

namespace korvat {

// "2.086" gives 0.0005, "2.1" 0.05, "2" and "&H2" 0.5, "2086E-3" 0.0005.
double typedHalfUnit(std::string_view line);

// How finely a stored DF was typed: 0 for a whole number (a table's whole DFs
// are exact), else half a unit in the last place of the shortest decimal that
// stores as it: 0.66 gives 0.005.
double storedHalfUnit(float value);

}  // namespace korvat
