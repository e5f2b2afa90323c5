#pragma once
// The trie's engine: one struct per map type whose static members edit branch nodes (a
// position inserted, replaced or removed, copying or in place), look a key up, insert, delete
// and adjust (persistent and in place), and walk whole maps; the iterator's steps.
#include "Data/HashMap/Internal/Node.hpp"

namespace data::hashmap::internal {

// ---- The trie operations -------------------------------------------------------------------
// Static members of one struct per map type; the public operations below forward to them.
template <class K, class V>
struct Ops {
  using Map = HashMap<K, V>;
  using Pair = internal::Leaf<K, V>;
  using Children = Array<Map>;
  using Pairs = Array<Pair>;

  static bool sameNode(const Map& a, const Map& b) noexcept { return a.p_ == b.p_; }
  // The map whose root is the finished branch block b (its one reference).
  static Map adopt(detail::Block* b) noexcept { return Map(b); }
  // Nobody else holds t (a node and its children are one allocation).
  static bool uniqueWithArray(const Map& t) noexcept { return t.unique(); }

  static Map bitmapIndexedOrFull(Bitmap b, Children ary) {
    if (b == fullBitmap) return Map::fromArray(Kind::Full, fullBitmap, std::move(ary));
    return Map::fromArray(Kind::BitmapIndexed, b, std::move(ary));
  }
  static Map bitmapIndexed(Bitmap b, Children ary) { return Map::fromArray(Kind::BitmapIndexed, b, std::move(ary)); }
  static Map full(Children ary) { return Map::fromArray(Kind::Full, fullBitmap, std::move(ary)); }
  static Map leaf(Hash h, const K& k, const V& v) {
    if constexpr (detail::hashIsKey<K>)
      if (h == internal::hash(k)) return Map(new detail::CompactLeafNode<K, V>(k, v));
    return Map(new detail::LeafNode<K, V>(h, k, v));
  }
  static Map leaf(Hash h, Pair p) { return Map::Leaf(h, std::move(p)); }
  static Map collision(Hash h, Pair p1, Pair p2) {
    return Map::fromArray(Kind::Collision, h, array::pair(std::move(p1), std::move(p2)));
  }
  static Map collisionNode(Hash h, Pairs ps) { return Map::fromArray(Kind::Collision, h, std::move(ps)); }

  // ---- Branch nodes: positions, records and subtrees ----
  using Fill = typename Map::NodeFill;
  using Rec = typename Map::Rec;
  // An uncounted handle seen as a map for the length of a call (a record's handle, or a
  // subtree's), never released.
  class Borrowed {
   public:
    explicit Borrowed(detail::NodeHeader* p) noexcept { ::new (static_cast<void*>(buf_)) Map(p); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    const Map& get() const noexcept { return *reinterpret_cast<const Map*>(buf_); }

   private:
    alignas(Map) unsigned char buf_[sizeof(Map)];
  };
  static std::uint32_t bitOf(Hash h, Shift s) noexcept { return std::uint32_t{1} << ((h >> s) & subkeyMask); }
  static std::uint32_t positions(const Map& t) noexcept { return Map::recBits(t.block()) | Map::subBits(t.block()); }
  // The child of branch t at position bit (which is set), uncounted.
  static detail::NodeHeader* childHandle(const Map& t, std::uint32_t bit) noexcept {
    const typename Map::Branch n(t);
    if (!n.isRecord(bit)) return n.subtree(bit).p_;
    return Map::recordHandle(n.block(), &n.record(bit));
  }
  // Whether child c is kept as a record of its parent.
  static bool recordableChild(const Map& c) noexcept { return Map::recordable(c); }
  // The children of branch t in bitmap order, as an array of their own (counted handles).
  static Children childrenArray(const Map& t) {
    auto m = array::new_<Map>(childCount(t));
    eachChild(t, [&m](const Map& c) { return m.construct(c), true; });
    return array::unsafeFreeze(std::move(m));
  }
  // The number of children of branch t.
  static std::int64_t childCount(const Map& t) noexcept {
    const detail::Block* b = t.block();
    return Map::isRaw(b) ? b->size() : std::popcount(positions(t));
  }
  // The i-th child of branch t in bitmap order, uncounted.
  static detail::NodeHeader* childAt(const Map& t, std::int64_t i) noexcept {
    const detail::Block* b = t.block();
    if (Map::isRaw(b)) return array::detail::slots<Map>(b)[i].p_;
    std::uint32_t rest = positions(t);
    for (; i > 0; --i) rest &= rest - 1;
    return childHandle(t, rest & (~rest + 1));
  }
  // g(child) for every child of branch t in bitmap order, read in place (a record seen
  // through an uncounted handle, which g may copy); stops at the first false g returns.
  template <class G>
  static bool eachChild(const Map& t, G&& g) {
    const detail::Block* b = t.block();
    if (Map::isRaw(b)) {
      const Map* s = array::detail::slots<Map>(b);
      for (std::uint32_t i = 0, n = b->size(); i < n; ++i)
        if (!g(s[i])) return false;
      return true;
    }
    const typename Map::Branch n(b);
    const std::uint32_t rb = n.recordBits();
    const Rec* r = n.records();
    const Map* s = n.subtrees();
    for (std::uint32_t rest = rb | n.subtreeBits(); rest != 0; rest &= rest - 1) {
      if ((rb & rest & (~rest + 1)) != 0) {
        const Borrowed c(Map::recordHandle(b, r++));
        if (!g(c.get())) return false;
      } else if (!g(*s++)) {
        return false;
      }
    }
    return true;
  }

