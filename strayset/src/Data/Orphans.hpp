#pragma once
// Instances the platform's types lack: equality and order of the singleton witnesses
// (SChar, SNat, SSymbol), and the enumeration (unbounded ones included), bounds and arithmetic
// (operators and the platform::num operations) of a composition Compose<F, G, A> taken from
// those of the F (G A) it wraps. Include this header wherever those
// operations are used on these types.
//
//   platform::SNat<3>{} == platform::SNat<3>{}          // true, neither side examined
//   platform::succ(Compose<...>{x})                     // Compose{succ(x)}
//   platform::num::divMod(c, d)                         // {Compose{div}, Compose{mod}}
#include <cstdint>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Enum.hpp"
#include "Platform/EnumFrom.hpp"
#include "Platform/Functor/Compose.hpp"
#include "Platform/Integer.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Num.hpp"
#include "Platform/TypeLits.hpp"

namespace platform {

// ---- Singleton witnesses: one value per index, so every comparison is constant ---------------------

#define STRAYSET_SINGLETON_ORDER(Template, Param)                                                     \
  template <Param X> constexpr bool operator==(const Template<X>&, const Template<X>&) noexcept { return true; } \
  template <Param X> constexpr bool operator!=(const Template<X>&, const Template<X>&) noexcept { return false; } \
  template <Param X> constexpr Ordering compare(const Template<X>&, const Template<X>&) noexcept { return Ordering::EQ; } \
  template <Param X> constexpr bool operator<(const Template<X>&, const Template<X>&) noexcept { return false; } \
  template <Param X> constexpr bool operator>(const Template<X>&, const Template<X>&) noexcept { return false; } \
  template <Param X> constexpr bool operator<=(const Template<X>&, const Template<X>&) noexcept { return true; } \
  template <Param X> constexpr bool operator>=(const Template<X>&, const Template<X>&) noexcept { return true; } \
  /* max x y is y, min x y is x, as the order gives for equal arguments. */                          \
  template <Param X> constexpr const Template<X>& max(const Template<X>&, const Template<X>& y) noexcept { return y; } \
  template <Param X> constexpr const Template<X>& min(const Template<X>& x, const Template<X>&) noexcept { return x; }
STRAYSET_SINGLETON_ORDER(SChar, char32_t)
STRAYSET_SINGLETON_ORDER(SNat, std::uint64_t)
STRAYSET_SINGLETON_ORDER(SSymbol, SymbolText)
#undef STRAYSET_SINGLETON_ORDER

// ---- Compose: every operation is the inner one, wrapped again ---------------------------------------

template <class F, class G, class A>
  requires Bounded<Apply<F, Apply<G, A>>>
struct BoundedInstance<Compose<F, G, A>> {
  static Compose<F, G, A> minBound() { return {platform::minBound<Apply<F, Apply<G, A>>>()}; }
  static Compose<F, G, A> maxBound() { return {platform::maxBound<Apply<F, Apply<G, A>>>()}; }
};

template <class F, class G, class A>
  requires Enum<Apply<F, Apply<G, A>>>
struct EnumInstance<Compose<F, G, A>> {
  using C = Compose<F, G, A>;
  using Inner = Apply<F, Apply<G, A>>;
  static C succ(const C& x) { return {platform::succ(x.getCompose)}; }
  static C pred(const C& x) { return {platform::pred(x.getCompose)}; }
  static C toEnum(std::int64_t n) { return {platform::toEnum<Inner>(n)}; }
  static std::int64_t fromEnum(const C& x) { return platform::fromEnum(x.getCompose); }
  static std::vector<C> enumFromTo(const C& a, const C& b) { return wrap(platform::enumFromTo(a.getCompose, b.getCompose)); }
  static std::vector<C> enumFromThenTo(const C& a, const C& b, const C& c) {
    return wrap(platform::enumFromThenTo(a.getCompose, b.getCompose, c.getCompose));
  }
  // The unbounded ones, as far as the list is read.
  static LazyList<C> enumFrom(const C& a)
    requires EnumFrom<Inner>
  {
    return platform::enumFrom(a.getCompose).map([](const Inner& x) { return C{x}; });
  }
  static LazyList<C> enumFromThen(const C& a, const C& b)
    requires EnumFromThen<Inner>
  {
    return platform::enumFromThen(a.getCompose, b.getCompose).map([](const Inner& x) { return C{x}; });
  }

