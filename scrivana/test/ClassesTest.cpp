// The platform class instances, generic representations, reflection descriptors and type names
// of documents and streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "LayoutSupport.hpp"
#include "Platform/Classes.hpp"
#include "Platform/Data.hpp"
#include "Platform/Generic.hpp"
#include "Platform/TypeName.hpp"
#include "Scrivana.hpp"
#include "Support.hpp"

namespace {
using namespace scrivana::internal;
using scrivana_layout_test::text;
using scrivana_test::dg;

// These checks run at compile time, so a missing or broken class instance stops the build here
// instead of failing a test later.
static_assert(platform::Semigroup<Doc<>> && platform::Monoid<Doc<int>>);
static_assert(platform::Functor<DocBrand>);
static_assert(platform::Functor<SimpleDocStreamBrand> && platform::Foldable<SimpleDocStreamBrand> &&
              platform::Traversable<SimpleDocStreamBrand>);
static_assert(platform::GenericType<Doc<int>> && platform::GenericType<SimpleDocStream<int>> &&
              platform::GenericType<PageWidth> && platform::GenericType<LayoutOptions>);

// ---- Doc -----------------------------------------------------------------------------------------

TEST(DocClasses, SemigroupAndMonoidBuildTheDocumentedTrees) {
  Doc<> a = Doc<>::Char(U'a'), b = "bc";
  Doc<> ab = platform::sappend(a, b);
  EXPECT_EQ(ab.kind(), DocKind::Cat);
  // sameNode compares node identity, not shape, so these two checks show that the append links its
  // operands instead of rebuilding them.
  EXPECT_TRUE(ab.first().sameNode(a));
  EXPECT_TRUE(ab.second().sameNode(b));
  // Empty <> Empty is a Cat node: nothing is simplified.
  EXPECT_EQ(dg(platform::sappend(emptyDoc, emptyDoc)), "Cat Empty Empty");
  EXPECT_EQ(platform::mempty<Doc<int>>().kind(), DocKind::Empty);

  std::vector<Doc<>> ds{"x", "y", "z"};
  // Three elements give two Cat nodes nested to the right, with no closing Empty. The
  // one-character strings became Char nodes, not Text.
  EXPECT_EQ(dg(platform::mconcat(ds)), "Cat (Char 'x') (Cat (Char 'y') (Char 'z'))");
  EXPECT_EQ(platform::mconcat(std::vector<Doc<>>{}).kind(), DocKind::Empty);
  // One element comes back as the very same node, so joining adds no Cat around it.
  EXPECT_TRUE(platform::mconcat(std::vector<Doc<>>{a}).sameNode(a));
  EXPECT_EQ(dg(platform::sconcat(platform::NonEmpty<Doc<>>{a, {b}})), dg(hcat({a, b})));
  // stimes repeats a text inside one node; the platform default would build a chain.
  EXPECT_EQ(dg(platform::stimes(3, Doc<>("ab"))), "Text 6 \"ababab\"");
  EXPECT_EQ(platform::stimes(0, Doc<>("ab")).kind(), DocKind::Empty);
}

TEST(DocClasses, FunctorRewritesAnnotationsWhenRead) {
  // The mapped function captures this counter by reference and runs only when an annotation is
  // read, so the counter must outlive the mapped document.
  int calls = 0;
  Doc<int> d = annotate(2, Doc<int>("x")) + annotate(5, Doc<int>("y"));
  Doc<std::string> s = platform::fmap(
      [&calls](int x) {
        ++calls;
        return std::to_string(x * 10);
      },
      d);
  EXPECT_EQ(calls, 0);
  // Laying out the document and listing its stream is what reads the annotations: 2 becomes "20"
  // and 5 becomes "50". The count of 2 afterwards shows one call per annotation.
  EXPECT_EQ(platform::toList(layoutPretty(defaultLayoutOptions, s)), (std::vector<std::string>{"20", "50"}));
  EXPECT_EQ(calls, 2);
  // replaceAll keeps the number and places of the annotations and changes only their value, so two
  // annotations give two marks.
  Doc<char32_t> r = platform::replaceAll(U'!', d);
  EXPECT_EQ(platform::toList(layoutPretty(defaultLayoutOptions, r)), (std::vector<char32_t>{U'!', U'!'}));
}

// ---- SimpleDocStream -----------------------------------------------------------------------------

using SI = SimpleDocStream<int>;

// SChar 'a' (SAnnPush 3 (SText 2 "bc" (SAnnPush 1 (SLine 0 (SAnnPush 3 (SAnnPop ... SEmpty))))))
SI sample() {
  // The fold, map, traverse and conversion tests share this stream of ten nodes. Its pushes carry
  // 3, 1 and 3 and are matched by three pops; the repeated 3 shows that duplicates are kept.
  // Changing it changes the numbers expected in those tests.
  return SI::SChar(U'a', SI::SAnnPush(3, SI::SText(2, platform::Text::fromUtf8("bc"),
                                                    SI::SAnnPush(1, SI::SLine(0, SI::SAnnPush(3, SI::SAnnPop(SI::SAnnPop(SI::SAnnPop(SI::SEmpty())))))))));
}
// Annotations 0, 1, 2, ... without end.
SI naturals(int from) {
  // Both rests are passed as functions, so a call builds one node and returns; building the rest
  // directly would recurse without end. The start value is captured by copy because the inner
  // functions run after this call has returned.
  return SI::SAnnPush(from, [from] { return SI::SChar(U'x', [from] { return naturals(from + 1); }); });
}

TEST(StreamClasses, FoldsSeeTheAnnotationsInStreamOrder) {
  SI s = sample();
  EXPECT_EQ(platform::toList(s), (std::vector<int>{3, 1, 3}));
  // The length counts annotations, not nodes: 3 for a stream of ten nodes.
  EXPECT_EQ(platform::length(s), 3);
  EXPECT_FALSE(platform::null(s));
  EXPECT_EQ(platform::sum(s), 7);
  EXPECT_EQ(platform::product(s), 9);
  // The seed marks the end from which each fold starts: foldl puts ">" before the first
  // annotation, foldr puts "<" after the last.
  EXPECT_EQ(platform::foldl([](std::string acc, int a) { return acc + std::to_string(a); }, std::string(">"), s), ">313");
  EXPECT_EQ(platform::foldr([](int a, std::string acc) { return std::to_string(a) + acc; }, std::string("<"), s), "313<");
  // Subtraction is not associative, so it exposes the grouping: 3 - (1 - 3) is 5 from the right,
  // while (3 - 1) - 3 is -1 from the left.
  EXPECT_EQ(platform::foldr1([](int a, int b) { return a - b; }, s), 3 - (1 - 3));
  EXPECT_EQ(platform::foldl1([](int a, int b) { return a - b; }, s), (3 - 1) - 3);
  EXPECT_EQ(platform::minimum(s), 1);
  EXPECT_TRUE(platform::elem(1, s));
  EXPECT_FALSE(platform::elem(2, s));

  // Only the annotations before an SFail count; a stream without any is empty to the folds.
  SI failed = SI::SAnnPush(4, SI::SAnnPush(6, SI::SFail()));
  EXPECT_EQ(platform::toList(failed), (std::vector<int>{4, 6}));
  SI plain = SI::SChar(U'a', SI::SEmpty());
  EXPECT_TRUE(platform::null(plain));
  EXPECT_EQ(platform::length(plain), 0);
  // foldr1 has no seed to fall back on, so a stream without annotations has to throw. FAIL()
  // catches the case where nothing is thrown, which would otherwise pass unnoticed.
  try {
    platform::foldr1([](int a, int b) { return a + b; }, plain);
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "foldr1: empty structure");
  }
}

