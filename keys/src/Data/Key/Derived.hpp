#pragma once
// The operations of Data.Key derived from the keyed classes (strict and monadic folds, effect
// sequencing, searches, state-threading maps, the defaults usable as instance operations) and
// the three helper types Act, StateL and StateR with their instances.
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Key/Class.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Chain.hpp"

namespace data::key {

// ---- Act: an effect as a semigroup element ---------------------------------------------------
template <class F> struct ActBrand;
template <class F, class A>
struct Act {
  using Brand1 = ActBrand<F>;
  Apply<F, A> getAct;
};
template <class F> struct ActBrand {
  template <class A> using apply = Act<F, A>;
};

// ---- StateL and StateR: state passing from the left and from the right -----------------------
template <class S> struct StateLBrand;
template <class S> struct StateRBrand;
// runStateL s gives (new state, value).
template <class S, class A>
struct StateL {
  using Brand1 = StateLBrand<S>;
  std::function<std::pair<S, A>(S)> runStateL;
};
template <class S, class A>
struct StateR {
  using Brand1 = StateRBrand<S>;
  std::function<std::pair<S, A>(S)> runStateR;
};
template <class S> struct StateLBrand { template <class A> using apply = StateL<S, A>; };
template <class S> struct StateRBrand { template <class A> using apply = StateR<S, A>; };

}  // namespace data::key

// StateL and StateR actions are chains (Platform/Functor/Chain.hpp): fmap adds a step and
// liftA2 runs the first action's chain, then the second's on the new state beside the first
// result, so a traversal over a million entries builds, runs and drops its actions in a loop.
namespace data::key::detail {
// (s2, f(a, b)) from the first action's (s1, a) and the second's (s2, b), run on s1.
template <class S, class C, class A, class B, class Fn>
std::function<std::pair<S, C>(S)> stateThen(std::function<std::pair<S, A>(S)> first, std::function<std::pair<S, B>(S)> second, Fn f) {
  auto next = platform::chain::splitting<std::pair<S, C>, std::pair<S, A>, S, A>([](std::pair<S, A> p) { return p; }, std::move(second),
                                                                              [f = std::move(f)](std::pair<S, B> sb, A a) { return std::pair<S, C>{std::move(sb.first), f(a, sb.second)}; });
  return platform::chain::compose(std::move(next), std::move(first));
}
// m with f applied to the value it gives; the state passes through.
template <class S, class B, class A, class Fn>
std::function<std::pair<S, B>(S)> stateMap(std::function<std::pair<S, A>(S)> m, Fn f) {
  return platform::chain::then<std::pair<S, B>>(std::move(m), [f = std::move(f)](std::pair<S, A> p) { return std::pair<S, B>{std::move(p.first), platform::invoke(f, p.second)}; });
}
}  // namespace data::key::detail

namespace platform {
template <class F, class A> struct ElementOf<data::key::Act<F, A>> { using type = A; };
template <class S, class A> struct ElementOf<data::key::StateL<S, A>> { using type = A; };
template <class S, class A> struct ElementOf<data::key::StateR<S, A>> { using type = A; };

// Act x <> Act y = Act (x .> y).
template <class F, class A>
  requires ApplyFunctor<F>
struct SemigroupInstance<data::key::Act<F, A>> {
  static data::key::Act<F, A> sappend(const data::key::Act<F, A>& x, const data::key::Act<F, A>& y) {
    return {Apply<F, A>(apFRight(x.getAct, y.getAct))};
  }
};
template <class F>
  requires Functor<F>
struct FunctorInstance<data::key::ActBrand<F>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const data::key::Act<F, A>& x) {
    using B = detail::ResultOf<Fn, A>;
    return data::key::Act<F, B>{Apply<F, B>(platform::fmap(std::forward<Fn>(f), x.getAct))};
  }
};


