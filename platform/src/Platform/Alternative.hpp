#pragma once
// The Alternative class: empty<Brand, A>() and alt (`<|>`, also operator| for the types that
// enable it).
//
// An instance specialises AlternativeInstance<Brand> (the brand must be an Applicative) with
//   template <class A> static Apply<Brand, A> empty()
//   template <class A> static Apply<Brand, A> alt(Apply<Brand, A> a, const Apply<Brand, A>& b)
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"

namespace platform {

template <class F> struct AlternativeInstance : NoInstance {};

template <class F>
concept Alternative = Applicative<F> && HasInstance<AlternativeInstance<F>> &&
  requires(const Apply<F, archetype::A>& a) {
    { AlternativeInstance<F>::template empty<archetype::A>() } -> std::same_as<Apply<F, archetype::A>>;
    { AlternativeInstance<F>::alt(a, a) } -> std::same_as<Apply<F, archetype::A>>;
  };

// empty<Brand, A>(): the identity of alt.
template <class F, class A>
  requires Alternative<F>
constexpr Apply<F, A> empty() {
  return AlternativeInstance<F>::template empty<A>();
}

// `<|>`
struct AltFn {
  template <class X, class Y>
    requires std::same_as<std::remove_cvref_t<X>, std::remove_cvref_t<Y>> && HasBrand1<X> && Alternative<Brand1<X>>
  constexpr std::remove_cvref_t<X> operator()(X&& a, Y&& b) const {
    return AlternativeInstance<Brand1<X>>::alt(std::forward<X>(a), std::forward<Y>(b));
  }
};
inline constexpr AltFn alt{};

// operator| as `<|>` for a brand that opts in (a platform type where `|` reads as a choice).
// Standard types never opt in: std::optional and std::vector use alt.
template <class F> inline constexpr bool enableAltOperator = false;

template <class T>
  requires HasBrand1<T> && enableAltOperator<Brand1<T>> && Alternative<Brand1<T>>
constexpr T operator|(const T& a, const T& b) {
  return AlternativeInstance<Brand1<T>>::alt(a, b);
}

// ---- Instances ------------------------------------------------------------------------------
template <> struct AlternativeInstance<VectorBrand> {
  template <class A> static std::vector<A> empty() { return {}; }
  template <class A> static std::vector<A> alt(std::vector<A> a, const std::vector<A>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};
// The first present value.
template <> struct AlternativeInstance<OptionalBrand> {
  template <class A> static std::optional<A> empty() { return std::nullopt; }
  template <class A> static std::optional<A> alt(const std::optional<A>& a, const std::optional<A>& b) { return a ? a : b; }
};
// Lazy lists: lazy concatenation, also as operator|.
template <> struct AlternativeInstance<LazyListBrand> {
  template <class A> static LazyList<A> empty() { return {}; }
  template <class A> static LazyList<A> alt(const LazyList<A>& a, const LazyList<A>& b) { return a.append(b); }
};
template <> inline constexpr bool enableAltOperator<LazyListBrand> = true;
template <> struct AlternativeInstance<ProxyBrand> {
  template <class A> static Proxy<A> empty() { return {}; }
  template <class A> static Proxy<A> alt(Proxy<A>, Proxy<A>) { return {}; }
};

}  // namespace platform