  // The branch t rebuilt with position bit changed: a new child there (Insert, bit free),
  // the child there replaced (Replace) or dropped (Remove). The new child is a record when
  // newRec (put appends it with Fill::record) or a subtree (put appends it with Fill::handle).
  // Copying (move false): the other records are copied as one block, the other subtrees
  // shared. Moving (t unique, move true): they move into the new block, the replaced or
  // dropped child is released and the old block freed; t becomes the new node. Records are
  // built first, so a throw (a record's copy) leaves t as it was.
  enum class Edit { Insert, Replace, Remove };
  // The record capacity of a node that a moved-in insert grows to n records: spare rooms for
  // the next inserts into a node only the caller holds (a copy is always exact).
  static constexpr std::size_t capacityClass(std::size_t n) noexcept {
    return n <= 3 ? n : n <= 4 ? 4 : n <= 6 ? 6 : n <= 8 ? 8 : n <= 12 ? 12 : n <= 16 ? 16 : n <= 24 ? 24 : 32;
  }
  // Gives back the spare rooms that the in-place inserts leave in the nodes only the caller
  // holds: each such branch whose block is larger than its records and subtrees moves into a
  // block of its exact size. Nodes that others hold are left as they are (they are never
  // written in place). The old blocks are freed when the walk is over, so that the new ones
  // are not carved from them (an allocator serves a request from a free chunk a little larger
  // than asked without splitting it, which would keep the rooms). Recursion by trie level only.
  static void trimRooms(Map& t) {
    struct Freed {
      detail::Block* first = nullptr;
      Freed() = default;
      Freed(const Freed&) = delete;
      Freed& operator=(const Freed&) = delete;
      ~Freed() {
        while (first != nullptr) Map::freeHollow(std::exchange(first, reinterpret_cast<detail::Block*>(static_cast<std::uintptr_t>(first->word))));
      }
    } freed;
    trimRooms(t, freed.first);
  }
  static void trimRooms(Map& t, detail::Block*& freed) {
    if (t.p_ == nullptr || detail::isInline(t.p_) || !Map::isBranch(t.p_) || !t.unique()) return;
    if (Map::isRaw(t.block())) return;
    const detail::Descent guard;
    detail::Block* o = t.block();
    const std::uint32_t rb = Map::recBits(o), sb = Map::subBits(o);
    const auto nr = static_cast<std::uint32_t>(std::popcount(rb)), ns = static_cast<std::uint32_t>(std::popcount(sb));
    if (Map::recCap(o) != nr || Map::subCap(o) != ns) {
      Fill f(nr, ns);
      Rec* from = Map::recs(o);
      if constexpr (Map::blockCopy) {
        f.recordsFrom(o, 0, nr);
      } else {
        for (std::uint32_t i = 0; i < nr; ++i) {
          if constexpr (std::is_nothrow_move_constructible_v<Rec>) ::new (static_cast<void*>(Map::recs(f.b) + f.nrec++)) Rec(std::move(from[i]));
          else f.recordCopy(from[i]);
        }
      }
      std::memcpy(static_cast<void*>(Map::subs(f.b)), static_cast<const void*>(Map::subs(o)), ns * sizeof(Map));
      f.nsub = ns;
      const std::uint8_t tag = o->tag();
      detail::Block* b = f.finish(rb, sb);
      b->setTag(tag);
      if constexpr (!std::is_trivially_destructible_v<Rec>)
        for (std::uint32_t j = nr; j > 0; --j) from[j - 1].~Rec();
      o->word = reinterpret_cast<std::uintptr_t>(freed);
      freed = o;
      t.p_ = b;
    }
    Map* subs = Map::subs(t.block());
    for (std::uint32_t i = 0; i < ns; ++i) trimRooms(subs[i], freed);
  }
  template <bool move, class Put>
  static detail::Block* rebuild(const Map& t, std::uint32_t bit, Edit e, bool newRec, const Put& put) {
    detail::Block* o = t.block();
    const std::uint32_t rb = Map::recBits(o), sb = Map::subBits(o);
    std::uint32_t rb2 = rb & ~bit, sb2 = sb & ~bit;
    if (e != Edit::Remove) (newRec ? rb2 : sb2) |= bit;
    const auto nr = static_cast<std::uint32_t>(std::popcount(rb)), ns = static_cast<std::uint32_t>(std::popcount(sb));
    const std::uint32_t ir = Map::rank(rb, bit), is = Map::rank(sb, bit);
    const std::uint32_t skipR = (rb & bit) != 0 ? 1 : 0, skipS = (sb & bit) != 0 ? 1 : 0;
    const auto records = static_cast<std::size_t>(std::popcount(rb2));
    Fill f(move && e == Edit::Insert && newRec ? capacityClass(records) : records, static_cast<std::size_t>(std::popcount(sb2)));
    // Moving, records that are not copied as one block move into the new block when neither
    // their moves nor put can throw (nothing can then fail once the first has moved).
    constexpr bool moveRecords =
        move && !Map::blockCopy && std::is_nothrow_move_constructible_v<Rec> && std::is_nothrow_invocable_v<const Put&, Fill&>;
    const auto records_ = [&](std::uint32_t from, std::uint32_t to) {
      if constexpr (moveRecords) {
        Rec* r = Map::recs(o);
        for (std::uint32_t i = from; i < to; ++i) ::new (static_cast<void*>(Map::recs(f.b) + f.nrec++)) Rec(std::move(r[i]));
      } else {
        f.recordsFrom(o, from, to);
      }
    };
    records_(0, ir);
    if (e != Edit::Remove && newRec) put(f);
    records_(ir + skipR, nr);
    Map* os = Map::subs(o);
    if constexpr (move) {
      Map* d = Map::subs(f.b);
      for (std::uint32_t j = 0; j < is; ++j) ::new (static_cast<void*>(d + j)) Map(std::exchange(os[j].p_, nullptr));
      f.nsub = is;
      if (e != Edit::Remove && !newRec) put(f);
      for (std::uint32_t j = is + skipS; j < ns; ++j) ::new (static_cast<void*>(d + f.nsub++)) Map(std::exchange(os[j].p_, nullptr));
      if (skipS != 0) os[is].~Map();
      if constexpr (!std::is_trivially_destructible_v<Rec>)
        for (std::uint32_t j = nr; j > 0; --j) Map::recs(o)[j - 1].~Rec();
      Map::freeHollow(o);
    } else {
      f.subtreesFrom(o, 0, is);
      if (e != Edit::Remove && !newRec) put(f);
      f.subtreesFrom(o, is + skipS, ns);
    }
    return f.finish(rb2, sb2);
  }
  template <class Put>
  static void moveRebuild(Map& t, std::uint32_t bit, Edit e, bool newRec, const Put& put) {
    detail::Block* b = rebuild<true>(t, bit, e, newRec, put);
    t.p_ = b;
  }
  template <class Put>
  static Map copyRebuild(const Map& t, std::uint32_t bit, Edit e, bool newRec, const Put& put) {
    return Map(rebuild<false>(t, bit, e, newRec, put));
  }
  // Appends child r to a fill: its pair as a record (moved out of a Leaf nobody else holds),
  // any other node as a subtree.
  static void putChild(Fill& f, Map& r) {
    if (Map::recordable(r)) {
      if (!detail::isInline(r.p_) && r.unique()) f.record(Map::hashOf(r.p_), std::move(Map::pairOf(r.p_)));
      else f.record(Map::hashOf(r.p_), Map::pairOf(r.p_));
    } else {
      f.handle(std::move(r));
    }
  }
  // Whether a new pair of hash h can be a record.
  static bool recordableNew(Hash h, const K& k) {
    if constexpr (!Map::inlinePairs) return false;
    else if constexpr (detail::hashIsKey<K>) return h == internal::hash(k);
    else return true;
  }
  // A unique branch t gains a Leaf (h, k, v) at the free position bit.
  static void insertLeafMoving(Map& t, std::uint32_t bit, Hash h, const K& k, const V& v) {
    if (recordableNew(h, k)) {
      detail::Block* b = t.block();
      const std::uint32_t rb = Map::recBits(b), nr = static_cast<std::uint32_t>(std::popcount(rb));
      const std::uint32_t at = Map::rank(rb, bit);
      if constexpr (Map::blockCopy) {
        // A spare room: the records after the new one move up by one, in the block.
        if (nr < Map::recCap(b)) {
          Rec* r = Map::recs(b) + at;
          std::memmove(static_cast<void*>(r + 1), static_cast<const void*>(r), (nr - at) * sizeof(Rec));
          if constexpr (detail::hashIsKey<K>) ::new (static_cast<void*>(r)) Rec{Pair{k, v}};
          else ::new (static_cast<void*>(r)) Rec{h, Pair{k, v}};
          Map::setBranch(b, rb | bit, Map::subBits(b));
          return;
        }
      } else if constexpr (std::is_nothrow_move_constructible_v<Rec>) {
        // The new pair is made first (its copy may throw); then only moves: into a spare room,
        // each record after the new one moved up by one room (made there, the old one
        // destroyed), or into a new block.
        Pair fresh{k, v};
        if (nr < Map::recCap(b)) {
          Rec* r = Map::recs(b);
          for (std::uint32_t i = nr; i > at; --i) {
            ::new (static_cast<void*>(r + i)) Rec(std::move(r[i - 1]));
            r[i - 1].~Rec();
          }
          if constexpr (detail::hashIsKey<K>) ::new (static_cast<void*>(r + at)) Rec{std::move(fresh)};
          else ::new (static_cast<void*>(r + at)) Rec{h, std::move(fresh)};
          Map::setBranch(b, rb | bit, Map::subBits(b));
          return;
        }
        moveRebuild(t, bit, Edit::Insert, true, [&](Fill& f) noexcept { f.record(h, std::move(fresh)); });
        return;
      }
      moveRebuild(t, bit, Edit::Insert, true, [&](Fill& f) { f.record(h, Pair{k, v}); });
    } else {
      Map x = leaf(h, k, v);
      moveRebuild(t, bit, Edit::Insert, false, [&](Fill& f) { f.handle(std::move(x)); });
    }
  }
  // The record at position bit of the unique branch t gives way to the subtree r. Where the
  // records are copied as one block this happens inside the block: the handles take the room
  // the record leaves (the records move up by one handle's width when the subtree array has
  // no spare room), so no allocation is made.
  static void recordToSubtree(Map& t, std::uint32_t bit, Map&& r) {
    if constexpr (Map::blockCopy && alignof(Rec) == 8) {
      detail::Block* b = t.block();
      const std::uint32_t rb = Map::recBits(b), sb = Map::subBits(b);
      const auto nr = static_cast<std::uint32_t>(std::popcount(rb)), ns = static_cast<std::uint32_t>(std::popcount(sb));
      const std::uint32_t ir = Map::rank(rb, bit), is = Map::rank(sb, bit);
      auto* base = reinterpret_cast<std::byte*>(Map::recs(b));
      std::uint32_t rc = Map::recCap(b), sc = Map::subCap(b);
      std::byte* to = base;
      if (ns == sc) {
        // The records' rooms shift by one handle: one room fewer, one handle more.
        to = base + sizeof(Map);
        rc = static_cast<std::uint32_t>((rc * sizeof(Rec) - sizeof(Map)) / sizeof(Rec));
        ++sc;
      }
      std::memmove(to + ir * sizeof(Rec), base + (ir + 1) * sizeof(Rec), (nr - ir - 1) * sizeof(Rec));
      std::memmove(to, base, ir * sizeof(Rec));
      Map* hs = Map::subs(b);
      std::memmove(static_cast<void*>(hs + is + 1), static_cast<const void*>(hs + is), (ns - is) * sizeof(Map));
      ::new (static_cast<void*>(hs + is)) Map(std::exchange(r.p_, nullptr));
      b->meta = (b->meta & 0xFF0000FFU) | (rc << 8) | (sc << 16);
      Map::setBranch(b, rb & ~bit, sb | bit);
    } else {
      moveRebuild(t, bit, Edit::Replace, false, [&](Fill& f) noexcept { f.handle(std::move(r)); });
    }
  }
  // The child at position bit of the unique branch t becomes r (a record is rewritten in place
  // when r is a Leaf, a subtree's handle replaced when r is not; t is rebuilt when the kind
  // changes).
  static void setChild(Map& t, std::uint32_t bit, Map r) {
    detail::Block* b = t.block();
    const bool rRec = Map::recordable(r);
    if ((Map::subBits(b) & bit) != 0) {
      Map& c = Map::subs(b)[Map::rank(Map::subBits(b), bit)];
      if (sameNode(c, r)) return;
      if (!rRec) {
        c = std::move(r);
        return;
      }
    } else if (rRec) {
      Rec& rec = Map::recs(b)[Map::rank(Map::recBits(b), bit)];
      if (detail::isInline(r.p_) && Map::recordOf(r.p_) == &rec) return;
      if constexpr (!detail::hashIsKey<K>) rec.hash = Map::hashOf(r.p_);
      rec.pair = Map::pairOf(r.p_);
      return;
    }
    moveRebuild(t, bit, Edit::Replace, rRec, [&](Fill& f) { putChild(f, r); });
  }
  // The child at position bit of the unique branch t as a map of its own, taken out of t (a
  // record's pair moves into a Leaf node); t is left to be dropped.
  static Map takeChild(Map& t, std::uint32_t bit) {
    detail::Block* b = t.block();
    if ((Map::subBits(b) & bit) != 0) return std::move(Map::subs(b)[Map::rank(Map::subBits(b), bit)]);
    Rec& rec = Map::recs(b)[Map::rank(Map::recBits(b), bit)];
    return Map::Leaf(Map::recHash(rec), std::move(rec.pair));
  }
  static Map copyInsertLeaf(const Map& t, std::uint32_t bit, Hash h, const K& k, const V& v) {
    if (recordableNew(h, k)) return copyRebuild(t, bit, Edit::Insert, true, [&](Fill& f) { f.record(h, Pair{k, v}); });
    Map x = leaf(h, k, v);
    return copyRebuild(t, bit, Edit::Insert, false, [&](Fill& f) { f.handle(std::move(x)); });
  }
  static Map copyReplace(const Map& t, std::uint32_t bit, Map r) {
    return copyRebuild(t, bit, Edit::Replace, Map::recordable(r), [&](Fill& f) { putChild(f, r); });
  }
  static Map copyRemove(const Map& t, std::uint32_t bit) {
    return copyRebuild(t, bit, Edit::Remove, false, [](Fill&) {});
  }
  // A copy of child c to stand on its own (a record is copied into a Leaf node of its own, so
  // the result does not hold the old node's block).
  static Map liftChild(const Map& c) {
    if (c.p_ != nullptr && detail::isInline(c.p_)) return Map::Leaf(c.leafHash(), c.leafPair());
    return c;
  }

