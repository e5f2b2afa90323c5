#pragma once
// Data.Profunctor.Strong and Data.Profunctor.Choice, the cofree and free costrong and cochoice
// profunctors.
//
//   Cotambara<Q, R, N, A, B>      fields n: a natural transformation (generic callable) from R to
//                                 Q, and value: an R a b, R a Costrong profunctor. The cofree
//                                 Costrong profunctor over Q, a profunctor comonad.
//   CotambaraSum<Q, R, N, A, B>   the same over a Cochoice R: the cofree Cochoice profunctor.
//   Copastro<P, A, B, H>          run: H, a generic callable that, given a natural transformation
//                                 n from P to any Costrong R, returns an R a b (runCopastro).
//   CopastroSum<P, A, B, H>       the same for a Cochoice R.
// The hidden profunctor R of the cofree forms is a parameter (its classes are R's own). The free
// forms name their function in their type, so their operations are free functions (copastro*,
// copastroFmap for the functor of the output); they are profunctor monads (CopastroT,
// CopastroSumT), each left adjoint to the cofree form of its kind.
// cotambara(f, x) and uncotambara(f, x), cotambaraSum and uncotambaraSum convert.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto c = data::profunctor::strong::cotambara([](auto x) { return x; }, inc);
//   data::profunctor::monad::proextract(c)(1);   // 2
#include <type_traits>
#include <utility>

#include "Data/Profunctor/Adjunction.hpp"
#include "Data/Profunctor/Choice.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Functional.hpp"

