#pragma once
// Data.Scientific: arbitrary-precision decimal numbers. A Scientific is an unbounded integer
// coefficient times ten to a signed 64-bit exponent. Representations are kept as built
// (1.0 may be (10, -1) or (1, 0)); equality, order and hashing compare values. The module
// offers the arithmetic, exact conversion to and from rationals (with repetend detection),
// integer parts and rounding, bounded conversions to fixed-width integers and floats, reading
// scientific notation, the exponent, fixed and generic text forms, a binary form and hashing.
//
//   using data::scientific::Scientific;
//   Scientific x{15, -1};                                   // 1.5
//   data::scientific::formatScientific(platform::FPFormat::Exponent, std::nullopt, x);  // "1.5e0"
//   data::scientific::toBoundedInteger<std::int8_t>(Scientific{1000, -1});             // 100
//   auto r = data::scientific::fromRationalRepetendUnlimited(platform::Rational(1, 7));
//                                                          // (142857e-6, repetend index 0)
//
// Sizes that come from an exponent are guarded: an operation that would expand an exponent
// into more than maxExpandedDigits digits (a power of ten, a run of zeros in fixed text) or
// look for a repetend longer than maxRepetendWork allows throws ExponentTooLarge instead; exponent arithmetic that leaves
// the 64-bit range throws ArithException Overflow; comparison, equality, hashing, the
// exponent form and the bounded conversions never expand an exponent and never fail.
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Binary.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/FPFormat.hpp"
#include "Platform/Hashable.hpp"
#include "Platform/Integer.hpp"
#include "Platform/Ratio.hpp"

namespace platform {
template <class T> struct ShowInstance;
template <class T> struct ReadInstance;
template <class T> struct NFDataInstance;
template <class T> class ReadPrec;
}  // namespace platform

