// Bounded conversions to fixed-width integers and floats, conversion from floats,
// floatingOrInteger, and reading scientific notation.
#include <cmath>
#include <cstdint>
#include <limits>

#include "Platform/Read.hpp"
#include "Platform/Show.hpp"
#include "Support.hpp"

using namespace scitest;
namespace sc = data::scientific;

namespace {
// A constructor with a Scientific field and then an enumeration field, whose constructors
// look like the exponent of a number.
enum class Ex { E5, Ex };
// Where the number stops decides what text the second field gets, since the fields may stand side
// by side as in "P 1E5".
struct P {
  Scientific s;
  Ex e;
};
}  // namespace
template <>
struct platform::ReadInstance<Ex> {
  // Both constructors begin with E, as an exponent can, so the text E5 may be either the end of a
  // number or a whole value of this type.
  static ReadPrec<Ex> readPrec() {
    return parens(readConstructor<Ex>("E5", [] { return Ex::E5; }) | readConstructor<Ex>("Ex", [] { return Ex::Ex; }));
  }
};
template <>
struct platform::ReadInstance<P> {
  // Reads the number first and the enumeration from whatever text the number left over. The
  // surrounding parens is what admits a case such as "(P 2e5 E5)".
  static ReadPrec<P> readPrec() {
    return parens(readConstructor<P, Scientific, Ex>("P", [](Scientific s, Ex e) { return P{std::move(s), e}; }));
  }
};

// Sets values at a type's limit against neighbours one step outside. For int8_t, 127 and -128
// convert while 128 and -129 give nullopt, so a value out of range is refused and doesn't wrap.
TEST(BoundedInteger, AtTheTypeLimits) {
  EXPECT_EQ(sc::toBoundedInteger<std::int8_t>(S(127, 0)), std::optional<std::int8_t>(127));
  EXPECT_EQ(sc::toBoundedInteger<std::int8_t>(S(128, 0)), std::nullopt);
  EXPECT_EQ(sc::toBoundedInteger<std::int8_t>(S(-128, 0)), std::optional<std::int8_t>(-128));
  EXPECT_EQ(sc::toBoundedInteger<std::int8_t>(S(-129, 0)), std::nullopt);
  EXPECT_EQ(sc::toBoundedInteger<std::uint8_t>(S(255, 0)), std::optional<std::uint8_t>(255));
  EXPECT_EQ(sc::toBoundedInteger<std::uint8_t>(S(256, 0)), std::nullopt);
  EXPECT_EQ(sc::toBoundedInteger<std::uint8_t>(S(-1, 0)), std::nullopt);
  EXPECT_EQ(sc::toBoundedInteger<std::int16_t>(S(-32768, 0)), std::optional<std::int16_t>(-32768));
  EXPECT_EQ(sc::toBoundedInteger<std::uint16_t>(S(65536, 0)), std::nullopt);
  EXPECT_EQ(sc::toBoundedInteger<std::int32_t>(S(2147483647, 0)), std::optional<std::int32_t>(2147483647));
  EXPECT_EQ(sc::toBoundedInteger<std::int32_t>(S(2147483648LL, 0)), std::nullopt);
  // The product is 4294967290, five below the uint32_t maximum: a coefficient that fits easily
  // comes close to the limit once the exponent is applied.
  EXPECT_EQ(sc::toBoundedInteger<std::uint32_t>(S(429496729, 1)), std::optional<std::uint32_t>(4294967290U));
  EXPECT_EQ(sc::toBoundedInteger<std::int64_t>(S(1, 18)), std::optional<std::int64_t>(1'000'000'000'000'000'000));
  // 10^19 is above the int64_t maximum of about 9.22 * 10^18 but below the uint64_t maximum of
  // about 1.84 * 10^19, so the same value is refused here and accepted on the next line.
  EXPECT_EQ(sc::toBoundedInteger<std::int64_t>(S(1, 19)), std::nullopt);
  EXPECT_EQ(sc::toBoundedInteger<std::uint64_t>(S(1, 19)), std::optional<std::uint64_t>(10'000'000'000'000'000'000ULL));
  // The magnitude 2^63 has no positive counterpart in int64_t, so a conversion that took the
  // absolute value in that type and negated it afterwards would overflow.
  EXPECT_EQ(sc::toBoundedInteger<std::int64_t>(S(INT64_MIN, 0)), std::optional<std::int64_t>(INT64_MIN));
  EXPECT_EQ(sc::toBoundedInteger<std::uint64_t>(S(big("18446744073709551615"), 0)), std::optional<std::uint64_t>(UINT64_MAX));
  EXPECT_EQ(sc::toBoundedInteger<std::uint64_t>(S(big("18446744073709551616"), 0)), std::nullopt);
}

