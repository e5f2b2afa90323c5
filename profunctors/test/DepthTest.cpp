// The small cases of the depth suites (their million-level cases are in MillionDepthTest.cpp,
// compiled optimised): the copies of Yoneda's maps and of Star's argument counted at two sizes,
// Star's right-nested binds against each monad's own bind, and extracting a Coyoneda that holds
// a value as it was given calls the profunctor's dimap once (counted on Mirror).
#include <gtest/gtest.h>

#include <FamilyTest/Counted.hpp>
#include <FamilyTest/SmallStack.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor.hpp"
#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Yoneda.hpp"
#include "StarSteps.hpp"
#include "Support.hpp"

namespace profunctor_depth {

namespace pu = data::profunctor::unsafe;
namespace pt = data::profunctor::types;
namespace yo = data::profunctor::yoneda;
using IntFn = std::function<int(int)>;
const auto inc = [](int x) { return x + 1; };
using test::fromStep;

using family_test::CountedInc;

TEST(ProfunctorDepth, YonedaMapsCopyNothingBeneathThem) {
  // Building and running n maps copies the maps' own functions a number of times that grows
  // with n, not with its square.
  const auto copiesFor = [](int n) {
    CountedInc::copies = 0;
    auto y = yo::hideYoneda(yo::lift(IntFn([](int x) { return x; })));
    for (int i = 0; i < n; ++i) y = pu::dimap(CountedInc{}, CountedInc{}, std::move(y));
    EXPECT_EQ(yo::extractYoneda(y)(0), 2 * n);
    EXPECT_EQ(yo::extractYoneda(y)(1), 2 * n + 1);
    return CountedInc::copies;
  };
  const long small = copiesFor(1000);
  const long large = copiesFor(4000);
  EXPECT_LE(large, 4 * small + 8);
}

TEST(StarBind, RightNestedBindsGiveWhatTheMonadsBindGives) {
  // Several values a step (vector), a short cut partway (Either, optional) and a log (a pair):
  // Star's bind against the monad's own bind nested by hand, three levels deep.
  using V = pt::Star<platform::VectorBrand, int, int>;
  const V split{[](int d) { return std::vector<int>{d, 10 * d}; }};
  const std::function<V(int, int)> tree = [&](int n, int acc) -> V {
    if (n == 0) return {[acc](int d) { return std::vector<int>{acc + d}; }};
    return platform::bind(split, [&tree, n, acc](int c) { return tree(n - 1, acc + c); });
  };
  const std::function<std::vector<int>(int, int, int)> byHand = [&](int n, int acc, int d) -> std::vector<int> {
    if (n == 0) return {acc + d};
    return platform::bind(std::vector<int>{d, 10 * d}, [&byHand, n, acc, d](int c) { return byHand(n - 1, acc + c, d); });
  };
  EXPECT_EQ(tree(3, 0).runStar(1), byHand(3, 0, 1));
  EXPECT_EQ(tree(3, 0).runStar(1).size(), 8u);

  using Err = platform::EitherLBrand<std::string>;
  using E = pt::Star<Err, int, int>;
  const std::function<E(int)> failing = [&](int n) -> E {
    if (n == 0) return {[](int) { return platform::Either<std::string, int>::right(0); }};
    const E step{[n](int d) { return n == 2 ? platform::Either<std::string, int>::left("at 2") : platform::Either<std::string, int>::right(d); }};
    return platform::bind(step, [&failing, n](int) { return failing(n - 1); });
  };
  EXPECT_EQ(failing(5).runStar(1).fromLeft(), "at 2");
  EXPECT_EQ(failing(1).runStar(1).fromRight(), 0);
  using O = pt::Star<platform::OptionalBrand, int, int>;
  const O starId{[](int d) { return std::optional<int>(d); }};
  const O none{[](int) { return std::optional<int>(); }};
  EXPECT_EQ(platform::bind(starId, [&none](int) { return platform::bind(none, [](int c) { return O{[c](int) { return std::optional<int>(c); }}; }); }).runStar(1), std::nullopt);

  // The log of the first action comes before the logs of the actions its continuation gives.
  using Log = platform::PairFirstBrand<std::string>;
  using L = pt::Star<Log, int, int>;
  const auto say = [](std::string w) { return L{[w](int d) { return std::pair<std::string, int>{w, d}; }}; };
  const L said = platform::bind(say("a"), [&say](int) { return platform::bind(say("b"), [&say](int) { return say("c"); }); });
  EXPECT_EQ(said.runStar(4), (std::pair<std::string, int>{"abc", 4}));
}

TEST(StarBind, RightNestedBindsCopyTheArgumentLinearly) {
  // The argument is copied a number of times that grows with the binds, not with their square.
  using D = family_test::Counted;
  const auto copiesFor = [](int n) {
    D::copies = 0;
    const D d{1};
    const auto counted = fromStep<platform::OptionalBrand, D>(n, 0);
    EXPECT_EQ(counted.runStar(d), std::optional<int>(n));
    return D::copies;
  };
  const std::int64_t small = copiesFor(1000);
  const std::int64_t large = copiesFor(4000);
  EXPECT_GT(small, 0);
  EXPECT_LE(large, 4 * small + 8);
}

TEST(Coyoneda, ExtractingAsGivenCallsDimapOnce) {
  test::mirrorDimaps = 0;
  const auto c = yo::returnCoyoneda(test::mirror<int, int>(inc));
  EXPECT_EQ(test::mirrorDimaps, 0);  // nothing of P is called before the value is needed
  EXPECT_EQ(yo::extractCoyoneda(c).run(4), 5);
  EXPECT_EQ(test::mirrorDimaps, 1);
  // Mapped, the value still comes out right.
  const auto mapped = pu::dimap([](int x) { return x * 10; }, [](int x) { return x - 1; }, c);
  EXPECT_EQ(yo::extractCoyoneda(mapped).run(2), 20);
}

}  // namespace profunctor_depth
