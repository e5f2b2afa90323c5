/*
 * Checks the arbitrary-size unsigned integer platform::Natural, with many cases placed around
 * 2^64, where a value no longer fits one 64-bit word. Results below zero must be reported as
 * arithmetic underflow and not wrapped; expectArith is handed a callable, the error kind and the
 * message text wanted. Operands too large for a C++ literal come from decimal text through N,
 * which relies on the same fromString that the text cases check.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Natural.hpp"
#include "Failures.hpp"

namespace {
using platform_test::expectArith;
using platform::ArithErrorKind;
using platform::ArithException;
using platform::FatalError;
using platform::Integer;
using platform::Natural;

Natural N(const char* s) { return Natural::fromString(s); }


TEST(Natural, UnderflowIsReported) {
  const char* underflow = "arithmetic underflow";
  expectArith([] { (void)(Natural(3) - Natural(5)); }, ArithErrorKind::Underflow, underflow);
  expectArith([] { (void)(N("18446744073709551616") - N("18446744073709551617")); }, ArithErrorKind::Underflow,
              underflow);
  expectArith([] { (void)(Natural(0) - Natural(1)); }, ArithErrorKind::Underflow, underflow);
  expectArith([] { Natural n = 1; n -= 2; }, ArithErrorKind::Underflow, underflow);
  // A negative built-in integer must be refused at construction; converted as unsigned, -1 would
  // turn into 18446744073709551615.
  expectArith([] { (void)Natural(-1); }, ArithErrorKind::Underflow, underflow);
  expectArith([] { (void)Natural(std::numeric_limits<std::int64_t>::min()); }, ArithErrorKind::Underflow, underflow);
  expectArith([] { (void)Natural::fromInteger(Integer(-1)); }, ArithErrorKind::Underflow, underflow);
  expectArith([] { (void)Natural::fromInteger(Integer::fromString("-18446744073709551616")); },
              ArithErrorKind::Underflow, underflow);
  expectArith([] { (void)Natural::fromMpz(mpz_class(-3)); }, ArithErrorKind::Underflow, underflow);
  // Truncation gives -1, still negative, so this fails where -0.5 does not.
  expectArith([] { (void)Natural::fromDouble(-1.5); }, ArithErrorKind::Underflow, underflow);
  EXPECT_EQ(Natural::fromDouble(-0.5), Natural(0));  // truncates to zero first
  EXPECT_EQ(Natural(5) - Natural(5), Natural(0));
}

TEST(Natural, ArithmeticAcrossTheBoundary) {
  const Natural max64 = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(max64.toString(), "18446744073709551615");
  EXPECT_EQ((max64 + 1).toString(), "18446744073709551616");
  // (2^64 - 1) - (2^63 - 1) = 2^63, a value above the int64 maximum.
  EXPECT_EQ(max64 - Natural(std::numeric_limits<std::int64_t>::max()), Natural(std::uint64_t(1) << 63));
  EXPECT_TRUE((max64 - max64 + 7).isSmall());
  EXPECT_EQ((max64 * max64).toString(), "340282366920938463426481119284349108225");
  EXPECT_EQ(quot(max64, Natural(2)), Natural(std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(rem(max64, Natural(2)), Natural(1));
  EXPECT_EQ(divMod(Natural(17), Natural(5)), std::make_pair(Natural(3), Natural(2)));
  EXPECT_EQ(divFloor(Natural(17), Natural(5)), Natural(3));
  EXPECT_EQ(modFloor(Natural(17), Natural(5)), Natural(2));
  expectArith([] { (void)quot(Natural(1), Natural(0)); }, ArithErrorKind::DivideByZero, "divide by zero");
  expectArith([] { (void)modFloor(Natural(1), Natural(0)); }, ArithErrorKind::DivideByZero, "divide by zero");
  // 2^64 needs a 65th bit; shifting it back by 63 leaves 2, so bits must cross the word boundary
  // intact.
  EXPECT_EQ((Natural(1) << 64) >> 63, Natural(2));
  EXPECT_EQ(Natural(12) & Natural(10), Natural(8));
  EXPECT_EQ(Natural(12) | Natural(10), Natural(14));
  EXPECT_EQ(Natural(12) ^ Natural(10), Natural(6));
  EXPECT_EQ(pow(Natural(2), 64), max64 + 1);
  EXPECT_EQ(gcd(Natural(12), Natural(18)), Natural(6));
  EXPECT_EQ(lcm(Natural(4), Natural(6)), Natural(12));
  EXPECT_LT(max64, max64 + 1);
  EXPECT_EQ(compare(Natural(2), Natural(1)), platform::Ordering::GT);
}

TEST(Natural, TextAndConversions) {
  for (const char* bad : {"-1", "-18446744073709551616", "", "+", "1x", " 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Natural::parse(bad).has_value());
  }
  // The sign alone is no reason to refuse: minus zero is still zero, while -1 above has no parse.
  EXPECT_EQ(Natural::parse("-0"), Natural(0));
  EXPECT_EQ(Natural::parse("+18446744073709551616"), Natural(1) << 64);
  try {
    (void)Natural::fromString("-1");
    // Reached when nothing was thrown; FAIL also returns from the test, so the conversions below
    // would not run.
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "Natural.fromString: no parse");
  }
  const Natural big = N("18446744073709551616");
  EXPECT_EQ(big.toIntegral<std::uint64_t>(), std::nullopt);
  EXPECT_EQ((big - 1).toIntegral<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ((big - 1).toIntegral<std::int64_t>(), std::nullopt);
  // wrapTo keeps the low bits where toIntegral refuses: 2^64 + 3 modulo 256 is 3.
  EXPECT_EQ((big + 3).wrapTo<std::uint8_t>(), 3);
  EXPECT_EQ(big.toInteger(), Integer(1) << 64);
  EXPECT_EQ(Natural::fromInteger(Integer(1) << 64), big);
  // Least significant byte first: 2^64 is 256^8, hence eight zero bytes and then a one.
  EXPECT_EQ(big.magnitudeBytesLE(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Natural::fromMagnitudeBytesLE(big.magnitudeBytesLE()), big);
  EXPECT_EQ(big.toDouble(), 18446744073709551616.0);
  EXPECT_EQ(big.bitLength(), 65u);
}

}  // namespace
