/*
 * Classifies code points and maps their case, with ICU supplying the data beyond ASCII. The range
 * predicates compare the result of generalCategory with a run of enumerators, so they depend on
 * the declaration order of GeneralCategory: reordering it can change their answers without a
 * compile error. Values above 0x10FFFF count as unassigned and are returned unchanged by the case
 * mappings.
 */
#include "Platform/Unicode.hpp"

#include <unicode/uchar.h>

namespace platform {

namespace {

constexpr char32_t maxCodePoint = 0x10FFFF;

// Maps by name, so the order that the range tests rely on is independent of ICU's numbering; ICU's
// unassigned value reaches the default.
GeneralCategory fromIcu(std::int8_t t) noexcept {
  using G = GeneralCategory;
  switch (t) {
    case U_UPPERCASE_LETTER: return G::UppercaseLetter;
    case U_LOWERCASE_LETTER: return G::LowercaseLetter;
    case U_TITLECASE_LETTER: return G::TitlecaseLetter;
    case U_MODIFIER_LETTER: return G::ModifierLetter;
    case U_OTHER_LETTER: return G::OtherLetter;
    case U_NON_SPACING_MARK: return G::NonSpacingMark;
    case U_COMBINING_SPACING_MARK: return G::SpacingCombiningMark;
    case U_ENCLOSING_MARK: return G::EnclosingMark;
    case U_DECIMAL_DIGIT_NUMBER: return G::DecimalNumber;
    case U_LETTER_NUMBER: return G::LetterNumber;
    case U_OTHER_NUMBER: return G::OtherNumber;
    case U_CONNECTOR_PUNCTUATION: return G::ConnectorPunctuation;
    case U_DASH_PUNCTUATION: return G::DashPunctuation;
    case U_START_PUNCTUATION: return G::OpenPunctuation;
    case U_END_PUNCTUATION: return G::ClosePunctuation;
    case U_INITIAL_PUNCTUATION: return G::InitialQuote;
    case U_FINAL_PUNCTUATION: return G::FinalQuote;
    case U_OTHER_PUNCTUATION: return G::OtherPunctuation;
    case U_MATH_SYMBOL: return G::MathSymbol;
    case U_CURRENCY_SYMBOL: return G::CurrencySymbol;
    case U_MODIFIER_SYMBOL: return G::ModifierSymbol;
    case U_OTHER_SYMBOL: return G::OtherSymbol;
    case U_SPACE_SEPARATOR: return G::Space;
    case U_LINE_SEPARATOR: return G::LineSeparator;
    case U_PARAGRAPH_SEPARATOR: return G::ParagraphSeparator;
    case U_CONTROL_CHAR: return G::Control;
    case U_FORMAT_CHAR: return G::Format;
    case U_SURROGATE: return G::Surrogate;
    case U_PRIVATE_USE_CHAR: return G::PrivateUse;
    default: return G::NotAssigned;
  }
}

bool inRange(GeneralCategory g, GeneralCategory lo, GeneralCategory hi) noexcept { return g >= lo && g <= hi; }

}  // namespace

GeneralCategory generalCategory(char32_t c) noexcept {
  // Checked before the cast, since UChar32 is signed and a value from 0x80000000 up would turn
  // negative.
  if (c > maxCodePoint) return GeneralCategory::NotAssigned;
  return fromIcu(u_charType(static_cast<UChar32>(c)));
}

namespace unicodedetail {
bool isSpaceSeparator(char32_t c) noexcept {
  return c <= maxCodePoint && u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}
}  // namespace unicodedetail

bool isPrint(char32_t c) noexcept {
  if (c < 0x80) return c >= 0x20 && c < 0x7F;
  // Relies on the printable categories being declared no later than Space; the no-break space
  // U+00A0 is a space separator and so prints.
  return generalCategory(c) <= GeneralCategory::Space;
}

bool isAlpha(char32_t c) noexcept {
  // Setting bit 0x20 folds upper case onto lower: A (0x41) becomes 0x61, while @ (0x40) becomes
  // 0x60 and stays outside.
  if (c < 0x80) return (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
  return generalCategory(c) <= GeneralCategory::OtherLetter;
}

bool isAlphaNum(char32_t c) noexcept {
  if (c < 0x80) return isAlpha(c) || isDigit(c);
  const auto g = generalCategory(c);
  // Marks are left out, so the combining accent U+0301 is rejected, while letter numbers and
  // fractions such as U+00BD are accepted.
  return g <= GeneralCategory::OtherLetter || inRange(g, GeneralCategory::DecimalNumber, GeneralCategory::OtherNumber);
}

bool isUpper(char32_t c) noexcept {
  if (c < 0x80) return c >= U'A' && c <= U'Z';
  const auto g = generalCategory(c);
  // Title case counts as upper, so U+01C5 passes although toUpper still changes it to U+01C4.
  return g == GeneralCategory::UppercaseLetter || g == GeneralCategory::TitlecaseLetter;
}

bool isLower(char32_t c) noexcept {
  if (c < 0x80) return c >= U'a' && c <= U'z';
  // Tests the category alone, so a modifier letter such as U+02B0 is not lower case here.
  return generalCategory(c) == GeneralCategory::LowercaseLetter;
}

bool isMark(char32_t c) noexcept {
  return inRange(generalCategory(c), GeneralCategory::NonSpacingMark, GeneralCategory::EnclosingMark);
}
bool isNumber(char32_t c) noexcept {
  return inRange(generalCategory(c), GeneralCategory::DecimalNumber, GeneralCategory::OtherNumber);
}
bool isPunctuation(char32_t c) noexcept {
  return inRange(generalCategory(c), GeneralCategory::ConnectorPunctuation, GeneralCategory::OtherPunctuation);
}
bool isSymbol(char32_t c) noexcept {
  return inRange(generalCategory(c), GeneralCategory::MathSymbol, GeneralCategory::OtherSymbol);
}
bool isSeparator(char32_t c) noexcept {
  // Tab and newline are control characters by category, so they fail here and pass isControl.
  return inRange(generalCategory(c), GeneralCategory::Space, GeneralCategory::ParagraphSeparator);
}
bool isControl(char32_t c) noexcept { return generalCategory(c) == GeneralCategory::Control; }

char32_t toUpper(char32_t c) noexcept {
  if (c < 0x80) return c >= U'a' && c <= U'z' ? c - 0x20 : c;
  if (c > maxCodePoint) return c;
  // This mapping yields a single code point and cannot expand: U+00DF, whose full upper case is
  // SS, comes back unchanged.
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}
char32_t toLower(char32_t c) noexcept {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
  if (c > maxCodePoint) return c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}
char32_t toTitle(char32_t c) noexcept {
  // ASCII letters have the same title and upper case. The two differ for U+01C6, which gives
  // U+01C5 here and U+01C4 in toUpper.
  if (c < 0x80) return toUpper(c);
  if (c > maxCodePoint) return c;
  return static_cast<char32_t>(u_totitle(static_cast<UChar32>(c)));
}

}  // namespace platform
