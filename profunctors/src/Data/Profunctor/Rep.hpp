#pragma once
// Data.Profunctor.Rep: profunctors that are isomorphic to functions into (Representable) or
// out of (Corepresentable) their sieve's functor, the operations derived from that, and the
// types Prep and Coprep that link any profunctor to Star and Costar.
//
//   tabulate<P>(h):      (d -> F c) -> P d c         cotabulate<P>(h): (F d -> c) -> P d c
//   firstRep, secondRep, unfirstCorep, unsecondCorep, closedCorep, tabulated, cotabulated
//   Prep<P, X, A>:       a hidden value of type X and a P X A; a Functor in A (PrepBrand<P, X>)
//                        and, for a representable P, applicative and monad operations
//                        (prepPure, prepAp, prepLiftA2, prepApRight, prepApLeft, prepReturn,
//                        prepBind, prepThen), whose hidden types combine (Unit, pairs).
//   Coprep<P, A, K>:     runCoprep, a generic callable turning any P A r into an r.
//   prepAdj, unprepAdj, prepUnit, prepCounit, coprepAdj, uncoprepAdj, coprepUnit, coprepCounit:
//   the adjunction functions; natural transformations are generic callables.
//
// unfirstCorep and unsecondCorep feed the output's d back into the input through a
// platform::Lazy, as the Costrong feedback does (a self-dependent knot raises "<<loop>>").
//
//   auto p = data::profunctor::rep::tabulate<platform::FunctionArrowBrand>([](int x) { return platform::Identity<int>{x * 2}; });
//   p(4);   // 8
#include <concepts>
#include <type_traits>
#include <utility>

#include "Data/Profunctor/Closed.hpp"
#include "Data/Profunctor/Sieve.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Monad.hpp"

namespace data::profunctor::rep {

using platform::Apply;
using platform::Lazy;
using platform::ProIn;
using platform::ProOut;
using sieve::CosieveFunctor;
using sieve::SieveFunctor;

template <class P>
struct RepresentableInstance : platform::NoInstance {};
template <class P>
struct CorepresentableInstance : platform::NoInstance {};

namespace detail {
namespace ar = platform::archetype;
using unsafe::detail::InputOf;
using unsafe::detail::Result;
}  // namespace detail

template <class P>
concept Representable = sieve::Sieve<P> && strong::Strong<P> && platform::HasInstance<RepresentableInstance<P>> &&
                        requires(detail::ar::Fn<detail::ar::A, Apply<SieveFunctor<P>, detail::ar::B>> h) {
                          { RepresentableInstance<P>::template tabulate<detail::ar::A, detail::ar::B>(h) } -> std::same_as<Apply<P, detail::ar::A, detail::ar::B>>;
                        };
template <class P>
concept Corepresentable = sieve::Cosieve<P> && strong::Costrong<P> && platform::HasInstance<CorepresentableInstance<P>> &&
                          requires(detail::ar::Fn<Apply<CosieveFunctor<P>, detail::ar::A>, detail::ar::B> h) {
                            { CorepresentableInstance<P>::template cotabulate<detail::ar::A, detail::ar::B>(h) } -> std::same_as<Apply<P, detail::ar::A, detail::ar::B>>;
                          };

// The functors a Representable or Corepresentable P fixes.
template <class P>
using RepresentingFunctor = SieveFunctor<P>;
template <class P>
using CorepresentingFunctor = CosieveFunctor<P>;

// tabulate<P>(h): h from D (its parameter, or given) into the representing functor.
template <class P, class D = void, class H>
  requires Representable<P>
auto tabulate(H h) {
  using D2 = detail::InputOf<D, H>;
  using C = platform::ElementType<detail::Result<H, D2>>;
  return RepresentableInstance<P>::template tabulate<D2, C>(std::move(h));
}
// cotabulate<P, D>(h): h from the corepresenting functor of D.
template <class P, class D, class H>
  requires Corepresentable<P>
auto cotabulate(H h) {
  using C = detail::Result<H, const Apply<CorepresentingFunctor<P>, D>&>;
  return CorepresentableInstance<P>::template cotabulate<D, C>(std::move(h));
}

template <class C, class X>
  requires Representable<platform::Brand2<X>>
auto firstRep(X p) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  return rep::tabulate<platform::Brand2<X>, std::pair<A, C>>([p = std::move(p)](std::pair<A, C> ac) {
    return platform::fmap([c = std::move(ac.second)](const B& b) { return std::pair<B, C>{b, c}; }, sieve::sieve(p, std::move(ac.first)));
  });
}
template <class C, class X>
  requires Representable<platform::Brand2<X>>
