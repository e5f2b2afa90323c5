#pragma once
// Data.Profunctor.Composition: the composition of two profunctors and the right lift along one.
//
//   Procompose<P, Q, D, C>   fields later: P Hidden C and earlier: Q D Hidden (the profunctor that
//                            acts last comes first). The middle type is held as a std::any
//                            (Hidden); procompose(f, g) builds one from any P x c and Q d x,
//                            viewing both at the hidden middle.
//   Rift<P, Q, A, B, H>      runRift: H, a generic callable taking a P b x to a Q a x for every x.
// Procompose has the classes its two components have (Profunctor, Strong, Choice, Closed,
// Traversing, Mapping, Sieve, Cosieve, Representable, Corepresentable; Costrong where both
// are Corepresentable, through the corepresentation), is a
// profunctor functor in its second component and a profunctor monad where P is a Category.
// Rift's type names its function, so its operations are free functions (rift* below, riftFmap
// for the functor of the output). Rift p (RiftT<P>) is a profunctor comonad where P is a
// Category, and right adjoint to Procompose p.
// procomposed/mu, eta, idl, idr, assoc, stars, costars, kleislis and cokleislis convert between
// the composite and simple sides.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   std::function<std::string(int)> show = [](int n) { return std::to_string(n); };
//   auto c = data::profunctor::composition::procompose(show, inc);
//   data::profunctor::composition::procomposed(c)(1);   // "2"
#include <any>
#include <type_traits>
#include <utility>

#include "Data/Profunctor/Adjunction.hpp"
#include "Data/Profunctor/Choice.hpp"
#include "Data/Profunctor/Closed.hpp"
#include "Data/Profunctor/Mapping.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Rep.hpp"
#include "Data/Profunctor/Sieve.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Traversing.hpp"
#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Functor/Compose.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Monad.hpp"

