#pragma once
// Unbounded integers. A value in the signed 64-bit range is held inline and computed on
// without GMP; any other value is a GMP number shared by reference count and never changed
// while shared. The representation is canonical: a value that fits in 64 bits is always
// held inline.
#include <gmp.h>

// GMP's C++ class, declared for the conversions below; include <gmpxx.h> to use it.
template <class T, class U>
class __gmp_expr;
typedef __gmp_expr<mpz_t, mpz_t> mpz_class;  // not public

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Error.hpp"

static_assert(GMP_NUMB_BITS == 64, "Integer expects 64-bit GMP limbs without nails");

namespace platform {

// The integer types that convert to and from Integer: the fixed-width integers and the
// 128-bit integers; not bool and not the character types.
template <class T>
concept FixedWidthInteger =
    (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
     !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
     !std::is_same_v<T, char32_t>) ||
    std::is_same_v<T, Int128> || std::is_same_v<T, UInt128>;

namespace detail {

// Range facts that also hold for the 128-bit types (for which the standard traits say
// nothing in strict mode).
template <FixedWidthInteger T>
struct IntRange {
  static constexpr bool isSigned = T(-1) < T(0);
  static constexpr int bits = static_cast<int>(sizeof(T) * 8);
  static constexpr UInt128 maxMagnitude = isSigned ? (UInt128(1) << (bits - 1)) - 1 : ~UInt128(0) >> (128 - bits);
  // Magnitude of the minimum (0 for unsigned types).
  static constexpr UInt128 minMagnitude = isSigned ? (UInt128(1) << (bits - 1)) : 0;
};

// A GMP number shared by the Integer values that hold it; changed in place only while a
// single Integer holds it (compound assignment).
struct BigInteger {
  std::atomic<std::size_t> refs{1};
  mpz_t z;
};
void destroyBig(BigInteger* b) noexcept;

}  // namespace detail

class Integer {
 public:
  // The largest result, in bits of magnitude, that an operation whose size comes from its
  // input may build (shifts, powers, byte and digit counts, products): 2^32 bits, 512 MiB.
  // Beyond it the operation throws ArithException Overflow instead of asking GMP for memory.
  static constexpr std::uint64_t maxBits = std::uint64_t(1) << 32;

