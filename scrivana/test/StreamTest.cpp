/*
 * Checks the passes that rewrite a SimpleDocStream (removeTrailingWhitespace, alterAnnotationsS,
 * unAnnotateS, reAnnotateS), then the comparison, text form and folds of streams, and finally the
 * text form and order of page widths. Streams are built by nesting the helpers from the outside
 * in, and results are mostly compared through their printed form. Several tests also fix when work
 * happens: a pass yields the part before an error, and annotation functions run when an annotation
 * is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "LayoutSupport.hpp"
#include "StreamSupport.hpp"

namespace {
using namespace scrivana_layout_test;
using S = SimpleDocStream<char32_t>;
using platform::Text;

using scrivana_test::ch;
using scrivana_test::E;
using scrivana_test::ln;
using scrivana_test::pop;
using scrivana_test::push;
using scrivana_test::tx;

// One space as an SChar, the form in which the whitespace pass must also recognise blanks.
S sp(S rest) { return S::SChar(' ', std::move(rest)); }

TEST(RemoveTrailingWhitespace, Table) {
  // Blanks are held back until what follows is known. Before a line or the end they vanish: "ab  "
  // of width 4 becomes "ab" of width 2. Before other content they return, one as an SChar and more
  // as an SText; after " a b " the single held blank joins the next two to make three. After a
  // line they add to the indentation, so ln(2) plus a space gives SLine 3, and a line with nothing
  // on it drops to indentation 0. Inside an annotation blanks and empty texts stay, and a tab is
  // not treated as a blank.
  struct Case {
    S in;
    std::string out;
  } cases[] = {
      {tx(4, "ab  ", ln(2, ch('c', E))), "SText 2 \"ab\" (SLine 2 (SChar 'c' SEmpty))"},
      {ch('a', sp(sp(E))), "SChar 'a' SEmpty"},
      {ch('a', ln(4, ln(4, ch('b', E)))), "SChar 'a' (SLine 0 (SLine 4 (SChar 'b' SEmpty)))"},
      {ln(2, sp(ch('x', E))), "SLine 3 (SChar 'x' SEmpty)"},
      {ch('a', ln(4, E)), "SChar 'a' (SLine 0 SEmpty)"},
      {ch('a', sp(ch('b', E))), "SChar 'a' (SChar ' ' (SChar 'b' SEmpty))"},
      {ch('a', sp(sp(ch('b', E)))), "SChar 'a' (SText 2 \"  \" (SChar 'b' SEmpty))"},
      {tx(3, "   ", ch('x', E)), "SText 3 \"   \" (SChar 'x' SEmpty)"},
      {tx(0, "", ch('x', E)), "SChar 'x' SEmpty"},
      {push('A', tx(0, "", pop(E))), "SAnnPush 'A' (SText 0 \"\" (SAnnPop SEmpty))"},
      {push('A', ch('a', sp(pop(sp(ln(0, E)))))),
       "SAnnPush 'A' (SChar 'a' (SChar ' ' (SAnnPop (SLine 0 SEmpty))))"},
      {sp(push('A', pop(E))), "SChar ' ' (SAnnPush 'A' (SAnnPop SEmpty))"},
      {sp(ln(3, sp(S::SFail()))), "SFail"},
      {ch('\t', ln(1, E)), "SChar '\\t' (SLine 0 SEmpty)"},
      {tx(5, " a b ", tx(2, "  ", ch('c', E))), "SText 4 \" a b\" (SText 3 \"   \" (SChar 'c' SEmpty))"},
      {ln(1, ln(2, ln(3, sp(sp(ch('z', E)))))), "SLine 0 (SLine 0 (SLine 5 (SChar 'z' SEmpty)))"},
      {push('A', push('B', pop(sp(pop(sp(E)))))), "SAnnPush 'A' (SAnnPush 'B' (SAnnPop (SChar ' ' (SAnnPop SEmpty))))"},
  };
  for (const auto& k : cases) EXPECT_EQ(sh(removeTrailingWhitespace(k.in)), k.out) << sh(k.in);
}

TEST(RemoveTrailingWhitespace, UnpairedPop) {
  // No annotation is open here, so the pop has nothing to close.
  S s = ch('a', pop(E));
  S r = removeTrailingWhitespace(s);
  EXPECT_EQ(r.charValue(), U'a');  // what comes before is produced
  try {
    // Asking for the kind of the rest is what forces the pass on to the pop and raises the error.
    r.rest().kind();
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Tried skipping spaces in unannotated data! Please report this as a bug in 'scrivana'.");
    // The source position is compared field by field, so these values have to stay as they are
    // even if the C++ code moves.
    EXPECT_EQ(e.callStack().entries().at(0),
              (platform::SrcLoc{"error", "scrivana", "Scrivana.Internal", "src/Scrivana/Internal", 1677, 22, 27}));
  }
}

TEST(AlterAnnotationsS, DropsAndRewrites) {
  // Drops 'A' and rewrites any other letter by adding "2", so 'B' becomes "B2".
  auto f = [](char32_t a) -> std::optional<std::string> {
    if (a == U'A') return std::nullopt;
    return std::string(1, static_cast<char>(a)) + "2";
  };
  // The inner pop closes 'B' and is kept; the outer one closes 'A' and must vanish with its push,
  // which leaves a single SAnnPop.
  SimpleDocStream<std::string> r = alterAnnotationsS(f, push('A', push('B', ch('x', pop(pop(E))))));
  EXPECT_EQ(sh(r), "SAnnPush \"B2\" (SChar 'x' (SAnnPop SEmpty))");
  EXPECT_EQ(sh(alterAnnotationsS(f, push('A', E))), "SEmpty");  // never closed: no error
  EXPECT_EQ(sh(alterAnnotationsS(f, ch('a', S::SFail()))), "SChar 'a' SFail");
  try {
    // Printing walks the stream, and the pop finds no recorded decision about a matching push.
    sh(alterAnnotationsS(f, pop(E)));
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Peeked an empty style stack! Please report this as a bug.");
  }
  // The function is applied once per annotation, in stream order, as the pass reaches it.
  std::string order;
  auto g = [&](char32_t a) -> std::optional<char32_t> {
    order.push_back(static_cast<char>(a));
    return a;
  };
  SimpleDocStream<char32_t> lazy = alterAnnotationsS(g, push('p', push('q', pop(pop(E)))));
  // Nothing has run after the call itself. Reading the first annotation runs g for 'p' alone, and
  // printing twice adds 'q' just once, so results are kept and not computed again.
  EXPECT_EQ(order, "");
  EXPECT_EQ(lazy.annotation(), U'p');
  EXPECT_EQ(order, "p");
  sh(lazy);
  sh(lazy);
  EXPECT_EQ(order, "pq");
}

TEST(UnAnnotateS, SkipsStartsAndEnds) {
  // Pairing is not checked in this pass: the leading pop with nothing open is skipped like the
  // others.
  EXPECT_EQ(sh(unAnnotateS(pop(push('A', ch('x', pop(E)))))), "SChar 'x' SEmpty");
  EXPECT_EQ(sh(unAnnotateS(push('A', S::SFail()))), "SFail");
}

TEST(ReAnnotateS, ComputedWhenRead) {
  int calls = 0;
  // Counts before throwing, so a call would show in the counter even if its exception were
  // swallowed.
  auto boom = [&](char32_t) -> int {
    ++calls;
    throw std::runtime_error("annotation");
  };
  SimpleDocStream<int> r = reAnnotateS(boom, push('A', ch('x', pop(E))));
  EXPECT_EQ(scrivana_layout_test::text(r), "x");  // rendering skips annotations
  EXPECT_EQ(calls, 0);
  EXPECT_THROW(r.annotation(), std::runtime_error);
  SimpleDocStream<int> twice = fmap([](char32_t a) { return static_cast<int>(a) * 2; }, push('A', E));
  // U'A' is 65, doubled to 130.
  EXPECT_EQ(twice.annotation(), 130);
  EXPECT_EQ(replaceAll(std::string("k"), push('A', push('B', E))).rest().annotation(), "k");
}

TEST(StreamClasses, EqualityOrderAndText) {
  S a = ch('a', ln(2, E));
  EXPECT_TRUE(a == ch('a', ln(2, E)));
  EXPECT_FALSE(a == ch('a', ln(3, E)));
  EXPECT_EQ(compare(a, ch('a', ln(3, E))), platform::Ordering::LT);
  // Constructors are ordered before their contents: SFail comes before SEmpty, and SEmpty before
  // SChar.
  EXPECT_EQ(compare(S::SFail(), E), platform::Ordering::LT);
  EXPECT_EQ(compare(push('b', E), push('a', E)), platform::Ordering::GT);
  EXPECT_EQ(compare(tx(2, "ab", E), tx(2, "ac", E)), platform::Ordering::LT);
  EXPECT_TRUE(E < ch('a', E));
  // A difference at the first element is decided without demanding either rest.
  S never = S::SChar('x', [] () -> S { throw std::runtime_error("rest"); });
  EXPECT_FALSE(never == S::SChar('y', [] () -> S { throw std::runtime_error("rest"); }));
  EXPECT_EQ(sh(tx(-1, "q\"", ln(-3, push('\'', pop(S::SFail()))))), "SText (-1) \"q\\\"\" (SLine (-3) (SAnnPush '\\'' (SAnnPop SFail)))");
  std::string out;
  // Precedence 11 asks for parentheses around a constructor with arguments; SEmpty has none and
  // stays bare. Both calls append to the same string.
  platform::showsPrec(11, ch('a', E), out);
  platform::showsPrec(11, E, out);
  EXPECT_EQ(out, "(SChar 'a' SEmpty)SEmpty");
}

TEST(StreamClasses, FoldsOverAnnotations) {
  using SI = SimpleDocStream<int>;
  // The folds see annotations alone: the character, the pop and even the closing SFail are passed
  // over without an error.
  SI s = SI::SAnnPush(3, SI::SChar('x', SI::SAnnPush(5, SI::SAnnPop(SI::SAnnPush(1, SI::SFail())))));
  EXPECT_EQ(toList(s), (std::vector<int>{3, 5, 1}));
  EXPECT_EQ(length(s), 3u);
  EXPECT_FALSE(null(s));
  EXPECT_EQ(sum(s), 9);
  EXPECT_EQ(product(s), 15);
  EXPECT_EQ(maximum(s), 5);
  EXPECT_EQ(minimum(s), 1);
  EXPECT_TRUE(elem(5, s));
  // Built from the right: "1.", then "51.", then "351.".
  EXPECT_EQ(foldr([](int a, std::string z) { return std::to_string(a) + z; }, std::string("."), s), "351.");
  EXPECT_EQ(foldl([](std::string z, int a) { return z + std::to_string(a); }, std::string("."), s), ".351");
  // Subtraction exposes the grouping: -1 when folded from the right, -3 from the left.
  EXPECT_EQ(foldr1([](int a, int b) { return a - b; }, s), 3 - (5 - 1));
  EXPECT_EQ(foldl1([](int a, int b) { return a - b; }, s), (3 - 5) - 1);
  // Holds a character but no annotation, so the folds treat it as empty.
  SI plain = SI::SChar('x', SI());
  EXPECT_TRUE(null(plain));
  EXPECT_EQ(length(plain), 0u);
  // Folds without a starting value have nothing to return for an empty structure and must raise an
  // error that names the fold.
  struct Case {
    std::function<void()> f;
    const char* text;
  } empties[] = {
      {[&] { maximum(plain); }, "maximum: empty structure"},
      {[&] { minimum(plain); }, "minimum: empty structure"},
      {[&] { foldr1([](int a, int) { return a; }, plain); }, "foldr1: empty structure"},
      {[&] { foldl1([](int a, int) { return a; }, plain); }, "foldl1: empty structure"},
  };
  for (const auto& k : empties) {
    try {
      k.f();
      FAIL() << k.text;
    } catch (const platform::FatalError& e) {
      EXPECT_STREQ(e.what(), k.text);
    }
  }
  // The first of equal maxima is kept.
  struct Keyed {
    // The comparisons look at key and ignore id, so id reveals which of two equal elements was
    // kept.
    int key, id;
    bool operator<=(const Keyed& o) const { return key <= o.key; }
    bool operator>=(const Keyed& o) const { return key >= o.key; }
  };
  using SK = SimpleDocStream<Keyed>;
  // Ids 1 and 2 tie at key 7, and the maximum must be id 1.
  SK two = SK::SAnnPush({7, 1}, SK::SAnnPush({7, 2}, SK::SAnnPush({2, 3}, SK())));
  EXPECT_EQ(maximum(two).id, 1);
  EXPECT_EQ(minimum(two).id, 3);
}

TEST(PageWidthClasses, TextForm) {
  // Negative arguments are parenthesised, both the integer and the fraction.
  EXPECT_EQ(platform::show(PageWidth{AvailablePerLine{-3, -0.5}}), "AvailablePerLine (-3) (-0.5)");
  std::string out;
  platform::showsPrec(11, PageWidth{AvailablePerLine{-3, -0.5}}, out);
  EXPECT_EQ(out, "(AvailablePerLine (-3) (-0.5))");
  out.clear();
  platform::showsPrec(11, PageWidth{Unbounded{}}, out);
  EXPECT_EQ(out, "Unbounded");
  EXPECT_EQ(platform::show(defaultLayoutOptions), "LayoutOptions {layoutPageWidth = AvailablePerLine 80 1.0}");
  EXPECT_EQ(platform::show(std::vector<PageWidth>{defaultPageWidth, Unbounded{}}), "[AvailablePerLine 80 1.0,Unbounded]");
  EXPECT_EQ(platform::show(std::vector<FusionDepth>{FusionDepth::Shallow, FusionDepth::Deep}), "[Shallow,Deep]");
}

TEST(PageWidthClasses, EqualityAndOrder) {
  // NaN makes the order irregular: the two values are unequal and compare gives GT in both
  // directions, yet <= holds both ways. So <= cannot be replaced by a test on compare.
  const PageWidth nan1{AvailablePerLine{5, std::nan("")}}, nan2{AvailablePerLine{5, std::nan("")}};
  const PageWidth u{Unbounded{}}, big{AvailablePerLine{1000000, 1.0}};
  EXPECT_FALSE(nan1 == nan2);
  EXPECT_EQ(compare(nan1, nan2), platform::Ordering::GT);
  EXPECT_EQ(compare(nan2, nan1), platform::Ordering::GT);
  EXPECT_TRUE(nan1 <= nan2);
  EXPECT_TRUE(nan2 <= nan1);
  // Unbounded ranks above AvailablePerLine even when the latter's width is 1000000.
  EXPECT_EQ(compare(big, u), platform::Ordering::LT);
  EXPECT_EQ(compare(u, u), platform::Ordering::EQ);
  EXPECT_TRUE(big < u);
  EXPECT_FALSE(u < big);
  EXPECT_TRUE((PageWidth{AvailablePerLine{3, 0.0}} == PageWidth{AvailablePerLine{3, -0.0}}));
  // The width decides first: 3 against 4 gives LT although 0.5 is greater than 0.1.
  EXPECT_EQ(compare(PageWidth{AvailablePerLine{3, 0.5}}, PageWidth{AvailablePerLine{4, 0.1}}), platform::Ordering::LT);
  EXPECT_TRUE(opts(3) < opts(4));
  EXPECT_EQ(compare(FusionDepth::Shallow, FusionDepth::Deep), platform::Ordering::LT);
}
}  // namespace
