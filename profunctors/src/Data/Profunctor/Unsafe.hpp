#pragma once
// Data.Profunctor.Unsafe: the Profunctor class, the root of the profunctor library.
//
// A profunctor is a two-argument type P a b that consumes a's and produces b's: a function can
// be put before its input (lmap, contravariantly) and after its output (rmap). The class is
// over two-argument brands (DESIGN: ProfunctorInstance<P>); an instance gives `dimap`, or both
// `lmap` and `rmap`, and the concept Profunctor<P> rejects an instance that gives neither.
// postCoerce (`#.`) and preCoerce (`.#`) compose a conversion between a single-field wrapper
// and its field: they are rmap and lmap of that conversion, and return the value itself when
// the conversion does not change the type. Nothing is reinterpreted.
//
// Instances here: plain functions (std::function<B(A)>), Tagged, Kleisli and Cokleisli arrows, and the outside
// wrappers Clown (over a Contravariant functor), Joker, Biff, Product, Sum and Tannen of platform::bifunctor.
//
// The new input type of lmap and dimap is the parameter type of the input function; for a
// generic callable it is given: `lmap<A>(f, x)`.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto shown = data::profunctor::unsafe::dimap([](std::string s) { return int(s.size()); },
//                                                [](int n) { return n * 2; }, inc);   // "abc" -> 8
#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "Control/Comonad.hpp"
#include "Data/Tagged.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Functor/Bifunctors.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor/Contravariant.hpp"
#include "Platform/Monad.hpp"

