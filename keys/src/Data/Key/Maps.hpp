/*
 * Gives ordered maps and bounded arrays their key-aware map, lookup, update, fold and traversal
 * operations, as static functions that take the container by const reference and return a new
 * value. The map code walks entries in key order, and its zip merges two such walks. The array
 * code lists the indices from the bounds and counts a storage position beside them, so both must
 * run in the same order. Traversals are handed to ListOps, which works on a plain vector, and fmap
 * then puts the vector of results back into a map or array inside the effect.
 */
#pragma once
// Keyed instances of the ordered map Map<K, V> (keys in ascending order; IntMap is Map<Int, V>,
// so ascending signed order) and of the index-bounded Array<I, E> (indices in the order of the
// index class's range over the bounds).
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Key/Class.hpp"
#include "Data/Key/Sequences.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Containers.hpp"

namespace data::key {

template <class K> struct KeyOfInstance<platform::MapBrand<K>> { using type = K; };
template <class I> struct KeyOfInstance<platform::ArrayBrand<I>> { using type = I; };

// ---- Maps -----------------------------------------------------------------------------------
template <class K>
struct MapInstance {
  template <class A> using M = platform::Map<K, A>;
  template <class H, class A> static auto mapWithKey(H&& h, const M<A>& m) {
    M<detail::Res<H, K, A>> out;
    for (const auto& [k, v] : m) out.insert(k, platform::invoke(h, k, v));
    return out;
  }
  // The keys present in both, values combined first map first.
  template <class H, class A, class B> static auto zipWithKey(H&& h, const M<A>& a, const M<B>& b) {
    // A merge of two ascending walks, linear in the two sizes together. The side with the smaller
    // key steps forward, and a key equal on both sides is emitted and steps both. With keys
    // {1,3,5} and {3,4,5}, 1 is skipped, 3 is emitted, 4 is skipped and 5 is emitted. The merge is
    // correct only while both maps iterate in the order of operator<.
    M<detail::Res<H, K, A, B>> out;
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
      if (i->first < j->first) ++i;
      else if (j->first < i->first) ++j;
      else {
        // Equality here means neither key is less than the other, so K needs only operator< for
        // the zip.
        out.insert(i->first, platform::invoke(h, i->first, i->second, j->second));
        ++i;
        ++j;
      }
    }
    return out;
  }
  template <class H, class A, class B> static auto zipWith(H&& h, const M<A>& a, const M<B>& b) {
    // Same merge with the key dropped before h is called.
    return zipWithKey([&h](const K&, const A& x, const B& y) { return platform::invoke(h, x, y); }, a, b);
  }
  template <class A> static std::optional<A> lookup(const K& k, const M<A>& m) { return m.lookup(k); }
  template <class A> static A index(const M<A>& m, const K& k) {
    auto v = m.lookup(k);
    // The dereference below relies on fatal not returning.
    if (!v) platform::fatal("Map.!: the key is not in the map");
    return *v;
  }
  // An absent key leaves the map unchanged.
  template <class H, class A> static M<A> adjust(H&& h, const K& k, const M<A>& m) {
    M<A> out;
    // Rebuilds the whole map, so the cost is linear even for one key. Keys are unique, so h runs
    // at most once.
    for (const auto& [key, v] : m) out.insert(key, key == k ? A(platform::invoke(h, v)) : v);
    return out;
  }
  template <class A> static auto toKeyedList(const M<A>& m) { return m.toAscList(); }
  template <class H, class A> static auto foldMapWithKey(H&& h, const M<A>& m) {
    // The list fold hands out positions, which the lambda ignores in favour of the key stored in
    // each pair. An empty map therefore gives mempty.
    return detail::ListOps::foldMapWithKey([&h](std::int64_t, const std::pair<K, A>& kv) { return platform::invoke(h, kv.first, kv.second); }, m.toAscList());
  }
  template <class H, class Z, class A> static Z foldrWithKey(H&& h, Z z, const M<A>& m) {
    // Entries are gathered by pointer so that the forward iteration can be replayed backwards
    // without copying keys or values. The pointers lead into m, which must stay unchanged while h
    // runs.
    std::vector<const std::pair<const K, A>*> kvs;
    for (const auto& kv : m) kvs.push_back(&kv);
    for (auto it = kvs.rbegin(); it != kvs.rend(); ++it) z = platform::invoke(h, (*it)->first, (*it)->second, std::move(z));
    return z;
  }
  template <class H, class Z, class A> static Z foldlWithKey(H&& h, Z z, const M<A>& m) {
    for (const auto& [k, v] : m) z = platform::invoke(h, std::move(z), k, v);
    return z;
  }
  // The entries traversed as a list in ascending key order, then made a map again.
  template <class H, class A> static auto traverseWithKey(H&& h, const M<A>& m) {
    using B = platform::ElementType<detail::Res<H, K, A>>;
    auto kvs = m.toAscList();
    // The keys are captured by value, since an effect may run this function after the call has
    // returned. Result i belongs to key i of the ascending list, so the traversal must keep the
    // results in list order.
    return platform::fmap([kvs](const std::vector<B>& vs) {
      M<B> out;
      for (std::size_t i = 0; i < vs.size(); ++i) out.insert(kvs[i].first, vs[i]);
      return out;
    }, detail::ListOps::traverseWithKey([&h](std::int64_t, const std::pair<K, A>& kv) { return platform::invoke(h, kv.first, kv.second); }, kvs));
  }
};
// One set of static functions serves every class; each specialisation only inherits it.
template <class K> struct KeyedInstance<platform::MapBrand<K>> : MapInstance<K> {};
template <class K> struct ZipInstance<platform::MapBrand<K>> : MapInstance<K> {};
template <class K> struct ZipWithKeyInstance<platform::MapBrand<K>> : MapInstance<K> {};
template <class K> struct LookupInstance<platform::MapBrand<K>> : MapInstance<K> {};
template <class K> struct IndexableInstance<platform::MapBrand<K>> : MapInstance<K> {};
template <class K> struct AdjustableInstance<platform::MapBrand<K>> : MapInstance<K> {};
template <class K> struct FoldableWithKeyInstance<platform::MapBrand<K>> : MapInstance<K> {};
template <class K> struct TraversableWithKeyInstance<platform::MapBrand<K>> : MapInstance<K> {};

