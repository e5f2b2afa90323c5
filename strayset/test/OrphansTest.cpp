// Equality and order of singleton witnesses; enumeration, bounds and arithmetic of a
// composition; the parts of complex numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

TEST(ComplexParts, AnyComponentType) {
  namespace p = data::orphans::prelude;
  EXPECT_EQ(p::realPart(platform::Complex<int>{1, 2}), 1);
  EXPECT_EQ(p::imagPart(platform::Complex<std::string>{"re", "im"}), "im");
}

}  // namespace
