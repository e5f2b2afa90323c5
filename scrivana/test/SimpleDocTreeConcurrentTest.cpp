/*
 * Maps an annotated tree twice, then has eight threads render and sum the result concurrently, so
 * that they compete to compute the same deferred nodes. Atomic counters inside the two mapping
 * functions show how often each ran, and the threads' outputs are compared with the first thread's
 * once all have been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Classes.hpp"
#include "Scrivana/Render/Util/SimpleDocTree.hpp"

namespace {
namespace sd = scrivana::render::util::simpledoctree;
using IntTree = sd::SimpleDocTree<int>;

// The deferred nodes of a mapped tree are computed once however many threads walk it at once,
// and every thread sees the same nodes and annotations.
TEST(SimpleDocTreeConcurrent, MappedTreesAreComputedOnce) {
  std::vector<IntTree> cs;
  for (int i = 0; i < 200; ++i) cs.push_back(IntTree::STAnn(i, IntTree::STAnn(i + 1, IntTree::STChar('x'))));
  IntTree tree = IntTree::STConcat(cs);
  std::atomic<int> altered{0};
  std::atomic<int> mapped{0};
  IntTree doubled = sd::alterAnnotationsST(
      [&altered](int a) {
        altered.fetch_add(1);
        return std::vector<int>{a, a};
      },
      tree);
  IntTree shifted = sd::reAnnotateST(
      [&mapped](int a) {
        mapped.fetch_add(1);
        return a + 1000;
      },
      doubled);
  std::vector<std::string> outs(8);
  std::vector<long> sums(8);
  std::vector<std::thread> ts;
  for (int i = 0; i < 8; ++i)
    ts.emplace_back([&, i] {
      // Each thread writes only the slot of its own index, which the lambda holds by value, so the
      // presized vectors need no lock.
      outs[static_cast<std::size_t>(i)] = sd::renderSimplyDecorated(
          [](const platform::Text& t) { return std::string(t.utf8()); },
          [](int a, const std::string& inner) { return std::to_string(a) + inner; }, shifted);
      sums[static_cast<std::size_t>(i)] = platform::sum(shifted);
    });
  for (auto& t : ts) t.join();
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(outs[static_cast<std::size_t>(i)], outs[0]);
    EXPECT_EQ(sums[static_cast<std::size_t>(i)], sums[0]);
  }
  // The tree holds 200 * 2 = 400 annotations; each becomes two, so the second map has 800 to
  // compute.
  EXPECT_EQ(altered.load(), 400);
  EXPECT_EQ(mapped.load(), 800);
  EXPECT_EQ(platform::length(shifted), 800U);
}

}  // namespace
