#pragma once
// The encoding of classes over type constructors.
//
// A type constructor is a brand: an empty tag type with `template <class... As> using apply`.
// A value type names its brand through a nested alias `Brand1`/`Brand2` or a specialisation of
// `Brand1Of`/`Brand2Of` (for standard types). A class is an instance trait `XInstance<Brand>`
// whose primary template derives from `NoInstance`, a concept that checks the minimal
// definition, and function objects that dispatch to the trait and carry the defaults.
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Functional.hpp"

namespace platform {

template <class Brand, class... As> using Apply = typename Brand::template apply<As...>;

template <class T> struct Brand1Of {};  // T seen as F a   -> F
template <class T> struct Brand2Of {};  // T seen as P a b -> P
template <class T> requires requires { typename T::Brand1; } struct Brand1Of<T> { using type = typename T::Brand1; };
template <class T> requires requires { typename T::Brand2; } struct Brand2Of<T> { using type = typename T::Brand2; };
template <class T> using Brand1 = typename Brand1Of<std::remove_cvref_t<T>>::type;
template <class T> using Brand2 = typename Brand2Of<std::remove_cvref_t<T>>::type;
template <class T> concept HasBrand1 = requires { typename Brand1Of<std::remove_cvref_t<T>>::type; };
template <class T> concept HasBrand2 = requires { typename Brand2Of<std::remove_cvref_t<T>>::type; };

// Every primary instance template derives from NoInstance; specialisations do not.
struct NoInstance {};
template <class I> concept HasInstance = !std::is_base_of_v<NoInstance, I>;

// Archetypes: stand-in types with which a concept checks a minimal definition. The functions
// have bodies that are never run: a check that deduces an `auto` return type instantiates the
// body that calls them, and an unoptimised build emits that body.
namespace archetype {
struct A {};
struct B {};
struct C {};
struct D {};
template <class X, class Y> struct Fn { Y operator()(X) const { std::abort(); } };
}  // namespace archetype

// The identity function: a copy of its argument (moved from an rvalue).
struct IdentityFn {
  template <class X>
  constexpr std::decay_t<X> operator()(X&& x) const {
    return std::forward<X>(x);
  }
};
inline constexpr IdentityFn identity{};

// compose(f, g): f after g.
template <class F, class G>
constexpr auto compose(F f, G g) {
  return [f = std::move(f), g = std::move(g)](auto&&... a) -> decltype(auto) {
    return platform::invoke(f, platform::invoke(g, std::forward<decltype(a)>(a)...));
  };
}

// ---- Forward declarations of the platform's type constructors -------------------------------
template <class L, class R> class Either;
template <class T> struct NonEmpty;
template <class A> struct Identity;
template <class A, class B> struct Const;
template <class T> struct Proxy;
template <class T> class LazyList;

// ---- Brands of the standard and platform types ----------------------------------------------
struct VectorBrand { template <class A> using apply = std::vector<A>; };
struct OptionalBrand { template <class A> using apply = std::optional<A>; };
struct NonEmptyBrand { template <class A> using apply = NonEmpty<A>; };
struct IdentityBrand { template <class A> using apply = Identity<A>; };
struct ProxyBrand { template <class A> using apply = Proxy<A>; };
struct LazyListBrand { template <class A> using apply = LazyList<A>; };
// Either l, as a one-argument constructor over its right side.
template <class L> struct EitherLBrand { template <class A> using apply = Either<L, A>; };
// (,) a, over its second component.
template <class X> struct PairFirstBrand { template <class A> using apply = std::pair<X, A>; };
// Const a.
template <class X> struct ConstBrand { template <class A> using apply = Const<X, A>; };
// Two-argument constructors.
struct EitherBrand { template <class A, class B> using apply = Either<A, B>; };
struct PairBrand { template <class A, class B> using apply = std::pair<A, B>; };
struct ConstBrand2 { template <class A, class B> using apply = Const<A, B>; };

template <class A, class Al> struct Brand1Of<std::vector<A, Al>> { using type = VectorBrand; };
template <class A> struct Brand1Of<std::optional<A>> { using type = OptionalBrand; };
template <class A> struct Brand1Of<NonEmpty<A>> { using type = NonEmptyBrand; };
template <class A> struct Brand1Of<Identity<A>> { using type = IdentityBrand; };
template <class A> struct Brand1Of<Proxy<A>> { using type = ProxyBrand; };
template <class A> struct Brand1Of<LazyList<A>> { using type = LazyListBrand; };
template <class L, class R> struct Brand1Of<Either<L, R>> { using type = EitherLBrand<L>; };
template <class X, class A> struct Brand1Of<std::pair<X, A>> { using type = PairFirstBrand<X>; };
template <class X, class A> struct Brand1Of<Const<X, A>> { using type = ConstBrand<X>; };
template <class L, class R> struct Brand2Of<Either<L, R>> { using type = EitherBrand; };
template <class A, class B> struct Brand2Of<std::pair<A, B>> { using type = PairBrand; };
template <class A, class B> struct Brand2Of<Const<A, B>> { using type = ConstBrand2; };

}  // namespace platform
