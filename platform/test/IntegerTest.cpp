#include <gmpxx.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/Integer.hpp"
#include "Failures.hpp"

namespace {
using platform_test::expectArith;
using platform::ArithErrorKind;
using platform::ArithException;
using platform::FatalError;
using platform::Int128;
using platform::Integer;
using platform::UInt128;

using platform_test::kMax;
using platform_test::kMin;

// Shorthand for values too wide for a C++ literal. Text that does not parse makes fromString throw
// FatalError, so a typo in a table ends the test rather than giving a wrong number.
Integer I(const char* s) { return Integer::fromString(s); }


// The canonical form: a value is inline exactly when it is in the 64-bit range.
void expectCanonical(const Integer& x) {
  // The value goes through GMP so that the range test does not depend on Integer's own fitsInt64.
  // mpz_fits_slong_p tests against long, so this needs a platform where long has 64 bits.
  mpz_class z = x.toMpz();
  EXPECT_EQ(x.isSmall(), mpz_fits_slong_p(z.get_mpz_t()) != 0) << x;
}

// Values around the 64-bit boundary, on both sides, and some far outside it.
std::vector<Integer> boundaryValues() {
  std::vector<Integer> v;
  // 3037000499 and 3037000500 straddle the square root of 2^63: the first squared is
  // 9223372030926249001 and still fits, the second squared is 9223372037000250000 and does not.
  // The others sit at or next to 2^32, 2^63 and 2^64, or well beyond them.
  for (const char* s : {"0", "1", "-1", "2", "-2", "3", "-7", "4294967296", "-4294967296", "3037000499", "3037000500",
                        "-3037000500", "9223372036854775807", "9223372036854775806", "-9223372036854775808",
                        "-9223372036854775807", "9223372036854775808", "-9223372036854775809", "18446744073709551615",
                        "18446744073709551616", "-18446744073709551616", "170141183460469231731687303715884105728",
                        "-717897987691852588770249", "123456789012345678901234567890123456789012345678901234567890"})
    v.push_back(I(s));
  return v;
}

TEST(Integer, ArithmeticAgainstGmpAroundTheBoundary) {
  // Every pair of boundary values through every binary operation, against GMP on the same
  // values; results must also be canonical (inline exactly when they fit in 64 bits).
  const auto values = boundaryValues();
  // Both loops walk the same vector, so when the positions match, a and b are one object and the
  // operators are also tried with aliased operands.
  for (const Integer& a : values) {
    for (const Integer& b : values) {
      SCOPED_TRACE(a.toString() + " , " + b.toString());
      mpz_class za = a.toMpz(), zb = b.toMpz(), r;
      // want is a const mpz_class& on purpose: za + zb is a lazy gmpxx expression, and binding it
      // here evaluates it into a temporary that lives for the call.
      auto check = [&](const Integer& got, const mpz_class& want, const char* op) {
        EXPECT_EQ(got.toString(), want.get_str()) << op;
        expectCanonical(got);
      };
      check(a + b, za + zb, "+");
      check(a - b, za - zb, "-");
      check(a * b, za * zb, "*");
      // GMP treats negative numbers as two's complement with endless sign bits, which is the
      // meaning Integer has to match.
      check(a & b, za & zb, "&");
      check(a | b, za | zb, "|");
      check(a ^ b, za ^ zb, "^");
      check(-a, -za, "negate");
      check(~a, ~za, "~");
      EXPECT_EQ(a == b, za == zb);
      EXPECT_EQ(a < b, za < zb);
      EXPECT_EQ(a > b, za > zb);
      // GMP aborts the process on a zero divisor, so the division checks are skipped here;
      // DivideByZero covers that case. The checks above still run with b equal to zero.
      if (b.isZero()) continue;
      // The tdiv functions round toward zero, so -7 by 2 gives -3 and remainder -1. This is the
      // reference for quot, rem and quotRem.
      mpz_tdiv_q(r.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
      check(quot(a, b), r, "quot");
      check(quotRem(a, b).first, r, "quotRem.first");
      mpz_tdiv_r(r.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
      check(rem(a, b), r, "rem");
      check(quotRem(a, b).second, r, "quotRem.second");
      // The fdiv functions round down, so -7 by 2 gives -4 and remainder 1. This is the reference
      // for divFloor, modFloor and divMod.
      mpz_fdiv_q(r.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
      check(divFloor(a, b), r, "divFloor");
      check(divMod(a, b).first, r, "divMod.first");
      mpz_fdiv_r(r.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
      check(modFloor(a, b), r, "modFloor");
      check(divMod(a, b).second, r, "divMod.second");
    }
  }
}

TEST(Integer, OverflowIntoGmpAndBack) {
  Integer max = kMax, min = kMin;
  EXPECT_TRUE(max.isSmall());
  // One step past 2^63 - 1 must switch to the GMP form, and one step back must return to the
  // inline form. Without that return, equal values could have two representations.
  Integer up = max + 1;
  EXPECT_FALSE(up.isSmall());
  EXPECT_EQ(up.toString(), "9223372036854775808");
  EXPECT_TRUE((up - 1).isSmall());
  EXPECT_EQ(up - 1, max);
  Integer down = min - 1;
  EXPECT_FALSE(down.isSmall());
  EXPECT_EQ((down + 1).smallValue(), kMin);
  // The minimum, -2^63, has no positive counterpart in 64 bits, so negating it gives a big value.
  // Negating again must come back inline.
  EXPECT_EQ((-min).toString(), "9223372036854775808");
  EXPECT_EQ(-(-min), min);
  EXPECT_TRUE((-(-min)).isSmall());
  EXPECT_EQ((min * -1).toString(), "9223372036854775808");
  EXPECT_EQ((max * max).toString(), "85070591730234615847396907784232501249");
  // -2^63 divided by -1 is the one 64-bit division whose quotient does not fit. Built-in / and %
  // are undefined for this pair in C++, so the inline path has to treat it apart, for the
  // remainders as well.
  EXPECT_EQ(quot(min, Integer(-1)).toString(), "9223372036854775808");
  EXPECT_EQ(divFloor(min, Integer(-1)).toString(), "9223372036854775808");
  EXPECT_EQ(rem(min, Integer(-1)), 0);
  EXPECT_EQ(modFloor(min, Integer(-1)), 0);
  Integer x = max;
  ++x;
  EXPECT_EQ(x, up);
  --x;
  EXPECT_TRUE(x.isSmall());
}

// Where a division is not exact, rem takes the sign of the dividend a and mod takes the sign of
// the divisor b. The two pairs differ only when the signs differ and the remainder is not zero.
TEST(Integer, DivisionSigns) {
  struct Case {
    const char *a, *b, *quot, *rem, *div, *mod;
  };
  // The last row mixes an inline dividend with a big divisor: -5 by 2^64 truncates to 0 with
  // remainder -5, but floors to -1 with modulus 2^64 - 5 = 18446744073709551611.
  const Case cases[] = {
      {"7", "2", "3", "1", "3", "1"},
      {"-7", "2", "-3", "-1", "-4", "1"},
      {"7", "-2", "-3", "1", "-4", "-1"},
      {"-7", "-2", "3", "-1", "3", "-1"},
      {"6", "-3", "-2", "0", "-2", "0"},
      {"0", "-5", "0", "0", "0", "0"},
      {"18446744073709551617", "2", "9223372036854775808", "1", "9223372036854775808", "1"},
      {"-18446744073709551617", "2", "-9223372036854775808", "-1", "-9223372036854775809", "1"},
      {"18446744073709551617", "-18446744073709551616", "-1", "1", "-2", "-18446744073709551615"},
      {"-5", "18446744073709551616", "0", "-5", "-1", "18446744073709551611"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    Integer a = I(c.a), b = I(c.b);
    EXPECT_EQ(quot(a, b), I(c.quot));
    EXPECT_EQ(rem(a, b), I(c.rem));
    EXPECT_EQ(divFloor(a, b), I(c.div));
    EXPECT_EQ(modFloor(a, b), I(c.mod));
    EXPECT_EQ(quotRem(a, b), std::make_pair(I(c.quot), I(c.rem)));
    EXPECT_EQ(divMod(a, b), std::make_pair(I(c.div), I(c.mod)));
  }
}

TEST(Integer, DivideByZero) {
  // The dividends are zero, an inline value and a big one, so the zero check has to come ahead of
  // any shortcut for a zero or small dividend. 0 by 0 is an error like the rest.
  for (const Integer& a : {Integer(0), Integer(5), I("-100000000000000000000")}) {
    const Integer zero;
    expectArith([&] { (void)quot(a, zero); }, ArithErrorKind::DivideByZero, "divide by zero");
    expectArith([&] { (void)rem(a, zero); }, ArithErrorKind::DivideByZero, "divide by zero");
    expectArith([&] { (void)divFloor(a, zero); }, ArithErrorKind::DivideByZero, "divide by zero");
    expectArith([&] { (void)modFloor(a, zero); }, ArithErrorKind::DivideByZero, "divide by zero");
    expectArith([&] { (void)quotRem(a, zero); }, ArithErrorKind::DivideByZero, "divide by zero");
    expectArith([&] { (void)divMod(a, zero); }, ArithErrorKind::DivideByZero, "divide by zero");
  }
}

// Negative numbers act as two's complement with endless leading ones, whatever their stored form.
// For example -6 is ...11010 and -3 is ...11101, so "and" gives ...11000 = -8, "or" gives -1 and
// "xor" gives ...00111 = 7.
TEST(Integer, BitOperationsOnNegatives) {
  struct Case {
    const char *a, *b, *andV, *orV, *xorV;
  };
  // The rows pair inline with inline, big with big and big with inline operands. In the fourth,
  // -2^64 and 2^64 + 5 share only bit 64, so "and" is 2^64 and "or" is -2^64 + 5.
  const Case cases[] = {
      {"-1", "255", "255", "-1", "-256"},
      {"-256", "15", "0", "-241", "-241"},
      {"-6", "-3", "-8", "-1", "7"},
      {"-18446744073709551616", "18446744073709551621", "18446744073709551616", "-18446744073709551611",
       "-36893488147419103227"},
      {"-18446744073709551616", "5", "0", "-18446744073709551611", "-18446744073709551611"},
      {"-9223372036854775809", "-1", "-9223372036854775809", "-1", "9223372036854775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " , " + c.b);
    Integer a = I(c.a), b = I(c.b);
    EXPECT_EQ(a & b, I(c.andV));
    EXPECT_EQ(a | b, I(c.orV));
    EXPECT_EQ(a ^ b, I(c.xorV));
  }
  // The complement follows ~x = -x - 1, which holds for big values too.
  EXPECT_EQ(~Integer(5), -6);
  EXPECT_EQ(~Integer(-1), 0);
  EXPECT_EQ(~I("18446744073709551616"), I("-18446744073709551617"));
  // A bit index beyond the stored number reads the sign: one for negatives, zero otherwise. -2^64
  // has bits 0 to 63 clear and all bits from 64 up set, which the checks at 63, 64 and 5000 pin
  // down.
  EXPECT_TRUE(Integer(-1).testBit(1000));
  EXPECT_FALSE(Integer(-2).testBit(0));
  EXPECT_TRUE(I("-18446744073709551616").testBit(64));
  EXPECT_FALSE(I("-18446744073709551616").testBit(63));
  EXPECT_TRUE(I("-18446744073709551616").testBit(5000));
  EXPECT_FALSE(I("18446744073709551616").testBit(5000));
}

TEST(Integer, Shifts) {
  struct Case {
    const char* a;
    std::int64_t n;
    const char *left, *right;
  };
  // Right shifts round down, not toward zero: -5 >> 1 is -3. The rows around 2^70 test the bits
  // shifted out: -2^70 >> 70 is exactly -1, while -(2^70 + 1) >> 70 loses a one bit and must
  // become -2.
  const Case cases[] = {
      {"1", 0, "1", "1"},
      {"1", 62, "4611686018427387904", "0"},
      {"1", 63, "9223372036854775808", "0"},
      {"-1", 63, "-9223372036854775808", "-1"},
      {"-5", 1, "-10", "-3"},
      {"5", 1, "10", "2"},
      {"-1", 100, "-1267650600228229401496703205376", "-1"},
      {"3", 64, "55340232221128654848", "0"},
      {"-1180591620717411303424", 70, "-1393796574908163946345982392040522594123776", "-1"},
      {"-1180591620717411303425", 70, "-1393796574908163946347162983661240005427200", "-2"},
      {"1180591620717411303425", 70, "1393796574908163946347162983661240005427200", "1"},
      {"0", 1000, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " by " + std::to_string(c.n));
    Integer a = I(c.a);
    EXPECT_EQ(a << c.n, I(c.left));
    EXPECT_EQ(a >> c.n, I(c.right));
    expectCanonical(a << c.n);
    expectCanonical(a >> c.n);
  }
  // A right shift by more bits than the number has leaves only the sign, -1 or 0, however large
  // the count.
  EXPECT_EQ(I("-9223372036854775808") >> 1000000000000, -1);
  EXPECT_EQ(I("123456789012345678901234567890") >> 1000000000000, 0);
  EXPECT_EQ((Integer(1) << 100000).bitLength(), 100001u);
  // Zero stays zero for a huge count, and the result must be found without making room for 2^40
  // bits, which would be 128 GiB.
  EXPECT_EQ(Integer(0) << (std::int64_t(1) << 40), 0);
  // A negative count is an error in both directions; it does not mean a shift the other way.
  expectArith([] { (void)(Integer(1) << -1); }, ArithErrorKind::Overflow, "arithmetic overflow");
  expectArith([] { (void)(Integer(1) >> -1); }, ArithErrorKind::Overflow, "arithmetic overflow");
  // 1 << n needs n + 1 bits, so a count of maxBits is just over the limit. The kMax count below
  // checks that working out the size does not itself wrap around.
  expectArith([] { (void)(Integer(1) << static_cast<std::int64_t>(Integer::maxBits)); }, ArithErrorKind::Overflow,
              "arithmetic overflow");
  expectArith([] { (void)(Integer(1) << kMax); }, ArithErrorKind::Overflow, "arithmetic overflow");
}

TEST(Integer, ParseAndPrint) {
  struct Case {
    const char* in;
    const char* out;
  };
  // One optional sign and any number of leading zeros are accepted, and printing drops both the
  // plus and the zeros. The row with many zeros shows that a long text can still hold an inline
  // value, so length alone cannot choose the form.
  const Case valid[] = {
      {"0", "0"},
      {"-0", "0"},
      {"+0", "0"},
      {"+5", "5"},
      {"007", "7"},
      {"-007", "-7"},
      {"9223372036854775807", "9223372036854775807"},
      {"9223372036854775808", "9223372036854775808"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9223372036854775809"},
      {"00000000000000000000000000000009223372036854775807", "9223372036854775807"},
      {"99999999999999999999", "99999999999999999999"},
  };
  for (const Case& c : valid) {
    SCOPED_TRACE(c.in);
    auto p = Integer::parse(c.in);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->toString(), c.out);
    expectCanonical(*p);
  }
  // Nothing but a sign and ASCII digits is allowed: no blanks, no second sign, no base prefix, no
  // exponent, and at least one digit.
  for (const char* bad : {"", "-", "+", " 1", "1 ", "1a", "--1", "+-1", "0x10", "1e5", "1.0", "\xd9\xa1", "1\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Integer::parse(bad).has_value());
  }
  // The explicit length of 4 keeps the embedded zero byte in the view, so parsing must not stop at
  // it and accept 12. The literal is split because "\03" would be read as a single octal escape.
  EXPECT_FALSE(Integer::parse(std::string_view("12\0" "3", 4)).has_value());
  try {
    (void)Integer::fromString("12x");
    // Without this, a call that returned normally would let the test pass.
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "Integer.fromString: no parse");
  }
}

TEST(Integer, HugeDecimalRoundTrips) {
  // 10^1000 - 1 is a run of 1000 nines, so the expected text is known without using Integer to
  // print it.
  const std::string nines(1000, '9');
  Integer x = pow(Integer(10), 1000) - 1;
  EXPECT_EQ(x.toString(), nines);
  EXPECT_EQ(I(nines.c_str()), x);
  EXPECT_EQ((-x).toString(), "-" + nines);
  EXPECT_EQ(Integer::fromString("-" + nines), -x);
  std::string digits;
  // Stepping by 7 modulo 10 visits all ten digits: 3, 0, 7, 4, 1, 8, 5, 2, 9, 6, and so on. The
  // first must not be 0, since a leading zero would be lost in the round trip.
  for (int i = 0; i < 5000; ++i) digits += static_cast<char>('0' + (i * 7 + 3) % 10);
  EXPECT_EQ(Integer::fromString(digits).toString(), digits);
}

// Conversions to each fixed-width type at its bounds and one past them.
template <class T>
void checkFixedWidth(const char* minText, const char* maxText) {
  SCOPED_TRACE(maxText);
  const Integer lo = I(minText), hi = I(maxText);
  // Both bounds are in range, so wrapTo must give them exactly, and they serve as the expected
  // values below.
  const T tmin = lo.wrapTo<T>(), tmax = hi.wrapTo<T>();
  EXPECT_EQ(Integer(tmin), lo);
  EXPECT_EQ(Integer(tmax), hi);
  EXPECT_EQ(lo.toIntegral<T>(), std::optional<T>(tmin));
  EXPECT_EQ(hi.toIntegral<T>(), std::optional<T>(tmax));
  EXPECT_EQ((lo - 1).toIntegral<T>(), std::nullopt);
  EXPECT_EQ((hi + 1).toIntegral<T>(), std::nullopt);
  // These lie far outside the range, not just one past it, and for the wider types they are big
  // values.
  EXPECT_EQ((hi * hi * 4).toIntegral<T>(), std::nullopt);
  EXPECT_EQ((lo - hi * hi).toIntegral<T>(), std::nullopt);
  // wrapTo keeps the value modulo 2^width: for int8_t, 128 becomes -128 and -129 becomes 127; for
  // uint8_t, 256 becomes 0 and -1 becomes 255.
  EXPECT_EQ((hi + 1).wrapTo<T>(), tmin);
  EXPECT_EQ((lo - 1).wrapTo<T>(), tmax);
  EXPECT_EQ(Integer(0).toIntegral<T>(), std::optional<T>(T(0)));
  expectCanonical(Integer(tmin));
  expectCanonical(Integer(tmax));
}

TEST(Integer, FixedWidthConversions) {
  checkFixedWidth<std::int8_t>("-128", "127");
  checkFixedWidth<std::int16_t>("-32768", "32767");
  checkFixedWidth<std::int32_t>("-2147483648", "2147483647");
  checkFixedWidth<std::int64_t>("-9223372036854775808", "9223372036854775807");
  checkFixedWidth<Int128>("-170141183460469231731687303715884105728", "170141183460469231731687303715884105727");
  checkFixedWidth<std::uint8_t>("0", "255");
  checkFixedWidth<std::uint16_t>("0", "65535");
  checkFixedWidth<std::uint32_t>("0", "4294967295");
  checkFixedWidth<std::uint64_t>("0", "18446744073709551615");
  checkFixedWidth<UInt128>("0", "340282366920938463463374607431768211455");

  EXPECT_EQ(Integer(-1).wrapTo<std::uint8_t>(), 0xff);
  EXPECT_EQ(Integer(-1).wrapTo<UInt128>(), ~UInt128(0));
  // The values are 2^64 + 5 and -(2^64 + 1), so modulo 2^64 they leave 5 and 2^64 - 1. For a
  // negative big value the limbs hold the magnitude, so wrapping has to negate them as well as cut
  // them off.
  EXPECT_EQ(I("18446744073709551621").wrapTo<std::uint64_t>(), 5u);
  EXPECT_EQ(I("-18446744073709551617").wrapTo<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(I("-18446744073709551617").wrapTo<std::int64_t>(), -1);
  EXPECT_EQ(I("-340282366920938463463374607431768211457").wrapTo<Int128>(), Int128(-1));
  EXPECT_EQ(I("1180591620717411303424").wrapTo<std::uint8_t>(), 0);
  EXPECT_EQ(Integer(kMax).toInt64(), kMax);
  EXPECT_EQ((Integer(kMax) + 1).toInt64(), std::nullopt);
  EXPECT_TRUE(Integer(kMin).fitsInt64());
  EXPECT_FALSE((Integer(kMin) - 1).fitsInt64());
}

TEST(Integer, Order) {
  // Ascending; every pair must compare as its positions do.
  const std::vector<Integer> sorted = {I("-100000000000000000000000"), I("-18446744073709551616"),
                                       I("-9223372036854775809"),      Integer(kMin),
                                       Integer(-1),                    Integer(0),
                                       Integer(kMax),                  I("9223372036854775808"),
                                       I("18446744073709551616"),      I("100000000000000000000000")};
  for (std::size_t i = 0; i < sorted.size(); ++i)
    for (std::size_t j = 0; j < sorted.size(); ++j) {
      // Comparing the positions i and j gives the expected order for both directions and for equal
      // elements, so the list must stay strictly ascending.
      EXPECT_EQ(sorted[i] <=> sorted[j], i <=> j) << i << " " << j;
      EXPECT_EQ(compare(sorted[i], sorted[j]), platform::toOrdering(i <=> j));
      EXPECT_EQ(sorted[i] == sorted[j], i == j);
    }
  // Plain integers must compare with an Integer on either side.
  EXPECT_EQ(Integer(5), 5);
  EXPECT_LT(4, Integer(5));
}

TEST(Integer, SignumAbsBitLength) {
  struct Case {
    const char* v;
    int signum;
    const char* abs;
    std::size_t bits;
  };
  // bitLength counts the bits of the magnitude, with no sign bit: -256 has 9 and zero has 0. The
  // absolute value of -2^63 moves out of the inline range.
  const Case cases[] = {{"0", 0, "0", 0},
                        {"1", 1, "1", 1},
                        {"-1", -1, "1", 1},
                        {"255", 1, "255", 8},
                        {"-256", -1, "256", 9},
                        {"-9223372036854775808", -1, "9223372036854775808", 64},
                        {"18446744073709551616", 1, "18446744073709551616", 65},
                        {"-18446744073709551615", -1, "18446744073709551615", 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(I(c.v).signum(), c.signum);
    EXPECT_EQ(I(c.v).abs(), I(c.abs));
    EXPECT_EQ(I(c.v).bitLength(), c.bits);
  }
}

TEST(Integer, MagnitudeBytes) {
  struct Case {
    const char* v;
    std::vector<std::uint8_t> bytes;
  };
  // The bytes are the magnitude only, lowest first and with no high zeros: 256 is {0, 1} and zero
  // is empty. 1 and -1 give the same bytes, which is why the sign is passed back separately.
  const std::vector<Case> cases = {
      {"0", {}},
      {"1", {1}},
      {"-1", {1}},
      {"256", {0, 1}},
      {"-9223372036854775808", {0, 0, 0, 0, 0, 0, 0, 0x80}},
      {"18446744073709551615", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
      {"-18446744073709551617", {1, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    Integer x = I(c.v);
    EXPECT_EQ(x.magnitudeBytesLE(), c.bytes);
    Integer back = Integer::fromMagnitudeBytesLE(c.bytes, x.signum() < 0);
    EXPECT_EQ(back, x);
    expectCanonical(back);
  }
  // High zero bytes are ignored, as is the sign of zero.
  const std::vector<std::uint8_t> padded = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Eleven bytes are more than 64 bits can hold, yet the value is -5, so the form must be chosen
  // after the high zeros are dropped.
  EXPECT_EQ(Integer::fromMagnitudeBytesLE(padded, true), -5);
  EXPECT_TRUE(Integer::fromMagnitudeBytesLE(padded, true).isSmall());
  EXPECT_EQ(Integer::fromMagnitudeBytesLE(std::vector<std::uint8_t>(20, 0), true), 0);
  EXPECT_EQ(I("-18446744073709551617").magnitudeLimbs(), (std::vector<std::uint64_t>{1, 1}));
  EXPECT_EQ(Integer(-3).magnitudeLimbs(), (std::vector<std::uint64_t>{3}));
  const Integer big = I("-18446744073709551617");
  // begin and end come from two calls, so both views must refer to the same storage. That storage
  // belongs to big, which outlives them.
  EXPECT_EQ(std::vector<std::uint64_t>(big.bigLimbs().begin(), big.bigLimbs().end()), big.magnitudeLimbs());
  EXPECT_TRUE(Integer(0).magnitudeLimbs().empty());
}

TEST(Integer, ByteCountAboveTheLimitIsRejectedBeforeReading) {
  // An untouched anonymous mapping: its pages cost nothing unless read.
  const std::size_t n = Integer::maxBits / 8 + 1;
  // The mapping reads as zeros, and high zeros are otherwise ignored, so reading it would lead to
  // the value 0. An overflow error therefore shows that the byte count alone was judged: (maxBits
  // / 8 + 1) * 8 is above maxBits.
  void* p = mmap(nullptr, n, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(p, MAP_FAILED);
  std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(p), n);
  expectArith([&] { (void)Integer::fromMagnitudeBytesLE(bytes, false); }, ArithErrorKind::Overflow,
              "arithmetic overflow");
  munmap(p, n);
}

TEST(Integer, ToDoubleRoundsToNearestEven) {
  struct Case {
    const char* v;
    double d;
  };
  const double two64 = 18446744073709551616.0;
  // A double has 53 significant bits, so just above 2^64 neighbours are 4096 apart and a tie falls
  // at an odd multiple of 2048. The row one above a tie shows that even the lowest discarded bit
  // must count.
  const Case cases[] = {
      {"9007199254740993", 9007199254740992.0},     // 2^53 + 1: tie, to even
      {"9007199254740995", 9007199254740996.0},     // 2^53 + 3: tie, to even (up)
      {"9223372036854775808", 9223372036854775808.0},
      {"18446744073709553664", two64},              // 2^64 + 2^11: tie, to even (down)
      {"18446744073709553665", two64 + 4096.0},     // just above the tie
      {"18446744073709557760", two64 + 8192.0},     // 2^64 + 3 * 2^11: tie, to even (up)
      {"-18446744073709553665", -(two64 + 4096.0)},
      {"18446744073709555711", two64 + 4096.0},     // 2^64 + 4095: nearer the upper neighbour
      {"-9223372036854775809", -9223372036854775808.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(I(c.v).toDouble(), c.d);
  }
  // GMP's own conversion truncates; ours must not.
  EXPECT_EQ(mpz_get_d(I("18446744073709553665").toMpz().get_mpz_t()), two64);
  // Near the top of the double range.
  Integer top = Integer(1) << 1024;
  // DBL_MAX is 2^1024 - 2^971, so 2^970 is half the gap up to 2^1024. Taking it from top gives the
  // exact tie, which rounds to infinity; one less must round down to DBL_MAX.
  Integer halfUlp = Integer(1) << 970;
  EXPECT_EQ(top.toDouble(), HUGE_VAL);
  EXPECT_EQ((-top).toDouble(), -HUGE_VAL);
  EXPECT_EQ((top - halfUlp).toDouble(), HUGE_VAL);  // tie between DBL_MAX (odd) and 2^1024
  EXPECT_EQ((top - halfUlp - 1).toDouble(), DBL_MAX);
  EXPECT_EQ((top - 2 * halfUlp).toDouble(), DBL_MAX);
  EXPECT_EQ((Integer(1) << 5000).toDouble(), HUGE_VAL);
  EXPECT_EQ(pow(Integer(10), 300).toDouble(), 1e300);
  EXPECT_EQ((-pow(Integer(10), 308)).toDouble(), -1e308);
}

TEST(Integer, FromDoubleTruncates) {
  struct Case {
    double d;
    const char* v;
  };
  // The fraction is dropped toward zero, so -2.5 gives -2, not -3. Of the two rows at 2^63, the
  // positive one needs the GMP form and the negative one is still inline.
  const Case cases[] = {{0.0, "0"},
                        {-0.0, "0"},
                        {0.9, "0"},
                        {-2.5, "-2"},
                        {1e20, "100000000000000000000"},
                        {-1e20, "-100000000000000000000"},
                        {9223372036854775808.0, "9223372036854775808"},
                        {-9223372036854775808.0, "-9223372036854775808"},
                        {DBL_MAX, "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    Integer x = Integer::fromDouble(c.d);
    EXPECT_EQ(x, I(c.v));
    expectCanonical(x);
  }
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    try {
      (void)Integer::fromDouble(bad);
      // Unlike FAIL, this does not leave the function, so the remaining bad inputs are still
      // tried.
      ADD_FAILURE();
    } catch (const FatalError& e) {
      EXPECT_STREQ(e.what(), "Integer.fromDouble: not a finite number");
    }
  }
}

TEST(Integer, PowGcdLcm) {
  EXPECT_EQ(pow(Integer(2), 64), I("18446744073709551616"));
  EXPECT_EQ(pow(Integer(-2), 63), Integer(kMin));
  EXPECT_TRUE(pow(Integer(-2), 63).isSmall());
  EXPECT_EQ(pow(Integer(-3), 41), I("-36472996377170786403"));
  EXPECT_EQ(pow(Integer(10), 20), I("100000000000000000000"));
  // 3037000499 is the largest base whose square still fits in 64 bits.
  EXPECT_EQ(pow(Integer(3037000499), 2), I("9223372030926249001"));
  EXPECT_EQ(pow(I("18446744073709551616"), 3), I("6277101735386680763835789423207666416102355444464034512896"));
  EXPECT_EQ(pow(Integer(0), 0), 1);
  EXPECT_EQ(pow(Integer(7), 0), 1);
  // Bases 0, 1 and -1 have results of one bit at most, so the size limit must not reject a huge
  // exponent. For -1 only parity matters: 2^64 - 1 is odd and gives -1, 2^63 is even and gives 1.
  EXPECT_EQ(pow(Integer(0), std::numeric_limits<std::uint64_t>::max()), 0);
  EXPECT_EQ(pow(Integer(1), std::numeric_limits<std::uint64_t>::max()), 1);
  EXPECT_EQ(pow(Integer(-1), std::numeric_limits<std::uint64_t>::max()), -1);
  EXPECT_EQ(pow(Integer(-1), std::uint64_t(1) << 63), 1);
  expectArith([] { (void)pow(Integer(2), Integer::maxBits); }, ArithErrorKind::Overflow, "arithmetic overflow");
  // The limit applies to an upper estimate, not to the exact size. 3 has 2 bits, and 2 * (maxBits
  // / 2 + 1) is above maxBits, although the true power would need only about 0.79 * maxBits bits.
  expectArith([] { (void)pow(Integer(3), Integer::maxBits / 2 + 1); }, ArithErrorKind::Overflow,
              "arithmetic overflow");
  expectArith([] { (void)pow(I("-100000000000000000000"), std::uint64_t(1) << 40); }, ArithErrorKind::Overflow,
              "arithmetic overflow");

  // gcd and lcm are not negative whatever the signs of the operands, and gcd of two zeros is 0.
  // With kMin the result can be 2^63, which no longer fits inline.
  EXPECT_EQ(gcd(Integer(-12), Integer(18)), 6);
  EXPECT_EQ(gcd(Integer(0), Integer(0)), 0);
  EXPECT_EQ(gcd(Integer(0), Integer(-5)), 5);
  EXPECT_EQ(gcd(Integer(kMin), Integer(kMin)), I("9223372036854775808"));
  EXPECT_EQ(gcd(I("36893488147419103232"), Integer(-24)), 8);
  EXPECT_EQ(lcm(Integer(-4), Integer(6)), 12);
  EXPECT_EQ(lcm(Integer(0), Integer(6)), 0);
  EXPECT_EQ(lcm(Integer(kMin), Integer(3)), I("27670116110564327424"));
}

TEST(Integer, GmpInteroperation) {
  mpz_class z("-123456789012345678901234567890");
  EXPECT_EQ(Integer::fromMpz(z).toString(), z.get_str());
  EXPECT_EQ(Integer::fromMpz(z).toMpz(), z);
  // fromMpz must choose the inline form for a small number even though it arrives as a GMP one.
  Integer small = Integer::fromMpz(mpz_class(-42));
  EXPECT_TRUE(small.isSmall());
  EXPECT_EQ(small.smallValue(), -42);
  EXPECT_EQ(small.toMpz(), -42);
  Integer big = Integer::fromMpz(z);
  EXPECT_EQ(mpz_cmp(big.bigValue(), z.get_mpz_t()), 0);
}

TEST(Integer, CopiesAndMovesShareTheValue) {
  Integer a = I("123456789012345678901234567890");
  Integer b = a;
  // This compares addresses, not values, so it fails if copying duplicates the number.
  EXPECT_EQ(a.bigValue(), b.bigValue());  // one shared GMP number
  Integer c = std::move(b);
  EXPECT_EQ(b, 0);  // NOLINT: a moved-from Integer is zero
  EXPECT_EQ(c, a);
  c = c;
  EXPECT_EQ(c, a);
  // Giving a a new value drops only its share; c must keep the number alive.
  a = Integer(1);
  EXPECT_EQ(c.toString(), "123456789012345678901234567890");
  Integer d = c;
  // d shares its number with c at this point, so += has to write to a separate number.
  d += 1;
  EXPECT_EQ(c.toString(), "123456789012345678901234567890");
  EXPECT_EQ(d.toString(), "123456789012345678901234567891");
}

TEST(Integer, CompoundAssignmentUpdatesOnlyUnsharedNumbers) {
  const Integer big = I("123456789012345678901234567890");
  Integer unique = big + 0;  // a number of its own
  Integer shared = unique;
  unique += 5;
  EXPECT_EQ(unique.toString(), "123456789012345678901234567895");
  EXPECT_EQ(shared, big);  // the copy kept its value
  // The result shrinks from a big value to 5, so a compound assignment must also restore the
  // inline form.
  unique -= big;
  EXPECT_EQ(unique, 5);
  EXPECT_TRUE(unique.isSmall());
  Integer twice = big + 0;
  // The right operand is the object being changed, so it must not be read after it is partly
  // overwritten.
  twice += twice;  // aliased operands
  EXPECT_EQ(twice.toString(), "246913578024691357802469135780");
  twice -= twice;
  EXPECT_EQ(twice, 0);
  EXPECT_TRUE(twice.isSmall());
  Integer acc = kMax;
  acc += 1;
  EXPECT_FALSE(acc.isSmall());
  // acc is 2^63 here, and squaring it through the same alias must give 2^126.
  acc *= acc;
  EXPECT_EQ(acc.toString(), "85070591730234615865843651857942052864");
  acc -= acc;
  EXPECT_TRUE(acc.isSmall());
}

}  // namespace
