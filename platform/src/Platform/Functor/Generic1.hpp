/*
 * Maps, folds and traverses a generic representation by recursion over its type: a composite block
 * hands the caller's function to the instances of the blocks or functors inside it, Par1 applies
 * it to an element, and blocks without elements skip it. Brand1Of turns a representation's type
 * into a brand, and the brand selects the instance. ElementOf supplies the element type that
 * traverse, foldMap1 and traverse1 name explicitly to walk, fold1 and walk1. The input is read
 * through a const reference and a new representation is built; no state outlives a call. The
 * caller's function is passed down as an lvalue, because one call may use it many times.
 */
#pragma once
// The one-argument generic representation blocks (Platform/Generic.hpp) as functors: a brand per
// block, found from a representation value through Brand1Of, with the element type taken from
// the leaves that mention it, and the blocks' Functor, Foldable and Traversable instances, with
// Foldable1 and Traversable1 for the blocks that always hold an element (Par1, V1, and Rec1,
// the metadata blocks, products and sums over such blocks).
//
//   Par1Brand            Par1<A>                   the element itself
//   U1Brand, V1Brand     U1, V1                    no element
//   K1Brand<X>           K1<X>                     a constant, no element
//   Rec1Brand<G>         Rec1<G, A>                a G a
//   M1Brand<N, M, F>     N<M, Apply<F, A>>         S1, C1 and D1 (N) around F's block
//   ProductBrand1<F, G>  Product<F a, G a>         both, the first first
//   SumBrand1<F, G>      Sum<F a, G a>             one of them
//   Comp1Brand<G, R>     Comp1<G, R a>             a G of what the block R carries
//
// Blocks without an element (U1, V1, K1) are Functors and Foldable; their traversals run inside
// the blocks that hold them (`walk<A>`, the element type named by the enclosing block), since
// `pure` of the caller's applicative cannot be named from a value that does not carry A. In the
// same way the non-empty folds and traversals of a block run as `fold1<A>` and `walk1<A>`.
//
//   using R = platform::Rep1Of<MyBrand, int>;
//   platform::fmap([](int x) { return x + 1; }, platform::generic::from1<MyBrand>(v));
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Generic.hpp"
#include "Platform/Traversable.hpp"

namespace platform::generic {
// The value a leaf carries, taken out of it.
template <class L> typename L::carried carry(L l) { return std::move(leafValue(l)); }

// A brand is a block type with its element type left open, and apply fills it in. Nested brands
// fill in together: M1Brand<S1, M, Par1Brand> applied to int is S1<M, Par1<int>>.
struct Par1Brand { template <class A> using apply = Par1<A>; };
struct U1Brand { template <class A> using apply = U1; };
struct V1Brand { template <class A> using apply = V1; };
// The argument A is ignored, so a constant keeps its type X whatever the element type becomes.
template <class X> struct K1Brand { template <class A> using apply = K1<X>; };
template <class G> struct Rec1Brand { template <class A> using apply = Rec1<G, A>; };
// M is kept as it is and A goes to F alone, so changing the element type leaves the metadata type
// untouched. N is a parameter so that one brand, and one instance per operation, serves S1, C1 and
// D1.
template <template <class, class> class N, class M, class F> struct M1Brand { template <class A> using apply = N<M, Apply<F, A>>; };
template <class F, class G> struct ProductBrand1 { template <class A> using apply = Product<Apply<F, A>, Apply<G, A>>; };
template <class F, class G> struct SumBrand1 { template <class A> using apply = Sum<Apply<F, A>, Apply<G, A>>; };
// The second argument of Comp1 is the inner block Apply<R, A>, not the plain value stored inside
// G; the instances below convert between the two with R{c} and carry.
template <class G, class R> struct Comp1Brand { template <class A> using apply = Comp1<G, Apply<R, A>>; };
}  // namespace platform::generic

