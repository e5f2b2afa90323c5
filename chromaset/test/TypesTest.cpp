/*
 * Pins down what the console command types promise: equality, ordering, palette numbers, text
 * output and parsing, enum stepping and index ranges, plus the platform's colour conversion. The
 * tests share no mutable state and can run in any order. Three helpers serve them: one turns an
 * expected fatal error into a value that can be inspected, one cuts endless lazy lists to a finite
 * length, and one builds the list of commands that the round trip shows and reads back. Expected
 * messages and source positions are compared exactly, so rewording an error fails here.
 */
#include "System/Console/ANSI/Types.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace t = system_::console::ansi::types;
using t::BlinkSpeed;
using t::Color;
using t::ColorIntensity;
using t::ConsoleIntensity;
using t::ConsoleLayer;
using t::SGR;
using t::Underlining;

namespace {

// Hands the caught error back by value, so a caller can check its message and call stack after the
// try block. An exception of another type passes straight through. If f returns normally, a
// non-fatal failure is recorded and an error with an empty message comes back, so the caller's own
// checks still run.
template <class F>
platform::FatalError fatalOf(F f) {
  try {
    f();
  } catch (const platform::FatalError& e) {
    return e;
  }
  ADD_FAILURE() << "no FatalError";
  return platform::FatalError("");
}

// Asks for n elements before converting, which makes it usable on endless lists; calling toVector
// on such a list directly would not finish.
template <class T>
std::vector<T> take(const platform::LazyList<T>& xs, std::size_t n) {
  return xs.take(n).toVector();
}

// Every command without an RGB colour.
std::vector<SGR> allPlainCommands() {
  // The result holds 562 commands: 16 that have no layer (1 reset, 3 intensities, 6 from the
  // booleans, 3 underlinings, 3 blink speeds) and 273 for each of the two layers.
  std::vector<SGR> out{t::Reset{}};
  for (auto i : {ConsoleIntensity::BoldIntensity, ConsoleIntensity::FaintIntensity, ConsoleIntensity::NormalIntensity})
    out.push_back(t::SetConsoleIntensity{i});
  for (bool b : {false, true}) {
    out.push_back(t::SetItalicized{b});
    out.push_back(t::SetVisible{b});
    out.push_back(t::SetSwapForegroundBackground{b});
  }
  for (auto u : {Underlining::SingleUnderline, Underlining::DoubleUnderline, Underlining::NoUnderline})
    out.push_back(t::SetUnderlining{u});
  for (auto s : {BlinkSpeed::SlowBlink, BlinkSpeed::RapidBlink, BlinkSpeed::NoBlink}) out.push_back(t::SetBlinkSpeed{s});
  // Each layer adds 2 * 8 system colours, 256 palette entries and 1 default colour, which makes
  // 273.
  for (auto l : {ConsoleLayer::Foreground, ConsoleLayer::Background}) {
    for (auto i : {ColorIntensity::Dull, ColorIntensity::Vivid})
      for (int c = 0; c < 8; ++c) out.push_back(t::SetColor{l, i, static_cast<Color>(c)});
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int p = 0; p < 256; ++p) out.push_back(t::SetPaletteColor{l, static_cast<std::uint8_t>(p)});
    out.push_back(t::SetDefaultColor{l});
  }
  return out;
}

}  // namespace

