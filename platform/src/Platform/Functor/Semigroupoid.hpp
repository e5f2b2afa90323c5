#pragma once
// The semigroupoid classes over type constructors: Apply (an applicative without `pure`),
// Foldable1 (folds of non-empty structures into a semigroup), Traversable1 (traversals under
// an Apply) and Bifoldable1 (non-empty folds of two-argument types).
//
//   ApplyInstance<F>        liftF2(f, fa, fb); every Applicative brand is an Apply through
//                           liftA2, and a brand that is not (Const over a semigroup) gives
//                           its own instance
//   Foldable1Instance<F>    foldMap1(f, t), f returning a Semigroup
//   Traversable1Instance<F> traverse1(f, t), f returning an effect of an Apply brand
//   Bifoldable1Instance<P>  bifoldMap1(f, g, p)
//
// with their instances for the platform's types (IdentityT's are its inner container's).
//
// Usage:
//   platform::foldMap1([](int x) { return platform::Max<int>{x}; }, ne);
//   platform::apF(ff, fx);   // `<.>`
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/IdentityT.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Traversable.hpp"

namespace platform {

// ---- Apply ---------------------------------------------------------------------------------
template <class F> struct ApplyInstance : NoInstance {};
// Every applicative: liftF2 is liftA2.
template <class F>
  requires Applicative<F>
struct ApplyInstance<F> {
  template <class Fn, class FA, class FB>
  static auto liftF2(Fn&& f, FA&& fa, FB&& fb) {
    return liftA2(std::forward<Fn>(f), std::forward<FA>(fa), std::forward<FB>(fb));
  }
};
// Const over a semigroup: the values combine, the function is never called.
template <Semigroup X>
  requires(!Monoid<X>)
struct ApplyInstance<ConstBrand<X>> {
  template <class Fn, class A, class B>
  static auto liftF2(Fn&&, Const<X, A> a, const Const<X, B>& b) {
    return Const<X, std::decay_t<std::invoke_result_t<Fn&, A&&, B&&>>>{sappend(std::move(a.getConst), b.getConst)};
  }
};

template <class F>
concept ApplyFunctor = Functor<F> && HasInstance<ApplyInstance<F>> &&
  requires(const Apply<F, archetype::A>& fa, const Apply<F, archetype::B>& fb) {
    { ApplyInstance<F>::liftF2(archetype::Fn2<archetype::A, archetype::B, archetype::C>{}, fa, fb) }
      -> std::same_as<Apply<F, archetype::C>>;
  };

namespace detail {
template <class X> concept OfApply = HasBrand1<X> && ApplyFunctor<Brand1<X>>;
}  // namespace detail

struct LiftF2Fn {
  template <class Fn, class FA, class FB>
    requires detail::OfApply<FA>
  constexpr auto operator()(Fn&& f, FA&& fa, FB&& fb) const {
    return ApplyInstance<Brand1<FA>>::liftF2(std::forward<Fn>(f), std::forward<FA>(fa), std::forward<FB>(fb));
  }
};
inline constexpr LiftF2Fn liftF2{};
// `<.>`: the functions applied to the values.
struct ApFFn {
  template <class FF, class FX>
    requires detail::OfApply<FF>
  constexpr auto operator()(FF&& ff, FX&& fx) const {
    return LiftF2Fn{}([](const auto& g, const auto& x) { return std::invoke(g, x); }, std::forward<FF>(ff),
                      std::forward<FX>(fx));
  }
};
inline constexpr ApFFn apF{};
// `.>`: both effects, the second value.
struct ApFRightFn {
  template <class FA, class FB>
    requires detail::OfApply<FA>
  constexpr auto operator()(FA&& fa, FB&& fb) const {
    return LiftF2Fn{}([](const auto&, auto b) { return b; }, std::forward<FA>(fa), std::forward<FB>(fb));
  }
};
inline constexpr ApFRightFn apFRight{};
// `<.`: both effects, the first value.
struct ApFLeftFn {
  template <class FA, class FB>
    requires detail::OfApply<FA>
  constexpr auto operator()(FA&& fa, FB&& fb) const {
    return LiftF2Fn{}([](auto a, const auto&) { return a; }, std::forward<FA>(fa), std::forward<FB>(fb));
  }
};
inline constexpr ApFLeftFn apFLeft{};

// ---- Foldable1 -----------------------------------------------------------------------------
template <class F> struct Foldable1Instance : NoInstance {};
template <class F>
concept Foldable1 = Foldable<F> && HasInstance<Foldable1Instance<F>>;

struct FoldMap1Fn {
  template <class Fn, class T>
    requires HasBrand1<T> && Foldable1<Brand1<T>>
  constexpr auto operator()(Fn&& f, const T& t) const {
    return Foldable1Instance<Brand1<T>>::foldMap1(std::forward<Fn>(f), t);
  }
};
inline constexpr FoldMap1Fn foldMap1{};
// fold1: the elements combined with sappend.
struct Fold1Fn {
  template <class T>
    requires HasBrand1<T> && Foldable1<Brand1<T>>
  constexpr auto operator()(const T& t) const {
    return FoldMap1Fn{}([](const auto& x) { return x; }, t);
  }
};
inline constexpr Fold1Fn fold1{};

// ---- Traversable1 --------------------------------------------------------------------------
template <class F> struct Traversable1Instance : NoInstance {};
template <class F>
concept Traversable1 = Foldable1<F> && Traversable<F> && HasInstance<Traversable1Instance<F>>;

struct Traverse1Fn {
  template <class Fn, class T>
    requires HasBrand1<T> && Traversable1<Brand1<T>>
  constexpr auto operator()(Fn&& f, const T& t) const {
    return Traversable1Instance<Brand1<T>>::traverse1(std::forward<Fn>(f), t);
  }
};
inline constexpr Traverse1Fn traverse1{};

// ---- Bifoldable1 ---------------------------------------------------------------------------
template <class P> struct Bifoldable1Instance : NoInstance {};
template <class P>
concept Bifoldable1 = HasInstance<Bifoldable1Instance<P>>;
struct BifoldMap1Fn {
  template <class F, class G, class T>
    requires HasBrand2<T> && Bifoldable1<Brand2<T>>
  constexpr auto operator()(F&& f, G&& g, const T& t) const {
    return Bifoldable1Instance<Brand2<T>>::bifoldMap1(std::forward<F>(f), std::forward<G>(g), t);
  }
};
inline constexpr BifoldMap1Fn bifoldMap1{};

// ---- Instances -----------------------------------------------------------------------------
// Non-empty lists: combined from the left (the semigroup is associative); effects in order.
template <> struct Foldable1Instance<NonEmptyBrand> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const NonEmpty<A>& t) {
    auto acc = std::invoke(f, t.head);
    for (const auto& x : t.tail) acc = sappend(std::move(acc), std::invoke(f, x));
    return acc;
  }
};
template <> struct Traversable1Instance<NonEmptyBrand> {
  template <class Fn, class A>
  static auto traverse1(Fn&& f, const NonEmpty<A>& t) {
    using B = detail::TraverseElem<Fn, A>;
    using Out = NonEmpty<B>;
    auto acc = fmap([](B b) { return Out{std::move(b), {}}; }, std::invoke(f, t.head));
    for (const auto& x : t.tail)
      acc = liftF2([](Out v, B b) { v.tail.push_back(std::move(b)); return v; }, std::move(acc), std::invoke(f, x));
    return acc;
  }
};
// The one-element structures: the element itself.
template <> struct Foldable1Instance<IdentityBrand> {
  template <class Fn, class A> static auto foldMap1(Fn&& f, const Identity<A>& t) { return std::invoke(f, t.runIdentity); }
};
template <class X> struct Foldable1Instance<PairFirstBrand<X>> {
  template <class Fn, class A> static auto foldMap1(Fn&& f, const std::pair<X, A>& t) { return std::invoke(f, t.second); }
};
template <NewtypeBrand N> struct Foldable1Instance<N> {
  template <class Fn, class W> static auto foldMap1(Fn&& f, const W& w) {
    const auto& [v] = w;
    return std::invoke(f, v);
  }
};
template <> struct Traversable1Instance<IdentityBrand> {
  template <class Fn, class A> static auto traverse1(Fn&& f, const Identity<A>& t) {
    return TraversableInstance<IdentityBrand>::traverse(std::forward<Fn>(f), t);
  }
};
template <class X> struct Traversable1Instance<PairFirstBrand<X>> {
  template <class Fn, class A> static auto traverse1(Fn&& f, const std::pair<X, A>& t) {
    return TraversableInstance<PairFirstBrand<X>>::traverse(std::forward<Fn>(f), t);
  }
};
template <NewtypeBrand N> struct Traversable1Instance<N> {
  template <class Fn, class W> static auto traverse1(Fn&& f, const W& w) {
    return TraversableInstance<N>::traverse(std::forward<Fn>(f), w);
  }
};
// Pairs: both sides; Either: the side present.
template <> struct Bifoldable1Instance<PairBrand> {
  template <class F, class G, class A, class B>
  static auto bifoldMap1(F&& f, G&& g, const std::pair<A, B>& p) {
    auto a = std::invoke(f, p.first);
    return sappend(std::move(a), std::invoke(g, p.second));
  }
};
template <> struct Bifoldable1Instance<EitherBrand> {
  template <class F, class G, class A, class B>
  static auto bifoldMap1(F&& f, G&& g, const Either<A, B>& e) {
    using M = std::decay_t<std::invoke_result_t<F&, const A&>>;
    if (e.isLeft()) return M(std::invoke(f, e.fromLeft()));
    return M(std::invoke(g, e.fromRight()));
  }
};

}  // namespace platform

// ---- IdentityT: the inner container's non-empty folds and traversals -------------------------
namespace platform {
template <class F>
  requires Foldable1<F>
struct Foldable1Instance<IdentityTBrand<F>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const IdentityT<F, A>& t) { return platform::foldMap1(std::forward<Fn>(f), t.runIdentityT); }
};
template <class F>
  requires Traversable1<F>
struct Traversable1Instance<IdentityTBrand<F>> {
  template <class Fn, class A>
  static auto traverse1(Fn&& f, const IdentityT<F, A>& t) {
    using B = detail::TraverseElem<Fn, A>;
    return platform::fmap([](Apply<F, B> x) { return IdentityT<F, B>{std::move(x)}; }, platform::traverse1(std::forward<Fn>(f), t.runIdentityT));
  }
};
}  // namespace platform
