#pragma once
// Data.Bifunctor.Swap: exchanging the two parameters of a two-parameter type, p a b to p b a.
//
// An instance specialises SwapInstance<P> (P a brand) with a static `swap`. Instances: pairs,
// platform::Either, and tuples of three to seven components, whose two parameters are their
// last two components (the leading ones belong to the type: `TupleBrand<A, B>` is (a, b, _, _)).
//
//   data::bifunctor::swap::swap(std::tuple{1, 2, 3});   // {1, 3, 2}
#include <concepts>
#include <cstddef>
#include <tuple>
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Either.hpp"

namespace data::bifunctor::swap {

template <class P>
struct SwapInstance : platform::NoInstance {};

template <class P>
concept Swap = platform::HasInstance<SwapInstance<P>> &&
               requires(platform::Apply<P, platform::archetype::A, platform::archetype::B> x) {
                 { SwapInstance<P>::swap(std::move(x)) } -> std::same_as<platform::Apply<P, platform::archetype::B, platform::archetype::A>>;
               };

// A tuple of the components Init..., then the two parameters.
template <class... Init>
struct TupleBrand {
  template <class A, class B>
  using apply = std::tuple<Init..., A, B>;
};

namespace detail {
template <class Seq, class Tuple>
struct InitBrand;
template <std::size_t... I, class Tuple>
struct InitBrand<std::index_sequence<I...>, Tuple> {
  using type = TupleBrand<std::tuple_element_t<I, Tuple>...>;
};
template <class X>
struct SwapBrandOf {
  using type = platform::Brand2<X>;
};
template <class... Ts>
  requires(sizeof...(Ts) >= 3 && sizeof...(Ts) <= 7)
struct SwapBrandOf<std::tuple<Ts...>> {
  using type = typename InitBrand<std::make_index_sequence<sizeof...(Ts) - 2>, std::tuple<Ts...>>::type;
};
}  // namespace detail

template <class X>
using SwapBrand = typename detail::SwapBrandOf<std::remove_cvref_t<X>>::type;

struct SwapFn {
  template <class X>
    requires Swap<SwapBrand<X>>
  constexpr auto operator()(X x) const {
    return SwapInstance<SwapBrand<X>>::swap(std::move(x));
  }
};
// p a b -> p b a
inline constexpr SwapFn swap{};

template <>
struct SwapInstance<platform::PairBrand> {
  template <class A, class B>
  static std::pair<B, A> swap(std::pair<A, B> x) {
    return {std::move(x.second), std::move(x.first)};
  }
};
template <>
struct SwapInstance<platform::EitherBrand> {
  template <class A, class B>
  static platform::Either<B, A> swap(platform::Either<A, B> x) {
    if (x.isLeft()) return platform::Either<B, A>::right(std::move(x).fromLeft());
    return platform::Either<B, A>::left(std::move(x).fromRight());
  }
};
template <class... Init>
  requires(sizeof...(Init) >= 1 && sizeof...(Init) <= 5)
struct SwapInstance<TupleBrand<Init...>> {
  template <class A, class B>
  static std::tuple<Init..., B, A> swap(std::tuple<Init..., A, B> x) {
    return swapLast(std::move(x), std::make_index_sequence<sizeof...(Init)>());
  }

 private:
  template <class A, class B, std::size_t... I>
  static std::tuple<Init..., B, A> swapLast(std::tuple<Init..., A, B>&& x, std::index_sequence<I...>) {
    constexpr std::size_t n = sizeof...(Init);
    return {std::get<I>(std::move(x))..., std::get<n + 1>(std::move(x)), std::get<n>(std::move(x))};
  }
};

}  // namespace data::bifunctor::swap
