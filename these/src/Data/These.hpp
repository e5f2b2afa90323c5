#pragma once
// Data.These: the inclusive-or of two types. A `These<A, B>` holds a left value (`This`), a
// right value (`That`) or both (`These_`, the constructor named `These`: its struct takes a
// trailing underscore, since the type has that name). The type is a std::variant of the three
// structs in that order, so `index()` is the constructor's position (0, 1, 2), which orders
// values and is the tag of the binary form and the number mixed into hashes.
//
// In names the left side is "here" and the right side "there". This module holds the type,
// its eliminators, merges, partitions and distribution laws, and its instances of the
// platform's classes (equality, order, Show, Read, Functor, Foldable, Traversable, Bifunctor,
// Bifoldable, Bifoldable1, Bitraversable, Semigroup, the accumulating Applicative and Monad,
// NFData, the lifted classes, Binary, Hashable) and of Assoc and Swap. A one-argument class
// sees `These<A, _>` (brand `TheseLBrand<A>`) as a container of at most one element, the
// right value; where two left values meet they are combined with A's `<>`, earlier first.
//
//   using data::these::These, data::these::This, data::these::That, data::these::These_;
//   These<int, char> a = This{1}, b = That{'x'}, c = These_{2, 'y'};
//   data::these::these([](int) { return 0; }, [](char) { return 1; },
//                      [](int, char) { return 2; }, c);                        // 2
//   platform::show(c);                                                        // "These 2 'y'"
//   data::these::partitionThese(std::vector{a, b, c});   // ({1, 2}, {'x'}, {(2, 'y')})
#include <concepts>
#include <cstdint>
#include <ostream>
#include <ranges>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Data/Bifunctor/Assoc.hpp"
#include "Data/Bifunctor/Swap.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Bifunctor.hpp"
#include "Platform/Binary.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Foldable1.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Hashable.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/Monad.hpp"
#include "Platform/NFData.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/Read.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"
#include "Platform/Traversable.hpp"

namespace data::these {

// The three constructors.
template <class A> struct This {
  A here;
  bool operator==(const This&) const = default;
};
template <class B> struct That {
  B there;
  bool operator==(const That&) const = default;
};
// The constructor `These`.
template <class A, class B> struct These_ {
  A here;
  B there;
  bool operator==(const These_&) const = default;
};

template <class A, class B> class These;

// These as a two-argument constructor, and as a one-argument one over its right side.
struct TheseBrand {
  template <class A, class B> using apply = These<A, B>;
};
template <class A> struct TheseLBrand {
  template <class B> using apply = These<A, B>;
};

template <class A, class B>
class These : public std::variant<This<A>, That<B>, These_<A, B>> {
 public:
  using Variant = std::variant<This<A>, That<B>, These_<A, B>>;
  using Brand1 = TheseLBrand<A>;
  using Brand2 = TheseBrand;
  using HereType = A;
  using ThereType = B;

  template <class X>
    requires std::constructible_from<A, X>
  constexpr These(This<X> x) : Variant(std::in_place_index<0>, This<A>{A(std::move(x.here))}) {}
  template <class Y>
    requires std::constructible_from<B, Y>
  constexpr These(That<Y> y) : Variant(std::in_place_index<1>, That<B>{B(std::move(y.there))}) {}
  template <class X, class Y>
    requires std::constructible_from<A, X> && std::constructible_from<B, Y>
  constexpr These(These_<X, Y> xy)
      : Variant(std::in_place_index<2>, These_<A, B>{A(std::move(xy.here)), B(std::move(xy.there))}) {}

  const Variant& variant() const noexcept { return *this; }
  // The alternative held, or null.
  const This<A>* thisPtr() const noexcept { return std::get_if<0>(&variant()); }
  const That<B>* thatPtr() const noexcept { return std::get_if<1>(&variant()); }
  const These_<A, B>* thesePtr() const noexcept { return std::get_if<2>(&variant()); }
  // The left value (This, These) or the right value (That, These), or null.
  const A* herePtr() const noexcept {
    if (auto p = thisPtr()) return &p->here;
    if (auto p = thesePtr()) return &p->here;
    return nullptr;
  }
  const B* therePtr() const noexcept {
    if (auto p = thatPtr()) return &p->there;
    if (auto p = thesePtr()) return &p->there;
    return nullptr;
  }

  // Equality: the constructors, then the fields left first.
  friend bool operator==(const These& x, const These& y)
    requires std::equality_comparable<A> && std::equality_comparable<B>
  {
    return x.variant() == y.variant();
  }
  // Order: This < That < These; fields left first, the right fields deciding only on a tie.
  friend platform::Ordering compare(const These& x, const These& y) {
    using platform::detail::compareValues;
    if (x.index() != y.index()) return x.index() < y.index() ? platform::Ordering::LT : platform::Ordering::GT;
    if (auto p = x.thisPtr()) return compareValues(p->here, y.thisPtr()->here);
    if (auto p = x.thatPtr()) return compareValues(p->there, y.thatPtr()->there);
    const auto& a = *x.thesePtr();
    const auto& b = *y.thesePtr();
    return platform::thenCompare(compareValues(a.here, b.here), compareValues(a.there, b.there));
  }
  // `<` decides the last field compared with the element's own `<`.
  friend bool operator<(const These& x, const These& y) {
    if (x.index() != y.index()) return x.index() < y.index();
    if (auto p = x.thisPtr()) return p->here < y.thisPtr()->here;
    if (auto p = x.thatPtr()) return p->there < y.thatPtr()->there;
    const auto& a = *x.thesePtr();
    const auto& b = *y.thesePtr();
    switch (platform::detail::compareValues(a.here, b.here)) {
      case platform::Ordering::LT: return true;
      case platform::Ordering::GT: return false;
      default: return a.there < b.there;
    }
  }
  friend bool operator>(const These& x, const These& y) { return y < x; }
  friend bool operator<=(const These& x, const These& y) { return !(y < x); }
  friend bool operator>=(const These& x, const These& y) { return !(x < y); }
  // max x y is y on a tie, min x y is x.
  friend const These& max(const These& x, const These& y) { return y < x ? x : y; }
  friend const These& min(const These& x, const These& y) { return y < x ? y : x; }

