/*
 * Turns cursor, screen, colour, title and link requests into the text of terminal control
 * sequences; nothing here does any output. The numeric requests end in csi, which joins the
 * parameters, while the title and hyperlink builders assemble their commands by hand and pass
 * embedded text through filtered first. Renditions take two steps: sgrToCode maps one SGR to its
 * numbers, and sgrParameters strings those lists together for a single sequence. Requests without
 * arguments are constant strings shared by the callers.
 */
#include "System/Console/ANSI/Codes.hpp"

#include "Platform/Unicode.hpp"
#include "Platform/Utf8.hpp"

namespace system_::console::ansi::codes {

namespace {
constexpr std::string_view ESC = "\x1b";
constexpr std::string_view ST = "\x1b\\";

// Terminals read a count of 0 in these sequences as 1, so a zero move has to be empty text:
// relative(0, "A") is "", relative(3, "A") is ESC "[3A".
std::string relative(std::int64_t n, std::string_view final) { return n == 0 ? std::string() : csi({n}, final); }
// Moving by lines also puts the cursor in the first column. With n = 0 that half remains, so the
// result is ESC "[1G" and not empty text.
std::string lineMove(std::int64_t n, std::string_view final) { return n == 0 ? csi({1}, "G") : csi({n}, final); }

// Tests decoded code points, not bytes: U+009B is caught although UTF-8 stores it as two bytes,
// and continuation bytes of ordinary letters are not mistaken for C1 controls.
bool isControl(char32_t c) noexcept { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The UTF-8 text with the code points `drop` selects removed (validated first).
template <class Drop>
std::string filtered(std::string_view s, Drop drop) {
  // Invalid text throws here, before the loop decodes anything.
  platform::validateUtf8(s);
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t start = pos;
    // decodeUtf8At moves pos past the code point, so start to pos spans its bytes; a kept
    // character is copied as it was, not encoded again.
    char32_t c = platform::decodeUtf8At(s, pos);
    if (!drop(c)) out.append(s.substr(start, pos - start));
  }
  return out;
}
}  // namespace

// An empty list gives ESC "[" and the final alone; {5, 10} with "H" gives ESC "[5;10H".
std::string csi(const std::vector<std::int64_t>& parameters, std::string_view final) {
  std::string out(ESC);
  out.push_back('[');
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i != 0) out.push_back(';');
    out.append(std::to_string(parameters[i]));
  }
  out.append(final);
  return out;
}

std::string osc(std::string_view a, std::string_view b) {
  std::string out(ESC);
  out.push_back(']');
  out.append(a);
  out.push_back(';');
  out.append(b);
  out.append(ST);
  return out;
}

// Relies on the numeric values of the Color enumerators. sgrToCode adds this number to a base, so
// reordering the enumeration would change the colours sent.
std::int64_t colorToCode(Color color) noexcept { return static_cast<std::int64_t>(color); }

std::string cursorUpCode(std::int64_t n) { return relative(n, "A"); }
std::string cursorDownCode(std::int64_t n) { return relative(n, "B"); }
std::string cursorForwardCode(std::int64_t n) { return relative(n, "C"); }
std::string cursorBackwardCode(std::int64_t n) { return relative(n, "D"); }
std::string cursorDownLineCode(std::int64_t n) { return lineMove(n, "E"); }
std::string cursorUpLineCode(std::int64_t n) { return lineMove(n, "F"); }
// The 0-based arguments become 1-based parameters, wrapping as the host's integers do.
static std::int64_t plusOne(std::int64_t v) noexcept {
  // The sum is made unsigned because signed overflow is undefined; the largest value becomes the
  // smallest, and column 0 becomes 1.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) + 1u);
}
std::string setCursorColumnCode(std::int64_t column) { return csi({plusOne(column)}, "G"); }
std::string setCursorPositionCode(std::int64_t row, std::int64_t column) {
  return csi({plusOne(row), plusOne(column)}, "H");
}

// The literal is split because a hex escape takes every hex digit after it: "\x1b7" would be read
// as one escape. The same holds for the "8" below.
const std::string saveCursorCode = "\x1b" "7";
const std::string restoreCursorCode = "\x1b" "8";
const std::string reportCursorPositionCode = "\x1b[6n";
const std::string clearFromCursorToScreenEndCode = "\x1b[0J";
const std::string clearFromCursorToScreenBeginningCode = "\x1b[1J";
const std::string clearScreenCode = "\x1b[2J";
const std::string clearFromCursorToLineEndCode = "\x1b[0K";
const std::string clearFromCursorToLineBeginningCode = "\x1b[1K";
const std::string clearLineCode = "\x1b[2K";
const std::string useAlternateScreenBufferCode = "\x1b[?1049h";
const std::string useNormalScreenBufferCode = "\x1b[?1049l";
const std::string hideCursorCode = "\x1b[?25l";
const std::string showCursorCode = "\x1b[?25h";

std::string scrollPageUpCode(std::int64_t n) { return relative(n, "S"); }
std::string scrollPageDownCode(std::int64_t n) { return relative(n, "T"); }

const std::string& reportLayerColorCode(ConsoleLayer layer) noexcept {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::string fg = "\x1b]10;?\x1b\\";
  static const std::string bg = "\x1b]11;?\x1b\\";
  return layer == ConsoleLayer::Foreground ? fg : bg;
}