namespace data::profunctor::cotambara {

using platform::Apply;
using platform::ProIn;
using platform::ProOut;

// The identity natural transformation.
struct IdentityNat {
  template <class X>
  X operator()(X x) const {
    return x;
  }
};

// Kind: 0 for the costrong forms, 1 for the cochoice forms.
template <int Kind, class Q, class R, class N>
struct CoBrand;
template <int Kind, class Q, class R, class N, class A, class B>
struct Co {
  N n;
  Apply<R, A, B> value;
  using Brand2 = CoBrand<Kind, Q, R, N>;
  using Brand1 = unsafe::OutputFunctorBrand<CoBrand<Kind, Q, R, N>, A>;

};
template <int Kind, class Q, class R, class N>
struct CoBrand {
  template <class A, class B>
  using apply = Co<Kind, Q, R, N, A, B>;
};
template <int Kind>
struct CoT {};

template <class Q, class R, class N, class A, class B>
using Cotambara = Co<0, Q, R, N, A, B>;
template <class Q, class R, class N, class A, class B>
using CotambaraSum = Co<1, Q, R, N, A, B>;
using CotambaraT = CoT<0>;
using CotambaraSumT = CoT<1>;

}  // namespace data::profunctor::cotambara
namespace platform {
// The two type arguments, after the kind.
template <int Kind, class Q, class R, class N, class A, class B>
struct ProArgs<data::profunctor::cotambara::Co<Kind, Q, R, N, A, B>> {
  using In = A;
  using Out = B;
};
}  // namespace platform
namespace data::profunctor::cotambara {

namespace detail {
template <int Kind, class K, class X>
auto build(K f, X x) {
  using Q = platform::Brand2<std::invoke_result_t<K&, X>>;
  return Co<Kind, Q, platform::Brand2<X>, K, ProIn<X>, ProOut<X>>{std::move(f), std::move(x)};
}
}  // namespace detail

// cotambara(f, x): the builder itself, x held beside f.
template <class K, class X>
  requires strong::Costrong<platform::Brand2<X>>
auto cotambara(K f, X x) {
  return detail::build<0>(std::move(f), std::move(x));
}
template <class K, class X>
  requires choice::Cochoice<platform::Brand2<X>>
auto cotambaraSum(K f, X x) {
  return detail::build<1>(std::move(f), std::move(x));
}
// The transformation applied to the held value.
template <int Kind, class Q, class R, class N, class A, class B>
Apply<Q, A, B> extractCo(const Co<Kind, Q, R, N, A, B>& c) {
  return c.n(c.value);
}
template <class K, class X>
auto uncotambara(K f, X x) {
  return extractCo(platform::invoke(f, std::move(x)));
}
template <class K, class X>
auto uncotambaraSum(K f, X x) {
  return extractCo(platform::invoke(f, std::move(x)));
}

// ---- The free forms -------------------------------------------------------------------------
template <int Kind, class P, class A, class B, class H>
struct Cop {
  H run;

};
template <class P, class A, class B, class H>
using Copastro = Cop<0, P, A, B, H>;
template <class P, class A, class B, class H>
using CopastroSum = Cop<1, P, A, B, H>;
// The transformers: a profunctor monad each, left adjoint to the cofree form of the same kind.
template <int Kind>
struct CopT {};
using CopastroT = CopT<0>;
using CopastroSumT = CopT<1>;

}  // namespace data::profunctor::cotambara
namespace platform {
template <int Kind, class P, class A, class B, class H>
struct ProArgs<data::profunctor::cotambara::Cop<Kind, P, A, B, H>> {
  using In = A;
  using Out = B;
};
}  // namespace platform
namespace data::profunctor::cotambara {

namespace detail {
template <int Kind, class P, class A, class B, class H>
Cop<Kind, P, A, B, H> cop(H h) {
  return {std::move(h)};
}
}  // namespace detail
// runCopastro(c, n): the value in n's target.
template <int Kind, class P, class A, class B, class H, class N>
auto runCopastro(const Cop<Kind, P, A, B, H>& c, N n) {
  return c.run(std::move(n));
}
namespace detail {
// The brand of x, or of its type alone where it has none (a free or rank-2 form).
template <class X>
struct BrandOrFixed {
  using type = monad::FixedBrand<X>;
};
template <platform::HasBrand2 X>
struct BrandOrFixed<X> {
  using type = platform::Brand2<X>;
};
}  // namespace detail
// proreturn: n of x.
template <int Kind, class X>
auto copastroReturn(X x) {
  return detail::cop<Kind, typename detail::BrandOrFixed<X>::type, ProIn<X>, ProOut<X>>([x = std::move(x)](auto n) { return n(x); });
}
// dimap<A2>(f, g, c): the target's dimap of the run value.
template <class A2, class F, class G, int Kind, class P, class A, class B, class H>
auto copastroDimap(F f, G g, Cop<Kind, P, A, B, H> c) {
  using D = std::decay_t<std::invoke_result_t<G&, B>>;
  return detail::cop<Kind, P, A2, D>([f = std::move(f), g = std::move(g), h = std::move(c.run)](auto n) { return unsafe::dimap<A2>(f, g, h(std::move(n))); });
}
// fmap (the functor of the output): the target's rmap of the run value. replaceAll puts x in
// every output; neither runs c until the result is run.
template <class G, int Kind, class P, class A, class B, class H>
auto copastroFmap(G g, Cop<Kind, P, A, B, H> c) {
  using D = std::decay_t<std::invoke_result_t<G&, B>>;
  return detail::cop<Kind, P, A, D>([g = std::move(g), h = std::move(c.run)](auto n) { return unsafe::rmap(g, h(std::move(n))); });
}
template <class X, int Kind, class P, class A, class B, class H>
auto copastroReplaceAll(X x, Cop<Kind, P, A, B, H> c) {
  return copastroFmap([x = std::move(x)](const B&) { return x; }, std::move(c));
}
// promap(t, c): the transformation given to c is n after t.
template <class T, int Kind, class P, class A, class B, class H>
auto copastroPromap(T t, Cop<Kind, P, A, B, H> c) {
  return detail::cop<Kind, void, A, B>([t = std::move(t), h = std::move(c.run)](auto n) { return h([t, n](auto v) { return n(t(std::move(v))); }); });
}
// projoin: every inner value run with the same transformation.
template <int Kind, class P, class A, class B, class H>
auto copastroJoin(Cop<Kind, P, A, B, H> c) {
  return detail::cop<Kind, void, A, B>([h = std::move(c.run)](auto n) { return h([n](const auto& inner) { return inner.run(n); }); });
}
// unfirst and unsecond (Copastro), unleft and unright (CopastroSum) of the run value.
template <class P, class A, class B, class H>
auto copastroUnfirst(Copastro<P, A, B, H> c) {
  using A2 = typename A::first_type;
  using B2 = typename B::first_type;
  return detail::cop<0, P, A2, B2>([h = std::move(c.run)](auto n) { return strong::unfirst(h(std::move(n))); });
}
template <class P, class A, class B, class H>
auto copastroUnsecond(Copastro<P, A, B, H> c) {
  using A2 = typename A::second_type;
  using B2 = typename B::second_type;
  return detail::cop<0, P, A2, B2>([h = std::move(c.run)](auto n) { return strong::unsecond(h(std::move(n))); });
}
template <class P, class A, class B, class H>
auto copastroUnleft(CopastroSum<P, A, B, H> c) {
  using A2 = std::decay_t<decltype(std::declval<A>().fromLeft())>;
  using B2 = std::decay_t<decltype(std::declval<B>().fromLeft())>;
  return detail::cop<1, P, A2, B2>([h = std::move(c.run)](auto n) { return choice::unleft(h(std::move(n))); });
}
template <class P, class A, class B, class H>
auto copastroUnright(CopastroSum<P, A, B, H> c) {
  using A2 = std::decay_t<decltype(std::declval<A>().fromRight())>;
  using B2 = std::decay_t<decltype(std::declval<B>().fromRight())>;
  return detail::cop<1, P, A2, B2>([h = std::move(c.run)](auto n) { return choice::unright(h(std::move(n))); });
}
// counit: run at the cofree form with the identity, then extract.
template <int Kind, class P, class A, class B, class H>
auto copastroCounit(const Cop<Kind, P, A, B, H>& c) {
  return extractCo(c.run(IdentityNat{}));
}

}  // namespace data::profunctor::cotambara

