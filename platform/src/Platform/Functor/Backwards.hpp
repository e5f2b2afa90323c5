#pragma once
// The backwards applicative (module Control.Applicative.Backwards): Backwards<F, A> holds an
// F a (`forwards`) and runs the effects of `ap` and `liftA2` right to left. Functor, Foldable
// and Traversable are F's own, in F's order.
//
//   using B = platform::Backwards<platform::PairFirstBrand<std::string>, int>;
//   platform::liftA2(std::plus<>{}, B{{"a", 1}}, B{{"b", 2}});   // {"ba", 3}
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Traversable.hpp"

namespace platform {

template <class F>
struct BackwardsBrand;

template <class F, class A>
struct Backwards {
  Apply<F, A> forwards;
  using Brand1 = BackwardsBrand<F>;
  bool operator==(const Backwards&) const = default;
};

template <class F>
struct BackwardsBrand {
  template <class A>
  using apply = Backwards<F, A>;
};

template <class F>
struct FunctorInstance<BackwardsBrand<F>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Backwards<F, A>& x) {
    return Backwards<F, detail::ResultOf<Fn, A>>{platform::fmap(f, x.forwards)};
  }
};
// liftA2 f a b runs b's effect, then a's.
template <class F>
  requires Applicative<F>
struct ApplicativeInstance<BackwardsBrand<F>> {
  template <class A>
  static Backwards<F, std::decay_t<A>> pure(A&& x) {
    return {platform::pure<F>(std::forward<A>(x))};
  }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const Backwards<F, A>& a, const Backwards<F, B>& b) {
    using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
    return Backwards<F, C>{platform::liftA2([&f](const B& y, const A& x) { return platform::invoke(f, x, y); }, b.forwards, a.forwards)};
  }
};
template <class F>
  requires Foldable<F>
struct FoldableInstance<BackwardsBrand<F>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Backwards<F, A>& x) {
    return platform::foldr(f, std::move(z), x.forwards);
  }
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const Backwards<F, A>& x) {
    return platform::foldl(f, std::move(z), x.forwards);
  }
  template <class A>
  static std::int64_t length(const Backwards<F, A>& x) {
    return platform::length(x.forwards);
  }
};
template <class F>
  requires Traversable<F>
struct TraversableInstance<BackwardsBrand<F>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Backwards<F, A>& x) {
    using B = detail::TraverseElem<Fn, A>;
    return platform::fmap([](Apply<F, B> y) { return Backwards<F, B>{std::move(y)}; }, platform::traverse(f, x.forwards));
  }
};

}  // namespace platform
