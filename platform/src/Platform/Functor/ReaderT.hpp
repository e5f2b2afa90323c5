#pragma once
// ReaderT<E, M, A>: a computation that reads an environment of type E and gives an M A (field
// `runReaderT`, brand ReaderTBrand<E, M>), with its Functor instance over M's.
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"

namespace platform {

template <class E, class M> struct ReaderTBrand;
template <class E, class M, class A>
struct ReaderT {
  using Brand1 = ReaderTBrand<E, M>;
  std::function<Apply<M, A>(E)> runReaderT;
  Apply<M, A> operator()(E e) const { return runReaderT(std::move(e)); }
};
template <class E, class M>
struct ReaderTBrand {
  template <class A>
  using apply = ReaderT<E, M, A>;
};
template <class E, class M, class A> struct ElementOf<ReaderT<E, M, A>> { using type = A; };

template <class E, class M>
  requires Functor<M>
struct FunctorInstance<ReaderTBrand<E, M>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const ReaderT<E, M, A>& r) {
    using B = detail::ResultOf<Fn, A>;
    return ReaderT<E, M, B>{[f = std::forward<Fn>(f), g = r.runReaderT](E e) { return Apply<M, B>(platform::fmap(f, g(std::move(e)))); }};
  }
};

}  // namespace platform
