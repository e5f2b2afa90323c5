#pragma once
// Complex numbers as a functor: the brand ComplexBrand of platform::Complex, fmap applied to
// the real part, then the imaginary part.

#include "Platform/Brand.hpp"
#include "Platform/Complex.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"

namespace platform {
struct ComplexBrand {
  template <class A>
  using apply = Complex<A>;
};
template <class T>
struct Brand1Of<Complex<T>> {
  using type = ComplexBrand;
};
template <>
struct FunctorInstance<ComplexBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Complex<A>& z) {
    using B = detail::ResultOf<Fn, A>;
    return Complex<B>{platform::invoke(f, z.realPart), platform::invoke(f, z.imagPart)};
  }
};
}  // namespace platform
