#pragma once
// Chains of functions: a function built by composing other functions any number of times.
// The first `shallow` layers nest as closures around closures, each held once behind a shared
// pointer, so running a short composition boxes nothing and copying one copies no layer
// beneath. Deeper layers go into a shared, immutable tree of steps over boxed values, up to
// `shallow` layers per step: composing two chains is one node that shares both (nothing
// beneath is copied), copying a chain is one reference count, running it walks the tree in a
// loop, and dropping it frees the nodes one after another, also when a step's own closure
// holds further chains (a store's lookup that reads the store below it). So a million
// compositions are built in linear time, and run and dropped in constant stack.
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
// Forks (`both`, `withArgument`, `splitting`) join two chains that read one argument, so
// pointwise sums, applications and binds of function wrappers run in the same loop; jumps
// (`bindArgument`) and spreads (`bindParts`, a bind into a monad taken apart) run the functions
// a continuation gives in that loop too, so binds nested to the right run in constant stack. A value
// that can only be moved is boxed too, and one passed by reference that cannot be copied is
// boxed as a pointer to it; values that can be neither moved nor copied compose as plain
// nested closures.
#include <any>
#include <atomic>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Functional.hpp"
#include "Platform/SharedNode.hpp"

namespace platform::chain {

// ---- Boxed values between steps -------------------------------------------------------------
using Value = std::any;
template <class T>
struct Box {
  T v;
};
// A value that can only be moved. A box is moved from step to step and never copied (only a
// fork copies its argument, and forks take copyable arguments, or pointers to their objects,
// only); std::any still asks for a copy constructor, which refuses.
template <class T>
struct MoveBox {
  T v;
  explicit MoveBox(T&& x) noexcept(std::is_nothrow_move_constructible_v<T>) : v(std::move(x)) {}
  MoveBox(MoveBox&&) noexcept(std::is_nothrow_move_constructible_v<T>) = default;
  MoveBox(const MoveBox&) : v(refuse()) {}
  MoveBox& operator=(MoveBox&&) = default;
  MoveBox& operator=(const MoveBox&) = delete;

 private:
  [[noreturn]] static T&& refuse() { throw std::logic_error("platform::chain: a value that cannot be copied was copied"); }
};
template <class T>
using BoxOf = std::conditional_t<std::is_copy_constructible_v<T>, Box<T>, MoveBox<T>>;
// An argument or result passed by lvalue reference to a type that cannot be copied (a
// `const std::unique_ptr<X>&`) is boxed as a pointer to its object and taken back as the
// reference: the object lives with the caller for the whole call, as it does for nested
// closures.
template <class T>
inline constexpr bool byPointer = std::is_lvalue_reference_v<T> && !std::is_copy_constructible_v<std::remove_cvref_t<T>>;
// What a box gives back for a T: the reference itself when boxed as a pointer, else a value.
template <class T>
using Taken = std::conditional_t<byPointer<T>, T, std::remove_cvref_t<T>>;
// A T can be boxed: moved into a box, copied where it is passed by reference, or pointed to.
template <class T>
inline constexpr bool boxable =
    byPointer<T> ||
    (std::is_move_constructible_v<std::remove_cvref_t<T>> && (std::is_copy_constructible_v<std::remove_cvref_t<T>> || !std::is_lvalue_reference_v<T>));
template <class T>
inline constexpr bool copyable = boxable<T> && std::is_copy_constructible_v<std::remove_cvref_t<T>>;
// A fork's argument: its box can be copied for the branches, a value copied or a pointer to an
// object that cannot be copied (the branches read the one object, as nested closures would).
template <class T>
inline constexpr bool shareable = copyable<T> || byPointer<T>;
template <class T>
Value box(T&& v) {
  using U = std::remove_cvref_t<T>;
  if constexpr (byPointer<T&&>)
    return Value(Box<std::remove_reference_t<T>*>{std::addressof(v)});
  else if constexpr (std::is_copy_constructible_v<U>)
    return Value(Box<U>{std::forward<T>(v)});
  else
    return Value(MoveBox<U>(std::forward<T>(v)));
}
template <class T>
Taken<T> take(Value& v) {
  if constexpr (byPointer<T>) {
    return *std::any_cast<Box<std::remove_reference_t<T>*>&>(v).v;
  } else {
    using U = std::remove_cvref_t<T>;
    return std::move(std::any_cast<BoxOf<U>&>(v).v);
  }
}

using Step = std::function<Value(Value)>;
// Joins the results of a fork's two branches (or its first branch and its argument).
using Join = std::function<Value(Value, Value)>;
// Divides a fork's argument into what its first branch reads and what waits for the join.
using Split = std::function<std::pair<Value, Value>(Value)>;
class Ref;
// Gives, from a jump's first result, the chain to run next on the jump's argument.
using Next = std::function<Ref(Value)>;
// A monadic value taken apart for a bind: the chains to run on the argument, one for each value
// it holds, and how their results are put back together (none: the one result as it is).
struct Spread {
  std::vector<Ref> next;
  std::function<Value(std::vector<Value>)> gather;
};
// Takes a spread's first result apart.
using Apart = std::function<Spread(Value)>;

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
  template <class S>
  friend Ref leaf(S s);
  friend Ref then(Ref first, Ref second);
  friend Ref fork(Ref first, Ref second, Join join);
  friend Ref fork(Split split, Ref first, Join join);
  friend Ref jump(Ref first, Next next);
  friend Ref spread(Ref first, Apart apart);
  explicit Ref(Node* p) noexcept : p_(p) {}
  Node* p_ = nullptr;
};

