// The keyed instances of rose trees, free monads and cofree comonads a million elements or
// levels deep, compiled with the optimiser: their walks run the library's loops a million
// times. The small cases of the same suites, and the hash maps', are in TreeHashPathsTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Key.hpp"
#include "Platform/Either.hpp"
#include "Support.hpp"

namespace {
namespace k = data::key;
using platform::Seq;
using std::int64_t;
using Path = k::Path;

TEST(Trees, MillionWideAndDeep) {
  std::vector<platform::Tree<int>> kids;
  for (int i = 0; i < 1000000; ++i) kids.push_back(platform::Tree<int>(i));
  const platform::Tree<int> wide(0, std::move(kids));
  EXPECT_EQ(k::foldMapWithKey([](const Path&, int) { return platform::Sum<int64_t>{1}; }, wide).getSum, 1000001);
  EXPECT_EQ(k::lookup(Path{999999}, wide), std::optional<int>(999999));
  platform::Tree<int> deep(0);
  for (int i = 1; i < 1000000; ++i) {
    std::vector<platform::Tree<int>> child;
    child.push_back(std::move(deep));
    deep = platform::Tree<int>(i, std::move(child));
  }
  EXPECT_EQ(k::index(deep, Path{0, 0, 0}), 999996);
  const auto deepest = k::toKeyedList(deep).back();
  EXPECT_EQ(deepest.first.size(), 999999U);
  EXPECT_EQ(k::lookup(deepest.first, k::mapWithKey([](const Path& p, int x) { return x + int(p.size()); }, deep)), std::optional<int>(999999));
}

// A node's effect, then its subtrees' through F's traversal: once an effect fails, nothing
// after it in pre-order is visited, as with rose trees.
TEST(FreeCofree, TraversalsStopAtTheFirstFailure) {
  using Co = platform::Cofree<platform::VectorBrand, char>;
  const Co c('r', {Co('a', {Co('x', {})}), Co('b', {Co('d', {})})});
  using Fr = platform::Free<platform::VectorBrand, char>;
  const Fr t = Fr::Free_({Fr::Pure('a'), Fr::Free_({Fr::Pure('b'), Fr::Pure('c')}), Fr::Pure('e')});
  struct Case {
    char fails;
    std::vector<std::string> cofree, free;
  };
  const Case cases[] = {
      {'r', {"[]"}, {"[0]", "[1,0]", "[1,1]", "[2]"}},
      {'a', {"[]", "[0]"}, {"[0]"}},
      {'x', {"[]", "[0]", "[0,0]"}, {"[0]", "[1,0]", "[1,1]", "[2]"}},
      {'b', {"[]", "[0]", "[0,0]", "[1]"}, {"[0]", "[1,0]"}},
      {'c', {"[]", "[0]", "[0,0]", "[1]", "[1,0]"}, {"[0]", "[1,0]", "[1,1]"}},
  };
  for (const Case& cs : cases) {
    std::vector<std::string> order;
    auto h = [&](const Path& p, char x) {
      order.push_back(showPath(p));
      return x == cs.fails ? std::nullopt : std::optional<char>(x);
    };
    const bool cofreeFails = cs.fails != 'c' && cs.fails != 'e';
    EXPECT_EQ(k::traverseWithKey(h, c).has_value(), !cofreeFails) << cs.fails;
    EXPECT_EQ(order, cs.cofree) << cs.fails;
    order.clear();
    EXPECT_EQ(k::traverseWithKey(h, t).has_value(), cs.fails == 'r' || cs.fails == 'x') << cs.fails;
    EXPECT_EQ(order, cs.free) << cs.fails;
  }
  // Under Either the first Left in pre-order is the result.
  using E = platform::Either<std::string, char>;
  auto firstLeft = k::traverseWithKey([](const Path& p, char x) { return x == 'b' ? E::left(showPath(p)) : E::right(x); }, c);
  ASSERT_TRUE(firstLeft.isLeft());
  EXPECT_EQ(firstLeft.fromLeft(), "[1]");

  // A million levels failing at the root and at the bottom: one visit, and a million.
  constexpr int depth = 1000000;
  using CoI = platform::Cofree<platform::VectorBrand, int>;
  CoI chain(0, {});
  for (int i = 1; i < depth; ++i) chain = CoI(i, {std::move(chain)});
  for (int fails : {depth - 1, 0}) {
    std::size_t visits = 0;
    auto r = k::traverseWithKey([&](const Path&, int x) {
      ++visits;
      return x == fails ? std::nullopt : std::optional<int>(x);
    }, chain);
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(visits, fails == 0 ? std::size_t(depth) : 1U);
  }
}

// A million levels: every walk of Free and Cofree is a loop, and each node's path shares its
// parent's cells, so a chain is mapped, zipped, adjusted and traversed in linear time. (The
// traversals of Free and Cofree go alike, as do their adjusts, so each is run on one chain.)
TEST(FreeCofree, MillionLevelChains) {
  constexpr int depth = 1000000;
  using Co = platform::Cofree<platform::VectorBrand, int>;  // the node at depth d holds depth-1-d
  Co co(0, {});
  for (int i = 1; i < depth; ++i) co = Co(i, {std::move(co)});
  const Path bottom = Path::fromList(std::vector<int64_t>(depth - 1, 0));
  auto level = [](const auto& p, int x) { return x + int(p.size()); };  // depth-1 everywhere
  EXPECT_EQ(k::index(k::zipWithKey([](const Path& p, int a, int b) { return a + b + int(p.size()); }, co, co), bottom), depth - 1);
  EXPECT_EQ(k::index(k::adjust([](int x) { return x - 1; }, bottom, co), bottom), -1);

  using UPath = k::KeyPath<platform::Unit>;
  using Fr = platform::Free<platform::IdentityBrand, int>;  // a million Free layers over one leaf
  Fr fr = Fr::Pure(7);
  for (int i = 1; i < depth; ++i) fr = Fr::Free_(platform::Identity<Fr>{std::move(fr)});
  const UPath leaf = UPath::fromList(std::vector<platform::Unit>(depth - 1));
  EXPECT_EQ(k::lookup(leaf, k::mapWithKey(level, fr)), std::optional<int>(7 + depth - 1));
  const auto fr1 = k::traverseWithKey1([&level](const UPath& p, int x) { return platform::Identity<int>{level(p, x)}; }, fr);
  EXPECT_EQ(k::lookup(leaf, fr1.runIdentity), std::optional<int>(7 + depth - 1));
}

}  // namespace
