// A traversal copies each value a bounded number of times under any applicative, including one
// whose liftA2 copies its arguments (the list applicative): a long collision array and a wide
// branch are counted at two sizes. Copying the list of results built so far at each entry made
// this quadratic.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Data/HashMap/Internal/Ops.hpp"
#include "FamilyTest/Counted.hpp"
#include "Keys.hpp"

namespace hamtory_traversal_copies {
namespace hm = data::hashmap::internal;
using family_test::Counted;
using hamtory_test::Key;

// The copies of the values made by traversing n entries, all with hash word `hashOf(id)`.
template <class H>
std::int64_t copiesOf(int n, H hashOf) {
  hm::HashMap<Key, Counted> m;
  for (int i = 0; i < n; ++i) m = hm::insert(hamtory_test::k(i, hashOf(i)), Counted(i), std::move(m));
  Counted::copies = 0;
  auto r = hm::traverseWithKey([](const Key&, const Counted& v) { return std::vector<Counted>{v}; }, m);
  const std::int64_t copies = Counted::copies;
  EXPECT_EQ(r.size(), 1U);
  if (!r.empty()) {
    EXPECT_EQ(hm::size(r.front()), n);
  }
  return copies;
}

TEST(HashMapTraversalCopies, BoundedPerEntryUnderTheListApplicative) {
  const struct {
    const char* shape;
    std::uint64_t (*hashOf)(int);
  } cases[] = {
      {"one collision array", [](int) { return std::uint64_t{42}; }},
      {"a full branch of collision arrays", [](int i) { return static_cast<std::uint64_t>(i % 32); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    const std::int64_t small = copiesOf(1000, c.hashOf);
    const std::int64_t large = copiesOf(2000, c.hashOf);
    EXPECT_LE(small, 8 * 1000);
    EXPECT_LE(large, 2 * small + 8);
  }
}

}  // namespace hamtory_traversal_copies