// One step (a Leaf); the composition of two chains (first, then second); a Fork, which runs
// both chains on copies of one argument (first, then second) and joins their results (a fork
// with no second chain joins its first chain's result with the argument itself); or a Jump,
// which runs its first chain on a copy of the argument and then, on the argument, the chain
// that its first result gives, in the same loop; or a Spread, a jump to each of the chains that
// its first result gives, their results put back together.
class Node {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

 protected:
  enum class Kind : unsigned char { leaf, then, fork, split, jump, spread };
  Node(Ref first, Ref second, Kind kind) noexcept : first_(std::move(first)), second_(std::move(second)), kind_(kind) {}
  ~Node() = default;

 private:
  friend class Ref;
  friend Ref then(Ref first, Ref second);
  friend Ref fork(Ref first, Ref second, Join join);
  friend Ref fork(Split split, Ref first, Join join);
  friend Ref jump(Ref first, Next next);
  friend Ref spread(Ref first, Apart apart);
  friend Value run(const Node& root, Value v);
  friend void release(Node* n) noexcept;

  std::atomic<std::size_t> refs_{1};
  Ref first_, second_;
  Node* next_ = nullptr;  // the thread's list of nodes waiting to be freed
  Kind kind_;
};
class Leaf : public Node {
 public:
  virtual Value call(Value v) const = 0;

 protected:
  Leaf() noexcept : Node(Ref(), Ref(), Kind::leaf) {}
  virtual ~Leaf() = default;

 private:
  friend void release(Node* n) noexcept;
};
// A leaf holding its step s (a callable from Value to Value) in place.
template <class S>
class StepOf final : public Leaf {
  template <class T>
  friend Ref leaf(T s);
  explicit StepOf(S s) : s_(std::move(s)) {}
  Value call(Value v) const override { return s_(std::move(v)); }
  S s_;
};
class Fork : public Node {
  friend Ref fork(Ref first, Ref second, Join join);
  friend Value run(const Node& root, Value v);
  friend void release(Node* n) noexcept;

 protected:
  Fork(Ref first, Ref second, Join join, Kind kind) noexcept : Node(std::move(first), std::move(second), kind), join_(std::move(join)) {}
  ~Fork() = default;

