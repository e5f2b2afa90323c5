/*
 * Compares the text of the control-sequence builders with literal byte strings, and the numeric
 * parameters of single SGR values with literal lists. Nothing is written to a terminal: a table
 * row pairs a finished result with the one wanted. The first test covers whole sequences,
 * including the filtering of titles and hyperlinks; the second goes one level down, to the numbers
 * that end up between ESC[ and m. A failed row does not stop the rows after it.
 */
#include "System/Console/ANSI.hpp"

#include <gtest/gtest.h>

namespace a = system_::console::ansi;
namespace t = system_::console::ansi::types;
using t::ConsoleLayer;
using t::SGR;

TEST(Codes, Table) {
  struct Case {
    std::string got;
    // Compared through std::string's operator==, so by characters and not by pointer. The literal
    // is read up to its first NUL, so an expected text cannot contain one.
    const char* want;
  };
  // Zero relative moves and scrolls give no text, while zero line moves still return to the first
  // column with ESC[1G. Positions turn from 0-based to 1-based, so (4, 9) becomes 5;10 and -1
  // becomes 0; negative counts pass through unclamped. Literals split as "\x1b" "7" keep the digit
  // out of the hex escape. osc passes its arguments on unfiltered; the title builder filters,
  // keeping the printable "]0;x" but losing ESC, BEL, newline and tab.
  const Case cases[] = {
      {a::cursorUpCode(0), ""},
      {a::cursorDownCode(0), ""},
      {a::cursorForwardCode(0), ""},
      {a::cursorBackwardCode(0), ""},
      {a::scrollPageUpCode(0), ""},
      {a::scrollPageDownCode(0), ""},
      {a::cursorUpCode(1), "\x1b[1A"},
      {a::cursorDownCode(7), "\x1b[7B"},
      {a::cursorForwardCode(-2), "\x1b[-2C"},
      {a::cursorBackwardCode(3), "\x1b[3D"},
      {a::scrollPageUpCode(2), "\x1b[2S"},
      {a::scrollPageDownCode(-1), "\x1b[-1T"},
      {a::cursorDownLineCode(0), "\x1b[1G"},
      {a::cursorUpLineCode(0), "\x1b[1G"},
      {a::cursorUpLineCode(3), "\x1b[3F"},
      {a::cursorDownLineCode(2), "\x1b[2E"},
      {a::setCursorColumnCode(0), "\x1b[1G"},
      {a::setCursorPositionCode(0, 0), "\x1b[1;1H"},
      {a::setCursorPositionCode(4, 9), "\x1b[5;10H"},
      {a::setCursorPositionCode(-1, -1), "\x1b[0;0H"},
      {a::saveCursorCode, "\x1b" "7"},
      {a::restoreCursorCode, "\x1b" "8"},
      {a::reportCursorPositionCode, "\x1b[6n"},
      {a::clearFromCursorToScreenEndCode, "\x1b[0J"},
      {a::clearFromCursorToScreenBeginningCode, "\x1b[1J"},
      {a::clearScreenCode, "\x1b[2J"},
      {a::clearFromCursorToLineEndCode, "\x1b[0K"},
      {a::clearFromCursorToLineBeginningCode, "\x1b[1K"},
      {a::clearLineCode, "\x1b[2K"},
      {a::useAlternateScreenBufferCode, "\x1b[?1049h"},
      {a::useNormalScreenBufferCode, "\x1b[?1049l"},
      {a::hideCursorCode, "\x1b[?25l"},
      {a::showCursorCode, "\x1b[?25h"},
      {a::reportLayerColorCode(ConsoleLayer::Foreground), "\x1b]10;?\x1b\\"},
      {a::reportLayerColorCode(ConsoleLayer::Background), "\x1b]11;?\x1b\\"},
      {a::csi({}, "6n"), "\x1b[6n"},
      {a::csi({1, 2, 3}, "H"), "\x1b[1;2;3H"},
      {a::csi({std::numeric_limits<std::int64_t>::min()}, "X"), "\x1b[-9223372036854775808X"},
      {a::osc("a\x07", "b\x1b"), "\x1b]a\x07;b\x1b\x1b\\"},
      {a::setSGRCode({}), "\x1b[m"},
      {a::setSGRCode({t::Reset{}}), "\x1b[0m"},
      {a::setSGRCode({t::Reset{}, t::SetColor{ConsoleLayer::Foreground, t::ColorIntensity::Vivid, t::Color::Red},
                      t::SetConsoleIntensity{t::ConsoleIntensity::BoldIntensity}}),
       "\x1b[0;91;1m"},
      {a::setSGRCode({t::SetPaletteColor{ConsoleLayer::Background, 255}}), "\x1b[48;5;255m"},
      {a::setSGRCode({t::SetRGBColor{ConsoleLayer::Foreground, platform::Colour{1, 0, 0}}}), "\x1b[38;2;255;0;0m"},
      {a::setSGRCode({t::SetRGBColor{ConsoleLayer::Background, platform::sRGB24(1, 128, 254)}}), "\x1b[48;2;1;128;254m"},
      {a::setSGRCode({t::Reset{}, t::Reset{}}), "\x1b[0;0m"},
      {a::hyperlinkWithParamsCode({{"a", "1"}, {"b", "2"}}, "u", "w"), "\x1b]8;a=1:b=2;u\x1b\\w\x1b]8;;\x1b\\"},
      {a::hyperlinkWithParamsCode({}, "u", "w"), "\x1b]8;;u\x1b\\w\x1b]8;;\x1b\\"},
      {a::hyperlinkCode("http://x/", "text"), "\x1b]8;;http://x/\x1b\\text\x1b]8;;\x1b\\"},
      {a::hyperlinkWithIdCode("i", "u", "w"), "\x1b]8;id=i;u\x1b\\w\x1b]8;;\x1b\\"},
      {a::setTitleCode(""), "\x1b]0;\x1b\\"},
      {a::setTitleCode("ab\x1b]0;x\x07" "c\nd\td"), "\x1b]0;ab]0;xcdd\x1b\\"},
      {a::setTitleCode("caf\u00e9 \u2603 \u00a0"), "\x1b]0;caf\u00e9 \u2603 \u00a0\x1b\\"},
      // C1 controls (8-bit ST and OSC), a format character and a line separator are dropped.
      {a::setTitleCode("a\u009cb\u009dc\u200bd\u2028e"), "\x1b]0;abcde\x1b\\"},
      // Nothing in a hyperlink's URI or parameters can end the command or add a parameter.
      {a::hyperlinkWithParamsCode({{"k;=:\x1b", "v;:=\x07"}}, "ht\x1b\\tp://x;y\u009c", "t"),
       "\x1b]8;k=v=;ht\\tp://x;y\x1b\\t\x1b]8;;\x1b\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  // A lone 0xFF byte cannot occur in UTF-8, so a title that cannot be decoded must throw instead
  // of being copied through.
  EXPECT_THROW(a::setTitleCode("\xff"), platform::UnicodeException);
}

TEST(Codes, SgrParameters) {
  using L = ConsoleLayer;
  using C = t::Color;
  using I = t::ColorIntensity;
  struct Case {
    SGR sgr;
    // A list, since one SGR can need several parameters: foreground palette entry 17 gives 38, 5,
    // 17.
    std::vector<std::int64_t> want;
  };
  // A colour code is a base plus the colour's number: vivid background Cyan is 100 + 6 = 106, dull
  // background Yellow 40 + 3 = 43. SetVisible runs against the other switches: false gives the
  // lower code 8, true gives 28.
  const Case cases[] = {
      {t::Reset{}, {0}},
      {t::SetConsoleIntensity{t::ConsoleIntensity::BoldIntensity}, {1}},
      {t::SetConsoleIntensity{t::ConsoleIntensity::FaintIntensity}, {2}},
      {t::SetConsoleIntensity{t::ConsoleIntensity::NormalIntensity}, {22}},
      {t::SetItalicized{true}, {3}},
      {t::SetItalicized{false}, {23}},
      {t::SetUnderlining{t::Underlining::SingleUnderline}, {4}},
      {t::SetUnderlining{t::Underlining::DoubleUnderline}, {21}},
      {t::SetUnderlining{t::Underlining::NoUnderline}, {24}},
      {t::SetBlinkSpeed{t::BlinkSpeed::SlowBlink}, {5}},
      {t::SetBlinkSpeed{t::BlinkSpeed::RapidBlink}, {6}},
      {t::SetBlinkSpeed{t::BlinkSpeed::NoBlink}, {25}},
      {t::SetVisible{false}, {8}},
      {t::SetVisible{true}, {28}},
      {t::SetSwapForegroundBackground{true}, {7}},
      {t::SetSwapForegroundBackground{false}, {27}},
      {t::SetColor{L::Foreground, I::Dull, C::Black}, {30}},
      {t::SetColor{L::Foreground, I::Vivid, C::White}, {97}},
      {t::SetColor{L::Background, I::Dull, C::Yellow}, {43}},
      {t::SetColor{L::Background, I::Vivid, C::Cyan}, {106}},
      {t::SetPaletteColor{L::Foreground, 17}, {38, 5, 17}},
      {t::SetDefaultColor{L::Foreground}, {39}},
      {t::SetDefaultColor{L::Background}, {49}},
  };
  for (const Case& c : cases) EXPECT_EQ(a::sgrToCode(c.sgr), c.want) << platform::show(c.sgr);
  // The numbers must run from 0 to 7 in enumerator order, because they are the offsets seen above:
  // Black is 30 + 0 and White is 90 + 7.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(a::colorToCode(static_cast<C>(k)), k);
}
