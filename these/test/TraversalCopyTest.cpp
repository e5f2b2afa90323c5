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

namespace these_bind_copies {
using data::these::These;
using data::these::These_;
using family_test::Counted;
using Log = std::vector<Counted>;

// A chain of n binds in the These monad, each adding one entry to the log (the left value),
// written as a user writes it (the monadic value moved on) and as foldlM does it. Copying the
// log so far at each bind made this quadratic: 2,000 binds copied 2,001,000 entries.
std::int64_t bindCopiesOf(int n, bool viaFold) {
  auto step = [](std::int64_t acc, int x) { return These<Log, std::int64_t>(These_<Log, std::int64_t>{Log{Counted(x)}, acc + x}); };
  Counted::copies = 0;
  These<Log, std::int64_t> m = These_<Log, std::int64_t>{Log{}, 0};
  if (viaFold) {
    std::vector<int> xs(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = i;
    m = platform::foldlM(step, std::int64_t{0}, xs);
  } else {
    for (int i = 0; i < n; ++i) m = platform::bind(std::move(m), [&step, i](std::int64_t acc) { return step(acc, i); });
  }
  const std::int64_t copies = Counted::copies;
  const Log* log = m.herePtr();
  EXPECT_TRUE(log != nullptr && log->size() == static_cast<std::size_t>(n) && log->back().v == n - 1);
  EXPECT_TRUE(m.therePtr() != nullptr && *m.therePtr() == std::int64_t{n} * (n - 1) / 2);
  return copies;
}

TEST(TheseBindCopies, LeftValueMovedAlongTheChain) {
  for (bool viaFold : {false, true}) {
    SCOPED_TRACE(viaFold ? "foldlM" : "bind after bind");
    const std::int64_t small = bindCopiesOf(2000, viaFold);
    const std::int64_t large = bindCopiesOf(4000, viaFold);
    EXPECT_LE(small, 4 * 2000);
    EXPECT_LE(large, 2 * small + 8);
  }
}

// A bind on a These the caller keeps still leaves it whole.
TEST(TheseBindCopies, ConstOperandUnchanged) {
  const These<std::string, int> m = These_<std::string, int>{"a", 1};
  auto k = [](int x) { return These<std::string, int>(These_<std::string, int>{"b", x + 1}); };
  EXPECT_EQ(platform::bind(m, k), (These<std::string, int>(These_<std::string, int>{"ab", 2})));
  EXPECT_EQ(m, (These<std::string, int>(These_<std::string, int>{"a", 1})));
  EXPECT_EQ(platform::bind(These<std::string, int>(These_<std::string, int>{"a", 1}), k), platform::bind(m, k));
}

}  // namespace these_bind_copies
