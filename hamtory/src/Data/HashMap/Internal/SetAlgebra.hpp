#pragma once
// Union (with its monoid: mappend, mconcat, stimes) and difference.
#include "Data/HashMap/Internal/Walks.hpp"

namespace data::hashmap::internal {

// ---- Union ---------------------------------------------------------------------------------
// Children of two nodes merged by bit: f(child of a1, child of a2) where both have one.
template <class E, class F>
Array<E> unionArrayBy(const F& f, Bitmap b1, Bitmap b2, const ArrayView<E>& a1, const ArrayView<E>& a2) {
  Bitmap b = b1 | b2;
  auto m = array::new_<E>(std::popcount(b));
  std::int64_t i1 = 0, i2 = 0;
  while (b != 0) {
    const Bitmap bit = b & (~b + 1);
    if ((b1 & b2 & bit) != 0) m.construct(f(a1[i1++], a2[i2++]));
    else if ((b1 & bit) != 0) m.construct(a1[i1++]);
    else m.construct(a2[i2++]);
    b &= b - 1;
  }
  return array::unsafeFreeze(std::move(m));
}

template <class K, class V>
struct UnionOps {
  using Map = HashMap<K, V>;
  using O = Ops<K, V>;
  using Children = Array<Map>;
  using Pair = internal::Leaf<K, V>;

  static Map join(Shift s, Hash h1, Hash h2, const Map& t1, const Map& t2) {
    // The chain of shared indices is built bottom-up, like `two`.
    Shift top = s;
    while (mask(h1, s) == mask(h2, s)) s = nextShift(s);
    const Bitmap m1 = mask(h1, s), m2 = mask(h2, s);
    Map node = m1 < m2 ? O::bitmapIndexed(m1 | m2, array::pair(Map(t1), Map(t2)))
                       : O::bitmapIndexed(m1 | m2, array::pair(Map(t2), Map(t1)));
    while (s > top) {
      s -= static_cast<Shift>(bitsPerSubkey);
      node = O::bitmapIndexed(mask(h1, s), array::singleton(std::move(node)));
    }
    return node;
  }

  // f(key, first value, second value); keepFirst: the first map's leaf and values as they are.
  template <bool keepFirst, class F>
  static Map go(const F& f, Shift s, const Map& t1, const Map& t2) {
    const detail::Descent guard;
    if (t2.isEmpty()) return t1;
    if (t1.isEmpty()) return t2;
    const Kind k1 = t1.kind(), k2 = t2.kind();
    const bool lc1 = k1 == Kind::Leaf || k1 == Kind::Collision, lc2 = k2 == Kind::Leaf || k2 == Kind::Collision;
    auto comb = [&f](const K& k, const V& a, const V& b) -> V {
      if constexpr (keepFirst) {
        (void)f;
        (void)k;
        (void)b;
        return a;
      } else {
        return V(f(k, a, b));
      }
    };
    if (lc1 && lc2) {
      const Hash h1 = t1.hash(), h2 = t2.hash();
      if (h1 != h2) return join(s, h1, h2, t1, t2);
      if (k1 == Kind::Leaf && k2 == Kind::Leaf) {
        const Pair& p1 = t1.asLeaf().pair;
        const Pair& p2 = t2.asLeaf().pair;
        if (p1.key == p2.key) {
          if constexpr (keepFirst) return t1;
          else return O::leaf(h1, Pair{p1.key, comb(p1.key, p1.value, p2.value)});
        }
        return O::collision(h1, p1, p2);
      }
      if (k1 == Kind::Leaf) {
        const Pair& p1 = t1.asLeaf().pair;
        return O::collisionNode(h1, O::updateOrSnocWithKey(comb, p1.key, p1.value, t2.collisionBlock().pairs()));
      }
      if (k2 == Kind::Leaf) {
        const Pair& p2 = t2.asLeaf().pair;
        auto swapped = [&comb](const K& k, const V& a, const V& b) { return comb(k, b, a); };
        return O::collisionNode(h1, O::updateOrSnocWithKey(swapped, p2.key, p2.value, t1.collisionBlock().pairs()));
      }
      return O::collisionNode(h1, updateOrConcatWithKey(comb, t1.collisionBlock().pairs(), t2.collisionBlock().pairs()));
    }
    auto child = [&f, s](const Map& a, const Map& b) { return go<keepFirst>(f, nextShift(s), a, b); };
    if (!lc1 && !lc2) {
      if (Map::isRaw(t1.block()) || Map::isRaw(t2.block())) {
        // The unchecked factories' raw layout: the children as arrays.
        const Bitmap b1 = k1 == Kind::Full ? fullBitmap : t1.branchBitmap();
        const Bitmap b2 = k2 == Kind::Full ? fullBitmap : t2.branchBitmap();
        return O::bitmapIndexedOrFull(b1 | b2, unionArrayBy(child, b1, b2, ArrayView<Map>(O::childrenArray(t1)),
                                                            ArrayView<Map>(O::childrenArray(t2))));
      }
      return both(child, t1, t2);
    }
    if (!lc1) return beside(t1, t2, t2.hash(), s, child, true);
    return beside(t2, t1, t1.hash(), s, child, false);
  }

