#include "app/t_check_boost.h"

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
// Double stays double: long double was most of the check's time, and the
// quantiles are refined to the printed digits anyway.
#define BOOST_MATH_PROMOTE_DOUBLE_POLICY false
// libstdc++'s include guard: <iostream> is not wanted.
#define _GLIBCXX_IOSTREAM 1  // NOLINT(bugprone-reserved-identifier)

#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <cmath>
#include <exception>

// Boost.Math fills each function's constants before main: the function
// calls force_instantiate(), which names a static object whose constructor
// calls the function, some 15 us of every start (its code and tables paged
// in) for a check most runs never make. Function-local statics are made
// safely on first use since C++11: with an empty force_instantiate() the
// object is never made, and each function fills its constants when first
// called, with the same results. For the policy the functions below forward
// to (the one the macros make); for any other, the library's own stay.
namespace boost::math::detail {

using CheckPolicy = policies::policy<policies::promote_float<false>>;

template <>
void erf_initializer<double, CheckPolicy, boost::integral_constant<int, 53>>::force_instantiate() {}
template <>
void expm1_initializer<double, CheckPolicy,
                       boost::integral_constant<int, 53>>::force_instantiate() {}
template <>
void erf_inv_initializer<double, CheckPolicy>::force_instantiate() {}
template <>
void igamma_initializer<double, CheckPolicy>::force_instantiate() {}
template <>
void lgamma_initializer<double, CheckPolicy>::force_instantiate() {}

}  // namespace boost::math::detail

namespace korvat {

// Whatever the library still throws is a value it has not got.
double boostUpperTail(double df, double t) {
  try {
    return boost::math::cdf(boost::math::complement(boost::math::students_t(df), t));
  } catch (const std::exception&) {
    return std::nan("");
  }
}

double boostDensity(double df, double t) {
  try {
    return boost::math::pdf(boost::math::students_t(df), t);
  } catch (const std::exception&) {
    return std::nan("");
  }
}

double boostTForUpperTail(double df, double area) {
  try {
    return boost::math::quantile(boost::math::complement(boost::math::students_t(df), area));
  } catch (const std::exception&) {
    return std::nan("");
  }
}

double boostErfcInverse(double p) {
  try {
    return boost::math::erfc_inv(p);
  } catch (const std::exception&) {
    return std::nan("");
  }
}

}  // namespace korvat
