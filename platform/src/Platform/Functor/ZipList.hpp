/*
 * Gives a std::vector its own brand: mapping and traversal unwrap the vector, run the VectorBrand
 * instance on it and wrap the result again, while folds read the vector in place.
 */
#pragma once
// ZipList<A>: a list whose combinations are position by position (field `getZipList`, brand
// ZipListBrand), with its Functor, Foldable and Traversable instances (those of the list).
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Traversable.hpp"

namespace platform {

// Declared early because ZipList and its brand name each other.
struct ZipListBrand;
template <class A>
struct ZipList {
  using Brand1 = ZipListBrand;
  using value_type = A;
  std::vector<A> getZipList;
  bool operator==(const ZipList&) const = default;
};
struct ZipListBrand {
  template <class A>
  using apply = ZipList<A>;
};

template <> struct FunctorInstance<ZipListBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const ZipList<A>& xs) {
    return ZipList<detail::ResultOf<Fn, A>>{FunctorInstance<VectorBrand>::fmap(std::forward<Fn>(f), xs.getZipList)};
  }
};
namespace detail {
struct ZipListView {
  // Returns a reference, so no element is copied, and it must not outlive z.
  template <class A> static const std::vector<A>& view(const ZipList<A>& z) { return z.getZipList; }
};
}  // namespace detail
template <> struct FoldableInstance<ZipListBrand> : detail::SequenceFoldable<detail::ZipListView> {
  // Copies the whole vector; the caller owns the result.
  template <class A> static std::vector<A> toList(const ZipList<A>& xs) { return xs.getZipList; }
};
template <> struct TraversableInstance<ZipListBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const ZipList<A>& xs) {
    using B = detail::TraverseElem<Fn, A>;
    // The inner traverse yields a std::vector<B> inside f's effect, so this fmap rewraps it there,
    // moving the vector.
    return fmap([](std::vector<B> v) { return ZipList<B>{std::move(v)}; },
                TraversableInstance<VectorBrand>::traverse(std::forward<Fn>(f), xs.getZipList));
  }
};

}  // namespace platform
