/*
 * Checks UTF-8 validation, encoding, counting and decoding at the edges of each sequence length.
 * Validation reports where the first ill-formed sequence starts, either as an optional offset or
 * in an exception, and both must agree. Encoding and decoding do not fail: they put U+FFFD in
 * place of what cannot be represented or read.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Platform/Utf8.hpp"

namespace {
using namespace platform;
using namespace std::string_literals;

// Each case: bytes, and the offset of the first ill-formed sequence (npos when well-formed).
struct ValidationCase {
  const char* name;
  // A std::string and not a char pointer, so that a NUL byte inside a case counts as data.
  std::string bytes;
  std::size_t offset;
};
constexpr std::size_t ok = std::string::npos;

// Well-formed cases sit at the first and last code point of a length, ill-formed ones just
// outside. The offset is that of the lead byte, even if a later byte is at fault: E2 28 A1 gives
// 0, not 1.
const ValidationCase validationCases[] = {
    {"empty", "", ok},
    {"ascii", "hello, world", ok},
    {"nul is ASCII", "a\0b"s, ok},
    {"two bytes", "\xC2\x80\xDF\xBF", ok},
    {"three bytes", "\xE0\xA0\x80\xEF\xBF\xBF", ok},
    {"three bytes around surrogates", "\xED\x9F\xBF\xEE\x80\x80", ok},
    {"four bytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", ok},
    {"long ascii then bad", std::string(20, 'x') + "\x80", 20},
    {"stray continuation", "ab\x80", 2},
    {"C0 overlong", "\xC0\x80", 0},
    {"C1 overlong", "a\xC1\xBF", 1},
    {"three-byte overlong", "\xE0\x9F\xBF", 0},
    {"four-byte overlong", "xy\xF0\x8F\xBF\xBF", 2},
    {"surrogate D800", "\xED\xA0\x80", 0},
    {"surrogate DFFF", "ok\xED\xBF\xBF", 2},
    {"above 10FFFF", "\xF4\x90\x80\x80", 0},
    {"F5 lead", "\xF5\x80\x80\x80", 0},
    {"FF byte", "\xFF", 0},
    {"truncated two", "ab\xC3", 2},
    {"truncated three", "\xE2\x82", 0},
    {"truncated four", "\xF0\x9F\x98", 0},
    {"bad continuation", "\xE2\x28\xA1", 0},
    {"valid then truncated", "\xC3\xA9\xE2\x82", 2},
};

TEST(Utf8, ValidationTable) {
  for (const auto& c : validationCases) {
    SCOPED_TRACE(c.name);
    const auto off = invalidUtf8Offset(c.bytes);
    if (c.offset == ok) {
      EXPECT_FALSE(off.has_value());
      EXPECT_NO_THROW(validateUtf8(c.bytes));
      continue;
    }
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(*off, c.offset);
    try {
      validateUtf8(c.bytes);
      // Reached only if validateUtf8 returns normally, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const UnicodeException& e) {
      EXPECT_EQ(e.offset(), c.offset);
      EXPECT_EQ(e.byte(), static_cast<std::uint8_t>(c.bytes[c.offset]));
    }
  }
}

TEST(Utf8, ExceptionText) {
  try {
    validateUtf8("ab\xFF");
    FAIL();
  } catch (const UnicodeException& e) {
    EXPECT_STREQ(e.what(), "invalid UTF-8 byte \\xff at offset 2");
  }
}

TEST(Utf8, EncodeReplacesNonScalars) {
  struct Case { char32_t c; std::string bytes; };
  const Case cases[] = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
      {0xFFFFFFFF, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string out;
    appendUtf8(out, c.c);
    EXPECT_EQ(out, c.bytes) << std::hex << static_cast<std::uint32_t>(c.c);
    // The width must match what is written, so a surrogate or a value above 0x10FFFF counts as 3,
    // the size of U+FFFD.
    EXPECT_EQ(utf8Width(c.c), c.bytes.size());
  }
}

TEST(Utf8, LengthCountsCodePoints) {
  EXPECT_EQ(utf8Length(""), 0u);
  EXPECT_EQ(utf8Length("abc"), 3u);
  // Long enough to go through the eight-byte path, with multi-byte characters straddling it.
  EXPECT_EQ(utf8Length("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 xyz \xE2\x82\xAC\xE2\x82\xAC"), 11u);
}

TEST(Utf8, DecodeWalksValidAndReplacesInvalid) {
  // The literal is split before b because b is a hex digit and would otherwise become part of the
  // \x82 escape.
  const std::string s = "a\xC3\xA9\xF0\x9F\x98\x80\xE2\x82" "b\xFF";
  std::u32string got;
  // decodeUtf8At moves pos past what it read, and the loop ends only because it advances on bad
  // bytes too. The truncated E2 82 yields a single U+FFFD and leaves the b intact.
  for (std::size_t pos = 0; pos < s.size();) got.push_back(decodeUtf8At(s, pos));
  EXPECT_EQ(got, U"a\u00E9\U0001F600\uFFFDb\uFFFD");
  // A position past the end gives the replacement character and is pulled back to the size.
  std::size_t pos = s.size() + 3;
  EXPECT_EQ(decodeUtf8At(s, pos), replacementChar);
  EXPECT_EQ(pos, s.size());
}

}  // namespace
