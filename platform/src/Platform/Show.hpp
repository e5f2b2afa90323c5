#pragma once
// Show: conversion of values to their standard text form, at a precedence.
//
// An instance specialises `ShowInstance<T>` with
//   static void showsPrec(int d, const T& x, std::string& out);   // append x at precedence d
// and optionally
//   static void showList(const R& xs, std::string& out);          // a list of T (any range)
// The dispatching function objects `showsPrec`, `show`, `shows`, `showList` carry the
// defaults. Precedence: 0 is the top level, 11 is a constructor argument ("Just 3" shows its
// argument at 11), an infix constructor of fixity p shows its parts at p + 1 and itself in
// parentheses above p.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functors.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/ValueTypes.hpp"

namespace platform {

template <class T> struct ShowInstance : NoInstance {};

template <class T>
concept Show = HasInstance<ShowInstance<std::remove_cvref_t<T>>> &&
               requires(int d, const std::remove_cvref_t<T>& x, std::string& out) {
                 ShowInstance<std::remove_cvref_t<T>>::showsPrec(d, x, out);
               };

// Precedence of function application, and of its arguments.
inline constexpr int appPrec = 10;
inline constexpr int appPrec1 = 11;

// ---- Dispatch ----------------------------------------------------------------------------

struct ShowsPrecFn {
  template <Show T>
  void operator()(int d, const T& x, std::string& out) const {
    ShowInstance<std::remove_cvref_t<T>>::showsPrec(d, x, out);
  }
};
// showsPrec(d, x, out): append x shown at precedence d.
inline constexpr ShowsPrecFn showsPrec{};

struct ShowsFn {
  template <Show T>
  void operator()(const T& x, std::string& out) const { showsPrec(0, x, out); }
};
// shows(x, out): showsPrec at precedence 0.
inline constexpr ShowsFn shows{};

struct ShowFn {
  template <Show T>
  std::string operator()(const T& x) const {
    std::string out;
    showsPrec(0, x, out);
    return out;
  }
};
// show(x): the text of x at precedence 0.
inline constexpr ShowFn show{};

struct ShowListWithFn {
  // "[" f(x0, out) "," f(x1, out) ... "]"
  template <class F, std::ranges::input_range R>
  void operator()(F&& f, R&& xs, std::string& out) const {
    out.push_back('[');
    bool first = true;
    for (auto&& x : xs) {
      if (!first) out.push_back(',');
      first = false;
      f(x, out);
    }
    out.push_back(']');
  }
};
// showListWith(f, xs, out): the list form "[a,b]" with f(x, out) showing each element.
inline constexpr ShowListWithFn showListWith{};

struct ShowListFn {
  template <std::ranges::input_range R>
    requires Show<std::ranges::range_value_t<R>>
  void operator()(R&& xs, std::string& out) const {
    using T = std::remove_cvref_t<std::ranges::range_value_t<R>>;
    using I = ShowInstance<T>;
    if constexpr (requires { I::showList(xs, out); }) {
      I::showList(xs, out);
    } else if constexpr (requires(const std::vector<T>& v) { I::showList(v, out); }) {
      std::vector<T> v;
      for (auto&& x : xs) v.push_back(x);
      I::showList(v, out);
    } else {
      showListWith([](const T& x, std::string& o) { showsPrec(0, x, o); }, xs, out);
    }
  }
};
// showList(xs, out): a list of elements in the element type's list form ("[a,b]", or a
// string literal for characters).
inline constexpr ShowListFn showList{};

// ---- Building blocks ---------------------------------------------------------------------

inline void showString(std::string_view s, std::string& out) { out.append(s); }
inline void showSpace(std::string& out) { out.push_back(' '); }
inline void showCommaSpace(std::string& out) { out.append(", "); }

// showParen(b, f, out): f's output, in parentheses when b. f is called as f(out) or f().
template <class F>
void showParen(bool b, F&& f, std::string& out) {
  if (b) out.push_back('(');
  if constexpr (std::is_invocable_v<F&, std::string&>) f(out);
  else f();
  if (b) out.push_back(')');
}

// A constructor applied to arguments: "Nothing", "Just 3", "Pair 1 (Just 2)"; in parentheses
// at precedence 11 and above when it has arguments, which are shown at 11.
template <Show... Args>
void showConstructor(int d, std::string_view name, std::string& out, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    (void)d;
    out.append(name);
  } else {
    if (d >= appPrec1) out.push_back('(');
    out.append(name);
    ((out.push_back(' '), showsPrec(appPrec1, args, out)), ...);
    if (d >= appPrec1) out.push_back(')');
  }
}

