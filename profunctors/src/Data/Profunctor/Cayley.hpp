#pragma once
// Data.Profunctor.Cayley: a profunctor inside an outer functor. Cayley<F, P, A, B> holds an
// F (P a b) (field runCayley): a list of alternatives, an effectful way to obtain a P a b.
//
// Every class P has is lifted by mapping its operation over F (these instances share the
// representation of Tannen, whose instances they run); wander and roam are the class defaults
// over this instance's own dimap and traversePrime/map_. Category and the arrow classes need F
// applicative: id and arr are pure, two-argument combinations liftA2 with the first argument's
// layer first. As a transformer (CayleyT<F>) it is a profunctor monad over a monad F and a
// profunctor comonad over a comonad F. mapCayley changes the outer functor.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   data::profunctor::cayley::Cayley<platform::VectorBrand, platform::FunctionArrowBrand, int, int> c{{inc, inc}};
//   data::profunctor::rmap([](int n) { return n * 2; }, c).runCayley[0](1);   // 4
#include <type_traits>
#include <utility>

#include "Control/Comonad.hpp"
#include "Data/Profunctor/Choice.hpp"
#include "Data/Profunctor/Closed.hpp"
#include "Data/Profunctor/Mapping.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Traversing.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Monad.hpp"

namespace data::profunctor::cayley {

using platform::Apply;
using platform::ProIn;
using platform::ProOut;

template <class F, class P>
struct CayleyBrand;
template <class F, class P, class A, class B>
struct Cayley {
  Apply<F, Apply<P, A, B>> runCayley;
  using Brand2 = CayleyBrand<F, P>;
  using ArrowIn = A;
  using ArrowOut = B;
};
template <class F, class P>
struct CayleyBrand {
  template <class A, class B>
  using apply = Cayley<F, P, A, B>;
};
// The transformer Cayley f.
template <class F>
struct CayleyT {
  template <class P>
  using apply = CayleyBrand<F, P>;
};

template <class F, class P, class A, class B>
Apply<F, Apply<P, A, B>> runCayley(Cayley<F, P, A, B> c) {
  return std::move(c.runCayley);
}
// mapCayley(t, c): the outer layer changed by the natural transformation t of functors.
template <class T, class F, class P, class A, class B>
auto mapCayley(T t, Cayley<F, P, A, B> c) {
  auto held = platform::invoke(t, std::move(c.runCayley));
  return Cayley<platform::Brand1<decltype(held)>, P, A, B>{std::move(held)};
}

namespace detail {
// The same value seen as a Tannen, and back.
template <class F, class P, class A, class B>
platform::bifunctor::Tannen<F, P, A, B> asTannen(Cayley<F, P, A, B> c) {
  return {std::move(c.runCayley)};
}
template <class J, class P, class A, class B>
Cayley<J, P, A, B> fromTannen(platform::bifunctor::Tannen<J, P, A, B> t) {
  return {std::move(t.runTannen)};
}
}  // namespace detail

}  // namespace data::profunctor::cayley

namespace data::profunctor::unsafe {
template <platform::Functor F, Profunctor P>
struct ProfunctorInstance<cayley::CayleyBrand<F, P>> {
  template <class A, class G, class H, class B, class C>
  static auto dimap(G g, H h, cayley::Cayley<F, P, B, C> c) {
    return cayley::detail::fromTannen(unsafe::dimap<A>(std::move(g), std::move(h), cayley::detail::asTannen(std::move(c))));
  }
};
}  // namespace data::profunctor::unsafe

namespace data::profunctor::strong {
template <platform::Functor F, Strong P>
struct StrongInstance<cayley::CayleyBrand<F, P>> {
  template <class C, class X>
  static auto first_(X c) {
    return cayley::detail::fromTannen(strong::first_<C>(cayley::detail::asTannen(std::move(c))));
  }
  template <class C, class X>
  static auto second_(X c) {
    return cayley::detail::fromTannen(strong::second_<C>(cayley::detail::asTannen(std::move(c))));
  }
};
template <platform::Functor F, Costrong P>
struct CostrongInstance<cayley::CayleyBrand<F, P>> {
  template <class X>
  static auto unfirst(X c) {
    return cayley::detail::fromTannen(strong::unfirst(cayley::detail::asTannen(std::move(c))));
  }
  template <class X>
  static auto unsecond(X c) {
    return cayley::detail::fromTannen(strong::unsecond(cayley::detail::asTannen(std::move(c))));
  }
};
}  // namespace data::profunctor::strong

