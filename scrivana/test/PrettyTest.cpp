/*
 * Checks which document nodes `pretty`, `prettyList`, `viaShow` and `unsafeViaShow` build for
 * values of many types. Two readings serve this: `dg` gives the exact node structure where the
 * choice of node matters, and `flat` gives only the one-line text where it does not. `sameNode` is
 * used where the result must be a shared node and not merely an equal one. `Shown` gets its
 * instances between two halves of the unnamed namespace, since a specialisation must stand in a
 * namespace that encloses the template.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Support.hpp"

namespace {
using namespace scrivana::internal;
using scrivana_test::dg;
using platform::Text;
using D = Doc<>;

// The one-line (flattened) reading of a document: Union takes its first alternative, FlatAlt
// its flattened form, Column and Nesting are called at column and nesting 0. Enough to check
// the text of the flat layout of these small documents.
std::string flat(const D& d) {
  // Recurses into the parts of a node until it reaches texts, so the result is a plain
  // concatenation from left to right. Nesting and annotations add nothing to it.
  switch (d.kind()) {
    case DocKind::Fail:
      return "<fail>";
    case DocKind::Empty:
      return "";
    case DocKind::Char: {
      std::u32string s(1, d.charValue());
      return Text::pack(std::u32string_view(s)).toString();
    }
    case DocKind::Text:
      return d.text().toString();
    case DocKind::Line:
      // A line that no FlatAlt wraps stays visible as a newline, so a wrong flat form shows up in
      // the compared string.
      return "\n";
    case DocKind::FlatAlt:
      return flat(d.second());
    case DocKind::Cat:
      return flat(d.first()) + flat(d.second());
    case DocKind::Nest:
    case DocKind::Annotated:
      return flat(d.document());
    case DocKind::Union:
      return flat(d.first());
    case DocKind::Column:
      return flat(d.callColumn(0));
    case DocKind::Nesting:
      return flat(d.callNesting(0));
    case DocKind::WithPageWidth:
      return flat(d.callPageWidth(defaultPageWidth));
  }
  // Reached only by a kind that has no case above; the odd text makes the comparison fail instead
  // of passing silently.
  return "?";
}

TEST(Pretty, StructuralInstances) {
  EXPECT_EQ(flat(pretty(platform::unit)), "()");
  // Two separate calls must give one and the same node, not two equal ones.
  EXPECT_TRUE(pretty(true).sameNode(pretty(true)));
  EXPECT_EQ(dg(pretty(false)), "Text 5 \"False\"");
  EXPECT_EQ(dg(pretty(std::optional<int>())), "Empty");
  EXPECT_EQ(dg(pretty(std::optional<int>(5))), dg(pretty(5)));
  // An absent element is dropped from the list with its separator: the middle `nullopt` gives "[1,
  // 3]", not "[1, , 3]".
  EXPECT_EQ(flat(pretty(std::vector<std::optional<int>>{1, std::nullopt, 3})), "[1, 3]");
  EXPECT_EQ(flat(pretty(std::vector<std::optional<int>>{std::nullopt})), "[]");
  EXPECT_EQ(flat(pretty(std::vector<platform::Void>{})), "[]");
  EXPECT_EQ(flat(pretty(std::vector<std::vector<int>>{{1, 2}, {3}})), "[[1, 2], [3]]");
  EXPECT_EQ(flat(pretty(std::vector<std::string>{"ab", "c"})), "[ab, c]");
  EXPECT_EQ(flat(pretty(platform::NonEmpty<int>{1, {2, 3}})), "[1, 2, 3]");
  EXPECT_EQ(dg(pretty(platform::Identity<char32_t>{U'a'})), "Char 'a'");
  // Wrapping the character type turns off its string-like list form: wrapped characters are
  // bracketed, bare ones below run together.
  EXPECT_EQ(flat(prettyList(std::vector<platform::Identity<char32_t>>{{U'a'}, {U'b'}})), "[a, b]");
  EXPECT_EQ(flat(prettyList(std::vector<char32_t>{U'a', U'b'})), "ab");
  EXPECT_EQ(flat(pretty(platform::Const<int, std::string>{4})), "4");
  EXPECT_EQ(flat(pretty(std::pair<int, bool>{1, true})), "(1, True)");
  EXPECT_EQ(flat(pretty(std::tuple<int, int, int>{1, 2, 3})), "(1, 2, 3)");
}

TEST(Pretty, DefaultListIsAlignedAndBuiltOnce) {
  D l = prettyList(std::vector<int>{1, 2});
  // The list asks for the current column first, then the nesting level, and indents by the
  // difference.
  ASSERT_EQ(l.kind(), DocKind::Column);
  // At a column equal to the nesting level the list document itself comes back.
  D same = l.callColumn(3).callNesting(3);
  EXPECT_EQ(same.kind(), DocKind::Union);
  // Column 5 less nesting 1 gives an increment of 4, put around the very node that came back for 3
  // and 3. The list is thus not rebuilt for each position it is laid out at.
  D shifted = l.callColumn(5).callNesting(1);
  EXPECT_EQ(shifted.nestIncrement(), 4);
  EXPECT_TRUE(shifted.document().sameNode(same));
  EXPECT_TRUE(l.callColumn(0).callNesting(0).sameNode(same));
  EXPECT_EQ(prettyList(std::vector<int>{}).kind(), DocKind::Column);
  EXPECT_EQ(flat(prettyList(std::vector<int>{})), "[]");
}

TEST(Pretty, DefaultPrettyIsViaShow) {
  // Shown strings keep their quotes, so the empty string is a text of length 2.
  EXPECT_EQ(dg(viaShow(std::string(""))), "Text 2 \"\\\"\\\"\"");
  // A result of a single character becomes a Char node, not a Text of length 1.
  EXPECT_EQ(dg(viaShow(7)), "Char '7'");
  EXPECT_EQ(dg(viaShow(std::vector<int>{1, 2})), "Text 5 \"[1,2]\"");
  EXPECT_EQ(dg(unsafeViaShow(-12)), "Text 3 \"-12\"");
}

// A value whose shown form contains newlines, one of them at the very end.
struct Shown {
  int v;
};
}  // namespace

template <>
struct platform::ShowInstance<Shown> {
  static void showsPrec(int, const Shown& s, std::string& out) { out += "S\n" + std::to_string(s.v) + "\n"; }
};
// An empty body is enough: `pretty` then falls back on the ShowInstance above.
template <>
struct scrivana::internal::PrettyInstance<Shown> {};

namespace {
TEST(Pretty, ShownValuesSplitAtNewlines) {
  // "S\n4\n" is cut at both newlines, each becoming a line that flattens to a space; the part
  // after the last newline is the closing Empty.
  EXPECT_EQ(dg(pretty(Shown{4})),
            "Cat (Char 'S') (Cat (FlatAlt Line (Char ' ')) (Cat (Char '4') (Cat (FlatAlt Line (Char ' ')) Empty)))");
  // The unsafe variant does no splitting: the newlines stay inside one text and count towards its
  // length of 4.
  EXPECT_EQ(dg(unsafeViaShow(Shown{4})), "Text 4 \"S\\n4\\n\"");
}

TEST(Pretty, TextInstances) {
  EXPECT_TRUE(pretty(U'\n').sameNode(line));
  EXPECT_EQ(dg(pretty(U' ')), "Char ' '");
  // Only the newline is turned into a line; a carriage return stays an ordinary character.
  EXPECT_EQ(dg(pretty(U'\r')), "Char '\\r'");
  const std::string alb = "Cat (Char 'a') (Cat (FlatAlt Line (Char ' ')) (Char 'b'))";
  EXPECT_EQ(dg(pretty(Text("a\nb"))), alb);
  // The newline opens the second chunk here, and chunk borders must leave no trace in the
  // document.
  EXPECT_EQ(dg(pretty(platform::LazyText::fromChunks({Text("a"), Text("\nb")}))), alb);
  EXPECT_EQ(dg(prettyList(std::vector<char32_t>{U'a', U'\n', U'b'})), alb);
  EXPECT_EQ(dg(pretty(std::string("a\nb"))), alb);
  EXPECT_EQ(dg(prettyList(std::vector<char32_t>{U'a', U'b'})), "Text 2 \"ab\"");
  EXPECT_EQ(dg(prettyList(std::vector<char32_t>{})), "Empty");
  EXPECT_EQ(flat(prettyList(std::vector<Text>{Text("ab"), Text("c")})), "[ab, c]");
}

TEST(Pretty, NumericInstances) {
  // One digit gives a Char, and a sign counts towards the length of a Text. The minimum values
  // matter because their magnitude does not fit their own signed type: 128 is out of range for
  // `std::int8_t`.
  struct Case {
    D doc;
    const char* diag;
  } cases[] = {
      {pretty(0), "Char '0'"},
      {pretty(std::uint8_t(7)), "Char '7'"},
      {pretty(10L), "Text 2 \"10\""},
      {pretty(-1), "Text 2 \"-1\""},
      {pretty(std::numeric_limits<std::int8_t>::min()), "Text 4 \"-128\""},
      {pretty(std::numeric_limits<std::uint8_t>::max()), "Text 3 \"255\""},
      {pretty(std::numeric_limits<std::uint64_t>::max()), "Text 20 \"18446744073709551615\""},
      {pretty(platform::Natural(std::numeric_limits<std::uint64_t>::max())), "Text 20 \"18446744073709551615\""},
      {pretty(std::numeric_limits<std::int64_t>::min()), "Text 20 \"-9223372036854775808\""},
      {pretty(-2.5), "Text 4 \"-2.5\""},
      {pretty(-1.0f), "Text 4 \"-1.0\""},
      {pretty(platform::Integer(-7)), "Text 2 \"-7\""},
  };
  for (const auto& c : cases) EXPECT_EQ(dg(c.doc), c.diag);
  // 300 digits are far beyond the built-in integers, so the length must come from the full decimal
  // text.
  platform::Integer big = platform::Integer::fromString(std::string(300, '9'));
  EXPECT_EQ(pretty(big).textLength(), 300);
  EXPECT_EQ(flat(pretty(std::vector<int>{1000, 2000, 3000})), "[1000, 2000, 3000]");
}

}  // namespace
