/*
 * Checks how text is split into words and refilled, and what the symbol constants and enclosing
 * functions build. Most checks compare the diagnostic string of the document tree, so they pin its
 * exact shape rather than its rendered look. Others compare node identity or storage, because two
 * trees can print alike without sharing anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scrivana/Symbols/Ascii.hpp"
#include "Scrivana/Symbols/Unicode.hpp"
#include "Scrivana/Util.hpp"
#include "Support.hpp"

namespace {
using namespace scrivana::internal;
using scrivana_test::dg;
using platform::Text;
using D = Doc<>;
namespace util = scrivana::util;
namespace ascii = scrivana::symbols::ascii;
namespace uni = scrivana::symbols::unicode;

std::vector<std::string> wordDiags(const char* s) {
  std::vector<std::string> out;
  for (const D& d : util::words(Text(s))) out.push_back(dg(d));
  return out;
}

TEST(Words, Table) {
  using V = std::vector<std::string>;
  EXPECT_EQ(wordDiags(""), V{});
  EXPECT_EQ(wordDiags(" \t\n "), V{});
  // A word of several characters becomes a Text node with its length, while a single character
  // becomes a Char node.
  EXPECT_EQ(wordDiags("  hello "), V{"Text 5 \"hello\""});
  EXPECT_EQ(wordDiags("a"), V{"Char 'a'"});
  EXPECT_EQ(wordDiags("a b"), (V{"Char 'a'", "Char 'b'"}));
  // A run of mixed separators counts as one break, so no empty words appear between them.
  EXPECT_EQ(wordDiags("ab\r\ncd \t\v x"), (V{"Text 2 \"ab\"", "Text 2 \"cd\"", "Char 'x'"}));
  // Six bytes of UTF-8 give length 3, since lengths count code points. The escapes are decimal:
  // 233 is 0xE9.
  EXPECT_EQ(wordDiags("\xC3\xA9\xC3\xA9\xC3\xA9"), V{"Text 3 \"\\233\\233\\233\""});
  // Each of the 22 separators splits; these do not.
  for (char32_t sep : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                       0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x202F, 0x205F, 0x3000}) {
    std::u32string s = U"a";
    s += sep;
    s += U"b";
    EXPECT_EQ(util::words(Text::pack(std::u32string_view(s))).length(), 2u) << static_cast<unsigned>(sep);
  }
  for (char32_t keep : {0x85, 0x2028, 0x2029, 0x200B, 0xFEFF, 0x1C, 0x180E}) {
    std::u32string s = U"a";
    s += keep;
    s += U"b";
    auto w = util::words(Text::pack(std::u32string_view(s)));
    // Must hold before head() is used on the result.
    ASSERT_EQ(w.length(), 1u);
    // The character stays inside the word, giving three code points.
    EXPECT_EQ(w.head().textLength(), 3);
  }
  Text t("shared words");
  // The word is a slice of the input's storage, not a copy.
  EXPECT_TRUE(util::words(t).head().text().sharesStorageWith(t));
}

TEST(Words, Reflow) {
  EXPECT_EQ(dg(util::reflow(Text(""))), "Empty");
  EXPECT_EQ(dg(util::reflow(Text(" x "))), "Char 'x'");
  // Each gap is its own choice between a space and a line break, so one gap can break while
  // another stays flat.
  EXPECT_EQ(dg(util::reflow(Text("a b"))), "Cat (Char 'a') (Cat (Union (Char ' ') Line) (Char 'b'))");
  EXPECT_EQ(dg(util::reflow(Text("a\r\n \tb"))), "Cat (Char 'a') (Cat (Union (Char ' ') Line) (Char 'b'))");
  // second() is the inner Cat and its first() is the separator, which must be the shared softline
  // node itself.
  EXPECT_TRUE(util::reflow(Text("a b")).second().first().sameNode(softline));
}

TEST(Symbols, CharsAndEnclosing) {
  EXPECT_EQ(dg(ascii::backslash), "Char '\\\\'");
  EXPECT_EQ(dg(ascii::pipe), "Char '|'");
  EXPECT_TRUE(ascii::space.sameNode(line.second()));
  EXPECT_EQ(dg(uni::euro), "Char '\\8364'");
  EXPECT_EQ(dg(ascii::parens(emptyDoc)), "Cat (Char '(') (Cat Empty (Char ')'))");
  EXPECT_EQ(dg(ascii::squotes(D::Char('x'))), "Cat (Char '\\'') (Cat (Char 'x') (Char '\\''))");
  EXPECT_EQ(dg(uni::dGuillemetsIn(D::Char('w'))), "Cat (Char '\\187') (Cat (Char 'w') (Char '\\171'))");
  EXPECT_EQ(dg(uni::dGuillemetsOut(D::Char('w'))), "Cat (Char '\\171') (Cat (Char 'w') (Char '\\187'))");
  EXPECT_EQ(dg(uni::sGuillemetsIn(D::Char('w'))), "Cat (Char '\\8250') (Cat (Char 'w') (Char '\\8249'))");
  // The enclosed document is not inspected.
  D failing = D::defer([]() -> D { throw std::runtime_error("late"); });
  D p = ascii::brackets(failing);
  EXPECT_EQ(p.kind(), DocKind::Cat);
  // The deferred body runs only when the inner document's kind is asked for, so building the
  // brackets and reading the outer kind did not throw.
  EXPECT_THROW(p.second().first().kind(), std::runtime_error);
  // The enclosing functions also accept annotated documents and leave the annotation inside the
  // braces.
  Doc<int> a = ascii::braces(annotate(1, D::Char('q')));
  EXPECT_EQ(dg(a), "Cat (Char '{') (Cat (Annotated 1 (Char 'q')) (Char '}'))");
}

}  // namespace
