// Tagged values: free functions, text forms, order, and the instances over the value.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Data/Tagged.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Foldable1.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Monad.hpp"
#include "Platform/Traversable.hpp"

namespace tg = data::tagged;
using tg::Tagged;

namespace {
// A semigroup whose operation shows how it was nested.
struct Paren {
  std::string s;
};
}  // namespace
template <>
struct platform::SemigroupInstance<Paren> {
  // The operation is not associative on purpose: grouping from the right gives "(a(bc))" and from
  // the left "((ab)c)", so the resulting string tells which order a fold used.
  static Paren sappend(Paren a, const Paren& b) { return {"(" + a.s + b.s + ")"}; }
};

namespace {
// Declared and never defined in this test, so the checks below also show that Tagged needs neither
// the size nor the members of its tag.
struct Meters;  // a tag without values
struct Feet;
using M = Tagged<Meters, int>;
}  // namespace

// Equal sizes mean the tag takes no storage. A second data member or a virtual function in Tagged
// would stop the compile here, before a test runs.
static_assert(sizeof(Tagged<Meters, double>) == sizeof(double));
static_assert(sizeof(Tagged<Meters, std::string>) == sizeof(std::string));
// Holds because int is trivially copyable. A hand-written copy constructor or destructor in Tagged
// would break it.
static_assert(std::is_trivially_copyable_v<Tagged<Meters, int>>);

TEST(Tagged, FreeFunctionsMoveTheValue) {
  const M m{5};
  EXPECT_EQ(tg::unTagged(m), 5);
  EXPECT_EQ(tg::untag(m), 5);
  const Tagged<Feet, int> f = tg::retag<Feet>(m);
  EXPECT_EQ(f.unTagged, 5);
  EXPECT_EQ(tg::tagSelf(7).unTagged, 7);
  EXPECT_EQ(tg::untagSelf(Tagged<int, int>{8}), 8);
  // The second argument only supplies a type: the result is the 3 passed first, and "x" is
  // ignored.
  EXPECT_EQ(tg::asTaggedTypeOf(3, Tagged<int, std::string>{"x"}), 3);
  // The second argument has the tag's type, int, and its value 0 plays no part. What comes back is
  // the char32_t that was held.
  EXPECT_EQ(tg::witness(Tagged<int, char32_t>{U'q'}, 0), U'q');
  EXPECT_EQ(tg::proxy(m, platform::Proxy<Meters>{}), 5);
  // unproxy calls the function with a Proxy of the tag and wraps what it returns, so the tag is
  // named explicitly and the value type comes from the lambda.
  const auto u = tg::unproxy<Meters>([](platform::Proxy<Meters>) { return std::string("from the type"); });
  static_assert(std::is_same_v<decltype(u), const Tagged<Meters, std::string>>);
  EXPECT_EQ(u.unTagged, "from the type");
  EXPECT_EQ(tg::tagWith(platform::Proxy<Feet>{}, 2.5).unTagged, 2.5);
  static_assert(std::is_same_v<decltype(tg::reproxy<Feet>(platform::Proxy<Meters>{})), platform::Proxy<Feet>>);
  // Moving a large value in and out does not copy it.
  std::string big(1000, 'x');
  // A move hands over the heap buffer, so the address stays the same, while a copy would have a
  // new one. The 1000 characters matter: a short string may keep its characters inside the object,
  // where even a move changes the address.
  const char* p = big.data();
  auto t = Tagged<Meters, std::string>{std::move(big)};
  std::string back = tg::untag(std::move(t));
  EXPECT_EQ(back.data(), p);
}