TEST(Types, Equality) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(SGR(t::Reset{}), SGR(t::Reset{}));
  EXPECT_NE(SGR(t::Reset{}), SGR(t::SetDefaultColor{ConsoleLayer::Foreground}));
  SGR fvr = t::SetColor{ConsoleLayer::Foreground, ColorIntensity::Vivid, Color::Red};
  EXPECT_NE(fvr, SGR(t::SetColor{ConsoleLayer::Background, ColorIntensity::Vivid, Color::Red}));
  EXPECT_NE(fvr, SGR(t::SetColor{ConsoleLayer::Foreground, ColorIntensity::Dull, Color::Red}));
  EXPECT_NE(SGR(t::SetPaletteColor{ConsoleLayer::Background, 0}), SGR(t::SetPaletteColor{ConsoleLayer::Background, 255}));
  // Equality takes in the kind of command as well as its contents, so a system colour and a
  // palette entry stay different commands.
  EXPECT_NE(SGR(t::SetColor{ConsoleLayer::Foreground, ColorIntensity::Dull, Color::Red}),
            SGR(t::SetPaletteColor{ConsoleLayer::Foreground, 1}));
  // NaN is unequal to itself, and a command that carries it inherits this. An equality that first
  // compared addresses, or compared raw bytes, would fail the next check.
  SGR withNan = t::SetRGBColor{ConsoleLayer::Foreground, platform::Colour{nan, 0, 0}};
  EXPECT_FALSE(withNan == withNan);
  // Zero and negative zero are equal as floats although their bits differ, so the colour has to be
  // compared by value.
  EXPECT_EQ(SGR(t::SetRGBColor{ConsoleLayer::Foreground, platform::Colour{0.0f, 1, 1}}),
            SGR(t::SetRGBColor{ConsoleLayer::Foreground, platform::Colour{-0.0f, 1, 1}}));
  EXPECT_EQ(SGR(t::SetItalicized{false}), SGR(t::SetItalicized{false}));
  EXPECT_NE(SGR(t::SetVisible{true}), SGR(t::SetVisible{false}));
  // Fixes the position of SetColor among the alternatives of SGR, counted from zero. Adding or
  // moving an alternative ahead of it fails here.
  EXPECT_EQ(fvr.index(), 7u);
}

TEST(Types, Order) {
  // Order follows the numbering of the enumerators, not any idea of strength: BoldIntensity is the
  // lowest intensity, and NoUnderline and NoBlink are the highest values of their types.
  EXPECT_EQ(t::compare(ColorIntensity::Dull, ColorIntensity::Vivid), platform::Ordering::LT);
  EXPECT_EQ(t::max(ConsoleLayer::Foreground, ConsoleLayer::Background), ConsoleLayer::Background);
  EXPECT_LT(ConsoleIntensity::BoldIntensity, ConsoleIntensity::FaintIntensity);
  EXPECT_LT(ConsoleIntensity::FaintIntensity, ConsoleIntensity::NormalIntensity);
  EXPECT_EQ(t::min(Color::Black, Color::White), Color::Black);
  EXPECT_EQ(platform::maxBound<Underlining>(), Underlining::NoUnderline);
  EXPECT_EQ(platform::maxBound<BlinkSpeed>(), BlinkSpeed::NoBlink);
  EXPECT_EQ(platform::minBound<ConsoleIntensity>(), ConsoleIntensity::BoldIntensity);
}

