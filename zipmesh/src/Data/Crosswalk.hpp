#pragma once
// Data.Crosswalk: traversals whose results are combined by aligning. crosswalk(h, t) applies h
// to every element of t; each result is a container of the aligning kind G, and the results
// are merged position by position with alignWith, so each position of the outcome holds, in
// element order, everything the elements produced there. No elements give nil. sequenceL over
// lazy lists of lazy lists transposes rows of unequal lengths, keeping every element.
//
//   CrosswalkInstance<T>:   crosswalk<G>(h, t)
//   bicrosswalk<G>(h, k, t): over These and Either
//
// Instances: identities, lazy lists, sequences, boxed vectors, optional values, the right side of These,
// the second component of pairs, and compositions of two crosswalkable containers.
//
//   sequenceL(LazyList<LazyList<int>>{[1, 2], [3]})          // [[1, 3], [2]]
#include <optional>
#include <utility>
#include <vector>

#include "Data/These.hpp"
#include "Data/Zipmesh/Internal.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functor/Compose.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Vector.hpp"

namespace data::zipmesh {

template <class T> struct CrosswalkInstance : NoInstance {};

namespace detail {
// The list combiner: This b is [b], That r is r, These b r is b prepended to r.
template <class B>
LazyList<B> consThese(const These<B, LazyList<B>>& t) {
  if (auto p = t.thisPtr()) return LazyList<B>::cons(p->here, LazyList<B>());
  if (auto p = t.thatPtr()) return p->there;
  return LazyList<B>::cons(t.thesePtr()->here, t.thesePtr()->there);
}
// The right fold over the elements: alignWith of the combiner, innermost nil.
template <class G, class B, class Fn, class Range>
auto crosswalkElems(const Fn& h, const Range& xs) {
  using GB = std::decay_t<decltype(h(*std::begin(xs)))>;
  using R = decltype(alignWith(consThese<B>, std::declval<GB>(), std::declval<platform::Apply<G, LazyList<B>>>()));
  R acc = nil<G, LazyList<B>>();
  std::vector<const std::decay_t<decltype(*std::begin(xs))>*> ps;
  for (const auto& x : xs) ps.push_back(&x);
  for (std::size_t i = ps.size(); i-- > 0;) acc = alignWith(consThese<B>, h(*ps[i]), acc);
  return acc;
}
}  // namespace detail

// crosswalk over lists, optional values, vectors and the right side of These.
template <class G, class Fn, class T>
  requires Align<G>
auto crosswalk(const Fn& h, const T& t) {
  return CrosswalkInstance<platform::Brand1<T>>::template crosswalk<G>(h, t);
}
template <class G, class T>
  requires Align<G>
auto sequenceL(const T& t) {
  return crosswalk<G>([](const auto& x) { return x; }, t);
}

template <> struct CrosswalkInstance<platform::LazyListBrand> {
  template <class G, class Fn, class A>
  static auto crosswalk(const Fn& h, const LazyList<A>& xs) {
    using B = Elem<std::invoke_result_t<const Fn&, const A&>>;
    return detail::crosswalkElems<G, B>(h, xs.toVector());
  }
};
template <> struct CrosswalkInstance<platform::BoxedVectorBrand> {
  template <class G, class Fn, class A>
  static auto crosswalk(const Fn& h, const platform::Vector<A>& xs) {
    using B = Elem<std::invoke_result_t<const Fn&, const A&>>;
    return platform::fmap([](const LazyList<B>& l) { return platform::Vector<B>(l.toVector()); }, detail::crosswalkElems<G, B>(h, xs));
  }
};
template <> struct CrosswalkInstance<platform::OptionalBrand> {
  template <class G, class Fn, class A>
  static auto crosswalk(const Fn& h, const std::optional<A>& x) {
    using B = Elem<std::invoke_result_t<const Fn&, const A&>>;
    if (!x) return nil<G, std::optional<B>>();
    return platform::fmap([](const B& b) { return std::optional<B>(b); }, h(*x));
  }
};
template <class L> struct CrosswalkInstance<data::these::TheseLBrand<L>> {
  template <class G, class Fn, class A>
  static auto crosswalk(const Fn& h, const These<L, A>& t) {
    using B = Elem<std::invoke_result_t<const Fn&, const A&>>;
    if (t.thisPtr()) return nil<G, These<L, B>>();
    if (auto p = t.thatPtr()) return platform::fmap([](const B& b) { return These<L, B>(That<B>{b}); }, h(p->there));
    const L l = t.thesePtr()->here;
    return platform::fmap([l](const B& b) { return These<L, B>(These_<L, B>{l, b}); }, h(t.thesePtr()->there));
  }
};

template <> struct CrosswalkInstance<platform::SeqBrand> {
  template <class G, class Fn, class A>
  static auto crosswalk(const Fn& h, const platform::Seq<A>& xs) {
    using B = Elem<std::invoke_result_t<const Fn&, const A&>>;
    return platform::fmap(
        [](const LazyList<B>& l) {
          platform::Seq<B> out;
          for (const B& b : l) out.snoc(b);
          return out;
        },
        detail::crosswalkElems<G, B>(h, xs));
  }
};
template <> struct CrosswalkInstance<platform::IdentityBrand> {
  template <class G, class Fn, class A>
  static auto crosswalk(const Fn& h, const platform::Identity<A>& x) {
    using B = Elem<std::invoke_result_t<const Fn&, const A&>>;
    return platform::fmap([](const B& b) { return platform::Identity<B>{b}; }, h(x.runIdentity));
  }
};
// The first component is carried to every position.
template <class L> struct CrosswalkInstance<platform::PairFirstBrand<L>> {
  template <class G, class Fn, class A>
  static auto crosswalk(const Fn& h, const std::pair<L, A>& p) {
    using B = Elem<std::invoke_result_t<const Fn&, const A&>>;
    return platform::fmap([l = p.first](const B& b) { return std::pair<L, B>{l, b}; }, h(p.second));
  }
};
// The outer crosswalk of the inner crosswalks, each position wrapped again.
template <class F, class T>
  requires HasInstance<CrosswalkInstance<F>> && HasInstance<CrosswalkInstance<T>>
struct CrosswalkInstance<platform::ComposeBrand<F, T>> {
  template <class G, class Fn, class A>
  static auto crosswalk(const Fn& h, const platform::Compose<F, T, A>& c) {
    using B = Elem<std::invoke_result_t<const Fn&, const A&>>;
    auto inner = [h](const platform::Apply<T, A>& ta) { return zipmesh::crosswalk<G>(h, ta); };
    return platform::fmap([](platform::Apply<F, platform::Apply<T, B>> x) { return platform::Compose<F, T, B>{std::move(x)}; },
                          zipmesh::crosswalk<G>(inner, c.getCompose));
  }
};

// bicrosswalk over These: This and That map one side; These aligns both sides' results.
template <class G, class H, class K, class A, class B>
  requires Align<G>
auto bicrosswalk(const H& h, const K& k, const These<A, B>& t) {
  using C = Elem<std::invoke_result_t<const H&, const A&>>;
  using D = Elem<std::invoke_result_t<const K&, const B&>>;
  if (auto p = t.thisPtr()) return platform::fmap([](const C& c) { return These<C, D>(This<C>{c}); }, h(p->here));
  if (auto p = t.thatPtr()) return platform::fmap([](const D& d) { return These<C, D>(That<D>{d}); }, k(p->there));
  return align(h(t.thesePtr()->here), k(t.thesePtr()->there));
}
// bicrosswalk over Either: each side maps its own result.
template <class G, class H, class K, class A, class B>
  requires Align<G>
auto bicrosswalk(const H& h, const K& k, const platform::Either<A, B>& e) {
  using C = Elem<std::invoke_result_t<const H&, const A&>>;
  using D = Elem<std::invoke_result_t<const K&, const B&>>;
  using E = platform::Either<C, D>;
  using R = platform::Apply<G, E>;
  if (e.isLeft()) return R(platform::fmap([](const C& c) { return E::left(c); }, h(e.fromLeft())));
  return R(platform::fmap([](const D& d) { return E::right(d); }, k(e.fromRight())));
}
// bicrosswalk with both functions the identity.
template <class G, class T>
  requires Align<G>
auto bisequenceL(const T& t) {
  return bicrosswalk<G>(detail::Ident{}, detail::Ident{}, t);
}

}  // namespace data::zipmesh
