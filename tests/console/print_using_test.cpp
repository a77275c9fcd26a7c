#include "console/print_using.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/read_number.h"
#include "support/test_case.h"

namespace korvat {
namespace {

using testing::expectEachRow;
using testing::TestCase;

constexpr std::string_view kResultTemplate = "####.###   #####.###";

TEST(NumberText, PrintedForms) {
  const std::vector<TestCase<float, std::string>> cases = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {25.0f, " 25 "},
      {-1.5f, "-1.5 "},
      {0.5f, " .5 "},
      {-0.5f, "-.5 "},
      {0.1f, " .1000000014901161 "},  // 16 digits of the stored binary value
      {1.0f / 3.0f, " .3333333432674408 "},
      {2.0625f, " 2.0625 "},
      {12345.5f, " 12345.5 "},
      {1234.567f, " 1234.567016601562 "},  // 1234.5670166015625: the tie goes to even
      {16777216.0f, " 16777216 "},
      {1e15f, " 999999986991104 "},
      {9999999198822400.0f, " 9999999198822400 "},  // whole, 16 digits before the point
      {1e16f, " 1.000000027256422E+016 "},          // 17 digits before the point
      {1e20f, " 1.000000020040877E+020 "},
      {0.0625f, " .0625 "},
      {0.05f, " 5.000000074505806E-002 "},  // 17 digits after the point
      {0.01f, " 9.999999776482582E-003 "},
      {FLT_MAX, " 3.402823466385289E+038 "},
      {-0x1p-149f, "-1.401298464324817E-045 "},
      {0x1p100f, " 1.267650600228229E+030 "},
      {1e30f, " 1.000000015047466E+030 "},
      {std::numeric_limits<float>::infinity(), " INF "},
  };
  expectEachRow(cases, numberText);
}

struct LayoutCase {
  std::string_view templ;
  std::vector<float> values;
  std::string line;
};

TEST(PrintUsing, Layouts) {
  const std::string_view first = "####.###";
  const std::string_view second = "#####.###";
  const std::vector<LayoutCase> cases = {
      {first, {25}, "  25.000"},
      {first, {2.0625f}, "   2.063"},  // ties away from zero
      {first, {0.5f}, "   0.500"},
      {first, {-1.5f}, "  -1.500"},
      {first, {-123.5f}, "-123.500"},
      {first, {0.1f}, "   0.100"},
      {first, {0}, "   0.000"},
      {first, {12345.5f}, "%12345.5 "},
      {first, {-1234.5f}, "%-1234.5 "},
      {first, {10000}, "%10000 "},
      // roundings decided on the 16-digit form
      {first, {2.064f}, "   2.064"},   // 2.063999891281128
      {first, {2.0645f}, "   2.065"},  // 2.064500093460083
      {first, {0.0005f}, "   0.001"},  // 5.000000237487257E-004
      {first, {-0.0005f}, "  -0.001"},
      {first, {-0.0001f}, "  -0.000"},              // rounds to zero, still negative
      {first, {999.9995f}, "1000.000"},             // 999.99951171875 carries into a fourth digit
      {first, {9999.9995f}, "9999.999"},            // the float is 9999.9990234375
      {first, {-999.9995f}, "%-999.99951171875 "},  // "-1000" needs five positions
      {first, {-999.4f}, "-999.400"},
      {second, {2.0625f}, "    2.063"},
      {second, {12345.5f}, "12345.500"},
      {second, {-1.5f}, "   -1.500"},
      {second, {-12345.5f}, "%-12345.5 "},
      // the result template
      {kResultTemplate, {25, 2.064f}, "  25.000       2.064"},
      {kResultTemplate, {12345.5f, 3}, "%12345.5        3.000"},
      {kResultTemplate, {-1.5f, -12345.5f}, "  -1.500   %-12345.5 "},
      // more values start the template again; fewer stop at the first field without one
      {kResultTemplate, {1, 2, 3}, "   1.000       2.000   3.000   "},
      {kResultTemplate, {25}, "  25.000   "},
      {kResultTemplate, {}, ""},
      {"x ##.# y", {}, "x "},
      // other field shapes
      {"Total ##.## units", {3.14159f}, "Total  3.14 units"},
      {"###", {2.5f}, "  3"},
      {"###", {-2.5f}, " -3"},
      {"###.", {7}, "  7."},
      {".##", {0.5f}, ".50"},
      {"#.##", {-0.5f}, "-.50"},
      {".##", {-0.5f}, "%-.5 "},
      {"####.#", {9999.96f}, "%9999.9599609375 "},  // rounding carries past the field
      {"#.###############", {0.1002229154109954833984375f}, "0.100222915410996"},  // exact: ...995
      {"####.############", {1234.567f}, "1234.567016601562"},                     // exact: ...563
      {"no fields", {1}, "no fields"},
      {first, {std::numeric_limits<float>::infinity()}, "%INF "},
      {first, {-std::numeric_limits<float>::infinity()}, "%-INF "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "template \"" << c.templ << "\" with " << ::testing::PrintToString(c.values));
    EXPECT_EQ(printUsing(c.templ, c.values), c.line);
  }
}

float randomFloat(std::mt19937& random) {
  switch (random() % 3) {
    case 0: {  // any finite value
      float value = std::numeric_limits<float>::infinity();
      while (!std::isfinite(value)) {
        const auto bits = static_cast<std::uint32_t>(random());
        std::memcpy(&value, &bits, sizeof value);
      }
      return value;
    }
    case 1:
      return std::uniform_real_distribution<float>(-20000.0f, 20000.0f)(random);
    default:  // near the places where the fields overflow
      return (random() % 2 != 0 ? 999.999f : 9999.999f) * (random() % 2 != 0 ? -1.0f : 1.0f) +
             static_cast<float>(static_cast<int>(random() % 2001) - 1000) * 1e-6f;
  }
}

// The printed form holds enough digits to give back the stored value.
TEST(NumberTextRandom, ReadsBackAsTheSameSingle) {
  std::mt19937 random(1999);
  for (int round = 0; round < 20000; ++round) {
    const float value = randomFloat(random);
    const std::string text = numberText(value);
    SCOPED_TRACE(text);
    ASSERT_EQ(storeSingle(readTypedNumber(text)), value);
  }
}

// A field either holds the value to within half its last decimal, or the
// value lies beyond what its positions can hold and the field becomes "%".
TEST(PrintUsingRandom, FieldHoldsTheValueOrOverflows) {
  std::mt19937 random(42);
  for (int round = 0; round < 20000; ++round) {
    const float value = randomFloat(random);
    const std::string field = printUsing("####.###", std::span(&value, 1));
    SCOPED_TRACE(::testing::Message() << numberText(value) << "-> \"" << field << "\"");
    const double exact = value;
    const bool fits = exact < 9999.9995 && exact > -999.9995;
    if (fits) {
      ASSERT_EQ(field.size(), 8u);
      ASSERT_EQ(field[4], '.');
      ASSERT_LE(std::fabs(readTypedNumber(field) - exact), 0.0005 + 1e-12);
    } else {
      ASSERT_EQ(field, "%" + numberText(value).substr(value < 0 ? 0 : 1));
    }
  }
}

TEST(PrintUsingRandom, ResultLineIsTwentyCharactersUnlessAFieldOverflows) {
  std::mt19937 random(5);
  for (int round = 0; round < 20000; ++round) {
    const std::vector<float> values = {randomFloat(random), randomFloat(random)};
    const std::string line = printUsing(kResultTemplate, values);
    SCOPED_TRACE(line);
    if (line.find('%') == std::string::npos) {
      ASSERT_EQ(line.size(), 20u);
    }
    // An overflowed field's only blank is the one that ends its number text.
    const std::size_t literalAt = line[0] == '%' ? line.find(' ') + 1 : 8;
    ASSERT_EQ(line.substr(literalAt, 3), "   ");
    const std::string second = line.substr(literalAt + 3);
    ASSERT_TRUE(second.size() == 9 || second[0] == '%');
  }
}

}  // namespace
}  // namespace korvat
