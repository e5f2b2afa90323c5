#pragma once
// Chains of functions: a function built by composing other functions any number of times, held
// as a shared, immutable tree of steps over boxed values instead of a closure around a closure.
// Composing two chains is one node that shares both (nothing beneath is copied), copying a
// chain is one reference count, running it walks the tree in a loop, and dropping it frees the
// nodes one after another, also when a step's own closure holds further chains (a store's
// lookup that reads the store below it). So a million compositions are built in linear time,
// and run and dropped in constant stack.
//
// The function functor, the function arrows, Endo, the comonad transformers over functions and
// the profunctor library's function-holding wrappers keep their composites here; a
// std::function<B(A)> that holds a chain::Fn<A, B> gives its chain back to the next
// composition (`chain::of`).
//
//   std::function<int(int)> f = [](int x) { return x + 1; };
//   for (int i = 0; i < 1000000; ++i) f = platform::chain::then<int>(f, [](int x) { return x + 1; });
//   f(0);  // 1000001, no recursion
//
// Values whose type cannot be copied into a box compose as plain nested closures.
#include <any>
#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "Platform/Functional.hpp"

namespace platform::chain {

// ---- Boxed values between steps -------------------------------------------------------------
using Value = std::any;
template <class T>
struct Box {
  T v;
};
template <class T>
inline constexpr bool boxable = std::is_copy_constructible_v<std::remove_cvref_t<T>> && std::is_move_constructible_v<std::remove_cvref_t<T>>;
template <class T>
Value box(T&& v) {
  return Value(Box<std::remove_cvref_t<T>>{std::forward<T>(v)});
}
template <class T>
std::remove_cvref_t<T> take(Value& v) {
  return std::move(std::any_cast<Box<std::remove_cvref_t<T>>&>(v).v);
}

using Step = std::function<Value(Value)>;

// ---- The shared tree --------------------------------------------------------------------------
class Node;
// A counted reference to a node (null only after a move).
class Ref {
 public:
  Ref() noexcept = default;
  Ref(const Ref& o) noexcept;
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref();
  const Node* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  friend Ref leaf(Step s);
  friend Ref then(Ref first, Ref second);
  explicit Ref(Node* p) noexcept : p_(p) {}
  Node* p_ = nullptr;
};

// One step, or the composition of two chains (first, then second).
class Node {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

 private:
  friend class Ref;
  friend Ref leaf(Step s);
  friend Ref then(Ref first, Ref second);
  friend Value run(const Node& root, Value v);
  friend void release(Node* n) noexcept;
  explicit Node(Step s) : step_(std::move(s)) {}
  Node(Ref first, Ref second) noexcept : first_(std::move(first)), second_(std::move(second)) {}
  ~Node() = default;

  std::atomic<std::size_t> refs_{1};
  Step step_;
  Ref first_, second_;
  Node* next_ = nullptr;  // the thread's list of nodes waiting to be freed
};

// A chain of one step.
Ref leaf(Step s);
// first, then second.
Ref then(Ref first, Ref second);
// The chain applied to v.
Value run(const Node& root, Value v);

inline Ref::Ref(const Ref& o) noexcept : p_(o.p_) {
  if (p_) p_->refs_.fetch_add(1, std::memory_order_relaxed);
}
// Freeing a node queues it on the thread's list when a free is already under way further up
// the stack, so nested chains are freed in a loop.
void release(Node* n) noexcept;
inline Ref::~Ref() {
  if (p_) release(p_);
}

// ---- Typed chains -----------------------------------------------------------------------------
// A function from A to B held as a chain; what a composed std::function<B(A)> holds.
template <class A, class B>
struct Fn {
  Ref chain;
  B operator()(A a) const {
    Value r = run(*chain.get(), chain::box(std::forward<A>(a)));
    return chain::take<B>(r);
  }
};

// The step that applies h to an A and boxes its B.
template <class A, class B, class H>
Step step(H h) {
  return [h = std::move(h)](Value v) -> Value { return chain::box(B(platform::invoke(h, chain::take<A>(v)))); };
}
// The chain of f: the one it holds, or else one step that calls f.
template <class A, class B>
Ref of(std::function<B(A)> f) {
  if (auto* c = f.template target<Fn<A, B>>()) return c->chain;
  return leaf(step<A, B>(std::move(f)));
}
template <class A, class B>
std::function<B(A)> function(Ref c) {
  return Fn<A, B>{std::move(c)};
}

// g after x.
template <class D, class G, class A, class B>
std::function<D(A)> then(std::function<B(A)> x, G g) {
  if constexpr (boxable<A> && boxable<B> && boxable<D>) {
    return chain::function<A, D>(chain::then(chain::of(std::move(x)), leaf(step<B, D>(std::move(g)))));
  } else {
    return [g = std::move(g), x = std::move(x)](A a) -> D { return platform::invoke(g, x(std::forward<A>(a))); };
  }
}
// x after f, f reading an A0.
template <class A0, class F, class A, class B>
std::function<B(A0)> before(F f, std::function<B(A)> x) {
  if constexpr (boxable<A0> && boxable<A> && boxable<B>) {
    return chain::function<A0, B>(chain::then(leaf(step<A0, A>(std::move(f))), chain::of(std::move(x))));
  } else {
    return [f = std::move(f), x = std::move(x)](A0 a) -> B { return x(platform::invoke(f, std::forward<A0>(a))); };
  }
}
// f after g; both chains are shared, neither is copied.
template <class C, class B, class A>
std::function<C(A)> compose(std::function<C(B)> f, std::function<B(A)> g) {
  if constexpr (boxable<A> && boxable<B> && boxable<C>) {
    return chain::function<A, C>(chain::then(chain::of(std::move(g)), chain::of(std::move(f))));
  } else {
    return [f = std::move(f), g = std::move(g)](A a) -> C { return f(g(std::forward<A>(a))); };
  }
}
// h as a function held in one shared node: copies of it cost a reference count, and dropping
// the last one does not recurse into chains that h holds.
template <class A, class B, class H>
std::function<B(A)> shared(H h) {
  if constexpr (boxable<A> && boxable<B>)
    return chain::function<A, B>(leaf(step<A, B>(std::move(h))));
  else
    return std::function<B(A)>(std::move(h));
}

}  // namespace platform::chain
