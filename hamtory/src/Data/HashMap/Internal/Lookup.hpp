#pragma once
// The public lookups: lookup, member, atMaybe, findWithDefault, at, the record lookups and indexOf.
#include "Data/HashMap/Internal/NodeApi.hpp"

namespace data::hashmap::internal {

// -- Lookup --
// `lookup#`: a pointer to the stored value (valid while the map lives), or null.
inline constexpr struct LookupUnboxedFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const Id<K>& k, const HashMap<K, V>& m) const -> const V* {
    auto f = Ops<K, V>::lookupRecordCollisionU(internal::hash(k), k, m);
    return f.pair ? &f.pair->value : nullptr;
  }
} lookupU{};
inline constexpr struct LookupFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const Id<K>& k, const HashMap<K, V>& m) const -> std::optional<V> {
    if (const V* v = lookupU(k, m)) return *v;
    return std::nullopt;
  }
} lookup{};
inline constexpr struct MemberFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const Id<K>& k, const HashMap<K, V>& m) const {
    return lookupU(k, m) != nullptr;
  }
} member{};
// `!?`: the map first.
inline constexpr struct AtMaybeFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const HashMap<K, V>& m, const Id<K>& k) const { return lookup(k, m); }
} atMaybe{};
inline constexpr struct FindWithDefaultFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const Id<V>& d, const Id<K>& k, const HashMap<K, V>& m) const -> V {
    if (const V* v = lookupU(k, m)) return *v;
    return d;
  }
} findWithDefault{};
inline constexpr auto lookupDefault = findWithDefault;
// `!`: the value of a present key; an absent key raises "Data.HashMap.Internal.(!): key not
// found", the raising point pushed in front of the caller's call stack.
inline constexpr struct AtFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const HashMap<K, V>& m, const Id<K>& k,
                  const platform::CallStack& callers = {}) const -> V {
    if (const V* v = lookupU(k, m)) return *v;
    keyNotFound(callers);
  }
} at{};
// `lookupRecordCollision#`: pointer to the pair and its position.
inline constexpr struct LookupRecordCollisionUnboxedFn {
  template <class K, class V>
  auto operator()(Hash h, const Id<K>& k, const HashMap<K, V>& m) const {
    return Ops<K, V>::lookupRecordCollisionU(h, k, m);
  }
} lookupRecordCollisionU{};
inline constexpr struct LookupRecordCollisionFn {
  template <class K, class V>
  auto operator()(Hash h, const Id<K>& k,
                  const HashMap<K, V>& m) const -> LookupRes<V> {
    auto f = Ops<K, V>::lookupRecordCollisionU(h, k, m);
    if (!f.pair) return Absent{};
    return Present<V>{f.pair->value, f.position};
  }
} lookupRecordCollision{};
inline constexpr struct LookupResToMaybeFn {
  template <class A>
  auto operator()(const LookupRes<A>& r) const -> std::optional<A> {
    if (const auto* p = std::get_if<Present<A>>(&r)) return p->value;
    return std::nullopt;
  }
} lookupResToMaybe{};
// `lookup'`: with a precomputed hash word.
inline constexpr struct LookupPrimeFn {
  template <class K, class V>
  auto operator()(Hash h, const Id<K>& k, const HashMap<K, V>& m) const -> std::optional<V> {
    auto f = Ops<K, V>::lookupRecordCollisionU(h, k, m);
    if (f.pair) return f.pair->value;
    return std::nullopt;
  }
} lookup_{};
inline constexpr struct IndexOfFn {
  template <class K, class V>
  auto operator()(const Id<K>& k, const ArrayView<Leaf<K, V>>& a) const {
    return Ops<K, V>::indexOf(k, a);
  }
} indexOf{};

}  // namespace data::hashmap::internal
