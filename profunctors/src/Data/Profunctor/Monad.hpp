#pragma once
// Data.Profunctor.Monad: transformers of profunctors (a type constructor t taking a profunctor
// p to a profunctor t p) with a map of natural transformations, and their monads and comonads.
//
// A transformer is a brand T with `template <class P> using apply` giving the profunctor brand
// of t p; TransformerOf<X> names the transformer and inner brand of a value. Natural
// transformations are generic callables (see Platform/Functor/Bifunctors.hpp).
//   promap(k, x):     (p :-> q) -> t p :-> t q
//   proreturn<T>(x):  p :-> t p           projoin(x):       t (t p) :-> t p
//   proextract(x):    t p :-> p           produplicate(x):  t p :-> t (t p)
// Instances: ProfunctorFunctor of Tannen j (Functor j), Product p and Sum p; ProfunctorMonad of
// Tannen j (Monad j) and Sum p; ProfunctorComonad of Tannen j (Comonad j) and Product p.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   using namespace platform::bifunctor;
//   auto t = data::profunctor::monad::proreturn<TannenT<platform::VectorBrand>>(inc);  // Tannen {[inc]}
#include <concepts>
#include <type_traits>
#include <utility>

#include "Control/Comonad.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Bifunctors.hpp"
#include "Platform/Monad.hpp"

namespace platform::bifunctor {
// The transformers of the outside wrappers: Tannen j, Product p and Sum p over their last
// profunctor.
template <class J>
struct TannenT {
  template <class Q>
  using apply = TannenBrand<J, Q>;
};
template <class P>
struct ProductT {
  template <class Q>
  using apply = ProductBrand<P, Q>;
};
template <class P>
struct SumT {
  template <class Q>
  using apply = SumBrand<P, Q>;
};
}  // namespace platform::bifunctor

