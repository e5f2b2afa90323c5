// The maps and sets in C++'s idiom: forward ranges in trie order, writers that take a map
// given up by rvalue and write in place, stream output through the text form, and the
// constraints on key types.
#include <gtest/gtest.h>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <ranges>
#include <sstream>
#include <string>
#include <vector>

#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashMap/Internal/Strict.hpp"
#include "Data/HashSet.hpp"
#include "Keys.hpp"
#include "Validity.hpp"

namespace hm = data::hashmap::internal;
namespace st = data::hashmap::internal::strict;
namespace dbg = data::hashmap::internal::debug;
namespace hset = data::hashset;
using hamtory_test::Family;
using hamtory_test::Key;
using hamtory_test::key;
using Map = hm::HashMap<Key, std::int64_t>;
using Set = hset::HashSet<Key>;

static_assert(std::ranges::forward_range<Map> && std::ranges::forward_range<Set>);
static_assert(std::same_as<std::ranges::range_reference_t<const Map&>, const hm::Leaf<Key, std::int64_t>&>);
static_assert(std::same_as<std::ranges::range_reference_t<const Set&>, const Key&>);

namespace {

using hamtory_test::isValid;

constexpr Family families[] = {Family::Identity, Family::FewHashes, Family::TopBit, Family::Negative, Family::Mixed};

std::vector<std::pair<Key, std::int64_t>> pairsOf(Family f, std::int64_t n, std::uint32_t seed) {
  std::vector<std::pair<Key, std::int64_t>> kvs;
  for (std::int64_t i = 0; i < n; ++i) kvs.emplace_back(key(f, i), i * 10);
  std::shuffle(kvs.begin(), kvs.end(), std::mt19937(seed));
  return kvs;
}

TEST(HashMapRange, IterationIsTrieOrder) {
  for (Family f : families) {
    for (std::int64_t n : {0, 1, 2, 3, 40, 3000}) {
      const Map m = hm::fromList(pairsOf(f, n, static_cast<std::uint32_t>(n)));
      const auto want = hm::toList(m);
      std::vector<std::pair<Key, std::int64_t>> got;
      for (const auto& [kk, v] : m) got.emplace_back(kk, v);
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].first.id, want[i].first.id) << static_cast<int>(f) << " " << n << " " << i;
        ASSERT_EQ(got[i].second, want[i].second);
      }
      EXPECT_EQ(std::ranges::distance(m), n);
      const Set s = hset::fromList(hm::keys(m));
      std::vector<std::int64_t> ids, setIds;
      for (const Key& x : hset::toList(s)) ids.push_back(x.id);
      for (const Key& x : s) setIds.push_back(x.id);
      EXPECT_EQ(setIds, ids);
    }
  }
}

// The iterator, `toList`, `keys` and `elems` against the folds' order, on random maps whose
// hash words collide (few distinct words, words alike in their low levels), built at once, by
// inserts and with keys erased again, so that branches hold records and subtrees side by side.
// (The iterator and the folds are written apart: the iterator keeps its path in frames.)
template <class M, class KeyOf>
void expectFoldOrder(const M& m, KeyOf keyOf, const std::string& what) {
  using Entry = std::pair<std::int64_t, std::int64_t>;
  const auto fromLeft = hm::foldlWithKey_([&](std::vector<Entry> acc, const auto& kk, std::int64_t v) {
    acc.emplace_back(keyOf(kk), v);
    return acc;
  }, std::vector<Entry>{}, m);
  auto fromRight = hm::foldrWithKey_([&](const auto& kk, std::int64_t v, std::vector<Entry> acc) {
    acc.emplace_back(keyOf(kk), v);
    return acc;
  }, std::vector<Entry>{}, m);
  std::reverse(fromRight.begin(), fromRight.end());
  ASSERT_EQ(fromRight, fromLeft) << what;
  std::vector<Entry> iterated, listed, fromKeys;
  for (const auto& [kk, v] : m) iterated.emplace_back(keyOf(kk), v);
  for (const auto& [kk, v] : hm::toList(m)) listed.emplace_back(keyOf(kk), v);
  const auto ks = hm::keys(m);
  const auto vs = hm::elems(m);
  ASSERT_EQ(ks.size(), vs.size()) << what;
  for (std::size_t i = 0; i < ks.size(); ++i) fromKeys.emplace_back(keyOf(ks[i]), vs[i]);
  EXPECT_EQ(iterated, fromLeft) << what;
  EXPECT_EQ(listed, fromLeft) << what;
  EXPECT_EQ(fromKeys, fromLeft) << what;
  EXPECT_EQ(static_cast<std::int64_t>(fromLeft.size()), m.size()) << what;
}