namespace data::scientific {

using platform::Integer;
using platform::Rational;

// The value coefficient × 10^base10Exponent; not kept normalised.
struct Scientific {
  Integer coefficient;
  std::int64_t base10Exponent = 0;
};

// The reader's working pair: coefficient digits so far and an exponent correction.
struct SP {
  Integer coefficient;
  std::int64_t exponent = 0;
};

// The most digits an operation may expand an exponent into: 10^8.
inline constexpr std::int64_t maxExpandedDigits = 100'000'000;

// The work that repetend detection may spend: 2 × 10^7 steps for a one-word denominator,
// proportionally fewer for longer ones. A longer repetend throws ExponentTooLarge.
inline constexpr std::int64_t maxRepetendWork = 20'000'000;

// Thrown where an exponent would be expanded beyond maxExpandedDigits digits, or a repetend
// is longer than repetend detection may look. what() is "Data.Scientific.<operation>: " and
// the reason: "exponent <n> needs more than 100000000 digits", "a run of <n> digits is more
// than 100000000", "the repetend is longer than <n> digits".
class ExponentTooLarge : public std::length_error {
 public:
  ExponentTooLarge(const char* operation, const std::string& reason);
};

// The repeating-decimal failure of fromRational, / and recip (a FatalError with this text).
extern const char* const repeatingDecimalMessage;

// ---- construction, normalisation ----

inline Scientific scientific(Integer c, std::int64_t e) { return Scientific{std::move(c), e}; }
inline const Integer& coefficient(const Scientific& s) noexcept { return s.coefficient; }
inline std::int64_t base10Exponent(const Scientific& s) noexcept { return s.base10Exponent; }

// Zero is (0, 0); any other value gets a coefficient not divisible by 10. An exponent pushed
// beyond the 64-bit range throws ArithException Overflow.
Scientific normalize(const Scientific& s);
// Trailing zeros of a positive coefficient moved into the exponent.
std::pair<Integer, std::int64_t> normalizePositive(const Integer& c, std::int64_t e);

// ---- equality and order (by value) ----

bool operator==(const Scientific& a, const Scientific& b);
platform::Ordering compare(const Scientific& a, const Scientific& b);
inline bool operator<(const Scientific& a, const Scientific& b) { return compare(b, a) == platform::Ordering::GT; }
inline bool operator<=(const Scientific& a, const Scientific& b) { return compare(a, b) != platform::Ordering::GT; }
inline bool operator>(const Scientific& a, const Scientific& b) { return compare(a, b) == platform::Ordering::GT; }
inline bool operator>=(const Scientific& a, const Scientific& b) { return b <= a; }
// Equal values: max gives the second argument, min the first.
inline const Scientific& max(const Scientific& a, const Scientific& b) { return compare(a, b) == platform::Ordering::GT ? a : b; }
inline const Scientific& min(const Scientific& a, const Scientific& b) { return compare(a, b) == platform::Ordering::GT ? b : a; }

// ---- arithmetic (exact, not normalised) ----

Scientific operator+(const Scientific& a, const Scientific& b);
Scientific operator-(const Scientific& a, const Scientific& b);
Scientific operator*(const Scientific& a, const Scientific& b);
// The exact quotient; a repeating expansion throws FatalError (repeatingDecimalMessage), a
// zero divisor ArithException RatioZeroDenominator.
Scientific operator/(const Scientific& a, const Scientific& b);
inline Scientific operator-(const Scientific& a) { return Scientific{-a.coefficient, a.base10Exponent}; }
inline Scientific negate(const Scientific& a) { return -a; }
inline Scientific abs(const Scientific& a) { return Scientific{a.coefficient.abs(), a.base10Exponent}; }
inline Scientific signum(const Scientific& a) { return Scientific{Integer(a.coefficient.signum()), 0}; }
inline Scientific fromInteger(Integer i) { return Scientific{std::move(i), 0}; }
Scientific recip(const Scientific& a);

// ---- rationals ----

Rational toRational(const Scientific& s);
Scientific fromRational(const Rational& r);
std::pair<Scientific, std::optional<std::int64_t>> fromRationalRepetendUnlimited(const Rational& r);
platform::Either<std::pair<Scientific, Rational>, std::pair<Scientific, std::optional<std::int64_t>>>
fromRationalRepetendLimited(std::int64_t limit, const Rational& r);
platform::Either<std::pair<Scientific, Rational>, std::pair<Scientific, std::optional<std::int64_t>>>
fromRationalRepetend(std::optional<std::int64_t> limit, const Rational& r);
Rational toRationalRepetend(const Scientific& s, std::int64_t index);
// Precondition: the expansion terminates (the reduced denominator has no prime factor but 2
// and 5). Not tested; a repeating rational gives its expansion truncated after as many
// digits as the denominator's factors of 2 and 5 call for.
Scientific unsafeFromRational(const Rational& r);

// ---- integer parts ----

namespace detail {
// The parts as Integer: valid for any value when the target is Integer, and for e < 0 for
// every target (a fixed-width target wraps the Integer result, as its own arithmetic would).
std::pair<Integer, Scientific> properFractionInteger(const Scientific& s);
Integer truncateInteger(const Scientific& s);
Integer roundInteger(const Scientific& s);
Integer ceilingInteger(const Scientific& s);
Integer floorInteger(const Scientific& s);
// c × 10^e modulo 2^64, for e >= 0.
std::uint64_t wrappedIntegral(const Scientific& s);

template <class T>
concept IntegralTarget = std::is_same_v<T, Integer> || platform::FixedWidthInteger<T>;

template <IntegralTarget T>
T integralOf(const Scientific& s, Integer (*part)(const Scientific&)) {
  if constexpr (std::is_same_v<T, Integer>) {
    return part(s);
  } else {
    if (s.base10Exponent >= 0) return static_cast<T>(wrappedIntegral(s));
    return part(s).template wrapTo<T>();
  }
}
}  // namespace detail

template <detail::IntegralTarget T>
std::pair<T, Scientific> properFraction(const Scientific& s) {
  if constexpr (std::is_same_v<T, Integer>) {
    return detail::properFractionInteger(s);
  } else {
    if (s.base10Exponent >= 0) return {static_cast<T>(detail::wrappedIntegral(s)), Scientific{0, 0}};
    auto [q, f] = detail::properFractionInteger(s);
    return {q.template wrapTo<T>(), std::move(f)};
  }
}
template <detail::IntegralTarget T> T truncate(const Scientific& s) { return detail::integralOf<T>(s, detail::truncateInteger); }
template <detail::IntegralTarget T> T round(const Scientific& s) { return detail::integralOf<T>(s, detail::roundInteger); }
template <detail::IntegralTarget T> T ceiling(const Scientific& s) { return detail::integralOf<T>(s, detail::ceilingInteger); }
template <detail::IntegralTarget T> T floor(const Scientific& s) { return detail::integralOf<T>(s, detail::floorInteger); }

bool isInteger(const Scientific& s);
bool isFloating(const Scientific& s);

// ---- bounded conversions ----

namespace detail {
// The value as an Integer when it is integral and within [lo, hi]; l is the decimal digit
// count of the larger bound's magnitude less one.
std::optional<Integer> boundedInteger(const Scientific& s, const Integer& lo, const Integer& hi, std::int64_t l);
platform::Either<double, double> boundedDouble(const Scientific& s);
platform::Either<float, float> boundedFloat(const Scientific& s);
}  // namespace detail

template <platform::FixedWidthInteger T>
std::optional<T> toBoundedInteger(const Scientific& s) {
  using R = platform::detail::IntRange<T>;
  static const Integer lo = -Integer(R::minMagnitude);
  static const Integer hi = Integer(R::maxMagnitude);
  static const std::int64_t l = static_cast<std::int64_t>((R::minMagnitude > R::maxMagnitude ? lo.abs() : hi).toString().size()) - 1;
  auto v = detail::boundedInteger(s, lo, hi, l);
  if (!v) return std::nullopt;
  return v->template toIntegral<T>();
}

template <class F>
  requires std::is_same_v<F, double> || std::is_same_v<F, float>
platform::Either<F, F> toBoundedRealFloat(const Scientific& s) {
  if constexpr (std::is_same_v<F, double>) return detail::boundedDouble(s);
  else return detail::boundedFloat(s);
}
template <class F>
  requires std::is_same_v<F, double> || std::is_same_v<F, float>
F toRealFloat(const Scientific& s) {
  auto r = toBoundedRealFloat<F>(s);
  return r.isLeft() ? r.fromLeft() : r.fromRight();
}

// ---- digits and text ----

// For a value not below zero: digits d1..dn (most significant first) and e with value
// 0.d1..dn × 10^e; zero is ({0}, 0). A negative value throws FatalError
// "Data.Scientific.toDecimalDigits: negative value". A digit exponent beyond the 64-bit
// range throws ArithException Overflow.
std::pair<std::vector<int>, std::int64_t> toDecimalDigits(const Scientific& s);
// The exponent, fixed or generic text, optionally with a count of decimals.
std::string formatScientific(platform::FPFormat format, std::optional<std::int64_t> decimals, const Scientific& s);
// The generic text: "1.5", "-2.0", "1.0e-2", "1.2345678e7".
std::string toString(const Scientific& s);
std::ostream& operator<<(std::ostream& os, const Scientific& s);

// The fewest digits that read back as x; NaN and the infinities throw FatalError
// "Data.Scientific.fromFloatDigits: not a finite number".
Scientific fromFloatDigits(double x);
Scientific fromFloatDigits(float x);

// Right the integral value (in I's arithmetic) or Left the fractional value as R.
template <class R, detail::IntegralTarget I>
  requires std::is_same_v<R, double> || std::is_same_v<R, float>
platform::Either<R, I> floatingOrInteger(const Scientific& s) {
  using E = platform::Either<R, I>;
  if (s.base10Exponent >= 0) return E::right(truncate<I>(s));
  const Scientific n = normalize(s);
  if (n.base10Exponent >= 0) return E::right(truncate<I>(n));
  return E::left(toRealFloat<R>(n));
}

// ---- reading ----

// Every parse of a prefix of `text` in scientific notation (optional sign, digits, optional
// "." and digits, optional "e"/"E", sign and digits), each with the rest of the text; the
// shorter parse first. A parse whose exponent leaves the 64-bit range is not produced.
std::vector<std::pair<Scientific, std::string_view>> scientificP(std::string_view text);

// ---- deferred renderings into builders ----

namespace detail {
// One value rendered with one format and decimal count into a builder of type B, as often as
// wanted; the builder modules define the call for their builder.
template <class B>
class Rendering {
 public:
  Rendering(platform::FPFormat format, std::optional<std::int64_t> decimals, Scientific value)
      : format_(format), decimals_(decimals), value_(std::move(value)) {}
  // Appends the text that formatScientific gives; ExponentTooLarge as it throws it.
  void operator()(B& out) const;
  friend B& operator<<(B& out, const Rendering& r) {
    r(out);
    return out;
  }

