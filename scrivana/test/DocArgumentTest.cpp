// Where a combinator takes a document it takes what converts to one (a string literal,
// std::string, std::string_view, platform::Text), and the common mistakes (a value that is not
// a document, documents of two annotation types) leave the call ill-formed at the combinator.
#include <gtest/gtest.h>

#include <array>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform/LazyList.hpp"
#include "Platform/NonEmpty.hpp"
#include "Scrivana/Render/String.hpp"
#include "Scrivana/Symbols/Ascii.hpp"
#include "Scrivana/Symbols/Unicode.hpp"
#include "Support.hpp"

namespace {
using namespace scrivana::internal;
namespace ascii = scrivana::symbols::ascii;
namespace unicode = scrivana::symbols::unicode;
using platform::Text;
using scrivana_test::dg;
using D = Doc<>;
using namespace std::string_literals;
using namespace std::string_view_literals;

// Lays out at a width of 8 instead of the default 80. "one two three" takes 13 columns and cannot
// stay on one line, so the grouping and filling combinators have to break lines in the compared
// texts.
std::string rendered(const D& d) {
  return scrivana::render::string::renderString(layoutPretty(LayoutOptions{PageWidth{AvailablePerLine{8, 1.0}}}, d));
}

// Each combinator called with what converts to a document builds the tree it builds from the
// converted documents.
TEST(DocArguments, EveryCombinatorTakesWhatConvertsToADocument) {
  // The same three words, once as strings and once as documents. The list cases pass the first to
  // the call under test and the second to the expected one, so both must keep the same words in
  // the same order.
  const std::vector<std::string> strings{"one", "two", "three"};
  const std::vector<D> docs{D("one"), D("two"), D("three")};
  // A lazy list shows that the list combinators also take a range that is not a vector.
  const auto lazyStrings = platform::LazyList<std::string>::fromRange(strings);
  // Puts the number it receives into the document, so a different measured width would show up in
  // the compared text.
  const auto cols = [](std::int64_t w) { return D(std::to_string(w)); };
  // got comes from the unconverted arguments and want from the same call on explicit documents;
  // name only labels a failure.
  struct Case {
    const char* name;
    D got, want;
  } cases[] = {
      {"group", group("a\nb"), group(D("a\nb"))},
      {"nest", nest(2, "a\nb"s), nest(2, D("a\nb"))},
      {"align", align("a\nb"sv), align(D("a\nb"))},
      {"hang", hang(2, Text("a\nb")), hang(2, D("a\nb"))},
      {"indent", indent(2, "a"), indent(2, D("a"))},
      {"fill", fill(5, "ab"), fill(5, D("ab"))},
      {"fillBreak", fillBreak(1, "ab"s), fillBreak(1, D("ab"))},
      {"width", width("abc", cols), width(D("abc"), cols)},
      {"flatAlt", flatAlt("a", "b"s), flatAlt(D("a"), D("b"))},
      {"catSpace", catSpace("a", Text("b")), catSpace(D("a"), D("b"))},
      {"+", "a" + D("b") + "c"s, D("a") + D("b") + D("c")},
      {"mappend", mappend("a"sv, "b"), mappend(D("a"), D("b"))},
      {"stimes", stimes(3, "ab"), stimes(3, D("ab"))},
      {"sconcat", sconcat(platform::NonEmpty<std::string>{"a", {"b"}}), sconcat(platform::NonEmpty<D>{"a", {"b"}})},
      {"mconcat", mconcat(strings), mconcat(docs)},
      {"enclose", enclose("(", ")", "x"), enclose(D("("), D(")"), D("x"))},
      {"surround", surround("x"s, "<", ">"), surround(D("x"), D("<"), D(">"))},
      {"encloseSep", encloseSep("[", "]", ";", strings), encloseSep(D("["), D("]"), D(";"), docs)},
      {"encloseSep {}", encloseSep("[", "]", ";", {"one", "two"}), encloseSep(D("["), D("]"), D(";"), {docs[0], docs[1]})},
      {"hcat", hcat(strings), hcat(docs)},
      {"hsep {}", hsep({"one", "two", "three"}), hsep(docs)},
      {"vsep lazy", vsep(lazyStrings), vsep(docs)},
      {"vcat view", vcat(strings | std::views::all), vcat(docs)},
      {"fillSep", fillSep(std::vector<const char*>{"one", "two", "three"}), fillSep(docs)},
      {"fillCat {}", fillCat({"one"s, "two"s, "three"s}), fillCat(docs)},
      {"sep", sep(strings), sep(docs)},
      {"cat {}", cat({"one", "two", "three"}), cat(docs)},
      {"list", list(strings), list(docs)},
      {"tupled {}", tupled({"one", "two", "three"}), tupled(docs)},
      {"concatWith", concatWith([](const D& x, const D& y) { return x + "|" + y; }, strings),
       concatWith([](const D& x, const D& y) { return x + D("|") + y; }, docs)},
      {"punctuate", hcat(punctuate(",", strings)), hcat(punctuate(D(","), docs))},
      {"punctuate lazy", hcat(punctuate(","s, lazyStrings)), hcat(punctuate(D(","), docs))},
      {"unAnnotate", unAnnotate("a"), D("a")},
      {"fuse", fuse(FusionDepth::Deep, "a"), fuse(FusionDepth::Deep, D("a"))},
      {"squotes", ascii::squotes("x"), ascii::squotes(D("x"))},
      {"dquotes", ascii::dquotes("x"s), ascii::dquotes(D("x"))},
      {"parens", ascii::parens("x"sv), ascii::parens(D("x"))},
      {"angles", ascii::angles(Text("x")), ascii::angles(D("x"))},
      {"brackets", ascii::brackets("x"), ascii::brackets(D("x"))},
      {"braces", ascii::braces("x"), ascii::braces(D("x"))},
      {"d9966quotes", unicode::d9966quotes("x"), unicode::d9966quotes(D("x"))},
      {"dGuillemetsOut", unicode::dGuillemetsOut("x"s), unicode::dGuillemetsOut(D("x"))},
  };
  for (const auto& k : cases) {
    // The printed tree shows function nodes through sample arguments only, whereas the rendering
    // below calls them with the columns the layout really reaches. Comparing both catches
    // differences that one of them would miss.
    EXPECT_EQ(dg(k.got), dg(k.want)) << k.name;
    EXPECT_EQ(rendered(k.got), rendered(k.want)) << k.name;
  }
  // The result here is a variant rather than a document, so it does not fit the table, and only
  // the chosen alternative is compared.
  EXPECT_EQ(changesUponFlattening("a\nb").index(), changesUponFlattening(D("a\nb")).index());
  EXPECT_EQ(rendered(D(Text("x\ny"))), "x\ny");
  // The layouts and renderers take them too.
  const LayoutOptions narrow{PageWidth{AvailablePerLine{3, 1.0}}};
  // The three layout functions are each given another kind of text: a literal, a std::string and a
  // Text. At width 3 the lines of one or two characters fit as they are.
  EXPECT_EQ(scrivana::render::string::renderString(layoutPretty(narrow, "a\nb")), "a\nb");
  EXPECT_EQ(scrivana::render::string::renderString(layoutSmart(narrow, "ab"s)), "ab");
  EXPECT_EQ(scrivana::render::string::renderString(layoutCompact(Text("ab"))), "ab");
}

// The issue as reported: a literal separator between documents, annotated or not.
TEST(DocArguments, PunctuateTakesAStringLiteralSeparator) {
  std::vector<D> docs{"a", "b", "c"};
  // The comma is attached to each document but the last, and hsep then adds the spaces, which
  // gives "a, b, c".
  EXPECT_EQ(rendered(hsep(punctuate(",", docs))), "a, b, c");
  std::vector<Doc<int>> marked{annotate(1, D("a")), annotate(2, D("b"))};
  // The separator is plain text while the elements are Doc<int>, so the annotation type has to be
  // taken from the elements alone.
  std::vector<Doc<int>> out = punctuate(";", marked);
  ASSERT_EQ(out.size(), 2u);
  // The separator sits outside the annotation: only 'a' carries the 1, and the semicolon follows
  // it in an outer Cat. The last element gets no separator, so the first is the one to look at.
  EXPECT_EQ(dg(out[0]), "Cat (Annotated 1 (Char 'a')) (Char ';')");
}

// What converts to Doc<> joins a document of any annotation type at that type.
TEST(DocArguments, TextJoinsAnnotatedDocumentsAtTheirType) {
  const Doc<int> a = annotate(7, D("a"));
  // These checks are made at compile time. The result must take the annotation type of whichever
  // argument has one, whether it stands first, as here, or last, as in the enclose call below.
  static_assert(std::is_same_v<decltype(catSpace(a, "x")), Doc<int>>);
  static_assert(std::is_same_v<decltype(enclose("(", ")", a)), Doc<int>>);
  static_assert(std::is_same_v<decltype(a + "x"s), Doc<int>>);
  static_assert(std::is_same_v<decltype(hsep({a, a})), Doc<int>>);
  // Here no document has an annotation type, so int comes from the annotation value 7.
  static_assert(std::is_same_v<decltype(annotate(7, "x")), Doc<int>>);
  // A list of one element has no place for the separator, so the comma does not appear in the
  // tree.
  EXPECT_EQ(dg(encloseSep("[", "]", ",", std::vector<Doc<int>>{a})), "Cat (Char '[') (Cat (Annotated 7 (Char 'a')) (Char ']'))");
}

// A second annotation type beside int. It can be empty because the tests ask only whether calls
// compile and never look at a value of it.
struct Colour {};

// Each combinator, probed with the kinds of argument: which calls are well-formed.
template <class F>
constexpr std::array<bool, 6> probe(F f) {
  // The lambda takes its type only as a template argument, which cannot be deduced, so operator()
  // is called by name. The order of the six results is fixed: four kinds of text, an annotated
  // document, then int. The expected array below relies on int being last.
  return {f.template operator()<const char*>(), f.template operator()<std::string>(),
          f.template operator()<std::string_view>(), f.template operator()<Text>(),
          f.template operator()<Doc<Colour>>(), f.template operator()<int>()};
}
// Builds one row: the source text of the expression and its six results. The requires-expression
// depends on the template parameter X, so an ill-formed call gives false instead of stopping the
// compilation, and the expression is never run. Commas in an argument must lie inside parentheses,
// since the preprocessor does not treat braces or angle brackets as grouping.
#define PROBE(expr) {#expr, probe([]<class X>() { return requires(const X& x) { expr; }; })}

// A false result is possible only when the call is refused by the combinator's signature. Were int
// let in and the error raised inside the function's body, a probe that instantiated that body
// would fail to compile instead of returning false.
TEST(DocArguments, ANonDocumentIsRejectedAtTheCombinator) {
  // Matches the order of the types in probe, with false for int alone.
  constexpr std::array<bool, 6> acceptsAllButInt{true, true, true, true, true, false};
  struct Row {
    const char* call;
    std::array<bool, 6> accepted;
  } rows[] = {
      PROBE(group(x)),
      PROBE(nest(1, x)),
      PROBE(align(x)),
      PROBE(hang(1, x)),
      PROBE(indent(1, x)),
      PROBE(fill(1, x)),
      PROBE(fillBreak(1, x)),
      PROBE(width(x, [](std::int64_t) { return D(); })),
      PROBE(flatAlt(x, x)),
      PROBE(catSpace(x, x)),
      PROBE(x + D()),
      PROBE(D() + x),
      PROBE(Doc<Colour>() += x),
      PROBE(mappend(x, x)),
      PROBE(stimes(2, x)),
      PROBE(enclose(x, x, x)),
      PROBE(surround(x, x, x)),
      PROBE(encloseSep(x, x, x, std::vector<X>{})),
      PROBE(hcat(std::vector<X>{})),
      PROBE(hsep(std::vector<X>{})),
      PROBE(vsep(std::vector<X>{})),
      PROBE(vcat(std::vector<X>{})),
      PROBE(fillSep(std::vector<X>{})),
      PROBE(fillCat(std::vector<X>{})),
      PROBE(sep(std::vector<X>{})),
      PROBE(cat(std::vector<X>{})),
      PROBE(list(std::vector<X>{})),
      PROBE(tupled(std::vector<X>{})),
      PROBE(mconcat(std::vector<X>{})),
      PROBE(concatWith([](const auto& a, const auto&) { return a; }, std::vector<X>{})),
      PROBE(punctuate(x, std::vector<X>{})),
      PROBE(punctuate(",", platform::LazyList<X>{})),
      PROBE(unAnnotate(x)),
      PROBE(fuse(FusionDepth::Shallow, x)),
      PROBE(changesUponFlattening(x)),
      PROBE(layoutPretty(defaultLayoutOptions, x)),
      PROBE(ascii::parens(x)),
      PROBE(unicode::d9966quotes(x)),
  };
  // One expectation serves all rows, so a new combinator needs only a new PROBE line; a failure
  // prints the expression.
  for (const auto& r : rows) EXPECT_EQ(r.accepted, acceptsAllButInt) << r.call;
}

// Documents of two annotation types do not join; Doc<> and text join either.
TEST(DocArguments, DocumentsOfTwoAnnotationTypesAreRejected) {
  using M = Doc<int>;
  using C = Doc<Colour>;
  // Tries ten ways of bringing an X and a Y together. Being a template, the lambda yields false
  // for a pair that does not fit. += takes x by value because it needs something it can modify,
  // and the last entry puts an annotation of X's type on a document of type Y.
  auto joins = []<class X, class Y>() {
    return std::array<bool, 10>{requires(const X& x, const Y& y) { x + y; },
                               requires(X x, const Y& y) { x += y; },
                               requires(const X& x, const Y& y) { catSpace(x, y); },
                               requires(const X& x, const Y& y) { flatAlt(x, y); },
                               requires(const X& x, const Y& y) { mappend(x, y); },
                               requires(const X& x, const Y& y) { enclose(x, y, x); },
                               requires(const X& x, const Y& y) { encloseSep(x, x, x, std::vector<Y>{y}); },
                               requires(const X& x, const Y& y) { punctuate(x, std::vector<Y>{y}); },
                               requires(const X& x, const Y& y) { vsep(std::vector<X>{x}) + y; },
                               requires(const Y& y) { annotate(X{}.annotation(), y); }};
  };
  // The empty braces set all ten entries of none to false.
  constexpr std::array<bool, 10> none{}, all{true, true, true, true, true, true, true, true, true, true};
  // Both orders are checked because X and Y play different parts: in enclose, for example, X gives
  // the brackets and Y the content.
  EXPECT_EQ((joins.template operator()<M, C>()), none);
  EXPECT_EQ((joins.template operator()<C, M>()), none);
  EXPECT_EQ((joins.template operator()<M, M>()), all);
  // Only this order is asked for, with the annotated document on the left: += keeps the type of
  // its left side.
  EXPECT_EQ((joins.template operator()<M, D>()), all);
}
}  // namespace
