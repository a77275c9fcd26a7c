#include "app/typed_rounding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "console/read_number.h"

namespace korvat {

double storedHalfUnit(float value) {
  if (!std::isfinite(value) || value == std::floor(value)) return 0;
  // The fewest decimals that store as it (std::to_chars would bring a third of
  // a megabyte of tables into the static program).
  char buffer[96];
  for (int decimals = 1; decimals <= 60; ++decimals) {
    const int length =
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    float back = 0;
    const char* end = buffer + length;
    if (std::from_chars(buffer, end, back).ptr == end && back == value)
      return readTyped(std::string_view(buffer, static_cast<std::size_t>(length))).halfUnit();
  }
  return 0;
}

}  // namespace korvat
