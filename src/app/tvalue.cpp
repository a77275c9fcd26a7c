/*
 * Measures from the upper row: the slope between the rows times the desired DF's distance from
 * that row, added to its T.
 */
#include "app/tvalue.h"

#include <cmath>
#include <limits>

namespace korvat {

TValueOutcome computeTValue(InterpolationData& v) {
  // Intermediates in extended precision; only the result is rounded to single.
  const long double d = static_cast<long double>(v.UPPERDF) - v.LOWERDF;
  const long double r = static_cast<long double>(v.UPPERT) - v.LOWERT;
  if (d == 0) return TValueOutcome::DivisionByZero;
  const long double s = r / d;
  const long double e = static_cast<long double>(v.DESIREDDF) - v.UPPERDF;
  const long double p = s * e;
  const long double t = p + v.UPPERT;
  const auto stored = static_cast<float>(t);
  // A finite long double can still overflow a float, so the narrowed value is tested.
  if (!std::isfinite(stored)) return TValueOutcome::Overflow;
  v.TVALUE = stored;
  return TValueOutcome::Ok;
}

}  // namespace korvat
