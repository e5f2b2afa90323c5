#pragma once
// Foldable1 and Bifoldable1: folds over structures that hold at least one element, so that
// they need no starting value and never fail for want of one.
//
// The classes themselves (Foldable1Instance, Bifoldable1Instance, foldMap1, fold1, bifoldMap1)
// are those of Platform/Functor/Semigroupoid.hpp; an instance may add foldrMap1, head and last.
// This header adds the derived operations, in namespace platform::foldable1 (their names
// `head`, `last`, `maximum`, `minimum` would clash with the list operations):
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
// `bifold1(p)` combines both sides of a Bifoldable1 value with their own <>.
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/Semigroup.hpp"

namespace platform {

namespace foldable1 {

namespace detail {
template <class T> using I1 = Foldable1Instance<Brand1<T>>;
}  // namespace detail

using ::platform::fold1;
using ::platform::foldMap1;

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
      B acc = platform::invoke(h, xs.back());
      for (std::size_t i = xs.size() - 1; i-- > 0;) acc = B(platform::invoke(k, xs[i], std::move(acc)));
      return acc;
    }
  }
} foldrMap1{}, foldrMap1_{};

inline constexpr struct FoldlMap1Fn {
  template <class H, class K, class T> auto operator()(H&& h, K&& k, const T& t) const {
    const NonEmpty<ElementType<T>> xs = toNonEmpty(t);
    using B = ::platform::detail::ResultOf<H, ElementType<T>>;
    B acc = platform::invoke(h, xs.head);
    for (const auto& x : xs.tail) acc = B(platform::invoke(k, std::move(acc), x));
    return acc;
  }
} foldlMap1{}, foldlMap1_{};

// foldMap1' : a left fold combining the running value and the next mapped element.
inline constexpr struct FoldMap1StrictFn {
  template <class Fn, class T> auto operator()(Fn&& f, const T& t) const {
    return foldlMap1(f, [&f](auto acc, const auto& x) { return sappend(std::move(acc), platform::invoke(f, x)); }, t);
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

// bifold1 p: both sides combined with their own <>.
inline constexpr struct Bifold1Fn {
  template <class X> auto operator()(const X& x) const {
    auto id = [](const auto& v) { return v; };
    return bifoldMap1(id, id, x);
  }
} bifold1{};

}  // namespace platform