// A value converts only if it is whole, whatever the sign of its exponent: 1500e-2 is 15, while
// 15e-1 is 1.5 and gives nullopt. Zero converts with any of the exponents tried.
TEST(BoundedInteger, FractionsZerosAndHugeExponents) {
  EXPECT_EQ(sc::toBoundedInteger<std::int64_t>(S(0, 1000)), std::optional<std::int64_t>(0));
  EXPECT_EQ(sc::toBoundedInteger<std::uint8_t>(S(0, -5)), std::optional<std::uint8_t>(0));
  EXPECT_EQ(sc::toBoundedInteger<std::int64_t>(S(15, -1)), std::nullopt);
  EXPECT_EQ(sc::toBoundedInteger<std::int64_t>(S(1500, -2)), std::optional<std::int64_t>(15));
  EXPECT_EQ(sc::toBoundedInteger<std::int64_t>(S(1, 325)), std::nullopt);
  // 324 is the first exponent past the table of powers, which ends at 10^323.
  EXPECT_EQ(sc::toBoundedInteger<std::int64_t>(S(1, 324)), std::nullopt);
  // 10^INT64_MAX is far too large to be held in memory, so an answer here means that the range was
  // decided without forming the power. The next line asks the same at the negative end.
  EXPECT_EQ(sc::toBoundedInteger<std::int64_t>(S(1, INT64_MAX)), std::nullopt);
  EXPECT_EQ(sc::toBoundedInteger<std::int64_t>(S(1, INT64_MIN)), std::nullopt);
  // The coefficient 10^29 fits no 64-bit type, yet the value is 10: the range applies to the
  // value, not to the coefficient.
  EXPECT_EQ(sc::toBoundedInteger<std::int32_t>(S(big("100000000000000000000000000000"), -28)), std::optional<std::int32_t>(10));
}

