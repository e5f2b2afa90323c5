/*
 * Unwraps the unTagged field, works on the bare value and wraps the result again, with binary
 * operations taking both operands under one tag S and one value type B. Families of functions
 * funnel into a few primitives: shifts, rotations and single-bit operations end in shiftL, shiftR
 * or rotateL, conversions from floating to integral types end in detail::toIntegral, and memory
 * access ends in peekByteOff and pokeByteOff. The specializations at the end plug Tagged into the
 * platform's own bounds, enumeration and index functions. No state is kept between calls, so they
 * may come in any order.
 */
#pragma once
// The numeric, enumeration, bounds, index, bit and raw-memory instances of Tagged, included by
// Data/Tagged.hpp. Every operation is the value type's on the value(s), a result of the value
// type coming back tagged: a tagged number, bit set or memory cell behaves exactly like its
// value. Integer division goes through the platform's checked quot/rem/divFloor/modFloor
// (division by zero and minimum / -1 throw the platform's arithmetic errors); log1p, expm1,
// log1pexp and log1mexp use the value type's accurate functions.
#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Integer.hpp"

namespace data::tagged {

// Asks only that results convert to B, not that they are B: the sum of two std::uint8_t values is
// an int, and such a type must still qualify. abs and signum also need B to be built from 0 or 1
// and compared, which the concept does not state.
template <class B>
concept Numeric = requires(B a, B b) {
  { a + b } -> std::convertible_to<B>;
  { a - b } -> std::convertible_to<B>;
  { a * b } -> std::convertible_to<B>;
  { -a } -> std::convertible_to<B>;
};

// ---- Num ------------------------------------------------------------------------------------

#define TAGGED_BINARY(op)                                                            \
  template <class S, class B>                                                        \
    requires Numeric<B>                                                              \
  constexpr Tagged<S, B> operator op(const Tagged<S, B>& a, const Tagged<S, B>& b) { \
    return {static_cast<B>(a.unTagged op b.unTagged)};                               \
  }
// The cast in the macro brings a promoted result back to B, which the braces would otherwise
// reject as narrowing. For std::uint8_t, 200 + 100 is the int 300 and comes back as 44.
TAGGED_BINARY(+)
TAGGED_BINARY(-)
TAGGED_BINARY(*)
#undef TAGGED_BINARY
template <class S, class B>
  requires Numeric<B>
constexpr Tagged<S, B> operator-(const Tagged<S, B>& a) {
  // Negation promotes small types to int as well, hence the cast.
  return {static_cast<B>(-a.unTagged)};
}
template <class S, class B>
  requires Numeric<B>
constexpr Tagged<S, B> negate(const Tagged<S, B>& a) {
  return -a;
}
template <class S, class B>
  requires Numeric<B>
constexpr Tagged<S, B> abs(const Tagged<S, B>& a) {
  // fabs clears the sign bit, so -0.0 becomes 0.0; the comparison used for other types would find
  // -0.0 not below zero and leave its sign in place.
  if constexpr (std::floating_point<B>) return {std::fabs(a.unTagged)};
  else return {a.unTagged < B(0) ? static_cast<B>(-a.unTagged) : a.unTagged};
}
template <class S, class B>
  requires Numeric<B>
constexpr Tagged<S, B> signum(const Tagged<S, B>& a) {
  if constexpr (std::floating_point<B>) {
    // Without this early return NaN, which fails both comparisons below, would come out as 0, and
    // -0.0 would lose its sign.
    if (std::isnan(a.unTagged) || a.unTagged == B(0)) return a;  // NaN and signed zeros stay
  }
  // For an unsigned B the middle test is false for every value, so the result is 0 or 1.
  return {a.unTagged > B(0) ? B(1) : (a.unTagged < B(0) ? static_cast<B>(-B(1)) : B(0))};
}

// ---- Integral ---------------------------------------------------------------------------------

template <class S, std::integral B>
constexpr Tagged<S, B> quot(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  // Rounds toward zero: -7 by 2 gives -3 here and -1 from rem, and -3 * 2 + -1 is -7 again.
  return {platform::quot(a.unTagged, b.unTagged)};
}
template <class S, std::integral B>
constexpr Tagged<S, B> rem(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  // A nonzero remainder takes the sign of the dividend: 7 by -2 leaves 1.
  return {platform::rem(a.unTagged, b.unTagged)};
}
// `div` and `mod` (floored).
template <class S, std::integral B>
constexpr Tagged<S, B> divFloor(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  // Rounds toward negative infinity: -7 by 2 gives -4, paired with a modFloor of 1, since -4 * 2 +
  // 1 is -7. It differs from quot only when the signs differ and the division is inexact.
  return {platform::divFloor(a.unTagged, b.unTagged)};
}
template <class S, std::integral B>
constexpr Tagged<S, B> modFloor(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  // A nonzero result takes the sign of the divisor: 7 by -2 gives -1, where rem gives 1.
  return {platform::modFloor(a.unTagged, b.unTagged)};
}
template <class S, std::integral B>
constexpr std::pair<Tagged<S, B>, Tagged<S, B>> quotRem(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  // Braces evaluate left to right, so an error from quot leaves before rem is called.
  return {quot(a, b), rem(a, b)};
}
template <class S, std::integral B>
constexpr std::pair<Tagged<S, B>, Tagged<S, B>> divMod(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  // The floored pair, evaluated in the same order; mixing one half of it with a half of quotRem
  // would break a = q * b + r for operands of different sign.
  return {divFloor(a, b), modFloor(a, b)};
}
template <class S, std::integral B>
platform::Integer toInteger(const Tagged<S, B>& a) {
  return platform::Integer(a.unTagged);
}

// ---- Fractional, Floating, RealFrac, RealFloat ----------------------------------------------------

template <class S, std::floating_point B>
constexpr Tagged<S, B> operator/(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  // Floating division has no zero check, unlike the integral functions: with IEEE arithmetic a
  // zero divisor yields an infinity or NaN, not an exception.
  return {a.unTagged / b.unTagged};
}
template <class S, std::floating_point B>
constexpr Tagged<S, B> recip(const Tagged<S, B>& a) {
  return {B(1) / a.unTagged};
}
// There is no argument to deduce from, so the caller names the whole tagged type, as in pi<D>(),
// and the precision follows from its unTagged field.
template <class T>
  requires std::floating_point<decltype(T::unTagged)>
constexpr T pi() {
  return {std::numbers::pi_v<decltype(T::unTagged)>};
}

// Each use defines one function template. The expression is pasted in as text and must refer to
// the operand as x, the local the macro declares.
#define TAGGED_UNARY_FLOATING(name, expr) \
  template <class S, std::floating_point B> \
  Tagged<S, B> name(const Tagged<S, B>& t) { \
    const B x = t.unTagged;                 \
    return {expr};                          \
  }
// Three later entries do more than forward. log1pexp above 18 uses x + log1p(e^-x), so x = 1000
// gives 1000 although e^1000 overflows a double. log1mexp changes form at -ln 2, where e^x is 1/2:
// nearer 0 expm1 avoids the cancellation in 1 - e^x, further down log1p keeps a tiny e^x.
// significand scales into [0.5, 1) in magnitude: 8 has ilogb 3, so it is scaled by 2^-4 to 0.5;
// zeros, infinities and NaN pass through.
TAGGED_UNARY_FLOATING(exp, std::exp(x))
TAGGED_UNARY_FLOATING(log, std::log(x))
TAGGED_UNARY_FLOATING(sqrt, std::sqrt(x))
TAGGED_UNARY_FLOATING(sin, std::sin(x))
TAGGED_UNARY_FLOATING(cos, std::cos(x))
TAGGED_UNARY_FLOATING(tan, std::tan(x))
TAGGED_UNARY_FLOATING(asin, std::asin(x))
TAGGED_UNARY_FLOATING(acos, std::acos(x))
TAGGED_UNARY_FLOATING(atan, std::atan(x))
TAGGED_UNARY_FLOATING(sinh, std::sinh(x))
TAGGED_UNARY_FLOATING(cosh, std::cosh(x))
TAGGED_UNARY_FLOATING(tanh, std::tanh(x))
TAGGED_UNARY_FLOATING(asinh, std::asinh(x))
TAGGED_UNARY_FLOATING(acosh, std::acosh(x))
TAGGED_UNARY_FLOATING(atanh, std::atanh(x))
// The accurate forms near 0: the value type's own.
TAGGED_UNARY_FLOATING(log1p, std::log1p(x))
TAGGED_UNARY_FLOATING(expm1, std::expm1(x))
TAGGED_UNARY_FLOATING(log1pexp, x > B(18) ? x + std::log1p(std::exp(-x)) : std::log1p(std::exp(x)))
TAGGED_UNARY_FLOATING(log1mexp, x > -std::numbers::ln2_v<B> ? std::log(-std::expm1(x)) : std::log1p(-std::exp(x)))
TAGGED_UNARY_FLOATING(significand, x == B(0) || !std::isfinite(x) ? x : std::scalbn(x, -std::ilogb(x) - 1))
#undef TAGGED_UNARY_FLOATING

// `**`
template <class S, std::floating_point B>
Tagged<S, B> pow(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  return {std::pow(a.unTagged, b.unTagged)};
}
template <class S, std::floating_point B>
Tagged<S, B> logBase(const Tagged<S, B>& base, const Tagged<S, B>& x) {
  // Both logarithms and the quotient are rounded, so even an exact power may come out slightly off
  // a whole number; compare with a tolerance.
  return {std::log(x.unTagged) / std::log(base.unTagged)};
}
template <class S, std::floating_point B>
Tagged<S, B> atan2(const Tagged<S, B>& y, const Tagged<S, B>& x) {
  return {std::atan2(y.unTagged, x.unTagged)};
}
template <class S, std::floating_point B>
Tagged<S, B> scaleFloat(std::int64_t n, const Tagged<S, B>& x) {
  // scalbn takes an int, and a plain cast could turn a huge n such as 2^32 into 0. The clamp keeps
  // the direction of the scaling, and its limits lie far beyond the exponent range of a double, so
  // the result still overflows or underflows as it would for n.
  return {std::scalbn(x.unTagged, static_cast<int>(std::clamp<std::int64_t>(n, -100000, 100000)))};
}
template <class S, std::floating_point B>
std::int64_t exponent(const Tagged<S, B>& x) {
  // One more than ilogb, to match a significand in [0.5, 1): 8 is 0.5 * 2^4, so the answer is 4.
  // Zero, infinities and NaN are answered with 0 first, because ilogb returns special codes for
  // them, not exponents.
  return x.unTagged == B(0) || !std::isfinite(x.unTagged) ? 0 : std::ilogb(x.unTagged) + 1;
}
template <class S, std::floating_point B>
bool isNaN(const Tagged<S, B>& x) {
  return std::isnan(x.unTagged);
}
template <class S, std::floating_point B>
bool isInfinite(const Tagged<S, B>& x) {
  return std::isinf(x.unTagged);
}
template <class S, std::floating_point B>
bool isDenormalized(const Tagged<S, B>& x) {
  // Zero has a class of its own and is not counted as subnormal.
  return std::fpclassify(x.unTagged) == FP_SUBNORMAL;
}
template <class S, std::floating_point B>
bool isNegativeZero(const Tagged<S, B>& x) {
  // Both tests are needed: -0.0 == 0.0 holds for either zero, and the sign bit alone is also set
  // for -1.
  return x.unTagged == B(0) && std::signbit(x.unTagged);
}
template <class S, std::floating_point B>
constexpr bool isIEEE(const Tagged<S, B>&) {
  // A property of the type: the argument serves only to deduce B, as in the three functions that
  // follow.
  return std::numeric_limits<B>::is_iec559;
}
template <class S, std::floating_point B>
constexpr std::int64_t floatRadix(const Tagged<S, B>&) {
  return std::numeric_limits<B>::radix;
}
template <class S, std::floating_point B>
constexpr std::int64_t floatDigits(const Tagged<S, B>&) {
  // Counts the implicit leading bit too: 53 for an IEEE double.
  return std::numeric_limits<B>::digits;
}
template <class S, std::floating_point B>
constexpr std::pair<std::int64_t, std::int64_t> floatRange(const Tagged<S, B>&) {
  // Uses the same convention as exponent, with the significand below 1: an IEEE double gives -1021
  // and 1024. Subnormal values have exponents below the first number.
  return {std::numeric_limits<B>::min_exponent, std::numeric_limits<B>::max_exponent};
}

namespace detail {
// The argument is the name of the calling conversion. It must not return, as toIntegral goes on to
// compare and cast.
[[noreturn]] void notFinite(const char* what);
// A whole floating value as I: a value that is not finite is a FatalError, one outside I's
// range "arithmetic overflow" (the conversion would be undefined).
template <std::integral I, std::floating_point B>
I toIntegral(B whole, const char* what) {
  // Must come before the range test: NaN compares false with both bounds and would reach the cast,
  // and an infinity would be reported as an overflow.
  if (!std::isfinite(whole)) notFinite(what);
  const B lo = static_cast<B>(std::numeric_limits<I>::min());                // 0 or -2^k: exact
  const B hiExcl = std::ldexp(B(1), std::numeric_limits<I>::digits);         // 2^digits: exact
  // The upper bound is exclusive because the maximum itself may not be representable in B: 2^63 -
  // 1 rounds to 2^63 as a double. For std::int8_t the bounds are -128 and 128, so -128 and 127
  // pass while 300 throws.
  if (whole < lo || whole >= hiExcl) platform::throwOverflow();
  return static_cast<I>(whole);
}
}  // namespace detail

// The integral part (of the caller's integral type I) and the fractional part, tagged.
template <std::integral I, class S, std::floating_point B>
std::pair<I, Tagged<S, B>> properFraction(const Tagged<S, B>& x) {
  // Truncation gives both parts the sign of x: -3.75 splits into -3 and -0.75. The integral part
  // is converted first, so a value that is not finite or does not fit throws before a pair exists.
  const B whole = std::trunc(x.unTagged);
  return {detail::toIntegral<I>(whole, "properFraction"), Tagged<S, B>{x.unTagged - whole}};
}
template <std::integral I, class S, std::floating_point B>
I truncate(const Tagged<S, B>& x) {
  return detail::toIntegral<I>(std::trunc(x.unTagged), "truncate");
}
// Halves go to the even neighbour.
template <std::integral I, class S, std::floating_point B>
I round(const Tagged<S, B>& x) {
  // nearbyint follows the current rounding mode; ties go to even under the default one, so 2.5
  // gives 2 and 3.5 gives 4.
  return detail::toIntegral<I>(std::nearbyint(x.unTagged), "round");
}
template <std::integral I, class S, std::floating_point B>
I ceiling(const Tagged<S, B>& x) {
  return detail::toIntegral<I>(std::ceil(x.unTagged), "ceiling");
}
template <std::integral I, class S, std::floating_point B>
I floor(const Tagged<S, B>& x) {
  return detail::toIntegral<I>(std::floor(x.unTagged), "floor");
}

// ---- Bits -------------------------------------------------------------------------------------

#define TAGGED_BITS(op)                                                              \
  template <class S, std::integral B>                                                \
  constexpr Tagged<S, B> operator op(const Tagged<S, B>& a, const Tagged<S, B>& b) { \
    return {static_cast<B>(a.unTagged op b.unTagged)};                               \
  }
// The operands are promoted like those of the arithmetic operators, so these results are cast back
// to B too.
TAGGED_BITS(&)
TAGGED_BITS(|)
TAGGED_BITS(^)
#undef TAGGED_BITS
template <class S, std::integral B>
constexpr Tagged<S, B> operator~(const Tagged<S, B>& a) {
  // The complement of a promoted small value has its upper bits set; for the std::uint8_t 0xB1 the
  // cast keeps just the low byte, 0x4E.
  return {static_cast<B>(~a.unTagged)};
}
template <class S, std::integral B>
constexpr Tagged<S, B> xor_(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  // Carries an underscore because xor is a reserved alternative spelling of ^ in C++.
  return a ^ b;
}
template <class S, std::integral B>
constexpr Tagged<S, B> complement(const Tagged<S, B>& a) {
  return ~a;
}
template <class S, std::integral B>
constexpr std::int64_t finiteBitSize(const Tagged<S, B>&) {
  // Goes through the unsigned type because digits leaves out the sign bit: std::int64_t alone
  // would report 63, not 64.
  return std::numeric_limits<std::make_unsigned_t<B>>::digits;
}
// Shifts by n bits, n >= 0; a shift by the width or more gives 0 (or -1, a negative value
// shifted right), as the value type's does.
template <class S, std::integral B>
constexpr Tagged<S, B> shiftL(const Tagged<S, B>& a, std::int64_t n) {
  using U = std::make_unsigned_t<B>;
  // The language leaves a shift by the width or more undefined, so it is answered here and never
  // reaches the operator.
  if (n >= std::numeric_limits<U>::digits) return {B(0)};
  // Shifting the unsigned form lets bits move through or past the sign position as plain bits; the
  // cast then drops what exceeds B. For std::uint8_t, 0xB1 by 1 is 0x162 and becomes 0x62.
  return {static_cast<B>(static_cast<U>(a.unTagged) << n)};
}
template <class S, std::integral B>
constexpr Tagged<S, B> shiftR(const Tagged<S, B>& a, std::int64_t n) {
  using U = std::make_unsigned_t<B>;
  if (n >= std::numeric_limits<U>::digits) return {a.unTagged < B(0) ? static_cast<B>(-1) : B(0)};
  // Shifts the value itself, not its unsigned form, so that a negative number is filled with
  // copies of its sign: -8 by 1 is -4. Converting to U first would bring in zeros.
  return {static_cast<B>(a.unTagged >> n)};
}
template <class S, std::integral B>
constexpr Tagged<S, B> unsafeShiftL(const Tagged<S, B>& a, std::int64_t n) {
  // Keeps the width check of shiftL, so a large count gives 0 here as well.
  return shiftL(a, n);
}
template <class S, std::integral B>
constexpr Tagged<S, B> unsafeShiftR(const Tagged<S, B>& a, std::int64_t n) {
  return shiftR(a, n);
}
// Left for n > 0, right for n < 0.
template <class S, std::integral B>
constexpr Tagged<S, B> shift(const Tagged<S, B>& a, std::int64_t n) {
  if (n >= 0) return shiftL(a, n);
  // The minimum has no positive counterpart and -n would overflow; the maximum stands in for it,
  // and both lie far past any width, so the result is the same.
  return shiftR(a, n == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -n);
}
template <class S, std::integral B>
constexpr Tagged<S, B> rotateL(const Tagged<S, B>& a, std::int64_t n) {
  using U = std::make_unsigned_t<B>;
  constexpr std::int64_t w = std::numeric_limits<U>::digits;
  // Reduces n to 0..w-1 even when negative, since % keeps the sign of n: with w = 8, -4 becomes -4
  // + 8 = 4, and 12 becomes 4.
  return {static_cast<B>(std::rotl(static_cast<U>(a.unTagged), static_cast<int>(((n % w) + w) % w)))};
}
template <class S, std::integral B>
constexpr Tagged<S, B> rotateR(const Tagged<S, B>& a, std::int64_t n) {
  constexpr std::int64_t w = std::numeric_limits<std::make_unsigned_t<B>>::digits;
  // A right rotation by k is a left one by w - k: for w = 8 and n = 12, k is 4 and so is the left
  // count. When k is 0 the count is w, which rotateL reduces to 0.
  return rotateL(a, w - ((n % w) + w) % w);
}
template <class S, std::integral B>
constexpr Tagged<S, B> rotate(const Tagged<S, B>& a, std::int64_t n) {
  return rotateL(a, n);
}
template <class T>
  requires std::integral<decltype(T::unTagged)>
constexpr T zeroBits() {
  return {0};
}
// The value with only bit i set (none for i < 0 or past the width).
template <class T>
  requires std::integral<decltype(T::unTagged)>
constexpr T bit(std::int64_t i) {
  // A negative index is replaced by a huge one, so that shiftL answers 0 for it through its width
  // check. The single-bit functions below rely on this empty mask.
  return shiftL(T{1}, i < 0 ? std::numeric_limits<std::int64_t>::max() : i);
}
template <class S, std::integral B>
constexpr bool testBit(const Tagged<S, B>& a, std::int64_t i) {
  // An index outside the width gives an empty mask, and so false.
  return (a & bit<Tagged<S, B>>(i)).unTagged != 0;
}
template <class S, std::integral B>
constexpr Tagged<S, B> setBit(const Tagged<S, B>& a, std::int64_t i) {
  return a | bit<Tagged<S, B>>(i);
}
template <class S, std::integral B>
constexpr Tagged<S, B> clearBit(const Tagged<S, B>& a, std::int64_t i) {
  // For an index outside the width the inverted mask is all ones and the value is unchanged.
  return a & ~bit<Tagged<S, B>>(i);
}
template <class S, std::integral B>
constexpr Tagged<S, B> complementBit(const Tagged<S, B>& a, std::int64_t i) {
  return a ^ bit<Tagged<S, B>>(i);
}
template <class S, std::integral B>
constexpr std::int64_t popCount(const Tagged<S, B>& a) {
  return std::popcount(static_cast<std::make_unsigned_t<B>>(a.unTagged));
}
template <class S, std::integral B>
constexpr std::int64_t countLeadingZeros(const Tagged<S, B>& a) {
  // The unsigned type has to keep the width of B: the std::uint8_t 1 has 7 leading zeros, but
  // promoted to a 32-bit int it would have 31. A zero value gives the full width.
  return std::countl_zero(static_cast<std::make_unsigned_t<B>>(a.unTagged));
}
template <class S, std::integral B>
constexpr std::int64_t countTrailingZeros(const Tagged<S, B>& a) {
  // With no bit set the count is the full width, not an error.
  return std::countr_zero(static_cast<std::make_unsigned_t<B>>(a.unTagged));
}
template <class S, std::integral B>
constexpr bool isSigned(const Tagged<S, B>&) {
  return std::is_signed_v<B>;
}
template <class S, std::integral B>
constexpr std::optional<std::int64_t> bitSizeMaybe(const Tagged<S, B>& a) {
  // Integral types have a fixed width, so the optional is never empty here.
  return finiteBitSize(a);
}
template <class S, std::integral B>
constexpr std::int64_t bitSize(const Tagged<S, B>& a) {
  return finiteBitSize(a);
}

// ---- Raw memory -------------------------------------------------------------------------------

// A tagged value is stored exactly as its value.
template <class T>
concept TaggedStorable = requires { T::unTagged; } && std::is_trivially_copyable_v<T>;

// Measures the field, not the wrapper, so the figure is the one the bare value type would give.
template <TaggedStorable T>
constexpr std::size_t sizeOf() {
  return sizeof(decltype(T::unTagged));
}
template <TaggedStorable T>
constexpr std::size_t alignment() {
  return alignof(decltype(T::unTagged));
}
template <TaggedStorable T>
T peekByteOff(const void* p, std::ptrdiff_t off) {
  T x;
  // Copying bytes means the address need not be aligned for T. The offset counts bytes, not
  // elements, and sizeof x.unTagged bytes must be readable there.
  std::memcpy(&x.unTagged, static_cast<const unsigned char*>(p) + off, sizeof x.unTagged);
  return x;
}
template <TaggedStorable T>
void pokeByteOff(void* p, std::ptrdiff_t off, const T& x) {
  std::memcpy(static_cast<unsigned char*>(p) + off, &x.unTagged, sizeof x.unTagged);
}
template <TaggedStorable T>
T peekElemOff(const T* p, std::ptrdiff_t i) {
  // The index counts elements and may be negative; it is turned into a byte offset with sizeof(T),
  // so index 2 of an 8-byte T reads at byte 16.
  return peekByteOff<T>(p, i * static_cast<std::ptrdiff_t>(sizeof(T)));
}
template <TaggedStorable T>
void pokeElemOff(T* p, std::ptrdiff_t i, const T& x) {
  pokeByteOff(p, i * static_cast<std::ptrdiff_t>(sizeof(T)), x);
}
template <TaggedStorable T>
T peek(const T* p) {
  return peekByteOff<T>(p, 0);
}
template <TaggedStorable T>
void poke(T* p, const T& x) {
  pokeByteOff(p, 0, x);
}

}  // namespace data::tagged

