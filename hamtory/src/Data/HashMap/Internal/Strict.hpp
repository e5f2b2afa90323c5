#pragma once
// The value-strict interface over the same HashMap: every value an operation stores is
// evaluated first. For plain C++ values (always evaluated) it behaves as the lazy interface;
// the two differ where values are platform::Lazy<T>, which this interface forces before
// storing. Operations that store no values are the lazy module's, re-exported; most of the
// others are the lazy operations' templates instantiated with detail::StrictValues (the value
// policy); the rest (unsafeInsertWithKey, fromListWithKey, updateWith) evaluate
// what they store in a step of their own.
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Ops.hpp"

namespace data::hashmap::internal::strict {

// Re-exported unchanged.
using internal::Absent;
using internal::Array;
using internal::at;
using internal::atMaybe;
using internal::bitmapIndexedOrFull;
using internal::compare;
using internal::max;
using internal::min;
using internal::delete_;
using internal::deleteKeyExists;
using internal::elem;
using internal::elems;
using internal::empty;
using internal::equalKeys;
using internal::findWithDefault;
using internal::foldl;
using internal::foldl_;
using internal::foldlWithKey;
using internal::foldlWithKey_;
using internal::foldr;
using internal::foldr_;
using internal::foldrWithKey;
using internal::foldrWithKey_;
using internal::forEachWithKey;
using internal::HashMap;
using internal::HashableKey;
using internal::keys;
using internal::Kind;
using internal::L;
using internal::Leaf;
using internal::lookup;
using internal::lookup_;
using internal::lookupDefault;
using internal::lookupRecordCollision;
using internal::lookupRecordCollisionU;
using internal::lookupU;
using internal::member;
using internal::null;
using internal::Present;
using internal::size;
using internal::toList;
using internal::union_;
using internal::ops::unions;
using internal::ops::intersection;
using internal::ops::isSubmapOf;
using internal::ops::isSubmapOfBy;
using internal::ops::filter;
using internal::ops::filterWithKey;
using internal::difference;
using internal::compose;
using internal::mapKeys;
using internal::equal1;
using internal::foldMapWithKey;
using internal::foldr1;
using internal::foldl1;
using internal::replaceAll;
using internal::lookupResToMaybe;
using internal::insertNewKey;
using internal::insertKeyExists;
using internal::updateOrConcatWithKey;
using internal::bogusU;
using internal::test_bottom;

// Evaluating it raises "Data.HashMap.alterF internal error: impossible adjust".
[[noreturn]] void impossibleAdjust();

inline constexpr struct SingletonFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(K k, V v) const {
    internal::detail::forceValue(v);
    return internal::singleton(std::move(k), std::move(v));
  }
} singleton{};
inline constexpr struct InsertFn {
  template <class K, class V>
    requires HashableKey<K>
  HashMap<K, V> operator()(const internal::Id<K>& k, const internal::Id<V>& v, const HashMap<K, V>& m) const {
    internal::detail::forceValue(v);
    return internal::insert(k, v, m);
  }
  template <class K, class V>
    requires HashableKey<K>
  HashMap<K, V> operator()(const internal::Id<K>& k, const internal::Id<V>& v, HashMap<K, V>&& m) const {
    internal::detail::forceValue(v);
    return internal::insert(k, v, std::move(m));
  }
} insert{};
inline constexpr struct UnsafeInsertFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const internal::Id<K>& k, const internal::Id<V>& v, HashMap<K, V> m) const {
    internal::detail::forceValue(v);
    return internal::unsafeInsert(k, v, std::move(m));
  }
} unsafeInsert{};
// The alterations with the decided value evaluated before it is stored.
using AlterFn = internal::AlterOp<internal::detail::StrictValues>;
inline constexpr AlterFn alter{};
using UpdateFn = internal::UpdateOp<internal::detail::StrictValues>;
inline constexpr UpdateFn update{};
using AlterFFn = internal::AlterFOp<internal::detail::StrictValues>;
inline constexpr AlterFFn alterF{};
using AlterFEagerFn = internal::AlterFEagerOp<internal::detail::StrictValues>;
inline constexpr AlterFEagerFn alterFEager{};
using AlterFWeirdFn = internal::AlterFWeirdOp<internal::detail::StrictValues>;
inline constexpr AlterFWeirdFn alterFWeird{};