// Left and Right tell more than the number does. 1e325 is Left infinity, but 1e309, which also
// overflows a double, is Right infinity; likewise 1e-325 is Left zero and 2e-324 is Right zero.
// Callers can't take Right to mean that the result is finite or nonzero.
TEST(BoundedRealFloat, DoubleAndFloat) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { Scientific s; bool left; double value; };
  // The smallest positive double is about 4.94e-324. 2e-324 is less than half of it and becomes 0;
  // 3e-324 is more than half and rounds up to it, which the literal 5e-324 also denotes.
  // 10000000000e-330 equals 1e-320, so an exponent below -324 doesn't by itself make a value too
  // small.
  const Case doubles[] = {
      {S(0, -1000), false, 0.0},    {S(1, 325), true, inf},      {S(-1, 325), true, -inf},
      {S(1, 309), false, inf},      {S(1, -325), true, 0.0},     {S(-1, -325), true, -0.0},
      {S(15, -1), false, 1.5},      {S(1, -1), false, 0.1},      {S(big("10000000000"), -330), false, 1e-320},
      {S(17976931348623157, 292), false, 1.7976931348623157e308},
      {S(5, -324), false, 5e-324},  {S(2, -324), false, 0.0},    {S(3, -324), false, 5e-324},
  };
  for (const auto& c : doubles) {
    auto r = sc::toBoundedRealFloat<double>(c.s);
    EXPECT_EQ(r.isLeft(), c.left) << rep(c.s);
    // Both sides carry a double, so the number is checked whichever side came back.
    const double v = r.isLeft() ? r.fromLeft() : r.fromRight();
    EXPECT_EQ(v, c.value) << rep(c.s);
    // -0.0 == 0.0 is true, so the comparison above can't tell them apart; without this check,
    // -1e-325 could give +0.0 unnoticed.
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << rep(c.s);
    EXPECT_EQ(sc::toRealFloat<double>(c.s), c.value);
  }
  const float finf = std::numeric_limits<float>::infinity();
  // 1e40 is above the float maximum of about 3.4e38 and still comes back as Right, with infinity
  // as its value; 1e325 is Left for float as it is for double.
  EXPECT_TRUE(sc::toBoundedRealFloat<float>(S(1, 40)).isRight());
  EXPECT_EQ(sc::toRealFloat<float>(S(1, 40)), finf);
  EXPECT_TRUE(sc::toBoundedRealFloat<float>(S(1, 325)).isLeft());
  EXPECT_EQ(sc::toRealFloat<float>(S(1, -50)), 0.0f);
  EXPECT_TRUE(sc::toBoundedRealFloat<float>(S(1, -325)).isLeft());
  // Rounded once to float, not through double: 1 + 2^-24 + 2^-60 is above the halfway point.
  EXPECT_EQ(sc::toRealFloat<float>(S(big("1000000059604644775390625867361737988403547205962240695953369140625"), -66)),
            std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(sc::toRealFloat<float>(S(1, -1)), 0.1f);
}

TEST(FromFloatDigits, ShortestDigits) {
  EXPECT_EQ(rep(sc::fromFloatDigits(0.1)), "1 -1");
  EXPECT_EQ(rep(sc::fromFloatDigits(123.0)), "123 0");
  // Trailing zeros of a whole number move into the exponent: 100.0 is 1 with exponent 2, while
  // 123.0 has none to move and keeps exponent 0.
  EXPECT_EQ(rep(sc::fromFloatDigits(100.0)), "1 2");
  EXPECT_EQ(rep(sc::fromFloatDigits(-2.5)), "-25 -1");
  // An integer coefficient has no negative zero, so the sign is lost.
  EXPECT_EQ(rep(sc::fromFloatDigits(-0.0)), "0 0");
  EXPECT_EQ(rep(sc::fromFloatDigits(1.0e-3)), "1 -3");
  // The digits are the fewest that identify the value in its own type. Widened to double first,
  // 0.1f would need many more, about 0.10000000149.
  EXPECT_EQ(rep(sc::fromFloatDigits(0.1f)), "1 -1");
  EXPECT_EQ(rep(sc::fromFloatDigits(5e-324)), "5 -324");
  EXPECT_EQ(rep(sc::fromFloatDigits(1.7976931348623157e308)), "17976931348623157 292");
  // NaN and the infinities have no digits to give, so the conversion throws.
  EXPECT_THROW(sc::fromFloatDigits(std::numeric_limits<double>::quiet_NaN()), platform::FatalError);
  EXPECT_THROW(sc::fromFloatDigits(-std::numeric_limits<double>::infinity()), platform::FatalError);
  // Round trip through toRealFloat.
  for (double x : {0.1, 1.0 / 3.0, 6.02214076e23, 2.2250738585072014e-308, 4.9e-324, 123456.789})
    EXPECT_EQ(sc::toRealFloat<double>(sc::fromFloatDigits(x)), x);
}

