// Generated documents: a caller's predicate restating the pretty rule lays out as layoutPretty,
// and fusing at either depth changes no rendered output.
#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LayoutSupport.hpp"

namespace {
using namespace scrivana_layout_test;
using DI = Doc<int>;

// Random documents over every node kind and the main combinators.
class Gen {
 public:
  // Takes the engine's seed, so the same binary can build a failing document again from its index.
  // With exactLengths, nesting increments run from 0 to 6 instead of -2 to 4, and the long text
  // carries its true length of 11.
  explicit Gen(unsigned seed, bool exactLengths = false) : rng_(seed), exact_(exactLengths) {}
  // Spends one or two levels of depth a node; a depth of zero or below gives a leaf, which ends
  // the recursion. Calls such as Cat(doc(), doc()) draw from the one engine in an unspecified
  // argument order, so another compiler may build other documents from the same seed.
  DI doc(int depth) {
    if (depth <= 0) return leaf();
    switch (pick(16)) {
      case 0: return DI::Cat(doc(depth - 1), doc(depth - 1));
      case 1: return group(doc(depth - 1));
      case 2: return nest(static_cast<std::int64_t>(pick(7)) - (exact_ ? 0 : 2), doc(depth - 1));
      case 3: return align(doc(depth - 1));
      case 4: return hang(static_cast<std::int64_t>(pick(4)), doc(depth - 1));
      case 5: return DI::Annotated(static_cast<int>(pick(5)), doc(depth - 1));
      case 6: return DI::FlatAlt(doc(depth - 1), doc(depth - 1));
      case 7: return DI::Union(doc(depth - 1), doc(depth - 1));
      case 8: {
        DI inner = doc(depth - 1);
        // The inner document is drawn before the function is made, not inside it. A layout may
        // call the function more than once, and drawing from the engine there would give a
        // different document each time and upset the comparison of two layouts.
        return DI::Column([inner](std::int64_t c) { return c % 3 == 0 ? inner : DI::Cat(DI::Char('#'), inner); });
      }
      case 9: {
        DI inner = doc(depth - 1);
        return DI::Nesting([inner](std::int64_t n) { return n > 2 ? DI::Nest(-1, inner) : inner; });
      }
      case 10: {
        DI inner = doc(depth - 1);
        return DI::WithPageWidth([inner](const PageWidth& w) {
          return std::holds_alternative<Unbounded>(w) ? inner : DI::Cat(inner, DI::Char('w'));
        });
      }
      case 11: {
        std::vector<DI> xs;
        for (unsigned i = 0, n = pick(4) + 1; i < n; ++i) xs.push_back(doc(depth - 2));
        return pick(2) ? sep(xs) : list(xs);
      }
      case 12: {
        std::vector<DI> xs;
        for (unsigned i = 0, n = pick(5) + 1; i < n; ++i) xs.push_back(doc(depth - 2));
        return pick(2) ? fillSep(xs) : tupled(xs);
      }
      case 13: return DI::Cat(doc(depth - 1), DI::Cat(doc(depth - 1), doc(depth - 1)));
      default: return DI::Cat(leaf(), doc(depth - 1));
    }
  }

