#pragma once
// Window positions are sums of 16-bit values. A sum that leaves the 16-bit
// range would overflow in the toolkit's integer arithmetic; there the operation
// that needs it writes nothing, rather than wrapping onto some other cell.

#include <cstdint>
#include <limits>

namespace korvat {

constexpr bool fitsInt16(long long v) {
  return v >= std::numeric_limits<std::int16_t>::min() &&
         v <= std::numeric_limits<std::int16_t>::max();
}

// For values already checked with fitsInt16.
constexpr std::int16_t i16(long long v) { return static_cast<std::int16_t>(v); }

}  // namespace korvat
