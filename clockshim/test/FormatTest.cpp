// Invertible formats: combinators, the two failure texts, and the sign and number formats.
// (This file holds the test executable's replacement allocation functions.)
#include <gtest/gtest.h>

#include <FamilyTest/RefusingAllocator.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Format.hpp"
#include "Platform/Error.hpp"

namespace {
using namespace data::format;
using platform::Either;
using platform::Pico;
using platform::Unit;
using Int = std::int64_t;

// The message of a failed parse, or "ok" for a success, so that a parse that unexpectedly succeeds
// shows up as a plain text mismatch.
template <class T>
std::string failure(const Either<std::string, T>& r) {
  return r.isLeft() ? r.fromLeft() : std::string("ok");
}

TEST(Format, UnitAndQuotedFailures) {
  const auto u = pUnit<FormatBrand>();
  EXPECT_EQ(formatParseM(u, "").fromRight(), platform::unit);
  EXPECT_EQ(failure(formatParseM(u, "x")), "no parse of \"x\"");
  // The input is quoted with escapes: a quote or backslash gets a backslash in front, and a line
  // break becomes \n.
  EXPECT_EQ(failure(formatParseM(u, "a\"b")), "no parse of \"a\\\"b\"");
  EXPECT_EQ(failure(formatParseM(u, "a\nb\\")), "no parse of \"a\\nb\\\\\"");
  EXPECT_EQ(formatShow(u, platform::unit), "");
  // Ill-formed UTF-8 is not text.
  EXPECT_THROW(formatParseM(u, "\xC3"), platform::UnicodeException);
}

TEST(Format, LiteralsAndProducts) {
  // With a count of 2 and no sign, reading takes exactly two digits, which is why "9:05" is
  // refused below.
  const auto two = integerFormat<Int>(NoSign, 2);
  // productLeft keeps the number and drops the literal's unit value, so productBoth pairs just the
  // two numbers.
  const auto hhmm = productBoth(productLeft(two, literalFormat(":")), two);
  EXPECT_EQ(formatShow(hhmm, std::pair<Int, Int>(9, 5)), "09:05");
  EXPECT_EQ(formatParseM(hhmm, "09:05").fromRight(), (std::pair<Int, Int>(9, 5)));
  EXPECT_EQ(failure(formatParseM(hhmm, "9:05")), "no parse of \"9:05\"");
  // Blanks are not skipped between the parts of a product; each character of the input has to be
  // matched by some part.
  EXPECT_EQ(failure(formatParseM(hhmm, "09: 05")), "no parse of \"09: 05\"");
  const auto tagged = productRight(literalFormat("T"), two);
  EXPECT_EQ(formatShow(tagged, Int(7)), "T07");
  EXPECT_EQ(formatParseM(tagged, "T07").fromRight(), 7);
  EXPECT_EQ(failure(formatParseM(tagged, "T 07")), "no parse of \"T 07\"");
  // A side that cannot write makes the whole unable to.
  EXPECT_EQ(formatShowM(hhmm, std::pair<Int, Int>(-1, 5)), std::nullopt);
  EXPECT_EQ(formatShowM(productRight(literalFormat("x"), two), Int(-3)), std::nullopt);
}

TEST(Format, SumsAndVoid) {
  using E = Either<Int, std::string>;
  // Reading tries both sides. Digits and "x" cannot be confused, so each input here has a single
  // reading, tagged with the side that took it.
  const auto s = sumEither(integerFormat<Int>(NoSign, 2), casesFormat<std::string>({{"x", "x"}}));
  EXPECT_EQ(formatShow(s, E::left(3)), "03");
  EXPECT_EQ(formatShow(s, E::right("x")), "x");
  EXPECT_EQ(formatParseM(s, "x").fromRight(), E::right("x"));
  EXPECT_EQ(formatParseM(s, "12").fromRight(), E::left(12));
  // Both sides read "12", giving left 12 and right 12. The left side gets no preference; the parse
  // fails as ambiguous.
  const auto both = sumEither(integerFormat<Int>(NoSign, 2), integerFormat<Int>(NoSign, 2));
  EXPECT_EQ(failure(formatParseM(both, "12")), "multiple parses of \"12\"");
  // A format of no values refuses even the empty text, unlike pUnit, which reads it.
  EXPECT_EQ(failure(formatParseM(pVoid<FormatBrand>(), "")), "no parse of \"\"");
}

TEST(Format, SpecialCasesAndOptional) {
  const auto two = integerFormat<Int>(NoSign, 2);
  // This special case affects writing only: 12 becomes "noon", yet "noon" is not read back.
  const auto noon = specialCaseShowFormat<Int>({12, "noon"}, two);
  EXPECT_EQ(formatShow(noon, Int(12)), "noon");
  EXPECT_EQ(formatShow(noon, Int(3)), "03");
  EXPECT_EQ(failure(formatParseM(noon, "noon")), "no parse of \"noon\"");
  // Here the special text is read as well, beside the ordinary one, so both "noon" and "12" give
  // 12.
  const auto noonBoth = specialCaseFormat<Int>({12, "noon"}, two);
  EXPECT_EQ(formatParseM(noonBoth, "noon").fromRight(), 12);
  EXPECT_EQ(formatParseM(noonBoth, "12").fromRight(), 12);
  // Readings are counted, not compared: the special case and the number both yield 12, and that
  // still makes two parses.
  EXPECT_EQ(failure(formatParseM(specialCaseFormat<Int>({12, "12"}, two), "12")), "multiple parses of \"12\"");
  const auto opt = optionalFormat<Int>(0, two);
  EXPECT_EQ(formatShow(opt, Int(0)), "");
  EXPECT_EQ(formatParseM(opt, "").fromRight(), 0);
  EXPECT_EQ(formatParseM(opt, "05").fromRight(), 5);
  // The empty text reads as 0 through the optional and as 7 through the inner table, hence two
  // parses.
  EXPECT_EQ(failure(formatParseM(optionalFormat<Int>(0, casesFormat<Int>({{7, ""}})), "")), "multiple parses of \"\"");
}

TEST(Format, Cases) {
  // The first entry whose text starts the input is taken and later ones are not tried: "a"
  // matches, "b" is left over, and the whole parse fails. A text that begins with another one must
  // therefore come first, as in the next check.
  EXPECT_EQ(failure(formatParseM(casesFormat<Int>({{1, "a"}, {2, "ab"}}), "ab")), "no parse of \"ab\"");
  EXPECT_EQ(formatParseM(casesFormat<Int>({{2, "ab"}, {1, "a"}}), "ab").fromRight(), 2);
  // A value listed twice is written with its first text, while each of its texts can be read.
  const auto same = casesFormat<Int>({{1, "one"}, {1, "uno"}});
  EXPECT_EQ(formatShow(same, Int(1)), "one");
  EXPECT_EQ(formatParseM(same, "uno").fromRight(), 1);
  EXPECT_EQ(formatShowM(same, Int(2)), std::nullopt);
  // A table of a million texts is read in one pass.
  std::vector<std::pair<Int, std::string>> big;
  // The closing ";" keeps any text from being the start of another. Without it "k9" would match
  // the front of "k999999" and leave the rest unread.
  for (Int i = 0; i < 1'000'000; ++i) big.emplace_back(i, "k" + std::to_string(i) + ";");
  const auto many = casesFormat<Int>(std::move(big));
  EXPECT_EQ(formatParseM(many, "k999999;").fromRight(), 999999);
  EXPECT_EQ(formatShow(many, Int(123456)), "k123456;");
  // An empty table can neither write nor read, not even the empty text.
  const auto none = casesFormat<Int>({});
  EXPECT_EQ(formatShowM(none, Int(1)), std::nullopt);
  EXPECT_EQ(failure(formatParseM(none, "")), "no parse of \"\"");
}

TEST(Format, RestrictingAndMapping) {
  // Both bounds belong to the range, and the restriction holds in both directions: the loops below
  // try each bound and its outer neighbour.
  const auto month = clipFormat<Int>({1, 12}, integerFormat<Int>(NoSign, 2));
  for (Int ok : {1, 12}) {
    EXPECT_TRUE(formatShowM(month, ok).has_value()) << ok;
    EXPECT_EQ(formatParseM(month, formatShow(integerFormat<Int>(NoSign, 2), ok)).fromRight(), ok);
  }
  for (Int bad : {0, 13}) {
    EXPECT_EQ(formatShowM(month, bad), std::nullopt) << bad;
    // The month format cannot write 0 or 13, so the unrestricted number format supplies the texts
    // "00" and "13" to be refused.
    EXPECT_TRUE(formatParseM(month, formatShow(integerFormat<Int>(NoSign, 2), bad)).isLeft()) << bad;
  }
  // Caught by hand because the message and the call stack are examined too. formatShow throws
  // where formatShowM would return nothing.
  try {
    formatShow(month, Int(13));
    ADD_FAILURE() << "no error";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "formatShow: bad value");
    // A fatal assertion, so that entries()[0] is not touched when the stack is empty.
    ASSERT_EQ(e.callStack().entries().size(), 1u);
    EXPECT_EQ(e.callStack().entries()[0].module, "Data.Format");
  }
  const auto even = filterFormat([](Int x) { return x % 2 == 0; }, integerFormat<Int>(NoSign, 2));
  EXPECT_EQ(formatShowM(even, Int(3)), std::nullopt);
  EXPECT_EQ(formatParseM(even, "04").fromRight(), 4);
  EXPECT_TRUE(formatParseM(even, "05").isLeft());
  // The first function is applied after reading and the second before writing: "08" gives 8 and
  // then 4, and 3 gives 6 and then "06". An empty result from either refuses the value, as for the
  // odd 7 or for 60, which is not below 50.
  const auto halves = mapMFormat([](Int x) -> std::optional<Int> { return x % 2 == 0 ? std::optional<Int>(x / 2) : std::nullopt; },
                                 [](Int h) -> std::optional<Int> { return h < 50 ? std::optional<Int>(h * 2) : std::nullopt; },
                                 integerFormat<Int>(NoSign, 2));
  EXPECT_EQ(formatShow(halves, Int(3)), "06");
  EXPECT_EQ(formatShowM(halves, Int(60)), std::nullopt);
  EXPECT_EQ(formatParseM(halves, "08").fromRight(), 4);
  EXPECT_TRUE(formatParseM(halves, "07").isLeft());
  // Enumerators map to their positions from 0, so LT is "0" and GT is "2".
  const auto order = enumMap<platform::Ordering>(integerFormat<Int>(NoSign, 1));
  EXPECT_EQ(formatShow(order, platform::Ordering::GT), "2");
  EXPECT_EQ(formatParseM(order, "0").fromRight(), platform::Ordering::LT);
  // The functions come in the same order as for mapMFormat, but cannot refuse: writing 10
  // subtracts 1 and gives "09", and reading adds it back.
  const auto plusOne = isoMap([](Int x) { return x + 1; }, [](Int x) { return x - 1; }, integerFormat<Int>(NoSign, 2));
  EXPECT_EQ(formatShow(plusOne, Int(10)), "09");
  EXPECT_EQ(formatParseM(plusOne, "09").fromRight(), 10);
}

