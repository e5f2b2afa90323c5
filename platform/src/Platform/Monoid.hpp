#pragma once
// The Monoid class (mempty, mconcat) and the monoid wrapper types: Sum, Product, Min, Max,
// First, Last (holding a value), OptionalFirst, OptionalLast (holding an optional), Any, All,
// Endo, Dual and Down.
//
// An instance specialises MonoidInstance<T> with `static T mempty()` (the type must also be a
// Semigroup) and optionally `template <class R> static T mconcat(R&& range)`.
#include <concepts>
#include <optional>
#include <iterator>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Semigroup.hpp"

namespace platform {

template <class T> struct MonoidInstance : NoInstance {};

template <class T>
concept Monoid = Semigroup<T> && HasInstance<MonoidInstance<T>> && requires {
  { MonoidInstance<T>::mempty() } -> std::convertible_to<T>;
};

template <Monoid T> constexpr T mempty() { return MonoidInstance<T>::mempty(); }

// mconcat: the elements of a range combined left to right, mempty for none.
struct MconcatFn {
  template <std::ranges::input_range R>
    requires Monoid<std::ranges::range_value_t<R>>
  constexpr std::ranges::range_value_t<R> operator()(R&& xs) const {
    using T = std::ranges::range_value_t<R>;
    using I = MonoidInstance<T>;
    if constexpr (requires { I::mconcat(xs); }) {
      return I::mconcat(xs);
    } else {
      T acc = I::mempty();
      for (auto&& x : xs) acc = SemigroupInstance<T>::sappend(std::move(acc), x);
      return acc;
    }
  }
};
inline constexpr MconcatFn mconcat{};

// stimesMonoid: like stimes, but n == 0 gives mempty; n < 0 fails with
// "stimesMonoid: negative multiplier".
struct StimesMonoidFn {
  template <detail::Multiplier N, Monoid T>
  constexpr T operator()(N n, const T& x) const {
    if (n < 0) fatal("stimesMonoid: negative multiplier");
    if (n == 0) return MonoidInstance<T>::mempty();
    return detail::stimesPositive(n, x);
  }
};
inline constexpr StimesMonoidFn stimesMonoid{};

// stimesIdempotent, for semigroups where x <> x == x (maps, sets): x itself for n >= 1,
// mempty for n == 0 (a monoid) and failing for n < 0 with "stimes: negative multiplier".
// For n == 0 on a type that is not a monoid it fails with "stimes: positive multiplier expected".
struct StimesIdempotentFn {
  template <detail::Multiplier N, Semigroup T>
  constexpr T operator()(N n, const T& x) const {
    if (n < 0) fatal("stimes: negative multiplier");
    if (n == 0) {
      if constexpr (Monoid<T>) return MonoidInstance<T>::mempty();
      else fatal("stimes: positive multiplier expected");
    }
    return x;
  }
};
inline constexpr StimesIdempotentFn stimesIdempotent{};

// ---- Instances for the standard types -------------------------------------------------------
template <class A, class Al>
struct MonoidInstance<std::vector<A, Al>> {
  static std::vector<A, Al> mempty() { return {}; }
  template <class R> static std::vector<A, Al> mconcat(R&& xss) {
    std::vector<A, Al> out;
    for (auto&& xs : xss) out.insert(out.end(), std::ranges::begin(xs), std::ranges::end(xs));
    return out;
  }
};
template <class C, class Tr, class Al>
struct MonoidInstance<std::basic_string<C, Tr, Al>> {
  static std::basic_string<C, Tr, Al> mempty() { return {}; }
  template <class R> static std::basic_string<C, Tr, Al> mconcat(R&& xss) {
    std::basic_string<C, Tr, Al> out;
    for (auto&& xs : xss) out += xs;
    return out;
  }
};
template <class A>
struct MonoidInstance<LazyList<A>> {
  static LazyList<A> mempty() { return {}; }
};
template <Semigroup A>
struct MonoidInstance<std::optional<A>> {
  static std::optional<A> mempty() { return std::nullopt; }
};
template <> struct MonoidInstance<Unit> {
  static constexpr Unit mempty() noexcept { return {}; }
};
template <> struct MonoidInstance<Ordering> {
  static constexpr Ordering mempty() noexcept { return Ordering::EQ; }
};
template <Monoid A, Monoid B>
struct MonoidInstance<std::pair<A, B>> {
  static std::pair<A, B> mempty() { return {platform::mempty<A>(), platform::mempty<B>()}; }
};
template <Monoid... Ts>
struct MonoidInstance<std::tuple<Ts...>> {
  static std::tuple<Ts...> mempty() { return {platform::mempty<Ts>()...}; }
};
template <Monoid A>
struct MonoidInstance<Identity<A>> {
  static Identity<A> mempty() { return {platform::mempty<A>()}; }
};
template <Monoid A, class B>
struct MonoidInstance<Const<A, B>> {
  static Const<A, B> mempty() { return {platform::mempty<A>()}; }
};
template <class T>
struct MonoidInstance<Proxy<T>> {
  static constexpr Proxy<T> mempty() noexcept { return {}; }
};

// ---- The wrapper types ----------------------------------------------------------------------
// A brand marked `newtype` wraps exactly one value in a one-field aggregate; Functor,
// Applicative, Monad, Foldable and Traversable hold for every such brand.
template <class B>
concept NewtypeBrand = requires { typename B::Newtype; };

template <class T> struct Sum;
template <class T> struct Product;
template <class T> struct Min;
template <class T> struct Max;
template <class T> struct First;
template <class T> struct Last;
template <class T> struct OptionalFirst;
template <class T> struct OptionalLast;
template <class T> struct Dual;
template <class T> struct Down;

struct SumBrand { using Newtype = void; template <class A> using apply = Sum<A>; };
struct ProductBrand { using Newtype = void; template <class A> using apply = Product<A>; };
struct MinBrand { using Newtype = void; template <class A> using apply = Min<A>; };
struct MaxBrand { using Newtype = void; template <class A> using apply = Max<A>; };
struct FirstBrand { using Newtype = void; template <class A> using apply = First<A>; };
struct LastBrand { using Newtype = void; template <class A> using apply = Last<A>; };
struct DualBrand { using Newtype = void; template <class A> using apply = Dual<A>; };
struct DownBrand { using Newtype = void; template <class A> using apply = Down<A>; };
struct OptionalFirstBrand { template <class A> using apply = OptionalFirst<A>; };
struct OptionalLastBrand { template <class A> using apply = OptionalLast<A>; };

// The sum and product of numbers (integers wrap at their width).
template <class T> struct Sum {
  using Brand1 = SumBrand;
  T getSum;
  bool operator==(const Sum&) const = default;
  auto operator<=>(const Sum&) const requires std::three_way_comparable<T> = default;
};
template <class T> struct Product {
  using Brand1 = ProductBrand;
  T getProduct;
  bool operator==(const Product&) const = default;
  auto operator<=>(const Product&) const requires std::three_way_comparable<T> = default;
};
// The least value, the earlier of equal ones; mempty is maxBound.
template <class T> struct Min {
  using Brand1 = MinBrand;
  T getMin;
  bool operator==(const Min&) const = default;
  auto operator<=>(const Min&) const requires std::three_way_comparable<T> = default;
};
// The greatest value, the later of equal ones; mempty is minBound.
template <class T> struct Max {
  using Brand1 = MaxBrand;
  T getMax;
  bool operator==(const Max&) const = default;
  auto operator<=>(const Max&) const requires std::three_way_comparable<T> = default;
};
// The leftmost / rightmost value (a semigroup, not a monoid).
template <class T> struct First {
  using Brand1 = FirstBrand;
  T getFirst;
  bool operator==(const First&) const = default;
  auto operator<=>(const First&) const requires std::three_way_comparable<T> = default;
};
template <class T> struct Last {
  using Brand1 = LastBrand;
  T getLast;
  bool operator==(const Last&) const = default;
  auto operator<=>(const Last&) const requires std::three_way_comparable<T> = default;
};
// The leftmost / rightmost present value.
template <class T> struct OptionalFirst {
  using Brand1 = OptionalFirstBrand;
  std::optional<T> getFirst;
  bool operator==(const OptionalFirst&) const = default;
  auto operator<=>(const OptionalFirst&) const requires std::three_way_comparable<T> = default;
};
template <class T> struct OptionalLast {
  using Brand1 = OptionalLastBrand;
  std::optional<T> getLast;
  bool operator==(const OptionalLast&) const = default;
  auto operator<=>(const OptionalLast&) const requires std::three_way_comparable<T> = default;
};
// Disjunction and conjunction.
struct Any {
  bool getAny;
  bool operator==(const Any&) const = default;
  auto operator<=>(const Any&) const = default;
};
struct All {
  bool getAll;
  bool operator==(const All&) const = default;
  auto operator<=>(const All&) const = default;
};
// Functions A -> A under composition: (f <> g)(x) = f(g(x)).
template <class A> struct Endo {
  std::function<A(A)> appEndo;
};
// The opposite semigroup: Dual(a) <> Dual(b) = Dual(b <> a).
template <class T> struct Dual {
  using Brand1 = DualBrand;
  T getDual;
  bool operator==(const Dual&) const = default;
  auto operator<=>(const Dual&) const requires std::three_way_comparable<T> = default;
};
// The reversed order; the semigroup is the wrapped one.
template <class T> struct Down {
  using Brand1 = DownBrand;
  T getDown;
  bool operator==(const Down&) const = default;
  friend auto operator<=>(const Down& a, const Down& b) requires std::three_way_comparable<T> {
    return b.getDown <=> a.getDown;
  }
};

template <class T> Sum(T) -> Sum<T>;
template <class T> Product(T) -> Product<T>;
template <class T> Min(T) -> Min<T>;
template <class T> Max(T) -> Max<T>;
template <class T> First(T) -> First<T>;
template <class T> Last(T) -> Last<T>;
template <class T> OptionalFirst(std::optional<T>) -> OptionalFirst<T>;
template <class T> OptionalLast(std::optional<T>) -> OptionalLast<T>;
template <class T> Dual(T) -> Dual<T>;
template <class T> Down(T) -> Down<T>;

namespace detail {
// Numbers as the numeric classes see them: arithmetic types other than bool and the character
// types, or class types with + and * and construction from 0 and 1.
template <class T>
concept Numeric = (std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                   !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                   !std::same_as<T, char32_t>) ||
                  (std::is_class_v<T> && requires(const T& a) {
                    { a + a } -> std::convertible_to<T>;
                    { a * a } -> std::convertible_to<T>;
                    T(0);
                    T(1);
                  });
template <class T> constexpr T numAdd(const T& a, const T& b) {
  if constexpr (std::integral<T>) return wrapAdd(a, b);
  else return a + b;
}
template <class T> constexpr T numMul(const T& a, const T& b) {
  if constexpr (std::integral<T>) return wrapMul(a, b);
  else return a * b;
}
template <class T>
concept Ord = requires(const T& a, const T& b) { { a <= b } -> std::convertible_to<bool>; };
}  // namespace detail

template <detail::Numeric T> struct SemigroupInstance<Sum<T>> {
  static constexpr Sum<T> sappend(const Sum<T>& a, const Sum<T>& b) { return {detail::numAdd(a.getSum, b.getSum)}; }
};
template <detail::Numeric T> struct MonoidInstance<Sum<T>> {
  static constexpr Sum<T> mempty() { return {T(0)}; }
};
template <detail::Numeric T> struct SemigroupInstance<Product<T>> {
  static constexpr Product<T> sappend(const Product<T>& a, const Product<T>& b) {
    return {detail::numMul(a.getProduct, b.getProduct)};
  }
};
template <detail::Numeric T> struct MonoidInstance<Product<T>> {
  static constexpr Product<T> mempty() { return {T(1)}; }
};
template <detail::Ord T> struct SemigroupInstance<Min<T>> {
  static constexpr Min<T> sappend(const Min<T>& a, const Min<T>& b) { return a.getMin <= b.getMin ? a : b; }
};
template <class T> requires detail::Ord<T> && Bounded<T> struct MonoidInstance<Min<T>> {
  static constexpr Min<T> mempty() { return {maxBound<T>()}; }
};
template <detail::Ord T> struct SemigroupInstance<Max<T>> {
  static constexpr Max<T> sappend(const Max<T>& a, const Max<T>& b) { return a.getMax <= b.getMax ? b : a; }
};
template <class T> requires detail::Ord<T> && Bounded<T> struct MonoidInstance<Max<T>> {
  static constexpr Max<T> mempty() { return {minBound<T>()}; }
};
template <class T> struct SemigroupInstance<First<T>> {
  static constexpr First<T> sappend(First<T> a, const First<T>&) { return a; }
};
template <class T> struct SemigroupInstance<Last<T>> {
  static constexpr Last<T> sappend(const Last<T>&, Last<T> b) { return b; }
};
template <class T> struct SemigroupInstance<OptionalFirst<T>> {
  static OptionalFirst<T> sappend(OptionalFirst<T> a, const OptionalFirst<T>& b) { return a.getFirst ? a : b; }
};
template <class T> struct MonoidInstance<OptionalFirst<T>> {
  static OptionalFirst<T> mempty() { return {std::nullopt}; }
};
template <class T> struct SemigroupInstance<OptionalLast<T>> {
  static OptionalLast<T> sappend(const OptionalLast<T>& a, OptionalLast<T> b) { return b.getLast ? b : a; }
};
template <class T> struct MonoidInstance<OptionalLast<T>> {
  static OptionalLast<T> mempty() { return {std::nullopt}; }
};
template <> struct SemigroupInstance<Any> {
  static constexpr Any sappend(Any a, Any b) noexcept { return {a.getAny || b.getAny}; }
};
template <> struct MonoidInstance<Any> {
  static constexpr Any mempty() noexcept { return {false}; }
};
template <> struct SemigroupInstance<All> {
  static constexpr All sappend(All a, All b) noexcept { return {a.getAll && b.getAll}; }
};
template <> struct MonoidInstance<All> {
  static constexpr All mempty() noexcept { return {true}; }
};
// Composition shares both sides as one chain (Functor/Chain.hpp): a fold through Endo builds,
// runs and drops in linear time and constant stack.
template <class A> struct SemigroupInstance<Endo<A>> {
  static Endo<A> sappend(Endo<A> f, Endo<A> g) {
    return {chain::compose(std::move(f.appEndo), std::move(g.appEndo))};
  }
};
template <class A> struct MonoidInstance<Endo<A>> {
  static Endo<A> mempty() { return {[](A x) { return x; }}; }
};
template <Semigroup T> struct SemigroupInstance<Dual<T>> {
  static Dual<T> sappend(const Dual<T>& a, const Dual<T>& b) { return {SemigroupInstance<T>::sappend(b.getDual, a.getDual)}; }
};
template <Monoid T> struct MonoidInstance<Dual<T>> {
  static Dual<T> mempty() { return {platform::mempty<T>()}; }
};
template <Semigroup T> struct SemigroupInstance<Down<T>> {
  static Down<T> sappend(Down<T> a, const Down<T>& b) { return {SemigroupInstance<T>::sappend(std::move(a.getDown), b.getDown)}; }
};
template <Monoid T> struct MonoidInstance<Down<T>> {
  static Down<T> mempty() { return {platform::mempty<T>()}; }
};

// Bounded wrappers.
template <Bounded T> struct BoundedInstance<Min<T>> {
  static constexpr Min<T> minBound() { return {platform::minBound<T>()}; }
  static constexpr Min<T> maxBound() { return {platform::maxBound<T>()}; }
};
template <Bounded T> struct BoundedInstance<Max<T>> {
  static constexpr Max<T> minBound() { return {platform::minBound<T>()}; }
  static constexpr Max<T> maxBound() { return {platform::maxBound<T>()}; }
};
// Down reverses the bounds too.
template <Bounded T> struct BoundedInstance<Down<T>> {
  static constexpr Down<T> minBound() { return {platform::maxBound<T>()}; }
  static constexpr Down<T> maxBound() { return {platform::minBound<T>()}; }
};

// `<>` as operator+ on the wrapper types (never on standard types, where + means something else).
template <class T> struct IsMonoidWrapper : std::false_type {};
template <class T> struct IsMonoidWrapper<Sum<T>> : std::true_type {};
template <class T> struct IsMonoidWrapper<Product<T>> : std::true_type {};
template <class T> struct IsMonoidWrapper<Min<T>> : std::true_type {};
template <class T> struct IsMonoidWrapper<Max<T>> : std::true_type {};
template <class T> struct IsMonoidWrapper<First<T>> : std::true_type {};
template <class T> struct IsMonoidWrapper<Last<T>> : std::true_type {};
template <class T> struct IsMonoidWrapper<OptionalFirst<T>> : std::true_type {};
template <class T> struct IsMonoidWrapper<OptionalLast<T>> : std::true_type {};
template <> struct IsMonoidWrapper<Any> : std::true_type {};
template <> struct IsMonoidWrapper<All> : std::true_type {};
template <class T> struct IsMonoidWrapper<Endo<T>> : std::true_type {};
template <class T> struct IsMonoidWrapper<Dual<T>> : std::true_type {};
template <class T> struct IsMonoidWrapper<Down<T>> : std::true_type {};

template <class W>
  requires IsMonoidWrapper<W>::value && Semigroup<W>
constexpr W operator+(const W& a, const W& b) {
  return SemigroupInstance<W>::sappend(a, b);
}

}  // namespace platform