// n random keys over the given number of hash words; the words share their low 10 bits half
// the time, so the collisions sit deep.
std::vector<std::pair<Key, std::int64_t>> collidingPairs(std::int64_t n, std::uint64_t words, std::mt19937_64& rng) {
  std::vector<std::pair<Key, std::int64_t>> kvs;
  for (std::int64_t i = 0; i < n; ++i) {
    const std::uint64_t w = rng() % words;
    kvs.emplace_back(hamtory_test::k(static_cast<std::int64_t>(rng() >> 1), (rng() & 1) != 0 ? w << 10 : w * 0x9E3779B97F4A7C15ULL), i);
  }
  return kvs;
}

TEST(HashMapRange, IterationAgreesWithTheFolds) {
  std::mt19937_64 rng(62);
  for (std::int64_t n : {0, 1, 2, 33, 700, 5000}) {
    // A few words (collisions of up to a few hundred keys), one word per two keys, distinct words.
    for (std::uint64_t words : {static_cast<std::uint64_t>(n) / 200 + 3, static_cast<std::uint64_t>(n) / 2 + 1, std::uint64_t{1} << 40}) {
      const auto kvs = collidingPairs(n, words, rng);
      const std::string what = std::to_string(n) + " keys, " + std::to_string(words) + " words";
      const Map built = hm::fromList(kvs);
      expectFoldOrder(built, [](const Key& kk) { return kk.id; }, what + ", fromList");
      Map grown;
      for (const auto& [kk, v] : kvs) grown = hm::insert(kk, v, grown);
      expectFoldOrder(grown, [](const Key& kk) { return kk.id; }, what + ", inserts");
      Map thinned = grown;
      for (std::size_t i = 0; i < kvs.size(); i += 3) thinned = hm::delete_(kvs[i].first, thinned);
      expectFoldOrder(thinned, [](const Key& kk) { return kk.id; }, what + ", erased");
    }
    // Integer keys, whose records leave the hash word out.
    std::vector<std::pair<std::int64_t, std::int64_t>> ints;
    for (std::int64_t i = 0; i < n; ++i) ints.emplace_back(static_cast<std::int64_t>(rng()), i);
    const auto im = hm::fromList(ints);
    expectFoldOrder(im, [](std::int64_t kk) { return kk; }, std::to_string(n) + " integer keys");
  }
}

// The in-place walk over Leaf and Collision nodes that `compare`, the hash and the list
// equality read, against the node list of the trie; and those three on equal maps built in
// other orders and on maps one value apart.
TEST(TrieLeaves, AgreeWithTheNodeList) {
  std::mt19937_64 rng(7);
  for (std::int64_t n : {0, 1, 40, 3000}) {
    for (std::uint64_t words : {static_cast<std::uint64_t>(n) / 100 + 2, std::uint64_t{1} << 40}) {
      auto kvs = collidingPairs(n, words, rng);
      const Map m = hm::fromList(kvs);
      const std::string what = std::to_string(n) + " keys, " + std::to_string(words) + " words";
      const auto nodes = hm::leavesAndCollisions(m);
      hm::TrieLeaves<Key, std::int64_t> walk(m);
      hm::TrieLeaves<Key, std::int64_t>::Item it{};
      for (const Map& node : nodes) {
        ASSERT_TRUE(walk.next(it)) << what;
        ASSERT_EQ(it.collision == nullptr, node.kind() == hm::Kind::Leaf) << what;
        if (it.collision == nullptr) {
          EXPECT_EQ(it.hash, node.hash()) << what;
          EXPECT_EQ(it.pair->key.id, node.leaf().key.id) << what;
          EXPECT_EQ(it.pair->value, node.leaf().value) << what;
        } else {
          EXPECT_EQ(it.collision->identity(), node.identity()) << what;
          EXPECT_EQ(it.hash, node.hash()) << what;
        }
      }
      EXPECT_FALSE(walk.next(it)) << what;

      std::shuffle(kvs.begin(), kvs.end(), rng);
      const Map again = hm::fromList(kvs);
      using H = platform::HashableInstance<Map>;
      EXPECT_EQ(H::hashWithSalt(3, again), H::hashWithSalt(3, m)) << what;
      EXPECT_EQ(hm::compare(again, m), platform::Ordering::EQ) << what;
      EXPECT_TRUE(hm::equalByLists(std::equal_to<>(), std::equal_to<>(), again, m)) << what;
      if (n == 0) continue;
      const Map changed = hm::insert(kvs[0].first, std::int64_t{-1}, m);
      const auto o = hm::compare(changed, m);
      EXPECT_NE(o, platform::Ordering::EQ) << what;
      EXPECT_EQ(hm::compare(m, changed), o == platform::Ordering::LT ? platform::Ordering::GT : platform::Ordering::LT) << what;
      EXPECT_FALSE(hm::equalByLists(std::equal_to<>(), std::equal_to<>(), changed, m)) << what;
    }
  }
}

