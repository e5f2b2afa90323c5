#pragma once
// Data.Functor.Composition: the class of composed-functor types that convert to and from the
// plain nesting of their two functors: `decompose(x)` gives the F of G a inside, and
// `compose<O>(y)` wraps an F of G a as the composed type O (a brand of composed functors). The
// instance trait CompositionInstance<Tag> is keyed by the composed type's template; the instance
// for platform::Compose is here. Both directions leave the representation unchanged.
//
//   platform::Compose<platform::OptionalBrand, platform::VectorBrand, int> c{std::vector<int>{1}};
//   data::functor::composition::decompose(c);  // std::optional(std::vector{1})
#include <type_traits>
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Functor/Compose.hpp"

namespace data::functor::composition {

// The tag of platform::Compose.
struct ComposeComposition {};

template <class T>
struct CompositionOf {};
template <class F, class G, class A>
struct CompositionOf<platform::Compose<F, G, A>> {
  using type = ComposeComposition;
};
template <class F, class G>
struct CompositionOf<platform::ComposeBrand<F, G>> {
  using type = ComposeComposition;
  using First = F;
  using Second = G;
};

template <class Tag>
struct CompositionInstance : platform::NoInstance {};

template <>
struct CompositionInstance<ComposeComposition> {
  template <class F, class G, class A>
  static platform::Apply<F, platform::Apply<G, A>> decompose(platform::Compose<F, G, A> x) {
    return std::move(x.getCompose);
  }
  template <class F, class G, class A>
  static platform::Compose<F, G, A> compose(platform::Apply<F, platform::Apply<G, A>> y) {
    return {std::move(y)};
  }
};

template <class X>
auto decompose(X&& x) {
  return CompositionInstance<typename CompositionOf<std::remove_cvref_t<X>>::type>::decompose(std::forward<X>(x));
}
// compose<ComposeBrand<F, G>, A>(y): y, an F of G a, as the composed type.
template <class O, class A, class Y>
auto compose(Y&& y) {
  using C = CompositionOf<O>;
  return CompositionInstance<typename C::type>::template compose<typename C::First, typename C::Second, A>(std::forward<Y>(y));
}

}  // namespace data::functor::composition