// The exponent as written doesn't decide the side. 150e-1 is 15 and comes back as Right despite
// its negative exponent; 15e-1 is 1.5 and comes back as Left. Zero with exponent -3 counts as an
// integer.
TEST(FloatingOrInteger, ClassifiesByTheNormalForm) {
  auto a = sc::floatingOrInteger<double, std::int64_t>(S(15, -1));
  ASSERT_TRUE(a.isLeft());
  EXPECT_EQ(a.fromLeft(), 1.5);
  auto b = sc::floatingOrInteger<double, std::int64_t>(S(150, -1));
  ASSERT_TRUE(b.isRight());
  EXPECT_EQ(b.fromRight(), 15);
  auto c = sc::floatingOrInteger<double, Integer>(S(3, 2));
  ASSERT_TRUE(c.isRight());
  EXPECT_EQ(c.fromRight(), Integer(300));
  auto d = sc::floatingOrInteger<float, std::int8_t>(S(0, -3));
  ASSERT_TRUE(d.isRight());
  EXPECT_EQ(d.fromRight(), 0);
}

TEST(ScientificP, Alternatives) {
  using Alt = std::pair<std::string, std::string>;  // representation, rest
  // Keeps the parses in the order they are returned, each with its unread text, so the comparison
  // below also fixes that order: first the number without its exponent, then with it. An empty
  // list means that nothing could be read.
  const auto parses = [](std::string_view text) {
    std::vector<Alt> out;
    for (auto& [s, rest] : sc::scientificP(text)) out.emplace_back(rep(s), std::string(rest));
    return out;
  };
  struct Case { const char* text; std::vector<Alt> alts; };
  // Fraction digits lower the exponent and aren't normalised away: 1.50 is 150 with -2, and 1.5e-3
  // is 15 with -1 - 3 = -4. An unfinished exponent, as in 5e+, stays unread. Near the limits the
  // final exponent counts: 2.01e9223372036854775810 is 201 with an exponent ending in 808, one
  // above the maximum, so the coefficient takes one zero and becomes 2010. In the other direction,
  // 100e-9223372036854775810 is two below the minimum and gives up its two zeros to become 1.
  const Case cases[] = {
      {"0", {{"0 0", ""}}},
      {"-0", {{"0 0", ""}}},
      {"007", {{"7 0", ""}}},
      {"+5", {{"5 0", ""}}},
      {"1.50", {{"150 -2", ""}}},
      {"1.000", {{"1000 -3", ""}}},
      {"0.001", {{"1 -3", ""}}},
      {"1e3", {{"1 0", "e3"}, {"1 3", ""}}},
      {"1E3", {{"1 0", "E3"}, {"1 3", ""}}},
      {"1e+3", {{"1 0", "e+3"}, {"1 3", ""}}},
      {"1e-3", {{"1 0", "e-3"}, {"1 -3", ""}}},
      {"1.5e-3", {{"15 -1", "e-3"}, {"15 -4", ""}}},
      {"12.5e-3x", {{"125 -1", "e-3x"}, {"125 -4", "x"}}},
      {"5.", {{"5 0", "."}}},
      {"5e", {{"5 0", "e"}}},
      {"5e+", {{"5 0", "e+"}}},
      {"1.5.3", {{"15 -1", ".3"}}},
      {"5_000", {{"5 0", "_000"}}},
      {"123456789012345678901234567890", {{"123456789012345678901234567890 0", ""}}},
      {"", {}}, {" 1", {}}, {".5", {}}, {"-", {}}, {"+.5", {}}, {"- 5", {}}, {"--5", {}}, {"e5", {}},
      // Exponents beyond 64 bits give no exponent alternative instead of wrapping.
      {"1e9223372036854775807", {{"1 0", "e9223372036854775807"}, {"1 9223372036854775807", ""}}},
      {"1e9223372036854775808", {{"1 0", "e9223372036854775808"}, {"10 9223372036854775807", ""}}},
      {"1e9223372036854785808", {{"1 0", "e9223372036854785808"}}},
      {"0.1e-9223372036854775807", {{"1 -1", "e-9223372036854775807"}, {"1 -9223372036854775808", ""}}},
      {"0.01e-9223372036854775807", {{"1 -2", "e-9223372036854775807"}}},
      {"1e99999999999999999999999", {{"1 0", "e99999999999999999999999"}}},
      // The exponent is taken in full before its range is checked: -2^63 itself is in range.
      {"1e-9223372036854775808", {{"1 0", "e-9223372036854775808"}, {"1 -9223372036854775808", ""}}},
      {"1.0e9223372036854775808", {{"10 -1", "e9223372036854775808"}, {"10 9223372036854775807", ""}}},
      // Below the range, written trailing zeros move into the exponent; other digits do not.
      {"1.0e-9223372036854775808", {{"10 -1", "e-9223372036854775808"}, {"1 -9223372036854775808", ""}}},
      {"100e-9223372036854775810", {{"100 0", "e-9223372036854775810"}, {"1 -9223372036854775808", ""}}},
      {"1.5e-9223372036854775808", {{"15 -1", "e-9223372036854775808"}}},
      // Above it, the coefficient takes an excess of no more than the digits written.
      {"2.01e9223372036854775810", {{"201 -2", "e9223372036854775810"}, {"2010 9223372036854775807", ""}}},
      {"2.01e9223372036854775812", {{"201 -2", "e9223372036854775812"}, {"201000 9223372036854775807", ""}}},
      {"2e9223372036854779905", {{"2 0", "e9223372036854779905"}}},  // 4,098 above: one too many
      {"0.0e-9223372036854775808", {{"0 -1", "e-9223372036854775808"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parses(c.text), c.alts) << c.text;
}

// show of 10e(2^63 - 1) and of 1e(-2^63) gave text that did not read back.
TEST(ReadScientific, ShowReadsBackAtTheExponentLimits) {
  // These sit at the ends of the exponent range, where moving the decimal point leaves int64_t:
  // 123 at INT64_MAX equals 1.23 times 10^(INT64_MAX + 2). Text with one digit before the point
  // then has an exponent that the type can't hold, and reading has to bring it back into range.
  const Scientific values[] = {S(10, INT64_MAX), S(1, INT64_MIN), S(-7, INT64_MIN), S(123, INT64_MAX),
                               S(big("123456789012345678901234567890"), INT64_MIN), S(5, INT64_MAX - 1),
                               S(2010, INT64_MAX), S(-7000, INT64_MAX - 1),
                               S(Integer(255) * platform::pow(Integer(10), 4000), INT64_MAX)};
  for (const Scientific& x : values) {
    const std::string text = platform::show(x);
    auto back = platform::readMaybe<Scientific>(text);
    // Ends the test before an empty optional is dereferenced below.
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, x) << text;
  }
}

TEST(ScientificP, LongInputsReadInOnePass) {
  // A million digits of coefficient and a long exponent: no power of ten is formed.
  std::string digits(1'000'000, '7');
  auto r = sc::scientificP(digits + "e999999999999999");
  // Index 1 holds the reading with the exponent, as the shorter one comes first; the size has to
  // be confirmed before that index is used.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].first.base10Exponent, 999999999999999);
  EXPECT_EQ(r[1].first.coefficient.toString(), digits);
}

TEST(ReadScientific, WholeTextsAndParentheses) {
  // A text counts only if a parse reaches its end, apart from blanks. That is why "1e5" gives one
  // result although its prefix 1 is a number too, and why "1.5x" gives none.
  const auto readRep = [](std::string_view t) -> std::string {
    auto r = platform::readMaybe<Scientific>(t);
    return r ? rep(*r) : "no parse";
  };
  struct Case { const char* text; const char* result; };
  // 1.5e3 is 15 with exponent -1 + 3 = 2. A blank between sign and digits, a missing digit on
  // either side of the point and an unclosed parenthesis are all refused.
  const Case cases[] = {
      {"1.5e3", "15 2"},  {"1e5", "1 5"},        {" ( (2.5) ) ", "25 -1"}, {"-1.5", "-15 -1"},
      {"(-2)", "-2 0"},   {"+5", "5 0"},         {"1e+3", "1 3"},          {"1.5 ", "15 -1"},
      {"1.5x", "no parse"}, {".5", "no parse"},  {"- 5", "no parse"},      {"0x10", "no parse"},
      {"5.", "no parse"}, {"1e", "no parse"},    {"((1)", "no parse"},     {"", "no parse"},
  };
  for (const auto& c : cases) EXPECT_EQ(readRep(c.text), c.result) << c.text;
  // Precedence is ignored: a negative number needs no parentheses at 11.
  auto at11 = platform::readsPrec<Scientific>(11, "-2");
  ASSERT_EQ(at11.size(), 1u);
  EXPECT_EQ(rep(at11[0].first), "-2 0");
  // reads gives every parse of the notation, the shorter ones first, also those that end
  // inside what the lexer takes as one number.
  const auto readsRep = [](std::string_view t) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [v, rest] : platform::reads<Scientific>(t)) out.emplace_back(rep(v), std::string(rest));
    return out;
  };
  using Alts = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(readsRep("1e5"), (Alts{{"1 0", "e5"}, {"1 5", ""}}));
  // Blanks before the number are skipped, those after it stay in the rest. The exponent is -1 for
  // the shorter reading and -1 - 1 = -2 for the longer.
  EXPECT_EQ(readsRep("  -2.5E-1 x"), (Alts{{"-25 -1", "E-1 x"}, {"-25 -2", " x"}}));
  // The shorter reading is dropped inside parentheses: after 1 comes e5, not the closing
  // parenthesis.
  EXPECT_EQ(readsRep("(1e5) y"), (Alts{{"1 5", " y"}}));
  // The blank ends the number, so e5 is left over and not taken as an exponent.
  EXPECT_EQ(readsRep("7 e5"), (Alts{{"7 0", " e5"}}));
  EXPECT_EQ(readsRep("e5"), Alts{});
  // In a list the comma or bracket has to follow the element, so -2.5 with e1 left over fails and
  // the longer reading, -25 with exponent 0, is taken.
  auto list = platform::readMaybe<std::vector<Scientific>>("[1, -2.5e1 ,3]");
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ(rep((*list)[1]), "-25 0");
  EXPECT_EQ(platform::readMaybe<std::vector<Scientific>>("[]")->size(), 0u);
}

