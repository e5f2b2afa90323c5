#pragma once
// The one-argument representation types of Generic1 (Platform/Generic.hpp) as functors over
// their parameter: a brand for each kind of node, with its Functor instance, so that a
// representation value can itself be mapped (and, in other libraries, distributed or
// traversed).
//
//   U1Brand              U1, whatever the argument
//   Par1Brand            Par1<A>
//   Rec1Brand<G>         Rec1<G, A>
//   M1Brand<Node, M, R>  Node<M, Apply<R, A>>, Node one of S1, C1, D1
//   ProductBrand<L, R>   Product<Apply<L, A>, Apply<R, A>>
//   Comp1Brand<G, R>     Comp1<G, Apply<R, A>>: a G of the values that the leaf R carries
//
// Rep1Brand<T> is the brand of a representation type T at some element type (a tree of the
// nodes above); a tree holding K1, URec, Sum or V1 has none.
//
//   using R = platform::generic::Rep1Brand<platform::Rep1Of<PairBrand, int>>;
//   platform::FunctorInstance<R>::fmap([](int x) { return x * 2; }, platform::Generic1<PairBrand>::from1(p));
#include <functional>
#include <type_traits>
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Generic.hpp"

namespace platform {
namespace generic {
// The brands live in a namespace of their own: the keyed containers' Generic1.hpp names its
// block brands in platform::generic too.
namespace rep1 {

struct U1Brand {
  template <class A>
  using apply = U1;
};
struct Par1Brand {
  template <class A>
  using apply = Par1<A>;
};
template <class G>
struct Rec1Brand {
  template <class A>
  using apply = Rec1<G, A>;
};
template <template <class, class> class Node, class Meta, class R>
struct M1Brand {
  template <class A>
  using apply = Node<Meta, Apply<R, A>>;
};
template <class L, class R>
struct ProductBrand {
  template <class A>
  using apply = Product<Apply<L, A>, Apply<R, A>>;
};
template <class G, class R>
struct Comp1Brand {
  template <class A>
  using apply = Comp1<G, Apply<R, A>>;
};

namespace detail {
template <class T> struct Rep1BrandOf {};
template <> struct Rep1BrandOf<U1> { using type = U1Brand; };
template <class A> struct Rep1BrandOf<Par1<A>> { using type = Par1Brand; };
template <class G, class A> struct Rep1BrandOf<Rec1<G, A>> { using type = Rec1Brand<G>; };
template <class G, class R>
  requires requires { typename Rep1BrandOf<R>::type; }
struct Rep1BrandOf<Comp1<G, R>> { using type = Comp1Brand<G, typename Rep1BrandOf<R>::type>; };
template <template <class, class> class Node, class M, class X>
  requires(std::is_same_v<Node<M, X>, S1<M, X>> || std::is_same_v<Node<M, X>, C1<M, X>> || std::is_same_v<Node<M, X>, D1<M, X>>) &&
          requires { typename Rep1BrandOf<X>::type; }
struct Rep1BrandOf<Node<M, X>> { using type = M1Brand<Node, M, typename Rep1BrandOf<X>::type>; };
template <class L, class R>
  requires requires { typename Rep1BrandOf<L>::type; typename Rep1BrandOf<R>::type; }
struct Rep1BrandOf<Product<L, R>> {
  using type = ProductBrand<typename Rep1BrandOf<L>::type, typename Rep1BrandOf<R>::type>;
};
}  // namespace detail

template <class T> using Rep1Brand = typename detail::Rep1BrandOf<std::remove_cvref_t<T>>::type;
template <class T> concept HasRep1Brand = requires { typename detail::Rep1BrandOf<std::remove_cvref_t<T>>::type; };

}  // namespace rep1
using rep1::HasRep1Brand;
using rep1::Rep1Brand;
}  // namespace generic

template <> struct FunctorInstance<generic::rep1::U1Brand> {
  template <class Fn>
  static generic::U1 fmap(Fn&&, const generic::U1&) { return {}; }
};
template <> struct FunctorInstance<generic::rep1::Par1Brand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const generic::Par1<A>& x) { return generic::Par1<detail::ResultOf<Fn, A>>{std::invoke(f, x.unPar1)}; }
};
template <class G> struct FunctorInstance<generic::rep1::Rec1Brand<G>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const generic::Rec1<G, A>& x) {
    return generic::Rec1<G, detail::ResultOf<Fn, A>>{FunctorInstance<G>::fmap(std::forward<Fn>(f), x.unRec1)};
  }
};
template <template <class, class> class Node, class Meta, class R> struct FunctorInstance<generic::rep1::M1Brand<Node, Meta, R>> {
  template <class Fn, class X>
  static auto fmap(Fn&& f, const Node<Meta, X>& x) {
    auto inner = FunctorInstance<R>::fmap(std::forward<Fn>(f), x.unM1);
    return Node<Meta, decltype(inner)>{std::move(inner)};
  }
};
template <class L, class R> struct FunctorInstance<generic::rep1::ProductBrand<L, R>> {
  template <class Fn, class X, class Y>
  static auto fmap(Fn&& f, const generic::Product<X, Y>& p) {
    auto first = FunctorInstance<L>::fmap(f, p.first);
    auto second = FunctorInstance<R>::fmap(f, p.second);
    return generic::Product<decltype(first), decltype(second)>{std::move(first), std::move(second)};
  }
};
// Each carried value is mapped as the leaf R.
template <class G, class R> struct FunctorInstance<generic::rep1::Comp1Brand<G, R>> {
  template <class Fn, class X>
  static auto fmap(Fn&& f, const generic::Comp1<G, X>& x) {
    using Y = decltype(FunctorInstance<R>::fmap(f, std::declval<const X&>()));
    auto outer = FunctorInstance<G>::fmap([&f](const typename X::carried& c) -> typename Y::carried {
      Y y = FunctorInstance<R>::fmap(f, X{c});
      return std::move(generic::leafValue(y));
    }, x.unComp1);
    return generic::Comp1<G, Y>{std::move(outer)};
  }
};

}  // namespace platform