TEST(StreamClasses, FoldsStopWhereTheAnswerIsKnown) {
  // The stream has no end, so a fold that walks too far hangs the test rather than failing it.
  // Each answer is settled early: null at annotation 0, elem at 5, any at 4, and all at 3, the
  // first value not below 3.
  SI inf = naturals(0);
  EXPECT_FALSE(platform::null(inf));
  EXPECT_TRUE(platform::elem(5, inf));
  EXPECT_TRUE(platform::any([](int a) { return a > 3; }, inf));
  EXPECT_FALSE(platform::all([](int a) { return a < 3; }, inf));
  // foldr with a lazy accumulator goes only as far as the function forces the rest.
  platform::Lazy<int> firstBig = platform::foldr([](int a, platform::Lazy<int> rest) { return a >= 4 ? a : *rest; },
                                                 platform::Lazy<int>(-1), inf);
  // The function forces the rest for 0, 1, 2 and 3, then returns 4 without touching it, so the
  // seed -1 is never reached.
  EXPECT_EQ(firstBig.force(), 4);
  // On a finite stream the function forces every rest, so the seed is reached too: 3 + 1 + 3 + 100
  // = 107.
  platform::Lazy<int> none =
      platform::foldr([](int a, platform::Lazy<int> rest) { return a + *rest; }, platform::Lazy<int>(100), sample());
  EXPECT_EQ(none.force(), 107);
}

