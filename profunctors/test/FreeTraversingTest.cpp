// FreeTraversing and CofreeTraversing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FreeSupport.hpp"

namespace {
using V = std::vector<int>;
using O = std::optional<int>;

// A generic lambda, because promap needs one callable that accepts whatever value it is handed,
// and the bare name of a template cannot be passed as an argument.
const auto toFreeT = [](auto m) { return pm::proreturn<tr::FreeTraversingT>(m); };
}  // namespace

// Checked at compile time, so a missing instance stops the build before a test can run.
static_assert(pf::Traversing<tr::FreeBrand<CR, FA, int, int>> && pf::Traversing<tr::CofreeBrand<CR, FA>> &&
              platform::Traversable<tr::HeldBrand<CR>> && platform::Functor<tr::HeldBrand<FR>>);

TEST(FreeTraversing, ReturnJoinAndLifts) {
  auto x = pm::proreturn<tr::FreeTraversingT>(inc);
  // One element in, one out.
  for (int a : {-2, 0, 9}) {
    // r splits an input into a container of elements; elems lists them, here just the input
    // itself.
    EXPECT_EQ(elems(x.r(a)), V{a});
    EXPECT_EQ(runFree(x, a), inc(a));
  }
  // projoin of either unit is the value itself; the first joins two one-element layers.
  auto j = pm::projoin(pm::proreturn<tr::FreeTraversingT>(x));
  EXPECT_EQ(elems(j.r(3)), V{3});
  EXPECT_EQ(runFree(j, 3), 4);
  // Here promap wraps the value held inside x, so projoin has to collapse the inner layer instead
  // of the outer one.
  EXPECT_EQ(runFree(pm::projoin(pm::promap(toFreeT, x)), 3), 4);
  // The later lift is the outer layer.
  auto g = tr::traversePrime<platform::OptionalBrand>(tr::traversePrime<platform::VectorBrand>(x));
  EXPECT_EQ(elems(g.r(std::optional<V>(V{1, 2, 3}))), (V{1, 2, 3}));
  EXPECT_EQ(runFree(g, std::optional<V>(V{1, 2})), std::optional<V>(V{2, 3}));
  // An empty optional holds no element to run on, so it is rebuilt empty.
  EXPECT_EQ(runFree(g, std::optional<V>()), std::optional<V>());
  // The class defaults: first_, left_, and wander through Baz.
  EXPECT_EQ(runFree(pf::first_<S>(x), std::pair<int, S>(1, "c")), (std::pair<int, S>(2, "c")));
  EXPECT_EQ(runFree(pf::second_<S>(x), std::pair<S, int>("c", 1)), (std::pair<S, int>("c", 2)));
  int used = 0;
  auto counted = pm::proreturn<tr::FreeTraversingT>(std::function<int(int)>([&used](int n) { return ++used, n * 10; }));
  auto l = pf::left_<S>(counted);
  // A right value holds no int, so the function must not run. This case comes before the left one,
  // whose run would raise the count.
  EXPECT_EQ(runFree(l, platform::Either<int, S>::right("r")).fromRight(), "r");
  EXPECT_EQ(used, 0);
  EXPECT_EQ(runFree(l, platform::Either<int, S>::left(2)).fromLeft(), 20);
  EXPECT_EQ(runFree(pf::right_<S>(counted), platform::Either<S, int>::right(3)).fromRight(), 30);
  auto w = tr::wander<V>(tr::Traverse{}, x);
  EXPECT_EQ(runFree(w, V{1, 2, 3}), (V{2, 3, 4}));
  EXPECT_EQ(runFree(w, V{}), V{});
}