  friend std::ostream& operator<<(std::ostream& os, const These& t)
    requires platform::Show<A> && platform::Show<B>
  {
    std::string out;
    platform::showsPrec(0, t, out);
    return os << out;
  }

 private:
  template <std::size_t I, class... Xs>
  constexpr explicit These(std::in_place_index_t<I> i, Xs&&... xs) : Variant(i, std::forward<Xs>(xs)...) {}
};

// The constructor `These` as a function (the type shares its name).
template <class A, class B>
constexpr These<std::decay_t<A>, std::decay_t<B>> makeThese(A&& a, B&& b) {
  return These_<std::decay_t<A>, std::decay_t<B>>{std::forward<A>(a), std::forward<B>(b)};
}

// ---- Eliminators and merges ------------------------------------------------------------------

// these f g h t: f x for This x, g y for That y, h x y for These x y.
template <class F, class G, class H, class A, class B>
auto these(F&& f, G&& g, H&& h, const These<A, B>& t) {
  using C = std::decay_t<std::invoke_result_t<F&, const A&>>;
  if (auto p = t.thisPtr()) return C(platform::invoke(f, p->here));
  if (auto p = t.thatPtr()) return C(platform::invoke(g, p->there));
  const auto& b = *t.thesePtr();
  return C(platform::invoke(h, b.here, b.there));
}

// fromThese dx dy t: both sides, the defaults standing in for a missing one.
template <class A, class B>
std::pair<A, B> fromThese(A dx, B dy, const These<A, B>& t) {
  if (auto p = t.thisPtr()) return {p->here, std::move(dy)};
  if (auto p = t.thatPtr()) return {std::move(dx), p->there};
  return {t.thesePtr()->here, t.thesePtr()->there};
}

// mergeThese combine t: the one value, or combine of both.
template <class F, class A>
A mergeThese(F&& combine, const These<A, A>& t) {
  if (auto p = t.thisPtr()) return p->here;
  if (auto p = t.thatPtr()) return p->there;
  return A(platform::invoke(combine, t.thesePtr()->here, t.thesePtr()->there));
}

namespace detail {
// The parameter list of a callable with one call signature (a function, a function pointer, a
// class with one non-template call operator); none for a generic lambda.
template <class Sig> struct Params {};
template <class R, class... As> struct Params<R(As...)> { using type = std::tuple<As...>; };
template <class R, class... As> struct Params<R(As...) noexcept> : Params<R(As...)> {};
template <class R, class... As> struct Params<R (*)(As...)> : Params<R(As...)> {};
template <class R, class... As> struct Params<R (*)(As...) noexcept> : Params<R(As...)> {};
template <class R, class C, class... As> struct Params<R (C::*)(As...)> : Params<R(As...)> {};
template <class R, class C, class... As> struct Params<R (C::*)(As...) const> : Params<R(As...)> {};
template <class R, class C, class... As> struct Params<R (C::*)(As...) noexcept> : Params<R(As...)> {};
template <class R, class C, class... As> struct Params<R (C::*)(As...) const noexcept> : Params<R(As...)> {};
template <class K> struct CallParams : Params<K> {};
template <class K>
  requires requires { &K::operator(); }
struct CallParams<K> : Params<decltype(&K::operator())> {};
template <class T> struct IsLazyValue : std::false_type {};
template <class T> struct IsLazyValue<platform::Lazy<T>> : std::true_type {};
// Whether a combining function's parameter I is declared platform::Lazy (false for a generic
// lambda, which has no declared parameter list).
template <class K, std::size_t I>
consteval bool takesLazyAt() {
  using P = CallParams<std::remove_cvref_t<K>>;
  if constexpr (requires { typename P::type; }) {
    using T = typename P::type;
    if constexpr (I < std::tuple_size_v<T>)
      return IsLazyValue<std::remove_cvref_t<std::tuple_element_t<I, T>>>::value;
    else
      return false;
  } else {
    return false;
  }
}
// One argument of combine: h v suspended when combine's parameter is a platform::Lazy, else
// computed now.
template <class C, bool Suspend, class H, class V>
auto combineArgument(H& h, const V& v) {
  if constexpr (Suspend)
    return platform::Lazy<C>::defer([h = std::decay_t<H>(h), v]() mutable { return C(platform::invoke(h, v)); });
  else
    return C(platform::invoke(h, v));
}
}  // namespace detail

// mergeTheseWith f g combine t: f x, g y, or combine (f x) (g y). Each parameter of combine that
// is declared platform::Lazy gets its value suspended: it is computed when, and only if, combine
// (or what it returns) forces it, and f or g is then copied into the suspension with the value it
// applies to. The other parameters (all of them, for a generic lambda) get their values computed.
template <class F, class G, class K, class A, class B>
auto mergeTheseWith(F&& f, G&& g, K&& combine, const These<A, B>& t) {
  using C = std::decay_t<std::invoke_result_t<F&, const A&>>;
  if (auto p = t.thisPtr()) return C(platform::invoke(f, p->here));
  if (auto p = t.thatPtr()) return C(platform::invoke(g, p->there));
  const auto& b = *t.thesePtr();
  auto x = detail::combineArgument<C, detail::takesLazyAt<K, 0>()>(f, b.here);
  auto y = detail::combineArgument<C, detail::takesLazyAt<K, 1>()>(g, b.there);
  return C(platform::invoke(combine, std::move(x), std::move(y)));
}

// ---- Partitions ------------------------------------------------------------------------------

namespace detail {
template <class R> using TheseOf = std::remove_cvref_t<std::ranges::range_value_t<R>>;
template <class T> struct IsLazyList : std::false_type {};
template <class T> struct IsLazyList<platform::LazyList<T>> : std::true_type {};
template <class R>
concept FiniteTheseRange = std::ranges::input_range<R> && !IsLazyList<std::remove_cvref_t<R>>::value;

template <class A, class B> struct Parts3 {
  platform::LazyList<A> here;
  platform::LazyList<B> there;
  platform::LazyList<std::pair<A, B>> both;
};
template <class A, class B> struct Parts2 {
  platform::LazyList<A> here;
  platform::LazyList<B> there;
};

// The partition of a list: its first element examined, the partition of the tail deferred
// (computed once, when a result list needs it), each list forwarding to the tail's.
template <class A, class B>
platform::Lazy<Parts3<A, B>> partition3(platform::LazyList<These<A, B>> in) {
  return platform::Lazy<Parts3<A, B>>::defer([in = std::move(in)]() -> Parts3<A, B> {
    auto cell = in.uncons();
    if (!cell) return {};
    auto rest = partition3<A, B>(std::move(cell->second));
    auto xs = platform::LazyList<A>::defer([rest] { return rest->here; });
    auto ys = platform::LazyList<B>::defer([rest] { return rest->there; });
    auto ps = platform::LazyList<std::pair<A, B>>::defer([rest] { return rest->both; });
    const These<A, B>& t = cell->first;
    if (auto p = t.thisPtr()) return {platform::LazyList<A>::cons(p->here, std::move(xs)), std::move(ys), std::move(ps)};
    if (auto p = t.thatPtr()) return {std::move(xs), platform::LazyList<B>::cons(p->there, std::move(ys)), std::move(ps)};
    const auto& b = *t.thesePtr();
    return {std::move(xs), std::move(ys), platform::LazyList<std::pair<A, B>>::cons({b.here, b.there}, std::move(ps))};
  });
}
template <class A, class B>
platform::Lazy<Parts2<A, B>> partition2(platform::LazyList<These<A, B>> in) {
  return platform::Lazy<Parts2<A, B>>::defer([in = std::move(in)]() -> Parts2<A, B> {
    auto cell = in.uncons();
    if (!cell) return {};
    auto rest = partition2<A, B>(std::move(cell->second));
    auto xs = platform::LazyList<A>::defer([rest] { return rest->here; });
    auto ys = platform::LazyList<B>::defer([rest] { return rest->there; });
    const These<A, B>& t = cell->first;
    if (const A* x = t.herePtr()) xs = platform::LazyList<A>::cons(*x, std::move(xs));
    if (const B* y = t.therePtr()) ys = platform::LazyList<B>::cons(*y, std::move(ys));
    return {std::move(xs), std::move(ys)};
  });
}
}  // namespace detail

// partitionThese: the left values of This, the right values of That, the pairs of These, in
// input order. Over a lazy list (possibly infinite) the three lists are lazy and share one
// pass over the input: each element is examined once, when the first list that needs it is
// forced.
template <class A, class B>
std::tuple<platform::LazyList<A>, platform::LazyList<B>, platform::LazyList<std::pair<A, B>>> partitionThese(
    const platform::LazyList<These<A, B>>& xs) {
  auto top = detail::partition3<A, B>(xs);
  return {platform::LazyList<A>::defer([top] { return top->here; }),
          platform::LazyList<B>::defer([top] { return top->there; }),
          platform::LazyList<std::pair<A, B>>::defer([top] { return top->both; })};
}
template <detail::FiniteTheseRange R, class T = detail::TheseOf<R>>
std::tuple<std::vector<typename T::HereType>, std::vector<typename T::ThereType>,
           std::vector<std::pair<typename T::HereType, typename T::ThereType>>>
partitionThese(R&& xs) {
  decltype(partitionThese(std::forward<R>(xs))) out;
  for (const T& t : xs) {
    if (auto p = t.thisPtr()) std::get<0>(out).push_back(p->here);
    else if (auto q = t.thatPtr()) std::get<1>(out).push_back(q->there);
    else std::get<2>(out).emplace_back(t.thesePtr()->here, t.thesePtr()->there);
  }
  return out;
}

// partitionHereThere: every left value (of This and These) and every right value (of That and
// These), in input order; lazy over a lazy list, as partitionThese.
template <class A, class B>
std::pair<platform::LazyList<A>, platform::LazyList<B>> partitionHereThere(const platform::LazyList<These<A, B>>& xs) {
  auto top = detail::partition2<A, B>(xs);
  return {platform::LazyList<A>::defer([top] { return top->here; }),
          platform::LazyList<B>::defer([top] { return top->there; })};
}
template <detail::FiniteTheseRange R, class T = detail::TheseOf<R>>
std::pair<std::vector<typename T::HereType>, std::vector<typename T::ThereType>> partitionHereThere(R&& xs) {
  std::pair<std::vector<typename T::HereType>, std::vector<typename T::ThereType>> out;
  for (const T& t : xs) {
    if (auto x = t.herePtr()) out.first.push_back(*x);
    if (auto y = t.therePtr()) out.second.push_back(*y);
  }
  return out;
}

// partitionEithersNE: the lefts and the rights of a non-empty list, as This, That or These of
// non-empty lists (input order, the head first on its side).
template <class A, class B>
These<platform::NonEmpty<A>, platform::NonEmpty<B>> partitionEithersNE(const platform::NonEmpty<platform::Either<A, B>>& es) {
  std::vector<A> ls;
  std::vector<B> rs;
  for (const auto& e : es.tail) {
    if (e.isLeft()) ls.push_back(e.fromLeft());
    else rs.push_back(e.fromRight());
  }
  using NA = platform::NonEmpty<A>;
  using NB = platform::NonEmpty<B>;
  if (es.head.isLeft()) {
    NA here{es.head.fromLeft(), std::move(ls)};
    if (rs.empty()) return This<NA>{std::move(here)};
    return These_<NA, NB>{std::move(here), NB::fromList(std::move(rs))};
  }
  NB there{es.head.fromRight(), std::move(rs)};
  if (ls.empty()) return That<NB>{std::move(there)};
  return These_<NA, NB>{NA::fromList(std::move(ls)), std::move(there)};
}

// ---- Distribution laws -----------------------------------------------------------------------

// (a, b) on the left: This (a, b) -> (This a, This b); That c -> (That c, That c);
// These (a, b) c -> (These a c, These b c).
template <class A, class B, class C>
std::pair<These<A, C>, These<B, C>> distrThesePair(const These<std::pair<A, B>, C>& t) {
  if (auto p = t.thisPtr()) return {This<A>{p->here.first}, This<B>{p->here.second}};
  if (auto p = t.thatPtr()) return {That<C>{p->there}, That<C>{p->there}};
  const auto& b = *t.thesePtr();
  return {These_<A, C>{b.here.first, b.there}, These_<B, C>{b.here.second, b.there}};
}

// The inverse, deciding by the first component; where the sides disagree the first
// component's right value wins.
template <class A, class B, class C>
These<std::pair<A, B>, C> undistrThesePair(const std::pair<These<A, C>, These<B, C>>& p) {
  using R = These<std::pair<A, B>, C>;
  const auto& [x, y] = p;
  if (x.thatPtr()) return That<C>{x.thatPtr()->there};
  const A& a = *x.herePtr();
  const C* c = x.thesePtr() ? &x.thesePtr()->there : nullptr;
  if (auto q = y.thisPtr()) {
    if (c) return R(These_<std::pair<A, B>, C>{{a, q->here}, *c});
    return R(This<std::pair<A, B>>{{a, q->here}});
  }
  if (auto q = y.thatPtr()) return That<C>{c ? *c : q->there};
  const auto& yb = *y.thesePtr();
  return These_<std::pair<A, B>, C>{{a, yb.here}, c ? *c : yb.there};
}

// (t, c) with c paired with every value of t.
template <class A, class B, class C>
These<std::pair<A, C>, std::pair<B, C>> distrPairThese(const std::pair<These<A, B>, C>& p) {
  const auto& [t, c] = p;
  if (auto q = t.thisPtr()) return This<std::pair<A, C>>{{q->here, c}};
  if (auto q = t.thatPtr()) return That<std::pair<B, C>>{{q->there, c}};
  return These_<std::pair<A, C>, std::pair<B, C>>{{t.thesePtr()->here, c}, {t.thesePtr()->there, c}};
}

// The inverse; of two c the left pair's is kept.
template <class A, class B, class C>
std::pair<These<A, B>, C> undistrPairThese(const These<std::pair<A, C>, std::pair<B, C>>& t) {
  if (auto q = t.thisPtr()) return {This<A>{q->here.first}, q->here.second};
  if (auto q = t.thatPtr()) return {That<B>{q->there.first}, q->there.second};
  const auto& b = *t.thesePtr();
  return {These_<A, B>{b.here.first, b.there.first}, b.here.second};
}

// ---- Hashing ---------------------------------------------------------------------------------

// The salt with the constructor index i mixed in: s * 0x9ffaac085635bc91 xor i, wrapping.
constexpr std::int64_t mixTheseIndex(std::int64_t s, std::size_t i) noexcept {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(s) * 0x9ffaac085635bc91ULL) ^ static_cast<std::uint64_t>(i));
}

