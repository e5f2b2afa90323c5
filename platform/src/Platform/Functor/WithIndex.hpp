#pragma once
// The index-passing classes: a container whose elements each have an index (a position, a key,
// the unit value for a one-element container), mapped, folded and traversed with it.
//
//   FunctorWithIndexInstance<F>:     using Index; imap(f, t)          f(i, x)
//   FoldableWithIndexInstance<F>:    ifoldr(f, z, t)                  f(i, x, acc)
//                                    optionally ifoldMap, ifoldMap_ (ifoldMap'), ifoldl
//                                    (f(i, acc, x)), ifoldr_ (ifoldr'), ifoldl_ (ifoldl')
//   TraversableWithIndexInstance<F>: itraverse(f, t)                  f(i, x) an action
// The function objects `imap`, `ifoldMap`, `ifoldMap_`, `ifoldr`, `ifoldl`, `ifoldr_`,
// `ifoldl_` and `itraverse` dispatch to the instance and supply the missing folds (the strict
// forms are the plain ones where the instance has no strict form of its own). The applicative of
// `itraverse` is the brand of f's result. Instances here: std::vector (index Int, the position)
// and std::optional (index Unit); `itraverseListOff` traverses a list from a starting index.
#include <cstdint>
#include <utility>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Core.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Traversable.hpp"

