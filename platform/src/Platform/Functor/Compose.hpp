/*
 * Treats two stacked container types as one for mapping, folding and traversing. Each operation
 * runs the outer type's version with a lambda that runs the inner type's version, so the caller's
 * function only meets the innermost elements. Mapping and traversing wrap their result in a
 * Compose again, while the folds return the bare accumulated value.
 */
#pragma once
// The composition of two functors, Compose<F, G, A> holding an F of G of A (module
// Data.Functor.Compose), with its Functor, Foldable, Traversable, Foldable1 and Traversable1
// instances (each inner container in the outer container's order).
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Traversable.hpp"

namespace platform {

// Declared ahead because Compose names this brand as its Brand1, while the brand's apply names
// Compose.
template <class F, class G>
struct ComposeBrand;

template <class F, class G, class A>
struct Compose {
  Apply<F, Apply<G, A>> getCompose;
  using Brand1 = ComposeBrand<F, G>;
  bool operator==(const Compose&) const = default;
};

template <class F, class G>
struct ComposeBrand {
  template <class A>
  using apply = Compose<F, G, A>;
};

template <class F, class G>
struct FunctorInstance<ComposeBrand<F, G>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Compose<F, G, A>& x) {
    using B = detail::ResultOf<Fn, A>;
    return Compose<F, G, B>{platform::fmap([&f](const Apply<G, A>& ga) { return platform::fmap(f, ga); }, x.getCompose)};
  }
};

template <class F, class G>
  requires Foldable<F> && Foldable<G>
struct FoldableInstance<ComposeBrand<F, G>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Compose<F, G, A>& x) {
    // The result of one inner fold starts the next, from the right: for vectors [[1, 2], [3]] this
    // gives f(1, f(2, f(3, z))).
    return platform::foldr([&f](const Apply<G, A>& ga, B acc) { return platform::foldr(f, std::move(acc), ga); }, std::move(z), x.getCompose);
  }
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const Compose<F, G, A>& x) {
    // The same chaining from the left: [[1, 2], [3]] gives f(f(f(z, 1), 2), 3).
    return platform::foldl([&f](B acc, const Apply<G, A>& ga) { return platform::foldl(f, std::move(acc), ga); }, std::move(z), x.getCompose);
  }
};
template <class F, class G>
  requires Traversable<F> && Traversable<G>
struct TraversableInstance<ComposeBrand<F, G>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Compose<F, G, A>& x) {
    using B = detail::TraverseElem<Fn, A>;
    // Each inner traversal yields an effect holding a G of B; the outer one combines them into one
    // effect holding an F of those, and fmap adds the Compose wrapper inside that effect.
    return platform::fmap([](Apply<F, Apply<G, B>> y) { return Compose<F, G, B>{std::move(y)}; },
                          platform::traverse([&f](const Apply<G, A>& ga) { return platform::traverse(f, ga); }, x.getCompose));
  }
};
template <class F, class G>
  requires Foldable1<F> && Foldable1<G>
struct Foldable1Instance<ComposeBrand<F, G>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const Compose<F, G, A>& x) {
    // Both layers are non-empty by constraint, so no starting value is needed.
    return platform::foldMap1([&f](const Apply<G, A>& ga) { return platform::foldMap1(f, ga); }, x.getCompose);
  }
};
template <class F, class G>
  requires Traversable1<F> && Traversable1<G>
struct Traversable1Instance<ComposeBrand<F, G>> {
  template <class Fn, class A>
  static auto traverse1(Fn&& f, const Compose<F, G, A>& x) {
    using B = detail::TraverseElem<Fn, A>;
    return platform::fmap([](Apply<F, Apply<G, B>> y) { return Compose<F, G, B>{std::move(y)}; },
                          platform::traverse1([&f](const Apply<G, A>& ga) { return platform::traverse1(f, ga); }, x.getCompose));
  }
};

}  // namespace platform
