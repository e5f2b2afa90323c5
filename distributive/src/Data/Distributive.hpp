#pragma once
// Data.Distributive: functors of fixed shape, whose every value has the same positions, so
// that any functor f of g-structures turns inside out into one g-structure of f-structures.
//
// A class over type constructors (brands) refining Functor. An instance specialises
// DistributiveInstance<G> with `distribute(w)` (w an f (g a)) or `collect(h, w)` (h from a to
// g b, w an f a); each defaults to the other, and the concept requires one, so a missing base
// case fails to compile. `distributeM`/`collectM` (the same over a monad) and `cotraverse`,
// `comapM` are built on them. Instances: Identity, Tagged, the wrappers Sum, Product, Dual,
// Min, Max, First, Last, Proxy, functions from a fixed type (platform::FunctionBrand),
// Compose and functor::Product of distributive functors, IdentityT, Backwards, Reverse and
// ReaderT of a distributive functor, WrappedMonad of a distributive monad, Complex, and the
// one-argument representation types of Generic1 (U1, Par1, Rec1 and meta-information over a
// distributive functor, their products and compositions; the block brands of Platform/Functor/Generic1.hpp).
//
//   std::vector<std::function<int(int)>> fs = {[](int x) { return x + 1; }, [](int x) { return x * 2; }};
//   auto g = data::distributive::distribute(fs);  // std::function<std::vector<int>(int)>
//   g(5);                                          // {6, 10}
#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Tagged.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Complex.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Backwards.hpp"
#include "Platform/Functor/Complex.hpp"
#include "Platform/Functor/Compose.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Functor/IdentityT.hpp"
#include "Platform/Functor/Product.hpp"
#include "Platform/Functor/ReaderT.hpp"
#include "Platform/Functor/Generic1.hpp"
#include "Platform/Functor/Reverse.hpp"
#include "Platform/Functor/WrappedMonad.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Monoid.hpp"

namespace data::distributive {

template <class G>
struct DistributiveInstance : platform::NoInstance {};

// The structure handed to distribute in the concept check: a vector of g-structures.
template <class G>
concept Distributive =
    platform::Functor<G> && platform::HasInstance<DistributiveInstance<G>> &&
    (requires(const std::vector<platform::Apply<G, platform::archetype::A>>& w) {
       DistributiveInstance<G>::distribute(w);
     } ||
     requires(const std::vector<platform::archetype::A>& w) {
       DistributiveInstance<G>::collect(platform::archetype::Fn<platform::archetype::A, platform::Apply<G, platform::archetype::B>>{}, w);
     });

namespace detail {
template <class W>
using ElementOf = typename platform::detail::ElementOfImpl<std::remove_cvref_t<W>>::type;
// The element type of a composed or product functor's value.
template <class X>
struct ValueOf;
template <class F, class G, class B>
struct ValueOf<platform::Compose<F, G, B>> {
  using type = B;
};
template <class F, class G, class B>
struct ValueOf<platform::functor::Product<F, G, B>> {
  using type = B;
};
// The type of w with its elements replaced by B's.
template <class B, class W>
using Replaced = std::remove_cvref_t<decltype(platform::fmap(std::declval<B (*)(const ElementOf<W>&)>(), std::declval<const W&>()))>;
// The given brand G, or (for void) the brand of T: the brand is looked up only when needed.
template <class G, class T>
struct BrandOr {
  using type = G;
};
template <class T>
struct BrandOr<void, T> {
  using type = platform::Brand1<T>;
};
}  // namespace detail

// distribute(w): f (g a) -> g (f a); G is given, or the brand of w's elements.
template <class G = void, class W>
auto distribute(const W& w) {
  using B = typename detail::BrandOr<G, detail::ElementOf<W>>::type;
  using I = DistributiveInstance<B>;
  if constexpr (requires { I::distribute(w); }) return I::distribute(w);
  else return I::collect([](const auto& x) { return x; }, w);
}
// collect(h, w): f a -> g (f b) with h: a -> g b. G is given, or the brand of h's results.
template <class G = void, class H, class W>
auto collect(H h, const W& w) {
  using R = std::decay_t<std::invoke_result_t<H&, const detail::ElementOf<W>&>>;
  using B = typename detail::BrandOr<G, R>::type;
  using I = DistributiveInstance<B>;
  if constexpr (requires { I::collect(h, w); }) return I::collect(std::move(h), w);
  else return I::distribute(platform::fmap(h, w));
}
// The same over a monad: a monad's functor maps as its liftM, so these are distribute and
// collect with the monad's own functor.
template <class G = void, class M>
auto distributeM(const M& m) {
  return distribute<G>(m);
}
// An instance whose collect would apply h again at every use of the result (functions,
// readers) gives collectM, which maps h over m once and shares the result.
template <class G = void, class H, class M>
auto collectM(H h, const M& m) {
  using R = std::decay_t<std::invoke_result_t<H&, const detail::ElementOf<M>&>>;
  using I = DistributiveInstance<typename detail::BrandOr<G, R>::type>;
  if constexpr (requires { I::collectM(h, m); })
    return I::collectM(std::move(h), m);
  else
    return collect<G>(std::move(h), m);
}
// h mapped over distribute(w): f (g a) -> g b.
template <class G = void, class H, class W>
auto cotraverse(H h, const W& w) {
  return platform::fmap(std::move(h), distribute<G>(w));
}
template <class G = void, class H, class M>
auto comapM(H h, const M& m) {
  return platform::fmap(std::move(h), distributeM<G>(m));
}

// ---- Instances ------------------------------------------------------------------------------

namespace detail {
// Wrappers of one value: wrap(fmap(unwrap after h, w)), one pass over w.
template <class N>
struct WrapperDistributive {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    auto inner = platform::fmap([h](const auto& a) {
      auto&& [v] = platform::invoke(h, a);
      return v;
    }, w);
    return platform::Apply<N, decltype(inner)>{std::move(inner)};
  }
};
}  // namespace detail

