#pragma once
// Control.Comonad.Trans.Class: ComonadTrans, the class of comonad transformers that can remove
// their layer: `lower(t)` gives the underlying comonad's value. A transformer value names its
// transformer through a nested `Trans` tag (or a TransOf specialisation); the instance trait
// ComonadTransInstance<Tag> gives `lower`. Instances here: IdentityT (its field); EnvT, StoreT
// and TracedT give theirs in their own modules.
//
//   platform::IdentityT<platform::VectorBrand, int> t{{1, 2}};
//   control::comonad::trans::class_::lower(t);  // {1, 2}
#include <type_traits>

#include "Platform/Brand.hpp"
#include "Platform/Functor/IdentityT.hpp"

namespace control::comonad::trans::class_ {

// The transformer of a value type: its nested `Trans`, or a specialisation.
template <class T>
struct TransOf {};
template <class T>
  requires requires { typename T::Trans; }
struct TransOf<T> {
  using type = typename T::Trans;
};
// IdentityT's tag.
struct IdentityTTrans {};
template <class W, class A>
struct TransOf<platform::IdentityT<W, A>> {
  using type = IdentityTTrans;
};
template <class T>
using Trans = typename TransOf<std::remove_cvref_t<T>>::type;

template <class Tag>
struct ComonadTransInstance : platform::NoInstance {};

template <>
struct ComonadTransInstance<IdentityTTrans> {
  template <class W, class A>
  static platform::Apply<W, A> lower(const platform::IdentityT<W, A>& t) {
    return t.runIdentityT;
  }
};

struct LowerFn {
  template <class T>
  auto operator()(const T& t) const {
    return ComonadTransInstance<Trans<T>>::lower(t);
  }
};
inline constexpr LowerFn lower{};

}  // namespace control::comonad::trans::class_
