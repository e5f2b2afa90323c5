/*
 * Gives types bounds, stepping, ranges and array indexing through instance traits, with function
 * objects and templates as the public way in. Those objects use an instance's own operation where
 * it has one and otherwise derive the result from the required ones, such as stepping through
 * fromEnum and toEnum. Integers, char32_t and bool are widened to 128 bits before arithmetic, so
 * that limits are tested before anything is narrowed back. One helper builds the stepped lists,
 * and pairs combine the results of their components. Out-of-range requests end in `fatal`, while
 * index and size overflows go through throwOverflow.
 */
#pragma once
// Bounded (minBound, maxBound), Enum (succ, pred, toEnum, fromEnum, enumFromTo, enumFromThenTo)
// and Ix (range, index, inRange, rangeSize).
//
// Instances: the fixed-width integers (not plain char), char32_t, bool, Unit, Ordering, and,
// for Bounded and Ix, pairs (and tuples for Bounded).
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Error.hpp"

namespace platform {

// ---- Bounded --------------------------------------------------------------------------------
// An instance has `static T minBound()` and `static T maxBound()`.
template <class T> struct BoundedInstance : NoInstance {};

template <class T>
concept Bounded = HasInstance<BoundedInstance<T>> && requires {
  { BoundedInstance<T>::minBound() } -> std::convertible_to<T>;
  { BoundedInstance<T>::maxBound() } -> std::convertible_to<T>;
};

template <Bounded T> constexpr T minBound() { return BoundedInstance<T>::minBound(); }
template <Bounded T> constexpr T maxBound() { return BoundedInstance<T>::maxBound(); }

namespace detail {
// The types with Enum and Ix instances of their own: fixed-width integers, but no character
// type other than char32_t (plain char has no instances) and bool handled apart.
template <class T>
concept EnumInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                      !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                      !std::same_as<T, char32_t>;
template <class T>
concept Ordinal = EnumInteger<T> || std::same_as<T, char32_t> || std::same_as<T, bool>;

// The documented name of a type in the failure texts.
template <class T>
std::string enumTypeName() {
  if constexpr (std::same_as<T, bool>) return "Bool";
  else if constexpr (std::same_as<T, char32_t>) return "Char";
  else if constexpr (std::same_as<T, Ordering>) return "Ordering";
  else if constexpr (std::same_as<T, Unit>) return "()";
  else {
    // The unsigned counterpart is measured so that the sign bit counts: std::int8_t yields 8 and
    // "Int8", where its own digits would be 7. The 64-bit types carry no number: "Int" and "Word".
    constexpr int bits = std::numeric_limits<std::make_unsigned_t<T>>::digits;
    std::string base = std::is_signed_v<T> ? "Int" : "Word";
    return bits == 64 ? base : base + std::to_string(bits);
  }
}
inline std::string int128ToString(Int128 v) {
  // The digit loop below would produce an empty string for zero.
  if (v == 0) return "0";
  bool neg = v < 0;
  // Negating in the unsigned type keeps the minimum value valid, since its magnitude does not fit
  // in Int128.
  UInt128 u = neg ? UInt128(0) - static_cast<UInt128>(v) : static_cast<UInt128>(v);
  std::string s;
  while (u != 0) {
    // Digits come out lowest first and are put in front: -42 gives "2", then "42", and the sign
    // last.
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
    u /= 10;
  }
  return neg ? "-" + s : s;
}
template <class T> constexpr Int128 ordinalLow() {
  if constexpr (std::same_as<T, char32_t>) return 0;
  else return static_cast<Int128>(std::numeric_limits<T>::min());
}
template <class T> constexpr Int128 ordinalHigh() {
  // The last Unicode code point; numeric_limits would give the full range of the 32-bit
  // representation instead.
  if constexpr (std::same_as<T, char32_t>) return 0x10FFFF;
  else return static_cast<Int128>(std::numeric_limits<T>::max());
}
[[noreturn]] inline void enumLengthError() { fatal("Prelude.Enum: list too long"); }
}  // namespace detail

template <detail::Ordinal T>
struct BoundedInstance<T> {
  static constexpr T minBound() noexcept { return static_cast<T>(detail::ordinalLow<T>()); }
  static constexpr T maxBound() noexcept { return static_cast<T>(detail::ordinalHigh<T>()); }
};
template <> struct BoundedInstance<Unit> {
  static constexpr Unit minBound() noexcept { return {}; }
  static constexpr Unit maxBound() noexcept { return {}; }
};
template <> struct BoundedInstance<Ordering> {
  static constexpr Ordering minBound() noexcept { return Ordering::LT; }
  static constexpr Ordering maxBound() noexcept { return Ordering::GT; }
};
template <Bounded A, Bounded B>
struct BoundedInstance<std::pair<A, B>> {
  // The `platform::` prefix is needed because the plain name would find this member function
  // rather than the free template.
  static constexpr std::pair<A, B> minBound() { return {platform::minBound<A>(), platform::minBound<B>()}; }
  static constexpr std::pair<A, B> maxBound() { return {platform::maxBound<A>(), platform::maxBound<B>()}; }
};
template <Bounded... Ts>
struct BoundedInstance<std::tuple<Ts...>> {
  static constexpr std::tuple<Ts...> minBound() { return {platform::minBound<Ts>()...}; }
  static constexpr std::tuple<Ts...> maxBound() { return {platform::maxBound<Ts>()...}; }
};

// ---- Enum -----------------------------------------------------------------------------------
// Minimal definition: `static T toEnum(std::int64_t)` and `static std::int64_t fromEnum(const T&)`.
// Optional: succ, pred, enumFromTo(a, b), enumFromThenTo(a, b, c) (each returning std::vector).
// The defaults step through fromEnum/toEnum.
template <class T> struct EnumInstance : NoInstance {};

template <class T>
concept Enum = HasInstance<EnumInstance<T>> && requires(const T& x, std::int64_t n) {
  { EnumInstance<T>::toEnum(n) } -> std::convertible_to<T>;
  { EnumInstance<T>::fromEnum(x) } -> std::convertible_to<std::int64_t>;
};

namespace detail {
// The elements from, from + step, ... while not past `to` (step != 0), from ordinal numbers.
template <class F>
auto enumStep(Int128 from, Int128 step, Int128 to, F make) {
  using T = decltype(make(Int128{}));
  std::vector<T> out;
  // A start already past the end gives an empty list. This also keeps the distance below from
  // being negative.
  if (step > 0 ? from > to : from < to) return out;
  // Counts whole steps that fit, plus the start. For 1, 3 .. 8 this is 7 / 2 + 1 = 4 (1, 3, 5, 7);
  // for 10, 7 .. 1 it is 9 / 3 + 1 = 4 (10, 7, 4, 1). Both operands are made positive, so the
  // truncating division rounds down in either direction.
  UInt128 count = static_cast<UInt128>((step > 0 ? to - from : from - to) / (step > 0 ? step : -step)) + 1;
  // Has to precede the narrowing to size_t: the full range of a 64-bit type has 2^64 elements,
  // which would become 0 in a 64-bit size_t.
  if (count > out.max_size() || count > static_cast<UInt128>(std::numeric_limits<std::ptrdiff_t>::max())) enumLengthError();
  out.reserve(static_cast<std::size_t>(count));
  Int128 v = from;
  // Runs by count, and `v` stays 128 bits wide, so a range ending at the type's maximum stops
  // properly. In std::uint8_t, 254 .. 255 makes two elements and the final step to 256 is never
  // converted.
  for (UInt128 i = 0; i < count; ++i, v += step) out.push_back(make(v));
  return out;
}
[[noreturn]] inline void enumZeroStep() {
  fatal("Prelude.Enum.enumFromThenTo: zero step gives an infinite list");
}
}  // namespace detail

template <detail::Ordinal T>
struct EnumInstance<T> {
  static constexpr Int128 lo = detail::ordinalLow<T>();
  static constexpr Int128 hi = detail::ordinalHigh<T>();
  static T succ(T x) {
    // Compares with >= because a char32_t object can hold a number above 0x10FFFF, which has no
    // successor either.
    if (static_cast<Int128>(x) >= hi)
      fatal("Prelude.Enum.succ{" + detail::enumTypeName<T>() + "}: tried to take `succ' of maxBound");
    return static_cast<T>(static_cast<Int128>(x) + 1);
  }
  static T pred(T x) {
    if (static_cast<Int128>(x) <= lo)
      fatal("Prelude.Enum.pred{" + detail::enumTypeName<T>() + "}: tried to take `pred' of minBound");
    return static_cast<T>(static_cast<Int128>(x) - 1);
  }
  static T toEnum(std::int64_t n) {
    // The bounds are Int128, so a negative `n` compares correctly even for unsigned types. Without
    // the test the cast would quietly change the value: 300 would become 44 in std::uint8_t, and 2
    // would become true in bool.
    if (n < lo || n > hi)
      fatal("Prelude.Enum.toEnum{" + detail::enumTypeName<T>() + "}: tag (" + std::to_string(n) +
            ") is outside of bounds (" + detail::int128ToString(lo) + "," + detail::int128ToString(hi) + ")");
    return static_cast<T>(n);
  }
  static std::int64_t fromEnum(T x) {
    // Only the upper side needs a test: among the fixed-width integers, just the unsigned 64-bit
    // values from 2^63 up do not fit the result.
    if (static_cast<Int128>(x) > std::numeric_limits<std::int64_t>::max())
      fatal("Prelude.Enum.fromEnum{" + detail::enumTypeName<T>() + "}: value (" +
            detail::int128ToString(static_cast<Int128>(x)) + ") is outside of Int's bounds (" +
            std::to_string(std::numeric_limits<std::int64_t>::min()) + "," +
            std::to_string(std::numeric_limits<std::int64_t>::max()) + ")");
    return static_cast<std::int64_t>(x);
  }
  // Works on the values directly rather than through fromEnum, so unsigned 64-bit ranges above the
  // signed maximum can be listed too.
  static std::vector<T> enumFromTo(T a, T b) {
    return detail::enumStep(a, 1, b, [](Int128 v) { return static_cast<T>(v); });
  }
  static std::vector<T> enumFromThenTo(T a, T b, T c) {
    // Taken in 128 bits because `b` may be below `a` in an unsigned type, and because the distance
    // between two signed 64-bit values can exceed 64 signed bits.
    Int128 step = static_cast<Int128>(b) - static_cast<Int128>(a);
    if (step == 0) {
      // With a zero step the start repeats forever unless it is already past the end, so 5, 5 .. 4
      // is empty while 5, 5 .. 5 fails.
      if (static_cast<Int128>(c) < static_cast<Int128>(a)) return {};
      detail::enumZeroStep();
    }
    return detail::enumStep(a, step, c, [](Int128 v) { return static_cast<T>(v); });
  }
};

// Unit and Ordering step through their constructor positions.
template <class T>
  requires std::same_as<T, Unit> || std::same_as<T, Ordering>
struct EnumInstance<T> {
  // Valid positions are 0 to count - 1: just 0 for Unit, and 0, 1, 2 for LT, EQ, GT. There is no
  // succ or pred here, so the defaults in SuccFn and PredFn serve these types, with their bounds
  // taken from BoundedInstance.
  static constexpr std::int64_t count = std::same_as<T, Unit> ? 1 : 3;
  static T toEnum(std::int64_t n) {
    if (n < 0 || n >= count)
      fatal("Prelude.Enum.toEnum{" + detail::enumTypeName<T>() + "}: tag (" + std::to_string(n) +
            ") is outside of bounds (0," + std::to_string(count - 1) + ")");
    if constexpr (std::same_as<T, Unit>) return Unit{};
    else return static_cast<Ordering>(n);
  }
  static std::int64_t fromEnum(T x) {
    if constexpr (std::same_as<T, Unit>) { (void)x; return 0; }
    else return static_cast<std::int64_t>(x);
  }
};

namespace detail {
template <class T> std::int64_t enumOrd(const T& x) { return EnumInstance<T>::fromEnum(x); }
}  // namespace detail

struct SuccFn {
  template <Enum T> T operator()(const T& x) const {
    using I = EnumInstance<T>;
    // An instance's own succ is used as it is and must do its own limit check; the tests below
    // guard only the derived version.
    if constexpr (requires { I::succ(x); }) {
      return I::succ(x);
    } else {
      std::int64_t n = I::fromEnum(x);
      if constexpr (Bounded<T>) {
        // Caught before stepping so that the failure speaks of `succ`. For Ordering, EQ goes 1 to
        // 2 and gives GT, while GT stops here instead of failing inside toEnum(3).
        if (n == I::fromEnum(platform::maxBound<T>()))
          fatal("Prelude.Enum.succ{" + detail::enumTypeName<T>() + "}: tried to take `succ' of maxBound");
      }
      // Protects n + 1 from signed overflow, also for types that have no Bounded instance.
      if (n == std::numeric_limits<std::int64_t>::max())
        fatal("Prelude.Enum.succ{" + detail::enumTypeName<T>() + "}: tried to take `succ' of maxBound");
      return I::toEnum(n + 1);
    }
  }
};
// Mirror image of SuccFn: an own pred is preferred, and the derived one stops at minBound and at
// the smallest 64-bit number before subtracting.
struct PredFn {
  template <Enum T> T operator()(const T& x) const {
    using I = EnumInstance<T>;
    if constexpr (requires { I::pred(x); }) {
      return I::pred(x);
    } else {
      std::int64_t n = I::fromEnum(x);
      if constexpr (Bounded<T>) {
        if (n == I::fromEnum(platform::minBound<T>()))
          fatal("Prelude.Enum.pred{" + detail::enumTypeName<T>() + "}: tried to take `pred' of minBound");
      }
      if (n == std::numeric_limits<std::int64_t>::min())
        fatal("Prelude.Enum.pred{" + detail::enumTypeName<T>() + "}: tried to take `pred' of minBound");
      return I::toEnum(n - 1);
    }
  }
};
struct FromEnumFn {
  template <Enum T> std::int64_t operator()(const T& x) const { return EnumInstance<T>::fromEnum(x); }
};
inline constexpr SuccFn succ{};
inline constexpr PredFn pred{};
inline constexpr FromEnumFn fromEnum{};
// A function template rather than an object, since T cannot be deduced from the number: callers
// name it, as in toEnum<Ordering>(2), which is GT.
template <Enum T> T toEnum(std::int64_t n) { return EnumInstance<T>::toEnum(n); }

// [a .. b]
struct EnumFromToFn {
  template <Enum T> std::vector<T> operator()(const T& a, const T& b) const {
    using I = EnumInstance<T>;
    // In the derived version every number lies between two fromEnum results, so casting it back to
    // 64 bits loses nothing. toEnum is called for each number in between and has to accept them
    // all.
    if constexpr (requires { I::enumFromTo(a, b); }) return I::enumFromTo(a, b);
    else return detail::enumStep(I::fromEnum(a), 1, I::fromEnum(b), [](Int128 v) { return I::toEnum(static_cast<std::int64_t>(v)); });
  }
};
// [a, b .. c]. A zero step is an infinite list: it fails with
// "Prelude.Enum.enumFromThenTo: zero step gives an infinite list" (unless c < a: empty).
struct EnumFromThenToFn {
  template <Enum T> std::vector<T> operator()(const T& a, const T& b, const T& c) const {
    using I = EnumInstance<T>;
    if constexpr (requires { I::enumFromThenTo(a, b, c); }) {
      return I::enumFromThenTo(a, b, c);
    } else {
      // The difference of two 64-bit numbers may need 65 bits, hence the 128-bit step.
      Int128 x = I::fromEnum(a), step = Int128(I::fromEnum(b)) - x, z = I::fromEnum(c);
      if (step == 0) {
        if (z < x) return {};
        detail::enumZeroStep();
      }
      return detail::enumStep(x, step, z, [](Int128 v) { return I::toEnum(static_cast<std::int64_t>(v)); });
    }
  }
};
inline constexpr EnumFromToFn enumFromTo{};
inline constexpr EnumFromThenToFn enumFromThenTo{};

// ---- Ix -------------------------------------------------------------------------------------
// Bounds are a pair (lower, upper). Minimal definition: range(bounds), inRange(bounds, i) and
// index(bounds, i) or unsafeIndex(bounds, i). index outside the bounds fails with
// "Error in array index". rangeSize is 0 for empty bounds; a size beyond the Int range throws
// "arithmetic overflow".
template <class T> struct IxInstance : NoInstance {};

template <class T>
concept Ix = HasInstance<IxInstance<T>> && requires(const std::pair<T, T>& b, const T& i) {
  { IxInstance<T>::range(b) } -> std::convertible_to<std::vector<T>>;
  { IxInstance<T>::inRange(b, i) } -> std::convertible_to<bool>;
} && (requires(const std::pair<T, T>& b, const T& i) { { IxInstance<T>::index(b, i) } -> std::convertible_to<std::int64_t>; } ||
      requires(const std::pair<T, T>& b, const T& i) { { IxInstance<T>::unsafeIndex(b, i) } -> std::convertible_to<std::int64_t>; });

[[noreturn]] inline void indexError() { fatal("Error in array index"); }

struct RangeFn {
  template <Ix T> std::vector<T> operator()(const std::pair<T, T>& b) const { return IxInstance<T>::range(b); }
};
struct InRangeFn {
  template <Ix T> bool operator()(const std::pair<T, T>& b, const T& i) const { return IxInstance<T>::inRange(b, i); }
};
struct IndexFn {
  template <Ix T> std::int64_t operator()(const std::pair<T, T>& b, const T& i) const {
    using I = IxInstance<T>;
    // An instance with its own index is responsible for rejecting positions outside the bounds.
    if constexpr (requires { I::index(b, i); }) {
      return I::index(b, i);
    } else {
      // unsafeIndex may assume a valid position. With bounds (EQ, GT), LT would otherwise come out
      // as 0 - 1 = -1.
      if (!I::inRange(b, i)) indexError();
      return I::unsafeIndex(b, i);
    }
  }
};
struct RangeSizeFn {
  template <Ix T> std::int64_t operator()(const std::pair<T, T>& b) const {
    using I = IxInstance<T>;
    if constexpr (requires { I::rangeSize(b); }) {
      return I::rangeSize(b);
    } else {
      // Empty bounds do not contain their own upper end. Testing that first returns 0 where the
      // index call would fail.
      if (!I::inRange(b, b.second)) return 0;
      // The size is the upper end's index plus one: for (LT, GT) that is 2 + 1 = 3. It relies on
      // the upper end having the highest index in the range.
      std::int64_t last = IndexFn{}(b, b.second);
      if (last == std::numeric_limits<std::int64_t>::max()) throwOverflow();
      return last + 1;
    }
  }
};
inline constexpr RangeFn range{};
inline constexpr InRangeFn inRange{};
inline constexpr IndexFn index{};
inline constexpr RangeSizeFn rangeSize{};

template <detail::Ordinal T>
struct IxInstance<T> {
  static std::vector<T> range(const std::pair<T, T>& b) {
    return detail::enumStep(b.first, 1, b.second, [](Int128 v) { return static_cast<T>(v); });
  }
  static bool inRange(const std::pair<T, T>& b, T i) { return b.first <= i && i <= b.second; }
  static std::int64_t index(const std::pair<T, T>& b, T i) {
    if (!inRange(b, i)) indexError();
    // Widened because the offset may exceed the element type: in std::int8_t with bounds (-128,
    // 127), the index of 127 is 255.
    Int128 d = static_cast<Int128>(i) - static_cast<Int128>(b.first);
    if (d > std::numeric_limits<std::int64_t>::max()) throwOverflow();
    return static_cast<std::int64_t>(d);
  }
  static std::int64_t rangeSize(const std::pair<T, T>& b) {
    // Reversed bounds of any distance count as empty, so they never reach the subtraction.
    if (b.second < b.first) return 0;
    Int128 n = static_cast<Int128>(b.second) - static_cast<Int128>(b.first) + 1;
    // The size can overflow where each index still fits: bounds 0 to 2^63 - 1 have a last index of
    // 2^63 - 1 but a size of 2^63.
    if (n > std::numeric_limits<std::int64_t>::max()) throwOverflow();
    return static_cast<std::int64_t>(n);
  }
};
template <class T>
  requires std::same_as<T, Unit> || std::same_as<T, Ordering>
struct IxInstance<T> {
  static std::vector<T> range(const std::pair<T, T>& b) { return platform::enumFromTo(b.first, b.second); }
  static bool inRange(const std::pair<T, T>& b, T i) {
    return detail::enumOrd(b.first) <= detail::enumOrd(i) && detail::enumOrd(i) <= detail::enumOrd(b.second);
  }
  // Does no range check of its own; IndexFn calls inRange before coming here.
  static std::int64_t unsafeIndex(const std::pair<T, T>& b, T i) { return detail::enumOrd(i) - detail::enumOrd(b.first); }
};
// Pairs in row-major order: the second component varies fastest.
template <Ix A, Ix B>
struct IxInstance<std::pair<A, B>> {
  using P = std::pair<A, B>;
  // Splits the two corner pairs into one range per component and lists their product. Bounds
  // ((0,0), (1,2)) give (0,0), (0,1), (0,2), (1,0), (1,1), (1,2).
  static std::vector<P> range(const std::pair<P, P>& b) {
    std::vector<A> as = platform::range(std::pair<A, A>{b.first.first, b.second.first});
    std::vector<B> bs = platform::range(std::pair<B, B>{b.first.second, b.second.second});
    std::vector<P> out;
    // Dividing tests the product without computing it, so it cannot wrap; the emptiness test keeps
    // the divisor from being zero.
    if (!bs.empty() && as.size() > out.max_size() / bs.size()) detail::enumLengthError();
    out.reserve(as.size() * bs.size());
    // This nesting must agree with the formula in index(), so that the element at position k of
    // the list has index k.
    for (const A& x : as)
      for (const B& y : bs) out.emplace_back(x, y);
    return out;
  }
  // Each component is checked on its own, so the bounds describe a rectangle and not an interval
  // in pair order: (0,5) lies outside ((0,0), (1,2)) although it sorts between the corners.
  static bool inRange(const std::pair<P, P>& b, const P& i) {
    return platform::inRange(std::pair<A, A>{b.first.first, b.second.first}, i.first) &&
           platform::inRange(std::pair<B, B>{b.first.second, b.second.second}, i.second);
  }
  static std::int64_t index(const std::pair<P, P>& b, const P& i) {
    std::pair<A, A> ba{b.first.first, b.second.first};
    std::pair<B, B> bb{b.first.second, b.second.second};
    // Component indexing rejects a position outside the bounds before any arithmetic is done.
    std::int64_t ia = platform::index(ba, i.first);
    std::int64_t ib = platform::index(bb, i.second);
    // Skips `ia` full rows, then adds the place within the row. In ((0,0), (1,2)) the pair (1,1)
    // gives 1 * 3 + 1 = 4. Both the product and the sum are checked, as either may leave 64 bits.
    auto r = checkedMul(ia, platform::rangeSize(bb));
    if (!r) throwOverflow();
    auto s = checkedAdd(*r, ib);
    if (!s) throwOverflow();
    return *s;
  }
  static std::int64_t rangeSize(const std::pair<P, P>& b) {
    // One empty component makes the product 0. Each component's size is computed first, though, so
    // a component too large to count throws even when the other is empty.
    auto r = checkedMul(platform::rangeSize(std::pair<A, A>{b.first.first, b.second.first}),
                        platform::rangeSize(std::pair<B, B>{b.first.second, b.second.second}));
    if (!r) throwOverflow();
    return *r;
  }
};

}  // namespace platform
