#pragma once
// The Functor class over type constructors: fmap (`<$>`) and replaceAll (`<$`).
//
// An instance specialises FunctorInstance<Brand> with
//   template <class F, class A> static auto fmap(F&& f, const Apply<Brand, A>& x)   (minimal)
// and optionally `replaceAll(b, x)`.
#include <concepts>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functors.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NonEmpty.hpp"

namespace platform {

namespace archetype {
// A two-argument function for the concepts of Applicative and Foldable.
template <class X, class Y, class Z> struct Fn2 { Z operator()(X, Y) const { std::abort(); } };
}  // namespace archetype

namespace detail {
// What f returns for an element, as a value.
template <class F, class... A> using ResultOf = std::decay_t<std::invoke_result_t<F&, const A&...>>;

// The element type of a structure: its value_type, or else its last template argument
// (Either<L, R>, std::pair<X, A>, Const<X, A>, Identity<A>, the wrappers).
template <class T> struct ElementOfImpl {};
template <class T> requires requires { typename T::value_type; }
struct ElementOfImpl<T> { using type = typename T::value_type; };
template <template <class...> class C, class... As>
  requires(!requires { typename C<As...>::value_type; } && sizeof...(As) > 0)
struct ElementOfImpl<C<As...>> { using type = typename decltype((std::type_identity<As>{}, ...))::type; };
}  // namespace detail
// Specialise to name the element type of a structure that the rule above gets wrong.
template <class T> struct ElementOf : detail::ElementOfImpl<T> {};
template <class T> using ElementType = typename ElementOf<std::remove_cvref_t<T>>::type;

template <class F> struct FunctorInstance : NoInstance {};

template <class F>
concept Functor = HasInstance<FunctorInstance<F>> && requires(const Apply<F, archetype::A>& x) {
  { FunctorInstance<F>::fmap(archetype::Fn<archetype::A, archetype::B>{}, x) } -> std::same_as<Apply<F, archetype::B>>;
};

namespace detail {
// A value whose brand is a Functor.
template <class X> concept OfFunctor = HasBrand1<X> && Functor<Brand1<X>>;
}  // namespace detail

struct FmapFn {
  template <class Fn, class X>
    requires detail::OfFunctor<X>
  constexpr auto operator()(Fn&& f, X&& x) const {
    return FunctorInstance<Brand1<X>>::fmap(std::forward<Fn>(f), std::forward<X>(x));
  }
};
// `<$>`
inline constexpr FmapFn fmap{};

// `<$`: every element replaced by b.
struct ReplaceAllFn {
  template <class B, class X>
    requires detail::OfFunctor<X>
  constexpr auto operator()(B&& b, X&& x) const {
    using I = FunctorInstance<Brand1<X>>;
    if constexpr (requires { I::replaceAll(b, x); }) {
      return I::replaceAll(std::forward<B>(b), std::forward<X>(x));
    } else {
      return I::fmap([b = std::forward<B>(b)](const auto&) { return b; }, std::forward<X>(x));
    }
  }
};
inline constexpr ReplaceAllFn replaceAll{};

// ---- Instances ------------------------------------------------------------------------------
template <> struct FunctorInstance<VectorBrand> {
  template <class Fn, class A, class Al>
  static auto fmap(Fn&& f, const std::vector<A, Al>& xs) {
    std::vector<detail::ResultOf<Fn, A>> out;
    out.reserve(xs.size());
    for (const auto& x : xs) out.push_back(platform::invoke(f, x));
    return out;
  }
};
// Lazy lists: f is applied to an element when its cell is forced.
template <> struct FunctorInstance<LazyListBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const LazyList<A>& xs) { return xs.map(std::forward<Fn>(f)); }
};
template <> struct FunctorInstance<OptionalBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const std::optional<A>& x) -> std::optional<detail::ResultOf<Fn, A>> {
    if (!x) return std::nullopt;
    return platform::invoke(f, *x);
  }
};
template <> struct FunctorInstance<NonEmptyBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const NonEmpty<A>& xs) {
    using B = detail::ResultOf<Fn, A>;
    NonEmpty<B> out{platform::invoke(f, xs.head), {}};
    out.tail.reserve(xs.tail.size());
    for (const auto& x : xs.tail) out.tail.push_back(platform::invoke(f, x));
    return out;
  }
};
template <class L> struct FunctorInstance<EitherLBrand<L>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Either<L, A>& x) {
    using E = Either<L, detail::ResultOf<Fn, A>>;
    if (x.isLeft()) return E::left(x.fromLeft());
    return E::right(platform::invoke(f, x.fromRight()));
  }
};
template <class X> struct FunctorInstance<PairFirstBrand<X>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const std::pair<X, A>& p) {
    return std::pair<X, detail::ResultOf<Fn, A>>{p.first, platform::invoke(f, p.second)};
  }
};
template <> struct FunctorInstance<IdentityBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Identity<A>& x) { return Identity<detail::ResultOf<Fn, A>>{platform::invoke(f, x.runIdentity)}; }
};
// Const ignores the function: only the phantom type changes.
template <class X> struct FunctorInstance<ConstBrand<X>> {
  template <class Fn, class A>
  static auto fmap(Fn&&, const Const<X, A>& c) { return Const<X, std::decay_t<std::invoke_result_t<Fn&, A>>>{c.getConst}; }
};
template <> struct FunctorInstance<ProxyBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&&, const Proxy<A>&) { return Proxy<std::decay_t<std::invoke_result_t<Fn&, A>>>{}; }
};
// The one-value wrappers (Sum, Product, Min, Max, First, Last, Dual, Down and users' own).
template <NewtypeBrand N> struct FunctorInstance<N> {
  template <class Fn, class W>
  static auto fmap(Fn&& f, const W& w) {
    const auto& [v] = w;
    return Apply<N, detail::ResultOf<Fn, std::remove_cvref_t<decltype(v)>>>{platform::invoke(f, v)};
  }
};
template <> struct FunctorInstance<OptionalFirstBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const OptionalFirst<A>& x) {
    return OptionalFirst<detail::ResultOf<Fn, A>>{FunctorInstance<OptionalBrand>::fmap(f, x.getFirst)};
  }
};
template <> struct FunctorInstance<OptionalLastBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const OptionalLast<A>& x) {
    return OptionalLast<detail::ResultOf<Fn, A>>{FunctorInstance<OptionalBrand>::fmap(f, x.getLast)};
  }
};

}  // namespace platform