template <>
struct DistributiveInstance<platform::IdentityBrand> : detail::WrapperDistributive<platform::IdentityBrand> {};
template <class S>
struct DistributiveInstance<data::tagged::TaggedBrand<S>> : detail::WrapperDistributive<data::tagged::TaggedBrand<S>> {};
template <platform::NewtypeBrand N>
struct DistributiveInstance<N> : detail::WrapperDistributive<N> {};

// The only value, whatever the argument.
template <>
struct DistributiveInstance<platform::ProxyBrand> {
  template <class H, class W>
  static auto collect(H&&, const W&) {
    using R = std::decay_t<std::invoke_result_t<H&, const detail::ElementOf<W>&>>;
    return platform::Proxy<detail::Replaced<detail::ElementOf<R>, W>>{};
  }
};

// Functions from E: given e, every function of w applied to e.
template <class E>
struct DistributiveInstance<platform::FunctionBrand<E>> {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    using R = std::decay_t<std::invoke_result_t<H&, const detail::ElementOf<W>&>>;
    using B = std::decay_t<std::invoke_result_t<R&, E>>;
    using FB = detail::Replaced<B, W>;
    return std::function<FB(E)>([h = std::move(h), w](E e) {
      return platform::fmap([h, e](const auto& a) { return platform::invoke(platform::invoke(h, a), e); }, w);
    });
  }
  // h mapped over m once, the mapped structure shared by every argument.
  template <class H, class M>
  static auto collectM(H h, const M& m) {
    return data::distributive::distribute<platform::FunctionBrand<E>>(platform::fmap(std::move(h), m));
  }
};

// Compose f1 f2: f1's collect, then f2's distribute inside.
template <class F1, class F2>
  requires Distributive<F1> && Distributive<F2>
