// The check's Student's t against values made once, independently, with
// mpmath at 50 digits (tools/t-reference): over a grid of DFs from 0.5 to a
// million and the twelve columns of the usual t tables, with DFs below 0.5
// where T is large, each printed figure is the reference's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/t_check.h"

namespace korvat {
namespace {

struct Reference {
  double df;  // as single precision stores it
  double tail;
  double t;
};

constexpr Reference kReferences[] = {
#include "app/t_reference_table.inc"
};

TEST(TAgreement, PrintsTheReferenceFigures) {
  for (const Reference& r : kReferences) {
    const double df = static_cast<float>(r.df);
    SCOPED_TRACE(testing::Message() << "DF " << r.df << " tail " << r.tail);
    EXPECT_EQ(tFigure(tForUpperTail(df, r.tail), false), tFigure(r.t, false));
    EXPECT_EQ(areaFigure(upperTailArea(df, r.t)), areaFigure(r.tail));
    EXPECT_NEAR(upperTailArea(df, r.t), r.tail, r.tail * 1e-9);
  }
}

}  // namespace
}  // namespace korvat
