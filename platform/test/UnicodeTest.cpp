/*
 * Checks the character functions against tables of chosen code points: general categories,
 * predicates and simple case mappings. The tables mix ASCII with other scripts, surrogates,
 * unassigned code points and values above 0x10FFFF, so each group of functions must also give a
 * defined answer for input that is not a character. White space is the exception: it is checked by
 * walking the whole code space, which catches extra members as well as missing ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Unicode.hpp"

namespace {
using namespace platform;
using G = GeneralCategory;

TEST(Unicode, CategoryOrderIsStandard) {
  // The numeric values matter, not just the names. An enumerator added or dropped ahead of one of
  // these four shifts its number and fails here.
  EXPECT_EQ(static_cast<int>(G::UppercaseLetter), 0);
  EXPECT_EQ(static_cast<int>(G::DecimalNumber), 8);
  EXPECT_EQ(static_cast<int>(G::Space), 22);
  EXPECT_EQ(static_cast<int>(G::NotAssigned), 29);
}

TEST(Unicode, GeneralCategoryTable) {
  struct Case { char32_t c; G g; };
  // One code point for each of the 30 categories, then two values above 0x10FFFF, which must come
  // out as NotAssigned and not index past a table.
  const Case cases[] = {
      {U'A', G::UppercaseLetter},      {U'z', G::LowercaseLetter},       {0x01C5, G::TitlecaseLetter},
      {0x02B0, G::ModifierLetter},     {0x05D0, G::OtherLetter},         {0x0301, G::NonSpacingMark},
      {0x0903, G::SpacingCombiningMark}, {0x20DD, G::EnclosingMark},     {U'7', G::DecimalNumber},
      {0x2160, G::LetterNumber},       {0x00B2, G::OtherNumber},         {U'_', G::ConnectorPunctuation},
      {U'-', G::DashPunctuation},      {U'(', G::OpenPunctuation},       {U']', G::ClosePunctuation},
      {0x00AB, G::InitialQuote},       {0x00BB, G::FinalQuote},          {U'!', G::OtherPunctuation},
      {U'+', G::MathSymbol},           {U'$', G::CurrencySymbol},        {U'^', G::ModifierSymbol},
      {0x00A9, G::OtherSymbol},        {U' ', G::Space},                 {0x2028, G::LineSeparator},
      {0x2029, G::ParagraphSeparator}, {U'\n', G::Control},              {0x200B, G::Format},
      {0xD800, G::Surrogate},          {0xE000, G::PrivateUse},          {0x0378, G::NotAssigned},
      {0x110000, G::NotAssigned},      {0xFFFFFFFF, G::NotAssigned},
  };
  // The cast is needed because C++20 deletes stream output of char32_t to a narrow stream.
  for (const auto& c : cases)
    EXPECT_EQ(generalCategory(c.c), c.g) << std::hex << static_cast<std::uint32_t>(c.c);
}

TEST(Unicode, WhiteSpaceIsExactlyZsAndTabToCarriageReturn) {
  std::vector<char32_t> spaces;
  for (char32_t c = 0; c <= 0x10FFFF; ++c)
    if (isSpace(c)) spaces.push_back(c);
  // In ascending order, as the scan finds them. U+0085, U+2028 and U+2029 have the Unicode
  // White_Space property but do not belong here, since outside the control range only category Zs
  // counts.
  const std::vector<char32_t> want = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0, 0x1680, 0x2000, 0x2001, 0x2002,
                                      0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x202F,
                                      0x205F, 0x3000};
  EXPECT_EQ(spaces, want);
  // The low 16 bits of 0x110020 equal those of a plain space, so a lookup that dropped the high
  // bits would wrongly accept it.
  EXPECT_FALSE(isSpace(0x110020));
}

TEST(Unicode, Predicates) {
  // The flags in each row follow this order. Digit means ASCII 0 to 9 only, while alnum also takes
  // numbers of other scripts.
  struct Case { char32_t c; bool print, alpha, alnum, upper, lower, digit; };
  const Case cases[] = {
      {U'a', true, true, true, false, true, false},
      {U'Q', true, true, true, true, false, false},
      {0x01C5, true, true, true, true, false, false},  // title case counts as upper
      {U'5', true, false, true, false, false, true},
      {0x0664, true, false, true, false, false, false},  // Arabic-Indic four: a number, not a digit
      {U' ', true, false, false, false, false, false},
      {0xA0, true, false, false, false, false, false},
      {U'~', true, false, false, false, false, false},
      {0x0301, true, false, false, false, false, false},  // marks print
      {0x00E9, true, true, true, false, true, false},
      {U'\t', false, false, false, false, false, false},
      {0x7F, false, false, false, false, false, false},
      {0x2028, false, false, false, false, false, false},
      {0x200B, false, false, false, false, false, false},
      {0xD800, false, false, false, false, false, false},
      {0xE000, false, false, false, false, false, false},
      {0x0378, false, false, false, false, false, false},
      {0x110000, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    // Names the code point, in decimal, in a failure message; the six checks below do not print it
    // themselves.
    SCOPED_TRACE(static_cast<std::uint32_t>(c.c));
    EXPECT_EQ(isPrint(c.c), c.print);
    EXPECT_EQ(isAlpha(c.c), c.alpha);
    EXPECT_EQ(isAlphaNum(c.c), c.alnum);
    EXPECT_EQ(isUpper(c.c), c.upper);
    EXPECT_EQ(isLower(c.c), c.lower);
    EXPECT_EQ(isDigit(c.c), c.digit);
  }
  EXPECT_TRUE(isHexDigit(U'F'));
  // The first character past the accepted range, as with 8 for octal below.
  EXPECT_FALSE(isHexDigit(U'g'));
  EXPECT_TRUE(isOctDigit(U'7'));
  EXPECT_FALSE(isOctDigit(U'8'));
}

TEST(Unicode, CaseMapping) {
  struct Case { char32_t c, upper, lower; };
  // Mappings are one code point to one code point. Title case 0x1C5 differs from both its upper
  // form 0x1C4 and its lower form 0x1C6, and values without a mapping, including invalid ones,
  // return unchanged.
  const Case cases[] = {
      {U'a', U'A', U'a'},   {U'Z', U'Z', U'z'},       {U'1', U'1', U'1'},
      {0xE9, 0xC9, 0xE9},   {0x3C3, 0x3A3, 0x3C3},    {0x1C5, 0x1C4, 0x1C6},
      {0xDF, 0xDF, 0xDF},   // no one-to-one upper case for sharp s
      {0xD800, 0xD800, 0xD800}, {0x110000, 0x110000, 0x110000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toUpper(c.c), c.upper) << std::hex << static_cast<std::uint32_t>(c.c);
    EXPECT_EQ(toLower(c.c), c.lower) << std::hex << static_cast<std::uint32_t>(c.c);
  }
  // Title case is a mapping of its own: toUpper would give 0x1C4 for this letter pair.
  EXPECT_EQ(toTitle(0x1C6), 0x1C5u);
}

}  // namespace
