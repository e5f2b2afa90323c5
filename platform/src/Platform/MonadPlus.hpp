#pragma once
// The MonadPlus class: mzero<Brand, A>() and mplus, a monad with a choice. Both default to the
// brand's Alternative (empty and alt).
//
// An instance specialises MonadPlusInstance<Brand> (the brand must be a Monad and an
// Alternative); an empty specialisation takes both defaults.
#include <type_traits>
#include <utility>

#include "Platform/Alternative.hpp"
#include "Platform/Monad.hpp"

namespace platform {

template <class F> struct MonadPlusInstance : NoInstance {};

template <class F>
concept MonadPlus = Monad<F> && Alternative<F> && HasInstance<MonadPlusInstance<F>>;

// mzero<Brand, A>(): the identity of mplus.
template <class F, class A>
  requires MonadPlus<F>
constexpr Apply<F, A> mzero() {
  using I = MonadPlusInstance<F>;
  if constexpr (requires { I::template mzero<A>(); }) return I::template mzero<A>();
  else return empty<F, A>();
}

struct MplusFn {
  template <class X, class Y>
    requires std::same_as<std::remove_cvref_t<X>, std::remove_cvref_t<Y>> && HasBrand1<X> && MonadPlus<Brand1<X>>
  constexpr std::remove_cvref_t<X> operator()(X&& a, Y&& b) const {
    using I = MonadPlusInstance<Brand1<X>>;
    if constexpr (requires { I::mplus(std::forward<X>(a), std::forward<Y>(b)); })
      return I::mplus(std::forward<X>(a), std::forward<Y>(b));
    else
      return alt(std::forward<X>(a), std::forward<Y>(b));
  }
};
// mplus(a, b)
inline constexpr MplusFn mplus{};

}  // namespace platform
