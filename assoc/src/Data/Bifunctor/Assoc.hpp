#pragma once
// Data.Bifunctor.Assoc: regrouping a nested two-parameter type, p (p a b) c to p a (p b c)
// and back.
//
// A class over two-parameter type constructors (brands), refining Bifunctor: an instance
// specialises AssocInstance<P> with static `assoc` and `unassoc`; both are required, neither has
// a default. Instances: pairs, platform::Either, platform::Const and data::tagged::Tagged. Other
// libraries add theirs by specialising AssocInstance.
//
//   using data::bifunctor::assoc::assoc;
//   assoc(std::pair{std::pair{1, 'b'}, 3.0});   // {1, {'b', 3.0}}
#include <concepts>
#include <utility>

#include "Data/Tagged.hpp"
#include "Platform/Bifunctor.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functors.hpp"

namespace data::bifunctor::assoc {

template <class P>
struct AssocInstance : platform::NoInstance {};

template <class P>
concept Assoc =
    platform::Bifunctor<P> && platform::HasInstance<AssocInstance<P>> &&
    requires(platform::Apply<P, platform::Apply<P, platform::archetype::A, platform::archetype::B>, platform::archetype::C> x,
             platform::Apply<P, platform::archetype::A, platform::Apply<P, platform::archetype::B, platform::archetype::C>> y) {
      {
        AssocInstance<P>::assoc(std::move(x))
      } -> std::same_as<platform::Apply<P, platform::archetype::A, platform::Apply<P, platform::archetype::B, platform::archetype::C>>>;
      {
        AssocInstance<P>::unassoc(std::move(y))
      } -> std::same_as<platform::Apply<P, platform::Apply<P, platform::archetype::A, platform::archetype::B>, platform::archetype::C>>;
    };

struct AssocFn {
  template <class X>
    requires platform::HasBrand2<X> && Assoc<platform::Brand2<X>>
  constexpr auto operator()(X x) const {
    return AssocInstance<platform::Brand2<X>>::assoc(std::move(x));
  }
};
struct UnassocFn {
  template <class X>
    requires platform::HasBrand2<X> && Assoc<platform::Brand2<X>>
  constexpr auto operator()(X x) const {
    return AssocInstance<platform::Brand2<X>>::unassoc(std::move(x));
  }
};
// p (p a b) c -> p a (p b c)
inline constexpr AssocFn assoc{};
// p a (p b c) -> p (p a b) c
inline constexpr UnassocFn unassoc{};

// ---- Instances ------------------------------------------------------------------------------

template <>
struct AssocInstance<platform::PairBrand> {
  template <class A, class B, class C>
  static std::pair<A, std::pair<B, C>> assoc(std::pair<std::pair<A, B>, C> x) {
    // Built with explicit inner pairs: a braced inner pair would be copied, not moved.
    return std::pair<A, std::pair<B, C>>(std::move(x.first.first),
                                         std::pair<B, C>(std::move(x.first.second), std::move(x.second)));
  }
  template <class A, class B, class C>
  static std::pair<std::pair<A, B>, C> unassoc(std::pair<A, std::pair<B, C>> x) {
    return std::pair<std::pair<A, B>, C>(std::pair<A, B>(std::move(x.first), std::move(x.second.first)),
                                         std::move(x.second.second));
  }
};

template <>
struct AssocInstance<platform::EitherBrand> {
  template <class A, class B, class C>
  static platform::Either<A, platform::Either<B, C>> assoc(platform::Either<platform::Either<A, B>, C> x) {
    using R = platform::Either<A, platform::Either<B, C>>;
    if (x.isRight()) return R::right(platform::Either<B, C>::right(std::move(x).fromRight()));
    auto inner = std::move(x).fromLeft();
    if (inner.isLeft()) return R::left(std::move(inner).fromLeft());
    return R::right(platform::Either<B, C>::left(std::move(inner).fromRight()));
  }
  template <class A, class B, class C>
  static platform::Either<platform::Either<A, B>, C> unassoc(platform::Either<A, platform::Either<B, C>> x) {
    using R = platform::Either<platform::Either<A, B>, C>;
    if (x.isLeft()) return R::left(platform::Either<A, B>::left(std::move(x).fromLeft()));
    auto inner = std::move(x).fromRight();
    if (inner.isRight()) return R::right(std::move(inner).fromRight());
    return R::left(platform::Either<A, B>::right(std::move(inner).fromLeft()));
  }
};

// Const and Tagged store one value in both groupings: both operations move it across.
template <>
struct AssocInstance<platform::ConstBrand2> {
  template <class A, class B, class C>
  static platform::Const<A, platform::Const<B, C>> assoc(platform::Const<platform::Const<A, B>, C> x) {
    return {std::move(x.getConst.getConst)};
  }
  template <class A, class B, class C>
  static platform::Const<platform::Const<A, B>, C> unassoc(platform::Const<A, platform::Const<B, C>> x) {
    return {{std::move(x.getConst)}};
  }
};
template <>
struct AssocInstance<data::tagged::TaggedBrand2> {
  template <class A, class B, class C>
  static data::tagged::Tagged<A, data::tagged::Tagged<B, C>> assoc(data::tagged::Tagged<data::tagged::Tagged<A, B>, C> x) {
    return {{std::move(x.unTagged)}};
  }
  template <class A, class B, class C>
  static data::tagged::Tagged<data::tagged::Tagged<A, B>, C> unassoc(data::tagged::Tagged<A, data::tagged::Tagged<B, C>> x) {
    return {std::move(x.unTagged.unTagged)};
  }
};

}  // namespace data::bifunctor::assoc
