// Read accepts every form Show writes: show, then read back at the same precedence, for
// values of every standard instance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/ByteString.hpp"
#include "Platform/Integer.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Natural.hpp"
#include "Platform/Ratio.hpp"
#include "Platform/Read.hpp"
#include "Platform/ShortByteString.hpp"
#include "Platform/Show.hpp"
#include "Platform/Text.hpp"

namespace {

using namespace std::string_literals;
using platform::Either;
using platform::Integer;
using platform::Natural;
using platform::NonEmpty;
using platform::Text;

// What the round trip needs of a value type, behind plain functions, so that the checks below
// are compiled once rather than once per type.
struct RoundTripOps {
  // x shown at precedence d.
  std::string (*showAt)(int d, const void* x);
  // The number of complete parses of s at precedence d; when there is one or more, the first
  // one shown and whether it equals x (true where the type has no == or is floating point).
  std::size_t (*readBack)(int d, const std::string& s, const void* x, std::string& shownBack, bool& equal);
  // s read through read, then shown.
  std::string (*readShown)(const std::string& s);
};

// Each function casts the untyped pointer back to T, so a table may only be used with a pointer to
// a T; roundTrip below is what pairs the two.
template <class T>
struct RoundTripOpsOf {
  static std::string showAt(int d, const void* x) {
    std::string s;
    platform::showsPrec(d, *static_cast<const T*>(x), s);
    return s;
  }
  static std::size_t readBack(int d, const std::string& s, const void* x, std::string& shownBack, bool& equal) {
    std::size_t complete = 0;
    for (auto& [v, rest] : platform::readsPrec<T>(d, s)) {
      // Parses that leave text over are ignored. The post-increment counts every complete parse
      // but lets only the first fill the outputs, so with none they keep the caller's values.
      if (rest.empty() && complete++ == 0) {
        shownBack = platform::show(v);
        // NaN is unequal to itself and -0.0 equals 0.0, so == would be wrong for floating types in
        // both directions; they rely on the comparison of shown text instead.
        if constexpr (std::equality_comparable<T> && !std::is_floating_point_v<T>) {
          equal = v == *static_cast<const T*>(x);
        } else {
          equal = true;
        }
      }
    }
    return complete;
  }
  static std::string readShown(const std::string& s) { return platform::show(platform::read<T>(s)); }
  static constexpr RoundTripOps ops{&showAt, &readBack, &readShown};
};

// Shows x at several precedences and reads each form back at that precedence: exactly one
// complete parse, which shows as the same text (so NaN and -0.0 compare too) and, for types
// with ==, equals x.
void roundTripWith(const RoundTripOps& ops, const void* x) {
  const std::string shown = ops.showAt(0, x);
  // These levels lie around the points where Haskell's Show rules add parentheses: a negative
  // number is bare at 6 and wrapped at 7, and an applied constructor is wrapped at 11.
  for (int d : {0, 6, 7, 11}) {
    const std::string s = ops.showAt(d, x);
    std::string back;
    bool equal = false;
    const std::size_t complete = ops.readBack(d, s, x, back, equal);
    // Zero parses means the form cannot be read, and more than one means it is ambiguous. The
    // assertion leaves this function only, so later values are still tested, and the checks below
    // never look at an unfilled result.
    ASSERT_EQ(complete, 1u) << s << " at " << d;
    // The value read back is shown without a precedence, so it is compared with the form at 0 and
    // not with s, which may have parentheses.
    EXPECT_EQ(back, shown) << s;
    EXPECT_TRUE(equal) << s;
  }
  // With white space around it, through read.
  const std::string padded = "  " + shown + " \n";
  EXPECT_EQ(ops.readShown(padded), shown) << padded;
}

template <class T>
void roundTrip(const T& x) {
  roundTripWith(RoundTripOpsOf<T>::ops, &x);
}

// The fold runs the values from left to right, each with the table of its own type, so one call
// can mix types.
template <class... Ts>
void roundTripAll(const Ts&... xs) {
  (roundTrip(xs), ...);
}

TEST(RoundTrip, Integers) {
  // The lowest signed values matter because their magnitude does not fit the type: 128 is no
  // int8_t, so a reader that converted the digits before applying the sign would fail on -128.
  roundTripAll(std::int8_t{-128}, std::int8_t{127}, std::uint8_t{255}, std::int16_t{-32768}, std::uint16_t{65535},
               std::int32_t{-1}, std::uint32_t{4000000000u}, std::numeric_limits<std::int64_t>::min(),
               std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::uint64_t>::max(), std::int64_t{0},
               std::numeric_limits<platform::Int128>::min(), ~platform::UInt128{0});
  // These go past 64 bits on both sides of zero; the last Natural is 2^128, one more than the
  // largest UInt128 above.
  roundTripAll(Integer(0), Integer(-5), Integer::fromString("-123456789012345678901234567890"),
               Integer::fromString("98765432109876543210987654321098765432109876543210"), Natural(0),
               Natural::fromString("340282366920938463463374607431768211456"));
}

TEST(RoundTrip, Floating) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The pairs 0.1 and 0.01, and 9999999.0 and 1.0e7, fall on either side of the limits between
  // plain and exponent notation in Haskell's rules. 5e-324 is the smallest subnormal, and
  // 0.30000000000000004 needs 17 digits to be told from its neighbours.
  for (double x : {0.0, -0.0, 1.0, -1.0, 0.1, 0.01, 1.0e7, 9999999.0, 1.2345678e7, 123.456, -2.5e-10, 5e-324,
                   std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), 0.30000000000000004, nan, inf,
                   -inf, 1.0 / 3.0, 2.0 / 3.0 * 1e100}) {
    roundTrip(x);
  }
  for (float x : {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 16777216.0f, 1e-45f, std::numeric_limits<float>::max(), -1.5f}) {
    roundTrip(x);
  }
  roundTrip(std::numeric_limits<float>::quiet_NaN());
}