  // The subtree holding a new leaf (h1, k1, x1) beside the Leaf or Collision t2 of hash h2 != h1.
  static Map two(Shift s, Hash h1, const K& k1, const V& x1, Hash h2, const Map& t2) {
    if (recordableNew(h1, k1)) {
      Pair p{k1, x1};
      return twoWith(s, h1, true, [&](Fill& f) { f.record(h1, std::move(p)); }, h2, t2);
    }
    return two(s, h1, leaf(h1, k1, x1), h2, t2);
  }
  static Map two(Shift s, Hash h1, Map l1, Hash h2, const Map& t2) {
    const bool r1 = Map::recordable(l1);
    return twoWith(s, h1, r1, [&](Fill& f) { f.append(std::move(l1)); }, h2, t2);
  }
  // The subtree of the new child that put1(fill) appends (hash h1, a record when r1) beside t2.
  template <class Put>
  static Map twoWith(Shift s, Hash h1, bool r1, const Put& put1, Hash h2, const Map& t2) {
    // The levels where both hashes share their index form a chain of one-child nodes; it is
    // built bottom-up, so the loop below has no recursion.
    Shift top = s;
    while (mask(h1, s) == mask(h2, s)) s = nextShift(s);
    const std::uint32_t b1 = bitOf(h1, s), b2 = bitOf(h2, s);
    const bool r2 = Map::recordable(t2);
    const std::size_t records = (r1 ? 1U : 0U) + (r2 ? 1U : 0U);
    Fill f(records, 2 - records);
    if (b1 < b2) {
      put1(f);
      f.append(t2);
    } else {
      f.append(t2);
      put1(f);
    }
    Map node(f.finish((r1 ? b1 : 0U) | (r2 ? b2 : 0U), (r1 ? 0U : b1) | (r2 ? 0U : b2)));
    while (s > top) {
      s -= static_cast<Shift>(bitsPerSubkey);
      node = bitmapIndexed(mask(h1, s), array::singleton(std::move(node)));
    }
    return node;
  }

