#pragma once
// Correctly rounded conversion of exact rationals to the binary floating types: the nearest
// double or float to n / d, ties to even, subnormals included, an infinity beyond the range.
// Converting to double first and then to float would round twice; these round once.
#include "Platform/Integer.hpp"
#include "Platform/Ratio.hpp"

namespace platform {

// n / d for d > 0 (a zero d throws ArithException DivideByZero).
double rationalToDouble(const Integer& n, const Integer& d);
float rationalToFloat(const Integer& n, const Integer& d);

// The target type chosen by a template argument: double or float.
template <class F> F rationalToFloating(const Integer& n, const Integer& d);
template <> inline double rationalToFloating<double>(const Integer& n, const Integer& d) { return rationalToDouble(n, d); }
template <> inline float rationalToFloating<float>(const Integer& n, const Integer& d) { return rationalToFloat(n, d); }
template <class F> F rationalToFloating(const Rational& r) { return rationalToFloating<F>(r.numerator(), r.denominator()); }

}  // namespace platform
