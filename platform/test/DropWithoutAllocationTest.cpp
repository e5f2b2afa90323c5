// Dropping deep structures allocates nothing that can fail: with every allocation of the
// thread refused, a deep rose tree and a deep free monad are still destroyed (a destructor that
// needed memory would end the process), and a million-level tree drops on a 256 KiB stack.
//
// This file replaces the global allocation functions for the whole test executable: they
// forward to malloc and free, and refuse while a thread has asked them to.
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
#include "FamilyTest/SmallStack.hpp"

namespace {
thread_local bool refuseAllocations = false;
thread_local std::int64_t refusedAllocations = 0;

void* allocate(std::size_t n) noexcept {
  if (refuseAllocations) {
    ++refusedAllocations;
    return nullptr;
  }
  return std::malloc(n == 0 ? 1 : n);
}
void* allocateAligned(std::size_t n, std::align_val_t a) noexcept {
  if (refuseAllocations) {
    ++refusedAllocations;
    return nullptr;
  }
  const auto al = static_cast<std::size_t>(a);
  return std::aligned_alloc(al, (n + al - 1) / al * al);
}
void* orThrow(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return orThrow(allocate(n)); }
void* operator new[](std::size_t n) { return orThrow(allocate(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return orThrow(allocateAligned(n, a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return orThrow(allocateAligned(n, a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {
using platform::Tree;

// Runs f with every allocation of this thread refused; the number of refused requests.
template <class F>
std::int64_t refusedWhile(F&& f) {
  refusedAllocations = 0;
  refuseAllocations = true;
  f();
  refuseAllocations = false;
  return refusedAllocations;
}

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
