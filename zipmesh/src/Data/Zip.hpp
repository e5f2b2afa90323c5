#pragma once
// Data.Zip: Zippy, a container with the zipping classes seen as a position-wise semigroup,
// monoid and applicative: <> combines the values at the positions both containers have (the
// left value first), mempty and pure are repeat, <*> applies at the common positions.
//
//   using data::zipmesh::Zippy;
//   auto z = Zippy<LazyListBrand, I>{xs} <> Zippy<LazyListBrand, I>{ys};   // zipWith (<>)
//   platform::show(Zippy<OptionalBrand, int>{1});      // "Zippy {getZippy = Just 1}"
//   platform::readMaybe<Zippy<OptionalBrand, int>>("(Zippy {getZippy = Nothing})");
#include <string>
#include <utility>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Read.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"

namespace data::zipmesh {

template <class F, class A>
struct Zippy {
  platform::Apply<F, A> getZippy;
  bool operator==(const Zippy&) const = default;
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
