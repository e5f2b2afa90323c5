#pragma once
// The parts of a complex number, for any component type.
//
//   data::orphans::prelude::realPart(platform::Complex<int>{1, 2})   // 1
#include "Platform/Complex.hpp"

namespace data::orphans::prelude {

template <class T> constexpr const T& realPart(const platform::Complex<T>& z) noexcept { return z.realPart; }
template <class T> constexpr const T& imagPart(const platform::Complex<T>& z) noexcept { return z.imagPart; }

}  // namespace data::orphans::prelude