// Combining formats used to capture each part's writer by value, so a format combined onto a
// combination copied every writer beneath it: n nested combinations made O(n^2) copies.
TEST(Format, NestedCombinationsShareTheirPartsWriters) {
  // A writer that counts its own copies. Declaring the copy constructor suppresses the implicit
  // move constructor, so moves are counted as copies too. The counter is only pointed to and has
  // to outlive every format holding a Mark.
  struct Mark {
    std::size_t* copies;
    explicit Mark(std::size_t* c) : copies(c) {}
    Mark(const Mark& o) : copies(o.copies) { ++*copies; }
    std::optional<std::string> operator()(const Unit&) const { return std::string("."); }
  };
  const auto copiesFor = [](int n) {
    // Declared before the formats so that it is destroyed after them.
    std::size_t copies = 0;
    Format<Unit> left = pUnit<FormatBrand>(), right = left;
    Format<std::pair<Unit, Unit>> both = productBoth(left, right);
    for (int i = 0; i < n; ++i) {
      // Pairs the counting writer with the literal's ordinary reader, so the format can still be
      // parsed.
      const Format<Unit> mark = MkFormat<Unit>(Mark(&copies), literalFormat(".").formatReadP);
      left = productLeft(left, mark);
      right = mapMFormat([](Unit u) { return std::optional<Unit>(u); }, [](const Unit& u) { return std::optional<Unit>(u); },
                         filterFormat([](const Unit&) { return true; }, productRight(mark, right)));
      // Rebuilt in every round on the growing parts, so a combination that copied its parts'
      // writers would add a number of copies proportional to the depth each time.
      both = isoMap([](std::pair<Unit, Unit> p) { return p; }, [](const std::pair<Unit, Unit>& p) { return p; },
                    productBoth(left, right));
    }
    // Each side holds n marks, so the pair writes 2n dots.
    EXPECT_EQ(formatShow(both, std::pair<Unit, Unit>()), std::string(2 * static_cast<std::size_t>(n), '.'));
    EXPECT_TRUE(formatParseM(left, std::string(static_cast<std::size_t>(n), '.')).isRight());
    return copies;
  };
  const std::size_t small = copiesFor(100), large = copiesFor(200);
  // Twice the layers may cost at most twice the copies, plus a small constant. Quadratic growth
  // would give about four times as many.
  EXPECT_LE(large, 2 * small + 8);
}

