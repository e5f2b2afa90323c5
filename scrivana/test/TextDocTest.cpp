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

// Strings take a shorter way than texts when they are short (checked and counted eight bytes at
// a time when ASCII): both ways agree wherever a line feed, a character of two bytes or a byte
// that is not UTF-8 falls, at every length around the word size and around the short limit.
TEST(TextDoc, StringsAgreeWithTextsWhereverTheirSpecialBytesFall) {
  const std::string specials[] = {"\n", "\xC3\xA9", "\xFF", "\x7F"};
  for (std::size_t n : {1, 2, 7, 8, 9, 15, 16, 17, 24, 255, 256, 257}) {
    for (const std::string& special : specials) {
      for (std::size_t at = 0; at + special.size() <= n; at += n > 24 ? 127 : 1) {
        std::string s(n, 'x');
        s.replace(at, special.size(), special);
        if (special == "\xFF") {
          EXPECT_THROW(fromString(s), platform::UnicodeException) << n << " " << at;
          continue;
        }
        EXPECT_EQ(dg(fromString(s)), dg(textDoc(Text(s)))) << n << " " << at;
      }
    }
    EXPECT_EQ(dg(fromString(std::string(n, 'x'))), dg(textDoc(Text(std::string(n, 'x'))))) << n;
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
