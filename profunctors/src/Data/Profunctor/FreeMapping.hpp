#pragma once
// Data.Profunctor.Mapping, the free and cofree mapping profunctors over any profunctor.
//
//   FreeMapping<P, X, Y, A, B>  fields container (the hidden functor's record), l: f y -> b,
//                               m: P x y, r: a -> f x. The free Mapping profunctor, a
//                               profunctor monad.
//   CofreeMapping<P, A, B>      runCofree: for every functor record, a P (f a) (f b);
//                               runCofreeAt<F> uses it at a Functor brand F. The cofree Mapping
//                               profunctor, a profunctor comonad.
// They are the forms of Data/Profunctor/FreeTraversing.hpp over a FunctorRecord (fmap only):
// values of the hidden functor are Held<FunctorRecord, x> (holdAt<F, FunctorRecord>(v),
// releaseAt<F>(h)). Both are also Closed (the lift through the functions from x) and their
// wander is roam of the traversal run at Identity.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto f = data::profunctor::monad::proreturn<data::profunctor::mapping::FreeMappingT>(inc);
//   auto g = data::profunctor::closed::closed<int>(f);
//   g.l(platform::fmap(g.m, g.r([](int x) { return 2 * x; })))(5);   // 11
#include <memory>
#include <utility>

#include "Data/Profunctor/Closed.hpp"
#include "Data/Profunctor/FreeTraversing.hpp"
#include "Data/Profunctor/Mapping.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Function.hpp"

namespace data::profunctor::mapping {

using traversing::Cofree;
using traversing::Free;
using traversing::FunctorRecord;
using traversing::Held;
using traversing::holdAt;
using traversing::releaseAt;
using traversing::runCofreeAt;

template <class P, class X, class Y, class A, class B>
using FreeMapping = Free<FunctorRecord, P, X, Y, A, B>;
template <class P, class A, class B>
using CofreeMapping = Cofree<FunctorRecord, P, A, B>;
using FreeMappingT = traversing::FreeT<FunctorRecord>;
using CofreeMappingT = traversing::CofreeT<FunctorRecord>;

namespace detail {
// A traversal function run at Identity, as a mapping function.
template <class Tr, class A, class B>
auto mappingOf(Tr tr) {
  return [tr = std::move(tr)](std::function<B(A)> ab, const auto& s) {
    return tr([&ab](const A& a) { return platform::Identity<B>{ab(a)}; }, s).runIdentity;
  };
}
// The source waiting for its element function.
template <class S, class T, class B, class A, class MF>
auto barOf(MF mf) {
  return [mf = std::move(mf)](S s) {
    return Bar<T, B, A>{[mf, s = std::move(s)](std::function<B(A)> ab) { return platform::invoke(mf, std::move(ab), s); }};
  };
}
template <class S, class MF, class Rec, class Q, class X, class Y, class A, class B>
Free<Rec, Q, X, Y, S, Mapped<MF, S, A, B>> roamFree(MF mf, Free<Rec, Q, X, Y, A, B> x) {
  using T = Mapped<MF, S, A, B>;
  return unsafe::dimap<S>(barOf<S, T, B, A>(std::move(mf)), [](const Bar<T, B, B>& b) { return lent(b); },
                          traversing::detail::liftFree<BarBrand<T, B>>(std::move(x)));
}
// The cofree value at f over Bar: one dimap of P.
template <class S, class MF, class Rec, class Q, class A, class B>
Cofree<Rec, Q, S, Mapped<MF, S, A, B>> roamCofree(MF mf, Cofree<Rec, Q, A, B> c) {
  using T = Mapped<MF, S, A, B>;
  return traversing::detail::liftCofreeVia<BarBrand<T, B>, S, T>(barOf<S, T, B, A>(std::move(mf)), [](const Bar<T, B, B>& b) { return lent(b); },
                                                                 std::move(c));
}
}  // namespace detail

template <class P, class X, class Y>
struct MappingInstance<traversing::FreeBrand<FunctorRecord, P, X, Y>> {
  template <class F, class A, class B>
  static FreeMapping<P, X, Y, Apply<F, A>, Apply<F, B>> map_(FreeMapping<P, X, Y, A, B> x) {
    return traversing::detail::liftFree<F>(std::move(x));
  }
};
template <unsafe::Profunctor P>
struct MappingInstance<traversing::CofreeBrand<FunctorRecord, P>> {
  template <class F, class A, class B>
  static CofreeMapping<P, Apply<F, A>, Apply<F, B>> map_(CofreeMapping<P, A, B> c) {
    return traversing::detail::liftCofree<F>(std::move(c));
  }
  template <class S, class MF, class A, class B>
  static CofreeMapping<P, S, detail::Mapped<MF, S, A, B>> roam(MF mf, CofreeMapping<P, A, B> c) {
    return detail::roamCofree<S>(std::move(mf), std::move(c));
  }
};

}  // namespace data::profunctor::mapping

namespace data::profunctor::traversing {
// traversePrime is the lift through the container's functor; wander is roam of the traversal
// run at Identity, with no Baz.
template <class P, class X, class Y>
struct TraversingInstance<FreeBrand<FunctorRecord, P, X, Y>> {
  template <class T, class A, class B>
  static mapping::FreeMapping<P, X, Y, Apply<T, A>, Apply<T, B>> traversePrime(mapping::FreeMapping<P, X, Y, A, B> x) {
    return detail::liftFree<T>(std::move(x));
  }
  template <class S, class Tr, class A, class B>
  static mapping::FreeMapping<P, X, Y, S, detail::Whole<Tr, S, A, B>> wander(Tr tr, mapping::FreeMapping<P, X, Y, A, B> x) {
    return mapping::detail::roamFree<S>(mapping::detail::mappingOf<Tr, A, B>(std::move(tr)), std::move(x));
  }
};
template <unsafe::Profunctor P>
struct TraversingInstance<CofreeBrand<FunctorRecord, P>> {
  template <class T, class A, class B>
  static mapping::CofreeMapping<P, Apply<T, A>, Apply<T, B>> traversePrime(mapping::CofreeMapping<P, A, B> c) {
    return detail::liftCofree<T>(std::move(c));
  }
  template <class S, class Tr, class A, class B>
  static mapping::CofreeMapping<P, S, detail::Whole<Tr, S, A, B>> wander(Tr tr, mapping::CofreeMapping<P, A, B> c) {
    return mapping::detail::roamCofree<S>(mapping::detail::mappingOf<Tr, A, B>(std::move(tr)), std::move(c));
  }
};
}  // namespace data::profunctor::traversing

namespace data::profunctor::closed {
// closed is the lift through the functions from x.
template <class P, class X, class Y>
struct ClosedInstance<traversing::FreeBrand<traversing::FunctorRecord, P, X, Y>> {
  template <class X0, class A, class B>
  static mapping::FreeMapping<P, X, Y, Fn<X0, A>, Fn<X0, B>> closed(mapping::FreeMapping<P, X, Y, A, B> x) {
    return traversing::detail::liftFree<platform::FunctionBrand<X0>>(std::move(x));
  }
};
template <unsafe::Profunctor P>
struct ClosedInstance<traversing::CofreeBrand<traversing::FunctorRecord, P>> {
  template <class X0, class A, class B>
  static mapping::CofreeMapping<P, Fn<X0, A>, Fn<X0, B>> closed(mapping::CofreeMapping<P, A, B> c) {
    return traversing::detail::liftCofree<platform::FunctionBrand<X0>>(std::move(c));
  }
};
}  // namespace data::profunctor::closed
