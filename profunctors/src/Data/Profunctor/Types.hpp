#pragma once
// Data.Profunctor.Types: the basic profunctor wrappers of functions.
//   Star<F, D, C>     runStar: D -> F C        (a function into the functor F)
//   Costar<F, D, C>   runCostar: F D -> C      (a function out of F)
//   Forget<R, A, B>   runForget: A -> R        (B does not occur)
//   WrappedArrow<P, A, B>  unwrapArrow: an arrow P A B, as a profunctor (built by WrapArrow)
// Each has the representation of its field (a std::function); wrapping and unwrapping are
// moves. Beside their Profunctor instances: Star is a Functor, Applicative, Alternative,
// Monad, MonadPlus, Distributive and Contravariant in C where F is; Costar is a Functor, Applicative, Monad
// and Distributive (a reader of an F D); Forget is a Functor, Foldable (of no element),
// Traversable, Contravariant (by retyping), Semigroup and Monoid; Star is also a Category where F is a monad (Kleisli
// composition, the right operand first); WrappedArrow has the arrow classes of its arrow. The functor brands fix the input type
// (StarFunctorBrand<F, D>, CostarFunctorBrand<F, D>, ForgetFunctorBrand<R, A>).
//
//   using data::profunctor::types::Star;
//   Star<platform::OptionalBrand, int, int> half{[](int n) { return n % 2 ? std::optional<int>() : std::optional<int>(n / 2); }};
//   auto shown = data::profunctor::unsafe::rmap([](int n) { return std::to_string(n); }, half);
//   shown.runStar(8);   // std::optional<std::string>("4")
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Distributive.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Alternative.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Either.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Contravariant.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Monad.hpp"
#include "Platform/MonadPlus.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Traversable.hpp"

namespace data::profunctor::types {

using platform::Apply;

template <class F>
struct StarBrand;
template <class F, class D>
struct StarFunctorBrand;
template <class F>
struct CostarBrand;
template <class F, class D>
struct CostarFunctorBrand;
template <class R>
struct ForgetBrand;
template <class R, class A>
struct ForgetFunctorBrand;
template <class P>
struct WrappedArrowBrand;

template <class F, class D, class C>
struct Star {
  std::function<Apply<F, C>(D)> runStar;
  using Brand1 = StarFunctorBrand<F, D>;
  using Brand2 = StarBrand<F>;
};
template <class F, class D, class C>
struct Costar {
  std::function<C(Apply<F, D>)> runCostar;
  using Brand1 = CostarFunctorBrand<F, D>;
  using Brand2 = CostarBrand<F>;
};
template <class R, class A, class B>
struct Forget {
  std::function<R(A)> runForget;
  using Brand1 = ForgetFunctorBrand<R, A>;
  using Brand2 = ForgetBrand<R>;
};

template <class P, class A, class B>
struct WrappedArrow {
  Apply<P, A, B> unwrapArrow;
  using Brand2 = WrappedArrowBrand<P>;
  using ArrowIn = A;
  using ArrowOut = B;
};
template <class P>
struct WrappedArrowBrand {
  template <class A, class B>
  using apply = WrappedArrow<P, A, B>;
};
// The constructor `WrapArrow`.
template <class X>
WrappedArrow<platform::Brand2<X>, platform::ProIn<X>, platform::ProOut<X>> WrapArrow(X x) {
  return {std::move(x)};
}

template <class F>
struct StarBrand {
  template <class D, class C>
  using apply = Star<F, D, C>;
};
template <class F, class D>
struct StarFunctorBrand {
  template <class C>
  using apply = Star<F, D, C>;
};
template <class F>
struct CostarBrand {
  template <class D, class C>
  using apply = Costar<F, D, C>;
};
template <class F, class D>
struct CostarFunctorBrand {
  template <class C>
  using apply = Costar<F, D, C>;
};
template <class R>
struct ForgetBrand {
  template <class A, class B>
  using apply = Forget<R, A, B>;
};
template <class R, class A>
struct ForgetFunctorBrand {
  template <class B>
  using apply = Forget<R, A, B>;
};

// The accessors as functions.
template <class F, class D, class C>
std::function<Apply<F, C>(D)> runStar(Star<F, D, C> s) {
  return std::move(s.runStar);
}
template <class F, class D, class C>
std::function<C(Apply<F, D>)> runCostar(Costar<F, D, C> s) {
  return std::move(s.runCostar);
}
template <class R, class A, class B>
std::function<R(A)> runForget(Forget<R, A, B> s) {
  return std::move(s.runForget);
}
template <class P, class A, class B>
Apply<P, A, B> unwrapArrow(WrappedArrow<P, A, B> w) {
  return std::move(w.unwrapArrow);
}

namespace detail {
using unsafe::detail::Result;
// distribute and collect at the distributive functor F, straight from its instance (any
// outer functor, functions included).
template <class F, class W>
auto distributeAt(const W& w) {
  using I = data::distributive::DistributiveInstance<F>;
  if constexpr (requires { I::distribute(w); })
    return I::distribute(w);
  else
    return I::collect([](const auto& x) { return x; }, w);
}
template <class F, class H, class W>
auto collectAt(H h, const W& w) {
  using I = data::distributive::DistributiveInstance<F>;
  if constexpr (requires { I::collect(h, w); })
    return I::collect(std::move(h), w);
  else
    return I::distribute(platform::fmap(std::move(h), w));
}
}  // namespace detail

}  // namespace data::profunctor::types

