#pragma once
// Index-passing instances (FunctorWithIndex, FoldableWithIndex, TraversableWithIndex of
// <Platform/Functor/WithIndex.hpp>) for boxed vectors (index Int, the position from 0 within
// the slice), Solo and Tagged (index Unit) and hash maps (index the key). The hash-map folds
// walk the trie's nodes themselves, in trie order, without building a list of entries.
//
//   #include <Data/Functor/WithIndex/Instances.hpp>
//   platform::imap([](std::int64_t i, const T& x) { ... }, vector);
//   platform::ifoldr([](const K& k, const V& v, B acc) { ... }, z, map);
//
// Include this header wherever these containers are used with the index-passing classes.
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/HashMap/Lazy.hpp"
#include "Data/Tagged.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Solo.hpp"
#include "Platform/Functor/Vector.hpp"
#include "Platform/Functor/WithIndex.hpp"
#include "Platform/Vector.hpp"

namespace data::functor::withindex::instances {

// The entries of a hash map in trie order (children by slot, collision pairs in array order),
// or, with Reverse, in the opposite order; the recursion follows the trie's depth, which the
// hash width bounds.
template <bool Reverse = false, class K, class V, class G>
void forEachEntry(const data::hashmap::internal::HashMap<K, V>& m, G& g) {
  using data::hashmap::internal::Kind;
  // Visits parts 0 .. n-1 of a node, or n-1 .. 0.
  auto each = [](std::int64_t n, auto&& visit) {
    if constexpr (Reverse) {
      for (std::int64_t i = n; i-- > 0;) visit(i);
    } else {
      for (std::int64_t i = 0; i < n; ++i) visit(i);
    }
  };
  switch (m.kind()) {
    case Kind::Empty: return;
    case Kind::Leaf: g(m.leaf().key, m.leaf().value); return;
    case Kind::Collision: {
      const auto ps = m.pairs();
      each(ps.length(), [&](std::int64_t i) { g(ps[i].key, ps[i].value); });
      return;
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const auto cs = m.children();
      each(cs.length(), [&](std::int64_t i) { forEachEntry<Reverse>(cs[i], g); });
      return;
    }
  }
}
// ifoldMap of a node: a Leaf is f k v alone; an array or collision node is each part combined
// with the fold of the parts after it, mempty after the last.
template <class M, class K, class V, class F>
M foldMapNode(const F& f, const data::hashmap::internal::HashMap<K, V>& m) {
  using data::hashmap::internal::Kind;
  switch (m.kind()) {
    case Kind::Empty: return platform::mempty<M>();
    case Kind::Leaf: return M(platform::invoke(f, m.leaf().key, m.leaf().value));
    case Kind::Collision: {
      const auto ps = m.pairs();
      M acc = platform::mempty<M>();
      for (std::int64_t i = ps.length(); i-- > 0;) acc = platform::mappend(M(platform::invoke(f, ps[i].key, ps[i].value)), std::move(acc));
      return acc;
    }
    default: {
      const auto cs = m.children();
      M acc = platform::mempty<M>();
      for (std::int64_t i = cs.length(); i-- > 0;) acc = platform::mappend(foldMapNode<M>(f, cs[i]), std::move(acc));
      return acc;
    }
  }
}

}  // namespace data::functor::withindex::instances

