// Normalisation, value equality and order, arithmetic, rationals and repetends, integer
// parts, and the guards on sizes that come from exponents.
#include <cstdint>
#include <limits>

#include "Platform/Error.hpp"
#include "Support.hpp"
#include "Utils.hpp"

using namespace scitest;
namespace sc = data::scientific;
using platform::Ordering;

// Each trailing zero of the coefficient adds one to the exponent: 1200e-1 loses two and becomes
// 12e1. Zero has no last non-zero digit to stop at, so its exponent is set to 0.
TEST(Normalize, MovesTrailingZerosIntoTheExponent) {
  struct Case { Scientific in; std::string out; };
  const Case cases[] = {
      {S(1200, -1), "12 1"}, {S(-1200, 0), "-12 2"}, {S(0, 7), "0 0"}, {S(7, 3), "7 3"},
      {S(big("100000000000000000000000000000000000000000"), 0), "1 41"},
      {S(big("-123000000000000000000000000000000000000000000000000"), -5), "-123 43"},
  };
  for (const auto& c : cases) EXPECT_EQ(rep(sc::normalize(c.in)), c.out) << rep(c.in);
  auto [c, e] = sc::normalizePositive(Integer(5000), 2);
  EXPECT_EQ(c, Integer(5));
  EXPECT_EQ(e, 5);
}

// 10 at exponent INT64_MAX would normalise to 1 at 2^63, which int64 cannot hold. Equality and
// order therefore need a way to their answer that does not store the normalised exponent in 64
// bits.
TEST(Normalize, ExponentBeyond64BitsIsAnOverflowNotAWrap) {
  EXPECT_THROW(sc::normalize(S(10, INT64_MAX)), platform::ArithException);
  // Equality and order still answer for such a value.
  EXPECT_TRUE(S(10, INT64_MAX) == S(100, INT64_MAX - 1));
  EXPECT_EQ(sc::compare(S(10, INT64_MAX), S(1, INT64_MAX)), Ordering::GT);
}

TEST(Order, ComparesValuesAcrossRepresentations) {
  struct Case { Scientific a, b; Ordering o; };
  // The pairs with exponents of a billion or at both ends of int64 have to be settled by size
  // alone: aligning them would need billions of digits, and INT64_MAX - INT64_MIN overflows. Close
  // values do need aligning, as 123 against 1240e-1, which is 124.
  const Case cases[] = {
      {S(10, -1), S(1, 0), Ordering::EQ},
      {S(0, 5), S(0, -3), Ordering::EQ},
      {S(123, 0), S(1240, -1), Ordering::LT},
      {S(1, 1'000'000'000), S(2, -1'000'000'000), Ordering::GT},
      {S(-1, 0), S(0, 0), Ordering::LT},
      {S(0, 4), S(-3, 2), Ordering::GT},
      {S(-5, 0), S(-4, 0), Ordering::LT},
      {S(-15, -1), S(-2, 0), Ordering::GT},
      {S(99, 0), S(1, 2), Ordering::LT},
      {S(1, INT64_MAX), S(1, INT64_MIN), Ordering::GT},
      {S(big("123456789012345678901234567890"), 0), S(big("123456789012345678901234567891"), 0), Ordering::LT},
      {S(big("1234567890123456789012345678901"), -1), S(big("123456789012345678901234567891"), 0), Ordering::LT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sc::compare(c.a, c.b), c.o) << rep(c.a) << " vs " << rep(c.b);
    EXPECT_EQ(c.a == c.b, c.o == Ordering::EQ);
    EXPECT_EQ(c.a < c.b, c.o == Ordering::LT);
    EXPECT_EQ(c.a >= c.b, c.o != Ordering::LT);
  }
}

// On a tie max gives its second argument and min its first, so a pair put through both comes back
// whole; rep shows which representation was returned, where == could not.
TEST(Order, MaxAndMinKeepTheSpecifiedArgumentOnTies) {
  const Scientific one = S(1, 0), ten = S(10, -1);
  EXPECT_EQ(rep(sc::max(one, ten)), "10 -1");
  EXPECT_EQ(rep(sc::min(one, ten)), "1 0");
  EXPECT_EQ(rep(sc::max(S(3, 0), S(2, 0))), "3 0");
}