// ---- Profunctor instances -------------------------------------------------------------------
namespace data::profunctor::unsafe {

// Star, Costar and Forget keep their functions as flat chains: a map adds a step and shares
// the steps beneath.
template <platform::Functor F>
struct ProfunctorInstance<types::StarBrand<F>> {
  template <class A, class G, class H, class D, class C>
  static auto dimap(G g, H h, types::Star<F, D, C> s) {
    return rmap(std::move(h), lmap<A>(std::move(g), std::move(s)));
  }
  template <class A, class G, class D, class C>
  static types::Star<F, A, C> lmap(G g, types::Star<F, D, C> s) {
    return {detail::flatBefore<A>(std::move(g), std::move(s.runStar))};
  }
  template <class H, class D, class C>
  static auto rmap(H h, types::Star<F, D, C> s) {
    using E = detail::Result<H, C>;
    if constexpr (std::is_same_v<H, detail::Id<C>>)
      return s;
    else
      return types::Star<F, D, E>{detail::flatThen<Apply<F, E>>(std::move(s.runStar), [h = std::move(h)](const Apply<F, C>& fc) { return platform::fmap(h, fc); })};
  }
};

template <platform::Functor F>
struct ProfunctorInstance<types::CostarBrand<F>> {
  template <class A, class G, class H, class D, class C>
  static auto dimap(G g, H h, types::Costar<F, D, C> s) {
    return rmap(std::move(h), lmap<A>(std::move(g), std::move(s)));
  }
  template <class A, class G, class D, class C>
  static types::Costar<F, A, C> lmap(G g, types::Costar<F, D, C> s) {
    if constexpr (std::is_same_v<G, detail::Id<D>>)
      return s;
    else
      return {detail::flatBefore<Apply<F, A>>([g = std::move(g)](const Apply<F, A>& fa) { return platform::fmap(g, fa); }, std::move(s.runCostar))};
  }
  template <class H, class D, class C>
  static auto rmap(H h, types::Costar<F, D, C> s) {
    using E = detail::Result<H, C>;
    return types::Costar<F, D, E>{detail::flatThen<E>(std::move(s.runCostar), std::move(h))};
  }
};

// Forget: the output function is never called; rmap only retypes.
template <class R>
struct ProfunctorInstance<types::ForgetBrand<R>> {
  template <class A, class G, class H, class A0, class B>
  static auto dimap(G g, H, types::Forget<R, A0, B> s) {
    return types::Forget<R, A, detail::Result<H, B>>{lmap<A>(std::move(g), std::move(s)).runForget};
  }
  template <class A, class G, class A0, class B>
  static types::Forget<R, A, B> lmap(G g, types::Forget<R, A0, B> s) {
    return {detail::flatBefore<A>(std::move(g), std::move(s.runForget))};
  }
  template <class H, class A, class B>
  static auto rmap(H, types::Forget<R, A, B> s) {
    return types::Forget<R, A, detail::Result<H, B>>{std::move(s.runForget)};
  }
};

// WrappedArrow: arr of the functions, composed with the arrow's own composition (for functions
// and Kleisli arrows a flat chain).
template <platform::Arrow P>
struct ProfunctorInstance<types::WrappedArrowBrand<P>> {
  template <class A, class G, class H, class B, class C>
  static auto dimap(G g, H h, types::WrappedArrow<P, B, C> w) {
    return types::WrapArrow(platform::arrow::dot(platform::arrow::arr<P, C>(std::move(h)),
                                                 platform::arrow::dot(w.unwrapArrow, platform::arrow::arr<P, A>(std::move(g)))));
  }
  template <class A, class G, class B, class C>
  static types::WrappedArrow<P, A, C> lmap(G g, types::WrappedArrow<P, B, C> w) {
    return types::WrapArrow(platform::arrow::dot(w.unwrapArrow, platform::arrow::arr<P, A>(std::move(g))));
  }
  template <class H, class B, class C>
  static auto rmap(H h, types::WrappedArrow<P, B, C> w) {
    return types::WrapArrow(platform::arrow::dot(platform::arrow::arr<P, C>(std::move(h)), w.unwrapArrow));
  }
};

}  // namespace data::profunctor::unsafe

