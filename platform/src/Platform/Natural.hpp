#pragma once
// Unbounded non-negative integers: an Integer that is never negative. An operation whose
// result would be negative throws ArithException Underflow ("arithmetic underflow").
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Integer.hpp"

namespace platform {

class Natural {
 public:
  Natural() noexcept = default;
  // From a fixed-width integer; a negative value throws ArithException Underflow.
  template <FixedWidthInteger T>
  Natural(T v) : value_(v) {  // NOLINT: implicit, like the built-in integer conversions
    if constexpr (T(-1) < T(0)) {
      if (v < 0) throwUnderflow();
    }
  }
  // Throws ArithException Underflow when i is negative.
  static Natural fromInteger(Integer i) {
    if (i.signum() < 0) throwUnderflow();
    return Natural(std::move(i), Trusted{});
  }
  const Integer& toInteger() const noexcept { return value_; }

  // Decimal digits with an optional '+' (a '-' only before zero digits, as "-0"); parse
  // returns nullopt on anything else, fromString throws FatalError
  // "Natural.fromString: no parse".
  static std::optional<Natural> parse(std::string_view s) {
    std::optional<Integer> i = Integer::parse(s);
    if (!i || i->signum() < 0) return std::nullopt;
    return Natural(std::move(*i), Trusted{});
  }
  static Natural fromString(std::string_view s) {
    std::optional<Natural> n = parse(s);
    if (!n) fatal("Natural.fromString: no parse");
    return std::move(*n);
  }
  std::string toString() const { return value_.toString(); }

  bool isSmall() const noexcept { return value_.isSmall(); }
  std::int64_t smallValue() const noexcept { return value_.smallValue(); }
  mpz_srcptr bigValue() const noexcept { return value_.bigValue(); }
  mpz_class toMpz() const;
  // Throws ArithException Underflow when z is negative.
  static Natural fromMpz(const mpz_class& z);

  bool fitsInt64() const noexcept { return value_.fitsInt64(); }
  std::optional<std::int64_t> toInt64() const noexcept { return value_.toInt64(); }
  template <FixedWidthInteger T>
  std::optional<T> toIntegral() const noexcept { return value_.toIntegral<T>(); }
  template <FixedWidthInteger T>
  T wrapTo() const noexcept { return value_.wrapTo<T>(); }
  int signum() const noexcept { return value_.signum(); }
  bool isZero() const noexcept { return value_.isZero(); }
  bool even() const noexcept { return value_.even(); }
  std::size_t bitLength() const noexcept { return value_.bitLength(); }
  bool testBit(std::uint64_t n) const noexcept { return value_.testBit(n); }
  std::vector<std::uint8_t> magnitudeBytesLE() const { return value_.magnitudeBytesLE(); }
  std::vector<std::uint64_t> magnitudeLimbs() const { return value_.magnitudeLimbs(); }
  static Natural fromMagnitudeBytesLE(std::span<const std::uint8_t> bytes) {
    return Natural(Integer::fromMagnitudeBytesLE(bytes, false), Trusted{});
  }
  double toDouble() const noexcept { return value_.toDouble(); }
  // Truncates toward zero; a result below zero throws ArithException Underflow, NaN and the
  // infinities throw FatalError "Integer.fromDouble: not a finite number".
  static Natural fromDouble(double d) { return fromInteger(Integer::fromDouble(d)); }

  friend Natural operator+(const Natural& a, const Natural& b) { return Natural(a.value_ + b.value_, Trusted{}); }
  friend Natural operator*(const Natural& a, const Natural& b) { return Natural(a.value_ * b.value_, Trusted{}); }
  // Throws ArithException Underflow when b > a.
  friend Natural operator-(const Natural& a, const Natural& b) {
    if (a.value_ < b.value_) throwUnderflow();
    return Natural(a.value_ - b.value_, Trusted{});
  }
  Natural& operator+=(const Natural& b) { return *this = *this + b; }
  Natural& operator-=(const Natural& b) { return *this = *this - b; }
  Natural& operator*=(const Natural& b) { return *this = *this * b; }

  friend Natural operator&(const Natural& a, const Natural& b) { return Natural(a.value_ & b.value_, Trusted{}); }
  friend Natural operator|(const Natural& a, const Natural& b) { return Natural(a.value_ | b.value_, Trusted{}); }
  friend Natural operator^(const Natural& a, const Natural& b) { return Natural(a.value_ ^ b.value_, Trusted{}); }
  friend Natural operator<<(const Natural& a, std::int64_t n) { return Natural(a.value_ << n, Trusted{}); }
  friend Natural operator>>(const Natural& a, std::int64_t n) { return Natural(a.value_ >> n, Trusted{}); }

  friend bool operator==(const Natural& a, const Natural& b) noexcept { return a.value_ == b.value_; }
  friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) noexcept { return a.value_ <=> b.value_; }

  // Division of non-negative values: truncating and floored division agree. A zero divisor
  // throws ArithException DivideByZero.
  friend Natural quot(const Natural& a, const Natural& b) { return Natural(quot(a.value_, b.value_), Trusted{}); }
  friend Natural rem(const Natural& a, const Natural& b) { return Natural(rem(a.value_, b.value_), Trusted{}); }
  friend Natural divFloor(const Natural& a, const Natural& b) { return quot(a, b); }
  friend Natural modFloor(const Natural& a, const Natural& b) { return rem(a, b); }
  friend std::pair<Natural, Natural> quotRem(const Natural& a, const Natural& b) {
    auto [q, r] = quotRem(a.value_, b.value_);
    return {Natural(std::move(q), Trusted{}), Natural(std::move(r), Trusted{})};
  }
  friend std::pair<Natural, Natural> divMod(const Natural& a, const Natural& b) { return quotRem(a, b); }
  friend Natural gcd(const Natural& a, const Natural& b) { return Natural(gcd(a.value_, b.value_), Trusted{}); }
  friend Natural lcm(const Natural& a, const Natural& b) { return Natural(lcm(a.value_, b.value_), Trusted{}); }
  // Same size limit as pow on Integer.
  friend Natural pow(const Natural& base, std::uint64_t e) { return Natural(pow(base.value_, e), Trusted{}); }

  friend std::ostream& operator<<(std::ostream& os, const Natural& x) { return os << x.value_; }

 private:
  struct Trusted {};
  Natural(Integer i, Trusted) noexcept : value_(std::move(i)) {}
  Integer value_;
};

inline Ordering compare(const Natural& a, const Natural& b) noexcept { return toOrdering(a <=> b); }

}  // namespace platform
