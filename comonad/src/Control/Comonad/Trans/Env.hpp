#pragma once
// Control.Comonad.Trans.Env: EnvT<E, W, A>, a value of the comonad W paired with a read-only
// environment E that every position sees. Fields in order: the environment, the inner value
// (the pointed library's Copointed instance reads them by position).
//
// Instances: Functor (W a functor), Comonad (W a comonad), ComonadTrans and ComonadHoist,
// Applicative (E a monoid, W applicative), ComonadApply (E a semigroup, W ComonadApply),
// Foldable and Traversable (the inner value's elements; the environment is never visited) and
// run-time reflection (gfoldl, gunfold, toConstr, dataTypeOf). Two arguments combine their
// environments with the first argument's on the left.
//
//   auto e = control::comonad::trans::env::env(std::string("cfg"), 42);
//   control::comonad::extract(e);              // 42
//   control::comonad::trans::env::ask(e);      // "cfg"
#include <type_traits>
#include <utility>

#include "Control/Comonad.hpp"
#include "Control/Comonad/Hoist/Class.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Data.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Traversable.hpp"

namespace control::comonad::trans::env {

struct EnvTTrans {};
template <class E, class W>
struct EnvTBrand;

template <class E, class W, class A>
struct EnvT {
  E environment;
  platform::Apply<W, A> inner;

  using Brand1 = EnvTBrand<E, W>;
  using Trans = EnvTTrans;
  using value_type = A;
  bool operator==(const EnvT&) const = default;
};

template <class E, class W>
struct EnvTBrand {
  template <class A>
  using apply = EnvT<E, W, A>;
};

// An environment over Identity.
template <class E, class A>
using Env = EnvT<E, platform::IdentityBrand, A>;

// env(e, a): a over Identity with environment e.
template <class E, class A>
Env<E, A> env(E e, A a) {
  return {std::move(e), platform::Identity<A>{std::move(a)}};
}
// runEnv: the pair (environment, value).
template <class E, class A>
std::pair<E, A> runEnv(const Env<E, A>& t) {
  return {t.environment, t.inner.runIdentity};
}
template <class E, class W, class A>
std::pair<E, platform::Apply<W, A>> runEnvT(const EnvT<E, W, A>& t) {
  return {t.environment, t.inner};
}
template <class E, class W, class A>
platform::Apply<W, A> lowerEnvT(const EnvT<E, W, A>& t) {
  return t.inner;
}
struct AskFn {
  template <class E, class W, class A>
  E operator()(const EnvT<E, W, A>& t) const {
    return t.environment;
  }
};
inline constexpr AskFn ask{};
struct AsksFn {
  template <class G, class E, class W, class A>
  auto operator()(G&& g, const EnvT<E, W, A>& t) const {
    return platform::invoke(std::forward<G>(g), t.environment);
  }
};
inline constexpr AsksFn asks{};
// local(g, t): the environment g of the old one (its type may change), the same inner value.
template <class G, class E, class W, class A>
auto local(G&& g, const EnvT<E, W, A>& t) {
  using E2 = std::decay_t<std::invoke_result_t<G&, const E&>>;
  return EnvT<E2, W, A>{platform::invoke(g, t.environment), t.inner};
}

// ---- Run-time reflection ----------------------------------------------------------------------
// The data type "Control.Comonad.Trans.Env.EnvT" with its one constructor "EnvT".
const platform::DataType& envTDataType();
const platform::Constr& envTConstr();
namespace detail {
[[noreturn]] void gunfoldFailed();
}
template <class E, class W, class A>
const platform::Constr& toConstr(const EnvT<E, W, A>&) {
  return envTConstr();
}
template <class E, class W, class A>
const platform::DataType& dataTypeOf(const EnvT<E, W, A>&) {
  return envTDataType();
}
// k(k(z(constructor), environment), inner): the environment first.
template <class K, class Z, class E, class W, class A>
auto gfoldl(K&& k, Z&& z, const EnvT<E, W, A>& t) {
  auto ctor = [](E e) { return [e = std::move(e)](platform::Apply<W, A> i) { return EnvT<E, W, A>{e, std::move(i)}; }; };
  return platform::invoke(k, platform::invoke(k, platform::invoke(z, ctor), t.environment), t.inner);
}
// k(k(z(constructor))) for the constructor of index 1: the inner k builds the environment, the
// outer the inner value. Another index: FatalError "gunfold", with this module's call site.
template <class E, class W, class A, class K, class Z>
auto gunfold(K&& k, Z&& z, const platform::Constr& c) {
  if (c.index() != 1) detail::gunfoldFailed();
  auto ctor = [](E e) { return [e = std::move(e)](platform::Apply<W, A> i) { return EnvT<E, W, A>{e, std::move(i)}; }; };
  return platform::invoke(k, platform::invoke(k, platform::invoke(z, ctor)));
}

}  // namespace control::comonad::trans::env