  // ---- Lookup ----
  // The pair of k (and its position in a Collision, -1 for a Leaf), or null.
  struct Found {
    const Pair* pair;
    std::int64_t position;
  };
  [[gnu::always_inline]] static Found lookupRecordCollisionU(Hash h, const K& k, const Map& m) { return lookupFrom(h, k, m, 0); }
  // The same search in a node at shift s. The walk is compiled into each caller (a lookup is a
  // few loads and tests per level, which a call's entry and exit would outweigh at small
  // sizes); a Collision's scan, which only colliding hashes reach, is a call.
  [[gnu::always_inline]] static Found lookupFrom(Hash h, const K& k, const Map& m, Shift s) {
    // One pointer per level, no reference count traffic and no jump table: the branch kinds
    // (BitmapIndexed and Full, the odd tags) share one loop. A position in the subtrees'
    // bitmap is followed at once; one in the records' bitmap ends the walk.
    static_assert((static_cast<int>(Kind::BitmapIndexed) & 1) == 1 && (static_cast<int>(Kind::Full) & 1) == 1 &&
                  (static_cast<int>(Kind::Leaf) & 1) == 0 && (static_cast<int>(Kind::Collision) & 1) == 0);
    const detail::NodeHeader* p = m.p_;
    if (p == nullptr) return {nullptr, 0};
    if (detail::isInline(p)) return inRecord(h, k, *Map::recordOf(p));
    // The hash's unread bits, five consumed per level: the index is their low five bits.
    Hash rest = s < 64 ? h >> s : 0;
    while ((p->meta & 1U) != 0) {
      const detail::Block* b = static_cast<const detail::Block*>(p);
      const std::uint64_t w = b->word;
      const std::uint32_t bit = std::uint32_t{1} << (static_cast<unsigned>(rest) & subkeyMask);
      const auto sb = static_cast<std::uint32_t>(w);
      if ((sb & bit) == 0) {
        const auto rb = static_cast<std::uint32_t>(w >> 32);
        if ((rb & bit) == 0) return {nullptr, 0};
        return inRecord(h, k, Map::recs(b)[std::popcount(rb & (bit - 1))]);
      }
      // A subtree handle is never null (a node given Empty children is raw, never walked).
      p = Map::subs(b)[std::popcount(sb & (bit - 1))].p_;
      rest >>= bitsPerSubkey;
    }
    if (static_cast<Kind>(p->tag() & 7U) == Kind::Leaf) {
      const Pair& pr = Map::pairOf(p);
      if (Map::hashOf(p) == h && keyEq(k, pr.key)) return {&pr, -1};
      return {nullptr, 0};
    }
    return inCollision(h, k, static_cast<const detail::Block*>(p));
  }
  [[gnu::noinline]] static Found inCollision(Hash h, const K& k, const detail::Block* b) {
    const typename Map::CollisionBlock c(b);
    if (c.hash() != h) return {nullptr, 0};
    const std::int64_t i = c.find(k);
    if (i < 0) return {nullptr, 0};
    return {&c[i], i};
  }
  // A record: an integer key is its own hash, so its stored hash equals h exactly when the
  // keys are equal and h is k's hash (known at once when the caller hashed k).
  static Found inRecord(Hash h, const K& k, const Rec& r) {
    if constexpr (detail::hashIsKey<K>) {
      if (internal::hash(k) == h && keyEq(k, r.pair.key)) return {&r.pair, -1};
    } else {
      if (r.hash == h && keyEq(k, r.pair.key)) return {&r.pair, -1};
    }
    return {nullptr, 0};
  }

  static std::optional<std::int64_t> indexOf(const K& k, const ArrayView<Pair>& a) {
    for (std::int64_t i = 0; i < a.length(); ++i)
      if (k == a[i].key) return i;
    return std::nullopt;
  }

  // ---- Insertion ----
  // The persistent insert is written once, over a policy P saying what happens at the key:
  //   P::newKey     the key is known to be absent: no key is compared, a Collision of its
  //                 hash gains the pair at its end
  //   P::copyPath   every node on the path is new, even where nothing below changed
  //   p.fresh(x)    the given value, where it is stored for an absent key
  //   p.present(k, x, stored, inCollision, keep, store)  for a present key: keep() leaves the
  //                 node as it is, store(v) puts (k, v) in the pair's place
  // The policies: Replace (insert), NewKey (insertNewKey) and Combined (f(key, new, stored):
  // insertWith, insertModifying and the builders' repeats), the last over a value policy
  // (detail::LazyValues, detail::StrictValues) saying whether a stored value is evaluated
  // first and whether the path is copied.
  struct Replace {
    static constexpr bool newKey = false, copyPath = false;
    static const V& fresh(const V& x) noexcept { return x; }
    // An identical value keeps a Leaf's node; a collision pair always takes the given key.
    template <class Keep, class Store>
    static Map present(const K&, const V& x, const V& stored, bool inCollision, const Keep& keep, const Store& store) {
      if (!inCollision && detail::sameValue(x, stored)) return keep();
      return store(x);
    }
  };
  struct NewKey : Replace {
    static constexpr bool newKey = true;
  };
  template <class F, class Values = detail::LazyValues>
  struct Combined {
    const F& f;
    static constexpr bool newKey = false, copyPath = Values::copiesPath;
    static const V& fresh(const V& x) { return Values::fresh(x); }
    // Unless the path is copied, a result that is the very stored value keeps the node.
    template <class Keep, class Store>
    Map present(const K& k, const V& x, const V& stored, bool, const Keep& keep, const Store& store) const {
      V r(f(k, x, stored));
      if (!copyPath && detail::sameValue(r, stored)) return keep();
      return store(std::move(r));
    }
  };

