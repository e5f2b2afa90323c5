// Traversing and Mapping with their helper types, sieves and representables with Prep and
// Coprep, and the transformer classes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor.hpp"
#include "Data/Profunctor/Adjunction.hpp"
#include "Data/Profunctor/Cayley.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Rep.hpp"
#include "Data/Profunctor/Sieve.hpp"
#include "Platform/Error.hpp"
#include "Platform/Lazy.hpp"
#include "Support.hpp"

namespace tr = data::profunctor::traversing;
namespace mp = data::profunctor::mapping;
namespace rp = data::profunctor::rep;
namespace sv = data::profunctor::sieve;
namespace pm = data::profunctor::monad;
using V = std::vector<int>;

namespace {
// A writer applicative: the string part records the effects in order.
using Log = platform::PairFirstBrand<std::string>;
pf::Star<Log, int, int> logged() {
  return {[](int x) { return std::pair<std::string, int>{std::to_string(x) + ";", x * 10}; }};
}
// A traversal of the optional's value, or of nothing.
const auto optTraversal = [](auto&& k, const std::optional<int>& s) { return platform::traverse(k, s); };
}  // namespace

static_assert(pf::Traversing<FA> && pf::Traversing<pf::StarBrand<Opt>> && pf::Traversing<pf::ForgetBrand<std::string>> &&
              pf::Traversing<test::MirrorBrand> && pf::Traversing<platform::bifunctor::TannenBrand<Opt, FA>>);
static_assert(pf::Mapping<FA> && pf::Mapping<pf::StarBrand<platform::IdentityBrand>> && pf::Mapping<test::MirrorBrand> &&
              pf::Mapping<platform::bifunctor::TannenBrand<Opt, FA>>);
static_assert(!pf::Mapping<pf::StarBrand<Opt>>);
static_assert(platform::Traversable<tr::BazBrand<int, int>> && platform::Applicative<tr::BazaarFunctorBrand<int, int>>);
static_assert(sizeof(tr::Baz<int, int, int>) == sizeof(tr::Bazaar<int, int, int>));
static_assert(sizeof(mp::Bar<int, int, int>) == sizeof(std::function<int(Fn)>));

TEST(Traversing, Instances) {
  // traverse' of functions maps; of Star runs the effects in order, over vectors and optionals.
  EXPECT_EQ(pf::traversePrime<Vec>(inc)({1, 2, 3}), (V{2, 3, 4}));
  const auto st = pf::traversePrime<Vec>(logged()).runStar({1, 2, 3});
  EXPECT_EQ(st, (std::pair<std::string, V>{"1;2;3;", {10, 20, 30}}));
  const pf::Star<Opt, int, int> positive{[](int x) { return x > 0 ? std::optional<int>(x) : std::nullopt; }};
  EXPECT_EQ(pf::traversePrime<Vec>(positive).runStar({1, 2}), std::optional<V>(V{1, 2}));
  EXPECT_EQ(pf::traversePrime<Vec>(positive).runStar({1, -2}), std::nullopt);
  EXPECT_EQ(pf::traversePrime<Opt>(positive).runStar(std::optional<int>(3)), std::optional<std::optional<int>>(3));
  EXPECT_EQ(pf::traversePrime<Opt>(positive).runStar(std::nullopt), std::optional<std::optional<int>>(std::in_place, std::nullopt));
  EXPECT_EQ(pf::traversePrime<Vec>(pf::Forget<std::string, int, int>{[](int x) { return std::to_string(x); }}).runForget({4, 5}), "45");
  // wander over a traversal with no focus: mempty, the pure result, the traversal's own result.
  EXPECT_EQ(pf::wander<std::optional<int>>(optTraversal, pf::Forget<std::string, int, int>{[](int) { return std::string("x"); }}).runForget(std::nullopt), "");
  EXPECT_EQ(pf::wander<std::optional<int>>(optTraversal, logged()).runStar(std::nullopt), (std::pair<std::string, std::optional<int>>{"", std::nullopt}));
  EXPECT_EQ(pf::wander<std::optional<int>>(optTraversal, inc)(std::optional<int>(1)), std::optional<int>(2));
  // The Mirror instance gives wander only: traverse' is wander of traverse.
  EXPECT_EQ(pf::traversePrime<Vec>(test::mirror(inc)).run({1, 2}), (V{2, 3}));
  // Tannen lifts every p inside through Baz, with p's traverse' and dimap.
  const Tannen<Vec, FA, int, int> tn{{inc, twice}};
  const auto tw = pf::wander<V>(tr::Traverse{}, tn);
  EXPECT_EQ(tw.runTannen[0]({1, 2}), (V{2, 3}));
  EXPECT_EQ(tw.runTannen[1]({1, 2}), (V{2, 4}));
  EXPECT_EQ(pf::traversePrime<Opt>(tn).runTannen[1](std::optional<int>(4)), std::optional<int>(8));
  // The same default over Star keeps the order of effects.
  EXPECT_EQ(tr::detail::wanderByBaz<V>(tr::Traverse{}, logged()).runStar({3, 4}), (std::pair<std::string, V>{"3;4;", {30, 40}}));
}

