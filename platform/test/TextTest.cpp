/*
 * Tests Text, an immutable UTF-8 string whose slices and copies share counted storage, and
 * TextBuilder, which assembles texts piece by piece. Input is validated or repaired on the way in,
 * after which sizes and slice offsets count bytes while length, takeChars and dropChars count code
 * points. Many tests compare data() pointers, because returning a view instead of a copy is part
 * of what is promised. Others drop the original first and then read the slice.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Text.hpp"
#include "Platform/TextBuilder.hpp"

namespace platform {
// Readable failure messages.
void PrintTo(const Text& t, std::ostream* os) { *os << '"' << t.utf8() << '"'; }
}  // namespace platform

namespace {
using namespace platform;

std::vector<std::string> strings(const std::vector<Text>& ts) {
  std::vector<std::string> out;
  for (const auto& t : ts) out.push_back(t.toString());
  return out;
}
using Strings = std::vector<std::string>;

TEST(Text, ConstructionValidates) {
  EXPECT_EQ(Text("h\xC3\xA9llo").utf8(), "h\xC3\xA9llo");
  // The explicit length 3 keeps the NUL and the b after it, which a plain C string would cut off.
  EXPECT_EQ(Text::fromUtf8(std::string("a\0b", 3)).sizeBytes(), 3u);
  try {
    // The three bytes after ok encode the surrogate 0xD800, which UTF-8 forbids; the error points
    // at their first byte.
    Text::fromUtf8("ok\xED\xA0\x80");
    FAIL();
  } catch (const UnicodeException& e) {
    EXPECT_EQ(e.offset(), 2u);
    EXPECT_EQ(e.byte(), 0xED);
  }
  // An overlong two-byte encoding of NUL is rejected.
  EXPECT_THROW(Text("\xC0\x80"), UnicodeException);
  EXPECT_TRUE(Text().empty());
  EXPECT_TRUE(Text(static_cast<const char*>(nullptr)).empty());
}

// A standard string or string view is taken whole (embedded NULs too) and validated like
// fromUtf8, and only explicitly.
TEST(Text, FromStandardStringsValidates) {
  static_assert(std::is_constructible_v<Text, std::string> && std::is_constructible_v<Text, std::string_view>);
  // Construction can throw, so a standard string never turns into a Text implicitly.
  static_assert(!std::is_convertible_v<std::string, Text> && !std::is_convertible_v<std::string_view, Text>);
  const std::string s("a\0\xC3\xA9", 4);
  EXPECT_EQ(Text(s).utf8(), s);
  // Skipping a and the NUL leaves the two bytes of one code point, hence length 1.
  EXPECT_EQ(Text(std::string_view(s).substr(2)).length(), 1u);
  try {
    Text(std::string("ok\xED\xA0\x80"));
    FAIL();
  } catch (const UnicodeException& e) {
    EXPECT_EQ(e.offset(), 2u);
  }
  EXPECT_THROW(Text(std::string_view("\xC0\x80")), UnicodeException);
}

TEST(Text, LengthCountsCodePoints) {
  struct Case { Text t; std::size_t bytes, chars; };
  const Case cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"\xC3\xA9t\xC3\xA9", 5, 3},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", 7, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.t.sizeBytes(), c.bytes) << c.t.utf8();
    EXPECT_EQ(c.t.length(), c.chars) << c.t.utf8();
  }
}

TEST(Text, SlicesShareStorage) {
  const Text t = Text::fromUtf8("hello, w\xC3\xB6rld");
  // Offsets and lengths are in bytes: "hello, " takes 7, and w with the two-byte letter takes 3.
  const Text s = t.slice(7, 3);
  EXPECT_EQ(s, Text("w\xC3\xB6"));
  EXPECT_EQ(s.data(), t.data() + 7);
  EXPECT_TRUE(s.sharesStorageWith(t));
  // The offset is relative to the slice, so the data starts at 7 + 1 = 8 in the original.
  const Text ss = s.slice(1, 2);
  EXPECT_EQ(ss.data(), t.data() + 8);
  EXPECT_EQ(t.takeChars(5).data(), t.data());
  // The nine dropped characters take ten bytes, as one of them is two bytes long.
  EXPECT_EQ(t.dropChars(9).data(), t.data() + 10);
  EXPECT_EQ(t.dropChars(9), Text("rld"));
  EXPECT_EQ(t.takeChars(100), t);
  EXPECT_TRUE(t.dropChars(100).empty());
  // A slice keeps the bytes alive after the original is gone.
  Text kept;
  {
    Text tmp = Text::fromUtf8("temporary");
    kept = tmp.slice(4, 5);
  }
  EXPECT_EQ(kept, Text("orary"));
  // Empty slices hold no storage.
  EXPECT_TRUE(t.slice(3, 0).sharesStorageWith(Text()));
}

// Texts in the storage of another owner count on it as on a buffer of their own: slices and
// copies keep it, a builder never writes into it, and its drop runs once, with the last of them.
TEST(Text, ForeignStorageGoesWithTheLastText) {
  struct Owner {
    // Must stay the first member: the drop callback receives a pointer to it and casts that to the
    // enclosing Owner.
    platform::textdetail::ForeignBuffer storage;
    char bytes[16];
    int drops = 0;
  };
  Owner owner{{{{1}, 0}, [](platform::textdetail::ForeignBuffer* f) noexcept { ++reinterpret_cast<Owner*>(f)->drops; }}, "foreign bytes", 0};
  Text t = Text::unsafeAdoptForeign(&owner.storage, owner.bytes, 13);
  EXPECT_EQ(t, Text("foreign bytes"));
  Text word = t.slice(8, 5);
  Text copy = t;
  t = Text();
  copy = Text();
  // Both whole texts are gone, but word still points into the owner's bytes, so the drop must not
  // have run yet.
  EXPECT_EQ(owner.drops, 0);
  TextBuilder b;
  b.add(word);
  b.add(Text("!"));
  EXPECT_EQ(b.toText(), Text("bytes!"));
  EXPECT_EQ(std::string_view(owner.bytes, 13), "foreign bytes");
  // The builder is still alive here, so a count of 1 also shows that it kept no reference to the
  // foreign bytes.
  word = Text();
  EXPECT_EQ(owner.drops, 1);
}

TEST(Text, SliceChecksRangeAndBoundaries) {
  const Text t("a\xC3\xA9z");  // bytes: a, C3, A9, z
  try {
    (void)t.slice(2, 5);
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "Text.slice: range out of bounds (offset 2, length 5)");
  }
  // The text has 4 bytes, so offset 5 fails even for an empty slice, while offset 4 with length 0
  // is accepted below.
  EXPECT_THROW((void)t.slice(5, 0), FatalError);
  // Offset 1 plus the largest size would wrap to 0, so a check on the plain sum would let this
  // through.
  EXPECT_THROW((void)t.slice(1, std::numeric_limits<std::size_t>::max()), FatalError);
  try {
    (void)t.slice(2, 1);
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "Text.slice: range not on code point boundaries (offset 2, length 1)");
  }
  // The start is on a boundary but the end falls between C3 and A9; both ends are checked.
  EXPECT_THROW((void)t.slice(0, 2), FatalError);
  EXPECT_EQ(t.slice(1, 2), Text("\xC3\xA9"));
  EXPECT_EQ(t.slice(4, 0), Text());
}

TEST(Text, IterationAndUnpack) {
  const Text t("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(t.unpack(), U"a\u00E9\u20AC\U0001F600");
  std::u32string walked;
  for (char32_t c : t) walked.push_back(c);
  EXPECT_EQ(walked, t.unpack());
  static_assert(std::forward_iterator<Text::const_iterator>);
  static_assert(std::ranges::forward_range<const Text>);
  auto u = t.uncons();
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->first, U'a');
  // The remainder is a view that begins after the one-byte first character, not a copy.
  EXPECT_EQ(u->second.data(), t.data() + 1);
  EXPECT_FALSE(Text().uncons().has_value());
  EXPECT_EQ(t.front(), U'a');
  EXPECT_THROW((void)Text().front(), FatalError);
}

TEST(Text, PackReplacesNonScalars) {
  // Two surrogates and a value past 0x10FFFF each become U+FFFD, while 0x10FFFF itself is valid
  // and kept. Replacement is one for one, so the length remains 6.
  const char32_t chars[] = {U'a', 0xD800, 0xDFFF, 0x110000, 0x10FFFF, 0xE9};
  const Text t = Text::pack(std::u32string_view(chars, 6));
  EXPECT_EQ(t.utf8(), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xF4\x8F\xBF\xBF\xC3\xA9");
  EXPECT_EQ(t.length(), 6u);
  EXPECT_EQ(Text::pack(U""), Text());
  EXPECT_EQ(Text::pack(std::vector<char32_t>{U'x', U'y'}), Text("xy"));
  EXPECT_EQ(Text::singleton(0xDABC), Text("\xEF\xBF\xBD"));
  EXPECT_EQ(Text::singleton(U'\u20AC'), Text("\xE2\x82\xAC"));
}

TEST(Text, Replicate) {
  EXPECT_EQ(Text::replicate(3, "ab"), Text("ababab"));
  EXPECT_EQ(Text::replicate(1000, "xyz").sizeBytes(), 3000u);
  EXPECT_EQ(Text::replicate(1000, "xyz").utf8().substr(2997), "xyz");
  EXPECT_EQ(Text::replicate(0, "ab"), Text());
  EXPECT_EQ(Text::replicate(-5, "ab"), Text());
  EXPECT_EQ(Text::replicate(7, ""), Text());
  const Text one("one");
  // One repetition returns the same storage.
  EXPECT_EQ(Text::replicate(1, one).data(), one.data());
  EXPECT_EQ(Text::replicateChar(3, U'a'), Text("aaa"));
  EXPECT_EQ(Text::replicateChar(3, 0xD800), Text("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
  EXPECT_EQ(Text::replicateChar(5, U'\U0001F600').length(), 5u);
  EXPECT_EQ(Text::replicateChar(-1, U'a'), Text());
  // The byte size would not fit: fails before allocating.
  constexpr auto big = std::numeric_limits<std::int64_t>::max();
  EXPECT_THROW((void)Text::replicateChar(big, U'\u20AC'), ArithException);
  EXPECT_THROW((void)Text::replicate(big / 2, "abc"), ArithException);
  // Twice the largest int64 is 2^64 - 2, which an unsigned 64-bit number could still hold, yet it
  // must count as overflow.
  try {
    (void)Text::replicate(big, "ab");
    FAIL();
  } catch (const ArithException& e) {
    EXPECT_STREQ(e.what(), "arithmetic overflow");
  }
}

TEST(Text, SplitOn) {
  struct Case { Text t; char32_t sep; Strings want; };
  // A text with n separators gives n + 1 pieces, empty ones included, so the empty text gives one.
  // The separator may take several bytes, as the euro sign does.
  const Case cases[] = {
      {"", U',', {""}},
      {",", U',', {"", ""}},
      {"a,b,,c", U',', {"a", "b", "", "c"}},
      {",a,", U',', {"", "a", ""}},
      {"abc", U',', {"abc"}},
      {"x\xE2\x82\xAC" "y\xE2\x82\xAC", U'\u20AC', {"x", "y", ""}},
      {"a\nb\n", U'\n', {"a", "b", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(strings(c.t.splitOn(c.sep)), c.want) << c.t.utf8();
  const Text t("key=value");
  const auto parts = t.splitOn(U'=');
  EXPECT_EQ(parts[1].data(), t.data() + 4);
}

TEST(Text, Words) {
  struct Case { Text t; Strings want; };
  // Runs of white space act as one separator and produce no empty words, also at the ends.
  const Case cases[] = {
      {"", {}},
      {" \t\n\r\v\f", {}},
      {"hello", {"hello"}},
      {"  hello  ", {"hello"}},
      {"a b", {"a", "b"}},
      {"one\r\ntwo \t three", {"one", "two", "three"}},
      {"a\xC2\xA0" "b\xE3\x80\x80" "c\xE2\x80\x8A" "d", {"a", "b", "c", "d"}},  // U+00A0, U+3000, U+200A
      // U+0085, U+2028, U+200B and U+FEFF are not white space.
      {"a\xC2\x85" "b", {"a\xC2\x85" "b"}},
      {"a\xE2\x80\xA8" "b c\xE2\x80\x8B" "d e\xEF\xBB\xBF" "f", {"a\xE2\x80\xA8" "b", "c\xE2\x80\x8B" "d", "e\xEF\xBB\xBF" "f"}},
  };
  for (const auto& c : cases) EXPECT_EQ(strings(c.t.words()), c.want) << c.t.utf8();
  const Text t("  first second");
  // Two spaces, five letters and one more space put the second word at byte 8.
  EXPECT_EQ(t.words()[1].data(), t.data() + 8);
}

TEST(Text, Lines) {
  struct Case { Text t; Strings want; };
  // A newline ends a line rather than separating two: "a\n" is one line here, where splitOn gives
  // a second, empty piece. A carriage return stays part of its line.
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n\na", {"", "", "a"}},
      {"a\r\nb", {"a\r", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(strings(c.t.lines()), c.want) << c.t.utf8();
}

TEST(Text, OrderIsByCodePoint) {
  // U+FFFF sorts below U+10000 and U+00E9 above 'z': code point order, which unsigned bytes
  // give for UTF-8 (signed chars would put every non-ASCII byte first).
  const Text cases[] = {"", "a", "ab", "b", "z", "\xC3\xA9", "\xEF\xBF\xBF", "\xF0\x90\x80\x80"};
  for (std::size_t i = 0; i < std::size(cases); ++i)
    for (std::size_t j = 0; j < std::size(cases); ++j) {
      EXPECT_EQ(cases[i] < cases[j], i < j) << i << " " << j;
      EXPECT_EQ(cases[i] == cases[j], i == j) << i << " " << j;
    }
}

TEST(Text, ConcatenationBuildsOneBuffer) {
  const Text a("ab"), b("\xC3\xA9");
  EXPECT_EQ(a + b, Text("ab\xC3\xA9"));
  // With one side empty the other is returned as it is, without a new buffer; concat does the same
  // when a single piece is non-empty.
  EXPECT_EQ((a + Text()).data(), a.data());
  EXPECT_EQ((Text() + b).data(), b.data());
  EXPECT_EQ(Text::concat(std::vector<Text>{a, Text(), b, a}), Text("ab\xC3\xA9" "ab"));
  EXPECT_EQ(Text::concat(std::vector<Text>{Text(), b, Text()}).data(), b.data());
  EXPECT_EQ(Text::concat(std::vector<Text>{}), Text());
  EXPECT_TRUE(a.startsWith("a"));
  EXPECT_TRUE(a.endsWith("ab"));
  EXPECT_FALSE(a.endsWith("xab"));
}

TEST(Text, CopiesAndMovesKeepStorageAlive) {
  Text a = Text::replicateChar(100, U'q');
  Text b = a;
  Text c = std::move(a);
  EXPECT_TRUE(a.empty());  // NOLINT: moved-from text is empty
  EXPECT_EQ(b.data(), c.data());
  b = c.slice(10, 5);
  // The slice in b is now the last holder of the 100-byte buffer.
  c = Text();
  EXPECT_EQ(b, Text("qqqqq"));
  // With b as the sole holder, releasing the old storage before taking the new reference would
  // free the bytes it still needs.
  b = b;  // self-assignment
  EXPECT_EQ(b.sizeBytes(), 5u);
}

TEST(TextBuilder, Decimals) {
  struct Case { std::int64_t v; const char* want; };
  const Case cases[] = {
      {0, "0"}, {7, "7"}, {-7, "-7"}, {1234567890, "1234567890"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextBuilder().addDecimal(c.v).toText(), Text(c.want));
  EXPECT_EQ(TextBuilder().addDecimal(std::numeric_limits<std::uint64_t>::max()).toText(), Text("18446744073709551615"));
  // The uint8_t prints as the number 200, not as a character; the pieces are -3, 200 and -1.
  EXPECT_EQ(TextBuilder().addDecimal(-3).addDecimal(std::uint8_t{200}).addDecimal(short{-1}).toText(), Text("-3200-1"));
}

TEST(TextBuilder, CharactersTextsAndBytes) {
  TextBuilder b;
  b.add(U'a').add(0xD800).add(Text("\xC3\xA9")).add("xy").add(std::string_view("\xE2\x82\xAC")).add(U'\U0001F600');
  EXPECT_EQ(b.toText(), Text("a\xEF\xBF\xBD\xC3\xA9xy\xE2\x82\xAC\xF0\x9F\x98\x80"));
  const std::size_t before = b.sizeBytes();
  try {
    // The lone lead byte at offset 2 makes the whole piece invalid, so the valid ok before it must
    // not be appended either.
    b.add(std::string_view("ok\xC3"));
    FAIL();
  } catch (const UnicodeException& e) {
    EXPECT_EQ(e.offset(), 2u);
  }
  EXPECT_EQ(b.sizeBytes(), before);  // nothing of the rejected bytes was appended
  // A negative count adds nothing.
  b.addReplicated(3, U'\u20AC').addReplicated(-2, U'x');
  EXPECT_TRUE(b.utf8().ends_with("\xF0\x9F\x98\x80\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"));
  EXPECT_EQ(TextBuilder().toText(), Text());
}

// Short pieces are copied as overlapping words: every length around the word sizes, at every
// alignment of the builder's end, lands whole.
TEST(TextBuilder, PiecesOfEveryShortLength) {
  const std::string source = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Initial dots move the end of the builder by 0, 1 or 2 bytes to vary the alignment.
  for (std::size_t start = 0; start < 3; ++start) {
    TextBuilder b;
    std::string want(start, '.');
    b.add(Text(want.c_str()));
    for (std::size_t n = 0; n <= 20; ++n) {
      // The source has 36 characters, so for n of 19 and 20 fewer than n remain; substr here and
      // append below both stop at the end, and the two sides still agree.
      b.add(Text::fromUtf8(std::string_view(source).substr(n, n)));
      b.unsafeAddUtf8(std::string_view(source).substr(0, n));
      want.append(source, n, n).append(source, 0, n);
    }
    EXPECT_EQ(std::string(b.utf8()), want) << start;
  }
}

TEST(TextBuilder, TextsTakenEarlierNeverChange) {
  TextBuilder b;
  b.add("first");
  const Text t1 = b.toText();
  EXPECT_EQ(t1.data(), b.utf8().data());  // no copy
  // t1 still shares the builder's buffer at this point, so the new bytes may go after its end but
  // must not alter it.
  b.add(" second");
  const Text t2 = b.toText();
  for (int i = 0; i < 100000; ++i) b.add(U'z');  // grows into new buffers
  EXPECT_EQ(t1, Text("first"));
  EXPECT_EQ(t2, Text("first second"));
  EXPECT_EQ(b.sizeBytes(), 12u + 100000u);
  TextBuilder copy = b;
  // Both builders continue from the same contents; if they wrote to one shared end, the second
  // character would replace the first.
  copy.add(U'!');
  b.add(U'?');
  EXPECT_TRUE(copy.toText().endsWith("z!"));
  EXPECT_TRUE(b.toText().endsWith("z?"));
  // Clearing empties the builder but leaves texts taken from it intact.
  b.clear();
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(t2, Text("first second"));
}

}  // namespace
