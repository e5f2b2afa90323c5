#pragma once
// Data.These.Combinators: small functions over `These` (Data/These.hpp): named forms of the
// two-argument functor, traversal, swap and associativity operations, projections to optional
// values, list filters, constructor tests and single-constructor mappers. "Here" is the left
// side and "there" the right side; "this", "that" and "these" name the constructors.
//
//   namespace tc = data::these::combinators;
//   tc::justHere(t);                          // the left value of This or These, or nullopt
//   tc::catThere(std::vector{a, b, c});       // the right values, in order
//   tc::catThat(lazyList);                    // a lazy list over a lazy (possibly infinite) one
#include <concepts>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/These.hpp"
#include "Platform/Functional.hpp"

namespace data::these::combinators {

// ---- Aliases of the class operations ---------------------------------------------------------

template <class F, class G, class A, class B>
auto bimapThese(F&& f, G&& g, const These<A, B>& t) {
  return platform::bimap(std::forward<F>(f), std::forward<G>(g), t);
}
template <class F, class A, class B>
auto mapHere(F&& f, const These<A, B>& t) {
  return platform::first(std::forward<F>(f), t);
}
template <class G, class A, class B>
auto mapThere(G&& g, const These<A, B>& t) {
  return platform::second(std::forward<G>(g), t);
}
template <class F, class G, class A, class B>
auto bitraverseThese(F&& f, G&& g, const These<A, B>& t) {
  return platform::bitraverse(std::forward<F>(f), std::forward<G>(g), t);
}
template <class A, class B>
These<B, A> swapThese(const These<A, B>& t) {
  return data::bifunctor::swap::swap(t);
}
template <class A, class B, class C>
These<A, These<B, C>> assocThese(const These<These<A, B>, C>& t) {
  return data::bifunctor::assoc::assoc(t);
}
template <class A, class B, class C>
These<These<A, B>, C> unassocThese(const These<A, These<B, C>>& t) {
  return data::bifunctor::assoc::unassoc(t);
}

// ---- Projections and tests -------------------------------------------------------------------

template <class A, class B>
std::optional<A> justHere(const These<A, B>& t) {
  if (const A* a = t.herePtr()) return *a;
  return std::nullopt;
}
template <class A, class B>
std::optional<B> justThere(const These<A, B>& t) {
  if (const B* b = t.therePtr()) return *b;
  return std::nullopt;
}
template <class A, class B>
std::optional<A> justThis(const These<A, B>& t) {
  if (auto p = t.thisPtr()) return p->here;
  return std::nullopt;
}
template <class A, class B>
std::optional<B> justThat(const These<A, B>& t) {
  if (auto p = t.thatPtr()) return p->there;
  return std::nullopt;
}
template <class A, class B>
std::optional<std::pair<A, B>> justThese(const These<A, B>& t) {
  if (auto p = t.thesePtr()) return std::pair<A, B>(p->here, p->there);
  return std::nullopt;
}

template <class A, class B> bool hasHere(const These<A, B>& t) noexcept { return t.index() != 1; }
template <class A, class B> bool hasThere(const These<A, B>& t) noexcept { return t.index() != 0; }
template <class A, class B> bool isThis(const These<A, B>& t) noexcept { return t.index() == 0; }
template <class A, class B> bool isThat(const These<A, B>& t) noexcept { return t.index() == 1; }
template <class A, class B> bool isThese(const These<A, B>& t) noexcept { return t.index() == 2; }

// ---- List filters ----------------------------------------------------------------------------

namespace detail {
// The projections present, in order: lazily over a lazy list (one input element examined per
// element produced or skipped), into a vector over any other range.
template <class P, class A, class B>
auto catWith(P project, const platform::LazyList<These<A, B>>& xs) {
  using R = typename std::invoke_result_t<P&, const These<A, B>&>::value_type;
  return xs.filter([project](const These<A, B>& t) { return project(t).has_value(); })
      .map([project](const These<A, B>& t) -> R { return *project(t); });
}
template <class P, class Rng>
auto catWith(P project, const Rng& xs) {
  using T = std::remove_cvref_t<std::ranges::range_value_t<Rng>>;
  using R = typename std::invoke_result_t<P&, const T&>::value_type;
  std::vector<R> out;
  for (const T& t : xs)
    if (auto v = project(t)) out.push_back(std::move(*v));
  return out;
}
}  // namespace detail

#define DATA_THESE_CAT(name, projection)                                                  \
  template <std::ranges::input_range R>                                                   \
  auto name(const R& xs) {                                                                \
    return detail::catWith([](const auto& t) { return projection(t); }, xs);             \
  }
DATA_THESE_CAT(catHere, justHere)
DATA_THESE_CAT(catThere, justThere)
DATA_THESE_CAT(catThis, justThis)
DATA_THESE_CAT(catThat, justThat)
DATA_THESE_CAT(catThese, justThese)
#undef DATA_THESE_CAT

// ---- Single-constructor mappers --------------------------------------------------------------

// f on the value of a This; anything else unchanged.
template <class F, class A, class B>
These<A, B> mapThis(F&& f, const These<A, B>& t) {
  if (auto p = t.thisPtr()) return This<A>{A(platform::invoke(f, p->here))};
  return t;
}
template <class F, class A, class B>
These<A, B> mapThat(F&& f, const These<A, B>& t) {
  if (auto p = t.thatPtr()) return That<B>{B(platform::invoke(f, p->there))};
  return t;
}
// f on the pair of a These (called once); anything else unchanged.
template <class F, class A, class B>
These<A, B> mapThese(F&& f, const These<A, B>& t) {
  if (auto p = t.thesePtr()) {
    std::pair<A, B> r = platform::invoke(f, std::pair<A, B>(p->here, p->there));
    return These_<A, B>{std::move(r.first), std::move(r.second)};
  }
  return t;
}

}  // namespace data::these::combinators
