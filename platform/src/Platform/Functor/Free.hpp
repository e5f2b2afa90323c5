#pragma once
// The free monad Free<F, A> (a `Pure` leaf holding an A, or a `Free` node holding an F of
// subterms) and the cofree comonad Cofree<F, A> (a value `:<` an F of subtrees), over any
// functor brand F, with their Functor, Foldable and Traversable instances (Cofree also
// Foldable1 and Traversable1). Both are immutable and share their subterms; the instances,
// equality and destruction run in loops over explicit stacks, so a structure of any depth
// never becomes stack depth.
//
// Usage:
//   using T = platform::Free<platform::VectorBrand, int>;
//   T t = T::Free_({T::Pure(1), T::Pure(2)});
//   using C = platform::Cofree<platform::VectorBrand, int>;
//   C c(1, {C(2, {})});                          // 1 :< [2 :< []]
#include <algorithm>
#include <cstddef>
#include <new>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Traversable.hpp"

namespace platform {

namespace detail {
// A node whose deletion may release further nodes: those are deleted by the outermost
// deletion's loop (per thread), so the depth of a structure never becomes stack depth.
// The waiting nodes are linked through the nodes themselves, so deletion never allocates.
struct DeferredNode {
  virtual ~DeferredNode() = default;
  DeferredNode* nextPending = nullptr;
};
void deleteDeferred(DeferredNode* p) noexcept;
template <class N, class... Args>
std::shared_ptr<const N> makeDeferred(Args&&... args) {
  return std::shared_ptr<const N>(new N{std::forward<Args>(args)...},
                                  [](const N* n) { deleteDeferred(const_cast<N*>(n)); });
}
}  // namespace detail

template <class F> struct FreeBrand;
template <class F> struct CofreeBrand;

template <class F, class A>
class Free {
 public:
  using Brand1 = FreeBrand<F>;
  using value_type = A;
  using Layer = Apply<F, Free>;

  // `Pure`
  static Free Pure(A a) { return Free(detail::makeDeferred<Node>(std::variant<A, Layer>(std::in_place_index<0>, std::move(a)))); }
  // `Free`
  static Free Free_(Layer fs) { return Free(detail::makeDeferred<Node>(std::variant<A, Layer>(std::in_place_index<1>, std::move(fs)))); }
  static Free Wrap(Layer fs) { return Free_(std::move(fs)); }

  bool isPure() const noexcept { return p_->v.index() == 0; }
  const A& pureValue() const { return std::get<0>(p_->v); }
  const Layer& layer() const { return std::get<1>(p_->v); }
  // The node's identity (shared subterms are one node).
  const void* identity() const noexcept { return p_.get(); }

 private:
  struct Node : detail::DeferredNode {
    explicit Node(std::variant<A, Layer> x) : v(std::move(x)) {}
    std::variant<A, Layer> v;
  };
  explicit Free(std::shared_ptr<const Node> p) : p_(std::move(p)) {}
  std::shared_ptr<const Node> p_;
};

template <class F>
struct FreeBrand {
  template <class A>
  using apply = Free<F, A>;
};

template <class F, class A>
class Cofree {
 public:
  using Brand1 = CofreeBrand<F>;
  using value_type = A;
  using Layer = Apply<F, Cofree>;

  // a :< as
  Cofree(A a, Layer as) : p_(detail::makeDeferred<Node>(std::move(a), std::move(as))) {}
  // `extract`: the node's value; `unwrap`: its subtrees.
  const A& extract() const noexcept { return p_->head; }
  const Layer& unwrap() const noexcept { return p_->tail; }
  const void* identity() const noexcept { return p_.get(); }

