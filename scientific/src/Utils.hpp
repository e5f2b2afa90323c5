#pragma once
// Utils: the services that the scientific modules share. The process-wide table of the powers
// of ten 10^0 to 10^323 (`expts10`, `maxExpt` slots), each slot computed on its first read and
// kept; `magnitude`, ten to a non-negative power in a numeric type, served from that table;
// `roundTo`, decimal rounding of a digit list, ties to even; `i2d`, a digit's character.
//
//   utils::magnitude<platform::Integer>(400);        // 10^400, exactly
//   utils::roundTo(2, {1, 2, 5});                    // {0, {1, 2}}: the tie goes to the even 2
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Integer.hpp"
#include "Platform/Lazy.hpp"

namespace data::primitive::array {
template <class T> class Array;
}

namespace utils {

// The number of slots of the table.
inline constexpr std::int64_t maxExpt = 324;

// The table: slot k holds 10^k as a pending computation until it is first read (slot 2k is
// the square of slot k, slot 2k+1 ten times slot 2k). Created on first use, safe to read and
// force from several threads; never freed.
const data::primitive::array::Array<platform::Lazy<platform::Integer>>& expts10();

namespace detail {
// 10^k read from the table; k must lie in 0 to 323.
const platform::Integer& tablePower(std::int64_t k);
// 10^e as an Integer for e >= 0 (beyond the table: slot 323 times 10^(e - 323)). A result of
// more than Integer::maxBits bits throws ArithException Overflow before GMP allocates.
platform::Integer integerPower(std::int64_t e);
[[noreturn]] void negativeMagnitude();
// The type the power is computed in: T itself for floating types, an unsigned word of at
// least T's width for integral ones.
template <class T, bool = std::is_floating_point_v<T>> struct Word { using type = T; };
template <class T> struct Word<T, false> { using type = std::make_unsigned_t<std::common_type_t<T, unsigned>>; };
}  // namespace detail

// 10^e in T for e >= 0: Integer exactly; a fixed-width integer type wrapping as its own
// arithmetic does; double or float through their own arithmetic (an infinity once 10^e
// leaves their range). A negative e throws FatalError "Utils.magnitude: negative exponent".
template <class T>
T magnitude(std::int64_t e) {
  if (e < 0) detail::negativeMagnitude();
  if constexpr (std::is_same_v<T, platform::Integer>) {
    return detail::integerPower(e);
  } else {
    const auto fromInteger = [](const platform::Integer& x) -> T {
      if constexpr (std::is_floating_point_v<T>) return static_cast<T>(x.toDouble());
      else return x.template wrapTo<T>();
    };
    if (e < maxExpt) return fromInteger(detail::tablePower(e));
    // slot 323 times 10^(e - 323), the power by repeated squaring in T.
    // Integral types multiply as unsigned words, which wrap as the fixed-width types do.
    using W = typename detail::Word<T>::type;
    W base = static_cast<W>(10), acc = static_cast<W>(1);
    for (std::uint64_t k = static_cast<std::uint64_t>(e - (maxExpt - 1)); k != 0; k >>= 1) {
      if (k & 1) acc = static_cast<W>(acc * base);
      base = static_cast<W>(base * base);
    }
    return static_cast<T>(static_cast<W>(fromInteger(detail::tablePower(maxExpt - 1))) * acc);
  }
}

// Keeps d digits of a digit list (most significant first, each 0 to 9), rounding the dropped
// part with ties to even: (carry, digits), with carry 1 and the list 1 followed by d zeros
// when rounding overflowed every kept digit. A short list is padded with zeros; a negative d
// keeps the list unchanged. Padding to more than maxExpandedDigits (10^8) digits throws
// std::length_error "Utils.roundTo: a run of <d> digits is more than 100000000".
std::pair<int, std::vector<int>> roundTo(std::int64_t d, const std::vector<int>& digits);

// The character of a digit value: code 48 + v. No range check.
constexpr char32_t i2d(int v) noexcept { return static_cast<char32_t>(48 + v); }

}  // namespace utils
