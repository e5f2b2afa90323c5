#pragma once
// The class instances of HashMap over the platform's classes: Functor, Foldable, Traversable
// and NFData1 over the values (brand HashMapBrand<K>), Bifoldable and NFData2 over keys and
// values (HashMap2Brand), Semigroup and Monoid (union), IsList, Read and Read1 (the text
// "fromList [(k,v),...]"), reflection (DataInstance, one constructor `fromList` whose one field
// is the pair list) and the type name.
//
// Equality, order, Show, Show1/2, Eq1/2, Ord1/2, Hashable, Hashable1/2 and NFData are in
// Data/HashMap/Internal.hpp.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Ops.hpp"
#include "Platform/Bifunctor.hpp"
#include "Platform/Data.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/IsList.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NFData.hpp"
#include "Platform/Read.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Traversable.hpp"
#include "Platform/Text.hpp"
#include "Platform/TypeName.hpp"

namespace data::hashmap::internal {

// Raised by gunfold for a constructor other than `fromList`, and by gmapQi for an index other
// than 0 (out of line in Internal/Instances.cpp).
[[noreturn]] void gunfoldFailure();
[[noreturn]] void gmapQiFailure();

namespace detail {
template <class K, class V>
HashMap<K, V> fromPairs(const std::vector<std::pair<K, V>>& xs) {
  return fromList(xs);
}
// "fromList" followed by the pair list read by `pairs`, at precedence 10, inside any parentheses.
template <class K, class V>
platform::ReadPrec<HashMap<K, V>> readFromList(platform::ReadPrec<std::vector<std::pair<K, V>>> pairs) {
  return platform::parens(platform::prec(
      10, platform::expectIdent("fromList").then(platform::step(std::move(pairs))).fmap([](std::vector<std::pair<K, V>> xs) {
        return fromPairs(xs);
      })));
}
}  // namespace detail

// ---- Reflection: the map as `fromList` applied to its pair list --------------------------------
// gfoldl(k, z, m) = k(z(build), toList(m)), build turning a pair list into a map;
// gunfold(k, z, c) = k(z(build)) for the constructor of index 1, else "gunfold".
template <class K, class V>
struct MapReflection {
  using Map = HashMap<K, V>;
  using Field = std::vector<std::pair<K, V>>;
  static constexpr auto build = [](const Field& xs) { return detail::fromPairs(xs); };

  template <class Kf, class Z>
  static auto gfoldl(Kf&& k, Z&& z, const Map& m) {
    return k(z(build), toList(m));
  }
  template <class Kf, class Z>
  static auto gunfold(Kf&& k, Z&& z, const platform::Constr& c) {
    if (c.index() != 1) gunfoldFailure();
    return k(z(build));
  }
  // The one field replaced by f(field).
  template <class F>
  static Map gmapT(F&& f, const Map& m) {
    return build(Field(f(toList(m))));
  }
  template <class F>
  static auto gmapQ(F&& f, const Map& m) {
    using R = std::decay_t<std::invoke_result_t<F&, const Field&>>;
    return std::vector<R>{f(toList(m))};
  }
  template <class F>
  static auto gmapQi(std::int64_t i, F&& f, const Map& m) {
    if (i != 0) gmapQiFailure();
    return f(toList(m));
  }
  template <class O, class R, class F>
  static auto gmapQl(O&& o, R r, F&& f, const Map& m) {
    return o(std::move(r), f(toList(m)));
  }
  template <class O, class R, class F>
  static auto gmapQr(O&& o, R r, F&& f, const Map& m) {
    return o(f(toList(m)), std::move(r));
  }
  // f(field) is an effect (a Functor brand); the map is rebuilt inside it. With one field the
  // "at least one" and "exactly one" variants are the same walk.
  template <class F>
  static auto gmapM(F&& f, const Map& m) {
    return platform::fmap([](const auto& xs) { return build(Field(xs.begin(), xs.end())); }, f(toList(m)));
  }
  template <class F>
  static auto gmapMp(F&& f, const Map& m) {
    return gmapM(std::forward<F>(f), m);
  }
  template <class F>
  static auto gmapMo(F&& f, const Map& m) {
    return gmapM(std::forward<F>(f), m);
  }
};

}  // namespace data::hashmap::internal

