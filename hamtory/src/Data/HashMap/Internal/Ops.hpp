#pragma once
// Whole-map walks over the trie's nodes: the submap test, intersection, the filtering rebuild
// (filter, mapMaybe, compose), key mapping, traversal over any applicative.
//
// Everything here is written against the node API of Data/HashMap/Internal.hpp (the factories,
// `kind()` and the field accessors) and the trie's own arrays. A rebuilt node's working array
// is a fresh `array::MArray` filled in order, shrunk in place to the survivors and frozen: its
// block becomes the node, one allocation per rebuilt node. Recursion is by trie level only.
//
// `isSubmapOfBy`, `isSubmapOf`, `intersection*`, `filter`, `filterWithKey` and `unions` are
// defined in the namespace `data::hashmap::internal::ops` and brought into
// `data::hashmap::internal` by using-declarations: one version of each.
//
// Data/HashMap/Internal.hpp includes this header at its end, and this header includes
// Instances.hpp at its end, so whichever of the three comes first, all are complete.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Traversable.hpp"

namespace data::hashmap::internal {

namespace walk {

// The bitmap of a branch node: a Full node counts as fullBitmap.
template <class K, class V>
Bitmap branchBitmap(const HashMap<K, V>& t) {
  return t.kind() == Kind::Full ? fullBitmap : t.bitmap();
}
template <class K, class V>
bool isBranch(const HashMap<K, V>& t) noexcept {
  return t.kind() == Kind::BitmapIndexed || t.kind() == Kind::Full;
}

// The pair of key k (hash h) in t, searched from shift s; null when absent. The searched key
// is the left operand of ==, and == runs only where the stored hash is h.
template <class K, class V>
const internal::Leaf<K, V>* searchFrom(Hash h, const K& k, const HashMap<K, V>& t, Shift s) {
  return Ops<K, V>::lookupFrom(h, k, t, s).pair;
}
// A fresh working array of n slots, none constructed: the block that becomes the rebuilt node.
template <class E>
array::MArray<E> workArray(std::size_t n) {
  return array::new_<E>(static_cast<std::int64_t>(n));
}
// Freezes the constructed slots of m, shrinking the block in place to them: the node keeps the
// working array's allocation (a few unused slots at its end at most, one node's fan-out).
template <class E>
Array<E> freezeShrunk(array::MArray<E>&& m) {
  if (m.constructed() != m.size()) m.shrink(m.constructed());
  return array::unsafeFreeze(std::move(m));
}

// A branch over the surviving children of a rebuild: none gives Empty; a lone Leaf or Collision
// moves up; a lone branch stays under a one-bit BitmapIndexed; a full bitmap gives Full.
template <class K, class V>
HashMap<K, V> branchOf(Bitmap b, array::MArray<HashMap<K, V>>&& m) {
  using Map = HashMap<K, V>;
  const std::size_t n = m.constructed();
  if (n == 0) return Map();
  if (n == 1 && isLeafOrCollision(m.data()[0])) return std::move(m.data()[0]);
  Array<Map> a = freezeShrunk(std::move(m));
  if (b == fullBitmap) return Map::Full(std::move(a));
  return Map::BitmapIndexed(b, std::move(a));
}
// A collision node over the surviving pairs: none gives Empty, one a Leaf with the hash.
template <class K, class V>
HashMap<K, V> collisionOf(Hash h, array::MArray<internal::Leaf<K, V>>&& m) {
  using Map = HashMap<K, V>;
  const std::size_t n = m.constructed();
  if (n == 0) return Map();
  if (n == 1) return Map::Leaf(h, std::move(m.data()[0]));
  return Map::Collision(h, freezeShrunk(std::move(m)));
}

// ---- Submap test -------------------------------------------------------------------------
template <class K, class V1, class V2, class R>
bool submapGo(const R& r, Shift s, const HashMap<K, V1>& t1, const HashMap<K, V2>& t2);

}  // namespace walk

// `submapBitmapIndexed`: false when b1 has a bit b2 lacks; else the children at the common
// bits, in bit order, until the first false.
template <class E1, class E2, class R>
bool submapBitmapIndexed(const R& childTest, Bitmap b1, const ArrayView<E1>& a1, Bitmap b2, const ArrayView<E2>& a2) {
  if ((b1 | b2) != b2) return false;
  std::int64_t i1 = 0, i2 = 0;
  for (Bitmap m = b2 & (~b2 + 1); m != 0 && m <= b2; m <<= 1) {
    if ((b1 & b2 & m) != 0) {
      if (!childTest(a1[i1], a2[i2])) return false;
      ++i1;
      ++i2;
    } else if ((b2 & m) != 0) {
      ++i2;
    }
  }
  return true;
}

namespace walk {

template <class K, class V1, class V2, class R>
bool submapGo(const R& r, Shift s, const HashMap<K, V1>& t1, const HashMap<K, V2>& t2) {
  const detail::Descent guard;
  const HashMap<K, V1>* a = &t1;
  const HashMap<K, V2>* b = &t2;
  HashMap<K, V2> below;  // the second map's node reached so far, held
  for (;;) {  // the descent of a Collision of the first map is a loop
    if (a->isEmpty()) return true;
    if (b->isEmpty()) return false;
    auto child = [&r, s](const HashMap<K, V1>& x, const HashMap<K, V2>& y) { return submapGo(r, nextShift(s), x, y); };
    switch (a->kind()) {
      case Kind::Leaf: {
        const auto& p = a->leaf();
        const auto* hit = searchFrom(a->hash(), p.key, *b, s);
        return hit != nullptr && static_cast<bool>(r(p.value, hit->value));
      }
      case Kind::Full:
        if (b->kind() != Kind::Full) return false;
        return submapBitmapIndexed(child, fullBitmap, a->children(), fullBitmap, b->children());
      case Kind::BitmapIndexed:
        if (!isBranch(*b)) return false;
        return submapBitmapIndexed(child, a->bitmap(), a->children(), branchBitmap(*b), b->children());
      case Kind::Collision: {
        const Hash h1 = a->hash();
        switch (b->kind()) {
          case Kind::Collision:
            return b->hash() == h1 && subsetArray(r, a->pairs(), b->pairs());
          case Kind::BitmapIndexed: {
            const Bitmap m = mask(h1, s);
            if ((b->bitmap() & m) == 0) return false;
            below = b->children()[sparseIndex(b->bitmap(), m)];
            b = &below;
            s = nextShift(s);
            continue;
          }
          case Kind::Full:
            below = b->children()[index(h1, s)];
            b = &below;
            s = nextShift(s);
            continue;
          default: return false;
        }
      }
      case Kind::Empty: return true;
    }
    return false;
  }
}

// ---- Intersection ---------------------------------------------------------------------------
// One walk for the whole family. value(k, y1, y2) gives the stored value; keepFirst marks
// `intersection`, which keeps the first map's Leaf nodes and pairs as they are.
template <class K, class V1, class V2, class W, bool keepFirst, class Value>
struct Intersect {
  using M1 = HashMap<K, V1>;
  using M2 = HashMap<K, V2>;
  using Out = HashMap<K, W>;
  using PairW = internal::Leaf<K, W>;