 private:
  platform::FPFormat format_;
  std::optional<std::int64_t> decimals_;
  Scientific value_;
};
}  // namespace detail

// ---- hashing ----

std::int64_t hashWithSalt(std::int64_t salt, const Scientific& s);

}  // namespace data::scientific

namespace platform {

template <> struct HashableInstance<data::scientific::Scientific> {
  static std::int64_t hashWithSalt(std::int64_t salt, const data::scientific::Scientific& s) {
    return data::scientific::hashWithSalt(salt, s);
  }
};

template <> struct BinaryInstance<data::scientific::Scientific> {
  static void put(ByteBuilder& b, const data::scientific::Scientific& s);
  static data::scientific::Scientific get(BinaryGet& g);
};

// The generic text; negative values in parentheses above precedence 6.
template <> struct ShowInstance<data::scientific::Scientific> {
  static void showsPrec(int d, const data::scientific::Scientific& s, std::string& out);
};

// Any number of parentheses around the notation of scientificP, white space around them.
// readPrec, which composite readers use, gives the parses that end where a lexeme ends;
// readsPrec (and so reads) gives every parse of scientificP besides, shorter ones included:
// reads("1e5") is {(1, "e5"), (1e5, "")}, shortest first.
template <> struct ReadInstance<data::scientific::Scientific> {
  static ReadPrec<data::scientific::Scientific> readPrec();
  static std::vector<std::pair<data::scientific::Scientific, std::string_view>> readsPrec(int d, std::string_view s);
};

template <> struct NFDataInstance<data::scientific::Scientific> {
  static void rnf(const data::scientific::Scientific&) noexcept {}
};

}  // namespace platform
