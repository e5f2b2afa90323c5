#pragma once
// The sum of two functors (module Data.Functor.Sum): functor::Sum<F, G, A> holds either an F a
// (constructor `InL`) or a G a (constructor `InR`), with its Functor, Foldable and Traversable
// instances (with Foldable1 and Traversable1 when both sides have them), each working on the
// side present with that side's instance. In namespace
// platform::functor, apart from the monoid wrapper platform::Sum.
//
//   using S = platform::functor::Sum<platform::OptionalBrand, platform::VectorBrand, int>;
//   S x = S::InR({1, 2});
//   platform::fmap([](int v) { return v * 2; }, x);   // InR {2, 4}
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Traversable.hpp"

namespace platform::functor {

template <class F, class G>
struct SumBrand;

template <class F, class G, class A>
struct Sum {
  std::variant<Apply<F, A>, Apply<G, A>> value;  // index 0: InL, index 1: InR
  using Brand1 = SumBrand<F, G>;

  static Sum InL(Apply<F, A> x) { return Sum{std::variant<Apply<F, A>, Apply<G, A>>(std::in_place_index<0>, std::move(x))}; }
  static Sum InR(Apply<G, A> y) { return Sum{std::variant<Apply<F, A>, Apply<G, A>>(std::in_place_index<1>, std::move(y))}; }
  bool isInL() const noexcept { return value.index() == 0; }
  bool isInR() const noexcept { return value.index() == 1; }
  // The side present; the other side throws std::bad_variant_access.
  const Apply<F, A>& inL() const { return std::get<0>(value); }
  const Apply<G, A>& inR() const { return std::get<1>(value); }
  bool operator==(const Sum&) const = default;
};

template <class F, class G>
struct SumBrand {
  template <class A>
  using apply = Sum<F, G, A>;
};

namespace detail {
// on(x) with the side present, wrapped back as InL or InR of the element type of its result.
template <class F, class G, class A, class L, class R>
auto sumEither(const Sum<F, G, A>& s, L&& onL, R&& onR) {
  if (s.isInL()) return std::forward<L>(onL)(s.inL());
  return std::forward<R>(onR)(s.inR());
}
}  // namespace detail

}  // namespace platform::functor

namespace platform {
template <class F, class G>
struct FunctorInstance<functor::SumBrand<F, G>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const functor::Sum<F, G, A>& x) {
    using S = functor::Sum<F, G, detail::ResultOf<Fn, A>>;
    return functor::detail::sumEither(x, [&](const auto& l) { return S::InL(platform::fmap(f, l)); },
                                      [&](const auto& r) { return S::InR(platform::fmap(f, r)); });
  }
};
template <class F, class G>
  requires Foldable<F> && Foldable<G>
struct FoldableInstance<functor::SumBrand<F, G>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const functor::Sum<F, G, A>& x) {
    return functor::detail::sumEither(x, [&](const auto& l) { return B(platform::foldr(f, std::move(z), l)); },
                                      [&](const auto& r) { return B(platform::foldr(f, std::move(z), r)); });
  }
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const functor::Sum<F, G, A>& x) {
    return functor::detail::sumEither(x, [&](const auto& l) { return B(platform::foldl(f, std::move(z), l)); },
                                      [&](const auto& r) { return B(platform::foldl(f, std::move(z), r)); });
  }
  template <class A>
  static std::int64_t length(const functor::Sum<F, G, A>& x) {
    return functor::detail::sumEither(x, [](const auto& l) { return std::int64_t(platform::length(l)); },
                                      [](const auto& r) { return std::int64_t(platform::length(r)); });
  }
};
template <class F, class G>
  requires Traversable<F> && Traversable<G>
struct TraversableInstance<functor::SumBrand<F, G>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const functor::Sum<F, G, A>& x) {
    using B = detail::TraverseElem<Fn, A>;
    using S = functor::Sum<F, G, B>;
    using R = decltype(platform::fmap([](Apply<F, B> l) { return S::InL(std::move(l)); }, platform::traverse(f, x.inL())));
    if (x.isInL()) return R(platform::fmap([](Apply<F, B> l) { return S::InL(std::move(l)); }, platform::traverse(f, x.inL())));
    return R(platform::fmap([](Apply<G, B> r) { return S::InR(std::move(r)); }, platform::traverse(f, x.inR())));
  }
};
template <class F, class G>
  requires Foldable1<F> && Foldable1<G>
struct Foldable1Instance<functor::SumBrand<F, G>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const functor::Sum<F, G, A>& x) {
    using M = decltype(platform::foldMap1(f, x.inL()));
    if (x.isInL()) return M(platform::foldMap1(f, x.inL()));
    return M(platform::foldMap1(f, x.inR()));
  }
};
template <class F, class G>
  requires Traversable1<F> && Traversable1<G>
struct Traversable1Instance<functor::SumBrand<F, G>> {
  template <class Fn, class A>
  static auto traverse1(Fn&& f, const functor::Sum<F, G, A>& x) {
    using B = detail::TraverseElem<Fn, A>;
    using S = functor::Sum<F, G, B>;
    using R = decltype(platform::fmap([](Apply<F, B> l) { return S::InL(std::move(l)); }, platform::traverse1(f, x.inL())));
    if (x.isInL()) return R(platform::fmap([](Apply<F, B> l) { return S::InL(std::move(l)); }, platform::traverse1(f, x.inL())));
    return R(platform::fmap([](Apply<G, B> r) { return S::InR(std::move(r)); }, platform::traverse1(f, x.inR())));
  }
};
}  // namespace platform