TEST(HashMapRange, AlgorithmsAndMultiPass) {
  const Map m = hm::fromList(pairsOf(Family::FewHashes, 500, 7));
  EXPECT_EQ(std::ranges::count_if(m, [](const auto& p) { return p.value % 20 == 0; }), 250);
  auto it = std::ranges::find_if(m, [](const auto& p) { return p.key.id == 123; });
  ASSERT_NE(it, m.end());
  EXPECT_EQ(it->value, 1230);
  // A copy of an iterator walks the same pairs again.
  auto a = m.begin();
  auto b = a;
  ++a;
  EXPECT_EQ(std::next(b), a);
  EXPECT_EQ(&*b, &*m.begin());
  EXPECT_TRUE(Map().begin() == Map().end());
  // A million pairs: the iterator holds the path, so the walk is a loop.
  std::vector<std::pair<std::int64_t, std::int64_t>> big;
  for (std::int64_t i = 0; i < 1000000; ++i) big.emplace_back(i, i);
  const hm::HashMap<std::int64_t, std::int64_t> bm = hm::fromList(big);
  std::int64_t sum = 0, count = 0;
  for (const auto& [kk, v] : bm) {
    sum += v - kk;
    ++count;
  }
  EXPECT_EQ(count, 1000000);
  EXPECT_EQ(sum, 0);
}

