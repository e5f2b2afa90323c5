#pragma once
// Control.Comonad.Traced.Class: ComonadTraced, comonads read at an offset given by a monoid
// value: `trace(m, w)`, and `traces(h, w)` = trace (h (extract w)) w. The instance trait
// ComonadTracedInstance<W>. Instances: TracedT (the focus function at m), functions from a
// monoid (applied to m), and passed through IdentityT, EnvT and StoreT.
//
//   std::function<std::size_t(std::string)> g = [](std::string s) { return s.size(); };
//   control::comonad::traced::class_::trace(std::string("abc"), g);  // 3
#include <utility>

#include "Control/Comonad.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Control/Comonad/Trans/Env.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Functor/IdentityT.hpp"

namespace control::comonad::traced::class_ {

template <class W>
struct ComonadTracedInstance : platform::NoInstance {};

template <class W>
concept ComonadTraced = Comonad<W> && platform::HasInstance<ComonadTracedInstance<W>>;

struct TraceFn {
  template <class M, class X>
    requires ComonadTraced<platform::Brand1<X>>
  auto operator()(const M& m, const X& w) const {
    return ComonadTracedInstance<platform::Brand1<X>>::trace(m, w);
  }
};
inline constexpr TraceFn trace{};
struct TracesFn {
  template <class H, class X>
    requires ComonadTraced<platform::Brand1<X>>
  auto operator()(const H& h, const X& w) const {
    return TraceFn{}(platform::invoke(h, extract(w)), w);
  }
};
inline constexpr TracesFn traces{};

template <platform::Monoid M, class W>
  requires Comonad<W>
struct ComonadTracedInstance<trans::traced::TracedTBrand<M, W>> {
  template <class A>
  static A trace(const M& m, const trans::traced::TracedT<M, W, A>& t) {
    return trans::traced::trace(m, t);
  }
};
template <platform::Monoid M>
struct ComonadTracedInstance<platform::FunctionBrand<M>> {
  template <class A>
  static A trace(const M& m, const std::function<A(M)>& g) {
    return g(m);
  }
};
template <class W>
  requires ComonadTraced<W>
struct ComonadTracedInstance<platform::IdentityTBrand<W>> {
  template <class M, class A>
  static auto trace(const M& m, const platform::IdentityT<W, A>& t) {
    return TraceFn{}(m, t.runIdentityT);
  }
};
template <class E, class W>
  requires ComonadTraced<W>
struct ComonadTracedInstance<trans::env::EnvTBrand<E, W>> {
  template <class M, class A>
  static auto trace(const M& m, const trans::env::EnvT<E, W, A>& t) {
    return TraceFn{}(m, t.inner);
  }
};
template <class S, class W>
  requires ComonadTraced<W>
struct ComonadTracedInstance<trans::store::StoreTBrand<S, W>> {
  template <class M, class A>
  static auto trace(const M& m, const trans::store::StoreT<S, W, A>& s) {
    return TraceFn{}(m, trans::class_::lower(s));
  }
};

}  // namespace control::comonad::traced::class_
