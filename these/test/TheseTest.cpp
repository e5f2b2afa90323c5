// These: eliminators, partitions, distribution laws, combinators, and the instances of the
// standard classes, the lifted classes, the binary form and hashing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Data/These.hpp"
#include "Data/These/Combinators.hpp"
#include "FatalText.hpp"

namespace {

using data::these::That;
using data::these::These;
using data::these::These_;
using data::these::This;
using platform::LazyList;
using platform::Ordering;
using IC = These<std::int64_t, char32_t>;
using II = These<std::int64_t, std::int64_t>;
using VI = These<std::vector<std::int64_t>, std::int64_t>;
using V = std::vector<std::int64_t>;

// ---- Functions of the type ------------------------------------------------------------------

TEST(TheseFunctions, EliminatorsAndMerges) {
  // Names the branch that ran together with its arguments. Characters are printed as code numbers,
  // so U'q' shows as 113 and U'b' as 98.
  auto which = [](const IC& t) {
    return data::these::these([](std::int64_t x) { return "this " + std::to_string(x); },
                              [](char32_t c) { return "that " + std::to_string(static_cast<int>(c)); },
                              [](std::int64_t x, char32_t c) { return std::to_string(x) + "," + std::to_string(static_cast<int>(c)); }, t);
  };
  EXPECT_EQ(which(This{1}), "this 1");
  EXPECT_EQ(which(That{U'q'}), "that 113");
  EXPECT_EQ(which(These_{std::int64_t{2}, U'b'}), "2,98");
  // The defaults fill in just the missing side: That{U'q'} takes 0 from the first default and
  // keeps its own U'q', leaving U'z' unused. The next line is the mirror case.
  EXPECT_EQ((data::these::fromThese<std::int64_t, char32_t>(0, U'z', That{U'q'})), std::pair(std::int64_t{0}, U'q'));
  EXPECT_EQ((data::these::fromThese<std::int64_t, char32_t>(0, U'z', This{5})), std::pair(std::int64_t{5}, U'z'));
  auto plus = [](std::int64_t a, std::int64_t b) { return a + b; };
  // A one-sided value is returned as it is; plus runs for the two-sided value alone, 3 + 4 = 7.
  EXPECT_EQ(data::these::mergeThese(plus, II(This{3})), 3);
  EXPECT_EQ(data::these::mergeThese(plus, II(That{4})), 4);
  EXPECT_EQ(data::these::mergeThese(plus, II(These_{3, 4})), 7);
  auto len = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
  auto neg = [](std::int64_t x) { return -x; };
  // Both sides are first mapped to a common type, then combined: len("abc") is 3, neg(1) is -1,
  // and their sum is 2.
  EXPECT_EQ(data::these::mergeTheseWith(len, neg, plus, These<std::string, std::int64_t>(These_{std::string("abc"), 1})), 2);
  EXPECT_EQ(data::these::makeThese(1, U'c'), (These<int, char32_t>(These_{1, U'c'})));
}

// With a combine over Lazy values, g y (and f x) used to be computed before combine ran.
TEST(TheseFunctions, MergeTheseWithSuspendsBothSidesForALazyCombine) {
  using platform::Lazy;
  // Counts runs of the right-hand function, so the test can tell a suspended call from a computed
  // one even where the result is the same.
  int calls = 0;
  auto len = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
  auto counted = [&calls](std::int64_t x) {
    ++calls;
    return -x;
  };
  // Throws if it is run at all. With a combine that ignores its second argument, the result 3
  // proves that the right side stayed suspended.
  auto failing = [](std::int64_t) -> std::int64_t { throw std::runtime_error("g forced"); };
  auto left = [](Lazy<std::int64_t> a, Lazy<std::int64_t>) { return a.force(); };
  // Dereferencing forces both sides: 3 + (-1) = 2, with one run of counted.
  auto both = [](const Lazy<std::int64_t>& a, const Lazy<std::int64_t>& b) { return *a + *b; };
  const These<std::string, std::int64_t> t(These_{std::string("abc"), 1});
  EXPECT_EQ(data::these::mergeTheseWith(len, failing, left, t), 3);
  EXPECT_EQ(data::these::mergeTheseWith(len, counted, left, t), 3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(data::these::mergeTheseWith(len, counted, both, t), 2);
  EXPECT_EQ(calls, 1);
  // The one-sided values and a combine over plain values are computed at once, as before.
  EXPECT_EQ(data::these::mergeTheseWith(len, counted, left, These<std::string, std::int64_t>(That{std::int64_t{4}})), -4);
  // A That has no left value to combine with, so counted(4) = -4 is computed directly, the second
  // run in total.
  EXPECT_EQ(calls, 2);
  // A generic lambda doesn't declare a Lazy parameter, so it receives plain values: 3 * -1 = -3,
  // and counted has run a third time.
  EXPECT_EQ(data::these::mergeTheseWith(len, counted, [](auto a, auto b) { return a * b; }, t), -3);
  EXPECT_EQ(calls, 3);
}

// Each parameter of combine is looked at on its own: one declared platform::Lazy is suspended,
// a plain one computed. Looking only at the first parameter computed g y for a combine over a
// plain value and a Lazy, and suspended f x for one over a Lazy and a plain value.
TEST(TheseFunctions, MergeTheseWithSuspendsEachLazyParameter) {
  using I = std::int64_t;
  using platform::Lazy;
  // The lambdas below capture these counters by reference, and the closures in the table capture
  // the lambdas, so all of them must outlive the loop that calls run.
  int fCalls = 0;
  int gCalls = 0;
  // For t = (1, 2), f gives 1 + 1 = 2 and g gives 2 * 10 = 20; the expected results in the table
  // are built from these two numbers.
  auto f = [&fCalls](I x) { return ++fCalls, x + 1; };
  auto g = [&gCalls](I y) { return ++gCalls, y * 10; };
  const These<I, I> t(These_<I, I>{1, 2});
  struct Case {
    const char* name;
    std::function<I()> run;
    I result;
    int fCalls, gCalls;
  };
  // Each row gives the result, then the expected runs of f and g. An ignored Lazy costs no run, a
  // forced one costs one, and a plain or generic parameter costs one even when combine ignores it,
  // as the last row shows with its unused second argument.
  const std::vector<Case> cases = {
      {"plain, Lazy ignored", [&] { return data::these::mergeTheseWith(f, g, [](I a, Lazy<I>) { return a; }, t); }, 2, 1, 0},
      {"Lazy ignored, plain", [&] { return data::these::mergeTheseWith(f, g, [](Lazy<I>, I b) { return b; }, t); }, 20, 0, 1},
      {"plain, Lazy forced", [&] { return data::these::mergeTheseWith(f, g, [](I a, const Lazy<I>& b) { return a + *b; }, t); }, 22, 1, 1},
      {"generic", [&] { return data::these::mergeTheseWith(f, g, [](auto a, auto) { return a; }, t); }, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counters are shared by all rows, so they must return to zero before each run.
    fCalls = gCalls = 0;
    EXPECT_EQ(c.run(), c.result);
    EXPECT_EQ(fCalls, c.fCalls);
    EXPECT_EQ(gCalls, c.gCalls);
  }
}

// A magnitude count within the input but beyond Integer's limit used to escape decodeOrFail
// as an ArithException.
TEST(TheseBinary, IntegerBeyondItsLimitIsAFailureValue) {
  // One block of 1 MiB of zeros, used for all the filler chunks below. The 513 of them hold
  // 537,919,488 bytes, so the input is long enough and the failure can't come from missing bytes.
  const platform::ByteString zeros(std::string(std::size_t(1) << 20, '\0'));
  std::vector<platform::ByteString> chunks{platform::ByteString({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0x20, 0, 0, 1})};
  for (int i = 0; i < 513; ++i) chunks.push_back(zeros);
  auto r = platform::decodeOrFail<These<platform::Integer, std::int8_t>>(platform::LazyByteString::fromChunks(chunks));
  // The error must arrive as a left value. Its third component is the message, and the assertion
  // guards the fromLeft call on the next line.
  ASSERT_TRUE(r.isLeft());
  EXPECT_EQ(std::get<2>(r.fromLeft()), "Integer too large");
}

TEST(TheseFunctions, PartitionsOfFiniteLists) {
  // One value per constructor, so each of the three output lists receives exactly one element.
  const std::vector<IC> xs{This{1}, These_{std::int64_t{2}, U'b'}, That{U'c'}};
  const auto [as, bs, ps] = data::these::partitionThese(xs);
  EXPECT_EQ(as, V{1});
  EXPECT_EQ(bs, std::vector<char32_t>{U'c'});
  EXPECT_EQ(ps, (std::vector<std::pair<std::int64_t, char32_t>>{{2, U'b'}}));
  // Unlike partitionThese, this split takes These apart: 2 joins the left values after 1, and U'b'
  // goes before U'c' on the right, both in input order.
  const auto [hs, ts] = data::these::partitionHereThere(xs);
  EXPECT_EQ(hs, (V{1, 2}));
  EXPECT_EQ(ts, (std::vector<char32_t>{U'b', U'c'}));
  // An empty input gives three empty lists rather than a failure.
  const auto [e1, e2, e3] = data::these::partitionThese(std::vector<IC>{});
  EXPECT_TRUE(e1.empty() && e2.empty() && e3.empty());
}

TEST(TheseFunctions, PartitionsOfAnUnboundedListStreamInOnePass) {
  // This 0, That 1, This 2, That 3, ... without end; each element is produced once.
  auto made = std::make_shared<std::int64_t>(0);
  // The counter is held by shared_ptr so that the generator, which lives inside the list, and the
  // test read the same number.
  auto input = LazyList<II>::generate([made]() -> std::optional<II> {
    const std::int64_t i = (*made)++;
    return i % 2 == 0 ? II(This{i}) : II(That{i});
  });
  auto [as, bs, ps] = data::these::partitionThese(input);
  // Five left values reach as far as This 8, so nine elements are produced; the five right values
  // then need That 9, the tenth. Hence the count of 10 below.
  EXPECT_EQ(as.take(5).toVector(), (V{0, 2, 4, 6, 8}));
  EXPECT_EQ(bs.take(5).toVector(), (V{1, 3, 5, 7, 9}));
  EXPECT_EQ(*made, 10);
  auto [hs, ts] = data::these::partitionHereThere(input);
  // The right values are asked for first this time, to show that neither output depends on the
  // other being read before it.
  EXPECT_EQ(ts.take(3).toVector(), (V{1, 3, 5}));
  EXPECT_EQ(hs.take(3).toVector(), (V{0, 2, 4}));
  EXPECT_EQ(*made, 10);  // the input's cells are shared, not produced again
  (void)ps;
}

TEST(TheseFunctions, PartitionYieldsTheFirstContributionBeforeALaterFailure) {
  // The first cell is ready, while working out the tail throws. A partition that looked ahead
  // would fail before delivering the 1.
  auto input = LazyList<II>::cons(II(This{1}), [] () -> LazyList<II> { throw std::runtime_error("second"); });
  auto [as, bs, ps] = data::these::partitionThese(input);
  EXPECT_EQ(as.head(), 1);
  // Finding out whether another left value follows needs the second cell, so the failure surfaces
  // here.
  EXPECT_THROW((void)as.tail().empty(), std::runtime_error);
  // The first element is a This, so even asking whether there is any right value must go on to the
  // failing tail.
  EXPECT_THROW((void)bs.empty(), std::runtime_error);
  (void)ps;
}

TEST(TheseFunctions, PartitionOfALongRunOfLeftValuesDoesNotGrowTheStack) {
  // Deep enough that forcing or freeing one cell per level on the stack would overflow it.
  constexpr std::int64_t n = 250000;
  // Yields This 0 to This 249999, then That 250000, then ends: 250,001 elements with a single
  // right value at the very end.
  auto input = LazyList<II>::unfold(std::int64_t{0}, [](std::int64_t i) -> std::optional<std::pair<II, std::int64_t>> {
    if (i > n) return std::nullopt;
    return std::pair(i < n ? II(This{i}) : II(That{i}), i + 1);
  });
  auto [as, bs, ps] = data::these::partitionThese(input);
  EXPECT_EQ(bs.toVector(), V{n});  // walks every This cell to reach the one That
  // The left list is read after the right one has already walked the whole input, and must still
  // hold all n values.
  EXPECT_EQ(as.length(), static_cast<std::size_t>(n));
  EXPECT_TRUE(ps.empty());
}

TEST(TheseFunctions, PartitionEithersNE) {
  using E = platform::Either<std::int64_t, std::int64_t>;
  using R = These<platform::NonEmpty<std::int64_t>, platform::NonEmpty<std::int64_t>>;
  using NE = platform::NonEmpty<std::int64_t>;
  // Splits the input into head and tail because a NonEmpty can't be built without a first element.
  auto part = [](E head, std::vector<E> tail) { return data::these::partitionEithersNE(platform::NonEmpty<E>{head, tail}); };
  // Without any Right there is no second non-empty list to build, so the result is a This.
  // Non-empty input guarantees that at least one side exists.
  EXPECT_EQ(part(E::left(1), {}), R(This{NE{1, {}}}));
  // The head is a Right, yet the left value found later still gets its own list. Rights keep their
  // input order: 2 from the head, then 3.
  EXPECT_EQ(part(E::right(2), {E::left(1), E::right(3)}), R(These_{NE{1, {}}, NE{2, {3}}}));
  EXPECT_EQ(part(E::left(1), {E::left(2)}), R(This{NE{1, {2}}}));
  EXPECT_EQ(part(E::right(2), {E::right(3)}), R(That{NE{2, {3}}}));
}

TEST(TheseFunctions, DistributionLaws) {
  using P = std::pair<std::int64_t, std::int64_t>;
  using TP = These<P, char32_t>;
  // The pair inside is split over two results: This (1, 2) becomes This 1 and This 2.
  EXPECT_EQ(data::these::distrThesePair(TP(This{P{1, 2}})), std::pair(IC(This{1}), IC(This{2})));
  // The right value isn't part of the pair, so it appears in both results.
  EXPECT_EQ(data::these::distrThesePair(TP(That{U'c'})), std::pair(IC(That{U'c'}), IC(That{U'c'})));
  EXPECT_EQ(data::these::distrThesePair(TP(These_{P{1, 2}, U'c'})), std::pair(IC(These_{std::int64_t{1}, U'c'}), IC(These_{std::int64_t{2}, U'c'})));

  // undistrThesePair by its table: the first component decides.
  struct Case { IC first, second; TP want; };
  // A pair of numbers survives only if both components have a left value; a single number is
  // dropped. The character comes from the first component if it has one, otherwise from the
  // second. So (These 1 c, That d) gives That c: the 1 has no partner and c wins over d. (This 1,
  // These 2 d) gives These (1, 2) d.
  const Case cases[] = {
      {This{1}, This{2}, This{P{1, 2}}},
      {This{1}, That{U'd'}, That{U'd'}},
      {This{1}, These_{std::int64_t{2}, U'd'}, These_{P{1, 2}, U'd'}},
      {That{U'c'}, This{2}, That{U'c'}},
      {That{U'c'}, That{U'd'}, That{U'c'}},
      {These_{std::int64_t{1}, U'c'}, This{2}, These_{P{1, 2}, U'c'}},
      {These_{std::int64_t{1}, U'c'}, That{U'd'}, That{U'c'}},
      {These_{std::int64_t{1}, U'c'}, These_{std::int64_t{2}, U'd'}, These_{P{1, 2}, U'c'}},
  };
  for (const auto& c : cases) EXPECT_EQ(data::these::undistrThesePair(std::pair(c.first, c.second)), c.want) << platform::show(c.want);

  using PT = These<std::pair<std::int64_t, char32_t>, std::pair<std::int64_t, char32_t>>;
  // The character is attached to both sides, so it occurs twice in the result.
  EXPECT_EQ(data::these::distrPairThese(std::pair(II(These_{1, 2}), U'x')), PT(These_{std::pair<std::int64_t, char32_t>{1, U'x'}, std::pair<std::int64_t, char32_t>{2, U'x'}}));
  // Going back, two characters compete for one place and the left one is kept: U'x' stays and U'y'
  // is lost. The two functions are therefore inverse in one direction only.
  EXPECT_EQ(data::these::undistrPairThese(PT(These_{std::pair<std::int64_t, char32_t>{1, U'x'}, std::pair<std::int64_t, char32_t>{2, U'y'}})),
            std::pair(II(These_{1, 2}), U'x'));
}

// ---- Combinators ----------------------------------------------------------------------------

TEST(TheseCombinators, ProjectionsTestsAndFilters) {
  namespace tc = data::these::combinators;
  // Holds both sides, which separates the projections that accept any constructor with that side
  // from those that want one exact constructor.
  const IC both = These_{std::int64_t{1}, U'x'};
  EXPECT_EQ(tc::justHere(both), 1);
  EXPECT_EQ(tc::justThere(both), U'x');
  // justThis wants the This constructor itself; having a left value is not enough, though justHere
  // above finds it.
  EXPECT_EQ(tc::justThis(both), std::nullopt);
  EXPECT_EQ(tc::justThat(both), std::nullopt);
  EXPECT_EQ(tc::justThese(both), std::pair(std::int64_t{1}, U'x'));
  EXPECT_FALSE(tc::hasHere(IC(That{U'a'})));
  EXPECT_FALSE(tc::hasThere(IC(This{0})));
  EXPECT_FALSE(tc::isThese(IC(This{0})));
  EXPECT_TRUE(tc::isThis(IC(This{0})) && tc::isThat(IC(That{U'a'})) && tc::isThese(both));

  const std::vector<IC> xs{This{1}, That{U'a'}, These_{std::int64_t{2}, U'b'}};
  // catHere takes left values from This and These alike, so it finds 1 and 2, while catThis below
  // stops at the lone This and finds 1.
  EXPECT_EQ(tc::catHere(xs), (V{1, 2}));
  EXPECT_EQ(tc::catThere(xs), (std::vector<char32_t>{U'a', U'b'}));
  EXPECT_EQ(tc::catThis(xs), V{1});
  EXPECT_EQ(tc::catThat(xs), std::vector<char32_t>{U'a'});
  EXPECT_EQ(tc::catThese(xs), (std::vector<std::pair<std::int64_t, char32_t>>{{2, U'b'}}));
  // An endless list That 0, That 1, and so on. Dereferencing therePtr without a test is sound
  // here, since the seed and each successor are That values.
  auto thats = LazyList<II>::iterate([](const II& t) { return II(That{*t.therePtr() + 1}); }, II(That{0}));
  // The call selects the lazy overload of catWith. The vector overload would loop over the input
  // to its end and not return.
  EXPECT_EQ(tc::catThat(thats).take(4).toVector(), (V{0, 1, 2, 3}));
}

TEST(TheseCombinators, MappersAndAliases) {
  namespace tc = data::these::combinators;
  int calls = 0;
  auto counted = [&calls](std::int64_t x) { return ++calls, x * 10; };
  // mapThis finds no This, hands back its argument and leaves the function uncalled, which the
  // counter confirms.
  EXPECT_EQ(tc::mapThis(counted, II(That{3})), II(That{3}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tc::mapThis(counted, II(This{3})), II(This{30}));
  // A These also has a right value, but mapThat acts on the That constructor alone, so nothing
  // changes.
  EXPECT_EQ(tc::mapThat(counted, II(These_{1, 2})), II(These_{1, 2}));
  // The function gets both values as one pair and returns the new pair, which lets it exchange
  // them. Two separate mappers could not do that.
  EXPECT_EQ(tc::mapThese([](std::pair<std::int64_t, std::int64_t> p) { return std::pair(p.second, p.first); }, II(These_{1, 2})),
            II(These_{2, 1}));
  EXPECT_EQ(tc::mapHere([](std::int64_t x) { return x + 1; }, IC(These_{std::int64_t{1}, U'x'})), IC(These_{std::int64_t{2}, U'x'}));
  // Unlike mapThis and mapThat, this mapper may change the element type, here from char32_t to
  // bool.
  EXPECT_EQ(tc::mapThere([](char32_t c) { return c == U'x'; }, IC(These_{std::int64_t{1}, U'x'})), (These<std::int64_t, bool>(These_{std::int64_t{1}, true})));
  EXPECT_EQ(tc::swapThese(IC(This{1})), (These<char32_t, std::int64_t>(That{std::int64_t{1}})));
  EXPECT_EQ(tc::bimapThese([](std::int64_t x) { return x * 2; }, [](char32_t c) { return char32_t(c + 1); }, IC(These_{std::int64_t{1}, U'a'})),
            (These<std::int64_t, char32_t>(These_{std::int64_t{2}, U'b'})));
  // Halves even numbers and fails on odd ones, giving bitraverseThese one successful and one
  // failing case.
  auto half = [](std::int64_t x) { return x % 2 == 0 ? std::optional(x / 2) : std::nullopt; };
  EXPECT_EQ(tc::bitraverseThese(half, half, II(These_{2, 4})), std::optional(II(These_{1, 2})));
  // The left value 2 succeeds, but the failure on 3 discards the whole result.
  EXPECT_EQ(tc::bitraverseThese(half, half, II(These_{2, 3})), std::nullopt);
}

// ---- Order, equality, Show, Read ------------------------------------------------------------

TEST(TheseInstances, OrderAndTieRules) {
  // The constructor order This, That, These decides before any value is compared, so This 5 is
  // below That with the smallest character.
  EXPECT_EQ(compare(IC(This{5}), IC(That{U'\0'})), Ordering::LT);
  EXPECT_EQ(compare(IC(These_{std::int64_t{1}, U'a'}), IC(That{U'z'})), Ordering::GT);
  EXPECT_EQ(compare(IC(These_{std::int64_t{1}, U'b'}), IC(These_{std::int64_t{1}, U'a'})), Ordering::GT);
  // Left values are compared first: 0 < 1 settles it, and U'z' against U'a' doesn't matter.
  EXPECT_EQ(compare(IC(These_{std::int64_t{0}, U'z'}), IC(These_{std::int64_t{1}, U'a'})), Ordering::LT);
  EXPECT_TRUE(IC(This{9}) < IC(That{U'a'}));
  EXPECT_TRUE(IC(These_{std::int64_t{1}, U'a'}) < IC(These_{std::int64_t{1}, U'b'}));
  EXPECT_FALSE(IC(These_{std::int64_t{2}, U'a'}) < IC(These_{std::int64_t{1}, U'b'}));
  EXPECT_TRUE(IC(This{1}) <= IC(This{1}) && IC(This{1}) >= IC(This{1}) && !(IC(This{1}) > IC(This{1})));
  EXPECT_NE(IC(This{1}), IC(These_{std::int64_t{1}, U'a'}));
  // A NaN is neither less nor greater: `<` and the derived operators follow it.
  using D = These<double, double>;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Every `<` between NaNs is false. The `<=` on the next line is nevertheless true, which fits
  // the negation of a reversed `<` and not the doubles' own `<=`, which would be false.
  EXPECT_FALSE(D(This{nan}) < D(This{nan}));
  EXPECT_TRUE(D(This{nan}) <= D(This{nan}));
  // max is the second argument on a tie, min the first.
  const II a = This{1}, b = This{1};
  // The two values are equal, so only their addresses show which argument was returned.
  EXPECT_EQ(&max(a, b), &b);
  EXPECT_EQ(&min(a, b), &a);
}

TEST(TheseInstances, TextFormsAtPrecedences) {
  using O = These<std::int64_t, std::optional<std::int64_t>>;
  // Both arguments are printed at argument precedence: the negative number and the Just
  // application each need parentheses.
  EXPECT_EQ(platform::show(O(These_{std::int64_t{-1}, std::optional<std::int64_t>(2)})), "These (-1) (Just 2)");
  struct Case { II value; int d; std::string text; };
  // The parentheses begin at precedence 11: at 10 the text is still bare. A negative argument gets
  // its own pair whatever the outer precedence, as in That (-4).
  const Case cases[] = {
      {This{3}, 10, "This 3"},          {This{3}, 11, "(This 3)"},
      {That{-4}, 0, "That (-4)"},       {These_{1, 2}, 11, "(These 1 2)"},
  };
  for (const auto& c : cases) {
    std::string out;
    platform::showsPrec(c.d, c.value, out);
    EXPECT_EQ(out, c.text);
    // Read back at the same precedence.
    auto r = platform::readsPrec<II>(c.d, c.text);
    // Exactly one parse is required: none would be a rejected text, and two would mean an
    // ambiguous reader. The assertion also guards the accesses to r[0].
    ASSERT_EQ(r.size(), 1u) << c.text;
    EXPECT_EQ(r[0].first, c.value);
    EXPECT_EQ(r[0].second, "");
  }
  EXPECT_EQ(platform::show(std::vector<II>{This{1}, That{2}}), "[This 1,That 2]");
  std::ostringstream os;
  // Stream output has no precedence argument and gives the bare text without outer parentheses.
  os << II(That{7});
  EXPECT_EQ(os.str(), "That 7");
}

TEST(TheseInstances, Reading) {
  // Spaces between tokens, inside the parentheses and after the value are all skipped.
  EXPECT_EQ(platform::readMaybe<II>("  ( These  1   2 ) "), II(These_{1, 2}));
  EXPECT_EQ(platform::readMaybe<II>("((That 3))"), II(That{3}));
  using N = These<These<std::int64_t, std::int64_t>, std::int64_t>;
  // The inner value is correctly parenthesised, but at precedence 11 the outer application needs
  // parentheses too, so there is no parse. The next line adds them and gets one.
  EXPECT_TRUE(platform::readsPrec<N>(11, "This (That 3)").empty());
  EXPECT_EQ(platform::readsPrec<N>(11, "(This (That 3))").size(), 1u);
  // The argument That 3 is itself an application and must be parenthesised at any outer
  // precedence, so both 0 and 11 fail.
  for (int d : {0, 11}) EXPECT_TRUE(platform::readsPrec<N>(d, "This That 3").empty());
  // In turn: a cut-off name, a lower-case name, a missing argument, a name running on into a
  // letter, and the constructor name of the functor type.
  for (const char* bad : {"Thi 1", "this 1", "These 1", "Thisx 1", "These1 1 2"})
    EXPECT_EQ(platform::readMaybe<II>(bad), std::nullopt) << bad;
  EXPECT_EQ(platform::readMaybe<std::vector<II>>("[This 1 , That 2]"), (std::vector<II>{This{1}, That{2}}));
  // readsPrec returns the unread text instead of demanding the end of input, and the space before
  // the word remains in it.
  auto rest = platform::readsPrec<II>(0, "These 1 2 tail");
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].second, " tail");
  // Deep parentheses: bounded, linear, no parse past the nesting limit.
  const std::string deep(200000, U'(');
  // With 200,000 open parentheses the reader must give up with an empty result instead of
  // recursing until the stack runs out.
  EXPECT_EQ(platform::readMaybe<II>(deep + "This 1"), std::nullopt);
  // 500 balanced levels still parse, so the nesting limit must lie above that.
  EXPECT_EQ(platform::readMaybe<II>(std::string(500, U'(') + "That 1" + std::string(500, U')')), II(That{1}));
}

// ---- Functor to Traversable, the two-argument classes ---------------------------------------

TEST(TheseInstances, FunctorFoldableTraversable) {
  auto inc = [](std::int64_t x) { return x + 1; };
  // The functor acts on the right value alone, so a This passes through unchanged.
  EXPECT_EQ(platform::fmap(inc, II(This{7})), II(This{7}));
  EXPECT_EQ(platform::fmap(inc, II(These_{7, 1})), II(These_{7, 2}));
  // The result type changes from II to IC, while the constructor is kept.
  EXPECT_EQ(platform::replaceAll(U'z', II(That{1})), IC(That{U'z'}));
  // Just the right value counts as an element: a This has length 0 and sum 0, and the 7 on the
  // left is ignored in the These lines too.
  EXPECT_EQ(platform::length(II(This{7})), 0);
  EXPECT_EQ(platform::length(II(These_{7, 1})), 1);
  EXPECT_EQ(platform::sum(II(This{7})), 0);
  EXPECT_EQ(platform::sum(II(These_{7, 5})), 5);
  EXPECT_EQ(platform::toList(II(That{4})), V{4});
  EXPECT_TRUE(platform::null(II(This{4})));
  EXPECT_TRUE(platform::elem(4, II(These_{0, 4})));
  EXPECT_EQ(platform::maximum(II(That{3})), 3);
  // A This is an empty structure for these folds although it holds a number, so those without a
  // starting value must fail and name themselves in the message.
  EXPECT_EQ(fatalText([] { (void)platform::maximum(II(This{7})); }), "maximum: empty structure");
  EXPECT_EQ(fatalText([] { (void)platform::minimum(II(This{7})); }), "minimum: empty structure");
  auto minus = [](std::int64_t a, std::int64_t b) { return a - b; };
  EXPECT_EQ(fatalText([&] { (void)platform::foldr1(minus, II(This{7})); }), "foldr1: empty structure");
  EXPECT_EQ(fatalText([&] { (void)platform::foldl1(minus, II(This{7})); }), "foldl1: empty structure");
  // With a single element there is nothing to combine: 2 comes back and minus isn't applied.
  EXPECT_EQ(platform::foldr1(minus, II(That{2})), 2);

  int calls = 0;
  auto half = [&calls](std::int64_t x) { return ++calls, x % 2 == 0 ? std::optional(x / 2) : std::nullopt; };
  // No element is visited in a This, so the effect is the plain success and the function isn't
  // called, although 3 is odd and would have failed.
  EXPECT_EQ(platform::traverse(half, II(This{3})), std::optional(II(This{3})));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(platform::traverse(half, II(These_{3, 8})), std::optional(II(These_{3, 4})));
  EXPECT_EQ(platform::traverse(half, II(That{3})), std::nullopt);
}

TEST(TheseInstances, TwoArgumentClasses) {
  // Inserts at the front. A right fold handles the right value first, so 2 is placed and then 1
  // goes before it, which gives {1, 2}.
  auto cons = [](std::int64_t x, V acc) { acc.insert(acc.begin(), x); return acc; };
  EXPECT_EQ(platform::bifoldr(cons, cons, V{}, II(These_{1, 2})), (V{1, 2}));
  // Appends at the back. A left fold starts with the left value, so it reaches the same {1, 2}
  // from the other direction.
  auto snoc = [](V acc, std::int64_t x) { acc.push_back(x); return acc; };
  EXPECT_EQ(platform::bifoldl(snoc, snoc, V{}, II(These_{1, 2})), (V{1, 2}));
  auto one = [](std::int64_t x) { return V{x}; };
  EXPECT_EQ(platform::bifoldMap(one, one, II(These_{1, 2})), (V{1, 2}));
  // The two sides are themselves vectors and are joined directly, left before right, without a
  // mapping function.
  EXPECT_EQ(platform::bifold1(These<V, V>(These_{V{1}, V{2}})), (V{1, 2}));
  EXPECT_EQ(platform::bifoldMap1(one, one, II(That{5})), V{5});
  auto str = [](std::int64_t x) { return std::to_string(x); };
  EXPECT_EQ(platform::bimap(str, str, II(These_{1, 2})), (These<std::string, std::string>(These_{std::string("1"), std::string("2")})));
  // There is no left value to map, but the left type still changes to std::string, so the value
  // has to be rebuilt as the new type.
  EXPECT_EQ(platform::first(str, II(That{2})), (These<std::string, std::int64_t>(That{std::int64_t{2}})));
  EXPECT_EQ(platform::second(str, II(This{1})), (These<std::int64_t, std::string>(This{std::int64_t{1}})));
  // Effects of the left value first: the list applicative varies the right fastest.
  auto two = [](std::int64_t x) { return V{x, x * 10}; };
  EXPECT_EQ(platform::bitraverse(two, two, II(These_{1, 2})),
            (std::vector<II>{These_{1, 2}, These_{1, 20}, These_{10, 2}, These_{10, 20}}));
}

TEST(TheseInstances, AssocAndSwapRoundTrip) {
  using L = These<These<std::int64_t, char32_t>, bool>;
  using R = These<std::int64_t, These<char32_t, bool>>;
  using IC_ = These<std::int64_t, char32_t>;
  using CB = These<char32_t, bool>;
  // Each row is used in both directions, so the table must be a one-to-one match between the seven
  // possible shapes on either side.
  struct Case { L left; R right; };
  const Case cases[] = {
      {This{IC_(This{1})}, This{std::int64_t{1}}},
      {This{IC_(That{U'b'})}, That{CB(This{U'b'})}},
      {This{IC_(These_{std::int64_t{1}, U'b'})}, These_{std::int64_t{1}, CB(This{U'b'})}},
      {That{true}, That{CB(That{true})}},
      {These_{IC_(This{1}), true}, These_{std::int64_t{1}, CB(That{true})}},
      {These_{IC_(That{U'b'}), true}, That{CB(These_{U'b', true})}},
      {These_{IC_(These_{std::int64_t{1}, U'b'}), true}, These_{std::int64_t{1}, CB(These_{U'b', true})}},
  };
  for (const auto& c : cases) {
    // Regrouping drops and invents nothing: for These (That b) true there is no number, so the
    // result is a That holding These b true. The reverse call must restore the original nesting.
    EXPECT_EQ(data::bifunctor::assoc::assoc(c.left), c.right) << platform::show(c.left);
    EXPECT_EQ(data::bifunctor::assoc::unassoc(c.right), c.left) << platform::show(c.right);
  }
  // Swapping twice must return the start value for each of the three constructors.
  for (const IC& t : {IC(This{1}), IC(That{U'a'}), IC(These_{std::int64_t{1}, U'a'})})
    EXPECT_EQ(data::bifunctor::swap::swap(data::bifunctor::swap::swap(t)), t);
  EXPECT_EQ(data::bifunctor::swap::swap(IC(These_{std::int64_t{1}, U'a'})), (These<char32_t, std::int64_t>(These_{U'a', std::int64_t{1}})));
}

// ---- Semigroup, Applicative, Monad ----------------------------------------------------------

TEST(TheseInstances, SemigroupTable) {
  using VV = These<V, V>;
  // The expected values follow one rule: sides present in both operands are joined with x before
  // y, and a side present in one is kept as it is. So That 7 with This 3 becomes These 3 7, and
  // These 1 7 with These 2 8 joins to [1,2] and [7,8].
  struct Case { VV x, y, want; };
  const Case cases[] = {
      {This{V{1}}, This{V{2}}, This{V{1, 2}}},
      {This{V{1}}, That{V{9}}, These_{V{1}, V{9}}},
      {This{V{1}}, These_{V{2}, V{9}}, These_{V{1, 2}, V{9}}},
      {That{V{7}}, This{V{3}}, These_{V{3}, V{7}}},
      {That{V{7}}, That{V{8}}, That{V{7, 8}}},
      {That{V{7}}, These_{V{3}, V{8}}, These_{V{3}, V{7, 8}}},
      {These_{V{1}, V{7}}, This{V{2}}, These_{V{1, 2}, V{7}}},
      {These_{V{1}, V{7}}, That{V{8}}, These_{V{1}, V{7, 8}}},
      {These_{V{1}, V{7}}, These_{V{2}, V{8}}, These_{V{1, 2}, V{7, 8}}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::sappend(c.x, c.y), c.want) << platform::show(c.x) << " <> " << platform::show(c.y);
  // Combining This 1, That 2 and This 3 gathers the left values 1 and 3 across the That between
  // them.
  EXPECT_EQ(platform::sconcat(platform::NonEmpty<VV>{This{V{1}}, {That{V{2}}, This{V{3}}}}), VV(These_{V{1, 3}, V{2}}));
  EXPECT_EQ(platform::stimes(2, VV(That{V{1}})), VV(That{V{1, 1}}));
  // There is no empty These to return for zero repetitions, so the multiplier 0 has to fail.
  EXPECT_EQ(fatalText([] { (void)platform::stimes(0, VV(That{V{1}})); }), "stimes: positive multiplier expected");
}

TEST(TheseInstances, AccumulatingApplicativeAndMonad) {
  using Fn = std::function<std::int64_t(std::int64_t)>;
  using F = These<V, Fn>;
  // Named as std::function so that the function can be stored as the right value of F.
  const Fn succ = [](std::int64_t x) { return x + 1; };
  // A This on the function side holds no function, so the result is that This and the argument's
  // value 1 is dropped.
  EXPECT_EQ(platform::ap(F(This{V{0}}), VI(That{1})), VI(This{V{0}}));
  // The left vectors are joined, function side first, to {1, 2}, while the function is applied to
  // the right value: 1 + 1 = 2.
  EXPECT_EQ(platform::ap(F(These_{V{1}, succ}), VI(These_{V{2}, 1})), VI(These_{V{1, 2}, 2}));
  EXPECT_EQ(platform::ap(F(That{succ}), VI(This{V{5}})), VI(This{V{5}}));
  // The argument has no right value to apply succ to, so the result falls back to a This, but it
  // still keeps both left vectors: {1} then {5}.
  EXPECT_EQ(platform::ap(F(These_{V{1}, succ}), VI(This{V{5}})), VI(This{V{1, 5}}));
  EXPECT_EQ(platform::ap(F(These_{V{1}, succ}), VI(That{3})), VI(These_{V{1}, 4}));
  EXPECT_EQ(platform::pure<data::these::TheseLBrand<V>>(std::int64_t{3}), VI(That{3}));
  // Both forms join the left vectors the same way; they differ in which right value is kept.
  EXPECT_EQ(platform::apRight(VI(These_{V{1}, 1}), VI(These_{V{2}, 2})), VI(These_{V{1, 2}, 2}));
  EXPECT_EQ(platform::apLeft(VI(These_{V{1}, 1}), VI(These_{V{2}, 2})), VI(These_{V{1, 2}, 1}));

  int calls = 0;
  auto k = [&calls](std::int64_t x) { return ++calls, VI(These_{V{2}, x + 1}); };
  // The left vector {1} is joined with the {2} returned by k, and k's right value 1 + 1 = 2
  // becomes the result.
  EXPECT_EQ(platform::bind(VI(These_{V{1}, 1}), k), VI(These_{V{1, 2}, 2}));
  // A That from the function adds nothing on the left, so the earlier {1} is kept and the result
  // is a These.
  EXPECT_EQ(platform::bind(VI(These_{V{1}, 1}), [](std::int64_t) { return VI(That{5}); }), VI(These_{V{1}, 5}));
  EXPECT_EQ(platform::bind(VI(These_{V{1}, 1}), [](std::int64_t) { return VI(This{V{3}}); }), VI(This{V{1, 3}}));
  // Reset because the first bind above already ran k; the zero checked below must belong to the
  // This case.
  calls = 0;
  EXPECT_EQ(platform::bind(VI(This{V{1}}), k), VI(This{V{1}}));
  EXPECT_EQ(calls, 0);
  // A This stops a traversal: the function is not called again.
  auto noting = [&calls](std::int64_t x) { return ++calls, x == 2 ? VI(This{V{x}}) : VI(These_{V{x}, x}); };
  calls = 0;
  // 1 gives These [1] 1 and 2 gives This [2], so the left values join to [1,2] and the traversal
  // ends there. The right values gathered so far are dropped, and 3 isn't visited.
  EXPECT_EQ(platform::traverse(noting, V{1, 2, 3}), (These<V, V>(This{V{1, 2}})));
  EXPECT_EQ(calls, 2);
}

TEST(TheseInstances, DeepEvaluationForcesLeftThenRight) {
  std::vector<int> order;
  using LI = platform::Lazy<int>;
  // Each element notes its number when it is forced, so the vector shows the order in which rnf
  // evaluates the two sides.
  These<LI, LI> t = These_{LI::defer([&] { order.push_back(1); return 1; }), LI::defer([&] { order.push_back(2); return 2; })};
  platform::rnf(t);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// ---- Lifted classes -------------------------------------------------------------------------

TEST(TheseLifted, EqualityOrderShowRead) {
  // Counts the calls of the right-hand comparison, to show when the left side or the constructor
  // has already decided.
  int e2calls = 0;
  auto never = [](std::int64_t, std::int64_t) { return false; };
  auto e2 = [&e2calls](std::int64_t a, std::int64_t b) { return ++e2calls, a == b; };
  EXPECT_FALSE(platform::liftEq2(never, e2, II(This{1}), II(This{1})));
  EXPECT_TRUE(platform::liftEq2(never, e2, II(That{1}), II(That{1})));
  // The left comparison says no, so the right one is skipped. The That line above therefore
  // accounts for the single call.
  EXPECT_FALSE(platform::liftEq2(never, e2, II(These_{1, 1}), II(These_{1, 1})));
  EXPECT_EQ(e2calls, 1);
  // Throws when called: for different constructors the order must come from the constructors
  // alone, without touching a value.
  auto boom = [](std::int64_t, std::int64_t) -> Ordering { throw std::logic_error("called"); };
  EXPECT_EQ(platform::liftCompare2(boom, boom, II(These_{1, 5}), II(That{0})), Ordering::GT);
  EXPECT_TRUE(platform::eq1(II(These_{1, 2}), II(These_{1, 2})));
  EXPECT_EQ(platform::compare1(II(These_{1, 2}), II(These_{1, 3})), Ordering::LT);

  auto sp = [](int d, std::int64_t x, std::string& out) { platform::showsPrec(d, x, out); };
  // The lifted printer takes an element printer and a list printer per side. A single That must
  // use the element printer, so the list printer throws.
  auto sl = [](const auto&, std::string&) { throw std::logic_error("list printer called"); };
  std::string at11, at0;
  platform::liftShowsPrec2(sp, sl, sp, sl, 11, II(That{4}), at11);
  platform::liftShowsPrec2(sp, sl, sp, sl, 0, II(That{4}), at0);
  EXPECT_EQ(at11, "(That 4)");
  EXPECT_EQ(at0, "That 4");
  std::string one;
  // Both arguments are printed at argument precedence: the list needs no parentheses of its own,
  // the negative number does.
  platform::showsPrec1(11, VI(These_{V{1}, -2}), one);
  EXPECT_EQ(one, "(These [1] (-2))");

  auto p0 = platform::readPrecToS(platform::readPrec2<data::these::TheseBrand, std::int64_t, std::int64_t>(), 0, "These 1 2 more");
  // One parse is expected, and it leaves the text after the second number unread.
  ASSERT_EQ(p0.size(), 1u);
  EXPECT_EQ(p0[0].first, II(These_{1, 2}));
  EXPECT_EQ(p0[0].second, " more");
  EXPECT_TRUE(platform::readPrecToS(platform::readPrec2<data::these::TheseBrand, std::int64_t, std::int64_t>(), 11, "These 1 2").empty());
  EXPECT_EQ(platform::readPrecToS(platform::readPrec2<data::these::TheseBrand, std::int64_t, std::int64_t>(), 11, "(These 1 2)").size(), 1u);
  // A left reader with two parses: one These per combination, its parses the outer loop.
  auto twice = platform::readPrec<std::int64_t>() | platform::readPrec<std::int64_t>().fmap([](std::int64_t x) { return x * 100; });
  auto both = platform::liftReadPrec2<data::these::TheseBrand, std::int64_t, std::int64_t>(
      twice, platform::readListPrec<std::int64_t>(), platform::readPrec<std::int64_t>(), platform::readListPrec<std::int64_t>());
  auto rs = platform::readPrecToS(both, 0, "These 1 2");
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_EQ(rs[0].first, II(These_{1, 2}));
  EXPECT_EQ(rs[1].first, II(These_{100, 2}));
  // The left type is fixed inside the brand and is read by its own instance; just the right
  // element type is passed here.
  auto r1 = platform::readPrecToS(platform::readPrec1<data::these::TheseLBrand<V>, std::int64_t>(), 0, "This [1,2]");
  ASSERT_EQ(r1.size(), 1u);
  EXPECT_EQ(r1[0].first, VI(This{V{1, 2}}));
}

// ---- Binary form and hashing ----------------------------------------------------------------

std::vector<std::uint8_t> bytesOf(const II& t) {
  // The strict bytes are kept in a named variable because the span used for copying refers to
  // them.
  const platform::ByteString b = platform::encode(t).toStrict();
  return {b.span().begin(), b.span().end()};
}
// Wraps hand-written bytes as the lazy input that the decoder takes.
platform::LazyByteString input(std::vector<std::uint8_t> v) {
  return platform::LazyByteString::fromStrict(platform::ByteString::fromVector(std::move(v)));
}

TEST(TheseBinary, BytesRoundTripsAndFailures) {
  using B = std::vector<std::uint8_t>;
  // Eight bytes of constructor index, then eight bytes per value, high byte first. A This or That
  // takes 16 bytes and a These takes 24, left value before right.
  EXPECT_EQ(bytesOf(This{5}), (B{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}));
  EXPECT_EQ(bytesOf(That{6}), (B{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 6}));
  EXPECT_EQ(bytesOf(These_{1, 2}), (B{0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2}));
  // The extreme values and -1 use the sign bit and the full width, which small positive numbers
  // would not.
  for (const II& t : {II(This{-1}), II(That{INT64_MIN}), II(These_{INT64_MAX, 0})}) {
    auto r = platform::decodeOrFail<II>(platform::encode(t));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(std::get<2>(r.fromRight()), t);
  }
  // A list: the count, then each value.
  platform::ByteBuilder list;
  platform::putBinaryList<II>(list, std::vector<II>{This{1}, That{2}});
  // Eight bytes for the count and 16 for each one-sided value make 40 in all. Byte 7 is the lowest
  // byte of the count, hence 2.
  EXPECT_EQ(list.toByteString().size(), 8u + 16u + 16u);
  EXPECT_EQ(list.toByteString()[7], 2);

  struct Bad { B in; std::string message; std::size_t rest; };
  // The last field is the number of unread bytes. An unknown index is consumed before it is
  // rejected, leaving the two 9s. In the third row the index is consumed and the three bytes of
  // the cut-off value remain; in the last row the index itself is incomplete, so all three remain.
  const Bad bad[] = {
      {{0, 0, 0, 0, 0, 0, 0, 3, 9, 9}, "Invalid These index", 2},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "Invalid These index", 0},
      {{0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, "not enough bytes", 3},
      {{0, 0, 0}, "not enough bytes", 3},
  };
  for (const auto& c : bad) {
    auto r = platform::decodeOrFail<II>(input(c.in));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(std::get<2>(r.fromLeft()), c.message);
    // The first component of the failure is the unread input, and its length shows where decoding
    // stopped.
    EXPECT_EQ(std::get<0>(r.fromLeft()).toStrict().size(), c.rest);
  }
}

TEST(TheseHash, SaltMixing) {
  // The element hasher records the salt it is given.
  std::vector<std::uint64_t> salts;
  // Returns salt plus value, a result simple enough to predict by hand, so the salt passed to the
  // second call can be checked too. Salts are stored unsigned to match the hexadecimal
  // expectations.
  auto h = [&salts](std::int64_t s, std::int64_t x) { salts.push_back(static_cast<std::uint64_t>(s)); return s + x; };
  struct Case { std::int64_t salt; II value; std::uint64_t leftSalt; };
  // With salt 0 the left element receives 0 and the right element of a That receives 1, so the two
  // constructors hash the same number differently.
  const Case cases[] = {
      {0, This{7}, 0},
      {0, That{7}, 1},
      {1, These_{1, 2}, 0x9ffaac085635bc93ULL},
      {2, This{1}, 0x3ff55810ac6b7922ULL},
  };
  for (const auto& c : cases) {
    // The recorder is shared by all cases, so entry 0 must come from the current one.
    salts.clear();
    (void)platform::liftHashWithSalt2(h, h, c.salt, c.value);
    ASSERT_FALSE(salts.empty());
    EXPECT_EQ(salts[0], c.leftSalt);
  }
  // These: the right value's salt is the left value's hash.
  salts.clear();
  (void)platform::liftHashWithSalt2(h, h, 1, II(These_{1, 2}));
  // The left call returns its salt plus the value 1, and that sum has to arrive as the salt of the
  // right value.
  EXPECT_EQ(salts[1], 0x9ffaac085635bc93ULL + 1);
  // The class instance agrees with the lifted one over the elements' own hashing.
  for (const II& t : {II(This{3}), II(That{4}), II(These_{5, 6})}) {
    // The elements' own hashing is passed for both sides, so the lifted form should reproduce the
    // class instance for all three constructors.
    auto own = platform::hashWithSalt;
    EXPECT_EQ(platform::hashWithSalt(42, t), platform::liftHashWithSalt2(own, own, 42, t));
  }
  // At salt 0 a This hashes like its bare value, and the That on the next line hashes like its
  // value with salt 1, in line with the first two rows of the table above.
  EXPECT_EQ(platform::hashWithSalt(0, II(This{5})), platform::hashWithSalt(0, std::int64_t{5}));
  EXPECT_EQ(platform::hashWithSalt(0, II(That{5})), platform::hashWithSalt(1, std::int64_t{5}));
  // Hashing without a salt is the salted form with the platform's default, so the two must not
  // drift apart.
  EXPECT_EQ(platform::hash(II(That{5})), platform::hashWithSalt(platform::defaultSalt, II(That{5})));
}

}  // namespace