namespace data::profunctor::monad {

using platform::Apply;
using platform::ProIn;
using platform::ProOut;

// The transformer (type) and inner profunctor (Inner) of a transformed value.
template <class X>
struct TransformerOf {};
template <class J, class Q, class A, class B>
struct TransformerOf<platform::bifunctor::Tannen<J, Q, A, B>> {
  using type = platform::bifunctor::TannenT<J>;
  using Inner = Q;
};
template <class P, class Q, class A, class B>
struct TransformerOf<platform::bifunctor::Product<P, Q, A, B>> {
  using type = platform::bifunctor::ProductT<P>;
  using Inner = Q;
};
template <class P, class Q, class A, class B>
struct TransformerOf<platform::bifunctor::Sum<P, Q, A, B>> {
  using type = platform::bifunctor::SumT<P>;
  using Inner = Q;
};
template <class X>
using Transformer = typename TransformerOf<std::remove_cvref_t<X>>::type;

// The brand of one value type X, at its own two arguments: the profunctor parameter of a form
// that holds a value whose type names its function (a Copastro, a Rift), which has no brand.
template <class X>
struct FixedBrand {
  template <class A, class B>
  using apply = X;
};

template <class T>
struct ProfunctorFunctorInstance : platform::NoInstance {};
template <class T>
struct ProfunctorMonadInstance : platform::NoInstance {};
template <class T>
struct ProfunctorComonadInstance : platform::NoInstance {};

template <class T>
concept ProfunctorFunctor = platform::HasInstance<ProfunctorFunctorInstance<T>>;
template <class T>
concept ProfunctorMonad = ProfunctorFunctor<T> && platform::HasInstance<ProfunctorMonadInstance<T>>;
template <class T>
concept ProfunctorComonad = ProfunctorFunctor<T> && platform::HasInstance<ProfunctorComonadInstance<T>>;

template <class K, class X>
  requires ProfunctorFunctor<Transformer<X>>
auto promap(K k, X x) {
  return ProfunctorFunctorInstance<Transformer<X>>::promap(std::move(k), std::move(x));
}
template <class T, class X>
  requires ProfunctorMonad<T>
auto proreturn(X x) {
  return ProfunctorMonadInstance<T>::proreturn(std::move(x));
}
template <class X>
  requires ProfunctorMonad<Transformer<X>>
auto projoin(X x) {
  return ProfunctorMonadInstance<Transformer<X>>::projoin(std::move(x));
}
template <class X>
  requires ProfunctorComonad<Transformer<X>>
auto proextract(X x) {
  return ProfunctorComonadInstance<Transformer<X>>::proextract(std::move(x));
}
template <class X>
  requires ProfunctorComonad<Transformer<X>>
auto produplicate(X x) {
  return ProfunctorComonadInstance<Transformer<X>>::produplicate(std::move(x));
}

// ---- Instances ------------------------------------------------------------------------------

template <platform::Functor J>
struct ProfunctorFunctorInstance<platform::bifunctor::TannenT<J>> {
  template <class K, class Q, class A, class B>
  static auto promap(K k, platform::bifunctor::Tannen<J, Q, A, B> x) {
    using Q2 = platform::Brand2<std::invoke_result_t<K&, const Apply<Q, A, B>&>>;
    return platform::bifunctor::Tannen<J, Q2, A, B>{platform::fmap(std::move(k), x.runTannen)};
  }
};
// Product p: the first component carried over, the second transformed.
template <class P>
struct ProfunctorFunctorInstance<platform::bifunctor::ProductT<P>> {
  template <class K, class Q, class A, class B>
  static auto promap(K k, platform::bifunctor::Product<P, Q, A, B> x) {
    auto y = platform::invoke(k, std::move(x.second));
    return platform::bifunctor::Product<P, platform::Brand2<decltype(y)>, A, B>{std::move(x.first), std::move(y)};
  }
};
// Sum p: an L2 is returned as it is (retyped); an R2 transformed.
template <class P>
struct ProfunctorFunctorInstance<platform::bifunctor::SumT<P>> {
  template <class K, class Q, class A, class B>
  static auto promap(K k, platform::bifunctor::Sum<P, Q, A, B> x) {
    using Q2 = platform::Brand2<std::invoke_result_t<K&, Apply<Q, A, B>&&>>;
    using R = platform::bifunctor::Sum<P, Q2, A, B>;
    return std::move(x).match([](auto&& l) { return R::L2(std::move(l)); }, [&k](auto&& r) { return R::R2(platform::invoke(k, std::move(r))); });
  }
};

template <platform::Monad J>
struct ProfunctorMonadInstance<platform::bifunctor::TannenT<J>> {
  template <class X>
  static auto proreturn(X x) {
    return platform::bifunctor::Tannen<J, platform::Brand2<X>, ProIn<X>, ProOut<X>>{platform::pure<J>(std::move(x))};
  }
  template <class Q, class A, class B>
  static platform::bifunctor::Tannen<J, Q, A, B> projoin(platform::bifunctor::Tannen<J, platform::bifunctor::TannenBrand<J, Q>, A, B> m) {
    return {platform::bind(m.runTannen, [](const platform::bifunctor::Tannen<J, Q, A, B>& t) { return t.runTannen; })};
  }
};
template <class P>
struct ProfunctorMonadInstance<platform::bifunctor::SumT<P>> {
  template <class Y>
  static auto proreturn(Y y) {
    return platform::bifunctor::Sum<P, platform::Brand2<Y>, ProIn<Y>, ProOut<Y>>::R2(std::move(y));
  }
  template <class Q, class A, class B>
  static platform::bifunctor::Sum<P, Q, A, B> projoin(platform::bifunctor::Sum<P, platform::bifunctor::SumBrand<P, Q>, A, B> m) {
    using R = platform::bifunctor::Sum<P, Q, A, B>;
    return std::move(m).match([](auto&& l) { return R::L2(std::move(l)); }, [](auto&& r) { return R(std::move(r)); });
  }
};

// Tannen over a comonad: extract of the context; every sub-context wrapped again.
template <control::comonad::Comonad J>
struct ProfunctorComonadInstance<platform::bifunctor::TannenT<J>> {
  template <class Q, class A, class B>
  static Apply<Q, A, B> proextract(platform::bifunctor::Tannen<J, Q, A, B> x) {
    return control::comonad::extract(x.runTannen);
  }
  template <class Q, class A, class B>
  static platform::bifunctor::Tannen<J, platform::bifunctor::TannenBrand<J, Q>, A, B> produplicate(platform::bifunctor::Tannen<J, Q, A, B> x) {
    return {control::comonad::extend([](const Apply<J, Apply<Q, A, B>>& w) { return platform::bifunctor::Tannen<J, Q, A, B>{w}; }, x.runTannen)};
  }
};

template <class P>
struct ProfunctorComonadInstance<platform::bifunctor::ProductT<P>> {
  template <class Q, class A, class B>
  static Apply<Q, A, B> proextract(platform::bifunctor::Product<P, Q, A, B> x) {
    return std::move(x.second);
  }
  // The argument pair itself as the second component.
  template <class Q, class A, class B>
  static platform::bifunctor::Product<P, platform::bifunctor::ProductBrand<P, Q>, A, B> produplicate(platform::bifunctor::Product<P, Q, A, B> x) {
    auto first = x.first;
    return {std::move(first), std::move(x)};
  }
};

}  // namespace data::profunctor::monad
