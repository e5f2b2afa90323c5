/*
 * Each instance struct lifts the keyed operations of an inner container through one wrapper: it
 * unwraps, calls the matching data::key function on the inner container, and wraps the result
 * again. ReaderT and TracedT hold functions, so mapping and zipping there extend a chain, and the
 * caller's function runs once an environment or trace is supplied; IdentityT passes the work
 * straight to the inner container. The short specialisations after each struct inherit it whole
 * and place the requirement on the inner container, class by class.
 */
#pragma once
// Keyed instances of the transformers: the identity transformer IdentityT<M, A> (keyed as M),
// the reader transformer ReaderT<E, M, A> (keyed by the pair of an environment and the key, in
// the container that environment produces, of the inner container M) and the traced comonad
// transformer TracedT<T, W, A> (keyed by the pair of a trace and the key in W of the function
// of traces to apply to it).
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/Key/Class.hpp"
#include "Data/Key/Sequences.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor/IdentityT.hpp"
#include "Platform/Functor/ReaderT.hpp"

namespace data::key {

// The environment comes first because it decides which container the second part is looked up in:
// the key (3, 1) means run the reader with 3, then take key 1 of what it returns.
template <class E, HasKey M> struct KeyOfInstance<platform::ReaderTBrand<E, M>> { using type = std::pair<E, KeyOf<M>>; };

// M is left unconstrained here. The bodies of the member templates are instantiated only when
// used, so an M that supports lookup but not zipping can still inherit the whole struct through
// LookupInstance.
template <class E, class M>
struct ReaderTInstance {
  using KM = KeyOf<M>;
  using K = std::pair<E, KM>;
  template <class A> using R = platform::ReaderT<E, M, A>;

