// Generated documents: a caller's predicate restating the pretty rule lays out as layoutPretty,
// and fusing at either depth changes no rendered output.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "LayoutSupport.hpp"

namespace {
using namespace scrivana_layout_test;
using D = Doc<int>;

// Random documents over every node kind and the main combinators.
class Gen {
 public:
  explicit Gen(unsigned seed, bool exactLengths = false) : rng_(seed), exact_(exactLengths) {}
  D doc(int depth) {
    if (depth <= 0) return leaf();
    switch (pick(16)) {
      case 0: return D::Cat(doc(depth - 1), doc(depth - 1));
      case 1: return group(doc(depth - 1));
      case 2: return nest(static_cast<std::int64_t>(pick(7)) - (exact_ ? 0 : 2), doc(depth - 1));
      case 3: return align(doc(depth - 1));
      case 4: return hang(static_cast<std::int64_t>(pick(4)), doc(depth - 1));
      case 5: return D::Annotated(static_cast<int>(pick(5)), doc(depth - 1));
      case 6: return D::FlatAlt(doc(depth - 1), doc(depth - 1));
      case 7: return D::Union(doc(depth - 1), doc(depth - 1));
      case 8: {
        D inner = doc(depth - 1);
        return D::Column([inner](std::int64_t c) { return c % 3 == 0 ? inner : D::Cat(D::Char('#'), inner); });
      }
      case 9: {
        D inner = doc(depth - 1);
        return D::Nesting([inner](std::int64_t n) { return n > 2 ? D::Nest(-1, inner) : inner; });
      }
      case 10: {
        D inner = doc(depth - 1);
        return D::WithPageWidth([inner](const PageWidth& w) {
          return std::holds_alternative<Unbounded>(w) ? inner : D::Cat(inner, D::Char('w'));
        });
      }
      case 11: {
        std::vector<D> xs;
        for (unsigned i = 0, n = pick(4) + 1; i < n; ++i) xs.push_back(doc(depth - 2));
        return pick(2) ? sep(xs) : list(xs);
      }
      case 12: {
        std::vector<D> xs;
        for (unsigned i = 0, n = pick(5) + 1; i < n; ++i) xs.push_back(doc(depth - 2));
        return pick(2) ? fillSep(xs) : tupled(xs);
      }
      case 13: return D::Cat(doc(depth - 1), D::Cat(doc(depth - 1), doc(depth - 1)));
      default: return D::Cat(leaf(), doc(depth - 1));
    }
  }

 private:
  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
  D leaf() {
    switch (pick(12)) {
      case 0: return emptyDoc;
      case 1: return pick(6) == 0 ? D::Fail() : D::Char('f');
      case 2: return hardline;
      case 3: return line;
      case 4: return softline;
      case 5: return line_;
      case 6: return D::Char(' ');
      case 7: return D::Text(2, platform::Text("ab"));
      case 8: return D("word  ");
      case 9: return D::Char(static_cast<char32_t>('a' + pick(26)));
      default: return D::Text(exact_ ? 11 : static_cast<std::int64_t>(pick(12)) + 2, platform::Text("longer text"));
    }
  }
  std::mt19937 rng_;
  bool exact_;
};

// The pretty rule, restated on the public stream interface.
FittingPredicate<int> prettyRule(std::int64_t w, double r) {
  return FittingPredicate<int>([w, r](std::int64_t n, std::int64_t c, const InitialIndentation&, const SimpleDocStream<int>& x) {
    std::int64_t width = remainingWidth(w, r, n, c);
    for (SimpleDocStream<int> s = x;; s = s.rest()) {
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

const LayoutOptions widths[] = {opts(80), opts(20), opts(7), opts(1), opts(0), opts(-2), opts(40, 0.5),
                                opts(30, 0.0), opts(12, 1.5)};

TEST(LayoutProperty, CallerPredicateRestatingPretty) {
  Gen g(20261216);
  for (int i = 0; i < 300; ++i) {
    D d = g.doc(6);
    for (const LayoutOptions& o : widths) {
      const auto& a = std::get<AvailablePerLine>(o.layoutPageWidth);
      SimpleDocStream<int> mine = layoutWadlerLeijen(prettyRule(a.lineLength, a.ribbonFraction), o, d);
      ASSERT_EQ(sh(mine), sh(layoutPretty(o, d))) << "document " << i << " at " << platform::show(o);
    }
  }
}

TEST(LayoutProperty, FusionKeepsTheOutput) {
  Gen g(7);
  for (int i = 0; i < 300; ++i) {
    D d = g.doc(6);
    const D shallow = fuse(FusionDepth::Shallow, d);
    const D deep = fuse(FusionDepth::Deep, d);
    for (const LayoutOptions& o : widths) {
      const std::string p = text(layoutPretty(o, d)), s = text(layoutSmart(o, d));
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
    D d = g.doc(6);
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