namespace platform {
// Makes platform::minBound and platform::maxBound work for a tagged type whenever B is itself
// bounded.
template <class S, class B>
  requires Bounded<B>
struct BoundedInstance<data::tagged::Tagged<S, B>> {
  static constexpr data::tagged::Tagged<S, B> minBound() { return {platform::minBound<B>()}; }
  static constexpr data::tagged::Tagged<S, B> maxBound() { return {platform::maxBound<B>()}; }
};
// Unwraps the arguments, calls the platform function for B and wraps the answer, so errors at the
// ends of the range, such as succ of the maximum, are those of B.
template <class S, class B>
  requires Enum<B>
struct EnumInstance<data::tagged::Tagged<S, B>> {
  using T = data::tagged::Tagged<S, B>;
  static T toEnum(std::int64_t n) { return {platform::toEnum<B>(n)}; }
  static std::int64_t fromEnum(const T& x) { return platform::fromEnum(x.unTagged); }
  static T succ(const T& x) { return {platform::succ(x.unTagged)}; }
  static T pred(const T& x) { return {platform::pred(x.unTagged)}; }
  static std::vector<T> enumFromTo(const T& a, const T& b) { return tag(platform::enumFromTo(a.unTagged, b.unTagged)); }
  static std::vector<T> enumFromThenTo(const T& a, const T& b, const T& c) {
    return tag(platform::enumFromThenTo(a.unTagged, b.unTagged, c.unTagged));
  }

