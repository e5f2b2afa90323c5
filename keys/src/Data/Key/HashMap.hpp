#pragma once
// Keyed instances of the persistent hash map HashMap<K, V>, keyed by its keys. Every walk is
// in trie order: children by index at every level, collision pairs in array order. The
// listing, the monoid fold, the left fold and the zip with keys walk the nodes themselves;
// the monadic map rebuilds them, one node's array only once its children's results are known,
// so under a monad that runs its continuation several times (a list) every result is a trie
// of its own.
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/HashMap/Lazy.hpp"
#include "Data/Key/Class.hpp"
#include "Data/Key/Failures.hpp"
#include "Data/Key/Sequences.hpp"
#include "Platform/Functional.hpp"

namespace data::key {

template <class K> struct KeyOfInstance<hashmap::internal::HashMapBrand<K>> { using type = K; };

namespace detail {
// Visits every pair of m in trie order: f(key, value). The trie's depth bounds the stack.
template <class K, class V, class F>
void forEachPair(const hashmap::internal::HashMap<K, V>& m, F&& f) {
  using hashmap::internal::Kind;
  std::vector<hashmap::internal::HashMap<K, V>> work{m};
  while (!work.empty()) {
    const hashmap::internal::HashMap<K, V> node = std::move(work.back());
    const auto* t = &node;
    work.pop_back();
    switch (t->kind()) {
      case Kind::Empty: break;
      case Kind::Leaf: f(t->leaf().key, t->leaf().value); break;
      case Kind::Collision: {
        auto ps = t->pairs();
        for (std::int64_t i = 0; i < ps.length(); ++i) f(ps[i].key, ps[i].value);
        break;
      }
      default: {
        // Children pushed last first, so child 0 is visited first; each held by the stack.
        auto cs = t->children();
        for (std::int64_t i = cs.length(); i-- > 0;) work.push_back(cs[i]);
      }
    }
  }
}
}  // namespace detail

template <class K>
struct HashMapInstance {
  template <class A> using HM = hashmap::internal::HashMap<K, A>;
  template <class H, class A> static auto mapWithKey(H&& h, const HM<A>& m) { return hashmap::internal::mapWithKey(h, m); }
  template <class H, class A, class B> static auto zipWith(H&& h, const HM<A>& a, const HM<B>& b) {
    return hashmap::internal::ops::intersectionWith(h, a, b);
  }
  template <class A, class B> static auto zip(const HM<A>& a, const HM<B>& b) {
    return hashmap::internal::ops::intersectionWith([](const A& x, const B& y) { return std::pair<A, B>{x, y}; }, a, b);
  }
  template <class G, class A> static auto zap(const HM<G>& a, const HM<A>& b) {
    return hashmap::internal::ops::intersectionWith([](const G& g, const A& x) { return platform::invoke(g, x); }, a, b);
  }
  // A strict left fold over a: each key of a found in b is inserted into the result with
  // h(k, a's value, b's value); colliding keys keep a's order.
  template <class H, class A, class B> static auto zipWithKey(H&& h, const HM<A>& a, const HM<B>& b) {
    using C = detail::Res<H, K, A, B>;
    HM<C> acc;
    detail::forEachPair(a, [&](const K& k, const A& x) {
      if (const B* y = hashmap::internal::lookupU(k, b)) acc = hashmap::internal::insert_(hashmap::internal::hash(k), k, C(platform::invoke(h, k, x, *y)), std::move(acc));
    });
    return acc;
  }
  template <class A> static std::optional<A> lookup(const K& k, const HM<A>& m) { return hashmap::internal::lookup(k, m); }
  template <class A> static A index(const HM<A>& m, const K& k) { return hashmap::internal::at(m, k, detail::callSite("!", 1347, 11, 22)); }
  template <class A> static auto toKeyedList(const HM<A>& m) {
    std::vector<std::pair<K, A>> out;
    detail::forEachPair(m, [&out](const K& k, const A& v) { out.emplace_back(k, v); });
    return out;
  }
  template <class H, class A> static auto foldMapWithKey(H&& h, const HM<A>& m) {
    using M = detail::Res<H, K, A>;
    std::vector<M> ms;
    detail::forEachPair(m, [&](const K& k, const A& v) { ms.push_back(platform::invoke(h, k, v)); });
    M acc = platform::mempty<M>();
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) acc = platform::mappend(std::move(*it), std::move(acc));
    return acc;
  }
  template <class H, class Z, class A> static Z foldrWithKey(H&& h, Z z, const HM<A>& m) {
    return hashmap::internal::foldrWithKey(h, std::move(z), m);
  }
  template <class H, class Z, class A> static Z foldlWithKey(H&& h, Z z, const HM<A>& m) {
    detail::forEachPair(m, [&](const K& k, const A& v) { z = platform::invoke(h, std::move(z), k, v); });
    return z;
  }
  template <class H, class A> static auto traverseWithKey(H&& h, const HM<A>& m) { return hashmap::internal::traverseWithKey(h, m); }