// ---- Star: the functor classes --------------------------------------------------------------
// The functions that combine two others are held in one shared node (Platform/Functor/Chain.hpp):
// combining again copies neither side.
namespace platform {

template <Functor F, class D>
struct FunctorInstance<data::profunctor::types::StarFunctorBrand<F, D>> {
  template <class H, class C>
  static auto fmap(H&& h, const data::profunctor::types::Star<F, D, C>& s) {
    return data::profunctor::unsafe::rmap(std::forward<H>(h), s);
  }
  template <class V, class C>
  static data::profunctor::types::Star<F, D, std::decay_t<V>> replaceAll(V&& v, const data::profunctor::types::Star<F, D, C>& s) {
    return {chain::then<Apply<F, std::decay_t<V>>>(s.runStar, [v = std::forward<V>(v)](Apply<F, C> fc) { return platform::fmap([&v](const C&) { return v; }, fc); })};
  }
};

template <Applicative F, class D>
struct ApplicativeInstance<data::profunctor::types::StarFunctorBrand<F, D>> {
  template <class C>
  using S = data::profunctor::types::Star<F, D, C>;
  template <class A>
  static S<std::decay_t<A>> pure(A&& a) {
    return {[a = std::forward<A>(a)](D) { return platform::pure<F>(a); }};
  }
  template <class G, class C>
  static auto ap(const S<G>& sf, const S<C>& sx) {
    using E = ElementType<decltype(platform::ap(sf.runStar(std::declval<D>()), sx.runStar(std::declval<D>())))>;
    return S<E>{chain::both<Apply<F, E>>(sf.runStar, sx.runStar, [](auto fg, auto fc) { return platform::ap(std::move(fg), std::move(fc)); })};
  }
  template <class H, class A, class B>
  static auto liftA2(H h, const S<A>& sa, const S<B>& sb) {
    using E = std::decay_t<std::invoke_result_t<H&, const A&, const B&>>;
    return S<E>{chain::both<Apply<F, E>>(sa.runStar, sb.runStar, [h = std::move(h)](auto fa, auto fb) { return platform::liftA2(h, std::move(fa), std::move(fb)); })};
  }
  template <class A, class B>
  static S<B> apRight(const S<A>& sa, const S<B>& sb) {
    return {chain::both<Apply<F, B>>(sa.runStar, sb.runStar, [](auto fa, auto fb) { return platform::apRight(std::move(fa), std::move(fb)); })};
  }
  template <class A, class B>
  static S<A> apLeft(const S<A>& sa, const S<B>& sb) {
    return {chain::both<Apply<F, A>>(sa.runStar, sb.runStar, [](auto fa, auto fb) { return platform::apLeft(std::move(fa), std::move(fb)); })};
  }
};

template <Alternative F, class D>
struct AlternativeInstance<data::profunctor::types::StarFunctorBrand<F, D>> {
  template <class C>
  static data::profunctor::types::Star<F, D, C> empty() {
    return {[e = platform::empty<F, C>()](D) { return e; }};
  }
  template <class C>
  static data::profunctor::types::Star<F, D, C> alt(const data::profunctor::types::Star<F, D, C>& s,
                                                    const data::profunctor::types::Star<F, D, C>& t) {
    return {chain::both<Apply<F, C>>(s.runStar, t.runStar, [](auto fa, auto fb) { return platform::alt(std::move(fa), std::move(fb)); })};
  }
};

}  // namespace platform