namespace platform {
template <class E, class W, class A>
struct DataInstance<control::comonad::trans::env::EnvT<E, W, A>> {
  static DataType dataTypeOf(const control::comonad::trans::env::EnvT<E, W, A>&) { return control::comonad::trans::env::envTDataType(); }
  static Constr toConstr(const control::comonad::trans::env::EnvT<E, W, A>&) { return control::comonad::trans::env::envTConstr(); }
};

template <class E, class W>
  requires Functor<W>
struct FunctorInstance<control::comonad::trans::env::EnvTBrand<E, W>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const control::comonad::trans::env::EnvT<E, W, A>& t) {
    return control::comonad::trans::env::EnvT<E, W, detail::ResultOf<Fn, A>>{t.environment, platform::fmap(std::forward<Fn>(f), t.inner)};
  }
};
// pure has the environment mempty; <*> combines the environments with mappend, the first on
// the left. liftA2, *> and <* are the class defaults over fmap and <*>.
template <Monoid E, class W>
  requires Applicative<W>
struct ApplicativeInstance<control::comonad::trans::env::EnvTBrand<E, W>> {
  template <class X>
  static control::comonad::trans::env::EnvT<E, W, std::decay_t<X>> pure(X&& x) {
    return {mempty<E>(), platform::pure<W>(std::forward<X>(x))};
  }
  template <class G, class A>
  static auto ap(const control::comonad::trans::env::EnvT<E, W, G>& f, const control::comonad::trans::env::EnvT<E, W, A>& x) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return control::comonad::trans::env::EnvT<E, W, B>{mappend(f.environment, x.environment), platform::ap(f.inner, x.inner)};
  }
};
// Only foldMap: every other operation is the class default over it.
template <class E, class W>
  requires Foldable<W>
struct FoldableInstance<control::comonad::trans::env::EnvTBrand<E, W>> {
  template <class Fn, class A>
  static auto foldMap(Fn&& f, const control::comonad::trans::env::EnvT<E, W, A>& t) {
    return platform::foldMap(std::forward<Fn>(f), t.inner);
  }
  // The first of equal greatest elements.
  template <class A>
  static A maximum(const control::comonad::trans::env::EnvT<E, W, A>& t) {
    return platform::detail::maximumKeepingFirst(t.inner);
  }
};
template <class E, class W>
  requires Traversable<W>
struct TraversableInstance<control::comonad::trans::env::EnvTBrand<E, W>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const control::comonad::trans::env::EnvT<E, W, A>& t) {
    auto inner = platform::traverse(std::forward<Fn>(f), t.inner);
    using WB = ElementType<decltype(inner)>;
    return platform::fmap([e = t.environment](const WB& wb) { return control::comonad::trans::env::EnvT<E, W, ElementType<WB>>{e, wb}; },
                          inner);
  }
};
}  // namespace platform

namespace control::comonad {
// extract reads the inner value's focus; duplicate keeps the environment at every position.
template <class E, class W>
  requires Comonad<W>
struct ComonadInstance<trans::env::EnvTBrand<E, W>> {
  template <class A>
  static auto extract(const trans::env::EnvT<E, W, A>& t) {
    return control::comonad::extract(t.inner);
  }
  template <class A>
  static auto duplicate(const trans::env::EnvT<E, W, A>& t) {
    using T = trans::env::EnvT<E, W, A>;
    return trans::env::EnvT<E, W, T>{
        t.environment, control::comonad::extend([e = t.environment](const Apply<W, A>& v) { return T{e, v}; }, t.inner)};
  }
};
// <@> combines the environments with <>, the first on the left; @> and <@ are the defaults.
template <platform::Semigroup E, class W>
  requires ComonadApply<W>
struct ComonadApplyInstance<trans::env::EnvTBrand<E, W>> {
  template <class G, class A>
  static auto apW(const trans::env::EnvT<E, W, G>& f, const trans::env::EnvT<E, W, A>& x) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return trans::env::EnvT<E, W, B>{platform::sappend(f.environment, x.environment), control::comonad::apW(f.inner, x.inner)};
  }
};
}  // namespace control::comonad

namespace control::comonad::trans::class_ {
template <>
struct ComonadTransInstance<env::EnvTTrans> {
  template <class E, class W, class A>
  static platform::Apply<W, A> lower(const env::EnvT<E, W, A>& t) {
    return t.inner;
  }
};
}  // namespace control::comonad::trans::class_

namespace control::comonad::hoist::class_ {
template <>
struct ComonadHoistInstance<trans::env::EnvTTrans> {
  template <class V, class N, class E, class W, class A>
  static trans::env::EnvT<E, V, A> cohoist(N&& n, const trans::env::EnvT<E, W, A>& t) {
    return {t.environment, std::forward<N>(n)(t.inner)};
  }
};
}  // namespace control::comonad::hoist::class_