// ---- Arrays ---------------------------------------------------------------------------------
template <class I>
struct ArrayInstance {
  template <class A> using Arr = platform::Array<I, A>;
  template <class A> static std::vector<I> indices(const Arr<A>& a) { return platform::range(a.bounds()); }
  template <class H, class A> static auto mapWithKey(H&& h, const Arr<A>& a) {
    // Results are collected in storage order and become the new array under the same bounds, so
    // there must be exactly one per index.
    std::vector<detail::Res<H, I, A>> out;
    out.reserve(a.numElements());
    std::size_t p = 0;
    for (const I& i : indices(a)) out.push_back(platform::invoke(h, i, a.unsafeAt(p++)));
    return Arr<detail::Res<H, I, A>>(a.bounds(), std::move(out));
  }
  template <class A> static std::optional<A> lookup(const I& i, const Arr<A>& a) {
    // The bounds test comes first, so at is reached only with an index in range.
    if (!platform::inRange(a.bounds(), i)) return std::nullopt;
    return a.at(i);
  }
  template <class A> static A index(const Arr<A>& a, const I& i) { return a.at(i); }
  // A copy with the slot at i replaced; an index outside the bounds fails.
  template <class H, class A> static Arr<A> adjust(H&& h, const I& i, const Arr<A>& a) {
    std::vector<A> es = a.elems();
    // Turns the index into a storage position. With integer bounds (5,9), index 7 is position 2.
    auto p = static_cast<std::size_t>(platform::index(a.bounds(), i));
    es.at(p) = platform::invoke(h, a.unsafeAt(p));
    return Arr<A>(a.bounds(), std::move(es));
  }
  template <class A> static Arr<A> replace(const I& i, const A& v, const Arr<A>& a) {
    // Goes through adjust with a function that ignores the old value, so an index outside the
    // bounds is treated the same way in both.
    return adjust([&v](const A&) { return v; }, i, a);
  }
  template <class A> static auto toKeyedList(const Arr<A>& a) {
    std::vector<std::pair<I, A>> out;
    std::size_t p = 0;
    for (const I& i : indices(a)) out.emplace_back(i, a.unsafeAt(p++));
    return out;
  }
  template <class H, class Z, class A> static Z foldrWithKey(H&& h, Z z, const Arr<A>& a) {
    auto is = indices(a);
    // Testing before decrementing keeps the unsigned counter from wrapping: for three elements p
    // is 2, 1, 0 in the body, and for none the body never runs.
    for (std::size_t p = is.size(); p-- > 0;) z = platform::invoke(h, is[p], a.unsafeAt(p), std::move(z));
    return z;
  }
  template <class H, class Z, class A> static Z foldlWithKey(H&& h, Z z, const Arr<A>& a) {
    std::size_t p = 0;
    for (const I& i : indices(a)) z = platform::invoke(h, std::move(z), i, a.unsafeAt(p++));
    return z;
  }
  template <class H, class A> static auto traverseWithKey(H&& h, const Arr<A>& a) {
    using B = platform::ElementType<detail::Res<H, I, A>>;
    auto is = indices(a);
    // The bounds are copied into the function because it may run later, inside the effect. The
    // list traversal supplies positions, which is turns into array indices for h.
    return platform::fmap([bounds = a.bounds()](std::vector<B> vs) { return Arr<B>(bounds, std::move(vs)); },
                          detail::ListOps::traverseWithKey([&](std::int64_t p, const A& x) { return platform::invoke(h, is[static_cast<std::size_t>(p)], x); }, a.elems()));
  }
};
template <class I> struct KeyedInstance<platform::ArrayBrand<I>> : ArrayInstance<I> {};
template <class I> struct LookupInstance<platform::ArrayBrand<I>> : ArrayInstance<I> {};
template <class I> struct IndexableInstance<platform::ArrayBrand<I>> : ArrayInstance<I> {};
template <class I> struct AdjustableInstance<platform::ArrayBrand<I>> : ArrayInstance<I> {};
template <class I> struct FoldableWithKeyInstance<platform::ArrayBrand<I>> : ArrayInstance<I> {};
template <class I> struct TraversableWithKeyInstance<platform::ArrayBrand<I>> : ArrayInstance<I> {};

}  // namespace data::key
