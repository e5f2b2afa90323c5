#pragma once
// The semigroupoid classes over type constructors: Apply (an applicative without `pure`),
// Foldable1 (folds of non-empty structures into a semigroup), Traversable1 (traversals under
// an Apply), Bifoldable1 (non-empty folds of two-argument types), Alt and Plus (an associative
// choice, and its unit), Bind (a monad without `return`) and Extend (a comonad without
// `extract`).
//
//   ApplyInstance<F>        liftF2(f, fa, fb); every Applicative brand is an Apply through
//                           liftA2, and a brand that is not (Const over a semigroup) gives
//                           its own instance
//   Foldable1Instance<F>    foldMap1(f, t), f returning a Semigroup
//   Traversable1Instance<F> traverse1(f, t), f returning an effect of an Apply brand
//   Bifoldable1Instance<P>  bifoldMap1(f, g, p)
//   AltInstance<F>          alt(a, b) (`<!>`), and some(v), many(v) where the brand has them:
//                           altF, someF, manyF
//   PlusInstance<F>         zero<A>() (the unit of `<!>`): zeroF<F, A>()
//   BindInstance<F>         bind(m, f) (`>>-`) and/or join(mm), each defaulting to the other:
//                           bindF, joinF (an Apply brand)
//   ExtendInstance<F>       duplicated(w) and/or extended(f, w), each defaulting to the other:
//                           duplicated, extended
//
// with their instances for the platform's types (IdentityT's are its inner container's).
//
// Usage:
//   platform::foldMap1([](int x) { return platform::Max<int>{x}; }, ne);
//   platform::apF(ff, fx);   // `<.>`
#include <concepts>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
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
namespace detail {
// EffectList (Traversable.hpp) for an Apply: the list starts from a first effect and grows with
// liftF2, moved from step to step where G's liftA2 moves its values, a SnocList otherwise.
template <class G, class B>
class EffectList1 {
  static constexpr bool inPlace = requires { requires ApplicativeInstance<G>::liftA2Moves; };
  using Acc = std::conditional_t<inPlace, std::vector<B>, SnocList<B>>;

 public:
  template <class GB>
  explicit EffectList1(GB&& first) : acc_(fmap([](B b) { return one(std::move(b)); }, std::forward<GB>(first))) {}
  template <class GB>
  void push(GB&& effect) {
    if constexpr (inPlace)
      acc_ = LiftF2Fn{}([](Acc v, B b) { v.push_back(std::move(b)); return v; }, std::move(acc_), std::forward<GB>(effect));
    else
      acc_ = LiftF2Fn{}([](Acc v, B b) { return std::move(v).snoc(std::move(b)); }, std::move(acc_), std::forward<GB>(effect));
  }
  Apply<G, std::vector<B>> finish() && {
    if constexpr (inPlace) return std::move(acc_);
    else return Apply<G, std::vector<B>>(fmap([](const Acc& v) { return v.toVector(); }, std::move(acc_)));
  }

 private:
  static Acc one(B b) {
    if constexpr (inPlace) {
      Acc a;
      a.push_back(std::move(b));
      return a;
    } else {
      return Acc().snoc(std::move(b));
    }
  }
  Apply<G, Acc> acc_;
};
}  // namespace detail

