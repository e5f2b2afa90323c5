#pragma once
// Keyed instances of the reader transformer ReaderT<E, M, A>, keyed by the pair of an
// environment and the key, in the container that environment produces, of the inner
// container M.
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/Key/Class.hpp"
#include "Data/Key/Sequences.hpp"
#include "Platform/Functor/ReaderT.hpp"

namespace data::key {

template <class E, HasKey M> struct KeyOfInstance<platform::ReaderTBrand<E, M>> { using type = std::pair<E, KeyOf<M>>; };

template <class E, class M>
struct ReaderTInstance {
  using KM = KeyOf<M>;
  using K = std::pair<E, KM>;
  template <class A> using R = platform::ReaderT<E, M, A>;

  template <class H, class A> static auto mapWithKey(H h, const R<A>& r) {
    using B = detail::Res<H, K, A>;
    return R<B>{[h = std::move(h), g = r.runReaderT](E e) {
      return Apply<M, B>(data::key::mapWithKey([&h, &e](const KM& k, const A& a) { return B(std::invoke(h, K{e, k}, a)); }, g(e)));
    }};
  }
  template <class H, class A, class B> static auto zipWith(H h, const R<A>& r1, const R<B>& r2) {
    using C = detail::Res<H, A, B>;
    return R<C>{[h = std::move(h), g1 = r1.runReaderT, g2 = r2.runReaderT](E e) { return Apply<M, C>(data::key::zipWith(h, g1(e), g2(e))); }};
  }
  template <class H, class A, class B> static auto zipWithKey(H h, const R<A>& r1, const R<B>& r2) {
    using C = detail::Res<H, K, A, B>;
    return R<C>{[h = std::move(h), g1 = r1.runReaderT, g2 = r2.runReaderT](E e) {
      return Apply<M, C>(data::key::zipWithKey([&h, &e](const KM& k, const A& a, const B& b) { return C(std::invoke(h, K{e, k}, a, b)); }, g1(e), g2(e)));
    }};
  }
  // The environment first, then the inner key in the container it produces.
  template <class A> static std::optional<A> lookup(const K& k, const R<A>& r) { return data::key::lookup(k.second, r.runReaderT(k.first)); }
  template <class A> static A index(const R<A>& r, const K& k) { return data::key::index(r.runReaderT(k.first), k.second); }
};
template <class E, Keyed M> struct KeyedInstance<platform::ReaderTBrand<E, M>> : ReaderTInstance<E, M> {};
template <class E, Zip M> struct ZipInstance<platform::ReaderTBrand<E, M>> : ReaderTInstance<E, M> {};
template <class E, ZipWithKey M> struct ZipWithKeyInstance<platform::ReaderTBrand<E, M>> : ReaderTInstance<E, M> {};
template <class E, Lookup M> struct LookupInstance<platform::ReaderTBrand<E, M>> : ReaderTInstance<E, M> {};
template <class E, Indexable M> struct IndexableInstance<platform::ReaderTBrand<E, M>> : ReaderTInstance<E, M> {};

}  // namespace data::key
