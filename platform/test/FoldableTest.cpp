/*
 * Checks the folds of the platform library against results worked out by hand or with standard
 * algorithms. A shared helper runs nearly the whole set of operations on one structure and
 * compares them with a plain vector of its expected elements, so a new instance needs just one
 * more call. The other tests cover what that helper cannot see: error texts, ties, wrapping, how
 * much of a lazy list gets produced, the order of effects, and long inputs. Near the end, two
 * local structures are given one fold method each and go through the same helper, which exercises
 * the defaults.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Foldable.hpp"
#include "Platform/Traversable.hpp"
#include "Failures.hpp"

namespace {
using namespace platform;
using platform_test::fatalText;


// Every operation on one structure, against its elements listed by hand.
template <class T>
void expectFoldsMatch(const T& t, const std::vector<int>& xs) {
  // Many structures share the assertions below, so the trace adds the expected elements to a
  // failure message to show which case broke.
  SCOPED_TRACE(::testing::PrintToString(xs));
  EXPECT_EQ(toList(t), xs);
  EXPECT_EQ(length(t), static_cast<std::int64_t>(xs.size()));
  EXPECT_EQ(null(t), xs.empty());
  // foldr associates to the right, foldl to the left: "(1(2(3.)))" against "(((.1)2)3)".
  std::string r = ".", l = ".";
  // Strings are used because this step is neither commutative nor associative: a wrong order or
  // grouping changes the text, where a sum would hide it.
  for (auto it = xs.rbegin(); it != xs.rend(); ++it) r = "(" + std::to_string(*it) + r + ")";
  for (int x : xs) l = "(" + l + std::to_string(x) + ")";
  EXPECT_EQ(foldr([](int x, std::string acc) { return "(" + std::to_string(x) + acc + ")"; }, std::string("."), t), r);
  EXPECT_EQ(foldl([](std::string acc, int x) { return "(" + acc + std::to_string(x) + ")"; }, std::string("."), t), l);
  EXPECT_EQ(foldl_([](std::string acc, int x) { return "(" + acc + std::to_string(x) + ")"; }, std::string("."), t), l);
  EXPECT_EQ(foldr_([](int x, std::string acc) { return "(" + std::to_string(x) + acc + ")"; }, std::string("."), t), r);
  EXPECT_EQ(foldMap([](int x) { return std::vector<int>{x, x}; }, t).size(), 2 * xs.size());
  // Starting at 0 and 1 also fixes what an empty structure must give for sum and product.
  int s = 0, p = 1;
  for (int x : xs) s += x, p *= x;
  EXPECT_EQ(sum(t), s);
  EXPECT_EQ(product(t), p);
  EXPECT_EQ(elem(2, t), std::find(xs.begin(), xs.end(), 2) != xs.end());
  EXPECT_EQ(any([](int x) { return x > 2; }, t), std::any_of(xs.begin(), xs.end(), [](int x) { return x > 2; }));
  EXPECT_EQ(all([](int x) { return x > 2; }, t), std::all_of(xs.begin(), xs.end(), [](int x) { return x > 2; }));
  // The first match in order counts, not the smallest: for {3, 1, 2} the answer is 3.
  EXPECT_EQ(find([](int x) { return x >= 2; }, t),
            [&]() -> std::optional<int> {
              for (int x : xs)
                if (x >= 2) return x;
              return std::nullopt;
            }());
  // These operations have no starting value and raise a fatal error on an empty structure; the
  // expected values would also dereference the end of an empty vector.
  if (!xs.empty()) {
    EXPECT_EQ(maximum(t), *std::max_element(xs.begin(), xs.end()));
    EXPECT_EQ(minimum(t), *std::min_element(xs.begin(), xs.end()));
    // Subtraction separates the two directions. For {3, 1, 2}, foldr1 gives 3 - (1 - 2) = 4, while
    // foldl1 below gives (3 - 1) - 2 = 0.
    EXPECT_EQ(foldr1([](int x, int acc) { return x - acc; }, t), [&] {
      int acc = xs.back();
      for (auto it = xs.rbegin() + 1; it != xs.rend(); ++it) acc = *it - acc;
      return acc;
    }());
    EXPECT_EQ(foldl1([](int acc, int x) { return acc - x; }, t), [&] {
      int acc = xs.front();
      for (auto it = xs.begin() + 1; it != xs.end(); ++it) acc -= *it;
      return acc;
    }());
  }
}

TEST(Foldable, InstancesAgreeWithTheirElements) {
  expectFoldsMatch(std::vector<int>{}, {});
  expectFoldsMatch(std::vector<int>{3, 1, 2}, {3, 1, 2});
  expectFoldsMatch(NonEmpty<int>{4, {2, 5}}, {4, 2, 5});
  expectFoldsMatch(std::optional<int>(), {});
  expectFoldsMatch(std::optional<int>(2), {2});
  expectFoldsMatch(Either<std::string, int>(Left(std::string("no"))), {});
  expectFoldsMatch(Either<std::string, int>(Right(3)), {3});
  // Only the second component is an element; the string is passed over, as is the 9 held by Const
  // below.
  expectFoldsMatch(std::pair<std::string, int>{"ignored", 5}, {5});
  expectFoldsMatch(Identity<int>{7}, {7});
  expectFoldsMatch(Const<int, int>{9}, {});
  expectFoldsMatch(Proxy<int>{}, {});
  expectFoldsMatch(Sum<int>{4}, {4});
  expectFoldsMatch(Down<int>{4}, {4});
  expectFoldsMatch(OptionalFirst<int>{std::nullopt}, {});
  expectFoldsMatch(OptionalLast<int>{6}, {6});
  expectFoldsMatch(LazyList<int>(), {});
  expectFoldsMatch(LazyList<int>::fromRange(std::vector<int>{5, 2, 8, 2}), {5, 2, 8, 2});
}

// The text names the operation that was called and stays the same whichever structure was empty.
TEST(Foldable, EmptyStructureTexts) {
  const std::vector<int> none;
  auto minus = [](int a, int b) { return a - b; };
  EXPECT_EQ(fatalText([&] { foldr1(minus, none); }), "foldr1: empty structure");
  EXPECT_EQ(fatalText([&] { foldl1(minus, none); }), "foldl1: empty structure");
  EXPECT_EQ(fatalText([&] { maximum(none); }), "maximum: empty structure");
  EXPECT_EQ(fatalText([&] { minimum(std::optional<int>()); }), "minimum: empty structure");
  EXPECT_EQ(fatalText([&] { maximum(LazyList<int>()); }), "maximum: empty structure");
}

// Ordering looks at key alone, so two values can tie and still be told apart by tag. Only <= is
// defined, so maximum and minimum must manage with that one operator.
struct Tagged {
  int key;
  char tag;
  bool operator<=(const Tagged& o) const { return key <= o.key; }
};

TEST(Foldable, MaximumKeepsLaterMinimumEarlier) {
  std::vector<Tagged> xs{{1, 'a'}, {3, 'b'}, {1, 'c'}, {3, 'd'}};
  EXPECT_EQ(maximum(xs).tag, 'd');
  EXPECT_EQ(minimum(xs).tag, 'a');
}

TEST(Foldable, BoolFoldsAndWrapping) {
  EXPECT_TRUE(and_(std::vector<bool>{}));
  EXPECT_FALSE(or_(std::vector<bool>{}));
  EXPECT_FALSE(and_(std::vector<bool>{true, false}));
  EXPECT_TRUE(or_(std::vector<bool>{false, true}));
  // The sum stays in the element type: 100 + 100 = 200 does not fit in 8 signed bits and wraps to
  // 200 - 256 = -56.
  EXPECT_EQ(sum(std::vector<std::int8_t>{100, 100}), -56);
  EXPECT_DOUBLE_EQ(product(std::vector<double>{0.5, 3.0}), 1.5);
}

// Counts how many cells of an infinite list were produced.
struct Counted {
  // The counter is shared because the generator keeps its own pointer to it, while the test reads
  // the same number from outside.
  std::shared_ptr<int> produced = std::make_shared<int>(0);
  LazyList<int> naturals() const {
    // Copying the pointer into a local lets the lambda capture it instead of this, so the list may
    // outlive the Counted object.
    auto p = produced;
    return LazyList<int>::generate([p, n = 0]() mutable -> std::optional<int> {
      ++*p;
      return n++;
    });
  }
};

TEST(Foldable, LazyFoldrStopsEarlyOnAnInfiniteList) {
  Counted c;
  auto xs = c.naturals();
  // any (> 4) as a lazy right fold: the rest is forced only while the element does not decide.
  Lazy<bool> found = foldr([](int x, Lazy<bool> rest) { return x > 4 || rest.force(); }, Lazy<bool>(false), xs);
  EXPECT_EQ(*c.produced, 0) << "building the fold forces nothing";
  EXPECT_TRUE(found.force());
  // The elements 0 to 4 do not decide and 5 does, which makes six cells.
  EXPECT_EQ(*c.produced, 6);
  // The first three elements, collected by a fold that drops the rest unforced.
  Lazy<std::vector<int>> firsts = foldr(
      [](int x, Lazy<std::vector<int>> rest) {
        std::vector<int> out{x};
        // 0 and 1 force the rest; 2 returns {2} without touching it. On the way back this becomes
        // {1, 2} and then {0, 1, 2}.
        if (x < 2) {
          const auto& more = rest.force();
          out.insert(out.end(), more.begin(), more.end());
        }
        return out;
      },
      Lazy<std::vector<int>>(std::vector<int>{}), xs);
  EXPECT_EQ(firsts.force(), (std::vector<int>{0, 1, 2}));
  // Walks with early exit also stop.
  EXPECT_TRUE(any([](int x) { return x == 10; }, xs));
  EXPECT_TRUE(elem(3, xs));
  EXPECT_FALSE(null(xs));
  EXPECT_EQ(find([](int x) { return x * x > 50; }, xs), std::optional<int>(8));
  EXPECT_FALSE(all([](int x) { return x < 20; }, xs));
  // The furthest walk is the last one, which stops at 20, so the cells 0 to 20 exist. The count is
  // not the sum of all the walks because they share xs and its produced cells are reused.
  EXPECT_EQ(*c.produced, 21);
}

TEST(Foldable, LazyFoldrOverFiniteStructures) {
  int calls = 0;
  auto step = [&calls](int x, Lazy<int> rest) {
    ++calls;
    return x == 0 ? 0 : x + rest.force();
  };
  Lazy<int> r = foldr(step, Lazy<int>(100), std::vector<int>{1, 2, 0, 4, 5});
  EXPECT_EQ(calls, 0);
  // The value is 1 + (2 + 0): the 0 answers without forcing its rest, so 4, 5 and the starting 100
  // play no part and step runs three times.
  EXPECT_EQ(r.force(), 3);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(foldr(step, Lazy<int>(100), std::vector<int>{1, 2}).force(), 103);
  // foldr' is strict even with a Lazy accumulator: every element is combined at once.
  calls = 0;
  Lazy<int> eager = foldr_([&calls](int x, Lazy<int> rest) { ++calls; return Lazy<int>(x + rest.force()); }, Lazy<int>(0),
                           std::vector<int>{1, 2, 3});
  // Checked before eager is forced, since forcing it first would hide a fold that had delayed the
  // calls.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(eager.force(), 6);
  // f may return the rest itself.
  EXPECT_EQ(foldr([](int, Lazy<int> rest) { return rest; }, Lazy<int>(7), NonEmpty<int>{1, {2}}).force(), 7);
}

TEST(Foldable, TraverseUnitRunsEffectsInOrder) {
  // A writer-like applicative: Const over a list records every effect.
  auto record = [](int x) { return Const<std::vector<int>, Unit>{{x, x * 10}}; };
  // Const carries no result, so combining two effects just appends their lists; with no elements,
  // the empty list remains.
  EXPECT_EQ(traverse_(record, std::vector<int>{1, 2, 3}).getConst, (std::vector<int>{1, 10, 2, 20, 3, 30}));
  EXPECT_EQ(for_(NonEmpty<int>{4, {5}}, record).getConst, (std::vector<int>{4, 40, 5, 50}));
  EXPECT_EQ(traverse_(record, std::vector<int>{}).getConst, std::vector<int>{});
  // Either stops at the first Left: later elements are not visited.
  std::vector<int> seen;
  auto check = [&seen](int x) -> Either<std::string, int> {
    // Recorded before the sign test, so the failing element shows up in seen as well.
    seen.push_back(x);
    if (x < 0) return Left("negative " + std::to_string(x));
    return Right(x);
  };
  auto r = mapM_(check, std::vector<int>{1, -2, 3, -4});
  ASSERT_TRUE(r.isLeft());
  EXPECT_EQ(r.fromLeft(), "negative -2");
  EXPECT_EQ(seen, (std::vector<int>{1, -2}));
  EXPECT_TRUE(mapM_(check, std::vector<int>{1, 2}).isRight());
  // The element values are dropped: success yields only unit, and one empty element empties the
  // whole result.
  EXPECT_EQ(sequenceA_(std::vector<std::optional<int>>{1, std::nullopt}), std::nullopt);
  EXPECT_EQ(sequenceA_(std::vector<std::optional<int>>{1, 2}), std::optional<Unit>(unit));
}

TEST(Foldable, MonadicFoldsAndConcatenation) {
  // foldlM threads the accumulator left to right and stops at the first failure.
  std::vector<int> seen;
  auto safeDiv = [&seen](int acc, int x) -> std::optional<int> {
    seen.push_back(x);
    if (x == 0) return std::nullopt;
    return acc / x;
  };
  EXPECT_EQ(foldlM(safeDiv, 100, std::vector<int>{2, 5}), std::optional<int>(10));
  seen.clear();
  // 100 / 2 = 50 is reached, then 0 fails, so 5 is never passed to safeDiv.
  EXPECT_EQ(foldlM(safeDiv, 100, std::vector<int>{2, 0, 5}), std::nullopt);
  EXPECT_EQ(seen, (std::vector<int>{2, 0}));
  // foldrM goes from the right; in the list monad every path is kept.
  auto paths = foldrM([](int x, int acc) { return std::vector<int>{acc * 10 + x, acc}; }, 0, std::vector<int>{1, 2});
  EXPECT_EQ(paths, (std::vector<int>{21, 2, 1, 0}));
  using W = std::pair<std::string, int>;
  // A pair acts as a writer here: the strings are appended in visiting order while the ints carry
  // the running sum 1, 3, 6.
  auto logged = foldlM([](int acc, int x) { return W{std::to_string(x), acc + x}; }, 0, std::vector<int>{1, 2, 3});
  EXPECT_EQ(logged, (W{"123", 6}));
  EXPECT_EQ(concat(std::vector<std::vector<int>>{{1}, {}, {2, 3}}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(concatMap([](int x) { return std::string(static_cast<std::size_t>(x), '*'); }, std::vector<int>{1, 2}), "***");
  EXPECT_EQ(asum(std::vector<std::optional<int>>{std::nullopt, 2, 3}), std::optional<int>(2));
  EXPECT_EQ(asum(std::vector<std::optional<int>>{}), std::nullopt);
  EXPECT_TRUE(notElem(4, std::vector<int>{1, 2}));
  EXPECT_FALSE(notElem(2, NonEmpty<int>{1, {2}}));
}

TEST(Foldable, AMillionElements) {
  // Long enough that a walk recursing once per element could exhaust the call stack.
  const std::size_t n = 1'000'000;
  std::vector<std::int64_t> xs(n, 1);
  EXPECT_EQ(sum(xs), static_cast<std::int64_t>(n));
  EXPECT_EQ(foldr([](std::int64_t x, std::int64_t acc) { return x + acc; }, std::int64_t{0}, xs), static_cast<std::int64_t>(n));
  auto nat = LazyList<std::int64_t>::iterate([](std::int64_t x) { return x + 1; }, 0).take(n);
  EXPECT_EQ(length(nat), static_cast<std::int64_t>(n));
  EXPECT_EQ(foldl_([](std::int64_t acc, std::int64_t x) { return acc + x; }, std::int64_t{0}, nat),
            static_cast<std::int64_t>(n) * (static_cast<std::int64_t>(n) - 1) / 2);
  EXPECT_EQ(maximum(nat), static_cast<std::int64_t>(n) - 1);
  // From the right, the accumulator becomes 999999 at the first step and is then kept, so the
  // result shows that the fold started at the last element.
  EXPECT_EQ(foldr([](std::int64_t x, std::int64_t acc) { return acc == 0 ? x : acc; }, std::int64_t{0}, nat),
            static_cast<std::int64_t>(n) - 1);
  auto all = traverse([](std::int64_t x) { return std::optional<std::int64_t>(x); }, xs);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->size(), n);
  EXPECT_TRUE(traverse_([](std::int64_t x) { return Either<int, std::int64_t>(Right(x)); }, nat).isRight());
}

// A user structure that defines only foldMap: every other operation comes from the defaults.
template <class A> struct Bag;
// The brand stands for the template without its argument: apply leads from brand to structure, and
// Brand1 inside Bag leads back. Bag is declared beforehand so that the alias can name it.
struct BagBrand {
  template <class A> using apply = Bag<A>;
};
template <class A> struct Bag {
  using Brand1 = BagBrand;
  std::vector<A> items;
};
// Only foldr this time.
template <class A> struct Row;
struct RowBrand {
  template <class A> using apply = Row<A>;
};
template <class A> struct Row {
  using Brand1 = RowBrand;
  std::vector<A> cells;
};
}  // namespace

namespace platform {
// A specialisation has to be written in a namespace enclosing its template, so the unnamed
// namespace is closed here and reopened for the test that uses it.
template <> struct FoldableInstance<BagBrand> {
  template <class F, class A> static auto foldMap(F&& f, const Bag<A>& b) {
    using M = std::decay_t<std::invoke_result_t<F&, const A&>>;
    M acc = mempty<M>();
    // New results are appended on the right, which keeps element order for monoids that do not
    // commute; an empty Bag returns mempty.
    for (const A& x : b.items) acc = mappend(std::move(acc), f(x));
    return acc;
  }
};
template <> struct FoldableInstance<RowBrand> {
  template <class F, class B, class A> static B foldr(F&& f, B z, const Row<A>& r) {
    // Walking backwards builds f(2, f(4, f(1, z))) for the cells {2, 4, 1} without recursion; with
    // no cells, z is returned unchanged.
    for (auto it = r.cells.rbegin(); it != r.cells.rend(); ++it) z = f(*it, std::move(z));
    return z;
  }
};
}  // namespace platform

namespace {
TEST(Foldable, DefaultsFromTheMinimalDefinition) {
  // Either method alone must satisfy the concept: BagBrand supplies foldMap and RowBrand supplies
  // foldr.
  static_assert(Foldable<BagBrand> && Foldable<RowBrand>);
  expectFoldsMatch(Bag<int>{{3, 1, 2}}, {3, 1, 2});
  expectFoldsMatch(Bag<int>{{}}, {});
  expectFoldsMatch(Row<int>{{2, 4, 1}}, {2, 4, 1});
  EXPECT_EQ(fatalText([] { foldr1([](int a, int b) { return a + b; }, Row<int>{{}}); }), "foldr1: empty structure");
  // A lazy right fold must also work when only foldMap is given: 1 passes on to the rest and 5
  // answers for itself.
  EXPECT_EQ(foldr([](int x, Lazy<int> rest) { return x > 1 ? x : rest.force(); }, Lazy<int>(0), Bag<int>{{1, 5, 9}}).force(), 5);
}
}  // namespace