namespace platform {
// Matches when both arguments are the same type. ElementOf below accepts a second argument of any
// type, so it can name an element where this gives no brand.
template <class A> struct Brand1Of<generic::Par1<A, A>> { using type = generic::Par1Brand; };
template <> struct Brand1Of<generic::U1> { using type = generic::U1Brand; };
template <> struct Brand1Of<generic::V1> { using type = generic::V1Brand; };
template <class X> struct Brand1Of<generic::K1<X>> { using type = generic::K1Brand<X>; };
// The third argument has to be exactly Apply<G, A>, which ties the stored type to G and A; both
// can then be read back from the block's type.
template <class G, class A> struct Brand1Of<generic::Rec1<G, A, Apply<G, A>>> { using type = generic::Rec1Brand<G>; };
// G holds what R carries, so the third argument is checked against R::carried. R's own brand is
// stored in place of R, which lets a later apply change the element type deep inside: Comp1<G,
// Par1<int>> yields Comp1Brand<G, Par1Brand>.
template <class G, class R>
  requires HasBrand1<R>
struct Brand1Of<generic::Comp1<G, R, Apply<G, typename R::carried>>> { using type = generic::Comp1Brand<G, Brand1<R>>; };
// The brand is found from the inside out. If F has no brand the constraint fails and the wrapper
// gets none from here either, so an unsupported block shows up as a missing brand and not as an
// error inside an instance.
template <class M, class F> requires HasBrand1<F> struct Brand1Of<generic::S1<M, F>> { using type = generic::M1Brand<generic::S1, M, Brand1<F>>; };
template <class M, class F> requires HasBrand1<F> struct Brand1Of<generic::C1<M, F>> { using type = generic::M1Brand<generic::C1, M, Brand1<F>>; };
template <class M, class F> requires HasBrand1<F> struct Brand1Of<generic::D1<M, F>> { using type = generic::M1Brand<generic::D1, M, Brand1<F>>; };
// Both sides need a brand, even one without elements; U1Brand and K1Brand exist so that such
// fields do not stop the whole product from having one.
template <class L, class R>
  requires HasBrand1<L> && HasBrand1<R>
struct Brand1Of<generic::Product<L, R>> { using type = generic::ProductBrand1<Brand1<L>, Brand1<R>>; };
template <class L, class R>
  requires HasBrand1<L> && HasBrand1<R>
struct Brand1Of<generic::Sum<L, R>> { using type = generic::SumBrand1<Brand1<L>, Brand1<R>>; };

namespace generic::detail {
// Tests for the nested type without a hard error, so it can choose between specializations. K1
// fails it because its ElementOf below is empty.
template <class T> concept HasElement = requires { typename ElementOf<T>::type; };
// With an element on neither side there is no type member, and an enclosing block's HasElement is
// false in turn.
template <class L, class R> struct EitherElement {};
// The left side wins when both have an element; the two types are not compared, so a product or
// sum is expected to use one element type throughout.
template <class L, class R> requires HasElement<L> struct EitherElement<L, R> { using type = typename ElementOf<L>::type; };
// The negated test keeps this from matching together with the specialization above, which would be
// ambiguous when both sides have an element. For Product<K1<int>, Par1<char>> the left has none,
// so the element is char and not int.
template <class L, class R> requires(!HasElement<L> && HasElement<R>) struct EitherElement<L, R> { using type = typename ElementOf<R>::type; };
}  // namespace generic::detail
template <class A, class S> struct ElementOf<generic::Par1<A, S>> { using type = A; };
template <class X> struct ElementOf<generic::K1<X>> {};
template <class G, class A, class S> struct ElementOf<generic::Rec1<G, A, S>> { using type = A; };
// The element comes from the inner block R, not from what G holds directly: for a G of G2 a it is
// a, not G2 a.
template <class G, class R, class S> struct ElementOf<generic::Comp1<G, R, S>> : ElementOf<R> {};
template <class M, class F> struct ElementOf<generic::S1<M, F>> : ElementOf<F> {};
template <class M, class F> struct ElementOf<generic::C1<M, F>> : ElementOf<F> {};
template <class M, class F> struct ElementOf<generic::D1<M, F>> : ElementOf<F> {};
template <class L, class R> struct ElementOf<generic::Product<L, R>> : generic::detail::EitherElement<L, R> {};
template <class L, class R> struct ElementOf<generic::Sum<L, R>> : generic::detail::EitherElement<L, R> {};

// ---- Functor ------------------------------------------------------------------------------------
template <> struct FunctorInstance<generic::Par1Brand> {
  // The result type comes from what f returns, so the element type may change here, and the
  // enclosing blocks compute their own new types from it.
  template <class Fn, class A> static auto fmap(Fn&& f, const generic::Par1<A>& x) {
    return generic::Par1<detail::ResultOf<Fn, A>>{platform::invoke(f, x.unPar1)};
  }
};
// The blocks without an element give their value back.
template <> struct FunctorInstance<generic::U1Brand> {
  template <class Fn> static generic::U1 fmap(Fn&&, const generic::U1& x) { return x; }
};
template <> struct FunctorInstance<generic::V1Brand> {
  template <class Fn> static generic::V1 fmap(Fn&&, const generic::V1& x) { return x; }
};
template <class X> struct FunctorInstance<generic::K1Brand<X>> {
  // f is neither called nor examined, so X stays as it is even when it happens to be the same type
  // as the element.
  template <class Fn> static generic::K1<X> fmap(Fn&&, const generic::K1<X>& x) { return x; }
};
template <class G> struct FunctorInstance<generic::Rec1Brand<G>> {
  // The step out of the representation: G is an ordinary functor, and its own fmap does the
  // mapping before the result is wrapped again.
  template <class Fn, class A> static auto fmap(Fn&& f, const generic::Rec1<G, A>& x) {
    return generic::Rec1<G, detail::ResultOf<Fn, A>>{FunctorInstance<G>::fmap(f, x.unRec1)};
  }
};
template <template <class, class> class N, class M, class F> struct FunctorInstance<generic::M1Brand<N, M, F>> {
  // X is deduced from the value and Y from the mapped inner block, so the wrapper needs no
  // knowledge of either. The decltype is unevaluated, and the inner map runs once, in the return.
  template <class Fn, class X> static auto fmap(Fn&& f, const N<M, X>& x) {
    using Y = decltype(FunctorInstance<F>::fmap(f, x.unM1));
    return N<M, Y>{FunctorInstance<F>::fmap(f, x.unM1)};
  }
};
template <class F, class G> struct FunctorInstance<generic::ProductBrand1<F, G>> {
  template <class Fn, class L, class R> static auto fmap(Fn&& f, const generic::Product<L, R>& x) {
    using L2 = decltype(FunctorInstance<F>::fmap(f, x.first));
    using R2 = decltype(FunctorInstance<G>::fmap(f, x.second));
    // Braces evaluate their items from left to right, so a stateful f sees the elements of first
    // before those of second; a parenthesized call would not promise that. Forwarding f here could
    // leave it moved-from for the second field.
    return generic::Product<L2, R2>{FunctorInstance<F>::fmap(f, x.first), FunctorInstance<G>::fmap(f, x.second)};
  }
};
template <class F, class G> struct FunctorInstance<generic::SumBrand1<F, G>> {
  // The result type names both mapped alternatives although the value holds one, so the absent
  // side is typed through declval and never evaluated.
  template <class Fn, class L, class R> static auto fmap(Fn&& f, const generic::Sum<L, R>& x) {
    using S = generic::Sum<decltype(FunctorInstance<F>::fmap(f, std::declval<const L&>())), decltype(FunctorInstance<G>::fmap(f, std::declval<const R&>()))>;
    // The alternative is taken by index, not by type, so this also works when L and R are the same
    // type, and the result stays on the side it came from.
    if (x.isLeft()) return S::left(FunctorInstance<F>::fmap(f, std::get<0>(x.value)));
    return S::right(FunctorInstance<G>::fmap(f, std::get<1>(x.value)));
  }
};
// A composition: each carried inner value taken as R's block, mapped, and carried again.
template <class G, class RB> struct FunctorInstance<generic::Comp1Brand<G, RB>> {
  // Works through two layers: G's fmap visits the carried values, each is wrapped as R so that
  // RB's instance applies, and carry unwraps the result so that G again holds plain values. With R
  // = Par1<int> and f adding 1, a G holding 1 and 2 becomes a G holding 2 and 3.
  template <class Fn, class R> static auto fmap(Fn&& f, const generic::Comp1<G, R>& x) {
    using R2 = decltype(FunctorInstance<RB>::fmap(f, std::declval<const R&>()));
    return generic::Comp1<G, R2>{FunctorInstance<G>::fmap(
        [&f](const typename R::carried& c) { return generic::carry(FunctorInstance<RB>::fmap(f, R{c})); },
        x.unComp1)};
  }
};

// ---- Foldable -----------------------------------------------------------------------------------
template <> struct FoldableInstance<generic::Par1Brand> {
  // The element is the first argument of f and the accumulator the second; the other folds rely on
  // this order.
  template <class Fn, class B, class A> static B foldr(Fn&& f, B z, const generic::Par1<A>& x) { return platform::invoke(f, x.unPar1, std::move(z)); }
};
template <> struct FoldableInstance<generic::U1Brand> {
  // With no element the accumulator passes through unchanged, so in a product this field adds
  // nothing to the fold.
  template <class Fn, class B> static B foldr(Fn&&, B z, const generic::U1&) { return z; }
};
template <> struct FoldableInstance<generic::V1Brand> {
  template <class Fn, class B> static B foldr(Fn&&, B z, const generic::V1&) { return z; }
};
template <class X> struct FoldableInstance<generic::K1Brand<X>> {
  template <class Fn, class B> static B foldr(Fn&&, B z, const generic::K1<X>&) { return z; }
};
template <class G> struct FoldableInstance<generic::Rec1Brand<G>> {
  template <class Fn, class B, class A> static B foldr(Fn&& f, B z, const generic::Rec1<G, A>& x) {
    // The cast pins the accumulator to B even if G's foldr returns another type convertible to it,
    // so nested folds agree on one type.
    return B(FoldableInstance<G>::foldr(f, std::move(z), x.unRec1));
  }
};
template <template <class, class> class N, class M, class F> struct FoldableInstance<generic::M1Brand<N, M, F>> {
  template <class Fn, class B, class X> static B foldr(Fn&& f, B z, const N<M, X>& x) { return B(FoldableInstance<F>::foldr(f, std::move(z), x.unM1)); }
};
template <class F, class G> struct FoldableInstance<generic::ProductBrand1<F, G>> {
  template <class Fn, class B, class L, class R> static B foldr(Fn&& f, B z, const generic::Product<L, R>& x) {
    // A right fold takes second first, and its result seeds the fold of first. For elements 1 and
    // 2, z = 0 and f(x, acc) = x - acc, second gives 2 - 0 = 2 and first gives 1 - 2 = -1.
    return B(FoldableInstance<F>::foldr(f, B(FoldableInstance<G>::foldr(f, std::move(z), x.second)), x.first));
  }
};
template <class F, class G> struct FoldableInstance<generic::SumBrand1<F, G>> {
  // Folds the side that is held; the other contributes nothing, not even a call of f.
  template <class Fn, class B, class L, class R> static B foldr(Fn&& f, B z, const generic::Sum<L, R>& x) {
    if (x.isLeft()) return B(FoldableInstance<F>::foldr(f, std::move(z), std::get<0>(x.value)));
    return B(FoldableInstance<G>::foldr(f, std::move(z), std::get<1>(x.value)));
  }
};
template <class G, class RB> struct FoldableInstance<generic::Comp1Brand<G, RB>> {
  template <class Fn, class B, class R> static B foldr(Fn&& f, B z, const generic::Comp1<G, R>& x) {
    // The outer fold hands over one carried value at a time, and the inner fold runs through it
    // starting from the accumulator so far. If G holds the groups (1, 2) and (3), a right fold
    // meets 3, then 2, then 1, as if the groups were one sequence.
    return B(FoldableInstance<G>::foldr([&f](const typename R::carried& c, B acc) { return B(FoldableInstance<RB>::foldr(f, std::move(acc), R{c})); },
                                        std::move(z), x.unComp1));
  }
};

// ---- Traversable --------------------------------------------------------------------------------
// walk<A>(f, x): the traversal with the element type named; traverse(f, x) names it from x.
namespace generic::detail {
// Gives a block its public traverse from its walk. Self is still incomplete when it names this
// base, which works because its members are looked up when traverse is instantiated, not in the
// base clause.
template <class Self>
struct TraverseByWalk {
  // The constraint leaves out values whose type names no element, such as a bare U1. Inside a
  // larger block those are reached through walk, which gets the type from above.
  template <class Fn, class T>
    requires HasElement<T>
  static auto traverse(Fn&& f, const T& x) {
    return Self::template walk<ElementType<T>>(f, x);
  }
};
// The brand of the applicative that f returns when given an A. Blocks without elements need it to
// choose the right pure, and sums to name their result type.
template <class A, class Fn> using App = ::platform::detail::TraverseBrand<Fn, A>;
// The element type inside what f returns, that is, the B of the rebuilt representation.
template <class A, class Fn> using Out = ::platform::detail::TraverseElem<Fn, A>;
}  // namespace generic::detail

template <> struct TraversableInstance<generic::Par1Brand> : generic::detail::TraverseByWalk<TraversableInstance<generic::Par1Brand>> {
  template <class A, class Fn> static auto walk(Fn& f, const generic::Par1<A>& x) {
    using B = generic::detail::Out<A, Fn>;
    // f is called once, and its effect is the effect of the whole block; the fmap just puts the
    // wrapper back around the result.
    return platform::fmap([](B b) { return generic::Par1<B>{std::move(b)}; }, platform::invoke(f, x.unPar1));
  }
};
template <> struct TraversableInstance<generic::U1Brand> : generic::detail::TraverseByWalk<TraversableInstance<generic::U1Brand>> {
  // f is not called; its type together with A settles which applicative the unchanged value is
  // lifted into.
  template <class A, class Fn> static auto walk(Fn&, const generic::U1& x) { return pure<generic::detail::App<A, Fn>>(x); }
};
template <> struct TraversableInstance<generic::V1Brand> : generic::detail::TraverseByWalk<TraversableInstance<generic::V1Brand>> {
  template <class A, class Fn> static auto walk(Fn&, const generic::V1& x) { return pure<generic::detail::App<A, Fn>>(x); }
};
template <class X> struct TraversableInstance<generic::K1Brand<X>> : generic::detail::TraverseByWalk<TraversableInstance<generic::K1Brand<X>>> {
  template <class A, class Fn> static auto walk(Fn&, const generic::K1<X>& x) { return pure<generic::detail::App<A, Fn>>(x); }
};
template <class G> struct TraversableInstance<generic::Rec1Brand<G>> : generic::detail::TraverseByWalk<TraversableInstance<generic::Rec1Brand<G>>> {
  template <class A, class Fn> static auto walk(Fn& f, const generic::Rec1<G, A>& x) {
    using B = generic::detail::Out<A, Fn>;
    // Calls traverse and not walk, because G is an ordinary functor that takes the element type
    // from its own value. The lambda states its parameter type as Apply<G, B>, so G's traversal
    // has to produce that or something convertible to it.
    return platform::fmap([](Apply<G, B> y) { return generic::Rec1<G, B>{std::move(y)}; }, TraversableInstance<G>::traverse(f, x.unRec1));
  }
};
template <template <class, class> class N, class M, class F>
struct TraversableInstance<generic::M1Brand<N, M, F>> : generic::detail::TraverseByWalk<TraversableInstance<generic::M1Brand<N, M, F>>> {
  template <class A, class Fn, class X> static auto walk(Fn& f, const N<M, X>& x) {
    using B = generic::detail::Out<A, Fn>;
    // Uses walk<A> and not traverse: F may be a block such as U1, for which traverse would be
    // rejected because its value names no element.
    return platform::fmap([](Apply<F, B> y) { return N<M, Apply<F, B>>{std::move(y)}; }, TraversableInstance<F>::template walk<A>(f, x.unM1));
  }
};
template <class F, class G>
struct TraversableInstance<generic::ProductBrand1<F, G>> : generic::detail::TraverseByWalk<TraversableInstance<generic::ProductBrand1<F, G>>> {
  template <class A, class Fn, class L, class R> static auto walk(Fn& f, const generic::Product<L, R>& x) {
    using B = generic::detail::Out<A, Fn>;
    // A is passed to both sides, so a field without elements still yields a value in the same
    // applicative as its neighbour, and liftA2 can join them. In a product of K1 and Par1, K1
    // contributes a pure value and Par1 the effect of f.
    return platform::liftA2([](Apply<F, B> l, Apply<G, B> r) { return generic::Product<Apply<F, B>, Apply<G, B>>{std::move(l), std::move(r)}; },
                            TraversableInstance<F>::template walk<A>(f, x.first), TraversableInstance<G>::template walk<A>(f, x.second));
  }
};
template <class F, class G>
struct TraversableInstance<generic::SumBrand1<F, G>> : generic::detail::TraverseByWalk<TraversableInstance<generic::SumBrand1<F, G>>> {
  // The two fmap calls may return different types, while a function with deduced return type needs
  // one; both branches are therefore converted to Res.
  template <class A, class Fn, class L, class R> static auto walk(Fn& f, const generic::Sum<L, R>& x) {
    using B = generic::detail::Out<A, Fn>;
    using S = generic::Sum<Apply<F, B>, Apply<G, B>>;
    using Res = Apply<generic::detail::App<A, Fn>, S>;
    if (x.isLeft()) return Res(platform::fmap([](Apply<F, B> l) { return S::left(std::move(l)); }, TraversableInstance<F>::template walk<A>(f, std::get<0>(x.value))));
    return Res(platform::fmap([](Apply<G, B> r) { return S::right(std::move(r)); }, TraversableInstance<G>::template walk<A>(f, std::get<1>(x.value))));
  }
};
template <class G, class RB>
struct TraversableInstance<generic::Comp1Brand<G, RB>> : generic::detail::TraverseByWalk<TraversableInstance<generic::Comp1Brand<G, RB>>> {
  template <class A, class Fn, class R> static auto walk(Fn& f, const generic::Comp1<G, R>& x) {
    using B = generic::detail::Out<A, Fn>;
    using R2 = Apply<RB, B>;
    // Makes a function on carried values that G's traverse can use: wrap c as R, walk it with f,
    // then unwrap inside the applicative. G therefore collects values of R2::carried, the type
    // Comp1<G, R2> stores.
    auto inner = [&f](const typename R::carried& c) {
      return platform::fmap([](R2 r) { return generic::carry(std::move(r)); }, TraversableInstance<RB>::template walk<A>(f, R{c}));
    };
    // The effects of the inner walks are combined by G's traversal; this last fmap adds no effect
    // and only restores the Comp1 wrapper.
    return platform::fmap([](Apply<G, typename R2::carried> y) { return generic::Comp1<G, R2>{std::move(y)}; }, TraversableInstance<G>::traverse(inner, x.unComp1));
  }
};

// ---- Foldable1 and Traversable1 -----------------------------------------------------------------
// fold1<A>(f, x) and walk1<A>(f, x): the non-empty fold and traversal with the element type named.
// V1 has no values, so its operations are never reached.
namespace generic::detail {
// The counterpart of TraverseByWalk for non-empty folds: it reads the element type from the value
// and passes it to fold1, which the blocks then call among themselves.
template <class Self>
struct Fold1ByWalk {
  template <class Fn, class T>
    requires HasElement<T>
  static auto foldMap1(Fn&& f, const T& x) {
    return Self::template fold1<ElementType<T>>(f, x);
  }
};
template <class Self>
struct Traverse1ByWalk {
  template <class Fn, class T>
    requires HasElement<T>
  static auto traverse1(Fn&& f, const T& x) {
    return Self::template walk1<ElementType<T>>(f, x);
  }
};
// The semigroup type that f maps an element to, with references and const removed, so that results
// are returned and combined as values.
template <class A, class Fn> using Sg = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
}  // namespace generic::detail

template <> struct Foldable1Instance<generic::Par1Brand> : generic::detail::Fold1ByWalk<Foldable1Instance<generic::Par1Brand>> {
  template <class A, class Fn> static auto fold1(Fn& f, const generic::Par1<A>& x) { return generic::detail::Sg<A, Fn>(platform::invoke(f, x.unPar1)); }
};
template <> struct Foldable1Instance<generic::V1Brand> : generic::detail::Fold1ByWalk<Foldable1Instance<generic::V1Brand>> {
  // The return type is written out because the body has no return statement to deduce it from, and
  // enclosing blocks still need the type.
  template <class A, class Fn> static generic::detail::Sg<A, Fn> fold1(Fn&, const generic::V1&) { std::abort(); }
};
// Rec1 holds an element for certain only if G does, hence the constraint on G. A fold1 has no
// starting value to fall back on, unlike foldr with its z.
template <Foldable1 G> struct Foldable1Instance<generic::Rec1Brand<G>> : generic::detail::Fold1ByWalk<Foldable1Instance<generic::Rec1Brand<G>>> {
  template <class A, class Fn> static auto fold1(Fn& f, const generic::Rec1<G, A>& x) {
    return generic::detail::Sg<A, Fn>(Foldable1Instance<G>::foldMap1(f, x.unRec1));
  }
};
template <template <class, class> class N, class M, Foldable1 F>
struct Foldable1Instance<generic::M1Brand<N, M, F>> : generic::detail::Fold1ByWalk<Foldable1Instance<generic::M1Brand<N, M, F>>> {
  template <class A, class Fn, class X> static auto fold1(Fn& f, const N<M, X>& x) { return Foldable1Instance<F>::template fold1<A>(f, x.unM1); }
};
// Both fields must be Foldable1, so a product with a U1 or K1 field gets no instance here even if
// its other field holds an element.
template <Foldable1 F, Foldable1 G>
struct Foldable1Instance<generic::ProductBrand1<F, G>> : generic::detail::Fold1ByWalk<Foldable1Instance<generic::ProductBrand1<F, G>>> {
  template <class A, class Fn, class L, class R> static auto fold1(Fn& f, const generic::Product<L, R>& x) {
    // Kept in a local so that f finishes with the first field before it starts on the second; as
    // two arguments of sappend their order would be unspecified. If f gives "a" and then "b" under
    // concatenation, the result is "ab", with no empty value involved.
    auto first = Foldable1Instance<F>::template fold1<A>(f, x.first);
    return generic::detail::Sg<A, Fn>(sappend(std::move(first), Foldable1Instance<G>::template fold1<A>(f, x.second)));
  }
};
// Either side may be the one held, so both must be non-empty for the sum to be.
template <Foldable1 F, Foldable1 G>
struct Foldable1Instance<generic::SumBrand1<F, G>> : generic::detail::Fold1ByWalk<Foldable1Instance<generic::SumBrand1<F, G>>> {
  template <class A, class Fn, class L, class R> static auto fold1(Fn& f, const generic::Sum<L, R>& x) {
    if (x.isLeft()) return generic::detail::Sg<A, Fn>(Foldable1Instance<F>::template fold1<A>(f, std::get<0>(x.value)));
    return generic::detail::Sg<A, Fn>(Foldable1Instance<G>::template fold1<A>(f, std::get<1>(x.value)));
  }
};

template <> struct Traversable1Instance<generic::Par1Brand> : generic::detail::Traverse1ByWalk<Traversable1Instance<generic::Par1Brand>> {
  // Shares the ordinary walk, which for a single element uses fmap alone and so does not need
  // pure.
  template <class A, class Fn> static auto walk1(Fn& f, const generic::Par1<A>& x) { return TraversableInstance<generic::Par1Brand>::template walk<A>(f, x); }
};
template <> struct Traversable1Instance<generic::V1Brand> : generic::detail::Traverse1ByWalk<Traversable1Instance<generic::V1Brand>> {
  template <class A, class Fn> static Apply<generic::detail::App<A, Fn>, generic::V1> walk1(Fn&, const generic::V1&) { std::abort(); }
};
template <Traversable1 G>
struct Traversable1Instance<generic::Rec1Brand<G>> : generic::detail::Traverse1ByWalk<Traversable1Instance<generic::Rec1Brand<G>>> {
  template <class A, class Fn> static auto walk1(Fn& f, const generic::Rec1<G, A>& x) {
    using B = generic::detail::Out<A, Fn>;
    // Calls G's traverse1, not its traverse, so the requirement on f's result stays the weaker
    // one, without pure, all the way into G.
    return platform::fmap([](Apply<G, B> y) { return generic::Rec1<G, B>{std::move(y)}; }, Traversable1Instance<G>::traverse1(f, x.unRec1));
  }
};
template <template <class, class> class N, class M, Traversable1 F>
struct Traversable1Instance<generic::M1Brand<N, M, F>> : generic::detail::Traverse1ByWalk<Traversable1Instance<generic::M1Brand<N, M, F>>> {
  template <class A, class Fn, class X> static auto walk1(Fn& f, const N<M, X>& x) {
    using B = generic::detail::Out<A, Fn>;
    // The inner call must be walk1 as well; going through walk here would bring back the need for
    // pure in some blocks below.
    return platform::fmap([](Apply<F, B> y) { return N<M, Apply<F, B>>{std::move(y)}; }, Traversable1Instance<F>::template walk1<A>(f, x.unM1));
  }
};
// The first field's effects before the second's.
template <Traversable1 F, Traversable1 G>
struct Traversable1Instance<generic::ProductBrand1<F, G>> : generic::detail::Traverse1ByWalk<Traversable1Instance<generic::ProductBrand1<F, G>>> {
  template <class A, class Fn, class L, class R> static auto walk1(Fn& f, const generic::Product<L, R>& x) {
    using B = generic::detail::Out<A, Fn>;
    // liftF2 joins the two results without pure. That is enough because both fields are
    // Traversable1, so neither has to be lifted from a plain value.
    return platform::liftF2([](Apply<F, B> l, Apply<G, B> r) { return generic::Product<Apply<F, B>, Apply<G, B>>{std::move(l), std::move(r)}; },
                            Traversable1Instance<F>::template walk1<A>(f, x.first), Traversable1Instance<G>::template walk1<A>(f, x.second));
  }
};
template <Traversable1 F, Traversable1 G>
struct Traversable1Instance<generic::SumBrand1<F, G>> : generic::detail::Traverse1ByWalk<Traversable1Instance<generic::SumBrand1<F, G>>> {
  template <class A, class Fn, class L, class R> static auto walk1(Fn& f, const generic::Sum<L, R>& x) {
    using B = generic::detail::Out<A, Fn>;
    using S = generic::Sum<Apply<F, B>, Apply<G, B>>;
    using Res = Apply<generic::detail::App<A, Fn>, S>;
    // As in walk, both branches convert to Res to agree on one return type; mapping with S::left
    // or S::right keeps the value on its side.
    if (x.isLeft()) return Res(platform::fmap([](Apply<F, B> l) { return S::left(std::move(l)); }, Traversable1Instance<F>::template walk1<A>(f, std::get<0>(x.value))));
    return Res(platform::fmap([](Apply<G, B> r) { return S::right(std::move(r)); }, Traversable1Instance<G>::template walk1<A>(f, std::get<1>(x.value))));
  }
};

}  // namespace platform
