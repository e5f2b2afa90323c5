/*
 * Implements arithmetic, order, conversion, text and binary forms of numbers held as coefficient ×
 * 10^exponent. One value can have several such pairs, so equality, order and hashing first go
 * through norm, which strips trailing zeros and keeps the exponent in 128 bits. Large exponents
 * are cheap to store but costly to expand: guardedPower checks a power of ten against a limit, and
 * power serves where the caller has already bounded it. Text goes out through digitsOf and the
 * shared renderer, and comes in through scientificP, whose parses the Read instance maps back to
 * lexeme positions.
 */
#include "Data/Scientific.hpp"

#include <gmpxx.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>
#include <ostream>

#include "Platform/Error.hpp"
#include "Platform/RealFloat.hpp"
#include "Platform/Read.hpp"
#include "Platform/Show.hpp"
#include "Render.hpp"
#include "Utils.hpp"

namespace data::scientific {

using platform::Int128;
using platform::Ordering;

namespace {

// std::to_string has no 128-bit overload. The 64-bit shortcut also takes care of zero, for which
// the digit loop below would give an empty string.
std::string int128ToString(Int128 v) {
  if (v >= INT64_MIN && v <= INT64_MAX) return std::to_string(static_cast<std::int64_t>(v));
  const bool negative = v < 0;
  // The magnitude is taken in unsigned arithmetic, because the lowest 128-bit value has no
  // positive counterpart.
  platform::UInt128 m = negative ? platform::UInt128(0) - static_cast<platform::UInt128>(v) : static_cast<platform::UInt128>(v);
  std::string s;
  while (m != 0) {
    s.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  }
  if (negative) s.push_back('-');
  // Digits were pushed from the lowest up and the sign last, so reading backwards gives the right
  // order.
  return std::string(s.rbegin(), s.rend());
}

std::string exponentText(Int128 e) {
  return "exponent " + int128ToString(e) + " needs more than " + std::to_string(maxExpandedDigits) + " digits";
}

// 10^k for a k that comes from an exponent: checked against the limit first.
Integer guardedPower(const char* operation, Int128 k) {
  // The limit itself is allowed. A negative k would pass this test, so callers order their
  // subtraction to hand over k >= 0.
  if (k > maxExpandedDigits) throw ExponentTooLarge(operation, exponentText(k));
  return utils::detail::integerPower(static_cast<std::int64_t>(k));
}

// 10^k for a k bounded by the size of a coefficient that is already held.
Integer power(std::int64_t k) { return utils::detail::integerPower(k); }

// Narrows an exponent worked out in 128 bits to the stored 64, throwing an overflow instead of
// wrapping. Code that just compares exponents stays in 128 bits and needs no such check.
std::int64_t checkedExponent(Int128 e) {
  if (e < INT64_MIN || e > INT64_MAX) platform::throwOverflow();
  return static_cast<std::int64_t>(e);
}

// ⌊log10 c⌋ for c > 0.
std::int64_t ilog10(const Integer& c) {
  if (c.isSmall()) {
    std::uint64_t m = static_cast<std::uint64_t>(c.smallValue());
    std::int64_t l = 0;
    while (m >= 10) {
      m /= 10;
      ++l;
    }
    return l;
  }
  const auto k = static_cast<std::int64_t>(mpz_sizeinbase(c.bigValue(), 10));  // exact or one more
  // GMP's digit count may be one too high: if it says 21 and c is below 10^20, c has 20 digits and
  // the result is 19; otherwise it is 20.
  return c.abs() < power(k - 1) ? k - 2 : k - 1;
}

// Strips the trailing decimal zeros of c > 0: (c', count). Big coefficients divide by
// 10, 100, 10^4, ... and then by the same powers downwards, a few divisions in all.
std::pair<Integer, std::int64_t> stripZeros(Integer c) {
  std::int64_t z = 0;
  if (c.isSmall()) {
    std::int64_t v = c.smallValue();
    // Zero would loop here for ever, since 0 % 10 is 0; callers deal with it before.
    while (v % 10 == 0) {
      v /= 10;
      ++z;
    }
    return {Integer(v), z};
  }
  // A single division settles the case of no trailing zero, before any table of powers is built.
  if (!platform::rem(c, Integer(10)).isZero()) return {std::move(c), 0};
  std::vector<Integer> powers{Integer(10)};
  // powers[j] is 10^(2^j). With 11 trailing zeros the upward pass removes 1, 2 and 4 of them, then
  // stops at 10^8 because just 4 are left.
  for (;;) {
    auto [q, r] = platform::quotRem(c, powers.back());
    if (!r.isZero()) break;
    c = std::move(q);
    z += std::int64_t(1) << (powers.size() - 1);
    powers.push_back(powers.back() * powers.back());
  }
  // Fewer zeros remain than the power that failed holds, so trying each smaller power once is
  // enough: in the example 10^4 takes the last 4, for 11 in all.
  for (std::size_t j = powers.size(); j-- > 0;) {
    auto [q, r] = platform::quotRem(c, powers[j]);
    if (r.isZero()) {
      c = std::move(q);
      z += std::int64_t(1) << j;
    }
  }
  return {std::move(c), z};
}

// The normal form with an exponent that cannot overflow.
struct Norm {
  // Not divisible by 10, except for zero, which is stored as {0, 0}. Equal values therefore have
  // equal fields.
  Integer c;
  Int128 e;
};
// {1200, -1} becomes {12, 1}. Zero is split off first because stripZeros needs a positive number,
// and so that {0, 5} equals {0, 0}.
Norm norm(const Scientific& s) {
  const int sign = s.coefficient.signum();
  if (sign == 0) return {Integer(0), 0};
  auto [c, z] = stripZeros(s.coefficient.abs());
  return {sign < 0 ? -c : std::move(c), Int128(s.base10Exponent) + z};
}

// (cx, ex) against (cy, ey), both positive and normalised, not equal.
Ordering positiveCompare(const Integer& cx, Int128 ex, const Integer& cy, Int128 ey) {
  // lx + ex is the decimal position of the leading digit. Where the positions differ, the order is
  // settled without building any power of ten.
  const std::int64_t lx = ilog10(cx), ly = ilog10(cy);
  if (lx + ex < ly + ey) return Ordering::LT;
  if (lx + ex > ly + ey) return Ordering::GT;
  const std::int64_t d = lx - ly;
  // The leading digits line up, so the longer coefficient is cut to the length of the shorter. For
  // 2e1 against 25 the cut gives 2 on both sides; since a normalised 25 has a non-zero last digit,
  // the part cut off makes it larger, and equality here means LT. The d > 0 case mirrors this.
  if (d < 0) return cx <= platform::quot(cy, power(-d)) ? Ordering::LT : Ordering::GT;
  if (d > 0) return cy > platform::quot(cx, power(d)) ? Ordering::LT : Ordering::GT;
  return cx < cy ? Ordering::LT : Ordering::GT;
}

[[noreturn]] void repeatingDecimal() { platform::fatal(repeatingDecimalMessage); }

// The denominator's factors of 2 and 5: d = 2^a 5^b rest.
struct Factors {
  // Exponents of 2 and 5 in the denominator; repeating is set when another factor remains, which
  // means the decimal expansion never ends.
  std::int64_t a = 0, b = 0;
  bool repeating = false;
};
Factors factorsOf(const Integer& d) {
  Factors f;
  mpz_class z = d.toMpz();
  // The index of the lowest set bit is the number of factors 2. For 12 this gives a = 2, leaving
  // 3, so b = 0 and the expansion repeats; for 40 it gives a = 3 and b = 1, leaving 1.
  f.a = static_cast<std::int64_t>(mpz_scan1(z.get_mpz_t(), 0));
  mpz_tdiv_q_2exp(z.get_mpz_t(), z.get_mpz_t(), static_cast<mp_bitcnt_t>(f.a));
  mpz_class five(5);
  f.b = static_cast<std::int64_t>(mpz_remove(z.get_mpz_t(), z.get_mpz_t(), five.get_mpz_t()));
  f.repeating = z != 1;
  return f;
}

// The terminating expansion of n / d (n >= 0, d = 2^a 5^b): (n × 10^m / d, -m).
Scientific terminating(const Integer& n, const Factors& f) {
  // m is the smallest number of places that clears the denominator. For 3/40, a = 3 and b = 1 give
  // m = 3, and 3 × 5^2 = 75 makes {75, -3}, which is 0.075. The power that equals m needs no extra
  // factor.
  const std::int64_t m = std::max(f.a, f.b);
  if (m == 0) return Scientific{n, 0};
  Integer c = n;
  if (m > f.a) c = c << (m - f.a);
  if (m > f.b) c = c * platform::pow(Integer(5), static_cast<std::uint64_t>(m - f.b));
  return Scientific{std::move(c), -m};
}

// Most steps of the remainder walk that finds a repetend: 2 × 10^7 for a denominator of one
// word, fewer for longer ones (2 × 10^7 word operations in all).
std::int64_t maxRepetendSteps(const Integer& d) {
  const auto limbs = static_cast<std::int64_t>(std::max<std::size_t>(1, (d.bitLength() + 63) / 64));
  // Work per step grows with the length of the denominator, so the step limit shrinks in
  // proportion and never exceeds maxExpandedDigits.
  return std::min<std::int64_t>(maxExpandedDigits, maxRepetendWork / limbs);
}

// The shift count at which the expansion of n / d (reduced, repeating) first meets a
// remainder again: the pre-period `index` plus the period, found within `bound` steps of
// remainders r := 10 r mod d; nullopt beyond it.
std::optional<std::int64_t> repeatAt(const Integer& n, const Integer& d, std::int64_t index, std::int64_t bound) {
  // After index shifts the factors 2 and 5 are used up and the remainders form a pure cycle, so
  // the first return to start marks one full period. For 1/6, index is 1 and start is 4; 40 mod 6
  // is 4 again, so the result is 2.
  const Integer start = platform::rem(n * power(index), d);
  if (d.isSmall()) {
    const auto dv = static_cast<platform::UInt128>(d.smallValue());
    const auto sv = static_cast<platform::UInt128>(start.smallValue());
    platform::UInt128 r = sv;
    for (std::int64_t p = 1; index + p <= bound; ++p) {
      // r stays below a denominator that fits in 64 bits, so r * 10 cannot overflow 128 bits.
      r = (r * 10) % dv;
      if (r == sv) return index + p;
    }
    return std::nullopt;
  }
  // The same walk for longer denominators, working in place on r so that its storage is reused
  // from step to step.
  const mpz_class dz = d.toMpz(), sz = start.toMpz();
  mpz_class r = sz;
  for (std::int64_t p = 1; index + p <= bound; ++p) {
    mpz_mul_ui(r.get_mpz_t(), r.get_mpz_t(), 10);
    mpz_tdiv_r(r.get_mpz_t(), r.get_mpz_t(), dz.get_mpz_t());
    if (r == sz) return index + p;
  }
  return std::nullopt;
}

[[noreturn]] void repetendTooLong(const char* operation, const Integer& d) {
  throw ExponentTooLarge(operation, "the repetend is longer than " + std::to_string(maxRepetendSteps(d)) + " digits");
}

}  // namespace

const char* const repeatingDecimalMessage =
    "fromRational has been applied to a repeating decimal which can't be represented as a Scientific! It's better "
    "to avoid performing fractional operations on Scientifics and convert them to other fractional types like "
    "Double as early as possible.";

ExponentTooLarge::ExponentTooLarge(const char* operation, const std::string& what)
    : std::length_error(std::string("Data.Scientific.") + operation + ": " + what) {}

// ---- normalisation, equality, order ----

std::pair<Integer, std::int64_t> normalizePositive(const Integer& c, std::int64_t e) {
  auto [c1, z] = stripZeros(c);
  return {std::move(c1), checkedExponent(Int128(e) + z)};
}

Scientific normalize(const Scientific& s) {
  Norm n = norm(s);
  // The stored exponent may not have room: {10, INT64_MAX} throws here, though it can still be
  // compared and hashed.
  return Scientific{std::move(n.c), checkedExponent(n.e)};
}

bool operator==(const Scientific& a, const Scientific& b) {
  // {100, 0} and {1, 2} both become {1, 2}, so they compare equal although their fields differ.
  const Norm x = norm(a), y = norm(b);
  return x.c == y.c && x.e == y.e;
}

Ordering compare(const Scientific& a, const Scientific& b) {
  const Norm x = norm(a), y = norm(b);
  // Must come first, since positiveCompare has no result for equal values.
  if (x.c == y.c && x.e == y.e) return Ordering::EQ;
  const int sx = x.c.signum(), sy = y.c.signum();
  // Two negative numbers compare as their magnitudes in reverse: -3 against -2 asks for 2 against
  // 3, which is LT.
  if (sx < 0) return sy < 0 ? positiveCompare(-y.c, y.e, -x.c, x.e) : Ordering::LT;
  if (sx > 0) return sy > 0 ? positiveCompare(x.c, x.e, y.c, y.e) : Ordering::GT;
  // a is zero here, and b is not, because equal values have already returned.
  return sy > 0 ? Ordering::LT : Ordering::GT;
}

// ---- arithmetic ----

Scientific operator+(const Scientific& a, const Scientific& b) {
  // The operand with the larger exponent is scaled to the smaller one, which keeps the sum exact:
  // {1, 2} + {5, 0} gives 100 + 5 at exponent 0. The gap is taken in 128 bits because the
  // difference of two 64-bit exponents may not fit in 64, and too wide a gap throws before any big
  // number is built.
  if (a.base10Exponent < b.base10Exponent)
    return Scientific{a.coefficient + b.coefficient * guardedPower("+", Int128(b.base10Exponent) - a.base10Exponent), a.base10Exponent};
  return Scientific{a.coefficient * guardedPower("+", Int128(a.base10Exponent) - b.base10Exponent) + b.coefficient, b.base10Exponent};
}

Scientific operator-(const Scientific& a, const Scientific& b) {
  if (a.base10Exponent < b.base10Exponent)
    return Scientific{a.coefficient - b.coefficient * guardedPower("-", Int128(b.base10Exponent) - a.base10Exponent), a.base10Exponent};
  return Scientific{a.coefficient * guardedPower("-", Int128(a.base10Exponent) - b.base10Exponent) - b.coefficient, b.base10Exponent};
}

Scientific operator*(const Scientific& a, const Scientific& b) {
  // Needs no power of ten, so even extreme exponents are cheap; just their sum can overflow.
  return Scientific{a.coefficient * b.coefficient, checkedExponent(Int128(a.base10Exponent) + b.base10Exponent)};
}

Scientific operator/(const Scientific& a, const Scientific& b) {
  const Rational x(a.coefficient, b.coefficient);  // a zero divisor fails here
  // The gap goes into the denominator or the numerator so that the power is never negative. {3,
  // -2} / {4, 1} has d = -3, giving 3/4000 and so {75, -5}. A quotient without a finite expansion,
  // such as 1/3, fails in fromRational.
  const Int128 d = Int128(a.base10Exponent) - b.base10Exponent;
  if (d < 0) return fromRational(Rational(x.numerator(), x.denominator() * guardedPower("/", -d)));
  return fromRational(Rational(x.numerator() * guardedPower("/", d), x.denominator()));
}

Scientific recip(const Scientific& a) {
  // Goes through an exact fraction: 4 gives 1/4 and so {25, -2}, while 3 has no finite reciprocal
  // and fails in fromRational.
  const Rational r = toRational(a);
  if (r.numerator().isZero()) platform::throwArith(platform::ArithErrorKind::RatioZeroDenominator);
  return fromRational(Rational(r.denominator(), r.numerator()));
}

// ---- rationals ----

Rational toRational(const Scientific& s) {
  // Widened before the negation, because -INT64_MIN does not fit in 64 bits.
  if (s.base10Exponent < 0) return Rational(s.coefficient, guardedPower("toRational", -Int128(s.base10Exponent)));
  return Rational(s.coefficient * guardedPower("toRational", s.base10Exponent));
}

Scientific fromRational(const Rational& r) {
  // The expansion works on the magnitude, and the sign is put back at the end.
  const Integer n = r.numerator().abs();
  const Factors f = factorsOf(r.denominator());
  if (!n.isZero() && f.repeating) repeatingDecimal();
  Scientific s = terminating(n, f);
  if (r.numerator().signum() < 0) s.coefficient = -s.coefficient;
  return s;
}

std::pair<Scientific, std::optional<std::int64_t>> fromRationalRepetendUnlimited(const Rational& r) {
  const Integer n = r.numerator().abs();
  const Integer& d = r.denominator();
  if (n.isZero()) return {Scientific{0, 0}, std::nullopt};
  const Factors f = factorsOf(d);
  std::pair<Scientific, std::optional<std::int64_t>> out;
  if (!f.repeating) {
    out.first = terminating(n, f);
  } else {
    // The number of digits before the repetend starts; it is returned as the second part of the
    // result.
    const std::int64_t index = std::max(f.a, f.b);
    const auto total = repeatAt(n, d, index, maxRepetendSteps(d));
    if (!total) repetendTooLong("fromRationalRepetend", d);
    // The coefficient holds the leading digits and one full repetend. For 1/6 the total is 2, so
    // 100 / 6 = 16 gives {16, -2} with index 1, which means 0.1(6).
    out.first = Scientific{platform::quot(n * power(*total), d), -*total};
    out.second = index;
  }
  if (r.numerator().signum() < 0) out.first.coefficient = -out.first.coefficient;
  return out;
}

platform::Either<std::pair<Scientific, Rational>, std::pair<Scientific, std::optional<std::int64_t>>>
fromRationalRepetendLimited(std::int64_t limit, const Rational& r) {
  using Result = platform::Either<std::pair<Scientific, Rational>, std::pair<Scientific, std::optional<std::int64_t>>>;
  const Integer n = r.numerator().abs();
  const Integer& d = r.denominator();
  if (n.isZero()) return Result::right({Scientific{0, 0}, std::nullopt});
  // No digit may be produced, so the whole fraction comes back as the remainder.
  if (limit <= 0) return Result::left({Scientific{0, 0}, r});
  const Factors f = factorsOf(d);
  const std::int64_t index = std::max(f.a, f.b);
  bool right;
  if (!f.repeating) {
    // The comparison is strict: 1/8 has three places and is complete from limit 4 on, while limit
    // 3 gives the Left result.
    right = index < limit;
  } else {
    // The expansion first repeats after `total` shifts. It is found before the limit when
    // total < limit, or when total == limit and that last shift meets the remainder itself
    // (a zero digit), since the repetend is looked for before the limit is.
    const std::int64_t bound = std::min(limit, maxRepetendSteps(d));
    const auto total = repeatAt(n, d, index, bound);
    // Nothing was found and the work limit was tighter than the caller's, so it is unknown whether
    // a repetend lies within the limit. That is an error, not a Left.
    if (!total && bound < limit) repetendTooLong("fromRationalRepetendLimited", d);
    right = total && (*total < limit ||
                      (*total == limit && platform::rem(n * power(limit - 1), d) * Integer(10) < d));
  }
  const bool negative = r.numerator().signum() < 0;
  if (right) {
    // Runs the expansion again from r, sign included; the test above has shown that it ends in
    // time.
    auto u = fromRationalRepetendUnlimited(r);
    return Result::right(std::move(u));
  }
  // Stopped at the step after the limit-th shift: the digits so far, and the remainder.
  if (limit - 1 > maxExpandedDigits) throw ExponentTooLarge("fromRationalRepetendLimited", exponentText(limit));
  // Expands limit - 1 places and then shifts once more, so the last digit kept is a zero. For 1/7
  // with limit 3, 100 / 7 gives 14 and remainder 2, hence {140, -3} and 20/7000. The two parts add
  // up to exactly 1/7.
  const Integer scaled = n * power(limit - 1);
  auto [q, rm] = platform::quotRem(scaled, d);
  Integer c = q * Integer(10);
  Integer remNum = rm * Integer(10);
  if (negative) {
    c = -c;
    remNum = -remNum;
  }
  return Result::left({Scientific{std::move(c), -limit}, Rational(std::move(remNum), d * power(limit))});
}

platform::Either<std::pair<Scientific, Rational>, std::pair<Scientific, std::optional<std::int64_t>>>
fromRationalRepetend(std::optional<std::int64_t> limit, const Rational& r) {
  using Result = platform::Either<std::pair<Scientific, Rational>, std::pair<Scientific, std::optional<std::int64_t>>>;
  if (limit) return fromRationalRepetendLimited(*limit, r);
  return Result::right(fromRationalRepetendUnlimited(r));
}

Rational toRationalRepetend(const Scientific& s, std::int64_t index) {
  if (index < 0) platform::fatal("toRationalRepetend: Negative repetend index!");
  const Int128 f = -Int128(s.base10Exponent);
  // With index below f, the repetend has at least one digit, so m is at least 10 and m - 1 below
  // is not zero.
  if (index >= f) platform::fatal("toRationalRepetend: Repetend index >= than number of digits in the fractional part!");
  const Integer m = guardedPower("toRationalRepetend", f - index);
  // Splits off the repetend, which stands for repetend / (m - 1). For {16, -2} and index 1, m is
  // 10: 1 and 6 give 1 + 6/9 = 5/3, and division by 10^1 gives 1/6.
  auto [nonRepeating, repetend] = platform::quotRem(s.coefficient, m);
  const Rational x = Rational(nonRepeating) + Rational(repetend, m - Integer(1));
  return x / Rational(guardedPower("toRationalRepetend", index));
}

Scientific unsafeFromRational(const Rational& r) {
  const Integer n = r.numerator().abs();
  const Factors f = factorsOf(r.denominator());
  Scientific s;
  if (!f.repeating) {
    s = terminating(n, f);
  } else {
    const std::int64_t m = std::max(f.a, f.b);
    // A repeating expansion is cut before its repetend instead of failing: 1/6 gives {1, -1}, and
    // 1/3, with no digits before the repetend, gives 0.
    s = Scientific{platform::quot(n * power(m), r.denominator()), -m};
  }
  if (r.numerator().signum() < 0) s.coefficient = -s.coefficient;
  return s;
}

// ---- integer parts ----

namespace {

// e < -324 and e < -⌊log10 |c|⌋ - 1 (a zero coefficient counts as small): |s| < 0.1.
bool dangerouslySmall(const Scientific& s) {
  // Guards the plain power(-exponent) in the callers. When this function returns false, -exponent
  // is at most maxExpt or the digit count of the coefficient, so the power is no larger than what
  // is already held.
  if (s.base10Exponent >= -utils::maxExpt) return false;
  if (s.coefficient.isZero()) return true;
  return Int128(s.base10Exponent) < -Int128(ilog10(s.coefficient.abs())) - 1;
}

}  // namespace

namespace detail {

std::pair<Integer, Scientific> properFractionInteger(const Scientific& s) {
  if (s.base10Exponent >= 0) return {s.coefficient * guardedPower("properFraction", s.base10Exponent), Scientific{0, 0}};
  // The value is its own fractional part here, so s comes back unchanged without any division.
  if (dangerouslySmall(s)) return {Integer(0), s};
  // Truncating division leaves the remainder with the sign of the value: {-375, -2} splits into -3
  // and {-75, -2}.
  auto [q, r] = platform::quotRem(s.coefficient, power(-s.base10Exponent));
  return {std::move(q), Scientific{std::move(r), s.base10Exponent}};
}

Integer truncateInteger(const Scientific& s) {
  if (s.base10Exponent >= 0) return s.coefficient * guardedPower("truncate", s.base10Exponent);
  if (dangerouslySmall(s)) return Integer(0);
  return platform::quot(s.coefficient, power(-s.base10Exponent));
}

Integer roundInteger(const Scientific& s) {
  if (s.base10Exponent >= 0) return s.coefficient * guardedPower("round", s.base10Exponent);
  if (dangerouslySmall(s)) return Integer(0);
  const Integer m = power(-s.base10Exponent);
  auto [q, r] = platform::quotRem(s.coefficient, m);
  // The integer one step further from zero, the only other candidate. For 2.5, q is 2 and twice
  // equals m, so the even 2 stays; 3.5 goes to 4. For -2.7 the remainder is -7, twice is 14
  // against 10, and the result is -3.
  const Integer neighbour = r.signum() < 0 ? q - Integer(1) : q + Integer(1);
  const Integer twice = r.abs() * Integer(2);  // |fraction| against one half
  if (twice < m) return q;
  if (twice == m) return q.even() ? q : neighbour;
  return neighbour;
}

Integer ceilingInteger(const Scientific& s) {
  if (s.base10Exponent >= 0) return s.coefficient * guardedPower("ceiling", s.base10Exponent);
  // A tiny positive value still rounds up to 1; a tiny negative one, or zero, goes to 0. The floor
  // mirrors this with -1 for negative values.
  if (dangerouslySmall(s)) return Integer(s.coefficient.signum() > 0 ? 1 : 0);
  auto [q, r] = platform::quotRem(s.coefficient, power(-s.base10Exponent));
  // The quotient is cut towards zero, which is already the ceiling of a negative number, so just a
  // positive remainder adds 1.
  return r.signum() > 0 ? q + Integer(1) : q;
}

Integer floorInteger(const Scientific& s) {
  if (s.base10Exponent >= 0) return s.coefficient * guardedPower("floor", s.base10Exponent);
  if (dangerouslySmall(s)) return Integer(s.coefficient.signum() < 0 ? -1 : 0);
  // Unlike quot, divFloor rounds down: -25 by 10 gives -3.
  return platform::divFloor(s.coefficient, power(-s.base10Exponent));
}

std::uint64_t wrappedIntegral(const Scientific& s) {
  // Unsigned 64-bit multiplication wraps modulo 2^64, so reducing the coefficient first does not
  // change the result.
  return s.coefficient.wrapTo<std::uint64_t>() * utils::magnitude<std::uint64_t>(s.base10Exponent);
}

}  // namespace detail

bool isInteger(const Scientific& s) {
  if (s.base10Exponent >= 0) return true;
  // A negative exponent may be made up by trailing zeros: {1200, -2} normalises to {12, 0} and is
  // an integer, {15, -1} is not.
  return norm(s).e >= 0;
}
bool isFloating(const Scientific& s) { return !isInteger(s); }

// ---- bounded conversions ----

namespace detail {

std::optional<Integer> boundedInteger(const Scientific& s, const Integer& lo, const Integer& hi, std::int64_t l) {
  // Zero may carry any exponent, so it is answered before the exponent is looked at; it still has
  // to lie within the bounds.
  if (s.coefficient.isZero()) {
    if (lo <= Integer(0) && Integer(0) <= hi) return Integer(0);
    return std::nullopt;
  }
  Integer c = s.coefficient;
  Int128 e = s.base10Exponent;
  if (e < 0) {
    Norm n = norm(s);
    if (n.e < 0) return std::nullopt;
    c = std::move(n.c);
    e = n.e;
  }
  // Returns before building the power for a positive exponent beyond both maxExpt and l, which
  // keeps a short input with a huge exponent cheap.
  if (s.base10Exponent > utils::maxExpt && s.base10Exponent > l) return std::nullopt;
  // Here e <= max(324, l), or e came from normalising a coefficient that is held.
  const Integer v = c * power(static_cast<std::int64_t>(e));
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

namespace {

// Left holds the replacement for a value outside the range, an infinity or a signed zero; Right
// holds a converted value. h is the highest exponent still tried and u the lowest decimal position
// of a leading digit still tried.
template <class F>
platform::Either<F, F> bounded(const Scientific& s, std::int64_t h, std::int64_t u) {
  using E = platform::Either<F, F>;
  const Integer& c = s.coefficient;
  const std::int64_t e = s.base10Exponent;
  if (c.isZero()) return E::right(F(0));
  const bool negative = c.signum() < 0;
  if (e > utils::maxExpt) {
    // The coefficient is at least 1 in magnitude, so the exponent alone proves the value too
    // large.
    if (e > h) return E::left(negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity());
    return E::right(platform::rationalToFloating<F>(c * power(e), Integer(1)));
  }
  if (e < -utils::maxExpt) {
    const std::int64_t d = ilog10(c.abs());
    // The position of the leading digit decides, not the exponent alone: a 400-digit coefficient
    // at exponent -400 is between 0.1 and 1 and must be converted. When the test fails, -e is
    // bounded by the coefficient's length plus a constant, so the power below stays affordable.
    if (e < u && Int128(e) + d < u) return E::left(negative ? -F(0) : F(0));
    return E::right(platform::rationalToFloating<F>(c, power(-e)));
  }
  if (e < 0) return E::right(platform::rationalToFloating<F>(c, power(-e)));
  return E::right(platform::rationalToFloating<F>(c * power(e), Integer(1)));
}

}  // namespace

// The largest double is about 1.8e308, and values below 1e-324 are under half the smallest
// subnormal, so they round to zero. For float the same reasoning uses about 3.4e38 and 1.4e-45.
platform::Either<double, double> boundedDouble(const Scientific& s) { return bounded<double>(s, 309, -324); }
platform::Either<float, float> boundedFloat(const Scientific& s) { return bounded<float>(s, 39, -46); }

}  // namespace detail

// ---- digits and text ----

namespace render {

void digitsOf(const Integer& coefficient, std::int64_t e, Digits& d) {
  if (coefficient.isZero()) {
    d.text = "0";
    d.exponent = 0;
    return;
  }
  std::int64_t z = 0;
  // INT64_MIN cannot be negated in 64 bits, so it takes the path through abs() and a big integer.
  if (coefficient.isSmall() && coefficient.smallValue() != INT64_MIN) {
    std::int64_t v = coefficient.smallValue();
    if (v < 0) v = -v;
    while (v % 10 == 0) {
      v /= 10;
      ++z;
    }
    const auto r = std::to_chars(d.small, d.small + sizeof d.small, v);
    d.text = std::string_view(d.small, static_cast<std::size_t>(r.ptr - d.small));
  } else {
    auto [c, zeros] = stripZeros(coefficient.abs());
    z = zeros;
    d.big = c.toString();
    // Assigned after big has its final contents, since text is a view into it.
    d.text = d.big;
  }
  // {1200, -1} leaves the digits 12 with z = 2, so the exponent is -1 + 2 + 2 = 3, and 0.12 × 10^3
  // is 120.
  d.exponent = Int128(e) + z + static_cast<std::int64_t>(d.text.size());
}

std::pair<int, std::string> roundDigits(std::int64_t z, std::string_view ds, std::int64_t k) {
  const auto len = static_cast<Int128>(z) + static_cast<std::int64_t>(ds.size());
  // Reads the z leading zeros without storing them, so a long run of zeros costs no memory.
  const auto digitAt = [&](Int128 i) -> char { return i < z ? '0' : ds[static_cast<std::size_t>(i - z)]; };
  std::string kept;
  kept.reserve(static_cast<std::size_t>(k) + 1);
  for (Int128 i = 0; i < k; ++i) kept.push_back(i < len ? digitAt(i) : '0');
  // Nothing is cut off, so there is nothing to round; the loop above has filled missing places
  // with zeros.
  if (len <= k) return {0, kept};
  const char x = digitAt(k);
  // With k = 0 no digit is kept; it counts as an even zero, and back() is not called on an empty
  // string.
  const bool even = k == 0 || (kept.back() - '0') % 2 == 0;
  int carry;
  // A 5 after an even digit rounds up when something non-zero follows. To two digits, 125 stays 12
  // and 1251 becomes 13, while 135 has an odd 3 and becomes 14.
  if (x == '5' && even) {
    bool restZero = true;
    for (Int128 i = k + 1; i < len && restZero; ++i) restZero = digitAt(i) == '0';
    carry = restZero ? 0 : 1;
  } else {
    carry = x >= '5' ? 1 : 0;
  }
  // The carry moves left through nines: 996 to two digits turns 99 into 00 with the carry still
  // set, and the inserted 1 makes 100, one digit longer than k.
  for (std::size_t i = kept.size(); i-- > 0 && carry != 0;) {
    if (kept[i] == '9') {
      kept[i] = '0';
    } else {
      ++kept[i];
      carry = 0;
    }
  }
  if (carry == 1) kept.insert(kept.begin(), '1');
  return {carry, kept};
}

void checkRun(const char* operation, Int128 n) {
  if (n > maxExpandedDigits)
    throw ExponentTooLarge(operation, "a run of " + int128ToString(n) + " digits is more than " + std::to_string(maxExpandedDigits));
}

}  // namespace render

namespace {

struct StringSink {
  std::string& out;
  void chars(std::string_view s) { out.append(s); }
  void zeros(std::int64_t n) {
    // A negative n would become a huge size in the conversion, hence the test.
    if (n > 0) out.append(static_cast<std::size_t>(n), '0');
  }
};

}  // namespace

std::pair<std::vector<int>, std::int64_t> toDecimalDigits(const Scientific& s) {
  if (s.coefficient.signum() < 0) platform::fatal("Data.Scientific.toDecimalDigits: negative value");
  render::Digits d;
  render::digitsOf(s.coefficient, s.base10Exponent, d);
  std::vector<int> ds;
  ds.reserve(d.text.size());
  for (char ch : d.text) ds.push_back(ch - '0');
  // 120 gives the digits 1, 2 and exponent 3; zero gives the single digit 0 and exponent 0. An
  // exponent outside 64 bits throws.
  return {std::move(ds), checkedExponent(d.exponent)};
}

std::string formatScientific(platform::FPFormat format, std::optional<std::int64_t> decimals, const Scientific& s) {
  std::string out;
  StringSink sink{out};
  render::renderScientific(sink, format, decimals, s, "formatScientific");
  return out;
}

std::string toString(const Scientific& s) { return formatScientific(platform::FPFormat::Generic, std::nullopt, s); }

std::ostream& operator<<(std::ostream& os, const Scientific& s) { return os << toString(s); }

namespace {

template <class F>
Scientific fromFloat(F x) {
  if (!std::isfinite(x)) platform::fatal("Data.Scientific.fromFloatDigits: not a finite number");
  // Negative zero ends here as well, since an integer coefficient has no sign for zero.
  if (x == F(0)) return Scientific{0, 0};
  // The shortest digits that read back: d.ddd e±x.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x < 0 ? -x : x, std::chars_format::scientific);
  // The shortest form of a double has at most 17 digits, so they fit in 64 bits. For 1.25e+20 the
  // loop gives c = 125 with two fraction digits, and the result is {125, 18}.
  std::uint64_t c = 0;
  std::int64_t fractionDigits = 0;
  const char* p = buf;
  bool afterPoint = false;
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    c = c * 10 + static_cast<std::uint64_t>(*p - '0');
    if (afterPoint) ++fractionDigits;
  }
  int decimalExponent = 0;
  // from_chars accepts a minus sign but no plus sign, so a plus is stepped over first.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, decimalExponent);
  Integer coefficient(c);
  if (x < 0) coefficient = -coefficient;
  return Scientific{std::move(coefficient), decimalExponent - fractionDigits};
}

}  // namespace

Scientific fromFloatDigits(double x) { return fromFloat(x); }
// Kept apart from the double version: 0.1f gives {1, -1} here, but widened to double it would
// bring in digits such as 0.10000000149011612.
Scientific fromFloatDigits(float x) { return fromFloat(x); }

// ---- reading ----

namespace {
// How far above the 64-bit range a written exponent may lie, beyond the digits written, for
// the coefficient to take the excess as zeros: reading stays linear in the text.
constexpr std::int64_t maxReadExcess = 4096;
}  // namespace

// Returns the parses shortest first: "1e5x" gives {1, 0} with rest "e5x", then {1, 5} with rest
// "x". The rests are views into text, and input without a leading number gives an empty list.
std::vector<std::pair<Scientific, std::string_view>> scientificP(std::string_view text) {
  std::vector<std::pair<Scientific, std::string_view>> out;
  const auto isDigit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  std::size_t pos = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    pos = 1;
  }
  if (!isDigit(pos)) return out;
  const std::size_t intStart = pos;
  while (isDigit(pos)) ++pos;
  const std::size_t intEnd = pos;
  std::size_t fracStart = pos, fracEnd = pos;
  // The point is taken just when a digit follows, so "1." reads as 1 and leaves the point in the
  // rest.
  if (pos < text.size() && text[pos] == '.' && isDigit(pos + 1)) {
    fracStart = ++pos;
    while (isDigit(pos)) ++pos;
    fracEnd = pos;
  }
  const std::size_t digitCount = (intEnd - intStart) + (fracEnd - fracStart);
  Integer c;
  // Eighteen digits stay below 10^18 and fit in a signed 64-bit integer, leading zeros included;
  // longer input goes through a string.
  if (digitCount <= 18) {
    std::int64_t v = 0;
    for (std::size_t i = intStart; i < intEnd; ++i) v = v * 10 + (text[i] - '0');
    for (std::size_t i = fracStart; i < fracEnd; ++i) v = v * 10 + (text[i] - '0');
    c = Integer(v);
  } else {
    std::string all;
    all.reserve(digitCount);
    all.append(text.substr(intStart, intEnd - intStart));
    all.append(text.substr(fracStart, fracEnd - fracStart));
    c = Integer::fromString(all);
  }
  if (negative) c = -c;
  // The digits were read as one integer, so each fraction digit lowers the exponent by one: "2.50"
  // is 250 with correction -2.
  const auto correction = -static_cast<std::int64_t>(fracEnd - fracStart);
  out.emplace_back(Scientific{c, correction}, text.substr(pos));
  // The exponent, when a marker and at least one digit follow.
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t p = pos + 1;
    bool expNegative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
      expNegative = text[p] == '-';
      ++p;
    }
    if (isDigit(p)) {
      // The written exponent, saturated far beyond the 64-bit range, and the exponent of the
      // value in 128 bits: "1e-9223372036854775808" is in range, though 2^63 is not.
      constexpr Int128 saturated = Int128(1) << 100;
      Int128 k = 0;
      // Digits are still consumed after k stops growing, so that the rest starts behind the whole
      // exponent.
      for (; isDigit(p); ++p)
        if (k < saturated) k = k * 10 + (text[p] - '0');
      Int128 e = Int128(correction) + (expNegative ? -k : k);
      // Beyond the range by at most the digits written and 4,096, the coefficient takes the
      // excess: "2.01e9223372036854775810" (how {2010, 2^63 - 1} shows) reads as that value.
      if (e > INT64_MAX && c.signum() != 0 && e - INT64_MAX <= Int128(digitCount) + maxReadExcess) {
        c = c * platform::pow(Integer(10), static_cast<std::uint64_t>(e - INT64_MAX));
        e = INT64_MAX;
      }
      // Below the range, trailing zeros of the written digits move into the exponent, so
      // that "1.0e-9223372036854775808" (how 1e(-2^63) shows) reads as {1, -2^63}.
      if (e < INT64_MIN && c.signum() != 0) {
        std::size_t zeros = 0;
        for (std::size_t i = fracEnd; i > fracStart && text[i - 1] == '0'; --i) ++zeros;
        // Zeros of the integer part count just when the fraction is all zeros: "10.0" has two
        // trailing zeros, "10.5" has none.
        if (zeros == fracEnd - fracStart)
          for (std::size_t i = intEnd; i > intStart && text[i - 1] == '0'; --i) ++zeros;
        const Int128 need = Int128(INT64_MIN) - e;
        // need is no more than the number of trailing zeros, so the division is exact and the
        // value is unchanged.
        if (need <= Int128(zeros)) {
          c = platform::quot(c, platform::pow(Integer(10), static_cast<std::uint64_t>(need)));
          e += need;
        }
      }
      // An exponent still out of range adds no second parse, and the caller gets the number with
      // the exponent text left in the rest.
      if (e >= INT64_MIN && e <= INT64_MAX)
        out.emplace_back(Scientific{std::move(c), static_cast<std::int64_t>(e)}, text.substr(p));
    }
  }
  return out;
}

