#pragma once
// Data.Profunctor.Strong: profunctors that carry an extra component through (Strong) and the
// feedback of a component from output to input (Costrong).
//
//   first_<C>(x):  P a b -> P (a, C) (b, C)        second_<C>(x): P a b -> P (C, a) (C, b)
//   unfirst(x):    P (a, Lazy<d>) (b, Lazy<d>) -> P a b
//   unsecond(x):   P (Lazy<d>, a) (Lazy<d>, b) -> P a b
// An instance gives first_ or second_ (unfirst or unsecond); the other comes from the default
// through dimap of the pair swap, and the concepts reject an instance that gives neither.
//
// Feedback: the fed-back component is a platform::Lazy<d> that yields the component the
// profunctor itself returns. The held function must return its pair without needing the
// value of that Lazy; forcing it too early, or returning the fed-back Lazy itself as the
// component, is a self-dependent knot and raises the platform's loop error FatalError("<<loop>>").
// A returned component computed from the fed-back Lazy and never forced keeps the two alive
// together (a reference cycle) until the component is forced.
//
// Instances: functions, Kleisli (Monad), Star (Functor), WrappedArrow (Arrow), Forget, Product,
// Sum and Tannen for Strong; functions, Costar (Functor), Tagged, Kleisli (MonadFix, through
// mfix), WrappedArrow (ArrowLoop, through loop), Product, Sum and Tannen for Costrong. uncurry_ and strong are
// derived from first_.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto f = data::profunctor::strong::first_<std::string>(inc);
//   f({3, "kept"});   // {4, "kept"}
#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Monad.hpp"
#include "Platform/MonadFix.hpp"

namespace data::profunctor::strong {

using platform::Apply;
using platform::Lazy;
using platform::ProIn;
using platform::ProOut;
using unsafe::Profunctor;

template <class P>
struct StrongInstance : platform::NoInstance {};
template <class P>
struct CostrongInstance : platform::NoInstance {};

namespace detail {
namespace ar = platform::archetype;
template <class P>
concept HasFirst = requires(Apply<P, ar::A, ar::B> x) {
  { StrongInstance<P>::template first_<ar::C>(x) } -> std::same_as<Apply<P, std::pair<ar::A, ar::C>, std::pair<ar::B, ar::C>>>;
};
template <class P>
concept HasSecond = requires(Apply<P, ar::A, ar::B> x) {
  { StrongInstance<P>::template second_<ar::C>(x) } -> std::same_as<Apply<P, std::pair<ar::C, ar::A>, std::pair<ar::C, ar::B>>>;
};
template <class P>
concept HasUnfirst = requires(Apply<P, std::pair<ar::A, Lazy<ar::D>>, std::pair<ar::B, Lazy<ar::D>>> x) {
  { CostrongInstance<P>::unfirst(x) } -> std::same_as<Apply<P, ar::A, ar::B>>;
};
template <class P>
concept HasUnsecond = requires(Apply<P, std::pair<Lazy<ar::D>, ar::A>, std::pair<Lazy<ar::D>, ar::B>> x) {
  { CostrongInstance<P>::unsecond(x) } -> std::same_as<Apply<P, ar::A, ar::B>>;
};

// The pair swap, from (X, Y) to (Y, X).
template <class X, class Y>
struct Swap {
  std::pair<Y, X> operator()(std::pair<X, Y> p) const { return {std::move(p.second), std::move(p.first)}; }
};

// The feedback cell of a knot: input() yields the component that close() receives.
template <class D>
class Knot {
 public:
  Knot() : in_(Lazy<D>::defer([s = slot_]() -> D {
             if (!s->out) throw platform::FatalError("<<loop>>");
             return s->out->force();
           })) {}
  const Lazy<D>& input() const noexcept { return in_; }
  // The fed-back component; the input itself is left unresolved (forcing it is the loop).
  void close(Lazy<D> out) {
    if (!out.sameCell(in_)) slot_->out = std::move(out);
  }