TEST(Tagged, TextFormsAndReading) {
  std::string at11, at10;
  // Constructor application binds at precedence 10, so a context of 11 needs parentheses and a
  // context of 10 does not.
  platform::showsPrec(11, M{5}, at11);
  platform::showsPrec(10, M{5}, at10);
  EXPECT_EQ(at11, "(Tagged 5)");
  EXPECT_EQ(at10, "Tagged 5");
  // The held value is shown as a constructor argument, which is why a negative number and a nested
  // Tagged get parentheses of their own while the outermost form has none.
  EXPECT_EQ(platform::show(M{-3}), "Tagged (-3)");
  EXPECT_EQ(platform::show(Tagged<Meters, M>{M{1}}), "Tagged (Tagged 1)");
  EXPECT_EQ(platform::show(std::vector<M>{{1}, {2}}), "[Tagged 1,Tagged 2]");
  std::ostringstream os;
  os << Tagged<Feet, std::string>{"a"};
  EXPECT_EQ(os.str(), "Tagged \"a\"");

  struct Row {
    int d;
    const char* text;
    std::optional<int> want;
  };
  // The first number is the precedence of the context. "Tagged 5" reads at 0 but at 11 needs
  // parentheses, and extra ones do no harm. Record syntax is refused although the field is named
  // unTagged, and "Tagged1" is a single name, not the constructor followed by a digit.
  const std::vector<Row> rows = {
      {0, "Tagged 5", 5},        {11, "Tagged 5", std::nullopt}, {11, "(Tagged 5)", 5},
      {11, "((Tagged 5))", 5},   {0, "tagged 5", std::nullopt},  {0, "Tagged", std::nullopt},
      {0, "Tagged {unTagged = 5}", std::nullopt},                 {0, " ( Tagged (-3) ) ", -3},
      {0, "Tagged1 5", std::nullopt},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    const auto parses = platform::readsPrec<M>(r.d, r.text);
    std::optional<int> got;
    // Each parse pairs a value with the text left unread. Only one that leaves nothing but spaces
    // counts, so a partial parse gives nullopt like a failed one.
    for (const auto& [v, rest] : parses)
      if (rest.find_first_not_of(' ') == std::string_view::npos) got = v.unTagged;
    EXPECT_EQ(got, r.want);
  }
  EXPECT_EQ(platform::readMaybe<std::vector<M>>("[Tagged 1,Tagged 2]"), (std::optional<std::vector<M>>{{{1}, {2}}}));
  // Lifted forms print and read the same text with the given element operations.
  std::string lifted;
  platform::showsPrec1(11, M{4}, lifted);
  EXPECT_EQ(lifted, "(Tagged 4)");
  std::string two;
  platform::showsPrec2(0, M{4}, two);
  EXPECT_EQ(two, "Tagged 4");
}

TEST(Tagged, EqualityAndOrderOfTheValue) {
  EXPECT_EQ(M{1}, M{1});
  EXPECT_NE(M{1}, M{2});
  EXPECT_LT(M{1}, M{2});
  EXPECT_GE(M{2}, M{2});
  EXPECT_EQ(tg::compare(M{3}, M{2}), platform::Ordering::GT);
  // Both sides are the same object, so a shortcut that compared addresses would report equal. The
  // comparison has to reach the double, where NaN differs from itself.
  const Tagged<Meters, double> nan{std::nan("")};
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(platform::eq1(M{1}, M{1}));
  EXPECT_EQ(platform::compare1(M{1}, M{2}), platform::Ordering::LT);
  EXPECT_TRUE(platform::eq2(M{1}, M{1}));
  EXPECT_EQ(platform::compare2(M{2}, M{1}), platform::Ordering::GT);
}

