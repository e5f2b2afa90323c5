#pragma once
// Ratios of integers, always in lowest terms with the sign on the numerator and a positive
// denominator. A zero denominator throws ArithException RatioZeroDenominator
// ("Ratio has zero denominator").
//
// Ratio<std::int64_t> computes every result exactly in 128 bits and reduces it; a reduced
// result whose numerator or denominator leaves the 64-bit range throws ArithException
// Overflow instead of wrapping.
#include <compare>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Platform/Core.hpp"
#include "Platform/Error.hpp"
#include "Platform/Integer.hpp"

namespace platform {

namespace detail {

inline UInt128 gcd128(UInt128 a, UInt128 b) noexcept {
  // Stay in 64 bits when both fit: 128-bit division is slow.
  while (b != 0) {
    if ((a >> 64) == 0 && (b >> 64) == 0) {
      auto x = static_cast<std::uint64_t>(a), y = static_cast<std::uint64_t>(b);
      while (y != 0) {
        std::uint64_t t = x % y;
        x = y;
        y = t;
      }
      return x;
    }
    UInt128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// The double nearest n / d (d > 0), ties to even, subnormals and infinities included.
double ratioToDouble(const Integer& n, const Integer& d);
// The exact value of a finite double as numerator and denominator (a power of two);
// NaN and the infinities throw FatalError "Ratio.fromDouble: not a finite number".
std::pair<Integer, Integer> doubleToRatio(double x);

inline UInt128 magnitude128(Int128 v) noexcept {
  return v < 0 ? UInt128(0) - static_cast<UInt128>(v) : static_cast<UInt128>(v);
}

}  // namespace detail

template <class T>
class Ratio {
  static_assert(std::is_same_v<T, std::int64_t> || std::is_same_v<T, Integer>,
                "Ratio is defined for std::int64_t and Integer");

 public:
  Ratio() : num_(0), den_(1) {}
  // n / 1.
  Ratio(T n) : num_(std::move(n)), den_(1) {}  // NOLINT: implicit, as an integer is a ratio
  template <FixedWidthInteger U>
    requires(std::is_same_v<T, Integer>)
  Ratio(U n) : num_(n), den_(1) {}  // NOLINT
  // n / d in lowest terms; d == 0 throws ArithException RatioZeroDenominator.
  Ratio(T n, T d) {
    if constexpr (std::is_same_v<T, Integer>) {
      reduceInto(std::move(n), std::move(d));
    } else {
      *this = fromWide(n, d);
    }
  }

  // The exact value of a finite double. NaN and the infinities throw FatalError
  // "Ratio.fromDouble: not a finite number".
  static Ratio fromDouble(double x)
    requires(std::is_same_v<T, Integer>)
  {
    auto [n, d] = detail::doubleToRatio(x);
    return Ratio(std::move(n), std::move(d));
  }

  const T& numerator() const noexcept { return num_; }
  const T& denominator() const noexcept { return den_; }
  // The nearest double, ties to even.
  double toDouble() const { return detail::ratioToDouble(Integer(num_), Integer(den_)); }

  friend Ratio operator+(const Ratio& a, const Ratio& b) {
    if constexpr (std::is_same_v<T, Integer>) {
      if (a.den_ == b.den_) return Ratio(a.num_ + b.num_, a.den_);
      return Ratio(a.num_ * b.den_ + b.num_ * a.den_, a.den_ * b.den_);
    } else {
      return fromWide(Int128(a.num_) * b.den_ + Int128(b.num_) * a.den_, Int128(a.den_) * b.den_);
    }
  }
  friend Ratio operator-(const Ratio& a, const Ratio& b) {
    if constexpr (std::is_same_v<T, Integer>) {
      if (a.den_ == b.den_) return Ratio(a.num_ - b.num_, a.den_);
      return Ratio(a.num_ * b.den_ - b.num_ * a.den_, a.den_ * b.den_);
    } else {
      return fromWide(Int128(a.num_) * b.den_ - Int128(b.num_) * a.den_, Int128(a.den_) * b.den_);
    }
  }
  friend Ratio operator*(const Ratio& a, const Ratio& b) {
    if constexpr (std::is_same_v<T, Integer>) {
      return Ratio(a.num_ * b.num_, a.den_ * b.den_);
    } else {
      return fromWide(Int128(a.num_) * b.num_, Int128(a.den_) * b.den_);
    }
  }
  // Division by zero throws ArithException RatioZeroDenominator.
  friend Ratio operator/(const Ratio& a, const Ratio& b) {
    if constexpr (std::is_same_v<T, Integer>) {
      return Ratio(a.num_ * b.den_, a.den_ * b.num_);
    } else {
      return fromWide(Int128(a.num_) * b.den_, Int128(a.den_) * b.num_);
    }
  }
  friend Ratio operator-(const Ratio& a) {
    if constexpr (std::is_same_v<T, Integer>) {
      return Ratio(-a.num_, a.den_, Reduced{});
    } else {
      return fromWide(-Int128(a.num_), Int128(a.den_));
    }
  }
  Ratio& operator+=(const Ratio& b) { return *this = *this + b; }
  Ratio& operator-=(const Ratio& b) { return *this = *this - b; }
  Ratio& operator*=(const Ratio& b) { return *this = *this * b; }
  Ratio& operator/=(const Ratio& b) { return *this = *this / b; }

  // 1 / a; zero throws ArithException RatioZeroDenominator.
  Ratio recip() const { return Ratio(1) / *this; }
  Ratio abs() const { return num_ < T(0) ? -*this : *this; }
  int signum() const noexcept { return num_ < T(0) ? -1 : (num_ == T(0) ? 0 : 1); }

  friend bool operator==(const Ratio& a, const Ratio& b) noexcept { return a.num_ == b.num_ && a.den_ == b.den_; }
  friend std::strong_ordering operator<=>(const Ratio& a, const Ratio& b) {
    // Denominators are positive: a/b <=> c/d is a*d <=> c*b.
    if constexpr (std::is_same_v<T, Integer>) {
      if (a.den_ == b.den_) return a.num_ <=> b.num_;
      return a.num_ * b.den_ <=> b.num_ * a.den_;
    } else {
      return Int128(a.num_) * b.den_ <=> Int128(b.num_) * a.den_;
    }
  }

 private:
  struct Reduced {};
  Ratio(T n, T d, Reduced) : num_(std::move(n)), den_(std::move(d)) {}

  void reduceInto(T n, T d) {
    if (d.isZero()) throwArith(ArithErrorKind::RatioZeroDenominator);
    if (d.signum() < 0) {
      n = -n;
      d = -d;
    }
    Integer g = gcd(n, d);
    if (g == Integer(1)) {
      num_ = std::move(n);
      den_ = std::move(d);
    } else {
      num_ = quot(n, g);
      den_ = quot(d, g);
    }
  }

  static Ratio fromWide(Int128 n, Int128 d) {
    if (d == 0) throwArith(ArithErrorKind::RatioZeroDenominator);
    bool negative = (n < 0) != (d < 0);
    UInt128 mn = detail::magnitude128(n), md = detail::magnitude128(d);
    UInt128 g = detail::gcd128(mn, md);
    mn /= g;
    md /= g;
    if (md > static_cast<UInt128>(INT64_MAX)) throwOverflow();
    if (negative ? mn > (UInt128(1) << 63) : mn > static_cast<UInt128>(INT64_MAX)) throwOverflow();
    auto num = static_cast<std::int64_t>(negative ? UInt128(0) - mn : mn);
    return Ratio(num, static_cast<std::int64_t>(md), Reduced{});
  }

  T num_;
  T den_;
};

template <class T>
Ordering compare(const Ratio<T>& a, const Ratio<T>& b) {
  return toOrdering(a <=> b);
}

using Rational = Ratio<Integer>;

}  // namespace platform