namespace platform {

// Over the values, in trie order; fmap stores deferred results for Lazy values.
template <class K>
struct FunctorInstance<data::hashmap::internal::HashMapBrand<K>> {
  template <class F, class V>
  static auto fmap(F&& f, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::map(f, m);
  }
  template <class B, class V>
  static auto replaceAll(const B& b, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::replaceAll(b, m);
  }
};

template <class K>
struct FoldableInstance<data::hashmap::internal::HashMapBrand<K>> {
  template <class F, class B, class V>
  static B foldr(F&& f, B z, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::foldr_([&f](const V& v, B acc) { return B(f(v, std::move(acc))); }, std::move(z), m);
  }
  // foldr with a Lazy accumulator: over the trie, stopping where f leaves the rest unforced.
  template <class F, class B, class V>
  static Lazy<B> foldrLazy(std::shared_ptr<const F> f, Lazy<B> z, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::foldr([f](const V& v, Lazy<B> rest) { return (*f)(v, std::move(rest)); }, std::move(z), m);
  }
  template <class F, class B, class V>
  static B foldl(F&& f, B z, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::foldl_([&f](B acc, const V& v) { return B(f(std::move(acc), v)); }, std::move(z), m);
  }
  // Nested as the trie: a node's parts combined right to left, no mempty for a lone part.
  template <class F, class V>
  static auto foldMap(F&& f, const data::hashmap::internal::HashMap<K, V>& m) {
    using M = std::decay_t<std::invoke_result_t<F&, const V&>>;
    return data::hashmap::internal::foldMapWithKey([](const M& a, M b) { return M(sappend(a, std::move(b))); }, mempty<M>(),
                                                   [&f](const K&, const V& v) { return M(f(v)); }, m);
  }
  template <class V>
  static std::vector<V> toList(const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::elems(m);
  }
  template <class V>
  static std::int64_t length(const data::hashmap::internal::HashMap<K, V>& m) {
    return m.size();
  }
  template <class V>
  static bool null(const data::hashmap::internal::HashMap<K, V>& m) {
    return m.isEmpty();
  }
  template <class P, class V>
  static bool any(P&& p, const data::hashmap::internal::HashMap<K, V>& m) {
    bool found = false;
    data::hashmap::internal::forEachWithKey(m, [&](const K&, const V& v) { return !(found = static_cast<bool>(p(v))); });
    return found;
  }
  template <class P, class V>
  static bool all(P&& p, const data::hashmap::internal::HashMap<K, V>& m) {
    return !any([&p](const V& v) { return !static_cast<bool>(p(v)); }, m);
  }
};

template <class K>
struct TraversableInstance<data::hashmap::internal::HashMapBrand<K>> {
  // The result type is spelled out, so that checking the class does not instantiate the walk.
  template <class F, class V, class R = std::decay_t<std::invoke_result_t<F&, const V&>>>
  static Apply<Brand1<R>, data::hashmap::internal::HashMap<K, ElementType<R>>> traverse(
      F&& f, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::traverseWithKey([&f](const K&, const V& v) { return f(v); }, m);
  }
};

// Keys as the first component, values as the second.
template <>
struct BifoldableInstance<data::hashmap::internal::HashMap2Brand> {
  template <class F, class G, class K, class V>
  static auto bifoldMap(F&& f, G&& g, const data::hashmap::internal::HashMap<K, V>& m) {
    using M = std::decay_t<std::invoke_result_t<F&, const K&>>;
    return data::hashmap::internal::foldMapWithKey([](const M& a, M b) { return M(sappend(a, std::move(b))); }, mempty<M>(),
                                                   [&](const K& k, const V& v) { return M(sappend(M(f(k)), M(g(v)))); }, m);
  }
  template <class F, class G, class B, class K, class V>
  static B bifoldr(F&& f, G&& g, B z, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::foldrWithKey_([&](const K& k, const V& v, B acc) { return B(f(k, B(g(v, std::move(acc))))); },
                                                  std::move(z), m);
  }
  template <class F, class G, class B, class K, class V>
  static B bifoldl(F&& f, G&& g, B z, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::foldlWithKey_([&](B acc, const K& k, const V& v) { return B(g(B(f(std::move(acc), k)), v)); },
                                                  std::move(z), m);
  }
};

template <class K>
  requires NFData<K>
struct NFData1Instance<data::hashmap::internal::HashMapBrand<K>> {
  template <class R, class V>
  static void liftRnf(R& r, const data::hashmap::internal::HashMap<K, V>& m) {
    data::hashmap::internal::forEachWithKey(m, [&r](const K& k, const V& v) {
      platform::rnf(k);
      r(v);
    });
  }
};
template <>
struct NFData2Instance<data::hashmap::internal::HashMap2Brand> {
  template <class R1, class R2, class K, class V>
  static void liftRnf2(R1& r1, R2& r2, const data::hashmap::internal::HashMap<K, V>& m) {
    data::hashmap::internal::forEachWithKey(m, [&](const K& k, const V& v) {
      r1(k);
      r2(v);
    });
  }
};

// `<>` is union (the first map's entry for a common key); sconcat and mconcat combine the whole
// tail before the head; stimes: n < 0 fails, 0 gives the empty map, n > 0 the map itself.
template <class K, class V>
  requires Hashable<K>
struct SemigroupInstance<data::hashmap::internal::HashMap<K, V>> {
  using Map = data::hashmap::internal::HashMap<K, V>;
  static Map sappend(const Map& a, const Map& b) { return data::hashmap::internal::union_(a, b); }
  static Map sconcat(const NonEmpty<Map>& xs) {
    std::vector<Map> all{xs.head};
    all.insert(all.end(), xs.tail.begin(), xs.tail.end());
    return data::hashmap::internal::mconcat(all);
  }
  template <std::integral N>
  static Map stimes(N n, const Map& x) {
    return data::hashmap::internal::stimes(n, x);
  }
};
template <class K, class V>
  requires Hashable<K>
struct MonoidInstance<data::hashmap::internal::HashMap<K, V>> {
  using Map = data::hashmap::internal::HashMap<K, V>;
  static Map mempty() { return Map(); }
  template <class R>
  static Map mconcat(R&& ms) {
    std::vector<Map> all(std::ranges::begin(ms), std::ranges::end(ms));
    return data::hashmap::internal::mconcat(all);
  }
};

template <class K, class V>
  requires Hashable<K>
struct IsListInstance<data::hashmap::internal::HashMap<K, V>> {
  using Item = std::pair<K, V>;
  using Map = data::hashmap::internal::HashMap<K, V>;
  static Map fromList(std::vector<Item> xs) { return data::hashmap::internal::fromList(xs); }
  // The count is ignored.
  static Map fromListN(std::int64_t, std::vector<Item> xs) { return data::hashmap::internal::fromList(xs); }
  static std::vector<Item> toList(const Map& m) { return data::hashmap::internal::toList(m); }
};

// "fromList" and a pair list, at precedence at most 10, inside any number of parentheses; a
// later pair wins for a repeated key.
template <class K, class V>
  requires Hashable<K> && Read<K> && Read<V>
struct ReadInstance<data::hashmap::internal::HashMap<K, V>> {
  static ReadPrec<data::hashmap::internal::HashMap<K, V>> readPrec() {
    return data::hashmap::internal::detail::readFromList<K, V>(platform::readPrec<std::vector<std::pair<K, V>>>());
  }
};
template <class K>
  requires Hashable<K> && Read<K>
struct Read1Instance<data::hashmap::internal::HashMapBrand<K>> {
  template <class A>
  static ReadPrec<data::hashmap::internal::HashMap<K, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    auto pair = Read2Instance<PairBrand>::liftReadPrec2(platform::readPrec<K>(), platform::readListPrec<K>(), std::move(rp),
                                                        std::move(rl));
    return data::hashmap::internal::detail::readFromList<K, A>(readListWith(std::move(pair)));
  }
};

template <class K, class V>
  requires Hashable<K>
struct DataInstance<data::hashmap::internal::HashMap<K, V>> : data::hashmap::internal::MapReflection<K, V> {
  static DataType dataTypeOf(const data::hashmap::internal::HashMap<K, V>&) { return data::hashmap::internal::hashMapDataType(); }
  static Constr toConstr(const data::hashmap::internal::HashMap<K, V>&) { return data::hashmap::internal::fromListConstr(); }
};

template <class K, class V>
struct TypeName<data::hashmap::internal::HashMap<K, V>> {
  static constexpr std::string_view package = "hamtory";
  static constexpr std::string_view module = "Data.HashMap.Internal";
  static constexpr std::string_view name = "HashMap";
  using arguments = TypeList<K, V>;
};

}  // namespace platform
