#pragma once
// The Applicative class: pure<Brand>(x), ap (`<*>`), liftA2, apRight (`*>`), apLeft (`<*`).
//
// An instance specialises ApplicativeInstance<Brand> (the brand must be a Functor) with
//   template <class A> static Apply<Brand, std::decay_t<A>> pure(A&& x)
// and ap(ff, fx) or liftA2(f, fa, fb) (either; each defaults to the other), optionally
// apRight, apLeft, and `static bool shortCircuits(const Apply<Brand, A>&)`: true when the value
// is a failure that every later effect leaves unchanged (Left, nullopt, an empty list), so that
// traversals stop calling the function there.
//
// An instance whose liftA2 takes its two values by value and moves them into the function
// (Maybe, Either, Identity, ...) declares `static constexpr bool liftA2Moves = true;`. A
// traversal then builds its result list in place; under every other instance it builds a
// persistent list, whose copies cost one pointer, so that a traversal stays linear however
// the instance passes its values on.
#include <concepts>
#include <memory>
#include <stdexcept>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/SharedNode.hpp"

namespace platform {

template <class F> struct ApplicativeInstance : NoInstance {};

template <class F>
concept Applicative = Functor<F> && HasInstance<ApplicativeInstance<F>> &&
  requires(archetype::A a) { { ApplicativeInstance<F>::pure(a) } -> std::same_as<Apply<F, archetype::A>>; } &&
  (requires(const Apply<F, archetype::Fn<archetype::A, archetype::B>>& ff, const Apply<F, archetype::A>& fx) {
     { ApplicativeInstance<F>::ap(ff, fx) } -> std::same_as<Apply<F, archetype::B>>;
   } ||
   requires(const Apply<F, archetype::A>& fa, const Apply<F, archetype::B>& fb) {
     { ApplicativeInstance<F>::liftA2(archetype::Fn2<archetype::A, archetype::B, archetype::C>{}, fa, fb) }
       -> std::same_as<Apply<F, archetype::C>>;
   });

namespace detail {
template <class X> concept OfApplicative = HasBrand1<X> && Applicative<Brand1<X>>;
}  // namespace detail

// pure<Brand>(x): x in the applicative named by Brand.
template <class F, class A>
  requires Applicative<F>
constexpr auto pure(A&& x) {
  return ApplicativeInstance<F>::pure(std::forward<A>(x));
}

namespace detail {
// The default liftA2's partial application: f with its first argument, waiting for the second.
// An instance's ap that calls it as an rvalue (its last use) hands the first argument on by
// move, so a value being built up (a traversal's list) is not copied at each step.
template <class F, class A>
struct Curried {
  F f;
  A a;
  template <class B> auto operator()(B&& b) const& { return platform::invoke(f, a, std::forward<B>(b)); }
  template <class B> auto operator()(B&& b) && {
    return platform::invoke(std::move(f), std::move(a), std::forward<B>(b));
  }
};
}  // namespace detail

struct LiftA2Fn {
  template <class Fn, class FA, class FB>
    requires detail::OfApplicative<FA>
  constexpr auto operator()(Fn&& f, FA&& fa, FB&& fb) const {
    using I = ApplicativeInstance<Brand1<FA>>;
    if constexpr (requires { I::liftA2(f, std::forward<FA>(fa), std::forward<FB>(fb)); }) {
      return I::liftA2(std::forward<Fn>(f), std::forward<FA>(fa), std::forward<FB>(fb));
    } else {
      using F = std::decay_t<Fn>;
      auto curried = fmap([f = F(std::forward<Fn>(f))](auto&& a) {
        return detail::Curried<F, std::decay_t<decltype(a)>>{f, std::forward<decltype(a)>(a)};
      }, std::forward<FA>(fa));
      return I::ap(std::move(curried), std::forward<FB>(fb));
    }
  }
};
inline constexpr LiftA2Fn liftA2{};

// `<*>`: the functions applied to the values.
struct ApFn {
  template <class FF, class FX>
    requires detail::OfApplicative<FF>
  constexpr auto operator()(FF&& ff, FX&& fx) const {
    using I = ApplicativeInstance<Brand1<FF>>;
    if constexpr (requires { I::ap(std::forward<FF>(ff), std::forward<FX>(fx)); }) {
      return I::ap(std::forward<FF>(ff), std::forward<FX>(fx));
    } else {
      return I::liftA2([](const auto& g, const auto& x) { return platform::invoke(g, x); }, std::forward<FF>(ff),
                       std::forward<FX>(fx));
    }
  }
};
inline constexpr ApFn ap{};

// `*>`: both effects, the second value.
struct ApRightFn {
  template <class FA, class FB>
    requires detail::OfApplicative<FA>
  constexpr auto operator()(FA&& fa, FB&& fb) const {
    using I = ApplicativeInstance<Brand1<FA>>;
    if constexpr (requires { I::apRight(std::forward<FA>(fa), std::forward<FB>(fb)); })
      return I::apRight(std::forward<FA>(fa), std::forward<FB>(fb));
    else
      return LiftA2Fn{}([](const auto&, auto b) { return b; }, std::forward<FA>(fa), std::forward<FB>(fb));
  }
};
// `<*`: both effects, the first value.
struct ApLeftFn {
  template <class FA, class FB>
    requires detail::OfApplicative<FA>
  constexpr auto operator()(FA&& fa, FB&& fb) const {
    using I = ApplicativeInstance<Brand1<FA>>;
    if constexpr (requires { I::apLeft(std::forward<FA>(fa), std::forward<FB>(fb)); })
      return I::apLeft(std::forward<FA>(fa), std::forward<FB>(fb));
    else
      return LiftA2Fn{}([](auto a, const auto&) { return a; }, std::forward<FA>(fa), std::forward<FB>(fb));
  }
};
inline constexpr ApRightFn apRight{};
inline constexpr ApLeftFn apLeft{};

namespace detail {
// True when `fa` is a failure that absorbs every later effect (see shortCircuits above).
template <class FA>
constexpr bool shortCircuits(const FA& fa) {
  using I = ApplicativeInstance<Brand1<FA>>;
  if constexpr (requires { I::shortCircuits(fa); }) return I::shortCircuits(fa);
  else return false;
}
}  // namespace detail

// ---- Instances ------------------------------------------------------------------------------
// Lists: every combination, the first list varying slowest.
template <> struct ApplicativeInstance<VectorBrand> {
  template <class A> static std::vector<std::decay_t<A>> pure(A&& x) {
    std::vector<std::decay_t<A>> out;
    out.push_back(std::forward<A>(x));
    return out;
  }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const std::vector<A>& as, const std::vector<B>& bs) {
    std::vector<std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>> out;
    if (!bs.empty() && as.size() > out.max_size() / bs.size()) throw std::length_error("liftA2: list too long");
    out.reserve(as.size() * bs.size());
    for (const auto& a : as)
      for (const auto& b : bs) out.push_back(platform::invoke(f, a, b));
    return out;
  }
  template <class A> static bool shortCircuits(const std::vector<A>& xs) { return xs.empty(); }
};
namespace detail {
// concatMap over a lazy list: k(x) is called as the result is forced.
template <class A, class K>
auto lazyConcatMap(SharedValue<K> k, LazyList<A> xs) -> std::decay_t<std::invoke_result_t<const K&, const A&>> {
  using R = std::decay_t<std::invoke_result_t<const K&, const A&>>;
  return R::defer([k = std::move(k), xs = std::move(xs)]() -> R {
    LazyList<A> rest = xs;
    // Skip the elements whose lists are empty in a loop, not by nesting.
    while (!rest.empty()) {
      R ys = platform::invoke(*k, rest.head());
      rest = rest.tail();
      if (!ys.empty()) return ys.append(lazyConcatMap(k, rest));
    }
    return R();
  });
}
}  // namespace detail
// Lazy lists: every combination, produced as forced.
template <> struct ApplicativeInstance<LazyListBrand> {
  template <class A> static LazyList<std::decay_t<A>> pure(A&& x) {
    return LazyList<std::decay_t<A>>::cons(std::forward<A>(x), LazyList<std::decay_t<A>>());
  }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const LazyList<A>& as, const LazyList<B>& bs) {
    auto k = [f = std::forward<Fn>(f), bs](const A& a) { return bs.map([f, a](const B& b) { return platform::invoke(f, a, b); }); };
    return detail::lazyConcatMap(SharedValue<decltype(k)>(std::in_place, std::move(k)), as);
  }
};
template <> struct ApplicativeInstance<NonEmptyBrand> {
  template <class A> static NonEmpty<std::decay_t<A>> pure(A&& x) { return {std::forward<A>(x), {}}; }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const NonEmpty<A>& as, const NonEmpty<B>& bs) {
    using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
    auto all = ApplicativeInstance<VectorBrand>::liftA2(f, as.toVector(), bs.toVector());
    return NonEmpty<C>::fromList(std::move(all));
  }
};
template <> struct ApplicativeInstance<OptionalBrand> {
  static constexpr bool liftA2Moves = true;
  template <class A> static std::optional<std::decay_t<A>> pure(A&& x) { return std::forward<A>(x); }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, std::optional<A> a, std::optional<B> b)
      -> std::optional<std::decay_t<std::invoke_result_t<Fn&, A&&, B&&>>> {
    if (!a || !b) return std::nullopt;
    return platform::invoke(f, std::move(*a), std::move(*b));
  }
  template <class A> static bool shortCircuits(const std::optional<A>& x) { return !x.has_value(); }
};
// Either l: the first Left.
template <class L> struct ApplicativeInstance<EitherLBrand<L>> {
  static constexpr bool liftA2Moves = true;
  template <class A> static Either<L, std::decay_t<A>> pure(A&& x) { return Either<L, std::decay_t<A>>::right(std::forward<A>(x)); }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, Either<L, A> a, Either<L, B> b) {
    using E = Either<L, std::decay_t<std::invoke_result_t<Fn&, A&&, B&&>>>;
    if (a.isLeft()) return E::left(std::move(a).fromLeft());
    if (b.isLeft()) return E::left(std::move(b).fromLeft());
    return E::right(platform::invoke(f, std::move(a).fromRight(), std::move(b).fromRight()));
  }
  template <class A> static bool shortCircuits(const Either<L, A>& x) { return x.isLeft(); }
};
// (x, a) with x a monoid: the first components combine.
template <Monoid X> struct ApplicativeInstance<PairFirstBrand<X>> {
  static constexpr bool liftA2Moves = true;
  template <class A> static std::pair<X, std::decay_t<A>> pure(A&& x) { return {mempty<X>(), std::forward<A>(x)}; }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, std::pair<X, A> a, std::pair<X, B> b) {
    using C = std::decay_t<std::invoke_result_t<Fn&, A&&, B&&>>;
    return std::pair<X, C>{mappend(std::move(a.first), b.first), platform::invoke(f, std::move(a.second), std::move(b.second))};
  }
};
template <> struct ApplicativeInstance<IdentityBrand> {
  static constexpr bool liftA2Moves = true;
  template <class A> static Identity<std::decay_t<A>> pure(A&& x) { return {std::forward<A>(x)}; }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, Identity<A> a, Identity<B> b) {
    return Identity<std::decay_t<std::invoke_result_t<Fn&, A&&, B&&>>>{
        platform::invoke(f, std::move(a.runIdentity), std::move(b.runIdentity))};
  }
};
// Const x with x a monoid: the values combine, the function is never called.
template <Monoid X> struct ApplicativeInstance<ConstBrand<X>> {
  static constexpr bool liftA2Moves = true;
  template <class A> static Const<X, std::decay_t<A>> pure(A&&) { return {mempty<X>()}; }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&&, Const<X, A> a, const Const<X, B>& b) {
    return Const<X, std::decay_t<std::invoke_result_t<Fn&, A&&, B&&>>>{mappend(std::move(a.getConst), b.getConst)};
  }
};
template <> struct ApplicativeInstance<ProxyBrand> {
  static constexpr bool liftA2Moves = true;
  template <class A> static Proxy<std::decay_t<A>> pure(A&&) { return {}; }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&&, Proxy<A>, Proxy<B>) { return Proxy<std::decay_t<std::invoke_result_t<Fn&, A&&, B&&>>>{}; }
};
template <NewtypeBrand N> struct ApplicativeInstance<N> {
  static constexpr bool liftA2Moves = true;
  template <class A> static Apply<N, std::decay_t<A>> pure(A&& x) { return {std::forward<A>(x)}; }
  template <class Fn, class WA, class WB>
  static auto liftA2(Fn&& f, WA a, WB b) {
    auto& [x] = a;
    auto& [y] = b;
    return Apply<N, std::decay_t<std::invoke_result_t<Fn&, decltype(std::move(x)), decltype(std::move(y))>>>{
        platform::invoke(f, std::move(x), std::move(y))};
  }
};

}  // namespace platform
