/*
 * Lifts align, zip, unzip, repeat and their index-passing forms to containers built from two other
 * containers. Each struct is picked by its brand, and its requires clause admits it only when the
 * components have the instances it calls. The methods unwrap their arguments, hand the parts to
 * the zipmesh:: functions of the components and wrap what comes back, so lengths, order and
 * laziness are decided by the components. No state is shared between calls. The caller's function
 * travels inside lambdas, by reference where the lambda is used up before the method returns and
 * by copy where a component may keep it.
 */
#pragma once
// The instances of the two functor combinators, built from their components' instances.
// Included by Data/Zipmesh/Internal.hpp.
//
// Product<F, G, A> (the constructor Pair): each operation runs on the two components apart,
// with the caller's function unchanged, and puts the results back side by side. A position's
// index is Either: Left with the first component's index, Right with the second's.
//
// Compose<F, G, A> (an F of G containers): the outer operation runs with a function that runs
// the inner one. Outer positions only one side has keep their inner container whole, each
// element tagged This or That. A position's index is the pair (outer index, inner index).
#include <type_traits>
#include <utility>

#include "Data/These.hpp"
#include "Data/Zipmesh/Internal.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functor/Compose.hpp"
#include "Platform/Functor/Product.hpp"

namespace data::zipmesh {

using platform::functor::Product;
using platform::functor::ProductBrand;
// The index type is read from the align instance even by the zip and repeat instances below, so a
// component used with those must have a ZipmeshWithIndexInstance too, with the same index type.
template <class F> using IndexOf = typename ZipmeshWithIndexInstance<F>::Index;

// ---- Products --------------------------------------------------------------------------------

namespace detail {
template <class F, class G, class X, class Y>
auto makeProduct(X x, Y y) {
  // The element type is read off the first part alone, so the second part must be a G container of
  // that same element type.
  return Product<F, G, Elem<X>>{std::move(x), std::move(y)};
}
// op on the first components and on the second components, side by side.
template <class F, class G, class Op, class P, class Q>
auto eachSide(const Op& op, const P& x, const Q& y) {
  // op meets two different container types, so it must be generic: a lambda with auto parameters,
  // or a function object such as zipmesh::align. The two results may differ in length.
  return makeProduct<F, G>(op(x.first, y.first), op(x.second, y.second));
}
// split on each component, giving the pair of the two left parts and the two right parts.
template <class F, class G, class Split, class P>
auto splitEachSide(const Split& split, const P& t) {
  auto u = split(t.first);
  auto v = split(t.second);
  // Swaps the nesting: u holds both halves of F's container and v both halves of G's, while the
  // result pairs left with left and right with right. With lists, [(1,a)] beside [(2,b)] gives u =
  // ([1],[a]) and v = ([2],[b]), hence [1] beside [2], and [a] beside [b]. Each of the four parts
  // is moved from once.
  return std::pair{makeProduct<F, G>(std::move(u.first), std::move(v.first)), makeProduct<F, G>(std::move(u.second), std::move(v.second))};
}
}  // namespace detail

template <class F, class G>
  requires Zipmesh<F> && Zipmesh<G>
struct ZipmeshInstance<ProductBrand<F, G>> {
  template <class A, class B>
  static auto align(const Product<F, G, A>& x, const Product<F, G, B>& y) {
    return detail::eachSide<F, G>(zipmesh::align, x, y);
  }
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& h, const Product<F, G, A>& x, const Product<F, G, B>& y) {
    // The reference to h lives only as long as the two calls of op. The components receive h
    // itself, not this lambda, so they can copy it if they run it later.
    return detail::eachSide<F, G>([&h](const auto& a, const auto& b) { return zipmesh::alignWith(h, a, b); }, x, y);
  }
};
template <class F, class G>
  requires Align<F> && Align<G>
struct AlignInstance<ProductBrand<F, G>> {
  // Both sides have to be empty: an element on either side would add a position when the result is
  // aligned with another Product.
  template <class A> static Product<F, G, A> nil() { return {zipmesh::nil<F, A>(), zipmesh::nil<G, A>()}; }
};
template <class F, class G>
  requires Unalign<F> && Unalign<G>
