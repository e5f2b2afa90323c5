#pragma once
// Data.Copointed: the class Copointed, `copoint(x)` reads the one distinguished value out of a
// structure. The instance trait CopointedInstance<Brand> gives `static auto copoint(const X&)`.
//
// Instances: pairs, triples and quadruples (the last component), functions from m (at the
// default of m), Identity, Tagged, the one-value wrappers, NonEmpty and LazyNonEmpty (the first
// element), Arg (the value), Tree (the root label), WrappedMonad, IdentityT, Backwards, Reverse
// and Compose over copointed functors, the functor sum (the side present, with its own
// instance), the one-argument generic representation blocks (Par1, and Rec1, M1, :+:, :.: over
// copointed blocks), and the comonad transformers EnvT (the inner structure's copoint; the environment
// is not read), StoreT (the lookup's copoint at the stored position) and TracedT (the
// function's copoint at the default of m). Types that may hold no value have none.
//
//   data::copointed::copoint(std::tuple{1, 2, 3});  // 3
#include <tuple>
#include <type_traits>
#include <utility>

#include "Control/Comonad/Trans/Env.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Default.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arg.hpp"
#include "Platform/Functor/Backwards.hpp"
#include "Platform/Functor/Compose.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Functor/Generic1.hpp"
#include "Platform/Functor/IdentityT.hpp"
#include "Platform/Functor/Reverse.hpp"
#include "Platform/Functor/Sum.hpp"
#include "Platform/Functor/Tree.hpp"
#include "Platform/Functor/WrappedMonad.hpp"
#include "Platform/Functors.hpp"
#include "Platform/LazyNonEmpty.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NonEmpty.hpp"

