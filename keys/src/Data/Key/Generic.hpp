/*
 * Gives the generic representation blocks their key types and their keyed operations. A call
 * reaches an instance record, which reads the element type off the value and hands it to the Block
 * of that brand; the block deals with its own layer and passes the rest to the blocks or container
 * inside, so a nested representation is walked by recursion on types. Products, sums and
 * compositions wrap the caller's function on the way down, so that it sees the whole key, and take
 * a key given by the caller apart one layer at a time. The macros then decide which brand gets a
 * record for which class.
 */
#pragma once
// Keyed instances of the one-argument generic representation blocks (Platform/Functor/
// Generic1.hpp): Par1 keyed by Unit (one position), U1, K1 and V1 by Void (none), Rec1 and the
// metadata blocks by the wrapped container's key, products and sums by Either (Left for the
// first field or the L1 side), compositions by the pair (outer key, inner key).
//
// Which classes each block has: Keyed for all; Zip and ZipWithKey for all but K1 and sums
// (so a product with a constant field has none); Lookup and Indexable for all but V1 and sums;
// Adjustable for all but V1; FoldableWithKey and TraversableWithKey for all but compositions;
// FoldableWithKey1 and TraversableWithKey1 for Par1, V1, and the wrappers, products and sums
// of blocks that have them (not U1, K1 or compositions).
// lookup of a product or a composition is absent when the part it reaches is absent.
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Key/Class.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Generic1.hpp"