struct DistributiveInstance<platform::ComposeBrand<F1, F2>> {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    using B = typename detail::ValueOf<std::decay_t<std::invoke_result_t<H&, const detail::ElementOf<W>&>>>::type;
    auto outer = data::distributive::collect<F1>([h](const auto& a) { return platform::invoke(h, a).getCompose; }, w);
    auto inner = platform::fmap([](const auto& fx) { return data::distributive::distribute<F2>(fx); }, outer);
    return platform::Compose<F1, F2, detail::Replaced<B, W>>{std::move(inner)};
  }
};

// functor::Product f1 f2: each half collected from the shared mapped structure.
template <class F1, class F2>
  requires Distributive<F1> && Distributive<F2>
struct DistributiveInstance<platform::functor::ProductBrand<F1, F2>> {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    auto mapped = platform::fmap(h, w);
    using B = typename detail::ValueOf<detail::ElementOf<decltype(mapped)>>::type;
    auto first = data::distributive::collect<F1>([](const auto& p) { return p.first; }, mapped);
    auto second = data::distributive::collect<F2>([](const auto& p) { return p.second; }, mapped);
    return platform::functor::Product<F1, F2, detail::Replaced<B, W>>{std::move(first), std::move(second)};
  }
};

// IdentityT, Backwards and Reverse of a distributive functor: its collect, with h's results
// unwrapped, the result wrapped.
namespace detail {
template <class F, template <class, class> class Wrap, class Unwrap>
struct InnerDistributive {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    using B = platform::ElementType<std::decay_t<std::invoke_result_t<H&, const ElementOf<W>&>>>;
    auto inner = data::distributive::collect<F>([h](const auto& a) { return Unwrap{}(platform::invoke(h, a)); }, w);
    return Wrap<F, Replaced<B, W>>{std::move(inner)};
  }
};
struct Forwards {
  template <class X>
  auto operator()(const X& x) const { return x.forwards; }
};
struct RunIdentityT {
  template <class X>
  auto operator()(const X& x) const { return x.runIdentityT; }
};
struct UnwrapMonad {
  template <class X>
  auto operator()(const X& x) const { return x.unwrapMonad; }
};
struct GetReverse {
  template <class X>
  auto operator()(const X& x) const { return x.getReverse; }
};
}  // namespace detail
template <class F>
  requires Distributive<F>
struct DistributiveInstance<platform::IdentityTBrand<F>> : detail::InnerDistributive<F, platform::IdentityT, detail::RunIdentityT> {};
// WrappedMonad of a distributive monad: the monad's collect, wrapped.
template <class M>
  requires Distributive<M> && platform::Monad<M>
struct DistributiveInstance<platform::WrappedMonadBrand<M>> : detail::InnerDistributive<M, platform::WrappedMonad, detail::UnwrapMonad> {};
// ReaderT e g: given e, g's collect of every reader run on e.
template <class E, class G>
  requires Distributive<G>
struct DistributiveInstance<platform::ReaderTBrand<E, G>> {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    using B = platform::ElementType<std::decay_t<std::invoke_result_t<H&, const detail::ElementOf<W>&>>>;
    using FB = detail::Replaced<B, W>;
    return platform::ReaderT<E, G, FB>{[h, w](E e) {
      return platform::Apply<G, FB>(data::distributive::collect<G>([h, e](const auto& a) { return platform::invoke(h, a).runReaderT(e); }, w));
    }};
  }
  template <class H, class M>
  static auto collectM(H h, const M& m) {
    return data::distributive::distribute<platform::ReaderTBrand<E, G>>(platform::fmap(std::move(h), m));
  }
};
template <class F>
  requires Distributive<F>
struct DistributiveInstance<platform::BackwardsBrand<F>> : detail::InnerDistributive<F, platform::Backwards, detail::Forwards> {};
template <class F>
  requires Distributive<F>
struct DistributiveInstance<platform::ReverseBrand<F>> : detail::InnerDistributive<F, platform::Reverse, detail::GetReverse> {};

}  // namespace data::distributive


