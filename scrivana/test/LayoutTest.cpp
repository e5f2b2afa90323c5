/*
 * Lays out small hand-written documents and compares the result with an exact expected text or
 * stream. Tables pair a document with page options; the remaining tests put counting or recording
 * lambdas inside documents and predicates to see when they are called and with what. Rendered text
 * is compared where the output matters, and the shown stream where lengths, indentations or
 * annotations do. Streams are produced on demand, so a test renders or shows the stream before it
 * reads what its lambdas recorded. The tests share no mutable state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "LayoutSupport.hpp"

namespace {
using namespace scrivana_layout_test;
using D = Doc<>;
using DI = Doc<int>;
using platform::Text;

std::vector<D> ws(std::initializer_list<const char*> xs) {
  std::vector<D> v;
  for (const char* x : xs) v.push_back(D(x));
  return v;
}

// Combinator documents laid out by layoutPretty at a width.
TEST(LayoutPretty, CombinatorTable) {
  const auto five = ws({"prefix", "text", "to", "lay", "out"});
  const auto four = ws({"text", "to", "lay", "out"});
  const auto nums = ws({"1", "20", "300", "4000"});
  // The widths decide the rows. The list takes 18 columns flat, so at 10 each element gets its own
  // line. fillSep breaks only where needed: "lorem ipsum" is 11 of 12 columns and "dolor" would
  // make 17. hang(4) starts at column 7 after "prefix ", so its next line is indented by 11.
  // fillBreak(3) finds five characters, breaks to column 3, and catSpace's space puts "x" at
  // column 4.
  struct Case {
    D doc;
    std::int64_t width;
    std::string out;
  } cases[] = {
      {sep(five), 80, "prefix text to lay out"},
      {sep(five), 10, "prefix\ntext\nto\nlay\nout"},
      {catSpace(txt("prefix"), vsep(four)), 80, "prefix text\nto\nlay\nout"},
      {catSpace(txt("prefix"), align(vsep(four))), 80, "prefix text\n       to\n       lay\n       out"},
      {catSpace(txt("prefix"), hang(4, vsep(ws({"a", "b"})))), 80, "prefix a\n           b"},
      {nest(4, vsep(ws({"lorem", "ipsum", "dolor"}))), 80, "lorem\n    ipsum\n    dolor"},
      {indent(4, vsep(ws({"a", "b"}))), 80, "    a\n    b"},
      {list(nums), 80, "[1, 20, 300, 4000]"},
      {list(nums), 10, "[ 1\n, 20\n, 300\n, 4000 ]"},
      {tupled(nums), 80, "(1, 20, 300, 4000)"},
      {tupled(nums), 10, "( 1\n, 20\n, 300\n, 4000 )"},
      {fillSep(ws({"lorem", "ipsum", "dolor", "sit", "amet"})), 12, "lorem ipsum\ndolor sit\namet"},
      {group(nest(2, txt("a") + line + txt("b"))), 80, "a b"},
      {group(nest(2, txt("a") + line + txt("b"))), 2, "a\n  b"},
      {txt("a") + nest(4, hardline + hardline + txt("x")), 80, "a\n\n    x"},
      {catSpace(fill(5, txt("ab")), txt("c")), 80, "ab    c"},
      {catSpace(fillBreak(3, txt("abcde")), txt("x")), 80, "abcde\n    x"},
      {txt("a") + nest(2, hardline), 80, "a\n"},
      {emptyDoc, 80, ""},
      {txt("two\nlines"), 80, "two\nlines"},
  };
  for (const auto& k : cases) EXPECT_EQ(prettyAt(k.width, k.doc), k.out) << k.out;
}

// Layout streams, element by element, for the line-break and annotation edge cases.
TEST(LayoutPretty, StreamTable) {
  // A break followed directly by another break or by the end shows indentation 0, so blank lines
  // carry no trailing spaces. An annotation's end does not count as a break: the line before
  // SAnnPop keeps its 2. Negative levels are kept as they are, and a text keeps its length field
  // of 5 though it holds two characters.
  struct Case {
    DI doc;
    std::string stream;
  } cases[] = {
      {emptyDoc, "SEmpty"},
      {DI::Fail(), "SFail"},
      {DI::Char('a') + hardline, "SChar 'a' (SLine 0 SEmpty)"},
      {DI::Nest(4, hardline + hardline + DI::Char('x')), "SLine 0 (SLine 4 (SChar 'x' SEmpty))"},
      {DI::Nest(2, hardline + DI::Annotated(1, DI::Char('x'))), "SLine 2 (SAnnPush 1 (SChar 'x' (SAnnPop SEmpty)))"},
      {DI::Nest(2, DI::Annotated(1, DI::Char('x') + hardline)) + hardline,
       "SAnnPush 1 (SChar 'x' (SLine 2 (SAnnPop (SLine 0 SEmpty))))"},
      {DI::Text(5, Text("ab")) + DI::Char('\''), "SText 5 \"ab\" (SChar '\\'' SEmpty)"},
      {DI::Nest(-3, hardline + DI::Char('x')), "SLine (-3) (SChar 'x' SEmpty)"},
      {DI::Char('a') + DI::Fail() + DI::Char('b'), "SChar 'a' SFail"},
      {DI::Nest(3, hardline + DI::Fail()), "SLine 3 SFail"},
      {DI::FlatAlt(DI::Char('d'), DI::Char('f')), "SChar 'd' SEmpty"},
      // A break before a choice whose taken alternative starts with a break is unindented.
      {DI::Nest(2, hardline + DI::Union(DI::Fail(), hardline + DI::Char('z'))), "SLine 0 (SLine 2 (SChar 'z' SEmpty))"},
  };
  for (const auto& k : cases) EXPECT_EQ(sh(layoutPretty(defaultLayoutOptions, k.doc)), k.stream);
}

// The rows agree with the smaller of w - c and n + ribbon - c, where the ribbon is floor(w * r)
// held between 0 and w. For 80, 0.5, 4, 4 that is the smaller of 76 and 40.
TEST(LayoutPretty, RemainingWidth) {
  EXPECT_EQ(remainingWidth(80, 0.5, 4, 4), 40);
  EXPECT_EQ(remainingWidth(80, 1.0, 4, 10), 70);
  EXPECT_EQ(remainingWidth(80, 2.0, 0, 0), 80);   // a fraction above 1 acts as 1
  EXPECT_EQ(remainingWidth(80, -1.0, 6, 2), 4);   // ribbon 0: indentation less column
  EXPECT_EQ(remainingWidth(5, 0.5, 0, 0), 2);     // floor(2.5)
  // Not-a-number gives a ribbon of 0, hence 3 + 0 - 1 = 2.
  EXPECT_EQ(remainingWidth(10, std::nan(""), 3, 1), 2);
  EXPECT_EQ(remainingWidth(-3, 1.0, 0, 0), -3);
  // As a double the largest int64 rounds up to 2^63, which no longer fits the integer type, so the
  // result must not simply be converted back.
  EXPECT_EQ(remainingWidth(std::numeric_limits<std::int64_t>::max(), 1e300, 0, 0),
            std::numeric_limits<std::int64_t>::max());
}

// Choices at the edge of the width.
TEST(LayoutPretty, FittingTable) {
  const D x = D::Char('x');
  // A candidate fits while the remaining width stays at 0 or above up to its first break. At width
  // 5, "abcde" leaves 0 and "abcdef" leaves -1. After "abcdef" the width is already -1, so even an
  // empty candidate is refused. A failure before the first break refuses a candidate even when
  // unbounded; one after it is met too late and ends the output.
  struct Case {
    D doc;
    // With width 80 and fraction 0.5, a line at indentation 4 has 4 + 40 - 4 = 40 columns left, so
    // length 40 fits and 41 does not. A not-a-number fraction leaves 0 columns: the empty
    // candidate fits and one character does not.
    LayoutOptions o;
    // A group must fit together with the text after it up to the next break: "abc x" and "yz" need
    // 7 columns, so 6 breaks it. Negative lengths count as given: -3 + 1 + 6 = 4 fits in 5.
    std::string out;
  } cases[] = {
      {D::Union(txt("abcde"), x), opts(5), "abcde"},
      {D::Union(txt("abcdef"), x), opts(5), "x"},
      {txt("abcdef") + D::Union(emptyDoc, x), opts(5), "abcdefx"},  // already past the limit
      {D::Union(txt("abcde") + hardline + txt("far too long a line"), x), opts(5), "abcde\nfar too long a line"},
      {D::Union(D::Fail(), x), opts(80), "x"},
      {D::Union(txt("ab") + D::Fail(), x), opts(80), "x"},
      {D::Union(txt("ab") + hardline + D::Fail(), x), opts(80), "ab\n<FAIL>"},
      {D::Nest(4, hardline + D::Union(D::Text(40, Text("a")), x)), opts(80, 0.5), "\n    a"},
      {D::Nest(4, hardline + D::Union(D::Text(41, Text("a")), x)), opts(80, 0.5), "\n    x"},
      {D::Union(hardline + txt("abc"), x), opts(0), "\nabc"},
      {D::Union(D::Char('a'), x), opts(0), "x"},
      {D::Union(emptyDoc, x), opts(-1), "x"},
      {D::Union(emptyDoc, x), opts(10, std::nan("")), ""},
      {D::Union(D::Char('a'), x), opts(10, std::nan("")), "x"},
      {D::Union(D::Text(100000, Text("wide")), x), unbounded, "wide"},
      {D::Union(D::Fail(), x), unbounded, "x"},
      {D::Union(txt("a") + hardline + D::Fail(), x), unbounded, "a\n<FAIL>"},
      // Groups whose flat widths are known from when they were built: to the column, and with
      // what follows them on the line.
      {group(txt("ab") + line + txt("cd")), opts(5), "ab cd"},
      {group(txt("ab") + line + txt("cd")), opts(4), "ab\ncd"},
      {group(txt("abc") + line + x) + txt("yz"), opts(7), "abc xyz"},
      {group(txt("abc") + line + x) + txt("yz"), opts(6), "abc\nxyz"},
      {group(group(txt("a") + line + x) + line + D::Nest(2, txt("bc"))), opts(6), "a x bc"},
      {group(group(txt("a") + line + x) + line + D::Nest(2, txt("bc"))), opts(5), "a x\nbc"},
      {group(D::Text(-3, Text("abcdef")) + line + txt("abcdef")), opts(5), "abcdef abcdef"},
      {pageWidth([](const PageWidth& w) { return D(platform::show(w)); }), unbounded, "Unbounded"},
      {pageWidth([](const PageWidth& w) { return D(platform::show(w)); }), opts(7, 0.25), "AvailablePerLine 7 0.25"},
  };
  for (const auto& k : cases) EXPECT_EQ(text(layoutPretty(k.o, k.doc)), k.out) << k.out;
}

TEST(LayoutSmart, LooksPastTheFirstLine) {
  const D b = D::Char('b');
  // A deeper later line that overflows: smart refuses, pretty accepts.
  D deep = D::Union(txt("a") + D::Nest(4, hardline + txt("0123456789AB")), b);
  EXPECT_EQ(prettyAt(10, deep), "a\n    0123456789AB");
  // The line at 4 is deeper than the choice's column 0, so it is checked too: 12 characters do not
  // fit in 10 - 4 = 6.
  EXPECT_EQ(smart(10, deep), "b");
  // The look-ahead stops at a line that comes back to the level of the choice.
  D back = D::Union(txt("a") + hardline + txt("0123456789AB"), b);
  EXPECT_EQ(smart(10, back), "a\n0123456789AB");
  // The second alternative's first break lowers the level the look-ahead compares with.
  D x = txt("a") + D::Nest(2, hardline + txt("0123456789"));
  // The choice stands at column 4, but the second alternative breaks to level 1, so the level
  // compared is 1. The line at 2 is deeper and gets 8 columns for 10 characters, which refuses x.
  EXPECT_EQ(smart(10, txt("xxxx") + D::Union(x, D::Nest(1, hardline + b))), "xxxx\n b");
  // Without a break in the second alternative the level stays at column 4. The line at 2 is not
  // deeper, so the look-ahead stops and accepts x.
  EXPECT_EQ(smart(10, txt("xxxx") + D::Union(x, b)), "xxxxa\n  0123456789");
  // Unbounded behaves as layoutPretty.
  EXPECT_EQ(text(layoutSmart(unbounded, deep)), "a\n    0123456789AB");
  EXPECT_EQ(text(layoutSmart(unbounded, D::Union(D::Fail(), b))), "b");
}

TEST(LayoutCompact, FixesEveryChoice) {
  DI doc = group(nest(4, vsep(std::vector<DI>{DI("a"), DI::Annotated(7, DI("b")), DI("c")})));
  EXPECT_EQ(sh(layoutCompact(doc)), "SChar 'a' (SLine 0 (SChar 'b' (SLine 0 (SChar 'c' SEmpty))))");
  std::vector<std::string> seen;
  D fns = D::Nest(5, txt("abc") + D::Column([&](std::int64_t c) { return D(std::to_string(c)); }) +
                         D::Nesting([&](std::int64_t n) { return D(std::to_string(n)); }) +
                         D::WithPageWidth([&](const PageWidth& w) { return D(platform::show(w)); }));
  // Column 3 follows "abc"; the nesting is 0 in spite of the Nest(5), because the compact layout
  // ignores nesting.
  EXPECT_EQ(compact(fns), "abc30Unbounded");
  EXPECT_EQ(compact(D::Union(txt("first"), txt("second")) + D::FlatAlt(txt("default"), txt("flat"))), "seconddefault");
  EXPECT_EQ(sh(layoutCompact(D::Char('a') + D::Fail() + D::Char('b'))), "SChar 'a' SFail");
  // The column advances by the length field, 9, not by the two characters.
  EXPECT_EQ(sh(layoutCompact(D::Text(9, Text("ab")) + D::Column([](std::int64_t c) { return D(std::to_string(c)); }))),
            "SText 9 \"ab\" (SChar '9' SEmpty)");
}

TEST(Layout, FunctionNodesSeeTheirContext) {
  std::vector<std::int64_t> cols, nests;
  auto rec = [&](std::vector<std::int64_t>& v) {
    // Holds a reference to the caller's vector, which must outlive the documents using it.
    return [&v](std::int64_t x) {
      v.push_back(x);
      return emptyDoc;
    };
  };
  // Right after a break the column is the new line's indentation, though the line stays empty.
  D d = D::Nest(3, hardline + D::Column(rec(cols)) + hardline);
  EXPECT_EQ(sh(layoutPretty(defaultLayoutOptions, d)), "SLine 0 (SLine 0 SEmpty)");
  EXPECT_EQ(cols, (std::vector<std::int64_t>{3}));
  cols.clear();
  D e = txt("ab") + D::Nest(6, D::Column(rec(cols)) + D::Nesting(rec(nests)));
  EXPECT_EQ(prettyAt(80, e), "ab");
  EXPECT_EQ(cols, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(nests, (std::vector<std::int64_t>{6}));
  // A function in both alternatives of a choice is called once per candidate reaching it.
  int calls = 0;
  D f = D::Column([&](std::int64_t) {
    ++calls;
    return D::Char('f');
  });
  // The first candidate fits, so the second is never examined and the function runs once.
  EXPECT_EQ(prettyAt(80, D::Union(f + txt("x"), f)), "fx");
  EXPECT_EQ(calls, 1);
  // At width 1 "fx" is refused after one call and the second alternative makes another; with the
  // earlier call the running total is 3.
  EXPECT_EQ(prettyAt(1, D::Union(f + txt("x"), f)), "f");
  EXPECT_EQ(calls, 3);
}

TEST(LayoutWadlerLeijen, PredicateArguments) {
  struct Call {
    std::int64_t n, c;
    std::optional<std::int64_t> k;
    std::string first;
  };
  std::vector<Call> calls;
  FittingPredicate<int> rec([&](std::int64_t n, std::int64_t c, const InitialIndentation& k, const SimpleDocStream<int>& x) {
    // The arguments are turned into plain values during the call: the lazy k is forced and the
    // candidate shown in full.
    calls.push_back({n, c, *k, sh(x)});
    return false;
  });
  // The break to 2 and "cd" put the choice at level 2, column 4. The refused 'x' leaves the second
  // alternative, whose first break, found through the annotation, lies at 2 + 3 = 5; that is the k
  // passed.
  DI d = DI("ab") + DI::Nest(2, hardline + DI("cd") + DI::Union(DI::Char('x'), DI::Nest(3, DI::Annotated(1, hardline + DI::Char('y')))));
  EXPECT_EQ(sh(layoutWadlerLeijen(rec, defaultLayoutOptions, d)),
            "SText 2 \"ab\" (SLine 2 (SText 2 \"cd\" (SAnnPush 1 (SLine 5 (SChar 'y' (SAnnPop SEmpty))))))");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].n, 2);
  EXPECT_EQ(calls[0].c, 4);
  EXPECT_EQ(calls[0].k, std::optional<std::int64_t>(5));
  EXPECT_EQ(calls[0].first, "SChar 'x' SEmpty");
  calls.clear();
  FittingPredicate<int> yes([&](std::int64_t n, std::int64_t c, const InitialIndentation& k, const SimpleDocStream<int>& x) {
    calls.push_back({n, c, *k, sh(x)});
    return true;
  });
  EXPECT_EQ(text(layoutWadlerLeijen(yes, defaultLayoutOptions, DI::Union(DI::Char('p'), DI::Char('q')))), "p");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].k, std::nullopt);
}

TEST(Layout, ProducedOnDemand) {
  int built = 0;
  D bomb = D::defer([&]() -> D {
    ++built;
    throw std::runtime_error("not yet");
  });
  SimpleDocStream<> s = layoutPretty(defaultLayoutOptions, txt("ab") + hardline + bomb);
  EXPECT_EQ(s.kind(), SimpleDocStreamKind::SText);
  EXPECT_EQ(built, 0);
  // A break cannot be given its indentation until it is known whether the line stays blank, so
  // reading it runs the deferred part.
  EXPECT_THROW(s.rest().kind(), std::runtime_error);  // the line break looks at what follows
  EXPECT_EQ(built, 1);
  // An infinite document gives an infinite stream, read as far as wanted.
  std::function<D()> forever = [&]() { return D::Char('x') + D::defer(forever); };
  // The lambda refers to the function object by reference, so that object must outlive the
  // streams. Showing or rendering such a stream would not end.
  SimpleDocStream<> inf = layoutPretty(defaultLayoutOptions, forever());
  SimpleDocStream<> cur = inf;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(cur.charValue(), U'x');
    cur = cur.rest();
  }
  // The outermost node is examined when the layout is called.
  EXPECT_THROW(layoutPretty(defaultLayoutOptions, bomb), std::runtime_error);
}

TEST(Layout, EqualArgumentsGiveEqualStreams) {
  D d = group(vsep(ws({"a", "b", "c"})));
  // Two separate layouts are compared by content. "a b c" needs 5 columns, so width 3 breaks it
  // and width 80 does not.
  EXPECT_TRUE(layoutPretty(opts(3), d) == layoutPretty(opts(3), d));
  EXPECT_FALSE(layoutPretty(opts(3), d) == layoutPretty(opts(80), d));
}
}  // namespace