// Writing productRight onto a format copied the text written beneath at every layer: the bytes
// allocated while writing n layers grew as n^2.
TEST(Format, WritingNestedProductsAllocatesLinearly) {
  const auto bytesFor = [](int n) {
    const Format<Unit> dot = literalFormat(".");
    Format<Int> f = integerFormat<Int>(NoSign, std::nullopt);
    for (int i = 0; i < n; ++i) f = productLeft(productRight(dot, f), dot);
    // Read after the format is built, so that building it is left out. The expected string made
    // inside the check is counted, but it grows only linearly.
    const std::int64_t before = family_test::allocatedBytes;
    EXPECT_EQ(formatShowM(f, Int(7)), std::string(static_cast<std::size_t>(n), '.') + "7" + std::string(static_cast<std::size_t>(n), '.'));
    return family_test::allocatedBytes - before;
  };
  const std::int64_t small = bytesFor(1'000), large = bytesFor(2'000);
  // Doubling the layers may at most double the bytes, with 4096 to spare for fixed costs; copying
  // the inner text at each layer would come near fourfold.
  EXPECT_LE(large, 2 * small + 4096) << small << " " << large;
}

TEST(NumberFormat, Writing) {
  struct Case {
    SignOption sign;
    std::optional<Int> count;
    Int value;
    std::optional<std::string> text;
  };
  // When writing, the count is a minimum of digits that excludes the sign: 12345 stays whole at 4,
  // and -7 becomes "-0007". PosNegSign gives zero a "+", and NoSign cannot write a negative number
  // at all.
  for (const Case& c : {Case{NegSign, 4, 7, "0007"}, Case{NegSign, 4, -7, "-0007"}, Case{NegSign, 4, 12345, "12345"},
                        Case{PosNegSign, 2, 0, "+00"}, Case{PosNegSign, 2, 5, "+05"}, Case{PosNegSign, 2, -5, "-05"},
                        Case{NoSign, 2, -1, std::nullopt}, Case{NoSign, std::nullopt, 42, "42"}, Case{NoSign, 0, 7, "7"}})
    EXPECT_EQ(formatShowM(integerFormat<Int>(c.sign, c.count), c.value), c.text) << c.value;
  EXPECT_EQ(showNumber(NegSign, 2, platform::Integer::fromString("-123456789012345678901")), "-123456789012345678901");
  const Pico p525 = Pico::fromPicoseconds(platform::Integer(5'250'000'000'000));
  // The count pads only the digits before the point, so 5.25 becomes "05.25"; a whole number loses
  // its point and decimals.
  EXPECT_EQ(formatShow(decimalFormat<Pico>(NoSign, 2), p525), "05.25");
  EXPECT_EQ(formatShow(decimalFormat<Pico>(NoSign, 2), Pico::fromSeconds(5)), "05");
  EXPECT_EQ(showNumber(NegSign, 3, 2.5), "002.5");
  EXPECT_EQ(showNumber(PosNegSign, std::nullopt, 2.0), "+2");
  // Zeros are dropped from the end, and then a point that stands alone goes too: ".000" becomes
  // "." and then empty. A point after a digit stays, so "5.0" gives "5.".
  for (auto [in, out] : {std::pair<const char*, const char*>{".500", ".5"}, {".000", ""}, {".", ""}, {"", ""}, {"5.0", "5."},
                         {".05", ".05"}})
    EXPECT_EQ(trimTrailing(in), out) << in;
}