  // Chains (Platform/Functor/Chain.hpp): each layer forks on the environment and shares the
  // layers beneath, so a million of them build, run and drop in a loop.
  template <class H, class A> static auto mapWithKey(H h, const R<A>& r) {
    using B = detail::Res<H, K, A>;
    // h is moved into the stored step because it runs after mapWithKey has returned, when the
    // reader is given an environment.
    return R<B>{platform::chain::withArgument<Apply<M, B>>(r.runReaderT, [h = std::move(h)](Apply<M, A> m, const E& e) {
      // K{e, k} puts the current environment in front of the inner key. With environment 3 and
      // value 7 at inner key 1, h receives ((3, 1), 7). The conversion to B fixes the element type
      // of the inner result.
      return Apply<M, B>(data::key::mapWithKey([&h, &e](const KM& k, const A& a) { return B(platform::invoke(h, K{e, k}, a)); }, std::move(m)));
    })};
  }
  // Both readers are run on the same environment and their containers zipped, so which positions
  // survive is decided by M's own zipWith.
  template <class H, class A, class B> static auto zipWith(H h, const R<A>& r1, const R<B>& r2) {
    using C = detail::Res<H, A, B>;
    return R<C>{platform::chain::both<Apply<M, C>>(r1.runReaderT, r2.runReaderT, [h = std::move(h)](Apply<M, A> m1, Apply<M, B> m2) {
      // h is passed on without being moved, because the finished reader may be run for more than
      // one environment and needs h each time.
      return Apply<M, C>(data::key::zipWith(h, std::move(m1), std::move(m2)));
    })};
  }
  template <class H, class A, class B> static auto zipWithKey(H h, const R<A>& r1, const R<B>& r2) {
    using C = detail::Res<H, K, A, B>;
    using Both = std::pair<Apply<M, A>, Apply<M, B>>;
    // The step given to `both` sees the two containers but not the environment, which the key
    // needs. They are therefore paired first, and withArgument then supplies the environment
    // alongside the pair.
    auto both = platform::chain::both<Both>(r1.runReaderT, r2.runReaderT, [](Apply<M, A> m1, Apply<M, B> m2) { return Both{std::move(m1), std::move(m2)}; });
    return R<C>{platform::chain::withArgument<Apply<M, C>>(std::move(both), [h = std::move(h)](Both ms, const E& e) {
      return Apply<M, C>(data::key::zipWithKey([&h, &e](const KM& k, const A& a, const B& b) { return C(platform::invoke(h, K{e, k}, a, b)); }, std::move(ms.first), std::move(ms.second)));
    })};
  }
  // The environment first, then the inner key in the container it produces.
  template <class A> static std::optional<A> lookup(const K& k, const R<A>& r) { return data::key::lookup(k.second, r.runReaderT(k.first)); }
  // No check for absence is made here: a key missing from the produced container is handled by M's
  // own index.
  template <class A> static A index(const R<A>& r, const K& k) { return data::key::index(r.runReaderT(k.first), k.second); }
};
// Each specialisation asks of M the same class that it provides, since every operation ends in
// that operation on the inner container.
template <class E, Keyed M> struct KeyedInstance<platform::ReaderTBrand<E, M>> : ReaderTInstance<E, M> {};
template <class E, Zip M> struct ZipInstance<platform::ReaderTBrand<E, M>> : ReaderTInstance<E, M> {};
template <class E, ZipWithKey M> struct ZipWithKeyInstance<platform::ReaderTBrand<E, M>> : ReaderTInstance<E, M> {};
template <class E, Lookup M> struct LookupInstance<platform::ReaderTBrand<E, M>> : ReaderTInstance<E, M> {};
template <class E, Indexable M> struct IndexableInstance<platform::ReaderTBrand<E, M>> : ReaderTInstance<E, M> {};

// ---- IdentityT ------------------------------------------------------------------------------
template <HasKey M> struct KeyOfInstance<platform::IdentityTBrand<M>> { using type = KeyOf<M>; };

template <class M>
struct IdentityTInstance {
  using K = KeyOf<M>;
  template <class A> using I = platform::IdentityT<M, A>;
  // Callers name B explicitly, taking it from the result type of h, and the container is moved
  // into the wrapper.
  template <class B> static I<B> wrap(Apply<M, B> x) { return I<B>{std::move(x)}; }
  // The wrapper adds no level to the key, so h sees exactly the keys that M reports.
  template <class H, class A> static auto mapWithKey(H&& h, const I<A>& x) {
    return wrap<detail::Res<H, K, A>>(data::key::mapWithKey(std::forward<H>(h), x.runIdentityT));
  }
  // zip and zap are the inner zipWith with pairing and application, not the inner zip and zap.
  template <class H, class A, class B> static auto zipWith(H&& h, const I<A>& x, const I<B>& y) {
    return wrap<detail::Res<H, A, B>>(data::key::zipWith(std::forward<H>(h), x.runIdentityT, y.runIdentityT));
  }
  template <class A, class B> static auto zip(const I<A>& x, const I<B>& y) {
    return zipWith([](const A& a, const B& b) { return std::pair<A, B>{a, b}; }, x, y);
  }
  template <class G, class A> static auto zap(const I<G>& x, const I<A>& y) {
    return zipWith([](const G& g, const A& a) { return platform::invoke(g, a); }, x, y);
  }
  template <class H, class A, class B> static auto zipWithKey(H&& h, const I<A>& x, const I<B>& y) {
    return wrap<detail::Res<H, K, A, B>>(data::key::zipWithKey(std::forward<H>(h), x.runIdentityT, y.runIdentityT));
  }
  template <class A> static std::optional<A> lookup(const K& k, const I<A>& x) { return data::key::lookup(k, x.runIdentityT); }
  template <class A> static A index(const I<A>& x, const K& k) { return data::key::index(x.runIdentityT, k); }
  // Every fold is the inner right fold.
  template <class H, class Z, class A> static Z foldrWithKey(H&& h, Z z, const I<A>& x) {
    return data::key::foldrWithKey(std::forward<H>(h), std::move(z), x.runIdentityT);
  }
  template <class H, class A> static auto foldMapWithKey1(H&& h, const I<A>& x) { return data::key::foldMapWithKey1(std::forward<H>(h), x.runIdentityT); }
  template <class H, class A> static auto traverseWithKey(H&& h, const I<A>& x) {
    using B = platform::ElementType<detail::Res<H, K, A>>;
    // The inner traversal gives an effect holding a container of B. Mapping over that effect puts
    // the wrapper inside it, so G<M<B>> becomes G<IdentityT<M, B>> and no further effect is added.
    return platform::fmap([](Apply<M, B> y) { return wrap<B>(std::move(y)); }, data::key::traverseWithKey(std::forward<H>(h), x.runIdentityT));
  }
  template <class H, class A> static auto traverseWithKey1(H&& h, const I<A>& x) {
    using B = platform::ElementType<detail::Res<H, K, A>>;
    return platform::fmap([](Apply<M, B> y) { return wrap<B>(std::move(y)); }, data::key::traverseWithKey1(std::forward<H>(h), x.runIdentityT));
  }
};
template <Keyed M> struct KeyedInstance<platform::IdentityTBrand<M>> : IdentityTInstance<M> {};
template <Zip M> struct ZipInstance<platform::IdentityTBrand<M>> : IdentityTInstance<M> {};
template <ZipWithKey M> struct ZipWithKeyInstance<platform::IdentityTBrand<M>> : IdentityTInstance<M> {};
template <Lookup M> struct LookupInstance<platform::IdentityTBrand<M>> : IdentityTInstance<M> {};
template <Indexable M> struct IndexableInstance<platform::IdentityTBrand<M>> : IdentityTInstance<M> {};
template <FoldableWithKey M> struct FoldableWithKeyInstance<platform::IdentityTBrand<M>> : IdentityTInstance<M> {};
template <FoldableWithKey1 M> struct FoldableWithKey1Instance<platform::IdentityTBrand<M>> : IdentityTInstance<M> {};
template <TraversableWithKey M> struct TraversableWithKeyInstance<platform::IdentityTBrand<M>> : IdentityTInstance<M> {};
template <TraversableWithKey1 M> struct TraversableWithKey1Instance<platform::IdentityTBrand<M>> : IdentityTInstance<M> {};

// ---- TracedT --------------------------------------------------------------------------------
namespace traced = control::comonad::trans::traced;
template <class T, HasKey W> struct KeyOfInstance<traced::TracedTBrand<T, W>> { using type = std::pair<T, KeyOf<W>>; };

// Here the container exists before any trace is known and holds a function at each position. This
// is the reverse of ReaderT, where the environment must come first to obtain the container, so the
// inner keys can be visited while the new functions are being built.
template <class T, class W>
struct TracedTInstance {
  using KW = KeyOf<W>;
  using K = std::pair<T, KW>;
  template <class A> using Tr = traced::TracedT<T, W, A>;
  template <class A> using Fn = std::function<A(T)>;
  template <class B> static Tr<B> wrap(Apply<W, Fn<B>> x) { return Tr<B>{std::move(x)}; }