  // The monadic rebuild: the node's effects in trie order; each continuation builds its own
  // vector of results, and the node's array is allocated and filled from it at the end.
  template <class H, class A> static auto mapWithKeyM(const H& h, const HM<A>& m) {
    using MB = detail::Res<H, K, A>;
    using Mo = Brand1<MB>;
    using B = platform::ElementType<MB>;
    return rebuild<Mo, B>(h, m);
  }

 private:
  template <class Mo, class B, class H, class A>
  static Apply<Mo, HM<B>> rebuild(const H& h, const HM<A>& t) {
    using hashmap::internal::Kind;
    using Out = HM<B>;
    using R = Apply<Mo, Out>;
    switch (t.kind()) {
      case Kind::Empty: return R(platform::pure<Mo>(Out()));
      case Kind::Leaf: {
        const auto hash = t.hash();
        const K key = t.leaf().key;
        return R(platform::bind(platform::invoke(h, key, t.leaf().value), [hash, key](const B& v) {
          return R(platform::pure<Mo>(Out::Leaf(hash, key, v)));
        }));
      }
      case Kind::Collision: {
        using P = hashmap::internal::Leaf<K, B>;
        auto ps = t.pairs();
        using Done = platform::detail::SnocList<P>;  // shared, not copied, by each step
        auto acc = Apply<Mo, Done>(platform::pure<Mo>(Done{}));
        for (std::int64_t i = 0; i < ps.length(); ++i) {
          const K key = ps[i].key;
          const A& x = ps[i].value;
          acc = platform::bind(std::move(acc), [&h, key, &x](const Done& done) {
            return Apply<Mo, Done>(platform::bind(platform::invoke(h, key, x), [&done, key](const B& v) {
              return Apply<Mo, Done>(platform::pure<Mo>(done.snoc(P{key, v})));
            }));
          });
        }
        const auto hash = t.hash();
        return R(platform::fmap([hash](const Done& done) { return Out::Collision(hash, fill(done.toVector())); }, std::move(acc)));
      }
      default: {
        auto cs = t.children();
        using Done = platform::detail::SnocList<Out>;
        auto acc = Apply<Mo, Done>(platform::pure<Mo>(Done{}));
        for (std::int64_t i = 0; i < cs.length(); ++i) {
          acc = platform::bind(std::move(acc), [&h, child = HM<A>(cs[i])](const Done& done) {
            return Apply<Mo, Done>(platform::bind(rebuild<Mo, B>(h, child), [&done](const Out& c) {
              return Apply<Mo, Done>(platform::pure<Mo>(done.snoc(c)));
            }));
          });
        }
        const bool full = t.kind() == Kind::Full;
        const auto bitmap = full ? 0 : t.bitmap();
        return R(platform::fmap([full, bitmap](const Done& done) {
          const auto children = done.toVector();
          return full ? Out::Full(fill(children)) : Out::BitmapIndexed(bitmap, fill(children));
        }, std::move(acc)));
      }
    }
  }
  // A fresh array, every slot written from done.
  template <class E> static hashmap::internal::Array<E> fill(const std::vector<E>& done) {
    auto a = hashmap::internal::array::new_<E>(static_cast<std::int64_t>(done.size()));
    for (std::size_t i = 0; i < done.size(); ++i) a.write(i, done[i]);
    return hashmap::internal::array::unsafeFreeze(std::move(a));
  }
};
template <class K> struct KeyedInstance<hashmap::internal::HashMapBrand<K>> : HashMapInstance<K> {};
template <class K> struct ZipInstance<hashmap::internal::HashMapBrand<K>> : HashMapInstance<K> {};
template <class K> struct ZipWithKeyInstance<hashmap::internal::HashMapBrand<K>> : HashMapInstance<K> {};
template <class K> struct LookupInstance<hashmap::internal::HashMapBrand<K>> : HashMapInstance<K> {};
template <class K> struct IndexableInstance<hashmap::internal::HashMapBrand<K>> : HashMapInstance<K> {};
template <class K> struct FoldableWithKeyInstance<hashmap::internal::HashMapBrand<K>> : HashMapInstance<K> {};
template <class K> struct TraversableWithKeyInstance<hashmap::internal::HashMapBrand<K>> : HashMapInstance<K> {};

}  // namespace data::key
