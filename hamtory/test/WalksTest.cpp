// The whole-map walks: submap test, intersection, filtering rebuild, compose, mapKeys,
// traversal, value-strict union and rebuilds, against std::unordered_map and on the node
// shapes that decide their results.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashMap/Internal/Ops.hpp"
#include "Data/HashMap/Internal/Strict.hpp"
#include "Keys.hpp"
#include "Validity.hpp"
#include "Platform/Functors.hpp"

namespace hm = data::hashmap::internal;
namespace st = data::hashmap::internal::strict;
namespace ops = data::hashmap::internal::ops;
using hamtory_test::Family;
using hamtory_test::Key;
using platform::Lazy;
using Map = hm::HashMap<Key, std::int64_t>;

namespace {

// Equal when the ids are equal; `tag` tells which of two equal keys a map kept.
struct TagKey {
  // Equality looks at id alone, so two keys with the same id must also be given the same h, or the
  // map would place equal keys at different positions.
  std::int64_t id = 0;
  std::uint64_t h = 0;
  char tag = 'a';
  bool operator==(const TagKey& o) const { return id == o.id; }
};

}  // namespace

// Hands h back unchanged as the hash word, so a test chooses each key's place in the trie: equal h
// gives a collision, and the low five bits pick the root index. The specialization has to stand
// outside the unnamed namespace, and before the first map with TagKey is used.
template <> struct platform::HashableInstance<TagKey> {
  static std::int64_t hashWithSalt(std::int64_t s, const TagKey& k) { return hashWord(s, k.h); }
  static std::int64_t hash(const TagKey& k) { return static_cast<std::int64_t>(k.h); }
};