namespace data::profunctor::choice {
template <platform::Functor F, Choice P>
struct ChoiceInstance<cayley::CayleyBrand<F, P>> {
  template <class C, class X>
  static auto left_(X c) {
    return cayley::detail::fromTannen(choice::left_<C>(cayley::detail::asTannen(std::move(c))));
  }
  template <class C, class X>
  static auto right_(X c) {
    return cayley::detail::fromTannen(choice::right_<C>(cayley::detail::asTannen(std::move(c))));
  }
};
template <platform::Functor F, Cochoice P>
struct CochoiceInstance<cayley::CayleyBrand<F, P>> {
  template <class X>
  static auto unleft(X c) {
    return cayley::detail::fromTannen(choice::unleft(cayley::detail::asTannen(std::move(c))));
  }
  template <class X>
  static auto unright(X c) {
    return cayley::detail::fromTannen(choice::unright(cayley::detail::asTannen(std::move(c))));
  }
};
}  // namespace data::profunctor::choice

namespace data::profunctor::closed {
template <platform::Functor F, Closed P>
struct ClosedInstance<cayley::CayleyBrand<F, P>> {
  template <class X0, class X>
  static auto closed(X c) {
    return cayley::detail::fromTannen(closed::closed<X0>(cayley::detail::asTannen(std::move(c))));
  }
};
}  // namespace data::profunctor::closed

// traversePrime and map_ only: wander and roam are the class defaults over Cayley itself.
namespace data::profunctor::traversing {
template <platform::Functor F, Traversing P>
struct TraversingInstance<cayley::CayleyBrand<F, P>> {
  template <class T, class X>
  static auto traversePrime(X c) {
    return cayley::detail::fromTannen(traversing::traversePrime<T>(cayley::detail::asTannen(std::move(c))));
  }
};
}  // namespace data::profunctor::traversing
namespace data::profunctor::mapping {
template <platform::Functor F, Mapping P>
struct MappingInstance<cayley::CayleyBrand<F, P>> {
  template <class G, class X>
  static auto map_(X c) {
    return cayley::detail::fromTannen(mapping::map_<G>(cayley::detail::asTannen(std::move(c))));
  }
};
}  // namespace data::profunctor::mapping

// ---- The transformer classes ----------------------------------------------------------------
namespace data::profunctor::monad {
template <class F, class Q, class A, class B>
struct TransformerOf<cayley::Cayley<F, Q, A, B>> {
  using type = cayley::CayleyT<F>;
  using Inner = Q;
};
template <platform::Functor F>
struct ProfunctorFunctorInstance<cayley::CayleyT<F>> {
  template <class K, class X>
  static auto promap(K k, X c) {
    return cayley::detail::fromTannen(monad::promap(std::move(k), cayley::detail::asTannen(std::move(c))));
  }
};
template <platform::Monad F>
struct ProfunctorMonadInstance<cayley::CayleyT<F>> {
  template <class X>
  static auto proreturn(X x) {
    return cayley::Cayley<F, platform::Brand2<X>, ProIn<X>, ProOut<X>>{platform::pure<F>(std::move(x))};
  }
  template <class Q, class A, class B>
  static cayley::Cayley<F, Q, A, B> projoin(cayley::Cayley<F, cayley::CayleyBrand<F, Q>, A, B> c) {
    return {platform::bind(c.runCayley, [](const cayley::Cayley<F, Q, A, B>& inner) { return inner.runCayley; })};
  }
};
template <control::comonad::Comonad F>
struct ProfunctorComonadInstance<cayley::CayleyT<F>> {
  template <class Q, class A, class B>
  static Apply<Q, A, B> proextract(cayley::Cayley<F, Q, A, B> c) {
    return control::comonad::extract(c.runCayley);
  }
  template <class Q, class A, class B>
  static cayley::Cayley<F, cayley::CayleyBrand<F, Q>, A, B> produplicate(cayley::Cayley<F, Q, A, B> c) {
    return {control::comonad::extend([](const Apply<F, Apply<Q, A, B>>& w) { return cayley::Cayley<F, Q, A, B>{w}; }, c.runCayley)};
  }
};
}  // namespace data::profunctor::monad