TEST(RoundTrip, CharactersAndStrings) {
  // Besides quotes, the backslash and control characters, this takes a lone surrogate and the last
  // code point, which have to survive as single characters.
  for (char32_t c : {U'a', U'\'', U'"', U'\\', U'\n', U'\0', char32_t{0x7F}, char32_t{0xE9}, char32_t{0xD800},
                     char32_t{0x10FFFF}, char32_t{0x1B}, U'1'}) {
    roundTrip(c);
  }
  // A digit after a numeric escape must not be read as part of it: code 1 followed by "23" would
  // otherwise come back as code 123. The literals are split for the same reason in C++, and the
  // explicit length 3 keeps the leading zero bytes.
  roundTripAll(""s, "hello"s, "quote \" and 'single'"s, "\x01" "23"s, "tab\there\\"s, "caf\xC3\xA9 \xF0\x9F\x98\x80" "9"s,
               std::string("\0\0" "1", 3), "\x7F" "7"s);
  roundTripAll(std::u32string(U"\xE9" "1"), std::u32string{char32_t(0xDFFF), U'0'}, std::u32string{});
  roundTripAll(std::vector<char32_t>{U'x', U'\n'}, Text("t\xC3\xA9xt\"1"), Text(""),
               platform::LazyText::fromChunks({Text("ab"), Text("\xC3\xA9" "1")}));
  // Here the elements are bytes, so 0xFF and 0x80 need not form valid UTF-8. In the lazy string
  // the digit 3 starts a new chunk right after byte 0x90, so an escape and the digit following it
  // meet at a chunk border.
  roundTripAll(platform::ByteString(std::string_view("\x00\xFF\x80" "1\"\\", 6)), platform::ByteString(),
               platform::ShortByteString(std::string_view("\xFE" "2")),
               platform::LazyByteString::fromChunks({platform::ByteString(std::string_view("a\x90")), platform::ByteString(std::string_view("3"))}));
}

