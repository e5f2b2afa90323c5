#pragma once
// Functions from a fixed argument type E as a functor: the brand FunctionBrand<E> of
// std::function<A(E)>; fmap composes after the function. Functions into a semigroup are a
// semigroup pointwise ((f <> g)(e) = f(e) <> g(e)), into a monoid a monoid (mempty ignores its
// argument and gives the result type's mempty). A mapped function, and a pointwise sum, is a
// chain (Functor/Chain.hpp): fmap adds a step, and <> a fork, sharing what is beneath, so a
// million maps or sums (mconcat of a million functions) build, run and drop in linear time
// and constant stack.
#include <memory>
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"

namespace platform {

template <class E>
struct FunctionBrand {
  template <class A>
  using apply = std::function<A(E)>;
};
template <class A, class E>
struct Brand1Of<std::function<A(E)>> {
  using type = FunctionBrand<E>;
};

// The element of a function is its result.
template <class A, class E>
struct ElementOf<std::function<A(E)>> {
  using type = A;
};

template <class E>
struct FunctorInstance<FunctionBrand<E>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, std::function<A(E)> g) {  // by value: a moved function is extended in place
    using B = std::decay_t<std::invoke_result_t<Fn&, A>>;
    return chain::then<B>(std::move(g), std::decay_t<Fn>(std::forward<Fn>(f)));
  }
};

template <Semigroup B, class E>
struct SemigroupInstance<std::function<B(E)>> {
  // A fork of the chain (Functor/Chain.hpp): appending to a sum copies none of the functions
  // already in it, and running a sum of any depth is the chain's loop (f runs first).
  static std::function<B(E)> sappend(std::function<B(E)> f, std::function<B(E)> g) {
    return chain::both<B>(std::move(f), std::move(g), [](B x, B y) { return platform::sappend(std::move(x), std::move(y)); });
  }
};
template <Monoid B, class E>
struct MonoidInstance<std::function<B(E)>> {
  static std::function<B(E)> mempty() {
    return [](E) { return platform::mempty<B>(); };
  }
};

}  // namespace platform
