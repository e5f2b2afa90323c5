#pragma once
// The numeric classes' operations that are not C++ operators: Num's negate, abs, signum and
// fromInteger, Real's toRational and Integral's quot, rem, div, mod, quotRem, divMod and
// toInteger, as function objects in platform::num. They cover the fixed-width integers, float
// and double, Integer and Rational, and any other type through its own free functions of the
// same names found by argument-dependent lookup (`divFloor` and `modFloor` for div and mod, and
// `fromInteger(std::type_identity<T>, const Integer&)`), which is how a wrapper forwards them to
// what it wraps.
//
//   platform::num::abs(std::int64_t{-3})                  // 3
//   platform::num::divMod(std::int64_t{-7}, std::int64_t{2})  // {-4, 1}
//   platform::num::fromInteger<float>(Integer(1) << 100)  // correctly rounded
//
// Fixed-width arithmetic wraps: negate and abs of the minimum are the minimum. Integral
// division fails as platform::quot does ("divide by zero", "arithmetic overflow"). toRational
// of a NaN or an infinity fails as Rational::fromDouble does.
#include <cmath>
#include <concepts>
#include <type_traits>
#include <utility>

#include "Platform/Core.hpp"
#include "Platform/Integer.hpp"
#include "Platform/Ratio.hpp"
#include "Platform/RealFloat.hpp"

