// Large Collision nodes: keys sharing one hash word are found through the node's key index,
// while the trie, the pair order and everything the node API shows stay those of a flat
// arrival-order array.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashMap/Internal/Strict.hpp"
#include "Platform/Read.hpp"

namespace hm = data::hashmap::internal;
namespace st = data::hashmap::internal::strict;
namespace dbg = data::hashmap::internal::debug;

namespace {

// Text keys that all share one hash word; their salted hash is the text's own.
struct Same {
  std::string text;
  bool operator==(const Same&) const = default;
};
constexpr std::uint64_t sharedHash = 0xDEADBEEF12345678ULL;

}  // namespace

template <>
struct platform::HashableInstance<Same> {
  static std::int64_t hash(const Same&) { return static_cast<std::int64_t>(sharedHash); }
  static std::int64_t hashWithSalt(std::int64_t s, const Same& k) { return platform::hashWithSalt(s, k.text); }
};
template <>
struct platform::ShowInstance<Same> {
  static void showsPrec(int d, const Same& k, std::string& out) { platform::showsPrec(d, k.text, out); }
};
template <>
struct platform::ReadInstance<Same> {
  static platform::ReadPrec<Same> readPrec() {
    return platform::readPrec<std::string>().fmap([](std::string s) { return Same{std::move(s)}; });
  }
};

namespace {

// A key of the shared hash whose comparisons are counted.
struct Counted {
  std::string text;
  static inline long comparisons = 0;
  bool operator==(const Counted& o) const {
    ++comparisons;
    return text == o.text;
  }
};

}  // namespace

template <>
struct platform::HashableInstance<Counted> {
  static std::int64_t hash(const Counted&) { return static_cast<std::int64_t>(sharedHash); }
  static std::int64_t hashWithSalt(std::int64_t s, const Counted& k) { return platform::hashWithSalt(s, k.text); }
};

