#pragma once
// Data.Profunctor.Choice: profunctors that act on one side of an Either (Choice) and that
// recover a profunctor from one on a sum by feeding the other side back in (Cochoice).
//
//   left_<C>(x):  P a b -> P (Either a C) (Either b C)    right_<C>(x): P a b -> P (Either C a) (Either C b)
//   unleft(x):    P (Either a d) (Either b d) -> P a b   unright(x):   P (Either d a) (Either d b) -> P a b
// An instance gives at least one operation of each pair; the other is the default through
// dimap of the sum swap, and the concepts reject an instance that gives neither.
//
// The feedback loops of Cochoice are iterations: each step applies the held function and
// either stops at the wanted side or feeds the other side back in, in constant stack. A
// function that never yields the wanted side loops for ever.
//
// Instances: functions, Kleisli (Monad), Cokleisli (Comonad), Star (Applicative), Tagged, WrappedArrow
// (ArrowChoice), Forget (Monoid r), Joker, Product, Sum and Tannen for Choice; functions, Costar (Applicative), Star (Traversable), Forget, Product, Sum
// and Tannen for Cochoice.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto l = data::profunctor::choice::left_<std::string>(inc);
//   l(platform::Either<int, std::string>::left(1));   // Left 2; a Right passes unchanged
#include <concepts>
#include <type_traits>
#include <utility>

#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Monad.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Traversable.hpp"

