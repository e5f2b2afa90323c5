/*
 * Pins down the edge behaviour of the base layer: integer arithmetic where plain C++ would
 * overflow or be undefined, the two-sided Either, call stacks attached to fatal errors, and
 * NonEmpty. The arithmetic cases sit at the limits of their types. The Either cases follow one
 * object through copies, moves and a failed assignment, so their statements depend on the order in
 * which they stand.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/NonEmpty.hpp"

namespace {
using namespace platform;

TEST(Core, OrderingOrder) {
  EXPECT_LT(Ordering::LT, Ordering::EQ);
  EXPECT_LT(Ordering::EQ, Ordering::GT);
  // EQ defers to the second comparison; anything else settles the result at once.
  EXPECT_EQ(thenCompare(Ordering::EQ, Ordering::GT), Ordering::GT);
  EXPECT_EQ(thenCompare(Ordering::LT, Ordering::GT), Ordering::LT);
}

TEST(Core, WrappingArithmetic) {
  constexpr auto mx = std::numeric_limits<std::int64_t>::max();
  constexpr auto mn = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(wrapAdd(mx, std::int64_t(1)), mn);
  EXPECT_EQ(wrapSub(mn, std::int64_t(1)), mx);
  // The exact product is 2^64 - 2, which wraps to -2.
  EXPECT_EQ(wrapMul(mx, std::int64_t(2)), std::int64_t(-2));
  EXPECT_EQ(wrapNeg(mn), mn);
  // Both operands would be promoted to int, where 0xffff * 0xffff overflows; the wrapped result is
  // the low 16 bits of 0xfffe0001, namely 1.
  EXPECT_EQ(wrapMul(std::uint16_t(0xffff), std::uint16_t(0xffff)), std::uint16_t(1));
  EXPECT_EQ(wrapMul(std::int8_t(-128), std::int8_t(-1)), std::int8_t(-128));
  // A count of the full width or more is undefined for the built-in shifts. Here a left shift
  // gives 0 and a right shift of a negative value fills with the sign, giving -1.
  EXPECT_EQ(shiftL(std::int64_t(1), 64), 0);
  EXPECT_EQ(shiftR(std::int64_t(-8), 70), -1);
  EXPECT_EQ(shiftR(std::int64_t(-8), 1), -4);
  EXPECT_FALSE(checkedAdd(mx, std::int64_t(1)).has_value());
  EXPECT_EQ(checkedMul(std::int64_t(3), std::int64_t(4)), 12);
}

TEST(Core, Division) {
  struct Case { std::int64_t a, b, quot, rem, div, mod; };
  // quot rounds toward zero and div toward minus infinity: -7 by 2 gives -3 remainder -1, or -4
  // modulus 1. So rem takes the sign of the dividend and mod that of the divisor.
  const Case cases[] = {{7, 2, 3, 1, 3, 1}, {-7, 2, -3, -1, -4, 1}, {7, -2, -3, 1, -4, -1}, {-7, -2, 3, -1, 3, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(quot(c.a, c.b), c.quot);
    EXPECT_EQ(rem(c.a, c.b), c.rem);
    EXPECT_EQ(divFloor(c.a, c.b), c.div);
    EXPECT_EQ(modFloor(c.a, c.b), c.mod);
  }
  constexpr auto mn = std::numeric_limits<std::int64_t>::min();
  // The built-in % is undefined here because the quotient 2^63 does not fit, though the remainder
  // is plainly 0.
  EXPECT_EQ(rem(mn, std::int64_t(-1)), 0);
  EXPECT_EQ(modFloor(mn, std::int64_t(-1)), 0);
  try {
    (void)quot(std::int64_t(1), std::int64_t(0));
    FAIL();
  } catch (const ArithException& e) {
    EXPECT_STREQ(e.what(), "divide by zero");
  }
  try {
    (void)divFloor(mn, std::int64_t(-1));
    FAIL();
  } catch (const ArithException& e) {
    EXPECT_STREQ(e.what(), "arithmetic overflow");
  }
}

TEST(Core, EitherSidesDistinctForOneType) {
  Either<int, int> l = Left(3), r = Right(3);
  EXPECT_TRUE(l.isLeft());
  EXPECT_TRUE(r.isRight());
  EXPECT_NE(l, r);
  // The side is compared before the value, so a Left sorts below a Right even when both hold 3.
  EXPECT_LT(l, r);
  EXPECT_EQ(l.fromLeft(), 3);
  EXPECT_EQ(r.either([](int x) { return x; }, [](int x) { return -x; }), -3);
}

// The sides share storage: changing sides by assignment destroys one value and makes the
// other, and a copy that throws leaves the target as it was.
TEST(Core, EitherChangesSides) {
  static_assert(std::is_trivially_copyable_v<Either<int, double>>);
  static_assert(!std::is_copy_constructible_v<Either<std::unique_ptr<int>, int>>);
  using E = Either<std::string, std::vector<int>>;
  E a = Left(std::string(40, 'a')), b = Right(std::vector<int>{1, 2, 3});
  E c = a;
  c = b;
  EXPECT_EQ(c.fromRight(), (std::vector<int>{1, 2, 3}));
  c = std::move(a);
  EXPECT_EQ(c.fromLeft(), std::string(40, 'a'));
  EXPECT_THROW((void)c.fromRight(), std::bad_variant_access);
  EXPECT_EQ(c.variant().index(), 0u);
  Either<std::unique_ptr<int>, int> m = Left(std::make_unique<int>(7));
  Either<std::unique_ptr<int>, int> n = std::move(m);
  EXPECT_EQ(*n.fromLeft(), 7);
  n = Either<std::unique_ptr<int>, int>::right(1);
  EXPECT_EQ(n.fromRight(), 1);

  struct Throws {
    Throws() = default;
    Throws(Throws&&) noexcept = default;
    // Only copying throws while moves are noexcept, so the new value can be made before the old
    // one is given up.
    Throws(const Throws&) { throw std::runtime_error("copy"); }
    Throws& operator=(Throws&&) noexcept = default;
    Throws& operator=(const Throws&) = default;
  };
  Either<std::string, Throws> t = Left(std::string("kept")), u = Right(Throws{});
  EXPECT_THROW(t = u, std::runtime_error);
  EXPECT_EQ(t.fromLeft(), "kept");

  // Each side compares with its own operators: a NaN is neither equal nor less.
  const Either<double, int> nan = Left(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan < nan);
  using D = Either<double, int>;
  using I = Either<int, int>;
  EXPECT_TRUE(nan < D(Right(0)));
  EXPECT_TRUE((I(Right(1)) <=> I(Left(5))) > 0);
}

TEST(Core, FatalErrorCallStack) {
  SrcLoc a{"error", "hamtory", "Data.HashMap.Internal", "Data/HashMap/Internal", 10, 3, 8};
  SrcLoc b{"lookup", "user", "Main", "Main", 2, 1, 5};
  CallStack s = CallStack().push(b).push(a);
  ASSERT_EQ(s.entries().size(), 2u);
  // The latest push comes first in entries.
  EXPECT_EQ(s.entries()[0], a);
  // After freeze a push has no effect, so the size stays at 2.
  CallStack f = s.freeze().push(b);
  EXPECT_EQ(f.entries().size(), 2u);
  try {
    fatal("Data.HashMap.Internal.(!): key not found", s);
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.HashMap.Internal.(!): key not found");
    EXPECT_EQ(e.callStack(), s);
  }
}

TEST(Core, NonEmpty) {
  auto ne = NonEmpty<int>::fromList({1, 2, 3});
  EXPECT_EQ(ne.head, 1);
  EXPECT_EQ(ne.size(), 3u);
  EXPECT_EQ(ne.last(), 3);
  EXPECT_FALSE(NonEmpty<int>::fromVector({}).has_value());
  // The heads tie, and the tails decide.
  EXPECT_LT(cons(1, {2}), cons(1, {3}));
}

}  // namespace