namespace data::profunctor::types::detail {
// The bind of a monad taken apart, so that Star's bind runs the Stars its continuation gives in
// the chain's loop (chain::bindParts): parts(m, next) gives next(c), a function of Star's
// argument, for each value c that m holds, and how their results are put together as the
// monad's bind would. A monad without it binds with its own bind, one nested call a bind
// nested to the right.
template <class F>
struct BindParts {
  static constexpr bool known = false;
};
template <>
struct BindParts<platform::OptionalBrand> {
  static constexpr bool known = true;
  template <class R, class A, class C, class N>
  static platform::chain::Parts<R, A> parts(const std::optional<C>& m, N next) {
    if (!m) return {{}, [](std::vector<R>) { return R(); }};
    return {{next(*m)}, {}};
  }
};
template <class L>
struct BindParts<platform::EitherLBrand<L>> {
  static constexpr bool known = true;
  template <class R, class A, class C, class N>
  static platform::chain::Parts<R, A> parts(const platform::Either<L, C>& m, N next) {
    if (m.isLeft()) return {{}, [l = m.fromLeft()](std::vector<R>) { return R::left(l); }};
    return {{next(m.fromRight())}, {}};
  }
};
template <>
struct BindParts<platform::IdentityBrand> {
  static constexpr bool known = true;
  template <class R, class A, class C, class N>
  static platform::chain::Parts<R, A> parts(const platform::Identity<C>& m, N next) {
    return {{next(m.runIdentity)}, {}};
  }
};
template <class X>
struct BindParts<platform::PairFirstBrand<X>> {
  static constexpr bool known = true;
  template <class R, class A, class C, class N>
  static platform::chain::Parts<R, A> parts(const std::pair<X, C>& m, N next) {
    return {{next(m.second)}, [w = m.first](std::vector<R> rs) { return R{platform::mappend(w, std::move(rs.front().first)), std::move(rs.front().second)}; }};
  }
};
template <>
struct BindParts<platform::VectorBrand> {
  static constexpr bool known = true;
  template <class R, class A, class C, class N>
  static platform::chain::Parts<R, A> parts(const std::vector<C>& m, N next) {
    platform::chain::Parts<R, A> p;
    p.next.reserve(m.size());
    for (const C& c : m) p.next.push_back(next(c));
    p.gather = [](std::vector<R> rs) {
      R out;
      for (R& r : rs) out.insert(out.end(), std::make_move_iterator(r.begin()), std::make_move_iterator(r.end()));
      return out;
    };
    return p;
  }
};
template <>
struct BindParts<platform::NonEmptyBrand> {
  static constexpr bool known = true;
  template <class R, class A, class C, class N>
  static platform::chain::Parts<R, A> parts(const platform::NonEmpty<C>& m, N next) {
    platform::chain::Parts<R, A> p;
    p.next.reserve(m.size());
    p.next.push_back(next(m.head));
    for (const C& c : m.tail) p.next.push_back(next(c));
    p.gather = [](std::vector<R> rs) {
      R out = std::move(rs.front());
      for (std::size_t i = 1; i < rs.size(); ++i) {
        out.tail.push_back(std::move(rs[i].head));
        out.tail.insert(out.tail.end(), std::make_move_iterator(rs[i].tail.begin()), std::make_move_iterator(rs[i].tail.end()));
      }
      return out;
    };
    return p;
  }
};
}  // namespace data::profunctor::types::detail