namespace data::profunctor::choice {

using platform::Apply;
using platform::Either;
using platform::ProIn;
using platform::ProOut;
using unsafe::Profunctor;

template <class P>
struct ChoiceInstance : platform::NoInstance {};
template <class P>
struct CochoiceInstance : platform::NoInstance {};

namespace detail {
namespace ar = platform::archetype;
template <class P>
concept HasLeft = requires(Apply<P, ar::A, ar::B> x) {
  { ChoiceInstance<P>::template left_<ar::C>(x) } -> std::same_as<Apply<P, Either<ar::A, ar::C>, Either<ar::B, ar::C>>>;
};
template <class P>
concept HasRight = requires(Apply<P, ar::A, ar::B> x) {
  { ChoiceInstance<P>::template right_<ar::C>(x) } -> std::same_as<Apply<P, Either<ar::C, ar::A>, Either<ar::C, ar::B>>>;
};
template <class P>
concept HasUnleft = requires(Apply<P, Either<ar::A, ar::D>, Either<ar::B, ar::D>> x) {
  { CochoiceInstance<P>::unleft(x) } -> std::same_as<Apply<P, ar::A, ar::B>>;
};
template <class P>
concept HasUnright = requires(Apply<P, Either<ar::D, ar::A>, Either<ar::D, ar::B>> x) {
  { CochoiceInstance<P>::unright(x) } -> std::same_as<Apply<P, ar::A, ar::B>>;
};
}  // namespace detail

// The sum swap: Left x becomes Right x and Right y becomes Left y.
template <class X, class Y>
struct SwapE {
  Either<Y, X> operator()(Either<X, Y> e) const {
    if (e.isLeft()) return Either<Y, X>::right(std::move(e).fromLeft());
    return Either<Y, X>::left(std::move(e).fromRight());
  }
};

template <class P>
concept Choice = Profunctor<P> && platform::HasInstance<ChoiceInstance<P>> && (detail::HasLeft<P> || detail::HasRight<P>);
template <class P>
concept Cochoice = Profunctor<P> && platform::HasInstance<CochoiceInstance<P>> && (detail::HasUnleft<P> || detail::HasUnright<P>);

// left'
template <class C, class X>
  requires Choice<platform::Brand2<X>>
auto left_(X x) {
  using I = ChoiceInstance<platform::Brand2<X>>;
  using A = ProIn<X>;
  using B = ProOut<X>;
  if constexpr (detail::HasLeft<platform::Brand2<X>>)
    return I::template left_<C>(std::move(x));
  else
    return unsafe::dimap<Either<A, C>>(SwapE<A, C>{}, SwapE<C, B>{}, I::template right_<C>(std::move(x)));
}
// right'
template <class C, class X>
  requires Choice<platform::Brand2<X>>
auto right_(X x) {
  using I = ChoiceInstance<platform::Brand2<X>>;
  using A = ProIn<X>;
  using B = ProOut<X>;
  if constexpr (detail::HasRight<platform::Brand2<X>>)
    return I::template right_<C>(std::move(x));
  else
    return unsafe::dimap<Either<C, A>>(SwapE<C, A>{}, SwapE<B, C>{}, I::template left_<C>(std::move(x)));
}

namespace detail {
template <class E>
struct Sides;
template <class L, class R>
struct Sides<Either<L, R>> {
  using Left = L;
  using Right = R;
};
}  // namespace detail

template <class X>
  requires Cochoice<platform::Brand2<X>>
auto unleft(X x) {
  using I = CochoiceInstance<platform::Brand2<X>>;
  if constexpr (detail::HasUnleft<platform::Brand2<X>>) {
    return I::unleft(std::move(x));
  } else {
    using A = typename detail::Sides<ProIn<X>>::Left;
    using D = typename detail::Sides<ProIn<X>>::Right;
    using B = typename detail::Sides<ProOut<X>>::Left;
    return I::unright(unsafe::dimap<Either<D, A>>(SwapE<D, A>{}, SwapE<B, D>{}, std::move(x)));
  }
}
template <class X>
  requires Cochoice<platform::Brand2<X>>
auto unright(X x) {
  using I = CochoiceInstance<platform::Brand2<X>>;
  if constexpr (detail::HasUnright<platform::Brand2<X>>) {
    return I::unright(std::move(x));
  } else {
    using D = typename detail::Sides<ProIn<X>>::Left;
    using A = typename detail::Sides<ProIn<X>>::Right;
    using B = typename detail::Sides<ProOut<X>>::Right;
    return I::unleft(unsafe::dimap<Either<A, D>>(SwapE<A, D>{}, SwapE<D, B>{}, std::move(x)));
  }
}

// ---- Choice instances -----------------------------------------------------------------------

// Functions: a Right input (for left_) is passed on without calling the function.
template <>
struct ChoiceInstance<platform::FunctionArrowBrand> {
  template <class C, class A, class B>
  static std::function<Either<B, C>(Either<A, C>)> left_(std::function<B(A)> f) {
    return [f = std::move(f)](Either<A, C> e) {
      if (e.isLeft()) return Either<B, C>::left(f(std::move(e).fromLeft()));
      return Either<B, C>::right(std::move(e).fromRight());
    };
  }
  template <class C, class A, class B>
  static std::function<Either<C, B>(Either<C, A>)> right_(std::function<B(A)> f) {
    return [f = std::move(f)](Either<C, A> e) {
      if (e.isRight()) return Either<C, B>::right(f(std::move(e).fromRight()));
      return Either<C, B>::left(std::move(e).fromLeft());
    };
  }
};

// Star: the other side becomes pure of f without calling the held function.
template <platform::Applicative F>
struct ChoiceInstance<types::StarBrand<F>> {
  template <class C, class A, class B>
  static types::Star<F, Either<A, C>, Either<B, C>> left_(types::Star<F, A, B> s) {
    using E = Either<B, C>;
    return {[k = std::move(s.runStar)](Either<A, C> e) -> Apply<F, E> {
      if (e.isLeft()) return platform::fmap([](const B& b) { return E::left(b); }, k(std::move(e).fromLeft()));
      return platform::pure<F>(E::right(std::move(e).fromRight()));
    }};
  }
  template <class C, class A, class B>
  static types::Star<F, Either<C, A>, Either<C, B>> right_(types::Star<F, A, B> s) {
    using E = Either<C, B>;
    return {[k = std::move(s.runStar)](Either<C, A> e) -> Apply<F, E> {
      if (e.isRight()) return platform::fmap([](const B& b) { return E::right(b); }, k(std::move(e).fromRight()));
      return platform::pure<F>(E::left(std::move(e).fromLeft()));
    }};
  }
};

// Kleisli: the arrow-choice left and right of Kleisli arrows.
template <platform::Monad M>
struct ChoiceInstance<platform::KleisliBrand<M>> {
  template <class C, class A, class B>
  static platform::Kleisli<M, Either<A, C>, Either<B, C>> left_(platform::Kleisli<M, A, B> x) {
    return platform::arrow::left<C>(x);
  }
  template <class C, class A, class B>
  static platform::Kleisli<M, Either<C, A>, Either<C, B>> right_(platform::Kleisli<M, A, B> x) {
    return platform::arrow::right<C>(x);
  }
};
// Cokleisli: the arrow-choice left and right of co-Kleisli arrows (the focus decides).
template <control::comonad::Comonad W>
struct ChoiceInstance<control::comonad::CokleisliBrand<W>> {
  template <class C, class A, class B>
  static control::comonad::Cokleisli<W, Either<A, C>, Either<B, C>> left_(control::comonad::Cokleisli<W, A, B> x) {
    return platform::arrow::left<C>(x);
  }
  template <class C, class A, class B>
  static control::comonad::Cokleisli<W, Either<C, A>, Either<C, B>> right_(control::comonad::Cokleisli<W, A, B> x) {
    return platform::arrow::right<C>(x);
  }
};
template <platform::ArrowChoice P>
struct ChoiceInstance<types::WrappedArrowBrand<P>> {
  template <class C, class A, class B>
  static types::WrappedArrow<P, Either<A, C>, Either<B, C>> left_(types::WrappedArrow<P, A, B> w) {
    return {platform::arrow::left<C>(w.unwrapArrow)};
  }
  template <class C, class A, class B>
  static types::WrappedArrow<P, Either<C, A>, Either<C, B>> right_(types::WrappedArrow<P, A, B> w) {
    return {platform::arrow::right<C>(w.unwrapArrow)};
  }
};

template <>
struct ChoiceInstance<data::tagged::TaggedBrand2> {
  template <class C, class S, class B>
  static data::tagged::Tagged<Either<S, C>, Either<B, C>> left_(data::tagged::Tagged<S, B> t) {
    return {Either<B, C>::left(std::move(t.unTagged))};
  }
  template <class C, class S, class B>
  static data::tagged::Tagged<Either<C, S>, Either<C, B>> right_(data::tagged::Tagged<S, B> t) {
    return {Either<C, B>::right(std::move(t.unTagged))};
  }
};

// Forget: mempty on the other side, without calling the held function.
template <platform::Monoid R>
struct ChoiceInstance<types::ForgetBrand<R>> {
  template <class C, class A, class B>
  static types::Forget<R, Either<A, C>, Either<B, C>> left_(types::Forget<R, A, B> s) {
    return {[k = std::move(s.runForget)](const Either<A, C>& e) { return e.isLeft() ? k(e.fromLeft()) : platform::mempty<R>(); }};
  }
  template <class C, class A, class B>
  static types::Forget<R, Either<C, A>, Either<C, B>> right_(types::Forget<R, A, B> s) {
    return {[k = std::move(s.runForget)](const Either<C, A>& e) { return e.isRight() ? k(e.fromRight()) : platform::mempty<R>(); }};
  }
};

template <platform::Functor J>
struct ChoiceInstance<platform::bifunctor::JokerBrand<J>> {
  template <class C, class A, class B>
  static platform::bifunctor::Joker<J, Either<A, C>, Either<B, C>> left_(platform::bifunctor::Joker<J, A, B> x) {
    return {platform::fmap([](const B& b) { return Either<B, C>::left(b); }, x.runJoker)};
  }
  template <class C, class A, class B>
  static platform::bifunctor::Joker<J, Either<C, A>, Either<C, B>> right_(platform::bifunctor::Joker<J, A, B> x) {
    return {platform::fmap([](const B& b) { return Either<C, B>::right(b); }, x.runJoker)};
  }
};

template <Choice P, Choice Q>
struct ChoiceInstance<platform::bifunctor::ProductBrand<P, Q>> {
  template <class C, class A, class B>
  static auto left_(platform::bifunctor::Product<P, Q, A, B> x) {
    return platform::bifunctor::Pair(choice::left_<C>(std::move(x.first)), choice::left_<C>(std::move(x.second)));
  }
  template <class C, class A, class B>
  static auto right_(platform::bifunctor::Product<P, Q, A, B> x) {
    return platform::bifunctor::Pair(choice::right_<C>(std::move(x.first)), choice::right_<C>(std::move(x.second)));
  }
};

template <Choice P, Choice Q>
struct ChoiceInstance<platform::bifunctor::SumBrand<P, Q>> {
  template <class C, class A, class B>
  static auto left_(platform::bifunctor::Sum<P, Q, A, B> x) {
    using R = platform::bifunctor::Sum<P, Q, Either<A, C>, Either<B, C>>;
    return std::move(x).match([](auto&& l) { return R::L2(choice::left_<C>(std::move(l))); },
                              [](auto&& r) { return R::R2(choice::left_<C>(std::move(r))); });
  }
  template <class C, class A, class B>
  static auto right_(platform::bifunctor::Sum<P, Q, A, B> x) {
    using R = platform::bifunctor::Sum<P, Q, Either<C, A>, Either<C, B>>;
    return std::move(x).match([](auto&& l) { return R::L2(choice::right_<C>(std::move(l))); },
                              [](auto&& r) { return R::R2(choice::right_<C>(std::move(r))); });
  }
};

template <platform::Functor J, Choice P>
struct ChoiceInstance<platform::bifunctor::TannenBrand<J, P>> {
  template <class C, class A, class B>
  static platform::bifunctor::Tannen<J, P, Either<A, C>, Either<B, C>> left_(platform::bifunctor::Tannen<J, P, A, B> x) {
    return {platform::fmap([](const Apply<P, A, B>& v) { return choice::left_<C>(v); }, x.runTannen)};
  }
  template <class C, class A, class B>
  static platform::bifunctor::Tannen<J, P, Either<C, A>, Either<C, B>> right_(platform::bifunctor::Tannen<J, P, A, B> x) {
    return {platform::fmap([](const Apply<P, A, B>& v) { return choice::right_<C>(v); }, x.runTannen)};
  }
};

// ---- Cochoice instances ---------------------------------------------------------------------

// Functions: apply until the wanted side comes back, feeding the other side in again.
template <>
struct CochoiceInstance<platform::FunctionArrowBrand> {
  template <class A, class B, class D>
  static std::function<B(A)> unleft(std::function<Either<B, D>(Either<A, D>)> f) {
    return [f = std::move(f)](A a) {
      Either<B, D> r = f(Either<A, D>::left(std::move(a)));
      while (r.isRight()) r = f(Either<A, D>::right(std::move(r).fromRight()));
      return std::move(r).fromLeft();
    };
  }
  template <class A, class B, class D>
  static std::function<B(A)> unright(std::function<Either<D, B>(Either<D, A>)> f) {
    return [f = std::move(f)](A a) {
      Either<D, B> r = f(Either<D, A>::right(std::move(a)));
      while (r.isLeft()) r = f(Either<D, A>::left(std::move(r).fromLeft()));
      return std::move(r).fromRight();
    };
  }
};

// Costar: the first step sees the caller's context, each later one a context made by pure.
template <platform::Applicative F>
struct CochoiceInstance<types::CostarBrand<F>> {
  template <class A, class B, class D>
  static types::Costar<F, A, B> unleft(types::Costar<F, Either<A, D>, Either<B, D>> s) {
    return {[k = std::move(s.runCostar)](const Apply<F, A>& fa) {
      Either<B, D> r = k(platform::fmap([](const A& a) { return Either<A, D>::left(a); }, fa));
      while (r.isRight()) r = k(platform::pure<F>(Either<A, D>::right(std::move(r).fromRight())));
      return std::move(r).fromLeft();
    }};
  }
};

// Star: the held function's results sequenced in Either d; the first Left in traversal order
// is fed back.
template <platform::Traversable F>
struct CochoiceInstance<types::StarBrand<F>> {
  template <class A, class B, class D>
  static types::Star<F, A, B> unright(types::Star<F, Either<D, A>, Either<D, B>> s) {
    return {[k = std::move(s.runStar)](A a) {
      Either<D, Apply<F, B>> r = platform::sequence(k(Either<D, A>::right(std::move(a))));
      while (r.isLeft()) r = platform::sequence(k(Either<D, A>::left(std::move(r).fromLeft())));
      return std::move(r).fromRight();
    }};
  }
};

template <class R>
struct CochoiceInstance<types::ForgetBrand<R>> {
  template <class A, class B, class D>
  static types::Forget<R, A, B> unleft(types::Forget<R, Either<A, D>, Either<B, D>> s) {
    return {[k = std::move(s.runForget)](A a) { return k(Either<A, D>::left(std::move(a))); }};
  }
  template <class A, class B, class D>
  static types::Forget<R, A, B> unright(types::Forget<R, Either<D, A>, Either<D, B>> s) {
    return {[k = std::move(s.runForget)](A a) { return k(Either<D, A>::right(std::move(a))); }};
  }
};

template <Cochoice P, Cochoice Q>
struct CochoiceInstance<platform::bifunctor::ProductBrand<P, Q>> {
  template <class X>
  static auto unleft(X x) {
    return platform::bifunctor::Pair(choice::unleft(std::move(x.first)), choice::unleft(std::move(x.second)));
  }
  template <class X>
  static auto unright(X x) {
    return platform::bifunctor::Pair(choice::unright(std::move(x.first)), choice::unright(std::move(x.second)));
  }
};

template <Cochoice P, Cochoice Q>
struct CochoiceInstance<platform::bifunctor::SumBrand<P, Q>> {
  template <class X>
  static auto unleft(X x) {
    using T = platform::bifunctor::Sum<P, Q, typename detail::Sides<ProIn<X>>::Left, typename detail::Sides<ProOut<X>>::Left>;
    return std::move(x).match([](auto&& l) { return T::L2(choice::unleft(std::move(l))); },
                              [](auto&& r) { return T::R2(choice::unleft(std::move(r))); });
  }
  template <class X>
  static auto unright(X x) {
    using T = platform::bifunctor::Sum<P, Q, typename detail::Sides<ProIn<X>>::Right, typename detail::Sides<ProOut<X>>::Right>;
    return std::move(x).match([](auto&& l) { return T::L2(choice::unright(std::move(l))); },
                              [](auto&& r) { return T::R2(choice::unright(std::move(r))); });
  }
};

template <platform::Functor J, Cochoice P>
struct CochoiceInstance<platform::bifunctor::TannenBrand<J, P>> {
  template <class A, class B>
  static auto unleft(platform::bifunctor::Tannen<J, P, A, B> x) {
    return platform::bifunctor::Tannen<J, P, typename detail::Sides<A>::Left, typename detail::Sides<B>::Left>{
        platform::fmap([](const Apply<P, A, B>& v) { return choice::unleft(v); }, x.runTannen)};
  }
  template <class A, class B>
  static auto unright(platform::bifunctor::Tannen<J, P, A, B> x) {
    return platform::bifunctor::Tannen<J, P, typename detail::Sides<A>::Right, typename detail::Sides<B>::Right>{
        platform::fmap([](const Apply<P, A, B>& v) { return choice::unright(v); }, x.runTannen)};
  }
};

}  // namespace data::profunctor::choice
