// Student's t in double precision, fast where the check spends its time: the
// tail by the incomplete beta's continued fraction, the quantile by Newton's
// method on the log of the tail from a normal-based start. Boost.Math covers
// what these do not: very large DFs, and quantiles the start cannot reach.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

#include "app/t_check_boost.h"
#include "app/t_check_distribution.h"

namespace korvat {
namespace {

// Past this the continued fraction takes thousands of terms.
constexpr double kLargestFractionDf = 1e5;
constexpr double kEpsilon = 1e-16;

// Where the asymptotic series of ln(Γ(a + 1/2) / Γ(a)) is exact to the last bit.
constexpr double kLeastSeriesA = 10;

// The series' term in a^(1 - n): (B_n(1/2) - B_n) / (n (n - 1)), B_n(1/2) = (2^(1-n) - 1) B_n.
constexpr double seriesCoefficient(int n, double bernoulli) {
  double half = 2;  // 2^(1-n)
  for (int i = 0; i < n; ++i) half /= 2;
  return (half - 2) * bernoulli / (n * (n - 1));
}

// ln(Γ(a + 1/2) / Γ(a)) - ln(a) / 2, to the last bit from kLeastSeriesA up:
// the next term is below 1e-16 there.
double logGammaRatioSeriesRest(double a) {
  static constexpr double kTerms[] = {
      seriesCoefficient(2, 1.0 / 6),   seriesCoefficient(4, -1.0 / 30),
      seriesCoefficient(6, 1.0 / 42),  seriesCoefficient(8, -1.0 / 30),
      seriesCoefficient(10, 5.0 / 66), seriesCoefficient(12, -691.0 / 2730),
      seriesCoefficient(14, 7.0 / 6)};
  const double r = 1 / a;
  const double r2 = r * r;
  double sum = 0;
  for (auto term = std::rbegin(kTerms); term != std::rend(kTerms); ++term) sum = *term + r2 * sum;
  return r * sum;
}

// ln(Γ(a + 1/2) / Γ(a + 1)): the difference of the log gammas loses digits
// when a is large, and two log gammas cost more than the rest of a tail. Below
// kLeastSeriesA the recurrence Γ(a + 1) = a Γ(a) lifts a to where the series
// holds: a product, and the one log. Over Γ(a + 1), not Γ(a), so that nothing
// cancels when a is tiny and B(a, 1/2) near 1 / a.
double logGammaRatioOverWhole(double a) {
  if (a >= kLeastSeriesA) return logGammaRatioSeriesRest(a) - 0.5 * std::log(a);
  double above = a + 0.5;  // Π (a + j + 1/2), j from 0, over Π (a + j), j from 1
  double below = 1;
  for (a += 1; a < kLeastSeriesA; a += 1) {
    above *= a + 0.5;
    below *= a;
  }
  return logGammaRatioSeriesRest(a) + std::log(std::sqrt(a) * below / above);
}

// Convergents grow by about (a + 2m)^4 a term: past kRescaleAbove they are
// brought down by kRescale, a power of 2, so exactly.
constexpr double kRescaleAbove = 1e100;
constexpr double kRescale = 0x1p-333;

// The convergents A / B of 1 + d1 / (1 + d2 / (1 + ...)), d_k = p_k / q_k, by
// the forward recurrence with level k multiplied through by q_k: no division
// (Lentz's method takes eight a term, most of a tail's time). The gap
// A_k B_(k-1) - A_(k-1) B_k follows as a product, so the test of convergence
// cancels nothing.
struct Convergents {
  double aPrev = 1;  // A_(k-1), B_(k-1), from A_(-1) = 1, B_(-1) = 0
  double bPrev = 0;
  double aNow = 1;  // A_k, B_k, from A_0 = B_0 = 1
  double bNow = 1;
  double gap = -1;
  double qBefore = 1;  // q_k

  void level(double p, double q) {
    const double factor = qBefore * p;
    const double aNext = q * aNow + factor * aPrev;
    const double bNext = q * bNow + factor * bPrev;
    gap *= -factor;
    aPrev = aNow;
    bPrev = bNow;
    aNow = aNext;
    bNow = bNext;
    qBefore = q;
  }

