/*
 * Checks the exact text that show and showsPrec give for numbers, characters, strings, containers
 * and user-defined types. The precedence handed to showsPrec runs through it all: it decides
 * whether a value nested in a larger one gets parentheses. Three local structs plug into the same
 * calls through their own ShowInstance specialisations, and the last test checks the stream
 * operator.
 */
#include "Platform/Integer.hpp"
#include "Platform/Show.hpp"
#include "Platform/Text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

using platform::show;
using platform::Either;
using platform::Left;
using platform::Right;

TEST(Show, Integers) {
  EXPECT_EQ(show(std::int64_t{0}), "0");
  EXPECT_EQ(show(std::int64_t{-42}), "-42");
  // The smallest value has no positive counterpart in its own type, so negating it before printing
  // would overflow.
  EXPECT_EQ(show(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(show(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  // Eight-bit integers print as numbers. Plain char stays outside Show, as asserted below, while
  // signed char and unsigned char are inside.
  EXPECT_EQ(show(std::int8_t{-128}), "-128");
  EXPECT_EQ(show(std::uint8_t{255}), "255");
  EXPECT_EQ(show(std::numeric_limits<platform::Int128>::min()), "-170141183460469231731687303715884105728");
  EXPECT_EQ(show(~platform::UInt128{0}), "340282366920938463463374607431768211455");
  static_assert(!platform::Show<char>);
  static_assert(platform::Show<signed char> && platform::Show<unsigned char>);
}

// A leading minus, also on -0.0 and -Infinity, brings parentheses at precedence 7 and 11 but not
// at 6, so the same value gives -3 or (-3).
TEST(Show, NegativeNumbersTakeParenthesesAboveSix) {
  struct Case { int d; std::string neg, negZero, negInf, nan; };
  for (const Case& c : {Case{6, "-3", "-0.0", "-Infinity", "NaN"}, Case{7, "(-3)", "(-0.0)", "(-Infinity)", "NaN"},
                        Case{11, "(-3)", "(-0.0)", "(-Infinity)", "NaN"}}) {
    std::string a, b, i, n;
    platform::showsPrec(c.d, -3, a);
    platform::showsPrec(c.d, -0.0, b);
    platform::showsPrec(c.d, -std::numeric_limits<double>::infinity(), i);
    // The minus flips the sign bit of the NaN, yet the text carries no sign and so needs no
    // parentheses.
    platform::showsPrec(c.d, -std::numeric_limits<double>::quiet_NaN(), n);
    EXPECT_EQ(a, c.neg) << c.d;
    EXPECT_EQ(b, c.negZero) << c.d;
    EXPECT_EQ(i, c.negInf) << c.d;
    EXPECT_EQ(n, c.nan) << c.d;
  }
  std::string u;
  platform::showsPrec(11, std::uint32_t{3}, u);
  EXPECT_EQ(u, "3");
}

// Apart from zero, positional form covers magnitudes from 0.1 up to but not including 10^7; others
// get one digit before the point and an exponent. So 9999999.0 stays and 10000000.0 becomes 1.0e7.
// The digits are the fewest that identify the value: 0.3, but 0.30000000000000004 for 0.1 + 0.2.
TEST(Show, Doubles) {
  const std::pair<double, const char*> cases[] = {
      {1.0, "1.0"},
      {0.1, "0.1"},
      {0.01, "1.0e-2"},
      {12345678.0, "1.2345678e7"},
      {1234567.0, "1234567.0"},
      {9999999.0, "9999999.0"},
      {10000000.0, "1.0e7"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {100.0, "100.0"},
      {0.3, "0.3"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e22, "1.0e22"},
      {5e-324, "5.0e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {0.09999999999999999, "9.999999999999999e-2"},
      {123.456, "123.456"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (auto [x, s] : cases) EXPECT_EQ(show(x), s) << s;
  // Floats need the shortest digits at float precision; widened to double first, 0.1f would give
  // 0.10000000149011612.
  EXPECT_EQ(show(0.1f), "0.1");
  EXPECT_EQ(show(16777216.0f), "1.6777216e7");
  EXPECT_EQ(show(3.4028235e38f), "3.4028235e38");
  EXPECT_EQ(show(1.0e-45f), "1.0e-45");
  // 123.5 is 0.1235 times 10^3: the exponent assumes the point stands before the first digit.
  auto [ds, e] = platform::floatToDigits(123.5);
  EXPECT_EQ(ds, (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(e, 3);
}

TEST(Show, CharacterLiterals) {
  // Codes outside printable ASCII that have no letter escape appear in decimal, so 0x1F600 gives
  // \128512, and a lone surrogate is shown rather than rejected. The single quote is escaped here,
  // the double quote in strings.
  const std::pair<char32_t, const char*> cases[] = {
      {U'a', "'a'"},     {U'\'', "'\\''"},   {U'"', "'\"'"},      {U'\\', "'\\\\'"},
      {U'\n', "'\\n'"},  {U'\t', "'\\t'"},   {U'\a', "'\\a'"},    {U'\b', "'\\b'"},
      {U'\f', "'\\f'"},  {U'\v', "'\\v'"},   {U'\r', "'\\r'"},    {U'\0', "'\\0'"},
      {0x1B, "'\\27'"},  {0x7F, "'\\127'"},  {0xE9, "'\\233'"},   {0x1F600, "'\\128512'"},
      {0xD800, "'\\55296'"}, {U' ', "' '"},
  };
  for (auto [c, s] : cases) EXPECT_EQ(show(c), s) << s;
}

TEST(Show, StringLiterals) {
  // A numeric escape followed by a digit gets \& in between: code 1 and then the character 2 give
  // \1\&2, since \12 would read as one character. Before x no separator is needed.
  const std::pair<std::string, const char*> cases[] = {
      {"", "\"\""},
      {"abc", "\"abc\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"it's", "\"it's\""},
      {"a\nb\tc\\", "\"a\\nb\\tc\\\\\""},
      {"\x01" "2", "\"\\1\\&2\""},
      {"\x01x", "\"\\1x\""},
      {"caf\xC3\xA9", "\"caf\\233\""},
      {"\xC3\xA9" "1", "\"\\233\\&1\""},
      {"\xF0\x9F\x98\x80!", "\"\\128512!\""},
      {std::string("\0", 1), "\"\\0\""},
  };
  for (const auto& [s, want] : cases) EXPECT_EQ(show(s), want) << want;
  EXPECT_EQ(show(std::u32string(U"\xE9" "1")), "\"\\233\\&1\"");
  EXPECT_EQ(show(std::u32string{char32_t(0xDC00)}), "\"\\56320\"");
  EXPECT_EQ(show(std::vector<char32_t>{U'h', U'i'}), "\"hi\"");
  std::string bytes;
  // Bytes are shown one by one without decoding, so 0xFF, which is never valid UTF-8, becomes
  // \255. The length is passed because the literal contains a NUL.
  platform::showStringLiteralBytes(std::string_view("\xFF\x00" "1", 3), bytes);
  EXPECT_EQ(bytes, "\"\\255\\0\\&1\"");
}

TEST(Show, InvalidUtf8Throws) {
  // The offset is that of the first byte of the bad sequence: 1 for the encoded surrogate after x,
  // 0 for the truncated \xE2\x82.
  const std::pair<std::string, std::size_t> cases[] = {
      {"ab\xFF", 2}, {"\xC0\x80", 0}, {"x\xED\xA0\x80", 1}, {"\xF4\x90\x80\x80", 0}, {"\xE2\x82", 0}, {"a\x80", 1},
  };
  for (const auto& [s, offset] : cases) {
    try {
      (void)show(s);
      ADD_FAILURE() << "no exception";
    } catch (const platform::UnicodeException& e) {
      EXPECT_EQ(e.offset(), offset);
      EXPECT_EQ(e.byte(), static_cast<unsigned char>(s[offset]));
    }
  }
}

TEST(Show, StandardTypes) {
  EXPECT_EQ(show(true), "True");
  EXPECT_EQ(show(false), "False");
  EXPECT_EQ(show(platform::Unit{}), "()");
  EXPECT_EQ(show(platform::Ordering::LT), "LT");
  EXPECT_EQ(show(platform::Ordering::GT), "GT");
  EXPECT_EQ(show(std::optional<int>{}), "Nothing");
  EXPECT_EQ(show(std::optional<int>{3}), "Just 3");
  // Constructor arguments get parentheses when negative or themselves applied constructors; tuple
  // components and list elements do not, as in (1,-2.5).
  EXPECT_EQ(show(std::optional<int>{-3}), "Just (-3)");
  EXPECT_EQ(show(std::optional<std::optional<int>>{std::optional<int>{3}}), "Just (Just 3)");
  EXPECT_EQ(show(std::optional<std::optional<int>>{std::optional<int>{}}), "Just Nothing");
  EXPECT_EQ(show(Either<int, std::string>(Left(1))), "Left 1");
  EXPECT_EQ(show(Either<int, std::string>(Right(std::string("x")))), "Right \"x\"");
  EXPECT_EQ(show(Either<int, int>(Left(-1))), "Left (-1)");
  EXPECT_EQ(show(std::pair{1, -2.5}), "(1,-2.5)");
  EXPECT_EQ(show(std::tuple{1, true, std::string("a")}), "(1,True,\"a\")");
  EXPECT_EQ(show(std::vector<int>{}), "[]");
  EXPECT_EQ(show(std::vector<int>{1, -2, 3}), "[1,-2,3]");
  EXPECT_EQ(show(std::vector<std::optional<int>>{3, std::nullopt}), "[Just 3,Nothing]");
  EXPECT_EQ(show(std::vector<std::string>{"a", "b"}), "[\"a\",\"b\"]");
  EXPECT_EQ(show(platform::NonEmpty<int>{1, {2, 3}}), "1 :| [2,3]");
  EXPECT_EQ(show(platform::NonEmpty<int>{-1, {}}), "-1 :| []");  // parts at 6: no parentheses
  EXPECT_EQ(show(std::optional<platform::NonEmpty<int>>{platform::NonEmpty<int>{1, {}}}), "Just (1 :| [])");
  EXPECT_EQ(show(platform::Identity<int>{-4}), "Identity (-4)");
  EXPECT_EQ(show(platform::Const<int, bool>{2}), "Const 2");
  EXPECT_EQ(show(platform::Proxy<int>{}), "Proxy");
}

TEST(Show, AMillionElementList) {
  std::vector<int> xs(1'000'000, 7);
  const std::string s = show(xs);
  // 1,000,000 digits, 999,999 commas and 2 brackets.
  EXPECT_EQ(s.size(), 2'000'001u);
  EXPECT_EQ(s.substr(0, 6), "[7,7,7");
}

// A user type with a record, a prefix constructor and an infix constructor.
struct Pt {
  int x;
  std::optional<int> y;
};
struct Pair {
  int a;
  double b;
};
struct Cons {
  int head;
  std::vector<int> tail;
};

}  // namespace

// An explicit specialisation must be declared before the first use that would instantiate it and
// in a scope enclosing platform, so these stand between the two anonymous namespace blocks, ahead
// of the tests using them.
template <>
struct platform::ShowInstance<Pt> {
  static void showsPrec(int d, const Pt& p, std::string& out) {
    // Field values stay bare after the equals sign even when negative, as in x = -1.
    showRecord(d, "Point", out, field("x", p.x), field("y", p.y));
  }
};
template <>
struct platform::ShowInstance<Pair> {
  static void showsPrec(int d, const Pair& p, std::string& out) { showConstructor(d, "Pair", out, p.a, p.b); }
};
template <>
struct platform::ShowInstance<Cons> {
  // The 5 is the operator's own level: at precedence 6 the value takes parentheses, while plain
  // show leaves it bare.
  static void showsPrec(int d, const Cons& c, std::string& out) { showInfix(d, 5, ":::", c.head, c.tail, out); }
};

namespace {

TEST(Show, UserHelpers) {
  EXPECT_EQ(show(Pt{1, -2}), "Point {x = 1, y = Just (-2)}");
  EXPECT_EQ(show(std::optional<Pt>{Pt{-1, {}}}), "Just (Point {x = -1, y = Nothing})");
  EXPECT_EQ(show(Pair{1, -2.0}), "Pair 1 (-2.0)");
  EXPECT_EQ(show(std::optional<Pair>{Pair{1, 2.0}}), "Just (Pair 1 2.0)");
  EXPECT_EQ(show(std::vector<Pair>{Pair{1, 2.0}}), "[Pair 1 2.0]");
  EXPECT_EQ(show(Cons{1, {2}}), "1 ::: [2]");
  std::string out;
  platform::showsPrec(6, Cons{1, {}}, out);
  EXPECT_EQ(out, "(1 ::: [])");
  out.clear();
  platform::showParen(true, [](std::string& o) { o += "x"; }, out);
  EXPECT_EQ(out, "(x)");
  out.clear();
  // The callback chooses the precedence, so -2 doubled and shown at 11 gives (-4).
  platform::showListWith([](int x, std::string& o) { platform::showsPrec(11, x * 2, o); }, std::vector<int>{1, -2}, out);
  EXPECT_EQ(out, "[2,(-4)]");
}

// A value with a text form writes that form to a stream; a type's own operator<< is kept.
TEST(Show, StreamsWriteTheTextForm) {
  std::ostringstream o;
  o << platform::Text("a\"b") << ' ' << std::vector<platform::Text>{platform::Text("x")} << ' '
    << platform::Either<int, platform::Text>::left(-1) << ' ' << platform::Integer(-5) << ' ' << 7 << ' '
    << std::string("plain");
  EXPECT_EQ(o.str(), "\"a\\\"b\" [\"x\"] Left (-1) -5 7 plain");
}

}  // namespace