namespace data::profunctor::composition {

using platform::Apply;
using platform::ProIn;
using platform::ProOut;
using Hidden = std::any;

template <class P, class Q>
struct ProcomposeBrand;
template <class P, class Q, class D, class C>
struct Procompose {
  Apply<P, Hidden, C> later;
  Apply<Q, D, Hidden> earlier;
  using Brand2 = ProcomposeBrand<P, Q>;
  using Brand1 = unsafe::OutputFunctorBrand<ProcomposeBrand<P, Q>, D>;
  using ArrowIn = D;
  using ArrowOut = C;
};
template <class P, class Q>
struct ProcomposeBrand {
  template <class D, class C>
  using apply = Procompose<P, Q, D, C>;
};
// The transformer Procompose p, over the earlier component.
template <class P>
struct ProcomposeT {};

namespace detail {
template <class X>
auto fromHidden() {
  return [](Hidden h) -> X {
    if constexpr (std::is_same_v<X, Hidden>)
      return h;
    else
      return std::any_cast<X>(std::move(h));
  };
}
template <class X>
auto toHidden() {
  return [](X x) -> Hidden { return Hidden(std::move(x)); };
}
}  // namespace detail

// f after g, through a middle type that the result hides.
template <class F, class G>
  requires std::is_same_v<ProOut<G>, ProIn<F>>
auto procompose(F f, G g) {
  using X = ProIn<F>;
  using P = platform::Brand2<F>;
  using Q = platform::Brand2<G>;
  if constexpr (std::is_same_v<X, Hidden>)
    return Procompose<P, Q, ProIn<G>, ProOut<F>>{std::move(f), std::move(g)};
  else
    return Procompose<P, Q, ProIn<G>, ProOut<F>>{unsafe::lmap<Hidden>(detail::fromHidden<X>(), std::move(f)), unsafe::rmap(detail::toHidden<X>(), std::move(g))};
}

namespace detail {
// The two components after a component operation that wraps the hidden middle type.
template <class F, class G>
auto rehide(F f, G g) {
  return composition::procompose(std::move(f), std::move(g));
}
}  // namespace detail

// procomposed (mu): the two stages composed in P.
template <class P, class D, class C>
  requires platform::Category<P>
Apply<P, D, C> procomposed(const Procompose<P, P, D, C>& c) {
  return platform::CategoryInstance<P>::compose(c.later, c.earlier);
}
template <class P, class D, class C>
  requires platform::Category<P>
Apply<P, D, C> mu(const Procompose<P, P, D, C>& c) {
  return procomposed(c);
}
// eta<P, A>(k): a plain function into P, k after P's identity.
template <class P, class A, class K>
  requires platform::Category<P> && unsafe::Profunctor<P>
auto eta(K k) {
  return unsafe::rmap(std::move(k), platform::CategoryInstance<P>::template id<A>());
}
// idl: a function after a Q value, and back.
template <class Q, class D, class C>
Apply<Q, D, C> idlForward(Procompose<platform::FunctionArrowBrand, Q, D, C> c) {
  return unsafe::rmap(std::move(c.later), std::move(c.earlier));
}
template <class V>
auto idlBackward(V v) {
  using C = ProOut<V>;
  return procompose(std::function<C(C)>([](C x) { return x; }), std::move(v));
}
// idr: a Q value after a function, and back.
template <class Q, class D, class C>
Apply<Q, D, C> idrForward(Procompose<Q, platform::FunctionArrowBrand, D, C> c) {
  return unsafe::lmap<D>(std::move(c.earlier), std::move(c.later));
}
template <class V>
auto idrBackward(V v) {
  using D = ProIn<V>;
  return procompose(std::move(v), std::function<D(D)>([](D x) { return x; }));
}
// assoc: the nesting moved from the right to the left, and back.
template <class P, class Q, class R, class A, class B>
Procompose<ProcomposeBrand<P, Q>, R, A, B> assocForward(Procompose<P, ProcomposeBrand<Q, R>, A, B> c) {
  auto inner = std::move(c.earlier);  // Q a' Hidden after R a Hidden, a' = Hidden
  return {procompose(std::move(c.later), std::move(inner.later)), std::move(inner.earlier)};
}
template <class P, class Q, class R, class A, class B>
Procompose<P, ProcomposeBrand<Q, R>, A, B> assocBackward(Procompose<ProcomposeBrand<P, Q>, R, A, B> c) {
  auto inner = std::move(c.later);
  return {std::move(inner.later), procompose(std::move(inner.earlier), std::move(c.earlier))};
}
// stars: two Stars composed as one Star of the composed functor (G outside F), and back.
template <class F, class G, class D, class C>
  requires platform::Functor<G>
auto starsForward(Procompose<types::StarBrand<F>, types::StarBrand<G>, D, C> c) {
  return types::Star<platform::ComposeBrand<G, F>, D, C>{[e = std::move(c.later.runStar), k = std::move(c.earlier.runStar)](D d) {
    return platform::Compose<G, F, C>{platform::fmap(e, k(std::move(d)))};
  }};
}
template <class G, class F, class D, class C>
auto starsBackward(types::Star<platform::ComposeBrand<G, F>, D, C> s) {
  using X = Apply<F, C>;
  return procompose(types::Star<F, X, C>{[](X x) { return x; }}, types::Star<G, D, X>{[h = std::move(s.runStar)](D d) { return h(std::move(d)).getCompose; }});
}

// costars: two Costars composed as one Costar of the composed functor (F outside G), and back.
template <class F, class G, class D, class C>
  requires platform::Functor<F>
auto costarsForward(Procompose<types::CostarBrand<F>, types::CostarBrand<G>, D, C> c) {
  return types::Costar<platform::ComposeBrand<F, G>, D, C>{[e = std::move(c.later.runCostar), k = std::move(c.earlier.runCostar)](const platform::Compose<F, G, D>& w) {
    return e(platform::fmap(k, w.getCompose));
  }};
}
template <class F, class G, class D, class C>
auto costarsBackward(types::Costar<platform::ComposeBrand<F, G>, D, C> s) {
  using X = Apply<G, D>;
  return procompose(types::Costar<F, X, C>{[h = std::move(s.runCostar)](const Apply<F, X>& w) { return h(platform::Compose<F, G, D>{w}); }},
                    types::Costar<G, D, X>{[](const X& x) { return x; }});
}
// kleislis: two Kleisli arrows composed as one into the composed functor (G outside F), through
// G's bind and return only; and back.
template <class F, class G, class D, class C>
  requires platform::Monad<G>
auto kleislisForward(Procompose<platform::KleisliBrand<F>, platform::KleisliBrand<G>, D, C> c) {
  return platform::Kleisli<platform::ComposeBrand<G, F>, D, C>{[e = std::move(c.later.runKleisli), k = std::move(c.earlier.runKleisli)](D d) {
    return platform::Compose<G, F, C>{platform::bind(k(std::move(d)), [e](const Hidden& x) { return platform::pure<G>(e(x)); })};
  }};
}
template <class G, class F, class D, class C>
auto kleislisBackward(platform::Kleisli<platform::ComposeBrand<G, F>, D, C> s) {
  using X = Apply<F, C>;
  return procompose(platform::Kleisli<F, X, C>{[](X x) { return x; }},
                    platform::Kleisli<G, D, X>{[h = std::move(s.runKleisli)](D d) { return h(std::move(d)).getCompose; }});
}
// cokleislis: two co-Kleisli arrows composed as one over the composed functor (F outside G), and
// back.
template <class F, class G, class D, class C>
  requires platform::Functor<F>
auto cokleislisForward(Procompose<control::comonad::CokleisliBrand<F>, control::comonad::CokleisliBrand<G>, D, C> c) {
  return control::comonad::Cokleisli<platform::ComposeBrand<F, G>, D, C>{
      [e = std::move(c.later.runCokleisli), k = std::move(c.earlier.runCokleisli)](const platform::Compose<F, G, D>& w) { return e(platform::fmap(k, w.getCompose)); }};
}
template <class F, class G, class D, class C>
auto cokleislisBackward(control::comonad::Cokleisli<platform::ComposeBrand<F, G>, D, C> s) {
  using X = Apply<G, D>;
  return procompose(control::comonad::Cokleisli<F, X, C>{[h = std::move(s.runCokleisli)](const Apply<F, X>& w) { return h(platform::Compose<F, G, D>{w}); }},
                    control::comonad::Cokleisli<G, D, X>{[](const X& x) { return x; }});
}
}  // namespace data::profunctor::composition

