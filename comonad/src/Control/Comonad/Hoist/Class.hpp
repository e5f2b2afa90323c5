#pragma once
// Control.Comonad.Hoist.Class: ComonadHoist, the class of comonad transformers whose underlying
// comonad can be changed: `cohoist<V>(n, t)` turns a t over w into a t over V, n converting any
// w x into a V x (a generic callable). The instance trait ComonadHoistInstance<Tag> is keyed
// by the transformer's tag (Control.Comonad.Trans.Class); IdentityT's is here.
//
//   auto toLazy = [](const auto& ne) { return platform::LazyNonEmpty<int>::fromNonEmpty(ne); };
//   control::comonad::hoist::class_::cohoist<platform::LazyNonEmptyBrand>(toLazy, identityTOverNonEmpty);
#include <utility>

#include "Control/Comonad/Trans/Class.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Functor/IdentityT.hpp"

namespace control::comonad::hoist::class_ {

using trans::class_::Trans;

template <class Tag>
struct ComonadHoistInstance : platform::NoInstance {};

template <>
struct ComonadHoistInstance<trans::class_::IdentityTTrans> {
  template <class V, class N, class W, class A>
  static platform::IdentityT<V, A> cohoist(N&& n, const platform::IdentityT<W, A>& t) {
    return {std::forward<N>(n)(t.runIdentityT)};
  }
};

template <class V, class N, class T>
auto cohoist(N&& n, const T& t) {
  return ComonadHoistInstance<Trans<T>>::template cohoist<V>(std::forward<N>(n), t);
}

}  // namespace control::comonad::hoist::class_
