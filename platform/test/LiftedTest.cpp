/*
 * Checks equality, order, showing and reading lifted over type constructors, first at compile time
 * through the concepts and then at run time. checkAgainstBuiltIn, checkShow1 and checkRead1 run a
 * lifted function beside the direct one and demand the same answer, and the tests feed them tables
 * of values or texts. Further tests pass their own element operations, so that the result reveals
 * whether the passed function was used. Two constructors declared here get their instances between
 * the anonymous namespaces, ahead of the assertions and tests that rely on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Lifted.hpp"

namespace {
using namespace platform;

// The concepts accept the instances and reject what is missing.
static_assert(Eq1<VectorBrand> && Ord1<VectorBrand> && Show1<VectorBrand>);
static_assert(Eq1<OptionalBrand> && Ord1<OptionalBrand> && Show1<OptionalBrand>);
// The brand fixes the left type and leaves the right one open, so the assertion also depends on
// int having equality, order and show of its own.
static_assert(Eq1<EitherLBrand<int>> && Ord1<EitherLBrand<int>> && Show1<EitherLBrand<int>>);
static_assert(Eq1<PairFirstBrand<std::string>> && Ord1<PairFirstBrand<std::string>> && Show1<PairFirstBrand<std::string>>);
static_assert(Eq1<IdentityBrand> && Ord1<IdentityBrand> && Show1<IdentityBrand>);
static_assert(Eq1<ConstBrand<int>> && Ord1<ConstBrand<int>> && Show1<ConstBrand<int>>);
static_assert(Eq1<ProxyBrand> && Ord1<ProxyBrand> && Show1<ProxyBrand>);
static_assert(Eq1<NonEmptyBrand> && Ord1<NonEmptyBrand> && Show1<NonEmptyBrand>);
// Showing a lazy list is exercised at run time in ShowTexts, on a finite list, because an infinite
// one could never be written out.
static_assert(Eq1<LazyListBrand> && Ord1<LazyListBrand>);
// These brands leave both components open, so no component type appears and an operation is passed
// for each.
static_assert(Eq2<EitherBrand> && Ord2<EitherBrand> && Show2<EitherBrand>);
static_assert(Eq2<PairBrand> && Ord2<PairBrand> && Show2<PairBrand>);
static_assert(Eq2<ConstBrand2> && Ord2<ConstBrand2> && Show2<ConstBrand2>);
// A fixed component without equality gives no instance.
struct NoEq {};
static_assert(!Eq1<EitherLBrand<NoEq>> && !Eq1<PairFirstBrand<NoEq>> && !Show1<ConstBrand<NoEq>>);

// A user's type constructor given its instances the way docs/generic.md shows.
template <class A> struct Holder { A item; };
// A template cannot stand where a type is expected, so this empty tag represents Holder. apply
// leads from the tag to Holder<A>, and Brand1Of below leads from Holder<A> back to the tag.
struct HolderBrand { template <class A> using apply = Holder<A>; };
// One whose Eq1 instance lacks its method.
template <class A> struct Broken { A item; };
// Broken needs no Brand1Of: the assertions name the brand directly, and no Broken value is passed
// to eq1.
struct BrokenBrand { template <class A> using apply = Broken<A>; };
}  // namespace
// eq1 and showsPrec1 receive only a value, so this mapping is how they find the brand. A
// specialization must sit in a namespace that encloses the template, which the anonymous namespace
// does not, hence the break in it.
template <class A> struct platform::Brand1Of<Holder<A>> { using type = HolderBrand; };
template <> struct platform::Eq1Instance<HolderBrand> {
  // A and B are separate parameters so that holders of different element types can be compared.
  // The operation comes by non-const reference, so a callable that changes its own state works
  // too.
  template <class E, class A, class B>
  static bool liftEq(E& eq, const Holder<A>& x, const Holder<B>& y) { return eq(x.item, y.item); }
};
template <> struct platform::Show1Instance<HolderBrand> {
  // The second function shows a whole list of elements; Holder has a single item and leaves it
  // unused. The precedence d goes on to showsUnaryWith, which decides on the outer brackets.
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP& sp, SL&, int d, const Holder<A>& x, std::string& out) {
    platform::showsUnaryWith(sp, "Holder", d, x.item, out);
  }
};
// The specialization exists but is empty, so the concept has to look for the method and not merely
// for an instance.
template <> struct platform::Eq1Instance<BrokenBrand> {};
// liftCompare is complete here, so the rejection of Ord1 below comes from the missing liftEq.
template <> struct platform::Ord1Instance<BrokenBrand> {
  template <class C, class A, class B>
  static platform::Ordering liftCompare(C& cmp, const Broken<A>& x, const Broken<B>& y) { return cmp(x.item, y.item); }
};
namespace {
static_assert(Eq1<HolderBrand> && Show1<HolderBrand> && !Ord1<HolderBrand>);
static_assert(!Eq1<BrokenBrand>);
static_assert(!Ord1<BrokenBrand>);  // an order needs the equality too

TEST(Lifted, UserInstances) {
  EXPECT_TRUE(eq1(Holder<std::int64_t>{3}, Holder<std::int64_t>{3}));
  EXPECT_FALSE(eq1(Holder<std::int64_t>{3}, Holder<std::int64_t>{4}));
  std::string out;
  // Precedence 11 is that of a constructor's argument, so the Holder text is bracketed, and Just 5
  // is bracketed again as Holder's own argument.
  showsPrec1(11, Holder<std::optional<std::int64_t>>{5}, out);
  EXPECT_EQ(out, "(Holder (Just 5))");
}

// less is tested first, and a pair that is neither less nor equal becomes GT. Unordered values
// would land there too.
Ordering fromStd(bool less, bool equal) { return less ? Ordering::LT : (equal ? Ordering::EQ : Ordering::GT); }

// eq1 agrees with == and compare1 with < on every pair of a table of values.
template <class T>
void checkAgainstBuiltIn(const std::vector<T>& values) {
  // Both loops run over the same table, so each value meets itself and each pair is tried in both
  // orders: six values give 36 comparisons.
  for (const auto& a : values) {
    for (const auto& b : values) {
      SCOPED_TRACE(show(a) + " vs " + show(b));
      EXPECT_EQ(eq1(a, b), a == b);
      EXPECT_EQ(compare1(a, b), fromStd(a < b, a == b));
    }
  }
}

TEST(Lifted, Eq1AndCompare1AgreeWithBuiltInOperators) {
  // {0, 9, 9} sorts before {1} although it is longer, and {1} sorts before {1, 2} because it is a
  // prefix.
  checkAgainstBuiltIn<std::vector<std::int64_t>>({{}, {1}, {1, 2}, {1, 3}, {2}, {0, 9, 9}});
  checkAgainstBuiltIn<std::optional<std::int64_t>>({std::nullopt, 0, -1, 5});
  // Right(0) holds a smaller number than Left(2), so this pair tells an order by side from an
  // order by content.
  checkAgainstBuiltIn<Either<std::int64_t, std::int64_t>>({Left(1), Left(2), Right(1), Right(0)});
  checkAgainstBuiltIn<std::pair<std::int64_t, std::string>>({{1, "a"}, {1, "b"}, {0, "z"}, {2, ""}});
  checkAgainstBuiltIn<Identity<std::int64_t>>({Identity<std::int64_t>{1}, Identity<std::int64_t>{3}});
  checkAgainstBuiltIn<Const<std::int64_t, std::string>>({{1}, {2}, {-7}});
  checkAgainstBuiltIn<Proxy<int>>({Proxy<int>{}});
  // Three rows share the head 1, so their tails have to decide.
  checkAgainstBuiltIn<NonEmpty<std::int64_t>>({{1, {}}, {1, {2}}, {0, {5, 5}}, {1, {1}}});
}

TEST(Lifted, TwoArgumentFormsAgreeWithBuiltInOperators) {
  // The first two pairs differ only in the second component, while {0, true} differs from {1,
  // false} in both, with the first deciding.
  std::vector<std::pair<std::int64_t, bool>> ps = {{1, false}, {1, true}, {0, true}};
  for (const auto& a : ps)
    for (const auto& b : ps) {
      EXPECT_EQ(eq2(a, b), a == b);
      EXPECT_EQ(compare2(a, b), fromStd(a < b, a == b));
    }
  std::vector<Either<std::string, std::int64_t>> es = {Left(std::string("a")), Left(std::string("b")), Right(3)};
  for (const auto& a : es)
    for (const auto& b : es) {
      EXPECT_EQ(eq2(a, b), a == b);
      EXPECT_EQ(compare2(a, b), fromStd(a < b, a == b));
    }
}

TEST(Lifted, PassedOperationsDecide) {
  // Elements of different types, compared through the function given.
  auto sameLength = [](const std::string& s, std::int64_t n) { return static_cast<std::int64_t>(s.size()) == n; };
  EXPECT_TRUE(liftEq(sameLength, std::vector<std::string>{"ab", ""}, std::vector<std::int64_t>{2, 0}));
  // The first elements match, so only the difference in length can make this false.
  EXPECT_FALSE(liftEq(sameLength, std::vector<std::string>{"ab"}, std::vector<std::int64_t>{2, 0}));
  auto byLength = [](const std::string& s, std::int64_t n) {
    auto m = static_cast<std::int64_t>(s.size());
    return m < n ? Ordering::LT : (m == n ? Ordering::EQ : Ordering::GT);
  };
  EXPECT_EQ(liftCompare(byLength, std::optional<std::string>("abc"), std::optional<std::int64_t>(2)), Ordering::GT);
  // "a" has length 1 and equals the first number; the left vector then ends first, which gives LT.
  EXPECT_EQ(liftCompare(byLength, std::vector<std::string>{"a"}, std::vector<std::int64_t>{1, 0}), Ordering::LT);
  // Const ignores the element operation.
  int calls = 0;
  auto counting = [&](const auto&, const auto&) {
    ++calls;
    return false;
  };
  // counting answers false, so a single call would spoil the result as well as the count. The ints
  // are compared, while string and double are types without a stored value.
  EXPECT_TRUE(liftEq(counting, Const<int, std::string>{4}, Const<int, double>{4}));
  EXPECT_EQ(calls, 0);
  // The first component of Either and pair uses the passed operation in the two-argument form.
  auto never = [](const auto&, const auto&) { return false; };
  auto always = [](const auto&, const auto&) { return true; };
  // The first components are equal, so the false result can only come from never.
  EXPECT_FALSE(liftEq2(never, always, std::pair{1, 2}, std::pair{1, 2}));
  // Left(1) and Left(2) differ, yet always accepts them; never belongs to the right side and has
  // no say.
  EXPECT_TRUE(liftEq2(always, never, Either<int, int>(Left(1)), Either<int, int>(Left(2))));
  // The lexicographic walk stops at the first difference.
  calls = 0;
  auto cmpCounting = [&](std::int64_t a, std::int64_t b) {
    ++calls;
    return detail::compareValues(a, b);
  };
  // 1 equals 1 and 5 exceeds 4, so two calls settle it, and the differing lengths of 4 and 3 play
  // no part.
  EXPECT_EQ(liftCompare(cmpCounting, std::vector<std::int64_t>{1, 5, 0, 0}, std::vector<std::int64_t>{1, 4, 9}), Ordering::GT);
  EXPECT_EQ(calls, 2);
}

TEST(Lifted, CompareOfNaNIsGreater) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN is neither less than nor equal to anything, itself included, so the comparison falls
  // through to GT. Such values therefore have no consistent order.
  EXPECT_EQ(compare1(std::vector<double>{nan}, std::vector<double>{1.0}), Ordering::GT);
  EXPECT_EQ(compare1(std::vector<double>{nan}, std::vector<double>{nan}), Ordering::GT);
  EXPECT_FALSE(eq1(std::optional<double>(nan), std::optional<double>(nan)));
}

TEST(Lifted, LazyListsCompareAsFarAsNeeded) {
  // An infinite list differs from a finite one at its first unequal element.
  std::int64_t n = 0;
  // The generator never returns nullopt, so the list has no end. Later walks over naturals must
  // still begin at 0, although the captured counter only moves forward.
  auto naturals = LazyList<std::int64_t>::generate([n]() mutable -> std::optional<std::int64_t> { return n++; });
  auto prefix = LazyList<std::int64_t>::fromRange(std::vector<std::int64_t>{0, 1, 7});
  // The lists agree on 0 and 1 and part at 2 against 7, where the walk must stop.
  EXPECT_FALSE(eq1(naturals, prefix));
  EXPECT_EQ(compare1(naturals, prefix), Ordering::LT);
  EXPECT_EQ(compare1(prefix.take(2), naturals), Ordering::LT);
  // take makes the left side finite. Equality of two equal infinite lists would never return.
  EXPECT_TRUE(eq1(naturals.take(3), LazyList<std::int64_t>::fromRange(std::vector<std::int64_t>{0, 1, 2})));
}

// showsPrec1 writes what Show writes, at every precedence that matters.
template <class T>
void checkShow1(const T& x) {
  // The values lie around the points where brackets appear: :| gets them from 6 upwards, and a
  // constructor with an argument from 11.
  for (int d : {0, 6, 10, 11}) {
    std::string lifted, direct;
    showsPrec1(d, x, lifted);
    showsPrec(d, x, direct);
    EXPECT_EQ(lifted, direct) << "at precedence " << d;
  }
}

TEST(Lifted, ShowsPrec1AgreesWithShow) {
  checkShow1(std::vector<std::int64_t>{1, -2});
  checkShow1(std::vector<char32_t>{U'a', U'"'});  // the element's list form: a string literal
  checkShow1(std::optional<std::int64_t>(-3));
  checkShow1(std::optional<std::int64_t>());
  checkShow1(Either<std::string, std::int64_t>(Left(std::string("x"))));
  checkShow1(Either<std::string, std::int64_t>(Right(-1)));
  checkShow1(std::pair<std::int64_t, std::optional<bool>>{1, true});
  checkShow1(Identity<std::optional<std::int64_t>>{5});
  checkShow1(Const<std::int64_t, bool>{-4});
  checkShow1(Proxy<bool>{});
  checkShow1(NonEmpty<std::int64_t>{-1, {2, 3}});
}

TEST(Lifted, ShowTexts) {
  struct Case {
    std::string got;
    std::string want;
  };
  auto s1 = [](int d, const auto& x) {
    std::string out;
    showsPrec1(d, x, out);
    return out;
  };
  auto s2 = [](int d, const auto& x) {
    std::string out;
    showsPrec2(d, x, out);
    return out;
  };
  // Several rows turn on operand precedence. An argument of Just is shown at 11, so -3 gets
  // brackets, while operands of :| are shown at 6, where -1 stays bare but a nested NonEmpty is
  // bracketed.
  std::vector<Case> cases = {
      {s1(11, std::optional<std::int64_t>(-3)), "(Just (-3))"},
      {s1(10, std::optional<std::int64_t>(3)), "Just 3"},
      {s1(11, NonEmpty<std::int64_t>{1, {}}), "(1 :| [])"},
      {s1(6, NonEmpty<std::int64_t>{-1, {}}), "(-1 :| [])"},
      {s1(0, NonEmpty<NonEmpty<std::int64_t>>{{1, {}}, {}}), "(1 :| []) :| []"},
      {s1(5, NonEmpty<std::int64_t>{1, {2}}), "1 :| [2]"},
      {s2(11, Either<std::int64_t, bool>(Right(true))), "(Right True)"},
      {s2(0, std::pair<std::int64_t, std::string>{1, "a"}), "(1,\"a\")"},
      {s2(11, Const<std::int64_t, bool>{2}), "(Const 2)"},
      {s1(0, LazyList<std::int64_t>::fromRange(std::vector<std::int64_t>{1, 2})), "[1,2]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);

  // The element's show is the one passed.
  std::string out;
  // The 0x prefix marks text written by this function; the digits are the decimal ones of
  // std::to_string. It ignores the precedence, so no brackets come from it.
  auto hex = [](int, std::int64_t x, std::string& o) { o += "0x" + std::to_string(x); };
  // The list form is passed separately because some constructors show a list of elements: the tail
  // of NonEmpty below comes out as [0x2] through it.
  auto hexList = [&](const auto& xs, std::string& o) { showListWith([&](std::int64_t x, std::string& oo) { hex(0, x, oo); }, xs, o); };
  liftShowsPrec(hex, hexList, 11, std::optional<std::int64_t>(7), out);
  EXPECT_EQ(out, "(Just 0x7)");
  // The show functions append to out, so it must be emptied between checks.
  out.clear();
  liftShowsPrec(hex, hexList, 0, NonEmpty<std::int64_t>{1, {2}}, out);
  EXPECT_EQ(out, "0x1 :| [0x2]");
  out.clear();
  liftShowList(hex, hexList, std::vector<std::optional<std::int64_t>>{1, std::nullopt}, out);
  EXPECT_EQ(out, "[Just 0x1,Nothing]");
}
}  // namespace

namespace {
// ---- Read1 ---------------------------------------------------------------------------------------

static_assert(Read1<VectorBrand> && Read1<OptionalBrand> && Read1<EitherLBrand<std::int64_t>> &&
              Read1<PairFirstBrand<bool>> && Read1<IdentityBrand> && Read1<ConstBrand<std::int64_t>> &&
              Read1<ProxyBrand> && Read1<NonEmptyBrand> && Read1<LazyListBrand>);
static_assert(Read2<EitherBrand> && Read2<PairBrand> && Read2<ConstBrand2>);
// Having Show1 does not bring Read1; reading needs an instance of its own.
static_assert(!Read1<HolderBrand>);

// Every parse of the whole text, as readEither does it.
template <class T>
std::optional<T> readWhole(const ReadPrec<T>& p, std::string_view s) {
  auto r = readEitherWith(p, s);
  // The error text is dropped, since the callers compare only success and the value read.
  if (r.isLeft()) return std::nullopt;
  return r.fromRight();
}

// readPrec1 accepts what Read accepts, and rejects what it rejects.
template <class F, class A>
void checkRead1(const std::vector<std::string>& texts) {
  using FA = Apply<F, A>;
  for (const auto& t : texts) {
    SCOPED_TRACE(t);
    // Brand and element type are given explicitly, because a text offers nothing to deduce them
    // from.
    auto lifted = readWhole(readPrec1<F, A>(), t);
    auto direct = readMaybe<FA>(t);
    // This must be an ASSERT: it leaves the function on a mismatch, before *direct could be read
    // from an empty optional.
    ASSERT_EQ(lifted.has_value(), direct.has_value());
    if (lifted) {
      EXPECT_TRUE(*lifted == *direct);
    }
  }
}

TEST(Lifted, ReadPrec1AgreesWithRead) {
  // The tables mix well-formed and malformed texts and state no expected values, as the two
  // readers need only agree. Fixed results are in the tests that follow.
  checkRead1<VectorBrand, std::int64_t>({"[]", "[1, -2]", " ( [3] ) ", "[1,", "1"});
  checkRead1<OptionalBrand, std::int64_t>({"Nothing", "Just 3", "Just (-3)", "(Just 3)", "Just -3", "Just", "((Nothing))"});
  checkRead1<OptionalBrand, std::optional<std::int64_t>>({"Just (Just 1)", "Just Just 1", "Just Nothing"});
  checkRead1<EitherLBrand<std::string>, std::int64_t>({"Left \"a\"", "Right 2", "Right \"a\"", "(Left \"\")"});
  checkRead1<PairFirstBrand<bool>, std::int64_t>({"(True,1)", "( False , -1 )", "((True,1))", "(True)"});
  checkRead1<IdentityBrand, std::int64_t>({"Identity 4", "(Identity (-4))", "Identity"});
  checkRead1<ConstBrand<std::int64_t>, bool>({"Const 1", "Const True"});
  checkRead1<ProxyBrand, bool>({"Proxy", "(Proxy)", "Proxy 1"});
  checkRead1<NonEmptyBrand, std::int64_t>({"1 :| []", "-1 :| [2,3]", "(1 :| [2])", "1 :|", ":| [1]"});
}

TEST(Lifted, ReadPrec1RespectsPrecedence) {
  // A constructor with an argument is read at precedence 10 or below only.
  EXPECT_TRUE(readPrecToS(readPrec1<OptionalBrand, std::int64_t>(), 11, "Just 1").empty());
  // Brackets reset the precedence inside them, so the same text is accepted at 11. A size of 1
  // also rules out an ambiguous parse.
  EXPECT_EQ(readPrecToS(readPrec1<OptionalBrand, std::int64_t>(), 11, "(Just 1)").size(), 1u);
  EXPECT_EQ(readPrecToS(readPrec1<OptionalBrand, std::int64_t>(), 11, "Nothing").size(), 1u);
  // :| is read at precedence 5 or below, so 6 leaves no parse.
  EXPECT_TRUE(readPrecToS(readPrec1<NonEmptyBrand, std::int64_t>(), 6, "1 :| []").empty());
  auto pairs = readPrec2<PairBrand, std::int64_t, std::string>();
  // An optional is compared with a plain value here; a failed read is empty and so counts as
  // unequal.
  EXPECT_EQ(readWhole(pairs, "(1,\"x\")"), (std::pair<std::int64_t, std::string>{1, "x"}));
  auto eithers = readPrec2<EitherBrand, std::int64_t, bool>();
  EXPECT_EQ(readWhole(eithers, "Right False"), (Either<std::int64_t, bool>(Right(false))));
  EXPECT_EQ(readWhole(readPrec2<ConstBrand2, std::int64_t, bool>(), "Const 7"), (Const<std::int64_t, bool>{7}));
}

TEST(Lifted, ReadUsesThePassedParsers) {
  // Elements written as x or o.
  auto xo = parens(detail::textP("x").fmap([](Unit) { return true; }) | detail::textP("o").fmap([](Unit) { return false; }));
  // Constructors that contain a list take this second parser, as the tail of NonEmpty does.
  auto xos = readListWith(xo);
  EXPECT_EQ(readWhole(liftReadPrec<OptionalBrand>(xo, xos), "Just x"), std::optional<std::optional<bool>>(true));
  EXPECT_EQ(readWhole(liftReadPrec<VectorBrand>(xo, xos), "[x,o,x]"), (std::optional<std::vector<bool>>({true, false, true})));
  auto ne = readWhole(liftReadPrec<NonEmptyBrand>(xo, xos), "o :| [x]");
  ASSERT_TRUE(ne);
  EXPECT_EQ(*ne, (NonEmpty<bool>{false, {true}}));
  // The ordinary bool reader knows True, so the rejection shows that xo replaced it.
  EXPECT_FALSE(readWhole(liftReadPrec<OptionalBrand>(xo, xos), "Just True"));
  auto lists = liftReadListPrec<OptionalBrand>(xo, xos);
  EXPECT_EQ(readWhole(lists, "[Just x, Nothing]"), (std::optional<std::vector<std::optional<bool>>>({{true}, std::nullopt})));
  // Show then read gives the value back.
  std::string out;
  showsPrec1(0, NonEmpty<std::int64_t>{-5, {6}}, out);
  // The head is written as a bare -5, so reading has to accept a negative number to the left of
  // :|.
  EXPECT_EQ(readWhole(readPrec1<NonEmptyBrand, std::int64_t>(), out), (NonEmpty<std::int64_t>{-5, {6}}));
}
}  // namespace
