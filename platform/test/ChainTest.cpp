// Composition of functions that shares what it extends: fmap over functions, function arrows,
// Kleisli arrows, Endo, the pointwise semigroup of functions (also over arguments that cannot
// be copied) and the reader's fmap. A million layers are built,
// run and dropped on a small stack, and the copies of the composed functions are counted at
// two sizes.
#include <gtest/gtest.h>

#include <FamilyTest/Counted.hpp>
#include <FamilyTest/SmallStack.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Functor/Arrow.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Functor/ReaderT.hpp"
#include "Platform/Monoid.hpp"

namespace platform {
namespace chain_test {
using IntFn = std::function<int(int)>;
constexpr int million = 1000000;

using family_test::CountedInc;

// Each way of stacking n layers over a function that adds one; every layer adds one.
struct Layering {
  const char* name;
  IntFn (*layer)(IntFn, int n);
};
const Layering layerings[] = {
    {"fmap", [](IntFn f, int n) {
       for (int i = 0; i < n; ++i) f = fmap(CountedInc{}, f);
       return f;
     }},
    {"andThen", [](IntFn f, int n) {
       for (int i = 0; i < n; ++i) f = arrow::andThen(f, IntFn(CountedInc{}));
       return f;
     }},
    {"dot, new layers first", [](IntFn f, int n) {
       for (int i = 0; i < n; ++i) f = arrow::dot(f, IntFn(CountedInc{}));
       return f;
     }},
    {"Endo", [](IntFn f, int n) {
       Endo<int> e{std::move(f)};
       for (int i = 0; i < n; ++i) e = mappend(Endo<int>{CountedInc{}}, e);
       return e.appEndo;
     }},
    {"Endo, new layers first", [](IntFn f, int n) {
       Endo<int> e{std::move(f)};
       for (int i = 0; i < n; ++i) e = mappend(e, Endo<int>{CountedInc{}});
       return e.appEndo;
     }},
};
const IntFn inc = [](int x) { return x + 1; };

TEST(Chain, AMillionLayersBuildRunAndDropOnASmallStack) {
  for (const auto& l : layerings) {
    SCOPED_TRACE(l.name);
    family_test::onSmallStack([&] {
      IntFn f = l.layer(inc, million);
      EXPECT_EQ(f(0), million + 1);
      IntFn copy = f;  // one more reference; dropping both frees the chain once
      EXPECT_EQ(copy(1), million + 2);
    });
  }
}

TEST(Chain, LayersCopyNothingBeneathThem) {
  // Copies of the layers' own functions grow with the layers, not with their square.
  for (const auto& l : layerings) {
    SCOPED_TRACE(l.name);
    const auto copiesFor = [&](int n) {
      CountedInc::copies = 0;
      IntFn f = l.layer(inc, n);
      EXPECT_EQ(f(0), n + 1);
      return CountedInc::copies;
    };
    const long small = copiesFor(1000);
    const long large = copiesFor(4000);
    EXPECT_LE(large, 4 * small + 4);
  }
}

TEST(Chain, AVersionKeptAndExtendedTwiceStaysApart) {
  // The chain beneath is shared, never changed: both extensions and the original still run.
  IntFn base = fmap([](int x) { return x * 10; }, inc);
  IntFn plusOne = fmap([](int x) { return x + 1; }, base);
  IntFn twice = arrow::andThen(base, IntFn([](int x) { return x * 2; }));
  IntFn before = arrow::dot(base, IntFn([](int x) { return x - 1; }));
  EXPECT_EQ(base(1), 20);
  EXPECT_EQ(plusOne(1), 21);
  EXPECT_EQ(twice(1), 40);
  EXPECT_EQ(before(1), 10);
  // A composition of two chains runs the right one first.
  EXPECT_EQ(arrow::dot(plusOne, twice)(1), 411);
}

TEST(Chain, ShortAndLongCompositionsRunTheirStepsInOrder) {
  // A few layers nest as closures, more go into the shared tree; composing any two of them, in
  // either order and either way round, runs every step once, in order.
  struct Built {
    IntFn f;
    std::vector<int> steps;  // in the order they run
  };
  const auto stepOf = [](int k) { return [k](int x) { return (x * 3 + k) % 1000003; }; };
  const auto expected = [](const std::vector<int>& steps, int x) {
    for (int k : steps) x = (x * 3 + k) % 1000003;
    return x;
  };
  // n layers added after (fmap) or before (dot) a first step.
  const auto build = [&](int n, bool after, int first) {
    Built b{IntFn(stepOf(first)), {first}};
    for (int i = 1; i <= n; ++i) {
      const int k = first + i;
      if (after) {
        b.f = fmap(stepOf(k), std::move(b.f));
        b.steps.push_back(k);
      } else {
        b.f = arrow::dot(std::move(b.f), IntFn(stepOf(k)));
        b.steps.insert(b.steps.begin(), k);
      }
    }
    return b;
  };
  const int sizes[] = {0, 3, 15, 16, 17, 40};
  for (int na : sizes)
    for (int nb : sizes)
      for (bool afterA : {true, false})
        for (bool afterB : {true, false}) {
          SCOPED_TRACE(testing::Message() << na << (afterA ? " after, " : " before, ") << nb << (afterB ? " after" : " before"));
          const Built a = build(na, afterA, 100), b = build(nb, afterB, 200);
          std::vector<int> ab = a.steps;
          ab.insert(ab.end(), b.steps.begin(), b.steps.end());
          EXPECT_EQ(arrow::andThen(a.f, b.f)(7), expected(ab, 7));
          EXPECT_EQ(arrow::dot(b.f, a.f)(7), expected(ab, 7));
          EXPECT_EQ(a.f(7), expected(a.steps, 7));  // still itself
        }
}

// Functions of an argument passed by reference whose type cannot be copied: a million maps over
// them, after and before, built, run and dropped on a small stack.
TEST(Chain, AMillionMapsOverAnArgumentThatCannotBeCopied) {
  using P = std::unique_ptr<int>;
  using PFn = std::function<int(const P&)>;
  family_test::onSmallStack([&] {
    const P one = std::make_unique<int>(1);
    PFn after = [](const P& p) { return *p; };
    for (int i = 0; i < million; ++i) after = fmap(inc, after);
    EXPECT_EQ(after(one), million + 1);
    const std::function<const P&(const P&)> same = [](const P& p) -> const P& { return p; };
    PFn before = [](const P& p) { return *p; };
    for (int i = 0; i < million; ++i) before = arrow::dot(before, same);
    EXPECT_EQ(before(one), 1);
  });
}

TEST(Chain, KleisliCompositionAtAMillion) {
  using K = Kleisli<OptionalBrand, int, int>;
  const K step{[](int x) { return x < 0 ? std::optional<int>() : std::optional<int>(x + 1); }};
  family_test::onSmallStack([&] {
    K after = step;   // new layers after
    K before = step;  // new layers before
    for (int i = 0; i < million; ++i) {
      after = arrow::andThen(after, step);
      before = arrow::dot(before, step);
    }
    EXPECT_EQ(after(0), std::optional<int>(million + 1));
    EXPECT_EQ(before(0), std::optional<int>(million + 1));
    EXPECT_EQ(after(-1), std::nullopt);
  });
  // Composed in a tree, the steps still run in order.
  const K dbl{[](int x) { return std::optional<int>(x * 2); }};
  EXPECT_EQ(arrow::andThen(arrow::andThen(step, dbl), arrow::andThen(dbl, step))(1), std::optional<int>(9));
}

// A run of consecutive numbers, and whether the parts it was appended from were in order.
struct Span {
  int first, last;
  bool inOrder;
};
}  // namespace chain_test
template <>
struct SemigroupInstance<chain_test::Span> {
  static chain_test::Span sappend(chain_test::Span a, chain_test::Span b) { return {a.first, b.last, a.inOrder && b.inOrder && a.last + 1 == b.first}; }
};
namespace chain_test {

TEST(PointwiseSum, AMillionBuildRunAndDropOnASmallStack) {
  // (f <> g)(e) = f(e) <> g(e): sums nested to the left, to the right and through mconcat run in
  // the chain's loop, each function once, in order.
  using RFn = std::function<Span(int)>;
  const auto term = [](int k) { return RFn([k](int x) { return Span{x + k, x + k, true}; }); };
  family_test::onSmallStack([&] {
    RFn left = term(0);
    for (int i = 1; i < million; ++i) left = mappend(std::move(left), term(i));
    const Span l = left(1);
    EXPECT_TRUE(l.inOrder && l.first == 1 && l.last == million);
  });
  family_test::onSmallStack([&] {
    RFn right = term(0);
    for (int i = 1; i < million; ++i) right = mappend(term(-i), std::move(right));
    const Span r = right(1);
    EXPECT_TRUE(r.inOrder && r.first == 2 - million && r.last == 1);
  });
  family_test::onSmallStack([&] {
    using SFn = std::function<Sum<std::int64_t>(int)>;
    EXPECT_EQ(mconcat(std::vector<SFn>(million, SFn([](int x) { return Sum<std::int64_t>{x}; })))(3).getSum, 3 * std::int64_t(million));
  });
  // Sums of sums, joined either way round.
  using LFn = std::function<std::vector<int>(int)>;
  const auto list = [](int k) { return LFn([k](int x) { return std::vector<int>{x + k}; }); };
  const LFn ab = mappend(list(1), list(2)), cd = mappend(list(3), list(4));
  EXPECT_EQ(mappend(ab, cd)(0), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(mappend(cd, ab)(0), (std::vector<int>{3, 4, 1, 2}));
  EXPECT_EQ(mappend(list(0), mappend(ab, cd))(0), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(PointwiseSum, AppendCopiesNoFunctionBeneath) {
  // Appending to a sum shares it: the copies of the terms grow with the terms, whichever side
  // the new term goes, and running copies none of them.
  using SFn = std::function<Sum<int>(int)>;
  const auto termOf = [] { return SFn([c = CountedInc{}](int x) { return Sum<int>{c(x)}; }); };
  for (bool newFirst : {false, true}) {
    SCOPED_TRACE(newFirst ? "new terms first" : "new terms last");
    const auto copiesFor = [&](int n) {
      CountedInc::copies = 0;
      SFn f = termOf();
      for (int i = 0; i < n; ++i) f = newFirst ? mappend(termOf(), f) : mappend(f, termOf());
      EXPECT_EQ(f(1).getSum, 2 * (n + 1));
      return CountedInc::copies;
    };
    const long small = copiesFor(1000);
    const long large = copiesFor(4000);
    EXPECT_LE(large, 4 * small + 4);
  }
}

// Forks over an argument passed by reference whose type cannot be copied: the branches read
// the one object through its pointer box, so sums of such functions are chains like the others.
using P = std::unique_ptr<int>;
using PSum = std::function<Sum<std::int64_t>(const P&)>;
const auto readP = [](const P& p) { return Sum<std::int64_t>{*p}; };

TEST(PointwiseSum, AMillionOverAnArgumentThatCannotBeCopied) {
  // Each shape on its own, dropped before the next is built.
  const P two = std::make_unique<int>(2);
  family_test::onSmallStack([&] {
    PSum left = readP;
    for (int i = 1; i < million; ++i) left = mappend(left, PSum(readP));
    EXPECT_EQ(left(two).getSum, 2 * std::int64_t(million));
  });
  family_test::onSmallStack([&] {
    PSum right = readP;
    for (int i = 1; i < million; ++i) right = mappend(PSum(readP), right);
    EXPECT_EQ(right(two).getSum, 2 * std::int64_t(million));
  });
  family_test::onSmallStack([&] { EXPECT_EQ(mconcat(std::vector<PSum>(million, PSum(readP)))(two).getSum, 2 * std::int64_t(million)); });
  // The other forks: a join with the argument itself, and a jump to the function a result gives.
  using PInt = std::function<int(const P&)>;
  const PInt deref = [](const P& p) { return *p; };
  family_test::onSmallStack([&] {
    PInt with = deref;
    for (int i = 1; i < million; ++i) with = chain::withArgument<int>(std::move(with), [](int x, const P& p) { return x + *p; });
    EXPECT_EQ(with(two), 2 * million);
  });
  family_test::onSmallStack([&] {
    PInt jumped = deref;
    for (int i = 1; i < million; ++i) jumped = chain::bindArgument<int>(std::move(jumped), [](int x) { return PInt([x](const P& p) { return x + *p; }); });
    EXPECT_EQ(jumped(two), 2 * million);
  });
}

TEST(PointwiseSum, AppendOverAnArgumentThatCannotBeCopiedCopiesNoTermBeneath) {
  // f = f <> g shares f: the copies of the terms grow with the terms, not with their square.
  const auto termOf = [] { return PSum([c = CountedInc{}](const P& p) { return Sum<std::int64_t>{c(*p)}; }); };
  const auto copiesFor = [&](int n) {
    CountedInc::copies = 0;
    const P zero = std::make_unique<int>(0);
    PSum f = termOf();
    for (int i = 0; i < n; ++i) f = mappend(f, termOf());
    EXPECT_EQ(f(zero).getSum, n + 1);
    return CountedInc::copies;
  };
  const long small = copiesFor(1000);
  const long large = copiesFor(4000);
  EXPECT_LE(large, 4 * small + 4);
}

TEST(MoveOnlyChain, ValuesThatCanOnlyMoveAreBoxedToo) {
  // A function into a unique_ptr mapped a million times is a chain like any other: built, run
  // and dropped in a loop.
  using PFn = std::function<std::unique_ptr<int>(int)>;
  family_test::onSmallStack([&] {
    PFn f = [](int x) { return std::make_unique<int>(x); };
    for (int i = 0; i < million; ++i)
      f = fmap([](std::unique_ptr<int> p) {
        ++*p;
        return p;
      }, std::move(f));
    EXPECT_EQ(*f(1), million + 1);
    // and as the argument too
    std::function<int(std::unique_ptr<int>)> g = [](std::unique_ptr<int> p) { return *p; };
    for (int i = 0; i < million; ++i) g = fmap([](int x) { return x + 1; }, std::move(g));
    EXPECT_EQ(g(std::make_unique<int>(2)), million + 2);
  });
}

TEST(ReaderTChain, FmapAtAMillionCopiesNothingBeneath) {
  using R = ReaderT<int, OptionalBrand, int>;
  family_test::onSmallStack([&] {
    R r{[](int e) { return std::optional<int>(e); }};
    for (int i = 0; i < million; ++i) r = fmap([](int x) { return x + 1; }, r);
    EXPECT_EQ(r(5), std::optional<int>(million + 5));
  });
  const auto copiesFor = [](int n) {
    CountedInc::copies = 0;
    R r{[](int e) { return std::optional<int>(e); }};
    for (int i = 0; i < n; ++i) r = fmap(CountedInc{}, r);
    EXPECT_EQ(r(0), std::optional<int>(n));
    return CountedInc::copies;
  };
  const long small = copiesFor(1000);
  const long large = copiesFor(4000);
  EXPECT_LE(large, 4 * small + 4);
}

}  // namespace chain_test
}  // namespace platform
