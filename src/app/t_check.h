#pragma once
// What --check says of an entry: the upper-tail areas of its two rows under
// Student's t distribution, whether they come from one column of a t table
// (within the rounding of the typed T values), and the exact T at the desired
// DF beside the straight line's.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/interpolation_data.h"
#include "app/t_check_distribution.h"

namespace korvat {

// The one-tail areas of the columns of the usual t tables.
inline constexpr double kStandardTails[] = {0.25, 0.20, 0.15,  0.10,   0.05,  0.025,
                                            0.02, 0.01, 0.005, 0.0025, 0.001, 0.0005};

struct TCheck {
  enum class Verdict { NoCheck, NotOneColumn, Exact };
  Verdict verdict = Verdict::NoCheck;
  std::string_view noCheckReason;
  double lowerArea = 0;  // each row's upper-tail area
  double upperArea = 0;
  double area = 0;  // Exact: the column's one-tail area
  bool standardColumn = false;
  double exactT = 0;  // at the desired DF
  double lineMinusExact = 0;
};

// The rows are the stored DFs, each within its typed rounding (a fraction's
// last place; a whole DF is exact), and the T values as typed (lowerT, upperT).
TCheck checkEntry(const InterpolationData& v, std::string_view lowerT, std::string_view upperT);

// The line shown under the result: at most kCheckTextWidth characters, each
// figure whole.
std::string checkText(const TCheck& check);
inline constexpr std::size_t kCheckTextWidth = 80;

// What the check says of an answer whose text goes on after the number read
// from it (`readAs`, as stored): the answer quoted, shortened to fit the 80
// columns, and in plain ASCII, a control byte or a byte above 7Fh escaped.
std::string misreadText(std::string_view answer, float readAs);

// A T value or a difference as the check prints it.
std::string tFigure(double value, bool withSign);
// A tail area as the check prints it.
std::string areaFigure(double area);

}  // namespace korvat