 private:
  struct Slot {
    std::optional<Lazy<D>> out;
  };
  std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
  Lazy<D> in_;
};
}  // namespace detail

template <class P>
concept Strong = Profunctor<P> && platform::HasInstance<StrongInstance<P>> && (detail::HasFirst<P> || detail::HasSecond<P>);
template <class P>
concept Costrong = Profunctor<P> && platform::HasInstance<CostrongInstance<P>> && (detail::HasUnfirst<P> || detail::HasUnsecond<P>);

// first'
template <class C, class X>
  requires Strong<platform::Brand2<X>>
auto first_(X x) {
  using I = StrongInstance<platform::Brand2<X>>;
  using A = ProIn<X>;
  using B = ProOut<X>;
  if constexpr (detail::HasFirst<platform::Brand2<X>>)
    return I::template first_<C>(std::move(x));
  else
    return unsafe::dimap<std::pair<A, C>>(detail::Swap<A, C>{}, detail::Swap<C, B>{}, I::template second_<C>(std::move(x)));
}
// second'
template <class C, class X>
  requires Strong<platform::Brand2<X>>
auto second_(X x) {
  using I = StrongInstance<platform::Brand2<X>>;
  using A = ProIn<X>;
  using B = ProOut<X>;
  if constexpr (detail::HasSecond<platform::Brand2<X>>)
    return I::template second_<C>(std::move(x));
  else
    return unsafe::dimap<std::pair<C, A>>(detail::Swap<C, A>{}, detail::Swap<B, C>{}, I::template first_<C>(std::move(x)));
}

template <class X>
  requires Costrong<platform::Brand2<X>>
auto unfirst(X x) {
  using I = CostrongInstance<platform::Brand2<X>>;
  if constexpr (detail::HasUnfirst<platform::Brand2<X>>) {
    return I::unfirst(std::move(x));
  } else {
    using A = typename ProIn<X>::first_type;
    using L = typename ProIn<X>::second_type;
    using B = typename ProOut<X>::first_type;
    return I::unsecond(unsafe::dimap<std::pair<L, A>>(detail::Swap<L, A>{}, detail::Swap<B, L>{}, std::move(x)));
  }
}
template <class X>
  requires Costrong<platform::Brand2<X>>
auto unsecond(X x) {
  using I = CostrongInstance<platform::Brand2<X>>;
  if constexpr (detail::HasUnsecond<platform::Brand2<X>>) {
    return I::unsecond(std::move(x));
  } else {
    using L = typename ProIn<X>::first_type;
    using A = typename ProIn<X>::second_type;
    using B = typename ProOut<X>::second_type;
    return I::unfirst(unsafe::dimap<std::pair<A, L>>(detail::Swap<A, L>{}, detail::Swap<L, B>{}, std::move(x)));
  }
}

// uncurry': P a (b -> c) -> P (a, b) c, the function of the output applied to the carried b.
template <class X>
  requires Strong<platform::Brand2<X>>
auto uncurry_(X x) {
  using FB = ProOut<X>;
  using B = unsafe::detail::InputOf<void, FB>;
  return unsafe::rmap([](std::pair<FB, B> p) { return platform::invoke(p.first, std::move(p.second)); }, first_<B>(std::move(x)));
}
// strong(f, x): the input a shared by x and f: a -> f(a, x(a)).
template <class F, class X>
  requires Strong<platform::Brand2<X>>
auto strong(F f, X x) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  return unsafe::dimap<A>([](A a) { return std::pair<A, A>{a, a}; },
                          [f = std::move(f)](std::pair<B, A> p) { return platform::invoke(f, std::move(p.second), std::move(p.first)); },
                          first_<A>(std::move(x)));
}

// ---- Strong instances -----------------------------------------------------------------------

// Functions: the pair is not examined; the carried component is moved along.
template <>
struct StrongInstance<platform::FunctionArrowBrand> {
  template <class C, class A, class B>
  static std::function<std::pair<B, C>(std::pair<A, C>)> first_(std::function<B(A)> f) {
    return [f = std::move(f)](std::pair<A, C> p) { return std::pair<B, C>{f(std::move(p.first)), std::move(p.second)}; };
  }
  template <class C, class A, class B>
  static std::function<std::pair<C, B>(std::pair<C, A>)> second_(std::function<B(A)> f) {
    return [f = std::move(f)](std::pair<C, A> p) { return std::pair<C, B>{std::move(p.first), f(std::move(p.second))}; };
  }
};

template <platform::Functor F>
struct StrongInstance<types::StarBrand<F>> {
  template <class C, class A, class B>
  static types::Star<F, std::pair<A, C>, std::pair<B, C>> first_(types::Star<F, A, B> s) {
    return {[k = std::move(s.runStar)](std::pair<A, C> p) {
      return platform::fmap([c = std::move(p.second)](const B& b) { return std::pair<B, C>{b, c}; }, k(std::move(p.first)));
    }};
  }
  template <class C, class A, class B>
  static types::Star<F, std::pair<C, A>, std::pair<C, B>> second_(types::Star<F, A, B> s) {
    return {[k = std::move(s.runStar)](std::pair<C, A> p) {
      return platform::fmap([c = std::move(p.first)](const B& b) { return std::pair<C, B>{c, b}; }, k(std::move(p.second)));
    }};
  }
};

