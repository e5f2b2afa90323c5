#pragma once
// Two-argument wrappers built from functors and two-argument types, for the profunctor
// library and its neighbours (namespace platform::bifunctor, apart from the monoid wrappers
// platform::Product/platform::Sum and the functor product platform::functor::Product):
//   Product<P, Q, A, B>   constructor Pair: a P a b and a Q a b, in that order (fields first, second)
//   Sum<P, Q, A, B>       constructor L2 holding a P a b, or R2 holding a Q a b
//   Tannen<J, P, A, B>    one field runTannen: a J (P a b)
//   Clown<J, A, B>        one field runClown: a J a; B does not occur
//   Joker<J, A, B>        one field runJoker: a J b; A does not occur
//   Biff<P, J, K, A, B>   one field runBiff: a P (J a) (K b)
// P and Q are two-argument brands, J and K one-argument brands. The one-field wrappers have the
// representation of their field (sizeof equal; wrapping and unwrapping are moves).
//
// Also here: ProIn/ProOut, the two type arguments of a two-argument value (plain functions are
// the two-argument brand FunctionArrowBrand of Platform/Functor/Arrow.hpp).
//
// Natural transformations p :-> q (a function turning every P a b into a Q a b, whatever a and
// b) are generic callables: `[](auto x) { ... }` taking any Apply<P, A, B> and returning the
// Apply<Q, A, B> of the same A and B. The transformer classes and the adjunction functions of
// the profunctor library take and return them in this form.
//
//   using F = platform::FunctionArrowBrand;
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto both = platform::bifunctor::Pair(inc, inc);      // Product<F, F, int, int>
//   auto left = platform::bifunctor::Sum<F, F, int, int>::L2(inc);
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "Platform/Brand.hpp"
#include "Platform/Functional.hpp"

#include "Platform/Functor/Arrow.hpp"

namespace platform {

// The two type arguments of a two-argument value: for std::function<B(A)> A and B, for any
// other template over types its last two arguments.
template <class X>
struct ProArgs {};
template <class B, class A>
struct ProArgs<std::function<B(A)>> {
  using In = A;
  using Out = B;
};
template <template <class...> class T, class... Ts>
  requires(sizeof...(Ts) >= 2)
struct ProArgs<T<Ts...>> {
  using In = std::tuple_element_t<sizeof...(Ts) - 2, std::tuple<Ts...>>;
  using Out = std::tuple_element_t<sizeof...(Ts) - 1, std::tuple<Ts...>>;
};
template <class X>
using ProIn = typename ProArgs<std::remove_cvref_t<X>>::In;
template <class X>
using ProOut = typename ProArgs<std::remove_cvref_t<X>>::Out;

}  // namespace platform

namespace platform::bifunctor {

template <class P, class Q>
struct ProductBrand;
template <class P, class Q, class A, class B>
struct Product {
  Apply<P, A, B> first;
  Apply<Q, A, B> second;
  using Brand2 = ProductBrand<P, Q>;
};
// The constructor `Pair`; P, Q, A and B come from the two components.
template <class X, class Y>
  requires std::is_same_v<ProIn<X>, ProIn<Y>> && std::is_same_v<ProOut<X>, ProOut<Y>>
Product<Brand2<X>, Brand2<Y>, ProIn<X>, ProOut<X>> Pair(X x, Y y) {
  return {std::move(x), std::move(y)};
}

template <class P, class Q>
struct SumBrand;
template <class P, class Q, class A, class B>
class Sum {
 public:
  using Brand2 = SumBrand<P, Q>;
  using Left = Apply<P, A, B>;
  using Right = Apply<Q, A, B>;

  // The constructors `L2` and `R2`.
  static Sum L2(Left x) { return Sum(std::in_place_index<0>, std::move(x)); }
  static Sum R2(Right y) { return Sum(std::in_place_index<1>, std::move(y)); }

  bool isL2() const noexcept { return v_.index() == 0; }
  bool isR2() const noexcept { return v_.index() == 1; }
  // 0 for L2, 1 for R2.
  std::size_t index() const noexcept { return v_.index(); }
  const Left& l2() const& { return std::get<0>(v_); }
  Left&& l2() && { return std::get<0>(std::move(v_)); }
  const Right& r2() const& { return std::get<1>(v_); }
  Right&& r2() && { return std::get<1>(std::move(v_)); }

  // onL2(x) or onR2(y), whichever the value holds; both must return one type.
  template <class FL, class FR>
  auto match(FL&& onL2, FR&& onR2) const& {
    if (isL2()) return platform::invoke(onL2, l2());
    return platform::invoke(onR2, r2());
  }
  template <class FL, class FR>
  auto match(FL&& onL2, FR&& onR2) && {
    if (isL2()) return platform::invoke(onL2, std::move(*this).l2());
    return platform::invoke(onR2, std::move(*this).r2());
  }

 private:
  template <std::size_t I, class V>
  Sum(std::in_place_index_t<I> i, V&& v) : v_(i, std::forward<V>(v)) {}
  std::variant<Left, Right> v_;
};

template <class J, class P, class A, class B>
struct Tannen {
  Apply<J, Apply<P, A, B>> runTannen;
};
template <class J, class A, class B>
struct Clown {
  Apply<J, A> runClown;
};
template <class J, class A, class B>
struct Joker {
  Apply<J, B> runJoker;
};
template <class P, class J, class K, class A, class B>
struct Biff {
  Apply<P, Apply<J, A>, Apply<K, B>> runBiff;
};

template <class P, class Q>
struct ProductBrand {
  template <class A, class B>
  using apply = Product<P, Q, A, B>;
};
template <class P, class Q>
struct SumBrand {
  template <class A, class B>
  using apply = Sum<P, Q, A, B>;
};
template <class J, class P>
struct TannenBrand {
  template <class A, class B>
  using apply = Tannen<J, P, A, B>;
};
template <class J>
struct ClownBrand {
  template <class A, class B>
  using apply = Clown<J, A, B>;
};
template <class J>
struct JokerBrand {
  template <class A, class B>
  using apply = Joker<J, A, B>;
};
template <class P, class J, class K>
struct BiffBrand {
  template <class A, class B>
  using apply = Biff<P, J, K, A, B>;
};

}  // namespace platform::bifunctor

namespace platform {
template <class J, class P, class A, class B>
struct Brand2Of<bifunctor::Tannen<J, P, A, B>> {
  using type = bifunctor::TannenBrand<J, P>;
};
template <class J, class A, class B>
struct Brand2Of<bifunctor::Clown<J, A, B>> {
  using type = bifunctor::ClownBrand<J>;
};
template <class J, class A, class B>
struct Brand2Of<bifunctor::Joker<J, A, B>> {
  using type = bifunctor::JokerBrand<J>;
};
template <class P, class J, class K, class A, class B>
struct Brand2Of<bifunctor::Biff<P, J, K, A, B>> {
  using type = bifunctor::BiffBrand<P, J, K>;
};
}  // namespace platform
