/*
 * Turns each operation into a stateless function object that picks an instance from its argument's
 * two-argument brand, the concepts having first checked that instance against archetype types.
 * Where an instance supplies just part of the interface, the rest is derived at compile time:
 * bimap from first and second or the reverse, bifoldr from bifoldMap or the reverse. The left fold
 * has no instance hook and goes through bifoldMap, while bitraverse has no derived form. Instances
 * for Either, std::pair and Const follow, each visiting the first argument's value before the
 * second's where both are present, except that right folds apply the second's function first.
 */
#pragma once
// Bifunctor (bimap, first, second), Bifoldable (bifoldMap, bifoldr, bifoldl) and Bitraversable
// (bitraverse, bisequenceA) over two-argument type constructors.
//
// Instances specialise BifunctorInstance<Brand> with bimap(f, g, p), or first(f, p) and
// second(g, p); BifoldableInstance<Brand> with bifoldMap(f, g, p) or bifoldr(f, g, z, p);
// BitraversableInstance<Brand> with bitraverse(f, g, p).
#include <concepts>
#include <type_traits>
#include <utility>

#include "Platform/Applicative.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"

namespace platform {

// The primary templates derive from NoInstance, the marker that HasInstance looks for in the
// concepts below, so a brand takes part through its own specialisation.
template <class P> struct BifunctorInstance : NoInstance {};
template <class P> struct BifoldableInstance : NoInstance {};
template <class P> struct BitraversableInstance : NoInstance {};

namespace detail {
using ArchFnAB = archetype::Fn<archetype::A, archetype::B>;
using ArchFnCD = archetype::Fn<archetype::C, archetype::D>;
// The two arguments of a two-argument type.
template <class X> struct Args2 {};
// Splits a type by pattern: std::pair<int, char> gives first = int and second = char. A type of
// another shape falls to the empty primary template, so asking it for first is a compile error.
template <template <class, class> class P, class A, class C> struct Args2<P<A, C>> {
  using first = A;
  using second = C;
};
}  // namespace detail

// Minimal definition: bimap, or first and second.
template <class P>
concept Bifunctor = HasInstance<BifunctorInstance<P>> &&
  (requires(const Apply<P, archetype::A, archetype::C>& p) {
     { BifunctorInstance<P>::bimap(detail::ArchFnAB{}, detail::ArchFnCD{}, p) } -> std::same_as<Apply<P, archetype::B, archetype::D>>;
   } ||
   (requires(const Apply<P, archetype::A, archetype::C>& p) {
      { BifunctorInstance<P>::first(detail::ArchFnAB{}, p) } -> std::same_as<Apply<P, archetype::B, archetype::C>>;
    } &&
    requires(const Apply<P, archetype::A, archetype::C>& p) {
      { BifunctorInstance<P>::second(detail::ArchFnCD{}, p) } -> std::same_as<Apply<P, archetype::A, archetype::D>>;
    }));

namespace detail {
// HasBrand2 stands first because a conjunction stops at its first unsatisfied part, so a type
// without a two-argument brand is turned down before Brand2<X> is formed.
template <class X> concept OfBifunctor = HasBrand2<X> && Bifunctor<Brand2<X>>;
}  // namespace detail

struct BimapFn {
  template <class F, class G, class X>
    requires detail::OfBifunctor<X>
  constexpr auto operator()(F&& f, G&& g, const X& x) const {
    using I = BifunctorInstance<Brand2<X>>;
    // The probe passes lvalues and is never evaluated, so f and g are forwarded once, in the
    // chosen branch. Without bimap the concept guarantees first and second, and second runs before
    // first: on the pair (3, 4) with f adding 1 and g doubling, second gives (3, 8) and first then
    // gives (4, 8).
    if constexpr (requires { I::bimap(f, g, x); }) return I::bimap(std::forward<F>(f), std::forward<G>(g), x);
    else return I::first(std::forward<F>(f), I::second(std::forward<G>(g), x));
  }
};
struct FirstFn {
  template <class F, class X>
    requires detail::OfBifunctor<X>
  constexpr auto operator()(F&& f, const X& x) const {
    using I = BifunctorInstance<Brand2<X>>;
    // The fallback calls the instance's own bimap, not the bimap object, so the two derivations
    // cannot call each other in a loop. The right side passes through identity.
    if constexpr (requires { I::first(f, x); }) return I::first(std::forward<F>(f), x);
    else return I::bimap(std::forward<F>(f), identity, x);
  }
};
struct SecondFn {
  template <class G, class X>
    requires detail::OfBifunctor<X>
  constexpr auto operator()(G&& g, const X& x) const {
    using I = BifunctorInstance<Brand2<X>>;
    if constexpr (requires { I::second(g, x); }) return I::second(std::forward<G>(g), x);
    else return I::bimap(identity, std::forward<G>(g), x);
  }
};
// Because these are objects and not function templates, they can be passed as arguments without
// naming template parameters, and an unqualified call that finds one does no argument-dependent
// lookup.
inline constexpr BimapFn bimap{};
inline constexpr FirstFn first{};
inline constexpr SecondFn second{};

// Minimal definition: bifoldMap or bifoldr.
template <class P>
concept Bifoldable = HasInstance<BifoldableInstance<P>> &&
  (requires(const Apply<P, archetype::A, archetype::C>& p) {
     { BifoldableInstance<P>::bifoldMap(archetype::Fn<archetype::A, archetype::M>{}, archetype::Fn<archetype::C, archetype::M>{}, p) }
       -> std::convertible_to<archetype::M>;
   } ||
   requires(const Apply<P, archetype::A, archetype::C>& p) {
     { BifoldableInstance<P>::bifoldr(archetype::Fn2<archetype::A, archetype::B, archetype::B>{},
                                      archetype::Fn2<archetype::C, archetype::B, archetype::B>{}, archetype::B{}, p) }
       -> std::convertible_to<archetype::B>;
   });

namespace detail {
template <class X> concept OfBifoldable = HasBrand2<X> && Bifoldable<Brand2<X>>;
}  // namespace detail

// bifoldr f g z p: from the right, f on left-side values, g on right-side ones.
struct BifoldrFn {
  // The accumulator type B is fixed by z, not by what f and g return. With an int z, a step that
  // yields 2.5 is cut to 2 before the next step sees it.
  template <class F, class G, class Z, class X>
    requires detail::OfBifoldable<X>
  constexpr auto operator()(F&& f, G&& g, Z&& z, const X& x) const {
    using I = BifoldableInstance<Brand2<X>>;
    using B = std::remove_cvref_t<Z>;
    if constexpr (requires { I::bifoldr(f, g, B(z), x); }) {
      return B(I::bifoldr(f, g, B(std::forward<Z>(z)), x));
    } else {
      // Collect the visits in order as deferred steps, then apply them from the right.
      using Step = std::function<B(B)>;
      // Each step refers to its element and to f or g rather than copying them, and runs after the
      // instance's bifoldMap has returned. An instance relying on this fallback must therefore
      // pass references to values that live as long as x, not temporaries.
      auto steps = I::bifoldMap([&f](const auto& a) { return detail::Collect<Step>{{[&f, &a](B acc) { return B(platform::invoke(f, a, std::move(acc))); }}}; },
                                [&g](const auto& c) { return detail::Collect<Step>{{[&g, &c](B acc) { return B(platform::invoke(g, c, std::move(acc))); }}}; },
                                x).xs;
      B acc(std::forward<Z>(z));
      // Reverse order makes the rightmost value meet z first. For the pair (10, 3), z = 1 and both
      // functions computing value minus acc, the steps give 3 - 1 = 2, then 10 - 2 = 8.
      for (auto it = steps.rbegin(); it != steps.rend(); ++it) acc = (*it)(std::move(acc));
      return acc;
    }
  }
};
inline constexpr BifoldrFn bifoldr{};

// bifoldMap f g p: the f and g results combined left to right.
struct BifoldMapFn {
  // In the derived branch the monoid M is the result type of f on the first type argument, and the
  // result of g is converted to it.
  template <class F, class G, class X>
    requires detail::OfBifoldable<X>
  constexpr auto operator()(F&& f, G&& g, const X& x) const {
    using I = BifoldableInstance<Brand2<X>>;
    if constexpr (requires { I::bifoldMap(f, g, x); }) {
      return I::bifoldMap(std::forward<F>(f), std::forward<G>(g), x);
    } else {
      using M = detail::ResultOf<F, typename detail::Args2<X>::first>;
      // The fold runs from the right, so each result is put on the left of acc to keep reading
      // order: a pair mapped to "a" and "b" becomes "a" + ("b" + ""). mempty is the starting
      // value, so this branch needs a monoid where an instance's own bifoldMap may need less.
      return I::bifoldr([&f](const auto& a, M acc) { return SemigroupInstance<M>::sappend(M(platform::invoke(f, a)), acc); },
                        [&g](const auto& c, M acc) { return SemigroupInstance<M>::sappend(M(platform::invoke(g, c)), acc); },
                        mempty<M>(), x);
    }
  }
};
inline constexpr BifoldMapFn bifoldMap{};

// bifoldl f g z p: from the left.
struct BifoldlFn {
  // Goes through the BifoldMapFn object, not the instance member, so an instance that defines just
  // bifoldr still works, with Collect<Step> as the monoid.
  template <class F, class G, class Z, class X>
    requires detail::OfBifoldable<X>
  constexpr auto operator()(F&& f, G&& g, Z&& z, const X& x) const {
    using B = std::remove_cvref_t<Z>;
    using Step = std::function<B(B)>;
    // Here f and g take the accumulator first and the element second, the opposite of bifoldr. The
    // steps again hold references, so they must be run before this call ends.
    auto steps = BifoldMapFn{}([&f](const auto& a) { return detail::Collect<Step>{{[&f, &a](B acc) { return B(platform::invoke(f, std::move(acc), a)); }}}; },
                               [&g](const auto& c) { return detail::Collect<Step>{{[&g, &c](B acc) { return B(platform::invoke(g, std::move(acc), c)); }}}; },
                               x).xs;
    B acc(std::forward<Z>(z));
    // Front to back: for the pair (10, 3), z = 1 and both functions computing acc minus value, acc
    // goes 1, -9, -12.
    for (auto& s : steps) acc = s(std::move(acc));
    return acc;
  }
};
inline constexpr BifoldlFn bifoldl{};

// The check is made with Identity as the applicative and demands the exact type Identity<P<B, D>>.
// Use with another applicative is checked when bitraverse is instantiated with it.
template <class P>
concept Bitraversable = Bifunctor<P> && Bifoldable<P> && HasInstance<BitraversableInstance<P>> &&
  requires(const Apply<P, archetype::A, archetype::C>& p) {
    { BitraversableInstance<P>::bitraverse(archetype::Fn<archetype::A, Identity<archetype::B>>{},
                                           archetype::Fn<archetype::C, Identity<archetype::D>>{}, p) }
      -> std::same_as<Identity<Apply<P, archetype::B, archetype::D>>>;
  };

namespace detail {
template <class X> concept OfBitraversable = HasBrand2<X> && Bitraversable<Brand2<X>>;
}  // namespace detail

// bitraverse f g p: the effects of f and g left to right, in the applicative both return.
struct BitraverseFn {
  template <class F, class G, class X>
    requires detail::OfBitraversable<X>
  constexpr auto operator()(F&& f, G&& g, const X& x) const {
    return BitraversableInstance<Brand2<X>>::bitraverse(std::forward<F>(f), std::forward<G>(g), x);
  }
};
inline constexpr BitraverseFn bitraverse{};
struct BisequenceAFn {
  template <class X> requires detail::OfBitraversable<X> constexpr auto operator()(const X& x) const {
    // Returns by value, so each stored effect is copied and the result type is the plain effect
    // type, not a reference. A pair of effects yielding 1 and 2 becomes one effect yielding (1,
    // 2).
    auto id = [](const auto& m) { return m; };
    return BitraverseFn{}(id, id, x);
  }
};
inline constexpr BisequenceAFn bisequenceA{};

// ---- Instances ------------------------------------------------------------------------------
template <> struct BifunctorInstance<EitherBrand> {
  // One function is called, by the side x holds, yet both must be callable because the result type
  // E names both results.
  template <class F, class G, class A, class C>
  static auto bimap(F&& f, G&& g, const Either<A, C>& x) {
    using E = Either<detail::ResultOf<F, A>, detail::ResultOf<G, C>>;
    if (x.isLeft()) return E::left(platform::invoke(f, x.fromLeft()));
    return E::right(platform::invoke(g, x.fromRight()));
  }
};
template <> struct BifunctorInstance<PairBrand> {
  template <class F, class G, class A, class C>
  static auto bimap(F&& f, G&& g, const std::pair<A, C>& p) {
    // The braces fix the order: a braced list is evaluated left to right, so f runs before g.
    // Parentheses would leave the order unspecified.
    return std::pair<detail::ResultOf<F, A>, detail::ResultOf<G, C>>{platform::invoke(f, p.first), platform::invoke(g, p.second)};
  }
};
template <> struct BifunctorInstance<ConstBrand2> {
  template <class F, class G, class A, class C>
  static auto bimap(F&& f, G&&, const Const<A, C>& c) {
    // Const stores a value of its first argument alone, so g is never called. Its result type is
    // still computed, as the new second parameter.
    return Const<detail::ResultOf<F, A>, std::decay_t<std::invoke_result_t<G&, C>>>{platform::invoke(f, c.getConst)};
  }
};

template <> struct BifoldableInstance<EitherBrand> {
  template <class F, class G, class B, class A, class C>
  static B bifoldr(F&& f, G&& g, B z, const Either<A, C>& x) {
    // Exactly one function is applied, so z is moved once, into the branch taken.
    if (x.isLeft()) return platform::invoke(f, x.fromLeft(), std::move(z));
    return platform::invoke(g, x.fromRight(), std::move(z));
  }
  template <class F, class G, class A, class C>
  static auto bifoldMap(F&& f, G&& g, const Either<A, C>& x) {
    using M = detail::ResultOf<F, A>;
    // Both returns are wrapped in M because a deduced return type must be the same in each.
    if (x.isLeft()) return M(platform::invoke(f, x.fromLeft()));
    return M(platform::invoke(g, x.fromRight()));
  }
};
template <> struct BifoldableInstance<PairBrand> {
  template <class F, class G, class B, class A, class C>
  static B bifoldr(F&& f, G&& g, B z, const std::pair<A, C>& p) {
    // The inner call folds the second value into z, and its result, converted to B, becomes the
    // accumulator for f.
    return platform::invoke(f, p.first, B(platform::invoke(g, p.second, std::move(z))));
  }
  template <class F, class G, class A, class C>
  static auto bifoldMap(F&& f, G&& g, const std::pair<A, C>& p) {
    using M = detail::ResultOf<F, A>;
    // A separate statement is needed because the evaluation order of function arguments is
    // unspecified; inside the sappend call g could run first.
    M left(platform::invoke(f, p.first));  // f before g
    return SemigroupInstance<M>::sappend(std::move(left), M(platform::invoke(g, p.second)));
  }
};
template <> struct BifoldableInstance<ConstBrand2> {
  template <class F, class G, class B, class A, class C>
  static B bifoldr(F&& f, G&&, B z, const Const<A, C>& c) { return platform::invoke(f, c.getConst, std::move(z)); }
  // With a single value there is nothing to combine, so neither sappend nor mempty is used and the
  // result of f is returned as it is.
  template <class F, class G, class A, class C>
  static auto bifoldMap(F&& f, G&&, const Const<A, C>& c) { return platform::invoke(f, c.getConst); }
};

template <> struct BitraversableInstance<EitherBrand> {
  template <class F, class G, class A, class C>
  static auto bitraverse(F&& f, G&& g, const Either<A, C>& x) {
    using FB = detail::ResultOf<F, A>;
    using B = ElementType<FB>;
    using D = ElementType<detail::ResultOf<G, C>>;
    using E = Either<B, D>;
    using R = Apply<Brand1<FB>, E>;
    // One effect is present, so fmap is enough and liftA2 is not needed. The applicative is read
    // from the result type of f even when x is a Right, and converting to R gives both returns one
    // type.
    if (x.isLeft()) return R(fmap([](const B& b) { return E::left(b); }, platform::invoke(f, x.fromLeft())));
    return R(fmap([](const D& d) { return E::right(d); }, platform::invoke(g, x.fromRight())));
  }
};
template <> struct BitraversableInstance<PairBrand> {
  template <class F, class G, class A, class C>
  static auto bitraverse(F&& f, G&& g, const std::pair<A, C>& p) {
    // Held in a local so that f is called before g; as two arguments of liftA2 the calls could
    // come in either order.
    auto fb = platform::invoke(f, p.first);  // f before g
    return liftA2([](auto b, auto d) { return std::pair<decltype(b), decltype(d)>{std::move(b), std::move(d)}; },
                  std::move(fb), platform::invoke(g, p.second));
  }
};
template <> struct BitraversableInstance<ConstBrand2> {
  template <class F, class G, class A, class C>
  static auto bitraverse(F&& f, G&&, const Const<A, C>& c) {
    using FB = detail::ResultOf<F, A>;
    using B = ElementType<FB>;
    using D = ElementType<std::invoke_result_t<G&, C>>;
    // The effect comes from f alone. g supplies just the type D through its result type and is not
    // called, so no effect of g appears in the result.
    return fmap([](const B& b) { return Const<B, D>{b}; }, platform::invoke(f, c.getConst));
  }
};

}  // namespace platform
