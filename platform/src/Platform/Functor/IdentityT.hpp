/*
 * Makes a wrapped container usable wherever generic code expects a one-parameter container.
 * IdentityTBrand<F> turns an element type into IdentityT<F, A>, and the instance specializations
 * are picked through that brand, each existing only when F meets the same class. A call unwraps
 * runIdentityT, hands it to the platform function for F, and wraps the result again if it is still
 * a container; folds return their plain result.
 */
#pragma once
// IdentityT<F, A>: the identity transformer, one field `runIdentityT` holding an F a (F a brand).
// It adds nothing: every instance (Functor, Applicative, Monad, Foldable, Traversable) is F's,
// applied to the field and wrapped again. The comonad and pointed libraries give it their own
// instances on top.
//
//   platform::IdentityT<platform::VectorBrand, int> t{{1, 2, 3}};
//   platform::fmap([](int x) { return x * 10; }, t).runIdentityT;  // {10, 20, 30}
#include <utility>

#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Monad.hpp"
#include "Platform/Traversable.hpp"

namespace platform {

template <class F>
struct IdentityTBrand;

template <class F, class A>
struct IdentityT {
  Apply<F, A> runIdentityT;
  using Brand1 = IdentityTBrand<F>;
  using value_type = A;
  // Compares the inner containers. If F's container has no ==, this operator is deleted and the
  // rest of the wrapper still compiles.
  bool operator==(const IdentityT&) const = default;
};

template <class F>
struct IdentityTBrand {
  template <class A>
  using apply = IdentityT<F, A>;
};

namespace detail {
// Left undefined for other types, so bind refuses to compile when its continuation returns
// something that is not an IdentityT.
template <class X> struct IdentityTElem;
template <class F, class A> struct IdentityTElem<IdentityT<F, A>> { using type = A; };
}  // namespace detail

template <class F>
  requires Functor<F>
struct FunctorInstance<IdentityTBrand<F>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const IdentityT<F, A>& x) {
    return IdentityT<F, detail::ResultOf<Fn, A>>{platform::fmap(std::forward<Fn>(f), x.runIdentityT)};
  }
};

template <class F>
  requires Applicative<F>
struct ApplicativeInstance<IdentityTBrand<F>> {
  template <class A>
  static IdentityT<F, std::decay_t<A>> pure(A&& x) {
    // F is named explicitly because the type of x alone does not say which container to build.
    return {platform::pure<F>(std::forward<A>(x))};
  }
  template <class G, class A>
  static auto ap(const IdentityT<F, G>& ff, const IdentityT<F, A>& fx) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return IdentityT<F, B>{platform::ap(ff.runIdentityT, fx.runIdentityT)};
  }
};

template <class F>
  requires Monad<F>
struct MonadInstance<IdentityTBrand<F>> {
  template <class A, class K>
  static auto bind(const IdentityT<F, A>& m, K&& k) {
    using R = std::decay_t<std::invoke_result_t<K&, const A&>>;
    using B = typename detail::IdentityTElem<R>::type;
    // F's bind needs a continuation giving F's own container, so the lambda strips the wrapper
    // from each result and the whole is wrapped once at the end. The lambda owns its k, so it
    // stays valid if F's bind keeps it after this call returns.
    return IdentityT<F, B>{platform::bind(m.runIdentityT, [k = std::forward<K>(k)](const A& a) { return platform::invoke(k, a).runIdentityT; })};
  }
};

template <class F>
  requires Foldable<F>
struct FoldableInstance<IdentityTBrand<F>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const IdentityT<F, A>& t) {
    return platform::foldr(std::forward<Fn>(f), std::move(z), t.runIdentityT);
  }
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const IdentityT<F, A>& t) {
    return platform::foldl(std::forward<Fn>(f), std::move(z), t.runIdentityT);
  }
  template <class A>
  static auto toList(const IdentityT<F, A>& t) {
    return platform::toList(t.runIdentityT);
  }
  template <class A>
  static std::int64_t length(const IdentityT<F, A>& t) {
    // Goes to F's length directly, so a container that knows its size need not be folded.
    return platform::length(t.runIdentityT);
  }
};

template <class F>
  requires Traversable<F>
struct TraversableInstance<IdentityTBrand<F>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const IdentityT<F, A>& t) {
    auto inner = platform::traverse(std::forward<Fn>(f), t.runIdentityT);
    using FB = ElementType<decltype(inner)>;
    // inner is an effect holding an F of results, so the wrapper is put on inside the effect. With
    // a std::optional effect over a vector, optional<vector<B>> becomes an optional of IdentityT,
    // and an empty optional stays empty.
    return platform::fmap([](const FB& fb) { return IdentityT<F, ElementType<FB>>{fb}; }, inner);
  }
};

}  // namespace platform
