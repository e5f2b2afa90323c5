#pragma once
// The Monad class: bind (`>>=`), then (`>>`) and join.
//
// An instance specialises MonadInstance<Brand> (the brand must be an Applicative) with
//   template <class A, class K> static auto bind(const Apply<Brand, A>& m, K&& k)   (minimal)
// where k(a) returns Apply<Brand, B>; optionally `then`.
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Functional.hpp"

namespace platform {

template <class F> struct MonadInstance : NoInstance {};

template <class F>
concept Monad = Applicative<F> && HasInstance<MonadInstance<F>> && requires(const Apply<F, archetype::A>& m) {
  { MonadInstance<F>::bind(m, archetype::Fn<archetype::A, Apply<F, archetype::B>>{}) } -> std::same_as<Apply<F, archetype::B>>;
};

namespace detail {
template <class X> concept OfMonad = HasBrand1<X> && Monad<Brand1<X>>;
}  // namespace detail

// `>>=`
struct BindFn {
  template <class M, class K>
    requires detail::OfMonad<M>
  constexpr auto operator()(M&& m, K&& k) const {
    return MonadInstance<Brand1<M>>::bind(std::forward<M>(m), std::forward<K>(k));
  }
};
inline constexpr BindFn bind{};

// `>>`: the first effect, then the second.
struct ThenFn {
  template <class MA, class MB>
    requires detail::OfMonad<MA>
  constexpr auto operator()(MA&& ma, MB&& mb) const {
    using I = MonadInstance<Brand1<MA>>;
    if constexpr (requires { I::then(std::forward<MA>(ma), std::forward<MB>(mb)); })
      return I::then(std::forward<MA>(ma), std::forward<MB>(mb));
    else
      return apRight(std::forward<MA>(ma), std::forward<MB>(mb));
  }
};
inline constexpr ThenFn then{};

// join: one layer of the monad removed.
struct JoinFn {
  template <class MM>
    requires detail::OfMonad<MM>
  constexpr auto operator()(MM&& mm) const {
    return BindFn{}(std::forward<MM>(mm), [](const auto& m) { return m; });
  }
};
inline constexpr JoinFn join{};

// ---- Instances ------------------------------------------------------------------------------
template <> struct MonadInstance<VectorBrand> {
  template <class A, class K>
  static auto bind(const std::vector<A>& xs, K&& k) {
    detail::ResultOf<K, A> out;
    for (const auto& x : xs) {
      auto ys = platform::invoke(k, x);
      out.insert(out.end(), std::make_move_iterator(ys.begin()), std::make_move_iterator(ys.end()));
    }
    return out;
  }
};
template <> struct MonadInstance<NonEmptyBrand> {
  template <class A, class K>
  static auto bind(const NonEmpty<A>& xs, K&& k) {
    detail::ResultOf<K, A> out = platform::invoke(k, xs.head);
    for (const auto& x : xs.tail) {
      auto ys = platform::invoke(k, x);
      out.tail.push_back(std::move(ys.head));
      out.tail.insert(out.tail.end(), std::make_move_iterator(ys.tail.begin()), std::make_move_iterator(ys.tail.end()));
    }
    return out;
  }
};
// Lazy lists: k is called on an element when the result reaches it.
template <> struct MonadInstance<LazyListBrand> {
  template <class A, class K>
  static auto bind(const LazyList<A>& xs, K&& k) {
    return detail::lazyConcatMap(SharedValue<std::decay_t<K>>(std::in_place, std::forward<K>(k)), xs);
  }
};
template <> struct MonadInstance<OptionalBrand> {
  template <class A, class K>
  static auto bind(const std::optional<A>& x, K&& k) -> detail::ResultOf<K, A> {
    if (!x) return std::nullopt;
    return platform::invoke(k, *x);
  }
};
template <class L> struct MonadInstance<EitherLBrand<L>> {
  template <class A, class K>
  static auto bind(const Either<L, A>& x, K&& k) -> detail::ResultOf<K, A> {
    if (x.isLeft()) return detail::ResultOf<K, A>::left(x.fromLeft());
    return platform::invoke(k, x.fromRight());
  }
};
template <Monoid X> struct MonadInstance<PairFirstBrand<X>> {
  template <class A, class K>
  static auto bind(const std::pair<X, A>& p, K&& k) {
    auto r = platform::invoke(k, p.second);
    return detail::ResultOf<K, A>{mappend(p.first, std::move(r.first)), std::move(r.second)};
  }
  // An rvalue's log is moved into the <>, so a chain of binds extends one log in place.
  template <class A, class K>
  static auto bind(std::pair<X, A>&& p, K&& k) {
    auto r = platform::invoke(k, std::move(p.second));
    return detail::ResultOf<K, A>{mappend(std::move(p.first), std::move(r.first)), std::move(r.second)};
  }
};
template <> struct MonadInstance<IdentityBrand> {
  template <class A, class K>
  static auto bind(const Identity<A>& x, K&& k) { return platform::invoke(k, x.runIdentity); }
};
template <> struct MonadInstance<ProxyBrand> {
  template <class A, class K>
  static auto bind(const Proxy<A>&, K&&) { return std::invoke_result_t<K&, A>{}; }
};
template <NewtypeBrand N> struct MonadInstance<N> {
  template <class W, class K>
  static auto bind(const W& w, K&& k) {
    const auto& [v] = w;
    return platform::invoke(k, v);
  }
};

}  // namespace platform
