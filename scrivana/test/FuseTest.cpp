/*
 * Checks how fuse joins neighbouring characters and texts and drops nestings that have no effect,
 * and how much of that work waits until the result is used. Both depths apply the same rules to
 * ordinary nodes. They part at function nodes, which Shallow returns unchanged and Deep replaces
 * by ones whose results are fused when called. Deferred parts and annotations are counted to show
 * that fusing alone does not compute them.
 */
#include <gtest/gtest.h>

#include <string>

#include "LayoutSupport.hpp"
#include "Support.hpp"

namespace {
using namespace scrivana_layout_test;
using scrivana_test::dg;
using DI = Doc<int>;
using platform::Text;

const DI da = DI::Char('a'), db = DI::Char('b'), dc = DI::Char('c');
const DI dd = DI::Char('d'), dx = DI::Char('x'), dy = DI::Char('y');

// Nested increments add up: 2 and 3 give 5, while 2 and -2 give 0 and the Nest goes. Lengths are
// added as given, so "ab" declared as 5 plus one character makes 6. The lone surrogate 0xD800
// turns into U+FFFD (65533) once it becomes part of a text.
TEST(Fuse, RuleTable) {
  struct Case {
    DI doc;
    std::string diag;
  } cases[] = {
      {DI::Cat(da, db), "Text 2 \"ab\""},
      {DI::Cat(da, DI::Cat(DI::Text(2, Text("bc")), DI::Cat(dd, hardline))), "Cat (Text 4 \"abcd\") Line"},
      {DI::Cat(DI::Cat(da, db), dc), "Text 3 \"abc\""},
      {DI::Cat(da, DI::Cat(emptyDoc, db)), "Cat (Char 'a') (Char 'b')"},
      {DI::Cat(dx, DI::Annotated(1, dy)), "Cat (Char 'x') (Annotated 1 (Char 'y'))"},
      {DI::Cat(dx, DI::Nest(2, dy)), "Cat (Char 'x') (Char 'y')"},
      {DI::Cat(dx, DI::FlatAlt(dy, dy)), "Cat (Char 'x') (FlatAlt (Char 'y') (Char 'y'))"},
      {DI::Cat(dx, DI::Union(dy, dy)), "Cat (Char 'x') (Union (Char 'y') (Char 'y'))"},
      {DI::Cat(emptyDoc, emptyDoc), "Empty"},
      {DI::Cat(DI::Text(3, Text("abc")), DI::Fail()), "Cat (Text 3 \"abc\") Fail"},
      {DI::Nest(4, DI::Text(2, Text("ab"))), "Text 2 \"ab\""},
      {DI::Nest(3, emptyDoc), "Empty"},
      {DI::Nest(0, hardline), "Line"},
      {DI::Nest(2, DI::Nest(3, hardline)), "Nest 5 Line"},
      {DI::Nest(2, DI::Nest(-2, hardline)), "Line"},
      {DI::Nest(1, DI::Nest(2, dx)), "Char 'x'"},
      {DI::Nest(2, DI::Cat(emptyDoc, da)), "Nest 2 (Char 'a')"},
      {DI::Cat(DI::Text(5, Text("ab")), dc), "Text 6 \"abc\""},
      {DI::Cat(DI::Char(0xD800), da), "Text 2 \"\\65533a\""},
      {DI::FlatAlt(DI::Cat(da, db), DI::Nest(0, dc)), "FlatAlt (Text 2 \"ab\") (Char 'c')"},
      {DI::Annotated(7, DI::Cat(da, db)), "Annotated 7 (Text 2 \"ab\")"},
      {DI::Cat(DI::Cat(hardline, da), DI::Cat(db, dc)), "Cat Line (Text 3 \"abc\")"},
  };
  for (const auto& k : cases) {
    // No row holds a function node, so both depths must give the same tree.
    EXPECT_EQ(dg(fuse(FusionDepth::Shallow, k.doc)), k.diag) << dg(k.doc);
    EXPECT_EQ(dg(fuse(FusionDepth::Deep, k.doc)), k.diag) << dg(k.doc);
  }
}

TEST(Fuse, FunctionNodes) {
  int calls = 0;
  DI col = DI::Column([&](std::int64_t) {
    ++calls;
    return DI::Cat(da, db);
  });
  DI shallow = fuse(FusionDepth::Shallow, col);
  // Shallow hands back the very same node.
  EXPECT_TRUE(shallow.sameNode(col));
  DI deep = fuse(FusionDepth::Deep, col);
  EXPECT_FALSE(deep.sameNode(col));
  EXPECT_EQ(calls, 0);  // only the layout calls the function
  EXPECT_EQ(deep.kind(), DocKind::Column);
  // The fusing happens here, on the result of the call.
  EXPECT_EQ(dg(deep.callColumn(3)), "Text 2 \"ab\"");
  DI nest = fuse(FusionDepth::Deep, DI::Nesting([](std::int64_t) { return DI::Cat(da, DI::Cat(db, dc)); }));
  EXPECT_EQ(dg(nest.callNesting(0)), "Text 3 \"abc\"");
  DI pw = fuse(FusionDepth::Deep, DI::WithPageWidth([](const PageWidth&) { return DI::Cat(dc, dd); }));
  EXPECT_EQ(dg(pw.callPageWidth(defaultPageWidth)), "Text 2 \"cd\"");
  // Annotations are carried over without being computed.
  int ann = 0;
  // The counter makes a second computation visible, as it would return 2. Both documents read 1
  // below, so they share one lazy annotation.
  DI lazy = DI::AnnotatedDeferred(platform::Lazy<int>::defer([&] { return ++ann; }), DI::Cat(da, db));
  DI fused = fuse(FusionDepth::Deep, lazy);
  EXPECT_EQ(ann, 0);
  EXPECT_EQ(fused.annotation(), 1);
  EXPECT_EQ(lazy.annotation(), 1);
}

TEST(Fuse, PartsAreFusedOnDemand) {
  int built = 0;
  DI later = DI::defer([&] {
    ++built;
    return DI::Cat(da, db);
  });
  // The rule for a Cat looks at the outermost nodes of its parts only.
  DI f = fuse(FusionDepth::Shallow, DI::Cat(hardline, DI::Nest(1, later)));
  // The deferred part lies below the Nest, beyond the outermost nodes that the rule looks at.
  EXPECT_EQ(built, 0);
  // The layout needs the deferred part and computes it. The line break stands outside the Nest, so
  // no indentation precedes "ab".
  EXPECT_EQ(prettyAt(80, f), "\nab");
  EXPECT_EQ(built, 1);
  // The Nest stays around the fused text, just as the table keeps a Nest placed over a Cat.
  EXPECT_EQ(dg(f), "Cat Line (Nest 1 (Text 2 \"ab\"))");
  FusionDepth depth = FusionDepth::Deep;
  EXPECT_EQ(platform::show(depth), "Deep");
}

TEST(Fuse, LongRunsAndChains) {
  // A right-nested run of characters collapses to one text.
  DI run = emptyDoc;
  // Each character is put in front, so the empty document ends up last. It must vanish as well, or
  // the result would not be a single text of length 2000.
  for (int i = 0; i < 2000; ++i) run = DI::Cat(DI::Char('a' + i % 26), run);
  DI f = fuse(FusionDepth::Shallow, run);
  ASSERT_EQ(f.kind(), DocKind::Text);
  EXPECT_EQ(f.textLength(), 2000);
  // The run holds no line break, so fusing must leave the output as it was, even far beyond 80
  // columns.
  EXPECT_EQ(prettyAt(80, f), prettyAt(80, run));
}
}  // namespace
