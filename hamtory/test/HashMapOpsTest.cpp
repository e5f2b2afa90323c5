#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Debug.hpp"
#include "Keys.hpp"
#include "Validity.hpp"

namespace hm = data::hashmap::internal;
using hamtory_test::Key;
using Map = hm::HashMap<Key, std::int64_t>;
using IMap = hm::HashMap<std::int64_t, std::int64_t>;
using platform::Lazy;
using platform::Ordering;

namespace {

using hamtory_test::isValid;
using hamtory_test::k;
Map of(std::vector<std::pair<Key, std::int64_t>> kvs) { return hm::fromList(kvs); }

TEST(HashMapUnion, EmptyAndSharing) {
  Map a = of({{k(1, 1), 1}, {k(2, 2), 2}});
  EXPECT_TRUE(hm::ptrEq(hm::union_(a, Map()), a));
  EXPECT_TRUE(hm::ptrEq(hm::union_(Map(), a), a));
  Map b = of({{k(1, 1), 10}, {k(3, 3), 3}});
  Map u = hm::union_(a, b);
  EXPECT_EQ(*hm::lookup(k(1, 1), u), 1);
  EXPECT_EQ(*hm::lookup(k(3, 3), u), 3);
  EXPECT_TRUE(hamtory_test::sameEntry(u.children()[0], a.children()[0]));  // the first map's pair
  Map w = hm::unionWith([](std::int64_t x, std::int64_t y) { return x * 100 + y; }, a, b);
  EXPECT_EQ(*hm::lookup(k(1, 1), w), 110);
  Map wk = hm::unionWithKey([](const Key& kk, std::int64_t x, std::int64_t y) { return kk.id * 1000 + x * 100 + y; }, a, b);
  EXPECT_EQ(*hm::lookup(k(1, 1), wk), 1110);
  EXPECT_TRUE(isValid(u) && isValid(w));
}

TEST(HashMapUnion, CollisionCases) {
  // Collision first, equal key in a Leaf second: position kept, the second map's key object stored.
  Map c = of({{k(1, 5), 1}, {k(2, 5), 2}});
  Map l = hm::singleton(k(2, 5), std::int64_t{20});
  Map u = hm::union_(c, l);
  ASSERT_EQ(u.kind(), hm::Kind::Collision);
  EXPECT_EQ(u.pairs()[1].value, 2);
  Map app = hm::union_(c, hm::singleton(k(3, 5), std::int64_t{3}));
  EXPECT_EQ(app.pairs()[2].key.id, 3);
  Map mirror = hm::union_(hm::singleton(k(3, 5), std::int64_t{3}), c);
  EXPECT_EQ(mirror.pairs()[2].key.id, 3);
  Map two = hm::union_(hm::singleton(k(1, 5), std::int64_t{1}), hm::singleton(k(2, 5), std::int64_t{2}));
  EXPECT_EQ(two.pairs()[0].key.id, 1);
  Map c2 = of({{k(4, 5), 4}, {k(2, 5), 22}});
  Map cc = hm::union_(c, c2);
  ASSERT_EQ(cc.pairs().length(), 3);
  EXPECT_EQ(cc.pairs()[1].value, 2);
  EXPECT_EQ(cc.pairs()[2].key.id, 4);
  // Hashes agreeing on 25 low bits, differing in bit 27: five one-child levels.
  const std::uint64_t h1 = 0x155, h2 = h1 | (1ULL << 27);
  Map j = hm::union_(hm::singleton(k(1, h1), std::int64_t{1}), hm::singleton(k(2, h2), std::int64_t{2}));
  Map n = j;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(n.children().length(), 1);
    n = n.children()[0];
  }
  EXPECT_EQ(n.children().length(), 2);
  EXPECT_EQ(n.children()[0].leaf().key.id, 1);
  EXPECT_TRUE(isValid(j));
}