// Each writer applied to a map held elsewhere (copying) and to the same contents given up by
// rvalue (in place): the same trie, and subtrees that someone else still holds keep their
// contents.
TEST(HashMapRvalueWriters, SameMapsAndSharedNodesUntouched) {
  using W = std::function<Map(const Key&, const Map&)>;
  using M = std::function<Map(const Key&, Map&&)>;
  auto plus = [](std::int64_t a, std::int64_t b) { return a * 7 + b; };
  auto twice = [](std::int64_t v) { return v * 2; };
  auto alt = [](const std::optional<std::int64_t>& y) -> std::optional<std::int64_t> {
    if (!y) return 5;
    if (*y % 20 == 0) return std::nullopt;
    return *y + 1;
  };
  auto upd = [](std::int64_t v) -> std::optional<std::int64_t> {
    if (v % 20 == 0) return std::nullopt;
    return v + 1;
  };
  Map other = hm::fromList(pairsOf(Family::FewHashes, 60, 3));
  other = hm::map([](std::int64_t v) { return v + 3; }, other);
  const std::vector<std::tuple<const char*, W, M>> writers = {
      {"insert", [](const Key& x, const Map& m) { return hm::insert(x, 99, m); },
       [](const Key& x, Map&& m) { return hm::insert(x, 99, std::move(m)); }},
      {"insertWith", [&](const Key& x, const Map& m) { return hm::insertWith(plus, x, 4, m); },
       [&](const Key& x, Map&& m) { return hm::insertWith(plus, x, 4, std::move(m)); }},
      {"adjust", [&](const Key& x, const Map& m) { return hm::adjust(twice, x, m); },
       [&](const Key& x, Map&& m) { return hm::adjust(twice, x, std::move(m)); }},
      {"alter", [&](const Key& x, const Map& m) { return hm::alter(alt, x, m); },
       [&](const Key& x, Map&& m) { return hm::alter(alt, x, std::move(m)); }},
      {"update", [&](const Key& x, const Map& m) { return hm::update(upd, x, m); },
       [&](const Key& x, Map&& m) { return hm::update(upd, x, std::move(m)); }},
      {"delete", [](const Key& x, const Map& m) { return hm::delete_(x, m); },
       [](const Key& x, Map&& m) { return hm::delete_(x, std::move(m)); }},
      {"insertModifying", [&](const Key& x, const Map& m) { return hm::insertModifying(1, twice, x, m); },
       [&](const Key& x, Map&& m) { return hm::insertModifying(1, twice, x, std::move(m)); }},
      {"union", [&](const Key&, const Map& m) { return hm::union_(m, other); },
       [&](const Key&, Map&& m) { return hm::union_(std::move(m), other); }},
      {"unionWith", [&](const Key&, const Map& m) { return hm::unionWith(plus, m, other); },
       [&](const Key&, Map&& m) { return hm::unionWith(plus, std::move(m), other); }},
      {"strict insert", [](const Key& x, const Map& m) { return st::insert(x, 98, m); },
       [](const Key& x, Map&& m) { return st::insert(x, 98, std::move(m)); }},
      {"strict insertWith", [&](const Key& x, const Map& m) { return st::insertWith(plus, x, 4, m); },
       [&](const Key& x, Map&& m) { return st::insertWith(plus, x, 4, std::move(m)); }},
      {"strict adjust", [&](const Key& x, const Map& m) { return st::adjust(twice, x, m); },
       [&](const Key& x, Map&& m) { return st::adjust(twice, x, std::move(m)); }},
      {"strict alter", [&](const Key& x, const Map& m) { return st::alter(alt, x, m); },
       [&](const Key& x, Map&& m) { return st::alter(alt, x, std::move(m)); }},
      {"strict update", [&](const Key& x, const Map& m) { return st::update(upd, x, m); },
       [&](const Key& x, Map&& m) { return st::update(upd, x, std::move(m)); }},
      {"strict unionWith", [&](const Key&, const Map& m) { return st::unionWith(plus, m, other); },
       [&](const Key&, Map&& m) { return st::unionWith(plus, std::move(m), other); }},
  };
  for (Family f : families) {
    const auto kvs = pairsOf(f, 200, 11);
    // Present keys (leaves and collision members) and absent ones (some colliding).
    std::vector<Key> probes;
    for (std::int64_t id : {0, 1, 5, 7, 40, 199, 200, 201, 207, 5000}) probes.push_back(key(f, id));
    for (const auto& [name, copying, moving] : writers) {
      for (const Key& x : probes) {
        const Map base = hm::fromList(kvs);
        const Map want = copying(x, base);
        ASSERT_TRUE(isValid(want));
        // A private copy of the contents, with some subtrees held by someone else.
        Map mine = hm::fromList(kvs);
        std::vector<Map> held;
        std::vector<std::vector<std::pair<Key, std::int64_t>>> heldContents;
        if (mine.kind() == hm::Kind::BitmapIndexed || mine.kind() == hm::Kind::Full) {
          const auto cs = mine.childArray();
          for (std::int64_t i = 0; i < cs.length(); i += 2) {
            held.push_back(cs[i]);
            heldContents.push_back(hm::toList(cs[i]));
          }
        }
        const Map got = moving(x, std::move(mine));
        ASSERT_TRUE(isValid(got)) << name;
        const auto g = hm::toList(got), w = hm::toList(want);
        ASSERT_EQ(g.size(), w.size()) << name << " " << x.id;
        for (std::size_t i = 0; i < g.size(); ++i) {
          ASSERT_EQ(g[i].first.id, w[i].first.id) << name << " " << x.id;
          ASSERT_EQ(g[i].second, w[i].second) << name << " " << x.id;
        }
        for (std::size_t i = 0; i < held.size(); ++i) {
          const auto now = hm::toList(held[i]);
          ASSERT_EQ(now.size(), heldContents[i].size()) << name;
          for (std::size_t j = 0; j < now.size(); ++j) {
            ASSERT_EQ(now[j].first.id, heldContents[i][j].first.id) << name;
            ASSERT_EQ(now[j].second, heldContents[i][j].second) << name;
          }
        }
        // The copying writer left its argument alone.
        ASSERT_EQ(hm::toList(base).size(), kvs.size());
      }
    }
  }
}

