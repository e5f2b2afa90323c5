#pragma once
// Control.Comonad.Env.Class: ComonadEnv, comonads that carry an environment: `ask(w)` reads it,
// `asks(h, w)` reads h of it. The instance trait ComonadEnvInstance<W> gives `ask`. Instances:
// EnvT (its own environment), pairs (the first component), Arg (the label), and passed through
// StoreT (read at the store's current position), IdentityT and TracedT (read at mempty).
//
//   control::comonad::env::class_::ask(std::pair{1, 'x'});  // 1
#include <utility>

#include "Control/Comonad.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Control/Comonad/Trans/Env.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arg.hpp"
#include "Platform/Functor/IdentityT.hpp"

namespace control::comonad::env::class_ {

template <class W>
struct ComonadEnvInstance : platform::NoInstance {};

template <class W>
concept ComonadEnv = Comonad<W> && platform::HasInstance<ComonadEnvInstance<W>>;

struct AskFn {
  template <class X>
    requires ComonadEnv<platform::Brand1<X>>
  auto operator()(const X& w) const {
    return ComonadEnvInstance<platform::Brand1<X>>::ask(w);
  }
};
inline constexpr AskFn ask{};
struct AsksFn {
  template <class H, class X>
    requires ComonadEnv<platform::Brand1<X>>
  auto operator()(H&& h, const X& w) const {
    return platform::invoke(std::forward<H>(h), AskFn{}(w));
  }
};
inline constexpr AsksFn asks{};

template <class E, class W>
  requires Comonad<W>
struct ComonadEnvInstance<trans::env::EnvTBrand<E, W>> {
  template <class A>
  static E ask(const trans::env::EnvT<E, W, A>& t) {
    return t.environment;
  }
};
template <class E>
struct ComonadEnvInstance<platform::PairFirstBrand<E>> {
  template <class A>
  static E ask(const std::pair<E, A>& p) {
    return p.first;
  }
};
template <class E>
struct ComonadEnvInstance<platform::ArgBrand<E>> {
  template <class A>
  static E ask(const platform::Arg<E, A>& x) {
    return x.label;
  }
};
template <class W>
  requires ComonadEnv<W>
struct ComonadEnvInstance<platform::IdentityTBrand<W>> {
  template <class A>
  static auto ask(const platform::IdentityT<W, A>& t) {
    return AskFn{}(t.runIdentityT);
  }
};
template <class S, class W>
  requires ComonadEnv<W>
struct ComonadEnvInstance<trans::store::StoreTBrand<S, W>> {
  template <class A>
  static auto ask(const trans::store::StoreT<S, W, A>& s) {
    return AskFn{}(trans::class_::lower(s));
  }
};
template <platform::Monoid M, class W>
  requires ComonadEnv<W>
struct ComonadEnvInstance<trans::traced::TracedTBrand<M, W>> {
  template <class A>
  static auto ask(const trans::traced::TracedT<M, W, A>& t) {
    return AskFn{}(trans::class_::lower(t));
  }
};

}  // namespace control::comonad::env::class_