TEST(HashMapUnion, FullAndSemigroup) {
  std::vector<std::pair<Key, std::int64_t>> lo, hi;
  for (std::uint64_t i = 0; i < 16; ++i) lo.push_back({k(static_cast<std::int64_t>(i), i), 0});
  for (std::uint64_t i = 16; i < 32; ++i) hi.push_back({k(static_cast<std::int64_t>(i), i), 0});
  EXPECT_EQ(hm::union_(of(lo), of(hi)).kind(), hm::Kind::Full);
  Map m = of(lo);
  EXPECT_TRUE(hm::ptrEq(hm::stimes(3, m), m));
  EXPECT_TRUE(hm::null(hm::stimes(0, m)));
  EXPECT_THROW(
      {
        try {
          (void)hm::stimes(-1, m);
        } catch (const platform::FatalError& e) {
          EXPECT_STREQ(e.what(), "stimes: negative multiplier");
          throw;
        }
      },
      platform::FatalError);
  std::vector<Map> ms{of({{k(1, 1), 1}}), of({{k(1, 1), 2}, {k(2, 2), 2}})};
  Map all = hm::mconcat(ms);
  EXPECT_EQ(*hm::lookup(k(1, 1), all), 1);
  EXPECT_TRUE(hm::null(hm::mconcat(std::vector<Map>{})));
}

TEST(HashMapUnion, RandomAgainstModel) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::pair<Key, std::int64_t>> a, b;
    std::map<std::int64_t, std::int64_t> want;
    for (int i = 0; i < 60; ++i) {
      const auto id = static_cast<std::int64_t>(rng() % 80);
      a.push_back({hamtory_test::key(hamtory_test::Family::FewHashes, id), i});
    }
    for (int i = 0; i < 60; ++i) {
      const auto id = static_cast<std::int64_t>(rng() % 80);
      b.push_back({hamtory_test::key(hamtory_test::Family::Mixed, id), 1000 + i});
    }
    // Keys of one family only in each map: equal ids hash differently across families, so use
    // one family for both.
    for (auto& p : b) p.first = hamtory_test::key(hamtory_test::Family::FewHashes, p.first.id);
    for (const auto& [kk, v] : b) want[kk.id] = v;
    for (const auto& [kk, v] : a) want[kk.id] = v;  // later pairs of a win inside a; a wins over b
    std::map<std::int64_t, std::int64_t> am;
    for (const auto& [kk, v] : a) am[kk.id] = v;
    for (const auto& [id, v] : am) want[id] = v;
    Map u = hm::union_(of(a), of(b));
    ASSERT_TRUE(isValid(u));
    ASSERT_EQ(hm::size(u), static_cast<std::int64_t>(want.size()));
    for (const auto& [id, v] : want) ASSERT_EQ(*hm::lookup(hamtory_test::key(hamtory_test::Family::FewHashes, id), u), v);
  }
}

TEST(HashMapWalks, MappingAndFolds) {
  Map m = of({{k(1, 3), 1}, {k(2, 3), 2}, {k(3, 1), 3}});
  // Trie order: the Leaf at index 1, then the Collision at index 3 in arrival order.
  EXPECT_EQ(hm::foldrWithKey([](const Key& kk, std::int64_t, std::string acc) { return std::to_string(kk.id) + acc; },
                             std::string(), m),
            "312");
  EXPECT_EQ(hm::foldlWithKey([](std::string acc, const Key& kk, std::int64_t) { return acc + std::to_string(kk.id); },
                             std::string(), m),
            "312");
  EXPECT_EQ(hm::foldr1([](std::int64_t a, std::int64_t b) { return a - b; }, m), 3 - (1 - 2));
  EXPECT_EQ(hm::foldl1([](std::int64_t a, std::int64_t b) { return a - b; }, m), (3 - 1) - 2);
  for (auto* msg : {"foldr1: empty structure", "foldl1: empty structure"}) {
    try {
      if (std::string(msg)[4] == 'r') (void)hm::foldr1([](std::int64_t a, std::int64_t) { return a; }, Map());
      else (void)hm::foldl1([](std::int64_t a, std::int64_t) { return a; }, Map());
      FAIL();
    } catch (const platform::FatalError& e) {
      EXPECT_STREQ(e.what(), msg);
    }
  }
  auto doubled = hm::map([](std::int64_t v) { return std::to_string(v * 2); }, m);
  EXPECT_EQ(hm::elems(doubled), (std::vector<std::string>{"6", "2", "4"}));
  auto keyed = hm::mapWithKey([](const Key& kk, std::int64_t v) { return kk.id + v; }, m);
  EXPECT_EQ(hm::elems(keyed), (std::vector<std::int64_t>{6, 2, 4}));
  EXPECT_EQ(hm::elems(hm::replaceAll(std::string("x"), m)), (std::vector<std::string>(3, "x")));
  EXPECT_TRUE(hm::elem(2, m));
  EXPECT_FALSE(hm::elem(9, m));
  auto concat = [](std::string a, std::string b) { return a + b; };
  EXPECT_EQ(hm::foldMapWithKey(concat, std::string(), [](const Key& kk, std::int64_t) { return std::to_string(kk.id); }, m), "312");
  EXPECT_EQ(hm::foldMapWithKey(concat, std::string("e"), [](const Key&, std::int64_t) { return std::string("x"); }, Map()), "e");
  // Lazy values: mapping defers the function until a value is demanded.
  using LMap = hm::HashMap<std::int64_t, Lazy<int>>;
  LMap lm = hm::singleton(std::int64_t{1}, Lazy<int>(1));
  int calls = 0;
  LMap mapped = hm::map([&calls](const Lazy<int>& v) -> Lazy<int> { ++calls; return Lazy<int>(v.force() + 1); }, lm);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(hm::size(mapped), 1);
  EXPECT_EQ(hm::lookup(std::int64_t{1}, mapped)->force(), 2);
  EXPECT_EQ(calls, 1);
}