// Forget: the carried component is never looked at.
template <class R>
struct StrongInstance<types::ForgetBrand<R>> {
  template <class C, class A, class B>
  static types::Forget<R, std::pair<A, C>, std::pair<B, C>> first_(types::Forget<R, A, B> s) {
    return {[k = std::move(s.runForget)](const std::pair<A, C>& p) { return k(p.first); }};
  }
  template <class C, class A, class B>
  static types::Forget<R, std::pair<C, A>, std::pair<C, B>> second_(types::Forget<R, A, B> s) {
    return {[k = std::move(s.runForget)](const std::pair<C, A>& p) { return k(p.second); }};
  }
};

template <Strong P, Strong Q>
struct StrongInstance<platform::bifunctor::ProductBrand<P, Q>> {
  template <class C, class A, class B>
  static auto first_(platform::bifunctor::Product<P, Q, A, B> x) {
    return platform::bifunctor::Product<P, Q, std::pair<A, C>, std::pair<B, C>>{strong::first_<C>(std::move(x.first)),
                                                                                strong::first_<C>(std::move(x.second))};
  }
  template <class C, class A, class B>
  static auto second_(platform::bifunctor::Product<P, Q, A, B> x) {
    return platform::bifunctor::Product<P, Q, std::pair<C, A>, std::pair<C, B>>{strong::second_<C>(std::move(x.first)),
                                                                                strong::second_<C>(std::move(x.second))};
  }
};

template <Strong P, Strong Q>
struct StrongInstance<platform::bifunctor::SumBrand<P, Q>> {
  template <class C, class A, class B>
  static auto first_(platform::bifunctor::Sum<P, Q, A, B> x) {
    using R = platform::bifunctor::Sum<P, Q, std::pair<A, C>, std::pair<B, C>>;
    return std::move(x).match([](auto&& l) { return R::L2(strong::first_<C>(std::move(l))); },
                              [](auto&& r) { return R::R2(strong::first_<C>(std::move(r))); });
  }
  template <class C, class A, class B>
  static auto second_(platform::bifunctor::Sum<P, Q, A, B> x) {
    using R = platform::bifunctor::Sum<P, Q, std::pair<C, A>, std::pair<C, B>>;
    return std::move(x).match([](auto&& l) { return R::L2(strong::second_<C>(std::move(l))); },
                              [](auto&& r) { return R::R2(strong::second_<C>(std::move(r))); });
  }
};

template <platform::Functor J, Strong P>
struct StrongInstance<platform::bifunctor::TannenBrand<J, P>> {
  template <class C, class A, class B>
  static platform::bifunctor::Tannen<J, P, std::pair<A, C>, std::pair<B, C>> first_(platform::bifunctor::Tannen<J, P, A, B> x) {
    return {platform::fmap([](const Apply<P, A, B>& v) { return strong::first_<C>(v); }, x.runTannen)};
  }
  template <class C, class A, class B>
  static platform::bifunctor::Tannen<J, P, std::pair<C, A>, std::pair<C, B>> second_(platform::bifunctor::Tannen<J, P, A, B> x) {
    return {platform::fmap([](const Apply<P, A, B>& v) { return strong::second_<C>(v); }, x.runTannen)};
  }
};

// Kleisli: the carried component returned through bind and return of the monad.
template <platform::Monad M>
struct StrongInstance<platform::KleisliBrand<M>> {
  template <class C, class A, class B>
  static platform::Kleisli<M, std::pair<A, C>, std::pair<B, C>> first_(platform::Kleisli<M, A, B> x) {
    return {[k = std::move(x.runKleisli)](std::pair<A, C> p) {
      return platform::bind(k(std::move(p.first)), [c = std::move(p.second)](const B& b) { return platform::pure<M>(std::pair<B, C>{b, c}); });
    }};
  }
  template <class C, class A, class B>
  static platform::Kleisli<M, std::pair<C, A>, std::pair<C, B>> second_(platform::Kleisli<M, A, B> x) {
    return {[k = std::move(x.runKleisli)](std::pair<C, A> p) {
      return platform::bind(k(std::move(p.second)), [c = std::move(p.first)](const B& b) { return platform::pure<M>(std::pair<C, B>{c, b}); });
    }};
  }
};