struct UnalignInstance<ProductBrand<F, G>> {
  template <class A, class B>
  static auto unalign(const Product<F, G, These<A, B>>& t) {
    return detail::splitEachSide<F, G>(zipmesh::unalign, t);
  }
};
template <class F, class G>
  requires Zip<F> && Zip<G>
struct ZipInstance<ProductBrand<F, G>> {
  template <class A, class B>
  static auto zip(const Product<F, G, A>& x, const Product<F, G, B>& y) {
    return detail::eachSide<F, G>(zipmesh::zip, x, y);
  }
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& h, const Product<F, G, A>& x, const Product<F, G, B>& y) {
    // Each side is cut to its own common length. First sides of lengths 2 and 3 with second sides
    // of lengths 5 and 1 give a result with sides of lengths 2 and 1.
    return detail::eachSide<F, G>([&h](const auto& a, const auto& b) { return zipmesh::zipWith(h, a, b); }, x, y);
  }
};
template <class F, class G>
  requires Repeat<F> && Repeat<G>
struct RepeatInstance<ProductBrand<F, G>> {
  template <class A> static Product<F, G, A> repeat(const A& a) { return {zipmesh::repeat<F>(a), zipmesh::repeat<G>(a)}; }
};
template <class F, class G>
  requires Unzip<F> && Unzip<G>
struct UnzipInstance<ProductBrand<F, G>> {
  template <class A, class B>
  static auto unzip(const Product<F, G, std::pair<A, B>>& t) {
    return detail::splitEachSide<F, G>(zipmesh::unzip, t);
  }
};
template <class F, class G>
  requires ZipmeshWithIndex<F> && ZipmeshWithIndex<G>
struct ZipmeshWithIndexInstance<ProductBrand<F, G>> {
  using Index = platform::Either<IndexOf<F>, IndexOf<G>>;
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& h, const Product<F, G, A>& x, const Product<F, G, B>& y) {
    using T = These<A, B>;
    // With lists [a] beside [b, c] aligned to an equal shape, h sees the indices Left 0, Right 0
    // and Right 1, so equal component indices stay apart. Both wrappers copy h, since a component
    // with lazy positions may call its wrapper after this method has returned.
    return detail::makeProduct<F, G>(
        zipmesh::ialignWith([h](const IndexOf<F>& i, const T& t) { return platform::invoke(h, Index::left(i), t); }, x.first, y.first),
        zipmesh::ialignWith([h](const IndexOf<G>& j, const T& t) { return platform::invoke(h, Index::right(j), t); }, x.second, y.second));
  }
};
template <class F, class G>
  requires ZipWithIndex<F> && ZipWithIndex<G>
struct ZipWithIndexInstance<ProductBrand<F, G>> {
  using Index = platform::Either<IndexOf<F>, IndexOf<G>>;
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& h, const Product<F, G, A>& x, const Product<F, G, B>& y) {
    // The same tagging as in ialignWith, but h takes the two elements as separate arguments,
    // because a zipped position has both.
    return detail::makeProduct<F, G>(
        zipmesh::izipWith([h](const IndexOf<F>& i, const A& a, const B& b) { return platform::invoke(h, Index::left(i), a, b); }, x.first, y.first),
        zipmesh::izipWith([h](const IndexOf<G>& j, const A& a, const B& b) { return platform::invoke(h, Index::right(j), a, b); }, x.second,
                          y.second));
  }
};
template <class F, class G>
  requires RepeatWithIndex<F> && RepeatWithIndex<G>
struct RepeatWithIndexInstance<ProductBrand<F, G>> {
  using Index = platform::Either<IndexOf<F>, IndexOf<G>>;
  // Each side keeps its own copy of h, so an unbounded side may call it later.
  template <class Fn>
  static auto irepeat(const Fn& h) {
    // The brands F and G are spelled out because an index function alone does not tell which
    // container to build.
    return detail::makeProduct<F, G>(zipmesh::irepeat<F>([h](const IndexOf<F>& i) { return platform::invoke(h, Index::left(i)); }),
                                     zipmesh::irepeat<G>([h](const IndexOf<G>& j) { return platform::invoke(h, Index::right(j)); }));
  }
};

// ---- Compositions ----------------------------------------------------------------------------

using platform::Compose;
using platform::ComposeBrand;

