#pragma once
// The persistent hash map: a hash array mapped trie consuming 5 bits of the key's 64-bit hash
// per level, from the least significant end.
//
// A map is a handle to an immutable node (or null for the empty map). Nodes are reference
// counted with atomic counts; copies of a map share the node, untouched subtrees are shared
// between versions, and an update rebuilds only the path from the root to the changed node.
// Nodes are written in place only when the writer holds the only reference to them (the bulk
// builders, and the point writers given a map by rvalue), so
// maps may be read and copied from any number of threads at once.
//
// The node layout is an interface: other libraries build and match nodes through the
// factories `HashMap<K, V>::Empty/BitmapIndexed/Leaf/Full/Collision`, `kind()` and the field
// accessors, keeping the invariants that `valid` (Data/HashMap/Internal/Debug.hpp) checks.
// docs/hamtory.md lists them.
//
// The code is split by concern under Data/HashMap/Internal/: Node.hpp (the nodes and the map
// handle), Engine.hpp (the operations on nodes), NodeApi.hpp, Lookup.hpp, Update.hpp,
// Walks.hpp and SetAlgebra.hpp (the public operations); this header adds reflection and the
// class instances and includes them all.

#include "Data/HashMap/Internal/SetAlgebra.hpp"

namespace data::hashmap::internal {

// ---- Reflection ------------------------------------------------------------------------------
// The map as one constructor `fromList` applied to its pair list.
const platform::DataType& hashMapDataType();
const platform::Constr& fromListConstr();

}  // namespace data::hashmap::internal

// ---- Instances ---------------------------------------------------------------------------------
template <class K, class V>
  requires platform::Hashable<K> && platform::Hashable<V>
struct platform::HashableInstance<data::hashmap::internal::HashMap<K, V>> {
  static std::int64_t hashWithSalt(std::int64_t s, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::hashMapWithSalt(platform::hashWithSalt, platform::hashWithSalt, true, s, m);
  }
};
template <class K>
  requires platform::Hashable<K>
struct platform::Hashable1Instance<data::hashmap::internal::HashMapBrand<K>> {
  template <class H, class V>
  static std::int64_t liftHashWithSalt(H&& hv, std::int64_t s, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::hashMapWithSalt(platform::hashWithSalt, hv, false, s, m);
  }
};
template <>
struct platform::Hashable2Instance<data::hashmap::internal::HashMap2Brand> {
  template <class HK, class HV, class K, class V>
  static std::int64_t liftHashWithSalt2(HK&& hk, HV&& hv, std::int64_t s, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::hashMapWithSalt(hk, hv, false, s, m);
  }
};
template <class K>
struct platform::Eq1Instance<data::hashmap::internal::HashMapBrand<K>> {
  template <class Eq, class V1, class V2>
  static bool liftEq(Eq&& eq, const data::hashmap::internal::HashMap<K, V1>& a, const data::hashmap::internal::HashMap<K, V2>& b) {
    return data::hashmap::internal::equal1(eq, a, b);
  }
};
template <class K>
struct platform::Ord1Instance<data::hashmap::internal::HashMapBrand<K>> {
  template <class Cmp, class V1, class V2>
  static platform::Ordering liftCompare(Cmp&& c, const data::hashmap::internal::HashMap<K, V1>& a,
                                        const data::hashmap::internal::HashMap<K, V2>& b) {
    return data::hashmap::internal::cmp([](const K& x, const K& y) { return platform::detail::compareValues(x, y); }, c, a, b);
  }
};
template <>
struct platform::Eq2Instance<data::hashmap::internal::HashMap2Brand> {
  template <class EK, class EV, class K1, class V1, class K2, class V2>
  static bool liftEq2(EK&& ek, EV&& ev, const data::hashmap::internal::HashMap<K1, V1>& a,
                      const data::hashmap::internal::HashMap<K2, V2>& b) {
    return data::hashmap::internal::equalByLists(ek, ev, a, b);
  }
};
template <>
struct platform::Ord2Instance<data::hashmap::internal::HashMap2Brand> {
  template <class CK, class CV, class K1, class V1, class K2, class V2>
  static platform::Ordering liftCompare2(CK&& ck, CV&& cv, const data::hashmap::internal::HashMap<K1, V1>& a,
                                         const data::hashmap::internal::HashMap<K2, V2>& b) {
    return data::hashmap::internal::cmp(ck, cv, a, b);
  }
};
template <>
struct platform::Show2Instance<data::hashmap::internal::HashMap2Brand> {
  template <class SPK, class SLK, class SPV, class SLV, class K, class V>
  static void liftShowsPrec2(SPK&& spk, SLK&&, SPV&& spv, SLV&&, int d, const data::hashmap::internal::HashMap<K, V>& m,
                             std::string& out) {
    if (d > 10) out.push_back('(');
    out.append("fromList [");
    bool first = true;
    data::hashmap::internal::forEachWithKey(m, [&](const K& k, const V& v) {
      if (!first) out.push_back(',');
      first = false;
      out.push_back('(');
      spk(0, k, out);
      out.push_back(',');
      spv(0, v, out);
      out.push_back(')');
    });
    out.push_back(']');
    if (d > 10) out.push_back(')');
  }
};
template <class K>
  requires platform::Show<K>
