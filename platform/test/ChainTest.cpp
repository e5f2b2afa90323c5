// Composition of functions that shares what it extends: fmap over functions, function arrows,
// Kleisli arrows, Endo and the pointwise semigroup of functions. A million layers are built,
// run and dropped on a small stack, and the copies of the composed functions are counted at
// two sizes.
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Functor/Arrow.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Monoid.hpp"

namespace platform {
namespace chain_test {
using IntFn = std::function<int(int)>;
constexpr int million = 1000000;

// Adds one; counts how often a value of it is copied.
struct CountedInc {
  static inline long copies = 0;
  CountedInc() = default;
  CountedInc(const CountedInc&) { ++copies; }
  CountedInc(CountedInc&&) noexcept = default;
  int operator()(int x) const { return x + 1; }
};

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

TEST(Chain, PointwiseAppendCopiesNoFunctionBeneath) {
  // (f <> g)(e) = f(e) <> g(e); appending to a sum shares it.
  using SFn = std::function<Sum<int>(int)>;
  struct CountedSum {
    Sum<int> operator()(int x) const { return {x}; }
  };
  const auto copiesFor = [](int n) {
    CountedInc::copies = 0;
    SFn f = [c = CountedInc{}](int x) { return Sum<int>{c(x)}; };
    for (int i = 0; i < n; ++i) f = mappend(f, SFn(CountedSum{}));
    EXPECT_EQ(f(1).getSum, 2 + n);
    return CountedInc::copies;
  };
  // Running the sum calls each function from the one above it, so the sizes stay small.
  EXPECT_LE(copiesFor(1000), copiesFor(250) + 4);
}

}  // namespace chain_test
}  // namespace platform