// WrappedArrow: the arrow's own first and second.
template <platform::Arrow P>
struct StrongInstance<types::WrappedArrowBrand<P>> {
  template <class C, class A, class B>
  static types::WrappedArrow<P, std::pair<A, C>, std::pair<B, C>> first_(types::WrappedArrow<P, A, B> w) {
    return {platform::arrow::first<C>(w.unwrapArrow)};
  }
  template <class C, class A, class B>
  static types::WrappedArrow<P, std::pair<C, A>, std::pair<C, B>> second_(types::WrappedArrow<P, A, B> w) {
    return {platform::arrow::second<C>(w.unwrapArrow)};
  }
};

// ---- Costrong instances ---------------------------------------------------------------------

// Functions: the function is called once; the fed-back component is its own second output.
template <>
struct CostrongInstance<platform::FunctionArrowBrand> {
  template <class A, class B, class D>
  static std::function<B(A)> unfirst(std::function<std::pair<B, Lazy<D>>(std::pair<A, Lazy<D>>)> f) {
    return [f = std::move(f)](A a) {
      detail::Knot<D> knot;
      auto r = f(std::pair<A, Lazy<D>>{std::move(a), knot.input()});
      knot.close(std::move(r.second));
      return std::move(r.first);
    };
  }
  template <class A, class B, class D>
  static std::function<B(A)> unsecond(std::function<std::pair<Lazy<D>, B>(std::pair<Lazy<D>, A>)> f) {
    return [f = std::move(f)](A a) {
      detail::Knot<D> knot;
      auto r = f(std::pair<Lazy<D>, A>{knot.input(), std::move(a)});
      knot.close(std::move(r.first));
      return std::move(r.second);
    };
  }
};

// Costar: every element of the context is paired with the one fed-back component.
template <platform::Functor F>
struct CostrongInstance<types::CostarBrand<F>> {
  template <class A, class B, class D>
  static types::Costar<F, A, B> unfirst(types::Costar<F, std::pair<A, Lazy<D>>, std::pair<B, Lazy<D>>> s) {
    return {[k = std::move(s.runCostar)](const Apply<F, A>& c) {
      detail::Knot<D> knot;
      auto r = k(platform::fmap([d = knot.input()](const A& e) { return std::pair<A, Lazy<D>>{e, d}; }, c));
      knot.close(std::move(r.second));
      return std::move(r.first);
    }};
  }
  template <class A, class B, class D>
  static types::Costar<F, A, B> unsecond(types::Costar<F, std::pair<Lazy<D>, A>, std::pair<Lazy<D>, B>> s) {
    return {[k = std::move(s.runCostar)](const Apply<F, A>& c) {
      detail::Knot<D> knot;
      auto r = k(platform::fmap([d = knot.input()](const A& e) { return std::pair<Lazy<D>, A>{d, e}; }, c));
      knot.close(std::move(r.first));
      return std::move(r.second);
    }};
  }
};

// Cokleisli: as Costar; unsecond is the class default.
template <platform::Functor W>
struct CostrongInstance<control::comonad::CokleisliBrand<W>> {
  template <class A, class B, class D>
  static control::comonad::Cokleisli<W, A, B> unfirst(control::comonad::Cokleisli<W, std::pair<A, Lazy<D>>, std::pair<B, Lazy<D>>> s) {
    return {CostrongInstance<types::CostarBrand<W>>::unfirst(types::Costar<W, std::pair<A, Lazy<D>>, std::pair<B, Lazy<D>>>{std::move(s.runCokleisli)})
                .runCostar};
  }
};

// Kleisli: the fixed point of the monad (mfix); the fed-back component is read from the
// fixed point only when demanded. unsecond is the class default through dimap.
template <platform::MonadFix M>
struct CostrongInstance<platform::KleisliBrand<M>> {
  template <class A, class B, class D>
  static platform::Kleisli<M, A, B> unfirst(platform::Kleisli<M, std::pair<A, Lazy<D>>, std::pair<B, Lazy<D>>> x) {
    using R = std::pair<B, Lazy<D>>;
    return {[k = std::move(x.runKleisli)](A a) {
      auto fixed = platform::mfix<R>([k, a](const Lazy<R>& y) {
        Lazy<D> d = Lazy<D>::defer([y]() -> D { return y.force().second.force(); });
        return platform::fmap([](const R& r) { return Lazy<R>(r); }, k(std::pair<A, Lazy<D>>{a, std::move(d)}));
      });
      return platform::bind(fixed, [](const Lazy<R>& r) { return platform::pure<M>(r.force().first); });
    }};
  }
};