struct platform::Show1Instance<data::hashmap::internal::HashMapBrand<K>> {
  template <class SP, class SL, class V>
  static void liftShowsPrec(SP&& sp, SL&& sl, int d, const data::hashmap::internal::HashMap<K, V>& m, std::string& out) {
    platform::Show2Instance<data::hashmap::internal::HashMap2Brand>::liftShowsPrec2(
        [](int p, const K& k, std::string& o) { platform::showsPrec(p, k, o); }, [](const auto&, std::string&) {}, sp, sl, d, m,
        out);
  }
};
template <class K, class V>
  requires platform::NFData<K> && platform::NFData<V>
struct platform::NFDataInstance<data::hashmap::internal::HashMap<K, V>> {
  static void rnf(const data::hashmap::internal::HashMap<K, V>& m) {
    data::hashmap::internal::forEachWithKey(m, [](const K& k, const V& v) {
      platform::rnf(k);
      platform::rnf(v);
    });
  }
};
template <class K, class V>
  requires platform::NFData<K> && platform::NFData<V>
struct platform::NFDataInstance<data::hashmap::internal::Leaf<K, V>> {
  static void rnf(const data::hashmap::internal::Leaf<K, V>& p) {
    platform::rnf(p.key);
    platform::rnf(p.value);
  }
};
// "fromList [(k,v),...]" in trie order, in parentheses above precedence 10.
template <class K, class V>
  requires platform::Show<K> && platform::Show<V>
struct platform::ShowInstance<data::hashmap::internal::HashMap<K, V>> {
  static void showsPrec(int d, const data::hashmap::internal::HashMap<K, V>& m, std::string& out) {
    if (d > 10) out.push_back('(');
    out.append("fromList [");
    bool first = true;
    data::hashmap::internal::forEachWithKey(m, [&](const K& k, const V& v) {
      if (!first) out.push_back(',');
      first = false;
      out.push_back('(');
      platform::showsPrec(0, k, out);
      out.push_back(',');
      platform::showsPrec(0, v, out);
      out.push_back(')');
    });
    out.push_back(']');
    if (d > 10) out.push_back(')');
  }
};

namespace data::hashmap::internal {

// The text form ("fromList [(k,v),...]") on a stream.
template <class K, class V>
  requires platform::Show<HashMap<K, V>>
std::ostream& operator<<(std::ostream& os, const HashMap<K, V>& m) {
  return os << platform::show(m);
}

}  // namespace data::hashmap::internal

// The node walks (submap test, intersection, filtering, key mapping, traversal) and the class
// instances; Ops.hpp includes Instances.hpp at its end, so either header may be included first.
#include "Data/HashMap/Internal/Ops.hpp"
