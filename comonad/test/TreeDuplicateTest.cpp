// duplicate of a rose tree labels every node with its subtree, so its result holds as many
// nodes as the subtrees hold together: for a path n deep, n(n+1)/2. The work is in proportion to
// that (the bytes asked for, counted at two sizes), and where it cannot fit (a million-deep path)
// running out of memory reaches the caller as bad_alloc, the part built so far dropped without
// memory of its own: the drop used to look for each parent again from the deepest one it had
// recorded, which never finished.
//
// This file brings the replacement of the global allocation functions into the whole test
// executable (FamilyTest/RefusingAllocator.hpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Control/Comonad.hpp"
#include "FamilyTest/RefusingAllocator.hpp"
#include "FamilyTest/SmallStack.hpp"
#include "Platform/Containers.hpp"

namespace comonad_tree_duplicate {
namespace cm = control::comonad;
using platform::Tree;

// A path `depth` nodes deep, labelled from its leaf (0) up.
Tree<int> path(int depth) {
  Tree<int> t(0);
  for (int i = 1; i < depth; ++i) {
    std::vector<Tree<int>> kids;
    kids.push_back(std::move(t));
    t = Tree<int>(i, std::move(kids));
  }
  return t;
}

std::int64_t duplicateBytes(int depth) {
  const Tree<int> t = path(depth);
  family_test::allocatedBytes = 0;
  const Tree<Tree<int>> d = cm::duplicate(t);
  const std::int64_t bytes = family_test::allocatedBytes;
  EXPECT_TRUE(d.rootLabel == t);
  EXPECT_EQ(d.subForest.size(), 1u);
  EXPECT_EQ(d.subForest[0].rootLabel.rootLabel, depth - 2);
  return bytes;
}

TEST(TreeDuplicate, WorkInProportionToTheResult) {
  // The result of a path twice as deep holds four times the nodes.
  const std::int64_t small = duplicateBytes(500);
  const std::int64_t large = duplicateBytes(1000);
  EXPECT_LE(large, 4 * small + 4 * 1000 * 64);
  EXPECT_GE(large, 3 * small);
}

TEST(TreeDuplicate, MillionDeepPathRunsOutOfMemoryAsBadAlloc) {
  family_test::onSmallStack([] {
    const Tree<int> t = path(1000000);
    bool threw = false;
    // Room for about one and a half copies of the path (32 bytes a node): the second label is
    // refused part way.
    const std::int64_t refused = family_test::refusedBeyond(48 << 20, [&] {
      try {
        auto d = cm::duplicate(t);
        (void)d;
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    });
    EXPECT_TRUE(threw);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(t.rootLabel, 999999);
  });
}

}  // namespace comonad_tree_duplicate