namespace detail {
template <class F, class G, class X>
auto makeCompose(X x) {
  // Two steps of Elem are needed: the outer container's element is an inner container, and that
  // one's element is the element type of the composition.
  return Compose<F, G, Elem<Elem<X>>>{std::move(x)};
}
// imap over an inner container through its own index-passing align with itself: f(j, x) at
// every position j.
template <class Fn, class GA>
auto imapBySelfAlign(const Fn& f, const GA& g) {
  using A = Elem<GA>;
  // Under a lawful align, g against itself has both halves at every position, so thesePtr() is not
  // null and here equals there. This gives an indexed map while asking no more of G than
  // ZipmeshWithIndex: for ["p","q"] it calls f(0,"p") and f(1,"q"). f is copied for inner
  // containers that run it late.
  return zipmesh::ialignWith([f](const auto& j, const These<A, A>& t) { return platform::invoke(f, j, t.thesePtr()->here); }, g, g);
}
}  // namespace detail

template <class F, class G>
  requires Zipmesh<F> && Zipmesh<G>
struct ZipmeshInstance<ComposeBrand<F, G>> {
  // The caller's functions are copied into the outer step: an outer container with lazy
  // positions (a lazy list) runs it later.
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& h, const Compose<F, G, A>& x, const Compose<F, G, B>& y) {
    using GA = platform::Apply<G, A>;
    using GB = platform::Apply<G, B>;
    using C = std::decay_t<std::invoke_result_t<const Fn&, These<A, B>>>;
    using GC = platform::Apply<G, C>;
    // k turns one outer position into one inner container. For [[1,2],[3]] and [[a]], outer
    // position 0 brings both inner lists and yields h(These 1 a), h(This 2), while position 1 has
    // only [3] and yields h(This 3). The return type is written out so that the fmap and alignWith
    // branches agree on one type.
    auto k = [h](const These<GA, GB>& t) -> GC {
      // h knows nothing of inner containers, so an unmatched one is tagged element by element. Its
      // shape stays as it is.
      if (auto p = t.thisPtr()) return platform::fmap([h](const A& a) { return platform::invoke(h, These<A, B>(This<A>{a})); }, p->here);
      if (auto p = t.thatPtr()) return platform::fmap([h](const B& b) { return platform::invoke(h, These<A, B>(That<B>{b})); }, p->there);
      // Neither This nor That is left here, so thesePtr() cannot be null.
      return zipmesh::alignWith(h, t.thesePtr()->here, t.thesePtr()->there);
    };
    return Compose<F, G, C>{zipmesh::alignWith(k, x.getCompose, y.getCompose)};
  }
};
// G needs no empty container of its own, only Zipmesh, because an empty outer container holds no
// inner one.
template <class F, class G>
  requires Align<F> && Zipmesh<G>
struct AlignInstance<ComposeBrand<F, G>> {
  template <class A> static Compose<F, G, A> nil() { return {zipmesh::nil<F, platform::Apply<G, A>>()}; }
};
template <class F, class G>
  requires Zip<F> && Zip<G>
struct ZipInstance<ComposeBrand<F, G>> {
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& h, const Compose<F, G, A>& x, const Compose<F, G, B>& y) {
    using GA = platform::Apply<G, A>;
    using GB = platform::Apply<G, B>;
    // Trimming happens at both levels: [[1,2],[3]] with [[a]] leaves only h(1,a), as the outer zip
    // drops [3] and the inner zip drops 2.
    return detail::makeCompose<F, G>(
        zipmesh::zipWith([h](const GA& ga, const GB& gb) { return zipmesh::zipWith(h, ga, gb); }, x.getCompose, y.getCompose));
  }
};
template <class F, class G>
  requires Repeat<F> && Repeat<G>
struct RepeatInstance<ComposeBrand<F, G>> {
  // One inner container, shared by every outer position.
  template <class A> static Compose<F, G, A> repeat(const A& a) { return {zipmesh::repeat<F>(zipmesh::repeat<G>(a))}; }
};
template <class F, class G>
  requires Unzip<F> && Unzip<G>
