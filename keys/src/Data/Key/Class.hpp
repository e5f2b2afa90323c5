#pragma once
// The keyed class family of Data.Key: containers whose positions carry keys.
//
// Ten classes over type constructors (brands), in the family's class encoding: an instance
// trait per class, specialised per brand with static members named after the operations.
//
//   KeyOfInstance<F>::type             the one key type of F, shared by all ten classes
//   KeyedInstance<F>                   mapWithKey                       (Functor F)
//   ZipInstance<F>                     zipWith or zip; zap              (Functor F)
//   ZipWithKeyInstance<F>              zipWithKey, zapWithKey           (Keyed F, Zip F)
//   LookupInstance<F>                  lookup
//   IndexableInstance<F>               index                            (Lookup F)
//   AdjustableInstance<F>              adjust; replace                  (Functor F)
//   FoldableWithKeyInstance<F>         foldMapWithKey or foldrWithKey;
//                                      toKeyedList, foldlWithKey        (Foldable F)
//   FoldableWithKey1Instance<F>        foldMapWithKey1        (Foldable1 F, FoldableWithKey F)
//   TraversableWithKeyInstance<F>      traverseWithKey; mapWithKeyM
//                                      (Keyed F, FoldableWithKey F, Traversable F)
//   TraversableWithKey1Instance<F>     traverseWithKey1
//                          (Traversable1 F, FoldableWithKey1 F, TraversableWithKey F)
//
// The superclasses are the concepts' refinements, in the order above; an operation after a
// semicolon has a default in its function object below, so an instance gives it only to do
// better. Another library adds the instances of its own brand by specialising these traits
// (the members it gives are exactly the operations listed, with these argument orders).
//
// Usage:
//   data::key::mapWithKey([](std::int64_t i, int x) { return i * x; }, std::vector<int>{4, 5});
//   data::key::toKeyedList(m);   // the (key, value) pairs in fold order
#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Functor/WrappedMonad.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Monad.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Traversable.hpp"

