#pragma once
// The whole-map walks: folds, lists, mapping, the lazy folds, foldMapWithKey, equality, order
// and hashing, each reading the branches in place in trie order.
#include "Data/HashMap/Internal/Update.hpp"

namespace data::hashmap::internal {

// -- Folds and lists (trie order) --
// f(key, value) for every pair in trie order; f may return false to stop.
template <class K, class V, class F>
void forEachWithKey(const HashMap<K, V>& m, F&& f) {
  auto g = [&f](const Leaf<K, V>& p) {
    if constexpr (std::is_same_v<decltype(f(p.key, p.value)), bool>) return f(p.key, p.value);
    else {
      f(p.key, p.value);
      return true;
    }
  };
  Ops<K, V>::forEachPair(m, g);
}
inline constexpr struct ToListFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& m) const {
    std::vector<std::pair<K, V>> out;
    out.reserve(static_cast<std::size_t>(m.size()));
    forEachWithKey(m, [&out](const K& k, const V& v) { out.emplace_back(k, v); });
    return out;
  }
} toList{};
inline constexpr struct KeysFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& m) const {
    std::vector<K> out;
    forEachWithKey(m, [&out](const K& k, const V&) { out.push_back(k); });
    return out;
  }
} keys{};
inline constexpr struct ElemsFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& m) const {
    std::vector<V> out;
    forEachWithKey(m, [&out](const K&, const V& v) { out.push_back(v); });
    return out;
  }
} elems{};



