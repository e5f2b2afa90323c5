#pragma once
// The rose tree (platform::Tree, Containers.hpp) as a type constructor: TreeBrand with its
// Functor, Applicative and Foldable instances. Every walk keeps its own stack, so trees of any
// depth are mapped and combined without recursion.
//
// `<*>` of rose trees: the root function applied to the root value, then the argument's
// children mapped with the root function, then each child of the function tree applied to the
// whole argument: Node f fs <*> t@(Node x xs) = Node (f x) (map (fmap f) xs ++ map (<*> t) fs).
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"

namespace platform {

struct TreeBrand {
  template <class A>
  using apply = Tree<A>;
};
template <class A>
struct Brand1Of<Tree<A>> {
  using type = TreeBrand;
};
template <class A>
struct ElementOf<Tree<A>> {
  using type = A;
};

namespace detail {
// The tree of the same shape as t whose labels are f of t's subtrees (f receives each subtree of
// t itself, in place): the walk under fmap and a comonad's extend.
template <class Fn, class A>
auto mapSubtrees(Fn&& f, const Tree<A>& t) {
  using B = std::decay_t<std::invoke_result_t<Fn&, const Tree<A>&>>;
  Tree<B> out(platform::invoke(f, t));
  std::vector<std::pair<const Tree<A>*, Tree<B>*>> work{{&t, &out}};
  while (!work.empty()) {
    auto [src, dst] = work.back();
    work.pop_back();
    dst->subForest.reserve(src->subForest.size());
    for (const Tree<A>& c : src->subForest) dst->subForest.push_back(Tree<B>(platform::invoke(f, c)));
    for (std::size_t i = 0; i < src->subForest.size(); ++i) work.push_back({&src->subForest[i], &dst->subForest[i]});
  }
  return out;
}
}  // namespace detail

template <>
struct FunctorInstance<TreeBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Tree<A>& t) {
    return platform::detail::mapSubtrees([&f](const Tree<A>& s) { return platform::invoke(f, s.rootLabel); }, t);
  }
};

template <>
struct ApplicativeInstance<TreeBrand> {
  template <class A>
  static Tree<std::decay_t<A>> pure(A&& x) {
    return Tree<std::decay_t<A>>(std::forward<A>(x));
  }
  template <class G, class A>
  static auto ap(const Tree<G>& fs, const Tree<A>& xs) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    Tree<B> out(platform::invoke(fs.rootLabel, xs.rootLabel));
    std::vector<std::pair<const Tree<G>*, Tree<B>*>> work{{&fs, &out}};
    while (!work.empty()) {
      auto [fn, dst] = work.back();
      work.pop_back();
      const G& g = fn->rootLabel;
      dst->subForest.reserve(xs.subForest.size() + fn->subForest.size());
      for (const Tree<A>& c : xs.subForest) dst->subForest.push_back(FunctorInstance<TreeBrand>::fmap(g, c));
      const std::size_t base = dst->subForest.size();
      for (const Tree<G>& c : fn->subForest) dst->subForest.push_back(Tree<B>(platform::invoke(c.rootLabel, xs.rootLabel)));
      for (std::size_t i = 0; i < fn->subForest.size(); ++i) work.push_back({&fn->subForest[i], &dst->subForest[base + i]});
    }
    return out;
  }
};

// Labels in pre-order.
template <>
struct FoldableInstance<TreeBrand> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Tree<A>& t) {
    std::vector<A> xs = t.flatten();
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) z = platform::invoke(f, *it, std::move(z));
    return z;
  }
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const Tree<A>& t) {
    for (const A& x : t.flatten()) z = platform::invoke(f, std::move(z), x);
    return z;
  }
  template <class A>
  static std::vector<A> toList(const Tree<A>& t) {
    return t.flatten();
  }
};

}  // namespace platform