TEST(NumberFormat, Reading) {
  struct Case {
    SignOption sign;
    std::optional<Int> count;
    const char* input;
    std::optional<Int> value;
  };
  // When reading, the count is exact, not a minimum: with 2, both "7" and "123" are refused.
  // PosNegSign insists on a sign, NegSign accepts only a minus, and a count of 0 does not let the
  // empty text through.
  for (const Case& c : {Case{PosNegSign, 2, "05", std::nullopt}, Case{PosNegSign, 2, "+05", 5}, Case{PosNegSign, 2, "-05", -5},
                        Case{NoSign, 2, "-01", std::nullopt}, Case{NegSign, std::nullopt, "-0", 0},
                        Case{NegSign, 2, "-07", -7}, Case{NegSign, 2, "7", std::nullopt}, Case{NegSign, 2, "123", std::nullopt},
                        Case{NoSign, std::nullopt, "123", 123}, Case{NoSign, 0, "", std::nullopt}}) {
    const auto r = formatParseM(integerFormat<Int>(c.sign, c.count), c.input);
    if (c.value) EXPECT_EQ(r.fromRight(), *c.value) << c.input;
    else EXPECT_TRUE(r.isLeft()) << c.input;
  }
  // Every length of a digit run is offered; only the whole one survives.
  const auto readings = platform::readPToS(formatReadP(integerFormat<Int>(NoSign, std::nullopt)), "123");
  // The readings run from the shortest to the longest; the count is asserted first because the
  // checks below index into the list.
  ASSERT_EQ(readings.size(), 3u);
  EXPECT_EQ(readings[0], (std::pair<Int, std::string>(1, "23")));
  EXPECT_EQ(readings[2], (std::pair<Int, std::string>(123, "")));
  // "123" splits as 1 and 23 or as 12 and 3, and both use up the input, so two adjacent numbers
  // without a fixed count are ambiguous.
  const auto twoNumbers = productBoth(integerFormat<Int>(NoSign, std::nullopt), integerFormat<Int>(NoSign, std::nullopt));
  EXPECT_EQ(failure(formatParseM(twoNumbers, "123")), "multiple parses of \"123\"");

  const auto dec = decimalFormat<Pico>(NoSign, 2);
  const Pico p525 = Pico::fromPicoseconds(platform::Integer(5'250'000'000'000));
  EXPECT_EQ(formatParseM(dec, "05.25").fromRight(), p525);
  // A comma is read like a point, though writing uses the point.
  EXPECT_EQ(formatParseM(dec, "05,25").fromRight(), p525);
  EXPECT_EQ(formatParseM(dec, "05").fromRight(), Pico::fromSeconds(5));
  // A separator needs at least one digit after it, while leaving out the whole decimal part is
  // fine.
  EXPECT_EQ(failure(formatParseM(dec, "05.")), "no parse of \"05.\"");
  EXPECT_EQ(failure(formatParseM(dec, "5.25")), "no parse of \"5.25\"");
  EXPECT_EQ(formatParseM(decimalFormat<double>(NegSign, std::nullopt), "-2.5").fromRight(), -2.5);
  // A decimal part for a type that reads only integers, and a text without integer digits,
  // are refused when read.
  EXPECT_TRUE(formatParseM(decimalFormat<Int>(NoSign, std::nullopt), "1.5").isLeft());
  EXPECT_TRUE(formatParseM(decimalFormat<Pico>(NoSign, 0), ".5").isLeft());
}

