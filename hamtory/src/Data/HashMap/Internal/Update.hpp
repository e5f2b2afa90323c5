#pragma once
// The public writers: insertion, deletion, adjustment and alteration (persistent, and in place
// for a map given by rvalue), and the in-place bulk builders (fromList and its kin).
#include "Data/HashMap/Internal/Lookup.hpp"

namespace data::hashmap::internal {

// -- Insertion --
// A map given by rvalue that nobody else holds is updated in place; otherwise the path is copied.
// Every writer takes the map as `const HashMap&` (the path to the change is copied, the old
// version stays) or as `HashMap&&` (the caller gives the map up: the part of the path that
// nobody else holds is written in place). Both give the same trie.
inline constexpr struct InsertPrimeFn {
  template <class K, class V>
  HashMap<K, V> operator()(Hash h, const Id<K>& k, const Id<V>& v, const HashMap<K, V>& m) const {
    return Ops<K, V>::insertGo(h, k, v, m, 0);
  }
  template <class K, class V>
  HashMap<K, V> operator()(Hash h, const Id<K>& k, const Id<V>& v, HashMap<K, V>&& m) const {
    HashMap<K, V> r(std::move(m));
    Ops<K, V>::insertInPlace(h, k, v, r, 0, nullptr);
    return r;
  }
} insert_{};
inline constexpr struct InsertFn {
  template <class K, class V>
    requires HashableKey<K>
  HashMap<K, V> operator()(const Id<K>& k, const Id<V>& v, const HashMap<K, V>& m) const {
    return insert_(internal::hash(k), k, v, m);
  }
  template <class K, class V>
    requires HashableKey<K>
  HashMap<K, V> operator()(const Id<K>& k, const Id<V>& v, HashMap<K, V>&& m) const {
    return insert_(internal::hash(k), k, v, std::move(m));
  }
} insert{};
inline constexpr struct InsertNewKeyFn {
  template <class K, class V>
  auto operator()(Hash h, const Id<K>& k, const Id<V>& v, const HashMap<K, V>& m) const {
    return Ops<K, V>::insertNewKey(h, k, v, m, 0);
  }
} insertNewKey{};
inline constexpr struct InsertKeyExistsFn {
  template <class K, class V>
  auto operator()(std::int64_t p, Hash h, const Id<K>& k, const Id<V>& v,
                  const HashMap<K, V>& m) const {
    return Ops<K, V>::insertKeyExists(p, h, k, v, m, 0);
  }
} insertKeyExists{};
// f(key, new value, stored value) for an equal key; else the pair appended.
inline constexpr struct UpdateOrSnocWithKeyFn {
  template <class K, class V, class F>
  auto operator()(const F& f, const Id<K>& k, const Id<V>& v,
                  const ArrayView<Leaf<K, V>>& a) const {
    return Ops<K, V>::updateOrSnocWithKey(f, k, v, a);
  }
} updateOrSnocWithKey{};
// `updateWith#`: g(stored value) for an equal key; the array itself when absent or identical.
inline constexpr struct UpdateWithUnboxedFn {
  template <class K, class V, class G>
  auto operator()(const G& g, const Id<K>& k, const Array<Leaf<K, V>>& a) const {
    for (std::int64_t i = 0; i < a.length(); ++i) {
      if (k == a[i].key) {
        V r(g(a[i].value));
        if (detail::sameValue(r, a[i].value)) return a;
        return array::update(a, i, Leaf<K, V>{k, std::move(r)});
      }
    }
    return a;
  }
} updateWithU{};
// a's pairs, those whose key is also in b combined as f(a's key, a's value, b's value), then
// b's other pairs in b's order.
inline constexpr struct UpdateOrConcatWithKeyFn {
  template <class K, class V, class F>
  auto operator()(const F& f, const ArrayView<Leaf<K, V>>& a,
                  const ArrayView<Leaf<K, V>>& b) const {
    const std::int64_t n = a.length(), mlen = b.length();
    std::vector<std::int64_t> found(static_cast<std::size_t>(mlen), -1);
    std::int64_t extra = 0;
    for (std::int64_t j = 0; j < mlen; ++j) {
      if (auto i = Ops<K, V>::indexOf(b[j].key, a)) found[static_cast<std::size_t>(j)] = *i;
      else ++extra;
    }
    std::vector<Leaf<K, V>> out(a.begin(), a.end());
    out.reserve(static_cast<std::size_t>(n + extra));
    for (std::int64_t j = 0; j < mlen; ++j) {
      const std::int64_t i = found[static_cast<std::size_t>(j)];
      if (i >= 0) out[static_cast<std::size_t>(i)] = Leaf<K, V>{a[i].key, V(f(a[i].key, a[i].value, b[j].value))};
      else out.push_back(b[j]);
    }
    return array::fromList<Leaf<K, V>>(n + extra, std::move(out));
  }
} updateOrConcatWithKey{};
// r(a's value, b's value) for every key of a, which must all be in b.
inline constexpr struct SubsetArrayFn {
  template <class K, class V1, class V2, class R>
  auto operator()(const R& r, const ArrayView<Leaf<K, V1>>& a,
                  const ArrayView<Leaf<K, V2>>& b) const {
    if (a.length() > b.length()) return false;
    for (const auto& pa : a) {
      const Leaf<K, V2>* hit = nullptr;
      for (const auto& pb : b)
        if (pa.key == pb.key) {
          hit = &pb;
          break;
        }
      if (!hit || !r(pa.value, hit->value)) return false;
    }
    return true;
  }
} subsetArray{};
template <class E>
Array<E> update32(const Array<E>& a, std::int64_t i, E x) {
  return array::update(a, i, std::move(x));
}
template <class E>
Array<E> update32M(const Array<E>& a, std::int64_t i, E x) {
  return array::update(a, i, std::move(x));
}
template <class E, class G>
Array<E> update32With_(const Array<E>& a, std::int64_t i, G&& g) {
  return array::updateWith_(a, i, std::forward<G>(g));
}

// -- Deletion --
inline constexpr struct DeleteFn {
  // `delete`
  template <class K, class V>
    requires HashableKey<K>
  HashMap<K, V> operator()(const Id<K>& k, const HashMap<K, V>& m) const {
    return Ops<K, V>::deleteGo(internal::hash(k), k, m, 0);
  }
  template <class K, class V>
    requires HashableKey<K>
  HashMap<K, V> operator()(const Id<K>& k, HashMap<K, V>&& m) const {
    return (*this)(internal::hash(k), k, std::move(m));
  }
  // `delete'`: with a precomputed hash word.
  template <class K, class V>
  HashMap<K, V> operator()(Hash h, const Id<K>& k, const HashMap<K, V>& m) const {
    return Ops<K, V>::deleteGo(h, k, m, 0);
  }
  template <class K, class V>
  HashMap<K, V> operator()(Hash h, const Id<K>& k, HashMap<K, V>&& m) const {
    HashMap<K, V> r(std::move(m));
    Ops<K, V>::deleteInPlace(h, k, r, 0);
    return r;
  }
} delete_{};
inline constexpr struct DeleteKeyExistsFn {
  template <class K, class V>
  auto operator()(std::int64_t p, Hash h, const Id<K>& k, const HashMap<K, V>& m) const {
    (void)k;
    return Ops<K, V>::deleteKeyExists(p, h, m, 0);
  }
} deleteKeyExists{};

// -- Alteration --
// f(optional stored value) -> optional new value, the new value through the value policy's
// fresh (the strict interface evaluates it) before it is stored.
template <class Values>
struct AlterOp {
  template <class K, class V, class F>
    requires HashableKey<K>
  HashMap<K, V> operator()(const F& f, const Id<K>& k, const HashMap<K, V>& m) const {
    const Hash h = internal::hash(k);
    auto found = Ops<K, V>::lookupRecordCollisionU(h, k, m);
    if (!found.pair) {
      const std::optional<V> nothing;
      std::optional<V> r = decide(f, nothing);
      if (!r) return m;
      return Ops<K, V>::insertNewKey(h, k, *r, m, 0);
    }
    std::optional<V> r = decide(f, std::optional<V>(found.pair->value));
    if (!r) return Ops<K, V>::deleteKeyExists(found.position, h, m, 0);
    if (detail::sameValue(*r, found.pair->value)) return m;
    return Ops<K, V>::insertKeyExists(found.position, h, k, *r, m, 0);
  }
  template <class K, class V, class F>
    requires HashableKey<K>
  HashMap<K, V> operator()(const F& f, const Id<K>& k, HashMap<K, V>&& m) const {
    HashMap<K, V> t(std::move(m));
    const Hash h = internal::hash(k);
    auto found = Ops<K, V>::lookupRecordCollisionU(h, k, t);
    if (!found.pair) {
      const std::optional<V> nothing;
      if (std::optional<V> r = decide(f, nothing)) Ops<K, V>::insertInPlace(h, k, *r, t, 0, nullptr);
      return t;
    }
    std::optional<V> r = decide(f, std::optional<V>(found.pair->value));
    if (!r) Ops<K, V>::deleteInPlace(h, k, t, 0);
    else if (!detail::sameValue(*r, found.pair->value)) Ops<K, V>::insertInPlace(h, k, *r, t, 0, nullptr);
    return t;
  }