TEST(FreeTraversing, MapsTouchOnlyTheirSide) {
  Counted<int, int> c{inc};
  auto x = pm::proreturn<tr::FreeTraversingT>(c);
  // The counter outlives this test, so it is zeroed just before the two maps it measures. Both
  // must leave the wrapped value alone and change only l and r.
  dimapCalls = 0;
  auto d = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, x);
  auto f = platform::fmap([](int n) { return n * 2; }, x);
  EXPECT_EQ(dimapCalls, 0);
  // Traced: "abc" is split to 3, the held function gives 4, and l turns that into "4".
  EXPECT_EQ(d.l(platform::fmap(d.m.run, d.r("abc"))), "4");
  // Traced: 1 becomes 2 in the held function, then l doubles it to 4.
  EXPECT_EQ(f.l(platform::fmap(f.m.run, f.r(1))), 4);
  // promap changes the wrapped value only.
  auto p = pm::promap([](Counted<int, int> v) { return v.run; }, pf::first_<S>(x));
  EXPECT_EQ(runFree(p, std::pair<int, S>(5, "k")), (std::pair<int, S>(6, "k")));
  // The hidden container is traversable: p's effects run in its order.
  pf::Star<platform::OptionalBrand, int, int> pos{[](int n) { return n > 0 ? O(n) : O(); }};
  auto s = tr::traversePrime<platform::VectorBrand>(pm::proreturn<tr::FreeTraversingT>(pos));
  // The order is split, run, rebuild: r makes the container, traverse collects the effect of each
  // element, and l is mapped under the combined effect. With {1, 0} the 0 yields nothing, so the
  // whole result is empty.
  auto run = [&s](const V& v) { return platform::fmap(s.l, platform::traverse(s.m.runStar, s.r(v))); };
  EXPECT_EQ(run(V{1, 2}), std::optional<V>(V{1, 2}));
  EXPECT_EQ(run(V{1, 0}), std::optional<V>());
}

TEST(CofreeTraversing, ExtractDuplicateAndLifts) {
  int calls = 0;
  auto c = everywhere<CR>(inc, &calls);
  EXPECT_EQ(tr::runCofreeAt<platform::VectorBrand>(c)(V{1, 2}), (V{2, 3}));
  EXPECT_EQ(pm::proextract(c)(4), 5);
  // One use per reading, not per element: the vector of two and the single value would otherwise
  // count 3.
  EXPECT_EQ(calls, 2);
  // produplicate: the field is used once, at the second record over the first.
  calls = 0;
  auto d = pm::produplicate(c);
  // Each reading peels off one record: the inner call fixes the vector, the outer one the
  // optional, giving a function on an optional vector.
  auto at = tr::runCofreeAt<platform::OptionalBrand>(tr::runCofreeAt<platform::VectorBrand>(d));
  EXPECT_EQ(at(std::optional<V>(V{1, 2})), std::optional<V>(V{2, 3}));
  EXPECT_EQ(calls, 1);
  // Extracting from the duplicate gives back a value that still works at a container of choice.
  EXPECT_EQ(tr::runCofreeAt<platform::VectorBrand>(pm::proextract(d))(V{7}), V{8});
  EXPECT_EQ(tr::runCofreeAt<platform::VectorBrand>(pm::promap(identityNat, pm::proextract(d)))(V{7}), V{8});
  // traversePrime's container is the inner layer.
  auto t = tr::traversePrime<platform::VectorBrand>(c);
  EXPECT_EQ(tr::runCofreeAt<platform::OptionalBrand>(t)(std::optional<V>(V{0, 1})), std::optional<V>(V{1, 2}));
  // dimap maps inside every container; the defaults of Strong, Choice and wander.
  auto m = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, c);
  // Traced: "ab" has length 2, inc makes 3, and the output map prints "3".
  EXPECT_EQ(pm::proextract(m)("ab"), "3");
  EXPECT_EQ(pm::proextract(pf::first_<S>(c))({1, "k"}), (std::pair<int, S>(2, "k")));
  EXPECT_EQ(pm::proextract(pf::left_<S>(c))(platform::Either<int, S>::right("r")).fromRight(), "r");
  EXPECT_EQ(pm::proextract(pf::left_<S>(c))(platform::Either<int, S>::left(1)).fromLeft(), 2);
  EXPECT_EQ(pm::proextract(tr::wander<V>(tr::Traverse{}, c))(V{1, 2}), (V{2, 3}));
}
