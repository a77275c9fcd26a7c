#pragma once
// Powers of ten without std::pow: 10^0 to 10^22 are exact doubles, so each,
// and one division by each, is correctly rounded.

#include <array>
#include <cmath>

namespace korvat {

inline constexpr std::array<double, 23> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^k correctly rounded; std::pow's where |k| is beyond the table.
inline double tenToThe(long k) {
  const auto last = static_cast<long>(kPowersOfTen.size()) - 1;
  if (k >= 0 && k <= last) return kPowersOfTen[static_cast<std::size_t>(k)];
  if (k < 0 && k >= -last) return 1.0 / kPowersOfTen[static_cast<std::size_t>(-k)];
  return std::pow(10.0, static_cast<double>(k));
}

}  // namespace korvat
