#include "app/typed_rounding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/powers_of_ten.h"

namespace korvat {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

// The exponent after "E" or "D" at i, 0 when there is none.
long exponentAt(std::string_view s, std::size_t i) {
  if (i >= s.size() || std::string_view("EeDd").find(s[i]) == std::string_view::npos) return 0;
  std::size_t start = i + 1;
  if (start < s.size() && (s[start] == '+' || s[start] == '-')) ++start;
  const std::size_t end = skipDigits(s, start);
  if (end == start) return 0;
  // Digits past any sensible exponent only make the unit vanish or explode alike.
  const std::string digits(s.substr(start, std::min<std::size_t>(end - start, 6)));
  const long value = std::strtol(digits.c_str(), nullptr, 10);
  return s[i + 1] == '-' ? -value : value;
}

}  // namespace

double typedHalfUnit(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t\n");
  if (i == std::string_view::npos || line[i] == '&') return 0.5;  // whole numbers
  if (line[i] == '+' || line[i] == '-') ++i;
  i = skipDigits(line, i);
  long decimals = 0;
  if (i < line.size() && line[i] == '.') {
    const std::size_t end = skipDigits(line, i + 1);
    decimals = static_cast<long>(end - i - 1);
    i = end;
  }
  return 0.5 * tenToThe(exponentAt(line, i) - decimals);
}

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
      return typedHalfUnit(std::string_view(buffer, static_cast<std::size_t>(length)));
  }
  return 0;
}

}  // namespace korvat
