#pragma once
// Control.Comonad.Trans.Store: StoreT<S, W, A>, a store addressed by positions S with a cursor.
// Fields in order: the lookup (a W of functions from positions to elements) and the current
// position (the pointed library's Copointed instance reads them by position). The focus is the
// lookup at the current position.
//
// Instances: Functor, Comonad, ComonadTrans (`lower` evaluates every lookup at the current
// position), ComonadHoist, Applicative (S a monoid, W applicative) and ComonadApply (S a
// semigroup, W ComonadApply); two arguments combine their positions with the first argument's
// on the left.
//
// The lookups that fmap and extend build are chains of functions (Platform/Functor/Chain.hpp):
// fmap adds a step to each lookup, extend makes one shared step that reads the store beneath
// without copying its lookups, and dropping a store of any depth frees it in a loop.
//
//   auto s = control::comonad::trans::store::store([](int p) { return p * p; }, 3);
//   control::comonad::extract(s);                                      // 9
//   control::comonad::trans::store::peeks([](int p) { return p + 1; }, s);  // 16
//   control::comonad::extract(control::comonad::trans::store::seek(5, s));  // 25
#include <type_traits>
#include <utility>

#include "Control/Comonad.hpp"
#include "Control/Comonad/Hoist/Class.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"

namespace control::comonad::trans::store {

struct StoreTTrans {};
template <class S, class W>
struct StoreTBrand;

template <class S, class W, class A>
struct StoreT {
  platform::Apply<W, std::function<A(S)>> lookup;
  S position;

  using Brand1 = StoreTBrand<S, W>;
  using Trans = StoreTTrans;
  using value_type = A;
};

template <class S, class W>
struct StoreTBrand {
  template <class A>
  using apply = StoreT<S, W, A>;
};

// A store over Identity.
template <class S, class A>
using Store = StoreT<S, platform::IdentityBrand, A>;

// store(f, p): the lookup f at position p, over Identity.
template <class F, class S>
auto store(F f, S p) {
  using A = std::decay_t<std::invoke_result_t<F&, const S&>>;
  return Store<S, A>{platform::Identity<std::function<A(S)>>{std::function<A(S)>(std::move(f))}, std::move(p)};
}
template <class S, class A>
std::pair<std::function<A(S)>, S> runStore(const Store<S, A>& s) {
  return {s.lookup.runIdentity, s.position};
}
template <class S, class W, class A>
std::pair<platform::Apply<W, std::function<A(S)>>, S> runStoreT(const StoreT<S, W, A>& s) {
  return {s.lookup, s.position};
}

struct PosFn {
  template <class S, class W, class A>
  S operator()(const StoreT<S, W, A>& s) const {
    return s.position;
  }
};
inline constexpr PosFn pos{};
// seek(p, s): the same lookup at position p.
struct SeekFn {
  template <class P, class S, class W, class A>
  StoreT<S, W, A> operator()(P&& p, const StoreT<S, W, A>& s) const {
    return {s.lookup, S(std::forward<P>(p))};
  }
};
inline constexpr SeekFn seek{};
// seeks(g, s): the same lookup at g of the current position.
struct SeeksFn {
  template <class G, class S, class W, class A>
  StoreT<S, W, A> operator()(G&& g, const StoreT<S, W, A>& s) const {
    return {s.lookup, platform::invoke(g, s.position)};
  }
};
inline constexpr SeeksFn seeks{};
// peek(p, s): the element at p; the current position is not used.
struct PeekFn {
  template <class P, class S, class W, class A>
  A operator()(P&& p, const StoreT<S, W, A>& s) const {
    return control::comonad::extract(s.lookup)(S(std::forward<P>(p)));
  }
};
inline constexpr PeekFn peek{};
// peeks(g, s): the element at g of the current position.
struct PeeksFn {
  template <class G, class S, class W, class A>
  A operator()(G&& g, const StoreT<S, W, A>& s) const {
    return control::comonad::extract(s.lookup)(platform::invoke(g, s.position));
  }
};
inline constexpr PeeksFn peeks{};
// experiment(g, s): the elements at every position g proposes, in g's shape and order.
struct ExperimentFn {
  template <class G, class S, class W, class A>
  auto operator()(G&& g, const StoreT<S, W, A>& s) const {
    std::function<A(S)> at = control::comonad::extract(s.lookup);
    return platform::fmap([at](const S& q) { return at(q); }, platform::invoke(g, s.position));
  }
};
inline constexpr ExperimentFn experiment{};

namespace detail {
// The pointwise application of two lookups: q -> (f q) (x q).
template <class S, class G>
auto pointwise(std::function<G(S)> f) {
  return control::comonad::detail::share([f = std::move(f)](const auto& x) {
    using A = std::decay_t<decltype(x(std::declval<S>()))>;
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return platform::chain::shared<S, B>([f, x](S q) { return platform::invoke(f(q), x(q)); });
  });
}
}  // namespace detail

}  // namespace control::comonad::trans::store

