#pragma once
// Core value types: Unit, Void, Ordering, 128-bit integers, wrapping and checked arithmetic.
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "Platform/Error.hpp"

namespace platform {

// The unit type: one value.
struct Unit {
  constexpr bool operator==(const Unit&) const noexcept = default;
  constexpr auto operator<=>(const Unit&) const noexcept = default;
};
inline constexpr Unit unit{};

// The empty type: no values. `absurd` turns an impossible Void into anything.
struct Void {
  Void() = delete;
  bool operator==(const Void&) const noexcept { return true; }
  auto operator<=>(const Void&) const noexcept { return std::strong_ordering::equal; }
};
template <class T>
[[noreturn]] T absurd(const Void&) { __builtin_unreachable(); }

// The result of a comparison; built-in order is LT < EQ < GT.
enum class Ordering : std::uint8_t { LT, EQ, GT };

constexpr Ordering toOrdering(std::strong_ordering o) noexcept {
  return o < 0 ? Ordering::LT : (o > 0 ? Ordering::GT : Ordering::EQ);
}
constexpr Ordering toOrdering(std::weak_ordering o) noexcept {
  return o < 0 ? Ordering::LT : (o > 0 ? Ordering::GT : Ordering::EQ);
}
// Lexicographic combination: the first unless it is EQ.
constexpr Ordering thenCompare(Ordering a, Ordering b) noexcept { return a == Ordering::EQ ? b : a; }
constexpr Ordering flip(Ordering o) noexcept {
  return o == Ordering::LT ? Ordering::GT : (o == Ordering::GT ? Ordering::LT : Ordering::EQ);
}

// 128-bit integers.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// Arithmetic that wraps at the type's width, as the fixed-width types of the family do.
template <std::integral T>
constexpr T wrapAdd(T a, T b) noexcept {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
}
template <std::integral T>
constexpr T wrapSub(T a, T b) noexcept {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(a) - static_cast<U>(b));
}
template <std::integral T>
constexpr T wrapMul(T a, T b) noexcept {
  using U = std::make_unsigned_t<T>;
  // Promote narrow unsigned types through unsigned int so that no signed int overflow occurs.
  using W = std::conditional_t<(sizeof(U) < sizeof(unsigned)), unsigned, U>;
  return static_cast<T>(static_cast<U>(static_cast<W>(static_cast<U>(a)) * static_cast<W>(static_cast<U>(b))));
}
template <std::integral T>
constexpr T wrapNeg(T a) noexcept { return wrapSub(T(0), a); }

// Shifts that never invoke undefined behaviour: a count at or above the width shifts
// everything out (an arithmetic right shift of a negative value then gives -1).
template <std::integral T>
constexpr T shiftL(T a, unsigned n) noexcept {
  using U = std::make_unsigned_t<T>;
  if (n >= std::numeric_limits<U>::digits) return T(0);
  return static_cast<T>(static_cast<U>(static_cast<U>(a) << n));
}
template <std::integral T>
constexpr T shiftR(T a, unsigned n) noexcept {
  if (n >= static_cast<unsigned>(std::numeric_limits<std::make_unsigned_t<T>>::digits)) return a < T(0) ? T(-1) : T(0);
  return static_cast<T>(a >> n);
}

// Checked arithmetic: nullopt on overflow.
template <std::integral T>
constexpr std::optional<T> checkedAdd(T a, T b) noexcept {
  T r;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}
template <std::integral T>
constexpr std::optional<T> checkedSub(T a, T b) noexcept {
  T r;
  if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
  return r;
}
template <std::integral T>
constexpr std::optional<T> checkedMul(T a, T b) noexcept {
  T r;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

// Integral division with the family's failures: divide by zero throws "divide by zero"; the
// one overflowing case (minimum / -1) throws "arithmetic overflow" for quot/div, and rem/mod
// give 0 there.
template <std::integral T>
constexpr T quot(T a, T b) {
  if (b == 0) throwDivideByZero();
  if constexpr (std::is_signed_v<T>) {
    if (b == T(-1) && a == std::numeric_limits<T>::min()) throwOverflow();
  }
  return static_cast<T>(a / b);
}
template <std::integral T>
constexpr T rem(T a, T b) {
  if (b == 0) throwDivideByZero();
  if constexpr (std::is_signed_v<T>) {
    if (b == T(-1)) return T(0);
  }
  return static_cast<T>(a % b);
}
// Floored division and modulus (`div` and `mod`; renamed because the C library declares ::div) (the result of mod has the sign of the divisor).
template <std::integral T>
constexpr T divFloor(T a, T b) {
  T q = quot(a, b);
  if constexpr (std::is_signed_v<T>) {
    if ((a % b != 0) && ((a < 0) != (b < 0))) q = static_cast<T>(q - 1);
  }
  return q;
}
template <std::integral T>
constexpr T modFloor(T a, T b) {
  T r = rem(a, b);
  if constexpr (std::is_signed_v<T>) {
    if (r != 0 && ((r < 0) != (b < 0))) r = static_cast<T>(r + b);
  }
  return r;
}

}  // namespace platform
