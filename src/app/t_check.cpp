#include "app/t_check.h"

// Boost.Math's errors give NaN or infinity (and errno) here instead of an
// exception: a thrown error formats its message with std::stringstream, and
// its root finders include <iostream>, for debugging output only. Either one
// brings the C++ stream and locale machinery into the static program, with a
// static initialiser that every start runs: a megabyte of text and 30 KB of
// private memory for every user, --check or not.
#define BOOST_MATH_DOMAIN_ERROR_POLICY errno_on_error
#define BOOST_MATH_POLE_ERROR_POLICY errno_on_error
#define BOOST_MATH_OVERFLOW_ERROR_POLICY errno_on_error
#define BOOST_MATH_UNDERFLOW_ERROR_POLICY ignore_error
#define BOOST_MATH_DENORM_ERROR_POLICY ignore_error
#define BOOST_MATH_EVALUATION_ERROR_POLICY errno_on_error
#define BOOST_MATH_ROUNDING_ERROR_POLICY errno_on_error
#define BOOST_MATH_INDETERMINATE_RESULT_ERROR_POLICY ignore_error
// libstdc++'s include guard: <iostream> is not wanted.
#define _GLIBCXX_IOSTREAM 1  // NOLINT(bugprone-reserved-identifier)

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <exception>
#include <optional>

#include "app/typed_rounding.h"
#include "console/read_number.h"

namespace korvat {
namespace {

constexpr std::string_view kDfNotAboveZero = "A DF IS NOT ABOVE 0";
constexpr std::string_view kNoTailArea = "A T VALUE GIVES NO TAIL AREA";

// The tail areas a row admits: its T value anywhere within its typed rounding.
struct AreaRange {
  double least = 0;
  double most = 0;
};

std::optional<AreaRange> admitted(double df, double t, double halfUnit) {
  const AreaRange range{upperTailArea(df, t + halfUnit), upperTailArea(df, t - halfUnit)};
  if (!(range.least > 0) || !(range.most < 1)) return std::nullopt;
  return range;
}

// A standard column within [least, most], the nearest to `near` when there are several.
std::optional<double> standardColumn(const AreaRange& both, double near) {
  std::optional<double> best;
  for (double tail : kStandardTails) {
    if (tail < both.least || tail > both.most) continue;
    if (!best || std::abs(std::log(tail / near)) < std::abs(std::log(*best / near))) best = tail;
  }
  return best;
}

TCheck noCheck(std::string_view why) {
  TCheck check;
  check.noCheckReason = why;
  return check;
}

TCheck checkRows(const InterpolationData& v, double lowerT, double upperT,
                 std::string_view lowerText, std::string_view upperText) {
  if (!(lowerT > 0) || !(upperT > 0)) return noCheck(kNoTailArea);
  const auto lower = admitted(v.LOWERDF, lowerT, typedHalfUnit(lowerText));
  const auto upper = admitted(v.UPPERDF, upperT, typedHalfUnit(upperText));
  if (!lower || !upper) return noCheck(kNoTailArea);
  TCheck check;
  check.lowerArea = upperTailArea(v.LOWERDF, lowerT);
  check.upperArea = upperTailArea(v.UPPERDF, upperT);
  const AreaRange both{std::max(lower->least, upper->least), std::min(lower->most, upper->most)};
  if (both.least > both.most) {
    check.verdict = TCheck::Verdict::NotOneColumn;
    return check;
  }
  const double middle = std::sqrt(check.lowerArea * check.upperArea);
  const std::optional<double> column = standardColumn(both, middle);
  check.standardColumn = column.has_value();
  check.area = column.value_or(std::clamp(middle, both.least, both.most));
  check.exactT = tForUpperTail(v.DESIREDDF, check.area);
  // The distribution's own limits (an area too small to invert, say).
  if (!std::isfinite(check.exactT)) return noCheck(kNoTailArea);
  check.lineMinusExact = static_cast<double>(v.TVALUE) - check.exactT;
  check.verdict = TCheck::Verdict::Exact;
  return check;
}

}  // namespace

double upperTailArea(double df, double t) {
  return boost::math::cdf(boost::math::complement(boost::math::students_t(df), t));
}

double tForUpperTail(double df, double area) {
  return boost::math::quantile(boost::math::complement(boost::math::students_t(df), area));
}

TCheck checkEntry(const InterpolationData& v, std::string_view lowerT, std::string_view upperT) {
  if (!(v.LOWERDF > 0) || !(v.UPPERDF > 0) || !(v.DESIREDDF > 0)) return noCheck(kDfNotAboveZero);
  try {
    return checkRows(v, readTypedNumber(lowerT), readTypedNumber(upperT), lowerT, upperT);
  } catch (const std::exception&) {
    return noCheck(kNoTailArea);  // whatever the distribution still throws
  }
}

}  // namespace korvat