namespace {

using SameMap = hm::HashMap<Same, std::int64_t>;
Same same(std::int64_t i) { return Same{"key" + std::to_string(i)}; }
std::vector<std::pair<Same, std::int64_t>> pairs(std::int64_t n) {
  std::vector<std::pair<Same, std::int64_t>> kvs;
  for (std::int64_t i = 0; i < n; ++i) kvs.emplace_back(same(i), i);
  return kvs;
}
// The keys in the order the map presents them, through the node API.
std::vector<std::string> nodeOrder(const SameMap& m) {
  std::vector<std::string> out;
  for (const auto& p : m.pairs()) out.push_back(p.key.text);
  return out;
}
std::vector<std::string> arrival(std::int64_t n) {
  std::vector<std::string> out;
  for (std::int64_t i = 0; i < n; ++i) out.push_back("key" + std::to_string(i));
  return out;
}

// Around the size where the index starts, built every way: the node is one Collision of the
// shared hash in arrival order, every key is found, absent ones are not, and the copying and
// in-place builds agree.
TEST(CollisionIndex, SmallAndLargeNodesLookTheSame) {
  for (std::int64_t n : {2, 7, 8, 9, 16, 17, 33, 300}) {
    const auto kvs = pairs(n);
    SameMap persistent;
    for (const auto& [k, v] : kvs) persistent = hm::insert(k, v, persistent);
    SameMap moved;
    for (const auto& [k, v] : kvs) moved = hm::insert(k, v, std::move(moved));
    const SameMap built = hm::fromList(kvs);
    for (const SameMap* m : std::initializer_list<const SameMap*>{&persistent, &moved, &built}) {
      ASSERT_EQ(m->kind(), hm::Kind::Collision) << n;
      EXPECT_EQ(m->hash(), sharedHash);
      EXPECT_EQ(nodeOrder(*m), arrival(n)) << n;
      EXPECT_TRUE(std::holds_alternative<dbg::Valid>(dbg::valid(*m))) << n;
      for (std::int64_t i = 0; i < n; ++i) {
        const auto r = hm::lookupRecordCollision(sharedHash, same(i), *m);
        ASSERT_TRUE(std::holds_alternative<hm::Present<std::int64_t>>(r)) << n << " " << i;
        EXPECT_EQ(std::get<hm::Present<std::int64_t>>(r).value, i);
        EXPECT_EQ(std::get<hm::Present<std::int64_t>>(r).position, i);
      }
      EXPECT_FALSE(hm::member(same(n), *m));
      EXPECT_FALSE(hm::member(same(-1), *m));
    }
    EXPECT_TRUE(persistent == moved && moved == built);
    // Replacing values keeps positions; deleting keeps the order of the rest.
    SameMap replaced = hm::insert(same(n / 2), std::int64_t{-5}, SameMap(moved));
    SameMap replacedInPlace = hm::insert(same(n / 2), std::int64_t{-5}, std::move(moved));
    EXPECT_EQ(nodeOrder(replaced), arrival(n));
    EXPECT_EQ(nodeOrder(replacedInPlace), arrival(n));
    EXPECT_EQ(*hm::lookup(same(n / 2), replacedInPlace), -5);
    SameMap fewer = hm::delete_(same(0), built);
    auto rest = arrival(n);
    rest.erase(rest.begin());
    if (n > 2) {
      EXPECT_EQ(nodeOrder(fewer), rest);
      EXPECT_FALSE(hm::member(same(0), fewer));
      EXPECT_EQ(*hm::lookup(same(n - 1), fewer), n - 1);
    } else {
      EXPECT_EQ(fewer.kind(), hm::Kind::Leaf);
    }
    // The node API rebuilds the same node from its parts.
    SameMap again = SameMap::Collision(built.hash(), built.pairs());
    EXPECT_EQ(nodeOrder(again), arrival(n));
    EXPECT_EQ(*hm::lookup(same(n - 1), again), n - 1);
  }
}

// valid on a Collision: a duplicate key is reported as the first pair whose key stands twice,
// whatever the node's size; a node of distinct keys is checked in linear time (key comparisons
// counted at two sizes), through its key index.
TEST(CollisionIndex, ValidChecksKeysOnce) {
  using CMap = hm::HashMap<Counted, std::int64_t>;
  using CPair = hm::Leaf<Counted, std::int64_t>;
  auto node = [](std::int64_t n, std::vector<std::pair<std::int64_t, std::int64_t>> repeats) {
    std::vector<CPair> ps;
    for (std::int64_t i = 0; i < n; ++i) ps.push_back(CPair{Counted{"key" + std::to_string(i)}, i});
    for (auto [at, of] : repeats) ps[static_cast<std::size_t>(at)].key = ps[static_cast<std::size_t>(of)].key;
    return CMap::Collision(sharedHash, hm::array::fromList<CPair>(static_cast<std::int64_t>(ps.size()), ps));
  };
  struct Case {
    std::int64_t n;
    std::vector<std::pair<std::int64_t, std::int64_t>> repeats;  // (position, the position whose key it takes)
    std::string reported;
  };
  for (const Case& c : {Case{3, {{2, 0}}, "key0"}, Case{9, {{8, 1}}, "key1"}, Case{20, {{15, 4}, {12, 2}}, "key2"},
                        Case{40, {{30, 20}, {35, 10}}, "key10"}}) {
    const auto v = dbg::valid(node(c.n, c.repeats));
    ASSERT_TRUE(std::holds_alternative<dbg::Invalid<Counted>>(v)) << c.n;
    const auto& e = std::get<dbg::Invalid<Counted>>(v).error;
    ASSERT_TRUE(std::holds_alternative<dbg::INV10_Collision_duplicate_key<Counted>>(e)) << c.n;
    EXPECT_EQ(std::get<dbg::INV10_Collision_duplicate_key<Counted>>(e).key.text, c.reported);
  }
  auto comparisons = [&node](std::int64_t n) {
    const CMap m = node(n, {});
    Counted::comparisons = 0;
    EXPECT_TRUE(std::holds_alternative<dbg::Valid>(dbg::valid(m)));
    return Counted::comparisons;
  };
  const long small = comparisons(1000), large = comparisons(4000);
  EXPECT_GE(small, 1000);
  EXPECT_LE(large, 6 * small);  // four times the keys; the pairwise check would take sixteen times the work
}

// 100,000 keys sharing one hash: built in place (fromList, moved-in inserts, strict inserts,
// inserts with a combining function), looked up, replaced and read back from the text form.
TEST(CollisionIndex, HundredThousandKeysShareOneHash) {
  const std::int64_t n = 100000;
  auto kvs = pairs(n);
  const SameMap m = hm::fromList(kvs);
  ASSERT_EQ(m.kind(), hm::Kind::Collision);
  ASSERT_EQ(hm::size(m), n);
  SameMap counted;
  for (const auto& [k, v] : kvs) counted = hm::insertWith([](std::int64_t a, std::int64_t b) { return a + b; }, k, v, std::move(counted));
  for (const auto& [k, v] : kvs) counted = st::insertWith([](std::int64_t a, std::int64_t b) { return a + b; }, k, v, std::move(counted));
  std::vector<std::int64_t> order(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  for (std::int64_t i : order) {
    ASSERT_EQ(*hm::lookup(same(i), m), i);
    ASSERT_EQ(*hm::lookup(same(i), counted), 2 * i);
  }
  EXPECT_FALSE(hm::member(same(n), m));
  const auto keysInOrder = hm::keys(counted);
  for (std::int64_t i = 0; i < n; i += 997) EXPECT_EQ(keysInOrder[static_cast<std::size_t>(i)].text, "key" + std::to_string(i));
  // The text form of 20,000 of them reads back.
  kvs.resize(20000);
  const SameMap part = st::fromList(kvs);
  const SameMap back = platform::read<SameMap>(platform::show(part));
  EXPECT_EQ(hm::size(back), 20000);
  for (std::int64_t i = 0; i < 20000; i += 101) EXPECT_EQ(*hm::lookup(same(i), back), i);
}

// A shared large Collision is copied, never written; unions keep arrival order.
TEST(CollisionIndex, SharedNodesAndUnion) {
  SameMap m = hm::fromList(pairs(50));
  SameMap held = m;  // the node is shared: inserts copy it and leave the held map alone
  SameMap grown = hm::insert(same(50), std::int64_t{50}, std::move(m));
  EXPECT_EQ(hm::size(held), 50);
  EXPECT_FALSE(hm::member(same(50), held));
  EXPECT_EQ(hm::size(grown), 51);
  EXPECT_EQ(nodeOrder(grown), arrival(51));
  EXPECT_EQ(nodeOrder(held), arrival(50));
  // Union of two large collisions: the first map's pairs, then the second's new ones.
  std::vector<std::pair<Same, std::int64_t>> other;
  for (std::int64_t i = 40; i < 70; ++i) other.emplace_back(same(i), -i);
  SameMap u = hm::union_(held, hm::fromList(other));
  EXPECT_EQ(nodeOrder(u), arrival(70));
  EXPECT_EQ(*hm::lookup(same(45), u), 45);
  EXPECT_EQ(*hm::lookup(same(65), u), -65);
  SameMap uInPlace = hm::union_(SameMap(hm::fromList(pairs(50))), hm::fromList(other));
  EXPECT_TRUE(uInPlace == u);
}

}  // namespace