TEST(Types, XtermPalette) {
  struct Case {
    std::int64_t r, g, b;
    int want;
  };
  // The colour cube starts at 16 and counts in base 6, giving 16 + 36r + 6g + b. For (1, 2, 3)
  // that is 16 + 36 + 12 + 3 = 67, and the corners (0, 0, 0) and (5, 5, 5) give 16 and 231.
  for (auto c : {Case{0, 0, 0, 16}, Case{5, 5, 5, 231}, Case{5, 0, 0, 196}, Case{0, 5, 0, 46}, Case{0, 0, 5, 21},
                 Case{1, 2, 3, 67}})
    EXPECT_EQ(t::xterm6LevelRGB(c.r, c.g, c.b), c.want) << c.r << c.g << c.b;
  // The gray ramp follows the cube: 232 + 0 = 232 and 232 + 23 = 255, the last palette entry.
  EXPECT_EQ(t::xterm24LevelGray(0), 232);
  EXPECT_EQ(t::xterm24LevelGray(23), 255);
  // A vivid colour lies 8 above its dull form, so Black moves from 0 to 8 and White from 7 to 15.
  EXPECT_EQ(t::xtermSystem(ColorIntensity::Vivid, Color::Black), 8);
  EXPECT_EQ(t::xtermSystem(ColorIntensity::Dull, Color::White), 7);
  EXPECT_EQ(t::xtermSystem(ColorIntensity::Vivid, Color::White), 15);

  const std::int64_t big = std::numeric_limits<std::int64_t>::max(), small = std::numeric_limits<std::int64_t>::min();
  struct Bad {
    std::int64_t r, g, b;
    const char* text;
  };
  // Each channel must be checked by itself, because a bad one can still produce a valid entry
  // number: (0, 6, 0) would give 52, which belongs to (1, 0, 0). The last case uses both ends of
  // the 64-bit range to show that the message prints the arguments in full.
  for (auto c : {Bad{6, 0, 0, "6 0 0"}, Bad{0, 6, 0, "0 6 0"}, Bad{0, 0, 6, "0 0 6"}, Bad{-1, 0, 0, "-1 0 0"},
                 Bad{0, 0, -1, "0 0 -1"}, Bad{big, small, 0, "9223372036854775807 -9223372036854775808 0"}}) {
    auto e = fatalOf([&] { t::xterm6LevelRGB(c.r, c.g, c.b); });
    EXPECT_EQ(e.message(), std::string(c.text) + " (r g b) is outside of a 6 level (6x6x6) color cube.");
    // An ASSERT is used because the next check reads the first entry, which has to exist.
    ASSERT_EQ(e.callStack().entries().size(), 1u);
    EXPECT_EQ(e.callStack().entries()[0],
              (platform::SrcLoc{"error", "chromaset", "System.Console.ANSI.Types", "src/System/Console/ANSI/Types", 165, 5, 10}));
  }
  // 24 and -1 are the nearest values outside the ramp on either side; the smallest 64-bit number
  // checks that its sign and all its digits reach the message.
  for (auto [y, text] : {std::pair<std::int64_t, const char*>{24, "24"}, {-1, "-1"}, {small, "-9223372036854775808"}}) {
    auto e = fatalOf([&] { t::xterm24LevelGray(y); });
    EXPECT_EQ(e.message(), std::string(text) + " (gray) is outside of the range 0 to 23.");
    EXPECT_EQ(e.callStack().entries().at(0).line, 182);
  }
  // The three functions reach every entry exactly once.
  std::vector<int> seen(256, 0);
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c < 8; ++c) ++seen[t::xtermSystem(static_cast<ColorIntensity>(i), static_cast<Color>(c))];
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) ++seen[t::xterm6LevelRGB(r, g, b)];
  for (int y = 0; y < 24; ++y) ++seen[t::xterm24LevelGray(y)];
  // The blocks add up to 16 + 216 + 24 = 256 entries. A count of 2 would mean that two blocks
  // overlap, and a 0 that there is a gap between them.
  EXPECT_EQ(seen, std::vector<int>(256, 1));
}

