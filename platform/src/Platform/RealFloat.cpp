#include "Platform/RealFloat.hpp"

#include <cmath>
#include <limits>

namespace platform {

namespace {

// The nearest float to n / d: q = floor(|n| 2^s / d) keeps precision + 2 or 3 bits, the rest of
// the quotient is the sticky bit, and one rounding to the precision at the value's exponent
// (fewer bits for subnormal values) gives the result.
template <class F>
F toNearest(const Integer& n, const Integer& d) {
  if (d.isZero()) throwDivideByZero();
  if (n.isZero()) return F(0);
  constexpr std::int64_t precision = std::numeric_limits<F>::digits;         // 53 or 24
  constexpr std::int64_t minExponent = std::numeric_limits<F>::min_exponent - 1;  // -1022 or -126
  constexpr std::int64_t maxExponent = std::numeric_limits<F>::max_exponent;      // 1024 or 128
  const bool negative = (n.signum() < 0) != (d.signum() < 0);
  const Integer a = n.abs(), b = d.abs();
  const auto la = static_cast<std::int64_t>(a.bitLength()), lb = static_cast<std::int64_t>(b.bitLength());
  // |n/d| lies in [2^(la-lb-1), 2^(la-lb+1)).
  if (la - lb > maxExponent + 2) return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
  if (la - lb < minExponent - precision - 4) return negative ? -F(0) : F(0);
  const std::int64_t s = precision + 2 - (la - lb);
  auto [q, r] = quotRem(s >= 0 ? a << s : a, s >= 0 ? b : b << -s);
  const auto qv = q.wrapTo<std::uint64_t>();
  const bool inexact = !r.isZero();
  const int len = 64 - __builtin_clzll(qv);
  const std::int64_t exponent = len - 1 - s;  // the value lies in [2^exponent, 2^(exponent+1))
  const std::int64_t bits = exponent >= minExponent ? precision : exponent - minExponent + precision;
  const std::int64_t drop = len - bits;  // at least 2
  std::uint64_t m = drop >= 64 ? 0 : qv >> drop;
  const bool half = drop - 1 < 64 && ((qv >> (drop - 1)) & 1) != 0;
  const bool sticky = inexact || (drop - 1 >= 64 ? qv != 0 : (qv & ((std::uint64_t(1) << (drop - 1)) - 1)) != 0);
  if (half && (sticky || (m & 1))) ++m;
  const F result = std::ldexp(static_cast<F>(m), static_cast<int>(drop - s));
  return negative ? -result : result;
}

}  // namespace

double rationalToDouble(const Integer& n, const Integer& d) {
  if (d.isZero()) throwDivideByZero();
  return d.signum() > 0 ? detail::ratioToDouble(n, d) : detail::ratioToDouble(-n, -d);
}
float rationalToFloat(const Integer& n, const Integer& d) { return toNearest<float>(n, d); }

}  // namespace platform
