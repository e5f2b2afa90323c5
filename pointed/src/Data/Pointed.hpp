#pragma once
// Data.Pointed: the class Pointed, `point<Brand>(a)` puts one value into a structure: the
// smallest structure that holds it, or the structure's unit. The instance trait
// PointedInstance<Brand> gives `template <class A> static auto point(A a)`.
//
// Instances: lists (std::vector), NonEmpty, LazyNonEmpty, std::optional, the optional wrappers
// OptionalFirst/OptionalLast, Either e, Identity, Tagged, the one-value wrappers (Sum, Product,
// Min, Max, First, Last, Dual), Proxy, functions from e, Cokleisli, pairs and Const and Arg
// (with the default of their fixed parameter), Tree, WrappedMonad (the monad's pure), IdentityT,
// Backwards, Reverse and ReaderT over a pointed functor (ReaderT shares one inner value among
// all environments), Compose and functor::Product over pointed functors, the one-argument
// generic representation blocks (Par1, U1, and Rec1, M1, :*:, :.: over pointed blocks), and the
// containers of the platform's brands Set, Seq, Map k (the default key) and of HashMap k, whose
// point is one root Leaf node holding the default key's full hash. `pointEndo(a)` is the Endo
// that ignores its argument.
//
//   data::pointed::point<platform::VectorBrand>(7);                     // {7}
//   data::pointed::point<data::hashmap::internal::HashMapBrand<int>>(std::string("x"));  // {0: "x"}
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Control/Comonad.hpp"
#include "Data/HashMap/Internal.hpp"
#include "Data/Tagged.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Default.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arg.hpp"
#include "Platform/Functor/Backwards.hpp"
#include "Platform/Functor/Compose.hpp"
#include "Platform/Functor/Containers.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Functor/Generic1.hpp"
#include "Platform/Functor/IdentityT.hpp"
#include "Platform/Functor/Product.hpp"
#include "Platform/Functor/ReaderT.hpp"
#include "Platform/Functor/Reverse.hpp"
#include "Platform/Functor/Tree.hpp"
#include "Platform/Functor/WrappedMonad.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Hashable.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/LazyNonEmpty.hpp"
#include "Platform/Monad.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NonEmpty.hpp"

