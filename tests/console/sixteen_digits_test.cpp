#include "console/sixteen_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_case.h"

namespace korvat {
namespace {

using testing::expectEachRow;
using testing::TestCase;

// "DIGITS pointPos", as value = 0.DIGITS x 10^pointPos.
std::string shown(float magnitude) {
  const SixteenDigits d = sixteenDigits(magnitude);
  return d.digits + " " + std::to_string(d.pointPos);
}

TEST(SixteenDigits, ExactValuesRounded) {
  const std::vector<TestCase<float, std::string>> cases = {
      {1.0f, "1 1"},
      {25.0f, "25 2"},
      {0.5f, "5 0"},
      {0.1f, "1000000014901161 0"},
      {16777216.0f, "16777216 8"},
      {1e10f, "1 11"},
      {9999999198822400.0f, "99999991988224 16"},
      {1e16f, "1000000027256422 17"},  // 10000000272564224: more than sixteen digits
      {FLT_MAX, "3402823466385289 39"},
      {FLT_MIN, "1175494350822288 -37"},
      {0x1p-149f, "1401298464324817 -44"},         // the least subnormal: 105 digits
      {0x1.fffffcp-127f, "1175494210692441 -37"},  // the largest subnormal
      // a 17th digit of 5 and nothing after: ties go to the even digit
      {std::bit_cast<float>(0x36980000u), "4529953002929688 -5"},  // ...2929687|5
      {std::bit_cast<float>(0x37240000u), "9775161743164062 -5"},  // ...4062|5
  };
  expectEachRow(cases, shown);
}

// The C library's "%.15e" of the same exact value, where that is at hand.
std::string libraryDigits(float magnitude) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15e", static_cast<double>(magnitude));
  std::string digits = std::string(text, 1) + std::string(text + 2, 15);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits + " " + std::to_string(std::atoi(text + 18) + 1);
}

// Every 9973rd single above zero, all exponents and both kinds of mantissa.
TEST(SixteenDigits, AgreesWithTheCLibraryAcrossTheSingles) {
  for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 9973) {
    const auto value = std::bit_cast<float>(bits);
    ASSERT_EQ(shown(value), libraryDigits(value)) << "for the bits " << std::hex << bits;
  }
}

}  // namespace
}  // namespace korvat