  static Map insertGo(Hash h, const K& k, const V& v, const Map& t, Shift s) { return insertWalk(h, k, v, t, s, Replace{}); }
  template <class P>
  static Map insertWalk(Hash h, const K& k, const V& x, const Map& t, Shift s, const P& p) {
    switch (t.kind()) {
      case Kind::Empty: return leaf(h, k, p.fresh(x));
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        if (n.hash == h) {
          if (!P::newKey && keyEq(n.pair.key, k))
            return p.present(k, x, n.pair.value, false, [&t] { return t; }, [&](V r) { return leaf(h, Pair{k, std::move(r)}); });
          return collision(h, n.pair, Pair{k, p.fresh(x)});
        }
        return two(s, h, k, p.fresh(x), n.hash, t);
      }
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) return copyInsertLeaf(t, bit, h, k, p.fresh(x));
        const Borrowed c(childHandle(t, bit));
        Map r = insertWalk(h, k, x, c.get(), nextShift(s), p);
        if (!P::copyPath && sameNode(r, c.get())) return t;
        return copyReplace(t, bit, std::move(r));
      }
      case Kind::Collision: {
        const typename Map::CollisionBlock n(t);
        if (n.hash() != h) return insertBeside(h, k, x, t, n.hash(), s, p);
        if constexpr (!P::newKey) {
          if (const std::int64_t i = n.find(k); i >= 0)
            return p.present(k, x, n[i].value, true, [&t] { return t; },
                             [&](V r) { return collisionNode(h, array::update(n.pairs(), i, Pair{k, std::move(r)})); });
        }
        return collisionNode(h, array::snoc(n.pairs(), Pair{k, p.fresh(x)}));
      }
    }
    return t;
  }
  // A Collision t (hash hy != h) treated as the only child of a BitmapIndexed node at shift
  // s: the new pair beside it, or both one level down when their indices meet.
  template <class P>
  static Map insertBeside(Hash h, const K& k, const V& x, const Map& t, Hash hy, Shift s, const P& p) {
    const Bitmap bt = mask(hy, s), m = mask(h, s);
    if (bt != m) {
      Map l = leaf(h, k, p.fresh(x));
      return index(h, s) < index(hy, s) ? bitmapIndexed(bt | m, array::pair(std::move(l), Map(t)))
                                        : bitmapIndexed(bt | m, array::pair(Map(t), std::move(l)));
    }
    return bitmapIndexed(bt, array::singleton(insertWalk(h, k, x, t, nextShift(s), p)));
  }
  // The in-place variant: `t` is a slot that only the caller can reach; nodes with a reference
  // count of one are updated in place, anything shared is copied as by insertGo.
  template <class Combine>
  static void insertInPlace(Hash h, const K& k, const V& v, Map& t, Shift s, const Combine& combine) {
    // Down the unique part of the path in place; the first shared node is copied as by
    // insertWithGo (its copy is then ours alone). A record is never shared on its own: it is
    // unique with its node.
    Map* slot = &t;
    for (;;) {
      Map& u = *slot;
      if (!u.unique()) {
        u = insertWithGo(h, k, v, u, s, combine);
        return;
      }
      switch (u.kind()) {
        case Kind::BitmapIndexed:
        case Kind::Full: {
          detail::Block* b = u.block();
          const std::uint32_t bit = bitOf(h, s), sb = Map::subBits(b);
          if ((sb & bit) != 0) {
            slot = &Map::subs(b)[Map::rank(sb, bit)];
            s = nextShift(s);
            break;
          }
          const std::uint32_t rb = Map::recBits(b);
          if ((rb & bit) == 0) {
            insertLeafMoving(u, bit, h, k, v);
            return;
          }
          Rec& rec = Map::recs(b)[Map::rank(rb, bit)];
          if (Map::recHash(rec) == h && keyEq(rec.pair.key, k)) {
            storeInPlace(rec.pair, k, v, combine);
            return;
          }
          // The record gives way to the subtree of it and the new pair.
          Map r;
          {
            const Borrowed c(Map::recordHandle(b, &rec));
            r = insertWithGo(h, k, v, c.get(), nextShift(s), combine);
          }
          recordToSubtree(u, bit, std::move(r));
          return;
        }
        case Kind::Leaf: {
          Pair& pr = Map::pairOf(u.p_);
          if (Map::hashOf(u.p_) == h && keyEq(pr.key, k)) {
            storeInPlace(pr, k, v, combine);
            return;
          }
          u = insertWithGo(h, k, v, u, s, combine);
          return;
        }
        case Kind::Collision:
          if (u.collisionBlock().hash() != h || !collisionInPlace(h, k, v, u, combine)) u = insertWithGo(h, k, v, u, s, combine);
          return;
        case Kind::Empty: u = insertWithGo(h, k, v, u, s, combine); return;
      }
    }
  }
  // The pair of a present key rewritten in place (a Leaf's or a record's): an identical value
  // keeps the stored key.
  template <class Combine>
  static void storeInPlace(Pair& pr, const K& k, const V& v, const Combine& combine) {
    if constexpr (std::is_same_v<Combine, std::nullptr_t>) {
      if (detail::sameValue(v, pr.value)) return;
      pr.value = v;
    } else {
      pr.value = V(combine(k, v, pr.value));
    }
    pr.key = k;
  }

  // A Collision u of hash h that only the caller holds takes (k, v) in place: a present key's
  // pair is rewritten, a new key appended (a block without room, or a small one reaching the
  // index threshold, is moved into a new indexed block first). False: a small Collision to be
  // copied instead.
  template <class Combine>
  static bool collisionInPlace(Hash h, const K& k, const V& v, Map& u, const Combine& combine) {
    detail::Block* b = u.block();
    const typename Map::CollisionBlock c(b);
    const bool indexed = c.indexed();
    Pair* ps = array::detail::slots<Pair>(b);
    const std::uint32_t n = c.count();
    const std::int64_t pos = c.find(k);
    if (pos >= 0) {
      // Unlike a Leaf, a collision pair takes the new key even when the value is the very
      // stored one (as the copying insert's new array does).
      Pair& pr = ps[pos];
      if constexpr (std::is_same_v<Combine, std::nullptr_t>) {
        if (!detail::sameValue(v, pr.value)) pr.value = v;
      } else {
        pr.value = V(combine(k, v, pr.value));
      }
      pr.key = k;
      return true;
    }
    if (!indexed && n + 1 < detail::indexedThreshold) return false;
    if (!indexed || n == detail::indexedCapacity(n)) {
      const Pair extra{k, v};
      u.p_ = detail::newIndexed<K, V>(h, ps, n, true, &extra);
      array::detail::destroy<Pair>(b);
      return true;
    }
    const std::uint64_t ih = detail::indexHash(k);
    ::new (static_cast<void*>(ps + n)) Pair{k, v};
    b->setSize(n + 1);
    detail::indexAdd<Pair>(b, detail::indexedCapacity(n + 1), ih, n);
    return true;
  }

  // The persistent insert with a combining function for a present key (nullptr_t: replace,
  // keep identity), as insertInPlace takes it.
  template <class Combine_>
  static Map insertWithGo(Hash h, const K& k, const V& v, const Map& t, Shift s, const Combine_& combine) {
    if constexpr (std::is_same_v<Combine_, std::nullptr_t>) return insertGo(h, k, v, t, s);
    else return insertWalk(h, k, v, t, s, Combined<Combine_>{combine});
  }

  static Map insertNewKey(Hash h, const K& k, const V& v, const Map& t, Shift s) { return insertWalk(h, k, v, t, s, NewKey{}); }
  static Map insertKeyExists(std::int64_t p, Hash h, const K& k, const V& v, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Leaf: return leaf(t.asLeaf().hash, k, v);
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) break;
        const Borrowed c(childHandle(t, bit));
        return copyReplace(t, bit, insertKeyExists(p, h, k, v, c.get(), nextShift(s)));
      }
      case Kind::Collision: {
        const typename Map::CollisionBlock n(t);
        return collisionNode(n.hash(), array::update(n.pairs(), p, Pair{k, v}));
      }
      case Kind::Empty: break;
    }
    nodeShapeError("insertKeyExists: the key is not in the map");
  }

  // f(k, v, stored) under k for the first pair whose key equals k; else (k, v) appended, v
  // passed through the value policy's fresh.
  template <class Values = detail::LazyValues, class F>
  static Pairs updateOrSnocWithKey(const F& f, const K& k, const V& v, const ArrayView<Pair>& a) {
    for (std::int64_t i = 0; i < a.length(); ++i)
      if (k == a[i].key) return array::update(a, i, Pair{k, V(f(k, v, a[i].value))});
    return array::snoc(a, Pair{k, Values::fresh(v)});
  }

  // ---- Deletion ----
  // The collapse rules of a BitmapIndexed parent t whose child i (bit m) became r.
  // The collapse rules of a branch t whose child old at position bit became r.
  static Map collapse(const Map& t, std::uint32_t bit, const Map& old, Map r, bool checkSame) {
    if (checkSame && sameNode(r, old)) return t;
    if (t.kind() == Kind::Full) {
      if (r.isEmpty()) return copyRemove(t, bit);
      return copyReplace(t, bit, std::move(r));
    }
    const std::uint32_t ps = positions(t);
    const int len = std::popcount(ps);
    if (r.isEmpty()) {
      if (len == 1) return Map();
      if (len == 2) {
        const std::uint32_t ob = ps & ~bit;
        const Borrowed o(childHandle(t, ob));
        if (isLeafOrCollision(o.get())) return liftChild(o.get());
        return bitmapIndexed(ob, array::singleton(Map(o.get())));
      }
      return copyRemove(t, bit);
    }
    if (isLeafOrCollision(r) && len == 1) return r;
    return copyReplace(t, bit, std::move(r));
  }
  // The Collision t without its pair i: the other pair as a Leaf when two were left.
  static Map collisionWithout(const Map& t, std::int64_t i) {
    const typename Map::CollisionBlock n(t);
    if (n.count() == 2) return leaf(n.hash(), n[i == 0 ? 1 : 0]);
    return collisionNode(n.hash(), array::delete_(n.pairs(), i));
  }

  static Map deleteGo(Hash h, const K& k, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Empty: return t;
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        if (n.hash == h && keyEq(n.pair.key, k)) return Map();
        return t;
      }
      case Kind::Collision: {
        const typename Map::CollisionBlock n(t);
        if (n.hash() != h) return t;
        const std::int64_t i = n.find(k);
        if (i < 0) return t;
        return collisionWithout(t, i);
      }
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) return t;
        const Borrowed c(childHandle(t, bit));
        return collapse(t, bit, c.get(), deleteGo(h, k, c.get(), nextShift(s)), true);
      }
    }
    return t;
  }

  static Map deleteKeyExists(std::int64_t p, Hash h, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Leaf: return Map();
      case Kind::Collision: return collisionWithout(t, p);
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) break;
        const Borrowed c(childHandle(t, bit));
        return collapse(t, bit, c.get(), deleteKeyExists(p, h, c.get(), nextShift(s)), false);
      }
      case Kind::Empty: break;
    }
    nodeShapeError("deleteKeyExists: the key is not in the map");
  }

  // ---- Adjustment ----
  // g(stored value) -> new value, stored under k. Without copyPath an identical value
  // (deferred values, maps) and an absent key leave the nodes as they are; with it every node
  // on the path is new, down to the node where the search ends.
  template <bool copyPath = false, class G>
  static Map adjustGo(Hash h, const K& k, const G& g, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Empty: return t;
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        if (n.hash == h && n.pair.key == k) {
          V r(g(n.pair.value));
          if (!copyPath && detail::sameValue(r, n.pair.value)) return t;
          return leaf(h, Pair{k, std::move(r)});
        }
        return t;
      }
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) return t;
        const Borrowed c(childHandle(t, bit));
        Map r = adjustGo<copyPath>(h, k, g, c.get(), nextShift(s));
        if (!copyPath && sameNode(r, c.get())) return t;
        return copyReplace(t, bit, std::move(r));
      }
      case Kind::Collision: {
        const typename Map::CollisionBlock n(t);
        if (n.hash() != h) return t;
        const std::int64_t i = n.find(k);
        if (i < 0) return t;
        V r(g(n[i].value));
        if (!copyPath && detail::sameValue(r, n[i].value)) return t;
        return collisionNode(n.hash(), array::update(n.pairs(), i, Pair{k, std::move(r)}));
      }
    }
    return t;
  }

  // x for an absent key; g(stored) for a present one, the node unchanged when identical.
  template <class G>
  static Map insertModifying(Hash h, const K& k, const V& x, const G& g, const Map& t, Shift s) {
    auto f = [&g](const K&, const V&, const V& y) { return g(y); };
    return insertWalk(h, k, x, t, s, Combined<decltype(f)>{f});
  }

  // ---- In-place writers (a map given by rvalue) ----
  // Each walks down the part of the path that only the caller holds, writing there, and runs
  // the copying writer from the first shared node on; the result is the trie the copying
  // writer builds.

  // The slot t takes r, a copying writer's result for it, unless r is t's very node.
  static void settle(Map& t, Map r) {
    if (!sameNode(r, t)) t = std::move(r);
  }
  // The child at position bit of the unique branch t goes (a subtree that became empty, or a
  // record whose key is deleted): the collapse rules, in place.
  static void childGone(Map& t, std::uint32_t bit) {
    if (t.kind() != Kind::Full) {
      const std::uint32_t ps = positions(t);
      const int len = std::popcount(ps);
      if (len == 1) {
        t = Map();
        return;
      }
      if (len == 2) {
        const std::uint32_t ob = ps & ~bit;
        bool lift;
        {
          const Borrowed o(childHandle(t, ob));
          lift = isLeafOrCollision(o.get());
        }
        if (lift) {
          Map r = takeChild(t, ob);
          t = std::move(r);
          return;
        }
      }
    }
    moveRebuild(t, bit, Edit::Remove, false, [](Fill&) noexcept {});
  }
  static void deleteInPlace(Hash h, const K& k, Map& t, Shift s) {
    if (!t.unique()) {
      settle(t, deleteGo(h, k, t, s));
      return;
    }
    switch (t.kind()) {
      case Kind::Empty: return;
      case Kind::Leaf:
        if (t.leafHash() == h && keyEq(t.leafPair().key, k)) t = Map();
        return;
      case Kind::Collision: {
        settle(t, deleteGo(h, k, t, s));
        return;
      }
      case Kind::BitmapIndexed:
      case Kind::Full: {
        detail::Block* b = t.block();
        const std::uint32_t bit = bitOf(h, s), sb = Map::subBits(b), rb = Map::recBits(b);
        if ((sb & bit) != 0) {
          Map& c = Map::subs(b)[Map::rank(sb, bit)];
          deleteInPlace(h, k, c, nextShift(s));
          if (c.isEmpty()) {
            childGone(t, bit);
          } else if (t.kind() == Kind::BitmapIndexed && std::popcount(rb | sb) == 1 && isLeafOrCollision(c)) {
            Map r = std::move(c);
            t = std::move(r);
          }
          return;
        }
        if ((rb & bit) == 0) return;
        const Rec& rec = Map::recs(b)[Map::rank(rb, bit)];
        if (Map::recHash(rec) != h || !keyEq(rec.pair.key, k)) return;
        childGone(t, bit);
        return;
      }
    }
  }
  // g(stored value) -> new value for a present key.
  template <class G>
  static void adjustInPlace(Hash h, const K& k, const G& g, Map& t, Shift s) {
    Map* slot = &t;
    for (;;) {
      Map& u = *slot;
      if (!u.unique() || u.kind() == Kind::Collision) {
        settle(u, adjustGo(h, k, g, u, s));
        return;
      }
      switch (u.kind()) {
        case Kind::Empty: return;
        case Kind::Leaf: {
          Pair& pr = Map::pairOf(u.p_);
          if (Map::hashOf(u.p_) == h && pr.key == k) {
            pr.value = V(g(pr.value));
            pr.key = k;
          }
          return;
        }
        case Kind::BitmapIndexed:
        case Kind::Full: {
          detail::Block* b = u.block();
          const std::uint32_t bit = bitOf(h, s), sb = Map::subBits(b), rb = Map::recBits(b);
          if ((sb & bit) != 0) {
            slot = &Map::subs(b)[Map::rank(sb, bit)];
            break;
          }
          if ((rb & bit) != 0) {
            Pair& pr = Map::recs(b)[Map::rank(rb, bit)].pair;
            if (Map::recHash(Map::recs(b)[Map::rank(rb, bit)]) == h && pr.key == k) {
              pr.value = V(g(pr.value));
              pr.key = k;
            }
          }
          return;
        }
        case Kind::Collision: return;
      }
      s = nextShift(s);
    }
  }

  // A union written into t1 where only the caller holds it: t2's children are merged into t1's
  // node in place (a node that gains children moves its own into a new allocation), and
  // go(s, a, b), the copying union, runs from the first shared node or leaf on.
  template <class Go>
  static void unionInPlace(const Go& go, Shift s, Map& t1, const Map& t2) {
    if (t2.isEmpty()) return;
    const Kind k1 = t1.kind(), k2 = t2.kind();
    const bool branch1 = k1 == Kind::BitmapIndexed || k1 == Kind::Full;
    const bool branch2 = k2 == Kind::BitmapIndexed || k2 == Kind::Full;
    if (!t1.unique() || !branch1 || !branch2) {
      settle(t1, go(s, t1, t2));
      return;
    }
    const std::uint32_t p1 = positions(t1), p2 = positions(t2);
    if ((p2 & ~p1) != 0) {
      // The children of t1 moved, those of t2 alone shared (their pairs copied), into a new
      // node.
      detail::Block* old = t1.block();
      const std::uint32_t rb1 = Map::recBits(old), sb1 = Map::subBits(old);
      std::uint32_t rb = rb1, sb = sb1;
      for (std::uint32_t rest = p2 & ~p1; rest != 0; rest &= rest - 1) {
        const std::uint32_t bit = rest & (~rest + 1);
        const Borrowed c(childHandle(t2, bit));
        (Map::recordable(c.get()) ? rb : sb) |= bit;
      }
      Fill f(static_cast<std::size_t>(std::popcount(rb)), static_cast<std::size_t>(std::popcount(sb)));
      for (std::uint32_t rest = rb; rest != 0; rest &= rest - 1) {
        const std::uint32_t bit = rest & (~rest + 1);
        if ((rb1 & bit) != 0) {
          f.recordCopy(Map::recs(old)[Map::rank(rb1, bit)]);
        } else {
          const Borrowed c(childHandle(t2, bit));
          f.record(c.get().leafHash(), c.get().leafPair());
        }
      }
      Map* os = Map::subs(old);
      for (std::uint32_t rest = sb; rest != 0; rest &= rest - 1) {
        const std::uint32_t bit = rest & (~rest + 1);
        if ((sb1 & bit) != 0) {
          ::new (static_cast<void*>(Map::subs(f.b) + f.nsub++)) Map(std::exchange(os[Map::rank(sb1, bit)].p_, nullptr));
        } else {
          const Borrowed c(childHandle(t2, bit));
          f.handle(Map(c.get()));
        }
      }
      t1.p_ = f.finish(rb, sb);
      if constexpr (!std::is_trivially_destructible_v<Rec>)
        for (int j = std::popcount(rb1); j > 0; --j) Map::recs(old)[j - 1].~Rec();
      Map::freeHollow(old);
    }
    for (std::uint32_t rest = p2 & p1; rest != 0; rest &= rest - 1) {
      const std::uint32_t bit = rest & (~rest + 1);
      const Borrowed c2(childHandle(t2, bit));
      detail::Block* b = t1.block();
      if ((Map::subBits(b) & bit) != 0) {
        unionInPlace(go, nextShift(s), Map::subs(b)[Map::rank(Map::subBits(b), bit)], c2.get());
      } else {
        // A record of t1: the copying union of the pair with t2's child, set into t1.
        Map r;
        {
          const Borrowed c1(childHandle(t1, bit));
          r = go(nextShift(s), c1.get(), c2.get());
        }
        setChild(t1, bit, std::move(r));
      }
    }
  }

  // ---- Whole-map walks (recursion by trie level only) ----
  static std::int64_t size(const Map& t) {
    switch (t.kind()) {
      case Kind::Empty: return 0;
      case Kind::Leaf: return 1;
      case Kind::Collision: return t.collisionBlock().count();
      default: {
        const detail::Descent guard;
        const detail::Block* b = t.block();
        std::int64_t total = 0;
        if (Map::isRaw(b)) {
          eachChild(t, [&total](const Map& c) { return total += size(c), true; });
          return total;
        }
        const typename Map::Branch n(b);
        total = std::popcount(n.recordBits());
        const Map* s = n.subtrees();
        for (std::uint32_t i = 0, count = n.subtreeCount(); i < count; ++i) total += size(s[i]);
        return total;
      }
    }
  }
  // f(pair) for every pair in trie order; stops early when f returns false.
  template <class F>
  static bool forEachPair(const Map& t, F& f) {
    switch (t.kind()) {
      case Kind::Empty: return true;
      case Kind::Leaf: return f(t.asLeaf().pair);
      case Kind::Collision:
        for (const Pair& p : t.collisionBlock())
          if (!f(p)) return false;
        return true;
      default: {
        const detail::Descent guard;
        const detail::Block* b = t.block();
        if (Map::isRaw(b)) return eachChild(t, [&f](const Map& c) { return forEachPair(c, f); });
        const typename Map::Branch n(b);
        const std::uint32_t rb = n.recordBits();
        const Rec* r = n.records();
        const Map* s = n.subtrees();
        for (std::uint32_t rest = rb | n.subtreeBits(); rest != 0; rest &= rest - 1) {
          if ((rb & rest & (~rest + 1)) != 0) {
            if (!f((r++)->pair)) return false;
          } else if (!forEachPair(*s++, f)) {
            return false;
          }
        }
        return true;
      }
    }
  }
};