TEST(Tagged, FunctorApplicativeMonadFoldableTraversable) {
  using B = tg::TaggedBrand<Meters>;
  // The function turns int into double, so this checks that fmap may change the value type while
  // the tag stays.
  const auto doubled = platform::fmap([](int x) { return x * 2.0; }, M{4});
  static_assert(std::is_same_v<decltype(doubled), const Tagged<Meters, double>>);
  EXPECT_EQ(doubled.unTagged, 8.0);
  EXPECT_EQ(platform::pure<B>(3).unTagged, 3);
  // Subtraction shows the argument order: 5 - 2 is 3, and swapped arguments would give -3.
  EXPECT_EQ(platform::liftA2([](int a, int b) { return a - b; }, M{5}, M{2}).unTagged, 3);
  EXPECT_EQ(platform::apRight(M{1}, M{2}).unTagged, 2);
  EXPECT_EQ(platform::bind(M{5}, [](int x) { return Tagged<Meters, int>{x + 1}; }).unTagged, 6);
  // The right fold computes 3 - 10 = -7 and the left fold below 10 - 3 = 7, so swapped arguments
  // or a swapped direction would show.
  EXPECT_EQ(platform::foldr([](int x, int z) { return x - z; }, 10, M{3}), -7);
  EXPECT_EQ(platform::foldl([](int z, int x) { return z - x; }, 10, M{3}), 7);
  EXPECT_EQ(platform::length(M{3}), 1u);
  EXPECT_FALSE(platform::null(M{3}));
  EXPECT_EQ(platform::toList(M{3}), std::vector<int>{3});
  EXPECT_TRUE(platform::elem(3, M{3}));
  EXPECT_EQ(platform::maximum(M{9}), 9);
  // The combining function would return 0 if it ran. With one element there is nothing to combine,
  // so 9 comes back as it is.
  EXPECT_EQ(platform::foldr1([](int, int) { return 0; }, M{9}), 9);
  // The sum has to include a positive zero: 0.0 + -0.0 is 0.0, whereas handing back the lone
  // element would keep its sign bit.
  EXPECT_FALSE(std::signbit(platform::sum(Tagged<Meters, double>{-0.0})));
  EXPECT_TRUE(std::isnan(platform::product(Tagged<Meters, double>{std::nan("")})));
  // The optional moves to the outside: a present result wraps the Tagged, and an empty one makes
  // the whole result empty, as the last check of this test shows.
  const auto t = platform::traverse([](int x) { return x > 0 ? std::optional<int>(x) : std::nullopt; }, M{2});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->unTagged, 2);
  EXPECT_FALSE(platform::traverse([](int) { return std::optional<int>(); }, M{2}));
}

TEST(Tagged, BifunctorOverTagAndValue) {
  // Shared by f and fa and checked once at the end, so it covers every operation in this test.
  int calls = 0;
  // Meters and Feet are incomplete and cannot be passed by value, so the tag types here are
  // pointers to them.
  const auto f = [&calls](Meters*) {
    ++calls;
    return static_cast<Feet*>(nullptr);
  };
  const Tagged<Meters*, int> x{3};
  const auto y = platform::first(f, x);
  static_assert(std::is_same_v<decltype(y), const Tagged<Feet*, int>>);
  EXPECT_EQ(y.unTagged, 3);
  const auto z = platform::bimap(f, [](int v) { return v + 1; }, x);
  static_assert(std::is_same_v<decltype(z), const Tagged<Feet*, int>>);
  EXPECT_EQ(z.unTagged, 4);
  EXPECT_EQ(platform::second([](int v) { return v * 3; }, x).unTagged, 9);
  // The right fold gives 3 - 1 = 2 and the left fold below 1 - 3 = -2. A call of f in either would
  // raise the counter.
  EXPECT_EQ(platform::bifoldr(f, [](int v, int acc) { return v - acc; }, 1, x), 2);
  EXPECT_EQ(platform::bifoldl(f, [](int acc, int v) { return acc - v; }, 1, x), -2);
  // Returns an empty optional, so running it even once would also empty the result of the
  // traversal and fail the assertion on tr.
  const auto fa = [&calls](Meters*) {
    ++calls;
    return std::optional<Feet*>();
  };
  const auto tr = platform::bitraverse(fa, [](int v) { return std::optional<int>(v); }, x);
  static_assert(std::is_same_v<decltype(tr), const std::optional<Tagged<Feet*, int>>>);
  ASSERT_TRUE(tr);
  EXPECT_EQ(tr->unTagged, 3);
  EXPECT_EQ(calls, 0);
}