auto secondRep(X p) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  return rep::tabulate<platform::Brand2<X>, std::pair<C, A>>([p = std::move(p)](std::pair<C, A> ca) {
    return platform::fmap([c = std::move(ca.first)](const B& b) { return std::pair<C, B>{c, b}; }, sieve::sieve(p, std::move(ca.second)));
  });
}
// The d of p's output fed into its input: p (a, Lazy<d>) (b, Lazy<d>) -> p a b.
template <class X>
  requires Corepresentable<platform::Brand2<X>>
auto unfirstCorep(X p) {
  using A = typename ProIn<X>::first_type;
  using D = typename ProIn<X>::second_type::value_type;
  using F = CorepresentingFunctor<platform::Brand2<X>>;
  return rep::cotabulate<platform::Brand2<X>, A>([p = std::move(p)](const Apply<F, A>& fa) {
    strong::detail::Knot<D> knot;
    auto r = sieve::cosieve(p, platform::fmap([d = knot.input()](const A& a) { return std::pair<A, Lazy<D>>{a, d}; }, fa));
    knot.close(std::move(r.second));
    return std::move(r.first);
  });
}
template <class X>
  requires Corepresentable<platform::Brand2<X>>
auto unsecondCorep(X p) {
  using A = typename ProIn<X>::second_type;
  using D = typename ProIn<X>::first_type::value_type;
  using F = CorepresentingFunctor<platform::Brand2<X>>;
  return rep::cotabulate<platform::Brand2<X>, A>([p = std::move(p)](const Apply<F, A>& fa) {
    strong::detail::Knot<D> knot;
    auto r = sieve::cosieve(p, platform::fmap([d = knot.input()](const A& a) { return std::pair<Lazy<D>, A>{d, a}; }, fa));
    knot.close(std::move(r.first));
    return std::move(r.second);
  });
}
template <class X0, class X>
  requires Corepresentable<platform::Brand2<X>>
auto closedCorep(X p) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  using F = CorepresentingFunctor<platform::Brand2<X>>;
  using FX = closed::Fn<X0, A>;
  return rep::cotabulate<platform::Brand2<X>, FX>([p = std::move(p)](const Apply<F, FX>& fs) {
    return closed::Fn<X0, B>([p, fs](X0 x) { return sieve::cosieve(p, platform::fmap([&x](const FX& h) { return h(x); }, fs)); });
  });
}

// tabulated<P, Q>(r): r, an R (P d c) (G (Q d' c')), as an R (d -> F c) (G (d' -> F' c')).
template <class P, class Q, class V>
  requires Representable<P> && Representable<Q>
auto tabulated(V r) {
  using PDC = ProIn<V>;
  using D = ProIn<PDC>;
  using GQ = ProOut<V>;
  using QDC = platform::ElementType<GQ>;
  using D2 = ProIn<QDC>;
  using FQ = Apply<SieveFunctor<Q>, ProOut<QDC>>;
  return unsafe::dimap<std::function<Apply<SieveFunctor<P>, ProOut<PDC>>(D)>>(
      [](const auto& h) { return rep::tabulate<P, D>(h); },
      [](const GQ& g) { return platform::fmap([](const QDC& q) { return std::function<FQ(D2)>([q](D2 d) { return sieve::sieve(q, std::move(d)); }); }, g); },
      std::move(r));
}
// cotabulated<P, Q>(r): r, an R (P d c) (G (Q d' c')), as an R (F d -> c) (G (F' d' -> c')).
template <class P, class Q, class V>
  requires Corepresentable<P> && Corepresentable<Q>