 private:
  Join join_;
};
// A fork whose first branch reads part of the argument, the rest kept for the join.
class SplitFork final : public Fork {
  friend Ref fork(Split split, Ref first, Join join);
  friend Value run(const Node& root, Value v);
  friend void release(Node* n) noexcept;
  SplitFork(Split split, Ref first, Join join) noexcept : Fork(std::move(first), Ref(), std::move(join), Kind::split), split_(std::move(split)) {}
  ~SplitFork() = default;
  Split split_;
};

// A node that runs first on a copy of the argument and goes on from first's result: a Jump runs
// next(first's result) on the argument; a Spread runs each chain apart(first's result) gives on a
// copy of the argument and puts their results together.
template <class H>
class Onward final : public Node {
  friend Ref jump(Ref first, Next next);
  friend Ref spread(Ref first, Apart apart);
  friend Value run(const Node& root, Value v);
  friend void release(Node* n) noexcept;
  friend class Loop;
  Onward(Ref first, H onward) noexcept : Node(std::move(first), Ref(), std::is_same_v<H, Next> ? Kind::jump : Kind::spread), onward_(std::move(onward)) {}
  ~Onward() = default;
  H onward_;
};
using Jump = Onward<Next>;
using SpreadNode = Onward<Apart>;

// A chain of one step, s a callable from Value to Value.
template <class S>
Ref leaf(S s) {
  return Ref(new StepOf<S>(std::move(s)));
}
// first, then second.
Ref then(Ref first, Ref second);
// join(first(a), second(a)), or join(first(a), a) when second is null.
Ref fork(Ref first, Ref second, Join join);
// join(first(x), rest) where (x, rest) = split(a).
Ref fork(Split split, Ref first, Join join);
// next(first(a)) applied to a: the chain that next gives runs in the same loop, so binds whose
// continuations give further binds run in constant stack.
Ref jump(Ref first, Next next);
// The chains apart(first(a)) gives, each applied to a, their results put together: a bind into
// a monad whose values are taken apart, each continuation run in the same loop.
Ref spread(Ref first, Apart apart);
// The chain applied to v, in a loop: no call nests for the chain's layers.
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
// A composition of a few layers is a plain closure around a closure: running it boxes nothing,
// and copying it copies at most `shallow` layers. Past that depth the layers go into the shared
// tree, shallow runs of them at a time, so a boxed value is passed once per run of layers.
inline constexpr unsigned shallow = 16;

// A function held once and shared by the layers above it: copying a composition copies none
// of the layers beneath it. A layer is an intrusively counted node (Platform/SharedNode.hpp):
// a closure held costs its own class (its constructor, destructor and call), where a
// std::shared_ptr made for each closure type instantiated some sixty functions of the
// standard library's counting machinery per type; and dropping the last layer of a nest frees
// the layers beneath it one after another.
template <class A, class B>
struct Layer : SharedNode {
  explicit Layer(void (*destroy)(SharedNode*) noexcept) noexcept : SharedNode(destroy) {}
  virtual B operator()(A a) const = 0;

 protected:
  ~Layer() = default;
};
template <class A, class B>
using Held = NodeRef<Layer<A, B>>;
template <class A, class B, class F>
Held<A, B> hold(F f) {
  struct Of final : Layer<A, B> {
    explicit Of(F g) : Layer<A, B>(&destroy), f(std::move(g)) {}
    B operator()(A a) const override { return f(std::forward<A>(a)); }
    static void destroy(SharedNode* n) noexcept { delete static_cast<Of*>(n); }
    F f;
  };
  return Held<A, B>(new Of(std::move(f)));
}

// A composition of `depth` layers (at most `shallow`) held as nested closures.
template <class A, class B>
struct Nested {
  Held<A, B> f;
  unsigned depth;
  B operator()(A a) const { return (*f)(std::forward<A>(a)); }
};

// A function from A to B held as a chain: the tree's steps, then the last few layers nested in
// `tail` (which unboxes the tree's result), or the tree alone when there is no tail.
template <class A, class B>
struct Fn {
  Ref chain;
  Held<Value&, B> tail;
  unsigned depth = 0;  // layers in tail
  B operator()(A a) const {
    Value r = run(*chain.get(), chain::box(std::forward<A>(a)));
    if (tail) return (*tail)(r);
    return chain::take<B>(r);
  }
};

