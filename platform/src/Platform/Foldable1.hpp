#pragma once
// Foldable1 and Bifoldable1: folds over structures that hold at least one element, so that
// they need no starting value and never fail for want of one.
//
// A Foldable1 instance specialises Foldable1Instance<Brand> (the brand is also Foldable) with
//   template <class F, class A> static auto foldMap1(F&& f, const Apply<Brand, A>& t)
// (f's results combined with their semigroup's <>, left to right), and optionally foldrMap1,
// head and last. The other operations are defaults, in namespace platform::foldable1 (their
// names `head`, `last`, `maximum`, `minimum` would clash with the list operations):
//
//   foldable1::fold1(t)            foldable1::foldMap1(f, t)       foldable1::foldMap1_(f, t)
//   foldable1::toNonEmpty(t)       foldable1::head(t)              foldable1::last(t)
//   foldable1::maximum(t)          foldable1::minimum(t)
//   foldable1::foldrMap1(h, k, t)  the last element mapped by h, then k(x, acc) from the right
//   foldable1::foldlMap1(h, k, t)  the first element mapped by h, then k(acc, x) from the left
//   foldable1::foldrMap1_, foldable1::foldlMap1_   the same (every fold here is strict)
//
// maximum keeps a later element equal to the running one (max(acc, x) is x when acc <= x),
// minimum keeps the earlier one.
//
// A Bifoldable1 instance specialises Bifoldable1Instance<Brand> with bifoldMap1(f, g, p);
// `bifold1(p)` and `bifoldMap1(f, g, p)` dispatch to it.
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/Semigroup.hpp"

namespace platform {

template <class F> struct Foldable1Instance : NoInstance {};
template <class P> struct Bifoldable1Instance : NoInstance {};

template <class F>
concept Foldable1 = Foldable<F> && HasInstance<Foldable1Instance<F>>;
template <class P>
concept Bifoldable1 = HasInstance<Bifoldable1Instance<P>>;

namespace foldable1 {

namespace detail {
template <class T> using I1 = Foldable1Instance<Brand1<T>>;
}  // namespace detail

struct FoldMap1Fn {
  template <class Fn, class T>
    requires HasBrand1<T> && Foldable1<Brand1<T>>
  auto operator()(Fn&& f, const T& t) const {
    return detail::I1<T>::foldMap1(std::forward<Fn>(f), t);
  }
};
inline constexpr FoldMap1Fn foldMap1{};

// fold1 t: the elements combined with their own <>.
inline constexpr struct Fold1Fn {
  template <class T> auto operator()(const T& t) const {
    return foldMap1([](const auto& x) { return x; }, t);
  }
} fold1{};

// The elements as a non-empty list, in fold order.
inline constexpr struct ToNonEmptyFn {
  template <class T> NonEmpty<ElementType<T>> operator()(const T& t) const {
    using A = ElementType<T>;
    return foldMap1([](const A& x) { return NonEmpty<A>{x, {}}; }, t);
  }
} toNonEmpty{};

inline constexpr struct FoldrMap1Fn {
  template <class H, class K, class T> auto operator()(H&& h, K&& k, const T& t) const {
    if constexpr (requires { detail::I1<T>::foldrMap1(h, k, t); }) {
      return detail::I1<T>::foldrMap1(std::forward<H>(h), std::forward<K>(k), t);
    } else {
      const auto xs = toNonEmpty(t).toVector();
      using B = ::platform::detail::ResultOf<H, ElementType<T>>;
      B acc = std::invoke(h, xs.back());
      for (std::size_t i = xs.size() - 1; i-- > 0;) acc = B(std::invoke(k, xs[i], std::move(acc)));
      return acc;
    }
  }
} foldrMap1{}, foldrMap1_{};

inline constexpr struct FoldlMap1Fn {
  template <class H, class K, class T> auto operator()(H&& h, K&& k, const T& t) const {
    const NonEmpty<ElementType<T>> xs = toNonEmpty(t);
    using B = ::platform::detail::ResultOf<H, ElementType<T>>;
    B acc = std::invoke(h, xs.head);
    for (const auto& x : xs.tail) acc = B(std::invoke(k, std::move(acc), x));
    return acc;
  }
} foldlMap1{}, foldlMap1_{};

// foldMap1' : a left fold combining the running value and the next mapped element.
inline constexpr struct FoldMap1StrictFn {
  template <class Fn, class T> auto operator()(Fn&& f, const T& t) const {
    return foldlMap1(f, [&f](auto acc, const auto& x) { return sappend(std::move(acc), std::invoke(f, x)); }, t);
  }
} foldMap1_{};

inline constexpr struct HeadFn {
  template <class T> ElementType<T> operator()(const T& t) const {
    if constexpr (requires { detail::I1<T>::head(t); }) return detail::I1<T>::head(t);
    else return toNonEmpty(t).head;
  }
} head{};
inline constexpr struct LastFn {
  template <class T> ElementType<T> operator()(const T& t) const {
    if constexpr (requires { detail::I1<T>::last(t); }) return detail::I1<T>::last(t);
    else return toNonEmpty(t).last();
  }
} last{};

inline constexpr struct MaximumFn {
  template <class T> ElementType<T> operator()(const T& t) const {
    using A = ElementType<T>;
    return foldlMap1([](const A& x) { return x; }, [](A acc, const A& x) { return acc <= x ? x : acc; }, t);
  }
} maximum{};
inline constexpr struct MinimumFn {
  template <class T> ElementType<T> operator()(const T& t) const {
    using A = ElementType<T>;
    return foldlMap1([](const A& x) { return x; }, [](A acc, const A& x) { return acc <= x ? acc : x; }, t);
  }
} minimum{};

}  // namespace foldable1

// bifoldMap1 f g p / bifold1 p: the non-empty two-argument folds.
inline constexpr struct BifoldMap1Fn {
  template <class F, class G, class X>
    requires HasBrand2<X> && Bifoldable1<Brand2<X>>
  auto operator()(F&& f, G&& g, const X& x) const {
    return Bifoldable1Instance<Brand2<X>>::bifoldMap1(std::forward<F>(f), std::forward<G>(g), x);
  }
} bifoldMap1{};
inline constexpr struct Bifold1Fn {
  template <class X> auto operator()(const X& x) const {
    auto id = [](const auto& v) { return v; };
    return bifoldMap1(id, id, x);
  }
} bifold1{};

// ---- Instances ------------------------------------------------------------------------------

template <> struct Foldable1Instance<NonEmptyBrand> {
  template <class F, class A>
  static auto foldMap1(F&& f, const NonEmpty<A>& xs) {
    using M = detail::ResultOf<F, A>;
    M acc = std::invoke(f, xs.head);
    for (const A& x : xs.tail) acc = SemigroupInstance<M>::sappend(std::move(acc), M(std::invoke(f, x)));
    return acc;
  }
  template <class A> static A head(const NonEmpty<A>& xs) { return xs.head; }
  template <class A> static A last(const NonEmpty<A>& xs) { return xs.last(); }
};
template <> struct Foldable1Instance<IdentityBrand> {
  template <class F, class A>
  static auto foldMap1(F&& f, const Identity<A>& x) { return std::invoke(f, x.runIdentity); }
};

}  // namespace platform