TEST(StreamClasses, FunctorMapsEveryAnnotationOnDemand) {
  int calls = 0;
  SimpleDocStream<std::string> m = platform::fmap(
      [&calls](int a) {
        ++calls;
        // The annotation becomes a string length, so it must not be negative: the cast would turn
        // a negative value into a huge size. The sample holds only 3 and 1.
        return std::string(static_cast<std::size_t>(a), '*');
      },
      sample());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(platform::show(m), "SChar 'a' (SAnnPush \"***\" (SText 2 \"bc\" (SAnnPush \"*\" (SLine 0 (SAnnPush \"***\" "
                               "(SAnnPop (SAnnPop (SAnnPop SEmpty))))))))");
  // Showing the stream read all three annotations, and each one cost a single call.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(platform::toList(platform::replaceAll(std::string("k"), sample())), (std::vector<std::string>(3, "k")));
  // The elements are mapped as the consumer reaches them: an unbounded stream maps too.
  auto big = platform::fmap([](int a) { return a * 2; }, naturals(0));
  // The nodes are push 0, the character, push 1, so two steps reach the second annotation, and 1 *
  // 2 gives 2.
  EXPECT_EQ(big.rest().rest().annotation(), 2);
}

TEST(StreamClasses, TraverseRebuildsTheStreamInTheApplicative) {
  std::vector<int> seen;
  // The function records its argument before testing it, so an annotation that makes the traversal
  // fail still shows up in seen. Odd values are multiplied by 10, even ones give nullopt.
  auto half = [&seen](int a) -> std::optional<int> {
    seen.push_back(a);
    if (a % 2 == 0) return std::nullopt;
    return a * 10;
  };
  // All annotations of the sample are odd, so no step fails and the optional holds a whole stream
  // of the same shape, with 30, 10 and 30 in place of 3, 1 and 3.
  std::optional<SI> r = platform::traverse(half, sample());
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(platform::show(*r), "SChar 'a' (SAnnPush 30 (SText 2 \"bc\" (SAnnPush 10 (SLine 0 (SAnnPush 30 "
                                "(SAnnPop (SAnnPop (SAnnPop SEmpty))))))))");
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 3}));

  // A failing effect stops the traversal: the annotations after it are not visited.
  seen.clear();
  SI withEven = SI::SAnnPush(1, SI::SAnnPush(2, SI::SAnnPush(3, SI::SFail())));
  EXPECT_FALSE(platform::traverse(half, withEven).has_value());
  // The 2 is listed because it was recorded before it failed; the 3 behind it never reached the
  // function.
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));

  // SFail and SEmpty are kept; sequenceA is traverse with the identity.
  SimpleDocStream<std::optional<int>> opts =
      SimpleDocStream<std::optional<int>>::SAnnPush(std::optional<int>(7), SimpleDocStream<std::optional<int>>::SFail());
  // The optional moves from the element to the outside: a stream of optional numbers becomes an
  // optional stream of numbers.
  std::optional<SI> seq = platform::sequenceA(opts);
  ASSERT_TRUE(seq.has_value());
  EXPECT_EQ(platform::show(*seq), "SAnnPush 7 SFail");
}

// ---- Generic representations ---------------------------------------------------------------------