// ---- Mapping and folding -------------------------------------------------------------------
template <class K, class V>
struct WalkOps {
  using Map = HashMap<K, V>;
  using Rec = typename Map::Rec;
  // The same shape with f(key, value) as every value, computed in trie order (f gives the
  // value to store: deferred for the lazy interface, evaluated for the strict one). A branch is
  // read in place and the new one written at once: a pair becomes a record of the new node
  // where the new pair can be one, else a Leaf node of its own.
  template <class W, class F>
  static HashMap<K, W> mapGo(const F& f, const Map& t) {
    using O = Ops<K, W>;
    using Out = HashMap<K, W>;
    using PW = internal::Leaf<K, W>;
    switch (t.kind()) {
      case Kind::Empty: return Out();
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        return O::leaf(n.hash, PW{n.pair.key, f(n.pair.key, n.pair.value)});
      }
      case Kind::Collision: {
        const auto n = t.collisionBlock();
        return O::collisionNode(n.hash(), array::map_([&f](const internal::Leaf<K, V>& p) { return PW{p.key, f(p.key, p.value)}; }, n.pairs()));
      }
      case Kind::BitmapIndexed:
      case Kind::Full: break;
    }
    const detail::Descent guard;
    const detail::Block* b = t.block();
    if (Map::isRaw(b)) {
      // The unchecked factories' raw layout: the slots mapped one by one, the shape kept.
      const ArrayView<Map> cs(array::detail::slots<Map>(b), b->size());
      auto mapped = array::map_([&f](const Map& c) { return mapGo<W>(f, c); }, cs);
      return t.kind() == Kind::Full ? O::full(std::move(mapped)) : O::bitmapIndexed(t.branchBitmap(), std::move(mapped));
    }
    const typename Map::Branch n(b);
    const std::uint32_t rb = n.recordBits(), sb = n.subtreeBits();
    // The new node's records: the pairs (records, and Leaf nodes among the subtrees) that the
    // new node can keep inline.
    std::uint32_t rb2 = 0;
    {
      const Rec* r = n.records();
      const Map* sub = n.subtrees();
      for (std::uint32_t rest = rb | sb; rest != 0; rest &= rest - 1) {
        const std::uint32_t bit = rest & (~rest + 1);
        if ((rb & bit) != 0) {
          if (O::recordableNew(Map::recHash(*r), r->pair.key)) rb2 |= bit;
          ++r;
        } else {
          const Map& c = *sub++;
          if (c.kind() == Kind::Leaf && O::recordableNew(c.leafHash(), c.leafPair().key)) rb2 |= bit;
        }
      }
    }
    const std::uint32_t sb2 = (rb | sb) & ~rb2;
    typename Out::NodeFill fill(static_cast<std::size_t>(std::popcount(rb2)), static_cast<std::size_t>(std::popcount(sb2)));
    auto pair = [&](Hash h, const internal::Leaf<K, V>& p, std::uint32_t bit) {
      if ((rb2 & bit) != 0) fill.record(h, PW{p.key, f(p.key, p.value)});
      else fill.handle(O::leaf(h, PW{p.key, f(p.key, p.value)}));
    };
    const Rec* r = n.records();
    const Map* sub = n.subtrees();
    for (std::uint32_t rest = rb | sb; rest != 0; rest &= rest - 1) {
      const std::uint32_t bit = rest & (~rest + 1);
      if ((rb & bit) != 0) {
        pair(Map::recHash(*r), r->pair, bit);
        ++r;
      } else if (const Map& c = *sub++; c.kind() == Kind::Leaf) {
        pair(c.leafHash(), c.leafPair(), bit);
      } else {
        fill.handle(mapGo<W>(f, c));
      }
    }
    Out out = O::adopt(fill.finish(rb2, sb2));
    // A BitmapIndexed node stays one even with every position taken.
    if (t.kind() == Kind::BitmapIndexed) out.block()->setTag(static_cast<std::uint8_t>(Kind::BitmapIndexed));
    return out;
  }
  // acc := f(k, v, acc) from the last pair in trie order to the first.
  template <class Acc, class F>
  static void foldrGo(const F& f, Acc& acc, const Map& t) {
    switch (t.kind()) {
      case Kind::Empty: return;
      case Kind::Leaf: acc = f(t.asLeaf().pair.key, t.asLeaf().pair.value, std::move(acc)); return;
      case Kind::Collision: {
        const auto ps = t.collisionBlock().pairs();
        for (std::int64_t i = ps.length(); i > 0; --i) acc = f(ps[i - 1].key, ps[i - 1].value, std::move(acc));
        return;
      }
      default: {
        const detail::Descent guard;
        const detail::Block* b = t.block();
        if (Map::isRaw(b)) {
          const Map* cs = array::detail::slots<Map>(b);
          for (std::uint32_t i = b->size(); i > 0; --i) foldrGo(f, acc, cs[i - 1]);
          return;
        }
        // The positions from the highest down, records and subtrees read in place.
        const typename Map::Branch n(b);
        const std::uint32_t rb = n.recordBits(), sb = n.subtreeBits();
        const typename Map::Rec* r = n.records() + std::popcount(rb);
        const Map* sub = n.subtrees() + std::popcount(sb);
        for (std::uint32_t rest = rb | sb; rest != 0;) {
          const std::uint32_t bit = std::uint32_t{1} << (31 - std::countl_zero(rest));
          rest &= ~bit;
          if ((rb & bit) != 0) {
            --r;
            acc = f(r->pair.key, r->pair.value, std::move(acc));
          } else {
            foldrGo(f, acc, *--sub);
          }
        }
      }
    }
  }
  template <class Acc, class F>
  static void foldlGo(const F& f, Acc& acc, const Map& t) {
    switch (t.kind()) {
      case Kind::Empty: return;
      case Kind::Leaf: acc = f(std::move(acc), t.asLeaf().pair.key, t.asLeaf().pair.value); return;
      case Kind::Collision:
        for (const auto& p : t.collisionBlock()) acc = f(std::move(acc), p.key, p.value);
        return;
      default: {
        const detail::Descent guard;
        const detail::Block* b = t.block();
        if (Map::isRaw(b)) {
          Ops<K, V>::eachChild(t, [&](const Map& c) { return foldlGo(f, acc, c), true; });
          return;
        }
        // The positions in ascending order, records and subtrees read in place.
        const typename Map::Branch n(b);
        const std::uint32_t rb = n.recordBits();
        const typename Map::Rec* r = n.records();
        const Map* sub = n.subtrees();
        for (std::uint32_t rest = rb | n.subtreeBits(); rest != 0; rest &= rest - 1) {
          if ((rb & rest & (~rest + 1)) != 0) {
            acc = f(std::move(acc), r->pair.key, r->pair.value);
            ++r;
          } else {
            foldlGo(f, acc, *sub++);
          }
        }
      }
    }
  }
};