 private:
  // Draws from 0 to n - 1. n must be at least 1, since 0 would wrap round to the largest unsigned
  // value as the upper bound.
  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
  DI leaf() {
    switch (pick(12)) {
      case 0: return emptyDoc;
      case 1: return pick(6) == 0 ? DI::Fail() : DI::Char('f');
      case 2: return hardline;
      case 3: return line;
      case 4: return softline;
      case 5: return line_;
      case 6: return DI::Char(' ');
      case 7: return DI::Text(2, platform::Text("ab"));
      case 8: return DI("word  ");
      case 9: return DI::Char(static_cast<char32_t>('a' + pick(26)));
      // Unless exact, the length field is 2 to 13 for a text of 11 characters, so a layout that
      // counted characters instead of reading the field would break lines elsewhere.
      default: return DI::Text(exact_ ? 11 : static_cast<std::int64_t>(pick(12)) + 2, platform::Text("longer text"));
    }
  }
  std::mt19937 rng_;
  bool exact_;
};

// The pretty rule, restated on the public stream interface.
FittingPredicate<int> prettyRule(std::int64_t w, double r) {
  // Walks the candidate up to its first break, taking lengths off the remaining width. Filling the
  // line exactly still fits: with 2 columns left, "ab" leaves 0 and the end accepts, while a third
  // character leaves -1 and refuses.
  return FittingPredicate<int>([w, r](std::int64_t n, std::int64_t c, const InitialIndentation&, const SimpleDocStream<int>& x) {
    std::int64_t width = remainingWidth(w, r, n, c);
    for (SimpleDocStream<int> s = x;; s = s.rest()) {
      // Tested before the kind is read, so a line already too long is refused even when the next
      // cell is the end or a break.
      if (width < 0) return false;
      switch (s.kind()) {
        case SimpleDocStreamKind::SFail: return false;
        case SimpleDocStreamKind::SEmpty:
        case SimpleDocStreamKind::SLine: return true;
        case SimpleDocStreamKind::SChar: width -= 1; break;
        case SimpleDocStreamKind::SText: width -= s.textLength(); break;
        default: break;
      }
    }
  });
}

// The smart rule, restated on the public stream interface: it follows the lines indented
// deeper than the minimum nesting level of the choice.
FittingPredicate<int> smartRule(std::int64_t w, double r) {
  // Starts like prettyRule but goes on past breaks. In width 10 from column 0, "a" followed by a
  // line indented by 4 leaves 10 - 4 = 6 columns there, so twelve more characters refuse the
  // candidate.
  return FittingPredicate<int>([w, r](std::int64_t n, std::int64_t c, const InitialIndentation& k, const SimpleDocStream<int>& x) {
    std::int64_t width = remainingWidth(w, r, n, c);
    std::optional<std::int64_t> m;
    for (SimpleDocStream<int> s = x;; s = s.rest()) {
      if (width < 0) return false;
      switch (s.kind()) {
        case SimpleDocStreamKind::SFail: return false;
        case SimpleDocStreamKind::SEmpty: return true;
        case SimpleDocStreamKind::SChar: width -= 1; break;
        case SimpleDocStreamKind::SText: width -= s.textLength(); break;
        case SimpleDocStreamKind::SLine:
          // The level is fixed at the first break and kept for later ones: the smaller of the
          // column c and the forced k, or c alone when k holds nothing. A candidate without a
          // break never forces k.
          if (!m) m = k.force() ? std::min(*k.force(), c) : c;
          if (*m >= s.indentation()) return true;
          // A deeper line gets the page width less its indentation; the ribbon limits the first
          // line alone.
          width = w - s.indentation();
          break;
        default: break;
      }
    }
  });
}

// Includes zero and negative widths and ribbon fractions of 0 and above 1. Each entry must be
// AvailablePerLine, because the tests unpack it with std::get, which throws for Unbounded.
const LayoutOptions widths[] = {opts(80), opts(20), opts(7), opts(1), opts(0), opts(-2), opts(40, 0.5),
                                opts(30, 0.0), opts(12, 1.5)};

TEST(LayoutProperty, CallerPredicateRestatingPretty) {
  Gen g(20261216);
  for (int i = 0; i < 300; ++i) {
    DI d = g.doc(6);
    for (const LayoutOptions& o : widths) {
      const auto& a = std::get<AvailablePerLine>(o.layoutPageWidth);
      SimpleDocStream<int> mine = layoutWadlerLeijen(prettyRule(a.lineLength, a.ribbonFraction), o, d);
      // The shown form holds length fields, indentations and annotations, so a difference that
      // leaves the rendered text alike still fails here.
      ASSERT_EQ(sh(mine), sh(layoutPretty(o, d))) << "document " << i << " at " << platform::show(o);
    }
  }
}

TEST(LayoutProperty, CallerPredicateRestatingSmart) {
  Gen g(20261217);
  for (int i = 0; i < 300; ++i) {
    DI d = g.doc(6);
    for (const LayoutOptions& o : widths) {
      const auto& a = std::get<AvailablePerLine>(o.layoutPageWidth);
      SimpleDocStream<int> mine = layoutWadlerLeijen(smartRule(a.lineLength, a.ribbonFraction), o, d);
      ASSERT_EQ(sh(mine), sh(layoutSmart(o, d))) << "document " << i << " at " << platform::show(o);
    }
  }
}

// The elements a whole-stream consumer gets straight from the layout's producer, in the
// stream's text form ("<FAIL>" where the producer raised an error).
std::string direct(SimpleDocStream<int> s) {
  sdetail::Source src = sdetail::StreamAccess::source(std::move(s));
  // Guards the comparison itself: if the source read from cells, both sides would come from the
  // same path and their agreement would prove nothing.
  EXPECT_TRUE(src.direct());
  std::string out;
  sdetail::Out e;
  try {
    while (src.next(e)) {
      out += simpleDocStreamKindName(e.kind);
      switch (e.kind) {
        case SimpleDocStreamKind::SChar: out += ' ' + platform::show(e.c); break;
        case SimpleDocStreamKind::SText: out += ' ' + std::to_string(e.n) + ' ' + e.t->toString(); break;
        case SimpleDocStreamKind::SLine: out += ' ' + std::to_string(e.n); break;
        case SimpleDocStreamKind::SAnnPush: out += ' ' + platform::show(sdetail::annotationOfNode<int>(e.ann)); break;
        default: break;
      }
      out += ';';
    }
  } catch (const std::exception&) {
    // What was read before the error stays in the result, so the two sides must fail after the
    // same elements.
    out += "<FAIL>";
  }
  return out;
}
// The same from the stream's cells.
std::string cells(const SimpleDocStream<int>& s) {
  std::string out;
  try {
    for (SimpleDocStream<int> c = s; c.kind() != SimpleDocStreamKind::SEmpty; c = c.rest()) {
      out += simpleDocStreamKindName(c.kind());
      switch (c.kind()) {
        case SimpleDocStreamKind::SChar: out += ' ' + platform::show(c.charValue()); break;
        case SimpleDocStreamKind::SText: out += ' ' + std::to_string(c.textLength()) + ' ' + c.text().toString(); break;
        case SimpleDocStreamKind::SLine: out += ' ' + std::to_string(c.indentation()); break;
        case SimpleDocStreamKind::SAnnPush: out += ' ' + platform::show(c.annotation()); break;
        default: break;
      }
      out += ';';
      // The loop condition stops at SEmpty alone, so a failure has to end the walk here, once its
      // name is written.
      if (c.kind() == SimpleDocStreamKind::SFail) break;
    }
  } catch (const std::exception&) {
    out += "<FAIL>";
  }
  return out;
}

TEST(LayoutProperty, ProducerAndCellsGiveTheSameElements) {
  Gen g(4242);
  for (int i = 0; i < 200; ++i) {
    DI d = g.doc(6);
    for (const LayoutOptions& o : widths) {
      // Each side lays the document out anew, so that direct gets a stream none of whose cells has
      // been read.
      ASSERT_EQ(direct(layoutPretty(o, d)), cells(layoutPretty(o, d))) << i;
      ASSERT_EQ(direct(layoutSmart(o, d)), cells(layoutSmart(o, d))) << i;
    }
    ASSERT_EQ(direct(layoutPretty(unbounded, d)), cells(layoutPretty(unbounded, d))) << i;
    ASSERT_EQ(direct(layoutCompact(d)), cells(layoutCompact(d))) << i;
  }
}

// The shapes that once recursed or took super-linear time lay out as the caller's predicates
// restating the rules lay them out (at sizes the stream-walking predicates manage).
TEST(LayoutProperty, ChoiceShapesMatchTheRestatedRules) {
  using DV = Doc<>;
  // Order matters: the smart comparison below skips index 1, which must stay the run of softlines.
  const std::vector<DV> shapes{Shapes::groupedLines(60), Shapes::softlines(45),     Shapes::deepBreaks(60),
                               Shapes::nestedGroups(24), Shapes::leftNestedGroups(24), Shapes::nestedAligns(60)};
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Doc<int> d = shapes[i];
    for (const LayoutOptions& o : {opts(30), opts(12), opts(20, 0.5)}) {
      const auto& a = std::get<AvailablePerLine>(o.layoutPageWidth);
      ASSERT_EQ(sh(layoutPretty(o, d)), sh(layoutWadlerLeijen(prettyRule(a.lineLength, a.ribbonFraction), o, d))) << i;
      // (A caller's smart predicate reads each softline's candidate through the lines after it,
      // which takes exponential time on the run of softlines.)
      if (i != 1) {
        ASSERT_EQ(sh(layoutSmart(o, d)), sh(layoutWadlerLeijen(smartRule(a.lineLength, a.ribbonFraction), o, d))) << i;
      }
    }
  }
}