TEST(Tagged, SemigroupMonoidAndDeepEvaluation) {
  using S = Tagged<Meters, std::string>;
  EXPECT_EQ(platform::sappend(S{"ab"}, S{"cd"}).unTagged, "abcd");
  // sconcat combines from the right: a <> (b <> c).
  using P = Tagged<Meters, Paren>;
  EXPECT_EQ(platform::sconcat(platform::NonEmpty<P>{P{{"a"}}, {P{{"b"}}, P{{"c"}}}}).unTagged.s, "(a(bc))");
  EXPECT_EQ(platform::sconcat(platform::NonEmpty<S>{S{"a"}, {S{"b"}, S{"c"}}}).unTagged, "abc");
  // With an empty tail the head is the result, and no combination is needed.
  EXPECT_EQ(platform::sconcat(platform::NonEmpty<S>{S{"a"}, {}}).unTagged, "a");
  EXPECT_EQ(platform::stimes(3, S{"ab"}).unTagged, "ababab");
  EXPECT_EQ(platform::mempty<S>().unTagged, "");
  EXPECT_EQ(platform::mconcat(std::vector<S>{}).unTagged, "");
  EXPECT_EQ(platform::mconcat(std::vector<S>{S{"x"}, S{"y"}}).unTagged, "xy");
  // Counts runs of the deferred computation. The value 1 after rnf shows that evaluation went
  // through the Tagged into the lazy value and ran it once.
  int forced = 0;
  const Tagged<Meters, platform::Lazy<int>> lazy{platform::Lazy<int>::defer([&forced] { return ++forced; })};
  platform::rnf(lazy);
  EXPECT_EQ(forced, 1);
}

TEST(Tagged, Reflection) {
  EXPECT_EQ(tg::dataTypeOf(M{1}).name(), "Data.Tagged.Tagged");
  EXPECT_EQ(tg::toConstr(M{1}).name(), "Tagged");
  // Constructor indexes start at 1, not 0.
  EXPECT_EQ(tg::toConstr(M{1}).index(), 1);
  // Reflection reports no field labels, while the generic representation tested further down does
  // name the field unTagged. The two descriptions differ and are checked separately.
  EXPECT_TRUE(tg::toConstr(M{1}).fieldLabels().empty());
  EXPECT_EQ(tg::toConstr(M{1}).dataType(), tg::taggedDataType());
  // The second function passes the constructor on unchanged and the first applies it to the field:
  // c(4) is a Tagged holding 4, and 4 * 10 is 40.
  const int folded = tg::gfoldl([](auto c, int x) { return c(x).unTagged * 10; }, [](auto c) { return c; }, M{4});
  EXPECT_EQ(folded, 40);
  // The reverse direction: the constructor function is passed through and then fed 9, which builds
  // the value.
  const auto built = tg::gunfold<Meters, int>([](auto c) { return c(9); }, [](auto c) { return c; }, tg::taggedConstr());
  EXPECT_EQ(built.unTagged, 9);
  // Index 2 selects B, a constructor of a foreign type, while Tagged's own constructor has index
  // 1.
  const auto other = platform::DataType::algebraic("Other.T", {{"A"}, {"B"}});
  try {
    tg::gunfold<Meters, int>([](auto c) { return c(0); }, [](auto c) { return c; }, other.indexConstr(2));
    // Reached only when gunfold returns instead of throwing.
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "gunfold");
  }
}