// f(key, value) for every pair in trie order, through the value policy (lazily, for Lazy
// results a Lazy applying f on demand; strictly, evaluated); the same shape, every node new.
template <class Values>
struct MapWithKeyOp {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    using W = std::decay_t<std::invoke_result_t<const F&, const K&, const V&>>;
    return WalkOps<K, V>::template mapGo<W>([&f](const K& k, const V& v) { return Values::template apply<W>(f, k, v); }, m);
  }
};
template <class Values>
struct MapOp {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    using W = std::decay_t<std::invoke_result_t<const F&, const V&>>;
    return WalkOps<K, V>::template mapGo<W>([&f](const K&, const V& v) { return Values::template apply<W>(f, v); }, m);
  }
};
using MapWithKeyFn = MapWithKeyOp<detail::LazyValues>;
inline constexpr MapWithKeyFn mapWithKey{};
using MapFn = MapOp<detail::LazyValues>;
inline constexpr MapFn map{};
// `<$`: x in every pair.
inline constexpr struct ReplaceAllFn {
  template <class W, class K, class V>
  auto operator()(const W& x, const HashMap<K, V>& m) const {
    return WalkOps<K, V>::template mapGo<W>([&x](const K&, const V&) { return x; }, m);
  }
} replaceAll{};

// The primed folds are loops in trie order (recursion by trie level only); the right ones apply
// f to the last entry first. The unprimed folds are those loops too unless the accumulator is
// a platform::Lazy<B>: then they are lazy (below) and return a Lazy<B> at once.
namespace detail {
// f's result as a B: a Lazy result is forced.
template <class B, class R>
B foldStep(R&& r) {
  if constexpr (isLazy<std::remove_cvref_t<R>>) return B(r.force());
  else return B(std::forward<R>(r));
}
template <class K, class V, class B, class F>
struct LazyFold {
  using It = HashMapIterator<K, V>;
  using LB = platform::Lazy<B>;
  // What every deferred step shares: the function, the start and the map (which keeps the
  // pairs the iterators point at alive).
  struct Shared {
    F f;
    LB z;
    HashMap<K, V> root;
  };
  // f(k1, v1, rest) with rest the deferred fold of the pairs after the iterator: a function
  // that leaves rest unforced ends the walk there.
  static LB right(std::shared_ptr<const Shared> s, It it) {
    return LB::defer([s = std::move(s), it]() -> B {
      if (it == It()) return s->z.force();
      It next = it;
      ++next;
      return foldStep<B>(s->f(it->key, it->value, right(s, next)));
    });
  }
  // f(acc, kn, vn) with acc the deferred fold of the pairs before the last; each earlier
  // accumulator is deferred too, so only what f forces is computed.
  static LB left(std::shared_ptr<const Shared> s) {
    return LB::defer([s = std::move(s)]() -> B {
      LB acc = s->z;
      for (It it(s->root); it != It();) {
        const Leaf<K, V>* p = &*it;
        if (++it == It()) return foldStep<B>(s->f(std::move(acc), p->key, p->value));
        acc = LB::defer([s, prev = std::move(acc), p]() -> B { return foldStep<B>(s->f(prev, p->key, p->value)); });
      }
      return acc.force();
    });
  }
  template <class G>
  static std::shared_ptr<const Shared> share(G&& f, LB z, const HashMap<K, V>& m) {
    return std::make_shared<const Shared>(Shared{F(std::forward<G>(f)), std::move(z), m});
  }
};
}  // namespace detail

inline constexpr struct FoldrWithKeyPrimeFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    WalkOps<K, V>::foldrGo(f, z, m);
    return z;
  }
} foldrWithKey_{};
inline constexpr struct FoldrPrimeFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    WalkOps<K, V>::foldrGo([&f](const K&, const V& v, Acc&& acc) { return f(v, std::move(acc)); }, z, m);
    return z;
  }
} foldr_{};
inline constexpr struct FoldlWithKeyPrimeFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    WalkOps<K, V>::foldlGo(f, z, m);
    return z;
  }
} foldlWithKey_{};
inline constexpr struct FoldlPrimeFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    WalkOps<K, V>::foldlGo([&f](Acc&& acc, const K&, const V& v) { return f(std::move(acc), v); }, z, m);
    return z;
  }
} foldl_{};
// The lazy right folds: with z a Lazy<B>, f(key, value, rest) (foldr: f(value, rest)) gets the
// fold of the later pairs as a Lazy<B> and returns a B (or a Lazy<B>, forced); the walk goes
// only as far as f forces rest, so a function that ignores it stops at the first pair. Each
// rest that f forces is one nested call: a fold that forces everything belongs in foldrWithKey_.
inline constexpr struct FoldrWithKeyFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    if constexpr (detail::isLazy<Acc>) {
      using L = detail::LazyFold<K, V, typename Acc::value_type, F>;
      return L::right(L::share(f, std::move(z), m), HashMapIterator<K, V>(m));
    } else {
      return foldrWithKey_(f, std::move(z), m);
    }
  }
} foldrWithKey{};
inline constexpr struct FoldrFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    if constexpr (detail::isLazy<Acc>) {
      auto g = [f](const K&, const V& v, Acc rest) { return f(v, std::move(rest)); };
      using L = detail::LazyFold<K, V, typename Acc::value_type, decltype(g)>;
      return L::right(L::share(std::move(g), std::move(z), m), HashMapIterator<K, V>(m));
    } else {
      return foldr_(f, std::move(z), m);
    }
  }
} foldr{};
// The lazy left folds: with z a Lazy<B>, f(acc, key, value) (foldl: f(acc, value)) gets the
// fold of the earlier pairs as a Lazy<B>; the result is f applied to the last pair, and an
// earlier accumulator is computed only when f forces it. (Forcing every accumulator nests
// one call per pair: such a fold belongs in foldlWithKey_.)
inline constexpr struct FoldlWithKeyFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    if constexpr (detail::isLazy<Acc>) {
      using L = detail::LazyFold<K, V, typename Acc::value_type, F>;
      return L::left(L::share(f, std::move(z), m));
    } else {
      return foldlWithKey_(f, std::move(z), m);
    }
  }
} foldlWithKey{};
inline constexpr struct FoldlFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    if constexpr (detail::isLazy<Acc>) {
      auto g = [f](Acc acc, const K&, const V& v) { return f(std::move(acc), v); };
      using L = detail::LazyFold<K, V, typename Acc::value_type, decltype(g)>;
      return L::left(L::share(std::move(g), std::move(z), m));
    } else {
      return foldl_(f, std::move(z), m);
    }
  }
} foldl{};
// mappend(f(k1, v1), mappend(f(k2, v2), ...)) in trie order, nested as the trie; mempty for
// the empty map. The monoid is given as its two operations.
template <class K, class V, class M, class Append, class F>
M foldMapWithKey(const Append& mappendOp, const M& memptyValue, const F& f, const HashMap<K, V>& t) {
  switch (t.kind()) {
    case Kind::Empty: return memptyValue;
    case Kind::Leaf: return f(t.asLeaf().pair.key, t.asLeaf().pair.value);
    case Kind::Collision: {
      const auto ps = t.collisionBlock().pairs();
      M acc = f(ps[ps.length() - 1].key, ps[ps.length() - 1].value);
      for (std::int64_t i = ps.length() - 1; i > 0; --i) acc = mappendOp(f(ps[i - 1].key, ps[i - 1].value), std::move(acc));
      return acc;
    }
    default: {
      const detail::Descent guard;
      using Map = HashMap<K, V>;
      const detail::Block* b = t.block();
      if (Map::isRaw(b)) {
        const Map* cs = array::detail::slots<Map>(b);
        const std::uint32_t n = b->size();
        if (n == 0) return memptyValue;
        M acc = foldMapWithKey(mappendOp, memptyValue, f, cs[n - 1]);
        for (std::uint32_t i = n - 1; i > 0; --i) acc = mappendOp(foldMapWithKey(mappendOp, memptyValue, f, cs[i - 1]), std::move(acc));
        return acc;
      }
      // The positions from the highest down, records and subtrees read in place.
      const typename Map::Branch n(b);
      const std::uint32_t rb = n.recordBits(), sb = n.subtreeBits();
      const typename Map::Rec* r = n.records() + std::popcount(rb);
      const Map* sub = n.subtrees() + std::popcount(sb);
      std::uint32_t rest = rb | sb;
      auto next = [&]() -> M {
        const std::uint32_t bit = std::uint32_t{1} << (31 - std::countl_zero(rest));
        rest &= ~bit;
        if ((rb & bit) != 0) {
          --r;
          return f(r->pair.key, r->pair.value);
        }
        return foldMapWithKey(mappendOp, memptyValue, f, *--sub);
      };
      if (rest == 0) return memptyValue;
      M acc = next();
      while (rest != 0) acc = mappendOp(next(), std::move(acc));
      return acc;
    }
  }
}
[[noreturn]] void emptyStructure(const char* what);
inline constexpr struct Foldr1Fn {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    std::optional<V> acc;
    WalkOps<K, V>::foldrGo([&f](const K&, const V& v, std::optional<V>&& a) { return std::optional<V>(a ? V(f(v, *a)) : v); }, acc, m);
    if (!acc) emptyStructure("foldr1: empty structure");
    return *acc;
  }
} foldr1{};
inline constexpr struct Foldl1Fn {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    std::optional<V> acc;
    WalkOps<K, V>::foldlGo([&f](std::optional<V>&& a, const K&, const V& v) { return std::optional<V>(a ? V(f(*a, v)) : v); }, acc, m);
    if (!acc) emptyStructure("foldl1: empty structure");
    return *acc;
  }
} foldl1{};
inline constexpr struct ElemFn {
  template <class K, class V>
  auto operator()(const Id<V>& x, const HashMap<K, V>& m) const {
    bool found = false;
    forEachWithKey(m, [&](const K&, const V& v) { return !(found = (x == v)); });
    return found;
  }
} elem{};

