// The contravariant instances, Cotambara and Copastro, and Ran and Codensity.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Composition.hpp"
#include "Data/Profunctor/Cotambara.hpp"
#include "Data/Profunctor/Ran.hpp"
#include "Platform/Lazy.hpp"
#include "ConstructionSupport.hpp"

namespace {
// A predicate: contravariant in what it tests.
struct PredBrand;
template <class A>
struct Pred {
  std::function<bool(A)> test;
  using Brand1 = PredBrand;
};
struct PredBrand {
  template <class A>
  using apply = Pred<A>;
};
}  // namespace

namespace platform {
template <>
struct ContravariantInstance<PredBrand> {
  template <class B, class H, class A>
  static Pred<B> contramap(H h, const Pred<A>& p) {
    return {[h = std::move(h), t = p.test](B b) { return t(h(std::move(b))); }};
  }
};
}  // namespace platform

static_assert(pf::Costrong<platform::bifunctor::ClownBrand<PredBrand>>);

TEST(Contravariant, ClownStarForget) {
  using Clown = platform::bifunctor::Clown<PredBrand, int, S>;
  Clown even{{[](int n) { return n % 2 == 0; }}};
  // dimap runs the input function into the predicate and ignores the output one.
  auto c = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](S) -> int { throw test::Boom(); }, even);
  EXPECT_TRUE(c.runClown.test("ab"));
  EXPECT_FALSE(c.runClown.test("abc"));
  EXPECT_TRUE(pf::unsafe::rmap([](S) { return 0; }, even).runClown.test(4));
  // unfirst pairs the input with a component that has no source.
  platform::bifunctor::Clown<PredBrand, std::pair<int, platform::Lazy<int>>, std::pair<S, platform::Lazy<int>>> usesFirst{
      {[](std::pair<int, platform::Lazy<int>> p) { return p.first > 0; }}};
  EXPECT_TRUE(st::unfirst(usesFirst).runClown.test(1));
  platform::bifunctor::Clown<PredBrand, std::pair<int, platform::Lazy<int>>, std::pair<S, platform::Lazy<int>>> forces{
      {[](std::pair<int, platform::Lazy<int>> p) { return p.second.force() > 0; }}};
  EXPECT_EQ(test::failure([&] { st::unfirst(forces).runClown.test(1); }), "unfirst: Clown has no output to feed back");
  platform::bifunctor::Clown<PredBrand, std::pair<platform::Lazy<int>, int>, std::pair<platform::Lazy<int>, S>> second{
      {[](std::pair<platform::Lazy<int>, int> p) { return p.second > 0; }}};
  EXPECT_FALSE(st::unsecond(second).runClown.test(0));

  // Star over a contravariant functor; Forget is contravariant by retyping.
  pf::Star<PredBrand, int, int> above{[](int n) { return Pred<int>{[n](int m) { return m > n; }}; }};
  auto s = platform::contramap([](S t) { return int(t.size()); }, above);
  EXPECT_TRUE(s.runStar(1).test("abc"));
  EXPECT_FALSE(s.runStar(3).test("abc"));
  pf::Forget<int, int, int> f{inc};
  EXPECT_EQ(platform::contramap([](S) -> int { throw test::Boom(); }, f).runForget(4), 5);
}


TEST(Cotambara, CofreeAndFreeForms) {
  namespace ct = data::profunctor::cotambara;
  using L = platform::Lazy<int>;
  // The cofree costrong form: extract is n of the held value; unfirst keeps n.
  auto c = ct::cotambara(identityNat, inc);
  EXPECT_EQ(pm::proextract(c)(1), 2);
  EXPECT_EQ(ct::uncotambara([](auto x) { return ct::cotambara(identityNat, x); }, twice)(3), 6);
  EXPECT_EQ(pm::proextract(pm::proextract(pm::produplicate(c)))(1), 2);
  std::function<std::pair<int, L>(std::pair<int, L>)> swapLike = [](std::pair<int, L> p) { return std::pair<int, L>(p.first * 3, L(0)); };
  EXPECT_EQ(pm::proextract(pf::strong::unfirst(ct::cotambara(identityNat, swapLike)))(2), 6);
  // unsecond by the default, through R's unfirst after the swap.
  std::function<std::pair<L, int>(std::pair<L, int>)> held = [](std::pair<L, int> p) { return std::pair<L, int>(L(0), p.second + 5); };
  EXPECT_EQ(pm::proextract(pf::strong::unsecond(ct::cotambara(identityNat, held)))(1), 6);
  auto mapped = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return n * 2; }, c);
  EXPECT_EQ(pm::proextract(mapped)("ab"), 6);
  EXPECT_EQ(pm::proextract(pm::promap([](auto f) { return pf::unsafe::rmap([](int n) { return -n; }, f); }, c))(1), -2);
  // The cofree cochoice form.
  using E = platform::Either<int, int>;
  std::function<E(E)> loopy = [](E e) { return e.isLeft() ? E::left(e.fromLeft() + 1) : E::left(e.fromRight()); };
  EXPECT_EQ(pm::proextract(pf::choice::unleft(ct::cotambaraSum(identityNat, loopy)))(1), 2);
  // The free forms: run with a transformation into a target.
  auto p = ct::copastroReturn<0>(inc);
  EXPECT_EQ(ct::runCopastro(p, identityNat)(1), 2);
  EXPECT_EQ(ct::runCopastro(ct::copastroDimap<S>([](S s) { return int(s.size()); }, [](int n) { return n * 2; }, p), identityNat)("abc"), 8);
  auto promapped = ct::copastroPromap([](auto f) { return pf::unsafe::rmap([](int n) { return n * 10; }, f); }, p);
  EXPECT_EQ(ct::runCopastro(promapped, identityNat)(1), 20);
  EXPECT_EQ(ct::runCopastro(ct::copastroJoin(ct::detail::cop<0, void, int, int>([p](auto n) { return n(p); })), identityNat)(4), 5);
  auto u = ct::copastroUnfirst(ct::copastroReturn<0>(swapLike));
  EXPECT_EQ(ct::runCopastro(u, identityNat)(2), 6);
  EXPECT_EQ(ct::runCopastro(ct::copastroUnleft(ct::copastroReturn<1>(loopy)), identityNat)(1), 2);
  // counit: the free form run at the cofree one with the identity.
  EXPECT_EQ(ct::copastroCounit(ct::copastroReturn<0>(c))(1), 2);
  // The functor of the output, through the target's rmap.
  EXPECT_EQ(ct::runCopastro(ct::copastroFmap([](int n) { return n * 3; }, p), identityNat)(1), 6);
  EXPECT_EQ(ct::runCopastro(ct::copastroReplaceAll(S("k"), p), identityNat)(1), "k");
  // As a transformer: proreturn, promap and projoin; projoin of proreturn runs as the value.
  auto q = pm::proreturn<ct::CopastroT>(inc);
  EXPECT_EQ(ct::runCopastro(pm::promap([](auto f) { return pf::unsafe::rmap([](int n) { return n * 10; }, f); }, q), identityNat)(1), 20);
  EXPECT_EQ(ct::runCopastro(pm::projoin(pm::proreturn<ct::CopastroT>(q)), identityNat)(4), 5);
  // The adjoint pair: unit holds proreturn x with the identity; counit of proreturn x is
  // proextract x.
  using CoT = ct::CotambaraT;
  EXPECT_EQ(ct::runCopastro(pm::proextract(pa::unit<ct::CopastroT, CoT>(inc)), identityNat)(1), 2);
  const auto counit = [](auto x) { return pa::counit<ct::CopastroT, CoT>(std::move(x)); };
  EXPECT_EQ(counit(pm::proreturn<ct::CopastroT>(c))(1), pm::proextract(c)(1));
  const auto counitSum = [](auto x) { return pa::counit<ct::CopastroSumT, ct::CotambaraSumT>(std::move(x)); };
  EXPECT_EQ(counitSum(pm::proreturn<ct::CopastroSumT>(ct::cotambaraSum(identityNat, loopy)))(E::right(3)), E::left(3));
}

