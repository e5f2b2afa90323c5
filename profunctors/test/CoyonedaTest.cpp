// Coyoneda, and Yoneda's own functions: the maps fused into one dimap.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Yoneda.hpp"
#include "ConstructionSupport.hpp"

static_assert(pf::Strong<yo::CoyonedaBrand<FA>> && pf::Choice<yo::CoyonedaBrand<FA>> && pf::Closed<yo::CoyonedaBrand<FA>> &&
              pf::Costrong<yo::CoyonedaBrand<FA>> && pf::Cochoice<yo::CoyonedaBrand<FA>> && platform::Category<yo::CoyonedaBrand<FA>> &&
              platform::Functor<yo::CoyonedaFunctorBrand<FA, int>>);

TEST(Coyoneda, MapsFuseIntoOneDimap) {
  Counted<int, int> c{inc};
  const auto len = [](S t) { return int(t.size()); };
  const auto show = [](int n) { return std::to_string(n); };
  auto v = pf::unsafe::dimap(len, show, pf::unsafe::dimap([](int n) { return n * 10; }, [](int n) { return n - 1; }, yo::returnCoyoneda(c)));
  dimapCalls = 0;
  EXPECT_EQ(yo::extractCoyoneda(v).run("abc"), "30");
  // One call views the stored value at the hidden types, one applies every map.
  EXPECT_EQ(dimapCalls, 2);
  EXPECT_EQ(yo::extractCoyoneda(v).run("ab"), "20");
  EXPECT_EQ(dimapCalls, 3);
  // Functor: fmap composes the output map; replaceAll drops it unrun.
  auto f = platform::fmap([](S t) { return t + "!"; }, v);
  EXPECT_EQ(pm::proextract(f).run("a"), "10!");
  auto throwing = pf::unsafe::rmap([](int) -> int { throw test::Boom(); }, yo::returnCoyoneda(inc));
  EXPECT_EQ(pm::proextract(platform::replaceAll(7, throwing))(0), 7);
}

TEST(Coyoneda, DeferredValues) {
  // A stored value that fails: maps, promap and the refinements succeed; extraction fails.
  yo::Coyoneda<FA, int, int> bad{{}, {}, platform::Lazy<std::function<yo::Hidden(yo::Hidden)>>::defer([]() -> std::function<yo::Hidden(yo::Hidden)> { throw test::Boom(); })};
  auto mapped = pf::unsafe::dimap([](int x) { return x; }, [](int x) { return x; }, bad);
  auto promapped = pm::promap(identityNat, mapped);
  auto first = pf::strong::first_<S>(promapped);
  auto left = pf::choice::left_<S>(mapped);
  auto closedV = cl::closed<int>(mapped);
  EXPECT_THROW(pm::proextract(first)({1, "a"}), test::Boom);
  EXPECT_THROW(pm::proextract(left), test::Boom);
  EXPECT_THROW(pm::proextract(closedV), test::Boom);
  // The refinements of a working value.
  auto good = pf::unsafe::rmap([](int n) { return n * 2; }, yo::returnCoyoneda(inc));
  EXPECT_EQ(pm::proextract(pf::strong::first_<S>(good))({1, "k"}), (std::pair<int, S>{4, "k"}));
  using E = platform::Either<S, int>;
  EXPECT_EQ(pm::proextract(pf::choice::right_<S>(good))(E::right(2)), E::right(6));
  EXPECT_EQ(pm::proextract(pf::choice::right_<S>(good))(E::left("l")), E::left("l"));
  EXPECT_EQ(pm::proextract(cl::closed<S>(good))([](S t) { return int(t.size()); })("abc"), 8);
  // Monad and comonad: join composes the maps of both layers; duplicate only wraps.
  auto nested = pf::unsafe::rmap([](int n) { return n + 100; }, pm::produplicate(good));
  EXPECT_EQ(pm::proextract(pm::projoin(nested))(1), 104);
  EXPECT_EQ(pm::proextract(pm::proextract(nested))(1), 104);
  // Category: nothing of P runs until the result is used.
  auto both = platform::CategoryInstance<yo::CoyonedaBrand<FA>>::compose(good, pf::unsafe::lmap([](S t) { return int(t.size()); }, yo::returnCoyoneda(twice)));
  EXPECT_EQ(pm::proextract(both)("abc"), 14);
  EXPECT_EQ(pm::proextract(platform::CategoryInstance<yo::CoyonedaBrand<FA>>::id<int>())(5), 5);
}

