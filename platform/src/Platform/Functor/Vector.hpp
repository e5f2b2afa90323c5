#pragma once
// The boxed vectors (Platform/Vector.hpp) as a Functor, Foldable and Traversable, brand
// BoxedVectorBrand: fmap builds a new vector of the results in order, the folds and traversals
// go from index 0 upwards.
#include <utility>
#include <vector>

#include "Platform/Functional.hpp"
#include "Platform/Traversable.hpp"
#include "Platform/Vector.hpp"

namespace platform {

template <> struct FunctorInstance<BoxedVectorBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Vector<A>& xs) {
    std::vector<detail::ResultOf<Fn, A>> out;
    out.reserve(xs.size());
    for (const A& x : xs) out.push_back(platform::invoke(f, x));
    return Vector<detail::ResultOf<Fn, A>>(std::move(out));
  }
};
template <> struct FoldableInstance<BoxedVectorBrand> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Vector<A>& xs) {
    for (std::size_t i = xs.size(); i-- > 0;) z = platform::invoke(f, xs[i], std::move(z));
    return z;
  }
};
template <> struct TraversableInstance<BoxedVectorBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Vector<A>& xs) {
    using B = detail::TraverseElem<Fn, A>;
    std::vector<A> list(xs.begin(), xs.end());
    return platform::fmap([](std::vector<B> v) { return Vector<B>(std::move(v)); },
                          TraversableInstance<VectorBrand>::traverse(std::forward<Fn>(f), list));
  }
};

}  // namespace platform