namespace data::distributive {
namespace detail {
// Evaluates a lazily mapped structure to its outermost constructor (a lazy list's first cell);
// other structures are evaluated already.
template <class X>
void evaluateOuter(const X&) {}
template <class T>
void evaluateOuter(const platform::LazyList<T>& x) {
  (void)x.empty();
}
}  // namespace detail
// Complex: the real parts, then the imaginary parts. Both parts are evaluated, the real part
// first, before the number is returned: a structure whose elements fail fails here.
template <>
struct DistributiveInstance<platform::ComplexBrand> {
  template <class W>
  static auto distribute(const W& w) {
    auto re = platform::fmap([](const auto& z) { return z.realPart; }, w);
    detail::evaluateOuter(re);
    auto im = platform::fmap([](const auto& z) { return z.imagPart; }, w);
    detail::evaluateOuter(im);
    return platform::Complex<decltype(re)>{std::move(re), std::move(im)};
  }
};
}  // namespace data::distributive

// ---- The one-argument representation types ---------------------------------------------------
namespace data::distributive {
namespace g = platform::generic;
// U1: the only value, whatever the arguments.
template <>
struct DistributiveInstance<g::U1Brand> {
  template <class H, class W>
  static g::U1 collect(H&&, const W&) { return {}; }
};
// Par1: one pass over w, each result unwrapped.
template <>
struct DistributiveInstance<g::Par1Brand> {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    auto inner = platform::fmap([h](const auto& a) { return platform::invoke(h, a).unPar1; }, w);
    return g::Par1<decltype(inner)>{std::move(inner)};
  }
};
// Rec1 g and the meta-information nodes over g: g's collect with h's results unwrapped.
template <class G>
  requires Distributive<G>
struct DistributiveInstance<g::Rec1Brand<G>> {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    using B = typename std::decay_t<std::invoke_result_t<H&, const detail::ElementOf<W>&>>::elem;
    return g::Rec1<G, detail::Replaced<B, W>>{data::distributive::collect<G>([h](const auto& a) { return platform::invoke(h, a).unRec1; }, w)};
  }
};
template <template <class, class> class Node, class Meta, class R>
  requires Distributive<R>
struct DistributiveInstance<g::M1Brand<Node, Meta, R>> {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    auto inner = data::distributive::collect<R>([h](const auto& a) { return platform::invoke(h, a).unM1; }, w);
    return Node<Meta, decltype(inner)>{std::move(inner)};
  }
};
// Products: fmap h w computed once, each half collected from it.
template <class L, class R>
  requires Distributive<L> && Distributive<R>
struct DistributiveInstance<g::ProductBrand1<L, R>> {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    const auto mapped = platform::fmap(h, w);
    auto first = data::distributive::collect<L>([](const auto& p) { return p.first; }, mapped);
    auto second = data::distributive::collect<R>([](const auto& p) { return p.second; }, mapped);
    return g::Product<decltype(first), decltype(second)>{std::move(first), std::move(second)};
  }
};
// Compositions: f1's collect of the carried structures, then each f-structure of carried
// values distributed as the inner leaf R.
namespace detail {
template <class X> struct LeafElem { using type = typename X::elem; };
template <class G, class R, class S> struct LeafElem<g::Comp1<G, R, S>> : LeafElem<R> {};
}  // namespace detail
template <class F1, class R>
  requires Distributive<F1> && Distributive<R>
struct DistributiveInstance<g::Comp1Brand<F1, R>> {
  template <class H, class W>
  static auto collect(H h, const W& w) {
    using X = typename std::decay_t<std::invoke_result_t<H&, const detail::ElementOf<W>&>>::inner;
    using Y = platform::Apply<R, detail::Replaced<typename detail::LeafElem<X>::type, W>>;
    auto outer = data::distributive::collect<F1>([h](const auto& a) { return platform::invoke(h, a).unComp1; }, w);
    return g::Comp1<F1, Y>{platform::fmap([](const auto& fc) -> typename Y::carried {
      Y y = data::distributive::collect<R>([](const typename X::carried& c) { return X{c}; }, fc);
      return std::move(g::leafValue(y));
    }, outer)};
  }
};
}  // namespace data::distributive