TEST(Coyoneda, AThousandLayers) {
  auto c = yo::returnCoyoneda(inc);
  for (int i = 0; i < 1000; ++i) c = pf::unsafe::dimap([](int x) { return x + 1; }, [](int x) { return x * 1; }, c);
  EXPECT_EQ(pm::proextract(c)(0), 1001);
  auto nested = yo::returnCoyoneda(c);
  for (int i = 0; i < 1000; ++i) nested = pf::unsafe::rmap([](int x) { return x + 1; }, nested);
  EXPECT_EQ(pm::proextract(pm::projoin(nested))(0), 2001);
}

TEST(Yoneda, FreeFunctions) {
  Counted<int, int> c{inc};
  using IFn = std::function<int(int)>;
  const IFn id = [](int x) { return x; };
  dimapCalls = 0;
  auto y = yo::lift(c);
  EXPECT_EQ(yo::extractYoneda(y).run(1), 2);
  EXPECT_EQ(dimapCalls, 1);
  auto m = yo::dimap<S>([](S t) { return int(t.size()); }, [](int n) { return std::to_string(n); }, yo::rmap([](int n) { return n * 3; }, y));
  dimapCalls = 0;
  EXPECT_EQ(yo::extractYoneda(m).run("ab"), "9");
  EXPECT_EQ(dimapCalls, 1);
  EXPECT_EQ(yo::runYoneda(m, std::function<S(int)>([](int n) { return S(n, 'x'); }), std::function<int(S)>([](S t) { return int(t.size()); })).run(4), 2);
  // compose runs y with the output map and z with the input map.
  auto f = yo::lift(inc);
  auto g = yo::lift(twice);
  auto fg = yo::compose(f, g);
  const IFn plus10 = [](int x) { return x + 10; };
  EXPECT_EQ(yo::runYoneda(fg, plus10, plus10)(1), yo::runYoneda(f, id, plus10)(yo::runYoneda(g, plus10, id)(1)));
  // Refinements through lift, run once and shared.
  dimapCalls = 0;
  auto first = yo::liftThrough([](auto x) { return pf::strong::first_<S>(std::move(x)); }, y);
  EXPECT_EQ(yo::extractYoneda(first).run({1, "k"}), (std::pair<int, S>{2, "k"}));
  EXPECT_EQ(yo::extractYoneda(first).run({2, "k"}), (std::pair<int, S>{3, "k"}));
  EXPECT_EQ(dimapCalls, 3);
  // promap, duplicate and extract.
  auto asFn = yo::promap([](Counted<int, int> x) { return x.run; }, y);
  EXPECT_EQ(yo::extractYoneda(asFn)(5), 6);
  auto dup = yo::duplicateYoneda(f);
  EXPECT_EQ(yo::extractYoneda(yo::runYoneda(dup, plus10, plus10))(0), 21);
  // The same through the transformer classes: projoin of produplicate adds no maps.
  auto r = pm::proreturn<yo::YonedaT>(inc);
  EXPECT_EQ(pm::proextract(r)(1), 2);
  EXPECT_EQ(yo::extractYoneda(pm::projoin(pm::produplicate(yo::rmap(plus10, r))))(1), 12);
  EXPECT_EQ(pm::proextract(pm::promap([](Counted<int, int> x) { return x.run; }, y))(5), 6);
}
