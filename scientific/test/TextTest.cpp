// The text forms (formatScientific, Show, both builders), the binary form and hashing.
#include <cstdint>
#include <sstream>

#include "Data/ByteString/Builder/Scientific.hpp"
#include "Data/Text/Lazy/Builder/Scientific.hpp"
#include "Platform/Read.hpp"
#include "Platform/Show.hpp"
#include "Support.hpp"

using namespace scitest;
namespace sc = data::scientific;
using platform::FPFormat;

namespace {

// One rendering request and the text that all three renderers must give; an absent count leaves
// the length to the value's own digits.
struct FormatCase {
  Scientific value;
  FPFormat format;
  std::optional<std::int64_t> decimals;
  std::string text;
};

std::string viaBytes(const FormatCase& c) {
  platform::ByteBuilder b;
  b << data::bytestring::builder::scientific::formatScientificBuilder(c.format, c.decimals, c.value);
  return std::string(b.toByteString().view());
}
std::string viaText(const FormatCase& c) {
  platform::TextBuilder b;
  b << data::text::lazy::builder::scientific::formatScientificBuilder(c.format, c.decimals, c.value);
  return std::string(b.utf8());
}

}  // namespace

TEST(Format, EveryFormWithAndWithoutACount) {
  const auto E = FPFormat::Exponent, F = FPFormat::Fixed, G = FPFormat::Generic;
  const std::optional<std::int64_t> none;
  // For non-zero values Generic uses fixed form from 0.1 up to but not including 10^7, so 9999999
  // stays fixed while 1e7 and 0.09 get an exponent. The form is chosen before rounding: 9999999.5
  // at no decimals prints 10000000. Exponent form keeps at least one decimal, so counts 0 and -4
  // act as 1, and a carry moves the exponent: 9.999 at two decimals becomes 1.00e1. Fixed form
  // sends ties to the even digit (2.5 gives 2), takes a negative count as 0 and keeps the sign of
  // a value rounded away, as in -0.00.
  const FormatCase cases[] = {
      {S(0, 0), G, none, "0.0"},           {S(0, 5), G, none, "0.0"},            {S(0, 0), E, none, "0.0e0"},
      {S(0, 0), E, 3, "0.000e0"},          {S(0, 0), E, 0, "0.0e0"},             {S(0, 0), F, 2, "0.00"},
      {S(0, 0), F, 0, "0"},                {S(1, 7), G, none, "1.0e7"},          {S(25, 6), G, none, "2.5e7"},
      {S(9999999, 0), G, none, "9999999.0"}, {S(100, 0), G, none, "100.0"},      {S(1, -1), G, none, "0.1"},
      {S(9, -2), G, none, "9.0e-2"},       {S(123456, -3), G, 1, "123.5"},       {S(123, -4), G, 2, "1.23e-2"},
      {S(5, 0), E, none, "5.0e0"},         {S(120, -1), E, none, "1.2e1"},       {S(123456, -3), E, none, "1.23456e2"},
      {S(123456, -3), E, 2, "1.23e2"},     {S(9999, -3), E, 2, "1.00e1"},        {S(5, 0), E, 0, "5.0e0"},
      {S(123, 0), E, -4, "1.2e2"},         {S(1000, 0), F, none, "1000.0"},      {S(5, -2), F, none, "0.05"},
      {S(12345, 0), F, 2, "12345.00"},     {S(996, -3), F, 2, "1.00"},           {S(123456, -3), F, -3, "123"},
      {S(5, -1), F, 0, "0"},               {S(15, -1), F, 0, "2"},               {S(25, -1), F, 0, "2"},
      {S(15, -3), F, 2, "0.02"},           {S(25, -3), F, 2, "0.02"},            {S(5, -2), F, 0, "0"},
      {S(-15, -1), G, none, "-1.5"},       {S(-1, -3), F, 2, "-0.00"},           {S(-25, 19), E, none, "-2.5e20"},
      {S(12345, 0), E, none, "1.2345e4"},  {S(7, 0), E, none, "7.0e0"},          {S(1, -3), E, none, "1.0e-3"},
      {S(-5, -1), E, none, "-5.0e-1"},     {S(12, 0), F, none, "12.0"},          {S(1, 20), F, none, "100000000000000000000.0"},
      {S(1, -2), G, none, "1.0e-2"},       {S(1234567, 0), G, none, "1234567.0"}, {S(12345678, 0), G, none, "1.2345678e7"},
      {S(1234, 0), E, 2, "1.23e3"},        {S(9999, 0), E, 1, "1.0e4"},          {S(5, 0), E, -3, "5.0e0"},
      {S(12345678, -4), F, 2, "1234.57"},  {S(1234, -6), F, 3, "0.001"},         {S(96, -3), F, 1, "0.1"},
      {S(5, -2), F, 1, "0.0"},             {S(15, -2), F, 1, "0.2"},             {S(7, -2), F, 0, "0"},
      {S(5, -1), F, 1, "0.5"},             {S(15, -1), F, -2, "2"},              {S(1234, -6), G, 2, "1.23e-3"},
      {S(42, 0), G, 2, "42.00"},           {S(99999995, -1), G, 0, "10000000"},  {S(7, -1), F, 0, "1"},
      {S(15, -1), F, 3, "1.500"},          {S(1, 15), E, none, "1.0e15"},        {S(1, 1'000'000'000'000'000), E, none, "1.0e1000000000000000"},
      {S(1, INT64_MAX), E, none, "1.0e9223372036854775807"}, {S(10, INT64_MAX), E, none, "1.0e9223372036854775808"},
      {S(1, -400), F, 2, "0.00"},          {S(big("123456789012345678901234567890"), -29), G, none, "1.2345678901234567890123456789"},
  };
  // The printed exponent belongs to the first digit, so 10 at exponent INT64_MAX prints 2^63, one
  // more than int64 holds.
  for (const auto& c : cases) {
    EXPECT_EQ(sc::formatScientific(c.format, c.decimals, c.value), c.text) << rep(c.value);
    EXPECT_EQ(viaBytes(c), c.text) << rep(c.value);
    EXPECT_EQ(viaText(c), c.text) << rep(c.value);
  }
  const std::string thousand = sc::formatScientific(F, none, S(1, 1000));
  EXPECT_EQ(thousand, "1" + std::string(1000, '0') + ".0");
  EXPECT_EQ(viaBytes({S(1, 1000), F, none, ""}), thousand);
  EXPECT_EQ(viaText({S(1, 1000), F, none, ""}), thousand);
}

// Fixed form writes a digit for each power of ten, so the length must be refused before the digits
// are made, for either sign of the exponent.
TEST(Format, FixedFormOfAHugeExponentFailsClearly) {
  for (const auto& s : {S(1, 1'000'000'000), S(1, -1'000'000'000), S(1, INT64_MAX)}) {
    EXPECT_THROW(sc::formatScientific(FPFormat::Fixed, std::nullopt, s), sc::ExponentTooLarge);
    EXPECT_THROW(viaBytes({s, FPFormat::Fixed, std::nullopt, ""}), sc::ExponentTooLarge);
    EXPECT_THROW(viaText({s, FPFormat::Fixed, std::nullopt, ""}), sc::ExponentTooLarge);
  }
  // The digit count asks for zeros too, so the limit holds even at exponent 0.
  EXPECT_THROW(sc::formatScientific(FPFormat::Fixed, INT64_MAX, S(1, 0)), sc::ExponentTooLarge);
  // A failed rendering appends nothing to the builder it was run into.
  platform::TextBuilder b;
  // The minus sign of -12 comes ahead of the digits, so a renderer that wrote as it went would
  // leave "x-" behind.
  b.add("x");
  EXPECT_THROW(b << data::text::lazy::builder::scientific::formatScientificBuilder(FPFormat::Exponent, INT64_MAX, S(-12, 0)),
               sc::ExponentTooLarge);
  EXPECT_EQ(b.utf8(), "x");
  try {
    (void)sc::formatScientific(FPFormat::Fixed, std::nullopt, S(1, 1'000'000'000));
    FAIL();
  } catch (const sc::ExponentTooLarge& e) {
    EXPECT_STREQ(e.what(), "Data.Scientific.formatScientific: a run of 1000000000 digits is more than 100000000");
  }
}

// The digits d1 d2 ... and the exponent e stand for 0.d1d2... times 10^e, with trailing zeros
// dropped. For 120 that is 0.12 * 10^3, so {1, 2} and 3, and for 1e-5 it is 0.1 * 10^-4.
TEST(Format, DecimalDigits) {
  const auto digits = [](const Scientific& s) { return sc::toDecimalDigits(s); };
  EXPECT_EQ(digits(S(0, 9)), (std::pair<std::vector<int>, std::int64_t>{{0}, 0}));
  EXPECT_EQ(digits(S(120, 0)), (std::pair<std::vector<int>, std::int64_t>{{1, 2}, 3}));
  EXPECT_EQ(digits(S(1, -5)), (std::pair<std::vector<int>, std::int64_t>{{1}, -4}));
  EXPECT_EQ(digits(S(12, 0)), (std::pair<std::vector<int>, std::int64_t>{{1, 2}, 2}));
  EXPECT_EQ(digits(S(1200, -1)), (std::pair<std::vector<int>, std::int64_t>{{1, 2}, 3}));
  EXPECT_EQ(digits(S(5, -3)), (std::pair<std::vector<int>, std::int64_t>{{5}, -2}));
  EXPECT_THROW(digits(S(-12, 0)), platform::FatalError);
}

// A negative number is put in parentheses once the precedence is above 6; a positive one is left
// bare even at 11, and so are the elements of a list.
TEST(Show, GenericTextWithParenthesesAboveSix) {
  EXPECT_EQ(platform::show(S(-15, -1)), "-1.5");
  const auto at = [](int d, const Scientific& s) {
    std::string out = "|";
    platform::showsPrec(d, s, out);
    return out;
  };
  EXPECT_EQ(at(7, S(-15, -1)), "|(-1.5)");
  EXPECT_EQ(at(6, S(-15, -1)), "|-1.5");
  EXPECT_EQ(at(11, S(15, -1)), "|1.5");
  EXPECT_EQ(platform::show(S(0, -5)), "0.0");
  EXPECT_EQ(platform::show(std::vector<Scientific>{S(15, -1), S(-2, 0)}), "[1.5,-2.0]");
  EXPECT_EQ(platform::show(std::vector<Scientific>{}), "[]");
  // Show and Read agree.
  for (const auto& s : {S(-15, -1), S(1, 30), S(123, -40), S(0, 0)})
    EXPECT_TRUE(platform::read<Scientific>(platform::show(s)) == s);
  std::ostringstream os;
  os << S(25, 6);
  EXPECT_EQ(os.str(), "2.5e7");
}

namespace {

std::vector<std::uint8_t> encoded(const Scientific& s) {
  const platform::ByteString b = platform::encode(s).toStrict();
  return std::vector<std::uint8_t>(b.span().begin(), b.span().end());
}
platform::LazyByteString bytes(std::vector<std::uint8_t> v) {
  return platform::LazyByteString::fromStrict(platform::ByteString::fromVector(std::move(v)));
}

}  // namespace

// A value is written as its coefficient and then its exponent, each as an integer in one of two
// forms. The small form is a 0 tag and four big-endian bytes. The large form is a 1 tag, a sign
// byte (1 or 0xFF), an eight-byte big-endian count and that many magnitude bytes, lowest first.
TEST(Binary, EncodedForms) {
  using V = std::vector<std::uint8_t>;
  EXPECT_EQ(encoded(S(0, 0)), (V{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(encoded(S(-1, 2)), (V{0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 2}));
  EXPECT_EQ(encoded(S(2147483648LL, 0)), (V{1, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x80, 0, 0, 0, 0, 0}));
  // -2^31 still fits in four bytes although 2^31 does not, so the small form is not symmetric.
  EXPECT_EQ(encoded(S(-2147483648LL, 0)), (V{0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(encoded(S(1, 2147483648LL)), (V{0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x80}));
  // The magnitude 2^63 has no positive int64, so the encoder cannot get it by negating the
  // exponent as a signed 64-bit number.
  EXPECT_EQ(encoded(S(1, INT64_MIN)), (V{0, 0, 0, 0, 1, 1, 0xFF, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0x80}));
  // A list is an eight-byte big-endian count followed by its elements with nothing between: 8 + 2
  // * 10 = 28 bytes.
  platform::ByteBuilder list;
  platform::putBinaryList<Scientific>(list, std::vector<Scientific>{S(1, 0), S(2, 0)});
  const auto l = list.toByteString();
  EXPECT_EQ(std::vector<std::uint8_t>(l.span().begin(), l.span().end()),
            (V{0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
  platform::ByteBuilder empty;
  platform::putBinaryList<Scientific>(empty, std::vector<Scientific>{});
  EXPECT_EQ(empty.toByteString().size(), 8u);
}

// The decoder takes more than the encoder writes: a sign byte of 0 reads as negative, an empty
// magnitude is zero, and small numbers may come in the large form.
TEST(Binary, DecodingAcceptsEveryTagAndSign) {
  struct Case { std::vector<std::uint8_t> in; std::string value; };
  const Case cases[] = {
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 0, 0}, "-5 0"},
      {{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "0 0"},
      {{7, 1, 0, 0, 0, 0, 0, 0, 0, 1, 9, 0, 0, 0, 0, 0}, "9 0"},  // any tag but 0 is the large form
      {{0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 9, 3, 0, 0, 0, 0, 0, 0, 0, 0}, "1 3"},  // high zero bytes
  };
  for (const auto& c : cases) {
    // Index 1 of the result is the count of bytes consumed; index 2 is the value, or the message
    // on failure.
    auto r = platform::decodeOrFail<Scientific>(bytes(c.in));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(rep(std::get<2>(r.fromRight())), c.value);
  }
  // Round trips across chunk boundaries.
  for (const auto& s : {S(big("-123456789012345678901234567890"), -7), S(5, INT64_MAX), S(0, INT64_MIN)}) {
    // One byte a chunk puts a boundary inside each multi-byte field, so the decoder has to join
    // fields across chunks.
    std::vector<platform::ByteString> chunks;
    for (std::uint8_t byte : encoded(s)) chunks.push_back(platform::ByteString::singleton(byte));
    auto r = platform::decodeOrFail<Scientific>(platform::LazyByteString::fromChunks(chunks));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(rep(std::get<2>(r.fromRight())), rep(s));
    EXPECT_EQ(std::get<1>(r.fromRight()), static_cast<std::int64_t>(encoded(s).size()));
  }
}

// Input may end before the first tag, inside a small integer or within a magnitude, and one
// message covers all of these. The count is itself input, so it must not set the size of an
// allocation before it is matched against the bytes present.
TEST(Binary, ShortInputFailsWithNotEnoughBytes) {
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {0, 0, 0},
      {},
      {0, 0, 0, 0, 1, 0, 0},
      // Magnitude counts beyond the input, of any size (2^63 and more once failed with a message
      // of their own): they fail having held only the input.
      {1, 1, 0, 0, 0, 0, 0, 0, 0, 4, 1, 2, 3},
      {1, 1, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3},
      {1, 1, 0x80, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3},
      {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3},
      {0, 0, 0, 0, 1, 1, 1, 0x80, 0, 0, 0, 0, 0, 0, 0, 5},  // the exponent's count
  };
  for (const auto& in : inputs) {
    auto r = platform::decodeOrFail<Scientific>(bytes(in));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(std::get<2>(r.fromLeft()), "not enough bytes");
  }
}

// An exponent encoded in more bytes than 64 bits hold used to wrap (2^64 + 5 decoded as 5).
TEST(Binary, ExponentBeyond64BitsFailsInsteadOfWrapping) {
  // 2^63 and -(2^63 + 1) are the first exponents past either end of int64; -2^63 is still
  // accepted, as the round trip of S(0, INT64_MIN) shows.
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 9, 5, 0, 0, 0, 0, 0, 0, 0, 1},           // 2^64 + 5
      {0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0x80},           // 2^63
      {0, 0, 0, 0, 1, 1, 0xFF, 0, 0, 0, 0, 0, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0, 0x80},        // -(2^63 + 1)
  };
  for (const auto& in : inputs) {
    auto r = platform::decodeOrFail<Scientific>(bytes(in));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(std::get<2>(r.fromLeft()), "Scientific exponent out of range");
  }
}

// A magnitude whose byte count fits the input but not Integer's limit used to escape the
// decoder as an ArithException.
TEST(Binary, IntegerBeyondItsLimitIsAFailureValue) {
  // The coefficient 1, then an exponent of 2^29 + 1 magnitude bytes, all present: one shared
  // chunk of 1 MiB repeated.
  const platform::ByteString zeros(std::string(std::size_t(1) << 20, '\0'));
  // Five bytes hold the coefficient 1; then come the exponent's tag, its sign and its eight-byte
  // count, 0x20000001, which makes 15 bytes.
  std::vector<platform::ByteString> chunks{platform::ByteString({0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0x20, 0, 0, 1})};
  // 512 MiB would be one byte short of 2^29 + 1 and fail as missing input, so the 513th chunk is
  // needed to reach the size limit.
  for (int i = 0; i < 513; ++i) chunks.push_back(zeros);
  auto r = platform::decodeOrFail<Scientific>(platform::LazyByteString::fromChunks(chunks));
  ASSERT_TRUE(r.isLeft());
  EXPECT_EQ(std::get<2>(r.fromLeft()), "Integer too large");
  // Position 15 is the end of the count: the size is refused before a magnitude byte is consumed.
  EXPECT_EQ(std::get<1>(r.fromLeft()), 15);
}

// Equal values must hash alike however they are stored, so the hash is taken of the normalised
// pair: the coefficient first, then the exponent as one word.
TEST(Hash, ConsistentWithValueEquality) {
  EXPECT_EQ(platform::hash(S(10, -1)), platform::hash(S(1, 0)));
  EXPECT_EQ(platform::hash(S(100, -2)), platform::hash(S(1, 0)));
  EXPECT_EQ(platform::hash(S(0, 5)), platform::hash(S(0, -7)));
  EXPECT_EQ(platform::hash(S(1, 1'000'000'000'000'000)), platform::hash(S(10, 999'999'999'999'999)));
  EXPECT_NE(platform::hash(S(1, 0)), platform::hash(S(1, 1)));
  const std::int64_t s = 12345;
  EXPECT_EQ(platform::hashWithSalt(s, S(1, 0)), platform::hashWord(platform::hashWord(s, 1), 0));
  EXPECT_EQ(platform::hashWithSalt(s, S(-7, 3)), platform::hashWord(platform::hashWord(s, static_cast<std::uint64_t>(-7)), 3));
  const Integer b = big("123456789012345678901234567891");
  // b ends in 1, so b * 1000 with exponent -3 normalises to b with exponent 0. A coefficient too
  // large for a word goes through Integer's own hash.
  EXPECT_EQ(platform::hashWithSalt(s, S(b * Integer(1000), -3)), platform::hashWord(platform::hashWithSalt(s, b), 0));
  EXPECT_EQ(platform::hash(S(-b, 0)), platform::hashWord(platform::hashWithSalt(platform::defaultSalt, -b), 0));
}