TEST(RoundTrip, Structures) {
  roundTripAll(true, false, platform::Unit{}, platform::Ordering::LT, platform::Ordering::EQ, platform::Ordering::GT);
  // An empty outer optional and a full one holding an empty inner one must stay distinct. For the
  // nested -0.0, == cannot see the sign, so the shown text has to.
  roundTripAll(std::optional<int>{}, std::optional<int>{-3}, std::optional<std::optional<int>>{std::optional<int>{3}},
               std::optional<std::optional<int>>{std::optional<int>{}}, std::optional<std::optional<std::optional<double>>>{
                   std::optional<std::optional<double>>{std::optional<double>{-0.0}}});
  roundTripAll(Either<int, std::string>(platform::Left(-1)), Either<int, std::string>(platform::Right("r"s)),
               Either<std::optional<int>, Either<int, int>>(platform::Right(Either<int, int>(platform::Left(2)))));
  roundTripAll(std::pair<int, double>{-1, -0.5}, std::tuple<int, std::string, bool>{1, "a", true},
               std::tuple<int, int, int, int, int>{1, -2, 3, -4, 5}, std::pair<std::pair<int, int>, std::vector<int>>{{1, 2}, {3}});
  roundTripAll(std::vector<int>{}, std::vector<int>{1, -2, 3}, std::vector<std::vector<int>>{{}, {-1}},
               std::vector<std::string>{"a", "b\n"}, std::vector<std::optional<int>>{std::nullopt, -7});
  // The first field is the head and the second the rest, so {1, {}} is a single element; nesting
  // puts one such value in the head position of another.
  roundTripAll(NonEmpty<int>{-1, {2, -3}}, NonEmpty<NonEmpty<int>>{NonEmpty<int>{1, {}}, {}},
               std::optional<NonEmpty<int>>{NonEmpty<int>{0, {}}});
  // The arguments include 0 over 5 and a negative denominator, so what is shown and read back is
  // the ratio as stored, not as it was written here.
  roundTripAll(platform::Ratio<std::int64_t>(-3, 4), platform::Ratio<std::int64_t>(0, 5),
               platform::Rational(Integer::fromString("-100000000000000000000000"), Integer(3)),
               std::optional<platform::Rational>{platform::Rational(Integer(1), Integer(2))},
               std::vector<platform::Ratio<std::int64_t>>{platform::Ratio<std::int64_t>(7, -2)});
  roundTripAll(platform::Identity<int>{-1}, platform::Const<std::string, int>{"c"}, platform::Proxy<int>{});
}

TEST(RoundTrip, ZeroDenominatorAndNegativeNaturalAreNoParse) {
  EXPECT_FALSE(platform::readMaybe<platform::Rational>("1 % 0"));
  // The quotient would be 2^63, one more than the largest int64_t, so the text is refused rather
  // than wrapped.
  EXPECT_FALSE(platform::readMaybe<platform::Ratio<std::int64_t>>("(-9223372036854775808) % (-1)"));
  // Reading reduces by the common factor 2 and moves the sign to the numerator, giving -3 over 2.
  EXPECT_EQ(platform::read<platform::Ratio<std::int64_t>>("6 % (-4)"), platform::Ratio<std::int64_t>(-3, 2));
  EXPECT_FALSE(platform::readMaybe<Natural>("-1"));
  // A minus sign alone is no reason to refuse a Natural; only a result below zero is.
  EXPECT_EQ(platform::read<Natural>("-0"), Natural(0));
  EXPECT_EQ(platform::read<Integer>("0x10000000000000000"), Integer::fromString("18446744073709551616"));
  EXPECT_FALSE(platform::readMaybe<Integer>("1e3"));
  // Escapes are decimal and keep only the low byte: 256 becomes 0 and 65 is the letter A. The
  // length 2 is needed because the expected bytes begin with zero.
  EXPECT_EQ(platform::read<platform::ByteString>("\"\\256\\65\""), platform::ByteString(std::string_view("\x00" "A", 2)));
}

}  // namespace
