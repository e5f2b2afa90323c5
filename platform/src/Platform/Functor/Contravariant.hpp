#pragma once
// The Contravariant class (module Data.Functor.Contravariant): type constructors that consume
// their parameter, mapped with a function into it. contramap<B>(f, x) turns an F a into an F b
// with f from b to a (B is f's parameter type when not given); replaceContra<B>(b, x) (`>$`)
// is contramap of the constant function; phantom<B>(x) changes the parameter of a type that is
// both a Functor and Contravariant (so holds none).
//
// An instance specialises ContravariantInstance<Brand> with
//   template <class B, class Fn, class A> static Apply<Brand, B> contramap(Fn&& f, const Apply<Brand, A>& x)
// Instances: Const, Proxy, and the functor products, sums and compositions (a Functor of a
// Contravariant) of contravariant functors.
#include <concepts>
#include <type_traits>
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Compose.hpp"
#include "Platform/Functor/Product.hpp"
#include "Platform/Functor/Sum.hpp"
#include "Platform/Functors.hpp"

namespace platform {

template <class F> struct ContravariantInstance : NoInstance {};

template <class F>
concept Contravariant = HasInstance<ContravariantInstance<F>> && requires(const Apply<F, archetype::A>& x) {
  { ContravariantInstance<F>::template contramap<archetype::B>(archetype::Fn<archetype::B, archetype::A>{}, x) }
    -> std::same_as<Apply<F, archetype::B>>;
};

namespace detail {
// The parameter type of a callable with one parameter of a fixed type.
template <class G> struct ContraParam : ContraParam<decltype(&G::operator())> {};
template <class R, class P> struct ContraParam<R (*)(P)> { using type = std::remove_cvref_t<P>; };
template <class C, class R, class P> struct ContraParam<R (C::*)(P) const> { using type = std::remove_cvref_t<P>; };
template <class C, class R, class P> struct ContraParam<R (C::*)(P)> { using type = std::remove_cvref_t<P>; };
template <class B, class Fn>
using ContraArg = std::conditional_t<std::is_void_v<B>, typename ContraParam<std::decay_t<Fn>>::type, B>;
template <class X> concept OfContravariant = HasBrand1<X> && Contravariant<Brand1<X>>;
}  // namespace detail

// contramap<B>(f, x): f from B to the parameter of x.
template <class B = void, class Fn, class X>
  requires detail::OfContravariant<X>
constexpr auto contramap(Fn&& f, const X& x) {
  return ContravariantInstance<Brand1<X>>::template contramap<detail::ContraArg<B, Fn>>(std::forward<Fn>(f), x);
}
// `>$`: every input replaced by b; the new parameter B is the caller's.
template <class B, class V, class X>
  requires detail::OfContravariant<X>
constexpr auto replaceContra(V b, const X& x) {
  return ContravariantInstance<Brand1<X>>::template contramap<B>([b = std::move(b)](const B&) { return b; }, x);
}
// A type that is both a Functor and Contravariant holds no parameter: only its type changes.
template <class B, class X>
  requires detail::OfContravariant<X> && detail::OfFunctor<X>
constexpr auto phantom(const X& x) {
  return replaceContra<B>(Unit{}, fmap([](const auto&) { return Unit{}; }, x));
}

// ---- Instances ------------------------------------------------------------------------------

template <class X>
struct ContravariantInstance<ConstBrand<X>> {
  template <class B, class Fn, class A>
  static Const<X, B> contramap(Fn&&, const Const<X, A>& c) {
    return {c.getConst};
  }
};
template <>
struct ContravariantInstance<ProxyBrand> {
  template <class B, class Fn, class A>
  static Proxy<B> contramap(Fn&&, const Proxy<A>&) {
    return {};
  }
};
template <class F, class G>
  requires Contravariant<F> && Contravariant<G>
struct ContravariantInstance<functor::ProductBrand<F, G>> {
  template <class B, class Fn, class A>
  static functor::Product<F, G, B> contramap(Fn&& f, const functor::Product<F, G, A>& x) {
    return {ContravariantInstance<F>::template contramap<B>(f, x.first), ContravariantInstance<G>::template contramap<B>(f, x.second)};
  }
};
template <class F, class G>
  requires Contravariant<F> && Contravariant<G>
struct ContravariantInstance<functor::SumBrand<F, G>> {
  template <class B, class Fn, class A>
  static functor::Sum<F, G, B> contramap(Fn&& f, const functor::Sum<F, G, A>& x) {
    using S = functor::Sum<F, G, B>;
    if (x.isInL()) return S::InL(ContravariantInstance<F>::template contramap<B>(f, x.inL()));
    return S::InR(ContravariantInstance<G>::template contramap<B>(f, x.inR()));
  }
};
// A Functor of a Contravariant: each inner value contramapped.
template <class F, class G>
  requires Functor<F> && Contravariant<G>
struct ContravariantInstance<ComposeBrand<F, G>> {
  template <class B, class Fn, class A>
  static Compose<F, G, B> contramap(Fn&& f, const Compose<F, G, A>& x) {
    return {platform::fmap([&f](const Apply<G, A>& g) { return ContravariantInstance<G>::template contramap<B>(f, g); }, x.getCompose)};
  }
};

}  // namespace platform