TEST(SignFormat, Tables) {
  // The table covers the signs 1, 0 and -1, not numbers in general, so 2 has no text. 1 and 0
  // share "+", which reads back as 1.
  const auto m = mandatorySignFormat<Int>();
  EXPECT_EQ(formatShowM(m, Int(1)), "+");
  EXPECT_EQ(formatShowM(m, Int(0)), "+");
  EXPECT_EQ(formatShowM(m, Int(-1)), "-");
  EXPECT_EQ(formatShowM(m, Int(2)), std::nullopt);
  EXPECT_EQ(formatParseM(m, "+").fromRight(), 1);
  EXPECT_EQ(formatParseM(m, "-").fromRight(), -1);
  EXPECT_TRUE(formatParseM(m, "").isLeft());
  const auto o = optionalSignFormat<Int>();
  // 1 and 0 share the empty text here, so a written 0 reads back as 1.
  EXPECT_EQ(formatShowM(o, Int(1)), "");
  EXPECT_EQ(formatShowM(o, Int(0)), "");
  EXPECT_EQ(formatShowM(o, Int(-1)), "-");
  EXPECT_EQ(formatShowM(o, Int(5)), std::nullopt);
  // The first entry reads the empty text, so the later ones are never tried.
  EXPECT_EQ(formatParseM(o, "").fromRight(), 1);
  EXPECT_TRUE(formatParseM(o, "-").isLeft());
}

}  // namespace