  static Out go(const Value& value, Shift s, const M1& t1, const M2& t2) {
    const detail::Descent guard;
    if (t2.isEmpty() || t1.isEmpty()) return Out();
    const Kind k1 = t1.kind(), k2 = t2.kind();
    if (k1 == Kind::Leaf) {
      const auto& p = t1.leaf();
      const auto* hit = searchFrom(t1.hash(), p.key, t2, s);
      if (!hit) return Out();
      if constexpr (keepFirst) return t1;
      else return Out::Leaf(t1.hash(), PairW{p.key, W(value(p.key, p.value, hit->value))});
    }
    if (k2 == Kind::Leaf) {
      const auto& p = t2.leaf();
      const auto* hit = searchFrom(t2.hash(), p.key, t1, s);
      if (!hit) return Out();
      return Out::Leaf(t2.hash(), PairW{p.key, W(value(p.key, hit->value, p.value))});
    }
    if (k1 == Kind::Collision && k2 == Kind::Collision) return collisionStep(value, t1, t2);
    if (isBranch(t1) && isBranch(t2)) return bitmapStep(value, s, t1, t2);
    if (k1 == Kind::Collision) {  // t2 a branch
      const Hash h1 = t1.hash();
      if (k2 == Kind::Full) return go(value, nextShift(s), t1, t2.children()[index(h1, s)]);
      const Bitmap m = mask(h1, s);
      if ((t2.bitmap() & m) == 0) return Out();
      return go(value, nextShift(s), t1, t2.children()[sparseIndex(t2.bitmap(), m)]);
    }
    // t1 a branch, t2 a Collision
    const Hash h2 = t2.hash();
    if (k1 == Kind::Full) return go(value, nextShift(s), t1.children()[index(h2, s)], t2);
    const Bitmap m = mask(h2, s);
    if ((t1.bitmap() & m) == 0) return Out();
    return go(value, nextShift(s), t1.children()[sparseIndex(t1.bitmap(), m)], t2);
  }