TEST(Types, ShowTable) {
  using L = ConsoleLayer;
  struct Case {
    SGR value;
    // Precedence of the surrounding context. Above 10 the value stands as an argument of something
    // else, so a command with fields needs parentheses.
    int prec;
    const char* text;
  };
  // Precedence 10 and 11 sit on either side of the switch to parentheses, while Reset has no
  // fields and stays bare even at 11. A colour inside SetRGBColor is itself an argument, so it is
  // wrapped even when the outer precedence is 0, and a negative channel is wrapped once more.
  const Case cases[] = {
      {t::Reset{}, 0, "Reset"},
      {t::Reset{}, 11, "Reset"},
      {t::SetColor{L::Foreground, ColorIntensity::Vivid, Color::Red}, 0, "SetColor Foreground Vivid Red"},
      {t::SetColor{L::Foreground, ColorIntensity::Vivid, Color::Red}, 11, "(SetColor Foreground Vivid Red)"},
      {t::SetColor{L::Foreground, ColorIntensity::Vivid, Color::Red}, 10, "SetColor Foreground Vivid Red"},
      {t::SetPaletteColor{L::Background, 0}, 0, "SetPaletteColor Background 0"},
      {t::SetPaletteColor{L::Background, 255}, 0, "SetPaletteColor Background 255"},
      {t::SetItalicized{false}, 0, "SetItalicized False"},
      {t::SetSwapForegroundBackground{true}, 0, "SetSwapForegroundBackground True"},
      {t::SetDefaultColor{L::Foreground}, 11, "(SetDefaultColor Foreground)"},
      {t::SetConsoleIntensity{ConsoleIntensity::FaintIntensity}, 0, "SetConsoleIntensity FaintIntensity"},
      {t::SetUnderlining{Underlining::DoubleUnderline}, 0, "SetUnderlining DoubleUnderline"},
      {t::SetBlinkSpeed{BlinkSpeed::NoBlink}, 0, "SetBlinkSpeed NoBlink"},
      {t::SetVisible{true}, 0, "SetVisible True"},
      {t::SetRGBColor{L::Background, platform::Colour{1.0f, 0.5f, 0.0f}}, 0, "SetRGBColor Background (Colour 1.0 0.5 0.0)"},
      {t::SetRGBColor{L::Foreground, platform::Colour{-1.0f, 0.0f, 0.0f}}, 11,
       "(SetRGBColor Foreground (Colour (-1.0) 0.0 0.0))"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh string, so text from one row can't end up in the next.
    std::string out;
    platform::showsPrec(c.prec, c.value, out);
    EXPECT_EQ(out, c.text);
  }
  std::string cyan;
  platform::showsPrec(11, Color::Cyan, cyan);
  EXPECT_EQ(cyan, "Cyan");
  EXPECT_EQ(platform::show(ConsoleIntensity::BoldIntensity), "BoldIntensity");
  EXPECT_EQ(platform::show(Underlining::NoUnderline), "NoUnderline");
  EXPECT_EQ(platform::show(ColorIntensity::Vivid), "Vivid");
  EXPECT_EQ(platform::show(ConsoleLayer::Background), "Background");
  EXPECT_EQ(platform::show(std::vector<SGR>{}), "[]");
  // List elements are separated by a comma without a space and get no parentheses, even when they
  // have fields.
  EXPECT_EQ(platform::show(std::vector<SGR>{t::Reset{}, t::SetVisible{true}}), "[Reset,SetVisible True]");
}

// A stream gets the text form, found from the types' own namespace (no using-declaration at
// the call site).
TEST(Types, StreamOutput) {
  std::ostringstream os;
  // A vector belongs to std, so argument-dependent lookup can reach its output operator only
  // through the element type.
  os << Color::Cyan << ' ' << SGR(t::SetColor{ConsoleLayer::Background, ColorIntensity::Vivid, Color::Red}) << ' '
     << std::vector<SGR>{t::Reset{}};
  EXPECT_EQ(os.str(), "Cyan SetColor Background Vivid Red [Reset]");
}

TEST(Types, Read) {
  // Returns each possible reading as a pair of the value and the text left after it; an empty
  // result means that nothing could be read.
  auto one = [](std::string_view s, int d = 0) { return platform::readsPrec<Color>(d, s); };
  for (auto s : {"Red", "((Red))", " ( Red ) "}) {
    auto r = one(s);
    ASSERT_EQ(r.size(), 1u) << s;
    EXPECT_EQ(r[0].first, Color::Red);
    // Spaces after the value may stay in the remainder, so the check only demands that nothing
    // else is left.
    EXPECT_TRUE(r[0].second.find_first_not_of(' ') == std::string_view::npos) << s;
  }
  // Names are case-sensitive and are matched as whole words: "Reds" must not be read as Red with
  // "s" left over.
  for (auto s : {"red", "RED", "Reds", ""}) EXPECT_TRUE(one(s).empty()) << s;
  // Reading stops after one value, and the space before the next word stays in the remainder.
  auto yb = one("Yellow Blue");
  ASSERT_EQ(yb.size(), 1u);
  EXPECT_EQ(yb[0].first, Color::Yellow);
  EXPECT_EQ(yb[0].second, " Blue");

  // Reading mirrors showing: at precedence 11 a command with a field is accepted only in
  // parentheses, whereas Reset needs none.
  EXPECT_TRUE(platform::readsPrec<SGR>(11, "SetVisible True").empty());
  auto pv = platform::readsPrec<SGR>(11, "(SetVisible True)");
  ASSERT_EQ(pv.size(), 1u);
  EXPECT_EQ(pv[0].first, SGR(t::SetVisible{true}));
  ASSERT_EQ(platform::readsPrec<SGR>(11, "Reset").size(), 1u);

  // Parentheses that are not needed around single arguments are accepted too.
  EXPECT_EQ(platform::read<SGR>("SetColor (Background) Dull (White)"),
            SGR(t::SetColor{ConsoleLayer::Background, ColorIntensity::Dull, Color::White}));
  // A missing last argument yields an empty optional, not a partly filled command.
  EXPECT_FALSE(platform::readMaybe<SGR>("SetColor Background Dull"));
  EXPECT_EQ(platform::read<SGR>("SetPaletteColor Foreground 17"), SGR(t::SetPaletteColor{ConsoleLayer::Foreground, 17}));
  // The reader allows a space after the comma, although the text form is written without one.
  EXPECT_EQ(platform::read<std::vector<SGR>>("[Reset, SetDefaultColor Background]"),
            (std::vector<SGR>{t::Reset{}, t::SetDefaultColor{ConsoleLayer::Background}}));
  EXPECT_TRUE(platform::read<std::vector<SGR>>("[]").empty());
  EXPECT_EQ(platform::read<SGR>("SetRGBColor Foreground (Colour 1.0 0.0 0.25)"),
            SGR(t::SetRGBColor{ConsoleLayer::Foreground, platform::Colour{1.0f, 0.0f, 0.25f}}));
  // Without parentheses the word Colour can't serve as an argument, so the whole text is refused.
  EXPECT_FALSE(platform::readMaybe<SGR>("SetRGBColor Foreground Colour 1.0 0.0 0.25"));
}

// Showing and then reading must give exactly one result with nothing left over. More than one
// would make the text ambiguous, and a remainder would mean that only part of it was understood.
TEST(Types, RoundTripEveryPlainValue) {
  for (const SGR& x : allPlainCommands()) {
    std::string s = platform::show(x);
    auto r = platform::readsPrec<SGR>(0, s);
    ASSERT_EQ(r.size(), 1u) << s;
    EXPECT_EQ(r[0].first, x) << s;
    EXPECT_TRUE(r[0].second.empty()) << s;
  }
  // Walks from lo to the last value of its type, so callers have to pass the first enumerator or
  // the earlier ones go untested.
  auto enumRoundTrip = [](auto lo) {
    using T = decltype(lo);
    for (T x : t::enumFrom(lo)) {
      auto r = platform::readsPrec<T>(0, platform::show(x));
      ASSERT_EQ(r.size(), 1u);
      EXPECT_EQ(r[0].first, x);
      EXPECT_TRUE(r[0].second.empty());
    }
  };
  enumRoundTrip(ConsoleIntensity::BoldIntensity);
  enumRoundTrip(Underlining::SingleUnderline);
  enumRoundTrip(BlinkSpeed::SlowBlink);
  enumRoundTrip(ConsoleLayer::Foreground);
  enumRoundTrip(ColorIntensity::Dull);
  enumRoundTrip(Color::Black);
}

TEST(Types, EnumStepping) {
  EXPECT_EQ(platform::fromEnum(Color::White), 7);
  EXPECT_EQ(platform::toEnum<Color>(7), Color::White);
  EXPECT_EQ(platform::succ(ConsoleLayer::Foreground), ConsoleLayer::Background);
  EXPECT_EQ(platform::pred(ConsoleLayer::Background), ConsoleLayer::Foreground);
  EXPECT_EQ(platform::succ(Color::Cyan), Color::White);

  // One call expected to fail, with its exact message and the start of the source position it must
  // report.
  struct Failure {
    std::function<void()> call;
    std::string text;
    int line, column;
  };
  const std::int64_t big = std::numeric_limits<std::int64_t>::max(), small = std::numeric_limits<std::int64_t>::min();
  // The position depends on the type and not on the operation: succ, pred and toEnum on Color all
  // report 53, 22. If the position of a type changes, all its rows change together. The toEnum
  // rows take 64-bit tags and expect them unaltered in the message, so the range check has to come
  // before any narrowing.
  const Failure failures[] = {
      {[] { platform::succ(ConsoleLayer::Background); },
       "succ{ConsoleLayer}: tried to take `succ' of last tag in enumeration", 65, 26},
      {[] { platform::pred(ConsoleLayer::Foreground); },
       "pred{ConsoleLayer}: tried to take `pred' of first tag in enumeration", 65, 26},
      {[] { platform::succ(Color::White); }, "succ{Color}: tried to take `succ' of last tag in enumeration", 53, 22},
      {[] { platform::pred(Color::Black); }, "pred{Color}: tried to take `pred' of first tag in enumeration", 53, 22},
      {[] { platform::succ(ConsoleIntensity::NormalIntensity); },
       "succ{ConsoleIntensity}: tried to take `succ' of last tag in enumeration", 90, 26},
      {[] { platform::pred(Underlining::SingleUnderline); },
       "pred{Underlining}: tried to take `pred' of first tag in enumeration", 80, 26},
      {[] { platform::succ(BlinkSpeed::NoBlink); }, "succ{BlinkSpeed}: tried to take `succ' of last tag in enumeration", 72,
       26},
      {[] { platform::pred(ColorIntensity::Dull); },
       "pred{ColorIntensity}: tried to take `pred' of first tag in enumeration", 59, 26},
      {[] { platform::toEnum<Color>(8); }, "toEnum{Color}: tag (8) is outside of enumeration's range (0,7)", 53, 22},
      {[] { platform::toEnum<ConsoleLayer>(-1); },
       "toEnum{ConsoleLayer}: tag (-1) is outside of enumeration's range (0,1)", 65, 26},
      {[] { platform::toEnum<BlinkSpeed>(3); }, "toEnum{BlinkSpeed}: tag (3) is outside of enumeration's range (0,2)", 72,
       26},
      {[big] { platform::toEnum<Underlining>(big); },
       "toEnum{Underlining}: tag (9223372036854775807) is outside of enumeration's range (0,2)", 80, 26},
      {[small] { platform::toEnum<ColorIntensity>(small); },
       "toEnum{ColorIntensity}: tag (-9223372036854775808) is outside of enumeration's range (0,1)", 59, 26},
  };
  for (const Failure& f : failures) {
    auto e = fatalOf(f.call);
    EXPECT_EQ(e.message(), f.text);
    ASSERT_EQ(e.callStack().entries().size(), 1u);
    // The end column is not stored per row; it lies 4 columns after the start in all of them.
    EXPECT_EQ(e.callStack().entries()[0], (platform::SrcLoc{"error", "chromaset", "System.Console.ANSI.Types",
                                                            "src/System/Console/ANSI/Types", f.line, f.column, f.column + 4}));
  }
  EXPECT_EQ(platform::toEnum<ConsoleIntensity>(0), platform::minBound<ConsoleIntensity>());
  EXPECT_EQ(platform::toEnum<ConsoleIntensity>(2), platform::maxBound<ConsoleIntensity>());
}

TEST(Types, EnumSequences) {
  using C = Color;
  using V = std::vector<C>;
  // Converts the whole list, so it may be used only on sequences that end; the endless ones below
  // go through take.
  auto all = [](const platform::LazyList<C>& xs) { return xs.toVector(); };
  EXPECT_EQ(all(t::enumFrom(C::Cyan)), (V{C::Cyan, C::White}));
  EXPECT_EQ(all(t::enumFrom(C::White)), (V{C::White}));
  EXPECT_EQ(all(t::enumFrom(C::Black)).size(), 8u);
  EXPECT_EQ(all(t::enumFromTo(C::Yellow, C::Blue)), (V{C::Yellow, C::Blue}));
  // A start above the limit gives an empty sequence; enumFromTo does not count downwards.
  EXPECT_EQ(all(t::enumFromTo(C::Blue, C::Red)), V{});
  EXPECT_EQ(all(t::enumFromTo(C::Red, C::Red)), V{C::Red});
  // The first two values set the step. Black is 0 and Green is 2, so Blue (4) and Cyan (6) follow,
  // and 8 would lie past White (7).
  EXPECT_EQ(all(t::enumFromThen(C::Black, C::Green)), (V{C::Black, C::Green, C::Blue, C::Cyan}));
  // A second value below the first makes the sequence run down to the first enumerator.
  EXPECT_EQ(all(t::enumFromThen(C::White, C::Cyan)),
            (V{C::White, C::Cyan, C::Magenta, C::Blue, C::Yellow, C::Green, C::Red, C::Black}));
  EXPECT_EQ(all(t::enumFromThen(C::Red, C::Black)), (V{C::Red, C::Black}));
  auto layers = t::enumFromThen(ConsoleLayer::Background, ConsoleLayer::Foreground);
  EXPECT_EQ(layers.toVector(),
            (std::vector<ConsoleLayer>{ConsoleLayer::Background, ConsoleLayer::Foreground}));
  // Equal values give a step of zero, and the sequence repeats for ever. Taking 1000 elements
  // shows that it goes on well past the two values of the type.
  EXPECT_EQ(take(t::enumFromThen(ColorIntensity::Dull, ColorIntensity::Dull), 1000),
            std::vector<ColorIntensity>(1000, ColorIntensity::Dull));
  // The limit need not be hit exactly: 0, 2 and 4 are within Magenta (5), and 6 is not.
  EXPECT_EQ(all(t::enumFromThenTo(C::Black, C::Green, C::Magenta)), (V{C::Black, C::Green, C::Blue}));
  // The second value only sets the step and is dropped when it passes the limit: Green (2) lies
  // beyond Red (1). The next line shows the same going down.
  EXPECT_EQ(all(t::enumFromThenTo(C::Black, C::Green, C::Red)), V{C::Black});
  EXPECT_EQ(all(t::enumFromThenTo(C::Green, C::Black, C::Red)), V{C::Green});
  // A downward sequence is empty when its start is already below the limit: Red is 1 and Green is
  // 2.
  EXPECT_EQ(all(t::enumFromThenTo(C::Red, C::Black, C::Green)), V{});
  // A zero step counts as going up, so a start above the limit gives nothing, while a start equal
  // to it repeats without end as in the next check.
  EXPECT_EQ(all(t::enumFromThenTo(C::Red, C::Red, C::Black)), V{});
  EXPECT_EQ(take(t::enumFromThenTo(C::Red, C::Red, C::Red), 500), V(500, C::Red));
  // The platform's vector forms agree where they are finite.
  EXPECT_EQ(platform::enumFromTo(C::Yellow, C::Blue), (V{C::Yellow, C::Blue}));
  EXPECT_EQ(platform::enumFromThenTo(C::Black, C::Green, C::Magenta), (V{C::Black, C::Green, C::Blue}));
}

TEST(Types, IndexRanges) {
  using C = Color;
  using P = std::pair<C, C>;
  EXPECT_EQ(platform::range(P{C::Black, C::White}).size(), 8u);
  EXPECT_TRUE(platform::range(P{C::Blue, C::Red}).empty());
  EXPECT_EQ(platform::range(P{C::Cyan, C::Cyan}), std::vector<C>{C::Cyan});
  // An index is the distance from the lower bound: Yellow (3) minus Red (1) is 2.
  EXPECT_EQ(platform::index(P{C::Red, C::Blue}, C::Yellow), 2);
  EXPECT_EQ(platform::index(P{C::Red, C::Blue}, C::Red), 0);
  // The first pair puts the value below the range. The second has reversed bounds, which contain
  // nothing, although Green lies between the two ends.
  for (auto [b, i] : {std::pair<P, C>{P{C::Red, C::Blue}, C::Black}, {P{C::Blue, C::Red}, C::Green}})
    EXPECT_EQ(fatalOf([&] { platform::index(b, i); }).message(), "Error in array index");
  // Unlike the errors of succ, pred and toEnum, an index error carries no source position.
  EXPECT_TRUE(fatalOf([] { platform::index(P{C::Red, C::Blue}, C::White); }).callStack().empty());
  // The unchecked form is a plain subtraction: 0 - 1 = -1 below the range, and 7 - 1 = 6 above it,
  // though the range has only four values. Callers must test membership first.
  EXPECT_EQ(t::unsafeIndex(P{C::Red, C::Blue}, C::Black), -1);
  EXPECT_EQ(t::unsafeIndex(P{C::Red, C::Blue}, C::White), 6);
  using LP = std::pair<ConsoleLayer, ConsoleLayer>;
  EXPECT_TRUE(platform::inRange(LP{ConsoleLayer::Foreground, ConsoleLayer::Background}, ConsoleLayer::Background));
  // Both bounds are inclusive, but a reversed range does not even contain its own ends.
  EXPECT_FALSE(platform::inRange(LP{ConsoleLayer::Background, ConsoleLayer::Foreground}, ConsoleLayer::Background));
  using IP = std::pair<ColorIntensity, ColorIntensity>;
  EXPECT_EQ(platform::rangeSize(IP{ColorIntensity::Dull, ColorIntensity::Vivid}), 2);
  EXPECT_EQ(platform::rangeSize(IP{ColorIntensity::Vivid, ColorIntensity::Dull}), 0);
  using CP = std::pair<ConsoleIntensity, ConsoleIntensity>;
  EXPECT_EQ(platform::rangeSize(CP{ConsoleIntensity::BoldIntensity, ConsoleIntensity::BoldIntensity}), 1);
  // Computes upper - lower + 1 without a floor at zero: 7 - 0 + 1 = 8, while White to Black gives
  // 0 - 7 + 1 = -6. rangeSize returns 0 for reversed bounds instead.
  EXPECT_EQ(t::unsafeRangeSize(P{C::Black, C::White}), 8);
  EXPECT_EQ(t::unsafeRangeSize(IP{ColorIntensity::Vivid, ColorIntensity::Dull}), 0);
  EXPECT_EQ(t::unsafeRangeSize(P{C::White, C::Black}), -6);
  // The argument serves only to name the type. Over the full range the lower bound is number 0, so
  // the index of a value has to equal its enum number.
  auto full = [](auto lo, std::int64_t size) {
    using T = decltype(lo);
    std::pair<T, T> b{platform::minBound<T>(), platform::maxBound<T>()};
    EXPECT_EQ(platform::rangeSize(b), size);
    for (T v : platform::range(b)) EXPECT_EQ(platform::index(b, v), platform::fromEnum(v));
  };
  full(ConsoleIntensity{}, 3);
  full(Underlining{}, 3);
  full(BlinkSpeed{}, 3);
  full(ConsoleLayer{}, 2);
  full(ColorIntensity{}, 2);
  full(Color{}, 8);
}

TEST(Colour, TextAndConversion) {
  EXPECT_EQ(platform::show(platform::Colour{1.0f, 0.5f, 0.0f}), "Colour 1.0 0.5 0.0");
  EXPECT_EQ(platform::read<platform::Colour>("(Colour 1.0 0.5 0.0)"), (platform::Colour{1.0f, 0.5f, 0.0f}));
  struct Case {
    float in;
    int out;
  };
  // Channels are clamped to 0 through 255, infinity included. 0.5 * 255 is 127.5 and must come out
  // as 128, so cutting off the fraction would fail. NaN maps to 0 and needs care, because C++
  // leaves its conversion to an integer undefined.
  for (auto c : {Case{0.0f, 0}, Case{1.0f, 255}, Case{2.0f, 255}, Case{-1.0f, 0}, Case{0.5f, 128},
                 Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{std::numeric_limits<float>::infinity(), 255}})
    EXPECT_EQ(platform::toSRGB24(platform::Colour{c.in, 0, 0}).red, c.out) << c.in;
  // Going from bytes to floats and back must not shift a channel by one.
  EXPECT_EQ(platform::toSRGB24(platform::sRGB24(12, 200, 255)), (platform::RGB<std::uint8_t>{12, 200, 255}));
  EXPECT_EQ(platform::show(platform::RGB<std::uint16_t>{1, 2, 3}), "RGB {red = 1, green = 2, blue = 3}");
}