TEST(Tagged, StringLiteralsAndGenericRepresentation) {
  using T = Tagged<Meters, std::string>;
  EXPECT_EQ(platform::fromString<T>("abc").unTagged, "abc");
  // The literal passes through both tags to the innermost string.
  EXPECT_EQ((platform::fromString<Tagged<Feet, T>>("x").unTagged.unTagged), "x");
  static_assert(!platform::IsString<M>);
  // The byte 0xff cannot occur in UTF-8, so the conversion throws instead of storing it.
  EXPECT_THROW(platform::fromString<T>("\xff"), platform::UnicodeException);

  const auto rep = platform::Generic<M>::from(M{5});
  // Three layers of metadata, for the type, the constructor and the field, are peeled off before
  // the value itself.
  EXPECT_EQ(rep.unM1.unM1.unM1.unK1, 5);
  EXPECT_EQ(platform::Generic<M>::to(rep), M{5});
  using Rep = platform::RepOf<M>;
  static_assert(Rep::meta::name == "Tagged" && Rep::meta::module == "Data.Tagged" && Rep::meta::isNewtype);
  static_assert(decltype(rep.unM1.unM1)::meta::selector == "unTagged");
  // Over the value: the field is the parameter itself.
  using G1 = platform::Generic1<tg::TaggedBrand<Meters>>;
  using Rep1 = platform::Rep1Of<tg::TaggedBrand<Meters>, std::string>;
  static_assert(std::is_same_v<decltype(std::declval<Rep1>().unM1.unM1.unM1), platform::generic::Par1<std::string>>);
  static_assert(Rep1::meta::isNewtype && decltype(std::declval<Rep1>().unM1)::meta::isRecord);
  const Tagged<Meters, std::string> s{"abc"};
  const auto view = platform::genericView1<tg::TaggedBrand<Meters>, std::string>(s);
  // Equal addresses show that the view refers to the string inside s and copies nothing, so s must
  // outlive the view.
  EXPECT_EQ(&view.unM1.unM1.unM1.unPar1, &s.unTagged);
  EXPECT_EQ(G1::to1<std::string>(G1::from1(s)).unTagged, "abc");
  EXPECT_EQ(platform::dataTypeOf(M{1}).name(), "Data.Tagged.Tagged");
  EXPECT_EQ(platform::toConstr(M{1}).name(), "Tagged");
}

TEST(Tagged, NonEmptyFoldsOfTheOneValue) {
  // The function maps 4 to a Max of 8, and with one element that is the whole fold.
  EXPECT_EQ(platform::foldMap1([](int x) { return platform::Max<int>{x * 2}; }, M{4}).getMax, 8);
  EXPECT_EQ(platform::fold1(Tagged<Meters, std::string>{"ab"}), "ab");
  // Over tag and value: the tag position holds nothing, so only g is called.
  int fCalls = 0;
  const auto r = platform::bifoldMap1([&fCalls](const auto&) { ++fCalls; return std::string("tag"); },
                                      [](int x) { return std::to_string(x); }, M{7});
  EXPECT_EQ(r, "7");
  EXPECT_EQ(fCalls, 0);
  static_assert(platform::Foldable1<tg::TaggedBrand<Meters>> && platform::Bifoldable1<tg::TaggedBrand2>);
}

// The derived non-empty folds see exactly one element, and never call the combining function.
TEST(Tagged, DerivedNonEmptyFolds) {
  namespace f1 = platform::foldable1;
  const Tagged<Meters, std::string> t{"x"};
  // Throws when called, so every case that takes it also proves that nothing was combined. The
  // return type is spelled out because a body that only throws would deduce void.
  const auto never = [](const auto&, const auto&) -> std::string { throw std::logic_error("combined"); };
  const auto wrap = [](const std::string& x) { return "<" + x + ">"; };
  struct Case {
    const char* op;
    std::string got, want;
  };
  // Every result is computed while this table is built, so a call of `never` ends the test before
  // the loop. The first case yields "?" when the tail is not empty.
  const Case cases[] = {
      {"toNonEmpty", [&] { const auto ne = f1::toNonEmpty(t); return ne.tail.empty() ? ne.head : "?"; }(), "x"},
      {"head", f1::head(t), "x"},
      {"last", f1::last(t), "x"},
      {"maximum", f1::maximum(t), "x"},
      {"minimum", f1::minimum(t), "x"},
      {"fold1", f1::fold1(t), "x"},
      {"foldMap1'", f1::foldMap1_(wrap, t), "<x>"},
      {"foldrMap1", f1::foldrMap1(wrap, never, t), "<x>"},
      {"foldlMap1", f1::foldlMap1(wrap, never, t), "<x>"},
      {"foldrMap1'", f1::foldrMap1_(wrap, never, t), "<x>"},
      {"bifold1", platform::bifold1(t), "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.op;
}
