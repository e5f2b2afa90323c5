// Dropping deep structures allocates nothing that can fail: with every allocation of the
// thread refused, a deep rose tree and a deep free monad are still destroyed (a destructor that
// needed memory would end the process), and a million-level tree drops on a 256 KiB stack.
//
// This file brings the replacement of the global allocation functions into the whole test
// executable (FamilyTest/RefusingAllocator.hpp): they forward to malloc and free, and refuse
// while a thread has asked them to.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Platform/Containers.hpp"
#include "Platform/Functor/Free.hpp"
#include "FamilyTest/RefusingAllocator.hpp"
#include "FamilyTest/SmallStack.hpp"

namespace {
using family_test::refusedWhile;
using platform::Tree;

// A path `depth` nodes deep, each node with a leaf beside the next one.
Tree<int> path(int depth) {
  Tree<int> t(0);
  for (int i = 1; i < depth; ++i) {
    std::vector<Tree<int>> kids;
    kids.reserve(2);
    kids.emplace_back(-i);
    kids.push_back(std::move(t));
    t = Tree<int>(i, std::move(kids));
  }
  return t;
}

TEST(DropWithoutAllocation, DeepTreeWithEveryAllocationRefused) {
  // Deeper than the destructor's own block of pointers, so that it asks for more and is refused.
  // Deeper than the destructor's own block of pointers, it asks for more, is refused, and
  // finds its way back up without.
  const struct {
    int depth;
    bool asksForMemory;
  } cases[] = {{10, false}, {3000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    auto t = std::make_unique<Tree<int>>(path(c.depth));
    EXPECT_EQ(refusedWhile([&] { t.reset(); }) > 0, c.asksForMemory);
  }
  // A wide tree: a root with a hundred thousand leaves.
  std::vector<Tree<int>> kids;
  for (int i = 0; i < 100000; ++i) kids.emplace_back(i);
  auto wide = std::make_unique<Tree<int>>(0, std::move(kids));
  EXPECT_EQ(refusedWhile([&] { wide.reset(); }), 0);
}

TEST(DropWithoutAllocation, DeepFreeMonadWithEveryAllocationRefused) {
  using F = platform::Free<platform::VectorBrand, int>;
  auto t = std::make_unique<F>(F::Pure(0));
  for (int i = 0; i < 100000; ++i) *t = F::Free_({F::Pure(i), std::move(*t)});
  EXPECT_EQ(refusedWhile([&] { t.reset(); }), 0);
}

TEST(DropWithoutAllocation, MillionLevelTreeOnASmallStack) {
  family_test::onSmallStack([] {
    auto t = std::make_unique<Tree<int>>(path(1000000));
    EXPECT_EQ(t->rootLabel, 999999);
    t.reset();
    // Copies drop the same way.
    Tree<int> a = path(1000000);
    Tree<int> b = a;
    EXPECT_TRUE(a == b);
  });
}

}  // namespace