// The unprimed folds with a Lazy accumulator go only as far as the function forces it; the
// primed ones are strict loops whatever the function does.
TEST(HashMapWalks, LazyFoldsStopWhereTheFunctionDoes) {
  using LMap = hm::HashMap<std::int64_t, Lazy<std::int64_t>>;
  auto failing = [] { return Lazy<std::int64_t>::defer([]() -> std::int64_t { throw std::runtime_error("bottom"); }); };
  // A million pairs, every value but the first in trie order failing when forced.
  std::vector<std::pair<std::int64_t, Lazy<std::int64_t>>> kvs;
  for (std::int64_t i = 0; i < 1000000; ++i) kvs.emplace_back(i, i == 0 ? Lazy<std::int64_t>(42) : failing());
  const LMap big = hm::fromList(kvs);
  ASSERT_EQ(hm::toList(big).front().first, 0);
  std::int64_t calls = 0;
  auto firstR = [&calls](const std::int64_t&, const Lazy<std::int64_t>& v, Lazy<std::int64_t>) { ++calls; return v.force(); };
  Lazy<std::int64_t> r = hm::foldrWithKey(firstR, Lazy<std::int64_t>(0), big);
  EXPECT_EQ(calls, 0);  // nothing runs before the result is forced
  EXPECT_EQ(r.force(), 42);
  EXPECT_EQ(calls, 1);
  calls = 0;
  auto firstV = [&calls](const Lazy<std::int64_t>& v, Lazy<std::int64_t>) { ++calls; return v; };  // a Lazy result is forced
  EXPECT_EQ(hm::foldr(firstV, Lazy<std::int64_t>(0), big).force(), 42);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(platform::foldr(firstV, Lazy<std::int64_t>(0), big).force(), 42);  // the Foldable instance too
  EXPECT_EQ(calls, 2);
  // A left fold whose last step ignores the accumulator: only the last value is needed.
  auto lastL = [](Lazy<std::int64_t>, const std::int64_t& k, const Lazy<std::int64_t>&) { return k; };
  EXPECT_EQ(hm::foldlWithKey(lastL, failing(), big).force(), hm::keys(big).back());
  // The strict forms evaluate every step.
  auto sumR = [](const std::int64_t&, const Lazy<std::int64_t>& v, std::int64_t acc) { return v.force() + acc; };
  EXPECT_THROW((void)hm::foldrWithKey_(sumR, std::int64_t{0}, big), std::runtime_error);

  // A function that fails for the first pair in trie order and ignores its accumulator later:
  // the strict left fold fails, the lazy one succeeds.
  Map m = of({{k(1, 3), 1}, {k(2, 3), 2}, {k(3, 1), 3}});  // trie order 3, 1, 2
  auto step = [](auto, const Key& kk, std::int64_t v) -> std::int64_t {
    if (kk.id == 3) throw std::runtime_error("first");
    return v;
  };
  EXPECT_THROW((void)hm::foldlWithKey_(step, std::int64_t{0}, m), std::runtime_error);
  EXPECT_EQ(hm::foldlWithKey(step, Lazy<std::int64_t>(0), m).force(), 2);
  EXPECT_EQ(hm::foldl([](Lazy<std::int64_t>, std::int64_t v) { return v; }, Lazy<std::int64_t>(0), m).force(), 2);
  // Where every step forces its accumulator the lazy folds give the strict results.
  auto catR = [](const Key& kk, std::int64_t, Lazy<std::string> acc) { return std::to_string(kk.id) + *acc; };
  auto catL = [](Lazy<std::string> acc, const Key& kk, std::int64_t) { return *acc + std::to_string(kk.id); };
  EXPECT_EQ(hm::foldrWithKey(catR, Lazy<std::string>(std::string("|")), m).force(), "312|");
  EXPECT_EQ(hm::foldlWithKey(catL, Lazy<std::string>(std::string("|")), m).force(), "|312");
  EXPECT_EQ(hm::foldr([](std::int64_t v, Lazy<std::int64_t> acc) { return v - *acc; }, Lazy<std::int64_t>(0), m).force(), 3 - (1 - (2 - 0)));
  // The strict right fold starts from the last pair, the strict left fold from the first.
  auto failNaming = [](const Key& kk) -> std::int64_t { throw std::runtime_error(std::to_string(kk.id)); };
  for (const auto& [right, name] : {std::pair{true, "2"}, std::pair{false, "3"}}) {
    try {
      if (right) (void)hm::foldrWithKey_([&](const Key& kk, std::int64_t, std::int64_t) { return failNaming(kk); }, std::int64_t{0}, m);
      else (void)hm::foldlWithKey_([&](std::int64_t, const Key& kk, std::int64_t) { return failNaming(kk); }, std::int64_t{0}, m);
      ADD_FAILURE();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), name);
    }
  }
  // On an empty map the start comes back unevaluated.
  Lazy<std::int64_t> z = failing();
  Lazy<std::int64_t> e1 = hm::foldrWithKey(firstR, z, LMap());
  Lazy<std::int64_t> e2 = hm::foldlWithKey(lastL, z, LMap());
  EXPECT_FALSE(z.isEvaluated());
  EXPECT_THROW((void)e1.force(), std::runtime_error);
  EXPECT_THROW((void)e2.force(), std::runtime_error);
}