namespace {

using Ref = std::unordered_map<std::int64_t, std::int64_t>;
using TMap = hm::HashMap<TagKey, std::int64_t>;

using hamtory_test::isValid;
// Flattens a map into the id-to-value model, dropping order and node shape. A second entry with
// the same id would overwrite the first here, so the model alone does not show duplicates.
template <class V>
Ref refOf(const hm::HashMap<Key, V>& m) {
  Ref r;
  hm::forEachWithKey(m, [&r](const Key& k, const V& v) { r[k.id] = static_cast<std::int64_t>(v); });
  return r;
}
// Inserts in the iteration order of the unordered map, which is unspecified, so checks on these
// maps must not depend on the order of pairs within a collision.
Map mapOf(Family f, const Ref& r) {
  Map m;
  for (const auto& [id, v] : r) m = hm::insert(hamtory_test::key(f, id), v, std::move(m));
  return m;
}
// Draws n pairs with ids from 0 to range - 1 and values from 0 to 999. A repeated id overwrites
// the earlier value, so the result can hold fewer than n entries. range must not be zero, as it is
// the divisor.
Ref randomRef(std::mt19937_64& g, int n, int range) {
  Ref r;
  for (int i = 0; i < n; ++i) r[static_cast<std::int64_t>(g() % static_cast<unsigned>(range))] = static_cast<std::int64_t>(g() % 1000);
  return r;
}
// Inserts in the order given, which fixes the order of keys that share a hash. Each value is ten
// times the id, so id 33 carries 330.
TMap tagged(std::vector<TagKey> ks) {
  TMap m;
  for (const auto& k : ks) m = hm::insert(k, k.id * 10, std::move(m));
  return m;
}

// ---- Against the model ---------------------------------------------------------------------

struct ModelCase {
  Family family;
  // The number of draws, and so an upper bound on the entries, since a repeated id replaces its
  // earlier value.
  int size;
  // Ids lie below this; the narrower the range is for a given size, the more keys two random maps
  // have in common.
  int range;
};

class WalksAgainstModel : public ::testing::TestWithParam<ModelCase> {};

// Works out the expected contents on unordered maps first, then compares the trie results with
// them. isValid is asked separately, because equal contents say nothing about whether the nodes
// have the right shape.
TEST_P(WalksAgainstModel, TwoMapOperations) {
  const auto c = GetParam();
  // Seeded from the case alone, so a failing round comes back on the next run.
  std::mt19937_64 g(static_cast<unsigned>(c.size * 7 + static_cast<int>(c.family)));
  for (int round = 0; round < 12; ++round) {
    const Ref ra = randomRef(g, c.size, c.range), rb = randomRef(g, c.size, c.range);
    const Map a = mapOf(c.family, ra), b = mapOf(c.family, rb);
    // uni starts as the second map and the loop writes the first map over it, which makes it
    // left-biased: with 5 in a and 9 in b under one key, it holds 5.
    Ref inter, interWith, diff, uni = rb;
    for (const auto& [k, v] : ra) {
      uni[k] = v;
      if (rb.contains(k)) {
        inter[k] = v;
        // The combination is not symmetric, so swapped arguments show: 2 and 3 give 2003, the
        // other way round 3002.
        interWith[k] = v * 1000 + rb.at(k);
      } else {
        diff[k] = v;
      }
    }
    const Map i = ops::intersection(a, b);
    EXPECT_TRUE(isValid(i));
    EXPECT_EQ(refOf(i), inter);
    auto comb = [](std::int64_t x, std::int64_t y) { return x * 1000 + y; };
    // Plain integers leave nothing to defer, so the lazy and the strict form must agree.
    for (const Map& w : {ops::intersectionWith(comb, a, b), st::intersectionWith(comb, a, b)}) {
      EXPECT_TRUE(isValid(w));
      EXPECT_EQ(refOf(w), interWith);
    }
    // A function that returns its first argument turns unionWith into the left-biased union, which
    // allows the comparison with union_ below.
    const Map su = st::unionWith([](std::int64_t x, std::int64_t) { return x; }, a, b);
    EXPECT_TRUE(isValid(su));
    EXPECT_EQ(refOf(su), uni);
    EXPECT_EQ(su, hm::union_(a, b));
    EXPECT_EQ(refOf(hm::difference(a, b)), diff);
    // A common key is dropped when the sum is even and keeps the sum when it is odd: 3 and 4 store
    // 7, 3 and 5 store nothing.
    const Map dw = st::differenceWith([](std::int64_t x, std::int64_t y) -> std::optional<std::int64_t> {
      if ((x + y) % 2 == 0) return std::nullopt;
      return x + y;
    }, a, b);
    // Keys found in a alone never reach the function, so the model begins with the plain
    // difference.
    Ref dwRef = diff;
    for (const auto& [k, v] : inter)
      if ((v + rb.at(k)) % 2 != 0) dwRef[k] = v + rb.at(k);
    EXPECT_TRUE(isValid(dw));
    EXPECT_EQ(refOf(dw), dwRef);
    // A submap needs the same value as well as the key. Two random maps seldom satisfy this, so
    // the checks after it supply cases whose answer must be true.
    bool subset = std::all_of(ra.begin(), ra.end(), [&](const auto& kv) { return rb.contains(kv.first) && rb.at(kv.first) == kv.second; });
    EXPECT_EQ(ops::isSubmapOf(a, b), subset);
    EXPECT_TRUE(ops::isSubmapOf(i, a));
    // i took its values from a, so against b just the keys can be expected to match, and the
    // relation accepts any pair of values.
    EXPECT_TRUE(ops::isSubmapOfBy([](std::int64_t, std::int64_t) { return true; }, i, b));
    EXPECT_TRUE(ops::isSubmapOf(a, su));
    // i is contained in a, so as the third map it must change nothing.
    EXPECT_EQ(refOf(ops::unions(std::vector<Map>{a, b, i})), uni);
  }
}

// Applies each rebuild to one random map and compares it with a model filled from the same pairs,
// or with a second operation that must give an equal map.
TEST_P(WalksAgainstModel, OneMapRebuilds) {
  const auto c = GetParam();
  std::mt19937_64 g(static_cast<unsigned>(c.size * 13 + static_cast<int>(c.family)));
  for (int round = 0; round < 12; ++round) {
    const Ref r = randomRef(g, c.size, c.range);
    const Map m = mapOf(c.family, r);
    Ref odd, halved;
    for (const auto& [k, v] : r) {
      if (v % 2 != 0) odd[k] = v;
      // Multiples of three, zero included, are dropped; the others go through integer division, so
      // 7 becomes 3.
      if (v % 3 != 0) halved[k] = v / 2;
    }
    const Map f = ops::filter([](std::int64_t v) { return v % 2 != 0; }, m);
    EXPECT_TRUE(isValid(f));
    EXPECT_EQ(refOf(f), odd);
    // Ids are drawn from zero upwards, so the key condition holds throughout and the result must
    // equal that of the filter on values.
    EXPECT_EQ(ops::filterWithKey([](const Key& k, std::int64_t v) { return k.id >= 0 && v % 2 != 0; }, m), f);
    auto half = [](std::int64_t v) -> std::optional<std::int64_t> {
      if (v % 3 == 0) return std::nullopt;
      return v / 2;
    };
    for (const Map& mm : {hm::mapMaybe(half, m), st::mapMaybe(half, m)}) {
      EXPECT_TRUE(isValid(mm));
      EXPECT_EQ(refOf(mm), halved);
    }
    // compose: the values of m as keys of a second map.
    hm::HashMap<std::int64_t, std::int64_t> bc;
    // Holds the multiples of four from 0 to 996. Values of m lie below 1000, so an entry survives
    // the composition exactly when its value is divisible by four: 8 becomes -8, and 9 has no
    // partner.
    for (std::int64_t v = 0; v < 1000; v += 4) bc = hm::insert(v, -v, std::move(bc));
    Ref composed;
    for (const auto& [k, v] : r)
      if (v % 4 == 0) composed[k] = -v;
    const Map cm = hm::compose(bc, m);
    EXPECT_TRUE(isValid(cm));
    EXPECT_EQ(refOf(cm), composed);
    // mapKeys with colliding images: the later entry in trie order wins.
    Ref mapped;
    // Ids 3, 4 and 5 all turn into 1 and the assignment keeps the last one seen, so the model must
    // be filled in trie order from toList; the order of r would pick another winner.
    for (const auto& [k, v] : hm::toList(m)) mapped[k.id / 3] = v;
    const Map mk = hm::mapKeys([&c](const Key& k) { return hamtory_test::key(c.family, k.id / 3); }, m);
    EXPECT_TRUE(isValid(mk));
    EXPECT_EQ(refOf(mk), mapped);
    // traversal in the identity applicative is mapWithKey; in the optional one it stops at nullopt.
    auto plus = [](const Key& k, std::int64_t v) { return platform::Identity<std::int64_t>{v + k.id}; };
    const Map t = hm::traverseWithKey(plus, m).runIdentity;
    EXPECT_TRUE(isValid(t));
    EXPECT_EQ(t, hm::mapWithKey([](const Key& k, std::int64_t v) { return v + k.id; }, m));
    EXPECT_EQ(st::traverseWithKey(plus, m).runIdentity, t);
    // A single value of 500 voids the whole traversal. Random values may or may not include it, so
    // the expectation is worked out for each round.
    auto opt = [](const Key&, std::int64_t v) { return v == 500 ? std::nullopt : std::optional<std::int64_t>(v); };
    const bool has500 = std::any_of(r.begin(), r.end(), [](const auto& kv) { return kv.second == 500; });
    EXPECT_EQ(hm::traverseWithKey(opt, m).has_value(), !has500);
    EXPECT_EQ(st::map([](std::int64_t v) { return v + 1; }, m), hm::map([](std::int64_t v) { return v + 1; }, m));
  }
}

// Identity runs twice, with 40 draws from 80 ids and with 200 from 256, so that fuller nodes are
// covered as well.
INSTANTIATE_TEST_SUITE_P(Families, WalksAgainstModel,
                         ::testing::Values(ModelCase{Family::Identity, 40, 80}, ModelCase{Family::FewHashes, 30, 40},
                                           ModelCase{Family::TopBit, 30, 40}, ModelCase{Family::Negative, 60, 90},
                                           ModelCase{Family::Mixed, 300, 500}, ModelCase{Family::Identity, 200, 256}));

// ---- Intersection --------------------------------------------------------------------------

TEST(Intersection, WhichKeyAndNodeSurvive) {
  // A Leaf on the first side: its own key, hash and (for intersection) node.
  TMap one = tagged({TagKey{1, 1, 'a'}});
  // Hashes 1 and 33 both have root index 1 (33 is 32 + 1), so they sit in a branch below the root,
  // while 2 has a root index of its own.
  TMap big = tagged({TagKey{1, 1, 'b'}, TagKey{2, 2, 'b'}, TagKey{33, 33, 'b'}});
  TMap i = ops::intersection(one, big);
  EXPECT_TRUE(hm::ptrEq(i, one));
  EXPECT_EQ(hm::intersectionWithKeyU([](const TagKey& k, std::int64_t, std::int64_t) { return std::int64_t{k.tag}; }, one, big)
                .leaf()
                .key.tag,
            'a');
  // A Leaf on the second side facing a branch: the second map's key, the first map's value.
  TMap j = ops::intersection(big, tagged({TagKey{33, 33, 'c'}}));
  ASSERT_EQ(j.kind(), hm::Kind::Leaf);
  EXPECT_EQ(j.leaf().key.tag, 'c');
  EXPECT_EQ(j.leaf().value, 330);
  std::vector<char> seen;
  (void)st::intersectionWithKey([&seen](const TagKey& k, std::int64_t, std::int64_t) { seen.push_back(k.tag); return std::int64_t{0}; },
                                big, tagged({TagKey{33, 33, 'c'}}));
  EXPECT_EQ(seen, std::vector<char>{'c'});
  // A Collision facing a Leaf of its hash: the Leaf's key on whichever side it stands.
  TMap col = tagged({TagKey{1, 7, 'a'}, TagKey{2, 7, 'a'}});
  // Id 2 is the collision's second pair, so the search has to go past the first one to find it.
  TMap leaf = tagged({TagKey{2, 7, 'z'}});
  EXPECT_EQ(ops::intersection(col, leaf).leaf().key.tag, 'z');
  EXPECT_TRUE(hm::ptrEq(ops::intersection(leaf, col), leaf));
}

// Fixes the kind and size of the result for inputs whose node shapes are known in advance, since
// the same contents in a different shape would break the trie's invariants.
TEST(Intersection, Shapes) {
  struct Case {
    const char* what;
    // Each number serves as id and as hash word: its low five bits give the root index, the next
    // five the index one level down.
    std::vector<std::uint64_t> first, second;
    hm::Kind kind;
    std::int64_t size;
  };
  // all32 occupies each root index, which makes a Full node; but7 leaves index 7 out, so an
  // intersection with it keeps 31 children and can no longer be Full.
  std::vector<std::uint64_t> all32, but7;
  for (std::uint64_t h = 0; h < 32; ++h) {
    all32.push_back(h);
    if (h != 7) but7.push_back(h);
  }
  // 0, 32 and 64 share root index 0. In {0, 32, 1} against {32, 64, 2} just 32 is common, so its
  // branch shrinks to a Leaf that moves up to become the root. Against {0, 32, 2} both 0 and 32
  // survive, so their branch stays below the root.
  const std::vector<Case> cases{
      {"no common key", {1, 2, 3}, {4, 5, 6}, hm::Kind::Empty, 0},
      {"empty second", {1, 2}, {}, hm::Kind::Empty, 0},
      {"deep common key collapses to the root", {0, 32, 1}, {32, 64, 2}, hm::Kind::Leaf, 1},
      {"all of two Full nodes", all32, all32, hm::Kind::Full, 32},
      {"Full minus one child", all32, but7, hm::Kind::BitmapIndexed, 31},
      {"one surviving branch child", {0, 32, 1}, {0, 32, 2}, hm::Kind::BitmapIndexed, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Map a, b;
    for (auto h : c.first) a = hm::insert(Key{static_cast<std::int64_t>(h), h}, std::int64_t{1}, std::move(a));
    for (auto h : c.second) b = hm::insert(Key{static_cast<std::int64_t>(h), h}, std::int64_t{2}, std::move(b));
    Map i = ops::intersection(a, b);
    EXPECT_TRUE(isValid(i));
    EXPECT_EQ(i.kind(), c.kind);
    EXPECT_EQ(i.size(), c.size);
    // Selects the last case; the other BitmapIndexed result has 31 entries.
    if (c.kind == hm::Kind::BitmapIndexed && c.size == 2) {
      EXPECT_EQ(i.bitmap(), 1U);  // one bit above the branch that holds both keys
      EXPECT_EQ(i.children().length(), 1);
    }
  }
}

TEST(Intersection, CollisionSteps) {
  auto col = [](std::uint64_t h, std::vector<std::int64_t> ids) {
    Map m;
    for (auto id : ids) m = hm::insert(Key{id, h}, id, std::move(m));
    return m;
  };
  // Id 3 is the one common key, and a Collision needs at least two pairs, so the result is a Leaf
  // that carries the collision's hash.
  Map one = ops::intersection(col(9, {1, 2, 3}), col(9, {5, 3}));
  ASSERT_EQ(one.kind(), hm::Kind::Leaf);
  EXPECT_EQ(one.hash(), 9U);
  // Taking id 1 out of 4, 1, 2, 3 leaves 4, 2, 3, whereas the second map lists 3, 2, 4, so the
  // expected order shows which side decides.
  Map several = ops::intersection(col(9, {4, 1, 2, 3}), col(9, {3, 2, 4}));
  ASSERT_EQ(several.kind(), hm::Kind::Collision);
  std::vector<std::int64_t> order;
  for (const auto& p : several.pairs()) order.push_back(p.key.id);
  EXPECT_EQ(order, (std::vector<std::int64_t>{4, 2, 3}));  // the first map's order
  // The ids agree but the hash words 9 and 10 do not, so the two collisions have nothing in
  // common.
  EXPECT_TRUE(ops::intersection(col(9, {1, 2}), col(10, {1, 2})).isEmpty());
}

// Counts calls to tell three behaviours apart: the lazy form puts the call off until a value is
// read, the strict form makes it while building, and the direct form calls at once but leaves the
// returned value unevaluated.
TEST(Intersection, WhenTheFunctionRuns) {
  using LMap = hm::HashMap<std::int64_t, Lazy<std::int64_t>>;
  // Keys 0 to 49 and 25 to 74 overlap in 25 to 49, which gives 25 common keys.
  LMap a, b;
  for (std::int64_t k = 0; k < 50; ++k) a = hm::insert(k, Lazy<std::int64_t>(k), std::move(a));
  for (std::int64_t k = 25; k < 75; ++k) b = hm::insert(k, Lazy<std::int64_t>(k), std::move(b));
  int calls = 0;
  auto f = [&calls](const Lazy<std::int64_t>& x, const Lazy<std::int64_t>&) {
    // Counted before the throw, so a failing call is included in the total.
    ++calls;
    if (*x == 30) throw std::runtime_error("30");
    return Lazy<std::int64_t>(*x * 2);
  };
  LMap lazy = ops::intersectionWith(f, a, b);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(lazy.size(), 25);
  EXPECT_EQ(**hm::lookup(std::int64_t{26}, lazy), 52);
  EXPECT_THROW((void)hm::lookup(std::int64_t{30}, lazy)->force(), std::runtime_error);
  // One call for key 26 and one for key 30; the other 23 results have not been asked for.
  EXPECT_EQ(calls, 2);
  EXPECT_THROW((void)st::intersectionWith(f, a, b), std::runtime_error);
  // The direct form: once per common key, in trie order, the result stored as returned.
  std::vector<std::int64_t> keys;
  // Each returned value would throw if forced, so reaching the checks below shows that it was
  // stored as it came.
  auto direct = hm::intersectionWithKeyU([&keys](std::int64_t k, const Lazy<std::int64_t>&, const Lazy<std::int64_t>&) {
    keys.push_back(k);
    return Lazy<std::int64_t>::defer([]() -> std::int64_t { throw std::runtime_error("kept"); });
  }, a, b);
  EXPECT_EQ(keys, hm::keys(direct));
  EXPECT_EQ(keys.size(), 25U);
}

// ---- Submap test ---------------------------------------------------------------------------

TEST(Submap, ShortCuts) {
  // Builds maps whose keys share hash 5, so two or more ids form a Collision and a single id a
  // Leaf.
  auto col = [](std::vector<std::int64_t> ids) {
    Map m;
    for (auto id : ids) m = hm::insert(Key{id, 5}, id, std::move(m));
    return m;
  };
  int calls = 0;
  auto rel = [&calls](std::int64_t x, std::int64_t y) {
    ++calls;
    return x == y;
  };
  struct Case {
    const char* what;
    Map a, b;
    bool result;
    // Expected number of key equality tests, which shows whether the answer came from the node
    // shapes or from a search.
    long comparisons;
    int relationCalls;
  };
  // full has a child at each of the 32 root indexes and bitmap lacks the one at 31, so the root
  // nodes alone rule out a submap.
  Map full, bitmap;
  for (std::uint64_t h = 0; h < 32; ++h) full = hm::insert(Key{static_cast<std::int64_t>(h), h}, std::int64_t{0}, std::move(full));
  for (std::uint64_t h = 0; h < 31; ++h) bitmap = hm::insert(Key{static_cast<std::int64_t>(h), h}, std::int64_t{0}, std::move(bitmap));
  // Where node kinds or lengths settle the answer, no key is compared. A Leaf with id 2 against
  // the pairs 1 and 2 takes two comparisons and then one relation call; id 7 is compared with both
  // pairs and never reaches the relation.
  const std::vector<Case> cases{
      {"empty first", Map(), Map(), true, 0, 0},
      {"empty second", col({1}), Map(), false, 0, 0},
      {"longer collision", col({1, 2, 3}), col({1, 2}), false, 0, 0},
      {"Full against BitmapIndexed", full, bitmap, false, 0, 0},
      {"BitmapIndexed against Leaf", bitmap, col({1}), false, 0, 0},
      {"single Leaf found", col({2}), col({1, 2}), true, 2, 1},
      {"single Leaf missing", col({7}), col({1, 2}), false, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter is shared by all keys, so it is cleared after the maps are built and before each
    // walk.
    Key::comparisons = 0;
    calls = 0;
    EXPECT_EQ(ops::isSubmapOfBy(rel, c.a, c.b), c.result);
    EXPECT_EQ(Key::comparisons.load(), c.comparisons);
    EXPECT_EQ(calls, c.relationCalls);
  }
  // The first false relation in trie order ends the walk.
  Map m;
  for (std::int64_t i = 0; i < 100; ++i) m = hm::insert(Key{i, static_cast<std::uint64_t>(i)}, i, std::move(m));
  calls = 0;
  // The relation counts its call and gives false whatever the count, so a walk that went on after
  // the first pair would push calls above 1.
  EXPECT_FALSE(ops::isSubmapOfBy([&calls](std::int64_t, std::int64_t) { return ++calls > 1 && false; }, m, m));
  EXPECT_EQ(calls, 1);
  // The insert works on m as an lvalue and leaves it unchanged, so the two maps differ just at key
  // 50, with 50 against -1.
  EXPECT_FALSE(ops::isSubmapOf(m, hm::insert(Key{50, 50}, std::int64_t{-1}, m)));
}

// Calls the array-level walk directly with hand-made bitmaps, where each set bit stands for one
// array element, taken from the lowest bit up.
TEST(SubmapBitmapIndexed, BitsAndOrder) {
  auto arr = [](std::vector<int> xs) { return hm::Array<int>(platform::SmallArray<int>::fromRange(xs)); };
  std::vector<std::pair<int, int>> seen;
  auto test = [&seen](int x, int y) {
    seen.emplace_back(x, y);
    return x != 0;
  };
  // Bit 0 is set in 0b101 but not in 0b110, so the answer is false before any child is looked at.
  EXPECT_FALSE(hm::submapBitmapIndexed(test, 0b101, arr({1, 2}), 0b110, arr({3, 4})));
  EXPECT_TRUE(seen.empty());
  // The first bitmap has bits 0 and 3, the second 0, 1 and 3. Element 1 meets 10, the 11 under bit
  // 1 is passed over, and 2 meets 12.
  EXPECT_TRUE(hm::submapBitmapIndexed(test, 0b1001, arr({1, 2}), 0b1011, arr({10, 11, 12})));
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 10}, {2, 12}}));
  seen.clear();
  // Just the last element fails the test, so a walk that stopped short of bit 31 would wrongly
  // return true.
  std::vector<int> thirtyTwo(32, 5);
  thirtyTwo[31] = 0;
  EXPECT_FALSE(hm::submapBitmapIndexed(test, hm::fullBitmap, arr(thirtyTwo), hm::fullBitmap, arr(thirtyTwo)));
  EXPECT_EQ(seen.size(), 32U);  // bit 31 is compared
}