  static Out bitmapStep(const Value& value, Shift s, const M1& t1, const M2& t2) {
    const Bitmap b1 = branchBitmap(t1), b2 = branchBitmap(t2);
    const Bitmap bI = b1 & b2;
    if (bI == 0) return Out();
    const auto& c1 = t1.children();
    const auto& c2 = t2.children();
    auto m = workArray<Out>(static_cast<std::size_t>(std::popcount(bI)));
    Bitmap bFinal = bI;
    std::int64_t i1 = 0, i2 = 0;
    for (Bitmap bs = b1 | b2; bs != 0; bs &= bs - 1) {
      const Bitmap bit = bs & (~bs + 1);
      if ((bI & bit) != 0) {
        Out r = go(value, nextShift(s), c1[i1++], c2[i2++]);
        if (r.isEmpty()) bFinal &= ~bit;
        else m.construct(std::move(r));
      } else if ((b1 & bit) != 0) {
        ++i1;
      } else {
        ++i2;
      }
    }
    return branchOf(bFinal, std::move(m));
  }

  static Out collisionStep(const Value& value, const M1& t1, const M2& t2) {
    const Hash h1 = t1.hash();
    if (h1 != t2.hash()) return Out();
    const auto& p1 = t1.pairs();
    const auto& p2 = t2.pairs();
    const std::int64_t len1 = p1.length(), len2 = p2.length();
    // The pool: positions of p2, the matched ones moved before position j.
    std::vector<std::int64_t> pool(static_cast<std::size_t>(len2));
    for (std::int64_t i = 0; i < len2; ++i) pool[static_cast<std::size_t>(i)] = i;
    auto out = workArray<PairW>(static_cast<std::size_t>(std::min(len1, len2)));
    std::int64_t i = 0, j = 0;
    while (i < len1 && j < len2) {
      const auto& a = p1[i];
      std::int64_t found = -1;
      for (std::int64_t q = j; q < len2; ++q) {
        if (a.key == p2[pool[static_cast<std::size_t>(q)]].key) {
          found = q;
          break;
        }
      }
      if (found >= 0) {
        const auto& b = p2[pool[static_cast<std::size_t>(found)]];
        if constexpr (keepFirst) out.construct(a);
        else out.construct(PairW{a.key, W(value(a.key, a.value, b.value))});
        pool[static_cast<std::size_t>(found)] = pool[static_cast<std::size_t>(j)];
        ++j;
      }
      ++i;
    }
    return collisionOf(h1, std::move(out));
  }
};

template <class W, bool keepFirst, class K, class V1, class V2, class Value>
HashMap<K, W> intersect(const Value& value, const HashMap<K, V1>& a, const HashMap<K, V2>& b) {
  return Intersect<K, V1, V2, W, keepFirst, Value>::go(value, 0, a, b);
}

// ---- Filtering rebuild --------------------------------------------------------------------
// leafDecision(Leaf node) -> optional<HashMap<K, W>>, pairDecision(pair) -> optional<Leaf<K, W>>.
template <class K, class V, class W, class LD, class PD>
HashMap<K, W> filterMapGo(const LD& leafDecision, const PD& pairDecision, const HashMap<K, V>& t) {
  const detail::Descent guard;
  using Out = HashMap<K, W>;
  switch (t.kind()) {
    case Kind::Empty: return Out();
    case Kind::Leaf: {
      std::optional<Out> r = leafDecision(t);
      return r ? std::move(*r) : Out();
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const Bitmap b = branchBitmap(t);
      auto m = workArray<Out>(static_cast<std::size_t>(Ops<K, V>::childCount(t)));
      Bitmap bFinal = b, bs = b;
      Ops<K, V>::eachChild(t, [&](const HashMap<K, V>& c) {
        Out r = filterMapGo<K, V, W>(leafDecision, pairDecision, c);
        if (r.isEmpty()) bFinal &= ~(bs & (~bs + 1));
        else m.construct(std::move(r));
        bs &= bs - 1;
        return true;
      });
      return branchOf(bFinal, std::move(m));
    }
    case Kind::Collision: {
      const auto& ps = t.pairs();
      auto m = workArray<internal::Leaf<K, W>>(static_cast<std::size_t>(ps.length()));
      for (const auto& p : ps) {
        std::optional<internal::Leaf<K, W>> q = pairDecision(p);
        if (q) m.construct(std::move(*q));
      }
      return collisionOf(t.hash(), std::move(m));
    }
  }
  return Out();
}

// A mapMaybe-style rebuild from one decision f(key, value) -> optional<W>; store(W) prepares
// the stored value (identity for the lazy interface, forcing for the strict one).
template <class W, class K, class V, class F, class Store>
HashMap<K, W> mapMaybeGo(const F& f, const Store& store, const HashMap<K, V>& m) {
  using Out = HashMap<K, W>;
  return filterMapGo<K, V, W>(
      [&](const HashMap<K, V>& l) -> std::optional<Out> {
        const auto& p = l.leaf();
        std::optional<W> r = f(p.key, p.value);
        if (!r) return std::nullopt;
        return Out::Leaf(l.hash(), internal::Leaf<K, W>{p.key, store(std::move(*r))});
      },
      [&](const internal::Leaf<K, V>& p) -> std::optional<internal::Leaf<K, W>> {
        std::optional<W> r = f(p.key, p.value);
        if (!r) return std::nullopt;
        return internal::Leaf<K, W>{p.key, store(std::move(*r))};
      },
      m);
}

// ---- Traversal ----------------------------------------------------------------------------
// Effects in trie order; every result of the applicative gets arrays of its own. strict: each
// new value is evaluated (forced, for Lazy values) before its Leaf or pair is built.
template <bool strict, class K, class V, class F>
auto traverseGo(const F& f, const HashMap<K, V>& t) {
  const detail::Descent guard;
  using R = std::decay_t<std::invoke_result_t<const F&, const K&, const V&>>;
  using G = platform::Brand1<R>;
  using W = platform::ElementType<R>;
  using Out = HashMap<K, W>;
  using PairW = internal::Leaf<K, W>;
  using Result = platform::Apply<G, Out>;
  auto prepare = [](W w) -> W {
    if constexpr (strict) detail::forceValue(w);
    return w;
  };
  switch (t.kind()) {
    case Kind::Empty: return Result(platform::pure<G>(Out()));
    case Kind::Leaf: {
      const auto& p = t.leaf();
      return Result(platform::fmap([h = t.hash(), k = p.key, prepare](const W& w) { return Out::Leaf(h, PairW{k, prepare(w)}); },
                                   f(p.key, p.value)));
    }
    case Kind::Collision: {
      const auto& ps = t.pairs();
      platform::detail::EffectList<G, PairW> acc(static_cast<std::size_t>(ps.length()));
      for (const auto& p : ps) {
        if (acc.stopped()) break;
        acc.push(platform::fmap([k = p.key, prepare](const W& w) { return PairW{k, prepare(w)}; }, f(p.key, p.value)));
      }
      return Result(platform::fmap([h = t.hash()](const std::vector<PairW>& xs) {
        return Out::Collision(h, Array<PairW>::fromView(ArrayView<PairW>(xs.data(), static_cast<std::int64_t>(xs.size()))));
      }, std::move(acc).finish()));
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      platform::detail::EffectList<G, Out> acc(static_cast<std::size_t>(Ops<K, V>::childCount(t)));
      Ops<K, V>::eachChild(t, [&](const HashMap<K, V>& c) {
        if (acc.stopped()) return false;
        acc.push(traverseGo<strict>(f, c));
        return true;
      });
      const bool isFull = t.kind() == Kind::Full;
      const Bitmap b = isFull ? fullBitmap : t.bitmap();
      return Result(platform::fmap([b, isFull](const std::vector<Out>& xs) {
        Array<Out> a = Array<Out>::fromView(ArrayView<Out>(xs.data(), static_cast<std::int64_t>(xs.size())));
        return isFull ? Out::Full(std::move(a)) : Out::BitmapIndexed(b, std::move(a));
      }, std::move(acc).finish()));
    }
  }
  return Result(platform::pure<G>(Out()));
}

}  // namespace walk

// ---- The new operations of the lazy interface ------------------------------------------------

// `filterMapAux`: the filtering rebuild with a decision for Leaf nodes and one for collision
// pairs (see walk::filterMapGo).
inline constexpr struct FilterMapAuxFn {
  template <class K, class V, class LD, class PD>
  auto operator()(const LD& leafDecision, const PD& pairDecision,
                  const HashMap<K, V>& m) const {
    using Out = typename std::decay_t<std::invoke_result_t<const LD&, const HashMap<K, V>&>>::value_type;
    return walk::filterMapGo<K, V, typename Out::mapped_type>(leafDecision, pairDecision, m);
  }
} filterMapAux{};

// f(key, value) -> optional new value; empty drops the entry. The new value goes through the
// value policy's fresh before its Leaf or pair is built (lazily a Lazy stays unforced).
template <class Values>
struct MapMaybeWithKeyOp {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    using W = typename std::decay_t<std::invoke_result_t<const F&, const K&, const V&>>::value_type;
    return walk::mapMaybeGo<W>(f, [](W w) -> W {
      (void)Values::fresh(w);
      return w;
    }, m);
  }
};
template <class Values>
struct MapMaybeOp {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    return MapMaybeWithKeyOp<Values>{}([&f](const K&, const V& v) { return f(v); }, m);
  }
};
using MapMaybeWithKeyFn = MapMaybeWithKeyOp<detail::LazyValues>;
inline constexpr MapMaybeWithKeyFn mapMaybeWithKey{};
using MapMaybeFn = MapMaybeOp<detail::LazyValues>;
inline constexpr MapMaybeFn mapMaybe{};