 private:
  template <class F, class V>
  static std::optional<V> decide(const F& f, const std::optional<V>& y) {
    std::optional<V> r = f(y);
    if (r) (void)Values::fresh(*r);
    return r;
  }
};
using AlterFn = AlterOp<detail::LazyValues>;
inline constexpr AlterFn alter{};
// g(stored value) -> optional new value.
template <class Values>
struct UpdateOp {
  template <class K, class V, class G>
    requires HashableKey<K>
  HashMap<K, V> operator()(const G& g, const Id<K>& k, const HashMap<K, V>& m) const {
    return AlterOp<Values>{}(lift<V>(g), k, m);
  }
  template <class K, class V, class G>
    requires HashableKey<K>
  HashMap<K, V> operator()(const G& g, const Id<K>& k, HashMap<K, V>&& m) const {
    return AlterOp<Values>{}(lift<V>(g), k, std::move(m));
  }

 private:
  template <class V, class G>
  static auto lift(const G& g) {
    return [&g](const std::optional<V>& y) -> std::optional<V> {
      if (!y) return std::nullopt;
      return g(*y);
    };
  }
};
using UpdateFn = UpdateOp<detail::LazyValues>;
inline constexpr UpdateFn update{};
// `adjust#`: g(stored value) -> new value; the map itself when absent or identical.
inline constexpr struct AdjustUnboxedFn {
  template <class K, class V, class G>
    requires HashableKey<K>
  auto operator()(const G& g, const Id<K>& k, const HashMap<K, V>& m) const {
    return Ops<K, V>::adjustGo(internal::hash(k), k, g, m, 0);
  }
  template <class K, class V, class G>
    requires HashableKey<K>
  HashMap<K, V> operator()(const G& g, const Id<K>& k, HashMap<K, V>&& m) const {
    HashMap<K, V> t(std::move(m));
    Ops<K, V>::adjustInPlace(internal::hash(k), k, g, t, 0);
    return t;
  }
} adjustU{};
// g(stored value), stored under the given key, through the value policy: for the lazy
// interface a Lazy applying g on demand (for Lazy values), the nodes kept where nothing
// changed; for the strict one g's result evaluated, every node on the search path new (the
// map itself only when the search ends at the root).
template <class Values>
struct AdjustOp {
  template <class K, class V, class G>
    requires HashableKey<K>
  HashMap<K, V> operator()(const G& g, const Id<K>& k, const HashMap<K, V>& m) const {
    return Ops<K, V>::template adjustGo<Values::copiesPath>(
        internal::hash(k), k, [&g](const V& y) { return Values::template apply<V>(g, y); }, m, 0);
  }
  template <class K, class V, class G>
    requires HashableKey<K>
  HashMap<K, V> operator()(const G& g, const Id<K>& k, HashMap<K, V>&& m) const {
    return adjustU([&g](const V& y) { return Values::template apply<V>(g, y); }, k, std::move(m));
  }
};
using AdjustFn = AdjustOp<detail::LazyValues>;
inline constexpr AdjustFn adjust{};
inline constexpr struct InsertModifyingFn {
  template <class K, class V, class G>
    requires HashableKey<K>
  auto operator()(const Id<V>& x, const G& g, const Id<K>& k,
                  const HashMap<K, V>& m) const {
    return Ops<K, V>::insertModifying(internal::hash(k), k, x, g, m, 0);
  }
  template <class K, class V, class G>
    requires HashableKey<K>
  HashMap<K, V> operator()(const Id<V>& x, const G& g, const Id<K>& k, HashMap<K, V>&& m) const {
    HashMap<K, V> t(std::move(m));
    Ops<K, V>::insertInPlace(internal::hash(k), k, x, t, 0, [&g](const K&, const V&, const V& y) { return g(y); });
    return t;
  }
} insertModifying{};
// f(new value, stored value) for a present key, through the value policy (see AdjustOp); for
// an absent key the new value (evaluated first, for the strict interface). The map given by
// rvalue is the lazy interface's: the strict one has its own (Strict.hpp).
template <class Values>
struct InsertWithOp {
  template <class K, class V, class F>
    requires HashableKey<K>
  HashMap<K, V> operator()(const F& f, const Id<K>& k, const Id<V>& v, const HashMap<K, V>& m) const {
    auto g = [&f](const K&, const V& n, const V& o) { return Values::template apply<V>(f, n, o); };
    using Ops_ = Ops<K, V>;
    return Ops_::insertWalk(internal::hash(k), k, v, m, 0, typename Ops_::template Combined<decltype(g), Values>{g});
  }
  template <class K, class V, class F>
    requires HashableKey<K>
  HashMap<K, V> operator()(const F& f, const Id<K>& k, const Id<V>& v, HashMap<K, V>&& m) const {
    return insertModifying(v, [&f, &v](const V& y) { return Values::template apply<V>(f, v, y); }, k, std::move(m));
  }
};
using InsertWithFn = InsertWithOp<detail::LazyValues>;
inline constexpr InsertWithFn insertWith{};

// alterF over any functor: `fmap(g, fx)` is the functor's map operation, f(optional stored
// value) returns the functor value of the decision; a decided value goes through the value
// policy's fresh before the map is rebuilt with it.
template <class Values>
struct AlterFOp {
  template <class FMap, class K, class V, class F>
    requires HashableKey<K>
  auto operator()(const FMap& fmap, const F& f, const Id<K>& k, const HashMap<K, V>& m) const {
    const Hash h = internal::hash(k);
    std::optional<V> mv = lookup_(h, k, m);
    const bool present = mv.has_value();
    return fmap([h, k, m, present](const std::optional<V>& r) -> HashMap<K, V> {
      if (r) return insert_(h, k, Values::fresh(*r), m);
      if (!present) return m;
      return delete_(h, k, m);
    }, f(mv));
  }
};
using AlterFFn = AlterFOp<detail::LazyValues>;
inline constexpr AlterFFn alterF{};
template <class Values>
struct AlterFEagerOp {
  template <class FMap, class K, class V, class F>
    requires HashableKey<K>
  auto operator()(const FMap& fmap, const F& f, const Id<K>& k, const HashMap<K, V>& m) const {
    const Hash h = internal::hash(k);
    auto found = Ops<K, V>::lookupRecordCollisionU(h, k, m);
    if (!found.pair) {
      const std::optional<V> nothing;
      return fmap([h, k, m](const std::optional<V>& r) -> HashMap<K, V> {
        if (!r) return m;
        return Ops<K, V>::insertNewKey(h, k, Values::fresh(*r), m, 0);
      }, f(nothing));
    }
    const V y = found.pair->value;
    const std::int64_t p = found.position;
    return fmap([h, k, m, y, p](const std::optional<V>& r) -> HashMap<K, V> {
      if (!r) return Ops<K, V>::deleteKeyExists(p, h, m, 0);
      (void)Values::fresh(*r);
      if (detail::sameValue(*r, y)) return m;
      return Ops<K, V>::insertKeyExists(p, h, k, *r, m, 0);
    }, f(std::optional<V>(y)));
  }
};
using AlterFEagerFn = AlterFEagerOp<detail::LazyValues>;
inline constexpr AlterFEagerFn alterFEager{};
// The two probes are ignored.
template <class Values>
struct AlterFWeirdOp {
  template <class FMap, class P1, class P2, class K, class V, class F>
  auto operator()(const FMap& fmap, const P1&, const P2&, const F& f, const Id<K>& k, const HashMap<K, V>& m) const {
    return AlterFEagerOp<Values>{}(fmap, f, k, m);
  }
};
using AlterFWeirdFn = AlterFWeirdOp<detail::LazyValues>;
inline constexpr AlterFWeirdFn alterFWeird{};

// -- In-place bulk building --
// Writes into nodes of m that nobody else holds (reference count one), copies the rest.
inline constexpr struct UnsafeInsertFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const Id<K>& k, const Id<V>& v, HashMap<K, V> m) const {
    Ops<K, V>::insertInPlace(internal::hash(k), k, v, m, 0, nullptr);
    return m;
  }
} unsafeInsert{};
// f(key, new value, stored value) for a present key.
inline constexpr struct UnsafeInsertWithKeyFn {
  template <class K, class V, class F>
    requires HashableKey<K>
  auto operator()(const F& f, const Id<K>& k, const Id<V>& v,
                  HashMap<K, V> m) const {
    Ops<K, V>::insertInPlace(internal::hash(k), k, v, m, 0, f);
    return m;
  }
} unsafeInsertWithKey{};

