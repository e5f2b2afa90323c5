#pragma once
// Arrows: the classes Category, Arrow, ArrowChoice, ArrowApply, ArrowLoop, ArrowZero and
// ArrowPlus over two-argument
// brands (an arrow type P a b is a brand P with `template <class A, class B> using apply`), with
// their instances for plain functions (FunctionArrowBrand over std::function<B(A)>) and for
// Kleisli arrows (Kleisli<M, A, B>, a function A -> M B; ArrowZero and ArrowPlus over a
// MonadPlus). The profunctor and comonad libraries
// build their arrow instances on these classes.
//
// An instance specialises
//   CategoryInstance<P>:    template <class A> static Apply<P, A, A> id();  compose(f, g) (f after g)
//   ArrowInstance<P>:       template <class A, class H> static auto arr(H h);  template <class D> first(f)
//                           (optionally second, parallel, fanout)
//   ArrowChoiceInstance<P>: template <class D> static auto left(f)  (optionally right, choice, fanin)
//   ArrowApplyInstance<P>:  template <class B, class C> static auto app()
//   ArrowLoopInstance<P>:   loop(f)
//   ArrowZeroInstance<P>:   template <class A, class B> static Apply<P, A, B> zeroArrow()
//   ArrowPlusInstance<P>:   plus(f, g)  (`<+>`, an associative choice with zeroArrow as identity)
// An arrow value names its input and output types through ArrowSig (nested ArrowIn/ArrowOut, or
// a specialisation), which the class defaults use. Types that an operation cannot infer are
// given explicitly: `id<P, A>()`, `arr<P, A>(h)`, `first<D>(f)`, `left<D>(f)`, `app<P, B, C>()`,
// `zeroArrow<P, A, B>()`.
// The operations are in namespace platform::arrow (Bifunctor's `first` and `second` are
// platform's); the classes and instances are in platform.
//
// Feedback: a loop's fed-back value is a platform::Lazy<D>; the looped arrow takes and gives the
// pair (value, Lazy<D>) and may read the feedback only lazily. A feedback value that demands
// itself raises the platform's loop error ("<<loop>>").
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto both = platform::arrow::fanout(inc, platform::arrow::arr<platform::FunctionArrowBrand, int>([](int x) { return x * 2; }));
//   both(5);  // {6, 10}
#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Either.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Monad.hpp"
#include "Platform/MonadPlus.hpp"

