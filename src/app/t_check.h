#pragma once
// What --check says of an entry: the upper-tail areas of its two rows under
// Student's t distribution, whether they come from one column of a t table
// (within the rounding of the typed T values), and the exact T at the desired
// DF beside the straight line's.

#include <string>
#include <string_view>

#include "app/interpolation_data.h"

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

// The rows are the stored DFs and the T values as typed (lowerT, upperT).
TCheck checkEntry(const InterpolationData& v, std::string_view lowerT, std::string_view upperT);

// The line shown under the result.
std::string checkText(const TCheck& check);

// P(T > t) for Student's t with df degrees of freedom (df > 0, not only whole).
double upperTailArea(double df, double t);
// The t with that upper-tail area.
double tForUpperTail(double df, double area);

}  // namespace korvat
