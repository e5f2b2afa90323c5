#pragma once
// WrappedMonad<M, A>: the applicative view of a monad M, whose fmap, liftA2 and ap go through
// M's bind and pure (field `unwrapMonad`, brand WrappedMonadBrand<M>).
//
// Usage: traverse with f returning WrapMonad<M>(m), then unwrapMonad of the result.
#include <type_traits>
#include <utility>

#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Monad.hpp"

namespace platform {

template <class M> struct WrappedMonadBrand;

template <class M, class A>
struct WrappedMonad {
  using Brand1 = WrappedMonadBrand<M>;
  Apply<M, A> unwrapMonad;
};

template <class M>
struct WrappedMonadBrand {
  template <class A>
  using apply = WrappedMonad<M, A>;
};
template <class M, class A> struct ElementOf<WrappedMonad<M, A>> { using type = A; };

// `WrapMonad`: m in the wrapper (its brand taken from m).
template <class MA>
auto wrapMonad(MA&& m) {
  using X = std::remove_cvref_t<MA>;
  return WrappedMonad<Brand1<X>, ElementType<X>>{std::forward<MA>(m)};
}

template <class M>
  requires Monad<M>
struct FunctorInstance<WrappedMonadBrand<M>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const WrappedMonad<M, A>& x) {
    using B = detail::ResultOf<Fn, A>;
    return WrappedMonad<M, B>{MonadInstance<M>::bind(x.unwrapMonad, [&f](const A& a) { return Apply<M, B>(pure<M>(B(platform::invoke(f, a)))); })};
  }
};
template <class M>
  requires Monad<M>
struct ApplicativeInstance<WrappedMonadBrand<M>> {
  template <class A> static WrappedMonad<M, std::decay_t<A>> pure(A&& x) {
    return {Apply<M, std::decay_t<A>>(platform::pure<M>(std::forward<A>(x)))};
  }
  // The first effect, bound into the second: each result of the first is kept apart.
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const WrappedMonad<M, A>& ma, const WrappedMonad<M, B>& mb) {
    using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
    return WrappedMonad<M, C>{MonadInstance<M>::bind(ma.unwrapMonad, [&f, &mb](const A& a) {
      return Apply<M, C>(MonadInstance<M>::bind(mb.unwrapMonad, [&f, &a](const B& b) { return Apply<M, C>(platform::pure<M>(C(platform::invoke(f, a, b)))); }));
    })};
  }
};
template <class M>
  requires Monad<M>
struct MonadInstance<WrappedMonadBrand<M>> {
  template <class A, class K>
  static auto bind(const WrappedMonad<M, A>& m, K&& k) {
    using R = detail::ResultOf<K, A>;
    return R{MonadInstance<M>::bind(m.unwrapMonad, [&k](const A& a) { return platform::invoke(k, a).unwrapMonad; })};
  }
};

}  // namespace platform
