/*
 * Makes the ordered containers usable by the generic map, fold and traverse functions. Most
 * traversals share one path: the elements, or pointers to them, are laid out in a vector or
 * NonEmpty, that type's own instance runs the effects, and an fmap over the outcome rebuilds the
 * container from the results. Rebuilding relies on position, so the results must come back in the
 * order in which the elements were listed. What the results don't carry, such as a tree's shape, a
 * map's keys or an array's bounds, is captured by the rebuilding lambda.
 */
#pragma once
// The ordered containers as functors: brands SeqBrand, MapBrand<K> (IntMap is Map<Int, V>, so
// MapBrand<Int>) and ArrayBrand<I>, with their Functor, Foldable and Traversable instances,
// SetBrand (ordered storage: no Functor, only classes that need no map over the elements), and
// the Traversable, Foldable1 and Traversable1 instances of Tree (whose brand, Functor and
// Foldable are in Functor/Tree.hpp). Tree walks are pre-order loops over an explicit stack, so
// a tree of any depth is traversed without nested calls.
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Functor/Tree.hpp"
#include "Platform/Traversable.hpp"

namespace platform {

struct SeqBrand { template <class A> using apply = Seq<A>; };
// The key type is fixed in the brand, so only the value type varies under apply.
template <class K> struct MapBrand { template <class A> using apply = Map<K, A>; };
template <class I> struct ArrayBrand { template <class A> using apply = Array<I, A>; };
struct SetBrand { template <class A> using apply = Set<A>; };
// Leads from a container's type back to its brand, so that a function given only the value can
// find the instance to use.
template <class A> struct Brand1Of<Seq<A>> { using type = SeqBrand; };
template <class K, class A> struct Brand1Of<Map<K, A>> { using type = MapBrand<K>; };
template <class I, class A> struct Brand1Of<Array<I, A>> { using type = ArrayBrand<I>; };
// The element of a map is its value alone, not the key and value pair that iteration yields.
template <class K, class A> struct ElementOf<Map<K, A>> { using type = A; };
template <class I, class A> struct ElementOf<Array<I, A>> { using type = A; };

namespace detail {
// The labels of a tree in pre-order.
template <class A>
std::vector<const A*> treeLabels(const Tree<A>& t) {
  // The pointers refer to labels inside t, so they are valid only while t is alive and unchanged.
  // The list is never empty, since the root is always in it.
  std::vector<const A*> out;
  std::vector<const Tree<A>*> work{&t};
  while (!work.empty()) {
    const Tree<A>* n = work.back();
    work.pop_back();
    out.push_back(&n->rootLabel);
    // Children go on in reverse so that the first one is popped next. For 1 with children 2 and 3,
    // where 2 has child 4, the stack yields 1, 2, 4, 3.
    for (auto it = n->subForest.rbegin(); it != n->subForest.rend(); ++it) work.push_back(&*it);
  }
  return out;
}
// A tree of t's shape whose labels, in pre-order, are next() called once per node.
template <class B, class A, class Next>
Tree<B> treeOfShape(const Tree<A>& t, Next&& next) {
  // A one-element vector stands in as the root's parent, so the root is appended by the same code
  // as every other node.
  std::vector<Tree<B>> root;
  root.reserve(1);
  // Each entry pairs a source node with the vector that receives its copy.
  std::vector<std::pair<const Tree<A>*, std::vector<Tree<B>>*>> work{{&t, &root}};
  while (!work.empty()) {
    auto [src, into] = work.back();
    work.pop_back();
    into->push_back(Tree<B>(next()));
    Tree<B>& d = into->back();
    // The child count is known, so reserving it keeps finished subtrees from being relocated as
    // siblings are appended. The pointers held in work stay valid because a node's whole subtree
    // is built before its next sibling joins the same vector.
    d.subForest.reserve(src->subForest.size());
    for (auto it = src->subForest.rbegin(); it != src->subForest.rend(); ++it) work.push_back({&*it, &d.subForest});
  }
  return std::move(root.front());
}
}  // namespace detail

// ---- Seq ------------------------------------------------------------------------------------
template <> struct FunctorInstance<SeqBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Seq<A>& xs) {
    // The index that mapWithIndex supplies is ignored.
    return xs.mapWithIndex([&f](std::int64_t, const A& x) { return platform::invoke(f, x); });
  }
};
template <> struct FoldableInstance<SeqBrand> : detail::SequenceFoldable<detail::VectorView> {
  template <class A> static std::vector<A> toList(const Seq<A>& xs) { return std::vector<A>(xs.begin(), xs.end()); }
};
template <> struct TraversableInstance<SeqBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Seq<A>& xs) {
    using B = detail::TraverseElem<Fn, A>;
    // Goes through a vector copy of the sequence; the Seq is rebuilt inside the effect.
    return fmap([](const std::vector<B>& v) { return Seq<B>::fromList(v); },
                TraversableInstance<VectorBrand>::traverse(std::forward<Fn>(f), FoldableInstance<SeqBrand>::toList(xs)));
  }
};

