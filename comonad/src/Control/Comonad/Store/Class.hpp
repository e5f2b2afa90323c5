#pragma once
// Control.Comonad.Store.Class: ComonadStore, comonads with a current position in a store of
// values: `pos`, `peek(s, w)` (required), and `peeks(h, w)`, `seek(s, w)`, `seeks(h, w)`,
// `experiment(g, w)` with their defaults (peek at h of pos; peek into duplicate; the values at
// every position g proposes). The instance trait ComonadStoreInstance<W>. Instances: StoreT (its
// own operations), and passed through IdentityT, EnvT and TracedT (on the inner structure; their
// seek gives the wrapper's own duplicate read at the position, so the wrapper stays).
// `lowerPos(t)` and `lowerPeek(s, t)` read through one transformer layer.
//
//   auto s = control::comonad::trans::store::store([](int p) { return p * 10; }, 3);
//   control::comonad::trans::env::EnvT<char, decltype(s)::Brand1, int> e{'e', s};
//   control::comonad::store::class_::pos(e);                   // 3
//   control::comonad::extract(control::comonad::store::class_::seek(5, e));  // 50, still an EnvT
#include <utility>

#include "Control/Comonad.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Control/Comonad/Trans/Env.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/IdentityT.hpp"

namespace control::comonad::store::class_ {

template <class W>
struct ComonadStoreInstance : platform::NoInstance {};

template <class W>
concept ComonadStore = Comonad<W> && platform::HasInstance<ComonadStoreInstance<W>>;

namespace detail {
template <class X>
using StoreI = ComonadStoreInstance<platform::Brand1<X>>;
template <class X>
concept OfStore = platform::HasBrand1<X> && ComonadStore<platform::Brand1<X>>;
}  // namespace detail

struct PosFn {
  template <class X>
    requires detail::OfStore<X>
  auto operator()(const X& w) const {
    return detail::StoreI<X>::pos(w);
  }
};
inline constexpr PosFn pos{};
struct PeekFn {
  template <class S, class X>
    requires detail::OfStore<X>
  auto operator()(const S& s, const X& w) const {
    return detail::StoreI<X>::peek(s, w);
  }
};
inline constexpr PeekFn peek{};
struct PeeksFn {
  template <class H, class X>
    requires detail::OfStore<X>
  auto operator()(const H& h, const X& w) const {
    using I = detail::StoreI<X>;
    if constexpr (requires { I::peeks(h, w); }) return I::peeks(h, w);
    else return I::peek(platform::invoke(h, I::pos(w)), w);
  }
};
inline constexpr PeeksFn peeks{};
struct SeekFn {
  template <class S, class X>
    requires detail::OfStore<X>
  auto operator()(const S& s, const X& w) const {
    using I = detail::StoreI<X>;
    if constexpr (requires { I::seek(s, w); }) return I::seek(s, w);
    else return PeekFn{}(s, duplicate(w));
  }
};
inline constexpr SeekFn seek{};
struct SeeksFn {
  template <class H, class X>
    requires detail::OfStore<X>
  auto operator()(const H& h, const X& w) const {
    using I = detail::StoreI<X>;
    if constexpr (requires { I::seeks(h, w); }) return I::seeks(h, w);
    else return PeeksFn{}(h, duplicate(w));
  }
};
inline constexpr SeeksFn seeks{};
struct ExperimentFn {
  template <class G, class X>
    requires detail::OfStore<X>
  auto operator()(const G& g, const X& w) const {
    using I = detail::StoreI<X>;
    if constexpr (requires { I::experiment(g, w); }) return I::experiment(g, w);
    else return platform::fmap([w](const auto& s) { return I::peek(s, w); }, platform::invoke(g, I::pos(w)));
  }
};
inline constexpr ExperimentFn experiment{};

// pos and peek through one transformer layer.
template <class T>
auto lowerPos(const T& t) {
  return PosFn{}(trans::class_::lower(t));
}
template <class S, class T>
auto lowerPeek(const S& s, const T& t) {
  return PeekFn{}(s, trans::class_::lower(t));
}

template <class S, class W>
  requires Comonad<W>
struct ComonadStoreInstance<trans::store::StoreTBrand<S, W>> {
  template <class A>
  static S pos(const trans::store::StoreT<S, W, A>& s) {
    return trans::store::pos(s);
  }
  template <class P, class A>
  static A peek(const P& p, const trans::store::StoreT<S, W, A>& s) {
    return trans::store::peek(p, s);
  }
  template <class H, class A>
  static A peeks(const H& h, const trans::store::StoreT<S, W, A>& s) {
    return trans::store::peeks(h, s);
  }
  template <class P, class A>
  static auto seek(const P& p, const trans::store::StoreT<S, W, A>& s) {
    return trans::store::seek(p, s);
  }
  template <class H, class A>
  static auto seeks(const H& h, const trans::store::StoreT<S, W, A>& s) {
    return trans::store::seeks(h, s);
  }
  template <class G, class A>
  static auto experiment(const G& g, const trans::store::StoreT<S, W, A>& s) {
    return trans::store::experiment(g, s);
  }
};

namespace detail {
// pos, peek and experiment of the structure `inner(w)`; the rest are the class defaults.
template <class Inner>
struct PassStore {
  template <class X>
  static auto pos(const X& w) {
    return PosFn{}(Inner{}(w));
  }
  template <class S, class X>
  static auto peek(const S& s, const X& w) {
    return PeekFn{}(s, Inner{}(w));
  }
  template <class G, class X>
  static auto experiment(const G& g, const X& w) {
    return ExperimentFn{}(g, Inner{}(w));
  }
};
struct RunIdentityT {
  template <class X>
  auto operator()(const X& t) const {
    return t.runIdentityT;
  }
};
struct LowerLayer {
  template <class X>
  auto operator()(const X& t) const {
    return trans::class_::lower(t);
  }
};
}  // namespace detail

template <class W>
  requires ComonadStore<W>
struct ComonadStoreInstance<platform::IdentityTBrand<W>> : detail::PassStore<detail::RunIdentityT> {};
template <class E, class W>
  requires ComonadStore<W>
struct ComonadStoreInstance<trans::env::EnvTBrand<E, W>> : detail::PassStore<detail::LowerLayer> {};
template <platform::Monoid M, class W>
  requires ComonadStore<W>
struct ComonadStoreInstance<trans::traced::TracedTBrand<M, W>> : detail::PassStore<detail::LowerLayer> {};

}  // namespace control::comonad::store::class_
