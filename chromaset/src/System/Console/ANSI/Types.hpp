#pragma once
// System.Console.ANSI.Types: the graphic-rendition command SGR, the six enumerations it
// carries, and the xterm 256-colour palette indices.
//
// Each enumeration is an enum class in declaration order, with equality and order by
// position, text form and reading (the constructor name), Bounded, Enum (failures with their
// fixed texts and a one-entry call stack) and Ix. SGR is a variant of one struct per
// constructor, with equality, text form and reading; it has no order.
//
// The sequence operations enumFrom, enumFromThen, enumFromTo and enumFromThenTo of this
// module return lazy lists, so the endless results of a zero step can be consumed a prefix
// at a time. The platform's vector-returning enumFromTo/enumFromThenTo also work on these
// types; there a zero step fails as it does for every type.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Colour.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Error.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Read.hpp"
#include "Platform/Show.hpp"

namespace system_::console::ansi::types {

// The enumerations and SGR write their text form to a stream (`std::cout << Color::Red`).
using platform::operator<<;

enum class ConsoleIntensity { BoldIntensity, FaintIntensity, NormalIntensity };
enum class Underlining { SingleUnderline, DoubleUnderline, NoUnderline };
enum class BlinkSpeed { SlowBlink, RapidBlink, NoBlink };
enum class ConsoleLayer { Foreground, Background };
enum class ColorIntensity { Dull, Vivid };
enum class Color { Black, Red, Green, Yellow, Blue, Magenta, Cyan, White };

// The commands, one struct per constructor, in constructor order.
struct Reset {
  friend bool operator==(const Reset&, const Reset&) = default;
};
struct SetConsoleIntensity {
  ConsoleIntensity intensity;
  friend bool operator==(const SetConsoleIntensity&, const SetConsoleIntensity&) = default;
};
struct SetItalicized {
  bool on;
  friend bool operator==(const SetItalicized&, const SetItalicized&) = default;
};
struct SetUnderlining {
  Underlining underlining;
  friend bool operator==(const SetUnderlining&, const SetUnderlining&) = default;
};
struct SetBlinkSpeed {
  BlinkSpeed speed;
  friend bool operator==(const SetBlinkSpeed&, const SetBlinkSpeed&) = default;
};
struct SetVisible {
  bool visible;
  friend bool operator==(const SetVisible&, const SetVisible&) = default;
};
struct SetSwapForegroundBackground {
  bool swap;
  friend bool operator==(const SetSwapForegroundBackground&, const SetSwapForegroundBackground&) = default;
};
struct SetColor {
  ConsoleLayer layer;
  ColorIntensity intensity;
  Color color;
  friend bool operator==(const SetColor&, const SetColor&) = default;
};
struct SetRGBColor {
  ConsoleLayer layer;
  platform::Colour color;
  friend bool operator==(const SetRGBColor&, const SetRGBColor&) = default;
};
struct SetPaletteColor {
  ConsoleLayer layer;
  std::uint8_t index;
  friend bool operator==(const SetPaletteColor&, const SetPaletteColor&) = default;
};
struct SetDefaultColor {
  ConsoleLayer layer;
  friend bool operator==(const SetDefaultColor&, const SetDefaultColor&) = default;
};

using SGRVariant = std::variant<Reset, SetConsoleIntensity, SetItalicized, SetUnderlining, SetBlinkSpeed, SetVisible,
                                SetSwapForegroundBackground, SetColor, SetRGBColor, SetPaletteColor, SetDefaultColor>;

// A graphic-rendition command; index() is the constructor's number.
struct SGR : SGRVariant {
  using SGRVariant::SGRVariant;
  const SGRVariant& asVariant() const noexcept { return *this; }
  friend bool operator==(const SGR& a, const SGR& b) { return a.asVariant() == b.asVariant(); }
};

// ---- Enumeration descriptions ------------------------------------------------------------

namespace detail {
template <class T> struct EnumInfo;
#define CHROMASET_ENUM_INFO(T, LINE, COL, ...)                                   \
  template <> struct EnumInfo<T> {                                               \
    static constexpr std::string_view typeName = #T;                             \
    static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
    static constexpr std::int64_t last = static_cast<std::int64_t>(names.size()) - 1; \
    static constexpr int line = LINE;                                            \
    static constexpr int column = COL;                                           \
  }
CHROMASET_ENUM_INFO(ConsoleIntensity, 90, 26, "BoldIntensity", "FaintIntensity", "NormalIntensity");
CHROMASET_ENUM_INFO(Underlining, 80, 26, "SingleUnderline", "DoubleUnderline", "NoUnderline");
CHROMASET_ENUM_INFO(BlinkSpeed, 72, 26, "SlowBlink", "RapidBlink", "NoBlink");
CHROMASET_ENUM_INFO(ConsoleLayer, 65, 26, "Foreground", "Background");
CHROMASET_ENUM_INFO(ColorIntensity, 59, 26, "Dull", "Vivid");
CHROMASET_ENUM_INFO(Color, 53, 22, "Black", "Red", "Green", "Yellow", "Blue", "Magenta", "Cyan", "White");
#undef CHROMASET_ENUM_INFO

template <class T>
concept StyleEnum = requires { EnumInfo<T>::last; };

// Raises `message` with the call stack of this module's "error" call at line:column.
[[noreturn]] void raise(std::string message, int line, int startColumn, int endColumn);

template <StyleEnum T> constexpr std::int64_t num(T x) noexcept { return static_cast<std::int64_t>(x); }
template <StyleEnum T> constexpr T fromNum(std::int64_t n) noexcept { return static_cast<T>(n); }
template <StyleEnum T> constexpr std::string_view nameOf(T x) noexcept {
  return EnumInfo<T>::names[static_cast<std::size_t>(num(x))];
}

template <StyleEnum T> [[noreturn]] void succError() {
  using I = EnumInfo<T>;
  raise("succ{" + std::string(I::typeName) + "}: tried to take `succ' of last tag in enumeration", I::line, I::column,
        I::column + 4);
}
template <StyleEnum T> [[noreturn]] void predError() {
  using I = EnumInfo<T>;
  raise("pred{" + std::string(I::typeName) + "}: tried to take `pred' of first tag in enumeration", I::line, I::column,
        I::column + 4);
}
template <StyleEnum T> [[noreturn]] void toEnumError(std::int64_t k) {
  using I = EnumInfo<T>;
  raise("toEnum{" + std::string(I::typeName) + "}: tag (" + std::to_string(k) + ") is outside of enumeration's range (0," +
            std::to_string(I::last) + ")",
        I::line, I::column, I::column + 4);
}

// a, a + d, a + 2d, ... while within `limit` (ascending for d >= 0), lazily.
template <StyleEnum T>
platform::LazyList<T> stepList(std::int64_t a, std::int64_t d, std::int64_t limit) {
  // Numbers stay within 0..7 and steps within -7..7, so nothing overflows.
  return platform::LazyList<T>::unfold(a, [d, limit](std::int64_t k) -> std::optional<std::pair<T, std::int64_t>> {
    if (d >= 0 ? k > limit : k < limit) return std::nullopt;
    return std::pair<T, std::int64_t>{fromNum<T>(k), k + d};
  });
}

// The constructor names of the enumeration, optionally in parentheses; compiled once in the
// library for each of the six enumerations.
template <StyleEnum T> platform::ReadPrec<T> readEnum();

#define CHROMASET_ENUM_EXTERN(T)                                                              \
  extern template platform::LazyList<T> stepList<T>(std::int64_t, std::int64_t, std::int64_t); \
  extern template platform::ReadPrec<T> readEnum<T>();
CHROMASET_ENUM_EXTERN(ConsoleIntensity)
CHROMASET_ENUM_EXTERN(Underlining)
CHROMASET_ENUM_EXTERN(BlinkSpeed)
CHROMASET_ENUM_EXTERN(ConsoleLayer)
CHROMASET_ENUM_EXTERN(ColorIntensity)
CHROMASET_ENUM_EXTERN(Color)
#undef CHROMASET_ENUM_EXTERN
}  // namespace detail

// ---- Order of the enumerations (by number) ----------------------------------------------

template <detail::StyleEnum T> constexpr platform::Ordering compare(T a, T b) noexcept {
  return a < b ? platform::Ordering::LT : a == b ? platform::Ordering::EQ : platform::Ordering::GT;
}
// The later operand when they are equal, as max is for every type of the family.
template <detail::StyleEnum T> constexpr T max(T a, T b) noexcept { return a <= b ? b : a; }
template <detail::StyleEnum T> constexpr T min(T a, T b) noexcept { return a <= b ? a : b; }

// ---- Sequences (lazy) ----------------------------------------------------------------------

struct EnumFromFn {
  template <detail::StyleEnum T> platform::LazyList<T> operator()(T x) const {
    return detail::stepList<T>(detail::num(x), 1, detail::EnumInfo<T>::last);
  }
};
struct EnumFromThenFn {
  template <detail::StyleEnum T> platform::LazyList<T> operator()(T x, T y) const {
    std::int64_t a = detail::num(x), b = detail::num(y);
    return detail::stepList<T>(a, b - a, a <= b ? detail::EnumInfo<T>::last : 0);
  }
};
struct EnumFromToFn {
  template <detail::StyleEnum T> platform::LazyList<T> operator()(T x, T z) const {
    return detail::stepList<T>(detail::num(x), 1, detail::num(z));
  }
};
struct EnumFromThenToFn {
  template <detail::StyleEnum T> platform::LazyList<T> operator()(T x, T y, T z) const {
    std::int64_t a = detail::num(x), b = detail::num(y);
    return detail::stepList<T>(a, b - a, detail::num(z));
  }
};
inline constexpr EnumFromFn enumFrom{};
inline constexpr EnumFromThenFn enumFromThen{};
inline constexpr EnumFromToFn enumFromTo{};
inline constexpr EnumFromThenToFn enumFromThenTo{};

// Ix operations without a membership test.
struct UnsafeIndexFn {
  template <detail::StyleEnum T> std::int64_t operator()(const std::pair<T, T>& b, T i) const {
    return detail::num(i) - detail::num(b.first);
  }
};
struct UnsafeRangeSizeFn {
  template <detail::StyleEnum T> std::int64_t operator()(const std::pair<T, T>& b) const {
    return detail::num(b.second) - detail::num(b.first) + 1;
  }
};
inline constexpr UnsafeIndexFn unsafeIndex{};
inline constexpr UnsafeRangeSizeFn unsafeRangeSize{};

// ---- Xterm palette --------------------------------------------------------------------------

// Entries 0 to 15: the colour's number, plus 8 when Vivid.
std::uint8_t xtermSystem(ColorIntensity intensity, Color color) noexcept;
// Entries 16 to 231: 16 + 36 r + 6 g + b, each level 0 to 5; otherwise FatalError
// "<r> <g> <b> (r g b) is outside of a 6 level (6x6x6) color cube."
std::uint8_t xterm6LevelRGB(std::int64_t r, std::int64_t g, std::int64_t b);
// Entries 232 to 255: 232 + y, y from 0 to 23; otherwise FatalError
// "<y> (gray) is outside of the range 0 to 23."
std::uint8_t xterm24LevelGray(std::int64_t y);

}  // namespace system_::console::ansi::types

