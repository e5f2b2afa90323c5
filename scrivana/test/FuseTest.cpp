#include <gtest/gtest.h>

#include <string>

#include "LayoutSupport.hpp"
#include "Support.hpp"

namespace {
using namespace scrivana_layout_test;
using scrivana_test::dg;
using D = Doc<int>;
using platform::Text;

const D a = D::Char('a'), b = D::Char('b'), c = D::Char('c'), d = D::Char('d'), x = D::Char('x'), y = D::Char('y');

TEST(Fuse, RuleTable) {
  struct Case {
    D doc;
    std::string diag;
  } cases[] = {
      {D::Cat(a, b), "Text 2 \"ab\""},
      {D::Cat(a, D::Cat(D::Text(2, Text("bc")), D::Cat(d, hardline))), "Cat (Text 4 \"abcd\") Line"},
      {D::Cat(D::Cat(a, b), c), "Text 3 \"abc\""},
      {D::Cat(a, D::Cat(emptyDoc, b)), "Cat (Char 'a') (Char 'b')"},
      {D::Cat(x, D::Annotated(1, y)), "Cat (Char 'x') (Annotated 1 (Char 'y'))"},
      {D::Cat(x, D::Nest(2, y)), "Cat (Char 'x') (Char 'y')"},
      {D::Cat(x, D::FlatAlt(y, y)), "Cat (Char 'x') (FlatAlt (Char 'y') (Char 'y'))"},
      {D::Cat(x, D::Union(y, y)), "Cat (Char 'x') (Union (Char 'y') (Char 'y'))"},
      {D::Cat(emptyDoc, emptyDoc), "Empty"},
      {D::Cat(D::Text(3, Text("abc")), D::Fail()), "Cat (Text 3 \"abc\") Fail"},
      {D::Nest(4, D::Text(2, Text("ab"))), "Text 2 \"ab\""},
      {D::Nest(3, emptyDoc), "Empty"},
      {D::Nest(0, hardline), "Line"},
      {D::Nest(2, D::Nest(3, hardline)), "Nest 5 Line"},
      {D::Nest(2, D::Nest(-2, hardline)), "Line"},
      {D::Nest(1, D::Nest(2, x)), "Char 'x'"},
      {D::Nest(2, D::Cat(emptyDoc, a)), "Nest 2 (Char 'a')"},
      {D::Cat(D::Text(5, Text("ab")), c), "Text 6 \"abc\""},
      {D::Cat(D::Char(0xD800), a), "Text 2 \"\\65533a\""},
      {D::FlatAlt(D::Cat(a, b), D::Nest(0, c)), "FlatAlt (Text 2 \"ab\") (Char 'c')"},
      {D::Annotated(7, D::Cat(a, b)), "Annotated 7 (Text 2 \"ab\")"},
      {D::Cat(D::Cat(hardline, a), D::Cat(b, c)), "Cat Line (Text 3 \"abc\")"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(dg(fuse(FusionDepth::Shallow, k.doc)), k.diag) << dg(k.doc);
    EXPECT_EQ(dg(fuse(FusionDepth::Deep, k.doc)), k.diag) << dg(k.doc);
  }
}

TEST(Fuse, FunctionNodes) {
  int calls = 0;
  D col = D::Column([&](std::int64_t) {
    ++calls;
    return D::Cat(a, b);
  });
  D shallow = fuse(FusionDepth::Shallow, col);
  EXPECT_TRUE(shallow.sameNode(col));
  D deep = fuse(FusionDepth::Deep, col);
  EXPECT_FALSE(deep.sameNode(col));
  EXPECT_EQ(calls, 0);  // only the layout calls the function
  EXPECT_EQ(deep.kind(), DocKind::Column);
  EXPECT_EQ(dg(deep.callColumn(3)), "Text 2 \"ab\"");
  D nest = fuse(FusionDepth::Deep, D::Nesting([](std::int64_t) { return D::Cat(a, D::Cat(b, c)); }));
  EXPECT_EQ(dg(nest.callNesting(0)), "Text 3 \"abc\"");
  D pw = fuse(FusionDepth::Deep, D::WithPageWidth([](const PageWidth&) { return D::Cat(c, d); }));
  EXPECT_EQ(dg(pw.callPageWidth(defaultPageWidth)), "Text 2 \"cd\"");
  // Annotations are carried over without being computed.
  int ann = 0;
  D lazy = D::AnnotatedDeferred(platform::Lazy<int>::defer([&] { return ++ann; }), D::Cat(a, b));
  D fused = fuse(FusionDepth::Deep, lazy);
  EXPECT_EQ(ann, 0);
  EXPECT_EQ(fused.annotation(), 1);
  EXPECT_EQ(lazy.annotation(), 1);
}

TEST(Fuse, PartsAreFusedOnDemand) {
  int built = 0;
  D later = D::defer([&] {
    ++built;
    return D::Cat(a, b);
  });
  // The rule for a Cat looks at the outermost nodes of its parts only.
  D f = fuse(FusionDepth::Shallow, D::Cat(hardline, D::Nest(1, later)));
  EXPECT_EQ(built, 0);
  EXPECT_EQ(prettyAt(80, f), "\nab");
  EXPECT_EQ(built, 1);
  EXPECT_EQ(dg(f), "Cat Line (Nest 1 (Text 2 \"ab\"))");
  FusionDepth depth = FusionDepth::Deep;
  EXPECT_EQ(platform::show(depth), "Deep");
}

TEST(Fuse, LongRunsAndChains) {
  // A right-nested run of characters collapses to one text.
  D run = emptyDoc;
  for (int i = 0; i < 2000; ++i) run = D::Cat(D::Char('a' + i % 26), run);
  D f = fuse(FusionDepth::Shallow, run);
  ASSERT_EQ(f.kind(), DocKind::Text);
  EXPECT_EQ(f.textLength(), 2000);
  EXPECT_EQ(prettyAt(80, f), prettyAt(80, run));
}
}  // namespace
