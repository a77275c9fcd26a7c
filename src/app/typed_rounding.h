#pragma once
// How finely a stored number was typed, when only the stored value is left;
// a typed line's own half unit is the reader's (TypedNumber::halfUnit).

namespace korvat {

// How finely a stored DF was typed: 0 for a whole number (a table's whole DFs
// are exact), else half a unit in the last place of the shortest decimal that
// stores as it: 0.66 gives 0.005.
double storedHalfUnit(float value);

}  // namespace korvat
