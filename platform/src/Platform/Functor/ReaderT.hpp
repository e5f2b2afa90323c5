#pragma once
// ReaderT<E, M, A>: a computation that reads an environment of type E and gives an M A (field
// `runReaderT`, brand ReaderTBrand<E, M>), with its Functor instance over M's. A mapped reader
// is a chain of steps (Functor/Chain.hpp), built, run and dropped in a loop.
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Chain.hpp"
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
  // A step after the reader's chain (Functor/Chain.hpp): the layers beneath are shared, not
  // copied, and a million maps build, run and drop in constant stack.
  template <class Fn, class A>
  static auto fmap(Fn&& f, ReaderT<E, M, A> r) {
    using B = detail::ResultOf<Fn, A>;
    return ReaderT<E, M, B>{chain::then<Apply<M, B>>(std::move(r.runReaderT), [f = std::decay_t<Fn>(std::forward<Fn>(f))](Apply<M, A> m) {
      return Apply<M, B>(platform::fmap(f, std::move(m)));
    })};
  }
};

}  // namespace platform
