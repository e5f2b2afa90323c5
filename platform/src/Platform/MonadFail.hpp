#pragma once
// The MonadFail class: fail<Brand, A>(message), the failure of a monad with a message.
//
// An instance specialises MonadFailInstance<Brand> (the brand must be a Monad) with
//   template <class A> static Apply<Brand, A> fail(std::string_view message)
#include <concepts>
#include <string_view>

#include "Platform/Monad.hpp"

namespace platform {

template <class F> struct MonadFailInstance : NoInstance {};

template <class F>
concept MonadFail = Monad<F> && HasInstance<MonadFailInstance<F>> && requires(std::string_view m) {
  { MonadFailInstance<F>::template fail<archetype::A>(m) } -> std::same_as<Apply<F, archetype::A>>;
};

template <class F, class A>
  requires MonadFail<F>
constexpr Apply<F, A> fail(std::string_view message) {
  return MonadFailInstance<F>::template fail<A>(message);
}

}  // namespace platform
