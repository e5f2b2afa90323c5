// Procompose and Rift: their instances, the conversions and the adjoint pair.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Closure.hpp"
#include "Data/Profunctor/Composition.hpp"
#include "ConstructionSupport.hpp"

static_assert(pf::Strong<co::ProcomposeBrand<FA, FA>> && pf::Choice<co::ProcomposeBrand<FA, FA>> && pf::Closed<co::ProcomposeBrand<FA, FA>>);

TEST(Procompose, InstancesAndConversions) {
  const std::function<S(int)> show = [](int n) { return std::to_string(n); };
  auto c = co::procompose(show, inc);
  EXPECT_EQ(co::procomposed(co::procompose(twice, inc))(3), 8);
  // dimap sends the output map to the later stage and the input map to the earlier one.
  auto d = pf::unsafe::dimap([](S t) { return int(t.size()); }, [](S t) { return t + "!"; }, c);
  EXPECT_EQ(co::idlForward(co::procompose(std::function<S(S)>([](S t) { return t; }), pf::unsafe::rmap(d.later, d.earlier)))("ab"), "3!");
  auto f = pf::strong::first_<S>(co::procompose(twice, inc));
  EXPECT_EQ(co::procomposed(f)({1, "k"}), (std::pair<int, S>{4, "k"}));
  using E = platform::Either<int, S>;
  auto l = pf::choice::left_<S>(co::procompose(twice, inc));
  EXPECT_EQ(co::procomposed(l)(E::right("r")), E::right("r"));
  EXPECT_EQ(co::procomposed(cl::closed<S>(co::procompose(twice, inc)))([](S t) { return int(t.size()); })("abc"), 8);
  // idl, idr and assoc, there and back.
  EXPECT_EQ(co::idlForward(co::idlBackward(inc))(1), 2);
  EXPECT_EQ(co::idrForward(co::idrBackward(inc))(1), 2);
  auto nested = co::procompose(twice, co::procomposed(co::procompose(inc, inc)));
  auto right = co::procompose(twice, co::procompose(inc, twice));
  auto left = co::assocForward(right);
  EXPECT_EQ(co::procomposed(co::procompose(co::procomposed(left.later), left.earlier))(5), 22);
  auto back = co::assocBackward(left);
  EXPECT_EQ(co::procomposed(co::procompose(back.later, co::procomposed(back.earlier)))(5), 22);
  EXPECT_EQ(co::procomposed(nested)(1), 6);
  // The monad over a Category: proreturn puts the identity after, projoin composes the later stages.
  auto r = pm::proreturn<co::ProcomposeT<FA>>(inc);
  EXPECT_EQ(co::procomposed(r)(1), 2);
  auto outer = co::procompose(twice, co::procompose(inc, inc));
  EXPECT_EQ(co::procomposed(pm::projoin(outer))(1), 6);
  auto seven = co::eta<FA, int>([](int n) { return n * 7; });
  EXPECT_EQ(seven(2), 14);
  // stars: the earlier Star's functor outside.
  using Opt = platform::OptionalBrand;
  pf::Star<Opt, int, int> half{[](int n) { return n % 2 ? std::optional<int>() : std::optional<int>(n / 2); }};
  pf::Star<platform::VectorBrand, int, int> spread{[](int n) { return std::vector<int>{n, n + 1}; }};
  auto s = co::starsForward(co::procompose(half, spread));
  auto out = s.runStar(4).getCompose;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], std::optional<int>(2));
  EXPECT_EQ(out[1], std::nullopt);
  auto sb = co::starsBackward(s);
  EXPECT_EQ(co::starsForward(sb).runStar(6).getCompose[0], std::optional<int>(3));
}

TEST(Rift, Operations) {
  // A Rift over functions: v a function from b, the result from a.
  auto r = co::rift<FA, FA, int, int>([](auto v) { return std::function<platform::ProOut<decltype(v)>(int)>([v](int a) { return v(a * 10); }); });
  EXPECT_EQ(co::riftExtract(r)(2), 20);
  auto h = co::riftCompose(r, co::rift<FA, FA, int, int>([](auto v) { return std::function<platform::ProOut<decltype(v)>(int)>([v](int a) { return v(a + 1); }); }));
  EXPECT_EQ(h.runRift(Fn(inc))(1), 21);  // the left operand first: v (10 (a + 1))
  auto rid = co::riftId<FA, int>();
  EXPECT_EQ(rid.runRift(inc)(4), 5);
  auto dup = co::riftDuplicate(r);
  EXPECT_EQ(dup.runRift(inc).runRift(twice)(1), twice(inc(10)));
  // counit of unit: the composition of the two stages.
  EXPECT_EQ(co::procomposed(co::decomposeRift(Fn(twice), co::riftUnit(inc)))(3), 8);
  auto d = co::riftDimap<S>([](S t) { return int(t.size()); }, [](int n) { return n + 1; }, r);
  EXPECT_EQ(d.runRift(Fn(twice))("ab"), 42);
  EXPECT_EQ(co::riftPromap([](auto f) { return f; }, r).runRift(Fn(inc))(1), 11);
  // The functor of the output: k on the argument's input, before the lift.
  EXPECT_EQ(co::riftFmap([](int n) { return n + 1; }, r).runRift(Fn(twice))(2), 42);
  EXPECT_EQ(co::riftReplaceAll(7, r).runRift(Fn(inc))(2), 8);
  // As a transformer: a comonad over a category.
  EXPECT_EQ(pm::proextract(r)(2), 20);
  EXPECT_EQ(pm::produplicate(r).runRift(inc).runRift(twice)(1), twice(inc(10)));
  EXPECT_EQ(pm::promap([](auto f) { return pf::unsafe::rmap([](int n) { return -n; }, f); }, r).runRift(Fn(inc))(1), -11);
  // The adjoint pair with Procompose: counit of a composite over unit g is the composite with g.
  using H = co::Hidden;
  std::function<H(int)> g = [](int a) { return H(a + 1); };
  std::function<int(H)> f = [](H x) { return std::any_cast<int>(x) * 2; };
  auto u = pa::unit<co::ProcomposeT<FA>, co::RiftT<FA>>(g);
  co::Procompose<FA, pm::FixedBrand<decltype(u)>, int, int> fu{f, u};
  const auto back = pa::counit<co::ProcomposeT<FA>, co::RiftT<FA>>(fu);
  EXPECT_EQ(co::procomposed(back)(3), 8);
}
