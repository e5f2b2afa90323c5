/*
 * Checks that ratios stay exact and in lowest terms with a positive denominator, first through
 * typed cases run for both 64-bit and unbounded integers, then through cases for one of the two.
 * The 64-bit form must report overflow when a reduced result does not fit, yet must not do so
 * merely because an intermediate product is too large. The conversions to and from double are
 * compared with exact expected values, so a result one rounding step off fails.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Platform/Ratio.hpp"
#include "Failures.hpp"

namespace {
using platform_test::expectArith;
using platform::ArithErrorKind;
using platform::ArithException;
using platform::FatalError;
using platform::Integer;
using platform::Ratio;
using platform::Rational;

using platform_test::kMax;
using platform_test::kMin;


// The behaviour both ratio types share.
template <class T>
class RatioBoth : public ::testing::Test {};
using RatioTypes = ::testing::Types<std::int64_t, Integer>;
// The suite instantiates its cases for both types, so a shared case may use just inputs and
// results that fit in int64.
TYPED_TEST_SUITE(RatioBoth, RatioTypes);

TYPED_TEST(RatioBoth, Reduction) {
  using R = Ratio<TypeParam>;
  struct Case {
    std::int64_t n, d, rn, rd;
  };
  // Worked rows: 6/-4 divides by the gcd 2 and moves the sign up, giving -3/2. For 2/kMin the
  // denominator -2^63 has no int64 negation, but after dividing by 2 it is -2^62, so the result
  // -1/2^62 fits.
  const Case cases[] = {{6, -4, -3, 2},  {-6, -4, 3, 2}, {-6, 4, -3, 2},    {0, -5, 0, 1},  {0, 7, 0, 1},
                        {7, 7, 1, 1},    {5, 1, 5, 1},   {kMax, kMax, 1, 1}, {kMin, 2, kMin / 2, 1},
                        {2, kMin, -1, std::int64_t(1) << 62}, {kMax, -1, -kMax, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " % " + std::to_string(c.d));
    R r(TypeParam(c.n), TypeParam(c.d));
    EXPECT_EQ(r.numerator(), TypeParam(c.rn));
    EXPECT_EQ(r.denominator(), TypeParam(c.rd));
  }
  EXPECT_EQ(R().numerator(), TypeParam(0));
  EXPECT_EQ(R().denominator(), TypeParam(1));
}

TYPED_TEST(RatioBoth, ZeroDenominator) {
  using R = Ratio<TypeParam>;
  const char* text = "Ratio has zero denominator";
  const auto kind = ArithErrorKind::RatioZeroDenominator;
  expectArith([] { R r(TypeParam(1), TypeParam(0)); }, kind, text);
  expectArith([] { R r(TypeParam(0), TypeParam(0)); }, kind, text);
  // Dividing by a zero ratio would put a zero in the denominator, so the error is the ratio's own
  // kind and not DivideByZero.
  expectArith([] { (void)(R(TypeParam(1), TypeParam(2)) / R()); }, kind, text);
  expectArith([] { (void)R().recip(); }, kind, text);
}

TYPED_TEST(RatioBoth, ArithmeticAndOrder) {
  using R = Ratio<TypeParam>;
  auto q = [](std::int64_t n, std::int64_t d) { return R(TypeParam(n), TypeParam(d)); };
  EXPECT_EQ(q(1, 2) + q(1, 3), q(5, 6));
  EXPECT_EQ(q(1, 6) + q(1, 3), q(1, 2));
  EXPECT_EQ(q(1, 2) - q(1, 2), R());
  EXPECT_EQ((q(1, 2) - q(1, 2)).denominator(), TypeParam(1));
  EXPECT_EQ(q(1, 3) - q(1, 2), q(-1, 6));
  EXPECT_EQ(q(2, 3) * q(3, 4), q(1, 2));
  EXPECT_EQ(q(-2, 3) * q(3, -4), q(1, 2));
  EXPECT_EQ(q(1, 2) / q(1, 4), q(2, 1));
  EXPECT_EQ(q(1, 2) / q(-1, 4), q(-2, 1));
  EXPECT_EQ(-q(3, 4), q(-3, 4));
  EXPECT_EQ(q(-3, 4).abs(), q(3, 4));
  EXPECT_EQ(q(-3, 4).recip(), q(-4, 3));
  EXPECT_EQ(q(-3, 4).signum(), -1);
  EXPECT_EQ(R().signum(), 0);
  // Traced: 1/2 + 1/2 = 1, times 3 is 3, minus 1 is 2, divided by 4 is 1/2.
  R acc = q(1, 2);
  acc += q(1, 2);
  acc *= q(3, 1);
  acc -= q(1, 1);
  acc /= q(4, 1);
  EXPECT_EQ(acc, q(1, 2));
  EXPECT_LT(q(-1, 2), q(1, 3));
  EXPECT_LT(q(1, 3), q(1, 2));
  EXPECT_GT(q(-1, 3), q(-1, 2));
  EXPECT_EQ(compare(q(2, 4), q(1, 2)), platform::Ordering::EQ);
  // Exact even where the cross products leave 64 bits.
  EXPECT_LT(q(kMax, kMax - 1), q(kMax - 1, kMax - 2));
  EXPECT_GT(q(kMin, kMax), q(kMin, kMax - 1));
  EXPECT_EQ(q(kMax, 2) - q(kMax, 2), R());
  // Multiplying first would give 3 * kMax over 3 * kMax, outside int64, though the reduced result
  // is 1.
  EXPECT_EQ(q(kMax, 3) * q(3, kMax), q(1, 1));
  EXPECT_EQ(q(kMax - 1, 2) + q(kMax - 1, 2), q(kMax - 1, 1));
}

TEST(Ratio, Int64ResultsOutsideTheRangeOverflow) {
  using R = Ratio<std::int64_t>;
  const char* text = "arithmetic overflow";
  const auto kind = ArithErrorKind::Overflow;
  expectArith([] { R r(1, kMin); }, kind, text);     // denominator 2^63
  expectArith([] { R r(kMin, -1); }, kind, text);    // numerator 2^63
  expectArith([] { (void)-R(kMin); }, kind, text);
  expectArith([] { (void)(R(kMax) + R(1)); }, kind, text);
  // kMax and kMax - 1 are consecutive and so share no factor; the sum's denominator stays their
  // product, near 2^126.
  expectArith([] { (void)(R(1, kMax) + R(1, kMax - 1)); }, kind, text);
  expectArith([] { (void)(R(kMax) * R(2)); }, kind, text);
  expectArith([] { (void)(R(1, kMax) / R(2)); }, kind, text);
  EXPECT_EQ(R(kMin, 1).numerator(), kMin);
  // The running value goes kMax, 0, -kMax, -kMax - 1, which is kMin, so the lowest int64 is
  // reached with no step out of range.
  EXPECT_EQ((R(kMax) - R(kMax) - R(kMax) - R(1)).numerator(), kMin);
}

TEST(Ratio, RationalIsUnbounded) {
  const Integer big = Integer(1) << 100;
  Rational r(big, Integer(1) << 99);
  EXPECT_EQ(r.numerator(), 2);
  EXPECT_EQ(r.denominator(), 1);
  Rational s(Integer(1), big * 3);
  EXPECT_EQ((s + s + s).denominator(), big);
  EXPECT_EQ(Rational(kMin) * Rational(kMin), Rational(Integer(1) << 126));
  EXPECT_EQ(Rational(1, kMin).denominator().toString(), "9223372036854775808");
  EXPECT_EQ(Rational(1, kMin).numerator(), -1);
  EXPECT_EQ(-Rational(kMin), Rational(Integer(1) << 63));
  // The numerators differ by 1 in about 2^100, too little for a double to tell apart, so the
  // comparison has to be exact.
  EXPECT_LT(Rational(big, Integer(3)), Rational(big + 1, Integer(3)));
  EXPECT_EQ(Rational(5) + 1, Rational(6));
}

TEST(Ratio, ToDoubleRoundsToNearestEven) {
  const Integer one = 1;
  const double tiny = std::numeric_limits<double>::denorm_min();
  // Near the top, DBL_MAX is 2^1024 - 2^971, so 2^1024 - 2^970 lies halfway to 2^1024; the tie
  // goes to the even side and gives infinity, while one less gives DBL_MAX.
  struct Case {
    Rational r;
    double d;
  };
  // Quotients of exactly representable integers: IEEE division is correctly rounded.
  const Case cases[] = {
      {Rational(1, 3), 1.0 / 3.0},
      {Rational(-2, 3), -2.0 / 3.0},
      {Rational(1, 10), 0.1},
      {Rational(-7, 10), -0.7},
      {Rational(Integer::fromString("100000000000000000000"), Integer(3)), 1e20 / 3.0},
      {Rational(kMax, 1), 9223372036854775807.0},
      {Rational(0), 0.0},
      {Rational(one, one << 1074), tiny},
      {Rational(one, one << 1075), 0.0},                     // tie between 0 and the least subnormal
      {Rational(Integer(3), one << 1075), 2 * tiny},         // 1.5 * least: tie, to even
      {Rational(one, (one << 1075) - 1), tiny},              // just above the tie
      {Rational(one, one << 1022), DBL_MIN},
      {Rational(one, Integer(3) * (one << 1000)), std::ldexp(1.0 / 3.0, -1000)},
      {Rational(one << 1024), HUGE_VAL},
      {Rational((one << 1024) - (one << 970)), HUGE_VAL},  // tie between DBL_MAX and 2^1024
      {Rational((one << 1024) - (one << 970) - 1), DBL_MAX},
      {Rational(-(one << 5000), Integer(3)), -HUGE_VAL},
      {Rational(one, one << 5000), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r.numerator().toString() + " / " + c.r.denominator().toString());
    EXPECT_EQ(c.r.toDouble(), c.d);
  }
  // -0.0 == 0.0 holds, so equality could not show a lost sign; this asks for it directly.
  EXPECT_TRUE(std::signbit(Rational(-one, one << 5000).toDouble()));
  EXPECT_EQ(Ratio<std::int64_t>(1, 3).toDouble(), 1.0 / 3.0);
  EXPECT_EQ(Ratio<std::int64_t>(kMin, 3).toDouble(), -9223372036854775808.0 / 3.0);
}

TEST(Ratio, FromDoubleIsExact) {
  EXPECT_EQ(Rational::fromDouble(0.1), Rational(3602879701896397, 36028797018963968));
  EXPECT_EQ(Rational::fromDouble(-2.5), Rational(-5, 2));
  EXPECT_EQ(Rational::fromDouble(0.0), Rational(0));
  EXPECT_EQ(Rational::fromDouble(1e300), Rational(Integer::fromDouble(1e300)));
  EXPECT_EQ(Rational::fromDouble(std::numeric_limits<double>::denorm_min()),
            Rational(Integer(1), Integer(1) << 1074));
  // The round trip must restore each value, subnormal 1e-310 included; for -0.0 the comparison
  // does not see the sign.
  for (double d : {0.1, -1.0 / 3.0, 1e-310, DBL_MAX, DBL_MIN, 123456.789, -0.0})
    EXPECT_EQ(Rational::fromDouble(d).toDouble(), d) << d;
  try {
    (void)Rational::fromDouble(std::nan(""));
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "Ratio.fromDouble: not a finite number");
  }
}

}  // namespace