 private:
  // Takes the list by value so that its elements can be moved out one by one; order and length are
  // kept.
  static std::vector<T> tag(std::vector<B> xs) {
    std::vector<T> out;
    out.reserve(xs.size());
    for (auto& x : xs) out.push_back(T{std::move(x)});
    return out;
  }
};
// Bounds arrive as a pair of tagged values, while the platform functions for B want a pair of bare
// ones; un converts them before each call.
template <class S, class B>
  requires Ix<B>
struct IxInstance<data::tagged::Tagged<S, B>> {
  using T = data::tagged::Tagged<S, B>;
  static std::pair<B, B> un(const std::pair<T, T>& b) { return {b.first.unTagged, b.second.unTagged}; }
  static std::vector<T> range(const std::pair<T, T>& b) {
    std::vector<T> out;
    for (auto& x : platform::range(un(b))) out.push_back(T{std::move(x)});
    return out;
  }
  static bool inRange(const std::pair<T, T>& b, const T& i) { return platform::inRange(un(b), i.unTagged); }
  // Gives the position counted from the lower bound: 3 within (1, 3) is at 2.
  static std::int64_t index(const std::pair<T, T>& b, const T& i) { return platform::index(un(b), i.unTagged); }
  static std::int64_t rangeSize(const std::pair<T, T>& b) { return platform::rangeSize(un(b)); }
};
}  // namespace platform
