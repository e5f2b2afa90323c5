#pragma once
// Scrivana.Render.Terminal.Internal: documents for the terminal. AnsiStyle is the annotation
// type (optional colours and attributes, combined left-biased); the renderers turn every
// annotation start and end of a laid-out stream into a graphic-rendition code that resets the
// terminal and then applies the complete style in force.
//
// - renderIO writes a stream to a handle as it is laid out (the handle is never flushed);
//   hPutDoc lays a document out at 80 columns first, putDoc writes to standard output.
// - renderLazy gives the styled text as lazy text produced as it is read, renderStrict as one
//   text.
//
// The renderers keep a stack of complete styles, starting with the empty style. A broken
// stream (an end without a start, SFail) raises the fatal errors of
// Scrivana.Render.Util.Panic; renderIO also checks at the end that exactly the empty style is
// left.
#include <compare>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Platform/Core.hpp"
#include "Platform/Handle.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"
#include "Platform/Text.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"

namespace scrivana::render::terminal::internal {

// ---- Style values ------------------------------------------------------------------------

// The eight terminal colours.
enum class Color { Black, Red, Green, Yellow, Blue, Magenta, Cyan, White };
// Vivid (the bright variant) orders before Dull.
enum class Intensity { Vivid, Dull };
// The layer a colour applies to. No style field holds it.
enum class Layer { Foreground, Background };

// One-value markers: a set attribute field can only switch its attribute on.
struct Bold {
  friend constexpr bool operator==(Bold, Bold) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(Bold, Bold) noexcept = default;
};
struct Underlined {
  friend constexpr bool operator==(Underlined, Underlined) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(Underlined, Underlined) noexcept = default;
};
struct Italicized {
  friend constexpr bool operator==(Italicized, Italicized) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(Italicized, Italicized) noexcept = default;
};

// A style: each field unset (no preference) or set. Equality and order are field-wise in
// declaration order, an unset field ordering below a set one.
struct AnsiStyle {
  std::optional<std::pair<Intensity, Color>> ansiForeground;
  std::optional<std::pair<Intensity, Color>> ansiBackground;
  std::optional<Bold> ansiBold;
  std::optional<Italicized> ansiItalics;
  std::optional<Underlined> ansiUnderlining;

