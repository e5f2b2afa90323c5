#pragma once
// The value-strict interface over the same HashMap: every value an operation stores is
// evaluated first. For plain C++ values (always evaluated) it behaves as the lazy interface;
// the two differ where values are platform::Lazy<T>, which this interface forces before
// storing. Operations that store no values are the lazy module's, re-exported.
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

inline constexpr auto singleton = []<class K, class V>(K k, V v) {
  internal::detail::forceValue(v);
  return internal::singleton(std::move(k), std::move(v));
};
inline constexpr auto insert = []<class K, class V>(const internal::Id<K>& k, const internal::Id<V>& v, HashMap<K, V> m) {
  internal::detail::forceValue(v);
  return internal::insert(k, v, std::move(m));
};
inline constexpr auto unsafeInsert = []<class K, class V>(const internal::Id<K>& k, const internal::Id<V>& v, HashMap<K, V> m) {
  internal::detail::forceValue(v);
  return internal::unsafeInsert(k, v, std::move(m));
};
// f(new value, stored value), evaluated; x evaluated when it is stored.
inline constexpr auto insertWith = []<class K, class V, class F>(const F& f, const internal::Id<K>& k, const internal::Id<V>& x,
                                                                 const HashMap<K, V>& m) {
  internal::detail::forceValue(x);
  auto combine = [&f](const K&, const V& nv, const V& ov) { return internal::detail::strictValue<V>([&] { return f(nv, ov); }); };
  return internal::Ops<K, V>::insertWithGo(internal::hash(k), k, x, m, 0, combine);
};
inline constexpr auto adjust = []<class K, class V, class G>(const G& g, const internal::Id<K>& k, const HashMap<K, V>& m) {
  return internal::adjustU([&g](const V& y) { return internal::detail::strictValue<V>([&] { return g(y); }); }, k, m);
};
inline constexpr auto alter = []<class K, class V, class F>(const F& f, const internal::Id<K>& k, const HashMap<K, V>& m) {
  return internal::alter([&f](const std::optional<V>& y) {
    std::optional<V> r = f(y);
    if (r) internal::detail::forceValue(*r);
    return r;
  }, k, m);
};
inline constexpr auto update = []<class K, class V, class G>(const G& g, const internal::Id<K>& k, const HashMap<K, V>& m) {
  return alter([&g](const std::optional<V>& y) -> std::optional<V> {
    if (!y) return std::nullopt;
    return g(*y);
  }, k, m);
};
inline constexpr auto alterF = []<class FMap, class K, class V, class F>(const FMap& fmap, const F& f, const internal::Id<K>& k,
                                                                         const HashMap<K, V>& m) {
  return internal::alterF([&fmap](const auto& g, const auto& fx) {
    return fmap([g](const std::optional<V>& r) {
      if (r) internal::detail::forceValue(*r);
      return g(r);
    }, fx);
  }, f, k, m);
};
inline constexpr auto alterFEager = []<class FMap, class K, class V, class F>(const FMap& fmap, const F& f, const internal::Id<K>& k,
                                                                              const HashMap<K, V>& m) {
  return internal::alterFEager([&fmap](const auto& g, const auto& fx) {
    return fmap([g](const std::optional<V>& r) {
      if (r) internal::detail::forceValue(*r);
      return g(r);
    }, fx);
  }, f, k, m);
};
inline constexpr auto alterFWeird = []<class FMap, class P1, class P2, class K, class V, class F>(
                                        const FMap& fmap, const P1&, const P2&, const F& f, const internal::Id<K>& k,
                                        const HashMap<K, V>& m) { return alterFEager(fmap, f, k, m); };

// f(key, new value, stored value), evaluated; the new value evaluated too.
inline constexpr auto unsafeInsertWithKey = []<class K, class V, class F>(const F& f, const internal::Id<K>& k,
                                                                          const internal::Id<V>& v, HashMap<K, V> m) {
  internal::detail::forceValue(v);
  auto combine = [&f](const K& kk, const V& nv, const V& ov) {
    return internal::detail::strictValue<V>([&] { return f(kk, nv, ov); });
  };
  internal::Ops<K, V>::insertInPlace(internal::hash(k), k, v, m, 0, combine);
  return m;
};
inline constexpr auto fromList = []<std::ranges::input_range R>(R&& pairs) {
  using K = internal::detail::KeyOf<R>;
  using V = internal::detail::ValueOf<R>;
  HashMap<K, V> m;
  for (auto&& kv : pairs) {
    const auto& [k, v] = kv;
    internal::detail::forceValue(v);
    internal::Ops<K, V>::insertInPlace(internal::hash(k), k, v, m, 0, nullptr);
  }
  return m;
};
inline constexpr auto fromListWithKey = []<class G, std::ranges::input_range R>(const G& g, R&& pairs) {
  using K = internal::detail::KeyOf<R>;
  using V = internal::detail::ValueOf<R>;
  HashMap<K, V> m;
  for (auto&& kv : pairs) {
    const auto& [k, v] = kv;
    m = unsafeInsertWithKey(g, k, v, std::move(m));
  }
  return m;
};
inline constexpr auto fromListWith = []<class G, std::ranges::input_range R>(const G& g, R&& pairs) {
  using V = internal::detail::ValueOf<R>;
  return fromListWithKey([&g](const auto&, const V& nv, const V& ov) { return g(nv, ov); }, std::forward<R>(pairs));
};

