#pragma once
// T on the straight line through the two table rows.

#include "app/interpolation_data.h"

namespace korvat {

enum class TValueOutcome { Ok, DivisionByZero, Overflow };

// Sets TVALUE from the five typed values; on a failure TVALUE is left alone.
TValueOutcome computeTValue(InterpolationData& v);

}  // namespace korvat