struct UnzipInstance<ComposeBrand<F, G>> {
  template <class Fn, class C>
  static auto unzipWith(const Fn& h, const Compose<F, G, C>& x) {
    using GC = platform::Apply<G, C>;
    // The inner unzipWith returns a pair of inner containers, which is just what the outer
    // unzipWith expects from its function. So t.first is the outer container of all left inner
    // ones, and t.second that of all right inner ones, both with the shape of x.
    auto t = zipmesh::unzipWith([h](const GC& gc) { return zipmesh::unzipWith(h, gc); }, x.getCompose);
    return std::pair{detail::makeCompose<F, G>(std::move(t.first)), detail::makeCompose<F, G>(std::move(t.second))};
  }
};
template <class F, class G>
  requires ZipmeshWithIndex<F> && ZipmeshWithIndex<G>
struct ZipmeshWithIndexInstance<ComposeBrand<F, G>> {
  using Index = std::pair<IndexOf<F>, IndexOf<G>>;
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& h, const Compose<F, G, A>& x, const Compose<F, G, B>& y) {
    using I = IndexOf<F>;
    using J = IndexOf<G>;
    using GA = platform::Apply<G, A>;
    using GB = platform::Apply<G, B>;
    using T = These<A, B>;
    using C = std::decay_t<std::invoke_result_t<const Fn&, const Index&, T>>;
    using GC = platform::Apply<G, C>;
    // For [[1],[2,3]] and [[a]], h is called with ({0,0}, These 1 a), ({1,0}, This 2) and ({1,1},
    // This 3). The inner lambdas copy i as well as h: i refers to an argument of this call, and a
    // lazy inner container may run them after the call has ended.
    auto k = [h](const I& i, const These<GA, GB>& t) -> GC {
      // Plain fmap would not do for an unmatched inner container, since it gives no inner position
      // j to build the index from.
      if (auto p = t.thisPtr())
        return detail::imapBySelfAlign([h, i](const J& j, const A& a) { return platform::invoke(h, Index{i, j}, T(This<A>{a})); }, p->here);
      if (auto p = t.thatPtr())
        return detail::imapBySelfAlign([h, i](const J& j, const B& b) { return platform::invoke(h, Index{i, j}, T(That<B>{b})); }, p->there);
      // Both sides have an inner container here, so the inner align itself decides between This,
      // That and These at each j.
      return zipmesh::ialignWith([h, i](const J& j, const T& u) { return platform::invoke(h, Index{i, j}, u); }, t.thesePtr()->here,
                                 t.thesePtr()->there);
    };
    return Compose<F, G, C>{zipmesh::ialignWith(k, x.getCompose, y.getCompose)};
  }
};
template <class F, class G>
  requires ZipWithIndex<F> && ZipWithIndex<G>
struct ZipWithIndexInstance<ComposeBrand<F, G>> {
  using Index = std::pair<IndexOf<F>, IndexOf<G>>;
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& h, const Compose<F, G, A>& x, const Compose<F, G, B>& y) {
    using I = IndexOf<F>;
    using J = IndexOf<G>;
    using GA = platform::Apply<G, A>;
    using GB = platform::Apply<G, B>;
    // Only outer positions common to both sides reach k, and izipWith then limits j to the common
    // inner positions, so h needs no These.
    auto k = [h](const I& i, const GA& ga, const GB& gb) {
      return zipmesh::izipWith([h, i](const J& j, const A& a, const B& b) { return platform::invoke(h, Index{i, j}, a, b); }, ga, gb);
    };
    return detail::makeCompose<F, G>(zipmesh::izipWith(k, x.getCompose, y.getCompose));
  }
};
template <class F, class G>
  requires RepeatWithIndex<F> && RepeatWithIndex<G>
struct RepeatWithIndexInstance<ComposeBrand<F, G>> {
  using Index = std::pair<IndexOf<F>, IndexOf<G>>;
  template <class Fn>
  static auto irepeat(const Fn& h) {
    using I = IndexOf<F>;
    using J = IndexOf<G>;
    // The inner container is built anew for each i, unlike in plain repeat, because its elements
    // depend on the outer index.
    return detail::makeCompose<F, G>(zipmesh::irepeat<F>([h](const I& i) {
      // i is copied into the innermost function, which an unbounded inner container may call long
      // after the outer step is over.
      return zipmesh::irepeat<G>([h, i](const J& j) { return platform::invoke(h, Index{i, j}); });
    }));
  }
};

}  // namespace data::zipmesh