namespace platform {

// ---- Boxed vectors ------------------------------------------------------------------------------

template <> struct FunctorWithIndexInstance<BoxedVectorBrand> {
  using Index = std::int64_t;
  template <class Fn, class A>
  static auto imap(Fn&& f, const Vector<A>& v) {
    using B = std::decay_t<std::invoke_result_t<Fn&, const std::int64_t&, const A&>>;
    std::vector<B> out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(platform::invoke(f, static_cast<std::int64_t>(i), v[i]));
    return Vector<B>(std::move(out));
  }
};
template <> struct FoldableWithIndexInstance<BoxedVectorBrand> {
  // The values f(0, x0), f(1, x1), ... combined in index order, mempty for none.
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const Vector<A>& v) {
    using M = std::decay_t<std::invoke_result_t<Fn&, const std::int64_t&, const A&>>;
    M acc = mempty<M>();
    for (std::size_t i = v.size(); i-- > 0;) acc = mappend(M(platform::invoke(f, static_cast<std::int64_t>(i), v[i])), std::move(acc));
    return acc;
  }
  template <class Fn, class A>
  static auto ifoldMap_(Fn&& f, const Vector<A>& v) {
    using M = std::decay_t<std::invoke_result_t<Fn&, const std::int64_t&, const A&>>;
    M acc = mempty<M>();
    for (std::size_t i = 0; i < v.size(); ++i) acc = mappend(std::move(acc), M(platform::invoke(f, static_cast<std::int64_t>(i), v[i])));
    return acc;
  }
  template <class Fn, class Z, class A>
  static Z ifoldr(Fn&& f, Z z, const Vector<A>& v) {
    for (std::size_t i = v.size(); i-- > 0;) z = platform::invoke(f, static_cast<std::int64_t>(i), v[i], std::move(z));
    return z;
  }
  template <class Fn, class Z, class A>
  static Z ifoldr_(Fn&& f, Z z, const Vector<A>& v) { return ifoldr(f, std::move(z), v); }
  template <class Fn, class Z, class A>
  static Z ifoldl(Fn&& f, Z z, const Vector<A>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) z = platform::invoke(f, static_cast<std::int64_t>(i), std::move(z), v[i]);
    return z;
  }
  template <class Fn, class Z, class A>
  static Z ifoldl_(Fn&& f, Z z, const Vector<A>& v) { return ifoldl(f, std::move(z), v); }
};
template <> struct TraversableWithIndexInstance<BoxedVectorBrand> {
  // The elements as a list traversed from index 0, the results made a vector.
  template <class Fn, class A>
  static auto itraverse(Fn&& f, const Vector<A>& v) {
    const std::vector<A> list(v.begin(), v.end());
    auto t = itraverseListOff(0, std::forward<Fn>(f), list);
    using B = typename std::decay_t<decltype(t)>::value_type::value_type;
    return fmap([](std::vector<B> xs) { return Vector<B>(std::move(xs)); }, std::move(t));
  }
};

// ---- Solo and Tagged: one element, the unit index -------------------------------------------------

namespace detail {
// The index-passing records of a container of exactly one element, reached by Get.
template <class Brand, class Get, class Make>
struct OneElementWithIndex {
  template <class Fn, class T>
  static auto imap(Fn&& f, const T& t) { return Make{}(platform::invoke(f, Unit{}, Get{}(t))); }
  template <class Fn, class T>
  static auto ifoldMap(Fn&& f, const T& t) { return platform::invoke(f, Unit{}, Get{}(t)); }
  template <class Fn, class T>
  static auto ifoldMap_(Fn&& f, const T& t) {
    using M = std::decay_t<std::invoke_result_t<Fn&, const Unit&, decltype(Get{}(t))>>;
    return mappend(mempty<M>(), M(platform::invoke(f, Unit{}, Get{}(t))));
  }
  template <class Fn, class Z, class T>
  static Z ifoldr(Fn&& f, Z z, const T& t) { return platform::invoke(f, Unit{}, Get{}(t), std::move(z)); }
  template <class Fn, class Z, class T>
  static Z ifoldr_(Fn&& f, Z z, const T& t) { return platform::invoke(f, Unit{}, Get{}(t), std::move(z)); }
  template <class Fn, class Z, class T>
  static Z ifoldl(Fn&& f, Z z, const T& t) { return platform::invoke(f, Unit{}, std::move(z), Get{}(t)); }
  template <class Fn, class Z, class T>
  static Z ifoldl_(Fn&& f, Z z, const T& t) { return platform::invoke(f, Unit{}, std::move(z), Get{}(t)); }
  template <class Fn, class T>
  static auto itraverse(Fn&& f, const T& t) {
    return fmap([](auto b) { return Make{}(std::move(b)); }, platform::invoke(f, Unit{}, Get{}(t)));
  }
};
struct SoloGet {
  template <class A> const A& operator()(const Solo<A>& s) const noexcept { return s.getSolo; }
};
struct SoloMake {
  template <class B> Solo<B> operator()(B b) const { return Solo<B>{std::move(b)}; }
};
struct TaggedGet {
  template <class S, class A> const A& operator()(const data::tagged::Tagged<S, A>& t) const noexcept { return t.unTagged; }
};
template <class S> struct TaggedMake {
  template <class B> data::tagged::Tagged<S, B> operator()(B b) const { return data::tagged::Tagged<S, B>{std::move(b)}; }
};
}  // namespace detail