namespace data::pointed {

// The platform's container brands, under this module's names too.
using platform::MapBrand;
using platform::SeqBrand;
using platform::SetBrand;

template <class P>
struct PointedInstance : platform::NoInstance {};

template <class P>
concept Pointed = platform::HasInstance<PointedInstance<P>>;

// point<P>(a): a in the structure named by the brand P.
template <class P, class A>
  requires Pointed<P>
auto point(A&& a) {
  return PointedInstance<P>::point(std::forward<A>(a));
}

// `Endo` of the function that ignores its argument and returns a.
template <class A>
platform::Endo<A> pointEndo(A a) {
  return {[a = std::move(a)](A) { return a; }};
}

// ---- Instances ------------------------------------------------------------------------------
template <>
struct PointedInstance<platform::VectorBrand> {
  template <class A>
  static std::vector<std::decay_t<A>> point(A&& a) {
    std::vector<std::decay_t<A>> out;
    out.push_back(std::forward<A>(a));
    return out;
  }
};
template <>
struct PointedInstance<platform::LazyListBrand> {
  template <class A>
  static auto point(A&& a) {
    using T = std::decay_t<A>;
    return platform::LazyList<T>::cons(std::forward<A>(a), platform::LazyList<T>());
  }
};
template <>
struct PointedInstance<platform::NonEmptyBrand> {
  template <class A>
  static platform::NonEmpty<std::decay_t<A>> point(A&& a) {
    return {std::forward<A>(a), {}};
  }
};
template <>
struct PointedInstance<platform::LazyNonEmptyBrand> {
  template <class A>
  static platform::LazyNonEmpty<std::decay_t<A>> point(A&& a) {
    return {std::forward<A>(a), {}};
  }
};
template <>
struct PointedInstance<platform::OptionalBrand> {
  template <class A>
  static std::optional<std::decay_t<A>> point(A&& a) {
    return std::forward<A>(a);
  }
};
template <>
struct PointedInstance<platform::OptionalFirstBrand> {
  template <class A>
  static platform::OptionalFirst<std::decay_t<A>> point(A&& a) {
    return {std::forward<A>(a)};
  }
};
template <>
struct PointedInstance<platform::OptionalLastBrand> {
  template <class A>
  static platform::OptionalLast<std::decay_t<A>> point(A&& a) {
    return {std::forward<A>(a)};
  }
};
template <class E>
struct PointedInstance<platform::EitherLBrand<E>> {
  template <class A>
  static platform::Either<E, std::decay_t<A>> point(A&& a) {
    return platform::Either<E, std::decay_t<A>>::right(std::forward<A>(a));
  }
};
// Identity and the one-value wrappers: a, wrapped.
template <>
struct PointedInstance<platform::IdentityBrand> {
  template <class A>
  static platform::Identity<std::decay_t<A>> point(A&& a) {
    return {std::forward<A>(a)};
  }
};
template <platform::NewtypeBrand N>
struct PointedInstance<N> {
  template <class A>
  static platform::Apply<N, std::decay_t<A>> point(A&& a) {
    return {std::forward<A>(a)};
  }
};
// The only value; a is not used.
template <>
struct PointedInstance<platform::ProxyBrand> {
  template <class A>
  static platform::Proxy<std::decay_t<A>> point(A&&) {
    return {};
  }
};
template <class E>
struct PointedInstance<platform::FunctionBrand<E>> {
  template <class A>
  static std::function<std::decay_t<A>(E)> point(A&& a) {
    return [a = std::forward<A>(a)](E) { return a; };
  }
};
template <class W, class X>
struct PointedInstance<control::comonad::CokleisliRBrand<W, X>> {
  template <class A>
  static control::comonad::Cokleisli<W, X, std::decay_t<A>> point(A&& a) {
    return {[a = std::forward<A>(a)](const platform::Apply<W, X>&) { return a; }};
  }
};
// With the default of the fixed parameter.
template <platform::Default E>
struct PointedInstance<platform::PairFirstBrand<E>> {
  template <class A>
  static std::pair<E, std::decay_t<A>> point(A&& a) {
    return {platform::def<E>(), std::forward<A>(a)};
  }
};
template <platform::Default M>
struct PointedInstance<platform::ConstBrand<M>> {
  template <class A>
  static platform::Const<M, std::decay_t<A>> point(A&&) {
    return {platform::def<M>()};
  }
};
template <platform::Default E>
struct PointedInstance<platform::ArgBrand<E>> {
  template <class A>
  static platform::Arg<E, std::decay_t<A>> point(A&& a) {
    return {platform::def<E>(), std::forward<A>(a)};
  }
};
template <>
struct PointedInstance<platform::TreeBrand> {
  template <class A>
  static platform::Tree<std::decay_t<A>> point(A&& a) {
    return platform::Tree<std::decay_t<A>>(std::forward<A>(a));
  }
};
template <>
struct PointedInstance<SeqBrand> {
  template <class A>
  static platform::Seq<std::decay_t<A>> point(A&& a) {
    return {std::forward<A>(a)};
  }
};
template <>
struct PointedInstance<SetBrand> {
  template <class A>
  static platform::Set<std::decay_t<A>> point(A&& a) {
    return {std::forward<A>(a)};
  }
};
template <platform::Default K>
struct PointedInstance<MapBrand<K>> {
  template <class A>
  static platform::Map<K, std::decay_t<A>> point(A&& a) {
    platform::Map<K, std::decay_t<A>> m;
    m.insert(platform::def<K>(), std::forward<A>(a));
    return m;
  }
};
// One Leaf at the root, holding the default key's full hash (the hashing class's hash, read as
// an unsigned word) and the pair of the key and a.
template <class K>
  requires platform::Default<K> && platform::Hashable<K>
struct PointedInstance<data::hashmap::internal::HashMapBrand<K>> {
  template <class A>
  static auto point(A&& a) {
    using Map = data::hashmap::internal::HashMap<K, std::decay_t<A>>;
    K key = platform::def<K>();
    const auto h = static_cast<data::hashmap::internal::Hash>(platform::hash(key));
    return Map::Leaf(h, typename Map::Pair{std::move(key), std::forward<A>(a)});
  }
};
// The monad's return a, wrapped.
template <class M>
  requires platform::Monad<M>
struct PointedInstance<platform::WrappedMonadBrand<M>> {
  template <class A>
  static platform::WrappedMonad<M, std::decay_t<A>> point(A&& a) {
    return {platform::Apply<M, std::decay_t<A>>(platform::pure<M>(std::forward<A>(a)))};
  }
};
// f's point a, wrapped.
namespace detail {
template <class F, template <class...> class T, class... Fixed>
struct WrapPoint {
  template <class A>
  static T<Fixed..., F, std::decay_t<A>> point(A&& a) {
    return {data::pointed::point<F>(std::forward<A>(a))};
  }
};
}  // namespace detail
template <Pointed F>
struct PointedInstance<platform::IdentityTBrand<F>> : detail::WrapPoint<F, platform::IdentityT> {};
template <Pointed F>
struct PointedInstance<platform::BackwardsBrand<F>> : detail::WrapPoint<F, platform::Backwards> {};
template <Pointed F>
struct PointedInstance<platform::ReverseBrand<F>> : detail::WrapPoint<F, platform::Reverse> {};
// The function that ignores the environment and returns m's point a, computed once and shared
// by every environment.
template <class E, Pointed M>
struct PointedInstance<platform::ReaderTBrand<E, M>> {
  template <class A>
  static platform::ReaderT<E, M, std::decay_t<A>> point(A&& a) {
    platform::Apply<M, std::decay_t<A>> inner = data::pointed::point<M>(std::forward<A>(a));
    return {[inner = std::move(inner)](E) { return inner; }};
  }
};
template <class F, class G>
  requires Pointed<F> && Pointed<G>
struct PointedInstance<platform::ComposeBrand<F, G>> {
  template <class A>
  static platform::Compose<F, G, std::decay_t<A>> point(A&& a) {
    return {data::pointed::point<F>(data::pointed::point<G>(std::forward<A>(a)))};
  }
};
template <class F, class G>
  requires Pointed<F> && Pointed<G>
struct PointedInstance<platform::functor::ProductBrand<F, G>> {
  template <class A>
  static platform::functor::Product<F, G, std::decay_t<A>> point(const A& a) {
    return {data::pointed::point<F>(a), data::pointed::point<G>(a)};
  }
};

// ---- One-argument generic representation blocks --------------------------------------------
template <>
struct PointedInstance<platform::generic::Par1Brand> {
  template <class A>
  static platform::generic::Par1<std::decay_t<A>> point(A&& a) {
    return {std::forward<A>(a)};
  }
};
// The only value; a is not used.
template <>
struct PointedInstance<platform::generic::U1Brand> {
  template <class A>
  static platform::generic::U1 point(A&&) {
    return {};
  }
};
template <Pointed G>
struct PointedInstance<platform::generic::Rec1Brand<G>> {
  template <class A>
  static platform::generic::Rec1<G, std::decay_t<A>> point(A&& a) {
    return {data::pointed::point<G>(std::forward<A>(a))};
  }
};
template <template <class, class> class N, class Meta, Pointed F>
struct PointedInstance<platform::generic::M1Brand<N, Meta, F>> {
  template <class A>
  static auto point(A&& a) {
    return platform::Apply<platform::generic::M1Brand<N, Meta, F>, std::decay_t<A>>{data::pointed::point<F>(std::forward<A>(a))};
  }
};
template <Pointed F, Pointed G>
struct PointedInstance<platform::generic::ProductBrand1<F, G>> {
  template <class A>
  static auto point(const A& a) {
    return platform::Apply<platform::generic::ProductBrand1<F, G>, A>{data::pointed::point<F>(a), data::pointed::point<G>(a)};
  }
};
// g's point of what the inner block's point carries.
template <Pointed G, Pointed R>
struct PointedInstance<platform::generic::Comp1Brand<G, R>> {
  template <class A>
  static auto point(A&& a) {
    return platform::Apply<platform::generic::Comp1Brand<G, R>, std::decay_t<A>>{
        data::pointed::point<G>(platform::generic::carry(data::pointed::point<R>(std::forward<A>(a))))};
  }
};

}  // namespace data::pointed
