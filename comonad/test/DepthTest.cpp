// Stores and traced values stacked a million layers deep by fmap and extend, and Cokleisli
// arrows by bind, ap and liftA2: built, run and dropped on a small stack, and the copies of the
// layers' functions counted at two sizes. Also extend and duplicate over a million elements.
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Control/Comonad.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
#include "Platform/Monoid.hpp"

namespace comonad_depth {

namespace cm = control::comonad;
namespace ts = control::comonad::trans::store;
namespace tt = control::comonad::trans::traced;
using St = ts::Store<int, int>;
using M = platform::Sum<int>;
using Tr = tt::Traced<M, int>;
constexpr int million = 1000000;

// Counts how often a value of it is copied.
struct Counted {
  static inline long copies = 0;
  Counted() = default;
  Counted(const Counted&) { ++copies; }
  Counted(Counted&&) noexcept = default;
};

// extend's function: the focus of the store it is handed, plus one.
struct StoreStep : Counted {
  int operator()(const St& s) const { return cm::extract(s) + 1; }
};
struct TracedStep : Counted {
  int operator()(const Tr& t) const { return cm::extract(t) + 1; }
};

TEST(StoreDepth, AMillionLayersOnASmallStack) {
  family_test::onSmallStack([] {
    St s = ts::store([](int p) { return p * 2; }, 3);
    for (int i = 0; i < million; ++i) s = platform::fmap([](int x) { return x + 1; }, s);
    EXPECT_EQ(cm::extract(s), 6 + million);
    EXPECT_EQ(ts::peek(10, s), 20 + million);
    // extend with a function that reads only the position handed to it.
    St e = ts::store([](int p) { return p; }, 4);
    for (int i = 0; i < million; ++i) e = cm::extend([](const St& t) { return ts::pos(t) + 1; }, e);
    EXPECT_EQ(cm::extract(e), 5);
  });
}

TEST(StoreDepth, ExtendCopiesNoLookupBeneath) {
  // Each extend reads the store beneath it: the values are right, and the copies of the
  // extended functions grow with the layers, not with their square.
  const auto copiesFor = [](int n) {
    Counted::copies = 0;
    St s = ts::store([](int p) { return p * 2; }, 3);
    for (int i = 0; i < n; ++i) s = cm::extend(StoreStep{}, s);
    EXPECT_EQ(cm::extract(s), 6 + n);
    EXPECT_EQ(ts::peek(1, s), 2 + n);
    EXPECT_EQ(cm::extract(ts::seek(5, s)), 10 + n);
    return Counted::copies;
  };
  const long small = copiesFor(300);
  const long large = copiesFor(1200);
  EXPECT_LE(large, 4 * small + 8);
}

TEST(TracedDepth, AMillionLayersOnASmallStack) {
  family_test::onSmallStack([] {
    Tr t = tt::traced<M>([](M m) { return m.getSum; });
    for (int i = 0; i < million; ++i) t = platform::fmap([](int x) { return x + 1; }, t);
    EXPECT_EQ(tt::trace(M{7}, t), 7 + million);
    Tr e = tt::traced<M>([](M m) { return m.getSum; });
    // extend with a function that reads nothing beneath it.
    for (int i = 0; i < million; ++i) e = cm::extend([](const Tr&) { return 3; }, e);
    EXPECT_EQ(tt::trace(M{1}, e), 3);
  });
}

TEST(TracedDepth, ExtendCopiesNoFunctionBeneath) {
  const auto copiesFor = [](int n) {
    Counted::copies = 0;
    Tr t = tt::traced<M>([](M m) { return m.getSum * 10; });
    for (int i = 0; i < n; ++i) t = cm::extend(TracedStep{}, t);
    EXPECT_EQ(cm::extract(t), n);
    EXPECT_EQ(tt::trace(M{2}, t), 20 + n);
    return Counted::copies;
  };
  const long small = copiesFor(300);
  const long large = copiesFor(1200);
  EXPECT_LE(large, 4 * small + 8);
}

// Cokleisli's bind, ap and liftA2 nested a million times run in the chain's loop.
using Ck = cm::Cokleisli<platform::VectorBrand, int, int>;
const Ck ckHead{[](const std::vector<int>& w) { return w.front(); }};
struct CokleisliLayering {
  const char* name;
  Ck (*layer)(const Ck& k);
};
const CokleisliLayering cokleisliLayerings[] = {
    {"bind", [](const Ck& k) { return Ck(platform::bind(k, [](int b) { return Ck{[b](const std::vector<int>& w) { return b + w.front(); }}; })); }},
    // The continuation returns a bind over the chain beneath: binds nested to the right.
    {"bindRightNested", [](const Ck& k) {
       return Ck(platform::bind(ckHead, [k](int b) {
         return Ck(platform::bind(k, [b](int x) { return Ck{[s = x + b](const std::vector<int>&) { return s; }}; }));
       }));
     }},
    {"liftA2", [](const Ck& k) { return Ck(platform::liftA2([](int a, int b) { return a + b; }, k, ckHead)); }},
    {"apNewLayersFirst", [](const Ck& k) {
       using G = std::function<int(int)>;
       const cm::Cokleisli<platform::VectorBrand, int, G> adder{[](const std::vector<int>& w) { return G([h = w.front()](int x) { return x + h; }); }};
       return Ck(platform::ap(adder, k));
     }},
};

// One test per operation, so that each runs (and is measured) on its own.
class CokleisliDepth : public testing::TestWithParam<CokleisliLayering> {};
TEST_P(CokleisliDepth, AMillionOnASmallStack) {
  const auto layer = GetParam().layer;
  family_test::onSmallStack([&] {
    Ck k = ckHead;
    for (int i = 0; i < million; ++i) k = layer(k);
    EXPECT_EQ(k.runCokleisli({1, 9}), million + 1);
  });
}
INSTANTIATE_TEST_SUITE_P(Cokleisli, CokleisliDepth, testing::ValuesIn(cokleisliLayerings),
                         [](const testing::TestParamInfo<CokleisliLayering>& i) { return std::string(i.param.name); });

// extend and duplicate walk a million elements without recursion.
using platform::LazyList;
using platform::LazyNonEmpty;
using platform::Tree;
using platform::makeNode;
TEST(Walks, AMillionElementsWithoutRecursion) {
  const int n = 1000000;
  // extend over a long lazy non-empty list: each suffix shares its cells.
  LazyNonEmpty<int> xs{0, LazyList<int>::iterate([](int x) { return x + 1; }, 1).take(n - 1)};
  auto heads = cm::extend([](const LazyNonEmpty<int>& s) { return s.head * 2; }, xs);
  std::int64_t total = 0, count = 0;
  for (int v : heads.toLazyList()) total += v, ++count;
  EXPECT_EQ(count, n);
  EXPECT_EQ(total, static_cast<std::int64_t>(n) * (n - 1));
  // extend over a path a million nodes deep: f sees every subtree in place.
  Tree<int> deep(0);
  for (int i = 1; i < n; ++i) {
    std::vector<Tree<int>> child;
    child.push_back(std::move(deep));
    deep = Tree<int>(i, std::move(child));
  }
  auto kids = cm::extend([](const Tree<int>& t) { return t.subForest.size(); }, deep);
  EXPECT_EQ(kids.rootLabel, 1u);
  EXPECT_EQ(platform::length(kids), n);
  // duplicate of a tree a million wide.
  std::vector<Tree<int>> leaves;
  for (int i = 0; i < n; ++i) leaves.emplace_back(i);
  Tree<int> wide(-1, std::move(leaves));
  auto d = cm::duplicate(wide);
  EXPECT_EQ(d.subForest.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(d.subForest.back().rootLabel, makeNode(n - 1));
}

}  // namespace comonad_depth
