#pragma once
// The rose tree instances. Included by Data/Zipmesh/Internal.hpp.
//
// platform::Tree holds its children in a std::vector, so it is finite: it aligns, zips and
// unzips (every walk over an explicit stack), but it has no Repeat instance. LazyTree<A> is the
// rose tree whose children are a LazyList, produced on demand: it has every instance of the
// platform tree and Repeat too (the everywhere-filled tree, unboundedly deep and wide). Its
// forests are memoised, so a tree is shared and walked any number of times; lazyTree(t) and
// toTree(t) convert between the two (toTree walks the whole tree, so only a finite one).
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/These.hpp"
#include "Data/Zipmesh/Internal.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Functor/Tree.hpp"
#include "Platform/LazyList.hpp"

namespace data::zipmesh {

// ---- The platform tree -------------------------------------------------------------------------

using platform::Tree;
using platform::TreeBrand;

namespace detail {
// Walks two trees in step over an explicit stack, building out: at each pair of nodes,
// level(xs, ys, common, forest) fills the output node's forest from the two child lists; its
// first `common` children are then filled from the pairs of children at those positions.
template <class A, class B, class C, class Level>
void walkTreePairs(const Tree<A>& s, const Tree<B>& t, Tree<C>& out, const Level& level) {
  struct Work {
    const Tree<A>* x;
    const Tree<B>* y;
    Tree<C>* dst;
  };
  std::vector<Work> work{{&s, &t, &out}};
  while (!work.empty()) {
    const Work w = work.back();
    work.pop_back();
    const auto& xs = w.x->subForest;
    const auto& ys = w.y->subForest;
    const std::size_t common = std::min(xs.size(), ys.size());
    level(xs, ys, common, w.dst->subForest);
    for (std::size_t i = 0; i < common; ++i) work.push_back({&xs[i], &ys[i], &w.dst->subForest[i]});
  }
}
// f(These) at every node of either tree. Children are paired up in order; the surplus children
// of the longer forest are kept whole, every label tagged This (first tree) or That (second).
template <class Fn, class A, class B>
auto alignTreesWith(const Fn& f, const Tree<A>& s, const Tree<B>& t) {
  using T = These<A, B>;
  using C = std::decay_t<std::invoke_result_t<const Fn&, T>>;
  Tree<C> out(platform::invoke(f, T(These_<A, B>{s.rootLabel, t.rootLabel})));
  walkTreePairs(s, t, out, [&f](const auto& xs, const auto& ys, std::size_t common, std::vector<Tree<C>>& forest) {
    forest.reserve(std::max(xs.size(), ys.size()));
    for (std::size_t i = 0; i < common; ++i) forest.push_back(Tree<C>(platform::invoke(f, T(These_<A, B>{xs[i].rootLabel, ys[i].rootLabel}))));
    for (std::size_t i = common; i < xs.size(); ++i)
      forest.push_back(platform::fmap([&f](const A& a) { return platform::invoke(f, T(This<A>{a})); }, xs[i]));
    for (std::size_t i = common; i < ys.size(); ++i)
      forest.push_back(platform::fmap([&f](const B& b) { return platform::invoke(f, T(That<B>{b})); }, ys[i]));
  });
  return out;
}
// f(x, y) at every node both trees have; surplus children are dropped.
template <class Fn, class A, class B>
auto zipTreesWith(const Fn& f, const Tree<A>& s, const Tree<B>& t) {
  using C = std::decay_t<std::invoke_result_t<const Fn&, const A&, const B&>>;
  Tree<C> out(platform::invoke(f, s.rootLabel, t.rootLabel));
  walkTreePairs(s, t, out, [&f](const auto& xs, const auto& ys, std::size_t common, std::vector<Tree<C>>& forest) {
    forest.reserve(common);
    for (std::size_t i = 0; i < common; ++i) forest.push_back(Tree<C>(platform::invoke(f, xs[i].rootLabel, ys[i].rootLabel)));
  });
  return out;
}
}  // namespace detail

template <> struct ZipmeshInstance<TreeBrand> {
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& f, const Tree<A>& s, const Tree<B>& t) { return detail::alignTreesWith(f, s, t); }
};
template <> struct ZipInstance<TreeBrand> {
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& f, const Tree<A>& s, const Tree<B>& t) { return detail::zipTreesWith(f, s, t); }
};
template <> struct UnzipInstance<TreeBrand> {
  template <class T> static auto unzip(const Tree<T>& t) { return unzipDefault(t); }
};

// ---- The lazy rose tree ------------------------------------------------------------------------

// A label and a forest produced on demand.
template <class A>
struct LazyTree {
  A rootLabel;
  platform::LazyList<LazyTree> subForest;
};
struct LazyTreeBrand {
  template <class A> using apply = LazyTree<A>;
};

namespace detail {
template <class Fn> struct MapLazyTree {
  std::shared_ptr<const Fn> f;
  template <class A, class B = std::decay_t<std::invoke_result_t<const Fn&, const A&>>>
  LazyTree<B> operator()(const LazyTree<A>& t) const {
    return LazyTree<B>{platform::invoke(*f, t.rootLabel), t.subForest.map(*this)};
  }
};
}  // namespace detail

// f applied to every label, each forest mapped as it is forced.
template <class Fn, class A>
auto mapLazyTree(Fn f, const LazyTree<A>& t) {
  return detail::MapLazyTree<Fn>{std::make_shared<const Fn>(std::move(f))}(t);
}