auto cotabulated(V r) {
  using PDC = ProIn<V>;
  using D = ProIn<PDC>;
  using GQ = ProOut<V>;
  using QDC = platform::ElementType<GQ>;
  using FD2 = Apply<CosieveFunctor<Q>, ProIn<QDC>>;
  return unsafe::dimap<std::function<ProOut<PDC>(Apply<CosieveFunctor<P>, D>)>>(
      [](const auto& h) { return rep::cotabulate<P, D>(h); },
      [](const GQ& g) {
        return platform::fmap([](const QDC& q) { return std::function<ProOut<QDC>(FD2)>([q](const FD2& fd) { return sieve::cosieve(q, fd); }); }, g);
      },
      std::move(r));
}

// ---- Prep and Coprep ------------------------------------------------------------------------

template <class P, class X>
struct PrepBrand;
// A P X A together with a value of its input type X (the hidden type).
template <class P, class X, class A>
struct Prep {
  X hidden;
  Apply<P, X, A> profunctor;
  using Brand1 = PrepBrand<P, X>;
};
template <class P, class X>
struct PrepBrand {
  template <class A>
  using apply = Prep<P, X, A>;
};

// K: a generic callable turning any P A r into an r.
template <class P, class A, class K>
struct Coprep {
  K runCoprep;
};
template <class P, class A, class K>
Coprep<P, A, K> makeCoprep(K k) {
  return {std::move(k)};
}

// pure: the unit hidden, the pure value of the representing functor for every input.
template <class P, class A>
  requires Representable<P>
Prep<P, platform::Unit, std::decay_t<A>> prepPure(A&& a) {
  auto pa = platform::pure<RepresentingFunctor<P>>(std::forward<A>(a));
  return {platform::Unit{}, rep::tabulate<P, platform::Unit>([pa = std::move(pa)](platform::Unit) { return pa; })};
}
template <class P, class A>
  requires Representable<P>
Prep<P, platform::Unit, std::decay_t<A>> prepReturn(A&& a) {
  return rep::prepPure<P>(std::forward<A>(a));
}
// <*>: the hidden values paired; each side's profunctor gets its own.
template <class P, class X1, class X2, class G, class A>
  requires Representable<P>
auto prepAp(Prep<P, X1, G> f, Prep<P, X2, A> x) {
  using H = std::pair<X1, X2>;
  auto s = rep::tabulate<P, H>([sf = std::move(f.profunctor), sx = std::move(x.profunctor)](H h) {
    return platform::ap(sieve::sieve(sf, std::move(h.first)), sieve::sieve(sx, std::move(h.second)));
  });
  return Prep<P, H, ProOut<decltype(s)>>{H{std::move(f.hidden), std::move(x.hidden)}, std::move(s)};
}
template <class P, class H, class X1, class X2, class A, class B>
  requires Representable<P>
auto prepLiftA2(H h, Prep<P, X1, A> a, Prep<P, X2, B> b) {
  auto curried = platform::fmap([h = std::move(h)](const A& x) { return std::function<detail::Result<H, const A&, const B&>(B)>([h, x](B y) { return platform::invoke(h, x, y); }); }, a);
  return rep::prepAp(std::move(curried), std::move(b));
}
// *>: the left side's outputs replaced by the identity before <*>.
template <class P, class X1, class X2, class A, class B>
  requires Representable<P>
