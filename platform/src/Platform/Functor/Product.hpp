/*
 * Treats two containers with the same element type as one sequence, the elements of first followed
 * by those of second. Each instance runs the platform function on both fields, then rebuilds the
 * pair, threads an accumulator through, or combines two results. The callable is passed on as an
 * lvalue because both fields need it; forwarding it to the first could leave it moved-from for the
 * second.
 */
#pragma once
// The product of two functors (module Data.Functor.Product): functor::Product<F, G, A>, whose
// one constructor `Pair` holds an F a and a G a, with its Functor, Foldable, Traversable, Foldable1 and
// Traversable1 instances (the first field before the second). In namespace
// platform::functor, apart from the monoid wrapper platform::Product.
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Traversable.hpp"

namespace platform::functor {

template <class F, class G>
struct ProductBrand;

template <class F, class G, class A>
struct Product {
  Apply<F, A> first;
  Apply<G, A> second;
  using Brand1 = ProductBrand<F, G>;
  // Memberwise, so first is compared before second and a difference there settles the answer.
  bool operator==(const Product&) const = default;
};
// The constructor `Pair`.
template <class F, class G, class A>
Product<F, G, A> Pair(Apply<F, A> x, Apply<G, A> y) {
  return {std::move(x), std::move(y)};
}

template <class F, class G>
struct ProductBrand {
  template <class A>
  using apply = Product<F, G, A>;
};

}  // namespace platform::functor

namespace platform {
// The instance templates belong to platform, so their specializations are written there and not in
// platform::functor.
template <class F, class G>
struct FunctorInstance<functor::ProductBrand<F, G>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const functor::Product<F, G, A>& x) {
    using B = detail::ResultOf<Fn, A>;
    return functor::Product<F, G, B>{platform::fmap(f, x.first), platform::fmap(f, x.second)};
  }
};
template <class F, class G>
  requires Foldable<F> && Foldable<G>
struct FoldableInstance<functor::ProductBrand<F, G>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const functor::Product<F, G, A>& x) {
    // A right fold starts at the far end, so second is folded first and its result seeds the fold
    // of first. With f(a, acc) = a - acc, z = 0, first {1, 2} and second {3}: 3 - 0 = 3, then 2 -
    // 3 = -1, then 1 - (-1) = 2.
    return platform::foldr(f, platform::foldr(f, std::move(z), x.second), x.first);
  }
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const functor::Product<F, G, A>& x) {
    // The mirror order: with f(acc, a) = acc - a and the same values, ((0 - 1) - 2) - 3 = -6.
    return platform::foldl(f, platform::foldl(f, std::move(z), x.first), x.second);
  }
};
template <class F, class G>
  requires Traversable<F> && Traversable<G>
struct TraversableInstance<functor::ProductBrand<F, G>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const functor::Product<F, G, A>& x) {
    using B = detail::TraverseElem<Fn, A>;
    auto a = platform::traverse(f, x.first);  // the first field's effects first
    auto b = platform::traverse(f, x.second);
    // Both traversals are made before they are combined, so second is traversed even when a
    // already holds a failure.
    return platform::liftA2([](Apply<F, B> u, Apply<G, B> v) { return functor::Product<F, G, B>{std::move(u), std::move(v)}; }, std::move(a), std::move(b));
  }
};
// A semigroup has no unit to stand for an empty field, so both F and G must be non-empty
// structures.
template <class F, class G>
  requires Foldable1<F> && Foldable1<G>
struct Foldable1Instance<functor::ProductBrand<F, G>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const functor::Product<F, G, A>& x) {
    // Computed in its own statement because C++ leaves the evaluation order of function arguments
    // unspecified; this way f sees first before second.
    auto a = platform::foldMap1(f, x.first);
    return sappend(std::move(a), platform::foldMap1(f, x.second));
  }
};
template <class F, class G>
  requires Traversable1<F> && Traversable1<G>
struct Traversable1Instance<functor::ProductBrand<F, G>> {
  template <class Fn, class A>
  static auto traverse1(Fn&& f, const functor::Product<F, G, A>& x) {
    using B = detail::TraverseElem<Fn, A>;
    auto a = platform::traverse1(f, x.first);
    auto b = platform::traverse1(f, x.second);
    // liftF2 needs no pure, so this also works for effects that are only an Apply, such as Const
    // over a semigroup without a unit.
    return platform::liftF2([](Apply<F, B> u, Apply<G, B> v) { return functor::Product<F, G, B>{std::move(u), std::move(v)}; }, std::move(a), std::move(b));
  }
};
}  // namespace platform
