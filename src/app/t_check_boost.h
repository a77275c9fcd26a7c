#pragma once
// The parts of Student's t that come from Boost.Math, in double precision:
// for DFs too large for the check's own continued fraction, and as the start
// of quantiles the check's own series cannot reach.

namespace korvat {

double boostUpperTail(double df, double t);
double boostDensity(double df, double t);
double boostTForUpperTail(double df, double area);
// erfc⁻¹(p), 0 < p < 2.
double boostErfcInverse(double p);

}  // namespace korvat