namespace data::copointed {

template <class P>
struct CopointedInstance : platform::NoInstance {};

template <class P>
concept Copointed = platform::HasInstance<CopointedInstance<P>>;

struct CopointFn {
  template <class X>
    requires platform::HasBrand1<X> && Copointed<platform::Brand1<X>>
  auto operator()(const X& x) const {
    return CopointedInstance<platform::Brand1<X>>::copoint(x);
  }
  // Triples and quadruples: the last component.
  template <class A, class B, class C>
  C operator()(const std::tuple<A, B, C>& t) const {
    return std::get<2>(t);
  }
  template <class A, class B, class C, class D>
  D operator()(const std::tuple<A, B, C, D>& t) const {
    return std::get<3>(t);
  }
};
inline constexpr CopointFn copoint{};

template <class E>
struct CopointedInstance<platform::PairFirstBrand<E>> {
  template <class A>
  static A copoint(const std::pair<E, A>& p) {
    return p.second;
  }
};
template <platform::Default M>
struct CopointedInstance<platform::FunctionBrand<M>> {
  template <class A>
  static A copoint(const std::function<A(M)>& g) {
    return g(platform::def<M>());
  }
};
template <>
struct CopointedInstance<platform::IdentityBrand> {
  template <class A>
  static A copoint(const platform::Identity<A>& x) {
    return x.runIdentity;
  }
};
template <platform::NewtypeBrand N>
struct CopointedInstance<N> {
  template <class X>
  static auto copoint(const X& x) {
    const auto& [v] = x;
    return v;
  }
};
template <>
struct CopointedInstance<platform::NonEmptyBrand> {
  template <class A>
  static A copoint(const platform::NonEmpty<A>& xs) {
    return xs.head;
  }
};
template <>
struct CopointedInstance<platform::LazyNonEmptyBrand> {
  template <class A>
  static A copoint(const platform::LazyNonEmpty<A>& xs) {
    return xs.head;
  }
};
template <class L>
struct CopointedInstance<platform::ArgBrand<L>> {
  template <class A>
  static A copoint(const platform::Arg<L, A>& x) {
    return x.value;
  }
};
template <>
struct CopointedInstance<platform::TreeBrand> {
  template <class A>
  static A copoint(const platform::Tree<A>& t) {
    return t.rootLabel;
  }
};
// The wrapped functor's copoint of the wrapped value (wrappers of one field).
namespace detail {
template <class F>
struct UnwrapCopoint {
  template <class X>
  static auto copoint(const X& x) {
    const auto& [inner] = x;
    return CopointedInstance<F>::copoint(inner);
  }
};
}  // namespace detail
template <Copointed F>
struct CopointedInstance<platform::IdentityTBrand<F>> : detail::UnwrapCopoint<F> {};
template <Copointed M>
struct CopointedInstance<platform::WrappedMonadBrand<M>> : detail::UnwrapCopoint<M> {};
template <Copointed F>
struct CopointedInstance<platform::BackwardsBrand<F>> : detail::UnwrapCopoint<F> {};
template <Copointed F>
struct CopointedInstance<platform::ReverseBrand<F>> : detail::UnwrapCopoint<F> {};
// The side present, with that side's instance.
template <Copointed F, Copointed G>
struct CopointedInstance<platform::functor::SumBrand<F, G>> {
  template <class A>
  static A copoint(const platform::functor::Sum<F, G, A>& s) {
    if (s.isInL()) return CopointedInstance<F>::copoint(s.inL());
    return CopointedInstance<G>::copoint(s.inR());
  }
};
// g's copoint of f's copoint.
template <class F, class G>
  requires Copointed<F> && Copointed<G>
struct CopointedInstance<platform::ComposeBrand<F, G>> {
  template <class A>
  static A copoint(const platform::Compose<F, G, A>& c) {
    return CopointedInstance<G>::copoint(CopointedInstance<F>::copoint(c.getCompose));
  }
};
template <class E, class W>
  requires Copointed<W>
struct CopointedInstance<control::comonad::trans::env::EnvTBrand<E, W>> {
  template <class A>
  static A copoint(const control::comonad::trans::env::EnvT<E, W, A>& t) {
    return CopointedInstance<W>::copoint(t.inner);
  }
};
template <class S, class W>
  requires Copointed<W>
struct CopointedInstance<control::comonad::trans::store::StoreTBrand<S, W>> {
  template <class A>
  static A copoint(const control::comonad::trans::store::StoreT<S, W, A>& s) {
    return CopointedInstance<W>::copoint(s.lookup)(s.position);
  }
};
template <platform::Default M, class W>
  requires Copointed<W>
struct CopointedInstance<control::comonad::trans::traced::TracedTBrand<M, W>> {
  template <class A>
  static A copoint(const control::comonad::trans::traced::TracedT<M, W, A>& t) {
    return CopointedInstance<W>::copoint(t.runTracedT)(platform::def<M>());
  }
};

// ---- One-argument generic representation blocks --------------------------------------------
template <>
struct CopointedInstance<platform::generic::Par1Brand> {
  template <class A>
  static A copoint(const platform::generic::Par1<A>& x) {
    return x.unPar1;
  }
};
template <Copointed G>
struct CopointedInstance<platform::generic::Rec1Brand<G>> {
  template <class A>
  static A copoint(const platform::generic::Rec1<G, A>& x) {
    return CopointedInstance<G>::copoint(x.unRec1);
  }
};
template <template <class, class> class N, class Meta, Copointed F>
struct CopointedInstance<platform::generic::M1Brand<N, Meta, F>> {
  template <class X>
  static auto copoint(const N<Meta, X>& x) {
    return CopointedInstance<F>::copoint(x.unM1);
  }
};
template <Copointed F, Copointed G>
struct CopointedInstance<platform::generic::SumBrand1<F, G>> {
  template <class L, class R>
  static auto copoint(const platform::generic::Sum<L, R>& x) {
    using A = decltype(CopointedInstance<F>::copoint(std::declval<const L&>()));
    if (x.isLeft()) return A(CopointedInstance<F>::copoint(std::get<0>(x.value)));
    return A(CopointedInstance<G>::copoint(std::get<1>(x.value)));
  }
};
// The inner block's copoint of g's copoint of the stored value.
template <Copointed G, Copointed R>
struct CopointedInstance<platform::generic::Comp1Brand<G, R>> {
  template <class Leaf>
  static auto copoint(const platform::generic::Comp1<G, Leaf>& x) {
    return CopointedInstance<R>::copoint(Leaf{CopointedInstance<G>::copoint(x.unComp1)});
  }
};

}  // namespace data::copointed