namespace platform::num {

namespace detail {
template <class T> concept Fixed = FixedWidthInteger<T> && std::integral<T>;
template <class T> concept Rat = std::same_as<T, Ratio<std::int64_t>> || std::same_as<T, Rational>;
template <class T> concept Builtin = Fixed<T> || std::floating_point<T> || std::same_as<T, Integer> || Rat<T>;

// The names a type's own functions are found by (argument-dependent lookup only).
void abs() = delete;
void signum() = delete;
void fromInteger() = delete;
void toRational() = delete;
void toInteger() = delete;
void quot() = delete;
void rem() = delete;
void divFloor() = delete;
void modFloor() = delete;
void quotRem() = delete;
void divMod() = delete;

template <class T> concept OwnAbs = !Builtin<T> && requires(const T& x) { abs(x); };
template <class T> concept OwnSignum = !Builtin<T> && requires(const T& x) { signum(x); };
template <class T> concept OwnFromInteger = !Builtin<T> && requires(const Integer& i) { fromInteger(std::type_identity<T>{}, i); };
template <class T> concept OwnToRational = !Builtin<T> && requires(const T& x) { toRational(x); };
template <class T> concept OwnToInteger = !Builtin<T> && requires(const T& x) { toInteger(x); };
template <class T> concept OwnIntegral = !Fixed<T> && requires(const T& x) {
  quot(x, x);
  rem(x, x);
  divFloor(x, x);
  modFloor(x, x);
};

// A type's own functions.
template <class T> auto ownAbs(const T& x) { return abs(x); }
template <class T> auto ownSignum(const T& x) { return signum(x); }
template <class T> T ownFromInteger(const Integer& i) { return fromInteger(std::type_identity<T>{}, i); }
template <class T> auto ownToRational(const T& x) { return toRational(x); }
template <class T> auto ownToInteger(const T& x) { return toInteger(x); }
template <class T> T ownQuot(const T& x, const T& y) { return quot(x, y); }
template <class T> T ownRem(const T& x, const T& y) { return rem(x, y); }
template <class T> T ownDivFloor(const T& x, const T& y) { return divFloor(x, y); }
template <class T> T ownModFloor(const T& x, const T& y) { return modFloor(x, y); }

template <class T> T wrapNegate(T x) noexcept {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(U(0) - static_cast<U>(x));
}
}  // namespace detail

inline constexpr struct NegateFn {
  template <class T>
    requires requires(const T& x) { -x; }
  T operator()(const T& x) const {
    if constexpr (detail::Fixed<T>) return detail::wrapNegate(x);
    else return -x;
  }
} negate{};

inline constexpr struct AbsFn {
  template <class T>
    requires detail::Builtin<T> || detail::OwnAbs<T>
  T operator()(const T& x) const {
    if constexpr (detail::Fixed<T>) {
      if constexpr (std::is_signed_v<T>) return x < 0 ? detail::wrapNegate(x) : x;
      else return x;
    } else if constexpr (std::floating_point<T>) {
      return std::fabs(x);
    } else if constexpr (detail::Builtin<T>) {
      return x.abs();
    } else {
      return detail::ownAbs(x);
    }
  }
} abs{};

// -1, 0 or 1; a floating NaN or zero is itself.
inline constexpr struct SignumFn {
  template <class T>
    requires detail::Builtin<T> || detail::OwnSignum<T>
  T operator()(const T& x) const {
    if constexpr (detail::Fixed<T> || std::floating_point<T>) {
      if constexpr (std::floating_point<T>) {
        if (std::isnan(x) || x == T(0)) return x;
      }
      return x > T(0) ? T(1) : (x < T(0) ? static_cast<T>(T(0) - T(1)) : T(0));
    } else if constexpr (std::same_as<T, Integer>) {
      return Integer(x.signum());
    } else if constexpr (detail::Rat<T>) {
      return T(typename std::remove_cvref_t<decltype(x.numerator())>(x.signum()));
    } else {
      return detail::ownSignum(x);
    }
  }
} signum{};

// fromInteger<T>(i): the fixed-width types keep the low bits; float and double round to nearest.
template <class T>
  requires detail::Builtin<T> || detail::OwnFromInteger<T>
T fromInteger(const Integer& i) {
  if constexpr (detail::Fixed<T>) return i.template wrapTo<T>();
  else if constexpr (std::floating_point<T>) return rationalToFloating<T>(i, Integer(1));
  else if constexpr (std::same_as<T, Integer>) return i;
  else if constexpr (std::same_as<T, Rational>) return Rational(i);
  else if constexpr (std::same_as<T, Ratio<std::int64_t>>) return Ratio<std::int64_t>(i.template wrapTo<std::int64_t>());
  else return detail::ownFromInteger<T>(i);
}

inline constexpr struct ToRationalFn {
  template <class T>
    requires detail::Builtin<T> || detail::OwnToRational<T>
  auto operator()(const T& x) const {
    if constexpr (detail::Fixed<T> || std::same_as<T, Integer>) return Rational(Integer(x));
    else if constexpr (std::floating_point<T>) return Rational::fromDouble(static_cast<double>(x));
    else if constexpr (std::same_as<T, Rational>) return x;
    else if constexpr (detail::Rat<T>) return Rational(Integer(x.numerator()), Integer(x.denominator()));
    else return detail::ownToRational(x);
  }
} toRational{};

inline constexpr struct ToIntegerFn {
  template <class T>
    requires detail::Fixed<T> || std::same_as<T, Integer> || detail::OwnToInteger<T>
  auto operator()(const T& x) const {
    if constexpr (detail::Fixed<T> || std::same_as<T, Integer>) return Integer(x);
    else return detail::ownToInteger(x);
  }
} toInteger{};

namespace detail {
template <class T> concept Integral = Fixed<T> || OwnIntegral<T>;
}  // namespace detail

// quot and rem truncate toward zero; divFloor and modFloor (div and mod) round toward minus
// infinity, the modulus taking the divisor's sign.
#define PLATFORM_NUM_DIVISION(Name, Fn)                                         \
  inline constexpr struct Name##Fn {                                            \
    template <detail::Integral T>                                               \
    T operator()(const T& x, const T& y) const {                                \
      if constexpr (detail::Fixed<T>) return ::platform::Fn(x, y);              \
      else return detail::own##Name(x, y);                                      \
    }                                                                           \
  } Fn{};
PLATFORM_NUM_DIVISION(Quot, quot)
PLATFORM_NUM_DIVISION(Rem, rem)
PLATFORM_NUM_DIVISION(DivFloor, divFloor)
PLATFORM_NUM_DIVISION(ModFloor, modFloor)
#undef PLATFORM_NUM_DIVISION

inline constexpr struct QuotRemFn {
  template <detail::Integral T>
  std::pair<T, T> operator()(const T& x, const T& y) const {
    return {num::quot(x, y), num::rem(x, y)};
  }
} quotRem{};
inline constexpr struct DivModFn {
  template <detail::Integral T>
  std::pair<T, T> operator()(const T& x, const T& y) const {
    return {num::divFloor(x, y), num::modFloor(x, y)};
  }
} divMod{};

}  // namespace platform::num