// StateL: the left operand sees the incoming state first.
template <class S> struct FunctorInstance<data::key::StateLBrand<S>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const data::key::StateL<S, A>& m) {
    using B = detail::ResultOf<Fn, A>;
    return data::key::StateL<S, B>{data::key::detail::stateMap<S, B>(m.runStateL, std::decay_t<Fn>(std::forward<Fn>(f)))};
  }
};
template <class S> struct ApplicativeInstance<data::key::StateLBrand<S>> {
  template <class A> static data::key::StateL<S, std::decay_t<A>> pure(A&& x) {
    return {[x = std::forward<A>(x)](S s) { return std::pair<S, std::decay_t<A>>{std::move(s), x}; }};
  }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const data::key::StateL<S, A>& ma, const data::key::StateL<S, B>& mb) {
    using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
    return data::key::StateL<S, C>{data::key::detail::stateThen<S, C>(ma.runStateL, mb.runStateL,
                                                                       [f = std::decay_t<Fn>(std::forward<Fn>(f))](const A& a, const B& b) { return platform::invoke(f, a, b); })};
  }
};
// StateR: the right operand sees the incoming state first.
template <class S> struct FunctorInstance<data::key::StateRBrand<S>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const data::key::StateR<S, A>& m) {
    using B = detail::ResultOf<Fn, A>;
    return data::key::StateR<S, B>{data::key::detail::stateMap<S, B>(m.runStateR, std::decay_t<Fn>(std::forward<Fn>(f)))};
  }
};
template <class S> struct ApplicativeInstance<data::key::StateRBrand<S>> {
  template <class A> static data::key::StateR<S, std::decay_t<A>> pure(A&& x) {
    return {[x = std::forward<A>(x)](S s) { return std::pair<S, std::decay_t<A>>{std::move(s), x}; }};
  }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const data::key::StateR<S, A>& ma, const data::key::StateR<S, B>& mb) {
    using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
    return data::key::StateR<S, C>{data::key::detail::stateThen<S, C>(mb.runStateR, ma.runStateR,
                                                                       [f = std::decay_t<Fn>(std::forward<Fn>(f))](const B& b, const A& a) { return platform::invoke(f, a, b); })};
  }
};
}  // namespace platform