// ---- Equality and order ----------------------------------------------------------------------
// The Leaf and Collision nodes in trie order (they fix a map's contents; a valid trie's shape
// depends only on the key hashes).
template <class K, class V>
std::vector<HashMap<K, V>> leavesAndCollisions(const HashMap<K, V>& t, std::vector<HashMap<K, V>> acc = {}) {
  std::vector<HashMap<K, V>> stack{t};
  std::vector<HashMap<K, V>> out;
  while (!stack.empty()) {
    HashMap<K, V> n = std::move(stack.back());
    stack.pop_back();
    if (n.isEmpty()) continue;
    if (isLeafOrCollision(n)) {
      out.push_back(std::move(n));
      continue;
    }
    const std::size_t mark = stack.size();
    Ops<K, V>::eachChild(n, [&stack](const HashMap<K, V>& c) { return stack.push_back(c), true; });
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
  out.insert(out.end(), std::make_move_iterator(acc.begin()), std::make_move_iterator(acc.end()));
  return out;
}

namespace detail {
// Keys and values whose equality is the equality of their bytes (integers, enumerations and
// pointers), in records without padding: two record arrays are equal when their bytes are.
template <class T>
inline constexpr bool bitwiseComparable = std::is_integral_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>;
template <class K, class V1, class V2>
inline constexpr bool bitwiseEqual = std::is_same_v<V1, V2> && bitwiseComparable<K> && bitwiseComparable<V1> &&
                                     std::has_unique_object_representations_v<typename HashMap<K, V1>::Rec>;
}  // namespace detail

// The maps' structures compared position by position (equal key sets give equal trie shapes,
// up to the order of a Collision's pairs). sameIsEqual: eq is known to hold between a value and
// itself, so a subtree compared with the very same node is equal without a look inside (and two
// handles of one map compare in constant time). bytewise: eq is the values' equality and the
// records' equality is that of their bytes (detail::bitwiseEqual).
template <bool sameIsEqual = false, bool bytewise = false, class K, class V1, class V2, class Eq>
bool equal1(const Eq& eq, const HashMap<K, V1>& t1, const HashMap<K, V2>& t2) {
  if constexpr (sameIsEqual) {
    static_assert(std::is_same_v<V1, V2>);
    if (t1.identity() == t2.identity()) return true;
  }
  if (t1.kind() != t2.kind()) return false;
  switch (t1.kind()) {
    case Kind::Empty: return true;
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const detail::Descent guard;
      using M1 = HashMap<K, V1>;
      using M2 = HashMap<K, V2>;
      const detail::Block* b1 = t1.block();
      const detail::Block* b2 = t2.block();
      if (!M1::isRaw(b1) && !M2::isRaw(b2)) {
        // Position by position, read in place: two records compare their pairs at once; a
        // record may face a Leaf node (a subtree slot) holding an equal pair.
        const typename M1::Branch n1(b1);
        const typename M2::Branch n2(b2);
        const std::uint32_t rb1 = n1.recordBits(), rb2 = n2.recordBits(), all = n1.positions();
        if (all != n2.positions()) return false;
        const typename M1::Rec* r1 = n1.records();
        const typename M2::Rec* r2 = n2.records();
        const M1* s1 = n1.subtrees();
        const M2* s2 = n2.subtrees();
        if constexpr (bytewise) {
          // Records whose equality is that of their bytes, at the same positions: one
          // comparison of the two record arrays, then the subtrees side by side.
          if (rb1 == rb2) {
            if (std::memcmp(static_cast<const void*>(r1), static_cast<const void*>(r2), n1.recordCount() * sizeof(*r1)) != 0)
              return false;
            for (std::uint32_t i = 0, count = n1.subtreeCount(); i < count; ++i)
              if (!equal1<sameIsEqual, bytewise>(eq, s1[i], s2[i])) return false;
            return true;
          }
        }
        for (std::uint32_t rest = all; rest != 0; rest &= rest - 1) {
          const std::uint32_t bit = rest & (~rest + 1);
          const bool rec1 = (rb1 & bit) != 0, rec2 = (rb2 & bit) != 0;
          if (rec1 && rec2) {
            if (M1::recHash(*r1) != M2::recHash(*r2) || !(r1->pair.key == r2->pair.key) || !eq(r1->pair.value, r2->pair.value))
              return false;
            ++r1, ++r2;
            continue;
          }
          if (!rec1 && !rec2) {
            if (!equal1<sameIsEqual, bytewise>(eq, *s1++, *s2++)) return false;
            continue;
          }
          const typename Ops<K, V1>::Borrowed c1(rec1 ? M1::recordHandle(b1, r1++) : detail::handleOf(*s1++));
          const typename Ops<K, V2>::Borrowed c2(rec2 ? M2::recordHandle(b2, r2++) : detail::handleOf(*s2++));
          if (!equal1<sameIsEqual, bytewise>(eq, c1.get(), c2.get())) return false;
        }
        return true;
      }
      // A node of the unchecked factories' raw layout: its slots as given.
      if (t1.kind() == Kind::BitmapIndexed && t1.branchBitmap() != t2.branchBitmap()) return false;
      const std::int64_t n = Ops<K, V1>::childCount(t1);
      if (n != Ops<K, V2>::childCount(t2)) return false;
      for (std::int64_t i = 0; i < n; ++i) {
        const typename Ops<K, V1>::Borrowed c1(Ops<K, V1>::childAt(t1, i));
        const typename Ops<K, V2>::Borrowed c2(Ops<K, V2>::childAt(t2, i));
        if (!equal1<sameIsEqual, bytewise>(eq, c1.get(), c2.get())) return false;
      }
      return true;
    }
    case Kind::Leaf: {
      const auto& a = t1.asLeaf();
      const auto& b = t2.asLeaf();
      return a.hash == b.hash && a.pair.key == b.pair.key && eq(a.pair.value, b.pair.value);
    }
    case Kind::Collision: {
      if (t1.collisionBlock().hash() != t2.collisionBlock().hash()) return false;
      const auto a = t1.collisionBlock().pairs();
      const auto b = t2.collisionBlock().pairs();
      return list::isPermutationBy([&eq](const internal::Leaf<K, V1>& x, const internal::Leaf<K, V2>& y) {
        return x.key == y.key && eq(x.value, y.value);
      }, array::toList(a), array::toList(b));
    }
  }
  return false;
}
template <class K, class V1, class V2>
bool equalKeys(const HashMap<K, V1>& t1, const HashMap<K, V2>& t2) {
  return equal1<std::is_same_v<V1, V2> && detail::knownReflexive<K>>([](const V1&, const V2&) { return true; }, t1, t2);
}
// The node lists compared in step with a key relation eqk and a value relation eqv
// (t1's elements always on the left).
template <class K1, class V1, class K2, class V2, class EK, class EV>
bool equalByLists(const EK& eqk, const EV& eqv, const HashMap<K1, V1>& t1, const HashMap<K2, V2>& t2) {
  TrieLeaves<K1, V1> l1(t1);
  TrieLeaves<K2, V2> l2(t2);
  typename TrieLeaves<K1, V1>::Item a{};
  typename TrieLeaves<K2, V2>::Item b{};
  for (;;) {
    const bool more1 = l1.next(a), more2 = l2.next(b);
    if (more1 != more2) return false;
    if (!more1) return true;
    if ((a.collision == nullptr) != (b.collision == nullptr) || a.hash != b.hash) return false;
    if (a.collision == nullptr) {
      if (!eqk(a.pair->key, b.pair->key) || !eqv(a.pair->value, b.pair->value)) return false;
    } else {
      const auto x = a.collision->collisionBlock();
      const auto y = b.collision->collisionBlock();
      if (x.count() != y.count()) return false;
      if (!list::isPermutationBy([&](const internal::Leaf<K1, V1>& p, const internal::Leaf<K2, V2>& q) {
            return eqk(p.key, q.key) && eqv(p.value, q.value);
          }, array::toList(x.pairs()), array::toList(y.pairs())))
        return false;
    }
  }
}
template <class K1, class V1, class K2, class V2, class EK>
bool equalKeys1(const EK& eqk, const HashMap<K1, V1>& t1, const HashMap<K2, V2>& t2) {
  return equalByLists(eqk, [](const V1&, const V2&) { return true; }, t1, t2);
}