// Inside a value, a number read in part leaves the rest of its text to the next field: in
// "P 1E5" the shorter reading, 1, is followed by the constructor E5.
TEST(ReadScientific, APartOfANumberLeavesTheRestToTheNextField) {
  struct Case { const char* text; const char* result; };
  // In "P 1E5" the longer reading uses up the text and leaves nothing for the second field, so
  // only 1 followed by E5 succeeds. "P 1E5 Ex" goes the other way: 1 and E5 would leave Ex unread,
  // so the number has to take the exponent. "P 1e5" fails both ways, because lower-case e5 is no
  // constructor.
  const Case cases[] = {
      {"P 1E5", "1 0 E5"},       {"P 1.5Ex", "15 -1 Ex"}, {"(P 2e5 E5)", "2 5 E5"},
      {"P (1E5) E5", "1 5 E5"},  {"P 1E5 Ex", "1 5 Ex"},
      {"P 1e5", "no parse"},
  };
  for (const auto& c : cases) {
    auto r = platform::readMaybe<P>(c.text);
    EXPECT_EQ(r ? rep(r->s) + (r->e == Ex::E5 ? " E5" : " Ex") : "no parse", c.result) << c.text;
  }
  // Both readings of the number are offered: with E5 read as the exponent, the field after it
  // finds nothing.
  std::vector<std::string> rests;
  // A pair needs a comma after its first part. The reading 1 leaves E5 there and fails, so one
  // result, with nothing left over, is expected.
  for (auto& [v, rest] : platform::reads<std::pair<Scientific, Ex>>("(1E5,E5)")) rests.emplace_back(rest);
  EXPECT_EQ(rests, std::vector<std::string>{""});
}