template <class K, class V>
void TrieFrames<K, V>::push(const HashMap<K, V>& n) {
  using Map = HashMap<K, V>;
  if (depth == maxDepth) detail::tooDeep();
  const detail::Block* b = n.block();
  if (Map::isRaw(b))
    frames[static_cast<std::size_t>(depth++)] = Frame{nullptr, &array::detail::slots<Map>(b)[0], static_cast<std::uint32_t>(b->size()), 0, true};
  else if (const typename Map::Branch br(b); true)
    frames[static_cast<std::size_t>(depth++)] = Frame{br.records(), br.subtrees(), br.positions(), br.recordBits(), false};
}

template <class K, class V>
void HashMapIterator<K, V>::settle(const Map* n) {
  for (;;) {
    if (n != nullptr) {
      switch (n->kind()) {
        case Kind::Leaf:
          cur_ = &n->leafPair();
          end_ = cur_ + 1;
          return;
        case Kind::Collision:
          if (const typename Map::CollisionBlock c(*n); c.count() > 0) {
            cur_ = c.begin();
            end_ = c.end();
            return;
          }
          break;
        case Kind::Empty: break;
        case Kind::BitmapIndexed:
        case Kind::Full: path_.push(*n); break;
      }
    }
    auto* top = path_.top();
    if (top == nullptr) {
      cur_ = end_ = nullptr;
      return;
    }
    auto& f = *top;
    if (f.raw) {
      --f.rest;
      n = f.s++;
      continue;
    }
    const std::uint32_t bit = f.rest & (~f.rest + 1);
    if ((f.recBits & bit) != 0) {
      cur_ = &f.r->pair;
      if constexpr (recordsArePairs) {
        // The records up to the next subtree, side by side in the block: one run of pairs.
        const std::uint32_t subs = f.rest & ~f.recBits;
        const std::uint32_t run = subs == 0 ? f.rest : f.rest & ((subs & (~subs + 1)) - 1);
        const auto count = static_cast<std::uint32_t>(std::popcount(run));
        f.rest &= ~run;
        f.r += count;
        end_ = cur_ + count;
      } else {
        f.rest &= f.rest - 1;
        ++f.r;
        end_ = cur_ + 1;
      }
      return;
    }
    f.rest &= f.rest - 1;
    n = f.s++;
  }
}