 private:
  struct Node : detail::DeferredNode {
    Node(A a, Layer as) : head(std::move(a)), tail(std::move(as)) {}
    A head;
    Layer tail;
  };
  std::shared_ptr<const Node> p_;
};
// `:<`
template <class F, class A>
Cofree<F, A> makeCofree(A a, Apply<F, Cofree<F, A>> as) {
  return Cofree<F, A>(std::move(a), std::move(as));
}

template <class F>
struct CofreeBrand {
  template <class A>
  using apply = Cofree<F, A>;
};

// ---- Walks of any depth --------------------------------------------------------------------
namespace detail {
// The blocks of a walk's stack, untyped (Free.cpp): elements never move once pushed, as in a
// deque, so a walk as deep as the structure grows by blocks; WalkStack<T> constructs and
// destroys the elements.
class WalkBlocks {
 public:
  explicit WalkBlocks(std::size_t elemSize) noexcept;
  WalkBlocks(WalkBlocks&& o) noexcept;
  WalkBlocks(const WalkBlocks&) = delete;
  WalkBlocks& operator=(const WalkBlocks&) = delete;
  ~WalkBlocks();
  void* slot(std::size_t i) const noexcept { return blocks_[i / perBlock_] + (i % perBlock_) * elemSize_; }
  // The slot of element i, allocating its block when i is the first of a new one.
  void* reserveSlot(std::size_t i);
  // Frees every block (the elements are destroyed already).
  void release() noexcept;

 private:
  std::size_t elemSize_, perBlock_;
  std::vector<char*> blocks_;
};
template <class T>
class WalkStack {
  static_assert(alignof(T) <= alignof(std::max_align_t));

 public:
  WalkStack() noexcept : b_(sizeof(T)) {}
  WalkStack(WalkStack&& o) noexcept : b_(std::move(o.b_)), n_(std::exchange(o.n_, 0)) {}
  WalkStack(const WalkStack&) = delete;
  WalkStack& operator=(const WalkStack&) = delete;
  ~WalkStack() { truncate(0); }
  std::size_t size() const noexcept { return n_; }
  bool empty() const noexcept { return n_ == 0; }
  T& operator[](std::size_t i) noexcept { return *std::launder(static_cast<T*>(b_.slot(i))); }
  const T& operator[](std::size_t i) const noexcept { return *std::launder(static_cast<const T*>(b_.slot(i))); }
  T& back() noexcept { return (*this)[n_ - 1]; }
  void push_back(const T& x) {
    ::new (b_.reserveSlot(n_)) T(x);
    ++n_;
  }
  void push_back(T&& x) {
    ::new (b_.reserveSlot(n_)) T(std::move(x));
    ++n_;
  }
  void pop_back() noexcept {
    (*this)[n_ - 1].~T();
    --n_;
  }
  // Destroys the elements from m on, first to last.
  void truncate(std::size_t m) noexcept {
    for (std::size_t i = m; i < n_; ++i) (*this)[i].~T();
    n_ = std::min(n_, m);
  }
  // Reverses the elements from m on.
  void reverseFrom(std::size_t m) noexcept {
    for (std::size_t i = m, j = n_; i + 1 < j; ++i, --j) std::swap((*this)[i], (*this)[j - 1]);
  }
  // Destroys every element and frees the blocks.
  void clear() noexcept {
    truncate(0);
    b_.release();
  }

 private:
  WalkBlocks b_;
  std::size_t n_ = 0;
};

// Pushes each subterm of a layer, in F's order: by F's elements, or (ByMap, for the maps, and
// where F is not Foldable) by a map that only notes its argument, so that an F that applies
// its function later lists none and forces nothing.
template <class F, bool ByMap = false, class N, class Push>
void listLayer(const Apply<F, N>& layer, Push&& push) {
  if constexpr (Foldable<F> && !ByMap) {
    (void)platform::foldl([&push](Unit u, const N& c) { push(c); return u; }, Unit{}, layer);
  } else {
    (void)platform::fmap([&push](const N& c) { push(c); return Unit{}; }, layer);
  }
}

// One depth-first walk over a Free or Cofree structure with an explicit stack of frames, no
// step nested in another. Entering a node computes its own value V (`visit`, in pre-order)
// and lists its subterms; once its subterms are done, the node is rebuilt into its result R
// (`build`, in post-order) by one of F's operations, whose function hands each subterm to
// `take` and receives the result the walk made for it. A subterm that is not the one the walk
// listed at that place (an F that applies its function later, or visits its subterms in
// another order) gets nothing from `take`, and its caller computes it afresh from `h`. Once a
// subterm's result makes `stops` true (a failure that absorbs every later effect), the walk
// enters none of its later siblings: F's operation asks for none of them. A node whose own
// value makes `stops` true is entered without its subterms.
template <class N, class V, class R, class H>
struct LayerWalk {
  explicit LayerWalk(const H& fn) : h(fn) {}
  H h;