  friend constexpr bool operator==(const AnsiStyle&, const AnsiStyle&) = default;
  friend constexpr std::strong_ordering operator<=>(const AnsiStyle&, const AnsiStyle&) = default;
};

// The constructor SetAnsiStyle: a style from its five fields.
constexpr AnsiStyle SetAnsiStyle(std::optional<std::pair<Intensity, Color>> foreground,
                                 std::optional<std::pair<Intensity, Color>> background, std::optional<Bold> b,
                                 std::optional<Italicized> i, std::optional<Underlined> u) noexcept {
  return AnsiStyle{foreground, background, b, i, u};
}

// `<>`: each field from `a` where `a` sets it, else from `b`.
constexpr AnsiStyle mappend(const AnsiStyle& a, const AnsiStyle& b) noexcept {
  return AnsiStyle{a.ansiForeground ? a.ansiForeground : b.ansiForeground,
                   a.ansiBackground ? a.ansiBackground : b.ansiBackground, a.ansiBold ? a.ansiBold : b.ansiBold,
                   a.ansiItalics ? a.ansiItalics : b.ansiItalics,
                   a.ansiUnderlining ? a.ansiUnderlining : b.ansiUnderlining};
}
// `<>` as an operator. Not commutative: color(Red) + color(Blue) is color(Red).
constexpr AnsiStyle operator+(const AnsiStyle& a, const AnsiStyle& b) noexcept { return mappend(a, b); }
constexpr AnsiStyle& operator+=(AnsiStyle& a, const AnsiStyle& b) noexcept { return a = mappend(a, b); }

// A vivid foreground colour.
constexpr AnsiStyle color(Color c) noexcept { return AnsiStyle{std::pair{Intensity::Vivid, c}, {}, {}, {}, {}}; }
// A vivid background colour.
constexpr AnsiStyle bgColor(Color c) noexcept { return AnsiStyle{{}, std::pair{Intensity::Vivid, c}, {}, {}, {}}; }
// A dull foreground colour.
constexpr AnsiStyle colorDull(Color c) noexcept { return AnsiStyle{std::pair{Intensity::Dull, c}, {}, {}, {}, {}}; }
// A dull background colour.
constexpr AnsiStyle bgColorDull(Color c) noexcept { return AnsiStyle{{}, std::pair{Intensity::Dull, c}, {}, {}, {}}; }

inline constexpr AnsiStyle bold{{}, {}, Bold{}, {}, {}};
inline constexpr AnsiStyle italicized{{}, {}, {}, Italicized{}, {}};
inline constexpr AnsiStyle underlined{{}, {}, {}, {}, Underlined{}};

// ---- Order -------------------------------------------------------------------------------

namespace detail {
template <class T>
concept StyleValue = std::same_as<T, Color> || std::same_as<T, Intensity> || std::same_as<T, Layer> ||
                     std::same_as<T, Bold> || std::same_as<T, Underlined> || std::same_as<T, Italicized> ||
                     std::same_as<T, AnsiStyle>;
}  // namespace detail

template <detail::StyleValue T>
constexpr platform::Ordering compare(const T& a, const T& b) noexcept {
  return platform::toOrdering(a <=> b);
}
// The later operand when they are equal, as max is for every type of the family.
template <detail::StyleValue T>
constexpr T max(const T& a, const T& b) noexcept {
  return a <= b ? b : a;
}
template <detail::StyleValue T>
constexpr T min(const T& a, const T& b) noexcept {
  return a <= b ? a : b;
}

// ---- Encoding and rendering --------------------------------------------------------------

// The style's graphic-rendition code: ESC "[0", then ";" and the number of each set field
// (foreground, background, bold 1, italics 3, underlining 4), then "m". Vivid colours are
// 90 + k (foreground) and 100 + k (background), dull ones 30 + k and 40 + k, k the colour's
// position. Every code is one of a fixed set shared by all calls.
platform::Text styleToRawText(const AnsiStyle& style);

// The renderers are function objects: argument-dependent lookup does not find them, so a call
// through the plain renderer of Scrivana.Render.Text on a Doc<AnsiStyle> stays plain.
struct RenderIOFn {
  // Writes the stream to `h` as it is laid out: characters and texts one write each, a line
  // break as a newline and then its indentation, and at each annotation start and end the code
  // of the style then in force. The stream is consumed: elements already written are let go,
  // so memory does not grow with the document. Nothing is flushed.
  //
  // Failures (platform::FatalError; everything before stays written): SFail gives
  // panicUncaughtFail; an end without a start gives panicPeekedEmpty; a start without an end
  // gives, at the end, "There are <n> styles left at theend of rendering (there should be
  // only 1). Please report this as a bug." with n the number of styles left.
  void operator()(const platform::Handle& h, scrivana::internal::SimpleDocStream<AnsiStyle> s) const;
};
struct HPutDocFn {
  // Lays `d` out with layoutPretty under defaultLayoutOptions (80 columns, whatever the
  // handle) and writes it to `h`.
  void operator()(const platform::Handle& h, scrivana::internal::Doc<AnsiStyle> d) const;
};
struct PutDocFn {
  // hPutDoc on standard output.
  void operator()(scrivana::internal::Doc<AnsiStyle> d) const;
};
struct RenderLazyFn {
  // The styled text of the stream as lazy text, each chunk produced when it is read. A
  // failure is raised when the chunk that holds it is read; earlier chunks stay readable.
  // Annotations left open at the end are not an error here: the text ends in the innermost
  // open style. A surrogate character becomes U+FFFD.
  platform::LazyText operator()(scrivana::internal::SimpleDocStream<AnsiStyle> s) const;
};
struct RenderStrictFn {
  // The chunks of renderLazy as one text.
  platform::Text operator()(scrivana::internal::SimpleDocStream<AnsiStyle> s) const;
};
inline constexpr RenderIOFn renderIO{};
inline constexpr HPutDocFn hPutDoc{};
inline constexpr PutDocFn putDoc{};
inline constexpr RenderLazyFn renderLazy{};
inline constexpr RenderStrictFn renderStrict{};

// "There is no empty style left at the end of rendering (but there should be). Please report
// this as a bug."
[[noreturn]] void panicStyleStackFullyConsumed();

namespace detail {
// The leftover-styles error of renderIO for `n` styles.
[[noreturn]] void panicStylesLeft(std::size_t n);
}  // namespace detail

}  // namespace scrivana::render::terminal::internal

