// Dropping deep structures allocates nothing that can fail: with every allocation of the
// thread refused, a deep rose tree and a deep free monad are still destroyed (a destructor that
// needed memory would end the process), a deep chain of lazy maps is still forced, and a
// million-level tree drops on a 256 KiB stack. A block writer's run sends what came before a
// failure after the handler that caught it, not inside it.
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
#include <stdexcept>
#include <utility>
#include <vector>

#include "Platform/Containers.hpp"
#include "Platform/Functor/Free.hpp"
#include "Platform/Handle.hpp"
#include "Platform/Lazy.hpp"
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

// The destructor keeps its way back in the nodes' own storage: it never asks for memory, at any
// depth. It used to keep a stack that grew past 32 levels and, refused, found each parent again
// from the deepest one it had recorded: quadratic, so a million levels never finished.
TEST(DropWithoutAllocation, DeepTreeWithEveryAllocationRefused) {
  family_test::onSmallStack([] {
    for (int depth : {10, 3000, 1000000}) {
      SCOPED_TRACE(depth);
      auto t = std::make_unique<Tree<int>>(path(depth));
      EXPECT_EQ(refusedWhile([&] { t.reset(); }), 0);
    }
    // A wide tree: a root with a hundred thousand leaves, and a comb whose every node has a
    // hundred leaves before the next.
    std::vector<Tree<int>> kids;
    for (int i = 0; i < 100000; ++i) kids.emplace_back(i);
    auto wide = std::make_unique<Tree<int>>(0, std::move(kids));
    EXPECT_EQ(refusedWhile([&] { wide.reset(); }), 0);
    auto comb = std::make_unique<Tree<int>>(0);
    for (int i = 0; i < 10000; ++i) {
      std::vector<Tree<int>> row(100, Tree<int>(i));
      row.push_back(std::move(*comb));
      *comb = Tree<int>(i, std::move(row));
    }
    EXPECT_EQ(refusedWhile([&] { comb.reset(); }), 0);
  });
}

// Labels whose destructors count themselves: every node of a tree of mixed shape is destroyed
// once, however the walk parks the lists it leaves.
TEST(DropWithoutAllocation, TreeDropDestroysEveryLabelOnce) {
  struct Label {
    int* drops;
    explicit Label(int* d) : drops(d) {}
    Label(const Label&) = default;
    Label(Label&& o) noexcept : drops(std::exchange(o.drops, nullptr)) {}
    Label& operator=(Label&& o) noexcept {
      drops = std::exchange(o.drops, nullptr);
      return *this;
    }
    ~Label() {
      if (drops) ++*drops;
    }
  };
  int drops = 0;
  // A root with three children: a path of 3, a leaf, a node with two leaves; 8 nodes in all.
  {
    using T = Tree<Label>;
    std::vector<T> two;
    two.emplace_back(Label(&drops));
    two.emplace_back(Label(&drops));
    std::vector<T> p1;
    p1.emplace_back(Label(&drops));
    std::vector<T> p2;
    p2.emplace_back(Label(&drops), std::move(p1));
    std::vector<T> top;
    top.emplace_back(Label(&drops), std::move(p2));
    top.emplace_back(Label(&drops));
    top.emplace_back(Label(&drops), std::move(two));
    T t(Label(&drops), std::move(top));
    EXPECT_EQ(drops, 0);
  }
  EXPECT_EQ(drops, 8);
}

TEST(DropWithoutAllocation, DeepFreeMonadWithEveryAllocationRefused) {
  using F = platform::Free<platform::VectorBrand, int>;
  auto t = std::make_unique<F>(F::Pure(0));
  for (int i = 0; i < 100000; ++i) *t = F::Free_({F::Pure(i), std::move(*t)});
  EXPECT_EQ(refusedWhile([&] { t.reset(); }), 0);
}

// Forcing a million-deep chain of lazyMaps keeps its way back up in the cells themselves: with
// every allocation refused it completes. It used to keep a vector of the cells below and, refused,
// evaluate the next cell inside the handler, one live exception and one stack frame per level.
TEST(DropWithoutAllocation, MillionDeepLazyMapForcedWithEveryAllocationRefused) {
  family_test::onSmallStack([] {
    auto chain = std::make_unique<platform::Lazy<std::int64_t>>(platform::Lazy<std::int64_t>::defer([] { return std::int64_t{0}; }));
    for (int i = 0; i < 1000000; ++i) *chain = platform::lazyMap([](std::int64_t x) { return x + 1; }, std::move(*chain));
    std::int64_t value = 0;
    EXPECT_EQ(refusedWhile([&] { value = chain->force(); }), 0);
    EXPECT_EQ(value, 1000000);
    EXPECT_EQ(refusedWhile([&] { chain.reset(); }), 0);
  });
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

// The write of what came before the failure (which records it, allocating) and the rethrow
// used to run inside the handler that caught the function's exception.
TEST(HandlersAllocateNothing, BlockWriterRunSendsAfterTheHandler) {
  const platform::Handle h = platform::Handle::memory();
  platform::BlockWriter w(h);
  bool threw = false;
  EXPECT_EQ(family_test::allocationsInHandlersWhile([&] {
              try {
                w.run([&] {
                  w.putChar(U'a');
                  throw std::runtime_error("failed");
                });
              } catch (const std::runtime_error&) {
                threw = true;
              }
            }),
            0);
  EXPECT_TRUE(threw);
  EXPECT_EQ(h.contents(), "a");
}

}  // namespace