template <class K, class V>
  requires std::equality_comparable<K> && std::equality_comparable<V>
bool operator==(const HashMap<K, V>& a, const HashMap<K, V>& b) {
  return equal1<detail::knownReflexive<K> && detail::knownReflexive<V>, detail::bitwiseEqual<K, V, V>>(
      [](const V& x, const V& y) { return x == y; }, a, b);
}

// A total order over trie order and stored hashes (not the order of the keys).
template <class K1, class V1, class K2, class V2, class CK, class CV>
platform::Ordering cmp(const CK& cmpk, const CV& cmpv, const HashMap<K1, V1>& t1, const HashMap<K2, V2>& t2) {
  using platform::Ordering;
  TrieLeaves<K1, V1> l1(t1);
  TrieLeaves<K2, V2> l2(t2);
  typename TrieLeaves<K1, V1>::Item a{};
  typename TrieLeaves<K2, V2>::Item b{};
  for (;;) {
    const bool more1 = l1.next(a), more2 = l2.next(b);
    if (!more1) return more2 ? Ordering::LT : Ordering::EQ;
    if (!more2) return Ordering::GT;
    if (a.collision == nullptr && b.collision == nullptr) {
      if (a.hash != b.hash) return a.hash < b.hash ? Ordering::LT : Ordering::GT;
      Ordering o = cmpk(a.pair->key, b.pair->key);
      if (o == Ordering::EQ) o = cmpv(a.pair->value, b.pair->value);
      if (o != Ordering::EQ) return o;
    } else if (a.collision == nullptr) {
      return Ordering::LT;
    } else if (b.collision == nullptr) {
      return Ordering::GT;
    } else {
      const auto ca = a.collision->collisionBlock();
      const auto cb = b.collision->collisionBlock();
      if (ca.hash() != cb.hash()) return ca.hash() < cb.hash() ? Ordering::LT : Ordering::GT;
      if (ca.count() != cb.count()) return ca.count() < cb.count() ? Ordering::LT : Ordering::GT;
      const Ordering o = list::unorderedCompare([&](const internal::Leaf<K1, V1>& x, const internal::Leaf<K2, V2>& y) {
        const Ordering ok = cmpk(x.key, y.key);
        return ok == Ordering::EQ ? cmpv(x.value, y.value) : ok;
      }, array::toList(ca.pairs()), array::toList(cb.pairs()));
      if (o != Ordering::EQ) return o;
    }
  }
}
namespace detail {
// A type with an order: a free compare(a, b) giving an Ordering, or < and ==.
template <class T>
concept Orderable = requires(const T& a, const T& b) {
  { compare(a, b) } -> std::same_as<platform::Ordering>;
} || requires(const T& a, const T& b) {
  { a < b } -> std::convertible_to<bool>;
  { a == b } -> std::convertible_to<bool>;
};
}  // namespace detail

