// Typed lines read as numbers and stored in single precision: any line gives a
// finite value, whatever follows the number changes nothing, the text the
// reading took reads alone as the same number typed as finely, plain decimal
// forms agree with the C library, and storing fails only beyond the float range.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "console/read_number.h"
#include "fuzz_input.h"

namespace {

using korvat::readTypedNumber;
using korvat::storeSingle;

using korvat::fuzz::check;

bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void checkStore(double value) {
  const std::optional<float> stored = storeSingle(value);
  if (!stored) {
    check(!(std::fabs(value) <= FLT_MAX));
    return;
  }
  check(std::isfinite(*stored));
  check(*stored == static_cast<float>(value));
}

// Blanks, then [+-]digits[.digits][E|D[+-]ddd] to the end, at most 15 mantissa
// digits: the form strtod reads too. Gives the C library's text, or nothing.
std::optional<std::string> plainDecimal(std::string_view line, long& power) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
  std::string text;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) text += line[i++];
  int digits = 0;
  long afterPoint = 0;
  bool point = false;
  for (; i < line.size(); ++i) {
    if (isDigit(line[i])) {
      ++digits;
      if (point) ++afterPoint;
    } else if (line[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    text += line[i];
  }
  if (digits == 0 || digits > 15) return std::nullopt;
  long exponent = 0;
  if (i < line.size() && std::string_view("EeDd").find(line[i]) != std::string_view::npos) {
    ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    int count = 0;
    for (; i < line.size() && isDigit(line[i]) && count < 4; ++i, ++count)
      exponent = exponent * 10 + (line[i] - '0');
    if (count > 3) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  if (i != line.size()) return std::nullopt;
  power = exponent - afterPoint;
  return text + "e" + std::to_string(exponent);
}

void checkAgainstLibrary(std::string_view line, double value) {
  long power = 0;
  const std::optional<std::string> text = plainDecimal(line, power);
  if (!text) return;
  if (power > 306 || power < -306) {
    check(value == 0.0);
    return;
  }
  double expected = std::strtod(text->c_str(), nullptr);
  // Beyond the double range the reader gives the largest double.
  if (std::isinf(expected)) expected = std::copysign(std::numeric_limits<double>::max(), expected);
  check(value == expected);
}

void checkRadixWord(std::string_view line, double value) {
  const std::size_t first = line.find_first_not_of(" \t\n");
  if (first == std::string_view::npos || line[first] != '&') return;
  check(value == std::trunc(value) && value >= -32768.0 && value <= 32767.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const korvat::TypedNumber number = korvat::readTyped(line);
  const double value = number.value;
  check(sameDouble(readTypedNumber(line), value));
  check(std::isfinite(value));
  check(number.end <= line.size());
  const korvat::TypedNumber taken = korvat::readTyped(line.substr(0, number.end));
  check(sameDouble(taken.value, value) && taken.lastPlace == number.lastPlace);
  check(taken.end == number.end && !taken.leavesText(line.substr(0, number.end)));
  checkStore(value);
  checkAgainstLibrary(line, value);
  checkRadixWord(line, value);

  // Reading stops at the first character that fits nothing; the rest is ignored.
  const std::string longer = std::string(line) + "z" + std::string(line);
  const korvat::TypedNumber further = korvat::readTyped(longer);
  check(sameDouble(further.value, value) && further.lastPlace == number.lastPlace);
  check(further.end == number.end && further.leavesText(longer));

  // Storing any finite double, not only what the reader makes.
  if (size >= sizeof(double)) {
    double raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    if (std::isfinite(raw)) checkStore(raw);
  }
  return 0;
}