namespace platform {

template <class F> struct FunctorWithIndexInstance : NoInstance {};
template <class F> struct FoldableWithIndexInstance : NoInstance {};
template <class F> struct TraversableWithIndexInstance : NoInstance {};

template <class F> concept FunctorWithIndex = Functor<F> && HasInstance<FunctorWithIndexInstance<F>> &&
                                              requires { typename FunctorWithIndexInstance<F>::Index; };
template <class F> concept FoldableWithIndex = Foldable<F> && HasInstance<FoldableWithIndexInstance<F>>;
template <class F> concept TraversableWithIndex =
    FunctorWithIndex<F> && FoldableWithIndex<F> && Traversable<F> && HasInstance<TraversableWithIndexInstance<F>>;

template <class F> using IndexOf = typename FunctorWithIndexInstance<F>::Index;

struct IMapFn {
  template <class Fn, class T>
    requires FunctorWithIndex<Brand1<T>>
  auto operator()(Fn&& f, const T& t) const { return FunctorWithIndexInstance<Brand1<T>>::imap(std::forward<Fn>(f), t); }
};
inline constexpr IMapFn imap{};

struct IFoldrFn {
  template <class Fn, class Z, class T>
    requires FoldableWithIndex<Brand1<T>>
  auto operator()(Fn&& f, Z z, const T& t) const { return FoldableWithIndexInstance<Brand1<T>>::ifoldr(f, std::move(z), t); }
};
inline constexpr IFoldrFn ifoldr{};

struct IFoldr_Fn {
  template <class Fn, class Z, class T>
    requires FoldableWithIndex<Brand1<T>>
  auto operator()(Fn&& f, Z z, const T& t) const {
    using I = FoldableWithIndexInstance<Brand1<T>>;
    if constexpr (requires { I::ifoldr_(f, std::move(z), t); }) return I::ifoldr_(f, std::move(z), t);
    else return I::ifoldr(f, std::move(z), t);
  }
};
// ifoldr' (strict right fold with index).
inline constexpr IFoldr_Fn ifoldr_{};

struct IFoldlFn {
  template <class Fn, class Z, class T>
    requires FoldableWithIndex<Brand1<T>>
  Z operator()(Fn&& f, Z z, const T& t) const {
    using I = FoldableWithIndexInstance<Brand1<T>>;
    if constexpr (requires { I::ifoldl(f, std::move(z), t); }) {
      return I::ifoldl(f, std::move(z), t);
    } else {
      // The entries, collected by the right fold (which meets the last one first), then a loop.
      using Ix = IndexOf<Brand1<T>>;
      using E = ElementType<T>;
      std::vector<std::pair<Ix, const E*>> steps;
      I::ifoldr([&](const Ix& i, const E& x, Unit u) {
        steps.emplace_back(i, &x);
        return u;
      }, Unit{}, t);
      for (auto it = steps.rbegin(); it != steps.rend(); ++it) z = platform::invoke(f, it->first, std::move(z), *it->second);
      return z;
    }
  }
};
inline constexpr IFoldlFn ifoldl{};

struct IFoldl_Fn {
  template <class Fn, class Z, class T>
    requires FoldableWithIndex<Brand1<T>>
  Z operator()(Fn&& f, Z z, const T& t) const {
    using I = FoldableWithIndexInstance<Brand1<T>>;
    if constexpr (requires { I::ifoldl_(f, std::move(z), t); }) return I::ifoldl_(f, std::move(z), t);
    else return IFoldlFn{}(f, std::move(z), t);
  }
};
// ifoldl' (strict left fold with index).
inline constexpr IFoldl_Fn ifoldl_{};

struct IFoldMapFn {
  template <class Fn, class T>
    requires FoldableWithIndex<Brand1<T>>
  auto operator()(Fn&& f, const T& t) const {
    using I = FoldableWithIndexInstance<Brand1<T>>;
    using Ix = IndexOf<Brand1<T>>;
    if constexpr (requires { I::ifoldMap(f, t); }) {
      return I::ifoldMap(f, t);
    } else {
      using M = std::decay_t<decltype(platform::invoke(f, std::declval<const Ix&>(), *std::begin(t)))>;
      return I::ifoldr([&](const Ix& i, const auto& x, M acc) { return mappend(platform::invoke(f, i, x), std::move(acc)); },
                       mempty<M>(), t);
    }
  }
};
inline constexpr IFoldMapFn ifoldMap{};

struct IFoldMap_Fn {
  template <class Fn, class T>
    requires FoldableWithIndex<Brand1<T>>
  auto operator()(Fn&& f, const T& t) const {
    using I = FoldableWithIndexInstance<Brand1<T>>;
    using Ix = IndexOf<Brand1<T>>;
    if constexpr (requires { I::ifoldMap_(f, t); }) {
      return I::ifoldMap_(f, t);
    } else {
      using M = std::decay_t<decltype(platform::invoke(f, std::declval<const Ix&>(), *std::begin(t)))>;
      return IFoldl_Fn{}([&](const Ix& i, M acc, const auto& x) { return mappend(std::move(acc), platform::invoke(f, i, x)); },
                         mempty<M>(), t);
    }
  }
};
// ifoldMap' (strict accumulation, from the left).
inline constexpr IFoldMap_Fn ifoldMap_{};

struct ITraverseFn {
  template <class Fn, class T>
    requires TraversableWithIndex<Brand1<T>>
  auto operator()(Fn&& f, const T& t) const {
    return TraversableWithIndexInstance<Brand1<T>>::itraverse(std::forward<Fn>(f), t);
  }
};
inline constexpr ITraverseFn itraverse{};

// itraverseListOff(start, f, xs): the actions f(start + k, x_k) in order, giving the list of
// their results.
template <class Fn, class A>
auto itraverseListOff(std::int64_t start, Fn&& f, const std::vector<A>& xs) {
  std::vector<std::int64_t> ixs(xs.size());
  for (std::size_t k = 0; k < xs.size(); ++k) ixs[k] = start + static_cast<std::int64_t>(k);
  return traverse([&](std::int64_t i) { return platform::invoke(f, i, xs[static_cast<std::size_t>(i - start)]); }, ixs);
}

// ---- Lists: the position from 0 -------------------------------------------------------------------

template <> struct FunctorWithIndexInstance<VectorBrand> {
  using Index = std::int64_t;
  template <class Fn, class A>
  static auto imap(Fn&& f, const std::vector<A>& xs) {
    std::vector<std::decay_t<std::invoke_result_t<Fn&, const std::int64_t&, const A&>>> out;
    out.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) out.push_back(platform::invoke(f, static_cast<std::int64_t>(i), xs[i]));
    return out;
  }
};
template <> struct FoldableWithIndexInstance<VectorBrand> {
  template <class Fn, class Z, class A>
  static Z ifoldr(Fn&& f, Z z, const std::vector<A>& xs) {
    for (std::size_t i = xs.size(); i-- > 0;) z = platform::invoke(f, static_cast<std::int64_t>(i), xs[i], std::move(z));
    return z;
  }
  template <class Fn, class Z, class A>
  static Z ifoldl(Fn&& f, Z z, const std::vector<A>& xs) {
    for (std::size_t i = 0; i < xs.size(); ++i) z = platform::invoke(f, static_cast<std::int64_t>(i), std::move(z), xs[i]);
    return z;
  }
};
template <> struct TraversableWithIndexInstance<VectorBrand> {
  template <class Fn, class A>
  static auto itraverse(Fn&& f, const std::vector<A>& xs) { return itraverseListOff(0, std::forward<Fn>(f), xs); }
};

// ---- Optional values: the unit index ---------------------------------------------------------------

template <> struct FunctorWithIndexInstance<OptionalBrand> {
  using Index = Unit;
  template <class Fn, class A>
  static auto imap(Fn&& f, const std::optional<A>& x) {
    using B = std::decay_t<std::invoke_result_t<Fn&, const Unit&, const A&>>;
    return x ? std::optional<B>(platform::invoke(f, Unit{}, *x)) : std::optional<B>();
  }
};
template <> struct FoldableWithIndexInstance<OptionalBrand> {
  template <class Fn, class Z, class A>
  static Z ifoldr(Fn&& f, Z z, const std::optional<A>& x) {
    return x ? Z(platform::invoke(f, Unit{}, *x, std::move(z))) : z;
  }
};
template <> struct TraversableWithIndexInstance<OptionalBrand> {
  template <class Fn, class A>
  static auto itraverse(Fn&& f, const std::optional<A>& x) {
    return traverse([&](const A& a) { return platform::invoke(f, Unit{}, a); }, x);
  }
};

}  // namespace platform
