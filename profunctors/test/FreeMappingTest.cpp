// FreeMapping and CofreeMapping.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Closure.hpp"
#include "FreeSupport.hpp"

namespace {
using V = std::vector<int>;
using O = std::optional<int>;

// A generic lambda, so promap can receive it as one value and apply it to whatever profunctor
// value the free layer wraps.
const auto toFreeM = [](auto m) { return pm::proreturn<mp::FreeMappingT>(m); };
}  // namespace

// Checked when the file is compiled: a brand that lost its Mapping instance would stop the build
// before any test ran.
static_assert(pf::Mapping<tr::FreeBrand<FR, FA, int, int>> && pf::Mapping<tr::CofreeBrand<FR, FA>>);

TEST(FreeMapping, ReturnJoinClosedAndWander) {
  auto x = pm::proreturn<mp::FreeMappingT>(inc);
  for (int a : {-1, 4}) EXPECT_EQ(runFree(x, a), inc(a));
  EXPECT_EQ(runFree(pm::projoin(pm::proreturn<mp::FreeMappingT>(x)), 3), 4);
  // Here promap builds the inner free layer inside x, where the line above wraps x from outside.
  // Both nestings must join to inc, so 3 gives 4.
  EXPECT_EQ(runFree(pm::projoin(pm::promap(toFreeM, x)), 3), 4);
  // closed works pointwise: the result, at x0, is the value at u(x0).
  auto c = cl::closed<int>(x);
  auto h = runFree(c, cl::Fn<int, int>([](int n) { return n * 2; }));
  // At x0 = 5 the argument function gives 10 and inc makes it 11, which is 5 * 2 + 1.
  for (int x0 : {0, 5}) EXPECT_EQ(h(x0), x0 * 2 + 1);
  EXPECT_EQ(runFree(mp::map_<platform::OptionalBrand>(x), O(1)), O(2));
  EXPECT_EQ(runFree(mp::roam<V>(mp::Fmap{}, x), V{1, 2}), (V{2, 3}));
  // wander runs the traversal at Identity, and only there.
  int runs = 0;
  auto onlyIdentity = [&runs](auto&& k, const V& s) {
    ++runs;
    // The test is on the type k returns, settled at compile time. Instantiating the lambda for
    // another applicative still compiles, and throws only if that version is run.
    if constexpr (!std::is_same_v<std::decay_t<decltype(k(0))>, platform::Identity<int>>) throw test::Boom();
    return platform::traverse(k, s);
  };
  EXPECT_EQ(runFree(tr::wander<V>(onlyIdentity, x), V{1, 2}), (V{2, 3}));
  EXPECT_EQ(runs, 1);
}

TEST(CofreeMapping, ExtractDuplicateRoamAndClosed) {
  int calls = 0;
  auto c = everywhere<FR>(inc, &calls);
  EXPECT_EQ(mp::runCofreeAt<platform::OptionalBrand>(c)(O(1)), O(2));
  EXPECT_EQ(pm::proextract(c)(1), 2);
  // The two uses above have already raised the counter, so it restarts here to count the
  // duplicated value alone.
  calls = 0;
  auto d = pm::produplicate(c);
  auto at = mp::runCofreeAt<platform::VectorBrand>(mp::runCofreeAt<platform::OptionalBrand>(d));
  EXPECT_EQ(at(std::vector<O>{O(1), O()}), (std::vector<O>{O(2), O()}));
  EXPECT_EQ(calls, 1);
  auto fn = pm::proextract(cl::closed<S>(c));
  EXPECT_EQ(fn([](S s) { return int(s.size()); })("abc"), 4);
  EXPECT_EQ(pm::proextract(mp::roam<V>(mp::Fmap{}, c))(V{1, 2}), (V{2, 3}));
  int runs = 0;
  auto onlyIdentity = [&runs](auto&& k, const V& s) {
    ++runs;
    if constexpr (!std::is_same_v<std::decay_t<decltype(k(0))>, platform::Identity<int>>) throw test::Boom();
    return platform::traverse(k, s);
  };
  EXPECT_EQ(pm::proextract(tr::wander<V>(onlyIdentity, c))(V{5}), V{6});
  EXPECT_EQ(runs, 1);
  // roam calls P's dimap once, at the composition over Bar.
  tr::Cofree<FR, CountedBrand, int, int> counted{[](std::shared_ptr<const FR>) {
    // The record is ignored because each held container brings its own fmap.
    return Counted<tr::Held<FR, int>, tr::Held<FR, int>>{[](const tr::Held<FR, int>& h) { return platform::fmap(inc, h); }};
  }};
  dimapCalls = 0;
  auto r = pm::proextract(mp::roam<V>(mp::Fmap{}, counted));
  EXPECT_EQ(r.run(V{1}), V{2});
  EXPECT_EQ(dimapCalls, 2);  // roam's own and proextract's
}
