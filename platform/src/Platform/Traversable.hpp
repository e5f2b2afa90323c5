#pragma once
// The Traversable class: traverse, sequenceA, mapM, forM.
//
// An instance specialises TraversableInstance<Brand> (a Functor and Foldable brand) with
// traverse(f, t) or sequenceA(t) (each defaults to the other). The applicative of a traversal
// is the brand of f's result (for sequenceA, of the elements); effects run left to right, and
// once they are a failure that absorbs the rest (Left, nullopt, []) f is not called again.
#include <concepts>
#include <cstddef>
#include <memory>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"

namespace platform {

template <class F> struct TraversableInstance : NoInstance {};

template <class F>
concept Traversable = Functor<F> && Foldable<F> && HasInstance<TraversableInstance<F>> &&
  (requires(const Apply<F, archetype::A>& t) {
     { TraversableInstance<F>::traverse(archetype::Fn<archetype::A, Identity<archetype::B>>{}, t) }
       -> std::same_as<Identity<Apply<F, archetype::B>>>;
   } ||
   requires(const Apply<F, Identity<archetype::A>>& t) {
     { TraversableInstance<F>::sequenceA(t) } -> std::same_as<Identity<Apply<F, archetype::A>>>;
   });

namespace detail {
template <class X> concept OfTraversable = HasBrand1<X> && Traversable<Brand1<X>>;
}  // namespace detail

struct TraverseFn {
  template <class Fn, class T>
    requires detail::OfTraversable<T>
  constexpr auto operator()(Fn&& f, const T& t) const {
    using I = TraversableInstance<Brand1<T>>;
    if constexpr (requires { I::traverse(f, t); }) return I::traverse(std::forward<Fn>(f), t);
    else return I::sequenceA(fmap(std::forward<Fn>(f), t));
  }
};
inline constexpr TraverseFn traverse{};
inline constexpr TraverseFn mapM{};

struct SequenceAFn {
  template <class T>
    requires detail::OfTraversable<T>
  constexpr auto operator()(const T& t) const {
    using I = TraversableInstance<Brand1<T>>;
    if constexpr (requires { I::sequenceA(t); }) return I::sequenceA(t);
    else return I::traverse([](const auto& m) { return m; }, t);
  }
};
inline constexpr SequenceAFn sequenceA{};
inline constexpr SequenceAFn sequence{};

// forM t f: traverse with the arguments flipped.
struct ForMFn {
  template <class T, class Fn>
    requires detail::OfTraversable<T>
  constexpr auto operator()(const T& t, Fn&& f) const { return TraverseFn{}(std::forward<Fn>(f), t); }
};
inline constexpr ForMFn forM{};

namespace detail {
// The applicative of a traversal and the element type inside it.
template <class Fn, class A> using TraverseBrand = Brand1<ResultOf<Fn, A>>;
template <class Fn, class A> using TraverseElem = ElementType<ResultOf<Fn, A>>;

// A persistent list built at its end: copying one copies a pointer, so a value of it can be
// captured or passed by copy at every step of a traversal without copying what it holds.
// Destruction releases the nodes it holds alone in a loop, without allocating.
template <class B>
class SnocList {
 public:
  SnocList() noexcept = default;
  SnocList(const SnocList&) noexcept = default;
  SnocList(SnocList&&) noexcept = default;
  SnocList& operator=(SnocList o) noexcept {
    std::swap(last_, o.last_);
    std::swap(size_, o.size_);
    return *this;
  }
  ~SnocList() {
    while (last_ && last_.use_count() == 1) last_ = std::move(last_->prev);
  }

  // This list with b after its last element.
  SnocList snoc(B b) const& { return SnocList(std::make_shared<Node>(Node{std::move(b), last_}), size_ + 1); }
  SnocList snoc(B b) && {
    std::size_t n = size_ + 1;
    return SnocList(std::make_shared<Node>(Node{std::move(b), std::move(last_)}), n);
  }
  // The elements, first to last.
  std::vector<B> toVector() const {
    std::vector<const Node*> nodes;
    nodes.reserve(size_);
    for (const Node* n = last_.get(); n != nullptr; n = n->prev.get()) nodes.push_back(n);
    std::vector<B> out;
    out.reserve(nodes.size());
    for (std::size_t i = nodes.size(); i-- > 0;) out.push_back(nodes[i]->value);
    return out;
  }

 private:
  struct Node {
    B value;
    std::shared_ptr<Node> prev;
  };
  SnocList(std::shared_ptr<Node> last, std::size_t size) noexcept : last_(std::move(last)), size_(size) {}
  std::shared_ptr<Node> last_;
  std::size_t size_ = 0;
};

// The list of the values of a sequence of effects in G, run left to right: push each effect,
// stop pushing once stopped() (an absorbing failure), then finish(). Linear in the number of
// effects under every lawful applicative: the list being built is moved from step to step where
// G's liftA2 moves its values, and is a SnocList otherwise.
template <class G, class B>
class EffectList {
  static constexpr bool inPlace = requires { requires ApplicativeInstance<G>::liftA2Moves; };
  using Acc = std::conditional_t<inPlace, std::vector<B>, SnocList<B>>;

