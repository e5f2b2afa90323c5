#pragma once
// The reversed traversal order (module Data.Functor.Reverse): Reverse<F, A> holds an F a
// (`getReverse`) whose folds and traversals visit the elements right to left. Functor and
// Applicative are F's own.
//
//   platform::toList(platform::Reverse<platform::VectorBrand, int>{{1, 2, 3}});   // {3, 2, 1}
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Backwards.hpp"
#include "Platform/Traversable.hpp"

namespace platform {

template <class F>
struct ReverseBrand;

template <class F, class A>
struct Reverse {
  Apply<F, A> getReverse;
  using Brand1 = ReverseBrand<F>;
  bool operator==(const Reverse&) const = default;
};

template <class F>
struct ReverseBrand {
  template <class A>
  using apply = Reverse<F, A>;
};

template <class F>
struct FunctorInstance<ReverseBrand<F>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Reverse<F, A>& x) {
    return Reverse<F, detail::ResultOf<Fn, A>>{platform::fmap(f, x.getReverse)};
  }
};
template <class F>
  requires Applicative<F>
struct ApplicativeInstance<ReverseBrand<F>> {
  template <class A>
  static Reverse<F, std::decay_t<A>> pure(A&& x) {
    return {platform::pure<F>(std::forward<A>(x))};
  }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const Reverse<F, A>& a, const Reverse<F, B>& b) {
    using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
    return Reverse<F, C>{platform::liftA2(f, a.getReverse, b.getReverse)};
  }
};
// foldr is F's foldl with the arguments flipped, and foldl F's foldr.
template <class F>
  requires Foldable<F>
struct FoldableInstance<ReverseBrand<F>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Reverse<F, A>& x) {
    return platform::foldl([&f](B acc, const A& a) { return B(platform::invoke(f, a, std::move(acc))); }, std::move(z), x.getReverse);
  }
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const Reverse<F, A>& x) {
    return platform::foldr_([&f](const A& a, B acc) { return B(platform::invoke(f, std::move(acc), a)); }, std::move(z), x.getReverse);
  }
  template <class A>
  static std::int64_t length(const Reverse<F, A>& x) {
    return platform::length(x.getReverse);
  }
};
// F's traversal with the effects run right to left (through Backwards).
template <class F>
  requires Traversable<F>
struct TraversableInstance<ReverseBrand<F>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Reverse<F, A>& x) {
    using G = detail::TraverseBrand<Fn, A>;
    using B = detail::TraverseElem<Fn, A>;
    auto back = platform::traverse([&f](const A& a) { return Backwards<G, B>{platform::invoke(f, a)}; }, x.getReverse);
    return platform::fmap([](Apply<F, B> y) { return Reverse<F, B>{std::move(y)}; }, std::move(back.forwards));
  }
};

}  // namespace platform
