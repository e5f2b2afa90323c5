#pragma once
// Unicode character properties. Categories and case mappings come from ICU; values above
// U+10FFFF are unassigned and map to themselves.
#include "Platform/Cxx20.hpp"

#include <cstdint>

namespace platform {

// The general category of a code point, in the standard order.
enum class GeneralCategory : std::uint8_t {
  UppercaseLetter,       // Lu
  LowercaseLetter,       // Ll
  TitlecaseLetter,       // Lt
  ModifierLetter,        // Lm
  OtherLetter,           // Lo
  NonSpacingMark,        // Mn
  SpacingCombiningMark,  // Mc
  EnclosingMark,         // Me
  DecimalNumber,         // Nd
  LetterNumber,          // Nl
  OtherNumber,           // No
  ConnectorPunctuation,  // Pc
  DashPunctuation,       // Pd
  OpenPunctuation,       // Ps
  ClosePunctuation,      // Pe
  InitialQuote,          // Pi
  FinalQuote,            // Pf
  OtherPunctuation,      // Po
  MathSymbol,            // Sm
  CurrencySymbol,        // Sc
  ModifierSymbol,        // Sk
  OtherSymbol,           // So
  Space,                 // Zs
  LineSeparator,         // Zl
  ParagraphSeparator,    // Zp
  Control,               // Cc
  Format,                // Cf
  Surrogate,             // Cs
  PrivateUse,            // Co
  NotAssigned,           // Cn
};

GeneralCategory generalCategory(char32_t c) noexcept;

namespace unicodedetail {
bool isSpaceSeparator(char32_t c) noexcept;
}

// White space: the space separators (category Zs) and the controls U+0009 to U+000D. Line
// and paragraph separators, U+0085 and U+200B are not white space.
inline bool isSpace(char32_t c) noexcept {
  if (c < 0x80) return c == U' ' || (c >= 0x09 && c <= 0x0D);
  if (c == 0xA0) return true;
  if (c < 0x1680) return false;
  return unicodedetail::isSpaceSeparator(c);
}

// Letters, marks, numbers, punctuation, symbols and the space separators.
bool isPrint(char32_t c) noexcept;
// Letters: the categories Lu, Ll, Lt, Lm and Lo.
bool isAlpha(char32_t c) noexcept;
// Letters and numbers (categories L* and N*).
bool isAlphaNum(char32_t c) noexcept;
// Upper-case or title-case letters (Lu, Lt).
bool isUpper(char32_t c) noexcept;
// Lower-case letters (Ll).
bool isLower(char32_t c) noexcept;
// Marks (Mn, Mc, Me).
bool isMark(char32_t c) noexcept;
// Numbers (Nd, Nl, No).
bool isNumber(char32_t c) noexcept;
// Punctuation (Pc through Po).
bool isPunctuation(char32_t c) noexcept;
// Symbols (Sm, Sc, Sk, So).
bool isSymbol(char32_t c) noexcept;
// Separators (Zs, Zl, Zp).
bool isSeparator(char32_t c) noexcept;
// Control characters (Cc).
bool isControl(char32_t c) noexcept;

// The ASCII digits 0-9, hexadecimal and octal digits.
constexpr bool isDigit(char32_t c) noexcept { return c >= U'0' && c <= U'9'; }
constexpr bool isOctDigit(char32_t c) noexcept { return c >= U'0' && c <= U'7'; }
constexpr bool isHexDigit(char32_t c) noexcept {
  return isDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
constexpr bool isAscii(char32_t c) noexcept { return c < 0x80; }
constexpr bool isLatin1(char32_t c) noexcept { return c < 0x100; }

// Simple (one-to-one) case mappings; characters without a mapping map to themselves.
char32_t toUpper(char32_t c) noexcept;
char32_t toLower(char32_t c) noexcept;
char32_t toTitle(char32_t c) noexcept;

}  // namespace platform