namespace data::profunctor::unsafe {
// r to the later stage, l to the earlier one.
template <Profunctor P, Profunctor Q>
struct ProfunctorInstance<composition::ProcomposeBrand<P, Q>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, composition::Procompose<P, Q, B, C> c) {
    using D = detail::Result<G, C>;
    return composition::Procompose<P, Q, A, D>{unsafe::rmap(std::move(g), std::move(c.later)), unsafe::lmap<A>(std::move(f), std::move(c.earlier))};
  }
};
}  // namespace data::profunctor::unsafe

namespace data::profunctor::strong {
template <Strong P, Strong Q>
struct StrongInstance<composition::ProcomposeBrand<P, Q>> {
  template <class C, class A, class B>
  static composition::Procompose<P, Q, std::pair<A, C>, std::pair<B, C>> first_(composition::Procompose<P, Q, A, B> c) {
    return composition::detail::rehide(strong::first_<C>(std::move(c.later)), strong::first_<C>(std::move(c.earlier)));
  }
};
}  // namespace data::profunctor::strong

namespace data::profunctor::choice {
template <Choice P, Choice Q>
struct ChoiceInstance<composition::ProcomposeBrand<P, Q>> {
  template <class C, class A, class B>
  static composition::Procompose<P, Q, Either<A, C>, Either<B, C>> left_(composition::Procompose<P, Q, A, B> c) {
    return composition::detail::rehide(choice::left_<C>(std::move(c.later)), choice::left_<C>(std::move(c.earlier)));
  }
};
}  // namespace data::profunctor::choice

namespace data::profunctor::closed {
template <Closed P, Closed Q>
struct ClosedInstance<composition::ProcomposeBrand<P, Q>> {
  template <class X, class A, class B>
  static composition::Procompose<P, Q, Fn<X, A>, Fn<X, B>> closed(composition::Procompose<P, Q, A, B> c) {
    return composition::detail::rehide(closed::closed<X>(std::move(c.later)), closed::closed<X>(std::move(c.earlier)));
  }
};
}  // namespace data::profunctor::closed

