/*
 * Checks the document combinators mostly by the trees they build, written out as text, and only
 * here and there by the laid-out result. Small shared documents serve as leaves, so node identity
 * can be compared as well as shape. Counters inside deferred documents show when an element is
 * computed, and unbounded lists show that joining does not walk to the end. Documents that depend
 * on the column, nesting or page width are shown by sampling their functions at chosen values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ranges>
#include <span>
#include <string>
#include <vector>

#include "Support.hpp"

namespace {
// A range that refers to documents it does not own and is not a view.
struct BorrowedDocs {
  scrivana::internal::Doc<>* from;
  scrivana::internal::Doc<>* to;
  // A const range still hands out mutable documents, so a combinator that moved elements out of it
  // would really change the caller's documents.
  scrivana::internal::Doc<>* begin() const { return from; }
  scrivana::internal::Doc<>* end() const { return to; }
};
}  // namespace
// The specialization has to stand outside the unnamed namespace and before the first use of the
// trait. It promises that iterators stay valid after the range object is gone, which holds because
// they are plain pointers into the caller's storage.
template <>
inline constexpr bool std::ranges::enable_borrowed_range<BorrowedDocs> = true;

namespace {
using namespace scrivana::internal;
using scrivana_test::dg;
using platform::Text;
using D = Doc<>;

const D a = D::Char('a'), b = D::Char('b'), c = D::Char('c');
// The first argument is the length of the text and has to agree with it.
const D t = D::Text(2, Text("tt"));
// The first part of FlatAlt is used in the normal layout, the second when the document is
// flattened: a line break or a space.
const char* const LINE = "FlatAlt Line (Char ' ')";

// Searches from the start after every replacement until nothing is found. The new text must not
// contain the old one, and the old one must not be empty, or the loop never ends. "LINE" meets
// this, since its replacement contains only "Line" and the search is case-sensitive.
std::string sub(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p; (p = s.find(from)) != std::string::npos;) s.replace(p, from.size(), to);
  return s;
}
// Diag text with "LINE" standing for the form of `line`.
std::string L(const std::string& s) { return sub(s, "LINE", LINE); }

// group gives Union of the flat and the original form only when flattening changes something. A
// text or a leading hard break comes back without a Union, and a flatAlt whose flat side is a hard
// break leaves just its normal side. A function node gets a Union even if its result is already
// flat, since the result is not known beforehand.
TEST(Group, Table) {
  struct Case {
    D doc;
    std::string diag;
  } cases[] = {
      {group(hardline), "Line"},
      {group(D::Fail()), "Fail"},
      {group(emptyDoc), "Empty"},
      {group(t), "Text 2 \"tt\""},
      {group(line), "Union (Char ' ') Line"},
      {group(t + line), L("Union (Cat (Text 2 \"tt\") (Char ' ')) (Cat (Text 2 \"tt\") (LINE))")},
      {group(hardline + line), L("Cat Line (LINE)")},
      {group(flatAlt(a, hardline)), "Char 'a'"},
      {group(flatAlt(a, t)), "Union (Text 2 \"tt\") (Char 'a')"},
      {group(D::Nest(4, t + line)),
       L("Union (Nest 4 (Cat (Text 2 \"tt\") (Char ' '))) (Nest 4 (Cat (Text 2 \"tt\") (LINE)))")},
      {group(D::Column([](std::int64_t) { return D::Char('x'); })),
       "Union (Column [(10,Char 'x')]) (Column [(10,Char 'x')])"},
      {group(D::Column([](std::int64_t) { return line; })), L("Union (Column [(10,Char ' ')]) (Column [(10,LINE)])")},
      {group(D::Nest(2, a)), "Nest 2 (Char 'a')"},
  };
  for (const auto& k : cases) EXPECT_EQ(dg(k.doc), k.diag);
  // softline is already a Union, so grouping it again returns the same node.
  EXPECT_TRUE(group(softline).sameNode(softline));
  // The annotation stays around the content in both branches, so it survives whichever one the
  // layout picks.
  Doc<int> ann = Doc<int>::Annotated(1, t + line);
  EXPECT_EQ(dg(group(ann)), L("Union (Annotated 1 (Cat (Text 2 \"tt\") (Char ' '))) (Annotated 1 (Cat (Text 2 \"tt\") (LINE)))"));
}

TEST(Group, HardBreakFirstStopsTheAnalysis) {
  int calls = 0;
  D never = D::defer([&] {
    ++calls;
    return line;
  });
  // The hard break on the left settles that the whole cannot be flattened, so the deferred right
  // side is never computed and the input node itself is returned.
  D d = hardline + never;
  EXPECT_TRUE(group(d).sameNode(d));
  EXPECT_EQ(calls, 0);
}

TEST(Flatten, ChangesUponFlattening) {
  // The tag is the index of the result: 0 carries a changed document, 1 means already flat, 2
  // means it cannot be flattened.
  auto tag = [](const D& d) { return changesUponFlattening(d).index(); };
  EXPECT_EQ(tag(D::Nest(2, a)), 1u);
  EXPECT_EQ(tag(hardline), 2u);
  EXPECT_EQ(tag(D::Fail()), 2u);
  EXPECT_EQ(tag(a + b), 1u);
  // The flat form of a Union is its first branch as it stands; the second branch plays no part.
  D u = D::Union(a + line, b);
  auto r = changesUponFlattening(u);
  ASSERT_EQ(r.index(), 0u);
  EXPECT_EQ(dg(std::get<0>(r).value), L("Cat (Char 'a') (LINE)"));  // not flattened again
  // A flattened function node is flat: flattening it again gives it back.
  for (const D& fn : {align(a + line), column([](std::int64_t) { return line; })}) {
    // The flat document is kept by value, since the result it is taken from is a temporary that
    // ends with this statement.
    const D flat = std::get<0>(changesUponFlattening(fn)).value;
    auto again = changesUponFlattening(flat);
    ASSERT_EQ(again.index(), 0u);
    EXPECT_TRUE(std::get<0>(again).value.sameNode(flat));
  }
  // fmap and <$ over the result.
  auto m = fmap([](const D& d) { return dg(d); }, changesUponFlattening(line));
  EXPECT_EQ(std::get<0>(m).value, "Char ' '");
  // An already flat result has no document inside, so there is nothing to replace and the tag
  // stays 1.
  EXPECT_EQ(replaceAll(7, FlattenResult<D>(AlreadyFlat{})).index(), 1u);
  EXPECT_EQ(std::get<0>(replaceAll(7, changesUponFlattening(line))).value, 7);
}

TEST(Concat, SeparatorChains) {
  std::vector<D> none, one{a}, two{a, b}, three{a, b, c};
  EXPECT_EQ(dg(hcat(none)), "Empty");
  EXPECT_EQ(dg(vsep(none)), "Empty");
  EXPECT_EQ(dg(sep(none)), "Empty");
  // A single element needs no separator and comes back as the same node.
  EXPECT_TRUE(hsep(one).sameNode(a));
  EXPECT_TRUE(fillSep(one).sameNode(a));
  // sep groups its result even for one element, so a lone line turns into a Union.
  EXPECT_EQ(dg(sep(std::vector<D>{line})), "Union (Char ' ') Line");
  EXPECT_EQ(dg(hcat(two)), "Cat (Char 'a') (Char 'b')");
  EXPECT_EQ(dg(hsep(two)), "Cat (Char 'a') (Cat (Char ' ') (Char 'b'))");
  EXPECT_EQ(dg(vsep(two)), L("Cat (Char 'a') (Cat (LINE) (Char 'b'))"));
  // Flattening this separator leaves nothing, whereas the one of vsep leaves a space.
  EXPECT_EQ(dg(vcat(two)), "Cat (Char 'a') (Cat (FlatAlt Line Empty) (Char 'b'))");
  // Here each gap is a Union of its own, so every gap breaks or stays flat independently; sep
  // below puts one Union around the whole chain.
  EXPECT_EQ(dg(fillSep(two)), "Cat (Char 'a') (Cat (Union (Char ' ') Line) (Char 'b'))");
  EXPECT_EQ(dg(fillCat(two)), "Cat (Char 'a') (Cat (Union Empty Line) (Char 'b'))");
  EXPECT_EQ(dg(hsep(three)), "Cat (Char 'a') (Cat (Char ' ') (Cat (Char 'b') (Cat (Char ' ') (Char 'c'))))");
  // Empty elements are not skipped: the separator between them stays.
  EXPECT_EQ(dg(hsep({emptyDoc, emptyDoc})), "Cat Empty (Cat (Char ' ') Empty)");
  EXPECT_EQ(dg(catSpace(emptyDoc, emptyDoc)), "Cat Empty (Cat (Char ' ') Empty)");
  EXPECT_EQ(dg(sep(two)),
            L("Union (Cat (Char 'a') (Cat (Char ' ') (Char 'b'))) (Cat (Char 'a') (Cat (LINE) (Char 'b')))"));
  EXPECT_EQ(dg(cat(two)),
            "Union (Cat (Char 'a') (Cat Empty (Char 'b'))) (Cat (Char 'a') (Cat (FlatAlt Line Empty) (Char 'b')))");
  // The hard break cannot be flattened, so group leaves the chain as it is and no Union appears.
  EXPECT_EQ(dg(sep({a, hardline})), L("Cat (Char 'a') (Cat (LINE) Line)"));
  // Every gap is the shared separator node.
  D v = vsep(three);
  // The chain is a, gap, b, gap, c nested to the right, so the first gap is one step down and the
  // second gap three steps down.
  EXPECT_TRUE(v.second().first().sameNode(line));
  EXPECT_TRUE(v.second().second().second().first().sameNode(line));
  EXPECT_TRUE(hsep(two).second().first().sameNode(softline.first()));
}

// A vector's chain is built at once; its elements are still computed only when walked.
TEST(Concat, JoiningAVectorComputesNoElement) {
  int calls = 0;
  const D later = D::defer([&] {
    ++calls;
    return D::Char('z');
  });
  const std::vector<D> v{a, later, b};
  const D joins[] = {hcat(v), hsep(v), vsep(v)};
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(platform::show(joins[1]), "a z b");
  // Showing one join computes the deferred element once; until then all three joins had only
  // passed it on.
  EXPECT_EQ(calls, 1);
  // vsep does not group, so its gaps break although the text would fit on one line.
  EXPECT_EQ(platform::show(joins[0]) + "|" + platform::show(joins[2]), "azb|a\nz\nb");
}

TEST(Concat, ConcatWithNestsToTheRight) {
  auto f = [](const D& x, const D& y) { return D::Nest(1, x + y); };
  int calls = 0;
  auto counting = [&](const D& x, const D& y) {
    ++calls;
    return x + y;
  };
  EXPECT_EQ(dg(concatWith(counting, std::vector<D>{})), "Empty");
  EXPECT_EQ(dg(concatWith(counting, std::vector<D>{a})), "Char 'a'");
  // With no element or just one there is no pair to combine, so the function is not called.
  EXPECT_EQ(calls, 0);
  // The Nest around each step makes the grouping visible: f(a, f(b, c)).
  EXPECT_EQ(dg(concatWith(f, std::vector<D>{a, b, c})), "Nest 1 (Cat (Char 'a') (Nest 1 (Cat (Char 'b') (Char 'c'))))");
}

TEST(Concat, Punctuate) {
  D comma = D::Char(',');
  auto v = punctuate(comma, std::vector<D>{a, b, c});
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(dg(v[0]), "Cat (Char 'a') (Char ',')");
  EXPECT_EQ(dg(v[1]), "Cat (Char 'b') (Char ',')");
  // The last element gets no separator and keeps its node, which also covers a list of one.
  EXPECT_TRUE(v[2].sameNode(c));
  EXPECT_TRUE(punctuate(comma, std::vector<D>{}).empty());
  EXPECT_TRUE(punctuate(comma, std::vector<D>{a})[0].sameNode(a));
}

// A view or another borrowed range given as an rvalue only refers to the caller's documents:
// every combinator that takes a range leaves them as they were, and gives what it gives for a
// vector of the same documents.
TEST(Concat, RangesThatReferToTheCallersDocumentsAreNotGivenUp) {
  // The type has to be borrowed without being a view; otherwise it would only repeat the span and
  // views cases.
  static_assert(std::ranges::borrowed_range<BorrowedDocs> && !std::ranges::view<BorrowedDocs>);
  const auto sepBy = [](const D& x, const D& y) { return x + D::Char('|') + y; };
  struct Combinator {
    const char* name;
    // The combinator on a range of one kind over v's documents.
    std::function<D(std::vector<D>&, int)> onRange;
  };
  // Each range kind over the documents v holds (take: the first two).
  const auto call = [](auto f) {
    // The combinator is captured by copy because the returned function outlives this call. The
    // fixed return type lets ranges of different types go through one switch.
    return [f](std::vector<D>& v, int kind) -> D {
      switch (kind) {
        case 0:
          return f(std::span(v));
        case 1:
          return f(std::views::all(v));
        case 2:
          return f(v | std::views::take(2));
        case 3:
          return f(std::ranges::subrange(v.begin(), v.end()));
        case 4:
          return f(BorrowedDocs{v.data(), v.data() + v.size()});
        default:
          return f(std::vector<D>(v));  // what each kind should give, from a copy
      }
    };
  };
  // The names are indexed by the kind number; kind 5, the copied vector, needs none because it
  // only supplies the expected tree.
  const char* const kinds[] = {"span", "views::all", "take(2)", "subrange", "borrowed"};
  // Every range is forwarded so the combinator sees an rvalue, the case under test; passing the
  // named parameter would turn it into an lvalue. punctuate returns a list, so hcat joins it into
  // one document for comparison.
  const Combinator combinators[] = {
      {"hcat", call([](auto&& r) { return hcat(std::forward<decltype(r)>(r)); })},
      {"hsep", call([](auto&& r) { return hsep(std::forward<decltype(r)>(r)); })},
      {"vsep", call([](auto&& r) { return vsep(std::forward<decltype(r)>(r)); })},
      {"vcat", call([](auto&& r) { return vcat(std::forward<decltype(r)>(r)); })},
      {"fillSep", call([](auto&& r) { return fillSep(std::forward<decltype(r)>(r)); })},
      {"fillCat", call([](auto&& r) { return fillCat(std::forward<decltype(r)>(r)); })},
      {"sep", call([](auto&& r) { return sep(std::forward<decltype(r)>(r)); })},
      {"cat", call([](auto&& r) { return cat(std::forward<decltype(r)>(r)); })},
      {"mconcat", call([](auto&& r) { return mconcat(std::forward<decltype(r)>(r)); })},
      {"list", call([](auto&& r) { return list(std::forward<decltype(r)>(r)); })},
      {"tupled", call([](auto&& r) { return tupled(std::forward<decltype(r)>(r)); })},
      {"encloseSep", call([](auto&& r) { return encloseSep(a, c, t, std::forward<decltype(r)>(r)); })},
      {"concatWith", call([sepBy](auto&& r) { return concatWith(sepBy, std::forward<decltype(r)>(r)); })},
      {"punctuate", call([](auto&& r) { return hcat(punctuate(",", std::forward<decltype(r)>(r))); })},
  };
  const std::vector<D> docs{D("one"), D("two") + b, nest(2, D("three"))};
  for (const Combinator& f : combinators) {
    for (int kind = 0; kind < 5; ++kind) {
      // A fresh copy for each round keeps a change made by one combinator out of the next. The
      // copies share their nodes with docs, which lets sameNode detect an element that was
      // replaced or moved away.
      std::vector<D> v = docs;
      const D got = f.onRange(v, kind);
      // take(2) covers two of the three documents, so the expected tree is built from the same
      // two. The loop below still checks all three.
      std::vector<D> covered(docs.begin(), docs.begin() + (kind == 2 ? 2 : 3));
      EXPECT_EQ(dg(got), dg(f.onRange(covered, 5))) << f.name << " of " << kinds[kind];
      for (std::size_t i = 0; i < docs.size(); ++i)
        EXPECT_TRUE(v[i].sameNode(docs[i])) << f.name << " of " << kinds[kind] << ": element " << i;
    }
  }
}

TEST(Concat, UnboundedListsReturnAtOnce) {
  // The list runs 0, 1, 2 and so on without end, each number turned into its last digit. A
  // combinator that tried to reach the end would never return.
  auto naturals = platform::LazyList<std::int64_t>::iterate([](std::int64_t n) { return n + 1; }, 0)
                      .map([](std::int64_t n) { return D::Char(static_cast<char32_t>('0' + n % 10)); });
  D h = hsep(naturals), v = vsep(naturals), f = fillSep(naturals);
  EXPECT_EQ(v.first().charValue(), U'0');
  // The second number sits behind the first gap: Cat 0 (Cat gap (Cat 1 ...)).
  EXPECT_EQ(v.second().second().first().charValue(), U'1');
  auto p = punctuate(D::Char(','), naturals);
  // An unbounded list has no last element, so every one carries the comma, here the fourth.
  EXPECT_EQ(dg(p.drop(3).head()), "Cat (Char '3') (Char ',')");
  EXPECT_EQ(h.kind(), DocKind::Cat);
  EXPECT_EQ(f.kind(), DocKind::Cat);
  // The function ignores its right operand, so the join ends with the first element although the
  // list goes on forever.
  auto c = concatWith([](const D& x, const D&) { return x; }, naturals);
  EXPECT_EQ(c.charValue(), U'0');
}

TEST(Position, NestAlignHangIndent) {
  // Nesting by zero adds no node, which is why the align case with equal column and level below
  // shows no Nest.
  EXPECT_TRUE(nest(0, t).sameNode(t));
  EXPECT_EQ(dg(nest(-2, t)), "Nest (-2) (Text 2 \"tt\")");
  using debug::diag_;
  auto at = [](const D& d, std::int64_t col, std::int64_t nestLevel) {
    return platform::show(diag_({col}, {}, {nestLevel}, d));
  };
  // align nests by column minus current level: 8 - 8 is 0 and leaves the text bare, while 10 - 4
  // in the next line gives Nest 6.
  EXPECT_EQ(at(align(t), 8, 8), "Column [(8,Nesting [(8,Text 2 \"tt\")])]");
  EXPECT_EQ(at(align(t), 10, 4), "Column [(10,Nesting [(4,Nest 6 (Text 2 \"tt\"))])]");
  EXPECT_EQ(at(hang(0, t), 3, 1), at(align(t), 3, 1));
  EXPECT_EQ(dg(indent(0, t)), dg(align(emptyDoc + t)));
  // A negative indent adds no spaces but still shifts the nesting.
  EXPECT_EQ(dg(indent(-3, t)), dg(align(D::Nest(-3, emptyDoc + t))));
  EXPECT_EQ(dg(indent(2, t)), dg(align(D::Nest(2, D::Text(2, Text("  ")) + t))));
}

TEST(Position, WidthFillFillBreak) {
  using debug::diag_;
  // d starts at column 10 and ends at the sampled column.
  auto after = [](const D& d, std::int64_t endCol) { return platform::show(diag_({10, endCol}, {}, {}, d)); };
  const std::string pre = "Column [(10,Cat (Text 2 \"tt\") (Column [(10,";
  // Both functions are sampled at 10 and 13, and the padding is 5 minus the end column plus the
  // start column. Start 10 gives 5 and 2 spaces; start 13 gives 8 and 5, the 8 coming from a width
  // of -3.
  EXPECT_EQ(after(fill(5, t), 13), pre + "Text 5 \"     \"),(13,Text 2 \"  \")])),(13,Cat (Text 2 \"tt\") (Column [(10,Text 8 \"        \"),(13,Text 5 \"     \")]))]");
  // Starting at column 0 makes the column passed to the inner function equal to the width w.
  auto widthOf = [](const D& d, std::int64_t w) { return platform::show(diag_({0}, {}, {}, d.callColumn(0).second().callColumn(w))); };
  EXPECT_EQ(widthOf(fill(5, t), 3), "Text 2 \"  \"");
  // Content that reaches or exceeds the wanted width gets no padding; a single missing space is a
  // Char, not a Text.
  EXPECT_EQ(widthOf(fill(5, t), 5), "Empty");
  EXPECT_EQ(widthOf(fill(5, t), 7), "Empty");
  EXPECT_EQ(widthOf(fill(5, t), 4), "Char ' '");
  EXPECT_EQ(widthOf(fill(3, emptyDoc), 0), "Text 3 \"   \"");
  EXPECT_EQ(widthOf(fill(-1, t), 0), "Empty");
  // Width 6 is over the limit of 4, so fillBreak breaks the line and nests by 4. At exactly 4 it
  // does not break, and the missing padding is zero.
  EXPECT_EQ(widthOf(fillBreak(4, t), 6), "Nest 4 (FlatAlt Line Empty)");
  EXPECT_EQ(widthOf(fillBreak(4, t), 4), "Empty");
  // Width 1 exceeds 0, so it breaks, and nesting by 0 adds no Nest node.
  EXPECT_EQ(widthOf(fillBreak(0, t), 1), "FlatAlt Line Empty");
  EXPECT_EQ(widthOf(fillBreak(-1, t), 0), "Nest (-1) (FlatAlt Line Empty)");
}

TEST(Position, FunctionNodes) {
  // This local name hides the shared document c for the rest of the test. The tree is shown by
  // calling the function at column 10.
  D c = column([](std::int64_t k) { return D::Nest(k, emptyDoc); });
  EXPECT_EQ(dg(c), "Column [(10,Nest 10 Empty)]");
  EXPECT_EQ(dg(nesting([](std::int64_t k) { return D::Nest(-k, emptyDoc); })), "Nesting [(10,Nest (-10) Empty)]");
  // The function is sampled with a width of 80, which is the first alternative, so it picks a.
  EXPECT_EQ(dg(pageWidth([](const PageWidth& w) { return w.index() == 0 ? a : b; })),
            "WithPageWidth [(AvailablePerLine 80 1.0,Char 'a')]");
}

TEST(Constants, SharedNodesOfTheirTexts) {
  using detail::Const;
  using detail::constDoc;
  EXPECT_EQ(dg(constDoc(Const::LBracket)), "Char '['");
  EXPECT_EQ(dg(constDoc(Const::RParen)), "Char ')'");
  EXPECT_EQ(dg(constDoc(Const::False)), "Text 5 \"False\"");
  EXPECT_EQ(dg(constDoc(Const::True)), "Text 4 \"True\"");
  EXPECT_EQ(dg(constDoc(Const::Unit)), "Text 2 \"()\"");
  EXPECT_EQ(dg(constDoc(Const::SpaceRBracket)), "Text 2 \" ]\"");
  EXPECT_TRUE(constDoc(Const::CommaSpace).sameNode(constDoc(Const::CommaSpace)));
  // The wider "[ " belongs to the normal layout and the plain bracket to the flat one.
  EXPECT_EQ(dg(detail::openBracket()), "FlatAlt (Text 2 \"[ \") (Char '[')");
  EXPECT_EQ(dg(detail::closeParen()), "FlatAlt (Text 2 \" )\") (Char ')')");
}

TEST(Enclose, Table) {
  // enclose takes the two borders first and the content last; surround takes the content first.
  EXPECT_EQ(dg(enclose(a, b, t)), "Cat (Char 'a') (Cat (Text 2 \"tt\") (Char 'b'))");
  EXPECT_EQ(dg(surround(t, a, b)), dg(enclose(a, b, t)));
  D s = D::Char(',');
  EXPECT_EQ(dg(encloseSep(a, b, s, std::vector<D>{})), "Cat (Char 'a') (Char 'b')");
  EXPECT_EQ(dg(encloseSep(a, b, s, std::vector<D>{t})), "Cat (Char 'a') (Cat (Text 2 \"tt\") (Char 'b'))");
  // The separator goes in front of every element after the first. The elements are grouped as one
  // Union, flat or broken, and the closing document is added outside it.
  EXPECT_EQ(dg(encloseSep(a, b, s, std::vector<D>{t, c})),
            "Cat (Union (Cat (Cat (Char 'a') (Text 2 \"tt\")) (Cat Empty (Cat (Char ',') (Char 'c')))) "
            "(Cat (Cat (Char 'a') (Text 2 \"tt\")) (Cat (FlatAlt Line Empty) (Cat (Char ',') (Char 'c'))))) (Char 'b')");
  EXPECT_EQ(dg(list(std::vector<D>{})),
            "Union (Cat (Char '[') (Char ']')) (Cat (FlatAlt (Text 2 \"[ \") (Char '[')) (FlatAlt (Text 2 \" ]\") (Char ']')))");
  // The hard break keeps the list from being flattened, so there is no Union and the brackets keep
  // their FlatAlt form.
  EXPECT_EQ(dg(list({hardline})),
            "Cat (FlatAlt (Text 2 \"[ \") (Char '[')) (Cat Line (FlatAlt (Text 2 \" ]\") (Char ']')))");
  D tu = tupled({a, b});
  // The next check reads the first branch, so the test has to stop here if the result is not a
  // Union.
  ASSERT_EQ(tu.kind(), DocKind::Union);
  EXPECT_EQ(dg(tu.first()),
            "Cat (Cat (Cat (Char '(') (Char 'a')) (Cat Empty (Cat (Text 2 \", \") (Char 'b')))) (Char ')')");
  EXPECT_EQ(plural(std::string("one"), std::string("many"), 1), "one");
  // Only the count 1 selects the singular; zero and negative counts take the plural.
  for (int n : {0, 2, -1}) EXPECT_EQ(plural(std::string("one"), std::string("many"), n), "many");
  // The count need not be an integer: 1.0 equals one, 1.5 does not.
  EXPECT_EQ(plural(1, 2, 1.0), 1);
  EXPECT_EQ(plural(1, 2, 1.5), 2);
}

}  // namespace
