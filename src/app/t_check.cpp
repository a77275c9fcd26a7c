#include "app/t_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/typed_rounding.h"
#include "console/read_number.h"

namespace korvat {
namespace {

constexpr std::string_view kDfNotAboveZero = "A DF IS NOT ABOVE 0";
constexpr std::string_view kNoTailArea = "A T VALUE GIVES NO TAIL AREA";
constexpr std::string_view kExactTTooLarge = "THE EXACT T AT THE DESIRED DF IS TOO LARGE";

// Within this many units of the density's scale the tail's third-order
// expansion is exact to about 1e-7 of the half unit's area.
constexpr double kSmallStep = 1e-2;

// A table row as typed: its DF and T, each give or take half a unit.
struct Row {
  double df;
  double dfHalfUnit;
  double t;
  double tHalfUnit;
};

// The tail areas a row admits: its T value anywhere within its typed rounding.
struct AreaRange {
  double least = 0;
  double most = 0;
};

void widen(AreaRange& range, double area) {
  range.least = std::min(range.least, area);
  range.most = std::max(range.most, area);
}

// The areas at t - h and t + h at one DF: from the area and density at t when h
// is small (a tail is smooth), else each computed.
void addAreasAround(AreaRange& range, double df, double t, double h) {
  const double spread = df + t * t;
  const double curvature = (df + 1) * t / spread;                   // -f'(t) / f(t)
  const double turn = (df + 1) * (df - t * t) / (spread * spread);  // its derivative
  const double scale = std::abs(curvature) + std::sqrt(std::abs(turn));
  if (h * scale < kSmallStep && h < kSmallStep * t) {
    const auto [area, density] = upperTailAndDensity(df, t);
    const double bend = h * h / 2 * density * curvature;
    const double twist = h * h * h / 6 * density * (curvature * curvature - turn);
    widen(range, area - h * density + bend - twist);
    widen(range, area + h * density + bend + twist);
  } else {
    widen(range, upperTailArea(df, t + h));
    widen(range, upperTailArea(df, t - h));
  }
}

std::optional<AreaRange> admitted(const Row& row) {
  AreaRange range{1, 0};
  if (row.dfHalfUnit == 0) {
    addAreasAround(range, row.df, row.t, row.tHalfUnit);
  } else {
    // The area moves with the DF the same way along the whole range of T.
    addAreasAround(range, row.df - row.dfHalfUnit, row.t, row.tHalfUnit);
    addAreasAround(range, row.df + row.dfHalfUnit, row.t, row.tHalfUnit);
  }
  // Below the normal range a double keeps too few digits for an area to be
  // checked, or found again at the desired DF.
  if (!(range.least >= std::numeric_limits<double>::min()) || !(range.most < 1))
    return std::nullopt;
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

// How many standard columns lie within the range.
int columnsWithin(const AreaRange& both) {
  return static_cast<int>(
      std::count_if(std::begin(kStandardTails), std::end(kStandardTails),
                    [&](double tail) { return tail >= both.least && tail <= both.most; }));
}

TCheck noCheck(std::string_view why) {
  TCheck check;
  check.noCheckReason = why;
  return check;
}

Row rowOf(float df, std::string_view typedT) {
  const TypedNumber t = readTyped(typedT);
  return {df, storedHalfUnit(df), t.value, t.halfUnit()};
}

// What the rows alone decide: the verdict, their areas, the column.
TCheck checkRows(const Row& lowerRow, const Row& upperRow) {
  if (!(lowerRow.t > 0) || !(upperRow.t > 0)) return noCheck(kNoTailArea);
  const auto lower = admitted(lowerRow);
  const auto upper = admitted(upperRow);
  if (!lower || !upper) return noCheck(kNoTailArea);
  TCheck check;
  const AreaRange both{std::max(lower->least, upper->least), std::min(lower->most, upper->most)};
  const auto rowAreas = [&] {
    check.lowerArea = upperTailArea(lowerRow.df, lowerRow.t);
    check.upperArea = upperTailArea(upperRow.df, upperRow.t);
  };
  if (both.least > both.most) {
    rowAreas();
    check.verdict = TCheck::Verdict::NotOneColumn;
    return check;
  }
  // One standard column within the rows' rounding is the column; otherwise the
  // rows' own areas choose.
  if (columnsWithin(both) == 1) {
    check.standardColumn = true;
    check.area = *standardColumn(both, both.least);
  } else {
    rowAreas();
    // The mean in logs, as roots: the product of two tiny areas underflows.
    const double middle = std::sqrt(check.lowerArea) * std::sqrt(check.upperArea);
    const std::optional<double> column = standardColumn(both, middle);
    check.standardColumn = column.has_value();
    check.area = column.value_or(std::clamp(middle, both.least, both.most));
  }
  check.verdict = TCheck::Verdict::Exact;
  return check;
}

// A batch often interpolates several DFs between the same two rows: what they
// decide is kept from the last entry that had them.
struct RowsSeen {
  float lowerDf = 0;
  float upperDf = 0;
  std::string lowerT;
  std::string upperT;
  TCheck check;
  bool valid = false;

  bool same(const InterpolationData& v, std::string_view lower, std::string_view upper) const {
    return valid && lowerDf == v.LOWERDF && upperDf == v.UPPERDF && lowerT == lower &&
           upperT == upper;
  }
};

const TCheck& rowsCheck(const InterpolationData& v, std::string_view lowerT,
                        std::string_view upperT) {
  // Static, not thread_local: the program has one thread, and a TLS block
  // that large takes a heap page of its own at start.
  static RowsSeen seen;
  if (!seen.same(v, lowerT, upperT)) {
    seen.check = checkRows(rowOf(v.LOWERDF, lowerT), rowOf(v.UPPERDF, upperT));
    seen.lowerDf = v.LOWERDF;
    seen.upperDf = v.UPPERDF;
    seen.lowerT = lowerT;
    seen.upperT = upperT;
    seen.valid = true;
  }
  return seen.check;
}

}  // namespace

TCheck checkEntry(const InterpolationData& v, std::string_view lowerT, std::string_view upperT) {
  if (!(v.LOWERDF > 0) || !(v.UPPERDF > 0) || !(v.DESIREDDF > 0)) return noCheck(kDfNotAboveZero);
  TCheck check = rowsCheck(v, lowerT, upperT);
  if (check.verdict != TCheck::Verdict::Exact) return check;
  check.exactT = tForUpperTail(v.DESIREDDF, check.area);
  if (!std::isfinite(check.exactT)) return noCheck(kExactTTooLarge);
  check.lineMinusExact = static_cast<double>(v.TVALUE) - check.exactT;
  return check;
}

}  // namespace korvat
