#pragma once
// The Traversable class: traverse, sequenceA, mapM, forM.
//
// An instance specialises TraversableInstance<Brand> (a Functor and Foldable brand) with
// traverse(f, t) or sequenceA(t) (each defaults to the other). The applicative of a traversal
// is the brand of f's result (for sequenceA, of the elements); effects run left to right, and
// once they are a failure that absorbs the rest (Left, nullopt, []) f is not called again.
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"

namespace platform {

template <class F> struct TraversableInstance : NoInstance {};

template <class F>
concept Traversable = Functor<F> && Foldable<F> && HasInstance<TraversableInstance<F>> &&
  (requires(const Apply<F, archetype::A>& t) {
     { TraversableInstance<F>::traverse(archetype::Fn<archetype::A, Identity<archetype::B>>{}, t) }
       -> std::same_as<Identity<Apply<F, archetype::B>>>;
   } ||
   requires(const Apply<F, Identity<archetype::A>>& t) {
     { TraversableInstance<F>::sequenceA(t) } -> std::same_as<Identity<Apply<F, archetype::A>>>;
   });

namespace detail {
template <class X> concept OfTraversable = HasBrand1<X> && Traversable<Brand1<X>>;
}  // namespace detail

struct TraverseFn {
  template <class Fn, class T>
    requires detail::OfTraversable<T>
  constexpr auto operator()(Fn&& f, const T& t) const {
    using I = TraversableInstance<Brand1<T>>;
    if constexpr (requires { I::traverse(f, t); }) return I::traverse(std::forward<Fn>(f), t);
    else return I::sequenceA(fmap(std::forward<Fn>(f), t));
  }
};
inline constexpr TraverseFn traverse{};
inline constexpr TraverseFn mapM{};

struct SequenceAFn {
  template <class T>
    requires detail::OfTraversable<T>
  constexpr auto operator()(const T& t) const {
    using I = TraversableInstance<Brand1<T>>;
    if constexpr (requires { I::sequenceA(t); }) return I::sequenceA(t);
    else return I::traverse([](const auto& m) { return m; }, t);
  }
};
inline constexpr SequenceAFn sequenceA{};
inline constexpr SequenceAFn sequence{};

// forM t f: traverse with the arguments flipped.
struct ForMFn {
  template <class T, class Fn>
    requires detail::OfTraversable<T>
  constexpr auto operator()(const T& t, Fn&& f) const { return TraverseFn{}(std::forward<Fn>(f), t); }
};
inline constexpr ForMFn forM{};

namespace detail {
// The applicative of a traversal and the element type inside it.
template <class Fn, class A> using TraverseBrand = Brand1<ResultOf<Fn, A>>;
template <class Fn, class A> using TraverseElem = ElementType<ResultOf<Fn, A>>;

// Appends each effect's value, left to right, stopping at an absorbing failure.
template <class Out, class Fn, class Acc, class Range>
Acc traverseInto(Fn& f, Acc acc, const Range& xs) {
  for (const auto& x : xs) {
    if (shortCircuits(acc)) break;
    acc = liftA2([](Out v, auto b) { v.push_back(std::move(b)); return v; }, std::move(acc), platform::invoke(f, x));
  }
  return acc;
}
}  // namespace detail

// ---- Instances ------------------------------------------------------------------------------
template <> struct TraversableInstance<VectorBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const std::vector<A>& xs) {
    using G = detail::TraverseBrand<Fn, A>;
    using Out = std::vector<detail::TraverseElem<Fn, A>>;
    Out start;
    start.reserve(xs.size());
    return detail::traverseInto<Out>(f, Apply<G, Out>(pure<G>(std::move(start))), xs);
  }
};
// Lazy lists: the whole list is traversed (it must be finite), the result is a lazy list.
template <> struct TraversableInstance<LazyListBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const LazyList<A>& xs) {
    using B = detail::TraverseElem<Fn, A>;
    auto vs = TraversableInstance<VectorBrand>::traverse(std::forward<Fn>(f), xs.toVector());
    return fmap([](const std::vector<B>& v) { return LazyList<B>::fromRange(v); }, vs);
  }
};
template <> struct TraversableInstance<NonEmptyBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const NonEmpty<A>& xs) {
    using B = detail::TraverseElem<Fn, A>;
    using Out = NonEmpty<B>;
    auto acc = fmap([](B b) { return Out{std::move(b), {}}; }, platform::invoke(f, xs.head));
    for (const auto& x : xs.tail) {
      if (detail::shortCircuits(acc)) break;
      acc = liftA2([](Out v, B b) { v.tail.push_back(std::move(b)); return v; }, std::move(acc), platform::invoke(f, x));
    }
    return acc;
  }
};
template <> struct TraversableInstance<OptionalBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const std::optional<A>& x) {
    using G = detail::TraverseBrand<Fn, A>;
    using B = detail::TraverseElem<Fn, A>;
    using R = Apply<G, std::optional<B>>;
    if (!x) return R(pure<G>(std::optional<B>{}));
    return R(fmap([](const B& b) { return std::optional<B>(b); }, platform::invoke(f, *x)));
  }
};
template <class L> struct TraversableInstance<EitherLBrand<L>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Either<L, A>& x) {
    using G = detail::TraverseBrand<Fn, A>;
    using E = Either<L, detail::TraverseElem<Fn, A>>;
    using R = Apply<G, E>;
    if (x.isLeft()) return R(pure<G>(E::left(x.fromLeft())));
    return R(fmap([](const auto& b) { return E::right(b); }, platform::invoke(f, x.fromRight())));
  }
};
template <class X> struct TraversableInstance<PairFirstBrand<X>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const std::pair<X, A>& p) {
    using B = detail::TraverseElem<Fn, A>;
    return fmap([first = p.first](const B& b) { return std::pair<X, B>{first, b}; }, platform::invoke(f, p.second));
  }
};
template <> struct TraversableInstance<IdentityBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Identity<A>& x) {
    using B = detail::TraverseElem<Fn, A>;
    return fmap([](const B& b) { return Identity<B>{b}; }, platform::invoke(f, x.runIdentity));
  }
};
template <class X> struct TraversableInstance<ConstBrand<X>> {
  template <class Fn, class A>
  static auto traverse(Fn&&, const Const<X, A>& c) {
    using G = Brand1<std::invoke_result_t<Fn&, const A&>>;
    using B = ElementType<std::invoke_result_t<Fn&, const A&>>;
    return pure<G>(Const<X, B>{c.getConst});
  }
};
template <> struct TraversableInstance<ProxyBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&&, const Proxy<A>&) {
    using G = Brand1<std::invoke_result_t<Fn&, const A&>>;
    using B = ElementType<std::invoke_result_t<Fn&, const A&>>;
    return pure<G>(Proxy<B>{});
  }
};
template <NewtypeBrand N> struct TraversableInstance<N> {
  template <class Fn, class W>
  static auto traverse(Fn&& f, const W& w) {
    const auto& [v] = w;
    using A = std::remove_cvref_t<decltype(v)>;
    using B = detail::TraverseElem<Fn, A>;
    return fmap([](const B& b) { return Apply<N, B>{b}; }, platform::invoke(f, v));
  }
};

}  // namespace platform