// compose(bc, ab): ab's keys whose value is a key of bc, with bc's value; ab's layout and
// stored hashes are kept (its keys are never hashed).
inline constexpr struct ComposeFn {
  template <class B, class C, class A>
  auto operator()(const HashMap<B, C>& bc, const HashMap<A, B>& ab) const {
    if (bc.isEmpty()) return HashMap<A, C>();
    return walk::mapMaybeGo<C>([&bc](const A&, const B& b) -> std::optional<C> {
      if (const C* c = lookupU(b, bc)) return *c;
      return std::nullopt;
    }, [](C c) { return c; }, ab);
  }
} compose{};

// mapKeys(f, m): the pairs (f(k), v) in m's trie order given to fromList's in-place inserts, so
// for keys with equal images the later entry in trie order wins.
inline constexpr struct MapKeysFn {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    using K2 = std::decay_t<std::invoke_result_t<const F&, const K&>>;
    HashMap<K2, V> acc;
    forEachWithKey(m, [&](const K& k, const V& v) { acc = unsafeInsert(K2(f(k)), v, std::move(acc)); });
    return acc;
  }
} mapKeys{};

// traverseWithKey(f, m): f(key, value) returns the effect (its brand is the applicative);
// the result is the effect of a map of the same shape holding the new values.
template <class Values>
struct TraverseWithKeyOp {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    return walk::traverseGo<Values::strict>(f, m);
  }
};
using TraverseWithKeyFn = TraverseWithKeyOp<detail::LazyValues>;
inline constexpr TraverseWithKeyFn traverseWithKey{};