// max and min follow compare; on maps that compare equal min keeps its first argument and max
// its second.
TEST(HashMapCompare, MaxAndMin) {
  Map a = of({{k(1, 1), 1}});
  Map b = of({{k(1, 1), 1}});  // equal to a, another node
  Map c = of({{k(1, 2), 1}});  // greater: a larger hash in the same trie position... by hash word
  ASSERT_EQ(hm::compare(a, b), Ordering::EQ);
  EXPECT_TRUE(hm::ptrEq(hm::min(a, b), a));
  EXPECT_TRUE(hm::ptrEq(hm::max(a, b), b));
  ASSERT_EQ(hm::compare(a, c), Ordering::LT);
  for (const auto& [x, y] : {std::pair{a, c}, std::pair{c, a}}) {
    EXPECT_TRUE(hm::ptrEq(hm::max(x, y), c));
    EXPECT_TRUE(hm::ptrEq(hm::min(x, y), a));
  }
  EXPECT_TRUE(hm::ptrEq(hm::max(Map(), a), a));
  EXPECT_TRUE(hm::min(Map(), a).isEmpty());
}

// The order exists only where keys and values have one: a Lazy value has none, so the
// comparisons drop out of overload resolution rather than failing inside the body.
static_assert(std::totally_ordered<Map>);
static_assert(std::totally_ordered<hm::HashMap<std::int64_t, Map>>);
static_assert(!std::totally_ordered<hm::HashMap<std::int64_t, platform::Lazy<int>>>);
template <class M>
concept HasCompare = requires(const M& m) { hm::compare(m, m); };
static_assert(HasCompare<Map>);
static_assert(!HasCompare<hm::HashMap<std::int64_t, platform::Lazy<int>>>);
static_assert(!std::totally_ordered<hm::HashMap<std::int64_t, hm::HashMap<std::int64_t, platform::Lazy<int>>>>);