namespace data::profunctor::unsafe {

using platform::Apply;
using platform::ProIn;
using platform::ProOut;

namespace detail {
// The parameter type of a callable with exactly one, non-template, parameter.
template <class G>
struct Param : Param<decltype(&G::operator())> {};
template <class R, class P>
struct Param<R (*)(P)> {
  using type = std::remove_cvref_t<P>;
};
template <class R, class P>
struct Param<R(P)> {
  using type = std::remove_cvref_t<P>;
};
template <class C, class R, class P>
struct Param<R (C::*)(P) const> {
  using type = std::remove_cvref_t<P>;
};
template <class C, class R, class P>
struct Param<R (C::*)(P)> {
  using type = std::remove_cvref_t<P>;
};
template <class R, class P>
struct Param<std::function<R(P)>> {
  using type = std::remove_cvref_t<P>;
};
template <class A, class F>
struct InputSel {
  using type = A;
};
template <class F>
struct InputSel<void, F> {
  using type = typename Param<std::decay_t<F>>::type;
};
// A given, or else the parameter type of f.
template <class A, class F>
using InputOf = typename InputSel<A, F>::type;
// What f returns for an A, as a value.
template <class F, class... A>
using Result = std::decay_t<std::invoke_result_t<F&, A...>>;
// The identity of T, with a parameter type to read.
template <class T>
struct Id {
  T operator()(T x) const { return x; }
};
}  // namespace detail

// ---- Flat chains of functions ---------------------------------------------------------------
// A function composed with maps any number of times is one chain of steps (the platform's
// Functor/Chain.hpp): mapping it adds a step and shares the steps beneath, running it walks the
// steps in a loop and dropping it frees them in a loop, so no layer of composition recurses.
// Values of a type that cannot be copied into a box make the composition nest as usual.
namespace detail {
// g after x. An identity map (the other side of an lmap or rmap) adds no step.
template <class D, class G, class A, class B>
std::function<D(A)> flatThen(std::function<B(A)> x, G g) {
  if constexpr (std::is_same_v<G, Id<B>>)
    return x;
  else
    return platform::chain::then<D>(std::move(x), std::move(g));
}
// x after f, f reading an A0.
template <class A0, class F, class A, class B>
std::function<B(A0)> flatBefore(F f, std::function<B(A)> x) {
  if constexpr (std::is_same_v<F, Id<A>>)
    return x;
  else
    return platform::chain::before<A0>(std::move(f), std::move(x));
}
}  // namespace detail

template <class P>
struct ProfunctorInstance : platform::NoInstance {};

namespace detail {
namespace ar = platform::archetype;
template <class P>
concept HasDimap = requires(Apply<P, ar::B, ar::C> x) {
  { ProfunctorInstance<P>::template dimap<ar::A>(ar::Fn<ar::A, ar::B>{}, ar::Fn<ar::C, ar::D>{}, x) } -> std::same_as<Apply<P, ar::A, ar::D>>;
};
template <class P>
concept HasLmapRmap = requires(Apply<P, ar::B, ar::C> x) {
  { ProfunctorInstance<P>::template lmap<ar::A>(ar::Fn<ar::A, ar::B>{}, x) } -> std::same_as<Apply<P, ar::A, ar::C>>;
  { ProfunctorInstance<P>::rmap(ar::Fn<ar::C, ar::D>{}, x) } -> std::same_as<Apply<P, ar::B, ar::D>>;
};
}  // namespace detail

// An instance exists and gives dimap, or lmap and rmap.
template <class P>
concept Profunctor = platform::HasInstance<ProfunctorInstance<P>> && (detail::HasDimap<P> || detail::HasLmapRmap<P>);

namespace detail {
template <class X>
concept OfProfunctor = platform::HasBrand2<X> && Profunctor<platform::Brand2<X>>;
}  // namespace detail

// rmap(g, x): g after the output.
template <class G, class X>
  requires detail::OfProfunctor<X>
auto rmap(G g, X x) {
  using I = ProfunctorInstance<platform::Brand2<X>>;
  if constexpr (requires { I::rmap(g, std::move(x)); })
    return I::rmap(std::move(g), std::move(x));
  else
    return I::template dimap<ProIn<X>>(detail::Id<ProIn<X>>{}, std::move(g), std::move(x));
}
// lmap<A>(f, x): f (from A) before the input.
template <class A = void, class F, class X>
  requires detail::OfProfunctor<X>
auto lmap(F f, X x) {
  using I = ProfunctorInstance<platform::Brand2<X>>;
  using A2 = detail::InputOf<A, F>;
  if constexpr (requires { I::template lmap<A2>(f, std::move(x)); })
    return I::template lmap<A2>(std::move(f), std::move(x));
  else
    return I::template dimap<A2>(std::move(f), detail::Id<ProOut<X>>{}, std::move(x));
}
// dimap<A>(f, g, x): f (from A) before the input, g after the output. The default maps the
// output first, then the input.
template <class A = void, class F, class G, class X>
  requires detail::OfProfunctor<X>
auto dimap(F f, G g, X x) {
  using I = ProfunctorInstance<platform::Brand2<X>>;
  using A2 = detail::InputOf<A, F>;
  if constexpr (requires { I::template dimap<A2>(f, g, std::move(x)); })
    return I::template dimap<A2>(std::move(f), std::move(g), std::move(x));
  else
    return I::template lmap<A2>(std::move(f), I::rmap(std::move(g), std::move(x)));
}

// `#.`: the conversion c after the output; x itself when c keeps the type.
template <class C, class X>
  requires detail::OfProfunctor<X>
auto postCoerce(C c, X x) {
  if constexpr (std::is_same_v<detail::Result<C, ProOut<X>>, ProOut<X>>)
    return x;
  else
    return unsafe::rmap(std::move(c), std::move(x));
}
// `.#`: the conversion c (from A) before the input; x itself when c keeps the type.
template <class A = void, class X, class C>
  requires detail::OfProfunctor<X>
auto preCoerce(X x, C c) {
  using A2 = detail::InputOf<A, C>;
  if constexpr (std::is_same_v<A2, ProIn<X>>)
    return x;
  else
    return unsafe::lmap<A2>(std::move(c), std::move(x));
}
// The conversion to T of a single-field wrapper or of its field (a move, or the value itself).
template <class T>
struct Coerce {
  template <class U>
  T operator()(U&& u) const {
    if constexpr (std::is_same_v<std::remove_cvref_t<U>, T>)
      return std::forward<U>(u);
    else if constexpr (std::is_constructible_v<T, U&&>)
      return T(std::forward<U>(u));
    else if constexpr (requires { T{std::forward<U>(u)}; })
      return T{std::forward<U>(u)};
    else {
      auto&& [field] = std::forward<U>(u);
      return T(std::forward<decltype(field)>(field));
    }
  }
};
template <class T>
inline constexpr Coerce<T> coerce{};

// ---- Instances ------------------------------------------------------------------------------

// Plain functions: composition, as flat chains of steps.
template <>
struct ProfunctorInstance<platform::FunctionArrowBrand> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, std::function<C(B)> x) {
    using D = detail::Result<G, C>;
    return detail::flatThen<D>(detail::flatBefore<A>(std::move(f), std::move(x)), std::move(g));
  }
  template <class A, class F, class B, class C>
  static std::function<C(A)> lmap(F f, std::function<C(B)> x) {
    return detail::flatBefore<A>(std::move(f), std::move(x));
  }
  template <class G, class B, class C>
  static auto rmap(G g, std::function<C(B)> x) {
    return detail::flatThen<detail::Result<G, C>>(std::move(x), std::move(g));
  }
};