 private:
  static std::vector<C> wrap(std::vector<Inner> xs) {
    std::vector<C> out;
    out.reserve(xs.size());
    for (auto& x : xs) out.push_back(C{std::move(x)});
    return out;
  }
};

// Arithmetic (the numeric classes are C++ arithmetic): +, -, *, negation (platform::num's, so
// a fixed-width minimum wraps), quot as / and rem as %, each the inner operation; results,
// failures and strictness are the inner type's.
#define STRAYSET_COMPOSE_BINARY(op)                                                              \
  template <class F, class G, class A>                                                        \
    requires requires(const Apply<F, Apply<G, A>>& x) { x op x; }                             \
  Compose<F, G, A> operator op(const Compose<F, G, A>& x, const Compose<F, G, A>& y) {        \
    return {static_cast<Apply<F, Apply<G, A>>>(x.getCompose op y.getCompose)};               \
  }
STRAYSET_COMPOSE_BINARY(+)
STRAYSET_COMPOSE_BINARY(-)
STRAYSET_COMPOSE_BINARY(*)
STRAYSET_COMPOSE_BINARY(/)
STRAYSET_COMPOSE_BINARY(%)
#undef STRAYSET_COMPOSE_BINARY
template <class F, class G, class A>
  requires requires(const Apply<F, Apply<G, A>>& x) { -x; }
Compose<F, G, A> operator-(const Compose<F, G, A>& x) {
  return {num::negate(x.getCompose)};
}
// The order of the inner value (Real's order superclass).
template <class F, class G, class A>
  requires requires(const Apply<F, Apply<G, A>>& x) { x < x; }
bool operator<(const Compose<F, G, A>& x, const Compose<F, G, A>& y) {
  return x.getCompose < y.getCompose;
}

// The numeric operations of platform::num (Platform/Num.hpp), each the inner one: abs, signum
// and fromInteger (Num; negate is unary minus above), toRational (Real), quot, rem, divFloor, modFloor, quotRem,
// divMod and toInteger (Integral). toRational and toInteger give the inner result itself.
#define STRAYSET_COMPOSE_UNARY(name)                                                   \
  template <class F, class G, class A>                                              \
    requires requires(const Apply<F, Apply<G, A>>& v) { num::name(v); }            \
  Compose<F, G, A> name(const Compose<F, G, A>& x) {                                \
    return {num::name(x.getCompose)};                                               \
  }
STRAYSET_COMPOSE_UNARY(abs)
STRAYSET_COMPOSE_UNARY(signum)
#undef STRAYSET_COMPOSE_UNARY
template <class F, class G, class A>
  requires requires(const Integer& i) { num::fromInteger<Apply<F, Apply<G, A>>>(i); }
Compose<F, G, A> fromInteger(std::type_identity<Compose<F, G, A>>, const Integer& i) {
  return {num::fromInteger<Apply<F, Apply<G, A>>>(i)};
}
template <class F, class G, class A>
  requires std::invocable<const num::ToRationalFn&, const Apply<F, Apply<G, A>>&>
auto toRational(const Compose<F, G, A>& x) {
  return num::toRational(x.getCompose);
}
template <class F, class G, class A>
  requires std::invocable<const num::ToIntegerFn&, const Apply<F, Apply<G, A>>&>
auto toInteger(const Compose<F, G, A>& x) {
  return num::toInteger(x.getCompose);
}
#define STRAYSET_COMPOSE_DIVISION(name)                                                         \
  template <class F, class G, class A>                                                             \
    requires requires(const Apply<F, Apply<G, A>>& v) { num::name(v, v); }                       \
  Compose<F, G, A> name(const Compose<F, G, A>& x, const Compose<F, G, A>& y) {                    \
    return {num::name(x.getCompose, y.getCompose)};                                                \
  }
STRAYSET_COMPOSE_DIVISION(quot)
STRAYSET_COMPOSE_DIVISION(rem)
STRAYSET_COMPOSE_DIVISION(divFloor)
STRAYSET_COMPOSE_DIVISION(modFloor)
#undef STRAYSET_COMPOSE_DIVISION

}  // namespace platform