TEST(HashMapCompare, EqualityOrderHashIndependentOfInsertionOrder) {
  std::vector<std::pair<Key, std::int64_t>> kvs{{k(1, 7), 1}, {k(2, 7), 2}, {k(3, 7), 3}, {k(4, 1), 4}, {k(5, 0x8000000000000000ULL), 5}};
  Map a = of(kvs);
  std::reverse(kvs.begin(), kvs.end());
  Map b = of(kvs);
  EXPECT_NE(a.children()[2].pairs()[0].key.id, b.children()[2].pairs()[0].key.id);  // different arrival orders
  EXPECT_TRUE(a == b);
  EXPECT_EQ(hm::compare(a, b), Ordering::EQ);
  EXPECT_EQ(platform::hash(a), platform::hash(b));
  Map c = hm::insert(k(4, 1), 40, a);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(hm::equalKeys(a, c));
  EXPECT_EQ(hm::compare(Map(), a), Ordering::LT);
  EXPECT_TRUE(Map() < a);
  EXPECT_EQ(hm::compare(Map(), Map()), Ordering::EQ);
  // A Leaf orders before a Collision at the same place; smaller stored hashes come first.
  Map leaf = hm::singleton(k(9, 7), std::int64_t{0});
  Map col = of({{k(1, 7), 1}, {k(2, 7), 2}});
  EXPECT_EQ(hm::compare(leaf, col), Ordering::LT);
  EXPECT_EQ(hm::compare(hm::singleton(k(100, 2), std::int64_t{0}), hm::singleton(k(1, 3), std::int64_t{0})), Ordering::LT);
  // Hash of a one-entry map: the value mixed into W(s, stored hash); the key enters only via it.
  Map one = hm::singleton(k(1, 42), std::int64_t{5});
  EXPECT_EQ(platform::hashWithSalt(7, one), platform::hashWithSalt(platform::hashWord(7, 42), std::int64_t{5}));
  EXPECT_EQ(platform::hashWithSalt(7, one), platform::hashWithSalt(7, hm::singleton(k(2, 42), std::int64_t{5})));
  EXPECT_EQ(platform::hashWithSalt(7, Map()), 7);
}

// Equal contents in other node shapes: a pair that a delete left behind as a Leaf node in its
// parent's subtrees faces the same pair kept as a record; the folds read both in trie order.
TEST(HashMapCompare, RecordsAgainstLeafNodes) {
  using IM = hm::HashMap<std::int64_t, std::int64_t>;
  IM records, leaves;
  for (std::int64_t i = 0; i < 20; ++i) records = hm::insert(i, i, std::move(records));
  for (std::int64_t i = 0; i < 20; ++i) leaves = hm::insert(i, i, std::move(leaves));
  for (std::int64_t i = 64; i < 72; ++i) leaves = hm::insert(i, i, std::move(leaves));  // index shared with i - 64
  for (std::int64_t i = 64; i < 72; ++i) leaves = hm::delete_(i, std::move(leaves));
  ASSERT_EQ(leaves.children()[0].kind(), hm::Kind::Leaf);
  EXPECT_TRUE(records == leaves);
  EXPECT_TRUE(leaves == records);
  EXPECT_FALSE(hm::insert(std::int64_t{3}, std::int64_t{0}, records) == leaves);
  EXPECT_FALSE(leaves == hm::insert(std::int64_t{3}, std::int64_t{0}, records));
  const auto step = [](std::vector<std::int64_t> acc, std::int64_t k, std::int64_t) { return acc.push_back(k), acc; };
  const auto back = [](std::int64_t k, std::int64_t, std::vector<std::int64_t> acc) { return acc.insert(acc.begin(), k), acc; };
  for (const IM* m : {&records, &leaves}) {
    std::vector<std::int64_t> order;
    for (const auto& p : *m) order.push_back(p.key);
    EXPECT_EQ(hm::foldlWithKey_(step, std::vector<std::int64_t>{}, *m), order);
    EXPECT_EQ(hm::foldrWithKey_(back, std::vector<std::int64_t>{}, *m), order);
  }
}

}  // namespace

// A value whose equality counts its calls. CountedEq is declared to hold between a value and
// itself, as an integer's does (what `==` does with an Int64 map, made countable); UserEq is
// not, as a user type is not.
template <int Tag>
struct CountingEq {
  static inline std::int64_t calls = 0;
  std::int64_t v = 0;
  bool operator==(const CountingEq& o) const {
    ++calls;
    return v == o.v;
  }
};
using CountedEq = CountingEq<0>;
using UserEq = CountingEq<1>;
template <> struct data::hashmap::internal::detail::KnownReflexive<CountedEq> : std::true_type {};