namespace data::key {

using platform::Apply;
using platform::Brand1;
using platform::HasInstance;
using platform::NoInstance;

// ---- The key type ---------------------------------------------------------------------------
template <class F> struct KeyOfInstance : NoInstance {};
template <class F> using KeyOf = typename KeyOfInstance<F>::type;
// The key type of a container value.
template <class T> using KeyOfValue = KeyOf<Brand1<T>>;

// ---- The instance traits and their concepts -------------------------------------------------
template <class F> struct KeyedInstance : NoInstance {};
template <class F> struct ZipInstance : NoInstance {};
template <class F> struct ZipWithKeyInstance : NoInstance {};
template <class F> struct LookupInstance : NoInstance {};
template <class F> struct IndexableInstance : NoInstance {};
template <class F> struct AdjustableInstance : NoInstance {};
template <class F> struct FoldableWithKeyInstance : NoInstance {};
template <class F> struct FoldableWithKey1Instance : NoInstance {};
template <class F> struct TraversableWithKeyInstance : NoInstance {};
template <class F> struct TraversableWithKey1Instance : NoInstance {};

template <class F> concept HasKey = HasInstance<KeyOfInstance<F>>;
template <class F> concept Keyed = platform::Functor<F> && HasKey<F> && HasInstance<KeyedInstance<F>>;
template <class F> concept Zip = platform::Functor<F> && HasInstance<ZipInstance<F>>;
template <class F> concept ZipWithKey = Keyed<F> && Zip<F> && HasInstance<ZipWithKeyInstance<F>>;
template <class F> concept Lookup = HasKey<F> && HasInstance<LookupInstance<F>>;
template <class F> concept Indexable = Lookup<F> && HasInstance<IndexableInstance<F>>;
template <class F> concept Adjustable = platform::Functor<F> && HasKey<F> && HasInstance<AdjustableInstance<F>>;
template <class F> concept FoldableWithKey = platform::Foldable<F> && HasKey<F> && HasInstance<FoldableWithKeyInstance<F>>;
template <class F> concept FoldableWithKey1 =
  platform::Foldable1<F> && FoldableWithKey<F> && HasInstance<FoldableWithKey1Instance<F>>;
template <class F> concept TraversableWithKey =
  Keyed<F> && FoldableWithKey<F> && platform::Traversable<F> && HasInstance<TraversableWithKeyInstance<F>>;
template <class F> concept TraversableWithKey1 = platform::Traversable1<F> && FoldableWithKey1<F> &&
  TraversableWithKey<F> && HasInstance<TraversableWithKey1Instance<F>>;

namespace detail {
template <class T> using B1 = Brand1<std::remove_cvref_t<T>>;
template <class T> concept OfKeyed = platform::HasBrand1<T> && Keyed<B1<T>>;
template <class T> concept OfZip = platform::HasBrand1<T> && Zip<B1<T>>;
template <class T> concept OfZipWithKey = platform::HasBrand1<T> && ZipWithKey<B1<T>>;
template <class T> concept OfLookup = platform::HasBrand1<T> && Lookup<B1<T>>;
template <class T> concept OfIndexable = platform::HasBrand1<T> && Indexable<B1<T>>;
template <class T> concept OfAdjustable = platform::HasBrand1<T> && Adjustable<B1<T>>;
template <class T> concept OfFoldableWithKey = platform::HasBrand1<T> && FoldableWithKey<B1<T>>;
template <class T> concept OfFoldableWithKey1 = platform::HasBrand1<T> && FoldableWithKey1<B1<T>>;
template <class T> concept OfTraversableWithKey = platform::HasBrand1<T> && TraversableWithKey<B1<T>>;
template <class T> concept OfTraversableWithKey1 = platform::HasBrand1<T> && TraversableWithKey1<B1<T>>;
template <class T> using Elem = platform::ElementType<T>;
template <class T> using Key = KeyOf<B1<T>>;
template <class> inline constexpr bool missingBaseCase = false;
// What a function handed to a keyed operation returns for the given arguments, decayed.
template <class Fn, class... A> using Res = std::decay_t<std::invoke_result_t<Fn&, const A&...>>;
}  // namespace detail

// ---- Keyed ----------------------------------------------------------------------------------
struct MapWithKeyFn {
  template <class H, class T>
    requires detail::OfKeyed<T>
  auto operator()(H&& h, const T& x) const {
    return KeyedInstance<detail::B1<T>>::mapWithKey(std::forward<H>(h), x);
  }
};
inline constexpr MapWithKeyFn mapWithKey{};
// `<#$>`
inline constexpr MapWithKeyFn mapWithKeyOp{};
// keyed: each element paired with its key, key first.
struct KeyedFn {
  template <class T>
    requires detail::OfKeyed<T>
  auto operator()(const T& x) const {
    return MapWithKeyFn{}([](const auto& k, const auto& a) { return std::pair{k, a}; }, x);
  }
};
inline constexpr KeyedFn keyed{};

// ---- Zip ------------------------------------------------------------------------------------
struct ZipWithFn {
  template <class H, class T, class U>
    requires detail::OfZip<T>
  auto operator()(H&& h, const T& x, const U& y) const {
    using I = ZipInstance<detail::B1<T>>;
    if constexpr (requires { I::zipWith(h, x, y); }) {
      return I::zipWith(std::forward<H>(h), x, y);
    } else if constexpr (requires { I::zip(x, y); }) {
      return platform::fmap([&h](const auto& p) { return platform::invoke(h, p.first, p.second); }, I::zip(x, y));
    } else {
      static_assert(detail::missingBaseCase<T>, "a Zip instance gives zipWith or zip");
    }
  }
};
inline constexpr ZipWithFn zipWith{};
struct ZipFn {
  template <class T, class U>
    requires detail::OfZip<T>
  auto operator()(const T& x, const U& y) const {
    using I = ZipInstance<detail::B1<T>>;
    if constexpr (requires { I::zip(x, y); }) return I::zip(x, y);
    else return ZipWithFn{}([](const auto& a, const auto& b) { return std::pair{a, b}; }, x, y);
  }
};
inline constexpr ZipFn zip{};
struct ZapFn {
  template <class T, class U>
    requires detail::OfZip<T>
  auto operator()(const T& fs, const U& y) const {
    using I = ZipInstance<detail::B1<T>>;
    if constexpr (requires { I::zap(fs, y); }) return I::zap(fs, y);
    else return ZipWithFn{}([](const auto& g, const auto& a) { return platform::invoke(g, a); }, fs, y);
  }
};
inline constexpr ZapFn zap{};

// ---- ZipWithKey -----------------------------------------------------------------------------
struct ZipWithKeyFn {
  template <class H, class T, class U>
    requires detail::OfZipWithKey<T>
  auto operator()(H&& h, const T& x, const U& y) const {
    using I = ZipWithKeyInstance<detail::B1<T>>;
    if constexpr (requires { I::zipWithKey(h, x, y); }) {
      return I::zipWithKey(std::forward<H>(h), x, y);
    } else {
      // zap (mapWithKey h x) y
      using B = detail::Elem<U>;
      auto partial = MapWithKeyFn{}([&h](const auto& k, const auto& a) {
        return std::function<std::decay_t<std::invoke_result_t<H&, const detail::Key<T>&, const detail::Elem<T>&, const B&>>(const B&)>(
            [h, k, a](const B& b) { return platform::invoke(h, k, a, b); });
      }, x);
      return ZapFn{}(partial, y);
    }
  }
};
inline constexpr ZipWithKeyFn zipWithKey{};
struct ZapWithKeyFn {
  template <class T, class U>
    requires detail::OfZipWithKey<T>
  auto operator()(const T& fs, const U& y) const {
    using I = ZipWithKeyInstance<detail::B1<T>>;
    if constexpr (requires { I::zapWithKey(fs, y); }) return I::zapWithKey(fs, y);
    else return ZipWithKeyFn{}([](const auto& k, const auto& g, const auto& a) { return platform::invoke(g, k, a); }, fs, y);
  }
};
inline constexpr ZapWithKeyFn zapWithKey{};

// ---- Lookup and Indexable -------------------------------------------------------------------
struct LookupFn {
  template <class K, class T>
    requires detail::OfLookup<T>
  auto operator()(const K& k, const T& x) const {
    return LookupInstance<detail::B1<T>>::lookup(k, x);
  }
};
inline constexpr LookupFn lookup{};
struct IndexFn {
  template <class T, class K>
    requires detail::OfIndexable<T>
  auto operator()(const T& x, const K& k) const {
    return IndexableInstance<detail::B1<T>>::index(x, k);
  }
};
inline constexpr IndexFn index{};
// `!`: index, the container first.
inline constexpr IndexFn at{};
// lookupDefault: always present; the element is index x k, computed (and its failure raised)
// when it is forced.
struct LookupDefaultFn {
  template <class K, class T>
    requires detail::OfIndexable<T>
  auto operator()(const K& k, const T& x) const {
    using A = std::decay_t<decltype(IndexFn{}(x, k))>;
    return std::optional<platform::Lazy<A>>(platform::Lazy<A>::defer([k, x]() -> A { return IndexFn{}(x, k); }));
  }
};
inline constexpr LookupDefaultFn lookupDefault{};

// ---- Adjustable -----------------------------------------------------------------------------
struct AdjustFn {
  template <class H, class K, class T>
    requires detail::OfAdjustable<T>
  auto operator()(H&& h, const K& k, const T& x) const {
    return AdjustableInstance<detail::B1<T>>::adjust(std::forward<H>(h), k, x);
  }
};
inline constexpr AdjustFn adjust{};
struct ReplaceFn {
  template <class K, class V, class T>
    requires detail::OfAdjustable<T>
  auto operator()(const K& k, const V& v, const T& x) const {
    using I = AdjustableInstance<detail::B1<T>>;
    if constexpr (requires { I::replace(k, v, x); }) return I::replace(k, v, x);
    else return I::adjust([&v](const auto&) { return detail::Elem<T>(v); }, k, x);
  }
};
inline constexpr ReplaceFn replace{};

// ---- FoldableWithKey ------------------------------------------------------------------------
namespace detail {
// The (key, element) pairs in fold order, through whichever fold the instance gives.
template <class T> using Entry = std::pair<Key<T>, Elem<T>>;
template <class A> struct CollectEntries { std::vector<A> xs; };
}  // namespace detail
}  // namespace data::key

