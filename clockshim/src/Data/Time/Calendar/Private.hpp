#pragma once
// Small numeric helpers of calendar text and arithmetic: numbers padded to a width, seconds
// with two integer digits, floor division by 100, clipping, and truncating quotient and
// remainder of real numbers.
//
//   show2(5)                          // "05"
//   showPaddedNum(Pad{3, U'x'}, -5)   // "-xx5"
//   show2Fixed(Pico 9.5 s)            // "09.5"
//   quotBy<std::int64_t>(2.0, -7.0)   // -3; remBy(2.0, -7.0) is -1
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "Platform/Brand.hpp"
#include "Platform/Integer.hpp"
#include "Platform/Ratio.hpp"
#include "Platform/Time/LocalTime.hpp"

namespace data::time_::calendar::private_ {

// Write at least `width` characters, filling on the left with `fill`.
struct Pad {
  std::int64_t width;
  char32_t fill;
  friend bool operator==(const Pad&, const Pad&) = default;
};
// Write the standard text unchanged.
struct NoPad {
  friend bool operator==(const NoPad&, const NoPad&) = default;
};
using PadOption = std::variant<Pad, NoPad>;

// The text, with width - length fill characters in front when it is shorter (counting code
// points); never cut.
std::string showPadded(const PadOption& o, std::string_view text);

// The class of numbers written padded: Integer and Int (std::int64_t). The width counts the
// digits, not the sign.
template <class T> struct ShowPaddedInstance : platform::NoInstance {};
template <class T> concept ShowPadded = platform::HasInstance<ShowPaddedInstance<T>>;

std::string showPaddedInteger(const PadOption& o, const platform::Integer& x);
// The smallest Int is written unpadded, as its negation has no Int.
std::string showPaddedInt(const PadOption& o, std::int64_t x);

template <> struct ShowPaddedInstance<platform::Integer> {
  static std::string showPaddedNum(const PadOption& o, const platform::Integer& x) { return showPaddedInteger(o, x); }
};
template <> struct ShowPaddedInstance<std::int64_t> {
  static std::string showPaddedNum(const PadOption& o, std::int64_t x) { return showPaddedInt(o, x); }
};

template <ShowPadded T>
std::string showPaddedNum(const PadOption& o, const T& x) { return ShowPaddedInstance<T>::showPaddedNum(o, x); }
template <ShowPadded T>
std::string show2(const T& x) { return showPaddedNum(Pad{2, U'0'}, x); }
template <ShowPadded T>
std::string show3(const T& x) { return showPaddedNum(Pad{3, U'0'}, x); }
template <ShowPadded T>
std::string show4(const T& x) { return showPaddedNum(Pad{4, U'0'}, x); }

// Seconds without trailing zero decimals, with a "0" in front below 10: "05.5", "12", "0-1.5".
std::string show2Fixed(const platform::Pico& x);

// Floor remainder and quotient by 100: mod100(-1) is 99, div100(-1) is -1.
template <class T>
T mod100(const T& x) {
  return platform::modFloor(x, T(100));
}
template <class T>
T div100(const T& x) {
  return platform::divFloor(x, T(100));
}

// x within [lo, hi]: lo below, hi above (lo tested first).
template <class T>
T clip(const T& lo, const T& hi, const T& x) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}
// x when it is within [lo, hi], else nothing.
template <class T>
std::optional<T> clipValid(const T& lo, const T& hi, const T& x) {
  if (x < lo || x > hi) return std::nullopt;
  return x;
}

// The real types of quotBy and remBy: their exact rational value, and n - q * d in their own
// arithmetic for an integer q.
template <class T> struct RealInstance : platform::NoInstance {};
template <class T> concept Real = platform::HasInstance<RealInstance<T>>;
using Rational = platform::Ratio<platform::Integer>;
template <> struct RealInstance<double> {
  static Rational toRational(double x) { return Rational::fromDouble(x); }
  static double subMul(double n, const platform::Integer& q, double d) { return n - q.toDouble() * d; }
};
template <> struct RealInstance<platform::Pico> {
  static Rational toRational(const platform::Pico& x) {
    return Rational(x.picoseconds(), platform::Integer(platform::Pico::perSecond));
  }
  static platform::Pico subMul(const platform::Pico& n, const platform::Integer& q, const platform::Pico& d) {
    return platform::Pico::fromPicoseconds(n.picoseconds() - q * d.picoseconds());
  }
};
template <> struct RealInstance<Rational> {
  static Rational toRational(const Rational& x) { return x; }
  static Rational subMul(const Rational& n, const platform::Integer& q, const Rational& d) { return n - Rational(q) * d; }
};
template <> struct RealInstance<platform::Integer> {
  static Rational toRational(const platform::Integer& x) { return x; }
  static platform::Integer subMul(const platform::Integer& n, const platform::Integer& q, const platform::Integer& d) {
    return n - q * d;
  }
};
template <> struct RealInstance<std::int64_t> {
  static Rational toRational(std::int64_t x) { return platform::Integer(x); }
  static std::int64_t subMul(std::int64_t n, const platform::Integer& q, std::int64_t d) {
    return platform::wrapSub(n, platform::wrapMul(q.wrapTo<std::int64_t>(), d));
  }
};

namespace detail {
// n / d exactly, truncated toward zero; a zero d throws the rationals' division error.
platform::Integer quotRational(const Rational& d, const Rational& n);
}  // namespace detail

// n / d truncated toward zero, as the integral type I (Integer or a fixed-width integer,
// which wraps).
template <class I, Real R>
I quotBy(const R& d, const R& n) {
  const platform::Integer q = detail::quotRational(RealInstance<R>::toRational(d), RealInstance<R>::toRational(n));
  if constexpr (std::same_as<I, platform::Integer>) return q;
  else return q.wrapTo<I>();
}
// n - quotBy(d, n) * d.
template <Real R>
R remBy(const R& d, const R& n) {
  return RealInstance<R>::subMul(n, quotBy<platform::Integer>(d, n), d);
}
// (quotBy(d, n), n - quotBy(d, n) * d).
template <class I, Real R>
std::pair<I, R> quotRemBy(const R& d, const R& n) {
  const I q = quotBy<I>(d, n);
  return {q, RealInstance<R>::subMul(n, platform::Integer(q), d)};
}

}  // namespace data::time_::calendar::private_