TEST(GenericDoc, ConstructorIndicesFollowTheNodeOrder) {
  using D = Doc<int>;
  // One case for each constructor, with its zero-based position in the representation. Where a
  // combinator builds the node, the row also fixes its kind: line is a FlatAlt, + gives a Cat and
  // softline is a Union.
  const std::vector<std::pair<D, std::size_t>> cases = {
      {D::Fail(), 0},
      {D::Empty(), 1},
      {D::Char(U'x'), 2},
      {D::Text(2, platform::Text::fromUtf8("ab")), 3},
      {D::Line(), 4},
      {D(line), 5},
      {D("a") + D("b"), 6},
      {D::Nest(2, D("a")), 7},
      {D(softline), 8},
      {D::Column([](std::int64_t) { return D(); }), 9},
      {D::WithPageWidth([](const PageWidth&) { return D(); }), 10},
      {D::Nesting([](std::int64_t) { return D(); }), 11},
      {annotate(1, D("a")), 12},
  };
  for (const auto& [d, index] : cases) {
    auto rep = platform::Generic<D>::from(d);
    EXPECT_EQ(platform::generic::constructorIndex(rep), index) << docKindName(d.kind());
    // The representation is given up here, so its constructor index has to be read before this
    // step.
    D back = platform::Generic<D>::to(std::move(rep));
    EXPECT_EQ(back.kind(), d.kind());
    EXPECT_EQ(dg(back), dg(d));
    // The descriptor counts constructors from 1 while the representation counts from 0: Fail is 0
    // and 1, Annotated is 12 and 13.
    EXPECT_EQ(platform::toConstr(d).index(), static_cast<std::int64_t>(index) + 1);
    EXPECT_EQ(platform::showConstr(platform::toConstr(d)), docKindName(d.kind()));
  }
  // This ties the table to the type: a constructor added to or dropped from the representation
  // stops the build here until the cases are brought in line.
  static_assert(platform::generic::constructorCount<platform::RepOf<D>> == 13);
}

TEST(GenericDoc, ConversionKeepsChildrenAndFunctionsAndDefersAnnotations) {
  using D = Doc<int>;
  // The flag is set only when the deferred body runs, so it tells whether a step computed the
  // child or merely passed it on.
  bool forced = false;
  D deferred = D::defer([&forced] {
    forced = true;
    return D("late");
  });
  // Children are carried as they are stored: a deferred child stays deferred.
  D cat = D("a") + deferred;
  D back = platform::Generic<D>::to(platform::Generic<D>::from(cat));
  EXPECT_FALSE(forced);
  EXPECT_TRUE(back.second().sameNode(deferred));
  // The layout is the first step that needs the child's content, and it yields "a" followed by
  // "late".
  EXPECT_EQ(text(layoutPretty(defaultLayoutOptions, back)), "alate");

  // A function node converts to a handle on itself and back to the same node.
  D col = D::Column([](std::int64_t c) { return D(std::to_string(c)); });
  auto rep = platform::Generic<D>::from(col);
  EXPECT_TRUE(platform::Generic<D>::to(rep).sameNode(col));
  // A function built for the form makes a new node with that function.
  DocFunction<int, DocKind::Column> fn([](std::int64_t c) { return Doc<>(std::to_string(c * 2)); });
  // The wrapper can be called like the function it was made from: 21 * 2 is shown as "42".
  EXPECT_EQ(fn(21).text().utf8(), "42");
  EXPECT_EQ(fn.node().kind(), DocKind::Column);
  // A handle is bound to one node kind, so making a Nesting handle from a Column node must throw;
  // the message names the kind that was found.
  try {
    DocFunction<int, DocKind::Nesting>::of(col);
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Doc.DocFunction: not defined for a Column node");
  }

  // The annotation is carried deferred: converting computes nothing.
  int calls = 0;
  Doc<int> lazyAnn = reAnnotate(
      [&calls](int x) {
        ++calls;
        return x + 1;
      },
      annotate(1, Doc<int>("a")));
  Doc<int> again = platform::Generic<Doc<int>>::to(platform::Generic<Doc<int>>::from(lazyAnn));
  EXPECT_EQ(calls, 0);
  // Reading the annotation runs the function for the first time: 1 + 1 is 2, and the counter goes
  // from 0 to 1.
  EXPECT_EQ(again.annotation(), 2);
  EXPECT_EQ(calls, 1);
}

