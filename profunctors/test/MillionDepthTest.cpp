// The function-holding profunctors stacked a million maps deep (Star, Costar, Forget,
// WrappedArrow, Coyoneda, Yoneda, Bar, and Bar's replaceAll) or combined a million times (bind,
// liftA2, ap, alt, <>; Star's binds nested to the right over each monad whose bind it runs in the
// chain's loop): built, run and dropped on a small stack. Compiled optimised (OPTIMISED_TESTS):
// at -O0 these walks through the library's templates took three times as long; the small cases
// of the same suites are in DepthTest.cpp.
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor.hpp"
#include "Data/Profunctor/Mapping.hpp"
#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Yoneda.hpp"
#include "StarSteps.hpp"

namespace profunctor_million {

namespace pu = data::profunctor::unsafe;
namespace pt = data::profunctor::types;
namespace yo = data::profunctor::yoneda;
using IntFn = std::function<int(int)>;
constexpr int million = 1000000;
const auto inc = [](int x) { return x + 1; };

using test::fromStep;

// Each wrapper is dropped before the next is built, so that at most one chain is alive.
TEST(ProfunctorDepth, AMillionMapsOfEachWrapperOnASmallStack) {
  family_test::onSmallStack([] {
    {
      pt::Star<platform::OptionalBrand, int, int> star{[](int x) { return std::optional<int>(x); }};
      for (int i = 0; i < million; ++i) star = pu::dimap(inc, inc, std::move(star));
      EXPECT_EQ(star.runStar(0), std::optional<int>(2 * million));
      for (int i = 0; i < million; ++i) star = pu::rmap(inc, std::move(star));
      EXPECT_EQ(star.runStar(0), std::optional<int>(3 * million));
    }
    {
      pt::Costar<platform::VectorBrand, int, int> costar{[](const std::vector<int>& xs) { return xs.empty() ? 0 : xs[0]; }};
      for (int i = 0; i < million; ++i) costar = pu::lmap(inc, std::move(costar));
      EXPECT_EQ(costar.runCostar({1, 5}), million + 1);
      for (int i = 0; i < million; ++i) costar = pu::rmap(inc, std::move(costar));
      EXPECT_EQ(costar.runCostar({1}), 2 * million + 1);
    }
    {
      pt::Forget<int, int, int> forget{[](int x) { return x; }};
      for (int i = 0; i < million; ++i) forget = pu::lmap(inc, std::move(forget));
      EXPECT_EQ(forget.runForget(2), million + 2);
    }
    {
      auto arrow = pt::WrapArrow(IntFn([](int x) { return x; }));
      for (int i = 0; i < million; ++i) arrow = pu::rmap(inc, std::move(arrow));
      EXPECT_EQ(arrow.unwrapArrow(3), million + 3);
    }
  });
}

TEST(ProfunctorDepth, StarCompositionAtAMillion) {
  using S = pt::Star<platform::OptionalBrand, int, int>;
  const S step{[](int x) { return std::optional<int>(x + 1); }};
  family_test::onSmallStack([&] {
    S s = step;
    for (int i = 0; i < million; ++i) s = platform::arrow::dot(s, step);
    EXPECT_EQ(s.runStar(0), std::optional<int>(million + 1));
  });
}

TEST(ProfunctorDepth, AMillionMapsOfACoyoneda) {
  family_test::onSmallStack([] {
    auto c = yo::returnCoyoneda(IntFn([](int x) { return x * 2; }));
    for (int i = 0; i < million; ++i) c = pu::dimap(inc, inc, std::move(c));
    EXPECT_EQ(yo::extractCoyoneda(c)(0), 2 * million + million);
    // A copy shares the maps; mapping it leaves the original as it was.
    auto d = pu::rmap([](int x) { return -x; }, c);
    EXPECT_EQ(yo::extractCoyoneda(d)(0), -3 * million);
    EXPECT_EQ(yo::extractCoyoneda(c)(0), 3 * million);
  });
}

TEST(ProfunctorDepth, AMillionMapsOfAYoneda) {
  family_test::onSmallStack([] {
    auto y = yo::hideYoneda(yo::lift(IntFn([](int x) { return x * 2; })));
    for (int i = 0; i < million; ++i) y = pu::dimap(inc, inc, std::move(y));
    EXPECT_EQ(yo::extractYoneda(y)(0), 2 * million + million);
    // A copy shares the maps; mapping it leaves the original as it was.
    auto z = pu::rmap([](int x) { return -x; }, y);
    EXPECT_EQ(yo::extractYoneda(z)(0), -3 * million);
    EXPECT_EQ(yo::extractYoneda(y)(1), 3 * million + 2);
  });
}

TEST(ProfunctorDepth, AMillionMapsOfABar) {
  // Bar, the functor that roam goes through: each map composes into one chain of element maps.
  namespace mp = data::profunctor::mapping;
  family_test::onSmallStack([] {
    mp::Bar<std::vector<int>, int, int> bar{[](std::function<int(int)> k) { return std::vector<int>{k(1), k(2)}; }};
    for (int i = 0; i < million; ++i) bar = platform::fmap(inc, bar);
    EXPECT_EQ(mp::lent(bar), (std::vector<int>{million + 1, million + 2}));
  });
}

TEST(ProfunctorDepth, AMillionReplacementsOfABarMixedWithMaps) {
  // replaceAll starts a new chain from the replacing value on the same first Bar, so replacing
  // a million times, alone or between maps, nests no Bar beneath another; k still runs once.
  namespace mp = data::profunctor::mapping;
  family_test::onSmallStack([] {
    using Bar = mp::Bar<std::vector<int>, int, int>;
    const Bar first{[](std::function<int(int)> k) { return std::vector<int>{k(1), k(2), k(3)}; }};
    Bar replaced = first, mixed = first;
    for (int i = 0; i < million; ++i) {
      replaced = platform::replaceAll(i, replaced);
      mixed = platform::fmap(inc, platform::replaceAll(i, platform::fmap(inc, mixed)));
    }
    EXPECT_EQ(mp::lent(replaced), (std::vector<int>(3, million - 1)));
    int calls = 0;
    EXPECT_EQ(mixed.runBar([&calls](int x) {
      ++calls;
      return -x;
    }),
              (std::vector<int>(3, -million)));
    EXPECT_EQ(calls, 1);
  });
}

// Each combinator of two function-holding values nested a million times, run in the chain's
// loop: n layers over a first value, and what running the result at one input gives.
struct Combining {
  const char* name;
  long (*run)(int n);
  long expected;  // at n = million
};
using StarO = pt::Star<platform::OptionalBrand, int, int>;
using CostarV = pt::Costar<platform::VectorBrand, int, int>;
const StarO starId{[](int d) { return std::optional<int>(d); }};
const CostarV costarHead{[](const std::vector<int>& xs) { return xs.front(); }};
// Grouped by type: each group is its own suite, run in its own process.
const Combining starCombinings[] = {
    {"Star bind", [](int n) -> long {
       StarO s = starId;
       for (int i = 0; i < n; ++i) s = platform::bind(s, [](int c) { return StarO{[c](int d) { return std::optional<int>(c + d); }}; });
       return *s.runStar(1);
     }, million + 1},
    // The continuation returns a bind over the Star beneath: binds nested to the right.
    {"Star bind, right-nested", [](int n) -> long {
       StarO s = starId;
       for (int i = 0; i < n; ++i)
         s = platform::bind(starId, [s](int c) {
           return platform::bind(s, [c](int x) { return StarO{[y = x + c](int) { return std::optional<int>(y); }}; });
         });
       return *s.runStar(1);
     }, million + 1},
    {"Star bind, a recursive definition", [](int n) -> long { return *fromStep<platform::OptionalBrand>(n, 0).runStar(1); }, million},
    {"Star liftA2, new layers last", [](int n) -> long {
       StarO s = starId;
       for (int i = 0; i < n; ++i) s = platform::liftA2([](int a, int b) { return a + b; }, s, starId);
       return *s.runStar(1);
     }, million + 1},
    {"Star ap, new layers first", [](int n) -> long {
       StarO s = starId;
       using G = std::function<int(int)>;
       const pt::Star<platform::OptionalBrand, int, G> adder{[](int d) { return std::optional<G>([d](int x) { return x + d; }); }};
       for (int i = 0; i < n; ++i) s = platform::ap(adder, s);
       return *s.runStar(1);
     }, million + 1},
    {"Star then", [](int n) -> long {
       StarO s = starId;
       for (int i = 0; i < n; ++i) s = platform::then(starId, s);
       return *s.runStar(2);
     }, 2},
    {"Star alt", [](int n) -> long {
       StarO s{[](int) { return std::optional<int>(); }};
       for (int i = 0; i < n; ++i) s = platform::alt(s, StarO{[](int) { return std::optional<int>(); }});
       s = platform::alt(s, starId);
       return *s.runStar(3);
     }, 3},
};
const Combining costarForgetCombinings[] = {
    {"Costar bind", [](int n) -> long {
       CostarV s = costarHead;
       for (int i = 0; i < n; ++i) s = platform::bind(s, [](int c) { return CostarV{[c](const std::vector<int>& xs) { return c + xs.front(); }}; });
       return s.runCostar({1});
     }, million + 1},
    // The continuation returns a bind over the chain beneath: binds nested to the right.
    {"Costar bind, right-nested", [](int n) -> long {
       CostarV s = costarHead;
       for (int i = 0; i < n; ++i)
         s = platform::bind(costarHead, [s](int c) {
           return platform::bind(s, [c](int x) { return CostarV{[y = x + c](const std::vector<int>&) { return y; }}; });
         });
       return s.runCostar({1});
     }, million + 1},
    {"Costar liftA2", [](int n) -> long {
       CostarV s = costarHead;
       for (int i = 0; i < n; ++i) s = platform::liftA2([](int a, int b) { return a + b; }, s, costarHead);
       return s.runCostar({1});
     }, million + 1},
    {"Forget <>", [](int n) -> long {
       pt::Forget<platform::Sum<long>, int, int> f{[](int a) { return platform::Sum<long>{a}; }};
       for (int i = 0; i < n; ++i) f = platform::mappend(f, pt::Forget<platform::Sum<long>, int, int>{[](int a) { return platform::Sum<long>{a}; }});
       return f.runForget(2).getSum;
     }, 2L * (million + 1)},
};

// One test per combinator.
class AMillionCombinations : public testing::TestWithParam<Combining> {};
TEST_P(AMillionCombinations, RunOnASmallStack) {
  family_test::onSmallStack([] { EXPECT_EQ(GetParam().run(million), GetParam().expected); });
}
const auto combiningName = [](const testing::TestParamInfo<Combining>& i) {
  std::string name;
  for (const char* c = i.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
};
INSTANTIATE_TEST_SUITE_P(Star, AMillionCombinations, testing::ValuesIn(starCombinings), combiningName);
INSTANTIATE_TEST_SUITE_P(CostarForget, AMillionCombinations, testing::ValuesIn(costarForgetCombinings), combiningName);

// Right-nested binds over each monad whose bind Star runs in the chain's loop: a million on a
// small stack, the continuations run where the monad's own bind would run them.
TEST(StarBind, RightNestedOverEachMonadOnASmallStack) {
  using Log = platform::PairFirstBrand<platform::Sum<long>>;
  using Err = platform::EitherLBrand<std::string>;
  family_test::onSmallStack([] { EXPECT_EQ(fromStep<platform::VectorBrand>(million, 0).runStar(2), std::vector<int>{2 * million}); });
  family_test::onSmallStack([] { EXPECT_EQ(fromStep<platform::IdentityBrand>(million, 0).runStar(3).runIdentity, 3 * million); });
  family_test::onSmallStack([] { EXPECT_EQ(fromStep<platform::NonEmptyBrand>(million, 0).runStar(1).head, million); });
  family_test::onSmallStack([] { EXPECT_EQ(fromStep<Err>(million, 0).runStar(1).fromRight(), million); });
  family_test::onSmallStack([] {
    // each step logs its value: the logs of a million binds summed
    using S = pt::Star<Log, int, int>;
    std::function<S(int)> from = [&from](int n) -> S {
      if (n == 0) return {[](int d) { return std::pair<platform::Sum<long>, int>{{0}, d}; }};
      const S step{[](int d) { return std::pair<platform::Sum<long>, int>{{d}, d}; }};
      return platform::bind(step, [&from, n](int) { return from(n - 1); });
    };
    const auto r = from(million).runStar(2);
    EXPECT_EQ(r.first.getSum, 2L * million);
    EXPECT_EQ(r.second, 2);
  });
}

}  // namespace profunctor_million