// `intersectionWithKey#`: f(key, first value, second value) is called while the result is
// built, once per common key in trie order, and its result is stored as returned.
inline constexpr struct IntersectionWithKeyUnboxedFn {
  template <class K, class V1, class V2, class F>
  auto operator()(const F& f, const HashMap<K, V1>& a,
                  const HashMap<K, V2>& b) const {
    using W = std::decay_t<std::invoke_result_t<const F&, const K&, const V1&, const V2&>>;
    return walk::intersect<W, false>(f, a, b);
  }
} intersectionWithKeyU{};

namespace ops {

// Every key of a is in b, and r(a's value, b's value) holds. Walks both tries in step; hashes
// nothing; stops at the first failure.
inline constexpr struct IsSubmapOfByFn {
  template <class K, class V1, class V2, class R>
  auto operator()(const R& r, const HashMap<K, V1>& a,
                  const HashMap<K, V2>& b) const {
    return walk::submapGo(r, 0, a, b);
  }
} isSubmapOfBy{};
inline constexpr struct IsSubmapOfFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& a, const HashMap<K, V>& b) const {
    return walk::submapGo([](const V& x, const V& y) { return x == y; }, 0, a, b);
  }
} isSubmapOf{};

// The keys of both maps. Stored key and hash: the first map's where its side is a Leaf or the
// two sides are collisions, the second map's where only its side is a Leaf.
// `intersection` keeps the first map's values (and its Leaf nodes themselves).
inline constexpr struct IntersectionFn {
  template <class K, class V, class W>
  auto operator()(const HashMap<K, V>& a, const HashMap<K, W>& b) const {
    return walk::intersect<V, true>([](const K&, const V& x, const W&) { return x; }, a, b);
  }
} intersection{};
// f(key, first value, second value), through the value policy: lazily, for Lazy results a
// Lazy applying f on demand, otherwise computed as the result is built; strictly, called once
// per common key in trie order while the result is built and evaluated before it is stored.
template <class Values>
struct IntersectionWithKeyOp {
  template <class K, class V1, class V2, class F>
  auto operator()(const F& f, const HashMap<K, V1>& a, const HashMap<K, V2>& b) const {
    using W = std::decay_t<std::invoke_result_t<const F&, const K&, const V1&, const V2&>>;
    return walk::intersect<W, false>(
        [&f](const K& k, const V1& x, const V2& y) { return Values::template apply<W>(f, k, x, y); }, a, b);
  }
};
using IntersectionWithKeyFn = IntersectionWithKeyOp<detail::LazyValues>;
inline constexpr IntersectionWithKeyFn intersectionWithKey{};
inline constexpr struct IntersectionWithFn {
  template <class K, class V1, class V2, class F>
  auto operator()(const F& f, const HashMap<K, V1>& a,
                  const HashMap<K, V2>& b) const {
    using W = std::decay_t<std::invoke_result_t<const F&, const V1&, const V2&>>;
    return walk::intersect<W, false>(
        [&f](const K&, const V1& x, const V2& y) { return detail::deferValue<W>([f, x, y] { return f(x, y); }); }, a, b);
  }
} intersectionWith{};