namespace platform {
template <class S, class W>
  requires Functor<W>
struct FunctorInstance<control::comonad::trans::store::StoreTBrand<S, W>> {
  template <class Fn, class A>
  static auto fmap(Fn f, const control::comonad::trans::store::StoreT<S, W, A>& s) {
    using B = detail::ResultOf<Fn, A>;
    return control::comonad::trans::store::StoreT<S, W, B>{
        platform::fmap([f = std::move(f)](const std::function<A(S)>& h) { return chain::then<B>(h, f); }, s.lookup),
        s.position};
  }
};
// pure x is at position mempty; <*> combines positions with mappend, the first on the left.
template <Monoid S, class W>
  requires Applicative<W>
struct ApplicativeInstance<control::comonad::trans::store::StoreTBrand<S, W>> {
  template <class X>
  static control::comonad::trans::store::StoreT<S, W, std::decay_t<X>> pure(X&& x) {
    using A = std::decay_t<X>;
    return {platform::pure<W>(std::function<A(S)>([x = std::forward<X>(x)](S) { return x; })), mempty<S>()};
  }
  template <class G, class A>
  static auto ap(const control::comonad::trans::store::StoreT<S, W, G>& f, const control::comonad::trans::store::StoreT<S, W, A>& x) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return control::comonad::trans::store::StoreT<S, W, B>{
        platform::ap(platform::fmap(control::comonad::trans::store::detail::pointwise<S, G>, f.lookup), x.lookup),
        mappend(f.position, x.position)};
  }
};
}  // namespace platform

namespace control::comonad {
// extract is the lookup at the current position; duplicate puts at every place and position q
// the store of that place focused at q.
template <class S, class W>
  requires Comonad<W>
struct ComonadInstance<trans::store::StoreTBrand<S, W>> {
  template <class A>
  static A extract(const trans::store::StoreT<S, W, A>& s) {
    return control::comonad::extract(s.lookup)(s.position);
  }
  template <class F, class A>
  static auto extend(F f, const trans::store::StoreT<S, W, A>& s) {
    using T = trans::store::StoreT<S, W, A>;
    using L = std::function<A(S)>;
    using B = std::decay_t<std::invoke_result_t<F&, const T&>>;
    return trans::store::StoreT<S, W, B>{
        control::comonad::extend([f = std::move(f)](const Apply<W, L>& v) {
          return platform::chain::shared<S, B>([f, v](S q) { return platform::invoke(f, T{v, std::move(q)}); });
        }, s.lookup),
        s.position};
  }
};
// <@> combines the positions with <>, the first on the left; @> and <@ are the defaults.
template <platform::Semigroup S, class W>
  requires ComonadApply<W>
struct ComonadApplyInstance<trans::store::StoreTBrand<S, W>> {
  template <class G, class A>
  static auto apW(const trans::store::StoreT<S, W, G>& f, const trans::store::StoreT<S, W, A>& x) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return trans::store::StoreT<S, W, B>{
        control::comonad::apW(platform::fmap(trans::store::detail::pointwise<S, G>, f.lookup), x.lookup),
        platform::sappend(f.position, x.position)};
  }
};
}  // namespace control::comonad

namespace control::comonad::trans::class_ {
template <>
struct ComonadTransInstance<store::StoreTTrans> {
  template <class S, class W, class A>
  static auto lower(const store::StoreT<S, W, A>& s) {
    return platform::fmap([p = s.position](const std::function<A(S)>& h) { return h(p); }, s.lookup);
  }
};
}  // namespace control::comonad::trans::class_

namespace control::comonad::hoist::class_ {
template <>
struct ComonadHoistInstance<trans::store::StoreTTrans> {
  template <class V, class N, class S, class W, class A>
  static trans::store::StoreT<S, V, A> cohoist(N&& n, const trans::store::StoreT<S, W, A>& s) {
    return {std::forward<N>(n)(s.lookup), s.position};
  }
};
}  // namespace control::comonad::hoist::class_
