#pragma once
// The product of two functors (module Data.Functor.Product): functor::Product<F, G, A>, whose
// one constructor `Pair` holds an F a and a G a, with its Functor instance. In namespace
// platform::functor, apart from the monoid wrapper platform::Product.
#include <utility>

#include "Platform/Brand.hpp"
#include "Platform/Functor.hpp"

namespace platform::functor {

template <class F, class G>
struct ProductBrand;

template <class F, class G, class A>
struct Product {
  Apply<F, A> first;
  Apply<G, A> second;
  using Brand1 = ProductBrand<F, G>;
  bool operator==(const Product&) const = default;
};
// The constructor `Pair`.
template <class F, class G, class A>
Product<F, G, A> Pair(Apply<F, A> x, Apply<G, A> y) {
  return {std::move(x), std::move(y)};
}

template <class F, class G>
struct ProductBrand {
  template <class A>
  using apply = Product<F, G, A>;
};

}  // namespace platform::functor

namespace platform {
template <class F, class G>
struct FunctorInstance<functor::ProductBrand<F, G>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const functor::Product<F, G, A>& x) {
    using B = detail::ResultOf<Fn, A>;
    return functor::Product<F, G, B>{platform::fmap(f, x.first), platform::fmap(f, x.second)};
  }
};
}  // namespace platform
