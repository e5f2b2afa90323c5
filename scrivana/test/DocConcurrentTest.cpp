#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Scrivana/Internal.hpp"

namespace {
using namespace scrivana::internal;
using D = Doc<>;

// A shared deferred document is computed once however many threads inspect it at once, and
// they all see the same node; constant documents likewise.
TEST(DocConcurrent, DeferredAndConstantsAreComputedOnce) {
  std::atomic<int> calls{0};
  D d = D::defer([&] {
    calls.fetch_add(1);
    return hsep(std::vector<D>{D::Char('a'), D::Char('b')});
  });
  D shared = vsep(std::vector<D>(1000, d));
  std::vector<std::thread> ts;
  std::vector<const void*> seen(8);
  std::vector<const void*> trues(8);
  for (int i = 0; i < 8; ++i)
    ts.emplace_back([&, i] {
      D cur = shared;
      while (cur.kind() == DocKind::Cat) cur = cur.second().second();
      seen[static_cast<std::size_t>(i)] = d.identity();
      trues[static_cast<std::size_t>(i)] = pretty(true).identity();
      D copy = line;  // shared primitive nodes: no counts taken
      (void)copy;
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(calls.load(), 1);
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(seen[static_cast<std::size_t>(i)], seen[0]);
    EXPECT_EQ(trues[static_cast<std::size_t>(i)], trues[0]);
  }
}
}  // namespace
