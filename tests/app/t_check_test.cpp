// The exact T beside the line, and the catch of rows that do not belong together.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "app/interpolation_data.h"
#include "app/t_check.h"
#include "app/tvalue.h"
#include "app/typed_rounding.h"

namespace korvat {
namespace {

struct Quantile {
  const char* name;
  double df;
  double oneTail;
  double t;  // as printed in t tables, to 4 decimals
};

void PrintTo(const Quantile& q, std::ostream* os) { *os << q.name; }

class PublishedQuantiles : public ::testing::TestWithParam<Quantile> {};

TEST_P(PublishedQuantiles, AreMetBothWays) {
  const Quantile& q = GetParam();
  EXPECT_NEAR(tForUpperTail(q.df, q.oneTail), q.t, 0.00005);
  EXPECT_NEAR(upperTailArea(q.df, q.t), q.oneTail, q.oneTail * 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Tables, PublishedQuantiles,
                         ::testing::Values(Quantile{"Df25Tail025", 25, 0.025, 2.0595},
                                           Quantile{"Df1Tail05", 1, 0.05, 6.3138},
                                           Quantile{"Df2Tail25", 2, 0.25, 0.8165},
                                           Quantile{"Df5Tail005", 5, 0.005, 4.0321},
                                           Quantile{"Df10Tail005", 10, 0.005, 3.1693},
                                           Quantile{"Df30Tail0005", 30, 0.0005, 3.6460},
                                           Quantile{"Df120Tail01", 120, 0.01, 2.3578}),
                         [](const ::testing::TestParamInfo<Quantile>& q) {
                           return std::string(q.param.name);
                         });

// The tail of Student's t by Simpson's rule over its density: a reference that
// shares nothing with the library, for a DF that no printed table has.
double simpsonTail(double df, double t) {
  const double c =
      std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2)) / std::sqrt(df * std::numbers::pi);
  auto density = [&](double x) { return c * std::pow(1 + x * x / df, -(df + 1) / 2); };
  // [0, t] and the rest of the upper half (0.5 in all); n even.
  const int n = 20000;
  const double h = t / n;
  double sum = density(0) + density(t);
  for (int i = 1; i < n; ++i) sum += (i % 2 == 1 ? 4 : 2) * density(i * h);
  return 0.5 - sum * h / 3;
}

TEST(TDistribution, RealDfAgreesWithIntegratingTheDensity) {
  const double t = tForUpperTail(7.5, 0.005);
  EXPECT_NEAR(t, 3.4214, 0.00005);  // between 3.4995 (DF 7) and 3.3554 (DF 8)
  EXPECT_NEAR(simpsonTail(7.5, t), 0.005, 1e-9);
  EXPECT_NEAR(upperTailArea(0.5, 2.0), simpsonTail(0.5, 2.0), 1e-7);
}

// Near DF 0 a tail is within units of 1/2, where rounding must not take it
// past: the exact T at that area would come out below 0.
TEST(TDistribution, TailAtATinyDfIsAtMostAHalf) {
  for (const double df : {2.3169e-19, 1e-12, 1e-6}) {
    for (const double t : {1e-100, 0.15, 0.2, 3.0}) {
      SCOPED_TRACE(testing::Message() << "DF " << df << " T " << t);
      const double tail = upperTailArea(df, t);
      EXPECT_LE(tail, 0.5);
      EXPECT_GT(tail, 0.49);
      EXPECT_GE(tForUpperTail(df, tail), 0);
    }
  }
}

TEST(StoredHalfUnit, IsExactForWholeDfsAndHalfTheLastPlaceOfAFraction) {
  const struct {
    float df;
    double halfUnit;
  } cases[] = {{20, 0},        {1e6f, 0},    {0.66f, 0.005},
               {1.59f, 0.005}, {7.5f, 0.05}, {0.0423491f, 0.00000005},
               {25.25f, 0.005}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(storedHalfUnit(c.df), c.halfUnit) << c.df;
}

TEST(MisreadText, NamesTheAnswerAndWhatItWasReadAsWithinTheRow) {
  const std::string longAnswer = "2.042\033[31m" + std::string(200, '7') + "\n";
  const struct {
    std::string answer;
    float readAs;
    std::string text;
  } cases[] = {
      {"2.O42", 2, "WARNING: \"2.O42\" WAS READ AS 2"},
      {"  2,042 ", 2, "WARNING: \"2,042\" WAS READ AS 2"},
      {"2.042x", 2.042f, "WARNING: \"2.042x\" WAS READ AS 2.042"},
      {"30x", 30, "WARNING: \"30x\" WAS READ AS 30"},
      {"123456789x", 123456789.0f, "WARNING: \"123456789x\" WAS READ AS 123456792"},
      {".0005x", 0.0005f, "WARNING: \".0005x\" WAS READ AS 0.0005"},
      {R"(1E10"q\)", 1e10f, R"(WARNING: "1E10\"q\\" WAS READ AS 1E+10)"},
      {"3\t\x01\xff", 3, R"(WARNING: "3\t\x01\xff" WAS READ AS 3)"},
      // the start kept, where the number is; an escape never cut in two
      {longAnswer, 2.042f,
       "WARNING: \"2.042\\x1b[31m" + std::string(35, '7') + "...\" WAS READ AS 2.042"},
      {"-3.4E38z" + std::string(100, 'z'), -3.4e38f,
       "WARNING: \"-3.4E38" + std::string(38, 'z') + "...\" WAS READ AS -3.4E+38"},
  };
  for (const auto& c : cases) {
    const std::string text = misreadText(c.answer, c.readAs);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), kCheckTextWidth);
  }
  // Exactly as wide as the row: whole; one more, shortened.
  EXPECT_EQ(misreadText(std::string(51, 'x'), 2.042f),
            "WARNING: \"" + std::string(51, 'x') + "\" WAS READ AS 2.042");
  EXPECT_EQ(misreadText(std::string(52, 'x'), 2.042f),
            "WARNING: \"" + std::string(48, 'x') + "...\" WAS READ AS 2.042");
}

