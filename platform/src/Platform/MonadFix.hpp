#pragma once
// The MonadFix class: mfix, the fixed point of a monadic function.
//
// C++ values are computed when made, so a value defined in terms of itself is a Lazy: mfix<A>(f)
// takes f from a Lazy<A> (the fixed point, not yet known) to Apply<Brand, Lazy<A>> and returns
// the Apply<Brand, Lazy<A>> whose values are the fixed points. f must build its result's
// structure without forcing its argument; forcing it there fails as the instance says.
//
// An instance specialises MonadFixInstance<Brand> (the brand must be a Monad) with
//   template <class A, class F> static Apply<Brand, Lazy<A>> mfix(F&& f)
#include <concepts>
#include <type_traits>
#include <utility>

#include "Platform/Lazy.hpp"
#include "Platform/Monad.hpp"

namespace platform {

template <class F> struct MonadFixInstance : NoInstance {};

template <class F>
concept MonadFix = Monad<F> && HasInstance<MonadFixInstance<F>> && requires {
  {
    MonadFixInstance<F>::template mfix<archetype::A>(archetype::Fn<const Lazy<archetype::A>&, Apply<F, Lazy<archetype::A>>>{})
  } -> std::same_as<Apply<F, Lazy<archetype::A>>>;
};

// mfix<A>(f): the brand is that of f's result.
template <class A, class Fn>
  requires HasBrand1<std::invoke_result_t<Fn&, const Lazy<A>&>> && MonadFix<Brand1<std::invoke_result_t<Fn&, const Lazy<A>&>>>
constexpr auto mfix(Fn&& f) {
  using I = MonadFixInstance<Brand1<std::invoke_result_t<Fn&, const Lazy<A>&>>>;
  return I::template mfix<A>(std::forward<Fn>(f));
}

}  // namespace platform
