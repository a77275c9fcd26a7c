// The T on the line through two table rows, as computeTValue stores it. The
// rows are ones where intermediates rounded to single or double precision, a
// product rounded on its own, or the line drawn from the lower row print
// another result than the extended intermediates do.
#include "app/tvalue.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "console/print_using.h"
#include "console/read_number.h"

namespace korvat {
namespace {

// Feeds typed answers through the same reading and storing as single precision that the data
// fields need, computes T, and compares both the stored single and the report line. A second group
// of entries makes the computation fail and checks the outcome and that the old T survives. The
// template gives DF eight characters and T nine, with three blanks between, and both round to
// three decimals.
constexpr std::string_view kResultTemplate = "####.###   #####.###";

// The five answers in the order they are asked: lower DF, upper DF, lower T,
// upper T, desired DF.
using Answers = std::array<const char*, 5>;

// Each text becomes a single before any arithmetic, so a case starts from the rounded value of
// 2.086 and not from the decimal itself.
InterpolationData typedIn(const Answers& answers) {
  const auto typed = [](const char* text) { return storeSingle(readTypedNumber(text)).value(); };
  InterpolationData v;
  v.LOWERDF = typed(answers[0]);
  v.UPPERDF = typed(answers[1]);
  v.LOWERT = typed(answers[2]);
  v.UPPERT = typed(answers[3]);
  v.DESIREDDF = typed(answers[4]);
  return v;
}

// Both forms are needed: 2.063999891281128 and 2.064000129699707 are different singles, yet each
// prints as 2.064 in the report.
struct TValueCase {
  const char* what;
  Answers answers;
  std::string stored;  // TVALUE's printed form: 16 digits name the single exactly
  std::string line;    // as the report shows it
};

TEST(TValue, StoredSingleAndReportLine) {
  // In the first case the line gives 2.042 + 5 * 0.0044 = 2.064. Several others land on a rounding
  // tie: from DF 30 to 2.5 the slope 1.4014 gives 2.444 - 27.5 * 1.4014 = -36.0945, halfway
  // between two printed values, so the smallest change in an intermediate shows in the last digit.
  const std::vector<TValueCase> cases = {
      {.what = "the example: not the single nearest 2.064 ( 2.063999891281128 )",
       .answers = {"20", "30", "2.086", "2.042", "25"},
       .stored = " 2.064000129699707 ",
       .line = "  25.000       2.064"},
      {.what = "beyond the upper row",
       .answers = {"20", "30", "2.086", "2.042", "40"},
       .stored = " 1.998000144958496 ",
       .line = "  40.000       1.998"},
      {.what = "a single slope gives -36.094",
       .answers = {"30", "40", "2.444", "16.458", "2.5"},
       .stored = "-36.09450149536133 ",
       .line = "   2.500     -36.095"},
      {.what = "a single slope or product gives -9008.920",
       .answers = {"1", "4", "52.676", "25.464", "1000"},
       .stored = "-9008.9189453125 ",
       .line = "1000.000   -9008.919"},
      {.what = "between the rows, a single slope gives 2.019",
       .answers = {"10", "20", "1.984", "2.053", "15"},
       .stored = " 2.018499851226807 ",
       .line = "  15.000       2.018"},
      {.what = "between the rows, a single slope gives 25.300",
       .answers = {"59", "87", "25.655", "24.944", "73"},
       .stored = " 25.29949951171875 ",
       .line = "  73.000      25.299"},
      {.what = "between the rows, a single slope or all in single gives 19.976",
       .answers = {"42", "72", "20.339", "18.164", "47"},
       .stored = " 19.97650146484375 ",
       .line = "  47.000      19.977"},
      {.what = "between the rows, a single product gives 25.744",
       .answers = {"78", "96", "27.312", "21.669", "83"},
       .stored = " 25.7445011138916 ",
       .line = "  83.000      25.745"},
      {.what = "double intermediates, a single product or r * e / d give -8.187",
       .answers = {"56", "66", "6.867", "5.558", "171"},
       .stored = "-8.18649959564209 ",
       .line = " 171.000      -8.186"},
      {.what = "double intermediates or the line from the lower row give -20.527",
       .answers = {"44", "56", "14.139", "10.757", "167"},
       .stored = "-20.52649879455566 ",
       .line = " 167.000     -20.526"},
      {.what = "all in single or a single product gives -5260.448",
       .answers = {"110", "112", "61.712", "48.841", "937"},
       .stored = "-5260.447265625 ",
       .line = " 937.000   -5260.447"},
  };
  for (const TValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    InterpolationData v = typedIn(c.answers);
    // Stops the test here, since a failed computation stores no T to compare.
    ASSERT_EQ(computeTValue(v), TValueOutcome::Ok);
    EXPECT_EQ(numberText(v.TVALUE), c.stored);
    // The order follows the template: DF fills the first field, T the second.
    const std::array<float, 2> shown = {v.DESIREDDF, v.TVALUE};
    EXPECT_EQ(printUsing(kResultTemplate, shown), c.line);
  }
}

TEST(TValue, AFailureLeavesTValueAlone) {
  struct FailureCase {
    const char* what;
    Answers answers;
    TValueOutcome outcome;
  };
  // Equal DFs leave a zero divisor, and a zero difference of the Ts does not change the outcome.
  // In the overflow cases each typed T fits a single, but the line at DF 3 reaches 3E38 + 6E38 =
  // 9E38, past the single limit of about 3.4E38.
  const std::vector<FailureCase> cases = {
      {.what = "equal DFs",
       .answers = {"20", "20", "2.086", "2.042", "25"},
       .outcome = TValueOutcome::DivisionByZero},
      {.what = "0 / 0",
       .answers = {"20", "20", "2", "2", "25"},
       .outcome = TValueOutcome::DivisionByZero},
      {.what = "beyond single precision",
       .answers = {"1", "2", "-3E38", "3E38", "3"},
       .outcome = TValueOutcome::Overflow},
      {.what = "beyond single precision below",
       .answers = {"1", "2", "3E38", "-3E38", "3"},
       .outcome = TValueOutcome::Overflow},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    InterpolationData v = typedIn(c.answers);
    // A marker that single precision holds exactly, so the equality below shows that the field was
    // not written.
    v.TVALUE = 7.5f;
    EXPECT_EQ(computeTValue(v), c.outcome);
    EXPECT_EQ(v.TVALUE, 7.5f);
  }
}

}  // namespace
}  // namespace korvat