// traversePrime and map_ of both stages; wander and roam are the class defaults over them.
namespace data::profunctor::traversing {
template <Traversing P, Traversing Q>
struct TraversingInstance<composition::ProcomposeBrand<P, Q>> {
  template <class T, class A, class B>
  static composition::Procompose<P, Q, Apply<T, A>, Apply<T, B>> traversePrime(composition::Procompose<P, Q, A, B> c) {
    return composition::detail::rehide(traversing::traversePrime<T>(std::move(c.later)), traversing::traversePrime<T>(std::move(c.earlier)));
  }
};
}  // namespace data::profunctor::traversing
namespace data::profunctor::mapping {
template <Mapping P, Mapping Q>
struct MappingInstance<composition::ProcomposeBrand<P, Q>> {
  template <class F, class A, class B>
  static composition::Procompose<P, Q, Apply<F, A>, Apply<F, B>> map_(composition::Procompose<P, Q, A, B> c) {
    return composition::detail::rehide(mapping::map_<F>(std::move(c.later)), mapping::map_<F>(std::move(c.earlier)));
  }
};
}  // namespace data::profunctor::mapping

namespace data::profunctor::monad {
template <class P, class Q, class D, class C>
struct TransformerOf<composition::Procompose<P, Q, D, C>> {
  using type = composition::ProcomposeT<P>;
  using Inner = Q;
};
template <class P>
struct ProfunctorFunctorInstance<composition::ProcomposeT<P>> {
  template <class K, class Q, class D, class C>
  static auto promap(K k, composition::Procompose<P, Q, D, C> c) {
    auto earlier = platform::invoke(k, std::move(c.earlier));
    return composition::Procompose<P, platform::Brand2<decltype(earlier)>, D, C>{std::move(c.later), std::move(earlier)};
  }
};
template <class P>
  requires platform::Category<P> && unsafe::Profunctor<P>
struct ProfunctorMonadInstance<composition::ProcomposeT<P>> {
  template <class G>
  static auto proreturn(G g) {
    return composition::procompose(platform::CategoryInstance<P>::template id<ProOut<G>>(), std::move(g));
  }
  template <class Q, class D, class C>
  static composition::Procompose<P, Q, D, C> projoin(composition::Procompose<P, composition::ProcomposeBrand<P, Q>, D, C> c) {
    return {platform::CategoryInstance<P>::compose(c.later, c.earlier.later), std::move(c.earlier.earlier)};
  }
};
}  // namespace data::profunctor::monad