// An infix constructor of fixity p: "a :| [b]", in parentheses above p, both parts at p + 1.
// `op` is the operator as written ("`Foo`" for a named constructor used infix).
template <Show A, Show B>
void showInfix(int d, int p, std::string_view op, const A& lhs, const B& rhs, std::string& out) {
  if (d > p) out.push_back('(');
  showsPrec(p + 1, lhs, out);
  out.push_back(' ');
  out.append(op);
  out.push_back(' ');
  showsPrec(p + 1, rhs, out);
  if (d > p) out.push_back(')');
}

// One field of a record, for showRecord.
template <class T>
struct ShowField {
  std::string_view name;
  const T& value;
};
template <Show T>
ShowField<T> field(std::string_view name, const T& value) { return {name, value}; }

// A record: "R {f = 1, g = Just 2}", fields at precedence 0, in parentheses at 11 and above.
template <Show... Ts>
void showRecord(int d, std::string_view con, std::string& out, const ShowField<Ts>&... fields) {
  if (d >= appPrec1) out.push_back('(');
  out.append(con);
  if constexpr (sizeof...(Ts) > 0) {
    out.append(" {");
    bool first = true;
    auto one = [&](const auto& f) {
      if (!first) out.append(", ");
      first = false;
      out.append(f.name);
      out.append(" = ");
      showsPrec(0, f.value, out);
    };
    (one(fields), ...);
    out.push_back('}');
  }
  if (d >= appPrec1) out.push_back(')');
}

// ---- Characters and strings ----------------------------------------------------------------
//
// Escapes: \a \b \f \n \r \t \v and \\ by letter; \' in character literals and \" in string
// literals; every other control character, DEL and every character above U+007F as a decimal
// escape ("\1234"), followed by \& when the next character of a string is a digit.

// Append c escaped for a string literal, given the character that follows it (or -1).
void showLitChar(char32_t c, std::string& out, std::int64_t next = -1);
// A character literal: 'a', '\'', '\n', '\1234'.
void showCharLiteral(char32_t c, std::string& out);
// A string literal of code points.
void showStringLiteral(std::u32string_view s, std::string& out);
// A string literal of the code points of UTF-8 text; invalid UTF-8 throws UnicodeException.
void showStringLiteralUtf8(std::string_view utf8, std::string& out);
// A string literal of bytes, each taken as the character U+0000..U+00FF.
void showStringLiteralBytes(std::string_view bytes, std::string& out);

namespace detail {
// Decodes the code point at `pos` of UTF-8 text and advances pos; invalid UTF-8 (overlong
// forms, surrogates, values above U+10FFFF, truncated sequences) throws UnicodeException.
char32_t decodeUtf8Checked(std::string_view s, std::size_t& pos);
}  // namespace detail

// ---- Numbers -------------------------------------------------------------------------------

// The shortest decimal digits that read back as x (finite, x >= 0) and the exponent e with
// x = 0.d1d2... * 10^e; zero is ({0}, 0).
std::pair<std::vector<int>, int> floatToDigits(double x);
std::pair<std::vector<int>, int> floatToDigits(float x);

// Standard decimal notation for 0.1 <= |x| < 10^7 (and zero), scientific otherwise: "1.0",
// "0.1", "1.0e-2", "1.2345678e7", "-3.5", "NaN", "Infinity", "-Infinity". No parentheses.
void showFloat(double x, std::string& out);
void showFloat(float x, std::string& out);