  // Two branches merged position by position, read in place and written into the new node at
  // once: the children at the common positions merged by child (in position order), the others
  // kept (a record copied, a subtree shared).
  template <class Child>
  static Map both(const Child& child, const Map& t1, const Map& t2) {
    const detail::Block* a = t1.block();
    const detail::Block* b = t2.block();
    const typename Map::Branch n1(a), n2(b);
    const std::uint32_t p1 = n1.positions(), p2 = n2.positions();
    const std::uint32_t rb1 = n1.recordBits(), sb1 = n1.subtreeBits(), rb2 = n2.recordBits();
    std::array<Map, maxChildren> merged;
    std::uint32_t rb = (rb1 & ~p2) | (rb2 & ~p1);
    for (std::uint32_t rest = p1 & p2; rest != 0; rest &= rest - 1) {
      const std::uint32_t bit = rest & (~rest + 1);
      const typename O::Borrowed c1(O::childHandle(t1, bit));
      const typename O::Borrowed c2(O::childHandle(t2, bit));
      Map& m = merged[static_cast<std::size_t>(std::countr_zero(bit))];
      m = child(c1.get(), c2.get());
      if (O::recordableChild(m)) rb |= bit;
    }
    const std::uint32_t all = p1 | p2, sb = all & ~rb;
    typename O::Fill f(static_cast<std::size_t>(std::popcount(rb)), static_cast<std::size_t>(std::popcount(sb)));
    for (std::uint32_t rest = all; rest != 0; rest &= rest - 1) {
      const std::uint32_t bit = rest & (~rest + 1);
      if ((p1 & p2 & bit) != 0) O::putChild(f, merged[static_cast<std::size_t>(std::countr_zero(bit))]);
      else if ((rb1 & bit) != 0) f.recordCopy(n1.record(bit));
      else if ((sb1 & bit) != 0) f.handle(Map(n1.subtree(bit)));
      else if ((rb2 & bit) != 0) f.recordCopy(n2.record(bit));
      else f.handle(Map(n2.subtree(bit)));
    }
    return O::adopt(f.finish(rb, sb));
  }
  // Branch t against the Leaf or Collision l of hash h (firstIsBranch: t is the first map):
  // l added at its free position, or merged with the child there; t's other children kept.
  template <class Child>
  static Map beside(const Map& t, const Map& l, Hash h, Shift s, const Child& child, bool firstIsBranch) {
    if (Map::isRaw(t.block())) {
      Children cs = O::childrenArray(t);
      const Bitmap b = t.kind() == Kind::Full ? fullBitmap : t.branchBitmap(), m = mask(h, s);
      const std::int64_t i = t.kind() == Kind::Full ? index(h, s) : sparseIndex(b, m);
      if ((b & m) == 0) return O::bitmapIndexedOrFull(b | m, array::insert(ArrayView<Map>(cs), i, Map(l)));
      Map r = firstIsBranch ? child(cs[i], l) : child(l, cs[i]);
      return O::bitmapIndexedOrFull(b, array::update(ArrayView<Map>(cs), i, std::move(r)));
    }
    const std::uint32_t bit = O::bitOf(h, s);
    if ((O::positions(t) & bit) == 0)
      return O::copyRebuild(t, bit, O::Edit::Insert, O::recordableChild(l), [&l](typename O::Fill& f) { f.append(l); });
    Map r;
    {
      const typename O::Borrowed c(O::childHandle(t, bit));
      r = firstIsBranch ? child(c.get(), l) : child(l, c.get());
    }
    return O::copyReplace(t, bit, std::move(r));
  }
};

inline constexpr struct UnionFn {
  template <class K, class V>
  HashMap<K, V> operator()(const HashMap<K, V>& a, const HashMap<K, V>& b) const {
    return UnionOps<K, V>::template go<true>(0, 0, a, b);
  }
  template <class K, class V>
  HashMap<K, V> operator()(HashMap<K, V>&& a, const HashMap<K, V>& b) const {
    if (&a == &b) return (*this)(static_cast<const HashMap<K, V>&>(a), b);  // a map into itself
    HashMap<K, V> t(std::move(a));
    Ops<K, V>::unionInPlace(
        [](Shift s, const HashMap<K, V>& x, const HashMap<K, V>& y) { return UnionOps<K, V>::template go<true>(0, s, x, y); }, 0,
        t, b);
    return t;
  }
} union_{};
// f(key, first value, second value) for a key in both, through the value policy (a Lazy
// applying it for Lazy values, lazily; evaluated, strictly); the stored key is the first map's,
// except for a first map's collision against a second map's Leaf (the Leaf's key).
template <class Values>
struct UnionWithKeyOp {
  template <class K, class V, class F>
  HashMap<K, V> operator()(const F& f, const HashMap<K, V>& a, const HashMap<K, V>& b) const {
    return UnionOps<K, V>::template go<false>(combine<K, V>(f), 0, a, b);
  }
  template <class K, class V, class F>
  HashMap<K, V> operator()(const F& f, HashMap<K, V>&& a, const HashMap<K, V>& b) const {
    if (&a == &b) return (*this)(f, static_cast<const HashMap<K, V>&>(a), b);  // a map into itself
    HashMap<K, V> t(std::move(a));
    auto g = combine<K, V>(f);
    Ops<K, V>::unionInPlace(
        [&g](Shift s, const HashMap<K, V>& x, const HashMap<K, V>& y) { return UnionOps<K, V>::template go<false>(g, s, x, y); }, 0,
        t, b);
    return t;
  }