// WrappedArrow: the arrow's loop; unsecond is the class default.
template <platform::ArrowLoop P>
struct CostrongInstance<types::WrappedArrowBrand<P>> {
  template <class A, class B, class D>
  static types::WrappedArrow<P, A, B> unfirst(types::WrappedArrow<P, std::pair<A, Lazy<D>>, std::pair<B, Lazy<D>>> w) {
    return {platform::arrow::loop(w.unwrapArrow)};
  }
};

// Tagged: the components of the held pair.
template <>
struct CostrongInstance<data::tagged::TaggedBrand2> {
  template <class S1, class S2, class B, class D>
  static data::tagged::Tagged<S1, B> unfirst(data::tagged::Tagged<std::pair<S1, S2>, std::pair<B, D>> t) {
    return {std::move(t.unTagged.first)};
  }
  template <class S1, class S2, class D, class B>
  static data::tagged::Tagged<S2, B> unsecond(data::tagged::Tagged<std::pair<S1, S2>, std::pair<D, B>> t) {
    return {std::move(t.unTagged.second)};
  }
};

template <Costrong P, Costrong Q>
struct CostrongInstance<platform::bifunctor::ProductBrand<P, Q>> {
  template <class X>
  static auto unfirst(X x) {
    return platform::bifunctor::Pair(strong::unfirst(std::move(x.first)), strong::unfirst(std::move(x.second)));
  }
  template <class X>
  static auto unsecond(X x) {
    return platform::bifunctor::Pair(strong::unsecond(std::move(x.first)), strong::unsecond(std::move(x.second)));
  }
};

template <Costrong P, Costrong Q>
struct CostrongInstance<platform::bifunctor::SumBrand<P, Q>> {
  template <class X>
  static auto unfirst(X x) {
    using T = platform::bifunctor::Sum<P, Q, typename ProIn<X>::first_type, typename ProOut<X>::first_type>;
    return std::move(x).match([](auto&& l) { return T::L2(strong::unfirst(std::move(l))); },
                              [](auto&& r) { return T::R2(strong::unfirst(std::move(r))); });
  }
  template <class X>
  static auto unsecond(X x) {
    using T = platform::bifunctor::Sum<P, Q, typename ProIn<X>::second_type, typename ProOut<X>::second_type>;
    return std::move(x).match([](auto&& l) { return T::L2(strong::unsecond(std::move(l))); },
                              [](auto&& r) { return T::R2(strong::unsecond(std::move(r))); });
  }
};

// Clown j over a Contravariant j: the input is paired with the fed-back component. A Clown has
// no output to feed back, so that component is a Lazy that raises a FatalError when forced.
namespace detail {
template <class D>
Lazy<D> noFeedback() {
  return Lazy<D>::defer([]() -> D { platform::fatal("unfirst: Clown has no output to feed back"); });
}
}  // namespace detail
template <platform::Contravariant J>
struct CostrongInstance<platform::bifunctor::ClownBrand<J>> {
  template <class A, class D, class B>
  static platform::bifunctor::Clown<J, A, B> unfirst(platform::bifunctor::Clown<J, std::pair<A, Lazy<D>>, std::pair<B, Lazy<D>>> x) {
    return {platform::contramap<A>([](A a) { return std::pair<A, Lazy<D>>(std::move(a), detail::noFeedback<D>()); }, x.runClown)};
  }
  template <class D, class A, class B>
  static platform::bifunctor::Clown<J, A, B> unsecond(platform::bifunctor::Clown<J, std::pair<Lazy<D>, A>, std::pair<Lazy<D>, B>> x) {
    return {platform::contramap<A>([](A a) { return std::pair<Lazy<D>, A>(detail::noFeedback<D>(), std::move(a)); }, x.runClown)};
  }
};

template <platform::Functor J, Costrong P>
struct CostrongInstance<platform::bifunctor::TannenBrand<J, P>> {
  template <class A, class B>
  static auto unfirst(platform::bifunctor::Tannen<J, P, A, B> x) {
    return platform::bifunctor::Tannen<J, P, typename A::first_type, typename B::first_type>{
        platform::fmap([](const Apply<P, A, B>& v) { return strong::unfirst(v); }, x.runTannen)};
  }
  template <class A, class B>
  static auto unsecond(platform::bifunctor::Tannen<J, P, A, B> x) {
    return platform::bifunctor::Tannen<J, P, typename A::second_type, typename B::second_type>{
        platform::fmap([](const Apply<P, A, B>& v) { return strong::unsecond(v); }, x.runTannen)};
  }
};

}  // namespace data::profunctor::strong