namespace platform {

template <Monad F, class D>
struct MonadInstance<data::profunctor::types::StarFunctorBrand<F, D>> {
  // Over a monad whose bind is taken apart (detail::BindParts), the Stars the continuation gives
  // run in the chain's loop: binds nested to the right, as a recursive definition's loop
  // makes them, run in constant stack.
  template <class C, class K>
  static auto bind(const data::profunctor::types::Star<F, D, C>& s, K k) {
    using E = ProOut<std::decay_t<std::invoke_result_t<K&, const C&>>>;
    using Parts = data::profunctor::types::detail::BindParts<F>;
    if constexpr (Parts::known && chain::shareable<D>) {
      return data::profunctor::types::Star<F, D, E>{chain::bindParts<Apply<F, E>>(s.runStar, [k = std::move(k)](const Apply<F, C>& fc) {
        return Parts::template parts<Apply<F, E>, D>(fc, [&k](const C& c) { return platform::invoke(k, c).runStar; });
      })};
    } else {
      return data::profunctor::types::Star<F, D, E>{chain::withArgument<Apply<F, E>>(s.runStar, [k = std::move(k)](Apply<F, C> fc, D d) {
        return platform::bind(std::move(fc), [k, d = std::move(d)](const C& c) { return platform::invoke(k, c).runStar(d); });
      })};
    }
  }
  // The right operand's result is computed once per input, however often the left one binds.
  template <class C, class E>
  static data::profunctor::types::Star<F, D, E> then(const data::profunctor::types::Star<F, D, C>& s,
                                                     const data::profunctor::types::Star<F, D, E>& t) {
    return {chain::both<Apply<F, E>>(t.runStar, s.runStar, [](Apply<F, E> td, Apply<F, C> fc) {
      return platform::bind(std::move(fc), [td = std::move(td)](const C&) { return td; });
    })};
  }
};

template <MonadPlus F, class D>
struct MonadPlusInstance<data::profunctor::types::StarFunctorBrand<F, D>> {};

// Star over a monad: Kleisli composition, the right operand first.
template <Monad F>
struct CategoryInstance<data::profunctor::types::StarBrand<F>> {
  template <class A>
  static data::profunctor::types::Star<F, A, A> id() {
    return {[](A a) { return platform::pure<F>(std::move(a)); }};
  }
  // Kleisli composition is a flat chain of binds (Platform/Functor/Arrow.hpp).
  template <class B, class C, class A>
  static data::profunctor::types::Star<F, A, C> compose(data::profunctor::types::Star<F, B, C> s, data::profunctor::types::Star<F, A, B> t) {
    return {CategoryInstance<KleisliBrand<F>>::compose(Kleisli<F, B, C>{std::move(s.runStar)}, Kleisli<F, A, B>{std::move(t.runStar)}).runKleisli};
  }
};

// ---- WrappedArrow: the arrow classes of its arrow ---------------------------------------------
template <Category P>
struct CategoryInstance<data::profunctor::types::WrappedArrowBrand<P>> {
  template <class A>
  static data::profunctor::types::WrappedArrow<P, A, A> id() {
    return {arrow::id<P, A>()};
  }
  template <class B, class C, class A>
  static data::profunctor::types::WrappedArrow<P, A, C> compose(const data::profunctor::types::WrappedArrow<P, B, C>& f,
                                                                const data::profunctor::types::WrappedArrow<P, A, B>& g) {
    return {arrow::dot(f.unwrapArrow, g.unwrapArrow)};
  }
};
template <Arrow P>
struct ArrowInstance<data::profunctor::types::WrappedArrowBrand<P>> {
  template <class A, class H>
  static auto arr(H h) {
    return data::profunctor::types::WrapArrow(arrow::arr<P, A>(std::move(h)));
  }
  template <class D, class A, class B>
  static data::profunctor::types::WrappedArrow<P, std::pair<A, D>, std::pair<B, D>> first(const data::profunctor::types::WrappedArrow<P, A, B>& f) {
    return {arrow::first<D>(f.unwrapArrow)};
  }
  template <class D, class A, class B>
  static data::profunctor::types::WrappedArrow<P, std::pair<D, A>, std::pair<D, B>> second(const data::profunctor::types::WrappedArrow<P, A, B>& f) {
    return {arrow::second<D>(f.unwrapArrow)};
  }
  template <class F, class G>
  static auto parallel(const F& f, const G& g) {
    return data::profunctor::types::WrapArrow(arrow::parallel(f.unwrapArrow, g.unwrapArrow));
  }
  template <class F, class G>
  static auto fanout(const F& f, const G& g) {
    return data::profunctor::types::WrapArrow(arrow::fanout(f.unwrapArrow, g.unwrapArrow));
  }
};
template <ArrowChoice P>
struct ArrowChoiceInstance<data::profunctor::types::WrappedArrowBrand<P>> {
  template <class D, class A, class B>
  static data::profunctor::types::WrappedArrow<P, Either<A, D>, Either<B, D>> left(const data::profunctor::types::WrappedArrow<P, A, B>& f) {
    return {arrow::left<D>(f.unwrapArrow)};
  }
  template <class D, class A, class B>
  static data::profunctor::types::WrappedArrow<P, Either<D, A>, Either<D, B>> right(const data::profunctor::types::WrappedArrow<P, A, B>& f) {
    return {arrow::right<D>(f.unwrapArrow)};
  }
  template <class F, class G>
  static auto choice(const F& f, const G& g) {
    return data::profunctor::types::WrapArrow(arrow::choice(f.unwrapArrow, g.unwrapArrow));
  }
  template <class F, class G>
  static auto fanin(const F& f, const G& g) {
    return data::profunctor::types::WrapArrow(arrow::fanin(f.unwrapArrow, g.unwrapArrow));
  }
};
template <ArrowLoop P>
struct ArrowLoopInstance<data::profunctor::types::WrappedArrowBrand<P>> {
  template <class F>
  static auto loop(const F& f) {
    return data::profunctor::types::WrapArrow(arrow::loop(f.unwrapArrow));
  }
};
template <ArrowZero P>
struct ArrowZeroInstance<data::profunctor::types::WrappedArrowBrand<P>> {
  template <class A, class B>
  static data::profunctor::types::WrappedArrow<P, A, B> zeroArrow() {
    return {arrow::zeroArrow<P, A, B>()};
  }
};
// app: p's app after the arrow that unwraps the pair's first component.
template <ArrowApply P>
struct ArrowApplyInstance<data::profunctor::types::WrappedArrowBrand<P>> {
  template <class B, class C>
  static auto app() {
    using W = data::profunctor::types::WrappedArrow<P, B, C>;
    auto unwrap = arrow::arr<P, std::pair<W, B>>([](const std::pair<W, B>& p) { return std::pair<Apply<P, B, C>, B>{p.first.unwrapArrow, p.second}; });
    return data::profunctor::types::WrappedArrow<P, std::pair<W, B>, C>{arrow::andThen(std::move(unwrap), arrow::app<P, B, C>())};
  }
};

// ---- Costar: a reader of an F D -------------------------------------------------------------
template <class F, class D>
struct FunctorInstance<data::profunctor::types::CostarFunctorBrand<F, D>> {
  template <class C>
  using S = data::profunctor::types::Costar<F, D, C>;
  template <class H, class C>
  static auto fmap(H h, const S<C>& s) {
    using E = std::decay_t<std::invoke_result_t<H&, C>>;
    return S<E>{data::profunctor::unsafe::detail::flatThen<E>(s.runCostar, std::move(h))};
  }
  template <class V, class C>
  static S<std::decay_t<V>> replaceAll(V&& v, const S<C>&) {
    return {[v = std::forward<V>(v)](const Apply<F, D>&) { return v; }};
  }
};
template <class F, class D>
struct ApplicativeInstance<data::profunctor::types::CostarFunctorBrand<F, D>> {
  template <class C>
  using S = data::profunctor::types::Costar<F, D, C>;
  template <class A>
  static S<std::decay_t<A>> pure(A&& a) {
    return {[a = std::forward<A>(a)](const Apply<F, D>&) { return a; }};
  }
  template <class G, class C>
  static auto ap(const S<G>& sf, const S<C>& sx) {
    using E = std::decay_t<std::invoke_result_t<G&, C>>;
    return S<E>{chain::both<E>(sf.runCostar, sx.runCostar, [](G g, C c) { return platform::invoke(g, std::move(c)); })};
  }
  template <class H, class A, class B>
  static auto liftA2(H h, const S<A>& sa, const S<B>& sb) {
    using E = std::decay_t<std::invoke_result_t<H&, A, B>>;
    return S<E>{chain::both<E>(sa.runCostar, sb.runCostar, [h = std::move(h)](A a, B b) { return platform::invoke(h, std::move(a), std::move(b)); })};
  }
  template <class A, class B>
  static S<B> apRight(const S<A>&, S<B> sb) {
    return sb;
  }
  template <class A, class B>
  static S<A> apLeft(S<A> sa, const S<B>&) {
    return sa;
  }
};
template <class F, class D>
struct MonadInstance<data::profunctor::types::CostarFunctorBrand<F, D>> {
  template <class C, class K>
  static auto bind(const data::profunctor::types::Costar<F, D, C>& s, K k) {
    using E = ProOut<std::decay_t<std::invoke_result_t<K&, C>>>;
    // The Costar that k gives runs in the chain's loop, so continuations that give binds, to any
    // depth, run in constant stack.
    return data::profunctor::types::Costar<F, D, E>{
        chain::bindArgument<E>(s.runCostar, [k = std::move(k)](C c) { return platform::invoke(k, std::move(c)).runCostar; })};
  }
  template <class C, class E>
  static data::profunctor::types::Costar<F, D, E> then(const data::profunctor::types::Costar<F, D, C>&,
                                                       data::profunctor::types::Costar<F, D, E> t) {
    return t;
  }
};

// ---- Star over a contravariant functor, and Forget: contravariant in their output ----------
template <Contravariant F, class D>
struct ContravariantInstance<data::profunctor::types::StarFunctorBrand<F, D>> {
  template <class B, class H, class C>
  static data::profunctor::types::Star<F, D, B> contramap(H&& h, const data::profunctor::types::Star<F, D, C>& s) {
    return {chain::then<Apply<F, B>>(s.runStar, [h = std::forward<H>(h)](Apply<F, C> fc) { return platform::contramap<B>(h, std::move(fc)); })};
  }
};
template <class R, class A>
struct ContravariantInstance<data::profunctor::types::ForgetFunctorBrand<R, A>> {
  template <class B, class H, class C>
  static data::profunctor::types::Forget<R, A, B> contramap(H&&, const data::profunctor::types::Forget<R, A, C>& s) {
    return {s.runForget};
  }
};

// ---- Forget: a functor, foldable and traversable of no element ------------------------------
template <class R, class A>
struct FunctorInstance<data::profunctor::types::ForgetFunctorBrand<R, A>> {
  template <class H, class B>
  static auto fmap(H&&, data::profunctor::types::Forget<R, A, B> s) {
    return data::profunctor::types::Forget<R, A, std::decay_t<std::invoke_result_t<H&, B>>>{std::move(s.runForget)};
  }
};
template <class R, class A>
struct FoldableInstance<data::profunctor::types::ForgetFunctorBrand<R, A>> {
  template <class H, class Z, class B>
  static Z foldr(H&&, Z z, const data::profunctor::types::Forget<R, A, B>&) {
    return z;
  }
  template <class H, class B>
  static auto foldMap(H&&, const data::profunctor::types::Forget<R, A, B>&) {
    return platform::mempty<std::decay_t<std::invoke_result_t<H&, const B&>>>();
  }
  template <class B>
  static std::vector<B> toList(const data::profunctor::types::Forget<R, A, B>&) {
    return {};
  }
  template <class B>
  static bool null(const data::profunctor::types::Forget<R, A, B>&) {
    return true;
  }
  template <class B>
  static std::int64_t length(const data::profunctor::types::Forget<R, A, B>&) {
    return 0;
  }
};
template <class R, class A>
struct TraversableInstance<data::profunctor::types::ForgetFunctorBrand<R, A>> {
  template <class H, class B>
  static auto traverse(H&&, data::profunctor::types::Forget<R, A, B> s) {
    using G = detail::TraverseBrand<H, B>;
    using E = detail::TraverseElem<H, B>;
    return platform::pure<G>(data::profunctor::types::Forget<R, A, E>{std::move(s.runForget)});
  }
};

template <Semigroup R, class A, class B>
struct SemigroupInstance<data::profunctor::types::Forget<R, A, B>> {
  static data::profunctor::types::Forget<R, A, B> sappend(const data::profunctor::types::Forget<R, A, B>& s,
                                                          const data::profunctor::types::Forget<R, A, B>& t) {
    return {chain::both<R>(s.runForget, t.runForget, [](R x, R y) { return platform::sappend(std::move(x), std::move(y)); })};
  }
};
template <Monoid R, class A, class B>
struct MonoidInstance<data::profunctor::types::Forget<R, A, B>> {
  static data::profunctor::types::Forget<R, A, B> mempty() {
    return {[e = platform::mempty<R>()](const A&) { return e; }};
  }
};

}  // namespace platform

