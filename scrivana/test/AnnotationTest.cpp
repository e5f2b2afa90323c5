/*
 * Checks how documents behave when their annotations are rewritten or removed and when documents
 * are repeated or concatenated. Results are compared through the textual dump that dg returns,
 * while node identity and call counters catch needless copying and early evaluation, which a dump
 * cannot show.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Support.hpp"

namespace {
using namespace scrivana::internal;
using scrivana_test::dg;
using platform::Text;
using DI = Doc<int>;
using D = Doc<>;

TEST(Annotations, AnnotateAndRewrite) {
  DI d = annotate(1, D::Text(2, Text("ab")));
  EXPECT_EQ(dg(d), "Annotated 1 (Text 2 \"ab\")");
  EXPECT_EQ(dg(annotate(2, D::Fail())), "Annotated 2 Fail");
  DI nested = annotate(1, annotate(2, D::Char('x')));
  D plain = unAnnotate(nested);
  // Both annotation layers are peeled off and the original Char node itself comes back, not an
  // equal copy.
  EXPECT_TRUE(plain.sameNode(nested.document().document()));
  // The first list element becomes the outermost layer: 1 gives "b1" around "c".
  EXPECT_EQ(dg(alterAnnotations([](int a) { return std::vector<std::string>{"b" + std::to_string(a), "c"}; }, d)),
            "Annotated \"b1\" (Annotated \"c\" (Text 2 \"ab\"))");
  EXPECT_EQ(dg(reAnnotate([](int a) { return a * 10; }, d + nested)),
            "Cat (Annotated 10 (Text 2 \"ab\")) (Annotated 10 (Annotated 20 (Char 'x')))");
  EXPECT_EQ(dg(fmap([](int a) { return a + 1; }, nested)), "Annotated 2 (Annotated 3 (Char 'x'))");
  EXPECT_EQ(dg(replaceAll(std::string("k"), nested)), "Annotated \"k\" (Annotated \"k\" (Char 'x'))");
  // unAnnotate keeps nodes that hold no annotation.
  DI n4 = DI::Nest(4, annotate(3, D::Text(2, Text("ab"))));
  // The Nest has an annotation below it, so only its inner Text node can be reused.
  D u = unAnnotate(n4);
  EXPECT_EQ(u.nestIncrement(), 4);
  EXPECT_TRUE(u.document().sameNode(n4.document().document()));
  Doc<std::string> any = u;  // annotation-free at any type
  EXPECT_EQ(dg(any), "Nest 4 (Text 2 \"ab\")");
}

TEST(Annotations, RewritesAreLazy) {
  int calls = 0;
  DI d = annotate(1, D::Char('a')) + annotate(2, D::Char('b'));
  auto r = reAnnotate(
      [&](int a) {
        ++calls;
        if (a == 2) throw std::runtime_error("bad annotation");
        return a;
      },
      d);
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(r.first().kind(), DocKind::Annotated);
  // Asking for the kind does not run the callback; reading the annotation on the next line does.
  EXPECT_FALSE(r.first().annotationEvaluated());
  EXPECT_EQ(r.first().annotation(), 1);
  EXPECT_EQ(r.second().kind(), DocKind::Annotated);  // the failing rewrite is not yet called
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(r.second().annotation(), std::runtime_error);

  // alterAnnotations fails only where the replaced node is inspected.
  auto alt = alterAnnotations(
      [](int a) {
        if (a == 2) throw std::runtime_error("no");
        return std::vector<int>{a};
      },
      d);
  EXPECT_EQ(alt.first().annotation(), 1);
  // Here even the kind needs the callback, because the returned list decides how many annotation
  // layers exist.
  EXPECT_THROW(alt.second().kind(), std::runtime_error);

  // Column functions are called only through the new function, and their results rewritten.
  int colCalls = 0;
  DI col = DI::Column([&](std::int64_t c) {
    ++colCalls;
    return annotate(static_cast<int>(c), D::Empty());
  });
  auto u = unAnnotate(col);
  EXPECT_EQ(u.kind(), DocKind::Column);
  EXPECT_EQ(colCalls, 0);
  // The dump calls the column function once, with 10, and the annotation it adds is already
  // stripped.
  EXPECT_EQ(dg(u), "Column [(10,Empty)]");
  EXPECT_EQ(colCalls, 1);

  // An endless list of annotations is an endless chain, seen as far as it is inspected.
  auto endless = alterAnnotations([](int a) { return platform::LazyList<int>::repeat(a); }, annotate(5, D::Char('z')));
  Doc<int> cur = endless;
  // Walks a bounded number of layers; dumping the whole chain would never finish.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(cur.annotation(), 5);
    cur = cur.document();
  }
}

TEST(Repetition, Stimes) {
  D a = D::Char('a');
  int calls = 0;
  // Counts evaluations, so the checks below can show that zero, negative and single repetition
  // leave the deferred document alone.
  D failing = D::defer([&]() -> D {
    ++calls;
    throw std::runtime_error("x");
  });
  EXPECT_EQ(dg(stimes(0, failing)), "Empty");
  EXPECT_EQ(dg(stimes(-5, failing)), "Empty");
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(stimes(1, failing).isEvaluated());
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(stimes(1, a).sameNode(a));
  // Plain characters and texts fuse into one Text whose width is multiplied, 3 times 1 here and 2
  // times 5 below. Lines and annotated documents are instead chained with Cat.
  EXPECT_EQ(dg(stimes(3, a)), "Text 3 \"aaa\"");
  EXPECT_EQ(dg(stimes(2, D::Text(5, Text("abcde")))), "Text 10 \"abcdeabcde\"");
  EXPECT_EQ(dg(stimes(4, emptyDoc)), "Empty");
  EXPECT_EQ(dg(stimes(4, D::Fail())), "Fail");
  EXPECT_EQ(dg(stimes(3, line)),
            "Cat (FlatAlt Line (Char ' ')) (Cat (FlatAlt Line (Char ' ')) (FlatAlt Line (Char ' ')))");
  EXPECT_EQ(dg(stimes(2, annotate(1, D::Text(2, Text("ab"))))),
            "Cat (Annotated 1 (Text 2 \"ab\")) (Annotated 1 (Text 2 \"ab\"))");
  // 0xD800 is a lone surrogate, not a valid character, so each copy becomes U+FFFD, shown in
  // decimal as 65533.
  EXPECT_EQ(dg(stimes(3, D::Char(0xD800))), "Text 3 \"\\65533\\65533\\65533\"");
  EXPECT_EQ(dg(stimes(platform::Integer(3), a)), "Text 3 \"aaa\"");
  EXPECT_EQ(dg(stimes(std::uint8_t(2), a)), "Text 2 \"aa\"");
  // The character takes two bytes in UTF-8, so INT64_MAX copies need more bytes than a signed
  // 64-bit count can hold.
  try {
    (void)stimes(INT64_MAX, D::Char(U'\u00e9'));
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "overflow");
  }
  EXPECT_TRUE(sconcat(platform::NonEmpty<D>{a, {}}).sameNode(a));
  EXPECT_EQ(dg(sconcat(platform::NonEmpty<D>{a, {D::Char('b')}})), "Cat (Char 'a') (Char 'b')");
  EXPECT_EQ(dg(mconcat(std::vector<D>{})), "Empty");
  // Appending keeps both empty operands, whereas repeating an empty document collapses to a single
  // Empty.
  EXPECT_EQ(dg(mappend(emptyDoc, emptyDoc)), "Cat Empty Empty");
}

}  // namespace
