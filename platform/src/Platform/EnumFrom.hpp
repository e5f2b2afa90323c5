#pragma once
// The unbounded enumerations of Enum as lazy lists: enumFrom(x) is [x ..] and
// enumFromThen(x, y) is [x, y ..]. An instance may define `static LazyList<T> enumFrom(const T&)`
// and `static LazyList<T> enumFromThen(const T&, const T&)`; otherwise a bounded type counts
// up to maxBound, and [x, y ..] steps by y - x up to maxBound, or down to minBound when y < x
// (equal x and y repeat x without end). The elements are made as the list is read.
//
//   platform::enumFrom(std::int64_t{0}).take(3)             // [0, 1, 2]
//   platform::enumFromThen(std::uint8_t{10}, std::uint8_t{5}) // [10, 5, 0]
#include <cstdint>
#include <optional>
#include <utility>

#include "Platform/Core.hpp"
#include "Platform/Enum.hpp"
#include "Platform/LazyList.hpp"

namespace platform {

namespace detail {
// A value's position: its own number for the integer, character and Boolean types (so that
// 64-bit words beyond Int's range take part), else fromEnum.
template <class T> Int128 enumPosition(const T& x) {
  if constexpr (Ordinal<T>) return static_cast<Int128>(x);
  else return EnumInstance<T>::fromEnum(x);
}
template <class T> T enumAt(Int128 v) {
  if constexpr (Ordinal<T>) return static_cast<T>(v);
  else return EnumInstance<T>::toEnum(static_cast<std::int64_t>(v));
}
// The values at from, from + step, ... up to limit (down to it for a negative step).
template <class T>
LazyList<T> enumLazy(Int128 from, Int128 step, Int128 limit) {
  return LazyList<T>::unfold(from, [step, limit](Int128 v) -> std::optional<std::pair<T, Int128>> {
    if (step >= 0 ? v > limit : v < limit) return std::nullopt;
    return std::pair<T, Int128>(enumAt<T>(v), v + step);
  });
}
template <class T> concept OwnEnumFrom = requires(const T& x) {
  { EnumInstance<T>::enumFrom(x) } -> std::same_as<LazyList<T>>;
};
template <class T> concept OwnEnumFromThen = requires(const T& x) {
  { EnumInstance<T>::enumFromThen(x, x) } -> std::same_as<LazyList<T>>;
};
}  // namespace detail

// Enum types whose unbounded enumerations exist.
template <class T> concept EnumFrom = Enum<T> && (detail::OwnEnumFrom<T> || Bounded<T>);
template <class T> concept EnumFromThen = Enum<T> && (detail::OwnEnumFromThen<T> || Bounded<T>);

inline constexpr struct EnumFromFn {
  template <EnumFrom T>
  LazyList<T> operator()(const T& x) const {
    if constexpr (detail::OwnEnumFrom<T>) return EnumInstance<T>::enumFrom(x);
    else return detail::enumLazy<T>(detail::enumPosition(x), 1, detail::enumPosition(platform::maxBound<T>()));
  }
} enumFrom{};

inline constexpr struct EnumFromThenFn {
  template <EnumFromThen T>
  LazyList<T> operator()(const T& x, const T& y) const {
    if constexpr (detail::OwnEnumFromThen<T>) {
      return EnumInstance<T>::enumFromThen(x, y);
    } else {
      const Int128 a = detail::enumPosition(x);
      const Int128 b = detail::enumPosition(y);
      const T limit = b >= a ? platform::maxBound<T>() : platform::minBound<T>();
      return detail::enumLazy<T>(a, b - a, detail::enumPosition(limit));
    }
  }
} enumFromThen{};

}  // namespace platform