namespace data::key {

namespace gen = platform::generic;

// A key type is built like the block it indexes, so a key spells the path to one element. For a
// product of two Par1 blocks it is Either<Unit, Unit>, with left(Unit) for the first field and
// right(Unit) for the second.
template <> struct KeyOfInstance<gen::Par1Brand> { using type = platform::Unit; };
template <> struct KeyOfInstance<gen::U1Brand> { using type = platform::Void; };
template <> struct KeyOfInstance<gen::V1Brand> { using type = platform::Void; };
template <class X> struct KeyOfInstance<gen::K1Brand<X>> { using type = platform::Void; };
// HasKey on the part means that a block around something without a key type gets no key type
// either, rather than an error inside this definition.
template <HasKey G> struct KeyOfInstance<gen::Rec1Brand<G>> { using type = KeyOf<G>; };
template <template <class, class> class N, class M, HasKey F> struct KeyOfInstance<gen::M1Brand<N, M, F>> { using type = KeyOf<F>; };
template <HasKey F, HasKey G> struct KeyOfInstance<gen::ProductBrand1<F, G>> { using type = platform::Either<KeyOf<F>, KeyOf<G>>; };
template <HasKey F, HasKey G> struct KeyOfInstance<gen::SumBrand1<F, G>> { using type = platform::Either<KeyOf<F>, KeyOf<G>>; };
template <HasKey G, HasKey R> struct KeyOfInstance<gen::Comp1Brand<G, R>> { using type = std::pair<KeyOf<G>, KeyOf<R>>; };

namespace detail {
// The operations of a block with the element type A named (blocks without an element cannot
// name it themselves). Each is used only where the block's instance of that class exists.
template <class B> struct Block;

// The single position makes the key argument carry no information, so lookup, index, adjust and
// replace leave it unread, and the operations that report a key build it as K{}.
template <> struct Block<gen::Par1Brand> {
  using K = platform::Unit;
  // The new element type is whatever h returns for a key and an element, so mapping may change it;
  // adjust and replace keep A.
  template <class A, class H> static auto map(const H& h, const gen::Par1<A>& x) { return gen::Par1<Res<H, K, A>>{platform::invoke(h, K{}, x.unPar1)}; }
  template <class A, class B, class H> static auto zipWith(const H& h, const gen::Par1<A>& x, const gen::Par1<B>& y) {
    return gen::Par1<Res<H, A, B>>{platform::invoke(h, x.unPar1, y.unPar1)};
  }
  template <class A, class B, class H> static auto zipWithKey(const H& h, const gen::Par1<A>& x, const gen::Par1<B>& y) {
    return gen::Par1<Res<H, K, A, B>>{platform::invoke(h, K{}, x.unPar1, y.unPar1)};
  }
  // A Par1 holds its element at all times, so the optional is never empty.
  template <class A> static std::optional<A> lookup(const K&, const gen::Par1<A>& x) { return x.unPar1; }
  template <class A> static A index(const gen::Par1<A>& x, const K&) { return x.unPar1; }
  // The result of h is converted to A by the cast, because the block must keep its type and the
  // braces alone would reject a narrowing result. With A = int and an h that halves as a double, 5
  // gives 2.5 and 2 is stored.
  template <class A, class H> static gen::Par1<A> adjust(const H& h, const K&, const gen::Par1<A>& x) { return {A(platform::invoke(h, x.unPar1))}; }
  template <class A> static gen::Par1<A> replace(const K&, const A& v, const gen::Par1<A>&) { return {v}; }
  template <class A> static std::vector<std::pair<K, A>> entries(const gen::Par1<A>& x) { return {{K{}, x.unPar1}}; }
  // h returns an effect that yields a B; ElementType takes B out of that type, and fmap puts the
  // Par1 back around the value inside the effect.
  template <class A, class H> static auto trav(const H& h, const gen::Par1<A>& x) {
    using B = platform::ElementType<Res<H, K, A>>;
    return platform::fmap([](B b) { return gen::Par1<B>{std::move(b)}; }, platform::invoke(h, K{}, x.unPar1));
  }
  // One position means one call of h and nothing to combine, so no neutral value and no sappend
  // are needed.
  template <class A, class H> static auto fold1(const H& h, const gen::Par1<A>& x) { return Res<H, K, A>(platform::invoke(h, K{}, x.unPar1)); }
  // The plain traversal already uses nothing beyond fmap, so it also serves functors that have no
  // pure.
  template <class A, class H> static auto trav1(const H& h, const gen::Par1<A>& x) { return trav<A>(h, x); }
};
// U1, V1, K1: no position; every operation gives the value back (traversals: pure of it).
template <class V> struct EmptyBlock {
  using K = platform::Void;
  template <class A, class H> static V map(const H&, const V& x) { return x; }
  // The second argument is dropped. That loses nothing for U1, which has a single value; two K1
  // constants may differ, and K1 gets no Zip or ZipWithKey record below.
  template <class A, class B, class H> static V zipWith(const H&, const V& x, const V&) { return x; }
  template <class A, class B, class H> static V zipWithKey(const H&, const V& x, const V&) { return x; }
  template <class A> static std::optional<A> lookup(const K&, const V&) { return std::nullopt; }
  // K is Void, which has no values, so this cannot be called with a real key; absurd is there to
  // give the body the result type A.
  template <class A> static A index(const V&, const K& k) { return platform::absurd<A>(k); }
  template <class A, class H> static V adjust(const H&, const K&, const V& x) { return x; }
  template <class A> static V replace(const K&, const A&, const V& x) { return x; }
  template <class A> static std::vector<std::pair<K, A>> entries(const V&) { return {}; }
  // h is never called, so there is no effect to take the functor from: Brand1 reads it from the
  // type h would return, and pure lifts the unchanged value into it. The need for pure is why this
  // block offers no trav1.
  template <class A, class H> static auto trav(const H&, const V& x) { return platform::pure<Brand1<Res<H, K, A>>>(x); }
};
template <> struct Block<gen::U1Brand> : EmptyBlock<gen::U1> {};
// V1 has no values: its non-empty fold and traversal are never reached.
template <> struct Block<gen::V1Brand> : EmptyBlock<gen::V1> {
  // The return types here and in trav1 are written out because a body that just aborts would be
  // deduced as void, and an enclosing sum or product must still convert or combine the result when
  // it is compiled.
  template <class A, class H> static Res<H, K, A> fold1(const H&, const gen::V1&) { std::abort(); }
  template <class A, class H> static Apply<Brand1<Res<H, K, A>>, gen::V1> trav1(const H&, const gen::V1&) { std::abort(); }
};
// The constant passes through every operation untouched, as it is not an element and has no key.
template <class X> struct Block<gen::K1Brand<X>> : EmptyBlock<gen::K1<X>> {};

// Rec1: the wrapped container's own operations.
template <class G> struct Block<gen::Rec1Brand<G>> {
  using K = KeyOf<G>;
  // W is the block's full value type for a given element type; the blocks below use the same name
  // for the same purpose, so W<B> is how a result with a new element type is spelled.
  template <class A> using W = gen::Rec1<G, A>;
  // The container functions are called with their namespace, here and below. Without it, names
  // such as zipWith, lookup or replace would find this struct's own static members first and not
  // the container's operation.
  template <class A, class H> static auto map(const H& h, const W<A>& x) { return W<Res<H, K, A>>{data::key::mapWithKey(h, x.unRec1)}; }
  template <class A, class B, class H> static auto zipWith(const H& h, const W<A>& x, const W<B>& y) {
    return W<Res<H, A, B>>{data::key::zipWith(h, x.unRec1, y.unRec1)};
  }
  template <class A, class B, class H> static auto zipWithKey(const H& h, const W<A>& x, const W<B>& y) {
    return W<Res<H, K, A, B>>{data::key::zipWithKey(h, x.unRec1, y.unRec1)};
  }
  template <class A> static std::optional<A> lookup(const K& k, const W<A>& x) { return data::key::lookup(k, x.unRec1); }
  // The argument order differs from lookup: index takes the value first and the key second.
  template <class A> static A index(const W<A>& x, const K& k) { return data::key::index(x.unRec1, k); }
  template <class A, class H> static W<A> adjust(const H& h, const K& k, const W<A>& x) { return {data::key::adjust(h, k, x.unRec1)}; }
  template <class A> static W<A> replace(const K& k, const A& v, const W<A>& x) { return {data::key::replace(k, v, x.unRec1)}; }
  template <class A> static auto entries(const W<A>& x) { return data::key::toKeyedList(x.unRec1); }
  template <class A, class H> static auto trav(const H& h, const W<A>& x) {
    using B = platform::ElementType<Res<H, K, A>>;
    // The traversal yields a bare container inside the effect, so the wrapper has to be put back
    // by fmap; the lambda takes the container by value and moves it in.
    return platform::fmap([](Apply<G, B> y) { return W<B>{std::move(y)}; }, data::key::traverseWithKey(h, x.unRec1));
  }
  // No Rec1 is rebuilt for a fold, so the container's result is returned as it comes.
  template <class A, class H> static auto fold1(const H& h, const W<A>& x) { return data::key::foldMapWithKey1(h, x.unRec1); }
  template <class A, class H> static auto trav1(const H& h, const W<A>& x) {
    using B = platform::ElementType<Res<H, K, A>>;
    return platform::fmap([](Apply<G, B> y) { return W<B>{std::move(y)}; }, data::key::traverseWithKey1(h, x.unRec1));
  }
};
// S1, C1, D1: the inner block's operations, the metadata kept.
template <template <class, class> class N, class M, class F> struct Block<gen::M1Brand<N, M, F>> {
  using K = KeyOf<F>;
  using I = Block<F>;
  // N is the wrapper template and M its metadata type. Both live in the type alone, so building
  // W<B> for a new element type carries the same metadata over.
  template <class A> using W = N<M, Apply<F, A>>;
  // A is passed on explicitly because the inner block may be a U1 or K1, whose value says nothing
  // about the element type. The key type is the inner block's own, so h goes through unwrapped.
  template <class A, class H> static auto map(const H& h, const W<A>& x) { return W<Res<H, K, A>>{I::template map<A>(h, x.unM1)}; }
  template <class A, class B, class H> static auto zipWith(const H& h, const W<A>& x, const W<B>& y) {
    return W<Res<H, A, B>>{I::template zipWith<A, B>(h, x.unM1, y.unM1)};
  }
  template <class A, class B, class H> static auto zipWithKey(const H& h, const W<A>& x, const W<B>& y) {
    return W<Res<H, K, A, B>>{I::template zipWithKey<A, B>(h, x.unM1, y.unM1)};
  }
  template <class A> static std::optional<A> lookup(const K& k, const W<A>& x) { return I::template lookup<A>(k, x.unM1); }
  template <class A> static A index(const W<A>& x, const K& k) { return I::template index<A>(x.unM1, k); }
  template <class A, class H> static W<A> adjust(const H& h, const K& k, const W<A>& x) { return {I::template adjust<A>(h, k, x.unM1)}; }
  template <class A> static W<A> replace(const K& k, const A& v, const W<A>& x) { return {I::template replace<A>(k, v, x.unM1)}; }
  template <class A> static auto entries(const W<A>& x) { return I::template entries<A>(x.unM1); }
  template <class A, class H> static auto trav(const H& h, const W<A>& x) {
    using B = platform::ElementType<Res<H, K, A>>;
    // The inner traversal gives the inner block within the effect; fmap restores the metadata
    // wrapper around it.
    return platform::fmap([](Apply<F, B> y) { return W<B>{std::move(y)}; }, I::template trav<A>(h, x.unM1));
  }
  template <class A, class H> static auto fold1(const H& h, const W<A>& x) { return I::template fold1<A>(h, x.unM1); }
  template <class A, class H> static auto trav1(const H& h, const W<A>& x) {
    using B = platform::ElementType<Res<H, K, A>>;
    return platform::fmap([](Apply<F, B> y) { return W<B>{std::move(y)}; }, I::template trav1<A>(h, x.unM1));
  }
};

// Products and sums: keys of the first field (the L1 side) wrapped in Left, of the second
// (the R1 side) in Right; the first field's entries and effects first.
template <class F, class G> struct EitherKeys {
  using KF = KeyOf<F>;
  using KG = KeyOf<G>;
  using K = platform::Either<KF, KG>;
  // Turns a function on full keys into one the first part can call with its own keys: when the
  // part reports k, h receives left(k). The pack covers both uses, one element for maps, folds and
  // traversals and two for zipWithKey. h is held by reference, so the wrapper is valid only as
  // long as h lives.
  template <class H> static auto onLeft(const H& h) { return [&h](const KF& k, const auto&... a) { return platform::invoke(h, K::left(k), a...); }; }
  template <class H> static auto onRight(const H& h) { return [&h](const KG& k, const auto&... a) { return platform::invoke(h, K::right(k), a...); }; }
  // Both lists are taken by value so that keys and elements can be moved out of them. [(k, a)] and
  // [(m, b)] become [(left(k), a), (right(m), b)]; equal keys on the two sides stay distinct
  // through their tags, so nothing needs merging.
  template <class A> static std::vector<std::pair<K, A>> tagged(std::vector<std::pair<KF, A>> l, std::vector<std::pair<KG, A>> r) {
    std::vector<std::pair<K, A>> out;
    out.reserve(l.size() + r.size());
    for (auto& [k, a] : l) out.emplace_back(K::left(std::move(k)), std::move(a));
    for (auto& [k, a] : r) out.emplace_back(K::right(std::move(k)), std::move(a));
    return out;
  }
};
template <class F, class G> struct Block<gen::ProductBrand1<F, G>> : EitherKeys<F, G> {
  using E = EitherKeys<F, G>;
  using typename E::K;
  template <class A> using W = gen::Product<Apply<F, A>, Apply<G, A>>;
  template <class A, class H> static auto map(const H& h, const W<A>& x) {
    using B = Res<H, K, A>;
    // The braces matter: a braced list is evaluated from left to right, so h meets the first
    // field's elements before the second's. Parentheses would leave that order open.
    return W<B>{Block<F>::template map<A>(E::onLeft(h), x.first), Block<G>::template map<A>(E::onRight(h), x.second)};
  }
  template <class A, class B, class H> static auto zipWith(const H& h, const W<A>& x, const W<B>& y) {
    // The function of zipWith takes no key, so it goes to both fields without onLeft or onRight.
    return W<Res<H, A, B>>{Block<F>::template zipWith<A, B>(h, x.first, y.first), Block<G>::template zipWith<A, B>(h, x.second, y.second)};
  }
  template <class A, class B, class H> static auto zipWithKey(const H& h, const W<A>& x, const W<B>& y) {
    return W<Res<H, K, A, B>>{Block<F>::template zipWithKey<A, B>(E::onLeft(h), x.first, y.first),
                              Block<G>::template zipWithKey<A, B>(E::onRight(h), x.second, y.second)};
  }
  template <class A> static std::optional<A> lookup(const K& k, const W<A>& x) {
    // The tag is removed and the bare key goes to one field; the other is not looked at. For Par1
    // beside a Rec1, left(Unit) is always found, while right(k) is found just when the container
    // has k.
    if (k.isLeft()) return Block<F>::template lookup<A>(k.fromLeft(), x.first);
    return Block<G>::template lookup<A>(k.fromRight(), x.second);
  }
  template <class A> static A index(const W<A>& x, const K& k) {
    // There is no empty result to return here, so what happens for a key that is not present is
    // settled by the part the key leads to.
    if (k.isLeft()) return Block<F>::template index<A>(x.first, k.fromLeft());
    return Block<G>::template index<A>(x.second, k.fromRight());
  }
  template <class A, class H> static W<A> adjust(const H& h, const K& k, const W<A>& x) {
    // h is given the element without its key, so it needs no wrapper; the field on the other side
    // is copied over as it is.
    if (k.isLeft()) return {Block<F>::template adjust<A>(h, k.fromLeft(), x.first), x.second};
    return {x.first, Block<G>::template adjust<A>(h, k.fromRight(), x.second)};
  }
  template <class A> static W<A> replace(const K& k, const A& v, const W<A>& x) {
    if (k.isLeft()) return {Block<F>::template replace<A>(k.fromLeft(), v, x.first), x.second};
    return {x.first, Block<G>::template replace<A>(k.fromRight(), v, x.second)};
  }
  template <class A> static auto entries(const W<A>& x) {
    // The order of the result comes from tagged, not from which of the two argument calls runs
    // first.
    return E::template tagged<A>(Block<F>::template entries<A>(x.first), Block<G>::template entries<A>(x.second));
  }
  template <class A, class H> static auto trav(const H& h, const W<A>& x) {
    using B = platform::ElementType<Res<H, K, A>>;
    // The two traversals are arguments of one call and may be evaluated in either order; it is
    // their place in liftA2 that puts the first field's effects ahead of the second's.
    return platform::liftA2([](Apply<F, B> l, Apply<G, B> r) { return W<B>{std::move(l), std::move(r)}; },
                            Block<F>::template trav<A>(E::onLeft(h), x.first), Block<G>::template trav<A>(E::onRight(h), x.second));
  }
  template <class A, class H> static auto fold1(const H& h, const W<A>& x) {
    // The first field is folded in a statement of its own, so that h runs on it before the second
    // field. sappend need not be commutative, so the operands must keep their places: "a" from the
    // first field and "b" from the second give "ab".
    auto first = Block<F>::template fold1<A>(E::onLeft(h), x.first);
    return Res<H, K, A>(platform::sappend(std::move(first), Block<G>::template fold1<A>(E::onRight(h), x.second)));
  }
  template <class A, class H> static auto trav1(const H& h, const W<A>& x) {
    using B = platform::ElementType<Res<H, K, A>>;
    // liftF2 joins the two effects without asking for pure, unlike liftA2 in trav. This works
    // because both parts have a trav1 of their own, so neither side has to be filled with a pure
    // value.
    return platform::liftF2([](Apply<F, B> l, Apply<G, B> r) { return W<B>{std::move(l), std::move(r)}; },
                            Block<F>::template trav1<A>(E::onLeft(h), x.first), Block<G>::template trav1<A>(E::onRight(h), x.second));
  }
};
template <class F, class G> struct Block<gen::SumBrand1<F, G>> : EitherKeys<F, G> {
  using E = EitherKeys<F, G>;
  using typename E::K;
  template <class A> using W = gen::Sum<Apply<F, A>, Apply<G, A>>;
  template <class A, class H> static auto map(const H& h, const W<A>& x) {
    using S = W<Res<H, K, A>>;
    // Just the side that is held gets visited, yet h still receives a tagged key. Both branches
    // return the same type S, which the deduced return type requires.
    if (x.isLeft()) return S::left(Block<F>::template map<A>(E::onLeft(h), std::get<0>(x.value)));
    return S::right(Block<G>::template map<A>(E::onRight(h), std::get<1>(x.value)));
  }
  // A key of the other side leaves the value as it is.
  template <class A, class H> static W<A> adjust(const H& h, const K& k, const W<A>& x) {
    // The key's tag and the side held by the value are both tested, because std::get may only read
    // the side that is present.
    if (k.isLeft() && x.isLeft()) return W<A>::left(Block<F>::template adjust<A>(h, k.fromLeft(), std::get<0>(x.value)));
    if (!k.isLeft() && !x.isLeft()) return W<A>::right(Block<G>::template adjust<A>(h, k.fromRight(), std::get<1>(x.value)));
    return x;
  }
  template <class A> static W<A> replace(const K& k, const A& v, const W<A>& x) {
    // The same two tests as in adjust apply: a left key given to a value on the R1 side stores
    // nothing, and v is dropped.
    if (k.isLeft() && x.isLeft()) return W<A>::left(Block<F>::template replace<A>(k.fromLeft(), v, std::get<0>(x.value)));
    if (!k.isLeft() && !x.isLeft()) return W<A>::right(Block<G>::template replace<A>(k.fromRight(), v, std::get<1>(x.value)));
    return x;
  }
  template <class A> static auto entries(const W<A>& x) {
    // The side not held contributes an empty list, so the same helper tags the keys and both
    // branches have one list type.
    if (x.isLeft()) return E::template tagged<A>(Block<F>::template entries<A>(std::get<0>(x.value)), {});
    return E::template tagged<A>({}, Block<G>::template entries<A>(std::get<1>(x.value)));
  }
  template <class A, class H> static auto trav(const H& h, const W<A>& x) {
    using B = platform::ElementType<Res<H, K, A>>;
    using S = W<B>;
    // Named once because it is used both to compute the type R and to build the result; two
    // separately written lambdas would have different types.
    auto l = [](Apply<F, B> y) { return S::left(std::move(y)); };
    using R = decltype(platform::fmap(l, Block<F>::template trav<A>(E::onLeft(h), std::get<0>(x.value))));
    // Both branches are converted to R, since a deduced return type allows a single type. R was
    // found through decltype, which evaluates nothing, so the std::get<0> in it does not run when
    // the value is on the R1 side.
    if (x.isLeft()) return R(platform::fmap(l, Block<F>::template trav<A>(E::onLeft(h), std::get<0>(x.value))));
    return R(platform::fmap([](Apply<G, B> y) { return S::right(std::move(y)); }, Block<G>::template trav<A>(E::onRight(h), std::get<1>(x.value))));
  }
  template <class A, class H> static auto fold1(const H& h, const W<A>& x) {
    // The conversion gives both branches one type, as the two parts' folds may return different
    // ones.
    if (x.isLeft()) return Res<H, K, A>(Block<F>::template fold1<A>(E::onLeft(h), std::get<0>(x.value)));
    return Res<H, K, A>(Block<G>::template fold1<A>(E::onRight(h), std::get<1>(x.value)));
  }
  template <class A, class H> static auto trav1(const H& h, const W<A>& x) {
    using B = platform::ElementType<Res<H, K, A>>;
    using S = W<B>;
    // Works as trav does, with the parts' trav1 in place of trav. A single side is present, so
    // fmap is enough and no effects are combined.
    auto l = [](Apply<F, B> y) { return S::left(std::move(y)); };
    using R = decltype(platform::fmap(l, Block<F>::template trav1<A>(E::onLeft(h), std::get<0>(x.value))));
    if (x.isLeft()) return R(platform::fmap(l, Block<F>::template trav1<A>(E::onLeft(h), std::get<0>(x.value))));
    return R(platform::fmap([](Apply<G, B> y) { return S::right(std::move(y)); }, Block<G>::template trav1<A>(E::onRight(h), std::get<1>(x.value))));
  }
};
// Compositions: the outer container's operation at the outer key, the inner block's at the
// inner key inside the carried value found there.
template <class G, class RB> struct Block<gen::Comp1Brand<G, RB>> {
  using KG = KeyOf<G>;
  using KR = KeyOf<RB>;
  using K = std::pair<KG, KR>;
  template <class A> using Inner = Apply<RB, A>;
  // The outer container stores the carried form of the inner value, not the inner block.
  // Inner<A>{c} makes a block of it again so that Block<RB> can work on it, and gen::carry turns
  // the result back into what the container stores; the operations below make that round trip
  // where they change an inner value.
  template <class A> using C = typename Inner<A>::carried;
  template <class A> using W = gen::Comp1<G, Inner<A>>;
  template <class A, class H> static auto map(const H& h, const W<A>& x) {
    using B = Res<H, K, A>;
    // The outer key stays fixed while the inner block runs through its own, and the two are paired
    // for h: an element at inner key 0 under outer key 2 is reported as {2, 0}. The cast to B
    // makes the inner block's new element type exactly the one W<B> expects.
    return W<B>{data::key::mapWithKey([&h](const KG& k1, const C<A>& c) {
      return gen::carry(Block<RB>::template map<A>([&h, &k1](const KR& k2, const A& a) { return B(platform::invoke(h, K{k1, k2}, a)); }, Inner<A>{c}));
    }, x.unComp1)};
  }
  template <class A, class B, class H> static auto zipWith(const H& h, const W<A>& x, const W<B>& y) {
    using R = Res<H, A, B>;
    // Elements are paired twice, first the outer positions and then the positions inside each pair
    // of inner values. Which positions have a partner is left to the zipWith of each level.
    return W<R>{data::key::zipWith([&h](const C<A>& c1, const C<B>& c2) {
      return gen::carry(Block<RB>::template zipWith<A, B>(h, Inner<A>{c1}, Inner<B>{c2}));
    }, x.unComp1, y.unComp1)};
  }
  template <class A, class B, class H> static auto zipWithKey(const H& h, const W<A>& x, const W<B>& y) {
    using R = Res<H, K, A, B>;
    return W<R>{data::key::zipWithKey([&h](const KG& k1, const C<A>& c1, const C<B>& c2) {
      // k1 is captured by reference, which is enough because the inner zip is done before the
      // outer function returns. R fixes the element type, as B does in map.
      return gen::carry(Block<RB>::template zipWithKey<A, B>([&h, &k1](const KR& k2, const A& a, const B& b) { return R(platform::invoke(h, K{k1, k2}, a, b)); },
                                                             Inner<A>{c1}, Inner<B>{c2}));
    }, x.unComp1, y.unComp1)};
  }
  template <class A> static std::optional<A> lookup(const K& k, const W<A>& x) {
    // Absence can arise at either level. If the outer key is not found, the inner block is not
    // asked; if it is found, the inner lookup may still come back empty.
    auto c = data::key::lookup(k.first, x.unComp1);
    if (!c) return std::nullopt;
    return Block<RB>::template lookup<A>(k.second, Inner<A>{*c});
  }
  template <class A> static A index(const W<A>& x, const K& k) {
    // The outer index runs first and yields the carried value that the inner index then reads.
    // Neither step reports a missing key.
    return Block<RB>::template index<A>(Inner<A>{data::key::index(x.unComp1, k.first)}, k.second);
  }
  template <class A, class H> static W<A> adjust(const H& h, const K& k, const W<A>& x) {
    // The outer adjust rewrites one carried value, and within it the inner adjust applies h at
    // k.second, so the other elements under the same outer key are kept.
    return {data::key::adjust([&](const C<A>& c) { return gen::carry(Block<RB>::template adjust<A>(h, k.second, Inner<A>{c})); }, k.first, x.unComp1)};
  }
  // The outer step is an adjust.
  template <class A> static W<A> replace(const K& k, const A& v, const W<A>& x) {
    // An outer replace would need a complete new inner value, while v is a single element.
    // Adjusting instead gives access to the old inner value, so its other elements survive.
    return {data::key::adjust([&](const C<A>& c) { return gen::carry(Block<RB>::template replace<A>(k.second, v, Inner<A>{c})); }, k.first, x.unComp1)};
  }
};

// The instance records: the element type named from the value.
template <class B> struct BlockInstance {
  using K = KeyOf<B>;
  // The element type is found here, from the whole value, and then handed down explicitly through
  // the nested blocks, since an inner U1 or K1 could not supply it.
  template <class T> using E = platform::ElementType<T>;
  // The members are templates, so a body is compiled only once it is called. That lets one record
  // serve all the classes, even for a block that lacks some operations: whether a brand has a
  // class is decided by the records declared below, not by which members exist here.
  template <class H, class T> static auto mapWithKey(const H& h, const T& x) { return Block<B>::template map<E<T>>(h, x); }
  // The two values may have different element types, so each is read from its own argument.
  template <class H, class T, class U> static auto zipWith(const H& h, const T& x, const U& y) { return Block<B>::template zipWith<E<T>, E<U>>(h, x, y); }
  template <class H, class T, class U> static auto zipWithKey(const H& h, const T& x, const U& y) {
    return Block<B>::template zipWithKey<E<T>, E<U>>(h, x, y);
  }
  template <class T> static auto lookup(const K& k, const T& x) { return Block<B>::template lookup<E<T>>(k, x); }
  template <class T> static auto index(const T& x, const K& k) { return Block<B>::template index<E<T>>(x, k); }
  template <class H, class T> static T adjust(const H& h, const K& k, const T& x) { return Block<B>::template adjust<E<T>>(h, k, x); }
  // v is converted to the element type before it is stored, so the value may come in another type:
  // an int 5 put into a block of doubles becomes 5.0.
  template <class V, class T> static T replace(const K& k, const V& v, const T& x) { return Block<B>::template replace<E<T>>(k, E<T>(v), x); }
  template <class T> static auto toKeyedList(const T& x) { return Block<B>::template entries<E<T>>(x); }
  template <class H, class T> static auto traverseWithKey(const H& h, const T& x) { return Block<B>::template trav<E<T>>(h, x); }
  template <class H, class T> static auto foldMapWithKey1(const H& h, const T& x) { return Block<B>::template fold1<E<T>>(h, x); }
  template <class H, class T> static auto traverseWithKey1(const H& h, const T& x) { return Block<B>::template trav1<E<T>>(h, x); }
};
// Whether a part's record of a class exists (a part without an element is never a whole
// Traversable, so the parts are checked by their records alone).
template <template <class> class I, class F> concept Has = platform::HasInstance<I<F>>;
}  // namespace detail

// Instance is the class template to specialise. V1 is left out because some classes do not cover
// it; those that do add its record separately.
#define DATA_KEY_GENERIC_LEAVES(Instance)                                                                  \
  template <> struct Instance<gen::Par1Brand> : detail::BlockInstance<gen::Par1Brand> {};                  \
  template <> struct Instance<gen::U1Brand> : detail::BlockInstance<gen::U1Brand> {};                      \
  template <class X> struct Instance<gen::K1Brand<X>> : detail::BlockInstance<gen::K1Brand<X>> {};
// The requirement looks for the same class on the parts, so a gap deep inside spreads outwards. A
// product of Par1 and K1 gets a Lookup record but no Zip record, and a metadata block around that
// product gets none for Zip either.
#define DATA_KEY_GENERIC_WRAPPERS(Instance)                                                                  \
  template <class G> requires detail::Has<Instance, G> struct Instance<gen::Rec1Brand<G>> : detail::BlockInstance<gen::Rec1Brand<G>> {}; \
  template <template <class, class> class N, class M, class F>                                              \
    requires detail::Has<Instance, F>                                                                       \
  struct Instance<gen::M1Brand<N, M, F>> : detail::BlockInstance<gen::M1Brand<N, M, F>> {};                 \
  template <class F, class G>                                                                               \
    requires detail::Has<Instance, F> && detail::Has<Instance, G>                                           \
  struct Instance<gen::ProductBrand1<F, G>> : detail::BlockInstance<gen::ProductBrand1<F, G>> {};
// Kept apart from the wrappers because a sum's Block has no zip, lookup or index operations for
// those classes to call.
#define DATA_KEY_GENERIC_SUM(Instance)                                                                       \
  template <class F, class G>                                                                               \
    requires detail::Has<Instance, F> && detail::Has<Instance, G>                                           \
  struct Instance<gen::SumBrand1<F, G>> : detail::BlockInstance<gen::SumBrand1<F, G>> {};
// Kept apart because a composition's Block has no entries, traversals or folds, so it must be
// expanded only for classes that do not need them.
#define DATA_KEY_GENERIC_COMP(Instance)                                                                      \
  template <class G, class R>                                                                               \
    requires detail::Has<Instance, G> && detail::Has<Instance, R>                                           \
  struct Instance<gen::Comp1Brand<G, R>> : detail::BlockInstance<gen::Comp1Brand<G, R>> {};

// Each macro may be expanded once per class: a second use, or a handwritten record for the same
// brand, would define the same specialisation twice.
DATA_KEY_GENERIC_LEAVES(KeyedInstance)
template <> struct KeyedInstance<gen::V1Brand> : detail::BlockInstance<gen::V1Brand> {};
DATA_KEY_GENERIC_WRAPPERS(KeyedInstance)
DATA_KEY_GENERIC_SUM(KeyedInstance)
DATA_KEY_GENERIC_COMP(KeyedInstance)

// Zip and ZipWithKey: Par1, U1 and V1, the wrappers and compositions; not K1 or sums.
#define DATA_KEY_GENERIC_ZIP(Instance)                                                                       \
  template <> struct Instance<gen::Par1Brand> : detail::BlockInstance<gen::Par1Brand> {};                  \
  template <> struct Instance<gen::U1Brand> : detail::BlockInstance<gen::U1Brand> {};                      \
  template <> struct Instance<gen::V1Brand> : detail::BlockInstance<gen::V1Brand> {};                      \
  DATA_KEY_GENERIC_WRAPPERS(Instance)                                                                       \
  DATA_KEY_GENERIC_COMP(Instance)
DATA_KEY_GENERIC_ZIP(ZipInstance)
DATA_KEY_GENERIC_ZIP(ZipWithKeyInstance)
#undef DATA_KEY_GENERIC_ZIP

DATA_KEY_GENERIC_LEAVES(LookupInstance)
DATA_KEY_GENERIC_WRAPPERS(LookupInstance)
DATA_KEY_GENERIC_COMP(LookupInstance)
DATA_KEY_GENERIC_LEAVES(IndexableInstance)
DATA_KEY_GENERIC_WRAPPERS(IndexableInstance)
DATA_KEY_GENERIC_COMP(IndexableInstance)

DATA_KEY_GENERIC_LEAVES(AdjustableInstance)
DATA_KEY_GENERIC_WRAPPERS(AdjustableInstance)
DATA_KEY_GENERIC_SUM(AdjustableInstance)
DATA_KEY_GENERIC_COMP(AdjustableInstance)

DATA_KEY_GENERIC_LEAVES(FoldableWithKeyInstance)
template <> struct FoldableWithKeyInstance<gen::V1Brand> : detail::BlockInstance<gen::V1Brand> {};
// Compositions are not added after this, as their Block has no entries to list.
DATA_KEY_GENERIC_WRAPPERS(FoldableWithKeyInstance)
DATA_KEY_GENERIC_SUM(FoldableWithKeyInstance)

DATA_KEY_GENERIC_LEAVES(TraversableWithKeyInstance)
template <> struct TraversableWithKeyInstance<gen::V1Brand> : detail::BlockInstance<gen::V1Brand> {};
// Compositions stay out here too, for want of a trav.
DATA_KEY_GENERIC_WRAPPERS(TraversableWithKeyInstance)
DATA_KEY_GENERIC_SUM(TraversableWithKeyInstance)

// FoldableWithKey1 and TraversableWithKey1: Par1 and V1, the wrappers and sums.
#define DATA_KEY_GENERIC_NONEMPTY(Instance)                                                                  \
  template <> struct Instance<gen::Par1Brand> : detail::BlockInstance<gen::Par1Brand> {};                  \
  template <> struct Instance<gen::V1Brand> : detail::BlockInstance<gen::V1Brand> {};                      \
  DATA_KEY_GENERIC_WRAPPERS(Instance)                                                                       \
  DATA_KEY_GENERIC_SUM(Instance)
DATA_KEY_GENERIC_NONEMPTY(FoldableWithKey1Instance)
DATA_KEY_GENERIC_NONEMPTY(TraversableWithKey1Instance)
#undef DATA_KEY_GENERIC_NONEMPTY

#undef DATA_KEY_GENERIC_LEAVES
#undef DATA_KEY_GENERIC_WRAPPERS
#undef DATA_KEY_GENERIC_SUM
#undef DATA_KEY_GENERIC_COMP

}  // namespace data::key