namespace {

static_assert(hm::detail::knownReflexive<std::int64_t> && hm::detail::knownReflexive<std::string> &&
              hm::detail::knownReflexive<std::pair<int, std::optional<std::vector<std::string>>>> &&
              hm::detail::knownReflexive<std::tuple<char, const int*>> && hm::detail::knownReflexive<hm::HashMap<int, std::string>>);
static_assert(!hm::detail::knownReflexive<double> && !hm::detail::knownReflexive<std::pair<int, float>> &&
              !hm::detail::knownReflexive<hm::HashMap<int, double>> && !hm::detail::knownReflexive<UserEq> &&
              !hm::detail::knownReflexive<std::vector<Lazy<int>>>);

// Two handles of one map are equal without a look at an entry, whatever the size; a map that
// shares all but one path with the other compares that path only; a map built in another order
// shares nothing and compares every entry once. A user type's equality is asked every time.
TEST(HashMapCompare, SameNodesAreSkippedWhenEqualityIsReflexive) {
  for (const std::int64_t n : {std::int64_t{1000}, std::int64_t{100000}}) {
    SCOPED_TRACE(n);
    hm::HashMap<std::int64_t, CountedEq> a, b;
    hm::HashMap<std::int64_t, UserEq> u;
    for (std::int64_t i = 0; i < n; ++i) {
      a = hm::insert(i * 7919, CountedEq{i}, std::move(a));
      u = hm::insert(i * 7919, UserEq{i}, std::move(u));
    }
    for (std::int64_t i = n; i-- > 0;) b = hm::insert(i * 7919, CountedEq{i}, std::move(b));
    const auto alias = a;
    const auto changed = hm::insert(std::int64_t{5 * 7919}, CountedEq{-1}, a);
    CountedEq::calls = 0;
    EXPECT_TRUE(a == a);
    EXPECT_TRUE(alias == a);
    EXPECT_EQ(CountedEq::calls, 0);
    EXPECT_FALSE(changed == a);
    EXPECT_LE(CountedEq::calls, 5 * 32);  // only the nodes on the changed path are read
    CountedEq::calls = 0;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(CountedEq::calls, n);
    CountedEq::calls = 0;
    EXPECT_TRUE(hm::equalKeys(changed, a));
    EXPECT_EQ(CountedEq::calls, 0);
    UserEq::calls = 0;
    EXPECT_TRUE(u == u);
    EXPECT_EQ(UserEq::calls, n);
  }
}

// Maps of integers compare their records' bytes where the positions agree: one value, one key
// or one entry apart is unequal wherever the difference sits, built in other orders is equal.
TEST(HashMapCompare, IntegerRecordsComparedAsBytes) {
  std::vector<std::pair<std::int64_t, std::int64_t>> kvs;
  for (std::int64_t i = 0; i < 3000; ++i) kvs.emplace_back(i * 40503 % 100003, i);
  const IMap a = hm::fromList(kvs);
  std::reverse(kvs.begin(), kvs.end());
  EXPECT_TRUE(a == hm::fromList(kvs));
  for (const std::int64_t k : {kvs.front().first, kvs[1500].first, kvs.back().first}) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(a == hm::insert(k, std::int64_t{-1}, a));
    EXPECT_FALSE(hm::insert(k, std::int64_t{-1}, a) == a);
    EXPECT_FALSE(a == hm::delete_(k, a));
    EXPECT_FALSE(a == hm::insert(k + 100003, *hm::lookup(k, a), hm::delete_(k, a)));  // another key holding the value
    EXPECT_TRUE(hm::equalKeys(a, hm::insert(k, std::int64_t{-1}, a)));
  }
  using Small = hm::HashMap<std::int32_t, std::int32_t>;
  const Small s = hm::fromList(std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {2, 2}, {33, 3}});
  EXPECT_TRUE(s == hm::fromList(std::vector<std::pair<std::int32_t, std::int32_t>>{{33, 3}, {2, 2}, {1, 1}}));
  EXPECT_FALSE(s == hm::insert(std::int32_t{2}, std::int32_t{5}, s));
}