// `<.>`: the functions applied to the values.
struct ApFFn {
  template <class FF, class FX>
    requires detail::OfApply<FF>
  constexpr auto operator()(FF&& ff, FX&& fx) const {
    return LiftF2Fn{}([](const auto& g, const auto& x) { return platform::invoke(g, x); }, std::forward<FF>(ff),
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

// ---- Alt and Plus --------------------------------------------------------------------------
template <class F> struct AltInstance : NoInstance {};
template <class F>
concept AltFunctor = Functor<F> && HasInstance<AltInstance<F>> &&
  requires(const Apply<F, archetype::A>& a) {
    { AltInstance<F>::alt(a, a) } -> std::same_as<Apply<F, archetype::A>>;
  };
namespace detail {
template <class X> concept OfAlt = HasBrand1<X> && AltFunctor<Brand1<X>>;
}  // namespace detail
// `<!>`
struct AltFFn {
  template <class FA>
    requires detail::OfAlt<FA>
  constexpr auto operator()(const FA& a, const FA& b) const { return AltInstance<Brand1<FA>>::alt(a, b); }
};
inline constexpr AltFFn altF{};
// One or more, and zero or more, of the choices (lists of them), where the brand defines them.
struct SomeFFn {
  template <class FA>
    requires detail::OfAlt<FA> && requires(const FA& v) { AltInstance<Brand1<FA>>::some(v); }
  constexpr auto operator()(const FA& v) const { return AltInstance<Brand1<FA>>::some(v); }
};
inline constexpr SomeFFn someF{};
struct ManyFFn {
  template <class FA>
    requires detail::OfAlt<FA> && requires(const FA& v) { AltInstance<Brand1<FA>>::many(v); }
  constexpr auto operator()(const FA& v) const { return AltInstance<Brand1<FA>>::many(v); }
};
inline constexpr ManyFFn manyF{};

template <class F> struct PlusInstance : NoInstance {};
template <class F>
concept Plus = AltFunctor<F> && HasInstance<PlusInstance<F>> &&
  requires { { PlusInstance<F>::template zero<archetype::A>() } -> std::same_as<Apply<F, archetype::A>>; };
template <class F, class A>
  requires Plus<F>
Apply<F, A> zeroF() { return PlusInstance<F>::template zero<A>(); }

// ---- Bind ----------------------------------------------------------------------------------
template <class F> struct BindInstance : NoInstance {};
template <class F>
concept Bind = ApplyFunctor<F> && HasInstance<BindInstance<F>> &&
  (requires(const Apply<F, archetype::A>& m) {
     { BindInstance<F>::bind(m, archetype::Fn<archetype::A, Apply<F, archetype::B>>{}) } -> std::same_as<Apply<F, archetype::B>>;
   } ||
   requires(const Apply<F, Apply<F, archetype::A>>& mm) {
     { BindInstance<F>::join(mm) } -> std::same_as<Apply<F, archetype::A>>;
   });
namespace detail {
template <class X> concept OfBind = HasBrand1<X> && Bind<Brand1<X>>;
}  // namespace detail
// `>>-`: the instance's bind, or join of the mapped container.
struct BindFFn {
  template <class FA, class Fn>
    requires detail::OfBind<FA>
  constexpr auto operator()(const FA& m, Fn&& f) const {
    using I = BindInstance<Brand1<FA>>;
    if constexpr (requires { I::bind(m, f); }) return I::bind(m, std::forward<Fn>(f));
    else return I::join(fmap(std::forward<Fn>(f), m));
  }
};
inline constexpr BindFFn bindF{};
// join: the instance's join, or bind with the identity.
struct JoinFFn {
  template <class FFA>
    requires detail::OfBind<FFA>
  constexpr auto operator()(const FFA& mm) const {
    using I = BindInstance<Brand1<FFA>>;
    if constexpr (requires { I::join(mm); }) return I::join(mm);
    else return I::bind(mm, [](const ElementType<FFA>& m) { return m; });
  }
};
inline constexpr JoinFFn joinF{};

// ---- Extend --------------------------------------------------------------------------------
template <class F> struct ExtendInstance : NoInstance {};
template <class F>
concept Extend = Functor<F> && HasInstance<ExtendInstance<F>> &&
  (requires(const Apply<F, archetype::A>& w) {
     { ExtendInstance<F>::duplicated(w) } -> std::same_as<Apply<F, Apply<F, archetype::A>>>;
   } ||
   requires(const Apply<F, archetype::A>& w) {
     { ExtendInstance<F>::extended(archetype::Fn<Apply<F, archetype::A>, archetype::B>{}, w) } -> std::same_as<Apply<F, archetype::B>>;
   });
namespace detail {
template <class X> concept OfExtend = HasBrand1<X> && Extend<Brand1<X>>;
}  // namespace detail
// extended(f, w): f applied at every place of w; the instance's, or f mapped over duplicated.
struct ExtendedFn {
  template <class Fn, class FA>
    requires detail::OfExtend<FA>
  constexpr auto operator()(Fn&& f, const FA& w) const {
    using I = ExtendInstance<Brand1<FA>>;
    if constexpr (requires { I::extended(f, w); }) return I::extended(std::forward<Fn>(f), w);
    else return fmap(std::forward<Fn>(f), I::duplicated(w));
  }
};
inline constexpr ExtendedFn extended{};
// duplicated(w): the instance's, or extended with the identity.
struct DuplicatedFn {
  template <class FA>
    requires detail::OfExtend<FA>
  constexpr auto operator()(const FA& w) const {
    using I = ExtendInstance<Brand1<FA>>;
    if constexpr (requires { I::duplicated(w); }) return I::duplicated(w);
    else return I::extended([](const FA& x) { return x; }, w);
  }
};
inline constexpr DuplicatedFn duplicated{};

// ---- Instances -----------------------------------------------------------------------------
// Non-empty lists: combined from the left (the semigroup is associative); effects in order.
template <> struct Foldable1Instance<NonEmptyBrand> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const NonEmpty<A>& t) {
    auto acc = platform::invoke(f, t.head);
    for (const auto& x : t.tail) acc = sappend(std::move(acc), platform::invoke(f, x));
    return acc;
  }
};
template <> struct Traversable1Instance<NonEmptyBrand> {
  template <class Fn, class A>
  static auto traverse1(Fn&& f, const NonEmpty<A>& t) {
    using G = detail::TraverseBrand<Fn, A>;
    using B = detail::TraverseElem<Fn, A>;
    detail::EffectList1<G, B> out(platform::invoke(f, t.head));
    for (const auto& x : t.tail) out.push(platform::invoke(f, x));
    return Apply<G, NonEmpty<B>>(fmap([](std::vector<B> v) { return NonEmpty<B>::fromList(std::move(v)); }, std::move(out).finish()));
  }
};
// The one-element structures: the element itself.
template <> struct Foldable1Instance<IdentityBrand> {
  template <class Fn, class A> static auto foldMap1(Fn&& f, const Identity<A>& t) { return platform::invoke(f, t.runIdentity); }
};
template <class X> struct Foldable1Instance<PairFirstBrand<X>> {
  template <class Fn, class A> static auto foldMap1(Fn&& f, const std::pair<X, A>& t) { return platform::invoke(f, t.second); }
};
template <NewtypeBrand N> struct Foldable1Instance<N> {
  template <class Fn, class W> static auto foldMap1(Fn&& f, const W& w) {
    const auto& [v] = w;
    return platform::invoke(f, v);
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
    auto a = platform::invoke(f, p.first);
    return sappend(std::move(a), platform::invoke(g, p.second));
  }
};
template <> struct Bifoldable1Instance<EitherBrand> {
  template <class F, class G, class A, class B>
  static auto bifoldMap1(F&& f, G&& g, const Either<A, B>& e) {
    using M = std::decay_t<std::invoke_result_t<F&, const A&>>;
    if (e.isLeft()) return M(platform::invoke(f, e.fromLeft()));
    return M(platform::invoke(g, e.fromRight()));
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
