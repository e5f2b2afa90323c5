#pragma once
// Data.Profunctor.Ran: the right Kan extension of one profunctor along another, and of a
// profunctor along itself.
//
//   Ran<P, Q, A, B, H>        runRan: H, a generic callable taking a P x a to a Q x b, every x.
//   Codensity<P, A, B, H>     runCodensity: H, taking a P x a to a P x b, every x.
// Their types name their functions, so their operations are free functions (ran*, codensity*,
// ranFmap and codensityFmap for the functors of the output). Ran p (RanT<P>) is a profunctor
// comonad where P is a Category.
// Composition acts like plain functions: the right operand first. curryRan and uncurryRan
// convert between transformations out of a Procompose and into a Ran.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   namespace rn = data::profunctor::ran;
//   auto r = rn::ran<platform::FunctionArrowBrand, platform::FunctionArrowBrand, int, int>(
//       [](auto v) { return data::profunctor::unsafe::rmap([](int n) { return n * 2; }, v); });
//   rn::ranExtract(r)(4);   // 8
#include <type_traits>
#include <utility>

#include "Data/Profunctor/Composition.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arrow.hpp"

namespace data::profunctor::ran {

using platform::ProIn;
using platform::ProOut;

template <class P, class Q, class A, class B, class H>
struct Ran {
  H runRan;
};
template <class P, class Q, class A, class B, class H>
Ran<P, Q, A, B, H> ran(H h) {
  return {std::move(h)};
}
template <class T, class P, class Q, class A, class B, class H>
auto ranPromap(T t, Ran<P, Q, A, B, H> r) {
  auto h = [t = std::move(t), h = std::move(r.runRan)](auto v) { return t(h(std::move(v))); };
  return Ran<P, void, A, B, decltype(h)>{std::move(h)};
}
// proextract: the extension of P's identity.
template <class P, class Q, class A, class B, class H>
  requires platform::Category<P>
auto ranExtract(const Ran<P, Q, A, B, H>& r) {
  return r.runRan(platform::CategoryInstance<P>::template id<A>());
}
// produplicate: u, then v, gives h (u . v).
template <class P, class Q, class A, class B, class H>
  requires platform::Category<P>
auto ranDuplicate(Ran<P, Q, A, B, H> r) {
  auto outer = [h = std::move(r.runRan)](auto u) {
    auto inner = [h, u](auto v) { return h(platform::CategoryInstance<P>::compose(u, std::move(v))); };
    return Ran<P, P, ProIn<decltype(u)>, B, decltype(inner)>{std::move(inner)};
  };
  return Ran<P, void, A, B, decltype(outer)>{std::move(outer)};
}
// Ran h . Ran k: k first.
template <class P, class A, class B, class C, class H, class K>
auto ranCompose(Ran<P, P, B, C, H> h, Ran<P, P, A, B, K> k) {
  auto f = [h = std::move(h.runRan), k = std::move(k.runRan)](auto v) { return h(k(std::move(v))); };
  return Ran<P, P, A, C, decltype(f)>{std::move(f)};
}
template <class P, class A>
auto ranId() {
  auto f = [](auto v) { return v; };
  return Ran<P, P, A, A, decltype(f)>{f};
}
// fmap (the functor of the output): rmap of Q with k on the result; replaceAll with the
// constant function.
template <class K, class P, class Q, class A, class B, class H>
auto ranFmap(K k, Ran<P, Q, A, B, H> x) {
  using D = std::decay_t<std::invoke_result_t<K&, B>>;
  auto f = [k = std::move(k), h = std::move(x.runRan)](auto v) { return unsafe::rmap(k, h(std::move(v))); };
  return Ran<P, Q, A, D, decltype(f)>{std::move(f)};
}
template <class X, class P, class Q, class A, class B, class H>
auto ranReplaceAll(X x, Ran<P, Q, A, B, H> r) {
  return ranFmap([x = std::move(x)](const B&) { return x; }, std::move(r));
}
// dimap<A2>(l, r, x): rmap of P with l on the argument, rmap of Q with r on the result.
template <class A2, class L, class R, class P, class Q, class A, class B, class H>
auto ranDimap(L l, R r, Ran<P, Q, A, B, H> x) {
  using D = std::decay_t<std::invoke_result_t<R&, B>>;
  auto f = [l = std::move(l), r = std::move(r), h = std::move(x.runRan)](auto v) { return unsafe::rmap(r, h(unsafe::rmap(l, std::move(v)))); };
  return Ran<P, Q, A2, D, decltype(f)>{std::move(f)};
}
// The counit: the extension applied to the earlier value.
template <class P, class Q, class A, class B, class H, class V>
auto decomposeRan(const Ran<P, Q, A, B, H>& r, V v) {
  return r.runRan(std::move(v));
}
// precomposeRan(f, r): f of Q after the plain function that r gives.
template <class F, class P, class A, class B, class H>
auto precomposeRan(F f, Ran<P, platform::FunctionArrowBrand, A, B, H> r) {
  auto g = [f = std::move(f), h = std::move(r.runRan)](auto v) {
    auto k = h(std::move(v));
    return unsafe::lmap<ProIn<decltype(k)>>(std::move(k), f);
  };
  return Ran<P, platform::Brand2<F>, A, ProOut<F>, decltype(g)>{std::move(g)};
}
// curryRan(t, f): t of the composition of f after the argument.
template <class T, class F>
auto curryRan(T t, F f) {
  auto g = [t = std::move(t), f = std::move(f)](auto v) { return t(composition::procompose(f, std::move(v))); };
  return Ran<void, void, ProIn<F>, ProOut<F>, decltype(g)>{std::move(g)};
}
// uncurryRan(t, c): t of the later stage, extended along the earlier one.
template <class T, class P, class Q, class D, class C>
auto uncurryRan(T t, composition::Procompose<P, Q, D, C> c) {
  return t(std::move(c.later)).runRan(std::move(c.earlier));
}

template <class P, class A, class B, class H>
struct Codensity {
  H runCodensity;
};
template <class P, class A, class B, class H>
Codensity<P, A, B, H> codensity(H h) {
  return {std::move(h)};
}
template <class A2, class L, class R, class P, class A, class B, class H>
auto codensityDimap(L l, R r, Codensity<P, A, B, H> x) {
  using D = std::decay_t<std::invoke_result_t<R&, B>>;
  auto f = [l = std::move(l), r = std::move(r), h = std::move(x.runCodensity)](auto v) { return unsafe::rmap(r, h(unsafe::rmap(l, std::move(v)))); };
  return Codensity<P, A2, D, decltype(f)>{std::move(f)};
}
template <class P, class A, class B, class C, class H, class K>
auto codensityCompose(Codensity<P, B, C, H> h, Codensity<P, A, B, K> k) {
  auto f = [h = std::move(h.runCodensity), k = std::move(k.runCodensity)](auto v) { return h(k(std::move(v))); };
  return Codensity<P, A, C, decltype(f)>{std::move(f)};
}
template <class P, class A>
auto codensityId() {
  auto f = [](auto v) { return v; };
  return Codensity<P, A, A, decltype(f)>{f};
}
// fmap and replaceAll: rmap of P on the result.
template <class K, class P, class A, class B, class H>
auto codensityFmap(K k, Codensity<P, A, B, H> x) {
  using D = std::decay_t<std::invoke_result_t<K&, B>>;
  auto f = [k = std::move(k), h = std::move(x.runCodensity)](auto v) { return unsafe::rmap(k, h(std::move(v))); };
  return Codensity<P, A, D, decltype(f)>{std::move(f)};
}
template <class X, class P, class A, class B, class H>
auto codensityReplaceAll(X x, Codensity<P, A, B, H> c) {
  return codensityFmap([x = std::move(x)](const B&) { return x; }, std::move(c));
}
template <class P, class A, class B, class H, class V>
auto decomposeCodensity(const Codensity<P, A, B, H>& c, V v) {
  return c.runCodensity(std::move(v));
}

// The transformer Ran p, over the extended profunctor (Codensity has none).
template <class P>
struct RanT {};

}  // namespace data::profunctor::ran

namespace data::profunctor::monad {
template <class P, class Q, class A, class B, class H>
struct TransformerOf<ran::Ran<P, Q, A, B, H>> {
  using type = ran::RanT<P>;
  using Inner = Q;
};
template <class P>
struct ProfunctorFunctorInstance<ran::RanT<P>> {
  template <class K, class X>
  static auto promap(K k, X r) {
    return ran::ranPromap(std::move(k), std::move(r));
  }
};
template <class P>
  requires platform::Category<P>
struct ProfunctorComonadInstance<ran::RanT<P>> {
  template <class X>
  static auto proextract(const X& r) {
    return ran::ranExtract(r);
  }
  template <class X>
  static auto produplicate(X r) {
    return ran::ranDuplicate(std::move(r));
  }
};
}  // namespace data::profunctor::monad
