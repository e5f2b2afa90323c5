#pragma once
// Data.Zip: Zippy, a container with the zipping classes seen as a position-wise semigroup,
// monoid and applicative: <> combines the values at the positions both containers have (the
// left value first), mempty and pure are repeat, <*> applies at the common positions. Its
// brand ZippyBrand<F> is a platform Functor (the container's fmap), Apply (`<.>`, `.>`, `<.`,
// liftF2: zipWith, the shape is the intersection) and, where F repeats, Applicative (`*>`,
// `<*` as well). Equality and order are the container's own, operation by operation.
//
//   using data::zipmesh::Zippy;
//   auto z = Zippy<LazyListBrand, I>{xs} <> Zippy<LazyListBrand, I>{ys};   // zipWith (<>)
//   platform::apFRight(Zippy<LazyListBrand, I>{xs}, Zippy<LazyListBrand, C>{cs});  // cs, cut to xs
//   platform::pure<ZippyBrand<LazyListBrand>>(f);      // f at every position
//   platform::show(Zippy<OptionalBrand, int>{1});      // "Zippy {getZippy = Just 1}"
//   platform::readMaybe<Zippy<OptionalBrand, int>>("(Zippy {getZippy = Nothing})");
#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Read.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"

namespace data::zipmesh {

template <class F, class A> struct Zippy;
template <class F> struct ZippyBrand {
  template <class A> using apply = Zippy<F, A>;
};

namespace detail {
// A container type's own max and min where it declares them (found by argument-dependent
// lookup; the standard library's templates, which pick the first of equal values, are not),
// else the family's rule: max x y is y when x <= y, min x y is x when x <= y.
template <class T> void max(const T&, const T&) = delete;
template <class T> void min(const T&, const T&) = delete;
template <class C> concept OwnMax = requires(const C& a) { { max(a, a) } -> std::convertible_to<C>; };
template <class C> concept OwnMin = requires(const C& a) { { min(a, a) } -> std::convertible_to<C>; };
template <class C>
C maxOf(const C& x, const C& y) {
  if constexpr (OwnMax<C>) return max(x, y);
  else return x <= y ? y : x;
}
template <class C>
C minOf(const C& x, const C& y) {
  if constexpr (OwnMin<C>) return min(x, y);
  else return x <= y ? x : y;
}
template <class C>
concept Ordered = std::equality_comparable<C> && requires(const C& a) {
  { a < a } -> std::convertible_to<bool>;
  { a <= a } -> std::convertible_to<bool>;
  { a > a } -> std::convertible_to<bool>;
  { a >= a } -> std::convertible_to<bool>;
};
}  // namespace detail

template <class F, class A>
struct Zippy {
  using Brand1 = ZippyBrand<F>;
  platform::Apply<F, A> getZippy;

  // Each comparison is the container's own (no operation is derived from another).
  friend bool operator==(const Zippy& x, const Zippy& y)
    requires std::equality_comparable<platform::Apply<F, A>>
  {
    return x.getZippy == y.getZippy;
  }
  friend bool operator!=(const Zippy& x, const Zippy& y)
    requires std::equality_comparable<platform::Apply<F, A>>
  {
    return x.getZippy != y.getZippy;
  }
  friend platform::Ordering compare(const Zippy& x, const Zippy& y)
    requires detail::Ordered<platform::Apply<F, A>>
  {
    return platform::detail::compareValues(x.getZippy, y.getZippy);
  }
  friend bool operator<(const Zippy& x, const Zippy& y)
    requires detail::Ordered<platform::Apply<F, A>>
  {
    return x.getZippy < y.getZippy;
  }
  friend bool operator<=(const Zippy& x, const Zippy& y)
    requires detail::Ordered<platform::Apply<F, A>>
  {
    return x.getZippy <= y.getZippy;
  }
  friend bool operator>(const Zippy& x, const Zippy& y)
    requires detail::Ordered<platform::Apply<F, A>>
  {
    return x.getZippy > y.getZippy;
  }
  friend bool operator>=(const Zippy& x, const Zippy& y)
    requires detail::Ordered<platform::Apply<F, A>>
  {
    return x.getZippy >= y.getZippy;
  }
  friend Zippy max(const Zippy& x, const Zippy& y)
    requires detail::Ordered<platform::Apply<F, A>>
  {
    return {detail::maxOf(x.getZippy, y.getZippy)};
  }
  friend Zippy min(const Zippy& x, const Zippy& y)
    requires detail::Ordered<platform::Apply<F, A>>
  {
    return {detail::minOf(x.getZippy, y.getZippy)};
  }
};

// Position-wise <>: only the positions of both survive.
template <class F, class A>
  requires Zip<F>
Zippy<F, A> operator+(const Zippy<F, A>& x, const Zippy<F, A>& y) {
  return {zipWith([](const A& a, const A& b) { return platform::sappend(a, b); }, x.getZippy, y.getZippy)};
}
// The unit: the element's mempty at every position.
template <class F, class A>
  requires Repeat<F>
Zippy<F, A> zippyEmpty() {
  return {repeat<F>(platform::MonoidInstance<A>::mempty())};
}
// mconcat, nested to the right; the empty list gives the unit.
template <class F, class A>
  requires Repeat<F>
Zippy<F, A> zippyConcat(const std::vector<Zippy<F, A>>& xs) {
  Zippy<F, A> acc = zippyEmpty<F, A>();
  for (std::size_t i = xs.size(); i-- > 0;) acc = xs[i] + acc;
  return acc;
}
// pure: the value at every position.
template <class F, class A>
  requires Repeat<F>
Zippy<F, A> zippyPure(const A& x) {
  return {repeat<F>(x)};
}
// <*>: the function at each common position applied to the value there.
template <class F, class Fn, class A>
  requires Zip<F>
auto zippyAp(const Zippy<F, Fn>& fs, const Zippy<F, A>& xs) {
  auto r = zipWith([](const Fn& f, const A& a) { return f(a); }, fs.getZippy, xs.getZippy);
  return Zippy<F, Elem<decltype(r)>>{std::move(r)};
}
template <class F, class G, class A, class B>
  requires Zip<F>
auto zippyLiftA2(const G& g, const Zippy<F, A>& a, const Zippy<F, B>& b) {
  auto r = zipWith(g, a.getZippy, b.getZippy);
  return Zippy<F, Elem<decltype(r)>>{std::move(r)};
}

}  // namespace data::zipmesh