namespace platform {
template <class A> struct SemigroupInstance<data::key::detail::CollectEntries<A>> {
  static data::key::detail::CollectEntries<A> sappend(data::key::detail::CollectEntries<A> a, data::key::detail::CollectEntries<A> b) {
    if (a.xs.empty()) return b;
    a.xs.insert(a.xs.end(), std::make_move_iterator(b.xs.begin()), std::make_move_iterator(b.xs.end()));
    return a;
  }
};
template <class A> struct MonoidInstance<data::key::detail::CollectEntries<A>> {
  static data::key::detail::CollectEntries<A> mempty() { return {}; }
};
}  // namespace platform

namespace data::key {
namespace detail {
template <class T>
std::vector<Entry<T>> entries(const T& x) {
  using I = FoldableWithKeyInstance<B1<T>>;
  using E = Entry<T>;
  if constexpr (requires { I::toKeyedList(x); }) {
    return I::toKeyedList(x);
  } else if constexpr (requires { I::foldrWithKey([](const Key<T>&, const Elem<T>&, std::vector<E> v) { return v; }, std::vector<E>{}, x); }) {
    auto v = I::foldrWithKey([](const Key<T>& k, const Elem<T>& a, std::vector<E> acc) { acc.emplace_back(k, a); return acc; }, std::vector<E>{}, x);
    std::reverse(v.begin(), v.end());
    return v;
  } else if constexpr (requires { I::foldMapWithKey([](const Key<T>& k, const Elem<T>& a) { return CollectEntries<E>{{E{k, a}}}; }, x); }) {
    return I::foldMapWithKey([](const Key<T>& k, const Elem<T>& a) { return CollectEntries<E>{{E{k, a}}}; }, x).xs;
  } else {
    static_assert(missingBaseCase<T>, "a FoldableWithKey instance gives foldMapWithKey or foldrWithKey");
  }
}

// The two folds over the listed entries: from the last entry back, and from the first.
template <class H, class Z, class T>
Z foldrEntries(H& h, Z z, const T& x) {
  auto es = entries(x);
  for (auto it = es.rbegin(); it != es.rend(); ++it) z = platform::invoke(h, it->first, it->second, std::move(z));
  return z;
}
template <class H, class Z, class T>
Z foldlEntries(H& h, Z z, const T& x) {
  for (const auto& [k, a] : entries(x)) z = platform::invoke(h, std::move(z), k, a);
  return z;
}
}  // namespace detail

struct ToKeyedListFn {
  template <class T>
    requires detail::OfFoldableWithKey<T>
  auto operator()(const T& x) const { return detail::entries(x); }
};
inline constexpr ToKeyedListFn toKeyedList{};

// foldMapWithKey: h k1 x1 <> (h k2 x2 <> (... <> mempty)) in fold order.
struct FoldMapWithKeyFn {
  template <class H, class T>
    requires detail::OfFoldableWithKey<T>
  auto operator()(H&& h, const T& x) const {
    using I = FoldableWithKeyInstance<detail::B1<T>>;
    using M = std::decay_t<std::invoke_result_t<H&, const detail::Key<T>&, const detail::Elem<T>&>>;
    if constexpr (requires { I::foldMapWithKey(h, x); }) {
      return M(I::foldMapWithKey(std::forward<H>(h), x));
    } else {
      auto es = detail::entries(x);
      std::vector<M> ms;
      ms.reserve(es.size());
      for (const auto& [k, a] : es) ms.push_back(platform::invoke(h, k, a));
      M acc = platform::mempty<M>();
      for (auto it = ms.rbegin(); it != ms.rend(); ++it) acc = platform::mappend(std::move(*it), std::move(acc));
      return acc;
    }
  }
};
inline constexpr FoldMapWithKeyFn foldMapWithKey{};
// foldrWithKey: h k1 x1 (h k2 x2 (... (h kn xn z))); computed from the last entry back.
struct FoldrWithKeyFn {
  template <class H, class Z, class T>
    requires detail::OfFoldableWithKey<T>
  auto operator()(H&& h, Z z, const T& x) const {
    using I = FoldableWithKeyInstance<detail::B1<T>>;
    if constexpr (requires { I::foldrWithKey(h, z, x); }) {
      return I::foldrWithKey(std::forward<H>(h), std::move(z), x);
    } else {
      return detail::foldrEntries(h, std::move(z), x);
    }
  }
};
inline constexpr FoldrWithKeyFn foldrWithKey{};
// foldlWithKey: h (... (h (h z k1 x1) k2 x2) ...) kn xn.
struct FoldlWithKeyFn {
  template <class H, class Z, class T>
    requires detail::OfFoldableWithKey<T>
  auto operator()(H&& h, Z z, const T& x) const {
    using I = FoldableWithKeyInstance<detail::B1<T>>;
    if constexpr (requires { I::foldlWithKey(h, z, x); }) {
      return I::foldlWithKey(std::forward<H>(h), std::move(z), x);
    } else {
      return detail::foldlEntries(h, std::move(z), x);
    }
  }
};
inline constexpr FoldlWithKeyFn foldlWithKey{};

// ---- FoldableWithKey1 -----------------------------------------------------------------------
struct FoldMapWithKey1Fn {
  template <class H, class T>
    requires detail::OfFoldableWithKey1<T>
  auto operator()(H&& h, const T& x) const {
    return FoldableWithKey1Instance<detail::B1<T>>::foldMapWithKey1(std::forward<H>(h), x);
  }
};
inline constexpr FoldMapWithKey1Fn foldMapWithKey1{};

// ---- TraversableWithKey ---------------------------------------------------------------------
struct TraverseWithKeyFn {
  template <class H, class T>
    requires detail::OfTraversableWithKey<T>
  auto operator()(H&& h, const T& x) const {
    return TraversableWithKeyInstance<detail::B1<T>>::traverseWithKey(std::forward<H>(h), x);
  }
};
inline constexpr TraverseWithKeyFn traverseWithKey{};
// mapWithKeyM: traverseWithKey under the applicative view of the monad.
struct MapWithKeyMFn {
  template <class H, class T>
    requires detail::OfTraversableWithKey<T>
  auto operator()(H&& h, const T& x) const {
    using I = TraversableWithKeyInstance<detail::B1<T>>;
    if constexpr (requires { I::mapWithKeyM(h, x); }) {
      return I::mapWithKeyM(std::forward<H>(h), x);
    } else {
      return I::traverseWithKey([&h](const auto& k, const auto& a) { return platform::wrapMonad(platform::invoke(h, k, a)); }, x).unwrapMonad;
    }
  }
};
inline constexpr MapWithKeyMFn mapWithKeyM{};

// ---- TraversableWithKey1 --------------------------------------------------------------------
struct TraverseWithKey1Fn {
  template <class H, class T>
    requires detail::OfTraversableWithKey1<T>
  auto operator()(H&& h, const T& x) const {
    return TraversableWithKey1Instance<detail::B1<T>>::traverseWithKey1(std::forward<H>(h), x);
  }
};
inline constexpr TraverseWithKey1Fn traverseWithKey1{};

}  // namespace data::key