// ---- Class instances -------------------------------------------------------------------------

namespace platform {

template <system_::console::ansi::types::detail::StyleEnum T>
struct BoundedInstance<T> {
  static constexpr T minBound() noexcept { return static_cast<T>(0); }
  static constexpr T maxBound() noexcept {
    return static_cast<T>(system_::console::ansi::types::detail::EnumInfo<T>::last);
  }
};

template <system_::console::ansi::types::detail::StyleEnum T>
struct EnumInstance<T> {
  using Info = system_::console::ansi::types::detail::EnumInfo<T>;
  static T succ(T x) {
    auto n = static_cast<std::int64_t>(x);
    if (n == Info::last) system_::console::ansi::types::detail::succError<T>();
    return static_cast<T>(n + 1);
  }
  static T pred(T x) {
    auto n = static_cast<std::int64_t>(x);
    if (n == 0) system_::console::ansi::types::detail::predError<T>();
    return static_cast<T>(n - 1);
  }
  static T toEnum(std::int64_t k) {
    if (k < 0 || k > Info::last) system_::console::ansi::types::detail::toEnumError<T>(k);
    return static_cast<T>(k);
  }
  static std::int64_t fromEnum(T x) noexcept { return static_cast<std::int64_t>(x); }
  static std::vector<T> enumFromTo(T a, T b) {
    return system_::console::ansi::types::enumFromTo(a, b).toVector();
  }
  static std::vector<T> enumFromThenTo(T a, T b, T c) {
    if (a == b && static_cast<std::int64_t>(a) <= static_cast<std::int64_t>(c)) detail::enumZeroStep();
    return system_::console::ansi::types::enumFromThenTo(a, b, c).toVector();
  }
};

template <system_::console::ansi::types::detail::StyleEnum T>
struct IxInstance<T> {
  static std::vector<T> range(const std::pair<T, T>& b) { return EnumInstance<T>::enumFromTo(b.first, b.second); }
  static bool inRange(const std::pair<T, T>& b, T i) noexcept {
    return static_cast<std::int64_t>(i) >= static_cast<std::int64_t>(b.first) &&
           static_cast<std::int64_t>(i) <= static_cast<std::int64_t>(b.second);
  }
  static std::int64_t unsafeIndex(const std::pair<T, T>& b, T i) noexcept {
    return static_cast<std::int64_t>(i) - static_cast<std::int64_t>(b.first);
  }
  static std::int64_t index(const std::pair<T, T>& b, T i) {
    if (!inRange(b, i)) indexError();
    return unsafeIndex(b, i);
  }
  static std::int64_t rangeSize(const std::pair<T, T>& b) noexcept {
    if (static_cast<std::int64_t>(b.second) < static_cast<std::int64_t>(b.first)) return 0;
    return unsafeRangeSize(b);
  }
  static std::int64_t unsafeRangeSize(const std::pair<T, T>& b) noexcept {
    return static_cast<std::int64_t>(b.second) - static_cast<std::int64_t>(b.first) + 1;
  }
};

template <system_::console::ansi::types::detail::StyleEnum T>
struct ShowInstance<T> {
  static void showsPrec(int, T x, std::string& out) { out.append(system_::console::ansi::types::detail::nameOf(x)); }
};

template <system_::console::ansi::types::detail::StyleEnum T>
struct ReadInstance<T> {
  static ReadPrec<T> readPrec() { return system_::console::ansi::types::detail::readEnum<T>(); }
};

template <>
struct ShowInstance<system_::console::ansi::types::SGR> {
  static void showsPrec(int d, const system_::console::ansi::types::SGR& x, std::string& out);
};
template <>
struct ReadInstance<system_::console::ansi::types::SGR> {
  static ReadPrec<system_::console::ansi::types::SGR> readPrec();
};

}  // namespace platform
