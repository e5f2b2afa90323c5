#pragma once
// Data.Profunctor.Sieve: a profunctor read as a function into a functor (Sieve) or out of
// one (Cosieve). Each instance names its functor: SieveInstance<P>::Functor.
//
//   sieve(p, a):    P a b -> a -> F b          cosieve(p, fa): P a b -> F a -> b
// Instances: functions (Identity), Kleisli m (m), Star f (f), Forget r (Const r) for Sieve; functions
// (Identity), Cokleisli w (w), Costar f (f), Tagged (Proxy) for Cosieve. For the wrappers they are the accessors.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   data::profunctor::sieve::sieve(inc, 1);   // platform::Identity<int>{2}
#include <concepts>
#include <type_traits>
#include <utility>

#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Functors.hpp"

namespace data::profunctor::sieve {

using platform::Apply;
using platform::ProIn;
using platform::ProOut;

template <class P>
struct SieveInstance : platform::NoInstance {};
template <class P>
struct CosieveInstance : platform::NoInstance {};

// The functor a Sieve or Cosieve instance fixes.
template <class P>
using SieveFunctor = typename SieveInstance<P>::Functor;
template <class P>
using CosieveFunctor = typename CosieveInstance<P>::Functor;

namespace detail {
namespace ar = platform::archetype;
}  // namespace detail

template <class P>
concept Sieve = unsafe::Profunctor<P> && platform::HasInstance<SieveInstance<P>> && platform::Functor<SieveFunctor<P>> &&
                requires(const Apply<P, detail::ar::A, detail::ar::B>& p, detail::ar::A a) {
                  { SieveInstance<P>::sieve(p, a) } -> std::same_as<Apply<SieveFunctor<P>, detail::ar::B>>;
                };
template <class P>
concept Cosieve = unsafe::Profunctor<P> && platform::HasInstance<CosieveInstance<P>> && platform::Functor<CosieveFunctor<P>> &&
                  requires(const Apply<P, detail::ar::A, detail::ar::B>& p, const Apply<CosieveFunctor<P>, detail::ar::A>& fa) {
                    { CosieveInstance<P>::cosieve(p, fa) } -> std::same_as<detail::ar::B>;
                  };

template <class X>
  requires Sieve<platform::Brand2<X>>
auto sieve(const X& p, ProIn<X> a) {
  return SieveInstance<platform::Brand2<X>>::sieve(p, std::move(a));
}
template <class X>
  requires Cosieve<platform::Brand2<X>>
auto cosieve(const X& p, const Apply<CosieveFunctor<platform::Brand2<X>>, ProIn<X>>& fa) {
  return CosieveInstance<platform::Brand2<X>>::cosieve(p, fa);
}

// ---- Instances ------------------------------------------------------------------------------

template <>
struct SieveInstance<platform::FunctionArrowBrand> {
  using Functor = platform::IdentityBrand;
  template <class A, class B>
  static platform::Identity<B> sieve(const std::function<B(A)>& h, A a) {
    return {h(std::move(a))};
  }
};
template <platform::Monad M>
struct SieveInstance<platform::KleisliBrand<M>> {
  using Functor = M;
  template <class A, class B>
  static Apply<M, B> sieve(const platform::Kleisli<M, A, B>& k, A a) {
    return k.runKleisli(std::move(a));
  }
};
template <platform::Functor F>
struct SieveInstance<types::StarBrand<F>> {
  using Functor = F;
  template <class A, class B>
  static Apply<F, B> sieve(const types::Star<F, A, B>& s, A a) {
    return s.runStar(std::move(a));
  }
};
template <class R>
struct SieveInstance<types::ForgetBrand<R>> {
  using Functor = platform::ConstBrand<R>;
  template <class A, class B>
  static platform::Const<R, B> sieve(const types::Forget<R, A, B>& s, A a) {
    return {s.runForget(std::move(a))};
  }
};

template <>
struct CosieveInstance<platform::FunctionArrowBrand> {
  using Functor = platform::IdentityBrand;
  template <class A, class B>
  static B cosieve(const std::function<B(A)>& h, const platform::Identity<A>& a) {
    return h(a.runIdentity);
  }
};
template <platform::Functor W>
struct CosieveInstance<control::comonad::CokleisliBrand<W>> {
  using Functor = W;
  template <class A, class B>
  static B cosieve(const control::comonad::Cokleisli<W, A, B>& k, const Apply<W, A>& wa) {
    return k.runCokleisli(wa);
  }
};
template <platform::Functor F>
struct CosieveInstance<types::CostarBrand<F>> {
  using Functor = F;
  template <class A, class B>
  static B cosieve(const types::Costar<F, A, B>& s, const Apply<F, A>& fa) {
    return s.runCostar(fa);
  }
};
// Tagged: the proxy is ignored.
template <>
struct CosieveInstance<data::tagged::TaggedBrand2> {
  using Functor = platform::ProxyBrand;
  template <class S, class B>
  static B cosieve(const data::tagged::Tagged<S, B>& t, const platform::Proxy<S>&) {
    return t.unTagged;
  }
};

}  // namespace data::profunctor::sieve