TEST(LayoutProperty, FusionKeepsTheOutput) {
  Gen g(7);
  for (int i = 0; i < 300; ++i) {
    DI d = g.doc(6);
    const DI shallow = fuse(FusionDepth::Shallow, d);
    const DI deep = fuse(FusionDepth::Deep, d);
    for (const LayoutOptions& o : widths) {
      const std::string p = text(layoutPretty(o, d)), s = text(layoutSmart(o, d));
      // Compared as rendered text, since fusing may join neighbouring pieces and so change the
      // elements. A failure leaves its mark in the text and has to come at the same place too.
      ASSERT_EQ(text(layoutPretty(o, shallow)), p) << i;
      ASSERT_EQ(text(layoutPretty(o, deep)), p) << i;
      ASSERT_EQ(text(layoutSmart(o, shallow)), s) << i;
      ASSERT_EQ(text(layoutSmart(o, deep)), s) << i;
    }
    ASSERT_EQ(text(layoutPretty(unbounded, deep)), text(layoutPretty(unbounded, d))) << i;
    ASSERT_EQ(compact(deep), compact(d)) << i;
    ASSERT_EQ(compact(shallow), compact(d)) << i;
  }
}

TEST(LayoutProperty, StreamPassesKeepTheText) {
  Gen g(99, true);  // exact length fields, no negative nesting: the cases the pass rewrites
  for (int i = 0; i < 300; ++i) {
    DI d = g.doc(6);
    for (const LayoutOptions& o : widths) {
      SimpleDocStream<int> s = layoutPretty(o, d);
      const std::string t = text(s);
      ASSERT_EQ(text(unAnnotateS(s)), t);
      ASSERT_EQ(text(reAnnotateS([](int a) { return a + 1; }, s)), t);
      ASSERT_EQ(text(alterAnnotationsS([](int a) -> std::optional<int> { return a % 2 ? std::optional<int>(a) : std::nullopt; }, s)), t);
      // Trailing whitespace removal drops exactly the spaces before breaks and at the end
      // (before a failure, withheld spaces are dropped too: such texts are skipped).
      if (t.ends_with("<FAIL>")) continue;
      std::string stripped = text(removeTrailingWhitespace(unAnnotateS(s)));
      std::string want;
      // Strips line by line. From "a  \n b " the first line keeps one character and the second
      // keeps two, giving "a\n b". A line of spaces has no last non-space and keeps none. After a
      // final break p equals the text's size, which substr accepts and answers with an empty line.
      for (std::size_t p = 0;;) {
        std::size_t e = t.find('\n', p);
        std::string ln = t.substr(p, e == std::string::npos ? std::string::npos : e - p);
        std::size_t keep = ln.find_last_not_of(' ');
        want += ln.substr(0, keep == std::string::npos ? 0 : keep + 1);
        if (e == std::string::npos) break;
        want += '\n';
        p = e + 1;
      }
      ASSERT_EQ(stripped, want) << i;
    }
  }
}
}  // namespace