// The binary decoder's failure on a tag other than 0, 1, 2: "Invalid These index".
[[noreturn]] void failInvalidTheseIndex(platform::BinaryGet& g);

}  // namespace data::these

// ---- Instances of the platform's classes -----------------------------------------------------

namespace platform {

template <Show A, Show B> struct ShowInstance<data::these::These<A, B>> {
  static void showsPrec(int d, const data::these::These<A, B>& t, std::string& out) {
    if (auto p = t.thisPtr()) showConstructor(d, "This", out, p->here);
    else if (auto q = t.thatPtr()) showConstructor(d, "That", out, q->there);
    else showConstructor(d, "These", out, t.thesePtr()->here, t.thesePtr()->there);
  }
};

template <Read A, Read B> struct ReadInstance<data::these::These<A, B>> {
  static ReadPrec<data::these::These<A, B>> readPrec() {
    using T = data::these::These<A, B>;
    return parens(readConstructor<T, A>("This", [](A a) { return T(data::these::This<A>{std::move(a)}); }) |
                  readConstructor<T, B>("That", [](B b) { return T(data::these::That<B>{std::move(b)}); }) |
                  readConstructor<T, A, B>("These", [](A a, B b) {
                    return T(data::these::These_<A, B>{std::move(a), std::move(b)});
                  }));
  }
};

template <class L> struct FunctorInstance<data::these::TheseLBrand<L>> {
  template <class Fn, class B>
  static auto fmap(Fn&& f, const data::these::These<L, B>& t) {
    using R = data::these::These<L, detail::ResultOf<Fn, B>>;
    if (auto p = t.thisPtr()) return R(*p);
    if (auto q = t.thatPtr()) return R(data::these::That{platform::invoke(f, q->there)});
    return R(data::these::These_{t.thesePtr()->here, platform::invoke(f, t.thesePtr()->there)});
  }
  template <class Z, class B>
  static auto replaceAll(Z&& z, const data::these::These<L, B>& t) {
    using R = data::these::These<L, std::decay_t<Z>>;
    if (auto p = t.thisPtr()) return R(*p);
    if (t.thatPtr()) return R(data::these::That<std::decay_t<Z>>{std::forward<Z>(z)});
    return R(data::these::These_<L, std::decay_t<Z>>{t.thesePtr()->here, std::forward<Z>(z)});
  }
};

// At most one element, the right value.
template <class L> struct FoldableInstance<data::these::TheseLBrand<L>> {
  template <class F, class Z, class B>
  static Z foldr(F&& f, Z z, const data::these::These<L, B>& t) {
    if (const B* y = t.therePtr()) return Z(platform::invoke(f, *y, std::move(z)));
    return z;
  }
  template <class F, class Z, class B>
  static Z foldl(F&& f, Z z, const data::these::These<L, B>& t) {
    if (const B* y = t.therePtr()) return Z(platform::invoke(f, std::move(z), *y));
    return z;
  }
  template <class B> static std::vector<B> toList(const data::these::These<L, B>& t) {
    if (const B* y = t.therePtr()) return {*y};
    return {};
  }
  template <class B> static bool null(const data::these::These<L, B>& t) { return t.therePtr() == nullptr; }
  template <class B> static std::int64_t length(const data::these::These<L, B>& t) { return t.therePtr() ? 1 : 0; }
};

template <class L> struct TraversableInstance<data::these::TheseLBrand<L>> {
  template <class Fn, class B>
  static auto traverse(Fn&& f, const data::these::These<L, B>& t) {
    using G = detail::TraverseBrand<Fn, B>;
    using C = detail::TraverseElem<Fn, B>;
    using T2 = data::these::These<L, C>;
    using R = Apply<G, T2>;
    if (auto p = t.thisPtr()) return R(pure<G>(T2(*p)));
    if (auto q = t.thatPtr()) return R(fmap([](const C& c) { return T2(data::these::That<C>{c}); }, platform::invoke(f, q->there)));
    const L& x = t.thesePtr()->here;
    return R(fmap([x](const C& c) { return T2(data::these::These_<L, C>{x, c}); }, platform::invoke(f, t.thesePtr()->there)));
  }
};

template <> struct BifunctorInstance<data::these::TheseBrand> {
  template <class F, class G, class A, class B>
  static auto bimap(F&& f, G&& g, const data::these::These<A, B>& t) {
    using R = data::these::These<detail::ResultOf<F, A>, detail::ResultOf<G, B>>;
    if (auto p = t.thisPtr()) return R(data::these::This{platform::invoke(f, p->here)});
    if (auto q = t.thatPtr()) return R(data::these::That{platform::invoke(g, q->there)});
    return R(data::these::These_{platform::invoke(f, t.thesePtr()->here), platform::invoke(g, t.thesePtr()->there)});
  }
  template <class F, class A, class B>
  static auto first(F&& f, const data::these::These<A, B>& t) {
    using R = data::these::These<detail::ResultOf<F, A>, B>;
    if (auto p = t.thisPtr()) return R(data::these::This{platform::invoke(f, p->here)});
    if (auto q = t.thatPtr()) return R(*q);
    return R(data::these::These_{platform::invoke(f, t.thesePtr()->here), t.thesePtr()->there});
  }
  template <class G, class A, class B>
  static auto second(G&& g, const data::these::These<A, B>& t) {
    using R = data::these::These<A, detail::ResultOf<G, B>>;
    if (auto p = t.thisPtr()) return R(*p);
    if (auto q = t.thatPtr()) return R(data::these::That{platform::invoke(g, q->there)});
    return R(data::these::These_{t.thesePtr()->here, platform::invoke(g, t.thesePtr()->there)});
  }
};

// Left value before right value.
template <> struct BifoldableInstance<data::these::TheseBrand> {
  template <class F, class G, class A, class B>
  static auto bifoldMap(F&& f, G&& g, const data::these::These<A, B>& t) {
    using M = detail::ResultOf<F, A>;
    if (auto p = t.thisPtr()) return M(platform::invoke(f, p->here));
    if (auto q = t.thatPtr()) return M(platform::invoke(g, q->there));
    return SemigroupInstance<M>::sappend(M(platform::invoke(f, t.thesePtr()->here)), M(platform::invoke(g, t.thesePtr()->there)));
  }
  template <class F, class G, class Z, class A, class B>
  static Z bifoldr(F&& f, G&& g, Z z, const data::these::These<A, B>& t) {
    if (auto p = t.thisPtr()) return Z(platform::invoke(f, p->here, std::move(z)));
    if (auto q = t.thatPtr()) return Z(platform::invoke(g, q->there, std::move(z)));
    return Z(platform::invoke(f, t.thesePtr()->here, Z(platform::invoke(g, t.thesePtr()->there, std::move(z)))));
  }
};
template <> struct Bifoldable1Instance<data::these::TheseBrand> {
  template <class F, class G, class A, class B>
  static auto bifoldMap1(F&& f, G&& g, const data::these::These<A, B>& t) {
    return BifoldableInstance<data::these::TheseBrand>::bifoldMap(std::forward<F>(f), std::forward<G>(g), t);
  }
};

// The effects of the left value's action before those of the right's.
template <> struct BitraversableInstance<data::these::TheseBrand> {
  template <class F, class G, class A, class B>
  static auto bitraverse(F&& f, G&& g, const data::these::These<A, B>& t) {
    using C = detail::TraverseElem<F, A>;
    using D = detail::TraverseElem<G, B>;
    using T2 = data::these::These<C, D>;
    using R = Apply<detail::TraverseBrand<F, A>, T2>;
    if (auto p = t.thisPtr()) return R(fmap([](const C& c) { return T2(data::these::This<C>{c}); }, platform::invoke(f, p->here)));
    if (auto q = t.thatPtr()) return R(fmap([](const D& d) { return T2(data::these::That<D>{d}); }, platform::invoke(g, q->there)));
    return R(liftA2([](const C& c, const D& d) { return T2(data::these::These_<C, D>{c, d}); },
                    platform::invoke(f, t.thesePtr()->here), platform::invoke(g, t.thesePtr()->there)));
  }
};

// <>: the sides combine separately, each with its own <>, the left operand's value first.
template <Semigroup A, Semigroup B> struct SemigroupInstance<data::these::These<A, B>> {
  using T = data::these::These<A, B>;
  static T sappend(const T& x, const T& y) {
    const A* a = x.herePtr();
    const B* b = x.therePtr();
    const A* c = y.herePtr();
    const B* d = y.therePtr();
    auto left = [&] { return a && c ? platform::sappend(*a, *c) : (a ? *a : *c); };
    auto right = [&] { return b && d ? platform::sappend(*b, *d) : (b ? *b : *d); };
    const bool hasLeft = a || c;
    const bool hasRight = b || d;
    if (hasLeft && hasRight) return data::these::These_<A, B>{left(), right()};
    if (hasLeft) return data::these::This<A>{left()};
    return data::these::That<B>{right()};
  }
  // Right-nested: e1 <> (e2 <> (... <> ek)), combined from the end.
  static T sconcat(const NonEmpty<T>& xs) {
    if (xs.tail.empty()) return xs.head;
    T acc = xs.tail.back();
    for (std::size_t i = xs.tail.size() - 1; i-- > 0;) acc = sappend(xs.tail[i], acc);
    return sappend(xs.head, acc);
  }
};

// The accumulating applicative: a This absorbs what follows; left values combine with <>.
template <Semigroup L> struct ApplicativeInstance<data::these::TheseLBrand<L>> {
  template <class X> static data::these::These<L, std::decay_t<X>> pure(X&& x) {
    return data::these::That<std::decay_t<X>>{std::forward<X>(x)};
  }
  // Both sides are taken by value and moved on, so that a left value being accumulated (and the
  // right values, such as a traversal's list) is not copied at each step.
  static constexpr bool liftA2Moves = true;
  template <class Fn, class X, class Y>
  static auto liftA2(Fn&& f, data::these::These<L, X> x, data::these::These<L, Y> y) {
    using C = std::decay_t<std::invoke_result_t<Fn&, X&&, Y&&>>;
    using R = data::these::These<L, C>;
    auto& vx = static_cast<typename data::these::These<L, X>::Variant&>(x);
    auto& vy = static_cast<typename data::these::These<L, Y>::Variant&>(y);
    if (auto p = std::get_if<0>(&vx)) return R(std::move(*p));
    L* a = nullptr;
    X* xv = nullptr;
    if (auto p = std::get_if<1>(&vx)) xv = &p->there;
    if (auto p = std::get_if<2>(&vx)) a = &p->here, xv = &p->there;
    if (auto q = std::get_if<0>(&vy))
      return R(data::these::This<L>{a ? platform::sappend(std::move(*a), q->here) : std::move(q->here)});
    L* b = nullptr;
    Y* yv = nullptr;
    if (auto q = std::get_if<1>(&vy)) yv = &q->there;
    if (auto q = std::get_if<2>(&vy)) b = &q->here, yv = &q->there;
    C z = platform::invoke(f, std::move(*xv), std::move(*yv));
    if (!a && !b) return R(data::these::That<C>{std::move(z)});
    return R(data::these::These_<L, C>{a && b ? platform::sappend(std::move(*a), *b) : std::move(a ? *a : *b), std::move(z)});
  }
  template <class X> static bool shortCircuits(const data::these::These<L, X>& x) { return x.thisPtr() != nullptr; }
};

// bind: the left values combine with <>, the accumulated one first. A These given as an rvalue
// has its left value moved into the <> (so a chain of binds, or foldlM, extends one left value in
// place instead of copying it at every step), and its right value moved into the continuation.
template <Semigroup L> struct MonadInstance<data::these::TheseLBrand<L>> {
  template <class X, class K>
  static auto bind(const data::these::These<L, X>& m, K&& k) {
    using R = std::decay_t<std::invoke_result_t<K&, const X&>>;
    if (auto p = m.thisPtr()) return R(*p);
    if (auto q = m.thatPtr()) return R(platform::invoke(k, q->there));
    return combine(L(m.thesePtr()->here), R(platform::invoke(k, m.thesePtr()->there)));
  }
  template <class X, class K>
  static auto bind(data::these::These<L, X>&& m, K&& k) {
    using R = std::decay_t<std::invoke_result_t<K&, X&&>>;
    auto& v = static_cast<typename data::these::These<L, X>::Variant&>(m);
    if (auto p = std::get_if<0>(&v)) return R(std::move(*p));
    if (auto q = std::get_if<1>(&v)) return R(platform::invoke(k, std::move(q->there)));
    auto& b = std::get<2>(v);
    L a = std::move(b.here);
    return combine(std::move(a), R(platform::invoke(k, std::move(b.there))));
  }

 private:
  // The accumulated left value a, then what the continuation returned.
  template <class R>
  static R combine(L a, R r) {
    auto& w = static_cast<typename R::Variant&>(r);
    if (auto p = std::get_if<0>(&w)) return R(data::these::This<L>{platform::sappend(std::move(a), std::move(p->here))});
    if (auto q = std::get_if<1>(&w)) return R(data::these::These_<L, typename R::ThereType>{std::move(a), std::move(q->there)});
    auto& c = std::get<2>(w);
    return R(data::these::These_<L, typename R::ThereType>{platform::sappend(std::move(a), std::move(c.here)), std::move(c.there)});
  }
};

template <NFData A, NFData B> struct NFDataInstance<data::these::These<A, B>> {
  static void rnf(const data::these::These<A, B>& t) {
    if (const A* a = t.herePtr()) platform::rnf(*a);
    if (const B* b = t.therePtr()) platform::rnf(*b);
  }
};
template <NFData L> struct NFData1Instance<data::these::TheseLBrand<L>> {
  template <class R, class B>
  static void liftRnf(R& r, const data::these::These<L, B>& t) {
    if (const L* a = t.herePtr()) platform::rnf(*a);
    if (const B* b = t.therePtr()) r(*b);
  }
};
template <> struct NFData2Instance<data::these::TheseBrand> {
  template <class R1, class R2, class A, class B>
  static void liftRnf2(R1& r1, R2& r2, const data::these::These<A, B>& t) {
    if (const A* a = t.herePtr()) r1(*a);
    if (const B* b = t.therePtr()) r2(*b);
  }
};

// ---- Lifted equality, order, show and read ---------------------------------------------------

template <> struct Eq2Instance<data::these::TheseBrand> {
  template <class E1, class E2, class A, class C, class B, class D>
  static bool liftEq2(E1& e1, E2& e2, const data::these::These<A, C>& x, const data::these::These<B, D>& y) {
    if (x.index() != y.index()) return false;
    if (auto p = x.thisPtr()) return e1(p->here, y.thisPtr()->here);
    if (auto q = x.thatPtr()) return e2(q->there, y.thatPtr()->there);
    return e1(x.thesePtr()->here, y.thesePtr()->here) && e2(x.thesePtr()->there, y.thesePtr()->there);
  }
};
template <> struct Ord2Instance<data::these::TheseBrand> {
  template <class C1, class C2, class A, class C, class B, class D>
  static Ordering liftCompare2(C1& c1, C2& c2, const data::these::These<A, C>& x, const data::these::These<B, D>& y) {
    if (x.index() != y.index()) return x.index() < y.index() ? Ordering::LT : Ordering::GT;
    if (auto p = x.thisPtr()) return c1(p->here, y.thisPtr()->here);
    if (auto q = x.thatPtr()) return c2(q->there, y.thatPtr()->there);
    const Ordering o = c1(x.thesePtr()->here, y.thesePtr()->here);
    return o != Ordering::EQ ? o : c2(x.thesePtr()->there, y.thesePtr()->there);
  }
};
// The list printers are not used.
template <> struct Show2Instance<data::these::TheseBrand> {
  template <class SP1, class SL1, class SP2, class SL2, class A, class B>
  static void liftShowsPrec2(SP1& sp1, SL1&, SP2& sp2, SL2&, int d, const data::these::These<A, B>& t, std::string& out) {
    if (auto p = t.thisPtr()) showsUnaryWith(sp1, "This", d, p->here, out);
    else if (auto q = t.thatPtr()) showsUnaryWith(sp2, "That", d, q->there, out);
    else showsBinaryWith(sp1, sp2, "These", d, t.thesePtr()->here, t.thesePtr()->there, out);
  }
};
template <> struct Read2Instance<data::these::TheseBrand> {
  template <class A, class B>
  static ReadPrec<data::these::These<A, B>> liftReadPrec2(ReadPrec<A> rp1, ReadPrec<std::vector<A>>, ReadPrec<B> rp2,
                                                          ReadPrec<std::vector<B>>) {
    using T = data::these::These<A, B>;
    return parens(readUnaryWith(rp1, "This", [](A&& a) { return T(data::these::This<A>{std::move(a)}); }) |
                  readUnaryWith(rp2, "That", [](B&& b) { return T(data::these::That<B>{std::move(b)}); }) |
                  readBinaryWith(rp1, rp2, "These", [](const A& a, B&& b) { return T(data::these::These_<A, B>{a, std::move(b)}); }));
  }
};
template <std::equality_comparable L> struct Eq1Instance<data::these::TheseLBrand<L>> {
  template <class E, class A, class B>
  static bool liftEq(E& eq, const data::these::These<L, A>& x, const data::these::These<L, B>& y) {
    auto el = detail::defaultEq;
    return Eq2Instance<data::these::TheseBrand>::liftEq2(el, eq, x, y);
  }
};
template <class L> struct Ord1Instance<data::these::TheseLBrand<L>> {
  template <class C, class A, class B>
  static Ordering liftCompare(C& cmp, const data::these::These<L, A>& x, const data::these::These<L, B>& y) {
    auto cl = detail::defaultCompare;
    return Ord2Instance<data::these::TheseBrand>::liftCompare2(cl, cmp, x, y);
  }
};
template <Show L> struct Show1Instance<data::these::TheseLBrand<L>> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP& sp, SL& sl, int d, const data::these::These<L, A>& x, std::string& out) {
    auto spl = detail::defaultShowsPrec;
    auto sll = detail::defaultShowList;
    Show2Instance<data::these::TheseBrand>::liftShowsPrec2(spl, sll, sp, sl, d, x, out);
  }
};
template <Read L> struct Read1Instance<data::these::TheseLBrand<L>> {
  template <class A>
  static ReadPrec<data::these::These<L, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    return Read2Instance<data::these::TheseBrand>::liftReadPrec2(readPrec<L>(), readListPrec<L>(), std::move(rp), std::move(rl));
  }
};

