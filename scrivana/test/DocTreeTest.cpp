/*
 * Pins down the structure of document trees: which node each constructor makes, which nodes are
 * shared, and when code supplied by the caller runs. Joining or wrapping a deferred document does
 * not compute it; asking for its kind or contents does, and the result or the exception is then
 * kept. Function nodes differ, as they run again for each argument. Counters captured by reference
 * make this visible, so the order of the statements within a test matters.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Scrivana/Internal.hpp"

namespace {
using namespace scrivana::internal;
using platform::Text;
using D = Doc<>;

TEST(DocTree, KindsAreInTheFixedOrder) {
  const char* names[] = {"Fail", "Empty", "Char",   "Text",          "Line",    "FlatAlt",  "Cat",
                         "Nest", "Union", "Column", "WithPageWidth", "Nesting", "Annotated"};
  // The values run from 0 to 12 without a gap, so moving a kind breaks this check; 7, for example,
  // has to be Nest.
  for (int i = 0; i < 13; ++i) EXPECT_STREQ(docKindName(static_cast<DocKind>(i)), names[i]);
}

TEST(DocTree, PrimitiveDocumentsAreSharedNodes) {
  EXPECT_EQ(emptyDoc.kind(), DocKind::Empty);
  EXPECT_EQ(hardline.kind(), DocKind::Line);
  ASSERT_EQ(line.kind(), DocKind::FlatAlt);
  // sameNode asks for the identical node, so an equal copy of hardline would not pass.
  EXPECT_TRUE(line.first().sameNode(hardline));
  EXPECT_EQ(line.second().kind(), DocKind::Char);
  EXPECT_EQ(line.second().charValue(), U' ');
  ASSERT_EQ(line_.kind(), DocKind::FlatAlt);
  EXPECT_TRUE(line_.first().sameNode(hardline));
  EXPECT_TRUE(line_.second().sameNode(emptyDoc));
  ASSERT_EQ(softline.kind(), DocKind::Union);
  // The space in softline is the very node that line uses as its flat form.
  EXPECT_TRUE(softline.first().sameNode(line.second()));
  EXPECT_TRUE(softline.second().sameNode(hardline));
  ASSERT_EQ(softline_.kind(), DocKind::Union);
  EXPECT_TRUE(softline_.first().sameNode(emptyDoc));
  EXPECT_TRUE(softline_.second().sameNode(hardline));
  // One object at every annotation type.
  Doc<int> l = line;
  EXPECT_TRUE(l.sameNode(Doc<int>(line)));
  // The identity can be compared across annotation types, which shows that the conversion to
  // Doc<int> made no new node.
  EXPECT_EQ(l.identity(), line.identity());
}

TEST(DocTree, ConcatenationInspectsNothing) {
  D e = D::Empty();
  // Two empty documents still give a Cat. Simplifying here would mean looking at the operands and
  // so computing deferred ones.
  D c = e + e;
  ASSERT_EQ(c.kind(), DocKind::Cat);
  EXPECT_EQ(c.first().kind(), DocKind::Empty);
  D a = D::Char('a'), b = D::Char('b'), x = D::Char('c');
  // The grouping stays as written: b and x form the second part and are not regrouped.
  D abc = a + (b + x);
  EXPECT_TRUE(abc.first().sameNode(a));
  EXPECT_TRUE(abc.second().first().sameNode(b));

  int calls = 0;
  D failing = D::defer([&]() -> D {
    ++calls;
    throw std::runtime_error("boom");
  });
  D joined = a + failing;
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(joined.kind(), DocKind::Cat);
  EXPECT_THROW(joined.second().kind(), std::runtime_error);
  // The second request rethrows the stored failure without running the function again.
  EXPECT_THROW(joined.second().kind(), std::runtime_error);
  EXPECT_EQ(calls, 1);  // the failure is kept
}

TEST(DocTree, DeferredDocumentIsComputedOnce) {
  int calls = 0;
  D d = D::defer([&] {
    ++calls;
    return D::Char('z');
  });
  EXPECT_FALSE(d.isEvaluated());
  D n = D::Nest(4, d);
  // The increment belongs to the Nest itself and can be read while the document below is still not
  // computed.
  EXPECT_EQ(n.nestIncrement(), 4);
  EXPECT_EQ(calls, 0);
  // This computes the document through n; d shares the result, so the next line does not call the
  // function again.
  EXPECT_EQ(n.document().charValue(), U'z');
  EXPECT_EQ(d.charValue(), U'z');
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(d.isEvaluated());
}

TEST(DocTree, DeferredThatNeedsItselfIsALoop) {
  // Set after d is built but before the function first runs, which happens at d.kind(). The
  // function then asks for the kind it is still producing, and this must end in an error rather
  // than endless recursion.
  D* self = nullptr;
  D d = D::defer([&] { return D::Cat(D::Char('a'), D::Char(self->kind() == DocKind::Cat ? 'b' : 'c')); });
  self = &d;
  try {
    (void)d.kind();
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "<<loop>>");
  }
}

TEST(DocTree, TextNodeKeepsTheGivenLength) {
  // The length is taken as given and not measured: 7 stays although the text has two characters.
  D t = D::Text(7, Text("ab"));
  EXPECT_EQ(t.textLength(), 7);
  EXPECT_EQ(t.text(), Text("ab"));
}

TEST(DocTree, FunctionNodesAreCalledOnlyWhenAsked) {
  int calls = 0;
  D c = D::Column([&](std::int64_t k) {
    ++calls;
    return D::Nest(k, D::Empty());
  });
  EXPECT_EQ(c.kind(), DocKind::Column);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(c.callColumn(3).nestIncrement(), 3);
  EXPECT_EQ(c.callColumn(5).nestIncrement(), 5);
  // Both calls ran the function, since results for 3 and 5 differ and are not kept in the node.
  EXPECT_EQ(calls, 2);
  D w = D::WithPageWidth([](const PageWidth& pw) {
    return std::holds_alternative<Unbounded>(pw) ? D::Char('u') : D::Char('a');
  });
  EXPECT_EQ(w.callPageWidth(PageWidth{Unbounded{}}).charValue(), U'u');
  EXPECT_EQ(w.callPageWidth(defaultPageWidth).charValue(), U'a');
  D n = D::Nesting([](std::int64_t i) { return D::Nest(-i, D::Empty()); });
  EXPECT_EQ(n.callNesting(2).nestIncrement(), -2);
}

TEST(DocTree, AnnotationsAndWrongKindAccess) {
  Doc<std::string> a = Doc<std::string>::Annotated("style", line);
  EXPECT_EQ(a.kind(), DocKind::Annotated);
  EXPECT_EQ(a.annotation(), "style");
  // A Doc<> placed under a string annotation keeps its node.
  EXPECT_TRUE(a.document().sameNode(line));
  try {
    (void)a.charValue();
    FAIL();
  } catch (const platform::FatalError& e) {
    // Reading a field the node does not have throws, and the message names both the accessor and
    // the actual kind.
    EXPECT_STREQ(e.what(), "Doc.charValue: not defined for a Annotated node");
  }
}

TEST(DocTree, PageWidthDefaults) {
  EXPECT_EQ(defaultPageWidth, PageWidth(AvailablePerLine{80, 1.0}));
  EXPECT_EQ(defaultLayoutOptions.layoutPageWidth, defaultPageWidth);
  EXPECT_EQ(defaultPageWidth.index(), 0u);
  EXPECT_EQ(PageWidth(Unbounded{}).index(), 1u);
}

}  // namespace
