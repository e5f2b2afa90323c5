#pragma once
// Data.Profunctor.Closed: profunctors that lift under a function argument.
//
//   closed<X>(x): P a b -> P (X -> a) (X -> b)     (functions as std::function)
//   curry_(x):    P (a, b) c -> P a (b -> c)
//   hither(h):    (s -> (a, b)) -> (s -> a, s -> b)      yon(p): (s -> a, s -> b) -> s -> (a, b)
// Every instance gives closed (there is no default). Instances: functions, Tagged, Costar
// (Functor), Cokleisli (Functor), Star (Distributive), Kleisli (Distributive and Monad),
// Product, Sum and Tannen.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto after = data::profunctor::closed::closed<std::string>(inc);
//   after([](std::string s) { return int(s.size()); })("abc");   // 4
#include <concepts>
#include <type_traits>
#include <utility>

#include "Data/Distributive.hpp"
#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Monad.hpp"

namespace data::profunctor::closed {

using platform::Apply;
using platform::ProIn;
using platform::ProOut;
using unsafe::Profunctor;

template <class P>
struct ClosedInstance : platform::NoInstance {};

template <class X, class A>
using Fn = std::function<A(X)>;

namespace detail {
namespace ar = platform::archetype;
template <class P>
concept HasClosed = requires(Apply<P, ar::A, ar::B> x) {
  { ClosedInstance<P>::template closed<ar::C>(x) } -> std::same_as<Apply<P, Fn<ar::C, ar::A>, Fn<ar::C, ar::B>>>;
};
}  // namespace detail

template <class P>
concept Closed = Profunctor<P> && platform::HasInstance<ClosedInstance<P>> && detail::HasClosed<P>;

template <class X, class V>
  requires Closed<platform::Brand2<V>>
auto closed(V x) {
  return ClosedInstance<platform::Brand2<V>>::template closed<X>(std::move(x));
}

// curry': the pair constructor fed to the closed profunctor.
template <class V>
  requires Closed<platform::Brand2<V>>
auto curry_(V x) {
  using A = typename ProIn<V>::first_type;
  using B = typename ProIn<V>::second_type;
  return unsafe::lmap<A>([](A a) { return Fn<B, std::pair<A, B>>([a = std::move(a)](B b) { return std::pair<A, B>{a, std::move(b)}; }); },
                         closed::closed<B>(std::move(x)));
}

// hither: a function into pairs as a pair of functions (each applies h and takes its part).
template <class H>
auto hither(H h) {
  using S = unsafe::detail::InputOf<void, H>;
  using P = unsafe::detail::Result<H, S>;
  using A = typename P::first_type;
  using B = typename P::second_type;
  return std::pair<Fn<S, A>, Fn<S, B>>{[h](S s) { return platform::invoke(h, std::move(s)).first; },
                                      [h](S s) { return platform::invoke(h, std::move(s)).second; }};
}
// yon: a pair of functions as a function into pairs.
template <class S, class A, class B>
Fn<S, std::pair<A, B>> yon(std::pair<Fn<S, A>, Fn<S, B>> p) {
  return [p = std::move(p)](S s) { return std::pair<A, B>{p.first(s), p.second(s)}; };
}

// ---- Instances ------------------------------------------------------------------------------

// Functions: composition after the argument function.
template <>
struct ClosedInstance<platform::FunctionArrowBrand> {
  template <class X, class A, class B>
  static std::function<Fn<X, B>(Fn<X, A>)> closed(std::function<B(A)> k) {
    return [k = std::move(k)](Fn<X, A> g) { return Fn<X, B>([k, g = std::move(g)](X v) { return k(g(std::move(v))); }); };
  }
};

// Tagged: the constant function; its argument is never looked at.
template <>
struct ClosedInstance<data::tagged::TaggedBrand2> {
  template <class X, class S, class B>
  static data::tagged::Tagged<Fn<X, S>, Fn<X, B>> closed(data::tagged::Tagged<S, B> t) {
    return {[b = std::move(t.unTagged)](const X&) { return b; }};
  }
};

// Costar: the context of functions applied to the argument, then the held function.
template <platform::Functor F>
struct ClosedInstance<types::CostarBrand<F>> {
  template <class X, class A, class B>
  static types::Costar<F, Fn<X, A>, Fn<X, B>> closed(types::Costar<F, A, B> s) {
    return {[k = std::move(s.runCostar)](const Apply<F, Fn<X, A>>& fxa) {
      return Fn<X, B>([k, fxa](X v) { return k(platform::fmap([&v](const Fn<X, A>& h) { return h(v); }, fxa)); });
    }};
  }
};

// Cokleisli: as Costar; only the functor of w is used.
template <platform::Functor W>
struct ClosedInstance<control::comonad::CokleisliBrand<W>> {
  template <class X, class A, class B>
  static control::comonad::Cokleisli<W, Fn<X, A>, Fn<X, B>> closed(control::comonad::Cokleisli<W, A, B> s) {
    return {ClosedInstance<types::CostarBrand<W>>::template closed<X>(types::Costar<W, A, B>{std::move(s.runCokleisli)}).runCostar};
  }
};

// Star: the function into f distributed into an f of functions.
template <data::distributive::Distributive F>
struct ClosedInstance<types::StarBrand<F>> {
  template <class X, class A, class B>
  static types::Star<F, Fn<X, A>, Fn<X, B>> closed(types::Star<F, A, B> s) {
    return {[k = std::move(s.runStar)](Fn<X, A> xa) {
      return types::detail::distributeAt<F>(Fn<X, Apply<F, B>>([k, xa = std::move(xa)](X v) { return k(xa(std::move(v))); }));
    }};
  }
};

// Kleisli: as Star; the monad serves only the Profunctor superclass.
template <class M>
  requires data::distributive::Distributive<M> && platform::Monad<M>
struct ClosedInstance<platform::KleisliBrand<M>> {
  template <class X, class A, class B>
  static platform::Kleisli<M, Fn<X, A>, Fn<X, B>> closed(platform::Kleisli<M, A, B> s) {
    return {[k = std::move(s.runKleisli)](Fn<X, A> xa) {
      return types::detail::distributeAt<M>(Fn<X, Apply<M, B>>([k, xa = std::move(xa)](X v) { return k(xa(std::move(v))); }));
    }};
  }
};

template <Closed P, Closed Q>
struct ClosedInstance<platform::bifunctor::ProductBrand<P, Q>> {
  template <class X, class A, class B>
  static auto closed(platform::bifunctor::Product<P, Q, A, B> x) {
    return platform::bifunctor::Pair(closed::closed<X>(std::move(x.first)), closed::closed<X>(std::move(x.second)));
  }
};

template <Closed P, Closed Q>
struct ClosedInstance<platform::bifunctor::SumBrand<P, Q>> {
  template <class X, class A, class B>
  static auto closed(platform::bifunctor::Sum<P, Q, A, B> x) {
    using R = platform::bifunctor::Sum<P, Q, Fn<X, A>, Fn<X, B>>;
    return std::move(x).match([](auto&& l) { return R::L2(closed::closed<X>(std::move(l))); },
                              [](auto&& r) { return R::R2(closed::closed<X>(std::move(r))); });
  }
};

template <platform::Functor J, Closed P>
struct ClosedInstance<platform::bifunctor::TannenBrand<J, P>> {
  template <class X, class A, class B>
  static platform::bifunctor::Tannen<J, P, Fn<X, A>, Fn<X, B>> closed(platform::bifunctor::Tannen<J, P, A, B> x) {
    return {platform::fmap([](const Apply<P, A, B>& v) { return closed::closed<X>(v); }, x.runTannen)};
  }
};

}  // namespace data::profunctor::closed