  // Each function of traces is a chain (Platform/Functor/Chain.hpp) that forks on the trace:
  // a layer shares the one beneath, so a million of them build, run and drop in a loop.
  template <class H, class A> static auto mapWithKey(H h, const Tr<A>& x) {
    using B = detail::Res<H, K, A>;
    return wrap<B>(data::key::mapWithKey([&h](const KW& k, const Fn<A>& f) {
      // h and k are copied into the new function, which outlives this callback. If f gives 10 at
      // trace 5 and sits at inner key 2, calling the new function with 5 yields h((5, 2), 10).
      return platform::chain::withArgument<B>(f, [h, k](A a, T s) { return B(platform::invoke(h, K{std::move(s), k}, std::move(a))); });
    }, x.runTracedT));
  }
  template <class H, class A, class B> static auto zipWith(H h, const Tr<A>& x, const Tr<B>& y) {
    using C = detail::Res<H, A, B>;
    return wrap<C>(data::key::zipWith([&h](const Fn<A>& f1, const Fn<B>& f2) {
      // Both functions receive the same trace. Each position gets its own copy of h, since each
      // result is a separate function.
      return platform::chain::both<C>(f1, f2, [h](A a, B b) { return C(platform::invoke(h, std::move(a), std::move(b))); });
    }, x.runTracedT, y.runTracedT));
  }
  template <class H, class A, class B> static auto zipWithKey(H h, const Tr<A>& x, const Tr<B>& y) {
    using C = detail::Res<H, K, A, B>;
    return wrap<C>(data::key::zipWithKey([&h](const KW& k, const Fn<A>& f1, const Fn<B>& f2) {
      // `both` hands over the two values without the trace, so they are paired first and the trace
      // is brought in again to build the key.
      return platform::chain::withArgument<C>(pairing(f1, f2), [h, k](std::pair<A, B> ab, T s) {
        return C(platform::invoke(h, K{std::move(s), k}, std::move(ab.first), std::move(ab.second)));
      });
    }, x.runTracedT, y.runTracedT));
  }
  // The trace is passed twice: to select the keyed function and inside the key.
  template <class G, class A> static auto zapWithKey(const Tr<G>& fs, const Tr<A>& x) {
    using C = std::decay_t<std::invoke_result_t<const G&, const K&, const A&>>;
    // At trace s, fg(s) gives the function and fa(s) its argument, and the result is that function
    // applied to ((s, k), argument).
    return wrap<C>(data::key::zipWithKey([](const KW& k, const Fn<G>& fg, const Fn<A>& fa) {
      return platform::chain::withArgument<C>(pairing(fg, fa), [k](std::pair<G, A> ga, T s) { return C(platform::invoke(ga.first, K{std::move(s), k}, ga.second)); });
    }, fs.runTracedT, x.runTracedT));
  }
  // Both functions' results at one trace.
  template <class A, class B> static Fn<std::pair<A, B>> pairing(const Fn<A>& f1, const Fn<B>& f2) {
    return platform::chain::both<std::pair<A, B>>(f1, f2, [](A a, B b) { return std::pair<A, B>{std::move(a), std::move(b)}; });
  }
  template <class A> static std::optional<A> lookup(const K& k, const Tr<A>& x) {
    auto f = data::key::lookup(k.second, x.runTracedT);
    // Only the inner key can be absent. Once a function is found, any trace gives a value, so the
    // trace plays no part in a failed lookup.
    if (!f) return std::nullopt;
    return (*f)(k.first);
  }
  // The inner index picks the function and the trace is then applied to it; a missing inner key is
  // left to W's index.
  template <class A> static A index(const Tr<A>& x, const K& k) { return data::key::index(x.runTracedT, k.second)(k.first); }
};
// The requirements fall on W alone, as T is only passed to the functions and stored in keys.
template <class T, Keyed W> struct KeyedInstance<traced::TracedTBrand<T, W>> : TracedTInstance<T, W> {};
template <class T, Zip W> struct ZipInstance<traced::TracedTBrand<T, W>> : TracedTInstance<T, W> {};
template <class T, ZipWithKey W> struct ZipWithKeyInstance<traced::TracedTBrand<T, W>> : TracedTInstance<T, W> {};
template <class T, Lookup W> struct LookupInstance<traced::TracedTBrand<T, W>> : TracedTInstance<T, W> {};
template <class T, Indexable W> struct IndexableInstance<traced::TracedTBrand<T, W>> : TracedTInstance<T, W> {};

}  // namespace data::key