  // The last level moved the value by less than `relative` of it.
  bool settled(double relative) const { return std::abs(gap) < relative * std::abs(aPrev * bNow); }

  void keepInRange() {
    if (std::max(std::abs(aNow), std::abs(bNow)) < kRescaleAbove) return;
    aPrev *= kRescale;
    bPrev *= kRescale;
    aNow *= kRescale;
    bNow *= kRescale;
    gap *= kRescale * kRescale;
  }
};

// The continued fraction of I_x(a, b) without its front factor:
// 1 / (1 + d1 / (1 + d2 / (1 + ...))).
double betaFraction(double a, double b, double x) {
  const double qab = a + b;
  Convergents c;
  c.level(-qab * x, a + 1);
  for (int m = 1; m <= 20000; ++m) {
    const double m2 = 2.0 * m;
    c.level(m * (b - m) * x, (a + m2 - 1) * (a + m2));
    c.level(-(a + m) * (qab + m) * x, (a + m2) * (a + m2 + 1));
    if (c.settled(kEpsilon)) break;
    c.keepInRange();
  }
  return c.bNow / c.aNow;
}

// What the tail and the density at one DF share.
struct TShape {
  double df;
  double a;           // df / 2
  double logNorm;     // ln of the density's constant: Γ((df+1)/2) / (Γ(df/2) √(df π))
  double logBetaAB;   // ln B(df/2, 1/2)
  double logABetaAB;  // ln(df/2 B(df/2, 1/2)), near 0 for a tiny DF
};

TShape computedShape(double df) {
  const double a = df / 2;
  const double overWhole = logGammaRatioOverWhole(a);  // ln Γ(a + 1/2) - ln Γ(a + 1)
  const double logRootPi = 0.5 * std::log(std::numbers::pi);
  const double logDf = std::log(df);  // ln a = ln df - ln 2
  return {df, a, overWhole + 0.5 * logDf - std::numbers::ln2 - logRootPi,
          logRootPi - overWhole - logDf + std::numbers::ln2, logRootPi - overWhole};
}

// Table rows have whole DFs, mostly small: their shapes are kept once made.
constexpr int kLargestKeptShape = 128;

TShape shapeOf(double df) {
  if (!(df >= 1 && df <= kLargestKeptShape && df == std::floor(df))) return computedShape(df);
  // Static, not thread_local: one thread, and its pages are touched only by a check.
  static TShape kept[kLargestKeptShape + 1];
  TShape& shape = kept[static_cast<int>(df)];
  if (shape.df != df) shape = computedShape(df);
  return shape;
}

// Whole DFs up to this have a tail in a few terms; below kLeastSummedTail their
// sum loses digits to the subtraction from 1.
constexpr double kLargestSummedDf = 100;
constexpr double kLeastSummedTail = 0.005;

bool summable(double df) { return df <= kLargestSummedDf && df == std::floor(df); }

// atan(x) for x >= 0, to a few units in the last place: the library's atan
// would add 50 KB of tables to the static program. Two halvings of the angle
// bring it within tan(π/16), where 12 terms of the series are enough.
double arcTangent(double x) {
  const bool inverted = x > 1;
  if (inverted) x = 1 / x;
  for (int i = 0; i < 2; ++i) x /= 1 + std::sqrt(1 + x * x);
  const double x2 = x * x;
  double sum = 0;
  for (int k = 12; k >= 0; --k) sum = 1.0 / (2 * k + 1) - x2 * sum;
  const double angle = 4 * x * sum;
  return inverted ? std::numbers::pi / 2 - angle : angle;
}

// P(T > t) for a whole DF, t >= 0, by the finite sums in θ = atan(t / √df):
// P(|T| < t) is sin θ (1 + cos²θ / 2 + 1·3 cos⁴θ / (2·4) + ...) for an even DF,
// 2/π (θ + sin θ cos θ (1 + 2 cos²θ / 3 + 2·4 cos⁴θ / (3·5) + ...)) for an odd one.
double summedUpperTail(double df, double t) {
  const double sine = t / std::sqrt(df + t * t);
  const double cos2 = df / (df + t * t);
  const auto n = static_cast<int>(df);
  double term = 1;
  double sum = 1;
  for (int k = 2 + n % 2; k < n; k += 2) {
    term *= cos2 * ((k - 1.0) / k);  // the division off the chain of products
    sum += term;
  }
  if (n % 2 == 0) return (1 - sine * sum) / 2;
  const double theta = arcTangent(t / std::sqrt(df));
  const double inside = 2 / std::numbers::pi * (theta + (n > 1 ? sine * std::sqrt(cos2) * sum : 0));
  return (1 - inside) / 2;
}

// Beyond this t * t would overflow; df / (df + t * t) is then df / t^2 to the last bit.
constexpr double kHugeT = 1e100;

// x = df / (df + t^2) and y = 1 - x without the cancellation, and ln x, for
// t >= 0: what the tail and the density share.
struct Spread {
  double x;
  double y;
  double logX;
};

Spread spreadOf(const TShape& s, double t) {
  if (!(t < kHugeT)) {
    const double logX = std::log(s.df) - 2 * std::log(t);
    return {std::exp(logX), 1, logX};
  }
  const double t2 = t * t;
  const double x = s.df / (s.df + t2);
  const double y = t2 / (s.df + t2);
  return {x, y, y < 0.5 ? std::log1p(-y) : std::log(x)};
}

// ln P(T > t) for t >= 0 by the incomplete beta; the front factor's sqrt(y)
// goes into the one log with the fraction.
double fractionLogTail(const TShape& s, const Spread& w) {
  if (w.x < (s.a + 1) / (s.a + 2.5)) {
    // I_x(a, 1/2) / 2 directly; at most 1/2 however it rounds, where a tiny DF
    // has it within a unit of it.
    const double logFraction = std::log(betaFraction(s.a, 0.5, w.x) * std::sqrt(w.y));
    return std::min(s.a * w.logX - s.logABetaAB + logFraction, 0.0) - std::numbers::ln2;
  }
  const double logPower = s.a * w.logX - s.logBetaAB;  // ln(x^a / B(a, 1/2))
  // 1 - I_y(1/2, a), halved: at most 1/2 from 1, so nothing cancels badly.
  const double iy = std::exp(logPower) * std::sqrt(w.y) * betaFraction(0.5, s.a, w.y) / 0.5;
  return std::log1p(-iy) - std::numbers::ln2;
}

// P(T > t) for t >= 0 by the finite sums where they hold their digits, else NaN.
double summedTailOrNan(const TShape& s, double t) {
  if (!summable(s.df) || !(t < kHugeT)) return std::nan("");
  const double tail = summedUpperTail(s.df, t);
  return tail >= kLeastSummedTail ? tail : std::nan("");
}

double logDensityAt(const TShape& s, const Spread& w) {
  return s.logNorm + (s.df + 1) / 2 * w.logX;
}

// ln P(T > t) and ln f(t) for t >= 0.
struct LogTailAndDensity {
  double tail;
  double density;
};

LogTailAndDensity logTailAndDensity(const TShape& s, double t) {
  const Spread w = spreadOf(s, t);
  const double summed = summedTailOrNan(s, t);
  const double logTail = std::isnan(summed) ? fractionLogTail(s, w) : std::log(summed);
  return {logTail, logDensityAt(s, w)};
}

// ln P(T > t) for t >= 0.
double logUpperTail(const TShape& s, double t) {
  const double summed = summedTailOrNan(s, t);
  return std::isnan(summed) ? fractionLogTail(s, spreadOf(s, t)) : std::log(summed);
}

double logDensity(const TShape& s, double t) {
  const double logSpread =
      t < kHugeT ? std::log1p(t * t / s.df) : 2 * std::log(t) - std::log(s.df);  // ln(1 + t^2/df)
  return s.logNorm - (s.df + 1) / 2 * logSpread;
}

// The normal quantile with the first terms of the Cornish-Fisher series in 1/df.
double startingT(double df, double area) {
  const double z = std::numbers::sqrt2 * boostErfcInverse(2 * area);
  const double z2 = z * z;
  const double g1 = (z2 + 1) * z / 4;
  const double g2 = ((5 * z2 + 16) * z2 + 3) * z / 96;
  const double g3 = (((3 * z2 + 19) * z2 + 17) * z2 - 15) * z / 384;
  const double g4 = ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) * z / 92160;
  const double r = 1 / df;
  return z + r * (g1 + r * (g2 + r * (g3 + r * g4)));
}

// Halley's method on ln P(T > t) against ln t, exact in one step for a tail
// that falls as a power of t; NaN when it does not settle.
double refineT(const TShape& s, double logArea, double t) {
  for (int i = 0; i < 8; ++i) {
    const auto [logTail, logDensity] = logTailAndDensity(s, t);
    const double slope = t * std::exp(logDensity - logTail);       // -d ln P / d ln t
    const double share = t < kHugeT ? t * t / (s.df + t * t) : 1;  // t² / (df + t²)
    const double bend = slope * (1 - (s.df + 1) * share + slope);  // -d² ln P / d ln t²
    const double miss = logTail - logArea;
    const double newton = miss / slope;
    const double step = newton / (1 + newton * bend / (2 * slope));
    if (!std::isfinite(step)) break;
    t *= std::exp(std::clamp(step, -2.0, 2.0));
    // Cubic convergence: after a step this small the error is below 1e-14.
    if (std::abs(step) < 1e-5) return t;
  }
  return std::nan("");
}

// The t above 0 with that upper-tail area, 0 < area < 0.5.
double upperQuantile(double df, double area) {
  if (df > kLargestFractionDf) return boostTForUpperTail(df, area);
  const TShape s = shapeOf(df);
  const double logArea = std::log(area);
  // Near the normal the series starts within reach; elsewhere the library's
  // quantile or the tail's power law does, refined to the printed digits.
  if (df >= 3) {
    const double t = refineT(s, logArea, startingT(df, area));
    if (std::isfinite(t)) return t;
  }
  const double rough = boostTForUpperTail(df, area);
  if (std::isfinite(rough) && rough > 0) {
    const double t = refineT(s, logArea, rough);
    return std::isfinite(t) ? t : rough;
  }
  // Far out P(T > t) is df^((df - 1) / 2) e^logNorm t^-df: a start that is
  // exact in the limit, where the library's own quantile overflows.
  const double logT = ((df - 1) / 2 * std::log(df) + s.logNorm - logArea) / df;
  if (!(logT < std::log(std::numeric_limits<double>::max()))) return HUGE_VAL;
  return refineT(s, logArea, std::exp(logT));
}

}  // namespace

