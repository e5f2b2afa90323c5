#include <gtest/gtest.h>

#include <vector>

#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashSet/Internal.hpp"
#include "Keys.hpp"

namespace hs = data::hashset::internal;
namespace hm = data::hashmap::internal;
using hamtory_test::Key;
using Set = hs::HashSet<Key>;

namespace {

Key k(std::int64_t id, std::uint64_t h) { return Key{id, h}; }
bool isValid(const Set& s) { return std::holds_alternative<hm::debug::Valid>(hm::debug::valid(s.asMap)); }
Set of(std::vector<Key> xs) { return hs::fromList(xs); }

TEST(HashSet, PointOperations) {
  Set e;
  EXPECT_TRUE(hs::null(e));
  EXPECT_EQ(hs::size(e), 0);
  EXPECT_TRUE(hs::toList(e).empty());
  Set s = of({k(1, 1), k(2, 2)});
  EXPECT_TRUE(hs::member(k(1, 1), s));
  // An equal element already alone in a Leaf: the set itself comes back.
  EXPECT_TRUE(hm::ptrEq(hs::insert(k(1, 1), s).asMap, s.asMap));
  EXPECT_EQ(hs::delete_(k(9, 9), s), s);
  EXPECT_EQ(hs::size(hs::delete_(k(1, 1), s)), 1);
}

TEST(HashSet, WhichEqualElementSurvives) {
  // Alone in a Leaf the first stays; inside a Collision the later one replaces it.
  Set lone = of({Key{1, 5}, Key{1, 5}});
  EXPECT_EQ(hs::size(lone), 1);
  Set col = of({Key{1, 5}, Key{2, 5}, Key{1, 5}});
  EXPECT_EQ(hs::size(col), 2);
  EXPECT_EQ(col.asMap.kind(), hm::Kind::Collision);
  EXPECT_EQ(col.asMap.pairs()[0].key.id, 1);  // kept its place
}

TEST(HashSet, SetAlgebra) {
  Set a = of({k(1, 1), k(2, 2), k(3, 3), k(4, 3)});
  Set b = of({k(3, 3), k(5, 5)});
  EXPECT_EQ(hs::union_(a, a), a);
  EXPECT_TRUE(hm::ptrEq(hs::union_(a, Set()).asMap, a.asMap));
  Set u = hs::union_(a, b);
  EXPECT_EQ(hs::size(u), 5);
  EXPECT_TRUE(isValid(u));
  Set d = hs::difference(a, b);
  EXPECT_EQ(hs::size(d), 3);
  EXPECT_FALSE(hs::member(k(3, 3), d));
  EXPECT_TRUE(isValid(d));
  Set i = hs::intersection(a, b);
  EXPECT_EQ(hs::toList(i).size(), 1U);
  EXPECT_TRUE(hs::isSubsetOf(Set(), a));
  EXPECT_FALSE(hs::isSubsetOf(a, Set()));
  EXPECT_TRUE(hs::isSubsetOf(i, a));
  EXPECT_EQ(hs::filter([](const Key& x) { return x.id % 2 == 0; }, a), of({k(2, 2), k(4, 3)}));
  EXPECT_TRUE(hs::null(hs::filter([](const Key&) { return false; }, a)));
  auto one = hs::map([](const Key&) { return std::int64_t{7}; }, a);
  EXPECT_EQ(hs::size(one), 1);
  EXPECT_EQ(hs::unions(std::vector<Set>{a, b}), u);
  EXPECT_EQ(hs::foldl([](std::int64_t acc, const Key& x) { return acc + x.id; }, std::int64_t{0}, a), 10);
}

TEST(HashSet, Instances) {
  using ISet = hs::HashSet<std::int64_t>;
  std::vector<std::int64_t> xs{5, 3, 40, 1};
  ISet a = hs::fromList(xs);
  std::vector<std::int64_t> ys(xs.rbegin(), xs.rend());
  ISet b = hs::fromList(ys);
  EXPECT_EQ(a, b);
  EXPECT_EQ(platform::hash(a), platform::hash(b));
  EXPECT_EQ(hs::compare(a, b), platform::Ordering::EQ);
  EXPECT_EQ(platform::show(hs::fromList(std::vector<std::int64_t>{1, 2})), "fromList [1,2]");
  EXPECT_EQ(platform::show(ISet()), "fromList []");
  hm::HashMap<std::int64_t, std::string> m = hm::singleton(std::int64_t{3}, std::string("x"));
  EXPECT_TRUE(hs::member(std::int64_t{3}, hs::keysSet(m)));
}

}  // namespace