// The Leaf and Collision nodes of a map in trie order, read in place (a record is a Leaf): a
// cursor that holds the path from the root, as the iterator does, and no reference count; it
// is valid while the map it came from lives. `next` gives the next one, or false at the end.
template <class K, class V>
class TrieLeaves {
 public:
  using Map = HashMap<K, V>;
  struct Item {
    const Map* collision;  // a Collision node, or null for a Leaf
    const Leaf<K, V>* pair;  // a Leaf's pair
    Hash hash;
  };
  explicit TrieLeaves(const Map& root) : pending_(&root) {}
  bool next(Item& out) {
    for (;;) {
      if (const Map* n = std::exchange(pending_, nullptr)) {
        switch (n->kind()) {
          case Kind::Leaf: out = Item{nullptr, &n->leafPair(), n->leafHash()}; return true;
          case Kind::Collision: out = Item{n, nullptr, n->collisionBlock().hash()}; return true;
          case Kind::Empty: break;
          case Kind::BitmapIndexed:
          case Kind::Full: path_.push(*n); break;
        }
      }
      auto* top = path_.top();
      if (top == nullptr) return false;
      auto& f = *top;
      if (f.raw) {
        --f.rest;
        pending_ = f.s++;
        continue;
      }
      const std::uint32_t bit = f.rest & (~f.rest + 1);
      f.rest &= f.rest - 1;
      if ((f.recBits & bit) != 0) {
        out = Item{nullptr, &f.r->pair, Map::recHash(*f.r)};
        ++f.r;
        return true;
      }
      pending_ = f.s++;
    }
  }

 private:
  TrieFrames<K, V> path_;
  const Map* pending_;
};

template <class K, class V>
std::int64_t HashMap<K, V>::size() const {
  return Ops<K, V>::size(*this);
}

}  // namespace data::hashmap::internal