auto prepApRight(Prep<P, X1, A> a, Prep<P, X2, B> b) {
  auto ids = Prep<P, X1, std::function<B(B)>>{std::move(a.hidden), unsafe::rmap([](const A&) { return std::function<B(B)>([](B w) { return w; }); }, std::move(a.profunctor))};
  return rep::prepAp(std::move(ids), std::move(b));
}
template <class P, class X1, class X2, class A, class B>
  requires Representable<P>
auto prepApLeft(Prep<P, X1, A> a, Prep<P, X2, B> b) {
  return rep::prepLiftA2([](const A& v, const B&) { return v; }, std::move(a), std::move(b));
}
// >>=: the left hidden value kept; each continuation's own hidden value is fed to its
// profunctor when the result runs.
template <class P, class X, class A, class K>
  requires Representable<P>
auto prepBind(Prep<P, X, A> m, K k) {
  auto s = rep::tabulate<P, X>([sa = std::move(m.profunctor), k = std::move(k)](X y) {
    return platform::bind(sieve::sieve(sa, std::move(y)), [k](const A& a) {
      auto n = platform::invoke(k, a);
      return sieve::sieve(n.profunctor, n.hidden);
    });
  });
  return Prep<P, X, ProOut<decltype(s)>>{std::move(m.hidden), std::move(s)};
}
template <class P, class X1, class X2, class A, class B>
  requires Representable<P>
auto prepThen(Prep<P, X1, A> a, Prep<P, X2, B> b) {
  return rep::prepBind(std::move(a), [b = std::move(b)](const A&) { return b; });
}

// Coprep's functor map: fmapCoprep(h, c) runs c on lmap h of its argument.
template <class H, class P, class A, class K>
auto fmapCoprep(H h, Coprep<P, A, K> c) {
  using A2 = detail::Result<H, const A&>;
  auto k = [k = std::move(c.runCoprep), h = std::move(h)](auto s) { return k(unsafe::lmap<A>(h, std::move(s))); };
  return Coprep<P, A2, decltype(k)>{std::move(k)};
}
template <class V, class P, class A, class K>
auto replaceAllCoprep(V v, Coprep<P, A, K> c) {
  return rep::fmapCoprep([v = std::move(v)](const A&) { return v; }, std::move(c));
}

// prepAdj(k): from k, turning any Prep<P, X, A> into a G A, the transformation P :-> Star G.
template <class K>
auto prepAdj(K k) {
  return [k = std::move(k)](auto s) {
    using S = decltype(s);
    using X = ProIn<S>;
    using A = ProOut<S>;
    using Pr = Prep<platform::Brand2<S>, X, A>;
    using G = platform::Brand1<detail::Result<K, Pr>>;
    return types::Star<G, X, A>{[k, s = std::move(s)](X x) { return platform::invoke(k, Pr{std::move(x), s}); }};
  };
}
template <class K, class P, class X, class A>
auto unprepAdj(K k, Prep<P, X, A> p) {
  return platform::invoke(k, std::move(p.profunctor)).runStar(std::move(p.hidden));
}
// prepUnit: P :-> Star (Prep P), s to the Star that pairs each input with s.
inline constexpr auto prepUnit = [](auto s) {
  using S = decltype(s);
  using P = platform::Brand2<S>;
  using X = ProIn<S>;
  using A = ProOut<S>;
  return types::Star<PrepBrand<P, X>, X, A>{[s = std::move(s)](X x) { return Prep<P, X, A>{std::move(x), s}; }};
};
template <class G, class X, class A>
Apply<G, A> prepCounit(Prep<types::StarBrand<G>, X, A> p) {
  return p.profunctor.runStar(std::move(p.hidden));
}