// For a present key f(key, new value, stored value), evaluated; for an absent key the new
// value, evaluated. The new value is evaluated only where it is stored, so an f that ignores
// it never sees it evaluated. A stored Lazy shares its cell with v, so forcing v once the
// walk is done (f was never called) evaluates exactly the stored value.
inline constexpr struct UnsafeInsertWithKeyFn {
  template <class K, class V, class F>
    requires HashableKey<K>
  auto operator()(const F& f, const internal::Id<K>& k,
                  const internal::Id<V>& v, HashMap<K, V> m) const {
    bool combined = false;
    auto combine = [&f, &combined](const K& kk, const V& nv, const V& ov) {
      combined = true;
      return internal::detail::strictValue<V>([&] { return f(kk, nv, ov); });
    };
    HashMap<K, V> r = internal::unsafeInsertWithKey(combine, k, v, std::move(m));
    if (!combined) internal::detail::forceValue(v);
    return r;
  }
} unsafeInsertWithKey{};
inline constexpr struct FromListFn {
  template <std::ranges::input_range R>
    requires HashableKey<internal::detail::KeyOf<R>>
  auto operator()(R&& pairs) const {
    return internal::detail::buildInPlace<internal::detail::StrictValues>(std::forward<R>(pairs), nullptr);
  }
} fromList{};
inline constexpr struct FromListWithKeyFn {
  template <class G, std::ranges::input_range R>
    requires HashableKey<internal::detail::KeyOf<R>>
  auto operator()(const G& g, R&& pairs) const {
    using K = internal::detail::KeyOf<R>;
    using V = internal::detail::ValueOf<R>;
    HashMap<K, V> m;
    for (auto&& kv : pairs) {
      const auto& [k, v] = kv;
      m = unsafeInsertWithKey(g, k, v, std::move(m));
    }
    internal::Ops<K, V>::trimRooms(m);
    return m;
  }
} fromListWithKey{};
inline constexpr struct FromListWithFn {
  template <class G, std::ranges::input_range R>
    requires HashableKey<internal::detail::KeyOf<R>>
  auto operator()(const G& g, R&& pairs) const {
    using V = internal::detail::ValueOf<R>;
    return fromListWithKey([&g](const auto&, const V& nv, const V& ov) { return g(nv, ov); }, std::forward<R>(pairs));
  }
} fromListWith{};

// The value-strict collision update: for the first pair whose key equals k (k on the left),
// f(k, v, stored value) evaluated, stored under k; else (k, v) appended with v evaluated. v
// itself is evaluated only when it is appended.
inline constexpr struct UpdateOrSnocWithKeyFn {
  template <class K, class V, class F>
  Array<Leaf<K, V>> operator()(const F& f, const internal::Id<K>& k, const internal::Id<V>& v, const Array<Leaf<K, V>>& a) const {
    using Values = internal::detail::StrictValues;
    return internal::Ops<K, V>::template updateOrSnocWithKey<Values>(
        [&f](const K& kk, const V& n, const V& o) { return Values::apply<V>(f, kk, n, o); }, k, v, a);
  }
} updateOrSnocWithKey{};
// `updateWith`: f(stored value) evaluated for the first pair whose key equals k, stored under
// k in a copy; without such a pair the array itself, f not called.
inline constexpr struct UpdateWithFn {
  template <class K, class V, class F>
  auto operator()(const F& f, const internal::Id<K>& k, const Array<Leaf<K, V>>& a) const {
    for (std::int64_t i = 0; i < a.length(); ++i) {
      if (k == a[i].key) return internal::array::update(a, i, Leaf<K, V>{k, internal::detail::strictValue<V>([&] { return f(a[i].value); })});
    }
    return a;
  }
} updateWith{};