namespace detail {
template <class A> struct FromTree {
  std::shared_ptr<const Tree<A>> keep;  // the source's storage, shared by every node
  LazyTree<A> operator()(const Tree<A>* t) const {
    using L = platform::LazyList<LazyTree<A>>;
    FromTree self = *this;
    auto forest = L::unfold(std::size_t{0}, [self, t](std::size_t i) -> std::optional<std::pair<LazyTree<A>, std::size_t>> {
      if (i >= t->subForest.size()) return std::nullopt;
      return std::pair{self(&t->subForest[i]), i + 1};
    });
    return LazyTree<A>{t->rootLabel, std::move(forest)};
  }
};
}  // namespace detail

// The tree t as a LazyTree; its nodes are made as they are forced.
template <class A>
LazyTree<A> lazyTree(Tree<A> t) {
  auto keep = std::make_shared<const Tree<A>>(std::move(t));
  const Tree<A>* root = keep.get();
  return detail::FromTree<A>{std::move(keep)}(root);
}

// The whole of a finite lazy tree as a platform tree (walked over an explicit stack).
template <class A>
Tree<A> toTree(const LazyTree<A>& t) {
  Tree<A> out(t.rootLabel);
  std::vector<std::pair<const LazyTree<A>*, Tree<A>*>> work{{&t, &out}};
  while (!work.empty()) {
    auto [src, dst] = work.back();
    work.pop_back();
    for (const LazyTree<A>& c : src->subForest) dst->subForest.push_back(Tree<A>(c.rootLabel));
    std::size_t i = 0;
    for (const LazyTree<A>& c : src->subForest) work.push_back({&c, &dst->subForest[i++]});
  }
  return out;
}

namespace detail {
template <class A, class B> struct AlignLazyTrees {
  using T = These<A, B>;
  LazyTree<T> operator()(const LazyTree<A>& s, const LazyTree<B>& t) const {
    auto forest = alignLists(s.subForest, t.subForest).map([](const These<LazyTree<A>, LazyTree<B>>& c) -> LazyTree<T> {
      if (auto p = c.thisPtr()) return mapLazyTree([](const A& a) { return T(This<A>{a}); }, p->here);
      if (auto p = c.thatPtr()) return mapLazyTree([](const B& b) { return T(That<B>{b}); }, p->there);
      return AlignLazyTrees{}(c.thesePtr()->here, c.thesePtr()->there);
    });
    return LazyTree<T>{T(These_<A, B>{s.rootLabel, t.rootLabel}), std::move(forest)};
  }
};
template <class Fn> struct ZipLazyTrees {
  std::shared_ptr<const Fn> f;
  template <class A, class B, class C = std::decay_t<std::invoke_result_t<const Fn&, const A&, const B&>>>
  LazyTree<C> operator()(const LazyTree<A>& s, const LazyTree<B>& t) const {
    return LazyTree<C>{platform::invoke(*f, s.rootLabel, t.rootLabel), s.subForest.zipWith(*this, t.subForest)};
  }
};
template <class A> struct RepeatLazyTree {
  std::shared_ptr<const A> x;
  LazyTree<A> operator()() const {
    RepeatLazyTree self = *this;
    return LazyTree<A>{*x, platform::LazyList<LazyTree<A>>::generate([self]() -> std::optional<LazyTree<A>> { return self(); })};
  }
};
template <class Fn> struct UnzipLazyTree {
  std::shared_ptr<const Fn> f;
  template <class C, class P = std::decay_t<std::invoke_result_t<const Fn&, const C&>>>
  std::pair<LazyTree<std::decay_t<typename P::first_type>>, LazyTree<std::decay_t<typename P::second_type>>> operator()(
      const LazyTree<C>& t) const {
    using A = std::decay_t<typename P::first_type>;
    using B = std::decay_t<typename P::second_type>;
    using Both = std::pair<LazyTree<A>, LazyTree<B>>;
    P p = platform::invoke(*f, t.rootLabel);
    // One unzip per child, shared by both sides.
    auto kids = t.subForest.map(*this);
    return Both{LazyTree<A>{std::move(p.first), kids.map([](const Both& c) { return c.first; })},
                LazyTree<B>{std::move(p.second), kids.map([](const Both& c) { return c.second; })}};
  }
};
}  // namespace detail

template <> struct ZipmeshInstance<LazyTreeBrand> {
  template <class A, class B>
  static LazyTree<These<A, B>> align(const LazyTree<A>& s, const LazyTree<B>& t) { return detail::AlignLazyTrees<A, B>{}(s, t); }
};
template <> struct ZipInstance<LazyTreeBrand> {
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& f, const LazyTree<A>& s, const LazyTree<B>& t) {
    return detail::ZipLazyTrees<Fn>{std::make_shared<const Fn>(f)}(s, t);
  }
};
template <> struct RepeatInstance<LazyTreeBrand> {
  // x at every node; every node has unboundedly many children, made as they are forced.
  template <class A> static LazyTree<A> repeat(const A& x) { return detail::RepeatLazyTree<A>{std::make_shared<const A>(x)}(); }
};
template <> struct UnzipInstance<LazyTreeBrand> {
  template <class Fn, class C>
  static auto unzipWith(const Fn& f, const LazyTree<C>& t) { return detail::UnzipLazyTree<Fn>{std::make_shared<const Fn>(f)}(t); }
};

}  // namespace data::zipmesh

template <class A> struct platform::Brand1Of<data::zipmesh::LazyTree<A>> {
  using type = data::zipmesh::LazyTreeBrand;
};
template <> struct platform::FunctorInstance<data::zipmesh::LazyTreeBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const data::zipmesh::LazyTree<A>& t) { return data::zipmesh::mapLazyTree(std::decay_t<Fn>(f), t); }
};