// coprepAdj<F>(k): from k, turning any F A into a Coprep of A, the transformation P :-> Costar F.
template <class F, class K>
auto coprepAdj(K k) {
  return [k = std::move(k)](auto s) {
    using S = decltype(s);
    using A = ProIn<S>;
    using B = ProOut<S>;
    return types::Costar<F, A, B>{[k, s = std::move(s)](const Apply<F, A>& fa) { return platform::invoke(k, fa).runCoprep(s); }};
  };
}
template <class P, class K, class FA>
auto uncoprepAdj(K k, FA fa) {
  auto c = [k = std::move(k), fa = std::move(fa)](auto s) { return platform::invoke(k, std::move(s)).runCostar(fa); };
  return Coprep<P, platform::ElementType<FA>, decltype(c)>{std::move(c)};
}
// coprepUnit: for s, the function running a Coprep on s (Costar over Coprep P, unwrapped).
inline constexpr auto coprepUnit = [](auto s) {
  return [s = std::move(s)](const auto& c) { return c.runCoprep(s); };
};
template <class FA>
auto coprepCounit(FA fa) {
  using F = platform::Brand1<FA>;
  auto c = [fa = std::move(fa)](const auto& s) { return s.runCostar(fa); };
  return Coprep<types::CostarBrand<F>, platform::ElementType<FA>, decltype(c)>{std::move(c)};
}

// ---- Instances ------------------------------------------------------------------------------

template <>
struct RepresentableInstance<platform::FunctionArrowBrand> {
  template <class D, class C, class H>
  static std::function<C(D)> tabulate(H h) {
    return [h = std::move(h)](D d) { return platform::invoke(h, std::move(d)).runIdentity; };
  }
};
template <platform::Monad M>
struct RepresentableInstance<platform::KleisliBrand<M>> {
  template <class D, class C, class H>
  static platform::Kleisli<M, D, C> tabulate(H h) {
    return {std::move(h)};
  }
};
template <platform::Functor F>
struct RepresentableInstance<types::StarBrand<F>> {
  template <class D, class C, class H>
  static types::Star<F, D, C> tabulate(H h) {
    return {std::move(h)};
  }
};
template <class R>
struct RepresentableInstance<types::ForgetBrand<R>> {
  template <class D, class C, class H>
  static types::Forget<R, D, C> tabulate(H h) {
    return {[h = std::move(h)](D d) { return platform::invoke(h, std::move(d)).getConst; }};
  }
};

template <>
struct CorepresentableInstance<platform::FunctionArrowBrand> {
  template <class D, class C, class H>
  static std::function<C(D)> cotabulate(H h) {
    return [h = std::move(h)](D d) { return platform::invoke(h, platform::Identity<D>{std::move(d)}); };
  }
};
template <platform::Functor W>
struct CorepresentableInstance<control::comonad::CokleisliBrand<W>> {
  template <class D, class C, class H>
  static control::comonad::Cokleisli<W, D, C> cotabulate(H h) {
    return {std::move(h)};
  }
};
template <>
struct CorepresentableInstance<data::tagged::TaggedBrand2> {
  template <class D, class C, class H>
  static data::tagged::Tagged<D, C> cotabulate(H h) {
    return {platform::invoke(h, platform::Proxy<D>{})};
  }
};
template <platform::Functor F>
struct CorepresentableInstance<types::CostarBrand<F>> {
  template <class D, class C, class H>
  static types::Costar<F, D, C> cotabulate(H h) {
    return {std::move(h)};
  }
};

}  // namespace data::profunctor::rep

namespace platform {
// Prep p over its output: fmap is rmap of the profunctor; the hidden value is kept.
template <data::profunctor::unsafe::Profunctor P, class X>
struct FunctorInstance<data::profunctor::rep::PrepBrand<P, X>> {
  template <class H, class A>
  static auto fmap(H&& h, const data::profunctor::rep::Prep<P, X, A>& p) {
    auto s = data::profunctor::unsafe::rmap(std::forward<H>(h), p.profunctor);
    return data::profunctor::rep::Prep<P, X, ProOut<decltype(s)>>{p.hidden, std::move(s)};
  }
};
}  // namespace platform