// ---- Filtering rebuild ---------------------------------------------------------------------

TEST(FilterRebuild, SharingAndCompaction) {
  Map single = hm::singleton(Key{1, 1}, std::int64_t{1});
  EXPECT_TRUE(hm::ptrEq(ops::filter([](std::int64_t) { return true; }, single), single));
  Map m;
  for (std::int64_t i = 0; i < 64; ++i) m = hm::insert(Key{i, static_cast<std::uint64_t>(i)}, i, std::move(m));
  // A branch is rebuilt even when nothing is dropped, so the root is a new node, while the entries
  // below still match the old ones one by one.
  Map kept = ops::filter([](std::int64_t) { return true; }, m);
  EXPECT_FALSE(hm::ptrEq(kept, m));
  const auto before = hm::leavesAndCollisions(m), after = hm::leavesAndCollisions(kept);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(hamtory_test::sameEntry(before[i], after[i]));
  EXPECT_TRUE(ops::filter([](std::int64_t) { return false; }, m).isEmpty());
  EXPECT_TRUE(hm::mapMaybe([](std::int64_t) { return std::optional<std::int64_t>(); }, m).isEmpty());

  struct Case {
    const char* what;
    std::vector<std::uint64_t> hashes;
    // Must name ids that occur in hashes, since the expected size is the difference of the two
    // lengths.
    std::vector<std::int64_t> drop;  // ids (= hashes) dropped
    hm::Kind kind;
  };
  std::vector<std::uint64_t> all32;
  for (std::uint64_t h = 0; h < 32; ++h) all32.push_back(h);
  // 0, 32 and 64 share root index 0 and form a branch. When 1 goes, the branch must stay under its
  // bit, because its children are indexed by the next five hash bits. When the branch goes, the
  // Leaf 1 can become the root, as a Leaf does not depend on its level.
  const std::vector<Case> cases{
      {"Full losing one child", all32, {3}, hm::Kind::BitmapIndexed},
      {"Full losing none", all32, {}, hm::Kind::Full},
      {"lone branch child stays under one bit", {0, 32, 64, 1}, {1}, hm::Kind::BitmapIndexed},
      {"lone leaf moves up to the root", {0, 32, 64, 1}, {0, 32, 64}, hm::Kind::Leaf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Map t;
    for (auto h : c.hashes) t = hm::insert(Key{static_cast<std::int64_t>(h), h}, static_cast<std::int64_t>(h), std::move(t));
    Map r = ops::filterWithKey([&c](const Key& k, std::int64_t) {
      return std::find(c.drop.begin(), c.drop.end(), k.id) == c.drop.end();
    }, t);
    EXPECT_TRUE(isValid(r));
    EXPECT_EQ(r.kind(), c.kind);
    EXPECT_EQ(r.size(), static_cast<std::int64_t>(c.hashes.size() - c.drop.size()));
  }
  // A collision left with one pair becomes a Leaf with the collision's hash; one that loses
  // nothing keeps its order.
  Map col;
  // Inserted as 3, 1, 2, so a rebuild that sorted or reversed the pairs would be noticed.
  for (std::int64_t id : {3, 1, 2}) col = hm::insert(Key{id, 77}, id, std::move(col));
  Map lone = ops::filter([](std::int64_t v) { return v == 1; }, col);
  ASSERT_EQ(lone.kind(), hm::Kind::Leaf);
  EXPECT_EQ(lone.hash(), 77U);
  Map same = ops::filter([](std::int64_t) { return true; }, col);
  EXPECT_EQ(hm::keys(same), hm::keys(col));
}

TEST(FilterRebuild, LazyAndStrictValues) {
  using LMap = hm::HashMap<std::int64_t, Lazy<int>>;
  LMap m = hm::fromList(std::vector<std::pair<std::int64_t, Lazy<int>>>{{1, Lazy<int>(1)}, {2, Lazy<int>(2)}});
  // The optional is present and the value inside it fails: mapMaybe has to look at the optional to
  // decide whether to keep the entry, but need not evaluate what it holds.
  auto bad = [](const Lazy<int>&) {
    return std::optional<Lazy<int>>(Lazy<int>::defer([]() -> int { throw std::runtime_error("bad"); }));
  };
  LMap lazy = hm::mapMaybe(bad, m);
  EXPECT_EQ(lazy.size(), 2);
  EXPECT_THROW((void)st::mapMaybe(bad, m), std::runtime_error);
  // The star opens the optional and not the Lazy, so the function itself does not throw; the
  // exception comes from the strict traversal storing the value.
  EXPECT_THROW((void)st::traverseWithKey([&bad](std::int64_t, const Lazy<int>& v) { return platform::Identity<Lazy<int>>{*bad(v)}; }, m),
               std::runtime_error);
  EXPECT_NO_THROW((void)hm::traverseWithKey([&bad](std::int64_t, const Lazy<int>& v) { return platform::Identity<Lazy<int>>{*bad(v)}; }, m));
}

// ---- compose and mapKeys -------------------------------------------------------------------

TEST(Compose, Cases) {
  hm::HashMap<std::int64_t, std::int64_t> bc = hm::fromList(std::vector<std::pair<std::int64_t, std::int64_t>>{{7, 70}, {8, 80}});
  // ab's keys keep their stored hashes: these keys hash wherever the test says.
  Map ab = hm::fromList(std::vector<std::pair<Key, std::int64_t>>{{Key{1, 0xFFFF'FFFF'FFFF'FFFFULL}, 7}, {Key{2, 3}, 7}, {Key{3, 4}, 9}});
  Map c = hm::compose(bc, ab);
  EXPECT_TRUE(isValid(c));
  // Ids 1 and 2 both lead to 7 and so to 70; id 3 leads to 9, which bc does not have, and is
  // dropped.
  EXPECT_EQ(refOf(c), (Ref{{1, 70}, {2, 70}}));
  EXPECT_TRUE(hm::compose(hm::HashMap<std::int64_t, std::int64_t>(), ab).isEmpty());
  EXPECT_TRUE(hm::compose(bc, ops::filter([](std::int64_t v) { return v == 9; }, ab)).isEmpty());
}

// Covers the two extremes, all keys falling on one image and a map with no keys.
TEST(MapKeys, Cases) {
  Map m;
  for (std::int64_t i = 0; i < 20; ++i) m = hm::insert(Key{i, static_cast<std::uint64_t>(i * 37)}, i, std::move(m));
  auto one = hm::mapKeys([](const Key&) { return std::int64_t{0}; }, m);
  ASSERT_EQ(one.size(), 1);
  // With all 20 keys mapped to 0, the surviving value is the last one in trie order.
  EXPECT_EQ(*hm::lookup(std::int64_t{0}, one), hm::elems(m).back());
  EXPECT_TRUE(hm::mapKeys([](const Key& k) { return k.id; }, Map()).isEmpty());
}

// ---- Traversal -----------------------------------------------------------------------------

TEST(Traverse, OrderShapeAndIndependentResults) {
  // An empty map calls the function for no entry and still gives a present optional, which the
  // arrow reads through.
  EXPECT_TRUE(hm::traverseWithKey([](const Key&, std::int64_t v) { return std::optional<std::int64_t>(v); }, Map())->isEmpty());
  Map m;
  // Id 33 is the one multiple of three and gets hash 4; 70 has root index 6. Trie order is
  // therefore 1, 2, 33, 5, 70, which differs from the order of insertion.
  for (std::int64_t id : {5, 1, 33, 70, 2}) m = hm::insert(Key{id, static_cast<std::uint64_t>(id % 3 == 0 ? 4 : id)}, id, std::move(m));
  std::vector<std::int64_t> visited;
  // Each entry receives its visiting number, so the elements read 1 to 5 in trie order just when
  // the calls are made in that order.
  auto numbered = hm::traverseWithKey([&visited](const Key& k, std::int64_t) {
    visited.push_back(k.id);
    return platform::Identity<std::int64_t>{static_cast<std::int64_t>(visited.size())};
  }, m).runIdentity;
  std::vector<std::int64_t> keysInOrder;
  for (const Key& k : hm::keys(m)) keysInOrder.push_back(k.id);
  EXPECT_EQ(visited, keysInOrder);
  EXPECT_EQ(hm::elems(numbered), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(hm::equalKeys(numbered, m));
  // The list applicative: every combination, each result a map with arrays of its own.
  auto results = hm::traverseWithKey([](const Key&, std::int64_t v) { return std::vector<std::int64_t>{v, -v}; }, m);
  // Five entries with two choices each give 2 to the fifth, or 32, results; the last one took the
  // second choice, -v, throughout.
  ASSERT_EQ(results.size(), 32U);
  EXPECT_NE(results[0].children().identity(), results[1].children().identity());
  EXPECT_EQ(hm::elems(results[31]), hm::elems(hm::map([](std::int64_t v) { return -v; }, m)));
  for (const auto& r : results) EXPECT_TRUE(isValid(r));
}

// Mapping reads a branch in place and writes the new one at once: a pair kept in its parent
// (a record) or in a Leaf node of its own (what a delete can leave) keeps its place in trie
// order, and becomes a record of the new node only where the new value type can be kept
// inline (a value too large for that gets a Leaf node). Lazy and strict mapping, to the large
// type and back, give the same pairs in the same order, valid, and the monoid's fold takes
// them in that order.
struct Wide {
  // 4096 words of eight bytes make 32 KiB.
  std::array<std::int64_t, 4096> words{};
  bool operator==(const Wide&) const = default;
};
// Guards the purpose of the test below: if Wide could be kept inline, mapping to it would no
// longer pass through Leaf nodes.
static_assert(!hm::HashMap<std::int64_t, Wide>::inlinePairs);
TEST(MapRebuild, PairsKeepTheirPlaceAcrossLayouts) {
  using IM = hm::HashMap<std::int64_t, std::int64_t>;
  IM m;
  for (std::int64_t i = 0; i < 40; ++i) m = hm::insert(i, i, std::move(m));
  for (std::int64_t i = 64; i < 72; ++i) m = hm::insert(i, i, std::move(m));  // index shared with i - 64
  for (std::int64_t i = 64; i < 70; ++i) m = hm::delete_(i, std::move(m));    // leaves Leaf nodes behind
  // What remains is 0 to 39 together with 70 and 71, so 42 entries, with 70 and 71 still in
  // branches below root indexes 6 and 7.
  ASSERT_TRUE(isValid(m));
  std::vector<std::pair<std::int64_t, std::int64_t>> doubled;
  // Read by iterating over m, so the expected pairs are in trie order and the comparisons below
  // check order as well as contents.
  for (const auto& p : m) doubled.emplace_back(p.key, 2 * p.value);
  const auto twice = [](std::int64_t v) { return 2 * v; };
  const auto lazyTwice = hm::map([](std::int64_t v) { return Lazy<std::int64_t>::defer([v] { return 2 * v; }); }, m);
  const auto toWide = [](const std::int64_t& k, std::int64_t v) {
    Wide w;
    // Key and value go to the two ends of the array, so a copy that lost either end would be
    // noticed.
    w.words[0] = k;
    w.words[4095] = v;
    return w;
  };
  const auto wide = hm::mapWithKey(toWide, m);
  const auto strictWide = st::mapWithKey(toWide, m);
  // toWide stored the value undoubled, so doubling it here brings it to the same pairs as the
  // direct mappings.
  const auto back = hm::map([](const Wide& w) { return 2 * w.words[4095]; }, wide);
  for (const IM& r : {hm::map(twice, m), st::map(twice, m), back}) {
    EXPECT_EQ(hm::toList(r), doubled);
    EXPECT_TRUE(isValid(r));
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> forced;
  for (const auto& p : lazyTwice) forced.emplace_back(p.key, p.value.force());
  EXPECT_EQ(forced, doubled);
  EXPECT_TRUE(isValid(wide) && isValid(strictWide));
  EXPECT_TRUE(wide == strictWide);
  std::vector<std::int64_t> wideKeys, keysInOrder;
  for (const auto& p : wide) wideKeys.push_back(p.value.words[0]);
  for (const auto& p : m) keysInOrder.push_back(p.key);
  EXPECT_EQ(wideKeys, keysInOrder);
  std::string expected;
  for (const std::int64_t k : keysInOrder) expected += std::to_string(k) + ",";
  // Joining strings depends on their order, so a fold that combined entries out of order would
  // give another text.
  const auto concat = [](std::string a, const std::string& b) { return a + b; };
  EXPECT_EQ(hm::foldMapWithKey(concat, std::string(), [](const std::int64_t& k, std::int64_t) { return std::to_string(k) + ","; }, m), expected);
}

// ---- Value-strict union and collision updates ----------------------------------------------

// A map given by rvalue and also as the second argument (`m = unionWith(f, std::move(m), m)`)
// is combined with itself, as the copying union does.
TEST(StrictUnion, IntoItself) {
  using IM = hm::HashMap<std::int64_t, std::int64_t>;
  IM base;
  for (std::int64_t i = 0; i < 200; ++i) base = hm::insert(i, i, std::move(base));
  const auto plus = [](std::int64_t x, std::int64_t y) { return x + y; };
  const auto plusKey = [](const std::int64_t& k, std::int64_t x, std::int64_t y) { return k + x + y; };
  // Each callable takes the map by reference, so one object is passed both as the rvalue and as
  // the second argument of the same call.
  const std::vector<std::pair<const char*, std::function<IM(IM&)>>> cases{
      {"union_", [](IM& m) { return hm::union_(std::move(m), m); }},
      {"unionWith", [&](IM& m) { return hm::unionWith(plus, std::move(m), m); }},
      {"unionWithKey", [&](IM& m) { return hm::unionWithKey(plusKey, std::move(m), m); }},
      {"strict unionWith", [&](IM& m) { return st::unionWith(plus, std::move(m), m); }},
      {"strict unionWithKey", [&](IM& m) { return st::unionWithKey(plusKey, std::move(m), m); }},
  };
  // Computed from lvalues, which leaves base intact. The loop pairs these with the cases by index,
  // so both lists must keep the same order.
  const std::vector<IM> want{hm::union_(base, base), hm::unionWith(plus, base, base), hm::unionWithKey(plusKey, base, base),
                             st::unionWith(plus, base, base), st::unionWithKey(plusKey, base, base)};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Built anew from the pairs so that it shares no nodes with base; a plain copy could share
    // them and would hide an update made in place.
    IM m = hm::fromList(hm::toList(base));
    const IM got = cases[i].second(m);
    EXPECT_EQ(hm::toList(got), hm::toList(want[i])) << cases[i].first;
  }
}

// Uses tags to follow which of two equal keys is stored and which is handed to the function; the
// answer depends on the node kinds that meet.
TEST(StrictUnion, KeysOrderAndSharing) {
  auto first = [](std::int64_t x, std::int64_t) { return x; };
  TMap a = tagged({TagKey{1, 1, 'a'}});
  // With an empty map on either side the other map comes back as the same node, and the function
  // is not needed.
  EXPECT_TRUE(hm::ptrEq(st::unionWith(first, a, TMap()), a));
  EXPECT_TRUE(hm::ptrEq(st::unionWith(first, TMap(), a), a));
  std::vector<char> given;
  TMap both = st::unionWithKey([&given](const TagKey& k, std::int64_t x, std::int64_t y) {
    given.push_back(k.tag);
    return x + y;
  }, a, tagged({TagKey{1, 1, 'b'}}));
  // Where two Leaves meet, the first map's key stays and the function sees that key; the value is
  // 10 + 10.
  EXPECT_EQ(both.leaf().key.tag, 'a');
  EXPECT_EQ(both.leaf().value, 20);
  EXPECT_EQ(given, std::vector<char>{'a'});
  // Collision against Leaf: position kept, the Leaf's key stored and given to the function.
  given.clear();
  TMap col = tagged({TagKey{1, 7, 'a'}, TagKey{2, 7, 'a'}});
  TMap u = st::unionWithKey([&given](const TagKey& k, std::int64_t x, std::int64_t) {
    given.push_back(k.tag);
    return x;
  }, col, tagged({TagKey{1, 7, 'z'}}));
  ASSERT_EQ(u.kind(), hm::Kind::Collision);
  EXPECT_EQ(u.pairs()[0].key.tag, 'z');
  EXPECT_EQ(given, std::vector<char>{'z'});
  // Appends: a third key after the collision's pairs; the mirror case after the other side's.
  TMap third = tagged({TagKey{3, 7, 'c'}});
  auto ids = [](const TMap& m) {
    std::vector<std::int64_t> out;
    for (const auto& p : m.pairs()) out.push_back(p.key.id);
    return out;
  };
  EXPECT_EQ(ids(st::unionWith(first, col, third)), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(ids(st::unionWith(first, third, col)), (std::vector<std::int64_t>{1, 2, 3}));
  // Two one-key maps agreeing in the lowest 10 bits: two one-child levels, then both leaves.
  TMap deep = st::unionWith(first, tagged({TagKey{1, 0x2400, 'a'}}), tagged({TagKey{2, 0x0400 | 0x1000, 'b'}}));
  EXPECT_TRUE(isValid(deep));
  // 0x2400 >> 10 is 9 and 0x1400 >> 10 is 5, while the ten bits below are zero in both. The upper
  // two levels therefore have one child each, and the hashes part on the third.
  ASSERT_EQ(deep.kind(), hm::Kind::BitmapIndexed);
  ASSERT_EQ(deep.children().length(), 1);
  ASSERT_EQ(deep.children()[0].children().length(), 1);
  const auto& bottom = deep.children()[0].children()[0];
  ASSERT_EQ(bottom.children().length(), 2);
  EXPECT_EQ(bottom.children()[0].leaf().key.id, 2);  // bits 10-14: index 5 before index 9
}

// Checks that a union which fills the last free root index changes the node's kind, and that the
// strict form evaluates a combined value.
TEST(StrictUnion, FullRootsAndEvaluation) {
  // Sixteen even and sixteen odd hashes have no root index in common and together take up all 32.
  Map evens, odds;
  for (std::uint64_t h = 0; h < 32; h += 2) evens = hm::insert(Key{static_cast<std::int64_t>(h), h}, std::int64_t{0}, std::move(evens));
  for (std::uint64_t h = 1; h < 32; h += 2) odds = hm::insert(Key{static_cast<std::int64_t>(h), h}, std::int64_t{0}, std::move(odds));
  auto first = [](std::int64_t x, std::int64_t) { return x; };
  EXPECT_EQ(st::unionWith(first, evens, odds).kind(), hm::Kind::Full);
  Map full = st::unionWith(first, evens, odds);
  EXPECT_EQ(st::unionWith(first, full, evens).kind(), hm::Kind::Full);
  using LMap = hm::HashMap<std::int64_t, Lazy<int>>;
  LMap a = hm::singleton(std::int64_t{1}, Lazy<int>(1));
  auto bad = [](const Lazy<int>&, const Lazy<int>&) { return Lazy<int>::defer([]() -> int { throw std::runtime_error("bad"); }); };
  // Joining a with itself makes key 1 common, so the function is bound to run and its failing
  // result is forced.
  EXPECT_THROW((void)st::unionWith(bad, a, a), std::runtime_error);
}

// Works on the pair arrays of a collision directly, where keys are found by equality and no hash
// is passed in.
TEST(StrictCollisionArrays, UpdateWithAndUpdateOrSnoc) {
  using P = hm::Leaf<TagKey, std::int64_t>;
  hm::Array<P> a(platform::SmallArray<P>::fromRange(std::vector<P>{{TagKey{1, 5, 'a'}, 10}, {TagKey{2, 5, 'a'}, 20}}));
  int calls = 0;
  // Id 3 is not in the array, so the same array comes back and the function is not called.
  auto same = st::updateWith([&calls](std::int64_t v) { ++calls; return v; }, TagKey{3, 5, 'n'}, a);
  EXPECT_TRUE(hm::ptrEq(same, a));
  EXPECT_EQ(calls, 0);
  auto upd = st::updateWith([](std::int64_t v) { return v + 1; }, TagKey{2, 5, 'n'}, a);
  // Id 2 matches whatever its tag, and the pair is then stored under the key that was passed in.
  EXPECT_EQ(upd[1].key.tag, 'n');
  EXPECT_EQ(upd[1].value, 21);
  std::vector<std::int64_t> args;
  // The function receives the key, the new value and the old one; 100 - 10 is 90, where swapped
  // arguments would give -90.
  auto hit = st::updateOrSnocWithKey([&args](const TagKey& k, std::int64_t n, std::int64_t o) {
    args = {k.id, n, o};
    return n - o;
  }, TagKey{1, 5, 'g'}, std::int64_t{100}, a);
  EXPECT_EQ(args, (std::vector<std::int64_t>{1, 100, 10}));
  EXPECT_EQ(hit[0].key.tag, 'g');
  EXPECT_EQ(hit[0].value, 90);
  // Cleared so that arguments left from the hit above cannot be taken for a call in the append
  // below.
  args.clear();
  auto app = st::updateOrSnocWithKey([&args](const TagKey&, std::int64_t n, std::int64_t) { args = {n}; return n; }, TagKey{9, 5, 'g'},
                                     std::int64_t{4}, a);
  EXPECT_TRUE(args.empty());
  ASSERT_EQ(app.length(), 3);
  EXPECT_EQ(app[2].key.id, 9);
}

// A value carried over from the first map without a partner still has to be evaluated by the
// strict form before it is stored.
TEST(StrictDifferenceWith, EvaluatesCarriedValues) {
  using LMap = hm::HashMap<std::int64_t, Lazy<int>>;
  LMap a = hm::insert(std::int64_t{1}, Lazy<int>::defer([]() -> int { throw std::runtime_error("bad"); }), LMap());
  LMap b = hm::singleton(std::int64_t{2}, Lazy<int>(2));
  // Key 1 is not in b, so this function is not called for it; the exception can come just from
  // evaluating the carried value.
  auto keep = [](const Lazy<int>& x, const Lazy<int>&) { return std::optional<Lazy<int>>(x); };
  EXPECT_NO_THROW((void)hm::differenceWith(keep, a, b));
  EXPECT_THROW((void)st::differenceWith(keep, a, b), std::runtime_error);
}

}  // namespace