namespace data::profunctor::unsafe {
template <int Kind, class Q, Profunctor R, class N>
struct ProfunctorInstance<cotambara::CoBrand<Kind, Q, R, N>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, cotambara::Co<Kind, Q, R, N, B, C> c) {
    auto v = unsafe::dimap<A>(std::move(f), std::move(g), std::move(c.value));
    return cotambara::Co<Kind, Q, R, N, A, ProOut<decltype(v)>>{std::move(c.n), std::move(v)};
  }
};
}  // namespace data::profunctor::unsafe

namespace data::profunctor::strong {
// unsecond is the class default: unfirst of R after the swap.
template <class Q, Costrong R, class N>
struct CostrongInstance<cotambara::CoBrand<0, Q, R, N>> {
  template <class A, class D, class B>
  static cotambara::Cotambara<Q, R, N, A, B> unfirst(cotambara::Cotambara<Q, R, N, std::pair<A, Lazy<D>>, std::pair<B, Lazy<D>>> c) {
    return {std::move(c.n), strong::unfirst(std::move(c.value))};
  }
};
}  // namespace data::profunctor::strong

namespace data::profunctor::choice {
template <class Q, Cochoice R, class N>
struct CochoiceInstance<cotambara::CoBrand<1, Q, R, N>> {
  template <class A, class D, class B>
  static cotambara::CotambaraSum<Q, R, N, A, B> unleft(cotambara::CotambaraSum<Q, R, N, Either<A, D>, Either<B, D>> c) {
    return {std::move(c.n), choice::unleft(std::move(c.value))};
  }
};
}  // namespace data::profunctor::choice

namespace data::profunctor::monad {
template <int Kind, class Q, class R, class N, class A, class B>
struct TransformerOf<cotambara::Co<Kind, Q, R, N, A, B>> {
  using type = cotambara::CoT<Kind>;
  using Inner = Q;
};
template <int Kind>
struct ProfunctorFunctorInstance<cotambara::CoT<Kind>> {
  // k after the transformation; the held value is kept.
  template <class K, class Q, class R, class N, class A, class B>
  static auto promap(K k, cotambara::Co<Kind, Q, R, N, A, B> c) {
    auto n = [k = std::move(k), n = std::move(c.n)](auto v) { return k(n(std::move(v))); };
    using Q2 = platform::Brand2<std::invoke_result_t<decltype(n)&, const Apply<R, A, B>&>>;
    return cotambara::Co<Kind, Q2, R, decltype(n), A, B>{std::move(n), std::move(c.value)};
  }
};
template <int Kind>
struct ProfunctorComonadInstance<cotambara::CoT<Kind>> {
  template <class Q, class R, class N, class A, class B>
  static Apply<Q, A, B> proextract(const cotambara::Co<Kind, Q, R, N, A, B>& c) {
    return cotambara::extractCo(c);
  }
  // The outer value's hidden profunctor is the cofree form itself, with the identity.
  template <class Q, class R, class N, class A, class B>
  static auto produplicate(cotambara::Co<Kind, Q, R, N, A, B> c) {
    return cotambara::Co<Kind, cotambara::CoBrand<Kind, Q, R, N>, cotambara::CoBrand<Kind, Q, R, N>, cotambara::IdentityNat, A, B>{{}, std::move(c)};
  }
};
}  // namespace data::profunctor::monad

namespace data::profunctor::monad {
template <int Kind, class P, class A, class B, class H>
struct TransformerOf<cotambara::Cop<Kind, P, A, B, H>> {
  using type = cotambara::CopT<Kind>;
  using Inner = P;
};
template <int Kind>
struct ProfunctorFunctorInstance<cotambara::CopT<Kind>> {
  template <class K, class X>
  static auto promap(K k, X c) {
    return cotambara::copastroPromap(std::move(k), std::move(c));
  }
};
template <int Kind>
struct ProfunctorMonadInstance<cotambara::CopT<Kind>> {
  template <class X>
  static auto proreturn(X x) {
    return cotambara::copastroReturn<Kind>(std::move(x));
  }
  template <class X>
  static auto projoin(X c) {
    return cotambara::copastroJoin(std::move(c));
  }
};
}  // namespace data::profunctor::monad

namespace data::profunctor::adjunction {
// The free form left adjoint to the cofree one of the same kind. The unit's hidden profunctor
// is the free value's own type (FixedBrand), so the unit reaches its value through proextract
// and promap; the counit runs the free form at the cofree one with the identity.
template <int Kind>
struct ProfunctorAdjunctionInstance<cotambara::CopT<Kind>, cotambara::CoT<Kind>> {
  template <class X>
  static auto unit(X x) {
    auto v = cotambara::copastroReturn<Kind>(std::move(x));
    using V = monad::FixedBrand<decltype(v)>;
    return cotambara::Co<Kind, V, V, cotambara::IdentityNat, platform::ProIn<X>, platform::ProOut<X>>{{}, std::move(v)};
  }
  template <class X>
  static auto counit(const X& c) {
    return cotambara::copastroCounit(c);
  }
};
}  // namespace data::profunctor::adjunction
