#pragma once
// The Semigroup class: an associative operation `<>` (sappend, mappend, and operator+ for the
// wrapper types of Monoid.hpp), with sconcat and stimes.
//
// An instance specialises SemigroupInstance<T> with
//   static T sappend(T a, const T& b)            (minimal definition; any parameter form works)
// and optionally
//   static T sconcat(const NonEmpty<T>&)
//   template <std::integral N> static T stimes(N n, const T& x)
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functors.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/NonEmpty.hpp"

namespace platform {

template <class T> struct SemigroupInstance : NoInstance {};

template <class T>
concept Semigroup = HasInstance<SemigroupInstance<T>> && requires(const T& a, const T& b) {
  { SemigroupInstance<T>::sappend(a, b) } -> std::convertible_to<T>;
};

// `<>`. Both operands have one type; rvalue operands are moved into the instance.
struct SappendFn {
  template <class X, class Y>
    requires Semigroup<std::remove_cvref_t<X>> && std::same_as<std::remove_cvref_t<X>, std::remove_cvref_t<Y>>
  constexpr std::remove_cvref_t<X> operator()(X&& a, Y&& b) const {
    return SemigroupInstance<std::remove_cvref_t<X>>::sappend(std::forward<X>(a), std::forward<Y>(b));
  }
};
inline constexpr SappendFn sappend{};
// `mappend` is `<>` (for a Monoid, and for every Semigroup).
inline constexpr SappendFn mappend{};

// sconcat: the elements combined left to right.
struct SconcatFn {
  template <Semigroup T>
  constexpr T operator()(const NonEmpty<T>& xs) const {
    using I = SemigroupInstance<T>;
    if constexpr (requires { I::sconcat(xs); }) {
      return I::sconcat(xs);
    } else {
      T acc = xs.head;
      for (const T& x : xs.tail) acc = I::sappend(std::move(acc), x);
      return acc;
    }
  }
};
inline constexpr SconcatFn sconcat{};

namespace detail {
// x <> x <> ... (n >= 1 times) by repeated doubling; associativity makes the bracketing free.
template <class T, class N>
constexpr T stimesPositive(N n, const T& x) {
  using I = SemigroupInstance<T>;
  using U = std::make_unsigned_t<N>;
  U k = static_cast<U>(n);
  std::optional<T> result;
  T power = x;
  for (;;) {
    if (k & 1U) result = result ? I::sappend(std::move(*result), power) : power;
    k = static_cast<U>(k >> 1);
    if (k == 0) break;
    power = I::sappend(power, power);
  }
  return std::move(*result);
}
template <class N>
concept Multiplier = std::integral<N> && !std::same_as<N, bool>;
}  // namespace detail

// stimes n x: x combined with itself n times. The default fails for n <= 0 with
// "stimes: positive multiplier expected".
struct StimesFn {
  template <detail::Multiplier N, Semigroup T>
  constexpr T operator()(N n, const T& x) const {
    using I = SemigroupInstance<T>;
    if constexpr (requires { I::stimes(n, x); }) {
      return I::stimes(n, x);
    } else {
      if (n <= 0) fatal("stimes: positive multiplier expected");
      return detail::stimesPositive(n, x);
    }
  }
};
inline constexpr StimesFn stimes{};

// ---- Instances ----------------------------------------------------------------------------

// Lists and strings: concatenation (a std::string is a list of characters).
template <class A, class Al>
struct SemigroupInstance<std::vector<A, Al>> {
  static std::vector<A, Al> sappend(std::vector<A, Al> a, const std::vector<A, Al>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};
template <class C, class Tr, class Al>
struct SemigroupInstance<std::basic_string<C, Tr, Al>> {
  static std::basic_string<C, Tr, Al> sappend(std::basic_string<C, Tr, Al> a, const std::basic_string<C, Tr, Al>& b) {
    a += b;
    return a;
  }
};
// Lazy lists: lazy concatenation.
template <class A>
struct SemigroupInstance<LazyList<A>> {
  static LazyList<A> sappend(const LazyList<A>& a, const LazyList<A>& b) { return a.append(b); }
};
template <class A>
struct SemigroupInstance<NonEmpty<A>> {
  static NonEmpty<A> sappend(NonEmpty<A> a, const NonEmpty<A>& b) {
    a.tail.reserve(a.tail.size() + b.size());
    a.tail.push_back(b.head);
    a.tail.insert(a.tail.end(), b.tail.begin(), b.tail.end());
    return a;
  }
};

// Optional values lift a semigroup; nullopt is the identity.
template <Semigroup A>
struct SemigroupInstance<std::optional<A>> {
  static std::optional<A> sappend(std::optional<A> a, const std::optional<A>& b) {
    if (!a) return b;
    if (!b) return a;
    return SemigroupInstance<A>::sappend(std::move(*a), *b);
  }
};

template <> struct SemigroupInstance<Unit> {
  static constexpr Unit sappend(Unit, Unit) noexcept { return {}; }
};

// Lexicographic: the first that is not EQ.
template <> struct SemigroupInstance<Ordering> {
  static constexpr Ordering sappend(Ordering a, Ordering b) noexcept { return a == Ordering::EQ ? b : a; }
};

// Either: the first right value (Left _ <> b = b, a <> _ = a).
template <class L, class R>
struct SemigroupInstance<Either<L, R>> {
  static Either<L, R> sappend(const Either<L, R>& a, const Either<L, R>& b) { return a.isLeft() ? b : a; }
};

// Products combine component-wise.
template <Semigroup A, Semigroup B>
struct SemigroupInstance<std::pair<A, B>> {
  static std::pair<A, B> sappend(std::pair<A, B> a, const std::pair<A, B>& b) {
    return {SemigroupInstance<A>::sappend(std::move(a.first), b.first),
            SemigroupInstance<B>::sappend(std::move(a.second), b.second)};
  }
};
template <Semigroup... Ts>
struct SemigroupInstance<std::tuple<Ts...>> {
  static std::tuple<Ts...> sappend(std::tuple<Ts...> a, const std::tuple<Ts...>& b) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::tuple<Ts...>{SemigroupInstance<Ts>::sappend(std::move(std::get<I>(a)), std::get<I>(b))...};
    }(std::index_sequence_for<Ts...>{});
  }
};

template <Semigroup A>
struct SemigroupInstance<Identity<A>> {
  static Identity<A> sappend(Identity<A> a, const Identity<A>& b) {
    return {SemigroupInstance<A>::sappend(std::move(a.runIdentity), b.runIdentity)};
  }
};
template <Semigroup A, class B>
struct SemigroupInstance<Const<A, B>> {
  static Const<A, B> sappend(Const<A, B> a, const Const<A, B>& b) {
    return {SemigroupInstance<A>::sappend(std::move(a.getConst), b.getConst)};
  }
};
template <class T>
struct SemigroupInstance<Proxy<T>> {
  static constexpr Proxy<T> sappend(Proxy<T>, Proxy<T>) noexcept { return {}; }
};

}  // namespace platform