// Tagged: the input side is only a tag; the input function is never called.
template <>
struct ProfunctorInstance<data::tagged::TaggedBrand2> {
  template <class A, class F, class G, class S, class B>
  static auto dimap(F, G g, data::tagged::Tagged<S, B> t) {
    return data::tagged::Tagged<A, detail::Result<G, B>>{platform::invoke(g, std::move(t.unTagged))};
  }
  template <class A, class F, class S, class B>
  static data::tagged::Tagged<A, B> lmap(F, data::tagged::Tagged<S, B> t) {
    return {std::move(t.unTagged)};
  }
  template <class G, class S, class B>
  static auto rmap(G g, data::tagged::Tagged<S, B> t) {
    return data::tagged::Tagged<S, detail::Result<G, B>>{platform::invoke(g, std::move(t.unTagged))};
  }
};

// Clown j: the input inside a contravariant j; the output side does not occur, so rmap and
// postCoerce return the value itself, retyped.
template <platform::Contravariant J>
struct ProfunctorInstance<platform::bifunctor::ClownBrand<J>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G, platform::bifunctor::Clown<J, B, C> x) {
    return platform::bifunctor::Clown<J, A, detail::Result<G, C>>{platform::contramap<A>(std::move(f), x.runClown)};
  }
  template <class A, class F, class B, class C>
  static platform::bifunctor::Clown<J, A, C> lmap(F f, platform::bifunctor::Clown<J, B, C> x) {
    return {platform::contramap<A>(std::move(f), x.runClown)};
  }
  template <class G, class B, class C>
  static auto rmap(G, platform::bifunctor::Clown<J, B, C> x) {
    return platform::bifunctor::Clown<J, B, detail::Result<G, C>>{std::move(x.runClown)};
  }
};

// Joker j: the output inside j; the input side does not occur.
template <platform::Functor J>
struct ProfunctorInstance<platform::bifunctor::JokerBrand<J>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F, G g, platform::bifunctor::Joker<J, B, C> x) {
    return platform::bifunctor::Joker<J, A, detail::Result<G, C>>{platform::fmap(std::move(g), x.runJoker)};
  }
  template <class A, class F, class B, class C>
  static platform::bifunctor::Joker<J, A, C> lmap(F, platform::bifunctor::Joker<J, B, C> x) {
    return {std::move(x.runJoker)};
  }
  template <class G, class B, class C>
  static auto rmap(G g, platform::bifunctor::Joker<J, B, C> x) {
    return platform::bifunctor::Joker<J, B, detail::Result<G, C>>{platform::fmap(std::move(g), x.runJoker)};
  }
};

