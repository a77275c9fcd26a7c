#include "console/read_number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/test_case.h"

namespace korvat {
namespace {

using namespace std::string_literals;
using testing::expectEachRow;
using testing::TestCase;

TEST(ReadNumber, TypedTexts) {
  const std::vector<TestCase<std::string, double>> cases = {
      // what stops the reading
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"1,000", 1},
      {"1 2", 1},
      {"1.2.3", 1.2},
      {"1e2e3", 100},
      {"7\x80", 7},
      {"\xff"
       "5",
       0},
      {"3\0"
       "4"s,
       3},
      {"\0"
       "5"s,
       0},
      // leading blanks, TABs and line feeds only
      {" 2.5", 2.5},
      {"\t\n 7", 7},
      {"\r7", 0},
      // signs and points
      {"-0", 0},
      {"-2.5", -2.5},
      {"+.5e+1", 5},
      {".5", 0.5},
      {"5.", 5},
      {"00.25", 0.25},
      {".", 0},
      {"+", 0},
      {"-", 0},
      {"--1", 0},
      {"+-1", 0},
      {"- 1", 0},
      {"E5", 0},
      // exponents
      {"1D2", 100},
      {"1d2", 100},
      {"1e-3", 0.001},
      {"1E+2", 100},
      {"2.5e", 2.5},
      {"2.5E+", 2.5},
      {"2.5d-x", 2.5},
      {"1E0000000000000000005", 1e5},
      {"1E99999999999999999999999", 0},
      {"1E-99999999999999999999999", 0},
      // the 18-digit limit: leading zeros are no digits, trailing zeros are
      {"123456789012345678", 123456789012345678.0},
      {"1234567890123456789", 0},
      {"000000000000000000001", 1},
      {"0.000000000000000000001", 1e-21},
      {"100000000000000000", 1e17},
      {"1000000000000000000", 0},
      {"1.00000000000000000", 1},
      {"1.000000000000000000", 0},
      // the power limit, on exponent minus digits after the point
      {"1E306", 1e306},
      {"1E307", 0},
      {"1E-306", 1e-306},
      {"1E-307", 0},
      {"0.1E-305", 1e-306},
      {"0.1E-306", 0},
      {"10E305", 1e306},
      {"0E400", 0},
      // correct rounding where digit-by-digit arithmetic goes wrong
      {"2.086", 2.086},
      {"9007199254740993", 9007199254740992.0},
      {"123456789012345678E-300", 123456789012345678e-300},
      {"999999999999999999E306", DBL_MAX},  // beyond double: still an overflow when stored
      // "&" words, 16 bits taken as signed
      {"&H10", 16},
      {"&h1f", 31},
      {" &HaB", 171},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H0000FFFF", -1},
      {"&H10000", 0},
      {"&HFFFFFFFFFFFFFFFFFFFF", 0},
      {"&O17", 15},
      {"&o17", 15},
      {"&Q17", 15},
      {"&q17", 15},
      {"&17", 15},
      {"&18", 1},
      {"&O177777", -1},
      {"&O200000", 0},
      {"&B101", 5},
      {"&b1012", 5},
      {"&B1111111111111111", -1},
      {"&B10000000000000000", 0},
      {"&", 0},
      {"&H", 0},
      {"&HG", 0},
      {"&H-1", 0},
      {"-&H10", 0},
      {"&H1.5", 1},
  };
  expectEachRow(cases, readTypedNumber);
}

// How finely each was typed, and what the reading left over: the check's half
// unit and its warning come from this one reading.
TEST(ReadNumber, LastTypedPlaceAndWhereTheReadingStopped) {
  const struct {
    std::string typed;
    double halfUnit;
    std::string_view read;  // the text the number took, leading blanks included
    bool leavesText;
  } cases[] = {
      {.typed = "2.086", .halfUnit = 0.0005, .read = "2.086", .leavesText = false},
      {.typed = "2.1", .halfUnit = 0.05, .read = "2.1", .leavesText = false},
      {.typed = " -2.50  ", .halfUnit = 0.005, .read = " -2.50", .leavesText = false},
      {.typed = "2\t\0"s, .halfUnit = 0.5, .read = "2", .leavesText = false},
      {.typed = "&H2", .halfUnit = 0.5, .read = "&H2", .leavesText = false},
      {.typed = "&H1FZ", .halfUnit = 0.5, .read = "&H1F", .leavesText = true},
      {.typed = "2086E-3", .halfUnit = 0.0005, .read = "2086E-3", .leavesText = false},
      // exponent digits as many as typed: no cap that a longer form slips past
      {.typed = "2024E-0000003", .halfUnit = 0.0005, .read = "2024E-0000003", .leavesText = false},
      {.typed = "2.086D1", .halfUnit = 0.005, .read = "2.086D1", .leavesText = false},
      {.typed = "2.086e", .halfUnit = 0.0005, .read = "2.086e", .leavesText = false},
      {.typed = "12abc", .halfUnit = 0.5, .read = "12", .leavesText = true},
      {.typed = "2.O42", .halfUnit = 0.5, .read = "2.", .leavesText = true},
      {.typed = "2,042", .halfUnit = 0.5, .read = "2", .leavesText = true},
      {.typed = "2.042x", .halfUnit = 0.0005, .read = "2.042", .leavesText = true},
      {.typed = "2 5", .halfUnit = 0.5, .read = "2", .leavesText = true},
      {.typed = "3\0"
                "4"s,
       .halfUnit = 0.5,
       .read = "3",
       .leavesText = true},
      {.typed = ".5", .halfUnit = 0.05, .read = ".5", .leavesText = false},
      {.typed = "abc", .halfUnit = 0.5, .read = "", .leavesText = true},
      {.typed = "", .halfUnit = 0.5, .read = "", .leavesText = false},
      {.typed = "  ", .halfUnit = 0.5, .read = "  ", .leavesText = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.typed));
    const TypedNumber number = readTyped(c.typed);
    EXPECT_DOUBLE_EQ(number.halfUnit(), c.halfUnit);
    EXPECT_EQ(std::string_view(c.typed).substr(0, number.end), c.read);
    EXPECT_EQ(number.leavesText(c.typed), c.leavesText);
  }
}