  constexpr Integer() noexcept = default;
  template <FixedWidthInteger T>
  Integer(T v) {  // NOLINT: implicit, like the built-in integer conversions
    using R = detail::IntRange<T>;
    if constexpr (R::isSigned && R::bits <= 64) {
      small_ = static_cast<std::int64_t>(v);
    } else if constexpr (!R::isSigned && R::bits < 64) {
      small_ = static_cast<std::int64_t>(v);
    } else if constexpr (!R::isSigned && R::bits == 64) {
      if (v <= static_cast<std::uint64_t>(INT64_MAX)) small_ = static_cast<std::int64_t>(v);
      else *this = fromMagnitude128(v, false);
    } else if constexpr (R::isSigned) {  // Int128
      if (v >= INT64_MIN && v <= INT64_MAX) small_ = static_cast<std::int64_t>(v);
      else *this = fromMagnitude128(v < 0 ? UInt128(0) - static_cast<UInt128>(v) : static_cast<UInt128>(v), v < 0);
    } else {  // UInt128
      if (v <= static_cast<UInt128>(INT64_MAX)) small_ = static_cast<std::int64_t>(v);
      else *this = fromMagnitude128(v, false);
    }
  }
  Integer(const Integer& o) noexcept : small_(o.small_), big_(o.big_) {
    if (big_) big_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  Integer(Integer&& o) noexcept : small_(o.small_), big_(std::exchange(o.big_, nullptr)) { o.small_ = 0; }
  Integer& operator=(const Integer& o) noexcept {
    Integer(o).swap(*this);
    return *this;
  }
  // Self-move leaves a valid but unspecified value.
  Integer& operator=(Integer&& o) noexcept {
    detail::BigInteger* old = big_;
    small_ = o.small_;
    big_ = std::exchange(o.big_, nullptr);
    if (old) release(old);
    return *this;
  }
  ~Integer() {
    if (big_) release(big_);
  }
  void swap(Integer& o) noexcept {
    std::swap(small_, o.small_);
    std::swap(big_, o.big_);
  }

  // Decimal text: an optional '+' or '-' and one or more ASCII digits, nothing else.
  // fromString throws FatalError "Integer.fromString: no parse" on anything else; parse
  // returns nullopt. More than maxBits of digits throws ArithException Overflow.
  static Integer fromString(std::string_view s);
  static std::optional<Integer> parse(std::string_view s);
  // Decimal, with '-' for negative values.
  std::string toString() const;

  // Representation access, for hashing, serialization and GMP interoperation.
  bool isSmall() const noexcept { return big_ == nullptr; }
  // The inline value; precondition isSmall().
  std::int64_t smallValue() const noexcept { return small_; }
  // The GMP number; precondition !isSmall().
  mpz_srcptr bigValue() const noexcept { return big_->z; }
  // The GMP number's magnitude limbs, least significant first, without copying; precondition
  // !isSmall().
  std::span<const std::uint64_t> bigLimbs() const noexcept {
    static_assert(sizeof(mp_limb_t) == sizeof(std::uint64_t) && std::is_same_v<mp_limb_t, unsigned long>);
    return {reinterpret_cast<const std::uint64_t*>(mpz_limbs_read(big_->z)), mpz_size(big_->z)};
  }
  mpz_class toMpz() const;
  static Integer fromMpz(const mpz_class& z);
  static Integer fromMpz(mpz_srcptr z);

  // Fixed-width conversions.
  bool fitsInt64() const noexcept { return isSmall(); }
  std::optional<std::int64_t> toInt64() const noexcept {
    if (isSmall()) return small_;
    return std::nullopt;
  }
  // The value as T when it is in T's range.
  template <FixedWidthInteger T>
  std::optional<T> toIntegral() const noexcept {
    using R = detail::IntRange<T>;
    bool negative;
    UInt128 mag;
    if (isSmall()) {
      negative = small_ < 0;
      mag = negative ? UInt128(0) - static_cast<UInt128>(static_cast<Int128>(small_)) : static_cast<UInt128>(small_);
    } else if (!bigMagnitude128(mag, negative)) {
      return std::nullopt;
    }
    if (negative) {
      if (mag > R::minMagnitude) return std::nullopt;
      return static_cast<T>(UInt128(0) - mag);
    }
    if (mag > R::maxMagnitude) return std::nullopt;
    return static_cast<T>(mag);
  }
  // The low bits of the two's-complement value, as the fixed-width types wrap.
  template <FixedWidthInteger T>
  T wrapTo() const noexcept {
    if (isSmall()) return static_cast<T>(small_);
    return static_cast<T>(lowBits128());
  }

  int signum() const noexcept {
    if (isSmall()) return (small_ > 0) - (small_ < 0);
    return mpz_sgn(big_->z);
  }
  bool isZero() const noexcept { return isSmall() && small_ == 0; }
  bool even() const noexcept { return isSmall() ? (small_ & 1) == 0 : mpz_even_p(big_->z) != 0; }
  Integer abs() const { return signum() < 0 ? -*this : *this; }
  // Bits in the magnitude |x|; 0 for 0.
  std::size_t bitLength() const noexcept {
    if (isSmall()) {
      std::uint64_t m = small_ < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(small_) : static_cast<std::uint64_t>(small_);
      return m == 0 ? 0 : static_cast<std::size_t>(64 - __builtin_clzll(m));
    }
    return mpz_sizeinbase(big_->z, 2);
  }
  // Bit n of the two's-complement value (negative values have infinitely many 1 bits).
  bool testBit(std::uint64_t n) const noexcept {
    if (isSmall()) return n >= 64 ? small_ < 0 : ((small_ >> n) & 1) != 0;
    return mpz_tstbit(big_->z, n) != 0;
  }

  // The magnitude |x| as little-endian bytes, no high zero bytes (empty for 0).
  std::vector<std::uint8_t> magnitudeBytesLE() const;
  // The magnitude as little-endian 64-bit limbs, no high zero limbs (empty for 0).
  std::vector<std::uint64_t> magnitudeLimbs() const;
  // The value with magnitude `bytes` (little-endian) and the given sign (ignored for 0).
  // More than maxBits / 8 bytes (high zero bytes included) throws ArithException Overflow.
  static Integer fromMagnitudeBytesLE(std::span<const std::uint8_t> bytes, bool negative);
  // The value with magnitude `limbs` (little-endian 64-bit limbs) and the given sign (ignored
  // for 0), built in one copy. More than maxBits / 64 limbs (high zero limbs included) throws
  // ArithException Overflow.
  static Integer fromMagnitudeLimbs(std::span<const std::uint64_t> limbs, bool negative);

  // The nearest double, ties to even; beyond the double range, an infinity.
  double toDouble() const noexcept;
  // Truncates toward zero; NaN and the infinities throw FatalError
  // "Integer.fromDouble: not a finite number".
  static Integer fromDouble(double d);

  // Arithmetic. Results that fit in 64 bits never touch GMP.
  friend Integer operator+(const Integer& a, const Integer& b) {
    std::int64_t r;
    if (bothSmall(a, b) && !__builtin_add_overflow(a.small_, b.small_, &r)) [[likely]]
      return Integer(r);
    return Integer(addSlow(a, b));
  }
  friend Integer operator-(const Integer& a, const Integer& b) {
    std::int64_t r;
    if (bothSmall(a, b) && !__builtin_sub_overflow(a.small_, b.small_, &r)) [[likely]]
      return Integer(r);
    return Integer(subSlow(a, b));
  }
  friend Integer operator*(const Integer& a, const Integer& b) {
    std::int64_t r;
    if (bothSmall(a, b) && !__builtin_mul_overflow(a.small_, b.small_, &r)) [[likely]]
      return Integer(r);
    return Integer(mulSlow(a, b));
  }
  friend Integer operator-(const Integer& a) {
    if (a.isSmall() && a.small_ != INT64_MIN) [[likely]]
      return Integer(-a.small_);
    return Integer(negSlow(a));
  }
  // In place when the result fits in 64 bits, or when this value's GMP number is not shared.
  Integer& operator+=(const Integer& b) {
    std::int64_t r;
    if (bothSmall(*this, b) && !__builtin_add_overflow(small_, b.small_, &r)) [[likely]]
      small_ = r;
    else
      assignSlow(*this, b, '+');
    return *this;
  }
  Integer& operator-=(const Integer& b) {
    std::int64_t r;
    if (bothSmall(*this, b) && !__builtin_sub_overflow(small_, b.small_, &r)) [[likely]]
      small_ = r;
    else
      assignSlow(*this, b, '-');
    return *this;
  }
  Integer& operator*=(const Integer& b) {
    std::int64_t r;
    if (bothSmall(*this, b) && !__builtin_mul_overflow(small_, b.small_, &r)) [[likely]]
      small_ = r;
    else
      assignSlow(*this, b, '*');
    return *this;
  }
  Integer& operator++() { return *this += 1; }
  Integer& operator--() { return *this -= 1; }

  // Bit operations on the two's-complement value.
  friend Integer operator&(const Integer& a, const Integer& b) {
    if (a.isSmall() && b.isSmall()) return Integer(a.small_ & b.small_);
    return Integer(bitSlow(a, b, '&'));
  }
  friend Integer operator|(const Integer& a, const Integer& b) {
    if (a.isSmall() && b.isSmall()) return Integer(a.small_ | b.small_);
    return Integer(bitSlow(a, b, '|'));
  }
  friend Integer operator^(const Integer& a, const Integer& b) {
    if (a.isSmall() && b.isSmall()) return Integer(a.small_ ^ b.small_);
    return Integer(bitSlow(a, b, '^'));
  }
  friend Integer operator~(const Integer& a) {  // -a - 1
    if (a.isSmall()) return Integer(~a.small_);
    return Integer(bitSlow(a, a, '~'));
  }
  Integer& operator&=(const Integer& b) { return *this = *this & b; }
  Integer& operator|=(const Integer& b) { return *this = *this | b; }
  Integer& operator^=(const Integer& b) { return *this = *this ^ b; }

  // a × 2^n. A negative n throws ArithException Overflow, as does a result of more than
  // maxBits bits.
  friend Integer operator<<(const Integer& a, std::int64_t n) {
    std::int64_t r;
    if (a.isSmall() && n >= 0 && n < 63 && !__builtin_mul_overflow(a.small_, std::int64_t(1) << n, &r)) return Integer(r);
    return Integer(shiftLeftSlow(a, n));
  }
  // floor(a / 2^n), the arithmetic shift. A negative n throws ArithException Overflow.
  friend Integer operator>>(const Integer& a, std::int64_t n) {
    if (a.isSmall() && n >= 0) return Integer(shiftR(a.small_, n >= 64 ? 64u : static_cast<unsigned>(n)));
    return Integer(shiftRightSlow(a, n));
  }
  Integer& operator<<=(std::int64_t n) { return *this = *this << n; }
  Integer& operator>>=(std::int64_t n) { return *this = *this >> n; }

  friend bool operator==(const Integer& a, const Integer& b) noexcept {
    if (a.isSmall() || b.isSmall()) return a.big_ == b.big_ && a.small_ == b.small_;
    return mpz_cmp(a.big_->z, b.big_->z) == 0;
  }
  friend std::strong_ordering operator<=>(const Integer& a, const Integer& b) noexcept {
    if (a.isSmall() && b.isSmall()) return a.small_ <=> b.small_;
    // A big value lies outside the 64-bit range, so its sign decides against a small one.
    if (a.isSmall()) return 0 <=> mpz_sgn(b.big_->z);
    if (b.isSmall()) return mpz_sgn(a.big_->z) <=> 0;
    return mpz_cmp(a.big_->z, b.big_->z) <=> 0;
  }

  friend std::ostream& operator<<(std::ostream& os, const Integer& x);

 private:
  friend Integer quot(const Integer&, const Integer&);
  friend Integer rem(const Integer&, const Integer&);
  friend Integer divFloor(const Integer&, const Integer&);
  friend Integer modFloor(const Integer&, const Integer&);
  friend std::pair<Integer, Integer> quotRem(const Integer&, const Integer&);
  friend std::pair<Integer, Integer> divMod(const Integer&, const Integer&);
  friend Integer gcd(const Integer&, const Integer&);
  friend Integer pow(const Integer&, std::uint64_t);
  friend class IntegerAccess;

  explicit Integer(detail::BigInteger* b) noexcept : big_(b) {}
  // Both inline: one test on the fast paths.
  static bool bothSmall(const Integer& a, const Integer& b) noexcept {
    return (reinterpret_cast<std::uintptr_t>(a.big_) | reinterpret_cast<std::uintptr_t>(b.big_)) == 0;
  }
  // The two words of a result, returned in registers by the out-of-line paths so that the
  // inline paths keep their results out of memory.
  struct Raw {
    std::int64_t small;
    detail::BigInteger* big;
  };
  explicit Integer(Raw r) noexcept : small_(r.small), big_(r.big) {}
  static Raw detach(Integer&& x) noexcept {
    Raw r{x.small_, x.big_};
    x.big_ = nullptr;
    return r;
  }
  static void release(detail::BigInteger* b) noexcept {
    if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) detail::destroyBig(b);
  }