template <class K, class V>
  requires detail::Orderable<K> && detail::Orderable<V>
platform::Ordering compare(const HashMap<K, V>& a, const HashMap<K, V>& b) {
  auto c = [](const auto& x, const auto& y) { return platform::detail::compareValues(x, y); };
  return cmp(c, c, a, b);
}
template <class K, class V>
  requires detail::Orderable<K> && detail::Orderable<V>
bool operator<(const HashMap<K, V>& x, const HashMap<K, V>& y) { return compare(y, x) == platform::Ordering::GT; }
template <class K, class V>
  requires detail::Orderable<K> && detail::Orderable<V>
bool operator<=(const HashMap<K, V>& x, const HashMap<K, V>& y) { return compare(x, y) != platform::Ordering::GT; }
template <class K, class V>
  requires detail::Orderable<K> && detail::Orderable<V>
bool operator>(const HashMap<K, V>& x, const HashMap<K, V>& y) { return compare(x, y) == platform::Ordering::GT; }
template <class K, class V>
  requires detail::Orderable<K> && detail::Orderable<V>
bool operator>=(const HashMap<K, V>& x, const HashMap<K, V>& y) { return y <= x; }
// `max` and `min` of the order: max(x, y) is x only when x compares greater, else y; min(x, y)
// is y only when x compares greater, else x (so on equal maps min gives x and max gives y).
inline constexpr struct MaxFn {
  template <class K, class V>
    requires detail::Orderable<K> && detail::Orderable<V>
  HashMap<K, V> operator()(const HashMap<K, V>& x, const HashMap<K, V>& y) const {
    return compare(x, y) == platform::Ordering::GT ? x : y;
  }
} max{};
inline constexpr struct MinFn {
  template <class K, class V>
    requires detail::Orderable<K> && detail::Orderable<V>
  HashMap<K, V> operator()(const HashMap<K, V>& x, const HashMap<K, V>& y) const {
    return compare(x, y) == platform::Ordering::GT ? y : x;
  }
} min{};

// ---- Hashing ---------------------------------------------------------------------------------
template <class K, class V, class HK, class HV>
std::int64_t hashMapWithSalt(const HK& hk, const HV& hv, bool byStoredHash, std::int64_t s, const HashMap<K, V>& m) {
  TrieLeaves<K, V> leaves(m);
  typename TrieLeaves<K, V>::Item n{};
  while (leaves.next(n)) {
    if (n.collision == nullptr) {
      s = byStoredHash ? hv(platform::hashWord(s, n.hash), n.pair->value) : hv(hk(s, n.pair->key), n.pair->value);
    } else {
      const auto c = n.collision->collisionBlock();
      const std::int64_t s1 = platform::hashWord(s, c.hash());
      std::vector<std::int64_t> hs;
      for (const auto& p : c) hs.push_back(hv(hk(s1, p.key), p.value));
      std::sort(hs.begin(), hs.end());
      s = s1;
      for (std::int64_t x : hs) s = platform::hashWord(s, static_cast<std::uint64_t>(x));
    }
  }
  return s;
}

}  // namespace data::hashmap::internal
