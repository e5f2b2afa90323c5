// The rose tree's functor and applicative, and the free monad's and cofree comonad's instances
// on chains a million levels deep. Compiled optimised (OPTIMISED_TESTS): the walks spend
// seconds in the library's templates; the other cases of these types are in
// FunctorArrowTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Classes.hpp"
#include "Platform/Functor/Free.hpp"
#include "Platform/Functor/Tree.hpp"

namespace platform {
namespace {
using DeepFn = std::function<int(int)>;
const DeepFn deepInc = [](int x) { return x + 1; };
const DeepFn deepDbl = [](int x) { return x * 2; };

TEST(TreeFunctor, MapAndApplyAtDepth) {
  Tree<int> t = makeNode(1, {makeNode(2), makeNode(3)});
  EXPECT_EQ(fmap(deepDbl, t), makeNode(2, {makeNode(4), makeNode(6)}));
  // Node f [Node g []] <*> Node 1 [Node 2 []] = Node (f 1) [Node (f 2) [], Node (g 1) [Node (g 2) []]]
  Tree<DeepFn> fs = makeNode(deepInc, {makeNode(deepDbl)});
  Tree<int> xs = makeNode(1, {makeNode(2)});
  EXPECT_EQ(ap(fs, xs), makeNode(2, {makeNode(3), makeNode(2, {makeNode(4)})}));
  EXPECT_EQ(toList(t), (std::vector<int>{1, 2, 3}));
  // A path a million nodes deep maps without recursion.
  Tree<int> deep(0);
  for (int i = 1; i < 1000000; ++i) {
    std::vector<Tree<int>> child;
    child.push_back(std::move(deep));
    deep = Tree<int>(i, std::move(child));
  }
  Tree<int> mapped = fmap(deepInc, deep);
  EXPECT_EQ(mapped.rootLabel, 1000000);
  EXPECT_EQ(length(mapped), 1000000);
}

// A million levels: each instance and equality is a loop. The two chains are built once for
// the suite; a chain and its image differ at the bottom only, so comparing them goes all the
// way down.
using FreeI = Free<IdentityBrand, int>;
using CoO = Cofree<OptionalBrand, int>;  // a non-empty list
constexpr int depth = 1000000;
class FreeCofreeDeep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FreeI t = FreeI::Pure(1);
    for (int i = 1; i < depth; ++i) t = FreeI::Free_(Identity<FreeI>{std::move(t)});
    freeChain.emplace(std::move(t));
    CoO c(0, std::nullopt);  // the values count down to 0
    for (int i = 1; i < depth; ++i) c = CoO(i, std::optional<CoO>(std::move(c)));
    cofreeChain.emplace(std::move(c));
  }
  static void TearDownTestSuite() {
    freeChain.reset();
    cofreeChain.reset();
  }
  static inline std::optional<FreeI> freeChain;
  static inline std::optional<CoO> cofreeChain;
};

TEST_F(FreeCofreeDeep, MapsAndEquality) {
  EXPECT_NE(fmap(deepInc, *freeChain), *freeChain);
  EXPECT_NE(fmap([](int x) { return x == 0 ? -1 : x; }, *cofreeChain), *cofreeChain);
}
TEST_F(FreeCofreeDeep, Folds) {
  EXPECT_EQ(foldr([](int x, int acc) { return acc + x; }, 0, *freeChain), 1);
  EXPECT_EQ(foldMap1([](int x) { return Max<int>{x}; }, *freeChain).getMax, 1);
  EXPECT_EQ(foldr([](int x, std::int64_t acc) { return acc + x; }, std::int64_t{0}, *cofreeChain), std::int64_t{depth} * (depth - 1) / 2);
  EXPECT_EQ(foldMap1([](int x) { return Max<int>{-x}; }, *cofreeChain).getMax, 0);
}
TEST_F(FreeCofreeDeep, Traversals) {
  const auto same = traverse([](int x) { return std::optional<int>(x); }, *freeChain);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(*same, *freeChain);
  EXPECT_EQ(traverse([](int x) { return x == 0 ? std::nullopt : std::optional<int>(x); }, *cofreeChain), std::nullopt);
}
}  // namespace
}  // namespace platform