  template <class Visit, class List, class Build, class Stops>
  R run(const N& root, Visit&& visit, List&& list, Build&& build, Stops&& stops) {
    kids.push_back(root);
    enter(0, visit, list, stops);
    for (;;) {
      Frame& fr = frames.back();
      if (fr.next < fr.end) {
        enter(fr.next++, visit, list, stops);
        continue;
      }
      const N& node = kids[fr.self];
      building = ++builds;
      taken = 0;
      base = done.size() - (fr.next - fr.first);  // the results of the subterms entered
      R r = build(node, std::move(fr.own), building);
      building = 0;
      const void* id = node.identity();
      kids.truncate(fr.first);
      done.truncate(base);
      frames.pop_back();
      if (frames.empty()) {
        // Only h stays, for the subterms an F that applies its function later computes.
        frames.clear();
        kids.clear();
        done.clear();
        return r;
      }
      if (stops(r)) frames.back().end = frames.back().next;
      done.push_back(Done{std::move(r), id});
    }
  }
  // The result of the next subterm of the node being rebuilt (build number `token`), when c is
  // the subterm the walk listed at that place; else nothing.
  std::optional<R> take(std::size_t token, const N& c) {
    if (token != building) return std::nullopt;
    const std::size_t j = base + taken++;
    if (j >= done.size() || !done[j].result || done[j].id != c.identity()) return std::nullopt;
    std::optional<R> r = std::move(done[j].result);
    done[j].result.reset();
    return r;
  }

