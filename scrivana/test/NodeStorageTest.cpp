// What a document's nodes hold in the allocator: the bytes in use, as the allocator counts
// them (its own statistics under the sanitizers, mallinfo2's chunks otherwise), never a timing.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator statistics (their interface header ships with clang, not g++).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "Support.hpp"

namespace {
using namespace scrivana::internal;
using D = Doc<>;

std::size_t heapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;  // heap chunks in use and mapped chunks
#endif
}

// Keeping one in 1,024 of a million two-node documents once held every 64 KiB block that a
// kept node sat in (132 MB of heap for 135 KB of nodes): a node's memory must go with the node.
TEST(NodeStorage, KeptDocumentsHoldOnlyTheirOwnNodes) {
  constexpr int kDocs = 1'000'000;
  constexpr int kKeepEvery = 1024;
  std::vector<D> kept;
  kept.reserve(kDocs / kKeepEvery + 1);
  const std::size_t before = heapBytesInUse();
  for (int i = 0; i < kDocs; ++i) {
    D d = D::Nest(1, D::Char(U'x'));
    if (i % kKeepEvery == 0) kept.push_back(std::move(d));
  }
  const std::size_t held = heapBytesInUse() - before;
  const std::size_t own = kept.size() * (sizeof(detail::NestNode) + sizeof(detail::CharNode));
  EXPECT_LE(held, 2 * own) << kept.size() << " documents of " << own / kept.size() << " bytes";
  for (const D& d : kept) ASSERT_EQ(d.document().charValue(), U'x');
  kept.clear();
  // The C library's per-thread cache keeps a few freed chunks of each size, counted in use.
  constexpr std::size_t kCacheSlack = 4096;
  EXPECT_LE(heapBytesInUse(), before + kCacheSlack) << "dropping the kept documents frees their nodes";
}

}  // namespace
