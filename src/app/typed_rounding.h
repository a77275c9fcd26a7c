#pragma once
// How finely a number was typed: half a unit in its last typed place, the
// most by which the value it was rounded from can differ from it.

#include <string_view>

namespace korvat {

// "2.086" gives 0.0005, "2.1" 0.05, "2" and "&H2" 0.5, "2086E-3" 0.0005.
double typedHalfUnit(std::string_view line);

}  // namespace korvat
