/*
 * Checks the combining operation sappend, its identity mempty, and the folds and repetitions built
 * on them. Tables of samples go through expectMonoidLaws, which includes expectAssociative; types
 * tested without an identity go to expectAssociative directly. The remaining tests fix single
 * results, error texts and what the laws cannot reveal, such as which of two equal values
 * survives. Functions have no equality, so Endo is checked by applying it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/Monoid.hpp"
#include "Failures.hpp"

namespace {
using namespace platform;
using platform_test::fatalText;


// Associativity over every triple of the samples.
template <class T>
void expectAssociative(const std::vector<T>& xs) {
  // Only the grouping changes, never the order of the operands, so operations that do not commute
  // pass too. Three samples give 27 triples.
  for (const T& a : xs)
    for (const T& b : xs)
      for (const T& c : xs) EXPECT_EQ(sappend(sappend(a, b), c), sappend(a, sappend(b, c)));
}
// Identity on both sides, and mconcat agreeing with a fold of <>.
template <class T>
void expectMonoidLaws(const std::vector<T>& xs) {
  expectAssociative(xs);
  for (const T& a : xs) {
    // Both sides are checked because an operation that does not commute could have an identity on
    // one side only.
    EXPECT_EQ(sappend(mempty<T>(), a), a);
    EXPECT_EQ(sappend(a, mempty<T>()), a);
  }
  // Starting from mempty lets an empty table work as well; "", "a" and "bc" fold to "abc".
  T folded = mempty<T>();
  for (const T& a : xs) folded = sappend(folded, a);
  EXPECT_EQ(mconcat(xs), folded);
}

TEST(Monoid, LawsForStandardTypes) {
  expectMonoidLaws<std::vector<int>>({{}, {1}, {2, 3}});
  expectMonoidLaws<std::string>({"", "a", "bc"});
  expectMonoidLaws<std::u32string>({U"", U"\u00e9", U"xy"});
  // nullopt and "" are both present because they must stay distinct: the identity is nullopt, and
  // joining it with "" has to give "".
  expectMonoidLaws<std::optional<std::string>>({std::nullopt, "", "a", "bc"});
  expectMonoidLaws<Unit>({Unit{}});
  expectMonoidLaws<Ordering>({Ordering::LT, Ordering::EQ, Ordering::GT});
  expectMonoidLaws<std::pair<std::string, Sum<int>>>({{"", {0}}, {"a", {1}}, {"b", {-5}}});
  expectMonoidLaws<std::tuple<std::string, Any, Product<int>>>({{"", {false}, {1}}, {"a", {true}, {3}}, {"b", {false}, {-2}}});
  expectMonoidLaws<Identity<std::string>>({{""}, {"a"}, {"bc"}});
  expectMonoidLaws<Const<std::string, int>>({{""}, {"a"}, {"bc"}});
  expectMonoidLaws<Proxy<int>>({Proxy<int>{}});
  expectMonoidLaws<LazyList<int>>({LazyList<int>(), LazyList<int>::fromRange(std::vector<int>{1, 2}),
                                   LazyList<int>::fromRange(std::vector<int>{3})});
}

TEST(Monoid, LawsForWrappers) {
  expectMonoidLaws<Sum<int>>({{0}, {1}, {-7}});
  // These fractions are exact in binary, so the sums do not round and exact equality is a fair
  // test of associativity.
  expectMonoidLaws<Sum<double>>({{0.0}, {0.5}, {-2.25}});
  expectMonoidLaws<Product<std::int64_t>>({{1}, {0}, {-3}, {5}});
  // The identity of Min is the largest value, since any other value wins against it; for Max it is
  // the smallest, here U'\0'.
  expectMonoidLaws<Min<int>>({{3}, {-1}, {maxBound<int>()}});
  expectMonoidLaws<Max<char32_t>>({{U'a'}, {U'\0'}, {U'z'}});
  expectMonoidLaws<OptionalFirst<int>>({{std::nullopt}, {1}, {2}});
  expectMonoidLaws<OptionalLast<int>>({{std::nullopt}, {1}, {2}});
  expectMonoidLaws<Any>({{false}, {true}});
  expectMonoidLaws<All>({{false}, {true}});
  expectMonoidLaws<Dual<std::string>>({{""}, {"a"}, {"bc"}});
  expectMonoidLaws<Down<std::string>>({{""}, {"a"}, {"bc"}});
  // No mempty is asked for from here on: First always keeps a real value, so there is none that
  // could give way to every other.
  expectAssociative<First<int>>({{1}, {2}, {3}});
  expectAssociative<Last<int>>({{1}, {2}, {3}});
  expectAssociative<NonEmpty<int>>({{1, {}}, {2, {3}}, {4, {5, 6}}});
  expectAssociative<Either<std::string, int>>({Left(std::string("a")), Left(std::string("b")), Right(1), Right(2)});
}

TEST(Monoid, Results) {
  EXPECT_EQ(sappend(std::string("ab"), std::string("cd")), "abcd");
  EXPECT_EQ(sappend(std::optional<std::string>("a"), std::optional<std::string>()), std::optional<std::string>("a"));
  // EQ gives way to the right operand, while LT or GT on the left decides. Comparisons can thus be
  // chained, the later ones breaking ties.
  EXPECT_EQ(sappend(Ordering::EQ, Ordering::GT), Ordering::GT);
  EXPECT_EQ(sappend(Ordering::LT, Ordering::GT), Ordering::LT);
  EXPECT_EQ(mempty<Ordering>(), Ordering::EQ);
  EXPECT_EQ((First<int>{1} + First<int>{2}).getFirst, 1);
  EXPECT_EQ((Last<int>{1} + Last<int>{2}).getLast, 2);
  EXPECT_EQ((OptionalFirst<int>{std::nullopt} + OptionalFirst<int>{2}).getFirst, 2);
  EXPECT_EQ((OptionalLast<int>{1} + OptionalLast<int>{std::nullopt}).getLast, 1);
  EXPECT_EQ((Dual<std::string>{"a"} + Dual<std::string>{"b"}).getDual, "ba");
  EXPECT_EQ(mempty<Min<std::int8_t>>().getMin, 127);
  EXPECT_EQ(mempty<Max<std::int8_t>>().getMax, -128);
  // A Left gives way to what follows it, so the Right is the result.
  EXPECT_EQ(sappend(Either<std::string, int>(Left(std::string("x"))), Either<std::string, int>(Right(2))).fromRight(), 2);
  // Fixed-width integers wrap.
  EXPECT_EQ((Sum<std::int8_t>{127} + Sum<std::int8_t>{1}).getSum, -128);
  // The product is 2 to the power 64, which leaves 0 in 64 bits.
  EXPECT_EQ((Product<std::int64_t>{std::int64_t{1} << 62} + Product<std::int64_t>{4}).getProduct, 0);
  EXPECT_EQ(mconcat(std::vector<std::string>{"a", "b", "c"}), "abc");
  EXPECT_EQ(mconcat(std::vector<Sum<int>>{}).getSum, 0);
}

TEST(Monoid, DownReversesOrder) {
  EXPECT_LT(Down<int>{2}, Down<int>{1});
  EXPECT_GT(Down<int>{1}, Down<int>{2});
  EXPECT_EQ(Down<int>{1}, Down<int>{1});
  // Reversing the order swaps the bounds, so the least Down wraps the greatest int.
  EXPECT_EQ(minBound<Down<int>>().getDown, maxBound<int>());
}

// A key with a tag that equality and order ignore, to see which of two equal values is kept.
struct Marked {
  int key;
  char tag;
  // This is the only comparison Marked offers, so Min and Max have to manage with <= alone.
  bool operator<=(const Marked& o) const { return key <= o.key; }
};

TEST(Monoid, MinKeepsEarlierMaxKeepsLater) {
  const Marked a{1, 'a'}, b{1, 'b'}, c{0, 'c'};
  // a and b have equal keys, so the tag alone tells which operand came back.
  EXPECT_EQ(sappend(Min<Marked>{a}, Min<Marked>{b}).getMin.tag, 'a');
  EXPECT_EQ(sappend(Max<Marked>{a}, Max<Marked>{b}).getMax.tag, 'b');
  EXPECT_EQ(sappend(Min<Marked>{a}, Min<Marked>{c}).getMin.tag, 'c');
  EXPECT_EQ(sappend(Max<Marked>{c}, Max<Marked>{a}).getMax.tag, 'a');
}

TEST(Monoid, EndoComposes) {
  Endo<int> inc{[](int x) { return x + 1; }};
  Endo<int> dbl{[](int x) { return x * 2; }};
  // The right operand runs first: 5 doubles to 10 and becomes 11. The other way round, 5 becomes 6
  // and then 12.
  EXPECT_EQ((inc + dbl).appEndo(5), 11);  // inc after dbl
  EXPECT_EQ((dbl + inc).appEndo(5), 12);
  EXPECT_EQ(mempty<Endo<int>>().appEndo(5), 5);
  // dbl runs first on 1, giving 2, and the two inc steps make it 4.
  EXPECT_EQ(mconcat(std::vector<Endo<int>>{inc, inc, dbl}).appEndo(1), 4);
}

TEST(Semigroup, SconcatAndStimes) {
  EXPECT_EQ(sconcat(NonEmpty<std::string>{"a", {"b", "c"}}), "abc");
  EXPECT_EQ(sconcat(NonEmpty<Dual<std::string>>{{"a"}, {{"b"}}}).getDual, "ba");
  struct Case {
    int n;
    std::string expected;
  };
  for (const Case& c : {Case{1, "ab"}, Case{2, "abab"}, Case{5, "ababababab"}})
    EXPECT_EQ(stimes(c.n, std::string("ab")), c.expected) << c.n;
  // The total of 400 does not fit the count's 8-bit type, so the count must not limit the result.
  EXPECT_EQ(stimes(std::uint8_t{200}, Sum<int>{2}).getSum, 400);
  // Combining one by one would take about 2 to the power 40 steps, so this finishes only if the
  // repetition is shortened.
  EXPECT_EQ(stimes(std::int64_t{1} << 40, Max<int>{7}).getMax, 7);
  for (int n : {0, -1, -100}) {
    // Zero is refused although strings have an identity, because stimes promises no more than
    // sappend can deliver.
    EXPECT_EQ(fatalText([&] { stimes(n, std::string("ab")); }), "stimes: positive multiplier expected") << n;
  }
}

TEST(Semigroup, StimesIdempotentAndMonoid) {
  // Appending "ab" to itself does change it, so the single copy shows that the value is returned
  // without being repeated.
  EXPECT_EQ(stimesIdempotent(5, std::string("ab")), "ab");
  EXPECT_EQ(stimesIdempotent(0, std::string("ab")), "");
  EXPECT_EQ(fatalText([] { stimesIdempotent(-1, std::string("ab")); }), "stimes: negative multiplier");
  // First has no identity to return for a count of zero, unlike the string above, so the call
  // fails.
  EXPECT_EQ(fatalText([] { stimesIdempotent(0, First<int>{1}); }), "stimes: positive multiplier expected");
  EXPECT_EQ(stimesMonoid(0, std::string("ab")), "");
  EXPECT_EQ(stimesMonoid(3, std::string("ab")), "ababab");
  EXPECT_EQ(fatalText([] { stimesMonoid(-2, std::string("ab")); }), "stimesMonoid: negative multiplier");
}

}  // namespace