// ---- Binary form and hashing -----------------------------------------------------------------

// The constructor index as an 8-byte big-endian Int, then the fields in order.
template <Binary A, Binary B> struct BinaryInstance<data::these::These<A, B>> {
  using T = data::these::These<A, B>;
  static void put(ByteBuilder& b, const T& t) {
    putBinary<std::int64_t>(b, static_cast<std::int64_t>(t.index()));
    if (const A* x = t.herePtr()) putBinary(b, *x);
    if (const B* y = t.therePtr()) putBinary(b, *y);
  }
  static T get(BinaryGet& g) {
    switch (getBinary<std::int64_t>(g)) {
      case 0: return data::these::This<A>{getBinary<A>(g)};
      case 1: return data::these::That<B>{getBinary<B>(g)};
      case 2: {
        A a = getBinary<A>(g);
        return data::these::These_<A, B>{std::move(a), getBinary<B>(g)};
      }
      default: data::these::failInvalidTheseIndex(g);
    }
  }
};

// The index mixed into the salt (data::these::mixTheseIndex), then the left value, then the
// right value, each result the salt of the next.
template <> struct Hashable2Instance<data::these::TheseBrand> {
  template <class H1, class H2, class A, class B>
  static std::int64_t liftHashWithSalt2(H1& h1, H2& h2, std::int64_t s, const data::these::These<A, B>& t) {
    std::int64_t h = data::these::mixTheseIndex(s, t.index());
    if (const A* a = t.herePtr()) h = platform::invoke(h1, h, *a);
    if (const B* b = t.therePtr()) h = platform::invoke(h2, h, *b);
    return h;
  }
};
template <Hashable L> struct Hashable1Instance<data::these::TheseLBrand<L>> {
  template <class H, class A>
  static std::int64_t liftHashWithSalt(H& h, std::int64_t s, const data::these::These<L, A>& t) {
    auto hl = hashWithSalt;
    return Hashable2Instance<data::these::TheseBrand>::liftHashWithSalt2(hl, h, s, t);
  }
};
template <Hashable A, Hashable B> struct HashableInstance<data::these::These<A, B>> {
  static std::int64_t hashWithSalt(std::int64_t s, const data::these::These<A, B>& t) {
    auto h = platform::hashWithSalt;
    return Hashable2Instance<data::these::TheseBrand>::liftHashWithSalt2(h, h, s, t);
  }
};

}  // namespace platform

