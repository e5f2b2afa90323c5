/*
 * Exercises a persistent hash trie through its own API: tests build small maps from keys with
 * chosen hashes, then check the kind of each node as well as the results of lookups. Later tests
 * set random operations beside std::unordered_map, and look at how nodes own their storage and
 * when a write may happen in place. Two ways of writing recur: passing a map by const reference
 * must leave it untouched, while passing it with std::move lets nodes with a single holder be
 * reused. The equality counter in Key is shared static state, so a test that counts comparisons
 * resets it just before the call it measures.
 */
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashMap/Internal/Strict.hpp"
#include "Keys.hpp"
#include "Validity.hpp"

namespace hm = data::hashmap::internal;
namespace dbg = data::hashmap::internal::debug;
using hamtory_test::Family;
using hamtory_test::Key;
using hamtory_test::key;
using Map = hm::HashMap<Key, std::int64_t>;
using platform::Lazy;

namespace {

using hamtory_test::isValid;
using hamtory_test::k;

TEST(HashMapNodes, NullAndSize) {
  Map e;
  EXPECT_TRUE(hm::null(e));
  EXPECT_EQ(hm::size(e), 0);
  Map one = hm::singleton(k(1, 5), std::int64_t{10});
  EXPECT_FALSE(hm::null(one));
  EXPECT_EQ(one.kind(), hm::Kind::Leaf);
  // The three keys share hash 9, so no level of the trie can tell them apart and they end up in
  // one Collision node. The size counts its pairs, not nodes.
  Map three = hm::insert(k(3, 9), 3, hm::insert(k(2, 9), 2, hm::singleton(k(1, 9), std::int64_t{1})));
  EXPECT_EQ(three.kind(), hm::Kind::Collision);
  EXPECT_EQ(hm::size(three), 3);
}

TEST(HashMapNodes, IndexingArithmetic) {
  // A shift of 60 leaves only four bits of a 64-bit hash, so the largest index at the deepest
  // level is 15 rather than 31, and the matching mask is 1 << 15 = 0x8000.
  EXPECT_EQ(hm::index(~0ULL, 60), 15);
  EXPECT_EQ(hm::mask(~0ULL, 60), 0x8000U);
  // The position in a packed child array is the number of bitmap bits below the mask: 0b1011 has
  // bits 0 and 1 set under bit 3, which gives 2.
  EXPECT_EQ(hm::sparseIndex(0b1011, 0b1000), 2);
  // The factory picks the kind from the bitmap: all 32 bits set gives Full, and with just bit 31
  // missing it gives BitmapIndexed. The array length has to match the number of set bits.
  Map a = hm::Ops<Key, std::int64_t>::bitmapIndexedOrFull(0xFFFFFFFF, hm::Array<Map>(platform::SmallArray<Map>::filled(32, Map())));
  EXPECT_EQ(a.kind(), hm::Kind::Full);
  Map b = hm::Ops<Key, std::int64_t>::bitmapIndexedOrFull(0x7FFFFFFF, hm::Array<Map>(platform::SmallArray<Map>::filled(31, Map())));
  EXPECT_EQ(b.kind(), hm::Kind::BitmapIndexed);
  // A hash with the top bit set must come back unchanged, which shows that the word is not treated
  // as signed on its way through the leaf.
  Map neg = hm::singleton(k(1, 0x8000000000000001ULL), std::int64_t{0});
  EXPECT_EQ(neg.hash(), 0x8000000000000001ULL);
}

// Covers the deepest split. The two hashes agree in their low 63 bits, so the shifts 0, 5, ... 55
// each see the same index and give a chain of 12 one-child nodes. Only the thirteenth node, at
// shift 60, can separate them: bit 63 is worth 8 there, so h1 has index 0 and h2 has index 8.
TEST(HashMapNodes, TwoWithHashesDifferingInBit63) {
  const std::uint64_t h1 = 0x0123456789ABCDEFULL & ~(1ULL << 63), h2 = h1 | (1ULL << 63);
  Map old = hm::singleton(k(2, h2), std::int64_t{2});
  Map t = hm::Ops<Key, std::int64_t>::two(0, h1, k(1, h1), 1, h2, old);
  Map n = t;
  for (int level = 0; level < 12; ++level) {
    ASSERT_EQ(n.kind(), hm::Kind::BitmapIndexed) << level;
    EXPECT_EQ(n.bitmap(), hm::mask(h1, level * 5));
    ASSERT_EQ(n.children().length(), 1);
    n = n.children()[0];
  }
  ASSERT_EQ(n.kind(), hm::Kind::BitmapIndexed);
  ASSERT_EQ(n.children().length(), 2);
  EXPECT_EQ(hm::index(h2, 60) - hm::index(h1, 60), 8);
  EXPECT_EQ(n.children()[0].leaf().key.id, 1);
  EXPECT_TRUE(hamtory_test::sameEntry(n.children()[1], old));
  EXPECT_TRUE(isValid(t));
  // Deleting one key collapses the chain to a single Leaf root.
  Map d = hm::delete_(k(1, h1), t);
  // The remaining leaf has no sibling at any level, so it has to rise through all 13 nodes. A
  // one-child chain that ends in a leaf must not survive a delete.
  EXPECT_TRUE(hamtory_test::sameEntry(d, old));
}

// The new key is passed first but has index 1, while the old leaf has index 0. Children are stored
// by rising index, not in argument order, because lookups find them by counting bits.
TEST(HashMapNodes, TwoOrdersChildrenByIndex) {
  Map old = hm::singleton(k(2, 0), std::int64_t{2});
  Map t = hm::Ops<Key, std::int64_t>::two(0, 1, k(1, 1), 1, 0, old);
  ASSERT_EQ(t.kind(), hm::Kind::BitmapIndexed);
  EXPECT_EQ(t.bitmap(), 0b11U);
  EXPECT_EQ(t.children()[0].leaf().key.id, 2);
  EXPECT_EQ(t.children()[1].leaf().key.id, 1);
}

TEST(HashMapLookup, KeyEqualityCalls) {
  Map m = hm::singleton(k(1, 7), std::int64_t{1});
  // Reset after the map is built, so that only the lookup is counted.
  Key::comparisons = 0;
  EXPECT_FALSE(hm::member(k(2, 7), m));
  // Equal hashes force one real key comparison. With hashes 8 and 7, below, the stored hash
  // already rules the key out and key equality is not called.
  EXPECT_EQ(Key::comparisons.load(), 1);
  Key::comparisons = 0;
  EXPECT_FALSE(hm::member(k(3, 8), m));
  EXPECT_EQ(Key::comparisons.load(), 0);
  EXPECT_EQ(hm::findWithDefault(42, k(3, 8), m), 42);
  EXPECT_EQ(hm::atMaybe(m, k(1, 7)), std::optional<std::int64_t>(1));
}

TEST(HashMapLookup, CollisionPositions) {
  // Nested inserts run from the inside out, so the pairs stand in the order 1, 2, 3 and key 3 is
  // at position 2.
  Map m = hm::insert(k(3, 9), 30, hm::insert(k(2, 9), 20, hm::singleton(k(1, 9), std::int64_t{10})));
  EXPECT_EQ(hm::lookupRecordCollisionU(9, k(3, 9), m).position, 2);
  EXPECT_EQ(hm::lookupRecordCollisionU(9, k(1, 9), m).position, 0);
  Map l = hm::singleton(k(1, 9), std::int64_t{10});
  auto r = hm::lookupRecordCollision(9, k(1, 9), l);
  ASSERT_TRUE(std::holds_alternative<hm::Present<std::int64_t>>(r));
  // A match in a plain Leaf has no place in a collision array and is reported as position -1.
  // insertKeyExists and deleteKeyExists take this same number, so the value is part of their
  // contract.
  EXPECT_EQ(std::get<hm::Present<std::int64_t>>(r).position, -1);
  EXPECT_TRUE(std::holds_alternative<hm::Absent>(hm::lookupRecordCollision(9, k(4, 9), m)));
}

TEST(HashMapLookup, AtFailsWithCallersStack) {
  Map m = hm::singleton(k(1, 1), std::int64_t{5});
  EXPECT_EQ(hm::at(m, k(1, 1)), 5);
  // Stands for the call site. On failure, the lookup adds its own frame in front, so the newest
  // entry comes first and the caller second.
  platform::SrcLoc caller{"!", "main", "Main", "app/Main", 3, 5, 9};
  try {
    (void)hm::at(m, k(2, 2), platform::CallStack().push(caller));
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.HashMap.Internal.(!): key not found");
    ASSERT_EQ(e.callStack().entries().size(), 2U);
    EXPECT_EQ(e.callStack().entries()[0],
              (platform::SrcLoc{"error", "hamtory", "Data.HashMap.Internal", "./Data/HashMap/Internal", 774, 16, 21}));
    EXPECT_EQ(e.callStack().entries()[1], caller);
  }
  try {
    (void)hm::at(m, k(2, 2), platform::CallStack().push(caller).freeze());
    FAIL();
  } catch (const platform::FatalError& e) {
    // Pushing onto a frozen stack has no effect, so the lookup's own frame is missing and only the
    // caller's entry remains.
    EXPECT_EQ(e.callStack().entries().size(), 1U);
  }
}

TEST(HashMapInsert, IdentityAndCollisionOrder) {
  using LMap = hm::HashMap<Key, Lazy<int>>;
  Lazy<int> v(1);
  LMap m = hm::singleton(k(1, 4), v);
  // Inserting the very same Lazy handle under a present key changes nothing, so the same map comes
  // back by pointer. A second Lazy that would give an equal number is still another object:
  // comparing the numbers would mean forcing them, so the map is rebuilt.
  EXPECT_TRUE(hm::ptrEq(hm::insert(k(1, 4), v, m), m));
  LMap m2 = hm::insert(k(1, 4), Lazy<int>(1), m);
  EXPECT_FALSE(hm::ptrEq(m2, m));

  Map c = hm::insert(k(2, 4), 2, hm::singleton(k(1, 4), std::int64_t{1}));
  ASSERT_EQ(c.kind(), hm::Kind::Collision);
  // New colliding keys go at the end and replacing a value keeps its place. The position checks in
  // this file rely on that order.
  EXPECT_EQ(c.pairs()[0].key.id, 1);
  EXPECT_EQ(c.pairs()[1].key.id, 2);
  c = hm::insert(k(3, 4), 3, c);
  EXPECT_EQ(c.pairs()[2].key.id, 3);
  Map c2 = hm::insert(k(2, 4), 22, c);
  EXPECT_EQ(c2.pairs()[1].value, 22);
  EXPECT_EQ(c.pairs()[1].value, 2);  // the old version is unchanged
  EXPECT_TRUE(isValid(c2));
}

TEST(HashMapInsert, BecomesFullAndNestsBesideCollision) {
  Map m;
  // Hashes 0 to 30 fill 31 different root slots. The insert of hash 31 fills the last one, which
  // turns the root from BitmapIndexed into Full.
  for (std::uint64_t i = 0; i < 31; ++i) m = hm::insert(k(static_cast<std::int64_t>(i), i), 0, m);
  EXPECT_EQ(m.kind(), hm::Kind::BitmapIndexed);
  m = hm::insert(k(31, 31), 0, m);
  EXPECT_EQ(m.kind(), hm::Kind::Full);
  // A key sharing the collision's first index but not its hash.
  Map c = hm::insert(k(2, 1), 0, hm::singleton(k(1, 1), std::int64_t{0}));
  // Hash 33 shares root index 1 with hash 1, as 33 & 31 = 1, but at shift 5 their indices are 1
  // and 0. The whole collision therefore moves one level down and sits beside the new leaf, which
  // leaves the root with a single child that is not a leaf.
  Map n = hm::insert(k(3, 1 + 32), 0, c);
  ASSERT_EQ(n.kind(), hm::Kind::BitmapIndexed);
  ASSERT_EQ(n.children().length(), 1);
  EXPECT_EQ(n.children()[0].kind(), hm::Kind::BitmapIndexed);
  EXPECT_TRUE(isValid(n));
}

TEST(HashMapInsert, NewKeyAndKeyExists) {
  Map l = hm::singleton(k(1, 6), std::int64_t{1});
  Key::comparisons = 0;
  // The caller promises that the key is absent, so insertNewKey makes a Collision from equal
  // hashes without comparing keys. Calling it with a key already in the map would store that key
  // twice.
  Map c = hm::insertNewKey(6, k(2, 6), 2, l);
  EXPECT_EQ(Key::comparisons.load(), 0);
  EXPECT_EQ(c.kind(), hm::Kind::Collision);
  // Position -1 says that the key was found in a Leaf, as the collision lookup reports it.
  Map r = hm::insertKeyExists(-1, 6, k(1, 6), 9, l);
  EXPECT_EQ(r.leaf().value, 9);
  EXPECT_EQ(r.hash(), 6U);
}

TEST(HashMapArrays, CollisionArrayOperations) {
  using P = hm::Leaf<Key, std::int64_t>;
  hm::Array<P> a = hm::array::pair(P{k(1, 0), 1}, P{k(2, 0), 2});
  hm::Array<P> b = hm::array::pair(P{k(2, 0), 20}, P{k(3, 0), 30});
  // Pairs of the first array keep their places, and the function gets the left value before the
  // right one: key 2 gives 2 * 100 + 20 = 220 at position 1. Key 3 is only in the second array and
  // goes at the end.
  auto r = hm::updateOrConcatWithKey([](const Key&, std::int64_t x, std::int64_t y) { return x * 100 + y; }, a, b);
  ASSERT_EQ(r.length(), 3);
  EXPECT_EQ(r[0].value, 1);
  EXPECT_EQ(r[1].value, 220);
  EXPECT_EQ(r[2].key.id, 3);
  hm::Array<P> three = hm::array::snoc(a, P{k(4, 0), 4});
  Key::comparisons = 0;
  // Three pairs cannot be a subset of two, so the length check answers before any key is compared.
  EXPECT_FALSE(hm::subsetArray([](std::int64_t, std::int64_t) { return true; }, three, a));
  EXPECT_EQ(Key::comparisons.load(), 0);
  // Key 9 is absent, so there is nothing to update and the array itself comes back rather than a
  // copy.
  auto same = hm::updateWithU([](std::int64_t x) { return x; }, k(9, 0), a);
  EXPECT_TRUE(hm::ptrEq(same, a));
}

TEST(HashMapDelete, CollapseRules) {
  Map one = hm::singleton(k(1, 1), std::int64_t{1});
  EXPECT_TRUE(hm::null(hm::delete_(k(1, 1), one)));
  EXPECT_TRUE(hm::null(hm::delete_(k(1, 1), Map())));
  EXPECT_TRUE(hm::ptrEq(hm::delete_(k(2, 1), one), one));  // same hash, other key
  Map two = hm::insert(k(2, 2), 2, one);
  Map d = hm::delete_(k(2, 2), two);
  EXPECT_TRUE(hamtory_test::sameEntry(d, one));
  // Collisions.
  Map c2 = hm::insert(k(2, 1), 2, one);
  // A collision must hold at least two pairs. Deleting from two leaves a Leaf, while deleting from
  // three, below, keeps a Collision with the other pairs in order.
  Map l = hm::delete_(k(1, 1), c2);
  ASSERT_EQ(l.kind(), hm::Kind::Leaf);
  EXPECT_EQ(l.leaf().key.id, 2);
  Map c3 = hm::insert(k(3, 1), 3, c2);
  Map c = hm::delete_(k(1, 1), c3);
  ASSERT_EQ(c.kind(), hm::Kind::Collision);
  EXPECT_EQ(c.pairs()[0].key.id, 2);
  EXPECT_EQ(c.pairs()[1].key.id, 3);
  // A Full node losing its child at index 7.
  Map full;
  for (std::uint64_t i = 0; i < 32; ++i) full = hm::insert(k(static_cast<std::int64_t>(i), i), 0, full);
  ASSERT_EQ(full.kind(), hm::Kind::Full);
  // A Full node has no room for a gap, so it becomes BitmapIndexed with bit 7 cleared: 0xFFFFFFFF
  // less 0x80 is 0xFFFFFF7F, with 31 children.
  Map b = hm::delete_(k(7, 7), full);
  ASSERT_EQ(b.kind(), hm::Kind::BitmapIndexed);
  EXPECT_EQ(b.bitmap(), 0xFFFFFF7FU);
  EXPECT_EQ(b.children().length(), 31);
  // Key 100 has the same hash as key 7, so child 7 becomes a Collision. Deleting it again turns
  // that child back into a Leaf, and the root keeps its 32 children and stays Full.
  Map fc = hm::insert(k(100, 7), 0, full);
  ASSERT_EQ(fc.children()[7].kind(), hm::Kind::Collision);
  Map f2 = hm::delete_(k(100, 7), fc);
  ASSERT_EQ(f2.kind(), hm::Kind::Full);
  EXPECT_EQ(f2.children()[7].kind(), hm::Kind::Leaf);
  // deleteKeyExists agrees with delete.
  auto pos = hm::lookupRecordCollisionU(7, k(100, 7), fc).position;
  EXPECT_EQ(hm::toList(hm::deleteKeyExists(pos, 7, k(100, 7), fc)).size(), 32U);
}

TEST(HashMapAlter, Cases) {
  using LMap = hm::HashMap<Key, Lazy<int>>;
  LMap m = hm::insert(k(2, 3), Lazy<int>(2), hm::singleton(k(1, 3), Lazy<int>(1)));
  m = hm::insert(k(3, 3), Lazy<int>(3), m);
  auto none = [](const std::optional<Lazy<int>>&) { return std::optional<Lazy<int>>(); };
  // Returning no value for an absent key leaves nothing to change, so the original map comes back
  // by pointer. The same happens below when a present key gets its own Lazy handle back.
  EXPECT_TRUE(hm::ptrEq(hm::alter(none, k(9, 3), m), m));
  EXPECT_EQ(hm::size(hm::alter(none, k(2, 3), m)), 2);
  auto same = [](const std::optional<Lazy<int>>& y) { return y; };
  EXPECT_TRUE(hm::ptrEq(hm::alter(same, k(2, 3), m), m));
  LMap r = hm::alter([](const std::optional<Lazy<int>>&) { return std::optional<Lazy<int>>(Lazy<int>(20)); }, k(2, 3), m);
  ASSERT_EQ(r.kind(), hm::Kind::Collision);
  EXPECT_EQ(r.pairs()[1].value.force(), 20);
  EXPECT_EQ(r.pairs()[0].key.id, 1);
  EXPECT_EQ(r.pairs()[2].key.id, 3);

  int calls = 0;
  // Key 9 shares hash 3 with the three stored keys but equals none of them. Both calls must find
  // that out before they run the function, so the counter stays at 0.
  EXPECT_TRUE(hm::ptrEq(hm::update([&](const Lazy<int>& y) { ++calls; return std::optional<Lazy<int>>(y); }, k(9, 3), m), m));
  EXPECT_TRUE(hm::ptrEq(hm::adjust([&](const Lazy<int>& y) { ++calls; return y; }, k(9, 3), m), m));
  EXPECT_EQ(calls, 0);
  // adjust defers the function for Lazy values and always rebuilds.
  LMap a = hm::adjust([&](const Lazy<int>& y) { ++calls; return Lazy<int>(y.force() + 1); }, k(1, 3), m);
  EXPECT_FALSE(hm::ptrEq(a, m));
  EXPECT_EQ(calls, 0);
  // Forcing the stored value is what runs the function, once: 1 + 1 = 2. The counter is captured
  // by reference, so it has to outlive the map.
  EXPECT_EQ(hm::lookup(k(1, 3), a)->force(), 2);
  EXPECT_EQ(calls, 1);

  Map p = hm::singleton(k(1, 1), std::int64_t{5});
  // The combining function gets the new value first and the old one second: 7 * 10 + 5 = 75. For
  // an absent key it is not used and 7 is stored as given.
  Map w = hm::insertWith([](std::int64_t n, std::int64_t o) { return n * 10 + o; }, k(1, 1), 7, p);
  EXPECT_EQ(*hm::lookup(k(1, 1), w), 75);
  EXPECT_EQ(*hm::lookup(k(2, 2), hm::insertWith([](std::int64_t n, std::int64_t o) { return n + o; }, k(2, 2), 7, p)), 7);
}

TEST(HashMapAlter, FunctorForms) {
  Map m = hm::singleton(k(1, 1), std::int64_t{5});
  // The functor's map operation is passed as an ordinary argument: it takes the step that turns an
  // optional value into a new map and applies it inside the wrapper.
  auto fmapIdentity = [](const auto& g, const platform::Identity<std::optional<std::int64_t>>& x) {
    return platform::Identity<Map>{g(x.runIdentity)};
  };
  auto keep = [](const std::optional<std::int64_t>& y) { return platform::Identity<std::optional<std::int64_t>>{y}; };
  auto r = hm::alterF(fmapIdentity, keep, k(1, 1), m);
  EXPECT_EQ(hm::toList(r.runIdentity), hm::toList(m));
  // A pair functor: the old value beside the new map.
  auto fmapPair = [](const auto& g, const std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>& x) {
    return std::pair{x.first, g(x.second)};
  };
  auto bump = [](const std::optional<std::int64_t>& y) {
    return std::pair{y, std::optional<std::int64_t>((y ? *y : 0) + 1)};
  };
  // The pair carries the old value 5 out beside the rebuilt map, in which 5 + 1 = 6 is stored.
  auto [old, m2] = hm::alterF(fmapPair, bump, k(1, 1), m);
  EXPECT_EQ(old, std::optional<std::int64_t>(5));
  EXPECT_EQ(*hm::lookup(k(1, 1), m2), 6);
  // Both middle arguments throw when called, so a normal return shows that neither was run on this
  // path. Key 2 is absent, so the old value is empty and 0 + 1 = 1 is added as a second entry.
  auto [old2, m3] = hm::alterFWeird(fmapPair, &hm::test_bottom, &hm::test_bottom, bump, k(2, 2), m);
  EXPECT_EQ(old2, std::nullopt);
  EXPECT_EQ(hm::size(m3), 2);
  try {
    hm::test_bottom();
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.HashMap.alterF internal error: hit test_bottom");
  }
  try {
    hm::bogusU(3);
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.HashMap.alterF internal error: hit bogus#");
  }
}

TEST(HashMapFromList, Cases) {
  using KV = std::pair<Key, std::int64_t>;
  EXPECT_TRUE(hm::null(hm::fromList(std::vector<KV>{})));
  Map a = hm::fromList(std::vector<KV>{{k(1, 1), 1}, {k(1, 1), 2}});
  EXPECT_EQ(*hm::lookup(k(1, 1), a), 2);
  auto g = [](std::int64_t n, std::int64_t o) { return n * 10 + o; };
  // The list is folded from the left with the newer value first: g(2, 1) = 21, then g(3, 21) = 30
  // + 21 = 51.
  Map b = hm::fromListWith(g, std::vector<KV>{{k(1, 1), 1}, {k(1, 1), 2}, {k(1, 1), 3}});
  EXPECT_EQ(*hm::lookup(k(1, 1), b), 51);  // g 3 (g 2 1)
  Map c = hm::fromListWithKey([](const Key& kk, std::int64_t n, std::int64_t o) { return kk.id * 100 + n * 10 + o; },
                              std::vector<KV>{{k(1, 1), 1}, {k(1, 1), 2}});
  EXPECT_EQ(*hm::lookup(k(1, 1), c), 121);
  Map col = hm::fromList(std::vector<KV>{{k(1, 5), 1}, {k(2, 5), 2}, {k(3, 5), 3}, {k(2, 5), 22}});
  ASSERT_EQ(col.kind(), hm::Kind::Collision);
  // The repeated key 2 replaces its value where it stands, at position 1, and does not move behind
  // key 3.
  EXPECT_EQ(col.pairs()[1].value, 22);
  EXPECT_EQ(col.pairs()[2].key.id, 3);
  std::vector<KV> kvs;
  for (std::uint64_t i = 0; i < 32; ++i) kvs.push_back({k(static_cast<std::int64_t>(i), i), 0});
  Map f = hm::fromList(kvs);
  EXPECT_EQ(f.kind(), hm::Kind::Full);
  // Building may write in place, but the finished map must behave like any other version: this
  // insert must not show up in f.
  Map g2 = hm::insert(k(99, 99), 1, f);
  EXPECT_FALSE(hm::member(k(99, 99), f));
  EXPECT_TRUE(hm::member(k(99, 99), g2));
  // A Lazy combining function is not run while building.
  using LKV = std::pair<Key, Lazy<int>>;
  auto failing = [](const Lazy<int>&, const Lazy<int>&) -> Lazy<int> { throw std::runtime_error("boom"); };
  auto lm = hm::fromListWith(failing, std::vector<LKV>{{k(1, 1), Lazy<int>(1)}, {k(1, 1), Lazy<int>(2)}});
  // The exception comes only when the combined value is forced. Building the map merely stored the
  // deferred call.
  EXPECT_THROW((void)hm::lookup(k(1, 1), lm)->force(), std::runtime_error);
}

// Random operation sequences against std::unordered_map, checking `valid` after every step and
// that the versions kept along the way never change.
class HashMapModel : public ::testing::TestWithParam<Family> {};

TEST_P(HashMapModel, AgreesWithUnorderedMap) {
  const Family fam = GetParam();
  // The seed is fixed for each family, so a failing sequence can be run again.
  std::mt19937_64 rng(1234 + static_cast<int>(fam));
  Map m;
  std::unordered_map<std::int64_t, std::int64_t> ref;
  std::vector<std::pair<Map, std::unordered_map<std::int64_t, std::int64_t>>> kept;
  // Equal sizes together with every reference entry being found rule out extra keys in the map. An
  // ASSERT leaves only this lambda, so the step loop continues after a failure.
  auto check = [&](const Map& t, const std::unordered_map<std::int64_t, std::int64_t>& r) {
    ASSERT_TRUE(isValid(t));
    ASSERT_EQ(hm::size(t), static_cast<std::int64_t>(r.size()));
    for (const auto& [id, v] : r) ASSERT_EQ(hm::lookup(key(fam, id), t), std::optional<std::int64_t>(v)) << id;
  };
  for (int step = 0; step < 3000; ++step) {
    // With 200 ids over 3000 steps, an id comes up about 15 times on average, so the writers meet
    // both present and absent keys.
    const std::int64_t id = static_cast<std::int64_t>(rng() % 200);
    const std::int64_t v = static_cast<std::int64_t>(rng() % 1000);
    const Key kk = key(fam, id);
    switch (rng() % 9) {
      case 0: case 1:
        m = hm::insert(kk, v, m);
        ref[id] = v;
        break;
      case 2:
        m = hm::insert(kk, v, std::move(m));  // in place
        ref[id] = v;
        break;
      case 3:
        m = hm::delete_(kk, m);
        ref.erase(id);
        break;
      case 4: {
        const bool drop = v % 3 == 0;
        // About a third of the values drop the entry; the others add v to the old value, or to 0
        // if there is none. That matches ref[id] += v, which starts a missing entry at 0.
        m = hm::alter([&](const std::optional<std::int64_t>& y) -> std::optional<std::int64_t> {
          if (drop) return std::nullopt;
          return (y ? *y : 0) + v;
        }, kk, m);
        if (drop) ref.erase(id);
        else ref[id] += v;
        break;
      }
      case 5:
        m = hm::adjust([](std::int64_t y) { return y * 2; }, kk, m);
        if (auto it = ref.find(id); it != ref.end()) it->second *= 2;
        break;
      case 6:
        m = hm::insertWith([](std::int64_t n, std::int64_t o) { return n - o; }, kk, v, m);
        if (auto it = ref.find(id); it != ref.end()) it->second = v - it->second;
        else ref[id] = v;
        break;
      case 7:
        // The map may share nodes with versions saved in kept, and the final pass over kept would
        // show a write that reached them.
        m = hm::unsafeInsert(kk, v, std::move(m));
        ref[id] = v;
        break;
      case 8: {
        const hm::Hash h = hm::hash(kk);
        // The lookup decides which call is allowed: deleteKeyExists needs a present key with its
        // position, and insertNewKey needs an absent one. The map must not change between the
        // lookup and the call.
        auto f = hm::lookupRecordCollisionU(h, kk, m);
        if (f.pair) {
          m = hm::deleteKeyExists(f.position, h, kk, m);
          ref.erase(id);
        } else {
          m = hm::insertNewKey(h, kk, v, m);
          ref[id] = v;
        }
        break;
      }
    }
    check(m, ref);
    // Saves 30 versions, each with a copy of the reference at that moment, for comparison after
    // the last step.
    if (step % 100 == 0) kept.emplace_back(m, ref);
  }
  for (const auto& [t, r] : kept) check(t, r);
  // Building the final contents with fromList gives the same bindings in the same trie order.
  std::vector<std::pair<Key, std::int64_t>> kvs;
  for (const auto& [id, v] : ref) kvs.push_back({key(fam, id), v});
  Map b = hm::fromList(kvs);
  check(b, ref);
  EXPECT_EQ(hm::keys(b).size(), hm::keys(m).size());
}

// A TEST_P body runs only when instantiated; here the whole sequence runs once for each way of
// turning ids into keys.
INSTANTIATE_TEST_SUITE_P(Families, HashMapModel,
                         ::testing::Values(Family::Identity, Family::FewHashes, Family::TopBit, Family::Negative,
                                           Family::Mixed));

// A node and its child or pair array are one allocation; factories adopt an array of subtrees
// that nobody else holds and copy a shared one; Leaf children become pairs in the node's block.
TEST(HashMapRepresentation, NodesOwnTheirArrays) {
  using P = Map::Pair;
  Map leaf1 = Map::Leaf(0, k(1, 0), 1), leaf2 = Map::Leaf(1, k(2, 1), 2);
  // Hashes 0 and 32 both have index 0 at the root and differ at shift 5, where their indices are 0
  // and 1. This subtree is therefore valid only below the root, at slot 0.
  Map sub1 = Map::BitmapIndexed(0b11, hm::array::pair(leaf1, Map::Leaf(32, k(3, 32), 3)));
  Map sub2 = Map::Collision(1, hm::array::pair(P{k(4, 1), 4}, P{k(5, 1), 5}));
  hm::Array<Map> fresh = hm::array::pair(sub1, sub2);
  // Taken before the move, as fresh gives up its block afterwards. Equal identities then show that
  // the node took over the array's block and did not copy it.
  const void* freshId = fresh.identity();
  Map subs = Map::BitmapIndexed(0b11, std::move(fresh));
  EXPECT_EQ(subs.identity(), freshId);
  EXPECT_EQ(subs.children().identity(), subs.identity());
  EXPECT_TRUE(hm::ptrEq(subs.children()[1], sub2));
  Map n = Map::BitmapIndexed(0b11, hm::array::pair(leaf1, leaf2));
  EXPECT_EQ(n.children().identity(), n.identity());
  EXPECT_TRUE(hamtory_test::sameEntry(n.children()[0], leaf1));
  hm::Array<Map> shared = hm::array::pair(leaf1, leaf2);
  // Passed as an lvalue, so shared keeps its handle and the factory has to make its own block.
  Map n2 = Map::BitmapIndexed(0b11, shared);
  EXPECT_NE(n2.identity(), shared.identity());
  EXPECT_TRUE(hamtory_test::sameEntry(n2.children()[1], leaf2));
  EXPECT_TRUE(hm::ptrEq(shared[1], leaf2));
  // A copy of a pair's handle keeps its node's block alive.
  Map held = n2.children()[1];
  // Drops the node while held still refers to a pair inside it; the checks that follow read that
  // pair.
  n2 = Map();
  EXPECT_EQ(held.leaf().key.id, 2);
  EXPECT_EQ(held.hash(), 1U);
  EXPECT_EQ(shared.length(), 2);
  // A child array handle keeps the node's allocation alive after the map is gone.
  hm::Array<Map> kept = n.children();
  n = Map();
  ASSERT_EQ(kept.length(), 2);
  EXPECT_EQ(kept[0].leaf().key.id, 1);
  Map c = Map::Collision(7, hm::array::pair(P{k(1, 7), 1}, P{k(2, 7), 2}));
  EXPECT_EQ(c.pairs().identity(), c.identity());
  EXPECT_EQ(c.hash(), 7U);
  EXPECT_TRUE(isValid(Map::BitmapIndexed(0b11, kept)));
}

// What the node views hand out stays valid as long as the map: a reference bound to a child,
// an iterator, and the children seen through every view of a node with records and subtrees.
TEST(HashMapRepresentation, NodeViewsOutliveTheStatement) {
  using P = Map::Pair;
  const Map sub = Map::Collision(1, hm::array::pair(P{k(4, 1), 4}, P{k(5, 1), 5}));
  std::vector<Map> kids{Map::Leaf(0, k(1, 0), 1), sub};
  // Fills slots 2 to 31 with leaves whose hash equals their slot and whose id is 10 more, so the
  // last child has id 41.
  for (std::uint64_t i = 2; i < 32; ++i) kids.push_back(Map::Leaf(i, k(static_cast<std::int64_t>(10 + i), i), 7));
  const Map bitmapNode = Map::BitmapIndexed(0b11, hm::array::pair(kids[0], kids[1]));
  const Map fullNode = Map::Full(hm::array::fromList<Map>(32, kids));
  ASSERT_EQ(fullNode.kind(), hm::Kind::Full);
  // These references and iterators come from temporary views. They must refer to storage of the
  // node and not of the view, or the loops below would read destroyed objects.
  const auto& b0 = bitmapNode.asBitmap().children[0];
  const auto& b1 = bitmapNode.asBitmap().children[1];
  const auto& f0 = fullNode.asFull().children[0];
  const auto& f1 = fullNode.asFull().children[1];
  const auto& c0 = bitmapNode.childArray()[0];
  auto it = fullNode.asFull().children.begin();
  auto cit = fullNode.children().begin();
  for (const Map* m : {&b0, &f0, &c0}) {
    ASSERT_EQ(m->kind(), hm::Kind::Leaf);
    EXPECT_EQ(m->leaf().key.id, 1);
  }
  for (const Map* m : {&b1, &f1}) {
    EXPECT_EQ(m->kind(), hm::Kind::Collision);
    EXPECT_TRUE(hm::ptrEq(*m, sub));
  }
  ++it;
  EXPECT_TRUE(hm::ptrEq(*it, sub));
  cit += 31;
  EXPECT_EQ((*cit).leaf().key.id, 41);
  EXPECT_EQ(fullNode.asFull().children.end() - fullNode.asFull().children.begin(), 32);
  const hm::Array<Map> copied = bitmapNode.asBitmap().children;
  EXPECT_EQ(copied.length(), 2);
  EXPECT_TRUE(hm::ptrEq(copied[1], sub));
}

// Integer keys store no hash word in their leaves unless the factory is given a different
// one, which the leaf then keeps (and `valid` reports).
TEST(HashMapRepresentation, IntegerLeaves) {
  using IMap = hm::HashMap<std::int64_t, std::int64_t>;
  // An integer hashes to its own bits, so -5 becomes the unsigned word with the same pattern.
  IMap own = IMap::Leaf(hm::hash(std::int64_t{-5}), -5, 1);
  EXPECT_EQ(own.hash(), static_cast<hm::Hash>(-5));
  EXPECT_TRUE(std::holds_alternative<dbg::Valid>(dbg::valid(own)));
  IMap other = IMap::Leaf(3, 5, 1);
  EXPECT_EQ(other.hash(), 3U);
  EXPECT_EQ(other.leaf().key, 5);
  EXPECT_FALSE(std::holds_alternative<dbg::Valid>(dbg::valid(other)));
  EXPECT_EQ(hm::lookup(std::int64_t{5}, other), std::nullopt);  // the stored word steers the search
  IMap m;
  for (std::int64_t i = -300; i < 300; ++i) m = hm::insert(i * 977, i, std::move(m));
  // 977 is 1 * 977 and so is already stored. The write replaces its value and the size stays at
  // 600.
  m = hm::insert(std::int64_t{977}, std::int64_t{-1}, std::move(m));  // in place, over a stored key
  EXPECT_TRUE(std::holds_alternative<dbg::Valid>(dbg::valid(m)));
  EXPECT_EQ(hm::lookup(std::int64_t{977}, m), -1);
  EXPECT_EQ(hm::size(m), 600);
}

// Writes given a map by rvalue go in place only into nodes nobody else holds: a held subtree
// or a held child array is copied, and what the holder sees never changes.
TEST(HashMapRepresentation, InPlaceWritesSpareHeldNodes) {
  using IMap = hm::HashMap<std::int64_t, std::int64_t>;
  std::vector<std::pair<std::int64_t, std::int64_t>> kvs;
  for (std::int64_t i = 0; i < 2000; ++i) kvs.push_back({i, i});
  IMap m = hm::fromList(kvs);
  ASSERT_EQ(m.kind(), hm::Kind::Full);
  const IMap sub = m.children()[3];  // keys 3, 35, 67, ... (a subtree below the root)
  const auto subPairs = hm::toList(sub);
  // 3 + 32 * 5000 has low five bits 3, so it goes into the held subtree as a new key, while 35
  // below overwrites a key there. Both writes must copy that subtree first.
  m = hm::insert(std::int64_t{3 + 32 * 5000}, std::int64_t{0}, std::move(m));
  m = hm::insert(std::int64_t{35}, std::int64_t{-35}, std::move(m));
  EXPECT_EQ(hm::toList(sub), subPairs);
  EXPECT_EQ(hm::lookup(std::int64_t{35}, m), -35);
  // The child array shares the root's allocation, so holding it makes the root itself shared. The
  // next write has to copy the root too, not just the path below it.
  const hm::Array<IMap> held = m.children();
  const void* before = held[3].identity();
  m = hm::insert(std::int64_t{67}, std::int64_t{-67}, std::move(m));
  EXPECT_EQ(held[3].identity(), before);
  // A map rebuilt from the held array still sees the old value 67, while m has the new one.
  EXPECT_EQ(hm::lookup(std::int64_t{67}, hm::HashMap<std::int64_t, std::int64_t>::Full(held)), 67);
  EXPECT_EQ(hm::lookup(std::int64_t{67}, m), -67);
  EXPECT_TRUE(std::holds_alternative<dbg::Valid>(dbg::valid(m)));
}

// A map built from a list leaves no spare room in its nodes (the in-place inserts keep some
// for the next ones while the build runs): every branch block holds exactly its records and
// subtrees, whatever the keys. The map then takes further inserts in place and by copy.
template <class M>
bool everyBranchTight(const M& m) {
  // An explicit stack replaces recursion. Each entry is a handle of its own, so the block read
  // through the raw pointer b stays alive while it is inspected.
  std::vector<M> stack{m};
  while (!stack.empty()) {
    const M t = std::move(stack.back());
    stack.pop_back();
    if (t.kind() != hm::Kind::BitmapIndexed && t.kind() != hm::Kind::Full) continue;
    const auto* b = t.block();
    // Records and subtrees have separate capacities and bitmaps, and both must fit exactly; a
    // spare room in either kind fails the check.
    if (M::recCap(b) != static_cast<std::uint32_t>(std::popcount(M::recBits(b))) ||
        M::subCap(b) != static_cast<std::uint32_t>(std::popcount(M::subBits(b))))
      return false;
    for (const M& c : t.children()) stack.push_back(c);
  }
  return true;
}
TEST(HashMapRepresentation, BuiltFromAListWithoutSpareRooms) {
  using IMap = hm::HashMap<std::int64_t, std::int64_t>;
  using SMap = hm::HashMap<std::string, std::int64_t>;
  std::mt19937_64 rng(7);
  std::vector<std::pair<std::int64_t, std::int64_t>> sequential, random;
  std::vector<std::pair<std::string, std::int64_t>> text;
  for (std::int64_t i = 0; i < 5000; ++i) {
    sequential.emplace_back(i, i);
    random.emplace_back(static_cast<std::int64_t>(rng()), i);
    text.emplace_back("key " + std::to_string(i), i);
  }
  const auto add = [](std::int64_t a, std::int64_t b) { return a + b; };
  for (const auto* kvs : {&sequential, &random}) {
    // Each key appears twice, so the combining builds have to merge all of them and still end with
    // 5000 entries.
    auto doubledList = *kvs;
    doubledList.insert(doubledList.end(), kvs->begin(), kvs->end());
    for (IMap m : {hm::fromList(*kvs), hm::fromListWith(add, doubledList), hm::strict::fromList(*kvs),
                   hm::strict::fromListWith(add, doubledList)}) {
      EXPECT_TRUE(everyBranchTight(m));
      EXPECT_EQ(hm::size(m), 5000);
      EXPECT_TRUE(isValid(m));
      const IMap before = m;
      // The handle in before still shares the nodes, so the first write to any of them must copy.
      // Some keys are already there: in the sequential list, i up to 161 gives keys up to 4992 and
      // overwrites, while larger ones are new.
      for (std::int64_t i = 0; i < 3000; ++i) m = hm::insert(i * 31 + 1, -i, std::move(m));
      const IMap copy = hm::insert(std::int64_t{-5}, std::int64_t{5}, m);
      EXPECT_TRUE(isValid(m) && isValid(copy) && isValid(before));
      EXPECT_EQ(hm::size(before), 5000);
      for (std::int64_t i = 0; i < 3000; ++i) EXPECT_EQ(hm::lookup(i * 31 + 1, m), -i);
      EXPECT_EQ(hm::lookup(std::int64_t{-5}, copy), 5);
    }
  }
  SMap s = hm::fromList(text);
  EXPECT_TRUE(everyBranchTight(s));
  EXPECT_TRUE(isValid(s));
  for (const auto& [k, v] : text) EXPECT_EQ(hm::lookup(k, s), v);
}

// Pairs kept in their parent's block under the writers given a map by rvalue: a pair that gives
// way to a subtree, a subtree that collapses back to a pair, pairs dropped from a Full node,
// rewritten in place, merged by a union; a held copy of a pair's handle is never written.
TEST(HashMapRepresentation, PairsInTheirParentsBlock) {
  using IMap = hm::HashMap<std::int64_t, std::int64_t>;
  std::map<std::int64_t, std::int64_t> model;
  IMap m;
  for (std::int64_t i = 0; i < 32; ++i) m = hm::insert(i, i, std::move(m)), model[i] = i;
  ASSERT_EQ(m.kind(), hm::Kind::Full);
  const auto check = [&](const char* step) {
    EXPECT_TRUE(std::holds_alternative<dbg::Valid>(dbg::valid(m))) << step;
    auto pairs = hm::toList(m);
    std::map<std::int64_t, std::int64_t> seen;
    for (const auto& [k, v] : pairs) seen[k] = v;
    EXPECT_EQ(seen, model) << step;
    // Copies of the path from this layout: into a subtree, over a pair's room (the pair giving
    // way to a subtree, or rewritten), and beside the pairs; the map itself stays.
    for (const std::int64_t k : {7 + 64, 5 + 32, 9, 31, 1000}) {
      // Inserts by copy, with values of -k - 1 that differ from the stored ones, so a write that
      // leaked into m would show in the second comparison below.
      const IMap copy = hm::insert(k, -k - 1, m);
      auto expected = model;
      expected[k] = -k - 1;
      std::map<std::int64_t, std::int64_t> got;
      for (const auto& [key, v] : hm::toList(copy)) got[key] = v;
      EXPECT_TRUE(std::holds_alternative<dbg::Valid>(dbg::valid(copy))) << step << ", copy with " << k;
      EXPECT_EQ(got, expected) << step << ", copy with " << k;
    }
    seen.clear();
    for (const auto& [k, v] : hm::toList(m)) seen[k] = v;
    EXPECT_EQ(seen, model) << step << ", after the copies";
  };
  IMap held = m.children()[7];
  ASSERT_EQ(held.kind(), hm::Kind::Leaf);
  m = hm::insert(std::int64_t{7}, std::int64_t{-7}, std::move(m)), model[7] = -7;
  EXPECT_EQ(held.leaf().value, 7);  // the held pair's block was copied, not written
  check("over a held pair");
  // Releases the extra handle, so that it does not force another copy in the steps that follow.
  held = IMap();
  // 39 is 7 + 32: both keys have root index 7 and differ at shift 5. The pair in slot 7 must give
  // way to a subtree holding both.
  m = hm::insert(std::int64_t{39}, std::int64_t{39}, std::move(m)), model[39] = 39;
  EXPECT_EQ(m.children()[7].kind(), hm::Kind::BitmapIndexed);
  check("a pair gives way to a subtree");
  m = hm::delete_(std::int64_t{39}, std::move(m)), model.erase(39);
  EXPECT_EQ(m.children()[7].kind(), hm::Kind::Leaf);
  check("the subtree collapses to a pair");
  m = hm::delete_(std::int64_t{7}, std::move(m)), model.erase(7);
  m = hm::delete_(std::int64_t{8}, std::move(m)), model.erase(8);
  EXPECT_EQ(m.kind(), hm::Kind::BitmapIndexed);
  check("pairs dropped");
  m = hm::adjust([](std::int64_t x) { return x * 10; }, std::int64_t{9}, std::move(m)), model[9] = 90;
  check("a pair rewritten in place");
  IMap other;
  // 41 and 73 share root index 9 with key 9, and 1000 shares index 8 with key 8, so the union has
  // to merge pairs into subtrees.
  for (std::int64_t k : {9, 41, 73, 8, 1000}) other = hm::insert(k, -k, std::move(other));
  m = hm::union_(std::move(m), other);
  // Key 9 is left out because the left map wins: it keeps 90 and does not take -9.
  for (std::int64_t k : {41, 73, 8, 1000}) model[k] = -k;
  check("a union into the map");
  // The range also covers 1000 and the many absent keys, whose deletes must change nothing. The
  // other map was passed by const reference to the union and must still hold its 5 entries after m
  // is emptied.
  for (std::int64_t i = 0; i < 2000; ++i) m = hm::delete_(i, std::move(m)), model.erase(i);
  EXPECT_TRUE(m.isEmpty());
  EXPECT_EQ(other.size(), 5);
}

// Text keys hash to the platform's word, through the ASCII fast path or the general one.
TEST(HashMapRepresentation, TextKeyHashes) {
  // The texts include 0x7F, the highest ASCII byte, two- and three-byte UTF-8 characters, and a
  // long run of 300 bytes.
  for (const std::string& s : std::vector<std::string>{"", "a", "key123456789", "\x7f~", "h\xc3\xa9llo", "\xe6\x97\xa5\xe6\x9c\xac", std::string(300, 'z')})
    EXPECT_EQ(hm::hash(s), static_cast<hm::Hash>(platform::hash(s))) << s;
  // The byte 0xFF cannot occur in UTF-8, so hashing this text must fail rather than give some
  // word.
  EXPECT_ANY_THROW((void)hm::hash(std::string("ab\xff")));
  hm::HashMap<std::string, int> m = hm::insert(std::string("h\xc3\xa9"), 1, hm::singleton(std::string("he"), 2));
  EXPECT_EQ(hm::lookup(std::string("h\xc3\xa9"), m), 1);
}

TEST(HashMapScale, MillionEntries) {
  using IMap = hm::HashMap<std::int64_t, std::int64_t>;
  std::vector<std::pair<std::int64_t, std::int64_t>> kvs;
  for (std::int64_t i = 0; i < 1000000; ++i) kvs.push_back({i * 7919, i});
  IMap m = hm::fromList(kvs);
  EXPECT_EQ(hm::size(m), 1000000);
  std::int64_t sum = 0;
  hm::forEachWithKey(m, [&](std::int64_t, std::int64_t v) { sum += v; });
  // The sum of 0 to 999999 is 499999500000. The LL suffix makes the multiplication 64-bit, as the
  // product does not fit in 32 bits.
  EXPECT_EQ(sum, 999999LL * 1000000 / 2);
  IMap m2 = m;
  // Starts from nodes shared with m, so the deletes have to copy a node before changing it and can
  // reuse the copies later. Half of the entries go, and m must still have its full million.
  for (std::int64_t i = 0; i < 1000000; i += 2) m2 = hm::delete_(i * 7919, std::move(m2));
  EXPECT_EQ(hm::size(m2), 500000);
  EXPECT_EQ(hm::size(m), 1000000);
}

}  // namespace