// An entry as typed, computed as the run computes it.
struct Entry {
  const char* name;
  float lowerDf, upperDf;
  const char* lowerT;
  const char* upperT;
  float desiredDf;
  std::string text;  // what --check says
};

void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }

class CheckedEntries : public ::testing::TestWithParam<Entry> {};

TEST_P(CheckedEntries, SayWhatTheRowsAdmit) {
  const Entry& e = GetParam();
  InterpolationData v;
  v.LOWERDF = e.lowerDf;
  v.UPPERDF = e.upperDf;
  v.LOWERT = std::stof(e.lowerT);
  v.UPPERT = std::stof(e.upperT);
  v.DESIREDDF = e.desiredDf;
  ASSERT_EQ(computeTValue(v), TValueOutcome::Ok);
  EXPECT_EQ(checkText(checkEntry(v, e.lowerT, e.upperT)), e.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CheckedEntries,
    ::testing::Values(
        Entry{"OneColumn", 20, 30, "2.086", "2.042", 25,
              "EXACT T 2.0595 AT TAIL 0.025 (TWO TAILS 0.05); LINE - EXACT = +0.0045"},
        Entry{"OneColumnFarApart", 5, 10, "4.032", "3.169", 7.5,
              "EXACT T 3.4214 AT TAIL 0.005 (TWO TAILS 0.01); LINE - EXACT = +0.1791"},
        Entry{"UpperRowFirst", 30, 20, "2.042", "2.086", 25,
              "EXACT T 2.0595 AT TAIL 0.025 (TWO TAILS 0.05); LINE - EXACT = +0.0045"},
        Entry{"WidestColumn", 1, 2, "1.000", "0.816", 1.5,
              "EXACT T 0.8726 AT TAIL 0.25 (TWO TAILS 0.5); LINE - EXACT = +0.0354"},
        Entry{"Extrapolated", 20, 30, "2.086", "2.042", 40,
              "EXACT T 2.0211 AT TAIL 0.025 (TWO TAILS 0.05); LINE - EXACT = -0.0231"},
        // DF 20 at 0.03 is 1.99371, DF 30 at 0.03 is 1.95465: no printed column.
        Entry{"ColumnOfItsOwn", 20, 30, "1.994", "1.955", 25,
              "EXACT T 1.9704 AT TAIL 0.02998 (TWO TAILS 0.05996); LINE - EXACT = +0.0041"},
        Entry{"TwoColumns", 20, 30, "2.086", "2.457", 25,
              "WARNING: ROWS NOT FROM ONE COLUMN OF A T TABLE (TAILS 0.025 AND 0.01001)"},
        Entry{"Typo", 20, 30, "2.086", "2.024", 25,
              "WARNING: ROWS NOT FROM ONE COLUMN OF A T TABLE (TAILS 0.025 AND 0.02598)"},
        // The exponent's leading zeros change nothing of how finely it was typed.
        Entry{"TypoWithALongExponent", 20, 30, "2.086", "2024E-0000003", 25,
              "WARNING: ROWS NOT FROM ONE COLUMN OF A T TABLE (TAILS 0.025 AND 0.02598)"},
        // Two decimals explain more: 2.09 and 2.04 both admit 0.025.
        Entry{"CoarseRowsAgree", 20, 30, "2.09", "2.04", 25,
              "EXACT T 2.0595 AT TAIL 0.025 (TWO TAILS 0.05); LINE - EXACT = +0.0055"},
        Entry{"NegativeDf", -20, 30, "2.086", "2.042", 25, "NO CHECK APPLIES: A DF IS NOT ABOVE 0"},
        Entry{"DesiredDfZero", 20, 30, "2.086", "2.042", 0,
              "NO CHECK APPLIES: A DF IS NOT ABOVE 0"},
        Entry{"NegativeT", 20, 30, "-2.086", "2.042", 25,
              "NO CHECK APPLIES: A T VALUE GIVES NO TAIL AREA"},
        Entry{"TBeyondAnyArea", 20, 30, "1E30", "2.042", 25,
              "NO CHECK APPLIES: A T VALUE GIVES NO TAIL AREA"},
        // Long figures whole within the 80 columns: the two-tail area goes.
        Entry{"HugeDifferenceFitsTheRow", 1, 72, "1.", ".6", 1e-3f,
              "EXACT T 2.3926E+278 AT TAIL 0.2623; LINE - EXACT = -2.3926E+278"},
        Entry{"LongPlainFiguresFitTheRow", 20, 30, "1.994", "1.955", 0.2f,
              "EXACT T 309982.4270 AT TAIL 0.02998; LINE - EXACT = -309980.3557"},
        // Exact to the last printed digit where T is large (1342846.3327 by mpmath).
        Entry{"LargeExactTAtASmallDf", 1, 2, "1.000", "0.816", 0.0423491f,
              "EXACT T 1342846.3327 AT TAIL 0.25 (TWO TAILS 0.5); LINE - EXACT = -1342845.1565"},
        // DF 0.66 is not exactly 0.66 in single precision; its typed rounding covers that.
        Entry{"FractionalDfsOfFewDigits", 0.66f, 1.59f, "17157.8791", "66.3114", 1,
              "EXACT T 636.6192 AT TAIL 0.0005 (TWO TAILS 0.001); LINE - EXACT = +10272.7304"},
        // Tails near 1e-284: their mean taken in logs, not as a product that
        // underflows (9.9993068E+09 at 3.10236E-284 by mpmath).
        Entry{"TinyTailAreas", 30, 31, "1e10", "1e10", 30.5f,
              "EXACT T 9.9993E+09 AT TAIL 3.102E-284; LINE - EXACT = +693178.0509"},
        // Areas near 2e-313 keep too few digits to be found again at DF 981872.
        Entry{"AreasBelowTheNormalRange", 1000, 62, "56.", "828504", 981872,
              "NO CHECK APPLIES: A T VALUE GIVES NO TAIL AREA"},
        Entry{"ExactTBeyondTheDoubleRange", 20, 30, "2.086", "2.042", 0.0001f,
              "NO CHECK APPLIES: THE EXACT T AT THE DESIRED DF IS TOO LARGE"}),
    [](const ::testing::TestParamInfo<Entry>& entry) { return std::string(entry.param.name); });

}  // namespace
}  // namespace korvat