 public:
  explicit EffectList(std::size_t sizeHint = 0) : acc_(start(sizeHint)) {}
  bool stopped() const { return shortCircuits(acc_); }
  template <class GB>
  void push(GB&& effect) {
    if constexpr (inPlace)
      acc_ = liftA2([](Acc v, B b) { v.push_back(std::move(b)); return v; }, std::move(acc_), std::forward<GB>(effect));
    else
      acc_ = liftA2([](Acc v, B b) { return std::move(v).snoc(std::move(b)); }, std::move(acc_), std::forward<GB>(effect));
  }
  Apply<G, std::vector<B>> finish() && {
    if constexpr (inPlace) return std::move(acc_);
    else return Apply<G, std::vector<B>>(fmap([](const Acc& v) { return v.toVector(); }, std::move(acc_)));
  }

 private:
  static Apply<G, Acc> start(std::size_t sizeHint) {
    Acc a;
    if constexpr (inPlace) a.reserve(sizeHint);
    return Apply<G, Acc>(pure<G>(std::move(a)));
  }
  Apply<G, Acc> acc_;
};

// Traverses a range into a list of results with f.
template <class Fn, class Range>
auto traverseRange(Fn& f, const Range& xs, std::size_t sizeHint) {
  using A = std::ranges::range_value_t<Range>;
  EffectList<TraverseBrand<Fn, A>, TraverseElem<Fn, A>> out(sizeHint);
  for (const auto& x : xs) {
    if (out.stopped()) break;
    out.push(platform::invoke(f, x));
  }
  return std::move(out).finish();
}
}  // namespace detail

// ---- Instances ------------------------------------------------------------------------------
template <> struct TraversableInstance<VectorBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const std::vector<A>& xs) {
    return detail::traverseRange(f, xs, xs.size());
  }
};
// Lazy lists: the whole list is traversed (it must be finite), the result is a lazy list.
template <> struct TraversableInstance<LazyListBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const LazyList<A>& xs) {
    using B = detail::TraverseElem<Fn, A>;
    auto vs = TraversableInstance<VectorBrand>::traverse(std::forward<Fn>(f), xs.toVector());
    return fmap([](const std::vector<B>& v) { return LazyList<B>::fromRange(v); }, vs);
  }
};
template <> struct TraversableInstance<NonEmptyBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const NonEmpty<A>& xs) {
    using G = detail::TraverseBrand<Fn, A>;
    using B = detail::TraverseElem<Fn, A>;
    detail::EffectList<G, B> out(xs.tail.size() + 1);
    out.push(platform::invoke(f, xs.head));
    for (const auto& x : xs.tail) {
      if (out.stopped()) break;
      out.push(platform::invoke(f, x));
    }
    return Apply<G, NonEmpty<B>>(fmap([](std::vector<B> v) { return NonEmpty<B>::fromList(std::move(v)); }, std::move(out).finish()));
  }
};
template <> struct TraversableInstance<OptionalBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const std::optional<A>& x) {
    using G = detail::TraverseBrand<Fn, A>;
    using B = detail::TraverseElem<Fn, A>;
    using R = Apply<G, std::optional<B>>;
    if (!x) return R(pure<G>(std::optional<B>{}));
    return R(fmap([](const B& b) { return std::optional<B>(b); }, platform::invoke(f, *x)));
  }
};
template <class L> struct TraversableInstance<EitherLBrand<L>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Either<L, A>& x) {
    using G = detail::TraverseBrand<Fn, A>;
    using E = Either<L, detail::TraverseElem<Fn, A>>;
    using R = Apply<G, E>;
    if (x.isLeft()) return R(pure<G>(E::left(x.fromLeft())));
    return R(fmap([](const auto& b) { return E::right(b); }, platform::invoke(f, x.fromRight())));
  }
};
template <class X> struct TraversableInstance<PairFirstBrand<X>> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const std::pair<X, A>& p) {
    using B = detail::TraverseElem<Fn, A>;
    return fmap([first = p.first](const B& b) { return std::pair<X, B>{first, b}; }, platform::invoke(f, p.second));
  }
};
template <> struct TraversableInstance<IdentityBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Identity<A>& x) {
    using B = detail::TraverseElem<Fn, A>;
    return fmap([](const B& b) { return Identity<B>{b}; }, platform::invoke(f, x.runIdentity));
  }
};
template <class X> struct TraversableInstance<ConstBrand<X>> {
  template <class Fn, class A>
  static auto traverse(Fn&&, const Const<X, A>& c) {
    using G = Brand1<std::invoke_result_t<Fn&, const A&>>;
    using B = ElementType<std::invoke_result_t<Fn&, const A&>>;
    return pure<G>(Const<X, B>{c.getConst});
  }
};
template <> struct TraversableInstance<ProxyBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&&, const Proxy<A>&) {
    using G = Brand1<std::invoke_result_t<Fn&, const A&>>;
    using B = ElementType<std::invoke_result_t<Fn&, const A&>>;
    return pure<G>(Proxy<B>{});
  }
};
template <NewtypeBrand N> struct TraversableInstance<N> {
  template <class Fn, class W>
  static auto traverse(Fn&& f, const W& w) {
    const auto& [v] = w;
    using A = std::remove_cvref_t<decltype(v)>;
    using B = detail::TraverseElem<Fn, A>;
    return fmap([](const B& b) { return Apply<N, B>{b}; }, platform::invoke(f, v));
  }
};

}  // namespace platform