TEST(GenericStream, ShapeIsBalancedInDeclarationOrder) {
  using namespace platform::generic;
  using Sm = SimpleDocStream<int>;
  using Rep = platform::RepOf<Sm>;
  using Top = decltype(Rep{}.unM1);
  // ((SFail | (SEmpty | SChar)) | ((SText | SLine) | (SAnnPush | SAnnPop)))
  using L = std::variant_alternative_t<0, decltype(Top::value)>;
  using R = std::variant_alternative_t<1, decltype(Top::value)>;
  // Seven constructors split into 3 and 4, the smaller half on the left. The left half splits
  // again into 1 and 2, so its first branch is a bare constructor, as the next check states.
  static_assert(constructorCount<L> == 3 && constructorCount<R> == 4);
  static_assert(IsC1<std::variant_alternative_t<0, decltype(L::value)>>::value);
  static_assert(ConstructorAt<Rep, 3>::meta::name == "SText");
  // SText is (length, (text, rest)).
  using TextFields = decltype(ConstructorAt<Rep, 3>{}.unM1);
  // Fields split by the same halving: three fields give one on the left and a product of two on
  // the right.
  static_assert(IsS1<decltype(TextFields{}.first)>::value && IsProduct<decltype(TextFields{}.second)>::value);
  using PopFields = decltype(ConstructorAt<Rep, 6>{}.unM1);
  // A constructor with a single field holds that field directly, without a product around it.
  static_assert(IsS1<PopFields>::value);

  Sm s = sample();
  std::vector<std::size_t> indices;
  // The loop converts each node there and back, then steps to the rest. It leaves at SEmpty before
  // asking for a rest; the sample ends there and holds no SFail.
  for (Sm cur = s;;) {
    auto rep = platform::Generic<Sm>::from(cur);
    indices.push_back(constructorIndex(rep));
    EXPECT_EQ(platform::show(platform::Generic<Sm>::to(rep)), platform::show(cur));
    if (cur.kind() == SimpleDocStreamKind::SEmpty) break;
    cur = cur.rest();
  }
  // These are the ten nodes of the sample by position: SChar 2, SAnnPush 5, SText 3, SLine 4,
  // three SAnnPop 6 and the closing SEmpty 1.
  EXPECT_EQ(indices, (std::vector<std::size_t>{2, 5, 3, 5, 4, 5, 6, 6, 6, 1}));
  EXPECT_EQ(constructorIndex(platform::Generic<Sm>::from(Sm::SFail())), 0u);
  // The rest is not computed by the conversion.
  bool forced = false;
  Sm lazy = Sm::SChar(U'a', [&forced] {
    forced = true;
    return Sm::SEmpty();
  });
  auto rep = platform::Generic<Sm>::from(lazy);
  EXPECT_FALSE(forced);
  (void)rep;
}

// ---- Order helpers and the work-list value -------------------------------------------------------

TEST(OrderHelpers, MaxAndMinFollowTheDocumentedTies) {
  // A fraction that is not a number makes both orders "<=": max then takes the second
  // argument and min the first, in either order.
  PageWidth nan{AvailablePerLine{80, std::numeric_limits<double>::quiet_NaN()}};
  PageWidth half{AvailablePerLine{80, 0.5}};
  // With "<=" true both ways, max returns its second argument, here the 0.5 value; swapping the
  // arguments in the next line returns the NaN value instead.
  EXPECT_EQ(platform::show(max(nan, half)), "AvailablePerLine 80 0.5");
  EXPECT_EQ(platform::show(max(half, nan)), "AvailablePerLine 80 NaN");
  EXPECT_EQ(platform::show(min(nan, half)), "AvailablePerLine 80 NaN");
  // Unbounded ranks above the default width and wins from the first position, so this result comes
  // from the order and not from the tie rule.
  EXPECT_EQ(platform::show(max(LayoutOptions{PageWidth{Unbounded{}}}, defaultLayoutOptions)),
            "LayoutOptions {layoutPageWidth = Unbounded}");

  SI a = SI::SChar(U'a', SI::SEmpty()), b = SI::SChar(U'b', SI::SEmpty());
  EXPECT_EQ(platform::show(max(a, b)), "SChar 'b' SEmpty");
  EXPECT_EQ(platform::show(min(a, b)), "SChar 'a' SEmpty");
  EXPECT_EQ(platform::show(max(b, a)), "SChar 'b' SEmpty");
}

