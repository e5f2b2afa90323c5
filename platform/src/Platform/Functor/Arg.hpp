#pragma once
// Arg<A, B>: a value B labelled with A, compared by its label alone (the label decides equality
// and order, so `Min`/`Max` of Args find the value at the least or greatest label). A functor
// over the value; the comonad and pointed libraries give it their instances.
//
//   platform::Arg<int, std::string> a{3, "three"};
//   platform::fmap([](const std::string& s) { return s.size(); }, a).value;  // 5
#include <compare>
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Functor.hpp"

namespace platform {

template <class A>
struct ArgBrand;

template <class A, class B>
struct Arg {
  A label;
  B value;
  using Brand1 = ArgBrand<A>;
  using value_type = B;
  friend bool operator==(const Arg& x, const Arg& y) { return x.label == y.label; }
  friend auto operator<=>(const Arg& x, const Arg& y)
    requires std::three_way_comparable<A>
  {
    return x.label <=> y.label;
  }
};
template <class A, class B>
Arg(A, B) -> Arg<A, B>;

template <class A>
struct ArgBrand {
  template <class B>
  using apply = Arg<A, B>;
};

template <class L>
struct FunctorInstance<ArgBrand<L>> {
  template <class Fn, class B>
  static auto fmap(Fn&& f, const Arg<L, B>& x) {
    return Arg<L, detail::ResultOf<Fn, B>>{x.label, platform::invoke(f, x.value)};
  }
};

}  // namespace platform