// f(first value, second value) for the keys of both: empty drops the key; every stored value
// is evaluated, those carried over from the first map too.
using DifferenceWithFn = internal::DifferenceWithOp<internal::detail::StrictValues>;
inline constexpr DifferenceWithFn differenceWith{};

// f(key, first value, second value) for the common keys, evaluated.
using IntersectionWithKeyFn = internal::ops::IntersectionWithKeyOp<internal::detail::StrictValues>;
inline constexpr IntersectionWithKeyFn intersectionWithKey{};
inline constexpr struct IntersectionWithFn {
  template <class K, class V1, class V2, class F>
  auto operator()(const F& f, const HashMap<K, V1>& a,
                  const HashMap<K, V2>& b) const {
    return intersectionWithKey([&f](const K&, const V1& x, const V2& y) { return f(x, y); }, a, b);
  }
} intersectionWith{};

// The filtering rebuild with each new value evaluated before its Leaf or pair is built.
using MapMaybeWithKeyFn = internal::MapMaybeWithKeyOp<internal::detail::StrictValues>;
inline constexpr MapMaybeWithKeyFn mapMaybeWithKey{};
using MapMaybeFn = internal::MapMaybeOp<internal::detail::StrictValues>;
inline constexpr MapMaybeFn mapMaybe{};
// The traversal with every new value evaluated before it is stored.
using TraverseWithKeyFn = internal::TraverseWithKeyOp<internal::detail::StrictValues>;
inline constexpr TraverseWithKeyFn traverseWithKey{};

// Mapping with every new value evaluated, in trie order; the same shape, every node new.
using MapWithKeyFn = internal::MapWithKeyOp<internal::detail::StrictValues>;
inline constexpr MapWithKeyFn mapWithKey{};
using MapFn = internal::MapOp<internal::detail::StrictValues>;
inline constexpr MapFn map{};
// f(key, first value, second value) for a key in both, evaluated.
using UnionWithKeyFn = internal::UnionWithKeyOp<internal::detail::StrictValues>;
inline constexpr UnionWithKeyFn unionWithKey{};
inline constexpr struct UnionWithFn {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& a, const HashMap<K, V>& b) const {
    return unionWithKey([&f](const K&, const V& x, const V& y) { return f(x, y); }, a, b);
  }
  template <class K, class V, class F>
  HashMap<K, V> operator()(const F& f, HashMap<K, V>&& a, const HashMap<K, V>& b) const {
    return unionWithKey([&f](const K&, const V& x, const V& y) { return f(x, y); }, std::move(a), b);
  }
} unionWith{};

// f(new value, stored value) for a present key, evaluated, under the given key; otherwise x,
// evaluated. Every node on the path is new. A map given by rvalue is updated in place.
struct InsertWithFn : internal::InsertWithOp<internal::detail::StrictValues> {
  using InsertWithOp::operator();
  template <class K, class V, class F>
    requires HashableKey<K>
  HashMap<K, V> operator()(const F& f, const internal::Id<K>& k, const internal::Id<V>& x, HashMap<K, V>&& m) const {
    return unsafeInsertWithKey([&f](const K&, const V& n, const V& o) { return f(n, o); }, k, x, std::move(m));
  }
};
inline constexpr InsertWithFn insertWith{};
// g(stored value), evaluated, under the given key. For an absent key the map itself only when
// the search ends at the root; otherwise the nodes on the path are new copies.
using AdjustFn = internal::AdjustOp<internal::detail::StrictValues>;
inline constexpr AdjustFn adjust{};

}  // namespace data::hashmap::internal::strict
