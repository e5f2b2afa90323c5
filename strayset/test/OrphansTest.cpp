// Equality and order of singleton witnesses; enumeration, bounds and arithmetic of a
// composition; the parts of complex numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Data/Orphans.hpp"
#include "Data/Orphans/Prelude.hpp"
#include "Platform/Error.hpp"

namespace {
using platform::Compose;
using platform::Ordering;
// A brand whose values are the element itself, so that Compose wraps a plain number.
struct Same { template <class A> using apply = A; };
using C8 = Compose<Same, Same, std::int8_t>;
using CI = Compose<Same, Same, std::int64_t>;

template <class W> void expectConstantOrder() {
  const W a{}, b{};
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_EQ(compare(a, b), Ordering::EQ);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(a > b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(a >= b);
  EXPECT_EQ(&max(a, b), &b);
  EXPECT_EQ(&min(a, b), &a);
}

TEST(Singletons, EveryComparisonIsConstant) {
  expectConstantOrder<platform::SChar<U'x'>>();
  expectConstantOrder<platform::SNat<42>>();
  expectConstantOrder<platform::SSymbol<"name">>();
}

TEST(Compose, EnumBoundsAndArithmeticOfTheInnerValue) {
  EXPECT_EQ(platform::maxBound<C8>().getCompose, 127);
  EXPECT_EQ(platform::succ(C8{4}).getCompose, 5);
  EXPECT_EQ(platform::fromEnum(C8{-3}), -3);
  EXPECT_EQ(platform::toEnum<C8>(9).getCompose, 9);
  EXPECT_EQ(platform::enumFromTo(C8{1}, C8{3}).size(), 3u);
  // succ of the largest value fails exactly as the inner type's does.
  std::string inner, outer;
  try { (void)platform::succ(std::int8_t{127}); } catch (const platform::FatalError& e) { inner = e.what(); }
  try { (void)platform::succ(platform::maxBound<C8>()); } catch (const platform::FatalError& e) { outer = e.what(); }
  EXPECT_FALSE(inner.empty());
  EXPECT_EQ(inner, outer);
  EXPECT_EQ((CI{7} + CI{5}).getCompose, 12);
  EXPECT_EQ((CI{7} - CI{5}).getCompose, 2);
  EXPECT_EQ((CI{7} * CI{5}).getCompose, 35);
  EXPECT_EQ((CI{-7} / CI{2}).getCompose, -3);
  EXPECT_EQ((CI{-7} % CI{2}).getCompose, -1);
  EXPECT_EQ((-CI{7}).getCompose, -7);
  EXPECT_TRUE(CI{1} < CI{2});
}

// The values of a composed list, unwrapped.
template <class L> std::vector<std::int64_t> inner(const L& xs) {
  std::vector<std::int64_t> out;
  for (const auto& x : xs) out.push_back(x.getCompose);
  return out;
}
using V = std::vector<std::int64_t>;

TEST(Compose, UnboundedEnumerations) {
  // Lazy: only what is read is made, up to the bound of the inner type.
  EXPECT_EQ(inner(platform::enumFrom(CI{0}).take(3)), (V{0, 1, 2}));
  EXPECT_EQ(inner(platform::enumFrom(C8{125})), (V{125, 126, 127}));
  EXPECT_EQ(inner(platform::enumFromThen(CI{0}, CI{3}).take(3)), (V{0, 3, 6}));
  EXPECT_EQ(inner(platform::enumFromThen(C8{-120}, C8{-124})), (V{-120, -124, -128}));
  EXPECT_EQ(inner(platform::enumFromThen(C8{100}, C8{120})), (V{100, 120}));
  EXPECT_EQ(inner(platform::enumFromThen(CI{4}, CI{4}).take(3)), (V{4, 4, 4}));  // no end
  // Words beyond Int's range take part.
  constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(platform::enumFrom(top - 1).toVector(), (std::vector<std::uint64_t>{top - 1, top}));
  EXPECT_EQ(platform::enumFromThen(top, top - 2).take(2).toVector(), (std::vector<std::uint64_t>{top, top - 2}));
  EXPECT_EQ(platform::enumFromThen(false, true).toVector(), (std::vector<bool>{false, true}));
}

TEST(Compose, NumericOperationsOfTheInnerValue) {
  namespace num = platform::num;
  using platform::Integer;
  EXPECT_EQ(num::abs(CI{-3}).getCompose, 3);
  EXPECT_EQ(num::abs(C8{-128}).getCompose, -128);  // wraps, as the inner type does
  EXPECT_EQ(num::negate(C8{-128}).getCompose, -128);
  EXPECT_EQ(num::signum(CI{-9}).getCompose, -1);
  EXPECT_EQ(num::signum(CI{0}).getCompose, 0);
  EXPECT_EQ(num::fromInteger<CI>(Integer(5)).getCompose, 5);
  EXPECT_EQ(num::fromInteger<C8>(Integer(300)).getCompose, 44);  // the low bits
  EXPECT_EQ(num::toRational(CI{-3}), platform::Rational(Integer(-3)));
  EXPECT_EQ(num::toInteger(CI{-4}), Integer(-4));
  const auto [q, r] = num::quotRem(CI{-7}, CI{2});
  const auto [d, m] = num::divMod(CI{-7}, CI{2});
  EXPECT_EQ((V{q.getCompose, r.getCompose, d.getCompose, m.getCompose}), (V{-3, -1, -4, 1}));
  EXPECT_EQ(num::modFloor(CI{7}, CI{-2}).getCompose, -1);
  // Division fails exactly as the inner type's does.
  std::string innerFailure, outerFailure;
  try { (void)num::quot(std::int64_t{1}, std::int64_t{0}); } catch (const std::exception& e) { innerFailure = e.what(); }
  try { (void)num::quot(CI{1}, CI{0}); } catch (const std::exception& e) { outerFailure = e.what(); }
  EXPECT_EQ(innerFailure, "divide by zero");
  EXPECT_EQ(outerFailure, innerFailure);
  try { (void)num::divFloor(CI{std::numeric_limits<std::int64_t>::min()}, CI{-1}); } catch (const std::exception& e) { outerFailure = e.what(); }
  EXPECT_EQ(outerFailure, "arithmetic overflow");
  // Floating inner values: signum keeps a zero's sign; toRational is exact.
  using CD = Compose<Same, Same, double>;
  EXPECT_TRUE(std::signbit(num::signum(CD{-0.0}).getCompose));
  EXPECT_EQ(num::toRational(CD{0.75}), platform::Rational(Integer(3), Integer(4)));
  EXPECT_EQ(num::fromInteger<CD>(Integer(1) << 60).getCompose, 0x1p60);
}

TEST(ComplexParts, AnyComponentType) {
  namespace p = data::orphans::prelude;
  EXPECT_EQ(p::realPart(platform::Complex<int>{1, 2}), 1);
  EXPECT_EQ(p::imagPart(platform::Complex<std::string>{"re", "im"}), "im");
}

}  // namespace