namespace platform {

// ---- Arrow values and their signatures ------------------------------------------------------
struct FunctionArrowBrand {
  template <class A, class B>
  using apply = std::function<B(A)>;
};
template <class B, class A>
struct Brand2Of<std::function<B(A)>> {
  using type = FunctionArrowBrand;
};

template <class F>
struct ArrowSig {};
template <class B, class A>
struct ArrowSig<std::function<B(A)>> {
  using In = A;
  using Out = B;
};
template <class F>
  requires requires {
    typename F::ArrowIn;
    typename F::ArrowOut;
  }
struct ArrowSig<F> {
  using In = typename F::ArrowIn;
  using Out = typename F::ArrowOut;
};
template <class F>
using ArrowIn = typename ArrowSig<std::remove_cvref_t<F>>::In;
template <class F>
using ArrowOut = typename ArrowSig<std::remove_cvref_t<F>>::Out;

// Kleisli<M, A, B>: a function A -> M B as an arrow (M a monad brand).
template <class M>
struct KleisliBrand;
template <class M, class A, class B>
struct Kleisli {
  std::function<Apply<M, B>(A)> runKleisli;
  using Brand2 = KleisliBrand<M>;
  using ArrowIn = A;
  using ArrowOut = B;
  Apply<M, B> operator()(A a) const { return runKleisli(std::move(a)); }
};
template <class M>
struct KleisliBrand {
  template <class A, class B>
  using apply = Kleisli<M, A, B>;
};

// ---- Classes --------------------------------------------------------------------------------
template <class P> struct CategoryInstance : NoInstance {};
template <class P> struct ArrowInstance : NoInstance {};
template <class P> struct ArrowChoiceInstance : NoInstance {};
template <class P> struct ArrowApplyInstance : NoInstance {};
template <class P> struct ArrowLoopInstance : NoInstance {};
template <class P> struct ArrowZeroInstance : NoInstance {};
template <class P> struct ArrowPlusInstance : NoInstance {};

template <class P>
concept Category = HasInstance<CategoryInstance<P>> &&
  requires(const Apply<P, archetype::B, archetype::C>& f, const Apply<P, archetype::A, archetype::B>& g) {
    { CategoryInstance<P>::template id<archetype::A>() } -> std::same_as<Apply<P, archetype::A, archetype::A>>;
    { CategoryInstance<P>::compose(f, g) } -> std::same_as<Apply<P, archetype::A, archetype::C>>;
  };
template <class P>
concept Arrow = Category<P> && HasInstance<ArrowInstance<P>> &&
  requires(const Apply<P, archetype::A, archetype::B>& f) {
    { ArrowInstance<P>::template arr<archetype::A>(archetype::Fn<archetype::A, archetype::B>{}) }
      -> std::same_as<Apply<P, archetype::A, archetype::B>>;
    { ArrowInstance<P>::template first<archetype::C>(f) }
      -> std::same_as<Apply<P, std::pair<archetype::A, archetype::C>, std::pair<archetype::B, archetype::C>>>;
  };
template <class P>
concept ArrowChoice = Arrow<P> && HasInstance<ArrowChoiceInstance<P>> &&
  requires(const Apply<P, archetype::A, archetype::B>& f) {
    { ArrowChoiceInstance<P>::template left<archetype::C>(f) }
      -> std::same_as<Apply<P, Either<archetype::A, archetype::C>, Either<archetype::B, archetype::C>>>;
  };
template <class P>
concept ArrowApply = Arrow<P> && HasInstance<ArrowApplyInstance<P>> && requires {
  { ArrowApplyInstance<P>::template app<archetype::A, archetype::B>() }
    -> std::same_as<Apply<P, std::pair<Apply<P, archetype::A, archetype::B>, archetype::A>, archetype::B>>;
};
template <class P>
concept ArrowLoop = Arrow<P> && HasInstance<ArrowLoopInstance<P>>;
template <class P>
concept ArrowZero = Arrow<P> && HasInstance<ArrowZeroInstance<P>> && requires {
  { ArrowZeroInstance<P>::template zeroArrow<archetype::A, archetype::B>() } -> std::same_as<Apply<P, archetype::A, archetype::B>>;
};
template <class P>
concept ArrowPlus = ArrowZero<P> && HasInstance<ArrowPlusInstance<P>> &&
  requires(const Apply<P, archetype::A, archetype::B>& f) {
    { ArrowPlusInstance<P>::plus(f, f) } -> std::same_as<Apply<P, archetype::A, archetype::B>>;
  };

// ---- The operations (namespace platform::arrow: `first` and `second` are also Bifunctor's) ----
namespace arrow {
// `id`: the identity arrow of P at A.
template <class P, class A>
  requires Category<P>
auto id() {
  return CategoryInstance<P>::template id<A>();
}
// `.`: f after g.
struct DotFn {
  template <class F, class G>
  auto operator()(const F& f, const G& g) const {
    return CategoryInstance<Brand2<F>>::compose(f, g);
  }
};
inline constexpr DotFn dot{};
// `>>>`: f, then g.
struct AndThenFn {
  template <class F, class G>
  auto operator()(const F& f, const G& g) const {
    return CategoryInstance<Brand2<F>>::compose(g, f);
  }
};
inline constexpr AndThenFn andThen{};

// ---- Arrow ----------------------------------------------------------------------------------
template <class P, class A, class H>
  requires Arrow<P>
auto arr(H h) {
  return ArrowInstance<P>::template arr<A>(std::move(h));
}

namespace detail {
inline constexpr auto swapPair = [](const auto& p) { return std::pair{p.second, p.first}; };
template <class A, class B>
auto swapEither(const Either<A, B>& e) {
  if (e.isLeft()) return Either<B, A>::right(e.fromLeft());
  return Either<B, A>::left(e.fromRight());
}
}  // namespace detail

// first<D>(f): f on the first component, D passed through.
template <class D, class F>
auto first(const F& f) {
  return ArrowInstance<Brand2<F>>::template first<D>(f);
}
// second<D>(f): f on the second component.
template <class D, class F>
auto second(const F& f) {
  using P = Brand2<F>;
  using I = ArrowInstance<P>;
  if constexpr (requires { I::template second<D>(f); }) {
    return I::template second<D>(f);
  } else {
    using A = ArrowIn<F>;
    using B = ArrowOut<F>;
    auto in = arr<P, std::pair<D, A>>([](const std::pair<D, A>& p) { return std::pair<A, D>{p.second, p.first}; });
    auto out = arr<P, std::pair<B, D>>([](const std::pair<B, D>& p) { return std::pair<D, B>{p.second, p.first}; });
    return andThen(andThen(in, first<D>(f)), out);
  }
}
// `***`: f on the first component, g on the second.
struct ParallelFn {
  template <class F, class G>
  auto operator()(const F& f, const G& g) const {
    using I = ArrowInstance<Brand2<F>>;
    if constexpr (requires { I::parallel(f, g); }) return I::parallel(f, g);
    else return andThen(first<ArrowIn<G>>(f), second<ArrowOut<F>>(g));
  }
};
inline constexpr ParallelFn parallel{};
// `&&&`: both arrows on the same input.
struct FanoutFn {
  template <class F, class G>
  auto operator()(const F& f, const G& g) const {
    using P = Brand2<F>;
    using I = ArrowInstance<P>;
    if constexpr (requires { I::fanout(f, g); }) {
      return I::fanout(f, g);
    } else {
      using A = ArrowIn<F>;
      return andThen(arr<P, A>([](const A& a) { return std::pair<A, A>{a, a}; }), parallel(f, g));
    }
  }
};
inline constexpr FanoutFn fanout{};

// ---- ArrowChoice ----------------------------------------------------------------------------
template <class D, class F>
auto left(const F& f) {
  return ArrowChoiceInstance<Brand2<F>>::template left<D>(f);
}
template <class D, class F>
auto right(const F& f) {
  using P = Brand2<F>;
  using I = ArrowChoiceInstance<P>;
  if constexpr (requires { I::template right<D>(f); }) {
    return I::template right<D>(f);
  } else {
    using A = ArrowIn<F>;
    using B = ArrowOut<F>;
    auto in = arr<P, Either<D, A>>([](const Either<D, A>& e) { return detail::swapEither(e); });
    auto out = arr<P, Either<B, D>>([](const Either<B, D>& e) { return detail::swapEither(e); });
    return andThen(andThen(in, left<D>(f)), out);
  }
}
// `+++`: f on Left, g on Right.
struct ChoiceFn {
  template <class F, class G>
  auto operator()(const F& f, const G& g) const {
    using I = ArrowChoiceInstance<Brand2<F>>;
    if constexpr (requires { I::choice(f, g); }) return I::choice(f, g);
    else return andThen(left<ArrowIn<G>>(f), right<ArrowOut<F>>(g));
  }
};
inline constexpr ChoiceFn choice{};
// `|||`: f on Left, g on Right, the results untagged.
struct FaninFn {
  template <class F, class G>
  auto operator()(const F& f, const G& g) const {
    using P = Brand2<F>;
    using I = ArrowChoiceInstance<P>;
    if constexpr (requires { I::fanin(f, g); }) {
      return I::fanin(f, g);
    } else {
      using C = ArrowOut<F>;
      return andThen(choice(f, g), arr<P, Either<C, C>>([](const Either<C, C>& e) { return e.isLeft() ? e.fromLeft() : e.fromRight(); }));
    }
  }
};
inline constexpr FaninFn fanin{};

// ---- ArrowApply and ArrowLoop ---------------------------------------------------------------
// app<P, B, C>(): the arrow that runs the arrow of its input pair on the pair's second component.
template <class P, class B, class C>
  requires ArrowApply<P>
auto app() {
  return ArrowApplyInstance<P>::template app<B, C>();
}
// loop(f): f from (B, Lazy<D>) to (C, Lazy<D>), its second output fed back as its second input.
struct LoopFn {
  template <class F>
  auto operator()(const F& f) const {
    return ArrowLoopInstance<Brand2<F>>::loop(f);
  }
};
inline constexpr LoopFn loop{};

// ---- ArrowZero and ArrowPlus ----------------------------------------------------------------
// zeroArrow<P, A, B>(): the arrow that gives no result (the identity of <+>).
template <class P, class A, class B>
  requires ArrowZero<P>
auto zeroArrow() {
  return ArrowZeroInstance<P>::template zeroArrow<A, B>();
}
// `<+>`: both arrows on the same input, their results combined as choices.
struct PlusFn {
  template <class F, class G>
  auto operator()(const F& f, const G& g) const {
    return ArrowPlusInstance<Brand2<F>>::plus(f, g);
  }
};
inline constexpr PlusFn plus{};
}  // namespace arrow

// ---- Plain functions ------------------------------------------------------------------------
template <>
struct CategoryInstance<FunctionArrowBrand> {
  template <class A>
  static std::function<A(A)> id() {
    return [](A a) { return a; };
  }
  // A chain sharing both sides' steps (Functor/Chain.hpp).
  template <class C, class B, class A>
  static std::function<C(A)> compose(std::function<C(B)> f, std::function<B(A)> g) {
    return chain::compose(std::move(f), std::move(g));
  }
};
template <>
struct ArrowInstance<FunctionArrowBrand> {
  template <class A, class H>
  static auto arr(H h) {
    return std::function<std::decay_t<std::invoke_result_t<H&, const A&>>(A)>(std::move(h));
  }
  template <class D, class B, class A>
  static std::function<std::pair<B, D>(std::pair<A, D>)> first(std::function<B(A)> f) {
    return [f = std::move(f)](std::pair<A, D> p) { return std::pair<B, D>{f(std::move(p.first)), std::move(p.second)}; };
  }
  template <class D, class B, class A>
  static std::function<std::pair<D, B>(std::pair<D, A>)> second(std::function<B(A)> f) {
    return [f = std::move(f)](std::pair<D, A> p) { return std::pair<D, B>{std::move(p.first), f(std::move(p.second))}; };
  }
  template <class B, class A, class C, class E>
  static std::function<std::pair<B, C>(std::pair<A, E>)> parallel(std::function<B(A)> f, std::function<C(E)> g) {
    return [f = std::move(f), g = std::move(g)](std::pair<A, E> p) {
      return std::pair<B, C>{f(std::move(p.first)), g(std::move(p.second))};
    };
  }
  template <class B, class A, class C>
  static std::function<std::pair<B, C>(A)> fanout(std::function<B(A)> f, std::function<C(A)> g) {
    return [f = std::move(f), g = std::move(g)](A a) { return std::pair<B, C>{f(a), g(a)}; };
  }
};
template <>
struct ArrowChoiceInstance<FunctionArrowBrand> {
  template <class D, class B, class A>
  static std::function<Either<B, D>(Either<A, D>)> left(std::function<B(A)> f) {
    return [f = std::move(f)](Either<A, D> e) {
      if (e.isLeft()) return Either<B, D>::left(f(std::move(e).fromLeft()));
      return Either<B, D>::right(std::move(e).fromRight());
    };
  }
  template <class D, class B, class A>
  static std::function<Either<D, B>(Either<D, A>)> right(std::function<B(A)> f) {
    return [f = std::move(f)](Either<D, A> e) {
      if (e.isLeft()) return Either<D, B>::left(std::move(e).fromLeft());
      return Either<D, B>::right(f(std::move(e).fromRight()));
    };
  }
};
template <>
struct ArrowApplyInstance<FunctionArrowBrand> {
  template <class B, class C>
  static std::function<C(std::pair<std::function<C(B)>, B>)> app() {
    return [](std::pair<std::function<C(B)>, B> p) { return p.first(std::move(p.second)); };
  }
};
// loop f b: the pair (c, d) = f (b, d). The fed-back d is a Lazy that reads f's second output
// once f has returned: forcing it while f runs, or an output that is the input itself, is the
// loop error. The feedback stays readable after loop returns (c may hold it unforced); a
// feedback value that refers to itself is freed once it is forced.
template <>
struct ArrowLoopInstance<FunctionArrowBrand> {
  template <class C, class D, class B>
  static std::function<C(B)> loop(std::function<std::pair<C, Lazy<D>>(std::pair<B, Lazy<D>>)> f) {
    return [f = std::move(f)](B b) {
      auto box = std::make_shared<std::optional<Lazy<D>>>();
      Lazy<D> d = Lazy<D>::defer([box]() -> D {
        if (!box->has_value()) fatal("<<loop>>");
        return (*box)->force();
      });
      std::pair<C, Lazy<D>> out = f(std::pair<B, Lazy<D>>{std::move(b), d});
      if (!out.second.sameCell(d)) *box = std::move(out.second);
      return std::move(out.first);
    };
  }
};

// ---- Kleisli arrows -------------------------------------------------------------------------
namespace detail {
// A composed Kleisli arrow: a chain of steps over monadic values, run from pure of the input.
template <class M, class A, class B>
struct KleisliChain {
  chain::Ref steps;
  Apply<M, B> operator()(A a) const {
    chain::Value r = chain::run(*steps.get(), chain::box(platform::pure<M>(std::move(a))));
    return chain::take<Apply<M, B>>(r);
  }
};
// The steps of f over monadic values: those it holds, or one that binds to f.
template <class M, class A, class B>
chain::Ref kleisliSteps(std::function<Apply<M, B>(A)> f) {
  if (auto* c = f.template target<KleisliChain<M, A, B>>()) return c->steps;
  return chain::leaf([f = std::move(f)](chain::Value v) -> chain::Value { return chain::box(platform::bind(chain::take<Apply<M, A>>(v), f)); });
}
}  // namespace detail
template <class M>
  requires Monad<M>
struct CategoryInstance<KleisliBrand<M>> {
  template <class A>
  static Kleisli<M, A, A> id() {
    return {[](A a) { return platform::pure<M>(std::move(a)); }};
  }
  // A chain of binds from pure of the input (by the monad laws, g's result bound to f), sharing
  // both sides' steps.
  template <class B, class C, class A>
  static Kleisli<M, A, C> compose(Kleisli<M, B, C> f, Kleisli<M, A, B> g) {
    if constexpr (chain::boxable<A> && chain::boxable<Apply<M, A>> && chain::boxable<Apply<M, B>> && chain::boxable<Apply<M, C>>) {
      return {detail::KleisliChain<M, A, C>{chain::then(detail::kleisliSteps<M, A, B>(std::move(g.runKleisli)),
                                                        detail::kleisliSteps<M, B, C>(std::move(f.runKleisli)))}};
    } else {
      return {[f = std::move(f), g = std::move(g)](A a) { return bind(g.runKleisli(std::move(a)), f.runKleisli); }};
    }
  }
};
template <class M>
  requires Monad<M>
struct ArrowInstance<KleisliBrand<M>> {
  template <class A, class H>
  static auto arr(H h) {
    using B = std::decay_t<std::invoke_result_t<H&, const A&>>;
    return Kleisli<M, A, B>{[h = std::move(h)](A a) { return platform::pure<M>(h(a)); }};
  }
  template <class D, class A, class B>
  static Kleisli<M, std::pair<A, D>, std::pair<B, D>> first(Kleisli<M, A, B> f) {
    return {[f = std::move(f)](std::pair<A, D> p) {
      return platform::fmap([d = std::move(p.second)](const B& c) { return std::pair<B, D>{c, d}; }, f.runKleisli(std::move(p.first)));
    }};
  }
};
template <class M>
  requires Monad<M>
struct ArrowChoiceInstance<KleisliBrand<M>> {
  template <class D, class A, class B>
  static Kleisli<M, Either<A, D>, Either<B, D>> left(Kleisli<M, A, B> f) {
    return {[f = std::move(f)](Either<A, D> e) -> Apply<M, Either<B, D>> {
      if (e.isLeft()) return platform::fmap([](const B& b) { return Either<B, D>::left(b); }, f.runKleisli(std::move(e).fromLeft()));
      return platform::pure<M>(Either<B, D>::right(std::move(e).fromRight()));
    }};
  }
};
template <class M>
  requires Monad<M>
struct ArrowApplyInstance<KleisliBrand<M>> {
  template <class B, class C>
  static Kleisli<M, std::pair<Kleisli<M, B, C>, B>, C> app() {
    return {[](std::pair<Kleisli<M, B, C>, B> p) { return p.first.runKleisli(std::move(p.second)); }};
  }
};

// Over a monad with a choice: mzero for every input; each input given to both arrows and
// their results combined with mplus.
template <class M>
  requires MonadPlus<M>
struct ArrowZeroInstance<KleisliBrand<M>> {
  template <class A, class B>
  static Kleisli<M, A, B> zeroArrow() {
    return {[](A) { return platform::mzero<M, B>(); }};
  }
};
template <class M>
  requires MonadPlus<M>
struct ArrowPlusInstance<KleisliBrand<M>> {
  template <class A, class B>
  static Kleisli<M, A, B> plus(Kleisli<M, A, B> f, Kleisli<M, A, B> g) {
    return {[f = std::move(f), g = std::move(g)](A a) {
      auto x = f.runKleisli(a);  // before the input moves to g
      return platform::mplus(std::move(x), g.runKleisli(std::move(a)));
    }};
  }
};

}  // namespace platform
