#pragma once
// Data.Profunctor.Adjunction: adjoint pairs of profunctor transformers, a left transformer F
// and a right transformer U (both ProfunctorFunctor), with
//   unit<F, U>(x):   p :-> U (F p)          counit<F, U>(x): F (U p) :-> p
// An instance specialises ProfunctorAdjunctionInstance<F, U> with unit and counit; the free and
// cofree constructions of the library give the instances.
#include <utility>

#include "Data/Profunctor/Monad.hpp"
#include "Platform/Brand.hpp"

namespace data::profunctor::adjunction {

template <class F, class U>
struct ProfunctorAdjunctionInstance : platform::NoInstance {};

template <class F, class U>
concept ProfunctorAdjunction =
    monad::ProfunctorFunctor<F> && monad::ProfunctorFunctor<U> && platform::HasInstance<ProfunctorAdjunctionInstance<F, U>>;

template <class F, class U, class X>
  requires ProfunctorAdjunction<F, U>
auto unit(X x) {
  return ProfunctorAdjunctionInstance<F, U>::unit(std::move(x));
}
template <class F, class U, class X>
  requires ProfunctorAdjunction<F, U>
auto counit(X x) {
  return ProfunctorAdjunctionInstance<F, U>::counit(std::move(x));
}

}  // namespace data::profunctor::adjunction
