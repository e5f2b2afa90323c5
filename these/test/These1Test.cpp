// These1 over two functors: comparison, text forms, reading, deep evaluation, and the
// functor, fold and traversal instances.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Functor/These.hpp"
#include "FatalText.hpp"

namespace {

using data::functor::these::That1;
using data::functor::these::These1;
using data::functor::these::These1_;
using data::functor::these::This1;
using platform::Ordering;
using VB = platform::VectorBrand;
using V = std::vector<std::int64_t>;
using T = These1<VB, VB, std::int64_t>;
using NB = platform::NonEmptyBrand;
using NE = platform::NonEmpty<std::int64_t>;
using TN = These1<NB, NB, std::int64_t>;
using LB = platform::LazyListBrand;
using LL = platform::LazyList<std::int64_t>;

// The three builders fix both functors to vectors and the element type to std::int64_t, so a test
// can pass plain brace lists. Returning T converts the single-constructor struct to the sum type
// that the platform functions are called on.
T this1(V p) { return This1<VB, VB, std::int64_t>{std::move(p)}; }
T that1(V q) { return That1<VB, VB, std::int64_t>{std::move(q)}; }
T these1(V p, V q) { return These1_<VB, VB, std::int64_t>{std::move(p), std::move(q)}; }

TEST(These1Order, ConstructorsFirstLeftPartsDecide) {
  // The constructors rank This1, then That1, then These1, ahead of any content: this1({9, 9}) is
  // below that1({}) although its list is longer and its values larger.
  EXPECT_EQ(compare(this1({9, 9}), that1({})), Ordering::LT);
  EXPECT_EQ(compare(that1({9}), these1({}, {})), Ordering::LT);
  // The left parts tie at [1], so the right parts decide: [5] against [4] gives GT.
  EXPECT_EQ(compare(these1({1}, {5}), these1({1}, {4})), Ordering::GT);
  EXPECT_TRUE(this1({1}) < this1({2}) && these1({1}, {}) <= these1({1}, {}) && that1({2}) > that1({1}));
  EXPECT_EQ(these1({1}, {2}), these1({1}, {2}));
  EXPECT_NE(this1({1}), these1({1}, {}));
  const T a = this1({1}), b = this1({1});
  // Equal values can't show which argument came back, so addresses are compared. This needs two
  // named objects and a max and min that return references.
  EXPECT_EQ(&max(a, b), &b);
  EXPECT_EQ(&min(a, b), &a);

  // Left parts that differ decide without the right parts: a failing right part is never read.
  using TL = These1<LB, LB, std::int64_t>;
  // Forcing this list throws, so a comparison that reached the right parts would end the test with
  // an exception instead of a wrong value.
  const LL failing = LL::defer([]() -> LL { throw std::runtime_error("right part"); });
  const TL x = These1_<LB, LB, std::int64_t>{LL::fromRange({1}), failing};
  const TL y = These1_<LB, LB, std::int64_t>{LL::fromRange({2}), failing};
  EXPECT_EQ(platform::compare1(x, y), Ordering::LT);
  EXPECT_FALSE(platform::eq1(x, y));
  // One non-empty part settles the answer, so null must also leave the failing right part
  // unforced.
  EXPECT_FALSE(platform::null(x));  // the left part is not empty
}

TEST(These1Text, ShowAndReadBack) {
  struct Case { T value; int d; std::string text; };
  const Case cases[] = {
      {these1({1}, {2, 3}), 0, "These1 [1] [2,3]"},
      {these1({1}, {2, 3}), 11, "(These1 [1] [2,3])"},
      {this1({4}), 0, "This1 [4]"},
      {that1({}), 11, "(That1 [])"},
  };
  // Each case goes through the plain and the lifted printer and back through both readers at the
  // same precedence. The size assertion comes before r[0] is read, because an empty parse list
  // would make that access undefined.
  for (const auto& c : cases) {
    std::string out;
    platform::showsPrec(c.d, c.value, out);
    EXPECT_EQ(out, c.text);
    std::string lifted;
    platform::showsPrec1(c.d, c.value, lifted);
    EXPECT_EQ(lifted, c.text);
    auto r = platform::readsPrec<T>(c.d, c.text);
    ASSERT_EQ(r.size(), 1u) << c.text;
    EXPECT_EQ(r[0].first, c.value);
    EXPECT_EQ(r[0].second, "");
    auto r1 = platform::readPrecToS(platform::readPrec1<data::functor::these::These1Brand<VB, VB>, std::int64_t>(), c.d, c.text);
    ASSERT_EQ(r1.size(), 1u) << c.text;
    EXPECT_EQ(r1[0].first, c.value);
  }
  // Extra parentheses around a value are accepted when reading, though the printer doesn't produce
  // them at precedence 0.
  EXPECT_EQ(platform::readMaybe<T>("((These1 [1] [2]))"), these1({1}, {2}));
  // Precedence 11 is that of a constructor argument, where an unparenthesised application must be
  // rejected.
  EXPECT_TRUE(platform::readsPrec<T>(11, "This1 [4]").empty());
  // In turn: a missing second argument, a name running on into another letter, a lower-case name,
  // and the constructor name of the two-value type.
  for (const char* bad : {"These1 [1]", "This1x [1]", "this1 [1]", "These [1] [2]"})
    EXPECT_EQ(platform::readMaybe<T>(bad), std::nullopt) << bad;
  EXPECT_EQ(platform::show(std::vector<T>{this1({1}), that1({2})}), "[This1 [1],That1 [2]]");
}

TEST(These1Folds, ListParts) {
  const T t = these1({1, 2}, {3});
  EXPECT_EQ(platform::toList(t), (V{1, 2, 3}));
  EXPECT_EQ(platform::length(t), 3);
  EXPECT_FALSE(platform::null(t));
  EXPECT_TRUE(platform::null(these1({}, {})));
  // The fold crosses from the left part into the right one and nests to the right: 1 - (2 - 3) is
  // 2, while a left fold would give (1 - 2) - 3 = -4.
  EXPECT_EQ(platform::foldr1([](std::int64_t a, std::int64_t b) { return a - b; }, t), 1 - (2 - 3));
  EXPECT_EQ(platform::sum(t), 6);
  EXPECT_EQ(platform::maximum(that1({5})), 5);
  // A These1 of two empty vectors has no elements, so it fails like an empty This1 or That1. The
  // constructor alone doesn't guarantee an element here.
  EXPECT_EQ(fatalText([] { (void)platform::maximum(these1({}, {})); }), "maximum: empty structure");
  EXPECT_EQ(fatalText([] { (void)platform::minimum(this1({})); }), "minimum: empty structure");
  EXPECT_EQ(fatalText([] { (void)platform::foldl1(std::minus<>{}, that1({})); }), "foldl1: empty structure");
  // An empty left part is skipped and the minimum comes from the right part.
  EXPECT_EQ(platform::minimum(these1({}, {4, 2, 7})), 2);
  auto single = [](std::int64_t x) { return V{x}; };
  EXPECT_EQ(platform::foldMap(single, t), (V{1, 2, 3}));
}

TEST(These1Folds, NonEmptyParts) {
  const TN t = These1_<NB, NB, std::int64_t>{NE{1, {2}}, NE{3, {4}}};
  namespace f1 = platform::foldable1;
  EXPECT_EQ(f1::head(t), 1);
  EXPECT_EQ(f1::last(t), 4);
  // The first function turns the last element, 4, into the starting result; minus then combines
  // leftwards: 3 - 4 = -1, 2 - (-1) = 3, 1 - 3 = -2.
  EXPECT_EQ(f1::foldrMap1([](std::int64_t x) { return x; }, std::minus<>{}, t), 1 - (2 - (3 - 4)));
  EXPECT_EQ(f1::toNonEmpty(t), (NE{1, {2, 3, 4}}));
  EXPECT_EQ(f1::maximum(t), 4);
  // With non-empty parts a That1 alone still has a first element, so these folds need no failure
  // case.
  EXPECT_EQ(f1::minimum(TN(That1<NB, NB, std::int64_t>{NE{3, {1, 2}}})), 1);
  EXPECT_EQ(f1::foldMap1([](std::int64_t x) { return V{x}; }, t), (V{1, 2, 3, 4}));
  EXPECT_EQ(f1::head(TN(That1<NB, NB, std::int64_t>{NE{7, {}}})), 7);
}

TEST(These1Traversal, FunctorAndTraverse) {
  auto inc = [](std::int64_t x) { return x + 1; };
  EXPECT_EQ(platform::fmap(inc, these1({1}, {2})), these1({2}, {3}));
  EXPECT_EQ(platform::fmap(inc, that1({0})), that1({1}));
  // The shape stays: a This1 of two elements becomes a This1 of two zeros.
  EXPECT_EQ(platform::replaceAll(std::int64_t{0}, this1({5, 6})), this1({0, 0}));
  // Fails on 2 and multiplies anything else by ten, so a single failing element in the right part
  // must empty the whole result.
  auto notTwo = [](std::int64_t x) { return x == 2 ? std::nullopt : std::optional(x * 10); };
  EXPECT_EQ(platform::traverse(notTwo, these1({1}, {2})), std::nullopt);
  EXPECT_EQ(platform::traverse(notTwo, these1({1}, {3})), std::optional(these1({10}, {30})));
  // Left part's effects first.
  auto two = [](std::int64_t x) { return V{x, -x}; };
  EXPECT_EQ(platform::traverse(two, these1({1}, {2})),
            (std::vector<T>{these1({1}, {2}), these1({1}, {-2}), these1({-1}, {2}), these1({-1}, {-2})}));
}

TEST(These1Deep, LeftPartBeforeRightPart) {
  using LI = platform::Lazy<std::int64_t>;
  using VL = These1<VB, VB, LI>;
  // The suspended elements note their number when forced, which makes the evaluation order visible
  // as {1, 2}.
  std::vector<int> order;
  const VL t = These1_<VB, VB, LI>{{LI::defer([&] { order.push_back(1); return std::int64_t{1}; })},
                                   {LI::defer([&] { order.push_back(2); return std::int64_t{2}; })}};
  platform::rnf(t);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  order.clear();
  // A fresh value is needed for the lifted form, because a Lazy that was already forced would not
  // run its function and note its number again.
  const VL u = These1_<VB, VB, LI>{{LI::defer([&] { order.push_back(1); return std::int64_t{1}; })},
                                   {LI::defer([&] { order.push_back(2); return std::int64_t{2}; })}};
  auto r = [](const LI& x) { (void)x.force(); };
  platform::liftRnf(r, u);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