// ---- Rift -------------------------------------------------------------------------------------
namespace data::profunctor::composition {

template <class P, class Q, class A, class B, class H>
struct Rift {
  H runRift;
};
template <class P, class Q, class A, class B, class H>
Rift<P, Q, A, B, H> rift(H h) {
  return {std::move(h)};
}
// promap: t after the lift.
template <class T, class P, class Q, class A, class B, class H>
auto riftPromap(T t, Rift<P, Q, A, B, H> r) {
  auto h = [t = std::move(t), h = std::move(r.runRift)](auto v) { return t(h(std::move(v))); };
  return Rift<P, void, A, B, decltype(h)>{std::move(h)};
}
// proextract: the lift of P's identity.
template <class P, class Q, class A, class B, class H>
  requires platform::Category<P>
auto riftExtract(const Rift<P, Q, A, B, H>& r) {
  return r.runRift(platform::CategoryInstance<P>::template id<B>());
}
// produplicate: u, then v, gives h (v . u).
template <class P, class Q, class A, class B, class H>
  requires platform::Category<P>
auto riftDuplicate(Rift<P, Q, A, B, H> r) {
  auto outer = [h = std::move(r.runRift)](auto u) {
    auto inner = [h, u = std::move(u)](auto v) { return h(platform::CategoryInstance<P>::compose(std::move(v), u)); };
    return Rift<P, Q, A, ProOut<decltype(u)>, decltype(inner)>{std::move(inner)};
  };
  return Rift<P, void, A, B, decltype(outer)>{std::move(outer)};
}
// Rift h . Rift k: h first, then k.
template <class P, class A, class B, class C, class H, class K>
auto riftCompose(Rift<P, P, B, C, H> h, Rift<P, P, A, B, K> k) {
  auto f = [h = std::move(h.runRift), k = std::move(k.runRift)](auto v) { return k(h(std::move(v))); };
  return Rift<P, P, A, C, decltype(f)>{std::move(f)};
}
template <class P, class A>
auto riftId() {
  auto f = [](auto v) { return v; };
  return Rift<P, P, A, A, decltype(f)>{f};
}
// The adjoint pair of Procompose p and Rift p: unit g waits for the later stage (P, when
// given, names the later stage's profunctor).
template <class P = void, class G>
auto riftUnit(G g) {
  auto f = [g = std::move(g)](auto later) { return procompose(std::move(later), g); };
  return Rift<P, void, ProIn<G>, ProOut<G>, decltype(f)>{std::move(f)};
}
// counit (decomposeRift): the lift applied to the later stage.
template <class F, class P, class Q, class A, class B, class H>
auto decomposeRift(F later, const Rift<P, Q, A, B, H>& r) {
  return r.runRift(std::move(later));
}
// fmap (the functor of the output): lmap of P with k on the argument; replaceAll with the
// constant function.
template <class K, class P, class Q, class A, class B, class H>
auto riftFmap(K k, Rift<P, Q, A, B, H> x) {
  using D = std::decay_t<std::invoke_result_t<K&, B>>;
  auto f = [k = std::move(k), h = std::move(x.runRift)](auto v) { return h(unsafe::lmap<B>(k, std::move(v))); };
  return Rift<P, Q, A, D, decltype(f)>{std::move(f)};
}
template <class X, class P, class Q, class A, class B, class H>
auto riftReplaceAll(X x, Rift<P, Q, A, B, H> r) {
  return riftFmap([x = std::move(x)](const B&) { return x; }, std::move(r));
}
// dimap: lmap of P with r inside, lmap of Q with l outside.
template <class A2, class L, class R, class P, class Q, class A, class B, class H>
auto riftDimap(L l, R r, Rift<P, Q, A, B, H> x) {
  using D = std::decay_t<std::invoke_result_t<R&, B>>;
  auto f = [l = std::move(l), r = std::move(r), h = std::move(x.runRift)](auto v) { return unsafe::lmap<A2>(l, h(unsafe::lmap<B>(r, std::move(v)))); };
  return Rift<P, Q, A2, D, decltype(f)>{std::move(f)};
}

// The transformer Rift p, over the lifted profunctor.
template <class P>
struct RiftT {};
template <class X>
inline constexpr bool isRift = false;
template <class P, class Q, class A, class B, class H>
inline constexpr bool isRift<Rift<P, Q, A, B, H>> = true;

}  // namespace data::profunctor::composition

namespace data::profunctor::monad {
template <class P, class Q, class A, class B, class H>
struct TransformerOf<composition::Rift<P, Q, A, B, H>> {
  using type = composition::RiftT<P>;
  using Inner = Q;
};
template <class P>
struct ProfunctorFunctorInstance<composition::RiftT<P>> {
  template <class K, class X>
  static auto promap(K k, X r) {
    return composition::riftPromap(std::move(k), std::move(r));
  }
};
template <class P>
  requires platform::Category<P>
struct ProfunctorComonadInstance<composition::RiftT<P>> {
  template <class X>
  static auto proextract(const X& r) {
    return composition::riftExtract(r);
  }
  template <class X>
  static auto produplicate(X r) {
    return composition::riftDuplicate(std::move(r));
  }
};
}  // namespace data::profunctor::monad

namespace data::profunctor::adjunction {
// Procompose p is left adjoint to Rift p. The counit takes a composite whose earlier stage is
// a Rift (its brand a monad::FixedBrand of the Rift's type) and applies it to the later stage.
template <class P>
struct ProfunctorAdjunctionInstance<composition::ProcomposeT<P>, composition::RiftT<P>> {
  template <class G>
  static auto unit(G g) {
    return composition::riftUnit<P>(std::move(g));
  }
  template <class Q, class D, class C>
    requires composition::isRift<platform::Apply<Q, D, composition::Hidden>>
  static auto counit(const composition::Procompose<P, Q, D, C>& c) {
    return composition::decomposeRift(c.later, c.earlier);
  }
};
}  // namespace data::profunctor::adjunction

