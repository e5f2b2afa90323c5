#pragma once
// LazyNonEmpty<T>: a non-empty list whose tail is a LazyList<T>, so that it may be unbounded and
// its suffixes share their cells (taking the tail is O(1)). It is the non-empty list for walks
// that present every suffix, such as a comonad's `extend`; NonEmpty<T> (a head and a vector) is
// the non-empty list of finite, eagerly built values, and the two convert into each other.
//
//   auto xs = platform::LazyNonEmpty<int>{1, platform::LazyList<int>::iterate([](int x) { return x + 1; }, 2)};
//   xs.tail.take(3).toVector();  // {2, 3, 4}
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Functor.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/NonEmpty.hpp"

namespace platform {

struct LazyNonEmptyBrand;

template <class T>
struct LazyNonEmpty {
  T head;
  LazyList<T> tail;

  using Brand1 = LazyNonEmptyBrand;
  using value_type = T;

  static LazyNonEmpty fromNonEmpty(const NonEmpty<T>& xs) { return {xs.head, LazyList<T>::fromRange(xs.tail)}; }
  // The whole list (it must be finite).
  NonEmpty<T> toNonEmpty() const { return {head, tail.toVector()}; }
  std::vector<T> toVector() const {
    std::vector<T> out{head};
    for (const T& x : tail) out.push_back(x);
    return out;
  }
  // The list as a LazyList, head first.
  LazyList<T> toLazyList() const { return LazyList<T>::cons(head, tail); }
  // The first n elements (n >= 1), or all of them when there are fewer.
  NonEmpty<T> take(std::size_t n) const { return {head, tail.take(n == 0 ? 0 : n - 1).toVector()}; }
  friend bool operator==(const LazyNonEmpty& a, const LazyNonEmpty& b) { return a.head == b.head && a.tail == b.tail; }
};

struct LazyNonEmptyBrand {
  template <class A>
  using apply = LazyNonEmpty<A>;
};

// f is applied to the head at once and to each tail element when its cell is forced.
template <>
struct FunctorInstance<LazyNonEmptyBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const LazyNonEmpty<A>& xs) {
    using B = detail::ResultOf<Fn, A>;
    B h = platform::invoke(f, xs.head);
    return LazyNonEmpty<B>{std::move(h), xs.tail.map(std::forward<Fn>(f))};
  }
};

}  // namespace platform