// The step that applies h to an A and boxes its B.
template <class A, class B, class H>
auto step(H h) {
  return [h = std::move(h)](Value v) -> Value { return chain::box(B(platform::invoke(h, chain::take<A>(v)))); };
}

namespace detail {
inline constexpr unsigned deep = ~0u;
// The layers f holds nested: deep for a chain, one for a function of the user's own.
template <class A, class B>
unsigned depth(const std::function<B(A)>& f) {
  if (f.template target<Fn<A, B>>()) return deep;
  if (auto* n = f.template target<Nested<A, B>>()) return n->depth;
  return 1;
}
// f, held to be shared by the layer above it.
template <class A, class B>
Held<A, B> bare(std::function<B(A)> f) {
  if (auto* n = f.template target<Nested<A, B>>()) return n->f;
  return chain::hold<A, B>(std::move(f));
}
// The nested layers h as a tail reading a boxed B.
template <class B, class D>
Held<Value&, D> unboxing(Held<B, D> h) {
  return chain::hold<Value&, D>([h = std::move(h)](Value& v) -> D { return (*h)(chain::take<B>(v)); });
}
// g after a tail (no tail: after unboxing).
template <class B, class D, class G>
Held<Value&, D> after(Held<Value&, B> t, G g) {
  if (!t) return chain::hold<Value&, D>([g = std::move(g)](Value& v) -> D { return D(platform::invoke(g, chain::take<B>(v))); });
  return chain::hold<Value&, D>([g = std::move(g), t = std::move(t)](Value& v) -> D { return D(platform::invoke(g, (*t)(v))); });
}
}  // namespace detail

// The whole of f as a tree: the one it holds (with its tail as one more step), or else one step
// that calls f.
template <class A, class B>
Ref of(std::function<B(A)> f) {
  if (auto* c = f.template target<Fn<A, B>>()) {
    if (!c->tail) return std::move(c->chain);
    return then(std::move(c->chain), leaf([t = std::move(c->tail)](Value v) -> Value { return chain::box((*t)(v)); }));
  }
  return leaf(step<A, B>(std::move(f)));
}
template <class A, class B>
std::function<B(A)> function(Ref c) {
  return Fn<A, B>{std::move(c), {}, 0};
}

