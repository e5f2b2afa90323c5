// Procompose: sieves, representations, Costrong and the wrapper conversions.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Composition.hpp"
#include "Data/Profunctor/Rep.hpp"
#include "Data/Profunctor/Sieve.hpp"
#include "ConstructionSupport.hpp"

namespace {
using V = std::vector<int>;
using O = std::optional<int>;
using SO = pf::Star<platform::OptionalBrand, int, int>;
using SV = pf::Star<platform::VectorBrand, int, int>;
using CVi = pf::Costar<platform::VectorBrand, int, int>;
using COi = pf::Costar<platform::OptionalBrand, int, int>;
// Odd inputs give an empty optional and even ones their half, so neighbouring numbers exercise
// both outcomes.
const SO halfEven{[](int n) { return n % 2 ? O() : O(n / 2); }};
const SV andNext{[](int n) { return V{n, n + 1}; }};
const CVi total{[](const V& v) {
  int s = 0;
  for (int x : v) s += x;
  return s;
}};
// An empty optional counts as 0, which leaves the sum in total unchanged.
const COi orZero{[](const O& o) { return o.value_or(0); }};
using VO = std::vector<O>;
}  // namespace

// The sieve side is checked with two Star stages, the cosieve side with two Costar stages and
// Costrong with plain functions, the same pairings that the first test runs.
static_assert(pf::rep::Representable<co::ProcomposeBrand<SO::Brand2, SV::Brand2>> && pf::rep::Corepresentable<co::ProcomposeBrand<CVi::Brand2, COi::Brand2>> &&
              pf::Costrong<co::ProcomposeBrand<FA, FA>>);

TEST(Procompose, SievesAndRepresentations) {
  // The earlier stage's functor is the outer layer of the sieve.
  auto c = co::procompose(halfEven, andNext);
  // andNext runs first and gives {4, 5}; halfEven then turns 4 into 2 and 5 into an empty
  // optional, so the vector keeps one entry per intermediate value.
  EXPECT_EQ(pf::sieve::sieve(c, 4).getCompose, (VO{O(2), O()}));
  using PB = co::ProcomposeBrand<SO::Brand2, SV::Brand2>;
  // Sieving a tabulated function must give that function back, so 3 yields {3, empty} however the
  // work is split between the two stages.
  auto t = pf::rep::tabulate<PB, int>([](int d) { return platform::Compose<platform::VectorBrand, platform::OptionalBrand, int>{{O(d), O()}}; });
  EXPECT_EQ(pf::sieve::sieve(t, 3).getCompose, (VO{O(3), O()}));
  // The later stage's functor is the outer layer of the cosieve.
  using W = platform::Compose<platform::VectorBrand, platform::OptionalBrand, int>;
  auto k = co::procompose(total, orZero);
  // orZero turns the elements into 1, 0 and 3 before total adds them.
  EXPECT_EQ(pf::sieve::cosieve(k, W{{O(1), O(), O(3)}}), 4);
  using QB = co::ProcomposeBrand<CVi::Brand2, COi::Brand2>;
  // This counts the outer elements, empty ones included, so {1, empty} gives 2 where total after
  // orZero would give 1.
  auto u = pf::rep::cotabulate<QB, int>([](const W& w) { return int(w.getCompose.size()); });
  EXPECT_EQ(pf::sieve::cosieve(u, W{{O(1), O()}}), 2);

  // Costrong through the corepresentation: the output's component fed back.
  using L = platform::Lazy<int>;
  std::function<std::pair<int, L>(std::pair<int, L>)> early = [](std::pair<int, L> p) { return p; };
  // The fed-back component exists only once this function has returned, so d is forced inside
  // defer; forcing it in the body would demand a result still being built.
  std::function<std::pair<L, L>(std::pair<int, L>)> late = [](std::pair<int, L> p) {
    return std::pair<L, L>(L::defer([d = p.second] { return d.force() + 1; }), L::value(p.first * 10));
  };
  // Input 3 makes the second component 3 * 10 = 30 without reading d, which ends the recursion;
  // the deferred first component is then 30 + 1.
  EXPECT_EQ(co::procomposed(pf::unfirst(co::procompose(late, early)))(3).force(), 31);
  std::function<std::pair<L, L>(std::pair<L, int>)> lateR = [](std::pair<L, int> p) {
    return std::pair<L, L>(L::value(p.second * 2), L::defer([d = p.first] { return d.force() - 1; }));
  };
  std::function<std::pair<L, int>(std::pair<L, int>)> earlyR = [](std::pair<L, int> p) { return p; };
  // Here the first component is fed back: 4 gives 8, and the deferred second component is 8 - 1.
  EXPECT_EQ(co::procomposed(pf::unsecond(co::procompose(lateR, earlyR)))(4).force(), 7);
}

TEST(Procompose, WrapperConversionsRoundTrip) {
  using W = platform::Compose<platform::VectorBrand, platform::OptionalBrand, int>;
  const W w{{O(1), O(), O(5)}};
  auto cs = co::costarsForward(co::procompose(total, orZero));
  EXPECT_EQ(cs.runCostar(w), 6);
  // Going back to two stages and forward again must preserve the result, 1 + 0 + 5.
  EXPECT_EQ(co::costarsForward(co::costarsBackward(cs)).runCostar(w), 6);

  using KO = platform::Kleisli<platform::OptionalBrand, int, int>;
  using KVv = platform::Kleisli<platform::VectorBrand, int, int>;
  KO half{[](int n) { return n % 2 ? O() : O(n / 2); }};
  KVv around{[](int n) { return V{n - 1, n + 1}; }};
  auto ks = co::kleislisForward(co::procompose(half, around));
  EXPECT_EQ(ks.runKleisli(3).getCompose, (VO{O(1), O(2)}));
  // around(4) is {3, 5}, both odd, so each entry is empty but the list keeps its length of two.
  EXPECT_EQ(co::kleislisForward(co::kleislisBackward(ks)).runKleisli(4).getCompose, (VO{O(), O()}));

  using CkV = control::comonad::Cokleisli<platform::VectorBrand, int, int>;
  using CkO = control::comonad::Cokleisli<platform::OptionalBrand, int, int>;
  // The stages wrap the same functions as the Costars above, so w must again give 6.
  auto ck = co::cokleislisForward(co::procompose(CkV{total.runCostar}, CkO{orZero.runCostar}));
  EXPECT_EQ(ck.runCokleisli(w), 6);
  EXPECT_EQ(co::cokleislisForward(co::cokleislisBackward(ck)).runCokleisli(w), 6);
}