TEST(Pipeline, BuildsAndInspectsTheWorkList) {
  using P = LayoutPipeline<int>;
  // A Cons entry holds an indentation, a document and the remaining list; an UndoAnn entry holds
  // only the remaining list.
  P p = P::Cons(4, Doc<int>("x"), P::UndoAnn(P::Nil()));
  EXPECT_EQ(p.kind(), LayoutPipelineKind::Cons);
  EXPECT_EQ(p.indentation(), 4);
  EXPECT_EQ(dg(p.document()), "Char 'x'");
  EXPECT_EQ(p.rest().kind(), LayoutPipelineKind::UndoAnn);
  EXPECT_EQ(p.rest().rest().kind(), LayoutPipelineKind::Nil);
  // Only a Cons entry has an indentation, so asking an UndoAnn entry for one must throw, and the
  // message names the entry kind.
  try {
    (void)p.rest().indentation();
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "LayoutPipeline.indentation: not defined for UndoAnn");
  }
  // A million entries are freed without deep recursion, also through assignment.
  P longer;
  // Each round moves the list so far into a new front entry, so the chain grows one million
  // entries deep. Freeing it with one nested call per entry would need a million stack frames.
  for (int i = 0; i < 1000000; ++i) longer = P::UndoAnn(std::move(longer));
  P copy = longer;
  longer = P::Nil();
  copy = P::Nil();
  EXPECT_EQ(copy.kind(), LayoutPipelineKind::Nil);
  EXPECT_EQ(platform::typeName<P>(), "Scrivana.Internal.LayoutPipeline");
}

// ---- Reflection descriptors and type names -------------------------------------------------------

TEST(Reflection, DescriptorsNameTheTypesAndConstructors) {
  platform::DataType dt = platform::dataTypeOf(Doc<int>("x"));
  EXPECT_EQ(platform::dataTypeName(dt), "Scrivana.Internal.Doc");
  std::vector<std::string> names;
  for (const auto& c : platform::dataTypeConstrs(dt)) names.push_back(platform::showConstr(c));
  // The names come in the same order as positions 0 to 12 in the table of the GenericDoc test.
  EXPECT_EQ(names, (std::vector<std::string>{"Fail", "Empty", "Char", "Text", "Line", "FlatAlt", "Cat", "Nest", "Union",
                                             "Column", "WithPageWidth", "Nesting", "Annotated"}));

  platform::DataType st = platform::dataTypeOf(SimpleDocStream<int>());
  EXPECT_EQ(platform::dataTypeName(st), "Scrivana.Internal.SimpleDocStream");
  names.clear();
  for (const auto& c : platform::dataTypeConstrs(st)) names.push_back(platform::showConstr(c));
  EXPECT_EQ(names, (std::vector<std::string>{"SFail", "SEmpty", "SChar", "SText", "SLine", "SAnnPush", "SAnnPop"}));
  // A default-constructed stream is the empty one.
  EXPECT_EQ(platform::showConstr(platform::toConstr(SimpleDocStream<int>())), "SEmpty");

  EXPECT_EQ(platform::showConstr(platform::toConstr(PageWidth{Unbounded{}})), "Unbounded");
  // Descriptor positions start at 1, so the default width is the first constructor,
  // AvailablePerLine, not Unbounded.
  EXPECT_EQ(platform::constrIndex(platform::toConstr(defaultPageWidth)), 1);
  platform::Constr lo = platform::toConstr(defaultLayoutOptions);
  EXPECT_EQ(platform::dataTypeName(platform::constrType(lo)), "Scrivana.Internal.LayoutOptions");
  EXPECT_EQ(platform::constrFields(lo), (std::vector<std::string>{"layoutPageWidth"}));
  auto pw = platform::Generic<PageWidth>::to(platform::Generic<PageWidth>::from(PageWidth{AvailablePerLine{-3, 0.5}}));
  // A negative number is shown in parentheses, as an argument of a constructor has to be; 0.5
  // needs none.
  EXPECT_EQ(platform::show(pw), "AvailablePerLine (-3) 0.5");

  // typeName gives the qualified name and drops the type argument, while showTypeRep gives the
  // short name with its argument, where the 64-bit integer is written as Int.
  EXPECT_EQ(platform::typeName<Doc<std::int64_t>>(), "Scrivana.Internal.Doc");
  EXPECT_EQ(platform::showTypeRep<Doc<std::int64_t>>(), "Doc Int");
  EXPECT_EQ(platform::showTypeRep<SimpleDocStream<platform::Text>>(), "SimpleDocStream Text");
  EXPECT_EQ(platform::typeName<AvailablePerLine>(), "Scrivana.Internal.AvailablePerLine");
  EXPECT_EQ(platform::typeName<FittingPredicate<int>>(), "Scrivana.Internal.FittingPredicate");
}

}  // namespace