TEST(ReadNumber, LongLines) {
  const std::string mib(1 << 20, '0');
  EXPECT_EQ(readTypedNumber(mib + "5"), 5);
  EXPECT_EQ(readTypedNumber("0." + mib + "1"), 0);  // power far below -306
  EXPECT_EQ(readTypedNumber(std::string(1 << 20, '9')), 0);
  EXPECT_EQ(readTypedNumber(std::string(1 << 20, ' ') + "8"), 8);
  EXPECT_EQ(readTypedNumber("&H" + mib + "1"), 1);
  EXPECT_EQ(readTypedNumber("&H" + std::string(1 << 20, 'F')), 0);
}

TEST(ReadNumber, StoreSingle) {
  const std::vector<TestCase<double, std::optional<float>>> cases = {
      {2.086, 2.086f},
      {3.4e38, 3.4e38f},
      {FLT_MAX, FLT_MAX},
      {0x1.fffffefffffffp127, FLT_MAX},  // just below half a unit past FLT_MAX
      {0x1.ffffffp127, std::nullopt},    // the tie rounds to even, which is infinity
      {3.5e38, std::nullopt},
      {-3.5e38, std::nullopt},
      {1e306, std::nullopt},
      {DBL_MAX, std::nullopt},
      {1e-50, 0.0f},
      {1e-45, 0x1p-149f},  // the smallest denormal
  };
  expectEachRow(cases, storeSingle);
}

TEST(ReadNumber, TypedBeyondSingleRangeOverflows) {
  EXPECT_EQ(storeSingle(readTypedNumber("1E306")), std::nullopt);
  EXPECT_EQ(storeSingle(readTypedNumber("-4E38")), std::nullopt);
  EXPECT_EQ(storeSingle(readTypedNumber("3.4E38")), 3.4e38f);
}

TEST(ReadNumberRandom, AnyBytesGiveAFiniteValue) {
  std::mt19937 random(20240611);
  const std::string numeric = "0123456789+-.eEdD&hHoOqQbB \t\n";
  for (int round = 0; round < 20000; ++round) {
    std::string line(random() % 40, '\0');
    for (char& c : line) {
      const bool fromNumeric = random() % 4 != 0;
      c = fromNumeric ? numeric[random() % numeric.size()] : static_cast<char>(random() % 256);
    }
    SCOPED_TRACE(::testing::PrintToString(line));
    EXPECT_TRUE(std::isfinite(readTypedNumber(line)));
  }
}

// Within the limits the reading must agree with the C library's correctly
// rounded conversion of the same text.
TEST(ReadNumberRandom, AgreesWithStrtodWithinTheLimits) {
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    const auto digitCount = static_cast<int>(1 + random() % 18);
    const auto point = static_cast<int>(random() % static_cast<unsigned>(digitCount + 1));
    std::string line = random() % 2 != 0 ? "-" : "";
    for (int i = 0; i < digitCount; ++i) {
      if (i == point) line += '.';
      line += static_cast<char>('1' + random() % 9);
    }
    // Keeps exponent minus digits after the point within +-306.
    const int exponent = static_cast<int>(random() % 578) - 288;
    line += "e" + std::to_string(exponent);
    SCOPED_TRACE(line);
    EXPECT_EQ(readTypedNumber(line), std::strtod(line.c_str(), nullptr));
  }
}

}  // namespace
}  // namespace korvat
