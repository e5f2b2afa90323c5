#pragma once
// The composition of two functors, Compose<F, G, A> holding an F of G of A (module
// Data.Functor.Compose), with its Functor instance.
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Functor.hpp"

namespace platform {

template <class F, class G>
struct ComposeBrand;

template <class F, class G, class A>
struct Compose {
  Apply<F, Apply<G, A>> getCompose;
  using Brand1 = ComposeBrand<F, G>;
  bool operator==(const Compose&) const = default;
};

template <class F, class G>
struct ComposeBrand {
  template <class A>
  using apply = Compose<F, G, A>;
};

template <class F, class G>
struct FunctorInstance<ComposeBrand<F, G>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Compose<F, G, A>& x) {
    using B = detail::ResultOf<Fn, A>;
    return Compose<F, G, B>{platform::fmap([&f](const Apply<G, A>& ga) { return platform::fmap(f, ga); }, x.getCompose)};
  }
};

}  // namespace platform