namespace detail {
void appendDecimalSigned(long long x, std::string& out);
void appendDecimalUnsigned(unsigned long long x, std::string& out);
template <class T>
void appendDecimal(T x, std::string& out) {
  static_assert(sizeof(T) <= sizeof(long long), "appendDecimal128 takes the 128-bit integers");
  if constexpr (std::is_signed_v<T>) appendDecimalSigned(x, out);
  else appendDecimalUnsigned(x, out);
}
void appendDecimal128(Int128 x, std::string& out);
void appendDecimal128(UInt128 x, std::string& out);
template <class T>
inline constexpr bool isShowIntegral =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;
template <class T> struct IsStdTuple : std::false_type {};
template <class... Ts> struct IsStdTuple<std::tuple<Ts...>> : std::true_type {};
}  // namespace detail

// ---- Instances -----------------------------------------------------------------------------

// Fixed-width integers: decimal; a negative value in parentheses above precedence 6.
template <class T>
  requires detail::isShowIntegral<T>
struct ShowInstance<T> {
  static void showsPrec(int d, T x, std::string& out) {
    const bool paren = std::is_signed_v<T> && x < 0 && d > 6;
    if (paren) out.push_back('(');
    detail::appendDecimal(x, out);
    if (paren) out.push_back(')');
  }
};

template <>
struct ShowInstance<Int128> {
  static void showsPrec(int d, Int128 x, std::string& out) {
    const bool paren = x < 0 && d > 6;
    if (paren) out.push_back('(');
    detail::appendDecimal128(x, out);
    if (paren) out.push_back(')');
  }
};
template <>
struct ShowInstance<UInt128> {
  static void showsPrec(int, UInt128 x, std::string& out) { detail::appendDecimal128(x, out); }
};

// Floating point: shortest digits that read back; negative values (including -0.0 and
// -Infinity, never NaN) in parentheses above precedence 6.
template <class T>
  requires std::is_same_v<T, double> || std::is_same_v<T, float>
struct ShowInstance<T> {
  static void showsPrec(int d, T x, std::string& out) {
    const bool paren = __builtin_signbit(x) && !(x != x) && d > 6;
    if (paren) out.push_back('(');
    showFloat(x, out);
    if (paren) out.push_back(')');
  }
};

template <>
struct ShowInstance<bool> {
  static void showsPrec(int, bool b, std::string& out) { out.append(b ? "True" : "False"); }
};

template <>
struct ShowInstance<Unit> {
  static void showsPrec(int, const Unit&, std::string& out) { out.append("()"); }
};

template <>
struct ShowInstance<Ordering> {
  static void showsPrec(int, Ordering o, std::string& out) {
    out.append(o == Ordering::LT ? "LT" : (o == Ordering::EQ ? "EQ" : "GT"));
  }
};

// Characters: a character literal; a list of characters is a string literal.
template <>
struct ShowInstance<char32_t> {
  static void showsPrec(int, char32_t c, std::string& out) { showCharLiteral(c, out); }
  template <std::ranges::input_range R>
  static void showList(const R& cs, std::string& out) {
    if constexpr (std::ranges::contiguous_range<R> && std::ranges::sized_range<R>) {
      showStringLiteral(std::u32string_view(std::ranges::data(cs), std::ranges::size(cs)), out);
    } else {
      std::u32string s;
      for (char32_t c : cs) s.push_back(c);
      showStringLiteral(s, out);
    }
  }
};

// std::string is UTF-8 text shown as the string literal of its code points.
template <>
struct ShowInstance<std::string> {
  static void showsPrec(int, const std::string& s, std::string& out) { showStringLiteralUtf8(s, out); }
};
template <>
struct ShowInstance<std::string_view> {
  static void showsPrec(int, std::string_view s, std::string& out) { showStringLiteralUtf8(s, out); }
};
template <>
struct ShowInstance<std::u32string> {
  static void showsPrec(int, const std::u32string& s, std::string& out) { showStringLiteral(s, out); }
};
template <>
struct ShowInstance<std::u32string_view> {
  static void showsPrec(int, std::u32string_view s, std::string& out) { showStringLiteral(s, out); }
};

template <Show T>
struct ShowInstance<std::vector<T>> {
  static void showsPrec(int, const std::vector<T>& xs, std::string& out) { platform::showList(xs, out); }
};