// Biff p j k: p over j on the input side and k on the output side.
template <Profunctor P, platform::Functor J, platform::Functor K>
struct ProfunctorInstance<platform::bifunctor::BiffBrand<P, J, K>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, platform::bifunctor::Biff<P, J, K, B, C> x) {
    using D = detail::Result<G, C>;
    auto inner = unsafe::dimap<Apply<J, A>>([f = std::move(f)](const Apply<J, A>& ja) { return platform::fmap(f, ja); },
                                            [g = std::move(g)](const Apply<K, C>& kc) { return platform::fmap(g, kc); },
                                            std::move(x.runBiff));
    return platform::bifunctor::Biff<P, J, K, A, D>{std::move(inner)};
  }
};

// Product p q: both components mapped, each with its own instance.
template <Profunctor P, Profunctor Q>
struct ProfunctorInstance<platform::bifunctor::ProductBrand<P, Q>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, platform::bifunctor::Product<P, Q, B, C> x) {
    using D = detail::Result<G, C>;
    return platform::bifunctor::Product<P, Q, A, D>{unsafe::dimap<A>(f, g, std::move(x.first)),
                                                    unsafe::dimap<A>(f, g, std::move(x.second))};
  }
  template <class A, class F, class B, class C>
  static platform::bifunctor::Product<P, Q, A, C> lmap(F f, platform::bifunctor::Product<P, Q, B, C> x) {
    return {unsafe::lmap<A>(f, std::move(x.first)), unsafe::lmap<A>(f, std::move(x.second))};
  }
  template <class G, class B, class C>
  static auto rmap(G g, platform::bifunctor::Product<P, Q, B, C> x) {
    using D = detail::Result<G, C>;
    return platform::bifunctor::Product<P, Q, B, D>{unsafe::rmap(g, std::move(x.first)), unsafe::rmap(g, std::move(x.second))};
  }
};

// Sum p q: the side is kept.
template <Profunctor P, Profunctor Q>
struct ProfunctorInstance<platform::bifunctor::SumBrand<P, Q>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, platform::bifunctor::Sum<P, Q, B, C> x) {
    using R = platform::bifunctor::Sum<P, Q, A, detail::Result<G, C>>;
    return std::move(x).match([&](auto&& l) { return R::L2(unsafe::dimap<A>(f, g, std::move(l))); },
                              [&](auto&& r) { return R::R2(unsafe::dimap<A>(f, g, std::move(r))); });
  }
  template <class A, class F, class B, class C>
  static auto lmap(F f, platform::bifunctor::Sum<P, Q, B, C> x) {
    using R = platform::bifunctor::Sum<P, Q, A, C>;
    return std::move(x).match([&](auto&& l) { return R::L2(unsafe::lmap<A>(f, std::move(l))); },
                              [&](auto&& r) { return R::R2(unsafe::lmap<A>(f, std::move(r))); });
  }
  template <class G, class B, class C>
  static auto rmap(G g, platform::bifunctor::Sum<P, Q, B, C> x) {
    using R = platform::bifunctor::Sum<P, Q, B, detail::Result<G, C>>;
    return std::move(x).match([&](auto&& l) { return R::L2(unsafe::rmap(g, std::move(l))); },
                              [&](auto&& r) { return R::R2(unsafe::rmap(g, std::move(r))); });
  }
};

