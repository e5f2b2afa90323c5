#pragma once
// Test support: Mirror, a wrapper of functions whose instances give only the other side of
// each pair of mirrored operations (rmap/lmap through dimap, second_, unsecond, right_,
// unright, wander, map_), so that the class defaults are what the tests exercise.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "Data/Profunctor.hpp"
#include "Platform/Error.hpp"
#include "Platform/MonadPlus.hpp"

namespace test {
struct MirrorBrand;
template <class A, class B>
struct Mirror {
  std::function<B(A)> run;
  using Brand2 = MirrorBrand;
};
struct MirrorBrand {
  template <class A, class B>
  using apply = Mirror<A, B>;
};
template <class A, class B>
Mirror<A, B> mirror(std::function<B(A)> f) {
  return {std::move(f)};
}
// How often Mirror's dimap has been called.
inline int mirrorDimaps = 0;
// A value that fails when used.
struct Boom : std::runtime_error {
  Boom() : std::runtime_error("boom") {}
};
}  // namespace test

namespace data::profunctor::unsafe {
template <>
struct ProfunctorInstance<test::MirrorBrand> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, test::Mirror<B, C> x) {
    ++test::mirrorDimaps;
    auto h = unsafe::dimap<A>(std::move(f), std::move(g), std::move(x.run));
    return test::Mirror<A, platform::ProOut<decltype(h)>>{std::move(h)};
  }
};
}  // namespace data::profunctor::unsafe
namespace data::profunctor::strong {
template <>
struct StrongInstance<test::MirrorBrand> {
  template <class C, class A, class B>
  static test::Mirror<std::pair<C, A>, std::pair<C, B>> second_(test::Mirror<A, B> x) {
    return {strong::second_<C>(std::move(x.run))};
  }
};
template <>
struct CostrongInstance<test::MirrorBrand> {
  template <class L, class A, class B>
  static test::Mirror<A, B> unsecond(test::Mirror<std::pair<L, A>, std::pair<L, B>> x) {
    return {strong::unsecond(std::move(x.run))};
  }
};
}  // namespace data::profunctor::strong
namespace data::profunctor::choice {
template <>
struct ChoiceInstance<test::MirrorBrand> {
  template <class C, class A, class B>
  static test::Mirror<platform::Either<C, A>, platform::Either<C, B>> right_(test::Mirror<A, B> x) {
    return {choice::right_<C>(std::move(x.run))};
  }
};
template <>
struct CochoiceInstance<test::MirrorBrand> {
  template <class D, class A, class B>
  static test::Mirror<A, B> unright(test::Mirror<platform::Either<D, A>, platform::Either<D, B>> x) {
    return {choice::unright(std::move(x.run))};
  }
};
}  // namespace data::profunctor::choice
namespace data::profunctor::closed {
template <>
struct ClosedInstance<test::MirrorBrand> {
  template <class X, class A, class B>
  static test::Mirror<Fn<X, A>, Fn<X, B>> closed(test::Mirror<A, B> x) {
    return {closed::closed<X>(std::move(x.run))};
  }
};
}  // namespace data::profunctor::closed
namespace data::profunctor::traversing {
template <>
struct TraversingInstance<test::MirrorBrand> {
  template <class S, class Tr, class A, class B>
  static auto wander(Tr tr, test::Mirror<A, B> x) {
    auto h = traversing::wander<S>(std::move(tr), std::move(x.run));
    return test::Mirror<S, platform::ProOut<decltype(h)>>{std::move(h)};
  }
};
}  // namespace data::profunctor::traversing
namespace data::profunctor::mapping {
template <>
struct MappingInstance<test::MirrorBrand> {
  template <class F, class A, class B>
  static test::Mirror<platform::Apply<F, A>, platform::Apply<F, B>> map_(test::Mirror<A, B> x) {
    return {mapping::map_<F>(std::move(x.run))};
  }
};
}  // namespace data::profunctor::mapping

// Lists as a monad with a choice (mzero and mplus are empty and concatenation), so that their
// Kleisli arrows have ArrowZero and ArrowPlus.
template <>
struct platform::MonadPlusInstance<platform::VectorBrand> {};

// The names both test files use.
namespace pf = data::profunctor;
using platform::Either;
using platform::Identity;
using platform::Lazy;
using FA = platform::FunctionArrowBrand;
using Fn = std::function<int(int)>;
using Opt = platform::OptionalBrand;
using Vec = platform::VectorBrand;
using platform::bifunctor::Pair;
using platform::bifunctor::Product;
using platform::bifunctor::Sum;
using platform::bifunctor::Tannen;
using data::tagged::Tagged;

namespace test {
inline const Fn inc = [](int x) { return x + 1; };
inline const Fn twice = [](int x) { return x * 2; };
// The text of the FatalError that f raises.
inline std::string failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::FatalError& e) {
    return e.what();
  }
  return "no failure";
}
}  // namespace test
using test::inc;
using test::twice;