// ---- Sieves, representations and Costrong of the composite --------------------------------
namespace data::profunctor::sieve {
// Q's functor outside P's: Q's sieve first, P's mapped over its result.
template <Sieve P, Sieve Q>
struct SieveInstance<composition::ProcomposeBrand<P, Q>> {
  using Functor = platform::ComposeBrand<SieveFunctor<Q>, SieveFunctor<P>>;
  template <class D, class C>
  static platform::Compose<SieveFunctor<Q>, SieveFunctor<P>, C> sieve(const composition::Procompose<P, Q, D, C>& c, D d) {
    return {platform::fmap([u = c.later](const composition::Hidden& x) { return SieveInstance<P>::sieve(u, x); }, SieveInstance<Q>::sieve(c.earlier, std::move(d)))};
  }
};
// P's functor outside Q's: Q's cosieve mapped over the inner layers, then P's.
template <Cosieve P, Cosieve Q>
struct CosieveInstance<composition::ProcomposeBrand<P, Q>> {
  using Functor = platform::ComposeBrand<CosieveFunctor<P>, CosieveFunctor<Q>>;
  template <class D, class C>
  static C cosieve(const composition::Procompose<P, Q, D, C>& c, const platform::Compose<CosieveFunctor<P>, CosieveFunctor<Q>, D>& w) {
    return CosieveInstance<P>::cosieve(c.later, platform::fmap([v = c.earlier](const Apply<CosieveFunctor<Q>, D>& x) { return CosieveInstance<Q>::cosieve(v, x); },
                                                               w.getCompose));
  }
};
}  // namespace data::profunctor::sieve

namespace data::profunctor::strong {
// Through the composite's corepresentation.
template <rep::Corepresentable P, rep::Corepresentable Q>
struct CostrongInstance<composition::ProcomposeBrand<P, Q>> {
  template <class A, class D, class B>
  static composition::Procompose<P, Q, A, B> unfirst(composition::Procompose<P, Q, std::pair<A, Lazy<D>>, std::pair<B, Lazy<D>>> c) {
    return rep::unfirstCorep(std::move(c));
  }
  template <class A, class D, class B>
  static composition::Procompose<P, Q, A, B> unsecond(composition::Procompose<P, Q, std::pair<Lazy<D>, A>, std::pair<Lazy<D>, B>> c) {
    return rep::unsecondCorep(std::move(c));
  }
};
}  // namespace data::profunctor::strong

namespace data::profunctor::rep {
// P's tabulation of the identity after Q's of h's inner layers.
template <Representable P, Representable Q>
struct RepresentableInstance<composition::ProcomposeBrand<P, Q>> {
  template <class D, class C, class H>
  static composition::Procompose<P, Q, D, C> tabulate(H h) {
    using X = Apply<RepresentingFunctor<P>, C>;
    return composition::procompose(RepresentableInstance<P>::template tabulate<X, C>([](X x) { return x; }),
                                   RepresentableInstance<Q>::template tabulate<D, X>([h = std::move(h)](D d) { return platform::invoke(h, std::move(d)).getCompose; }));
  }
};
// P's cotabulation of h over the composed functor after Q's of the identity.
template <Corepresentable P, Corepresentable Q>
struct CorepresentableInstance<composition::ProcomposeBrand<P, Q>> {
  template <class D, class C, class H>
  static composition::Procompose<P, Q, D, C> cotabulate(H h) {
    using F = CorepresentingFunctor<P>;
    using G = CorepresentingFunctor<Q>;
    using X = Apply<G, D>;
    return composition::procompose(CorepresentableInstance<P>::template cotabulate<X, C>([h = std::move(h)](const Apply<F, X>& w) { return platform::invoke(h, platform::Compose<F, G, D>{w}); }),
                                   CorepresentableInstance<Q>::template cotabulate<D, X>([](const Apply<G, D>& x) { return x; }));
  }
};
}  // namespace data::profunctor::rep