// ---- Category and the arrow classes, over an applicative outer layer --------------------------
namespace platform {
template <Applicative F, Category P>
struct CategoryInstance<data::profunctor::cayley::CayleyBrand<F, P>> {
  template <class A>
  static data::profunctor::cayley::Cayley<F, P, A, A> id() {
    return {platform::pure<F>(arrow::id<P, A>())};
  }
  template <class B, class C, class A>
  static data::profunctor::cayley::Cayley<F, P, A, C> compose(const data::profunctor::cayley::Cayley<F, P, B, C>& f,
                                                             const data::profunctor::cayley::Cayley<F, P, A, B>& g) {
    return {platform::liftA2([](const Apply<P, B, C>& x, const Apply<P, A, B>& y) { return arrow::dot(x, y); }, f.runCayley, g.runCayley)};
  }
};

namespace detail {
// f's operation under the outer layer of one Cayley, or liftA2 of it over two.
template <class Op, class X>
auto underCayley(Op op, const X& c) {
  auto held = platform::fmap(std::move(op), c.runCayley);
  using R = ElementType<decltype(held)>;
  return data::profunctor::cayley::Cayley<Brand1<decltype(held)>, Brand2<R>, ProIn<R>, ProOut<R>>{std::move(held)};
}
template <class Op, class X, class Y>
auto underCayley2(Op op, const X& c1, const Y& c2) {
  auto held = platform::liftA2(std::move(op), c1.runCayley, c2.runCayley);
  using R = ElementType<decltype(held)>;
  return data::profunctor::cayley::Cayley<Brand1<decltype(held)>, Brand2<R>, ProIn<R>, ProOut<R>>{std::move(held)};
}
}  // namespace detail

template <Applicative F, Arrow P>
struct ArrowInstance<data::profunctor::cayley::CayleyBrand<F, P>> {
  template <class A, class H>
  static auto arr(H h) {
    auto a = arrow::arr<P, A>(std::move(h));
    return data::profunctor::cayley::Cayley<F, P, A, ProOut<decltype(a)>>{platform::pure<F>(std::move(a))};
  }
  template <class D, class X>
  static auto first(const X& c) {
    return detail::underCayley([](const auto& x) { return arrow::first<D>(x); }, c);
  }
  template <class D, class X>
  static auto second(const X& c) {
    return detail::underCayley([](const auto& x) { return arrow::second<D>(x); }, c);
  }
  template <class X, class Y>
  static auto parallel(const X& c1, const Y& c2) {
    return detail::underCayley2([](const auto& x, const auto& y) { return arrow::parallel(x, y); }, c1, c2);
  }
  template <class X, class Y>
  static auto fanout(const X& c1, const Y& c2) {
    return detail::underCayley2([](const auto& x, const auto& y) { return arrow::fanout(x, y); }, c1, c2);
  }
};
template <Applicative F, ArrowChoice P>
struct ArrowChoiceInstance<data::profunctor::cayley::CayleyBrand<F, P>> {
  template <class D, class X>
  static auto left(const X& c) {
    return detail::underCayley([](const auto& x) { return arrow::left<D>(x); }, c);
  }
  template <class D, class X>
  static auto right(const X& c) {
    return detail::underCayley([](const auto& x) { return arrow::right<D>(x); }, c);
  }
  template <class X, class Y>
  static auto choice(const X& c1, const Y& c2) {
    return detail::underCayley2([](const auto& x, const auto& y) { return arrow::choice(x, y); }, c1, c2);
  }
  template <class X, class Y>
  static auto fanin(const X& c1, const Y& c2) {
    return detail::underCayley2([](const auto& x, const auto& y) { return arrow::fanin(x, y); }, c1, c2);
  }
};
template <Applicative F, ArrowLoop P>
struct ArrowLoopInstance<data::profunctor::cayley::CayleyBrand<F, P>> {
  template <class X>
  static auto loop(const X& c) {
    return detail::underCayley([](const auto& x) { return arrow::loop(x); }, c);
  }
};
template <Applicative F, ArrowZero P>
struct ArrowZeroInstance<data::profunctor::cayley::CayleyBrand<F, P>> {
  template <class A, class B>
  static data::profunctor::cayley::Cayley<F, P, A, B> zeroArrow() {
    return {platform::pure<F>(arrow::zeroArrow<P, A, B>())};
  }
};
template <Applicative F, ArrowPlus P>
struct ArrowPlusInstance<data::profunctor::cayley::CayleyBrand<F, P>> {
  template <class X, class Y>
  static auto plus(const X& c1, const Y& c2) {
    return detail::underCayley2([](const auto& x, const auto& y) { return arrow::plus(x, y); }, c1, c2);
  }
};
}  // namespace platform
