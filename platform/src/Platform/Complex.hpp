#pragma once
// Complex<T>: a complex number with a real and an imaginary part of any type (the documented
// `:+`). Only what the unboxed element types need: construction, the two parts and equality.
#include "Platform/Cxx20.hpp"

#include <compare>

namespace platform {

template <class T>
struct Complex {
  T realPart;
  T imagPart;
  bool operator==(const Complex&) const = default;
};
template <class T> Complex(T, T) -> Complex<T>;

template <class T> constexpr T realPart(const Complex<T>& z) { return z.realPart; }
template <class T> constexpr T imagPart(const Complex<T>& z) { return z.imagPart; }

}  // namespace platform