// ---- Assoc and Swap --------------------------------------------------------------------------

namespace data::bifunctor::assoc {
template <> struct AssocInstance<data::these::TheseBrand> {
  template <class A, class B, class C>
  static data::these::These<A, data::these::These<B, C>> assoc(const data::these::These<data::these::These<A, B>, C>& t) {
    using namespace data::these;
    using BC = These<B, C>;
    using R = These<A, BC>;
    if (auto p = t.thisPtr()) {
      const These<A, B>& in = p->here;
      if (auto q = in.thisPtr()) return R(*q);
      if (auto q = in.thatPtr()) return R(That<BC>{BC(This<B>{q->there})});
      return R(These_<A, BC>{in.thesePtr()->here, BC(This<B>{in.thesePtr()->there})});
    }
    if (auto p = t.thatPtr()) return R(That<BC>{BC(*p)});
    const These<A, B>& in = t.thesePtr()->here;
    const C& c = t.thesePtr()->there;
    if (auto q = in.thisPtr()) return R(These_<A, BC>{q->here, BC(That<C>{c})});
    if (auto q = in.thatPtr()) return R(That<BC>{BC(These_<B, C>{q->there, c})});
    return R(These_<A, BC>{in.thesePtr()->here, BC(These_<B, C>{in.thesePtr()->there, c})});
  }
  template <class A, class B, class C>
  static data::these::These<data::these::These<A, B>, C> unassoc(const data::these::These<A, data::these::These<B, C>>& t) {
    using namespace data::these;
    using AB = These<A, B>;
    using R = These<AB, C>;
    if (auto p = t.thisPtr()) return R(This<AB>{AB(*p)});
    if (auto p = t.thatPtr()) {
      const These<B, C>& in = p->there;
      if (auto q = in.thisPtr()) return R(This<AB>{AB(That<B>{q->here})});
      if (auto q = in.thatPtr()) return R(*q);
      return R(These_<AB, C>{AB(That<B>{in.thesePtr()->here}), in.thesePtr()->there});
    }
    const A& a = t.thesePtr()->here;
    const These<B, C>& in = t.thesePtr()->there;
    if (auto q = in.thisPtr()) return R(This<AB>{AB(These_<A, B>{a, q->here})});
    if (auto q = in.thatPtr()) return R(These_<AB, C>{AB(This<A>{a}), q->there});
    return R(These_<AB, C>{AB(These_<A, B>{a, in.thesePtr()->here}), in.thesePtr()->there});
  }
};
}  // namespace data::bifunctor::assoc

namespace data::bifunctor::swap {
template <> struct SwapInstance<data::these::TheseBrand> {
  template <class A, class B>
  static data::these::These<B, A> swap(const data::these::These<A, B>& t) {
    using R = data::these::These<B, A>;
    if (auto p = t.thisPtr()) return R(data::these::That<A>{p->here});
    if (auto q = t.thatPtr()) return R(data::these::This<B>{q->there});
    return R(data::these::These_<B, A>{t.thesePtr()->there, t.thesePtr()->here});
  }
};
}  // namespace data::bifunctor::swap
