#pragma once
// Student's t distribution, for any DF above 0 (not only whole ones), in
// double precision; NaN for a DF not above 0.

namespace korvat {

// P(T > t).
double upperTailArea(double df, double t);
// The density at t.
double tDensity(double df, double t);

// Both at once, for less than the two apart.
struct TailAndDensity {
  double tail;
  double density;
};
TailAndDensity upperTailAndDensity(double df, double t);
// The t with that upper-tail area; NaN when there is none, infinity when it is
// beyond the double range.
double tForUpperTail(double df, double area);

}  // namespace korvat