// Sums take the lower of the two exponents, so 1 + 5e-1 is 10e-1 + 5e-1 = 15e-1. Trailing zeros
// stay, and a difference of zero keeps its exponent, as 0e2 does.
TEST(Arithmetic, AlignsExponentsWithoutNormalising) {
  EXPECT_EQ(rep(S(1, 0) + S(5, -1)), "15 -1");
  EXPECT_EQ(rep(S(5, -1) + S(1, 0)), "15 -1");
  EXPECT_EQ(rep(S(1, 2) - S(1, 2)), "0 2");
  EXPECT_EQ(rep(S(1, 0) - S(5, -1)), "5 -1");
  EXPECT_EQ(rep(S(3, 2) * S(4, -5)), "12 -3");
  EXPECT_EQ(rep(sc::signum(S(0, 9))), "0 0");
  EXPECT_EQ(rep(sc::signum(S(-25, 3))), "-1 0");
  EXPECT_EQ(rep(sc::abs(S(-25, 3))), "25 3");
  EXPECT_EQ(rep(-S(25, 3)), "-25 3");
  EXPECT_EQ(rep(sc::fromInteger(Integer(7))), "7 0");
}

// An operation that has to write out a power of ten checks the exponent first and throws
// ExponentTooLarge. Multiplication just adds exponents, so its failure is an ordinary 64-bit
// overflow, an ArithException.
TEST(Arithmetic, SizesFromExponentsAreGuarded) {
  // 1e1000000000000000 + 1 would need 10^(10^15).
  EXPECT_THROW(S(1, 1'000'000'000'000'000) + S(1, 0), sc::ExponentTooLarge);
  EXPECT_THROW(S(1, 0) - S(1, INT64_MAX), sc::ExponentTooLarge);
  EXPECT_THROW(sc::toRational(S(1, -1'000'000'000)), sc::ExponentTooLarge);
  // INT64_MIN has no positive counterpart, so a plain negation to get the power for the
  // denominator would overflow.
  EXPECT_THROW(sc::toRational(S(1, INT64_MIN)), sc::ExponentTooLarge);
  // An Integer result would need a billion digits; a fixed-width target has a cheap answer for
  // such exponents, checked under IntegerParts.
  EXPECT_THROW(sc::truncate<Integer>(S(1, 1'000'000'000)), sc::ExponentTooLarge);
  EXPECT_THROW(S(1, INT64_MAX) * S(1, 1), platform::ArithException);
  EXPECT_THROW(S(1, INT64_MIN) * S(1, -1), platform::ArithException);
  try {
    (void)sc::toRational(S(1, 1'000'000'000));
    FAIL();
  } catch (const sc::ExponentTooLarge& e) {
    EXPECT_STREQ(e.what(), "Data.Scientific.toRational: exponent 1000000000 needs more than 100000000 digits");
  }
  // What stays cheap: comparison, equality and hashing of the same values.
  EXPECT_EQ(sc::compare(S(1, 1'000'000'000'000'000), S(1, 0)), Ordering::GT);
  EXPECT_FALSE(S(1, 1'000'000'000'000'000) == S(1, 0));
}

TEST(Rationals, ToRationalAndDivision) {
  EXPECT_EQ(sc::toRational(S(25, -2)), Rational(1, 4));
  EXPECT_EQ(sc::toRational(S(3, 2)), Rational(300));
  EXPECT_EQ(rep(sc::fromRational(Rational(1, 8))), "125 -3");
  EXPECT_EQ(rep(S(1, 0) / S(4, 0)), "25 -2");
  EXPECT_EQ(rep(S(6, 2) / S(3, 4)), "2 -2");
  EXPECT_EQ(rep(sc::recip(S(4, 1))), "25 -3");
  EXPECT_EQ(rep(sc::recip(S(-8, 0))), "-125 -3");
  // True only for a FatalError with the exact repeating-decimal message; another exception type
  // escapes and fails the test.
  const auto repeating = [](auto f) {
    try {
      f();
    } catch (const platform::FatalError& e) {
      return std::string(e.what()) == sc::repeatingDecimalMessage;
    }
    return false;
  };
  EXPECT_TRUE(repeating([] { (void)sc::fromRational(Rational(1, 3)); }));
  EXPECT_TRUE(repeating([] { (void)(S(1, 0) / S(3, 0)); }));
  EXPECT_TRUE(repeating([] { (void)sc::recip(S(3, 0)); }));
  // A huge prime denominator is judged from its factors, without dividing.
  EXPECT_TRUE(repeating([] { (void)sc::fromRational(Rational(Integer(1), big("170141183460469231731687303715884105727"))); }));
  const auto zeroDenominator = [](auto f) {
    try {
      f();
    } catch (const platform::ArithException& e) {
      return e.kind() == platform::ArithErrorKind::RatioZeroDenominator;
    }
    return false;
  };
  EXPECT_TRUE(zeroDenominator([] { (void)(S(1, 0) / S(0, 5)); }));
  EXPECT_TRUE(zeroDenominator([] { (void)sc::recip(S(0, 3)); }));
}

// The index counts places after the decimal point from 0 and marks where the repetend starts; it
// is absent when the expansion ends. 1/12 = 0.08(3) gives 83e-3 and index 2, and 22/7 = 3.(142857)
// gives index 0, as the whole part is not counted.
TEST(Rationals, RepetendsUnlimited) {
  struct Case { Rational r; std::string s; std::optional<std::int64_t> index; };
  const Case cases[] = {
      {Rational(0, 5), "0 0", std::nullopt},       {Rational(5), "5 0", std::nullopt},
      {Rational(100), "100 0", std::nullopt},      {Rational(10, 4), "25 -1", std::nullopt},
      {Rational(1, 3), "3 -1", 0},                 {Rational(-1, 3), "-3 -1", 0},
      {Rational(1, 6), "16 -2", 1},                {Rational(1, 7), "142857 -6", 0},
      {Rational(22, 7), "3142857 -6", 0},          {Rational(1, 12), "83 -3", 2},
      {Rational(7, 1280), "546875 -8", std::nullopt}, {Rational(1, 70), "0142857 -7", 1},
  };
  for (const auto& c : cases) {
    auto [s, i] = sc::fromRationalRepetendUnlimited(c.r);
    // 1/70 is 0.0(142857). The table writes the leading zero of its seven places, which an Integer
    // coefficient cannot hold, so the expected text is swapped here.
    EXPECT_EQ(rep(s), c.s == "0142857 -7" ? "142857 -7" : c.s) << c.r.numerator() << "/" << c.r.denominator();
    EXPECT_EQ(i, c.index);
    // toRationalRepetend inverts every repeating result.
    if (i) {
      EXPECT_EQ(sc::toRationalRepetend(s, *i), c.r);
    }
  }
  // A prime whose period is longer than repetend detection may look fails instead of running
  // on: 2^61 - 1, whose period is about 10^18 digits.
  try {
    (void)sc::fromRationalRepetendUnlimited(Rational(Integer(1), Integer((std::int64_t(1) << 61) - 1)));
    FAIL();
  } catch (const sc::ExponentTooLarge& e) {
    EXPECT_STREQ(e.what(), "Data.Scientific.fromRationalRepetend: the repetend is longer than 20000000 digits");
  }
}

TEST(Rationals, RepetendsLimited) {
  struct Case { std::int64_t limit; Rational r; bool left; std::string s; Rational remainder; std::optional<std::int64_t> index; };
  // Left means that the limit was reached first and holds the digits so far with what remains;
  // Right holds the full value and the index, if it repeats. At limit 3, 1/7 gives 140e-3 and
  // 1/350: the third place is opened but not filled, and 49/350 + 1/350 = 1/7. With a limit of 0
  // or less, 2 and 1/3 come back whole as the remainder.
  const Case cases[] = {
      {5, Rational(1, 3), false, "3 -1", Rational(0), 0},
      {3, Rational(1, 7), true, "140 -3", Rational(1, 350), std::nullopt},
      {3, Rational(-1, 8), true, "-120 -3", Rational(-1, 200), std::nullopt},
      {3, Rational(1, 8), true, "120 -3", Rational(1, 200), std::nullopt},
      {4, Rational(1, 8), false, "125 -3", Rational(0), std::nullopt},
      {0, Rational(2), true, "0 0", Rational(2), std::nullopt},
      {-4, Rational(1, 3), true, "0 0", Rational(1, 3), std::nullopt},
      {7, Rational(0, 1), false, "0 0", Rational(0), std::nullopt},
      {1, Rational(11, 4), true, "20 -1", Rational(3, 4), std::nullopt},
      // The repetend of 1/3 is met at the first shift, so a limit of 1 still finds it.
      {1, Rational(1, 3), true, "0 -1", Rational(1, 3), std::nullopt},
      {2, Rational(1, 6), true, "10 -2", Rational(4, 60), std::nullopt},
      {3, Rational(1, 6), false, "16 -2", Rational(0), 1},
      // 10/11 = 0.(90): the repetend is met right after the second shift (a zero digit),
      // before the limit is looked at; 1/30 = 0.0(3) meets it only after a quotient step.
      {2, Rational(10, 11), false, "90 -2", Rational(0), 0},
      {2, Rational(1, 30), true, "0 -2", Rational(1, 30), std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = sc::fromRationalRepetendLimited(c.limit, c.r);
    ASSERT_EQ(r.isLeft(), c.left) << c.limit << " " << c.r.numerator() << "/" << c.r.denominator();
    if (c.left) {
      EXPECT_EQ(rep(r.fromLeft().first), c.s);
      EXPECT_EQ(r.fromLeft().second, c.remainder);
      // Prefix and remainder must add up to the input exactly, so cutting the expansion loses
      // nothing.
      EXPECT_EQ(sc::toRational(r.fromLeft().first) + r.fromLeft().second, c.r);
    } else {
      EXPECT_EQ(rep(r.fromRight().first), c.s);
      EXPECT_EQ(r.fromRight().second, c.index);
    }
  }
  auto u = sc::fromRationalRepetend(std::nullopt, Rational(1, 6));
  ASSERT_FALSE(u.isLeft());
  EXPECT_EQ(rep(u.fromRight().first), "16 -2");
  EXPECT_TRUE(sc::fromRationalRepetend(3, Rational(1, 7)).isLeft());
}

TEST(Rationals, ToRationalRepetendChecksItsIndex) {
  EXPECT_EQ(sc::toRationalRepetend(S(3, -1), 0), Rational(1, 3));
  // -16e-2 with index 1 is -0.1(6): 1/10 + 6/90 = 15/90 = 1/6, and the sign applies to the whole.
  EXPECT_EQ(sc::toRationalRepetend(S(-16, -2), 1), Rational(-1, 6));
  EXPECT_EQ(sc::toRationalRepetend(S(142857, -6), 0), Rational(1, 7));
  const auto message = [](const Scientific& s, std::int64_t i) {
    try {
      (void)sc::toRationalRepetend(s, i);
    } catch (const platform::FatalError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // 5 has no fractional digits, so even index 0 is out of range; 16e-2 has two, so 2 is the first
  // bad index.
  EXPECT_EQ(message(S(5, 0), 0), "toRationalRepetend: Repetend index >= than number of digits in the fractional part!");
  EXPECT_EQ(message(S(16, -2), 2), "toRationalRepetend: Repetend index >= than number of digits in the fractional part!");
  EXPECT_EQ(message(S(16, -2), -1), "toRationalRepetend: Negative repetend index!");
}

TEST(Rationals, UnsafeFromRational) {
  EXPECT_EQ(rep(sc::unsafeFromRational(Rational(1, 8))), "125 -3");
  EXPECT_EQ(rep(sc::unsafeFromRational(Rational(-5, 2))), "-25 -1");
  // A terminating expansion with a long denominator is built in one step.
  const Integer d = platform::pow(Integer(2), 100'000);
  // 1/2^100000 equals 5^100000 / 10^100000, so the exponent is known from the power of two alone.
  auto [s, i] = sc::fromRationalRepetendUnlimited(Rational(Integer(1), d));
  EXPECT_EQ(s.base10Exponent, -100'000);
  EXPECT_FALSE(i.has_value());
}

TEST(IntegerParts, TruncateRoundCeilingFloor) {
  struct Case { Scientific s; std::int64_t truncate, round, ceiling, floor; };
  // Truncate goes towards zero and round sends ties to the even neighbour: 2.5 gives 2, 3.5 gives
  // 4 and -2.5 gives -2. Tiny values still count for ceiling and floor, so 3e-400 has ceiling 1
  // and -3e-400 has floor -1. At exponent INT64_MIN the power cannot be computed, so the sign must
  // decide.
  const Case cases[] = {
      {S(27, -1), 2, 3, 3, 2},    {S(-27, -1), -2, -3, -2, -3}, {S(25, -1), 2, 2, 3, 2},
      {S(35, -1), 3, 4, 4, 3},    {S(15, -1), 1, 2, 2, 1},      {S(5, -1), 0, 0, 1, 0},
      {S(26, -1), 2, 3, 3, 2},    {S(24, -1), 2, 2, 3, 2},      {S(-25, -1), -2, -2, -2, -3},
      {S(-35, -1), -3, -4, -3, -4}, {S(-26, -1), -2, -3, -2, -3}, {S(12, 3), 12000, 12000, 12000, 12000},
      {S(3, -400), 0, 0, 1, 0},   {S(-3, -400), 0, 0, 0, -1},   {S(0, -400), 0, 0, 0, 0},
      {S(7, INT64_MIN), 0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sc::truncate<std::int64_t>(c.s), c.truncate) << rep(c.s);
    EXPECT_EQ(sc::round<std::int64_t>(c.s), c.round) << rep(c.s);
    EXPECT_EQ(sc::ceiling<std::int64_t>(c.s), c.ceiling) << rep(c.s);
    EXPECT_EQ(sc::floor<std::int64_t>(c.s), c.floor) << rep(c.s);
    EXPECT_EQ(sc::floor<Integer>(c.s), Integer(c.floor)) << rep(c.s);
  }
  // A fixed-width target wraps as its own arithmetic does, even for a huge exponent.
  EXPECT_EQ(sc::truncate<std::uint8_t>(S(300, 0)), 44);
  // 10^64 is a multiple of 2^64, and so is every higher power, so the low 64 bits are 0 with no
  // power computed.
  EXPECT_EQ(sc::truncate<std::int64_t>(S(1, 1'000'000'000'000)), 0);
  // The low 32 bits of the result: 10^10 - 2 * 2^32 = 1410065408.
  EXPECT_EQ(sc::truncate<std::int32_t>(S(1, 10)), static_cast<std::int32_t>(1410065408));
}

TEST(IntegerParts, ProperFraction) {
  struct Case { Scientific s; std::string whole, fraction; };
  // The whole part is cut towards zero and the fraction keeps the sign of the input, so the two
  // add up to it: -3.5 gives -3 and -5e-1. With a positive exponent there is nothing to split and
  // the fraction is 0e0.
  const Case cases[] = {
      {S(35, -1), "3", "5 -1"},     {S(-35, -1), "-3", "-5 -1"}, {S(123, -2), "1", "23 -2"},
      {S(12, 3), "12000", "0 0"},   {S(7, -400), "0", "7 -400"}, {S(7, -325), "0", "7 -325"},
      {S(platform::pow(Integer(10), 400), -400), "1", "0 -400"},
  };
  for (const auto& c : cases) {
    auto [w, f] = sc::properFraction<Integer>(c.s);
    EXPECT_EQ(w.toString(), c.whole) << rep(c.s);
    EXPECT_EQ(rep(f), c.fraction) << rep(c.s);
  }
  auto [w8, f8] = sc::properFraction<std::int8_t>(S(-35, -1));
  EXPECT_EQ(w8, -3);
  EXPECT_EQ(rep(f8), "-5 -1");
}

TEST(IntegerParts, IsIntegerAndIsFloating) {
  // The value decides, not the sign of the exponent: 120e-1 is 12 and 0e-5 is 0, both integers,
  // while 125e-2 is 1.25.
  const std::pair<Scientific, bool> cases[] = {
      {S(120, -1), true}, {S(125, -2), false}, {S(0, -5), true}, {S(5, 3), true}, {S(1, INT64_MAX), true},
  };
  for (const auto& [s, integer] : cases) {
    EXPECT_EQ(sc::isInteger(s), integer) << rep(s);
    EXPECT_EQ(sc::isFloating(s), !integer) << rep(s);
  }
}

TEST(Utils, MagnitudeServesThePowersOfTen) {
  EXPECT_EQ(utils::magnitude<Integer>(0), Integer(1));
  EXPECT_EQ(utils::magnitude<Integer>(1), Integer(10));
  // 323 is the last power that the threaded test reads, and 324 is the first beyond it.
  EXPECT_EQ(utils::magnitude<Integer>(323), platform::pow(Integer(10), 323));
  EXPECT_EQ(utils::magnitude<Integer>(324), platform::pow(Integer(10), 324));
  EXPECT_EQ(utils::magnitude<Integer>(1000), platform::pow(Integer(10), 1000));
  EXPECT_EQ(utils::magnitude<double>(3), 1000.0);
  EXPECT_EQ(utils::magnitude<double>(400), std::numeric_limits<double>::infinity());
  // 10^19 is the largest power of ten below 2^64; from 10^20 on the result wraps.
  EXPECT_EQ(utils::magnitude<std::uint64_t>(19), 10'000'000'000'000'000'000ULL);
  EXPECT_EQ(utils::magnitude<std::uint64_t>(64), 0u);  // 2^64 divides 10^64
  EXPECT_EQ(utils::magnitude<std::int32_t>(10), static_cast<std::int32_t>(1410065408));
  EXPECT_THROW(utils::magnitude<Integer>(-1), platform::FatalError);
}

TEST(Utils, RoundToTiesToEven) {
  struct Case { std::int64_t d; std::vector<int> in; int carry; std::vector<int> out; };
  // A tail of exactly one half goes to the even digit, so 12|5 stays 12 and 13|5 becomes 14; a
  // non-zero digit after the 5 breaks the tie upwards, as in 12|501. A carry out of the front
  // gives 1 and one more digit than asked for: 99|5 becomes 100. Short input is padded with zeros,
  // and a negative count returns the digits as they are.
  const Case cases[] = {
      {2, {1, 2, 5}, 0, {1, 2}},       {2, {1, 3, 5}, 0, {1, 4}},       {2, {1, 2, 5, 0, 0}, 0, {1, 2}},
      {2, {1, 2, 5, 0, 1}, 0, {1, 3}}, {2, {9, 9, 5}, 1, {1, 0, 0}},    {1, {4, 9, 9}, 0, {5}},
      {0, {5}, 0, {}},                 {0, {5, 1}, 1, {1}},             {0, {6}, 1, {1}},
      {0, {}, 0, {}},                  {3, {4, 2}, 0, {4, 2, 0}},       {-1, {3, 7}, 0, {3, 7}},
      {1, {3, 5}, 0, {4}},             {3, {1, 2, 3}, 0, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    auto [carry, out] = utils::roundTo(c.d, c.in);
    EXPECT_EQ(carry, c.carry) << c.d;
    EXPECT_EQ(out, c.out) << c.d;
  }
  // A digit count far beyond the digits given used to end in std::length_error from the
  // vector (2^63 - 1) or 4 GB of padding (10^9); the padding is bounded.
  for (std::int64_t d : {std::int64_t(1'000'000'000), INT64_MAX}) {
    try {
      (void)utils::roundTo(d, {1, 2, 5});
      ADD_FAILURE() << d;
    } catch (const std::length_error& e) {
      EXPECT_EQ(std::string(e.what()), "Utils.roundTo: a run of " + std::to_string(d) + " digits is more than 100000000");
    }
  }
  EXPECT_EQ(utils::i2d(0), U'0');
  EXPECT_EQ(utils::i2d(9), U'9');
}