// A value not equal to itself keeps the map from being equal to itself.
TEST(HashMapCompare, NaNValuesStayUnequal) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto d = hm::fromList(std::vector<std::pair<std::int64_t, double>>{{1, 1.0}, {2, nan}, {3, 3.0}});
  const auto alias = d;
  EXPECT_FALSE(d == d);
  EXPECT_FALSE(alias == d);
  EXPECT_TRUE(hm::equalKeys(d, alias));
  hm::HashMap<std::int64_t, hm::HashMap<std::int64_t, double>> nested;
  nested = hm::insert(std::int64_t{1}, d, std::move(nested));
  EXPECT_FALSE(nested == nested);
  const auto fine = hm::fromList(std::vector<std::pair<std::int64_t, double>>{{1, 1.0}, {3, 3.0}});
  EXPECT_TRUE(fine == fine);
}

TEST(HashMapShow, TextForm) {
  EXPECT_EQ(platform::show(IMap()), "fromList []");
  std::string out;
  platform::showsPrec(11, IMap(), out);
  EXPECT_EQ(out, "(fromList [])");
  EXPECT_EQ(platform::show(hm::singleton(std::int64_t{-1}, std::int64_t{-2})), "fromList [(-1,-2)]");
  using NMap = hm::HashMap<std::int64_t, IMap>;
  EXPECT_EQ(platform::show(hm::singleton(std::int64_t{1}, hm::singleton(std::int64_t{2}, std::int64_t{3}))),
            "fromList [(1,fromList [(2,3)])]");
  (void)sizeof(NMap);
}

TEST(HashMapReflection, Descriptors) {
  EXPECT_EQ(hm::fromListConstr().name(), "fromList");
  EXPECT_EQ(hm::hashMapDataType().name(), "Data.HashMap.Internal.HashMap");
  EXPECT_TRUE(hm::fromListConstr().fieldLabels().empty());
  EXPECT_EQ(hm::fromListConstr().fixity(), platform::Fixity::Prefix);
  EXPECT_EQ(hm::fromListConstr().index(), 1);
}

TEST(HashMapNFData, ForcesEveryValue) {
  using LMap = hm::HashMap<std::int64_t, Lazy<int>>;
  LMap m = hm::insert(std::int64_t{2}, Lazy<int>::defer([]() -> int { throw std::runtime_error("bad"); }),
                      hm::singleton(std::int64_t{1}, Lazy<int>(1)));
  EXPECT_THROW(platform::rnf(m), std::runtime_error);
  platform::rnf(LMap());
}

}  // namespace

namespace {

TEST(HashMapLifted, ClassesOverTheBrands) {
  std::vector<std::pair<Key, std::int64_t>> kvs{{k(1, 7), 1}, {k(2, 7), 2}, {k(3, 1), 3}};
  Map a = of(kvs);
  std::reverse(kvs.begin(), kvs.end());
  Map b = of(kvs);
  auto eq = [](const auto& x, const auto& y) { return x == y; };
  EXPECT_TRUE(platform::liftEq(eq, a, b));
  EXPECT_TRUE(platform::Eq2Instance<hm::HashMap2Brand>::liftEq2(eq, eq, a, b));
  EXPECT_TRUE(hm::equalKeys1(eq, a, b));
  EXPECT_FALSE(hm::equalKeys1(eq, a, hm::delete_(k(2, 7), b)));
  auto c = [](std::int64_t x, std::int64_t y) { return platform::detail::compareValues(x, y); };
  EXPECT_EQ(platform::Ord1Instance<hm::HashMapBrand<Key>>::liftCompare(c, a, b), Ordering::EQ);
  auto hv = [](std::int64_t s, std::int64_t v) { return platform::hashWithSalt(s, v); };
  EXPECT_EQ(platform::liftHashWithSalt(hv, 1, a), platform::liftHashWithSalt(hv, 1, b));
  IMap m = hm::singleton(std::int64_t{1}, std::int64_t{2});
  std::string out;
  platform::Show1Instance<hm::HashMapBrand<std::int64_t>>::liftShowsPrec(
      [](int d, std::int64_t v, std::string& o) { platform::showsPrec(d, v, o); }, [](const auto&, std::string&) {}, 11, m, out);
  EXPECT_EQ(out, "(fromList [(1,2)])");
}

}  // namespace
