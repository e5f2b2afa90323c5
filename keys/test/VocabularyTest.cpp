// The functor vocabulary used by the keyed containers: Apply, Foldable1, Traversable1,
// WrappedMonad, ZipList, ReaderT, Free and Cofree, the Seq index operations and the container
// functor instances.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Functor/Containers.hpp"
#include "Platform/Functor/Free.hpp"
#include "Platform/Functor/ReaderT.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Functor/WrappedMonad.hpp"
#include "Platform/Functor/ZipList.hpp"

namespace {
using namespace platform;

TEST(Semigroupoid, ApplyFoldable1Traversable1) {
  // The elements 1, 2 and 3 become b, c and d, so the expected text shows both the mapping and the
  // left-to-right order.
  NonEmpty<int> ne{1, {2, 3}};
  EXPECT_EQ(foldMap1([](int x) { return std::string(1, char('a' + x)); }, ne), "bcd");
  // Const over a semigroup that is not a monoid is an Apply, not an Applicative.
  static_assert(ApplyFunctor<ConstBrand<NonEmpty<int>>> && !Applicative<ConstBrand<NonEmpty<int>>>);
  // Each x yields the pair of entries {x, x}, a head and a one-element tail. Const carries no
  // mapped container, so what remains is the three pairs appended in order: 1, 1, 2, 2, 3, 3.
  auto c = traverse1([](int x) { return Const<NonEmpty<int>, int>{NonEmpty<int>{x, {x}}}; }, ne);
  EXPECT_EQ(c.getConst, (NonEmpty<int>{1, {1, 2, 2, 3, 3}}));
  auto o = traverse1([](int x) { return std::optional<int>(x * 2); }, ne);
  EXPECT_EQ(o, (std::optional<NonEmpty<int>>(NonEmpty<int>{2, {4, 6}})));
  // The first function handles the int half and the second the char half, joined first to second:
  // "4" then "z".
  EXPECT_EQ(bifoldMap1([](int x) { return std::to_string(x); }, [](char y) { return std::string(1, y); }, std::pair<int, char>{4, 'z'}), "4z");
  // Both values must be present; the result then keeps the right one.
  EXPECT_EQ(apFRight(std::optional<int>(1), std::optional<int>(2)), std::optional<int>(2));
}

TEST(WrappedMonad, ListMonadKeepsBranchesApart) {
  // Two choices for each of two elements give 2 * 2 = 4 results. The first element's choice varies
  // slowest, so both lists starting with 1 come before those starting with -1.
  auto r = traverse([](int x) { return wrapMonad(std::vector<int>{x, -x}); }, std::vector<int>{1, 2});
  EXPECT_EQ(r.unwrapMonad, (std::vector<std::vector<int>>{{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}));
}

TEST(ZipListReaderT, Instances) {
  ZipList<int> z{{1, 2}};
  EXPECT_EQ(fmap([](int x) { return x + 1; }, z), (ZipList<int>{{2, 3}}));
  // fmap left z as it was, so the sum is 1 + 2 and not 2 + 3.
  EXPECT_EQ(sum(z), 3);
  ReaderT<int, VectorBrand, int> r{[](int e) { return std::vector<int>{e, e + 1}; }};
  // Running the mapped reader with 3 gives {3, 4} first, and the function then applies to each
  // result inside the vector.
  EXPECT_EQ(fmap([](int x) { return x * 10; }, r)(3), (std::vector<int>{30, 40}));
}

TEST(FreeCofree, InstancesAndDeepDestruction) {
  using T = Free<VectorBrand, int>;
  // The leaves sit at depths 1 and 2, so the flattened order below cannot come from reading level
  // by level with equal depths.
  T t = T::Free_({T::Pure(1), T::Free_({T::Pure(2), T::Pure(3)})});
  EXPECT_EQ(toList(fmap([](int x) { return x * 2; }, t)), (std::vector<int>{2, 4, 6}));
  auto tr = traverse([](int x) { return std::optional<int>(x); }, t);
  // A fatal check, because the next line dereferences the optional.
  ASSERT_TRUE(tr.has_value());
  EXPECT_EQ(*tr, t);
  using C = Cofree<VectorBrand, int>;
  // Every node carries a label here, not just the leaves. A label comes before those of its
  // children, so 3 precedes 4.
  C c(1, {C(2, {}), C(3, {C(4, {})})});
  EXPECT_EQ(toList(c), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(foldMap1([](int x) { return std::to_string(x); }, c), "1234");
  // A million levels: built and destroyed without nested destructor calls.
  T deep = T::Pure(0);
  C deepC(0, {});
  // Nothing is asserted after this loop: the test passes when building the values and destroying
  // them at the end of the scope do not exhaust the stack.
  for (int i = 0; i < 1000000; ++i) {
    deep = T::Free_({deep});
    deepC = C(i, {deepC});
  }
}

TEST(SeqIndex, Operations) {
  Seq<int> s{10, 20, 30};
  EXPECT_EQ(s.lookup(1), std::optional<int>(20));
  // Valid positions are 0 to 2. Below and above that range lookup gives an empty optional, whereas
  // at() further down throws.
  EXPECT_EQ(s.lookup(-1), std::nullopt);
  EXPECT_EQ(s.lookup(3), std::nullopt);
  EXPECT_EQ(s.adjust_([](int x) { return x + 1; }, 2), (Seq<int>{10, 20, 31}));
  // An index past the end changes nothing.
  EXPECT_EQ(s.adjust_([](int x) { return x + 1; }, 5), s);
  EXPECT_EQ(s.mapWithIndex([](std::int64_t i, int x) { return x + int(i); }), (Seq<int>{10, 21, 32}));
  // The accumulator holds the text of the later elements, so each step writes its own text in
  // front of it and the result reads in index order.
  EXPECT_EQ(s.foldrWithIndex([](std::int64_t i, int x, std::string acc) { return std::to_string(i) + ":" + std::to_string(x) + " " + acc; }, std::string()),
            "0:10 1:20 2:30 ");
  // The result has the length of the shorter side: 30 has no partner and is dropped.
  EXPECT_EQ(s.zipWith([](int a, int b) { return a + b; }, Seq<int>{1, 2}), (Seq<int>{11, 22}));
  try {
    (void)s.at(3);
    // Reached only when at(3) returns instead of throwing.
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "index out of bounds in call to: index 3 (length 3)");
  }
}

TEST(ContainerFunctors, TreeMapArrayDeepTree) {
  Tree<int> t = makeNode(1, {makeNode(2, {makeNode(3)}), makeNode(4)});
  EXPECT_EQ(fmap([](int x) { return x * 10; }, t).flatten(), (std::vector<int>{10, 20, 30, 40}));
  std::vector<int> seen;
  // Identity adds no effect of its own, so seen records just the order in which the elements are
  // visited.
  auto tr = traverse([&seen](int x) { seen.push_back(x); return Identity<int>{x}; }, t);
  EXPECT_EQ(tr.runIdentity, t);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(foldMap1([](int x) { return std::to_string(x); }, t), "1234");
  // Entries are listed by key, not as written: a gives 1 + 1 = 2 before b gives 2 + 1 = 3.
  Map<std::string, int> m{{"b", 2}, {"a", 1}};
  EXPECT_EQ(toList(fmap([](int x) { return x + 1; }, m)), (std::vector<int>{2, 3}));
  // The bounds are inclusive, so 1 to 3 holds three elements.
  Array<std::int64_t, int> a({1, 3}, {5, 6, 7});
  EXPECT_EQ(fmap([](int x) { return x - 5; }, a).elems(), (std::vector<int>{0, 1, 2}));
  // A million levels deep: mapped and traversed by loops.
  Tree<int> deep(0);
  // Starting at 1 adds 999999 levels above the first node: a million nodes in all, with root label
  // 999999.
  for (int i = 1; i < 1000000; ++i) {
    std::vector<Tree<int>> child;
    // The old tree moves into the child list before deep is assigned again; a braced list would
    // copy it at every level.
    child.push_back(std::move(deep));
    deep = Tree<int>(i, std::move(child));
  }
  auto mapped = fmap([](int x) { return x + 1; }, deep);
  EXPECT_EQ(mapped.rootLabel, 1000000);
  EXPECT_EQ(length(deep), 1000000);
}

}  // namespace
