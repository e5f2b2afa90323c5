// A list traversed under the These applicative makes a bounded number of copies of each value,
// whether the effects carry only right values or also left values to combine (the applicative
// gives only `ap`). Counted at two sizes: copying the list built so far at every element made
// this quadratic.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Data/These.hpp"
#include "FamilyTest/Counted.hpp"

namespace these_traversal_copies {
using data::these::That;
using data::these::These;
using data::these::These_;

using family_test::Counted;
using T = These<std::string, Counted>;

std::int64_t copiesOf(int n, bool withLeft) {
  std::vector<Counted> xs;
  for (int i = 0; i < n; ++i) xs.emplace_back(i);
  Counted::copies = 0;
  auto r = platform::traverse([withLeft](const Counted& x) {
    return withLeft && x.v % 100 == 0 ? T(These_<std::string, Counted>{"w", x}) : T(That<Counted>{x});
  }, xs);
  const std::int64_t copies = Counted::copies;
  const auto* ys = r.therePtr();
  EXPECT_NE(ys, nullptr);
  if (ys != nullptr) {
    EXPECT_EQ(ys->size(), static_cast<std::size_t>(n));
    EXPECT_EQ(ys->back().v, n - 1);
  }
  if (withLeft) {
    EXPECT_EQ(*r.herePtr(), std::string(static_cast<std::size_t>(n / 100), 'w'));
  }
  return copies;
}

TEST(TheseTraversalCopies, BoundedPerElement) {
  for (bool withLeft : {false, true}) {
    SCOPED_TRACE(withLeft ? "with left values" : "right values only");
    const std::int64_t small = copiesOf(2000, withLeft);
    const std::int64_t large = copiesOf(4000, withLeft);
    EXPECT_LE(small, 8 * 2000);
    EXPECT_LE(large, 2 * small + 8);
  }
}

// The left values accumulate with <> as the traversal goes: the combined value so far must be
// moved into each <>, not copied (a vector of counted elements makes a copy of it visible).
std::int64_t leftCopiesOf(int n) {
  using Log = std::vector<Counted>;
  std::vector<int> xs(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = i;
  Counted::copies = 0;
  auto r = platform::traverse([](int x) { return These<Log, int>(These_<Log, int>{Log{Counted(x)}, x}); }, xs);
  const std::int64_t copies = Counted::copies;
  const Log* log = r.herePtr();
  EXPECT_NE(log, nullptr);
  if (log != nullptr) {
    EXPECT_EQ(log->size(), static_cast<std::size_t>(n));
    EXPECT_EQ(log->back().v, n - 1);
  }
  EXPECT_TRUE(r.therePtr() != nullptr && r.therePtr()->size() == static_cast<std::size_t>(n));
  return copies;
}

TEST(TheseTraversalCopies, AccumulatedLeftValueMovedAlong) {
  const std::int64_t small = leftCopiesOf(2000);
  const std::int64_t large = leftCopiesOf(4000);
  EXPECT_LE(small, 8 * 2000);
  EXPECT_LE(large, 2 * small + 8);
}

}  // namespace these_traversal_copies