  static Integer fromMagnitude128(UInt128 mag, bool negative);
  bool bigMagnitude128(UInt128& mag, bool& negative) const noexcept;
  UInt128 lowBits128() const noexcept;
  [[gnu::cold]] static void assignSlow(Integer& a, const Integer& b, char op);
  [[gnu::cold]] static Raw addSlow(const Integer& a, const Integer& b);
  [[gnu::cold]] static Raw subSlow(const Integer& a, const Integer& b);
  [[gnu::cold]] static Raw mulSlow(const Integer& a, const Integer& b);
  [[gnu::cold]] static Raw negSlow(const Integer& a);
  [[gnu::cold]] static Raw bitSlow(const Integer& a, const Integer& b, char op);
  [[gnu::cold]] static Raw shiftLeftSlow(const Integer& a, std::int64_t n);
  [[gnu::cold]] static Raw shiftRightSlow(const Integer& a, std::int64_t n);
  // Division on GMP numbers; `kind` is 't' (truncating) or 'f' (floored), `part` 'q', 'r'.
  [[gnu::cold]] static Raw divSlow(const Integer& a, const Integer& b, char kind, char part);
  static std::pair<Integer, Integer> divBothSlow(const Integer& a, const Integer& b, char kind);

  std::int64_t small_ = 0;
  detail::BigInteger* big_ = nullptr;
};

inline Ordering compare(const Integer& a, const Integer& b) noexcept { return toOrdering(a <=> b); }

// Truncating division (quotient toward zero, remainder with the dividend's sign) and floored
// division (quotient toward minus infinity, modulus with the divisor's sign). A zero
// divisor throws ArithException DivideByZero.
inline Integer quot(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && b.small_ != 0 && b.small_ != -1) return Integer(a.small_ / b.small_);
  return Integer(Integer::divSlow(a, b, 't', 'q'));
}
inline Integer rem(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && b.small_ != 0 && b.small_ != -1) return Integer(a.small_ % b.small_);
  return Integer(Integer::divSlow(a, b, 't', 'r'));
}
inline Integer divFloor(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && b.small_ != 0 && b.small_ != -1) return Integer(platform::divFloor(a.small_, b.small_));
  return Integer(Integer::divSlow(a, b, 'f', 'q'));
}
inline Integer modFloor(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && b.small_ != 0 && b.small_ != -1) return Integer(platform::modFloor(a.small_, b.small_));
  return Integer(Integer::divSlow(a, b, 'f', 'r'));
}
inline std::pair<Integer, Integer> quotRem(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && b.small_ != 0 && b.small_ != -1)
    return {Integer(a.small_ / b.small_), Integer(a.small_ % b.small_)};
  return Integer::divBothSlow(a, b, 't');
}
inline std::pair<Integer, Integer> divMod(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && b.small_ != 0 && b.small_ != -1)
    return {Integer(platform::divFloor(a.small_, b.small_)), Integer(platform::modFloor(a.small_, b.small_))};
  return Integer::divBothSlow(a, b, 'f');
}

// Greatest common divisor (non-negative; gcd(0, 0) is 0) and least common multiple
// (non-negative; 0 when either is 0).
Integer gcd(const Integer& a, const Integer& b);
Integer lcm(const Integer& a, const Integer& b);

// base^e. Throws ArithException Overflow when the result could exceed Integer::maxBits bits
// (bitLength(base) × e, exact for powers of two); bases 0, 1 and -1 never do.
Integer pow(const Integer& base, std::uint64_t e);

}  // namespace platform