 private:
  // A node entered: kids[self] is the node, kids[first, end) its subterms, those before next
  // entered.
  struct Frame {
    std::optional<V> own;
    std::size_t self, first, next, end;
  };
  struct Done {
    std::optional<R> result;
    const void* id;
  };
  // A node whose own value makes `stops` true lists no subterms: nothing after it is entered.
  template <class Visit, class List, class Stops>
  void enter(std::size_t self, Visit& visit, List& list, Stops& stops) {
    std::optional<V> own = visit(kids[self]);
    const std::size_t first = kids.size();
    if (!(own && stops(*own))) list(kids[self], [this](const N& c) { kids.push_back(c); });
    frames.push_back(Frame{std::move(own), self, first, first, kids.size()});
  }
  // A walk as deep as the structure grows by blocks, never moving what it holds.
  WalkStack<Frame> frames;
  WalkStack<N> kids;  // the nodes entered and the subterms they list, a frame's above its parent's
  WalkStack<Done> done;  // the results of the finished subterms of the frames
  std::size_t building = 0, builds = 0, base = 0, taken = 0;
};

template <class N, class V, class R, class H>
auto makeLayerWalk(const H& h) {
  return std::make_shared<LayerWalk<N, V, R, std::decay_t<H>>>(h);
}
inline constexpr auto neverStops = [](const auto&) { return false; };
inline constexpr auto absorbs = [](const auto& r) { return shortCircuits(r); };

// The nodes of a structure in pre-order, from an explicit stack (each kept alive, so that the
// values a fold hands out stay valid even where F makes its subterms afresh).
template <class F, class N, class Layer>
WalkStack<N> preorder(const N& t, Layer&& layer) {
  WalkStack<N> out;
  WalkStack<N> todo;
  todo.push_back(t);
  while (!todo.empty()) {
    out.push_back(std::move(todo.back()));
    todo.pop_back();
    const std::size_t from = todo.size();
    if (const auto* l = layer(out.back())) listLayer<F>(*l, [&todo](const N& c) { todo.push_back(c); });
    todo.reverseFrom(from);
  }
  return out;
}

// Equality of two structures of any depth: a loop over the pairs still to compare. `level`
// compares one node of each; while it runs, a comparison of two subterms (of the same type)
// only notes the pair and answers yes, and the loop compares the pair later, in the order
// `level` met them.
template <class N> inline thread_local std::vector<std::pair<N, N>>* pendingPairs = nullptr;
template <class N, class Level>
bool deepEqual(const N& a, const N& b, const Level& level) {
  auto*& pending = pendingPairs<N>;
  if (pending) {
    pending->emplace_back(a, b);
    return true;
  }
  std::vector<std::pair<N, N>> work{{a, b}};
  struct Restore {
    std::vector<std::pair<N, N>>*& p;
    ~Restore() { p = nullptr; }
  };
  while (!work.empty()) {
    auto [x, y] = std::move(work.back());
    work.pop_back();
    if (x.identity() == y.identity()) continue;
    const std::size_t from = work.size();
    bool same = false;
    {
      pending = &work;
      Restore r{pending};
      same = level(x, y);
    }
    if (!same) return false;
    std::reverse(work.begin() + static_cast<std::ptrdiff_t>(from), work.end());
  }
  return true;
}
}  // namespace detail

template <class F, class A>
bool operator==(const Free<F, A>& a, const Free<F, A>& b) {
  return detail::deepEqual(a, b, [](const Free<F, A>& x, const Free<F, A>& y) {
    if (x.isPure() != y.isPure()) return false;
    return x.isPure() ? x.pureValue() == y.pureValue() : x.layer() == y.layer();
  });
}
template <class F, class A>
bool operator==(const Cofree<F, A>& a, const Cofree<F, A>& b) {
  return detail::deepEqual(a, b, [](const Cofree<F, A>& x, const Cofree<F, A>& y) {
    return x.extract() == y.extract() && x.unwrap() == y.unwrap();
  });
}

// ---- Instances (each a loop over the structure, one layer of F at a time) --------------------
template <Functor F> struct FunctorInstance<FreeBrand<F>> {
  template <class Fn, class A>
  static auto fmap(const Fn& f, const Free<F, A>& t) -> Free<F, detail::ResultOf<Fn, A>> {
    using T = Free<F, A>;
    using B = detail::ResultOf<Fn, A>;
    using R = Free<F, B>;
    auto w = detail::makeLayerWalk<T, B, R>(f);
    return w->run(t, [&w](const T& n) { return n.isPure() ? std::optional<B>(platform::invoke(w->h, n.pureValue())) : std::nullopt; },
                  [](const T& n, auto push) { if (!n.isPure()) detail::listLayer<F, true>(n.layer(), push); },
                  [&w](const T& n, std::optional<B> own, std::size_t token) {
                    if (n.isPure()) return R::Pure(std::move(*own));
                    return R::Free_(platform::fmap([w, token](const T& c) -> R {
                      if (auto r = w->take(token, c)) return std::move(*r);
                      return fmap(w->h, c);
                    }, n.layer()));
                  }, detail::neverStops);
  }
};
// The Pure leaves in pre-order, f applied from the last.
template <Foldable F> struct FoldableInstance<FreeBrand<F>> {
  template <class Fn, class B, class A>
  static B foldr(const Fn& f, B z, const Free<F, A>& t) {
    const auto nodes = detail::preorder<F>(t, [](const Free<F, A>& n) { return n.isPure() ? nullptr : &n.layer(); });
    for (std::size_t i = nodes.size(); i-- > 0;)
      if (nodes[i].isPure()) z = B(platform::invoke(f, nodes[i].pureValue(), std::move(z)));
    return z;
  }
};
namespace detail {
// traverse (NonEmpty false) or traverse1 of a Free: f on the leaves in pre-order, each layer's
// effects combined by F's traversal of its subterms' results.
template <bool NonEmpty, class F, class Fn, class A>
auto traverseFree(const Fn& f, const Free<F, A>& t) -> Apply<TraverseBrand<Fn, A>, Free<F, TraverseElem<Fn, A>>> {
  using T = Free<F, A>;
  using V = ResultOf<Fn, A>;
  using R = Free<F, TraverseElem<Fn, A>>;
  using Out = Apply<TraverseBrand<Fn, A>, R>;
  auto w = makeLayerWalk<T, V, Out>(f);
  return w->run(t, [&w](const T& n) { return n.isPure() ? std::optional<V>(platform::invoke(w->h, n.pureValue())) : std::nullopt; },
                [](const T& n, auto push) { if (!n.isPure()) listLayer<F>(n.layer(), push); },
                [&w](const T& n, std::optional<V> own, std::size_t token) -> Out {
                  if (n.isPure()) return Out(platform::fmap([](auto b) { return R::Pure(std::move(b)); }, std::move(*own)));
                  auto child = [w, token](const T& c) -> Out {
                    if (auto r = w->take(token, c)) return std::move(*r);
                    return traverseFree<NonEmpty>(w->h, c);
                  };
                  auto wrap = [](auto l) { return R::Free_(std::move(l)); };
                  if constexpr (NonEmpty) return Out(platform::fmap(wrap, platform::traverse1(child, n.layer())));
                  else return Out(platform::fmap(wrap, platform::traverse(child, n.layer())));
                }, absorbs);
}
}  // namespace detail
template <Traversable F> struct TraversableInstance<FreeBrand<F>> {
  template <class Fn, class A>
  static auto traverse(const Fn& f, const Free<F, A>& t) { return detail::traverseFree<false>(f, t); }
};

template <Foldable1 F> struct Foldable1Instance<FreeBrand<F>> {
  template <class Fn, class A>
  static auto foldMap1(const Fn& f, const Free<F, A>& t) -> std::decay_t<std::invoke_result_t<const Fn&, const A&>> {
    using T = Free<F, A>;
    using M = std::decay_t<std::invoke_result_t<const Fn&, const A&>>;
    auto w = detail::makeLayerWalk<T, M, M>(f);
    return w->run(t, [&w](const T& n) { return n.isPure() ? std::optional<M>(platform::invoke(w->h, n.pureValue())) : std::nullopt; },
                  [](const T& n, auto push) { if (!n.isPure()) detail::listLayer<F>(n.layer(), push); },
                  [&w](const T& n, std::optional<M> own, std::size_t token) -> M {
                    if (n.isPure()) return std::move(*own);
                    return platform::foldMap1([w, token](const T& c) -> M {
                      if (auto r = w->take(token, c)) return std::move(*r);
                      return foldMap1(w->h, c);
                    }, n.layer());
                  }, detail::neverStops);
  }
};
template <Traversable1 F> struct Traversable1Instance<FreeBrand<F>> {
  template <class Fn, class A>
  static auto traverse1(const Fn& f, const Free<F, A>& t) { return detail::traverseFree<true>(f, t); }
};

template <Functor F> struct FunctorInstance<CofreeBrand<F>> {
  template <class Fn, class A>
  static auto fmap(const Fn& f, const Cofree<F, A>& t) -> Cofree<F, detail::ResultOf<Fn, A>> {
    using T = Cofree<F, A>;
    using B = detail::ResultOf<Fn, A>;
    using R = Cofree<F, B>;
    auto w = detail::makeLayerWalk<T, B, R>(f);
    return w->run(t, [&w](const T& n) { return std::optional<B>(platform::invoke(w->h, n.extract())); },
                  [](const T& n, auto push) { detail::listLayer<F, true>(n.unwrap(), push); },
                  [&w](const T& n, std::optional<B> own, std::size_t token) {
                    return R(std::move(*own), platform::fmap([w, token](const T& c) -> R {
                      if (auto r = w->take(token, c)) return std::move(*r);
                      return fmap(w->h, c);
                    }, n.unwrap()));
                  }, detail::neverStops);
  }
};
// Every node in pre-order, f applied from the last.
template <Foldable F> struct FoldableInstance<CofreeBrand<F>> {
  template <class Fn, class B, class A>
  static B foldr(const Fn& f, B z, const Cofree<F, A>& t) {
    const auto nodes = detail::preorder<F>(t, [](const Cofree<F, A>& n) { return &n.unwrap(); });
    for (std::size_t i = nodes.size(); i-- > 0;) z = B(platform::invoke(f, nodes[i].extract(), std::move(z)));
    return z;
  }
};
namespace detail {
// traverse or traverse1 of a Cofree: each node's effect before its subtrees'.
template <bool NonEmpty, class F, class Fn, class A>
auto traverseCofree(const Fn& f, const Cofree<F, A>& t) -> Apply<TraverseBrand<Fn, A>, Cofree<F, TraverseElem<Fn, A>>> {
  using T = Cofree<F, A>;
  using B = TraverseElem<Fn, A>;
  using V = ResultOf<Fn, A>;
  using R = Cofree<F, B>;
  using Out = Apply<TraverseBrand<Fn, A>, R>;
  auto w = makeLayerWalk<T, V, Out>(f);
  return w->run(t, [&w](const T& n) { return std::optional<V>(platform::invoke(w->h, n.extract())); },
                [](const T& n, auto push) { listLayer<F>(n.unwrap(), push); },
                [&w](const T& n, std::optional<V> own, std::size_t token) -> Out {
                  // A failing value absorbs its subtrees' effects, which are never asked for; it
                  // holds no value, so the node is never built.
                  if (shortCircuits(*own))
                    return Out(platform::fmap([](const B&) -> R { throw std::logic_error("traverse: a failure holding a value"); },
                                              std::move(*own)));
                  auto child = [w, token](const T& c) -> Out {
                    if (auto r = w->take(token, c)) return std::move(*r);
                    return traverseCofree<NonEmpty>(w->h, c);
                  };
                  auto node = [](B b, Apply<F, R> l) { return R(std::move(b), std::move(l)); };
                  if constexpr (NonEmpty) return Out(platform::liftF2(node, std::move(*own), platform::traverse1(child, n.unwrap())));
                  else return Out(platform::liftA2(node, std::move(*own), platform::traverse(child, n.unwrap())));
                }, absorbs);
}
}  // namespace detail
template <Traversable F> struct TraversableInstance<CofreeBrand<F>> {
  template <class Fn, class A>
  static auto traverse(const Fn& f, const Cofree<F, A>& t) { return detail::traverseCofree<false>(f, t); }
};
// The value first, then each subtree in F's order.
template <Foldable F> struct Foldable1Instance<CofreeBrand<F>> {
  template <class Fn, class A>
  static auto foldMap1(const Fn& f, const Cofree<F, A>& t) -> std::decay_t<std::invoke_result_t<const Fn&, const A&>> {
    using T = Cofree<F, A>;
    using M = std::decay_t<std::invoke_result_t<const Fn&, const A&>>;
    auto w = detail::makeLayerWalk<T, M, M>(f);
    return w->run(t, [&w](const T& n) { return std::optional<M>(platform::invoke(w->h, n.extract())); },
                  [](const T& n, auto push) { detail::listLayer<F>(n.unwrap(), push); },
                  [&w](const T& n, std::optional<M> own, std::size_t token) -> M {
                    return platform::foldl([w, token](M m, const T& c) {
                      std::optional<M> r = w->take(token, c);
                      return M(sappend(std::move(m), r ? std::move(*r) : foldMap1(w->h, c)));
                    }, std::move(*own), n.unwrap());
                  }, detail::neverStops);
  }
};
template <Traversable1 F> struct Traversable1Instance<CofreeBrand<F>> {
  template <class Fn, class A>
  static auto traverse1(const Fn& f, const Cofree<F, A>& t) { return detail::traverseCofree<true>(f, t); }
};

}  // namespace platform