// Picks the branch at compile time from the alternative held. The static_assert in the last branch
// makes a new SGR alternative a compile error until it gets a branch of its own.
std::vector<std::int64_t> sgrToCode(const SGR& sgr) {
  using namespace types;
  return std::visit(
      [](const auto& c) -> std::vector<std::int64_t> {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Reset>) {
          // Braces choose the initializer-list constructor: this is one parameter of value 0, and
          // {22} below is one parameter, not 22 zeros.
          return {0};
        } else if constexpr (std::is_same_v<C, SetConsoleIntensity>) {
          switch (c.intensity) {
            case ConsoleIntensity::BoldIntensity: return {1};
            case ConsoleIntensity::FaintIntensity: return {2};
            case ConsoleIntensity::NormalIntensity: return {22};
          }
          // Reached only by a value outside the enumerators, which is treated as normal intensity.
          // The underlining and blink branches fall back to their "off" codes likewise.
          return {22};
        } else if constexpr (std::is_same_v<C, SetItalicized>) {
          return {c.on ? 3 : 23};
        } else if constexpr (std::is_same_v<C, SetUnderlining>) {
          switch (c.underlining) {
            case Underlining::SingleUnderline: return {4};
            case Underlining::DoubleUnderline: return {21};
            case Underlining::NoUnderline: return {24};
          }
          return {24};
        } else if constexpr (std::is_same_v<C, SetBlinkSpeed>) {
          switch (c.speed) {
            case BlinkSpeed::SlowBlink: return {5};
            case BlinkSpeed::RapidBlink: return {6};
            case BlinkSpeed::NoBlink: return {25};
          }
          return {25};
        } else if constexpr (std::is_same_v<C, SetVisible>) {
          return {c.visible ? 28 : 8};
        } else if constexpr (std::is_same_v<C, SetSwapForegroundBackground>) {
          return {c.swap ? 7 : 27};
        } else if constexpr (std::is_same_v<C, SetColor>) {
          // The base selects layer and intensity, the colour adds 0 to 7: a vivid foreground with
          // code 1 is 90 + 1 = 91, a dull background with code 7 is 40 + 7 = 47.
          std::int64_t base = c.layer == ConsoleLayer::Foreground ? (c.intensity == ColorIntensity::Dull ? 30 : 90)
                                                                  : (c.intensity == ColorIntensity::Dull ? 40 : 100);
          return {base + colorToCode(c.color)};
        } else if constexpr (std::is_same_v<C, SetRGBColor>) {
          auto rgb = platform::toSRGB24(c.color);
          // The 2 announces three direct components, so pure red as foreground is 38;2;255;0;0. In
          // the palette branch below, 5 announces a single index.
          return {c.layer == ConsoleLayer::Foreground ? 38 : 48, 2, rgb.red, rgb.green, rgb.blue};
        } else if constexpr (std::is_same_v<C, SetPaletteColor>) {
          return {c.layer == ConsoleLayer::Foreground ? 38 : 48, 5, c.index};
        } else {
          static_assert(std::is_same_v<C, SetDefaultColor>);
          return {c.layer == ConsoleLayer::Foreground ? 39 : 49};
        }
      },
      sgr.asVariant());
}

// Order matters, since a terminal applies the parameters from left to right: a Reset placed after
// a colour cancels it.
std::vector<std::int64_t> sgrParameters(const std::vector<SGR>& sgrs) {
  std::vector<std::int64_t> out;
  for (const SGR& s : sgrs) {
    auto p = sgrToCode(s);
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// An empty list gives ESC "[m", which terminals take as a reset, so it is not a request without
// effect.
std::string setSGRCode(const std::vector<SGR>& sgrs) { return csi(sgrParameters(sgrs), "m"); }

std::string setTitleCode(std::string_view title) {
  std::string out("\x1b]0;");
  out.append(filtered(title, [](char32_t c) { return !platform::isPrint(c); }));
  out.append(ST);
  return out;
}

std::string hyperlinkWithParamsCode(const std::vector<std::pair<std::string, std::string>>& params, std::string_view uri,
                                    std::string_view linkText) {
  // The link text does not pass through filtered, so it needs its own check.
  platform::validateUtf8(linkText);
  std::string out("\x1b]8;");
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i != 0) out.push_back(':');
    // Keys lose "=" as well, values keep it: key "a=b" with value "x=y:z" is written as ab=x=yz.
    out.append(filtered(params[i].first, [](char32_t c) { return isControl(c) || c == ':' || c == ';' || c == '='; }));
    out.push_back('=');
    out.append(filtered(params[i].second, [](char32_t c) { return isControl(c) || c == ':' || c == ';'; }));
  }
  out.push_back(';');
  out.append(filtered(uri, isControl));
  out.append(ST);
  out.append(linkText);
  // A second command with empty parameters and URI closes the link; without it the text that
  // follows would belong to the link too.
  out.append("\x1b]8;;");
  out.append(ST);
  return out;
}

std::string hyperlinkCode(std::string_view uri, std::string_view linkText) {
  return hyperlinkWithParamsCode({}, uri, linkText);
}

std::string hyperlinkWithIdCode(std::string_view linkId, std::string_view uri, std::string_view linkText) {
  // Terminals treat pieces of text with the same id and URI as one link, for example when it is
  // broken over several lines.
  return hyperlinkWithParamsCode({{"id", std::string(linkId)}}, uri, linkText);
}

}  // namespace system_::console::ansi::codes