TEST(HashMapRvalueWriters, WriteInPlaceWhereUnique) {
  std::vector<std::pair<std::int64_t, std::int64_t>> kvs;
  for (std::int64_t i = 0; i < 5000; ++i) kvs.emplace_back(i, i);
  using IMap = hm::HashMap<std::int64_t, std::int64_t>;
  IMap m = hm::fromList(kvs);
  const void* root = m.identity();
  // Changes below the root that keep the root's shape leave the root node where it was.
  m = hm::adjust([](std::int64_t v) { return v + 1; }, std::int64_t{17}, std::move(m));
  m = hm::insertWith([](std::int64_t a, std::int64_t b) { return a + b; }, std::int64_t{18}, std::int64_t{100}, std::move(m));
  m = hm::delete_(std::int64_t{19}, std::move(m));
  m = hm::alter([](const std::optional<std::int64_t>& y) { return y ? std::optional<std::int64_t>(*y * 3) : std::nullopt; },
                std::int64_t{20}, std::move(m));
  m = hm::union_(std::move(m), hm::fromList(std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 0}, {9000, 9}}));
  EXPECT_EQ(m.identity(), root);
  EXPECT_EQ(*hm::lookup(std::int64_t{17}, m), 18);
  EXPECT_EQ(*hm::lookup(std::int64_t{18}, m), 118);
  EXPECT_FALSE(hm::member(std::int64_t{19}, m));
  EXPECT_EQ(*hm::lookup(std::int64_t{20}, m), 60);
  EXPECT_EQ(*hm::lookup(std::int64_t{1}, m), 1);
  EXPECT_EQ(*hm::lookup(std::int64_t{9000}, m), 9);
  // A copy held elsewhere turns the same call into a copying one.
  const IMap keep = m;
  IMap n = hm::adjust([](std::int64_t v) { return v + 1; }, std::int64_t{17}, IMap(m));
  EXPECT_NE(n.identity(), keep.identity());
  EXPECT_EQ(*hm::lookup(std::int64_t{17}, keep), 18);
  EXPECT_EQ(*hm::lookup(std::int64_t{17}, n), 19);
  // The map is taken by reference: an argument computed from it is computed before any move.
  IMap counts;
  for (std::int64_t w : {3, 1, 3, 3, 2, 1}) {
    counts = hm::insert(w, hm::findWithDefault(std::int64_t{0}, w, counts) + 1, std::move(counts));
    counts = hm::insertWith([](std::int64_t a, std::int64_t b) { return a + b; }, w + 10, std::int64_t{1}, std::move(counts));
  }
  for (const auto& [w, c] : std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 2}, {2, 1}, {3, 3}}) {
    EXPECT_EQ(*hm::lookup(w, counts), c);
    EXPECT_EQ(*hm::lookup(w + 10, counts), c);
  }
  // Sets.
  std::vector<std::int64_t> xs;
  for (std::int64_t i = 0; i < 5000; ++i) xs.push_back(i);
  hset::HashSet<std::int64_t> s = hset::fromList(xs);
  const void* sroot = s.asMap.identity();
  s = hset::insert(std::int64_t{6000}, std::move(s));
  s = hset::delete_(std::int64_t{1}, std::move(s));
  s = hset::union_(std::move(s), hset::fromList(std::vector<std::int64_t>{2, 9000}));
  EXPECT_EQ(s.asMap.identity(), sroot);
  EXPECT_EQ(hset::size(s), 5001);
  EXPECT_FALSE(hset::member(std::int64_t{1}, s));
  EXPECT_TRUE(hset::member(std::int64_t{6000}, s) && hset::member(std::int64_t{9000}, s));
}

TEST(HashMapStreams, TextFormOnAStream) {
  const auto m = hm::fromList(std::vector<std::pair<std::int64_t, std::string>>{{1, "a"}, {2, "b"}});
  const auto s = hset::fromList(std::vector<std::int64_t>{5, 6});
  std::ostringstream os;
  os << m << ';' << s << ';' << dbg::valid(m) << ';' << dbg::SubHashPath{3, 5};
  EXPECT_EQ(os.str(), platform::show(m) + ";" + platform::show(s) + ";Valid;SubHashPath {partialHash = 3, lengthInBits = 5}");
  EXPECT_EQ(platform::show(m), "fromList [(1,\"a\"),(2,\"b\")]");
}

// A key type without a hashing instance is refused at the call, by a constraint that names it.
struct NoHash {
  int x = 0;
  bool operator==(const NoHash&) const = default;
};
template <class F, class... A>
concept Callable = requires(F f, A&&... a) { f(std::forward<A>(a)...); };
static_assert(!hm::HasHashableInstance<NoHash> && hm::HasEqualityOperator<NoHash> && !hm::HashableKey<NoHash>);
static_assert(hm::HashableKey<Key> && hm::HashableKey<std::string>);
static_assert(!Callable<decltype(hm::insert), NoHash, int, hm::HashMap<NoHash, int>>);
static_assert(!Callable<decltype(hm::lookup), NoHash, hm::HashMap<NoHash, int>>);
static_assert(!Callable<decltype(hset::member), NoHash, hset::HashSet<NoHash>>);
static_assert(Callable<decltype(hm::insert), Key, std::int64_t, Map>);
// The operations are named types.
static_assert(std::same_as<std::remove_const_t<decltype(hm::insert)>, hm::InsertFn>);
static_assert(std::same_as<std::remove_const_t<decltype(hm::foldrWithKey)>, hm::FoldrWithKeyFn>);
static_assert(std::same_as<std::remove_const_t<decltype(st::insertWith)>, st::InsertWithFn>);

}  // namespace