template <> struct FunctorWithIndexInstance<SoloBrand> : detail::OneElementWithIndex<SoloBrand, detail::SoloGet, detail::SoloMake> {
  using Index = Unit;
};
template <> struct FoldableWithIndexInstance<SoloBrand> : detail::OneElementWithIndex<SoloBrand, detail::SoloGet, detail::SoloMake> {};
template <> struct TraversableWithIndexInstance<SoloBrand> : detail::OneElementWithIndex<SoloBrand, detail::SoloGet, detail::SoloMake> {};

template <class S>
struct FunctorWithIndexInstance<data::tagged::TaggedBrand<S>>
    : detail::OneElementWithIndex<data::tagged::TaggedBrand<S>, detail::TaggedGet, detail::TaggedMake<S>> {
  using Index = Unit;
};
template <class S>
struct FoldableWithIndexInstance<data::tagged::TaggedBrand<S>>
    : detail::OneElementWithIndex<data::tagged::TaggedBrand<S>, detail::TaggedGet, detail::TaggedMake<S>> {};
template <class S>
struct TraversableWithIndexInstance<data::tagged::TaggedBrand<S>>
    : detail::OneElementWithIndex<data::tagged::TaggedBrand<S>, detail::TaggedGet, detail::TaggedMake<S>> {};

// ---- Hash maps: the key ---------------------------------------------------------------------------

template <class K> struct FunctorWithIndexInstance<data::hashmap::internal::HashMapBrand<K>> {
  using Index = K;
  template <class Fn, class V>
  static auto imap(Fn&& f, const data::hashmap::internal::HashMap<K, V>& m) { return data::hashmap::internal::mapWithKey(f, m); }
};
template <class K> struct FoldableWithIndexInstance<data::hashmap::internal::HashMapBrand<K>> {
  template <class Fn, class V>
  static auto ifoldMap(Fn&& f, const data::hashmap::internal::HashMap<K, V>& m) {
    using M = std::decay_t<std::invoke_result_t<Fn&, const K&, const V&>>;
    return data::functor::withindex::instances::foldMapNode<M>(f, m);
  }
  template <class Fn, class V>
  static auto ifoldMap_(Fn&& f, const data::hashmap::internal::HashMap<K, V>& m) {
    using M = std::decay_t<std::invoke_result_t<Fn&, const K&, const V&>>;
    M acc = mempty<M>();
    auto step = [&](const K& k, const V& v) { acc = mappend(std::move(acc), M(platform::invoke(f, k, v))); };
    data::functor::withindex::instances::forEachEntry(m, step);
    return acc;
  }
  template <class Fn, class Z, class V>
  static Z ifoldr(Fn&& f, Z z, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::foldrWithKey(f, std::move(z), m);
  }
  // From the last entry in trie order to the first.
  template <class Fn, class Z, class V>
  static Z ifoldr_(Fn&& f, Z z, const data::hashmap::internal::HashMap<K, V>& m) {
    auto step = [&](const K& k, const V& v) { z = platform::invoke(f, k, v, std::move(z)); };
    data::functor::withindex::instances::forEachEntry<true>(m, step);
    return z;
  }
  template <class Fn, class Z, class V>
  static Z ifoldl(Fn&& f, Z z, const data::hashmap::internal::HashMap<K, V>& m) { return ifoldl_(f, std::move(z), m); }
  template <class Fn, class Z, class V>
  static Z ifoldl_(Fn&& f, Z z, const data::hashmap::internal::HashMap<K, V>& m) {
    auto step = [&](const K& k, const V& v) { z = platform::invoke(f, k, std::move(z), v); };
    data::functor::withindex::instances::forEachEntry(m, step);
    return z;
  }
};
template <class K> struct TraversableWithIndexInstance<data::hashmap::internal::HashMapBrand<K>> {
  template <class Fn, class V>
  static auto itraverse(Fn&& f, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::traverseWithKey(f, m);
  }
};

}  // namespace platform