// fmap and <$ of the container.
template <class F>
  requires platform::Functor<F>
struct platform::FunctorInstance<data::zipmesh::ZippyBrand<F>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const data::zipmesh::Zippy<F, A>& x) {
    using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
    return data::zipmesh::Zippy<F, B>{platform::fmap(std::forward<Fn>(f), x.getZippy)};
  }
  template <class B, class A>
  static auto replaceAll(B&& b, const data::zipmesh::Zippy<F, A>& x) {
    return data::zipmesh::Zippy<F, std::decay_t<B>>{platform::replaceAll(std::forward<B>(b), x.getZippy)};
  }
};
// liftF2 g a b is zipWith g a b; `<.>`, `.>` and `<.` follow from it.
template <class F>
  requires data::zipmesh::Zip<F>
struct platform::ApplyInstance<data::zipmesh::ZippyBrand<F>> {
  template <class Fn, class A, class B>
  static auto liftF2(const Fn& g, const data::zipmesh::Zippy<F, A>& a, const data::zipmesh::Zippy<F, B>& b) {
    return data::zipmesh::zippyLiftA2(g, a, b);
  }
};
// pure is repeat; `<*>` and liftA2 zip; `*>` and `<*` keep one side's values on the common
// positions.
template <class F>
  requires data::zipmesh::Repeat<F>
struct platform::ApplicativeInstance<data::zipmesh::ZippyBrand<F>> {
  template <class A>
  static data::zipmesh::Zippy<F, std::decay_t<A>> pure(A&& x) {
    return data::zipmesh::zippyPure<F>(std::decay_t<A>(std::forward<A>(x)));
  }
  template <class Fn, class A>
  static auto ap(const data::zipmesh::Zippy<F, Fn>& fs, const data::zipmesh::Zippy<F, A>& xs) {
    return data::zipmesh::zippyAp(fs, xs);
  }
  template <class Fn, class A, class B>
  static auto liftA2(const Fn& g, const data::zipmesh::Zippy<F, A>& a, const data::zipmesh::Zippy<F, B>& b) {
    return data::zipmesh::zippyLiftA2(g, a, b);
  }
};

template <class F, class A>
  requires data::zipmesh::Zip<F>
struct platform::SemigroupInstance<data::zipmesh::Zippy<F, A>> {
  static data::zipmesh::Zippy<F, A> sappend(const data::zipmesh::Zippy<F, A>& a, const data::zipmesh::Zippy<F, A>& b) { return a + b; }
};
template <class F, class A>
  requires data::zipmesh::Repeat<F>
struct platform::MonoidInstance<data::zipmesh::Zippy<F, A>> {
  static data::zipmesh::Zippy<F, A> mempty() { return data::zipmesh::zippyEmpty<F, A>(); }
};
// The record form: "Zippy {getZippy = " the container at precedence 0 "}", in parentheses
// above precedence 10.
template <class F, class A>
struct platform::ShowInstance<data::zipmesh::Zippy<F, A>> {
  static void showsPrec(int d, const data::zipmesh::Zippy<F, A>& x, std::string& out) {
    if (d > 10) out += '(';
    out += "Zippy {getZippy = ";
    platform::showsPrec(0, x.getZippy, out);
    out += '}';
    if (d > 10) out += ')';
  }
};
// Reads the record form, inside any number of parentheses, at a precedence of at most 11; the
// container is read at precedence 0.
template <class F, class A>
  requires platform::Read<platform::Apply<F, A>>
struct platform::ReadInstance<data::zipmesh::Zippy<F, A>> {
  static ReadPrec<data::zipmesh::Zippy<F, A>> readPrec() {
    using Z = data::zipmesh::Zippy<F, A>;
    using C = platform::Apply<F, A>;
    return parens(readRecord<Z, C>("Zippy", {"getZippy"}, [](C c) { return Z{std::move(c)}; }));
  }
};