 private:
  template <class K, class V, class F>
  static auto combine(const F& f) {
    return [&f](const K& k, const V& x, const V& y) { return Values::template apply<V>(f, k, x, y); };
  }
};
using UnionWithKeyFn = UnionWithKeyOp<detail::LazyValues>;
inline constexpr UnionWithKeyFn unionWithKey{};
inline constexpr struct UnionWithFn {
  template <class K, class V, class F>
  HashMap<K, V> operator()(const F& f, const HashMap<K, V>& a, const HashMap<K, V>& b) const {
    return unionWithKey([f](const K&, const V& x, const V& y) { return f(x, y); }, a, b);
  }
  template <class K, class V, class F>
  HashMap<K, V> operator()(const F& f, HashMap<K, V>&& a, const HashMap<K, V>& b) const {
    return unionWithKey([f](const K&, const V& x, const V& y) { return f(x, y); }, std::move(a), b);
  }
} unionWith{};
// `<>`, `mconcat`, `stimes` of the map semigroup.
template <class K, class V>
HashMap<K, V> mappend(const HashMap<K, V>& a, const HashMap<K, V>& b) {
  return union_(a, b);
}
template <class K, class V>
HashMap<K, V> operator+(const HashMap<K, V>& a, const HashMap<K, V>& b) {
  return union_(a, b);
}
template <class K, class V>
HashMap<K, V> mconcat(const std::vector<HashMap<K, V>>& ms) {
  HashMap<K, V> acc;
  for (const HashMap<K, V>& m : ms) acc = union_(acc, m);
  return acc;
}
[[noreturn]] void stimesNegative();
template <std::integral N, class K, class V>
HashMap<K, V> stimes(N n, const HashMap<K, V>& x) {
  if (n > N(0)) return x;
  if (n == N(0)) return HashMap<K, V>();
  stimesNegative();
}


// ---- Difference ----------------------------------------------------------------------------------
// Built from point operations over trie order: the first map's entries that the second lacks,
// inserted into a private accumulator. (The submap test, intersection and filtering are node
// walks, in Data/HashMap/Internal/Ops.hpp.)

// The keys of a that b lacks, in a's trie order, built into a private accumulator.
inline constexpr struct DifferenceFn {
  template <class K, class V, class W>
  auto operator()(const HashMap<K, V>& a, const HashMap<K, W>& b) const {
    HashMap<K, V> acc;
    forEachWithKey(a, [&](const K& k, const V& v) {
      if (!lookupU(k, b)) acc = unsafeInsert(k, v, std::move(acc));
    });
    return acc;
  }
} difference{};
// f(a's value, b's value): empty drops the key. Every stored value goes through the value
// policy's fresh (the strict interface evaluates those carried over from a too).
template <class Values>
struct DifferenceWithOp {
  template <class K, class V, class W, class F>
  HashMap<K, V> operator()(const F& f, const HashMap<K, V>& a, const HashMap<K, W>& b) const {
    HashMap<K, V> acc;
    forEachWithKey(a, [&](const K& k, const V& v) {
      const W* w = lookupU(k, b);
      if (!w) {
        acc = unsafeInsert(k, Values::fresh(v), std::move(acc));
      } else if (std::optional<V> r = f(v, *w)) {
        acc = unsafeInsert(k, Values::fresh(*r), std::move(acc));
      }
    });
    return acc;
  }
};
using DifferenceWithFn = DifferenceWithOp<detail::LazyValues>;
inline constexpr DifferenceWithFn differenceWith{};

}  // namespace data::hashmap::internal
