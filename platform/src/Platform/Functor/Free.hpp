#pragma once
// The free monad Free<F, A> (a `Pure` leaf holding an A, or a `Free` node holding an F of
// subterms) and the cofree comonad Cofree<F, A> (a value `:<` an F of subtrees), over any
// functor brand F, with their Functor, Foldable and Traversable instances (Cofree also
// Foldable1 and Traversable1). Both are immutable and share their subterms; destroying a
// chain of any depth runs in a loop, not by nested destructor calls.
//
// Usage:
//   using T = platform::Free<platform::VectorBrand, int>;
//   T t = T::Free({T::Pure(1), T::Pure(2)});
//   using C = platform::Cofree<platform::VectorBrand, int>;
//   C c(1, {C(2, {})});                          // 1 :< [2 :< []]
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "Platform/Brand.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Traversable.hpp"

namespace platform {

namespace detail {
// A node whose deletion may release further nodes: those are deleted by the outermost
// deletion's loop (per thread), so the depth of a structure never becomes stack depth.
struct DeferredNode {
  virtual ~DeferredNode() = default;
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

  friend bool operator==(const Free& a, const Free& b) {
    if (a.p_ == b.p_) return true;
    if (a.isPure() != b.isPure()) return false;
    return a.isPure() ? a.pureValue() == b.pureValue() : a.layer() == b.layer();
  }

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

  friend bool operator==(const Cofree& a, const Cofree& b) {
    return a.p_ == b.p_ || (a.extract() == b.extract() && a.unwrap() == b.unwrap());
  }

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

// ---- Instances (one level of F per nested call) ----------------------------------------------
template <Functor F> struct FunctorInstance<FreeBrand<F>> {
  template <class Fn, class A>
  static auto fmap(const Fn& f, const Free<F, A>& t) -> Free<F, detail::ResultOf<Fn, A>> {
    using R = Free<F, detail::ResultOf<Fn, A>>;
    if (t.isPure()) return R::Pure(std::invoke(f, t.pureValue()));
    return R::Free_(platform::fmap([&f](const Free<F, A>& s) { return fmap(f, s); }, t.layer()));
  }
};
template <Foldable F> struct FoldableInstance<FreeBrand<F>> {
  template <class Fn, class B, class A>
  static B foldr(const Fn& f, B z, const Free<F, A>& t) {
    if (t.isPure()) return std::invoke(f, t.pureValue(), std::move(z));
    return platform::foldr([&f](const Free<F, A>& s, B acc) { return foldr(f, std::move(acc), s); }, std::move(z), t.layer());
  }
};
template <Traversable F> struct TraversableInstance<FreeBrand<F>> {
  template <class Fn, class A>
  static auto traverse(const Fn& f, const Free<F, A>& t) -> Apply<detail::TraverseBrand<Fn, A>, Free<F, detail::TraverseElem<Fn, A>>> {
    using G = detail::TraverseBrand<Fn, A>;
    using R = Free<F, detail::TraverseElem<Fn, A>>;
    using Out = Apply<G, R>;
    if (t.isPure()) return Out(platform::fmap([](auto b) { return R::Pure(std::move(b)); }, std::invoke(f, t.pureValue())));
    return Out(platform::fmap([](auto l) { return R::Free_(std::move(l)); },
                              platform::traverse([&f](const Free<F, A>& s) { return traverse(f, s); }, t.layer())));
  }
};

template <Foldable1 F> struct Foldable1Instance<FreeBrand<F>> {
  template <class Fn, class A>
  static auto foldMap1(const Fn& f, const Free<F, A>& t) -> std::decay_t<std::invoke_result_t<const Fn&, const A&>> {
    if (t.isPure()) return std::invoke(f, t.pureValue());
    return platform::foldMap1([&f](const Free<F, A>& s) { return foldMap1(f, s); }, t.layer());
  }
};
template <Traversable1 F> struct Traversable1Instance<FreeBrand<F>> {
  template <class Fn, class A>
  static auto traverse1(const Fn& f, const Free<F, A>& t) -> Apply<detail::TraverseBrand<Fn, A>, Free<F, detail::TraverseElem<Fn, A>>> {
    using G = detail::TraverseBrand<Fn, A>;
    using R = Free<F, detail::TraverseElem<Fn, A>>;
    using Out = Apply<G, R>;
    if (t.isPure()) return Out(platform::fmap([](auto b) { return R::Pure(std::move(b)); }, std::invoke(f, t.pureValue())));
    return Out(platform::fmap([](auto l) { return R::Free_(std::move(l)); },
                              platform::traverse1([&f](const Free<F, A>& s) { return traverse1(f, s); }, t.layer())));
  }
};

template <Functor F> struct FunctorInstance<CofreeBrand<F>> {
  template <class Fn, class A>
  static auto fmap(const Fn& f, const Cofree<F, A>& t) -> Cofree<F, detail::ResultOf<Fn, A>> {
    return {std::invoke(f, t.extract()), platform::fmap([&f](const Cofree<F, A>& s) { return fmap(f, s); }, t.unwrap())};
  }
};
template <Foldable F> struct FoldableInstance<CofreeBrand<F>> {
  template <class Fn, class B, class A>
  static B foldr(const Fn& f, B z, const Cofree<F, A>& t) {
    B rest = platform::foldr([&f](const Cofree<F, A>& s, B acc) { return foldr(f, std::move(acc), s); }, std::move(z), t.unwrap());
    return std::invoke(f, t.extract(), std::move(rest));
  }
};
template <Traversable F> struct TraversableInstance<CofreeBrand<F>> {
  template <class Fn, class A>
  static auto traverse(const Fn& f, const Cofree<F, A>& t) -> Apply<detail::TraverseBrand<Fn, A>, Cofree<F, detail::TraverseElem<Fn, A>>> {
    using B = detail::TraverseElem<Fn, A>;
    using R = Cofree<F, B>;
    auto here = std::invoke(f, t.extract());  // the node's effect before its subtrees'
    auto below = platform::traverse([&f](const Cofree<F, A>& s) { return traverse(f, s); }, t.unwrap());
    return platform::liftA2([](B b, Apply<F, R> l) { return R(std::move(b), std::move(l)); }, std::move(here), std::move(below));
  }
};
// The value first, then each subtree in F's order.
template <Foldable F> struct Foldable1Instance<CofreeBrand<F>> {
  template <class Fn, class A>
  static auto foldMap1(const Fn& f, const Cofree<F, A>& t) -> std::decay_t<std::invoke_result_t<const Fn&, const A&>> {
    auto acc = std::invoke(f, t.extract());
    using M = decltype(acc);
    return platform::foldl([&f](M m, const Cofree<F, A>& s) { return M(sappend(std::move(m), foldMap1(f, s))); }, std::move(acc), t.unwrap());
  }
};
template <Traversable1 F> struct Traversable1Instance<CofreeBrand<F>> {
  template <class Fn, class A>
  static auto traverse1(const Fn& f, const Cofree<F, A>& t) -> Apply<detail::TraverseBrand<Fn, A>, Cofree<F, detail::TraverseElem<Fn, A>>> {
    using B = detail::TraverseElem<Fn, A>;
    using R = Cofree<F, B>;
    auto here = std::invoke(f, t.extract());
    auto below = platform::traverse1([&f](const Cofree<F, A>& s) { return traverse1(f, s); }, t.unwrap());
    return platform::liftF2([](B b, Apply<F, R> l) { return R(std::move(b), std::move(l)); }, std::move(here), std::move(below));
  }
};

}  // namespace platform
