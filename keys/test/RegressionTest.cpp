// Faults found from outside: mapWithKeyM and traverseWithKey over lists copied the list being
// built at every element (counted at two sizes), and foldMapWithKey of a Free leaf appended
// mempty to the leaf's own value.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Key.hpp"
#include "Platform/Functor/WrappedMonad.hpp"
#include "FamilyTest/Counted.hpp"

namespace keysreg {
// An element that counts its copies.
using family_test::Counted;
// A monoid that writes out how its values were combined, so that an extra mempty shows.
struct Shape {
  std::string s;
  bool operator==(const Shape&) const = default;
};
// A key whose every value has one hash: a map of it is one collision node.
struct SameHash {
  int v;
  bool operator==(const SameHash&) const = default;
};
}  // namespace keysreg

namespace platform {
template <> struct SemigroupInstance<keysreg::Shape> {
  static keysreg::Shape sappend(const keysreg::Shape& a, const keysreg::Shape& b) { return {"(" + a.s + " " + b.s + ")"}; }
};
template <> struct MonoidInstance<keysreg::Shape> {
  static keysreg::Shape mempty() { return {"e"}; }
};
template <> struct HashableInstance<keysreg::SameHash> {
  static std::int64_t hashWithSalt(std::int64_t s, const keysreg::SameHash&) { return s; }
  static std::int64_t hash(const keysreg::SameHash&) { return 7; }
};
}  // namespace platform

namespace keysreg {
namespace k = data::key;

std::int64_t copiesOf(int n, bool monadic) {
  std::vector<Counted> xs;
  for (int i = 0; i < n; ++i) xs.emplace_back(i);
  Counted::copies = 0;
  std::int64_t sum = 0;
  auto h = [](std::int64_t i, const Counted& x) { return std::optional<Counted>(Counted(x.v + static_cast<int>(i))); };
  const auto r = monadic ? k::mapWithKeyM(h, xs) : k::traverseWithKey(h, xs);
  for (const auto& c : *r) sum += c.v;
  EXPECT_EQ(sum, std::int64_t{n} * (n - 1));
  return Counted::copies;
}

TEST(KeyedTraversalCopies, ListsCopyEachElementABoundedNumberOfTimes) {
  for (bool monadic : {false, true}) {
    SCOPED_TRACE(monadic ? "mapWithKeyM" : "traverseWithKey");
    const std::int64_t small = copiesOf(2000, monadic);
    const std::int64_t large = copiesOf(4000, monadic);
    EXPECT_LE(small, 4 * 2000);
    EXPECT_LE(large, 2 * small + 4);
  }
}

// mapWithKeyM over a hash map walks its nodes in the monad; the entries of a node gathered so
// far are shared from step to step, not copied (here one collision node of n entries).
std::int64_t hashMapCopiesOf(int n) {
  using CM = data::hashmap::internal::HashMap<SameHash, Counted>;
  CM m;
  for (int i = 0; i < n; ++i) m = data::hashmap::internal::insert(SameHash{i}, Counted(i), m);
  Counted::copies = 0;
  auto r = k::mapWithKeyM([](const SameHash& key, const Counted& x) { return std::optional<Counted>(Counted(x.v + key.v)); }, m);
  const std::int64_t copies = Counted::copies;
  std::int64_t sum = 0;
  for (const auto& [key, c] : k::toKeyedList(*r)) sum += c.v;
  EXPECT_EQ(sum, std::int64_t{n} * (n - 1));
  return copies;
}
TEST(KeyedTraversalCopies, HashMapCollisionNode) {
  const std::int64_t small = hashMapCopiesOf(400);
  const std::int64_t large = hashMapCopiesOf(800);
  EXPECT_LE(small, 6 * 400);
  EXPECT_LE(large, 2 * small + 6);
}

TEST(FreeFoldMapWithKey, LeafIsItsValueAlone) {
  using Fr = platform::Free<platform::VectorBrand, char>;
  auto h = [](const k::Path& p, char c) { return Shape{std::string(1, c) + std::to_string(p.size())}; };
  EXPECT_EQ(k::foldMapWithKey(h, Fr::Pure('a')), Shape{"a0"});
  // An inner node is the list's own fold of its subterms, each leaf without mempty.
  const Fr t = Fr::Free_({Fr::Pure('a'), Fr::Free_({Fr::Pure('b')})});
  auto listFold = [](std::vector<Shape> ms) { return k::foldMapWithKey([](std::int64_t, const Shape& m) { return m; }, ms); };
  EXPECT_EQ(k::foldMapWithKey(h, t), listFold({Shape{"a1"}, listFold({Shape{"b2"}})}));
  EXPECT_EQ(k::foldMapWithKey(h, Fr::Free_({})), Shape{"e"});
  // Deep: a hundred thousand layers over one leaf, folded without recursion.
  using Fi = platform::Free<platform::IdentityBrand, int>;
  Fi deep = Fi::Pure(7);
  for (int i = 1; i < 100000; ++i) deep = Fi::Free_(platform::Identity<Fi>{std::move(deep)});
  auto depth = k::foldMapWithKey([](const auto& p, int x) { return platform::Sum<std::int64_t>{std::int64_t(p.size()) + x}; }, deep);
  EXPECT_EQ(depth.getSum, 99999 + 7);
}

}  // namespace keysreg