double upperTailArea(double df, double t) {
  if (!(df > 0) || std::isnan(t)) return std::nan("");
  if (df > kLargestFractionDf || std::isinf(t)) return boostUpperTail(df, t);
  const double tail = std::exp(logUpperTail(shapeOf(df), std::abs(t)));
  return t < 0 ? 1 - tail : tail;
}

double tDensity(double df, double t) {
  if (!(df > 0) || std::isnan(t)) return std::nan("");
  if (df > kLargestFractionDf) return boostDensity(df, t);
  return std::exp(logDensity(shapeOf(df), t));
}

TailAndDensity upperTailAndDensity(double df, double t) {
  if (!(df > 0) || std::isnan(t) || t < 0 || df > kLargestFractionDf || std::isinf(t))
    return {upperTailArea(df, t), tDensity(df, t)};
  const TShape s = shapeOf(df);
  const Spread w = spreadOf(s, t);
  const double summed = summedTailOrNan(s, t);
  return {std::isnan(summed) ? std::exp(fractionLogTail(s, w)) : summed,
          std::exp(logDensityAt(s, w))};
}

double tForUpperTail(double df, double area) {
  if (!(df > 0) || !(area > 0) || !(area < 1)) return std::nan("");
  if (area == 0.5) return 0;
  return area < 0.5 ? upperQuantile(df, area) : -upperQuantile(df, 1 - area);
}

}  // namespace korvat
