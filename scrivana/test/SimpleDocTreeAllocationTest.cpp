// What building, traversing and dropping a SimpleDocTree asks of the allocator. Dropping a
// deep or wide tree allocates nothing (with every allocation of the thread refused, a
// destructor that needed memory would end the process), and traversing a concatenation of n
// children, or a stream of n annotations, allocates memory in proportion to n (copying the list
// of results built so far at each element made it quadratic).
// Laying out a document that runs out of memory at any point throws bad_alloc to the caller.
// (This file holds the test executable's replacement allocation functions.)
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "FamilyTest/RefusingAllocator.hpp"
#include "LayoutSupport.hpp"
#include "Platform/Foldable.hpp"
#include "Scrivana/Internal/Classes.hpp"
#include "Scrivana/Render/Util/SimpleDocTree.hpp"

namespace simpledoctree_allocation {
using family_test::allocatedBytes;
using family_test::refusedWhile;
using T = scrivana::render::util::simpledoctree::SimpleDocTree<int>;

constexpr int depth = 100000;

TEST(SimpleDocTreeDrop, DeepAndWideTreesWithEveryAllocationRefused) {
  const struct {
    const char* shape;
    std::function<T()> build;
  } cases[] = {
      {"concatenations nested last", [] {
         T t = T::STChar('x');
         for (int i = 0; i < depth; ++i) t = T::STConcat({T::STLine(i), std::move(t)});
         return t;
       }},
      {"concatenations nested first", [] {
         T t = T::STChar('x');
         for (int i = 0; i < depth; ++i) t = T::STConcat({std::move(t), T::STLine(i), T::STChar('y')});
         return t;
       }},
      {"annotations and concatenations alternating", [] {
         T t = T::STEmpty();
         for (int i = 0; i < depth; ++i) t = T::STAnn(i, T::STConcat({T::STChar('a'), std::move(t), T::STChar('b')}));
         return t;
       }},
      {"computed deferred trees", [] {
         T t = T::STChar('x');
         for (int i = 0; i < depth; ++i) {
           t = T::defer([inner = T::STConcat({T::STLine(i), std::move(t)})] { return inner; });
           (void)t.kind();
         }
         return t;
       }},
      {"a wide concatenation", [] {
         std::vector<T> cs;
         for (int i = 0; i < depth; ++i) cs.push_back(T::STAnn(i, T::STConcat({T::STChar('a')})));
         return T::STConcat(std::move(cs));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    auto t = std::make_unique<T>(c.build());
    EXPECT_EQ(refusedWhile([&] { t.reset(); }), 0);
  }
}

TEST(SimpleDocTreeDrop, SharedSubtreesSurvive) {
  T shared = T::STConcat({T::STAnn(7, T::STChar('s')), T::STLine(1)});
  {
    T t = T::STConcat({shared, T::STAnn(1, T::STConcat({shared, shared}))});
    EXPECT_EQ(refusedWhile([&] { t = T(); }), 0);
  }
  ASSERT_EQ(shared.children().size(), 2U);
  EXPECT_EQ(shared.children()[0].annotation(), 7);
  EXPECT_EQ(shared.children()[0].subtree().charValue(), U's');
}

// The bytes allocated while traversing a concatenation of n annotated children.
std::int64_t traversalBytes(int n) {
  std::vector<T> cs;
  for (int i = 0; i < n; ++i) cs.push_back(T::STAnn(i, T::STChar('c')));
  const T t = T::STConcat(std::move(cs));
  allocatedBytes = 0;
  auto r = platform::traverse([](int a) { return std::optional<int>(a + 1); }, t);
  const std::int64_t bytes = allocatedBytes;
  EXPECT_TRUE(r.has_value());
  if (r) {
    EXPECT_EQ(r->children().size(), static_cast<std::size_t>(n));
    EXPECT_EQ(r->children().back().annotation(), n);
  }
  return bytes;
}

TEST(SimpleDocTreeTraversalWork, ConcatenationChildrenAllocateLinearly) {
  const std::int64_t small = traversalBytes(2000);
  const std::int64_t large = traversalBytes(4000);
  EXPECT_LE(large, 2 * small + small / 4);
}

// The bytes allocated while traversing a stream of n annotations under the list applicative,
// whose liftA2 copies its arguments.
std::int64_t streamTraversalBytes(int n) {
  using S = scrivana::internal::SimpleDocStream<int>;
  S s = S::SEmpty();
  for (int i = n; i-- > 0;) s = S::SAnnPush(i, s);
  allocatedBytes = 0;
  auto r = platform::traverse([](int a) { return std::vector<int>{a + 1}; }, s);
  const std::int64_t bytes = allocatedBytes;
  EXPECT_EQ(r.size(), 1U);
  if (!r.empty()) {
    EXPECT_EQ(static_cast<int>(platform::length(r.front())), n);
  }
  return bytes;
}

TEST(SimpleDocStreamTraversalWork, AnnotationsAllocateLinearlyUnderTheListApplicative) {
  const std::int64_t small = streamTraversalBytes(2000);
  const std::int64_t large = streamTraversalBytes(4000);
  EXPECT_LE(large, 2 * small + small / 4);
}

// Runs `render` with the memory allowed cut off at 0, step, 2 step, ... bytes until a run ends
// without bad_alloc: that run's text and budget, and how many runs threw.
struct CutOffRuns {
  std::string text;
  std::int64_t budget = 0;
  int outOfMemory = 0;
};
template <class F>
CutOffRuns runCutOff(std::int64_t step, F render) {
  CutOffRuns r;
  for (;; r.budget += step) {
    bool threw = false;
    family_test::refusedBeyond(r.budget, [&] {
      try {
        r.text = render();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    });
    if (!threw) return r;
    ++r.outOfMemory;
  }
}

// Nested groups, laid out with the memory allowed cut off at every point in turn: each run gives
// the text or throws bad_alloc.
TEST(LayoutOutOfMemory, BadAllocReachesTheCaller) {
  using D = scrivana::internal::Doc<>;
  D d = D("end");
  for (int i = 0; i < 40; ++i) d = scrivana::internal::group(D("word") + scrivana::internal::line + d);
  const std::string expected = scrivana_layout_test::prettyAt(20, d) + scrivana_layout_test::smart(20, d);
  const CutOffRuns r =
      runCutOff(8, [&] { return scrivana_layout_test::prettyAt(20, d) + scrivana_layout_test::smart(20, d); });
  EXPECT_EQ(r.text, expected) << "with " << r.budget << " bytes";
  EXPECT_GT(r.outOfMemory, 0);
}

// A group of a document given up is copied into blocks, built with the memory allowed cut off
// at every point in turn: each run gives the document or throws bad_alloc, and frees all it
// made (the sanitizer build's leak check).
TEST(LayoutOutOfMemory, GroupsPlacedInBlocksThrowBadAllocAndKeepNothing) {
  using D = scrivana::internal::Doc<>;
  auto build = [] {
    std::vector<D> items;
    for (int i = 0; i < 30; ++i) items.push_back(D("item" + std::to_string(i)) + D(": ") + D(std::to_string(i)));
    return scrivana::internal::group(D("[") + scrivana::internal::nest(4, scrivana::internal::line + scrivana::internal::vsep(std::move(items))) +
                                     scrivana::internal::line + D("]"));
  };
  const std::string expected = scrivana_layout_test::prettyAt(20, build());
  const CutOffRuns r = runCutOff(64, [&] { return scrivana_layout_test::prettyAt(20, build()); });
  EXPECT_EQ(r.text, expected) << "with " << r.budget << " bytes";
  EXPECT_GT(r.outOfMemory, 10);
}

}  // namespace simpledoctree_allocation