// ---- Tree -----------------------------------------------------------------------------------
// The labels traversed in pre-order, the results put back in the tree's shape.
template <> struct TraversableInstance<TreeBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Tree<A>& t) {
    using B = detail::TraverseElem<Fn, A>;
    auto labels = detail::treeLabels(t);
    // Traverses pointers, so the labels themselves are not copied into the list.
    auto vs = TraversableInstance<VectorBrand>::traverse([&f](const A* x) { return platform::invoke(f, *x); }, labels);
    // The tree is captured by value, so the lambda owns the shape it rebuilds from, however late
    // or often the effect calls it.
    return fmap([t](const std::vector<B>& v) {
      // The counter is local to each call, so every result vector is read from its start.
      // treeOfShape asks for labels in the same pre-order as treeLabels listed them, so v[i] lands
      // on the node it came from.
      std::size_t i = 0;
      return detail::treeOfShape<B>(t, [&] { return v[i++]; });
    }, vs);
  }
};
template <> struct Foldable1Instance<TreeBrand> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const Tree<A>& t) {
    auto xs = detail::treeLabels(t);
    // The root's label seeds the accumulator, so no identity element is needed. Labels a, b, c
    // combine as (f(a) <> f(b)) <> f(c), with <> standing for sappend.
    auto acc = platform::invoke(f, *xs.front());
    for (std::size_t i = 1; i < xs.size(); ++i) acc = sappend(std::move(acc), platform::invoke(f, *xs[i]));
    return acc;
  }
};
template <> struct Traversable1Instance<TreeBrand> {
  template <class Fn, class A>
  static auto traverse1(Fn&& f, const Tree<A>& t) {
    using B = detail::TraverseElem<Fn, A>;
    auto labels = detail::treeLabels(t);
    // The root's label becomes the head and the remaining labels the tail, which is empty for a
    // single node.
    NonEmpty<const A*> ne{labels.front(), std::vector<const A*>(labels.begin() + 1, labels.end())};
    auto vs = Traversable1Instance<NonEmptyBrand>::traverse1([&f](const A* x) { return platform::invoke(f, *x); }, ne);
    return fmap([t](const NonEmpty<B>& v) {
      std::size_t i = 0;
      return detail::treeOfShape<B>(t, [&] { return v[i++]; });
    }, vs);
  }
};

// ---- Map ------------------------------------------------------------------------------------
template <class K> struct FunctorInstance<MapBrand<K>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Map<K, A>& m) {
    Map<K, detail::ResultOf<Fn, A>> out;
    // Keys are carried over unchanged, so the result has exactly the entries of m.
    for (const auto& [k, v] : m) out.insert(k, platform::invoke(f, v));
    return out;
  }
};
namespace detail {
// Copies the values out in the map's iteration order and drops the keys.
struct MapValuesView {
  template <class K, class A> static std::vector<A> view(const Map<K, A>& m) {
    std::vector<A> out;
    out.reserve(m.size());
    for (const auto& kv : m) out.push_back(kv.second);
    return out;
  }
};
}  // namespace detail
template <class K> struct FoldableInstance<MapBrand<K>> {
  template <class Fn, class B, class A> static B foldr(Fn&& f, B z, const Map<K, A>& m) {
    // Pointers are gathered first so that the entries can be visited backwards without copying
    // values. Values 1, 2 in iteration order give f(1, f(2, z)), and an empty map returns z as it
    // came.
    std::vector<const A*> xs;
    for (const auto& kv : m) xs.push_back(&kv.second);
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) z = platform::invoke(f, **it, std::move(z));
    return z;
  }
  template <class Fn, class B, class A> static B foldl(Fn&& f, B z, const Map<K, A>& m) {
    for (const auto& kv : m) z = platform::invoke(f, std::move(z), kv.second);
    return z;
  }
  template <class A> static std::vector<A> toList(const Map<K, A>& m) { return detail::MapValuesView::view(m); }
};
template <class K> struct TraversableInstance<MapBrand<K>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Map<K, A>& m) {
    using B = detail::TraverseElem<Fn, A>;
    std::vector<const std::pair<const K, A>*> kvs;
    for (const auto& kv : m) kvs.push_back(&kv);
    // f sees the value only; the entry pointer is what keeps each result linked to its key.
    auto vs = TraversableInstance<VectorBrand>::traverse([&f](const std::pair<const K, A>* kv) { return platform::invoke(f, kv->second); }, kvs);
    return fmap([kvs](const std::vector<B>& v) {
      Map<K, B> out;
      // Result i belongs to entry i of kvs, so it goes back under that entry's key.
      for (std::size_t i = 0; i < v.size(); ++i) out.insert(kvs[i]->first, v[i]);
      return out;
    }, vs);
  }
};

// ---- Array ----------------------------------------------------------------------------------
template <class I> struct FunctorInstance<ArrayBrand<I>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Array<I, A>& a) {
    // Mapping keeps the number of elements, so the old bounds still fit the new array.
    return Array<I, detail::ResultOf<Fn, A>>(a.bounds(), FunctorInstance<VectorBrand>::fmap(std::forward<Fn>(f), a.elems()));
  }
};
namespace detail {
// Hands the folds a reference to the array's own element vector, so nothing is copied.
struct ArrayView {
  template <class I, class A> static const std::vector<A>& view(const Array<I, A>& a) { return a.elems(); }
};
}  // namespace detail
template <class I> struct FoldableInstance<ArrayBrand<I>> : detail::SequenceFoldable<detail::ArrayView> {
  template <class A> static std::vector<A> toList(const Array<I, A>& a) { return a.elems(); }
};
template <class I> struct TraversableInstance<ArrayBrand<I>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Array<I, A>& a) {
    using B = detail::TraverseElem<Fn, A>;
    // The bounds are copied into the lambda, and each result vector, holding one result for each
    // element, is moved into a new array with them.
    return fmap([bounds = a.bounds()](std::vector<B> v) { return Array<I, B>(bounds, std::move(v)); },
                TraversableInstance<VectorBrand>::traverse(std::forward<Fn>(f), a.elems()));
  }
};

}  // namespace platform