// Tannen j p: every p inside j mapped.
template <platform::Functor J, Profunctor P>
struct ProfunctorInstance<platform::bifunctor::TannenBrand<J, P>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, platform::bifunctor::Tannen<J, P, B, C> x) {
    using D = detail::Result<G, C>;
    return platform::bifunctor::Tannen<J, P, A, D>{
        platform::fmap([f, g](const Apply<P, B, C>& v) { return unsafe::dimap<A>(f, g, v); }, x.runTannen)};
  }
  template <class A, class F, class B, class C>
  static platform::bifunctor::Tannen<J, P, A, C> lmap(F f, platform::bifunctor::Tannen<J, P, B, C> x) {
    return {platform::fmap([f](const Apply<P, B, C>& v) { return unsafe::lmap<A>(f, v); }, x.runTannen)};
  }
  template <class G, class B, class C>
  static auto rmap(G g, platform::bifunctor::Tannen<J, P, B, C> x) {
    using D = detail::Result<G, C>;
    return platform::bifunctor::Tannen<J, P, B, D>{platform::fmap([g](const Apply<P, B, C>& v) { return unsafe::rmap(g, v); }, x.runTannen)};
  }
};

// Kleisli m: the output mapped through bind and return of m; lmap needs nothing of the monad.
template <platform::Monad M>
struct ProfunctorInstance<platform::KleisliBrand<M>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, platform::Kleisli<M, B, C> x) {
    using D = detail::Result<G, C>;
    return platform::Kleisli<M, A, D>{[f = std::move(f), g = std::move(g), k = std::move(x.runKleisli)](A a) {
      return platform::bind(k(platform::invoke(f, std::move(a))), [g](const C& r) { return platform::pure<M>(platform::invoke(g, r)); });
    }};
  }
  template <class A, class F, class B, class C>
  static platform::Kleisli<M, A, C> lmap(F f, platform::Kleisli<M, B, C> x) {
    return {[f = std::move(f), k = std::move(x.runKleisli)](A a) { return k(platform::invoke(f, std::move(a))); }};
  }
  template <class G, class B, class C>
  static auto rmap(G g, platform::Kleisli<M, B, C> x) {
    using D = detail::Result<G, C>;
    return platform::Kleisli<M, B, D>{[g = std::move(g), k = std::move(x.runKleisli)](B b) {
      return platform::bind(k(std::move(b)), [g](const C& r) { return platform::pure<M>(platform::invoke(g, r)); });
    }};
  }
};

// Cokleisli w: the input function mapped over the context.
template <platform::Functor W>
struct ProfunctorInstance<control::comonad::CokleisliBrand<W>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, control::comonad::Cokleisli<W, B, C> x) {
    using D = detail::Result<G, C>;
    return control::comonad::Cokleisli<W, A, D>{[f = std::move(f), g = std::move(g), k = std::move(x.runCokleisli)](const Apply<W, A>& w) {
      return platform::invoke(g, k(platform::fmap(f, w)));
    }};
  }
  template <class A, class F, class B, class C>
  static control::comonad::Cokleisli<W, A, C> lmap(F f, control::comonad::Cokleisli<W, B, C> x) {
    return {[f = std::move(f), k = std::move(x.runCokleisli)](const Apply<W, A>& w) { return k(platform::fmap(f, w)); }};
  }
  template <class G, class B, class C>
  static auto rmap(G g, control::comonad::Cokleisli<W, B, C> x) {
    using D = detail::Result<G, C>;
    return control::comonad::Cokleisli<W, B, D>{[g = std::move(g), k = std::move(x.runCokleisli)](const Apply<W, B>& w) { return platform::invoke(g, k(w)); }};
  }
};

}  // namespace data::profunctor::unsafe

namespace data::profunctor::unsafe {
// P a as a functor in the output: fmap is rmap. The constructions name it as their Brand1.
template <class P, class A>
struct OutputFunctorBrand {
  template <class B>
  using apply = Apply<P, A, B>;
};
}  // namespace data::profunctor::unsafe
namespace platform {
template <class P, class A>
  requires data::profunctor::unsafe::Profunctor<P>
struct FunctorInstance<data::profunctor::unsafe::OutputFunctorBrand<P, A>> {
  template <class H, class X>
  static auto fmap(H&& h, const X& x) {
    return data::profunctor::unsafe::rmap(std::forward<H>(h), x);
  }
};
}  // namespace platform
