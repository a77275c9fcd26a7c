// The result line's layout for any two stored values: each field keeps its
// width and shows the value to within half a unit of its last decimal, or
// overflows into "%" and the printed form; the printed form reads back as the
// same single value.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/print_using.h"
#include "fuzz_input.h"

namespace {

using korvat::numberText;
using korvat::printUsing;

constexpr std::string_view kTemplate = "####.###   #####.###";
constexpr std::string_view kGap = "   ";

using korvat::fuzz::check;

// " 25 ", "-1.5 ", " .1000000014901161 ", " 1.5E+020 ": the text between the
// sign place and the closing blank reads back as the value.
void checkNumberText(float value) {
  const std::string text = numberText(value);
  check(text.size() >= 3 && text.back() == ' ');
  check(text.front() == (value < 0 ? '-' : ' '));
  const std::string digits = text.substr(1, text.size() - 2);
  check(digits.find_first_not_of("0123456789.E+-") == std::string::npos);
  check(digits.front() != '0' || digits == "0");
  char* end = nullptr;
  const float back = std::strtof(digits.c_str(), &end);
  check(end == digits.c_str() + digits.size());
  check((value < 0 ? -back : back) == value);
}

// Lays out `value` by a field of `integers` + "." + 3 decimals at the start of
// `out`; returns how many characters the field took.
std::size_t checkField(std::string_view out, float value, std::size_t integers) {
  const std::size_t width = integers + 4;
  const double limit = std::pow(10.0, static_cast<double>(integers - (value < 0 ? 1 : 0)));
  if (!out.empty() && out.front() == '%') {
    std::string overflow = "%" + numberText(value);
    if (value >= 0) overflow.erase(1, 1);  // no blank for the sign
    check(out.substr(0, overflow.size()) == overflow);
    // Only a value whose rounded integer part cannot fit overflows.
    check(std::fabs(static_cast<double>(value)) >= limit - 0.0005 * (1 + 1e-9));
    return overflow.size();
  }
  check(out.size() >= width);
  const std::string field(out.substr(0, width));
  check(field[integers] == '.');
  const std::size_t first = field.find_first_not_of(' ');
  check(first < integers);
  check(field.find_first_not_of("-0123456789", first) == integers);
  check(field.find('-', first + 1) > integers);
  const double shown = std::strtod(field.c_str() + first, nullptr);
  const double exact = value;
  check(std::fabs(shown - exact) <= 0.0005 * (1 + 1e-9) + std::fabs(exact) * 1e-15);
  check(std::fabs(exact) < limit);
  return width;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 * sizeof(float)) return 0;
  std::array<float, 2> values{};
  std::memcpy(values.data(), data, sizeof values);
  // A stored value is never infinite or NaN: storing those is an overflow.
  if (!std::isfinite(values[0]) || !std::isfinite(values[1])) return 0;

  checkNumberText(values[0]);
  checkNumberText(values[1]);
  const std::string out = printUsing(kTemplate, values);
  const std::string_view rest(out);
  const std::size_t first = checkField(rest, values[0], 4);
  check(rest.substr(first, kGap.size()) == kGap);
  const std::size_t second = checkField(rest.substr(first + kGap.size()), values[1], 5);
  check(first + kGap.size() + second == out.size());
  return 0;
}
