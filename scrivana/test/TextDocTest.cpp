#include <gtest/gtest.h>

#include <string>

#include "Support.hpp"

namespace {
using namespace scrivana::internal;
using scrivana_test::dg;
using platform::Text;
using D = Doc<>;

TEST(TextDoc, ConversionTable) {
  struct Case {
    const char* text;
    const char* diag;
  } cases[] = {
      {"", "Empty"},
      {"a", "Char 'a'"},
      {"ab", "Text 2 \"ab\""},
      {"\xC3\xA9t\xC3\xA9", "Text 3 \"\\233t\\233\""},
      {"a\nb", "Cat (Char 'a') (Cat (FlatAlt Line (Char ' ')) (Char 'b'))"},
      {"a\n", "Cat (Char 'a') (Cat (FlatAlt Line (Char ' ')) Empty)"},
      {"\na", "Cat Empty (Cat (FlatAlt Line (Char ' ')) (Char 'a'))"},
      {"\n", "Cat Empty (Cat (FlatAlt Line (Char ' ')) Empty)"},
      {"\n\n", "Cat Empty (Cat (FlatAlt Line (Char ' ')) (Cat Empty (Cat (FlatAlt Line (Char ' ')) Empty)))"},
      {"a\r\nb", "Cat (Text 2 \"a\\r\") (Cat (FlatAlt Line (Char ' ')) (Char 'b'))"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dg(textDoc(Text(c.text))), c.diag) << c.text;
    EXPECT_EQ(dg(fromString(c.text)), c.diag) << c.text;
    EXPECT_EQ(dg(D(c.text)), c.diag) << c.text;
  }
}

TEST(TextDoc, JointsAreTheSharedLineAndPiecesShareStorage) {
  Text t("abc\ndef");
  D d = textDoc(t);
  EXPECT_TRUE(d.second().first().sameNode(line));
  EXPECT_TRUE(d.first().text().sharesStorageWith(t));
  EXPECT_TRUE(d.second().second().text().sharesStorageWith(t));
}

TEST(TextDoc, UnsafeTextKeepsLineFeeds) {
  EXPECT_EQ(dg(unsafeTextWithoutNewlines(Text("a\nb"))), "Text 3 \"a\\nb\"");
  EXPECT_EQ(dg(unsafeTextWithoutNewlines(Text(""))), "Empty");
}

TEST(TextDoc, InvalidUtf8Throws) { EXPECT_THROW(fromString("\xFF"), platform::UnicodeException); }

TEST(TextDoc, MillionLinesAreSplitAsWalked) {
  std::string s;
  for (int i = 0; i < 1000000; ++i) s += "x\n";
  D d = fromString(s);
  // The chain from the second piece on is computed as it is reached.
  D rest = d.second().second();
  EXPECT_FALSE(rest.isEvaluated());
  std::size_t pieces = 1;
  D cur = d;
  while (cur.kind() == DocKind::Cat) {
    cur = cur.second().second();
    ++pieces;
  }
  EXPECT_EQ(pieces, 1000001u);
  EXPECT_EQ(cur.kind(), DocKind::Empty);
}

}  // namespace
