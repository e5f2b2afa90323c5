// The arrow classes over functions and Kleisli arrows (with their defaults), the identity
// transformer, Arg, monoids of functions, the non-empty list with a lazy tail, and the free
// monad's and cofree comonad's instances and equality. The rose tree's functor and the walks a
// million levels deep are in FunctorDeepTest.cpp, compiled optimised.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Classes.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functor/Arg.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Functor/Free.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Functor/IdentityT.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Functor/Tree.hpp"
#include "Platform/LazyNonEmpty.hpp"

namespace platform {
// Lists as a monad with a choice (mzero and mplus are empty and concatenation).
template <> struct MonadPlusInstance<VectorBrand> {};
// A namespace of its own, so that the arrow operations brought in for these tests reach no
// other test file of the unit.
namespace functor_arrow_test {
namespace {
using namespace platform::arrow;  // NOLINT: the arrow operations under test
using platform::arrow::choice;    // not the parser combinator platform::choice of Read.hpp

using Fn = std::function<int(int)>;
const Fn inc = [](int x) { return x + 1; };
const Fn dbl = [](int x) { return x * 2; };

TEST(FunctionArrow, CategoryAndArrow) {
  EXPECT_EQ((id<FunctionArrowBrand, int>()(7)), 7);
  EXPECT_EQ(dot(inc, dbl)(5), 11);      // inc after dbl
  EXPECT_EQ(andThen(inc, dbl)(5), 12);  // inc, then dbl
  EXPECT_EQ((arr<FunctionArrowBrand, int>([](int x) { return x - 1; })(5)), 4);
  EXPECT_EQ((arrow::first<std::string>(inc)(std::pair<int, std::string>{1, "a"})), (std::pair<int, std::string>{2, "a"}));
  EXPECT_EQ((arrow::second<std::string>(inc)(std::pair<std::string, int>{"a", 1})), (std::pair<std::string, int>{"a", 2}));
  EXPECT_EQ(parallel(inc, dbl)(std::pair{1, 10}), (std::pair{2, 20}));
  EXPECT_EQ(fanout(inc, dbl)(5), (std::pair{6, 10}));
}

TEST(FunctionArrow, ChoiceAndApply) {
  using E = Either<int, std::string>;
  const std::function<std::size_t(std::string)> len = [](std::string s) { return s.size(); };
  auto lf = left<std::string>(inc);
  EXPECT_EQ(lf(E::left(1)).fromLeft(), 2);
  EXPECT_EQ(lf(E::right("x")).fromRight(), "x");
  auto rt = right<int>(len);
  EXPECT_EQ(rt(E::right("abc")).fromRight(), 3u);
  auto both = choice(inc, len);
  EXPECT_EQ(both(E::left(1)).fromLeft(), 2);
  EXPECT_EQ(both(E::right("ab")).fromRight(), 2u);
  auto merged = fanin(inc, std::function<int(std::string)>([](std::string s) { return static_cast<int>(s.size()); }));
  EXPECT_EQ(merged(E::left(4)), 5);
  EXPECT_EQ(merged(E::right("abc")), 3);
  EXPECT_EQ((app<FunctionArrowBrand, int, int>()({dbl, 21})), 42);
}

TEST(FunctionArrow, LoopFeedsBackLazily) {
  // The output holds the feedback unforced and reads it after the loop returns.
  using Out = std::pair<Lazy<int>, Lazy<int>>;
  std::function<Out(std::pair<int, Lazy<int>>)> f = [](std::pair<int, Lazy<int>> p) {
    Lazy<int> d = p.second;
    return Out{Lazy<int>::defer([d] { return d.force() + 1; }), Lazy<int>(p.first * 10)};
  };
  EXPECT_EQ(loop(f)(4).force(), 41);
  // Reading the feedback before it exists, or feeding back the feedback itself, is a loop.
  std::function<std::pair<int, Lazy<int>>(std::pair<int, Lazy<int>>)> early = [](std::pair<int, Lazy<int>> p) {
    int d = p.second.force();
    return std::pair<int, Lazy<int>>{d, Lazy<int>(d)};
  };
  std::function<std::pair<Lazy<int>, Lazy<int>>(std::pair<int, Lazy<int>>)> itself = [](std::pair<int, Lazy<int>> p) {
    return std::pair<Lazy<int>, Lazy<int>>{p.second, p.second};
  };
  for (auto run : std::vector<std::function<void()>>{[&] { loop(early)(1); }, [&] { loop(itself)(1).force(); }}) {
    try {
      run();
      ADD_FAILURE() << "no loop error";
    } catch (const FatalError& e) {
      EXPECT_STREQ(e.what(), "<<loop>>");
    }
  }
}

TEST(KleisliArrow, OverOptional) {
  using K = Kleisli<OptionalBrand, int, int>;
  K half{[](int x) -> std::optional<int> { return x % 2 == 0 ? std::optional<int>(x / 2) : std::nullopt; }};
  EXPECT_EQ(andThen(half, half)(8), std::optional<int>(2));
  EXPECT_EQ(andThen(half, half)(6), std::nullopt);
  EXPECT_EQ((id<KleisliBrand<OptionalBrand>, int>()(3)), std::optional<int>(3));
  EXPECT_EQ((arr<KleisliBrand<OptionalBrand>, int>([](int x) { return x + 1; })(3)), std::optional<int>(4));
  EXPECT_EQ((arrow::first<char>(half)(std::pair{4, 'c'})), (std::optional<std::pair<int, char>>(std::pair{2, 'c'})));
  EXPECT_EQ((arrow::second<char>(half)(std::pair{'c', 4})), (std::optional<std::pair<char, int>>(std::pair{'c', 2})));
  EXPECT_EQ(fanout(half, half)(4), (std::optional<std::pair<int, int>>(std::pair{2, 2})));
  using E = Either<int, char>;
  using F = Either<char, int>;
  EXPECT_EQ((left<char>(half)(E::left(4))), std::optional<E>(E::left(2)));
  EXPECT_EQ((left<char>(half)(E::right('z'))), std::optional<E>(E::right('z')));
  EXPECT_EQ((right<char>(half)(F::left('z'))), std::optional<F>(F::left('z')));
  EXPECT_EQ(fanin(half, half)(Either<int, int>::right(4)), std::optional<int>(2));
  EXPECT_EQ((app<KleisliBrand<OptionalBrand>, int, int>()({half, 10})), std::optional<int>(5));
}

TEST(KleisliArrow, ZeroAndPlusOverAMonadWithChoice) {
  using KB = KleisliBrand<VectorBrand>;
  using K = Kleisli<VectorBrand, int, int>;
  static_assert(ArrowPlus<KB> && !ArrowZero<KleisliBrand<IdentityBrand>> && !ArrowZero<FunctionArrowBrand>);
  const K neighbours{[](int x) { return std::vector<int>{x - 1, x + 1}; }};
  const K self{[](int x) { return std::vector<int>{x}; }};
  const K zero = zeroArrow<KB, int, int>();
  // Each input goes to both arrows, the results in argument order; zeroArrow is the identity.
  EXPECT_EQ(plus(neighbours, self)(5), (std::vector<int>{4, 6, 5}));
  EXPECT_EQ(plus(self, neighbours)(5), (std::vector<int>{5, 4, 6}));
  EXPECT_TRUE(zero(5).empty());
  EXPECT_EQ(plus(zero, self)(3), std::vector<int>{3});
  EXPECT_EQ(plus(self, zero)(3), std::vector<int>{3});
  EXPECT_TRUE(andThen(neighbours, zero)(1).empty());
  EXPECT_EQ(andThen(plus(neighbours, self), neighbours)(0), (std::vector<int>{-2, 0, 0, 2, -1, 1}));
  // Both arrows see the whole input, also one that a move empties.
  const Kleisli<VectorBrand, std::string, std::string> same{[](std::string s) { return std::vector<std::string>{s}; }};
  EXPECT_EQ(plus(same, same)("ab"), (std::vector<std::string>{"ab", "ab"}));
}

TEST(IdentityT, ClassesAreTheInnerOnes) {
  IdentityT<VectorBrand, int> t{{1, 2, 3}};
  EXPECT_EQ(fmap(inc, t).runIdentityT, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ((pure<IdentityTBrand<VectorBrand>>(5).runIdentityT), std::vector<int>{5});
  IdentityT<VectorBrand, std::function<int(int)>> fs{{inc, dbl}};
  EXPECT_EQ(ap(fs, t).runIdentityT, (std::vector<int>{2, 3, 4, 2, 4, 6}));
  auto twice = bind(t, [](int x) { return IdentityT<VectorBrand, int>{{x, x}}; });
  EXPECT_EQ(twice.runIdentityT, (std::vector<int>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(foldr([](int x, int acc) { return x - acc; }, 0, t), 2);
  EXPECT_EQ(length(t), 3);
  auto tr = traverse([](int x) { return x > 0 ? std::optional<int>(x) : std::nullopt; }, t);
  ASSERT_TRUE(tr.has_value());
  EXPECT_EQ(tr->runIdentityT, (std::vector<int>{1, 2, 3}));
}

TEST(Arg, ComparesByLabelAndMapsTheValue) {
  Arg<int, std::string> a{1, "x"}, b{1, "y"}, c{2, "a"};
  EXPECT_EQ(a, b);
  EXPECT_LT(a, c);
  EXPECT_EQ(fmap([](const std::string& s) { return s + s; }, a).value, "xx");
  EXPECT_EQ(fmap([](const std::string& s) { return s + s; }, a).label, 1);
}

TEST(FunctionMonoid, Pointwise) {
  std::function<std::string(int)> f = [](int x) { return std::to_string(x); };
  std::function<std::string(int)> g = [](int) { return std::string("!"); };
  EXPECT_EQ(mappend(f, g)(4), "4!");
  EXPECT_EQ((mempty<std::function<std::string(int)>>()(4)), "");
}

TEST(LazyNonEmpty, UnboundedTailAndFunctor) {
  LazyNonEmpty<int> xs{1, LazyList<int>::iterate([](int x) { return x + 1; }, 2)};
  auto ys = fmap(dbl, xs);
  EXPECT_EQ(ys.take(4).toVector(), (std::vector<int>{2, 4, 6, 8}));
  NonEmpty<int> n{1, {2, 3}};
  EXPECT_EQ(LazyNonEmpty<int>::fromNonEmpty(n).toNonEmpty(), n);
}

}  // namespace
}  // namespace functor_arrow_test
}  // namespace platform

namespace platform {
namespace {
// ---- Free monads and cofree comonads ----------------------------------------------------------
using FreeV = Free<VectorBrand, int>;
using CoV = Cofree<VectorBrand, int>;
FreeV leaf(int x) { return FreeV::Pure(x); }
// Free [1, Free [2, 3], 4] and 1 :< [2 :< [3 :< []], 4 :< []]: both list 1, 2, 3, 4.
FreeV smallFree() { return FreeV::Free_({leaf(1), FreeV::Free_({leaf(2), leaf(3)}), leaf(4)}); }
CoV smallCofree() { return CoV(1, {CoV(2, {CoV(3, {})}), CoV(4, {})}); }

TEST(FreeCofree, MapsFoldsAndEquality) {
  std::vector<int> seen;
  auto note = [&seen](int x) { seen.push_back(x); return x * 10; };
  const FreeV t = smallFree();
  const CoV c = smallCofree();
  EXPECT_EQ(fmap(note, t), FreeV::Free_({leaf(10), FreeV::Free_({leaf(20), leaf(30)}), leaf(40)}));
  EXPECT_EQ(fmap(note, c), CoV(10, {CoV(20, {CoV(30, {})}), CoV(40, {})}));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));  // in pre-order
  auto snoc = [](int x, std::string acc) { return acc + std::to_string(x); };  // shows foldr's order
  EXPECT_EQ(foldr(snoc, std::string(), t), "4321");
  EXPECT_EQ(foldr(snoc, std::string(), c), "4321");
  EXPECT_EQ(toList(t), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(foldMap1([](int x) { return std::to_string(x); }, c), "1234");

  EXPECT_EQ(t, smallFree());
  for (const FreeV& other : {FreeV::Free_({leaf(1), FreeV::Free_({leaf(2), leaf(5)}), leaf(4)}),  // a value
                             FreeV::Free_({leaf(1), FreeV::Free_({leaf(2)}), leaf(4)}),           // a layer's size
                             FreeV::Free_({leaf(1), leaf(2), leaf(4)})})                          // a node's kind
    EXPECT_NE(t, other);
  EXPECT_EQ(c, smallCofree());
  EXPECT_NE(c, CoV(1, {CoV(2, {CoV(5, {})}), CoV(4, {})}));
  EXPECT_NE(c, CoV(1, {CoV(2, {}), CoV(4, {})}));
  // Values that are themselves structures are compared whole.
  using Nested = Cofree<VectorBrand, FreeV>;
  EXPECT_EQ(Nested(t, {Nested(t, {})}), Nested(smallFree(), {Nested(smallFree(), {})}));
  EXPECT_NE(Nested(t, {Nested(t, {})}), Nested(t, {Nested(leaf(1), {})}));
}

// Effects run in pre-order; a failure that absorbs the rest ends the traversal of the layers
// it is in, so f is called on nothing after it (in a cofree comonad, not on a failing node's
// own subtrees either).
TEST(FreeCofree, TraversalsRunEffectsInOrder) {
  std::vector<int> seen;
  auto failOn = [&seen](int bad) {
    return [&seen, bad](int x) { seen.push_back(x); return x == bad ? std::nullopt : std::optional<int>(x); };
  };
  const FreeV t = smallFree();
  const CoV c = smallCofree();
  EXPECT_EQ(traverse(failOn(0), t), std::optional<FreeV>(t));
  EXPECT_EQ(traverse(failOn(0), c), std::optional<CoV>(c));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
  seen.clear();
  EXPECT_EQ(traverse(failOn(2), t), std::nullopt);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  seen.clear();
  EXPECT_EQ(traverse(failOn(2), c), std::nullopt);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  seen.clear();
  EXPECT_EQ(traverse(failOn(1), c), std::nullopt);
  EXPECT_EQ(seen, (std::vector<int>{1}));

  auto both = [](int x) { return std::vector<int>{x, -x}; };  // the results in the applicative's order
  EXPECT_EQ(traverse(both, FreeV::Free_({leaf(1), leaf(2)})),
            (std::vector<FreeV>{FreeV::Free_({leaf(1), leaf(2)}), FreeV::Free_({leaf(1), leaf(-2)}),
                                FreeV::Free_({leaf(-1), leaf(2)}), FreeV::Free_({leaf(-1), leaf(-2)})}));
  EXPECT_EQ(traverse(both, CoV(1, {CoV(2, {})})),
            (std::vector<CoV>{CoV(1, {CoV(2, {})}), CoV(1, {CoV(-2, {})}), CoV(-1, {CoV(2, {})}), CoV(-1, {CoV(-2, {})})}));
  using FreeN = Free<NonEmptyBrand, int>;
  const FreeN n = FreeN::Free_(NonEmpty<FreeN>{FreeN::Pure(1), {FreeN::Pure(2)}});
  EXPECT_EQ(traverse1([](int x) { return Identity<int>{x + 1}; }, n).runIdentity,
            FreeN::Free_(NonEmpty<FreeN>{FreeN::Pure(2), {FreeN::Pure(3)}}));
}

// A layer of functions maps its subtrees only when called, long after fmap has returned.
TEST(FreeCofree, LayersOfFunctionsMappedLater) {
  using CoF = Cofree<FunctionBrand<int>, int>;
  struct Grow {
    CoF operator()(int e) const { return CoF(e, Grow{}); }
  };
  const CoF mapped = fmap([d = 100](int x) { return x + d; }, CoF(0, Grow{}));
  EXPECT_EQ(mapped.extract(), 100);
  EXPECT_EQ(mapped.unwrap()(5).unwrap()(7).extract(), 107);
}

}  // namespace
}  // namespace platform