namespace detail {
template <class R>
using PairOf = std::ranges::range_value_t<R>;
template <class R>
using KeyOf = std::decay_t<std::tuple_element_t<0, PairOf<R>>>;
template <class R>
using ValueOf = std::decay_t<std::tuple_element_t<1, PairOf<R>>>;
}  // namespace detail

namespace detail {
// The pairs inserted in order into a map only this builder holds, each value through the
// value policy's fresh first; combine as insertInPlace takes it.
template <class Values = LazyValues, class R, class Combine>
HashMap<KeyOf<R>, ValueOf<R>> buildInPlace(R&& pairs, const Combine& combine) {
  using K = KeyOf<R>;
  using V = ValueOf<R>;
  HashMap<K, V> m;
  for (auto&& kv : pairs) {
    const auto& [k, v] = kv;
    Ops<K, V>::insertInPlace(internal::hash(k), k, Values::fresh(v), m, 0, combine);
  }
  Ops<K, V>::trimRooms(m);
  return m;
}
}  // namespace detail

// A map of (key, value) pairs; for equal keys the later pair wins.
inline constexpr struct FromListFn {
  template <std::ranges::input_range R>
    requires HashableKey<detail::KeyOf<R>>
  auto operator()(R&& pairs) const {
    return detail::buildInPlace(std::forward<R>(pairs), nullptr);
  }
} fromList{};
// g(new, stored) for a repeated key (a Lazy applying it, for Lazy values).
inline constexpr struct FromListWithFn {
  template <class G, std::ranges::input_range R>
    requires HashableKey<detail::KeyOf<R>>
  auto operator()(const G& g, R&& pairs) const {
    using K = detail::KeyOf<R>;
    using V = detail::ValueOf<R>;
    auto combine = [&g](const K&, const V& nv, const V& ov) { return detail::LazyValues::apply<V>(g, nv, ov); };
    return detail::buildInPlace(std::forward<R>(pairs), combine);
  }
} fromListWith{};
inline constexpr struct FromListWithKeyFn {
  template <class G, std::ranges::input_range R>
    requires HashableKey<detail::KeyOf<R>>
  auto operator()(const G& g, R&& pairs) const {
    using K = detail::KeyOf<R>;
    using V = detail::ValueOf<R>;
    auto combine = [&g](const K& k, const V& nv, const V& ov) { return detail::LazyValues::apply<V>(g, k, nv, ov); };
    return detail::buildInPlace(std::forward<R>(pairs), combine);
  }
} fromListWithKey{};

}  // namespace data::hashmap::internal
