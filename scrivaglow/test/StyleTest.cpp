/*
 * Checks the terminal style as a plain value: the escape code it turns into, how styles combine,
 * how they compare and how they print. A style is five optional fields, foreground, background,
 * bold, italics and underlining, and that one order governs the numbers in the code, the
 * comparison and the printed form. Combining works on each field separately, keeping the left
 * operand's value where it is set and taking the right one's otherwise; the monoid helpers are
 * held to the same rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"
#include "Scrivana/Render/Terminal/Internal.hpp"

namespace {
using namespace scrivana::render::terminal::internal;
using platform::Ordering;

// No field is set: the identity of +, whose code is the bare reset.
const AnsiStyle none{};

// A colour's number is a base plus its position in the enumeration: 90 for vivid and 30 for dull
// foregrounds, 100 and 40 for backgrounds. Red is 1, giving 91 and 31; blue is 4, giving 104 and
// 44 as a background.
TEST(AnsiStyleCodes, ExactCodeOfEachStyle) {
  struct Case {
    AnsiStyle style;
    const char* code;
  } cases[] = {
      {none, "\x1b[0m"},
      {color(Color::Red), "\x1b[0;91m"},
      {colorDull(Color::Red), "\x1b[0;31m"},
      {bgColor(Color::Blue), "\x1b[0;104m"},
      {bgColorDull(Color::Blue), "\x1b[0;44m"},
      {color(Color::Black), "\x1b[0;90m"},
      {color(Color::White), "\x1b[0;97m"},
      {colorDull(Color::Black), "\x1b[0;30m"},
      {colorDull(Color::Magenta), "\x1b[0;35m"},
      {bgColor(Color::Cyan), "\x1b[0;106m"},
      {bgColorDull(Color::White), "\x1b[0;47m"},
      {bgColorDull(Color::Green), "\x1b[0;42m"},
      {colorDull(Color::Yellow), "\x1b[0;33m"},
      {bold, "\x1b[0;1m"},
      {italicized, "\x1b[0;3m"},
      {underlined, "\x1b[0;4m"},
      {color(Color::Red) + bgColorDull(Color::Blue) + bold + italicized + underlined, "\x1b[0;91;44;1;3;4m"},
      // Foreground always before background, attributes in the fixed order.
      {bgColor(Color::Black) + colorDull(Color::White), "\x1b[0;37;100m"},
      {underlined + italicized + bold, "\x1b[0;1;3;4m"},
      {underlined + bgColor(Color::Yellow), "\x1b[0;103;4m"},
  };
  for (const auto& k : cases) EXPECT_EQ(styleToRawText(k.style).toString(), k.code) << platform::show(k.style);
}

TEST(AnsiStyleCodes, EveryStyleHasItsOwnCode) {
  // All 17 * 17 * 8 styles: distinct codes, each of the documented shape.
  std::vector<std::string> seen;
  // Starting with the unset colour and adding 2 intensities times 8 colours gives the 17 choices
  // for each ground.
  std::vector<std::optional<std::pair<Intensity, Color>>> colours{std::nullopt};
  for (Intensity i : {Intensity::Vivid, Intensity::Dull})
    for (int c = 0; c < 8; ++c) colours.emplace_back(std::pair{i, static_cast<Color>(c)});
  for (const auto& fg : colours)
    for (const auto& bg : colours)
      for (int a = 0; a < 8; ++a) {
        // The three bits of a switch the attributes on independently, so a = 5 sets bold and
        // underlining.
        AnsiStyle s{fg, bg, {}, {}, {}};
        if (a & 1) s.ansiBold = Bold{};
        if (a & 2) s.ansiItalics = Italicized{};
        if (a & 4) s.ansiUnderlining = Underlined{};
        std::string code = styleToRawText(s).toString();
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        ASSERT_EQ(code.rfind("\x1b[0", 0), 0u);
        ASSERT_EQ(code.back(), 'm');
        seen.push_back(code);
      }
  // unique compares neighbours only, so the 2312 codes are sorted first; it returns the end
  // exactly when no two are equal.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

TEST(AnsiStyleCombine, LeftBiasedFieldByField) {
  AnsiStyle redBold = color(Color::Red) + bold;
  EXPECT_EQ(redBold, SetAnsiStyle(std::pair{Intensity::Vivid, Color::Red}, std::nullopt, Bold{}, std::nullopt,
                                  std::nullopt));
  // The left operand's set field wins, whatever the intensity.
  EXPECT_EQ((colorDull(Color::Green) + color(Color::Blue)).ansiForeground, (std::pair{Intensity::Dull, Color::Green}));
  // Both operands set the foreground, so here, unlike for styles with separate fields, swapping
  // them changes the result.
  EXPECT_EQ(color(Color::Red) + color(Color::Blue), color(Color::Red));
  EXPECT_EQ(color(Color::Blue) + color(Color::Red), color(Color::Blue));
  // Background and foreground are separate fields.
  AnsiStyle both{std::pair{Intensity::Vivid, Color::Black}, std::pair{Intensity::Vivid, Color::White}, {}, {}, {}};
  EXPECT_EQ(bgColor(Color::White) + color(Color::Black), both);
  EXPECT_EQ(color(Color::Black) + bgColor(Color::White), both);
  EXPECT_EQ(bgColor(Color::White), (AnsiStyle{{}, std::pair{Intensity::Vivid, Color::White}, {}, {}, {}}));

  AnsiStyle x = bold;
  // Bold and cyan occupy different fields, so x keeps its own and gains the other, and the order
  // of the operands does not show.
  x += color(Color::Cyan);
  EXPECT_EQ(x, color(Color::Cyan) + bold);
  EXPECT_EQ(platform::mappend(underlined, italicized), underlined + italicized);
}

TEST(AnsiStyleCombine, MonoidLaws) {
  const std::vector<AnsiStyle> samples{none,
                                       color(Color::Red),
                                       colorDull(Color::Red),
                                       bgColor(Color::Blue) + bold,
                                       italicized + underlined,
                                       color(Color::Green) + bgColorDull(Color::Magenta) + underlined,
                                       bold + italicized + underlined + color(Color::Yellow)};
  for (const auto& a : samples) {
    EXPECT_EQ(platform::mempty<AnsiStyle>() + a, a);
    EXPECT_EQ(a + platform::mempty<AnsiStyle>(), a);
    // More than the monoid laws ask: every field the right operand could supply is already set on
    // the left.
    EXPECT_EQ(a + a, a);
    // With 7 samples this tries 343 triples, among them many whose operands set the same field.
    for (const auto& b : samples)
      for (const auto& c : samples) EXPECT_EQ((a + b) + c, a + (b + c));
  }
  EXPECT_EQ(platform::mempty<AnsiStyle>(), none);
  EXPECT_EQ(platform::mconcat(std::vector<AnsiStyle>{}), none);
  // Dull red claims the foreground first, so the blue is dropped, while bold lands in a field
  // still free.
  EXPECT_EQ(platform::mconcat(std::vector<AnsiStyle>{colorDull(Color::Red), color(Color::Blue), bold}),
            colorDull(Color::Red) + bold);
  // The list's head counts as the leftmost style, then cyan comes before red and takes the
  // background.
  EXPECT_EQ(platform::sconcat(platform::NonEmpty<AnsiStyle>{underlined, {bgColor(Color::Cyan), bgColor(Color::Red)}}),
            underlined + bgColor(Color::Cyan));
  // Repeating a style changes nothing, so three times it is the style itself.
  EXPECT_EQ(platform::stimes(3, color(Color::Red) + bold), color(Color::Red) + bold);
  // Zero is rejected like a negative count, although the empty style could have served as its
  // result.
  for (int n : {0, -1}) {
    try {
      (void)platform::stimes(n, bold);
      ADD_FAILURE() << n;
    } catch (const platform::FatalError& e) {
      // what() returns a character pointer, so the text is compared and not the address.
      EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
    }
  }
}

// The first field that differs decides, and an unset field sorts below a set one. In the last case
// bold is equal and italics are set only on the right, which gives LT before underlining is looked
// at.
TEST(AnsiStyleOrder, FieldsInDeclarationOrder) {
  struct Case {
    AnsiStyle a, b;
    Ordering o;
  } cases[] = {
      {color(Color::Red), color(Color::Red) + bold, Ordering::LT},  // unset bold below set bold
      {color(Color::Red), color(Color::Red), Ordering::EQ},
      {none, underlined, Ordering::LT},
      {color(Color::Red), colorDull(Color::Black), Ordering::LT},  // intensity first: Vivid below Dull
      {color(Color::Blue), color(Color::Red), Ordering::GT},
      {color(Color::Black), bgColor(Color::Black), Ordering::GT},  // the foreground decides first
      {bold, italicized, Ordering::GT},                            // bold set against unset
      {bold + underlined, bold + italicized, Ordering::LT},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(compare(k.a, k.b), k.o) << platform::show(k.a) << " " << platform::show(k.b);
    // The operators must agree with compare, and == must hold exactly where compare says EQ.
    EXPECT_EQ(k.a < k.b, k.o == Ordering::LT);
    EXPECT_EQ(k.a >= k.b, k.o != Ordering::LT);
    EXPECT_EQ(k.a == k.b, k.o == Ordering::EQ);
  }
  EXPECT_EQ(compare(Intensity::Vivid, Intensity::Dull), Ordering::LT);
  EXPECT_EQ(compare(Color::Black, Color::White), Ordering::LT);
  EXPECT_EQ(compare(Layer::Foreground, Layer::Background), Ordering::LT);
  EXPECT_EQ(compare(Bold{}, Bold{}), Ordering::EQ);
  // The foreground is compared before bold and only red sets it, so red is the larger style.
  EXPECT_EQ(max(color(Color::Red), bold), color(Color::Red));
  EXPECT_EQ(min(color(Color::Red), bold), bold);
}

TEST(AnsiStyleShow, TextForms) {
  const std::string red =
      "SetAnsiStyle {ansiForeground = Just (Vivid,Red), ansiBackground = Nothing, ansiBold = Nothing, "
      "ansiItalics = Nothing, ansiUnderlining = Nothing}";
  EXPECT_EQ(platform::show(color(Color::Red)), red);
  std::string at10, at11;
  platform::showsPrec(10, color(Color::Red), at10);
  // Precedence 11 puts the record in parentheses, while 10 leaves it bare.
  platform::showsPrec(11, color(Color::Red), at11);
  EXPECT_EQ(at10, red);
  EXPECT_EQ(at11, "(" + red + ")");
  EXPECT_EQ(platform::show(bgColorDull(Color::Cyan) + bold + italicized + underlined),
            "SetAnsiStyle {ansiForeground = Nothing, ansiBackground = Just (Dull,Cyan), ansiBold = Just Bold, "
            "ansiItalics = Just Italicized, ansiUnderlining = Just Underlined}");
  std::string c11;
  // A lone enumerator name has no parts to hold together, so it stays without parentheses even at
  // 11.
  platform::showsPrec(11, Color::Magenta, c11);
  EXPECT_EQ(c11, "Magenta");
  EXPECT_EQ(platform::show(std::vector<Color>{Color::Black, Color::White}), "[Black,White]");
  EXPECT_EQ(platform::show(std::vector<Intensity>{Intensity::Vivid, Intensity::Dull}), "[Vivid,Dull]");
  EXPECT_EQ(platform::show(std::vector<Layer>{Layer::Foreground, Layer::Background}), "[Foreground,Background]");
  EXPECT_EQ(platform::show(std::vector<AnsiStyle>{}), "[]");
}

}  // namespace