// ---- Class instances ---------------------------------------------------------------------

namespace platform {

template <>
struct SemigroupInstance<scrivana::render::terminal::internal::AnsiStyle> {
  using S = scrivana::render::terminal::internal::AnsiStyle;
  static constexpr S sappend(const S& a, const S& b) noexcept { return scrivana::render::terminal::internal::mappend(a, b); }
};
template <>
struct MonoidInstance<scrivana::render::terminal::internal::AnsiStyle> {
  static constexpr scrivana::render::terminal::internal::AnsiStyle mempty() noexcept { return {}; }
};

namespace scrivaglow_detail {
template <class T>
struct ShowName;
template <>
struct ShowName<scrivana::render::terminal::internal::Color> {
  static constexpr std::string_view names[] = {"Black", "Red", "Green", "Yellow", "Blue", "Magenta", "Cyan", "White"};
};
template <>
struct ShowName<scrivana::render::terminal::internal::Intensity> {
  static constexpr std::string_view names[] = {"Vivid", "Dull"};
};
template <>
struct ShowName<scrivana::render::terminal::internal::Layer> {
  static constexpr std::string_view names[] = {"Foreground", "Background"};
};
}  // namespace scrivaglow_detail

// The enumerations show as the constructor's name at every precedence.
template <class T>
  requires std::same_as<T, scrivana::render::terminal::internal::Color> ||
           std::same_as<T, scrivana::render::terminal::internal::Intensity> ||
           std::same_as<T, scrivana::render::terminal::internal::Layer>
struct ShowInstance<T> {
  static void showsPrec(int, T x, std::string& out) {
    out.append(scrivaglow_detail::ShowName<T>::names[static_cast<std::size_t>(x)]);
  }
};
template <>
struct ShowInstance<scrivana::render::terminal::internal::Bold> {
  static void showsPrec(int, scrivana::render::terminal::internal::Bold, std::string& out) { out.append("Bold"); }
};
template <>
struct ShowInstance<scrivana::render::terminal::internal::Underlined> {
  static void showsPrec(int, scrivana::render::terminal::internal::Underlined, std::string& out) {
    out.append("Underlined");
  }
};
template <>
struct ShowInstance<scrivana::render::terminal::internal::Italicized> {
  static void showsPrec(int, scrivana::render::terminal::internal::Italicized, std::string& out) {
    out.append("Italicized");
  }
};
// The record form "SetAnsiStyle {ansiForeground = ..., ...}", in parentheses at 11 and above.
template <>
struct ShowInstance<scrivana::render::terminal::internal::AnsiStyle> {
  static void showsPrec(int d, const scrivana::render::terminal::internal::AnsiStyle& s, std::string& out) {
    showRecord(d, "SetAnsiStyle", out, field("ansiForeground", s.ansiForeground),
               field("ansiBackground", s.ansiBackground), field("ansiBold", s.ansiBold),
               field("ansiItalics", s.ansiItalics), field("ansiUnderlining", s.ansiUnderlining));
  }
};

}  // namespace platform
