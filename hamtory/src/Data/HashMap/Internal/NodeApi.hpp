#pragma once
// The public node API beside the node factories: the key requirement, singleton, null, size,
// the branch and collision constructors and `two`.
#include "Data/HashMap/Internal/Engine.hpp"

namespace data::hashmap::internal {

// ---- Public operations -----------------------------------------------------------------------
// Function objects, so that the module a caller names decides (the value-strict module
// declares the same names). The key's equality is operator==, its hashing HashableInstance.

template <class T> using Id = std::type_identity_t<T>;

// What a key type needs: a hashing instance (platform::HashableInstance) and operator==. The
// operations that hash keys require HashableKey, so a key type without one of them fails at
// the call with the name of what is missing.
template <class K>
concept HasHashableInstance = platform::Hashable<K>;
template <class K>
concept HasEqualityOperator = std::equality_comparable<K>;
template <class K>
concept HashableKey = HasHashableInstance<K> && HasEqualityOperator<K>;

template <class K, class V>
HashMap<K, V> empty() noexcept {
  return HashMap<K, V>();
}

inline constexpr struct SingletonFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(K k, V v) const {
    const Hash h = internal::hash(k);
    return HashMap<K, V>::Leaf(h, std::move(k), std::move(v));
  }
} singleton{};

inline constexpr struct NullFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& m) const noexcept { return m.isEmpty(); }
} null{};
inline constexpr struct SizeFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& m) const { return m.size(); }
} size{};

inline constexpr struct BitmapIndexedOrFullFn {
  template <class K, class V>
  auto operator()(Bitmap b, Array<HashMap<K, V>> ary) const {
    return Ops<K, V>::bitmapIndexedOrFull(b, std::move(ary));
  }
} bitmapIndexedOrFull{};
inline constexpr struct CollisionFn {
  template <class K, class V>
  auto operator()(Hash h, Leaf<K, V> p1, Leaf<K, V> p2) const {
    return Ops<K, V>::collision(h, std::move(p1), std::move(p2));
  }
} collision{};
inline constexpr struct TwoFn {
  template <class K, class V>
  auto operator()(Shift s, Hash h1, const K& k1, const V& x1, Hash h2,
                  const HashMap<K, V>& t2) const { return Ops<K, V>::two(s, h1, k1, x1, h2, t2); }
} two{};

}  // namespace data::hashmap::internal