template <Show T>
struct ShowInstance<std::optional<T>> {
  static void showsPrec(int d, const std::optional<T>& x, std::string& out) {
    if (!x) out.append("Nothing");
    else showConstructor(d, "Just", out, *x);
  }
};

template <Show L, Show R>
struct ShowInstance<Either<L, R>> {
  static void showsPrec(int d, const Either<L, R>& e, std::string& out) {
    if (e.isLeft()) showConstructor(d, "Left", out, e.fromLeft());
    else showConstructor(d, "Right", out, e.fromRight());
  }
};

template <Show A, Show B>
struct ShowInstance<std::pair<A, B>> {
  static void showsPrec(int, const std::pair<A, B>& p, std::string& out) {
    out.push_back('(');
    platform::showsPrec(0, p.first, out);
    out.push_back(',');
    platform::showsPrec(0, p.second, out);
    out.push_back(')');
  }
};

// Tuples of two or more components: "(a,b,c)".
template <Show... Ts>
  requires(sizeof...(Ts) >= 2)
struct ShowInstance<std::tuple<Ts...>> {
  static void showsPrec(int, const std::tuple<Ts...>& t, std::string& out) {
    out.push_back('(');
    std::apply(
        [&](const Ts&... xs) {
          bool first = true;
          ((first ? void(first = false) : out.push_back(','), platform::showsPrec(0, xs, out)), ...);
        },
        t);
    out.push_back(')');
  }
};

// NonEmpty: "a :| [b,c]", infix of fixity 5.
template <Show T>
struct ShowInstance<NonEmpty<T>> {
  static void showsPrec(int d, const NonEmpty<T>& xs, std::string& out) {
    showInfix(d, 5, ":|", xs.head, xs.tail, out);
  }
};

template <Show A>
struct ShowInstance<Identity<A>> {
  static void showsPrec(int d, const Identity<A>& x, std::string& out) {
    showConstructor(d, "Identity", out, x.runIdentity);
  }
};
template <Show A, class B>
struct ShowInstance<Const<A, B>> {
  static void showsPrec(int d, const Const<A, B>& x, std::string& out) {
    showConstructor(d, "Const", out, x.getConst);
  }
};
template <class T>
struct ShowInstance<Proxy<T>> {
  static void showsPrec(int, const Proxy<T>&, std::string& out) { out.append("Proxy"); }
};

// Unbounded integers: decimal, a negative value in parentheses above precedence 6.
template <>
struct ShowInstance<Integer> {
  static void showsPrec(int d, const Integer& x, std::string& out);
};
template <>
struct ShowInstance<Natural> {
  static void showsPrec(int, const Natural& x, std::string& out);
};

// "n % d", in parentheses above precedence 7, both parts at 8.
template <class T>
struct ShowInstance<Ratio<T>> {
  static void showsPrec(int d, const Ratio<T>& r, std::string& out) {
    showInfix(d, 7, "%", r.numerator(), r.denominator(), out);
  }
};

// Byte strings: a string literal of their bytes as the characters U+0000..U+00FF.
template <>
struct ShowInstance<ByteString> {
  static void showsPrec(int, const ByteString& b, std::string& out);
};
template <>
struct ShowInstance<LazyByteString> {
  static void showsPrec(int, const LazyByteString& b, std::string& out);
};
template <>
struct ShowInstance<ShortByteString> {
  static void showsPrec(int, const ShortByteString& b, std::string& out);
};

// Text: a string literal of its code points.
template <>
struct ShowInstance<Text> {
  static void showsPrec(int, const Text& t, std::string& out);
};
template <>
struct ShowInstance<LazyText> {
  static void showsPrec(int, const LazyText& t, std::string& out);
};

// Streams: a value with a text form writes that form (`std::cout << text`, `<< vector`, ...).
// Found by argument-dependent lookup for the platform's types and for standard containers of
// them; a type's own operator<< (Integer, Natural) is preferred.
template <class Ch, class Tr, class T>
  requires Show<T> && (!std::is_arithmetic_v<T>) && (!std::is_pointer_v<std::decay_t<T>>)
std::basic_ostream<Ch, Tr>& operator<<(std::basic_ostream<Ch, Tr>& os, const T& x) {
  const std::string text = show(x);
  return os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace platform