// The entries for which p holds; surviving Leaf nodes are the input's own.
inline constexpr struct FilterWithKeyFn {
  template <class K, class V, class P>
  auto operator()(const P& p, const HashMap<K, V>& m) const {
    return walk::filterMapGo<K, V, V>(
        [&p](const HashMap<K, V>& l) -> std::optional<HashMap<K, V>> {
          if (p(l.leaf().key, l.leaf().value)) return l;
          return std::nullopt;
        },
        [&p](const internal::Leaf<K, V>& q) -> std::optional<internal::Leaf<K, V>> {
          if (p(q.key, q.value)) return q;
          return std::nullopt;
        },
        m);
  }
} filterWithKey{};
inline constexpr struct FilterFn {
  template <class K, class V, class P>
  auto operator()(const P& p, const HashMap<K, V>& m) const {
    return filterWithKey([&p](const K&, const V& v) { return static_cast<bool>(p(v)); }, m);
  }
} filter{};

// A left fold of `union_` in list order: for a key in several maps the earliest map's value.
inline constexpr struct UnionsFn {
  template <std::ranges::input_range R>
  auto operator()(R&& maps) const {
    using Map = std::decay_t<std::ranges::range_value_t<R>>;
    Map acc;
    for (const auto& m : maps) acc = union_(acc, m);
    return acc;
  }
} unions{};

}  // namespace ops

// One version of each: the walks are the internal module's operations.
using ops::filter;
using ops::filterWithKey;
using ops::intersection;
using ops::intersectionWith;
using ops::intersectionWithKey;
using ops::isSubmapOf;
using ops::isSubmapOfBy;
using ops::unions;

}  // namespace data::hashmap::internal

#include "Data/HashMap/Internal/Instances.hpp"