// ---- Distributive instances ------------------------------------------------------------------
namespace data::distributive {

template <Distributive F, class D>
struct DistributiveInstance<data::profunctor::types::StarFunctorBrand<F, D>> {
  // distribute gs = Star (x -> collect (u -> runStar u x) gs)
  template <class W>
  static auto distribute(const W& w) {
    const auto at = [](const W& ws, D d) {
      return data::profunctor::types::detail::collectAt<F>([d](const auto& u) { return u.runStar(d); }, ws);
    };
    using E = platform::ElementType<decltype(at(w, std::declval<D>()))>;
    return data::profunctor::types::Star<F, D, E>{[at, w](D d) { return at(w, std::move(d)); }};
  }
};

template <class F, class D>
struct DistributiveInstance<data::profunctor::types::CostarFunctorBrand<F, D>> {
  // distribute gs = Costar (y -> fmap (u -> runCostar u y) gs)
  template <class W>
  static auto distribute(const W& w) {
    const auto at = [](const W& ws, const platform::Apply<F, D>& y) {
      return platform::fmap([y](const auto& u) { return u.runCostar(y); }, ws);
    };
    using E = decltype(at(w, std::declval<const platform::Apply<F, D>&>()));
    return data::profunctor::types::Costar<F, D, E>{[at, w](const platform::Apply<F, D>& y) { return at(w, y); }};
  }
};

}  // namespace data::distributive