// ---- hashing ----

std::int64_t hashWithSalt(std::int64_t salt, const Scientific& s) {
  // Hashing the normal form makes equal values hash alike, as == needs: {100, 0} and {1, 2} give
  // the same result.
  const Norm n = norm(s);
  return platform::hashWord(platform::hashIntegerWithSalt(salt, n.c), static_cast<std::uint64_t>(static_cast<platform::UInt128>(n.e)));
}

}  // namespace data::scientific

namespace platform {

using data::scientific::Scientific;

void BinaryInstance<Scientific>::put(ByteBuilder& b, const Scientific& s) {
  // The fields are written as they stand, without normalising, so equal values can have different
  // bytes. get must read them in this same order.
  putBinaryInteger(b, s.coefficient);
  putBinaryInteger(b, Integer(s.base10Exponent));
}

Scientific BinaryInstance<Scientific>::get(BinaryGet& g) {
  Integer c = getBinaryInteger(g);
  const Integer e = getBinaryInteger(g);
  // Checked on the full integer before it is narrowed, because wrapTo would turn an exponent that
  // is too large into a different valid one.
  if (e < Integer(INT64_MIN) || e > Integer(INT64_MAX)) g.fail("Scientific exponent out of range");
  return Scientific{std::move(c), e.wrapTo<std::int64_t>()};
}

void ShowInstance<Scientific>::showsPrec(int d, const Scientific& s, std::string& out) {
  // A negative number needs parentheses where the surrounding precedence is above 6, such as a
  // constructor argument; at 6 or below it is written bare.
  const bool parens = s.coefficient.signum() < 0 && d > 6;
  if (parens) out.push_back('(');
  out.append(data::scientific::toString(s));
  if (parens) out.push_back(')');
}

ReadPrec<Scientific> ReadInstance<Scientific>::readPrec() {
  // The notation is read from the raw text at a lexeme's start, so the lexer's own splitting of
  // the text does not matter. A parse that ends inside a lexeme (the 1 of 1E5) goes on from
  // there: what follows is lexed afresh (E5, an identifier), for the next field of a value.
  ReadPrec<Scientific> number(ReadPrec<Scientific>::Fn([](ReadState& st, int, std::size_t pos) {
    ReadResults<Scientific> results;
    const Lexeme* first = st.lexemeAt(pos);
    if (first == nullptr || first->kind == Lexeme::Kind::EndOfInput) return results;
    const std::string_view input = st.input();
    // Lexeme texts are views into the input, so the difference of the pointers is the byte offset.
    const auto start = static_cast<std::size_t>(first->text.data() - input.data());
    for (auto& [value, rest] : data::scientific::scientificP(input.substr(start))) {
      const auto end = static_cast<std::size_t>(rest.data() - input.data());
      bool atLexemeEnd = false;
      // Looks for a lexeme that ends exactly where the parse ends; reading then goes on at the
      // next one, j + 1. A lexeme that reaches past the end shows that the parse stopped inside
      // it.
      for (std::size_t j = pos;; ++j) {
        const Lexeme* l = st.lexemeAt(j);
        if (l == nullptr || l->kind == Lexeme::Kind::EndOfInput) break;
        const auto lend = static_cast<std::size_t>(l->text.data() - input.data()) + l->text.size();
        if (lend == end) {
          results.emplace_back(value, j + 1);
          atLexemeEnd = true;
          break;
        }
        if (lend > end) break;
      }
      // value is moved here just because the branch that copied it was not taken.
      if (!atLexemeEnd) results.emplace_back(std::move(value), st.positionAt(end));
    }
    return results;
  }));
  return parens(std::move(number));
}

std::vector<std::pair<Scientific, std::string_view>> ReadInstance<Scientific>::readsPrec(int d, std::string_view s) {
  auto out = readPrecToS(readPrec(), d, s);
  // The parses of the bare notation after white space, those that end inside a lexeme too.
  if (auto first = lexAt(s, 0)) {
    const std::string_view from = s.substr(static_cast<std::size_t>(first->first.text.data() - s.data()));
    for (auto& [value, rest] : data::scientific::scientificP(from)) {
      // Rests are views into the same text, so an equal start address means the same parse was
      // already found through the lexer.
      const bool known = std::any_of(out.begin(), out.end(), [&](const auto& p) { return p.second.data() == rest.data(); });
      if (!known) out.emplace_back(std::move(value), rest);
    }
  }
  // The longest rest first, equal rests in the order found: sorted by (rest, position), since
  // std::stable_sort takes its buffer through std::get_temporary_buffer, which the standard
  // library of g++ 12 declares deprecated and clang then reports at every stable_sort.
  std::vector<std::size_t> order(out.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&out](std::size_t a, std::size_t b) {
    const std::size_t ra = out[a].second.size(), rb = out[b].second.size();
    // The index breaks ties, which makes the order total and keeps equal rests as they were found.
    return ra != rb ? ra > rb : a < b;
  });
  std::vector<std::pair<Scientific, std::string_view>> sorted;
  sorted.reserve(out.size());
  // order holds each index once, so no element is moved from twice.
  for (const std::size_t i : order) sorted.push_back(std::move(out[i]));
  return sorted;
}

}  // namespace platform