// The value-strict collision update: for the first pair whose key equals k (k on the left),
// f(k, v, stored value) evaluated, stored under k; else (k, v) appended with v evaluated. v
// itself is evaluated only when it is appended.
inline constexpr auto updateOrSnocWithKey = []<class K, class V, class F>(const F& f, const internal::Id<K>& k,
                                                                          const internal::Id<V>& v, const Array<Leaf<K, V>>& a) {
  for (std::int64_t i = 0; i < a.length(); ++i) {
    if (k == a[i].key) return internal::array::update(a, i, Leaf<K, V>{k, internal::detail::strictValue<V>([&] { return f(k, v, a[i].value); })});
  }
  internal::detail::forceValue(v);
  return internal::array::snoc(a, Leaf<K, V>{k, v});
};
// `updateWith`: f(stored value) evaluated for the first pair whose key equals k, stored under
// k in a copy; without such a pair the array itself, f not called.
inline constexpr auto updateWith = []<class K, class V, class F>(const F& f, const internal::Id<K>& k, const Array<Leaf<K, V>>& a) {
  for (std::int64_t i = 0; i < a.length(); ++i) {
    if (k == a[i].key) return internal::array::update(a, i, Leaf<K, V>{k, internal::detail::strictValue<V>([&] { return f(a[i].value); })});
  }
  return a;
};

// f(first value, second value) for the keys of both: empty drops the key; every stored value
// is evaluated, those carried over from the first map too.
inline constexpr auto differenceWith = []<class K, class V, class W, class F>(const F& f, const HashMap<K, V>& a,
                                                                              const HashMap<K, W>& b) {
  HashMap<K, V> acc;
  internal::forEachWithKey(a, [&](const K& k, const V& v) {
    const W* w = internal::lookupU(k, b);
    if (!w) {
      internal::detail::forceValue(v);
      acc = internal::unsafeInsert(k, v, std::move(acc));
    } else if (std::optional<V> r = f(v, *w)) {
      internal::detail::forceValue(*r);
      acc = internal::unsafeInsert(k, *r, std::move(acc));
    }
  });
  return acc;
};

// The intersection walk with f called once per common key while the result is built, in trie
// order, its result evaluated before it is stored.
inline constexpr auto intersectionWithKey = []<class K, class V1, class V2, class F>(const F& f, const HashMap<K, V1>& a,
                                                                                     const HashMap<K, V2>& b) {
  using W = std::decay_t<std::invoke_result_t<const F&, const K&, const V1&, const V2&>>;
  return internal::walk::intersect<W, false>(
      [&f](const K& k, const V1& x, const V2& y) { return internal::detail::strictValue<W>([&] { return f(k, x, y); }); }, a, b);
};
inline constexpr auto intersectionWith = []<class K, class V1, class V2, class F>(const F& f, const HashMap<K, V1>& a,
                                                                                  const HashMap<K, V2>& b) {
  return intersectionWithKey([&f](const K&, const V1& x, const V2& y) { return f(x, y); }, a, b);
};

// The filtering rebuild with each new value evaluated before its Leaf or pair is built.
inline constexpr auto mapMaybeWithKey = []<class K, class V, class F>(const F& f, const HashMap<K, V>& m) {
  using W = typename std::decay_t<std::invoke_result_t<const F&, const K&, const V&>>::value_type;
  return internal::walk::mapMaybeGo<W>(f, [](W w) {
    internal::detail::forceValue(w);
    return w;
  }, m);
};
inline constexpr auto mapMaybe = []<class K, class V, class F>(const F& f, const HashMap<K, V>& m) {
  return mapMaybeWithKey([&f](const K&, const V& v) { return f(v); }, m);
};
// The traversal with every new value evaluated before it is stored.
inline constexpr auto traverseWithKey = []<class K, class V, class F>(const F& f, const HashMap<K, V>& m) {
  return internal::walk::traverseGo<true>(f, m);
};

// Mapping with every new value evaluated.
inline constexpr auto mapWithKey = []<class K, class V, class F>(const F& f, const HashMap<K, V>& m) {
  using W = std::decay_t<std::invoke_result_t<const F&, const K&, const V&>>;
  return internal::WalkOps<K, V>::template mapGo<W>(
      [&f](const K& k, const V& v) { return internal::detail::strictValue<W>([&] { return f(k, v); }); }, m);
};
inline constexpr auto map = []<class K, class V, class F>(const F& f, const HashMap<K, V>& m) {
  using W = std::decay_t<std::invoke_result_t<const F&, const V&>>;
  return internal::WalkOps<K, V>::template mapGo<W>(
      [&f](const K&, const V& v) { return internal::detail::strictValue<W>([&] { return f(v); }); }, m);
};
inline constexpr auto unionWithKey = []<class K, class V, class F>(const F& f, const HashMap<K, V>& a, const HashMap<K, V>& b) {
  return internal::UnionOps<K, V>::template go<false>(
      [&f](const K& k, const V& x, const V& y) { return internal::detail::strictValue<V>([&] { return f(k, x, y); }); }, 0, a, b);
};
inline constexpr auto unionWith = []<class K, class V, class F>(const F& f, const HashMap<K, V>& a, const HashMap<K, V>& b) {
  return unionWithKey([&f](const K&, const V& x, const V& y) { return f(x, y); }, a, b);
};

}  // namespace data::hashmap::internal::strict