// g after x.
template <class D, class G, class A, class B>
std::function<D(A)> then(std::function<B(A)> x, G g) {
  if constexpr (boxable<A> && boxable<B> && boxable<D>) {
    if (auto* c = x.template target<Fn<A, B>>()) {
      if (c->depth < shallow) return Fn<A, D>{std::move(c->chain), detail::after<B, D>(std::move(c->tail), std::move(g)), c->depth + 1};
      return Fn<A, D>{chain::of(std::move(x)), detail::after<B, D>(Held<Value&, B>(), std::move(g)), 1};
    }
    const unsigned d = detail::depth(x);
    if (d < shallow)
      return Nested<A, D>{chain::hold<A, D>([g = std::move(g), x = detail::bare(std::move(x))](A a) -> D { return D(platform::invoke(g, (*x)(std::forward<A>(a)))); }), d + 1};
    return Fn<A, D>{chain::of(std::move(x)), detail::after<B, D>(Held<Value&, B>(), std::move(g)), 1};
  } else {
    return [g = std::move(g), x = std::move(x)](A a) -> D { return platform::invoke(g, x(std::forward<A>(a))); };
  }
}
// x after f, f reading an A0.
template <class A0, class F, class A, class B>
std::function<B(A0)> before(F f, std::function<B(A)> x) {
  if constexpr (boxable<A0> && boxable<A> && boxable<B>) {
    if (auto* c = x.template target<Fn<A, B>>())
      return Fn<A0, B>{chain::then(leaf(step<A0, A>(std::move(f))), std::move(c->chain)), std::move(c->tail), c->depth};
    const unsigned d = detail::depth(x);
    if (d < shallow)
      return Nested<A0, B>{chain::hold<A0, B>([f = std::move(f), x = detail::bare(std::move(x))](A0 a) -> B { return (*x)(platform::invoke(f, std::forward<A0>(a))); }), d + 1};
    return Fn<A0, B>{leaf(step<A0, A>(std::move(f))), detail::unboxing<A, B>(detail::bare(std::move(x))), d};
  } else {
    return [f = std::move(f), x = std::move(x)](A0 a) -> B { return x(platform::invoke(f, std::forward<A0>(a))); };
  }
}
// f after g; a chain on either side is shared, not copied.
template <class C, class B, class A>
std::function<C(A)> compose(std::function<C(B)> f, std::function<B(A)> g) {
  if constexpr (boxable<A> && boxable<B> && boxable<C>) {
    const unsigned df = detail::depth(f), dg = detail::depth(g);
    if (df != detail::deep && dg != detail::deep && df + dg <= shallow)
      return Nested<A, C>{chain::hold<A, C>([f = detail::bare(std::move(f)), g = detail::bare(std::move(g))](A a) -> C { return (*f)((*g)(std::forward<A>(a))); }), df + dg};
    if (auto* c = f.template target<Fn<B, C>>())
      return Fn<A, C>{chain::then(chain::of(std::move(g)), std::move(c->chain)), std::move(c->tail), c->depth};
    if (auto* c = g.template target<Fn<A, B>>(); c && c->depth + df <= shallow)
      return Fn<A, C>{std::move(c->chain), detail::after<B, C>(std::move(c->tail), [h = detail::bare(std::move(f))](B b) -> C { return (*h)(std::forward<B>(b)); }), c->depth + df};
    return Fn<A, C>{chain::of(std::move(g)), detail::unboxing<B, C>(detail::bare(std::move(f))), df};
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
// f held as a chain, for a closure to capture: copying it costs a reference count, and dropping
// it does not recurse into the layers it holds.
template <class A, class B>
std::function<B(A)> flat(std::function<B(A)> f) {
  if constexpr (boxable<A> && boxable<B>) {
    if (f.template target<Fn<A, B>>()) return f;
    return chain::function<A, B>(chain::of(std::move(f)));
  } else {
    return f;
  }
}

// join(f(a), g(a)), f and g each run on a copy of a, f first. Running a tree of forks is the run
// loop's too, so a million pointwise sums or applications nested either way run in constant
// stack.
template <class R, class A, class B, class C, class J>
std::function<R(A)> both(std::function<B(A)> f, std::function<C(A)> g, J join) {
  if constexpr (shareable<A> && boxable<B> && boxable<C> && boxable<R>) {
    return chain::function<A, R>(chain::fork(chain::of(std::move(f)), chain::of(std::move(g)), [j = std::move(join)](Value x, Value y) -> Value {
      return chain::box(R(platform::invoke(j, chain::take<B>(x), chain::take<C>(y))));
    }));
  } else {
    return [f = std::move(f), g = std::move(g), j = std::move(join)](A a) -> R {
      B x = f(a);
      return R(platform::invoke(j, std::move(x), g(std::forward<A>(a))));
    };
  }
}
// join(f(a), a), f run on a copy of a: a bind that reads the argument again after the chain
// beneath it.
template <class R, class A, class B, class J>
std::function<R(A)> withArgument(std::function<B(A)> f, J join) {
  if constexpr (shareable<A> && boxable<B> && boxable<R>) {
    return chain::function<A, R>(chain::fork(chain::of(std::move(f)), Ref(), [j = std::move(join)](Value x, Value a) -> Value {
      return chain::box(R(platform::invoke(j, chain::take<B>(x), chain::take<A>(a))));
    }));
  } else {
    return [f = std::move(f), j = std::move(join)](A a) -> R {
      B x = f(a);
      return R(platform::invoke(j, std::move(x), std::forward<A>(a)));
    };
  }
}

// k(f(a))(a), f run on a copy of a: a bind whose continuation gives the function to run on the
// argument. That function runs in the chain's loop, so a continuation that gives a bind, to any
// depth, runs in constant stack.
template <class R, class A, class B, class K>
std::function<R(A)> bindArgument(std::function<B(A)> f, K k) {
  if constexpr (shareable<A> && boxable<B> && boxable<R>) {
    return chain::function<A, R>(chain::jump(chain::of(std::move(f)), [k = std::move(k)](Value x) -> Ref {
      return chain::of(std::function<R(A)>(platform::invoke(k, chain::take<B>(x))));
    }));
  } else {
    return [f = std::move(f), k = std::move(k)](A a) -> R {
      B x = f(a);
      return std::function<R(A)>(platform::invoke(k, std::move(x)))(std::forward<A>(a));
    };
  }
}

// A monadic value taken apart for a bind: the functions to run on the argument, one for each
// value it holds (the bind's continuation applied to it), and how their results are put back
// together (none: the one result as it is).
template <class R, class A>
struct Parts {
  std::vector<std::function<R(A)>> next;
  std::function<R(std::vector<R>)> gather;
};
// The bind of a monad taken apart: apart(f(a)) gives Parts<R, A>, whose functions run on the
// argument in the chain's loop, and their results are put together. So a continuation that
// gives a further bind of this kind, to any depth and either way round, runs in constant stack.
template <class R, class A, class B, class P>
std::function<R(A)> bindParts(std::function<B(A)> f, P apart) {
  if constexpr (shareable<A> && boxable<B> && boxable<R>) {
    return chain::function<A, R>(chain::spread(chain::of(std::move(f)), [p = std::move(apart)](Value x) -> Spread {
      Parts<R, A> parts = platform::invoke(p, chain::take<B>(x));
      Spread s;
      s.next.reserve(parts.next.size());
      for (auto& g : parts.next) s.next.push_back(chain::of(std::move(g)));
      if (parts.gather)
        s.gather = [g = std::move(parts.gather)](std::vector<Value> vs) -> Value {
          std::vector<R> rs;
          rs.reserve(vs.size());
          for (auto& v : vs) rs.push_back(chain::take<R>(v));
          return chain::box(R(g(std::move(rs))));
        };
      return s;
    }));
  } else {
    return [f = std::move(f), p = std::move(apart)](A a) -> R {
      Parts<R, A> parts = platform::invoke(p, f(a));
      std::vector<R> rs;
      rs.reserve(parts.next.size());
      for (auto& g : parts.next) rs.push_back(g(a));
      if (parts.gather) return parts.gather(std::move(rs));
      return std::move(rs.front());
    };
  }
}

// join(f(x), rest) where (x, rest) = split(a): f runs on one part of the argument while the
// rest waits, nothing copied (a state passed from one action to the next beside a result).
template <class R, class A, class X, class Rest, class B, class S, class J>
std::function<R(A)> splitting(S split, std::function<B(X)> f, J join) {
  if constexpr (boxable<A> && boxable<X> && boxable<Rest> && boxable<B> && boxable<R>) {
    return chain::function<A, R>(chain::fork(
        [s = std::move(split)](Value a) -> std::pair<Value, Value> {
          std::pair<X, Rest> p = platform::invoke(s, chain::take<A>(a));
          return {chain::box(std::move(p.first)), chain::box(std::move(p.second))};
        },
        chain::of(std::move(f)), [j = std::move(join)](Value x, Value rest) -> Value { return chain::box(R(platform::invoke(j, chain::take<B>(x), chain::take<Rest>(rest)))); }));
  } else {
    return [s = std::move(split), f = std::move(f), j = std::move(join)](A a) -> R {
      std::pair<X, Rest> p = platform::invoke(s, std::forward<A>(a));
      B x = f(std::move(p.first));
      return R(platform::invoke(j, std::move(x), std::move(p.second)));
    };
  }
}

}  // namespace platform::chain