namespace data::key {

// ---- Strict and monadic folds ----------------------------------------------------------------
// foldrWithKey': the right fold, its steps run from the last entry to the first.
struct FoldrWithKeyStrictFn {
  template <class H, class Z, class T>
    requires detail::OfFoldableWithKey<T>
  auto operator()(H&& h, Z z, const T& x) const { return detail::foldrEntries(h, std::move(z), x); }
};
inline constexpr FoldrWithKeyStrictFn foldrWithKey_{};
// foldlWithKey': the left fold, each accumulator computed before the next step.
struct FoldlWithKeyStrictFn {
  template <class H, class Z, class T>
    requires detail::OfFoldableWithKey<T>
  auto operator()(H&& h, Z z, const T& x) const { return detail::foldlEntries(h, std::move(z), x); }
};
inline constexpr FoldlWithKeyStrictFn foldlWithKey_{};

// foldrWithKeyM: h(k, x, acc) returns the monad's next accumulator; the last entry first.
struct FoldrWithKeyMFn {
  template <class H, class Z, class T>
    requires detail::OfFoldableWithKey<T>
  auto operator()(H&& h, Z z, const T& x) const {
    using MB = std::decay_t<std::invoke_result_t<H&, const detail::Key<T>&, const detail::Elem<T>&, const Z&>>;
    using M = Brand1<MB>;
    auto es = detail::entries(x);
    MB acc = platform::pure<M>(std::move(z));
    for (auto it = es.rbegin(); it != es.rend(); ++it)
      acc = platform::bind(acc, [&h, it](const Z& b) { return MB(platform::invoke(h, it->first, it->second, b)); });
    return acc;
  }
};
inline constexpr FoldrWithKeyMFn foldrWithKeyM{};
// foldlWithKeyM: h(acc, k, x); the first entry first.
struct FoldlWithKeyMFn {
  template <class H, class Z, class T>
    requires detail::OfFoldableWithKey<T>
  auto operator()(H&& h, Z z, const T& x) const {
    using MB = std::decay_t<std::invoke_result_t<H&, const Z&, const detail::Key<T>&, const detail::Elem<T>&>>;
    using M = Brand1<MB>;
    MB acc = platform::pure<M>(std::move(z));
    for (const auto& e : detail::entries(x))
      acc = platform::bind(acc, [&h, &e](const Z& b) { return MB(platform::invoke(h, b, e.first, e.second)); });
    return acc;
  }
};
inline constexpr FoldlWithKeyMFn foldlWithKeyM{};

// ---- Effect sequencing -----------------------------------------------------------------------
// traverseWithKey_: the entries' effects in fold order, then the unit effect.
struct TraverseWithKeyUnitFn {
  template <class H, class T>
    requires detail::OfFoldableWithKey<T>
  auto operator()(H&& h, const T& x) const {
    using GB = std::decay_t<std::invoke_result_t<H&, const detail::Key<T>&, const detail::Elem<T>&>>;
    using G = Brand1<GB>;
    using R = Apply<G, platform::Unit>;
    R acc = platform::pure<G>(platform::Unit{});
    for (const auto& [k, a] : detail::entries(x)) {
      if (platform::detail::shortCircuits(acc)) break;
      acc = platform::liftA2([](platform::Unit u, const auto&) { return u; }, std::move(acc), platform::invoke(h, k, a));
    }
    return acc;
  }
};
inline constexpr TraverseWithKeyUnitFn traverseWithKey_{};
// mapWithKeyM_: the same in a monad.
inline constexpr TraverseWithKeyUnitFn mapWithKeyM_{};
struct ForWithKeyUnitFn {
  template <class T, class H>
    requires detail::OfFoldableWithKey<T>
  auto operator()(const T& x, H&& h) const { return TraverseWithKeyUnitFn{}(std::forward<H>(h), x); }
};
inline constexpr ForWithKeyUnitFn forWithKey_{};
inline constexpr ForWithKeyUnitFn forWithKeyM_{};

// traverseWithKey1_: the effects combined with `.>` as foldMapWithKey1 nests them.
struct TraverseWithKey1UnitFn {
  template <class H, class T>
    requires detail::OfFoldableWithKey1<T>
  auto operator()(H&& h, const T& x) const {
    using GB = std::decay_t<std::invoke_result_t<H&, const detail::Key<T>&, const detail::Elem<T>&>>;
    using G = Brand1<GB>;
    using B = platform::ElementType<GB>;
    auto act = FoldMapWithKey1Fn{}([&h](const auto& k, const auto& a) { return Act<G, B>{GB(platform::invoke(h, k, a))}; }, x);
    return platform::replaceAll(platform::Unit{}, act.getAct);
  }
};
inline constexpr TraverseWithKey1UnitFn traverseWithKey1_{};
struct ForWithKey1UnitFn {
  template <class T, class H>
    requires detail::OfFoldableWithKey1<T>
  auto operator()(const T& x, H&& h) const { return TraverseWithKey1UnitFn{}(std::forward<H>(h), x); }
};
inline constexpr ForWithKey1UnitFn forWithKey1_{};

// ---- Searches and monoid folds ---------------------------------------------------------------
struct ConcatMapWithKeyFn {
  template <class H, class T>
    requires detail::OfFoldableWithKey<T>
  auto operator()(H&& h, const T& x) const {
    using L = std::decay_t<std::invoke_result_t<H&, const detail::Key<T>&, const detail::Elem<T>&>>;
    L out;
    for (const auto& [k, a] : detail::entries(x)) {
      auto ys = platform::invoke(h, k, a);
      out.insert(out.end(), ys.begin(), ys.end());
    }
    return out;
  }
};
inline constexpr ConcatMapWithKeyFn concatMapWithKey{};
// anyWithKey stops at the first entry that satisfies p, allWithKey at the first that does not.
struct AnyWithKeyFn {
  template <class P, class T>
    requires detail::OfFoldableWithKey<T>
  bool operator()(P&& p, const T& x) const {
    for (const auto& [k, a] : detail::entries(x))
      if (platform::invoke(p, k, a)) return true;
    return false;
  }
};
inline constexpr AnyWithKeyFn anyWithKey{};
struct AllWithKeyFn {
  template <class P, class T>
    requires detail::OfFoldableWithKey<T>
  bool operator()(P&& p, const T& x) const {
    for (const auto& [k, a] : detail::entries(x))
      if (!platform::invoke(p, k, a)) return false;
    return true;
  }
};
inline constexpr AllWithKeyFn allWithKey{};
// findWithKey: the element of the first entry in fold order that satisfies p.
struct FindWithKeyFn {
  template <class P, class T>
    requires detail::OfFoldableWithKey<T>
  std::optional<detail::Elem<T>> operator()(P&& p, const T& x) const {
    for (const auto& [k, a] : detail::entries(x))
      if (platform::invoke(p, k, a)) return a;
    return std::nullopt;
  }
};
inline constexpr FindWithKeyFn findWithKey{};

// foldMapWithKeyDefault1: the FoldableWithKey fold of a FoldableWithKey1 container.
struct FoldMapWithKeyDefault1Fn {
  template <class H, class T>
    requires detail::OfFoldableWithKey1<T>
  auto operator()(H&& h, const T& x) const { return FoldMapWithKeyFn{}(std::forward<H>(h), x); }
};
inline constexpr FoldMapWithKeyDefault1Fn foldMapWithKeyDefault1{};

// ---- Traversal helpers -----------------------------------------------------------------------
struct ForWithKeyFn {
  template <class T, class H>
    requires detail::OfTraversableWithKey<T>
  auto operator()(const T& x, H&& h) const { return TraverseWithKeyFn{}(std::forward<H>(h), x); }
};
inline constexpr ForWithKeyFn forWithKey{};
struct ForWithKeyMFn {
  template <class T, class H>
    requires detail::OfTraversableWithKey<T>
  auto operator()(const T& x, H&& h) const { return MapWithKeyMFn{}(std::forward<H>(h), x); }
};
inline constexpr ForWithKeyMFn forWithKeyM{};

// mapAccumWithKeyL: h(k, s, a) gives (s', b); the state passes from the first entry to the
// last, the result keeps traversal order. A loop: the state is a variable of the traversal.
struct MapAccumWithKeyLFn {
  template <class H, class S, class T>
    requires detail::OfTraversableWithKey<T>
  auto operator()(H&& h, S s, const T& x) const {
    using B = std::decay_t<decltype(platform::invoke(h, std::declval<const detail::Key<T>&>(), std::declval<S&>(),
                                                std::declval<const detail::Elem<T>&>()).second)>;
    auto r = TraverseWithKeyFn{}([&](const auto& k, const auto& a) {
      auto [s1, b] = platform::invoke(h, k, s, a);
      s = std::move(s1);
      return platform::Identity<B>{std::move(b)};
    }, x);
    return std::pair{std::move(s), std::move(r.runIdentity)};
  }
};
inline constexpr MapAccumWithKeyLFn mapAccumWithKeyL{};
// mapAccumWithKeyR: the state passes from the last entry to the first.
struct MapAccumWithKeyRFn {
  template <class H, class S, class T>
    requires detail::OfTraversableWithKey<T>
  auto operator()(H&& h, S s, const T& x) const {
    using B = std::decay_t<decltype(platform::invoke(h, std::declval<const detail::Key<T>&>(), std::declval<S&>(),
                                                std::declval<const detail::Elem<T>&>()).second)>;
    auto es = detail::entries(x);
    std::vector<std::optional<B>> bs(es.size());
    for (std::size_t i = es.size(); i-- > 0;) {
      auto [s1, b] = platform::invoke(h, es[i].first, s, es[i].second);
      s = std::move(s1);
      bs[i] = std::move(b);
    }
    std::size_t next = 0;
    auto r = TraverseWithKeyFn{}([&](const auto&, const auto&) { return platform::Identity<B>{std::move(*bs[next++])}; }, x);
    return std::pair{std::move(s), std::move(r.runIdentity)};
  }
};
inline constexpr MapAccumWithKeyRFn mapAccumWithKeyR{};

// mapWithKeyDefault: traverseWithKey in the identity applicative.
struct MapWithKeyDefaultFn {
  template <class H, class T>
    requires detail::OfTraversableWithKey<T>
  auto operator()(H&& h, const T& x) const {
    using B = std::decay_t<std::invoke_result_t<H&, const detail::Key<T>&, const detail::Elem<T>&>>;
    return TraverseWithKeyFn{}([&h](const auto& k, const auto& a) { return platform::Identity<B>{platform::invoke(h, k, a)}; }, x).runIdentity;
  }
};
inline constexpr MapWithKeyDefaultFn mapWithKeyDefault{};
// foldMapWithKeyDefault: traverseWithKey in the constant applicative of the monoid.
struct FoldMapWithKeyDefaultFn {
  template <class H, class T>
    requires detail::OfTraversableWithKey<T>
  auto operator()(H&& h, const T& x) const {
    using M = std::decay_t<std::invoke_result_t<H&, const detail::Key<T>&, const detail::Elem<T>&>>;
    return TraverseWithKeyFn{}([&h](const auto& k, const auto& a) { return platform::Const<M, platform::Unit>{platform::invoke(h, k, a)}; }, x).getConst;
  }
};
inline constexpr FoldMapWithKeyDefaultFn foldMapWithKeyDefault{};
// foldMapWithKey1Default: traverseWithKey1 in the constant Apply of the semigroup.
struct FoldMapWithKey1DefaultFn {
  template <class H, class T>
    requires detail::OfTraversableWithKey1<T>
  auto operator()(H&& h, const T& x) const {
    using M = std::decay_t<std::invoke_result_t<H&, const detail::Key<T>&, const detail::Elem<T>&>>;
    return TraverseWithKey1Fn{}([&h](const auto& k, const auto& a) { return platform::Const<M, platform::Unit>{platform::invoke(h, k, a)}; }, x).getConst;
  }
};
inline constexpr FoldMapWithKey1DefaultFn foldMapWithKey1Default{};

}  // namespace data::key
