/*
 * Checks the debug mirror of a document: the text printed for each kind of node, the sample
 * arguments that stand in for real calls of function nodes, and how little of the document is
 * computed on the way. diag and diag_ turn a document into a mirror whose parts are lazy, and show
 * or showsPrec prints that mirror. Several tests count the calls of a captured function, so their
 * statements must stay in order: each expected count depends on what was printed or forced before
 * it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Support.hpp"

namespace {
using namespace scrivana::internal;
namespace dbg = scrivana::internal::debug;
using scrivana_test::dg;
using platform::Text;
using D = Doc<>;

// Function nodes print as a list of (argument, result) pairs. The default sample is 10 for columns
// and nesting levels, so a column function returning Nest(-c) prints as Nest (-10). Negative
// numbers and nodes with fields get parentheses when they are arguments, but Empty and Line stay
// bare.
TEST(Diag, TextFormOfEachKind) {
  struct Case {
    D doc;
    const char* text;
  } cases[] = {
      {D::Fail(), "Fail"},
      {D::Empty(), "Empty"},
      {D::Char('a'), "Char 'a'"},
      {D::Text(3, Text("a\"b")), "Text 3 \"a\\\"b\""},
      {hardline, "Line"},
      {line, "FlatAlt Line (Char ' ')"},
      {line_, "FlatAlt Line Empty"},
      {softline, "Union (Char ' ') Line"},
      {D::Cat(D::Char('a'), D::Cat(D::Empty(), D::Empty())), "Cat (Char 'a') (Cat Empty Empty)"},
      {D::Nest(-2, D::Char('x')), "Nest (-2) (Char 'x')"},
      {D::Cat(D::Char('x'), D::Column([](std::int64_t) { return D::Empty(); })), "Cat (Char 'x') (Column [(10,Empty)])"},
      {D::Column([](std::int64_t c) { return D::Nest(-c, D::Empty()); }), "Column [(10,Nest (-10) Empty)]"},
      {D::Nesting([](std::int64_t c) { return D::Nest(c, hardline); }), "Nesting [(10,Nest 10 Line)]"},
      {D::WithPageWidth([](const PageWidth&) { return D::Empty(); }),
       "WithPageWidth [(AvailablePerLine 80 1.0,Empty)]"},
  };
  for (const auto& c : cases) EXPECT_EQ(dg(c.doc), c.text);
  EXPECT_EQ(platform::show(
                dbg::Diag<int>(dbg::Annotated<int>{-3, platform::Lazy<dbg::Diag<int>>(dbg::Diag<int>(dbg::Line{}))})),
            "Annotated (-3) Line");
  EXPECT_EQ(dg(Doc<int>::Annotated(7, line)), "Annotated 7 (FlatAlt Line (Char ' '))");
  // Precedence 11 is that of a constructor's argument, so a node with fields must come out in
  // parentheses.
  std::string at11;
  platform::showsPrec(11, dbg::diag(D::Char('a')), at11);
  EXPECT_EQ(at11, "(Char 'a')");
  std::string fail11;
  // Fail has no fields, so it needs no parentheses even at precedence 11.
  platform::showsPrec(11, dbg::diag(D::Fail()), fail11);
  EXPECT_EQ(fail11, "Fail");
}

TEST(Diag, CustomSamplesAndNestedFunctions) {
  D inner = D::Column([](std::int64_t c) { return D::Nest(c, D::Empty()); });
  // The outer function ignores its own argument, so each outer sample repeats the whole inner
  // list: two samples give two copies of two pairs.
  D outer = D::Column([inner](std::int64_t) { return inner; });
  // The first list holds the columns to try and the second, used further down, the page widths.
  EXPECT_EQ(platform::show(dbg::diag_({-1, 2}, {}, {}, outer)),
            "Column [(-1,Column [(-1,Nest (-1) Empty),(2,Nest 2 Empty)]),(2,Column [(-1,Nest (-1) Empty),(2,Nest 2 Empty)])]");
  // Without samples the function has no argument to be called with, and the list prints empty.
  EXPECT_EQ(platform::show(dbg::diag_({}, {}, {}, outer)), "Column []");
  EXPECT_EQ(platform::show(dbg::diag_({}, {PageWidth(Unbounded{}), PageWidth(AvailablePerLine{-5, 0.5})}, {},
                                      D::WithPageWidth([](const PageWidth&) { return D::Empty(); }))),
            "WithPageWidth [(Unbounded,Empty),(AvailablePerLine (-5) 0.5,Empty)]");
}

TEST(Diag, ConversionCallsNothingUntilForced) {
  int calls = 0;
  D c = D::Column([&](std::int64_t) {
    ++calls;
    return D::Empty();
  });
  dbg::Diag<platform::Void> d = dbg::diag(c);
  EXPECT_EQ(calls, 0);
  const auto& col = std::get<dbg::Column<platform::Void>>(d.variant());
  // The argument of a sample is ready at once, but its result is lazy, so taking the pair out does
  // not call the function yet.
  auto first = col.samples.head();
  EXPECT_EQ(first.first, 10);
  EXPECT_EQ(calls, 0);
  // Alternative 1 is Empty. Forcing the result is what finally calls the function.
  EXPECT_EQ(first.second.force().index(), 1u);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(platform::show(d), "Column [(10,Empty)]");
  EXPECT_EQ(calls, 1);
}

// Printing reads what is not forced from the document and keeps nothing: the mirror stays
// unforced, a forced part prints from its value (its function is not called again), and a
// node built by hand prints its fields by forcing them.
TEST(Diag, PrintingForcesNothingAndReadsForcedParts) {
  using V = platform::Void;
  int calls = 0;
  D col = D::Column([&](std::int64_t c) {
    ++calls;
    return D::Nest(c, D::Char('y'));
  });
  const D doc = D::Cat(D::Char('a'), D::FlatAlt(D::Nest(2, col), D::Union(line_, D::Text(1, Text("z")))));
  const std::string text =
      "Cat (Char 'a') (FlatAlt (Nest 2 (Column [(10,Nest 10 (Char 'y'))])) (Union (FlatAlt Line Empty) (Text 1 \"z\")))";
  dbg::Diag<V> d = dbg::diag(doc);
  const auto& cat = std::get<dbg::Cat<V>>(d.variant());
  EXPECT_EQ(platform::show(d), text);
  // The function ran once, for the printing itself; the two checks below show that its result was
  // not stored in the mirror.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(cat.first.isEvaluated());
  EXPECT_FALSE(cat.second.isEvaluated());

  // Each level has to be forced in turn to reach the samples, which leaves the other branch of the
  // FlatAlt untouched.
  const auto& alt = std::get<dbg::FlatAlt<V>>(cat.second.force().variant());
  const auto& nest = std::get<dbg::Nest<V>>(alt.defaultForm.force().variant());
  const auto& samples = std::get<dbg::Column<V>>(nest.document.force().variant()).samples;
  EXPECT_EQ(samples.head().second.force().index(), 7u);  // Nest
  // The earlier printing kept no result, so forcing the sample calls the function a second time.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(platform::show(d), text);
  // The sample is forced now, so this printing took its value and the count stays at 2.
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(alt.flattenedForm.isEvaluated());

  // The deferred part makes a new mirror of the same document with nothing forced in it, so
  // printing it costs a third call.
  const auto byHand = dbg::Diag<V>(dbg::Cat<V>{platform::Lazy<dbg::Diag<V>>::defer([&] { return dbg::diag(doc); }),
                                               dbg::Diag<V>(dbg::Empty{})});
  EXPECT_EQ(platform::show(byHand), "Cat (" + text + ") Empty");
  EXPECT_TRUE(std::get<dbg::Cat<V>>(byHand.variant()).first.isEvaluated());
  EXPECT_EQ(calls, 3);
}

TEST(Diag, PageWidthAndOptionsTextForms) {
  EXPECT_EQ(platform::show(defaultPageWidth), "AvailablePerLine 80 1.0");
  std::string s;
  platform::showsPrec(11, defaultPageWidth, s);
  EXPECT_EQ(s, "(AvailablePerLine 80 1.0)");
  // Cleared so that the next form is compared without the text of the previous one.
  s.clear();
  platform::showsPrec(11, PageWidth(Unbounded{}), s);
  EXPECT_EQ(s, "Unbounded");
  // Both fields are negative, and the fraction is parenthesised just like the whole number.
  EXPECT_EQ(platform::show(PageWidth(AvailablePerLine{-1, -0.5})), "AvailablePerLine (-1) (-0.5)");
  EXPECT_EQ(platform::show(defaultLayoutOptions), "LayoutOptions {layoutPageWidth = AvailablePerLine 80 1.0}");
}

}  // namespace