TEST(Traversing, AMillionFociThroughBaz) {
  // The default wander freezes, rebuilds and drops a million foci without a call per focus.
  std::vector<int> big(1000000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<int>(i);
  const auto out = tr::detail::wanderByBaz<V>(tr::Traverse{}, inc)(big);
  ASSERT_EQ(out.size(), big.size());
  EXPECT_EQ(out.front(), 1);
  EXPECT_EQ(out.back(), 1000000);
}

TEST(Traversing, FreeFunctions) {
  EXPECT_EQ(tr::secondTraversing<std::string>(inc)({"k", 1}), (std::pair<std::string, int>{"k", 2}));
  EXPECT_EQ(tr::firstTraversing<std::string>(inc)({1, "k"}), (std::pair<int, std::string>{2, "k"}));
  using E = Either<int, std::string>;
  EXPECT_EQ(tr::leftTraversing<std::string>(inc)(E::left(1)), E::left(2));
  EXPECT_EQ(tr::leftTraversing<std::string>(inc)(E::right("r")), E::right("r"));
  using E2 = Either<std::string, int>;
  EXPECT_EQ(tr::rightTraversing<std::string>(inc)(E2::left("l")), E2::left("l"));
  EXPECT_EQ(tr::dimapWandering([](std::string s) { return static_cast<int>(s.size()); }, twice, inc)("abc"), 8);
  EXPECT_EQ(tr::lmapWandering([](std::string s) { return static_cast<int>(s.size()); }, inc)("ab"), 3);
  EXPECT_EQ(tr::rmapWandering(twice, logged()).runStar(2), (std::pair<std::string, int>{"2;", 40}));
  EXPECT_EQ(tr::swapE(Either<int, std::string>::left(3)), (Either<std::string, int>::right(3)));
}

TEST(Traversing, BazAndBazaar) {
  // A Baz holds the foci of a frozen traversal; it folds over them and rebuilds the whole.
  const auto z = tr::Baz<V, int, int>{tr::Traverse{}(tr::detail::Single<int>{}, V{3, 5, 4})};
  EXPECT_EQ(platform::length(z), 3);
  EXPECT_EQ(platform::toList(z), (V{3, 5, 4}));
  EXPECT_EQ(platform::foldr([](int x, int acc) { return acc * 10 + x; }, 0, z), 453);
  EXPECT_EQ(platform::maximum(z), 5);
  EXPECT_EQ(tr::runBazIdentity(z), (V{3, 5, 4}));
  EXPECT_EQ(tr::runBazIdentity(platform::fmap(inc, z)), (V{4, 6, 5}));
  // No focus: the seeds; the seedless folds fail with their texts.
  const auto none = tr::Baz<std::optional<int>, int, int>{optTraversal(tr::detail::Single<int>{}, std::optional<int>())};
  EXPECT_TRUE(platform::null(none));
  EXPECT_EQ(platform::length(none), 0);
  EXPECT_EQ(platform::sum(none), 0);
  EXPECT_EQ(platform::product(none), 1);
  EXPECT_EQ(test::failure([&] { platform::foldr1([](int a, int b) { return a + b; }, none); }), "foldr1: empty structure");
  EXPECT_EQ(test::failure([&] { platform::foldl1([](int a, int b) { return a + b; }, none); }), "foldl1: empty structure");
  EXPECT_EQ(test::failure([&] { platform::maximum(none); }), "maximum: empty structure");
  EXPECT_EQ(test::failure([&] { platform::minimum(none); }), "minimum: empty structure");
  EXPECT_EQ(tr::runBazIdentity(none), std::nullopt);
  // traverse of a Baz runs the effects once, in order; the result rebuilds with new foci.
  const auto tz = platform::traverse([](int x) { return std::pair<std::string, int>{std::to_string(x), x + 100}; }, z);
  EXPECT_EQ(tz.first, "354");
  EXPECT_EQ(tr::runBazIdentity(tz.second), (V{103, 105, 104}));
  // Bazaar: an applicative over the whole; its profunctor maps replacements and result.
  const auto one = tr::singleBazaar<int>(7);
  EXPECT_EQ(one.runBazaar([](int x) { return Identity<int>{x * 2}; }).runIdentity, 14);
  const auto both = platform::liftA2([](int a, int b) { return a - b; }, tr::singleBazaar<int>(10), tr::singleBazaar<int>(3));
  EXPECT_EQ(both.runBazaar([](int x) { return Identity<int>{x}; }).runIdentity, 7);
  EXPECT_EQ(both.runBazaar([](int x) { return std::pair<std::string, int>{std::to_string(x), x}; }).first, "103");
  const auto mapped = pf::dimap([](std::string s) { return static_cast<int>(s.size()); }, [](int t) { return t * 100; }, one);
  EXPECT_EQ(mapped.runBazaar([](int) { return Identity<std::string>{"four"}; }).runIdentity, 400);
  const auto pz2 = pf::dimap([](std::string s) { return static_cast<int>(s.size()); }, twice, z);
  EXPECT_EQ(platform::toList(pz2), (V{6, 10, 8}));
  EXPECT_EQ(pz2.runBaz([](int) { return Identity<std::string>{"xy"}; }).runIdentity, (V{2, 2, 2}));
}

TEST(Mapping, Instances) {
  // roam of functions is the mapping function itself; map' maps; closedMapping composes.
  const auto mf = [](std::function<int(int)> ab, const V& s) {
    V out;
    for (int x : s) out.push_back(ab(x) + 1000);
    return out;
  };
  EXPECT_EQ(pf::roam<V>(mf, inc)({1}), (V{1002}));
  EXPECT_EQ(pf::map_<Vec>(inc)({1, 2}), (V{2, 3}));
  EXPECT_EQ(mp::closedMapping<int>(inc)(twice)(3), 7);
  EXPECT_EQ(mp::traverseMapping<Opt>(inc)(std::optional<int>(1)), std::optional<int>(2));
  EXPECT_EQ(mp::wanderMapping<V>(tr::Traverse{}, inc)({5, 6}), (V{6, 7}));
  // Star at a distributive functor.
  const pf::Star<platform::IdentityBrand, int, int> st{[](int x) { return Identity<int>{x * 3}; }};
  EXPECT_EQ(pf::map_<Vec>(st).runStar({1, 2}).runIdentity, (V{3, 6}));
  EXPECT_EQ(pf::roam<V>(mp::Fmap{}, st).runStar({2}).runIdentity, (V{6}));
  // genMap at the identity functor is plain application.
  EXPECT_EQ(mp::genMap<platform::IdentityBrand>(mf, std::function<Identity<int>(int)>([](int x) { return Identity<int>{x}; }), V{1}).runIdentity, (V{1001}));
  // Mirror gives map' only: roam through Bar agrees with map' at lists.
  EXPECT_EQ(pf::roam<V>(mp::Fmap{}, test::mirror(inc)).run({1, 2}), pf::map_<Vec>(inc)({1, 2}));
  // Tannen's roam lifts each p through Bar.
  const auto tn = pf::roam<V>(mf, Tannen<Opt, FA, int, int>{twice});
  EXPECT_EQ(tn.runTannen.value()({2}), (V{1004}));
  // Bar: a functor in the element type; <$ runs k once per run.
  int calls = 0;
  const mp::Bar<V, int, int> bar{[](std::function<int(int)> k) { return V{k(1), k(2)}; }};
  EXPECT_EQ(mp::lent(bar), (V{1, 2}));
  EXPECT_EQ(mp::lent(platform::fmap(twice, bar)), (V{2, 4}));
  const auto constant = platform::replaceAll(9, bar);
  EXPECT_EQ(constant.runBar([&calls](int x) {
    ++calls;
    return x + 1;
  }),
            (V{10, 10}));
  EXPECT_EQ(calls, 1);
}

TEST(Sieve, SievesAndRepresentables) {
  EXPECT_EQ(sv::sieve(inc, 1).runIdentity, 2);
  EXPECT_EQ(sv::sieve(pf::Forget<std::string, int, int>{[](int x) { return std::to_string(x); }}, 3).getConst, "3");
  EXPECT_EQ(sv::cosieve(inc, Identity<int>{4}), 5);
  EXPECT_EQ(sv::cosieve(Tagged<int, std::string>{"t"}, platform::Proxy<int>{}), "t");
  EXPECT_EQ(rp::tabulate<FA>([](int x) { return Identity<int>{x * 2}; })(4), 8);
  EXPECT_EQ(rp::tabulate<pf::ForgetBrand<int>>([](int x) { return platform::Const<int, std::string>{x + 1}; }).runForget(1), 2);
  EXPECT_EQ((rp::cotabulate<data::tagged::TaggedBrand2, int>([](platform::Proxy<int>) { return 'p'; }).unTagged), 'p');
  EXPECT_EQ((rp::cotabulate<FA, int>([](const Identity<int>& i) { return i.runIdentity - 1; })(1)), 0);
  const pf::Star<Opt, int, int> half{[](int n) { return n % 2 ? std::optional<int>() : std::optional<int>(n / 2); }};
  EXPECT_EQ(rp::firstRep<char>(half).runStar({4, 'c'}), (std::optional<std::pair<int, char>>({2, 'c'})));
  EXPECT_EQ(rp::secondRep<char>(half).runStar({'c', 3}), std::nullopt);
  // The d of the output fed into the input; a self-dependent one is the loop error.
  using P = std::pair<int, Lazy<int>>;
  EXPECT_EQ(rp::unfirstCorep(std::function<P(P)>([](P p) { return P{p.first * 3, Lazy<int>(p.first)}; }))(2), 6);
  EXPECT_EQ(rp::unsecondCorep(std::function<std::pair<Lazy<int>, int>(std::pair<Lazy<int>, int>)>([](std::pair<Lazy<int>, int> p) {
              return std::pair<Lazy<int>, int>{Lazy<int>(1), p.second + 1};
            }))(2),
            3);
  EXPECT_EQ(test::failure([] { rp::unfirstCorep(std::function<P(P)>([](P p) { return P{p.second.force(), p.second}; }))(1); }), "<<loop>>");
  EXPECT_EQ(rp::closedCorep<int>(pf::Costar<Vec, int, int>{[](const V& v) { return v.at(0) * 10; }}).runCostar({inc})(4), 50);
  // tabulated: the isomorphism applied under a profunctor and a functor.
  const std::function<std::vector<Fn>(Fn)> dup = [](Fn f) { return std::vector<Fn>{f, f}; };
  const auto tb = rp::tabulated<FA, FA>(dup);
  const auto fs = tb([](int x) { return Identity<int>{x + 10}; });
  EXPECT_EQ(fs.at(1)(1).runIdentity, 11);
  const auto ctb = rp::cotabulated<FA, FA>(dup);
  EXPECT_EQ(ctb([](const Identity<int>& i) { return i.runIdentity * 2; }).at(0)(Identity<int>{4}), 8);
}

TEST(Sieve, PrepAndCoprep) {
  using SB = pf::StarBrand<Opt>;
  const pf::Star<Opt, int, int> half{[](int n) { return n % 2 ? std::optional<int>() : std::optional<int>(n / 2); }};
  using Pr = rp::Prep<SB, int, int>;
  const Pr p{8, half};
  // pure hides the unit; <*> the pair of hidden values; >>= keeps the left one.
  const auto pu = rp::prepPure<SB>(5);
  static_assert(std::is_same_v<decltype(pu.hidden), platform::Unit>);
  const auto ap = rp::prepLiftA2([](int a, int b) { return a + b; }, p, pu);
  EXPECT_EQ(ap.hidden.first, 8);
  EXPECT_EQ(ap.profunctor.runStar({8, {}}), std::optional<int>(9));
  EXPECT_EQ(rp::prepApRight(p, pu).profunctor.runStar({8, {}}), std::optional<int>(5));
  EXPECT_EQ(rp::prepApRight(p, pu).profunctor.runStar({7, {}}), std::nullopt);
  EXPECT_EQ(rp::prepApLeft(p, pu).profunctor.runStar({8, {}}), std::optional<int>(4));
  const auto bd = rp::prepBind(p, [&half](int a) { return Pr{a * 4, half}; });
  EXPECT_EQ(bd.hidden, 8);
  EXPECT_EQ(bd.profunctor.runStar(8), std::optional<int>(8));
  EXPECT_EQ(rp::prepThen(p, pu).profunctor.runStar(8), std::optional<int>(5));
  EXPECT_EQ(platform::fmap(inc, p).profunctor.runStar(8), std::optional<int>(5));
  // The adjunction functions.
  const auto k = [](auto pre) { return pre.profunctor.runStar(pre.hidden); };
  EXPECT_EQ(rp::unprepAdj(rp::prepAdj(k), p), std::optional<int>(4));
  EXPECT_EQ(rp::prepAdj(k)(half).runStar(6), std::optional<int>(3));
  const auto unit = rp::prepUnit(half).runStar(6);
  EXPECT_EQ(unit.hidden, 6);
  EXPECT_EQ(unit.profunctor.runStar(2), std::optional<int>(1));
  EXPECT_EQ(rp::prepCounit(p), std::optional<int>(4));
  // Coprep: a runner of any profunctor from A.
  const pf::Costar<Vec, int, int> size{[](const V& v) { return static_cast<int>(v.size()); }};
  const auto c = rp::coprepCounit(V{1, 2, 3});
  EXPECT_EQ(c.runCoprep(size), 3);
  const auto c2 = rp::fmapCoprep([](int x) { return std::to_string(x); }, c);
  EXPECT_EQ(c2.runCoprep(pf::Costar<Vec, std::string, std::string>{[](const std::vector<std::string>& v) { return v.back(); }}), "3");
  const auto toCostar = rp::coprepAdj<Vec>([](const V& v) { return rp::coprepCounit(v); });
  EXPECT_EQ(toCostar(size).runCostar({4, 4}), 2);
  EXPECT_EQ(rp::uncoprepAdj<pf::CostarBrand<Vec>>([](auto s) { return s; }, V{9}).runCoprep(size), 1);
  EXPECT_EQ(rp::coprepUnit(size)(c), 3);
}

TEST(Monad, Transformers) {
  const auto toTagged = [](auto x) { return Tagged<platform::ProIn<decltype(x)>, int>{x(0)}; };
  // Tannen: promap under the functor; proreturn and projoin of the list monad.
  const auto t = pm::promap(toTagged, Tannen<Vec, FA, int, int>{{inc, twice}});
  EXPECT_EQ(t.runTannen.at(0).unTagged, 1);
  const auto r = pm::proreturn<platform::bifunctor::TannenT<Vec>>(inc);
  ASSERT_EQ(r.runTannen.size(), 1u);
  using TT = Tannen<Vec, platform::bifunctor::TannenBrand<Vec, FA>, int, int>;
  const TT nested{{Tannen<Vec, FA, int, int>{{inc}}, Tannen<Vec, FA, int, int>{{twice, inc}}}};
  EXPECT_EQ(pm::projoin(nested).runTannen.size(), 3u);
  // Product: the first component carried, the second transformed; comonad of the second.
  const auto pp = pm::promap(toTagged, Pair(inc, twice));
  EXPECT_EQ(pp.first(1), 2);
  EXPECT_EQ(pp.second.unTagged, 0);
  EXPECT_EQ(pm::proextract(Pair(inc, twice))(5), 10);
  const auto dup = pm::produplicate(Pair(inc, twice));
  EXPECT_EQ(dup.second.second(5), 10);
  EXPECT_EQ(dup.first(5), 6);
  // Sum: promap never calls the transformation on an L2; projoin flattens.
  using S = Sum<FA, FA, int, int>;
  int calls = 0;
  const auto counting = [&calls](auto x) {
    ++calls;
    return x;
  };
  EXPECT_TRUE(pm::promap(counting, S::L2(inc)).isL2());
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(pm::promap(counting, S::R2(inc)).isR2());
  EXPECT_EQ(calls, 1);
  const auto ret = pm::proreturn<platform::bifunctor::SumT<FA>>(inc);
  EXPECT_TRUE(ret.isR2());
  using SS = Sum<FA, platform::bifunctor::SumBrand<FA, FA>, int, int>;
  EXPECT_TRUE(pm::projoin(SS::L2(inc)).isL2());
  EXPECT_TRUE(pm::projoin(SS::R2(S::L2(inc))).isL2());
  EXPECT_EQ(pm::projoin(SS::R2(S::R2(twice))).r2()(4), 8);
}

TEST(Comonads, CokleisliAndTannen) {
  using NE = platform::NonEmptyBrand;
  using CK = control::comonad::Cokleisli<NE, int, int>;
  using CB = control::comonad::CokleisliBrand<NE>;
  static_assert(pf::Profunctor<CB> && pf::Costrong<CB> && pf::Choice<CB> && pf::Closed<CB> && data::profunctor::rep::Corepresentable<CB>);
  const CK total{[](const platform::NonEmpty<int>& xs) {
    int s = xs.head;
    for (int x : xs.tail) s += x;
    return s;
  }};
  const platform::NonEmpty<int> xs{1, {2, 3}};
  EXPECT_EQ(pf::dimap(inc, twice, total).runCokleisli(xs), 18);
  EXPECT_EQ(pf::lmap(twice, total).runCokleisli(xs), 12);
  EXPECT_EQ(sv::cosieve(total, xs), 6);
  EXPECT_EQ((rp::cotabulate<CB, int>([](const platform::NonEmpty<int>& n) { return n.head; }).runCokleisli(xs)), 1);
  // left': a Left focus runs the arrow on a context holding its value everywhere; a Right
  // focus passes.
  using E = Either<int, std::string>;
  const auto l = pf::left_<std::string>(total);
  EXPECT_EQ(l.runCokleisli(platform::NonEmpty<E>{E::left(5), {E::right("x"), E::left(1)}}), E::left(15));
  EXPECT_EQ(l.runCokleisli(platform::NonEmpty<E>{E::right("x"), {E::left(1)}}), E::right("x"));
  EXPECT_EQ(pf::right_<std::string>(total).runCokleisli(platform::NonEmpty<Either<std::string, int>>{Either<std::string, int>::right(2), {}}),
            (Either<std::string, int>::right(2)));
  // The feedback: every element paired with the one fed-back component.
  using P = std::pair<int, Lazy<int>>;
  using L = std::pair<Lazy<int>, Lazy<int>>;
  const control::comonad::Cokleisli<NE, P, L> fed{[](const platform::NonEmpty<P>& ps) {
    return L{platform::lazyMap([a = ps.head.first](int d) { return a + d; }, ps.head.second), Lazy<int>(100)};
  }};
  EXPECT_EQ(pf::unfirst(fed).runCokleisli(xs).force(), 101);
  // Examining the fed-back component before returning is the loop error.
  const control::comonad::Cokleisli<NE, P, L> eager{[](const platform::NonEmpty<P>& ps) { return L{Lazy<int>(ps.head.second.force()), ps.head.second}; }};
  EXPECT_EQ(test::failure([&] { pf::unfirst(eager).runCokleisli(xs); }), "<<loop>>");
  EXPECT_EQ(pf::closed::closed<int>(total).runCokleisli(platform::NonEmpty<Fn>{inc, {twice}})(3), 10);
  // Tannen over a comonad: extract of the context; proextract undoes produplicate.
  const Tannen<NE, FA, int, int> t{platform::NonEmpty<Fn>{inc, {twice}}};
  EXPECT_EQ(pm::proextract(t)(4), 5);
  const auto d = pm::produplicate(t);
  EXPECT_EQ(d.runTannen.tail.at(0).runTannen.head(4), 8);
  const auto back = pm::proextract(d);
  EXPECT_EQ(back.runTannen.head(4), 5);
  EXPECT_EQ(back.runTannen.tail.at(0)(4), 8);
}

TEST(Cayley, Instances) {
  namespace cy = data::profunctor::cayley;
  using C = cy::Cayley<Vec, FA, int, int>;
  using CB = cy::CayleyBrand<Vec, FA>;
  static_assert(pf::Strong<CB> && pf::Costrong<CB> && pf::Choice<CB> && pf::Cochoice<CB> && pf::Closed<CB> && pf::Traversing<CB> &&
                pf::Mapping<CB> && platform::ArrowChoice<CB> && platform::ArrowLoop<CB>);
  static_assert(sizeof(C) == sizeof(std::vector<Fn>));
  const C c{{inc, twice}};
  // Every operation mapped under the outer layer, in order; an empty layer stays empty.
  const auto d = pf::dimap(inc, twice, c);
  ASSERT_EQ(d.runCayley.size(), 2u);
  EXPECT_EQ(d.runCayley[0](1), 6);
  EXPECT_EQ(d.runCayley[1](1), 8);
  EXPECT_TRUE(pf::dimap(inc, twice, C{}).runCayley.empty());
  EXPECT_EQ(pf::first_<char>(C{{inc}}).runCayley.at(0)({1, 'c'}), (std::pair<int, char>{2, 'c'}));
  EXPECT_EQ(pf::left_<char>(c).runCayley.at(1)(Either<int, char>::left(4)), (Either<int, char>::left(8)));
  EXPECT_EQ(pf::closed::closed<int>(c).runCayley.at(0)(twice)(1), 3);
  EXPECT_EQ(pf::traversePrime<Vec>(c).runCayley.at(1)({1, 2}), (std::vector<int>{2, 4}));
  EXPECT_EQ(pf::wander<std::vector<int>>(tr::Traverse{}, c).runCayley.at(0)({1, 2}), (std::vector<int>{2, 3}));
  EXPECT_EQ(pf::roam<std::vector<int>>(mp::Fmap{}, c).runCayley.at(1)({3}), (std::vector<int>{6}));
  // Composition: the first argument's elements outermost; id and arr are pure.
  const C two{{inc, twice}};
  const C one{{[](int x) { return x * 10; }}};
  const auto comp = platform::arrow::dot(two, one);
  ASSERT_EQ(comp.runCayley.size(), 2u);
  EXPECT_EQ(comp.runCayley[0](1), 11);
  EXPECT_EQ(comp.runCayley[1](1), 20);
  EXPECT_TRUE(platform::arrow::dot(two, C{}).runCayley.empty());
  EXPECT_EQ((platform::arrow::id<CB, int>().runCayley.size()), 1u);
  EXPECT_EQ((platform::arrow::arr<CB, int>([](int x) { return x - 1; }).runCayley.at(0)(5)), 4);
  EXPECT_EQ(platform::arrow::fanout(one, one).runCayley.at(0)(2), (std::pair<int, int>{20, 20}));
  // Over an arrow with a choice: zeroArrow is pure, <+> combines the layers as liftA2 does.
  using KB = platform::KleisliBrand<Vec>;
  using K = platform::Kleisli<Vec, int, int>;
  using CK = cy::CayleyBrand<Vec, KB>;
  static_assert(platform::ArrowPlus<CK> && !platform::ArrowZero<CB>);
  const auto zero = platform::arrow::zeroArrow<CK, int, int>();
  ASSERT_EQ(zero.runCayley.size(), 1u);
  EXPECT_TRUE(zero.runCayley[0](1).empty());
  const K self{[](int x) { return std::vector<int>{x}; }};
  const K neg{[](int x) { return std::vector<int>{-x}; }};
  const cy::Cayley<Vec, KB, int, int> k2{{self, neg}};
  const cy::Cayley<Vec, KB, int, int> k1{{K{[](int x) { return std::vector<int>{x * 10}; }}}};
  const auto sum = platform::arrow::plus(k2, k1);
  ASSERT_EQ(sum.runCayley.size(), 2u);
  EXPECT_EQ(sum.runCayley[0](2), (std::vector<int>{2, 20}));
  EXPECT_EQ(sum.runCayley[1](2), (std::vector<int>{-2, 20}));
  EXPECT_TRUE(platform::arrow::plus(k2, cy::Cayley<Vec, KB, int, int>{}).runCayley.empty());
  // The transformer: proreturn and projoin of lists; mapCayley from optional to list.
  const auto r = pm::proreturn<cy::CayleyT<Vec>>(inc);
  EXPECT_EQ(r.runCayley.size(), 1u);
  const cy::Cayley<Vec, CB, int, int> nested{{C{{inc, twice}}, C{{inc}}}};
  EXPECT_EQ(pm::projoin(nested).runCayley.size(), 3u);
  const auto toList = [](const std::optional<Fn>& o) { return o ? std::vector<Fn>{*o} : std::vector<Fn>{}; };
  const auto m = cy::mapCayley(toList, cy::Cayley<Opt, FA, int, int>{inc});
  EXPECT_EQ(m.runCayley.at(0)(1), 2);
  const cy::Cayley<platform::IdentityBrand, FA, int, int> ic{Identity<Fn>{inc}};
  EXPECT_EQ(pm::proextract(pm::produplicate(ic)).runCayley.runIdentity(1), 2);
}
