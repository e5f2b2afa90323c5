#pragma once
// The MonadZip class: mzip, mzipWith and munzip.
//
// An instance specialises MonadZipInstance<Brand> (the brand must be a Monad) with
//   template <class F, class A, class B> static auto mzipWith(F&& f, const Apply<Brand, A>&, const Apply<Brand, B>&)
// or
//   template <class A, class B> static Apply<Brand, std::pair<A, B>> mzip(const Apply<Brand, A>&, const Apply<Brand, B>&)
// (each defaults to the other), optionally munzip (default: two fmaps).
#include <concepts>
#include <type_traits>
#include <utility>

#include "Platform/Functional.hpp"
#include "Platform/Monad.hpp"

namespace platform {

template <class F> struct MonadZipInstance : NoInstance {};

template <class F>
concept MonadZip = Monad<F> && HasInstance<MonadZipInstance<F>> &&
  (requires(const Apply<F, archetype::A>& fa, const Apply<F, archetype::B>& fb) {
     { MonadZipInstance<F>::mzipWith(archetype::Fn2<archetype::A, archetype::B, archetype::C>{}, fa, fb) }
       -> std::same_as<Apply<F, archetype::C>>;
   } ||
   requires(const Apply<F, archetype::A>& fa, const Apply<F, archetype::B>& fb) {
     { MonadZipInstance<F>::mzip(fa, fb) } -> std::same_as<Apply<F, std::pair<archetype::A, archetype::B>>>;
   });

namespace detail {
template <class X> concept OfMonadZip = HasBrand1<X> && MonadZip<Brand1<X>>;
}  // namespace detail

// mzipWith(f, fa, fb): f applied to the pairs of elements at one position.
struct MzipWithFn {
  template <class Fn, class FA, class FB>
    requires detail::OfMonadZip<FA>
  constexpr auto operator()(Fn&& f, const FA& fa, const FB& fb) const {
    using I = MonadZipInstance<Brand1<FA>>;
    if constexpr (requires { I::mzipWith(f, fa, fb); }) {
      return I::mzipWith(std::forward<Fn>(f), fa, fb);
    } else {
      return fmap([&f](const auto& p) { return platform::invoke(f, p.first, p.second); }, I::mzip(fa, fb));
    }
  }
};
inline constexpr MzipWithFn mzipWith{};

// mzip(fa, fb): the pairs.
struct MzipFn {
  template <class FA, class FB>
    requires detail::OfMonadZip<FA>
  constexpr auto operator()(const FA& fa, const FB& fb) const {
    using I = MonadZipInstance<Brand1<FA>>;
    if constexpr (requires { I::mzip(fa, fb); }) {
      return I::mzip(fa, fb);
    } else {
      return I::mzipWith([](const auto& a, const auto& b) { return std::pair{a, b}; }, fa, fb);
    }
  }
};
inline constexpr MzipFn mzip{};

// munzip(fab): the first components and the second components.
struct MunzipFn {
  template <class FAB>
    requires detail::OfMonadZip<FAB>
  constexpr auto operator()(const FAB& fab) const {
    using I = MonadZipInstance<Brand1<FAB>>;
    if constexpr (requires { I::munzip(fab); }) {
      return I::munzip(fab);
    } else {
      return std::pair{fmap([](const auto& p) { return p.first; }, fab), fmap([](const auto& p) { return p.second; }, fab)};
    }
  }
};
inline constexpr MunzipFn munzip{};

}  // namespace platform