TEST(Ran, Operations) {
  namespace rn = data::profunctor::ran;
  const auto times = [](int k) { return [k](auto v) { return pf::unsafe::rmap([k](int n) { return n * k; }, v); }; };
  auto r2 = rn::ran<FA, FA, int, int>(times(2));
  auto r3 = rn::ran<FA, FA, int, int>([](auto v) { return pf::unsafe::rmap([](int n) { return n + 3; }, v); });
  EXPECT_EQ(rn::ranExtract(r2)(4), 8);
  // Composition: the right operand first.
  EXPECT_EQ(rn::ranCompose(r2, r3).runRan(inc)(1), 10);
  auto rid = rn::ranId<FA, int>();
  EXPECT_EQ(rid.runRan(inc)(1), 2);
  auto dup = rn::ranDuplicate(r3);
  EXPECT_EQ(dup.runRan(twice).runRan(inc)(1), twice(inc(1)) + 3);
  auto d = rn::ranDimap<S>([](int n) { return n * 10; }, [](int n) { return std::to_string(n); }, r2);
  EXPECT_EQ(d.runRan(inc)(1), "40");
  EXPECT_EQ(rn::decomposeRan(r2, inc)(1), 4);
  auto pre = rn::precomposeRan(twice, rn::ran<FA, FA, int, int>([](auto v) { return v; }));
  EXPECT_EQ(pre.runRan(inc)(1), 4);
  // curry and uncurry.
  const auto t = [](auto c) { return co::procomposed(c); };
  EXPECT_EQ(rn::uncurryRan([&](auto f) { return rn::curryRan(t, f); }, co::procompose(twice, inc))(3), 8);
  EXPECT_EQ(rn::curryRan(t, twice).runRan(inc)(3), 8);
  // Codensity.
  auto c2 = rn::codensity<FA, int, int>(times(2));
  auto c5 = rn::codensity<FA, int, int>(times(5));
  EXPECT_EQ(rn::codensityCompose(c2, c5).runCodensity(inc)(1), 20);
  auto cid = rn::codensityId<FA, int>();
  EXPECT_EQ(cid.runCodensity(inc)(1), 2);
  EXPECT_EQ(rn::codensityDimap<int>([](int n) { return n + 1; }, [](int n) { return n - 1; }, c2).runCodensity(inc)(1), 5);
  EXPECT_EQ(rn::decomposeCodensity(c5, inc)(1), 10);
  // The functors of the output: Q's rmap on the result (P's for Codensity).
  EXPECT_EQ(rn::ranFmap([](int n) { return std::to_string(n); }, r2).runRan(inc)(1), "4");
  EXPECT_EQ(rn::ranReplaceAll(S("x"), r2).runRan(inc)(1), "x");
  EXPECT_EQ(rn::codensityFmap(inc, c2).runCodensity(inc)(1), 5);
  EXPECT_EQ(rn::codensityReplaceAll(9, c2).runCodensity(inc)(1), 9);
  // Ran p as a transformer: a comonad over a category.
  EXPECT_EQ(pm::proextract(r2)(4), 8);
  EXPECT_EQ(pm::produplicate(r3).runRan(twice).runRan(inc)(1), twice(inc(1)) + 3);
  EXPECT_EQ(pm::promap([](auto f) { return pf::unsafe::rmap([](int n) { return -n; }, f); }, r2).runRan(inc)(1), -4);
}
