#pragma once
// LazyList<T>: a persistent, memoised, possibly infinite list.
//
// A list is a handle to its first cell; the empty list is a null handle. A cell is evaluated at
// most once, like a Lazy (thread-safe, failures cached, a cell forcing itself throws
// FatalError("<<loop>>")), to either the end or a node holding the head and the tail list.
// A cell may also forward to another list (defer, drop, append at its end): it then shares the
// node of that list's first cell. Forcing a cell never recurses through the lists beneath it:
// a run of forwarding cells, and the cells of the lists an operation's cell reads (the source
// of a map, filter, take, zipWith, ... however deeply such operations are stacked), are
// claimed and evaluated in one loop over a stack kept in the heap (ListCellBase::forceSlow).
// Every walk (iteration, toVector, length, ==) is a loop, and freeing goes through the
// per-thread queue of Lazy.hpp, so lists of any length or depth of operations are built,
// forced, walked and destroyed in constant stack.
//
// Operations that return a list (take, drop, map, filter, append, zipWith, ...) are lazy: they
// allocate one pending cell and force their input only as far as their result is forced. The
// functions given to them are shared by the cells they produce and called as const.
#include <compare>
#include <concepts>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Error.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/SharedNode.hpp"

namespace platform {

template <class T>
class LazyList;

namespace detail {

template <class T>
struct ListNode {
  T head;
  LazyList<T> tail;
};

// How the cells of one operation hold its function. A function pointer or a stateless
// function object (empty and trivially copyable) is kept by value in each cell, since copies
// of it cannot be told apart; any other function is made once and shared by the cells.
template <class F>
inline constexpr bool kFunctionByValue =
    std::is_pointer_v<F> || (std::is_empty_v<F> && std::is_trivially_copyable_v<F>);
// The shared one is a SharedValue (Platform/SharedNode.hpp), which costs a function type its
// box alone.
template <class F, bool = kFunctionByValue<F>>
class SharedFunction {
 public:
  explicit SharedFunction(F f) : p_(std::in_place, std::move(f)) {}
  const F& operator*() const noexcept { return *p_; }

 private:
  SharedValue<F> p_;
};
template <class F>
class SharedFunction<F, true> {
 public:
  explicit SharedFunction(F f) noexcept(std::is_nothrow_move_constructible_v<F>) : f_(std::move(f)) {}
  const F& operator*() const noexcept { return f_; }

 private:
  [[no_unique_address]] F f_;
};

class ListCellBase;

// A computation's request to have a pending list cell evaluated before it is run again.
struct ListDemand {
  explicit ListDemand(ListCellBase* c) noexcept : cell(c) {}
  ListCellBase* cell;
};

// What a pending cell evaluates to: the end, a node, or another list whose first cell it
// forwards to. The operations of this header may also answer a demand (ListDemand): the
// cell of a list beneath them is pending, and their computation is run again once it is
// evaluated.
template <class T>
using ListStep = std::variant<std::monostate, ListNode<T>, LazyList<T>, ListDemand>;

// What list cells of every element type share: the evaluation loop.
class ListCellBase : public LazyCellBase {
 public:
  // The cell holding the node of an evaluated cell (this, or the cell it forwards to).
  ListCellBase* resolvedBase() noexcept { return target_ ? target_ : this; }

  // Evaluates `first`, which is not Done, or rethrows its failure. A cell whose computation
  // forwards to a pending cell claims that cell and evaluates it in the same loop; a cell
  // whose computation demands a pending cell of a list beneath it claims that cell, evaluates
  // it first, then runs the demanding computation again. The claimed cells are kept on a
  // stack in the heap, so the depth of a chain of operations costs no C++ stack.
  static void forceSlow(ListCellBase* first);

  enum class Outcome { Node, End, Forward, Demand };

 protected:
  explicit ListCellBase(State initial) noexcept : LazyCellBase(initial) {}
  ListCellBase(State initial, bool hasNode) noexcept : LazyCellBase(initial), hasNode_(hasNode) {}
  ~ListCellBase() override {
    if (target_) target_->release();
  }

  // Runs the computation of a claimed cell once. Node: the node is now built in the cell. End.
  // Forward: `other` is the first cell of the list it forwards to, with a reference for the
  // caller. Demand: `other` is a pending cell to evaluate before running it again (no
  // reference). Throws what the computation throws.
  virtual Outcome runStep(ListCellBase*& other) = 0;
  // Destroys the computation once it has produced a node, the end, a forward or a failure.
  virtual void dropThunk() noexcept {}
  virtual void setError(std::exception_ptr e) noexcept = 0;
  virtual std::exception_ptr error() const noexcept = 0;

  bool hasNode_ = false;
  ListCellBase* target_ = nullptr;  // Done, forwarding: the cell holding the node

 private:
  class Evaluation;
};

template <class T>
class ListCell : public ListCellBase {
 public:
  using Node = ListNode<T>;

  static void* operator new(std::size_t size) { return allocateCellStorage(size); }
  static void operator delete(void* p, std::size_t size) noexcept { freeCellStorage(p, size); }

  // An evaluated cons cell.
  template <class H>
  ListCell(std::in_place_t, H&& head, LazyList<T> tail) : ListCellBase(Done, true) {
    ::new (static_cast<void*>(std::addressof(node_))) Node{std::forward<H>(head), std::move(tail)};
  }

  // The node of an evaluated cell, null at the end.
  const Node* node() const noexcept {
    const ListCell* c = target_ ? static_cast<const ListCell*>(target_) : this;
    return c->hasNode_ ? std::addressof(c->node_) : nullptr;
  }
  // The cell holding node() (this, or the cell it forwards to).
  ListCell* resolved() noexcept { return static_cast<ListCell*>(resolvedBase()); }
  // For a cell holding its own node that no one else refers to: its tail, moved out (the cell
  // is about to go).
  LazyList<T> takeTail() noexcept { return std::move(node_.tail); }

  // Evaluates the cell unless it is evaluated; its node, null at the end, or the failure.
  const Node* force() {
    if (state(std::memory_order_acquire) != Done) [[unlikely]]
      forceSlow(this);
    return node();
  }

 protected:
  ListCell() noexcept : ListCellBase(Pending) {}
  ~ListCell() override {
    if (hasNode_)
      node_.~Node();
    else if (state(std::memory_order_relaxed) == Failed)
      error_.~exception_ptr();
  }
  virtual ListStep<T> step() { fatal("LazyList: evaluated cell has no computation"); }

 public:
  // For a cell made by append: its two lists (kept for the cell's lifetime, never changed).
  virtual const std::pair<LazyList<T>, LazyList<T>>* appendParts() const noexcept { return nullptr; }

 private:
  Outcome runStep(ListCellBase*& other) final {
    ListStep<T> s = step();  // built in place: T need not be assignable
    switch (s.index()) {
      case 1:
        ::new (static_cast<void*>(std::addressof(node_))) Node(std::move(std::get<1>(s)));
        hasNode_ = true;
        return Outcome::Node;
      case 2:
        other = std::exchange(std::get<2>(s).cell_, nullptr);
        return other ? Outcome::Forward : Outcome::End;
      case 3:
        other = std::get<3>(s).cell;
        return Outcome::Demand;
      default:
        return Outcome::End;
    }
  }
  void setError(std::exception_ptr e) noexcept final {
    ::new (static_cast<void*>(std::addressof(error_))) std::exception_ptr(std::move(e));
  }
  std::exception_ptr error() const noexcept final { return error_; }

  union {
    Node node_;                 // Done with a node, not forwarding
    std::exception_ptr error_;  // Failed
  };
};

template <class T, class F>
class ListStepCell final : public ListCell<T> {
 public:
  template <class G>
  explicit ListStepCell(G&& f) : f_(std::forward<G>(f)) {}
  ~ListStepCell() override {
    if (this->state(std::memory_order_relaxed) == LazyCellBase::Pending) f_.~F();
  }

 private:
  ListStep<T> step() override { return platform::invoke(f_); }
  void dropThunk() noexcept override { f_.~F(); }

  union {
    F f_;
  };
};

// left ++ right. The two lists stay in the cell after it is evaluated (instead of being
// dropped with the computation), so that an append whose left side is a pending append can
// read that side's parts without forcing it: a left-nested chain of appends is reassociated in
// a loop instead of being forced by recursion (see LazyList::appendStep).
template <class T>
class AppendCell final : public ListCell<T> {
 public:
  AppendCell(LazyList<T> left, LazyList<T> right) : parts_(std::move(left), std::move(right)) {}
  const std::pair<LazyList<T>, LazyList<T>>* appendParts() const noexcept override { return &parts_; }

 private:
  ListStep<T> step() override {
    if (!work_) work_.emplace(LazyList<T>::reassociate(parts_.first, parts_.second));
    return LazyList<T>::appendStep(*work_);
  }
  void dropThunk() noexcept override { work_.reset(); }

  std::pair<LazyList<T>, LazyList<T>> parts_;
  // While evaluating: the list whose first cell is awaited, and what follows it.
  std::optional<std::pair<LazyList<T>, LazyList<T>>> work_;
};

}  // namespace detail

template <class T>
class LazyList {
  using Cell = detail::ListCell<T>;

 public:
  using value_type = T;
  // A cell's outcome for fromStep: the end (std::monostate), a node {head, tail}, or another
  // list whose first cell it forwards to.
  using Node = detail::ListNode<T>;
  using Step = detail::ListStep<T>;
  class iterator;

  // The empty list (no allocation).
  LazyList() noexcept = default;
  LazyList(const LazyList& o) noexcept : cell_(o.cell_) {
    if (cell_) cell_->retain();
  }
  LazyList(LazyList&& o) noexcept : cell_(std::exchange(o.cell_, nullptr)) {}
  LazyList& operator=(LazyList o) noexcept {
    std::swap(cell_, o.cell_);
    return *this;
  }
  ~LazyList() {
    if (cell_) cell_->release();
  }
  friend void swap(LazyList& a, LazyList& b) noexcept { std::swap(a.cell_, b.cell_); }

  // ---- Construction ---------------------------------------------------------------------------

  // head : tail
  static LazyList cons(T head, LazyList tail) {
    return LazyList(new Cell(std::in_place, std::move(head), std::move(tail)));
  }
  // head : tailThunk(), the tail computed when first forced.
  template <class F>
    requires std::invocable<std::decay_t<F>&> &&
             std::convertible_to<std::invoke_result_t<std::decay_t<F>&>, LazyList>
  static LazyList cons(T head, F&& tailThunk) {
    return cons(std::move(head), defer(std::forward<F>(tailThunk)));
  }
  // The list f() returns, computed when first forced.
  template <class F>
    requires std::invocable<std::decay_t<F>&> &&
             std::convertible_to<std::invoke_result_t<std::decay_t<F>&>, LazyList>
  static LazyList defer(F&& f) {
    return fromStep([f = std::forward<F>(f)]() mutable -> Step { return LazyList(platform::invoke(f)); });
  }
  // A list whose first cell evaluates to f() (a Step), once, when first forced: the building
  // block of producers that emit an element or forward to another list at each step. f is
  // called as non-const and may move its captures out.
  template <class F>
    requires std::invocable<std::decay_t<F>&> && std::convertible_to<std::invoke_result_t<std::decay_t<F>&>, Step>
  static LazyList fromStep(F&& f) {
    return LazyList(new detail::ListStepCell<T, std::decay_t<F>>(std::forward<F>(f)));
  }
  // The elements step(seed), step(seed'), ... until step returns nullopt.
  template <class S, class F>
    requires std::invocable<const F&, S> &&
             std::convertible_to<std::invoke_result_t<const F&, S>, std::optional<std::pair<T, S>>>
  static LazyList unfold(S seed, F step) {
    return unfoldFrom(std::move(seed), detail::SharedFunction<F>(std::move(step)));
  }
  // The values f() returns until it returns nullopt; f is called in order, once per element,
  // and only as far as the list is forced.
  template <class F>
    requires std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, std::optional<T>>
  static LazyList generate(F f) {
    return generateFrom(std::make_shared<F>(std::move(f)));
  }
  // The elements of a range, read as far as the list is forced. A view (copied) or an rvalue
  // range (moved) is kept and read in place. The elements of an lvalue range of known size (a
  // container) are copied first, so the list never refers to the caller's container. An lvalue
  // range of unknown size (possibly endless: a generator object, a counted reader) is read in
  // place through a reference, element by element as the list is forced, as a view is: it must
  // outlive the forcing of the list's cells, and the list reads it from where it stands.
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, T>
  static LazyList fromRange(R&& r) {
    if constexpr (std::ranges::view<std::remove_cvref_t<R>> || !std::is_lvalue_reference_v<R>) {
      using V = std::remove_cvref_t<R>;
      return pull(std::make_shared<RangeSource<V>>(V(std::forward<R>(r))));
    } else if constexpr (!std::ranges::sized_range<R>) {
      using V = RangeRef<std::remove_reference_t<R>>;
      return pull(std::make_shared<RangeSource<V>>(V{&r}));
    } else {
      std::vector<T> copy;
      if constexpr (std::ranges::sized_range<R>) copy.reserve(std::ranges::size(r));
      for (auto&& x : r) copy.emplace_back(std::forward<decltype(x)>(x));
      return fromRange(std::move(copy));
    }
  }
  static LazyList fromRange(std::initializer_list<T> xs) { return fromRange(std::vector<T>(xs)); }
  // x, x, x, ... (cells made as forced).
  static LazyList repeat(T x) {
    return generate([x = std::move(x)]() -> std::optional<T> { return x; });
  }
  // x, f(x), f(f(x)), ...
  template <class F>
    requires std::invocable<const F&, const T&> &&
             std::convertible_to<std::invoke_result_t<const F&, const T&>, T>
  static LazyList iterate(F f, T x) {
    detail::SharedFunction<F> fp(std::move(f));
    T first = x;
    return cons(std::move(first), iterateAfter(std::move(fp), std::move(x)));
  }

  // ---- Access ---------------------------------------------------------------------------------

  // Forces the first cell.
  bool empty() const { return forceNode() == nullptr; }
  // Whether the first cell is evaluated (to a node, the end or a failure); forces nothing.
  bool isEvaluated() const noexcept { return !cell_ || cell_->isEvaluated(); }
  // The first element; FatalError "Prelude.head: empty list" on the empty list.
  const T& head() const {
    const Node* n = forceNode();
    if (!n) fatal("Prelude.head: empty list");
    return n->head;
  }
  // All but the first element; FatalError "Prelude.tail: empty list" on the empty list.
  LazyList tail() const {
    const Node* n = forceNode();
    if (!n) fatal("Prelude.tail: empty list");
    return n->tail;
  }
  // The head and the tail, or nullopt on the empty list.
  std::optional<std::pair<T, LazyList>> uncons() const {
    const Node* n = forceNode();
    if (!n) return std::nullopt;
    return std::pair<T, LazyList>(n->head, n->tail);
  }

  // ---- Lazy operations ------------------------------------------------------------------------

  // The first n elements (all when there are fewer).
  LazyList take(std::size_t n) const { return takeFrom(*this, n); }
  // All but the first n elements (the empty list when there are fewer).
  LazyList drop(std::size_t n) const {
    return fromStep([xs = *this, n]() mutable -> Step {
      for (; n > 0; --n) {
        if (!ready(xs)) return demand(xs);
        const Node* node = xs.forceNode();
        if (!node) return std::monostate{};
        xs = node->tail;
      }
      return std::move(xs);
    });
  }
  // The longest prefix whose elements satisfy p.
  template <class P>
    requires std::predicate<const P&, const T&>
  LazyList takeWhile(P p) const {
    return takeWhileFrom(detail::SharedFunction<P>(std::move(p)), *this);
  }
  // The rest after the longest prefix whose elements satisfy p.
  template <class P>
    requires std::predicate<const P&, const T&>
  LazyList dropWhile(P p) const {
    return fromStep([p = std::move(p), xs = *this]() mutable -> Step {
      for (;;) {
        if (!ready(xs)) return demand(xs);
        const Node* node = xs.forceNode();
        if (!node || !platform::invoke(std::as_const(p), node->head)) return std::move(xs);
        xs = node->tail;
      }
    });
  }
  // f applied to each element.
  template <class F, class U = std::decay_t<std::invoke_result_t<const F&, const T&>>>
    requires std::invocable<const F&, const T&>
  LazyList<U> map(F f) const {
    return LazyList<U>::mapFrom(detail::SharedFunction<F>(std::move(f)), *this);
  }
  // The elements that satisfy p.
  template <class P>
    requires std::predicate<const P&, const T&>
  LazyList filter(P p) const {
    return filterFrom(detail::SharedFunction<P>(std::move(p)), *this);
  }
  // This list, then ys.
  LazyList append(LazyList ys) const { return appendFrom(*this, std::move(ys)); }
  // f(x, y) for the pairs of elements at one position, as long as the shorter list.
  template <class F, class U, class V = std::decay_t<std::invoke_result_t<const F&, const T&, const U&>>>
    requires std::invocable<const F&, const T&, const U&>
  LazyList<V> zipWith(F f, LazyList<U> ys) const {
    return LazyList<V>::zipFrom(detail::SharedFunction<F>(std::move(f)), *this, std::move(ys));
  }
  // This list repeated without end; forcing it throws FatalError "Prelude.cycle: empty list"
  // when the list is empty.
  LazyList cycle() const {
    return fromStep([xs = *this]() -> Step {
      if (!ready(xs)) return demand(xs);
      const Node* n = xs.forceNode();
      if (!n) fatal("Prelude.cycle: empty list");
      return Node{n->head, cycleFrom(xs, n->tail)};
    });
  }

  // ---- Walks (force as far as they go; they do not end on an infinite list) -------------------

  std::vector<T> toVector() const {
    std::vector<T> out;
    for (const Node* n = forceNode(); n; n = n->tail.forceNode()) out.push_back(n->head);
    return out;
  }
  std::size_t length() const {
    std::size_t k = 0;
    for (const Node* n = forceNode(); n; n = n->tail.forceNode()) ++k;
    return k;
  }

  // Iteration: a forward iterator over const T&. begin() forces the first cell and ++ the next
  // one. An iterator holds the list it was taken from (so it stays valid when every other
  // handle is gone) and steps through the cells without reference-count traffic.
  class iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using pointer = const T*;

    iterator() noexcept = default;
    const T& operator*() const noexcept { return cur_->node()->head; }
    const T* operator->() const noexcept { return std::addressof(cur_->node()->head); }
    iterator& operator++() {
      cur_ = nodeCell(cur_->node()->tail);
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.cur_ == b.cur_; }
    friend bool operator==(const iterator& a, std::default_sentinel_t) noexcept { return !a.cur_; }

   private:
    friend class LazyList;
    explicit iterator(const LazyList& xs) : anchor_(xs), cur_(nodeCell(anchor_)) {}
    LazyList anchor_;      // keeps every cell from the first one on alive
    Cell* cur_ = nullptr;  // the cell holding the current node; null at the end
  };
  iterator begin() const { return iterator(*this); }
  std::default_sentinel_t end() const noexcept { return {}; }

  // An input range that owns its list and lets go of each cell as it moves past it, so a list
  // reached only through it is freed as it is walked: `for (x : makeStream().consume())` runs
  // an infinite stream in constant memory. begin() may be called once.
  class ConsumingRange {
   public:
    class iterator {
     public:
      using iterator_concept = std::input_iterator_tag;
      using iterator_category = std::input_iterator_tag;
      using value_type = T;
      using difference_type = std::ptrdiff_t;
      using reference = const T&;

      iterator() noexcept = default;
      const T& operator*() const noexcept { return cur_.cell_->node()->head; }
      const T* operator->() const noexcept { return std::addressof(cur_.cell_->node()->head); }
      iterator& operator++() {
        Cell* c = cur_.cell_;
        Cell* next = nodeCell(c->node()->tail);
        if (c->unique()) {
          // Only this iterator holds the cell, which goes now: its tail is moved out instead
          // of shared, saving the count increment here and the decrement when the cell goes.
          LazyList tail = c->takeTail();
          if (tail.cell_ == next)
            cur_ = std::move(tail);
          else
            cur_ = handle(next);
        } else {
          cur_ = handle(next);
        }
        return *this;
      }
      void operator++(int) { ++*this; }
      friend bool operator==(const iterator& a, std::default_sentinel_t) noexcept { return a.atEnd(); }

     private:
      friend class ConsumingRange;
      bool atEnd() const noexcept { return !cur_.cell_; }
      explicit iterator(LazyList xs) : cur_(handle(nodeCell(xs))) {}
      static LazyList handle(Cell* c) noexcept {
        if (c) c->retain();
        return LazyList(c);
      }
      LazyList cur_;  // the cell holding the current node; empty at the end
    };
    iterator begin() { return iterator(std::move(list_)); }
    std::default_sentinel_t end() const noexcept { return {}; }

   private:
    friend class LazyList;
    explicit ConsumingRange(LazyList xs) noexcept : list_(std::move(xs)) {}
    LazyList list_;
  };
  ConsumingRange consume() const& { return ConsumingRange(*this); }
  ConsumingRange consume() && { return ConsumingRange(std::move(*this)); }

  // Element-wise; forces both lists as far as they agree (so at least one must be finite or
  // the lists must differ).
  friend bool operator==(const LazyList& a, const LazyList& b)
    requires std::equality_comparable<T>
  {
    const Node* x = a.forceNode();
    const Node* y = b.forceNode();
    for (; x && y; x = x->tail.forceNode(), y = y->tail.forceNode())
      if (!(x->head == y->head)) return false;
    return !x && !y;
  }
  // Lexicographic.
  friend auto operator<=>(const LazyList& a, const LazyList& b)
    requires std::three_way_comparable<T>
  {
    const Node* x = a.forceNode();
    const Node* y = b.forceNode();
    for (; x && y; x = x->tail.forceNode(), y = y->tail.forceNode())
      if (auto c = x->head <=> y->head; c != 0) return c;
    return static_cast<std::compare_three_way_result_t<T>>(!x ? (!y ? std::strong_ordering::equal : std::strong_ordering::less)
                                                               : std::strong_ordering::greater);
  }

 private:
  template <class>
  friend class LazyList;
  friend class detail::ListCell<T>;
  friend class detail::AppendCell<T>;

  explicit LazyList(Cell* c) noexcept : cell_(c) {}

  const Node* forceNode() const { return cell_ ? cell_->force() : nullptr; }
  // For the computations below: whether xs's first cell is read without evaluating anything
  // (xs is empty or that cell is evaluated). When it is not, the computation returns
  // demand(xs) and is run again once the cell is evaluated, so that a chain of operations is
  // forced in a loop (ListCellBase::forceSlow) rather than by recursion.
  template <class U>
  static bool ready(const LazyList<U>& xs) noexcept {
    return !xs.cell_ || xs.cell_->isEvaluated();
  }
  template <class U>
  static Step demand(const LazyList<U>& xs) noexcept {
    return detail::ListDemand(xs.cell_);
  }
  // Forces xs's first cell; the cell holding its node, null at the end.
  static Cell* nodeCell(const LazyList& xs) {
    if (!xs.cell_ || !xs.cell_->force()) return nullptr;
    return xs.cell_->resolved();
  }


  template <class S, class F>
  static LazyList unfoldFrom(S seed, detail::SharedFunction<F> step) {
    return fromStep([seed = std::move(seed), step = std::move(step)]() mutable -> Step {
      std::optional<std::pair<T, S>> r = platform::invoke(*step, std::move(seed));
      if (!r) return std::monostate{};
      return Node{std::move(r->first), unfoldFrom(std::move(r->second), std::move(step))};
    });
  }
  template <class F>
  static LazyList generateFrom(std::shared_ptr<F> f) {
    return fromStep([f = std::move(f)]() mutable -> Step {
      std::optional<T> r = platform::invoke(*f);
      if (!r) return std::monostate{};
      return Node{std::move(*r), generateFrom(std::move(f))};
    });
  }
  // An lvalue range read in place (as std::ranges::ref_view would, without <ranges>).
  template <class R>
  struct RangeRef {
    R* range;
    auto begin() const { return std::ranges::begin(*range); }
    auto end() const { return std::ranges::end(*range); }
  };
  template <class V>
  struct RangeSource {
    explicit RangeSource(V v) : range(std::move(v)), it(std::ranges::begin(range)) {}
    V range;
    std::ranges::iterator_t<V> it;
  };
  template <class V>
  static LazyList pull(std::shared_ptr<RangeSource<V>> src) {
    return generateFrom(std::make_shared<PullRange<V>>(PullRange<V>{std::move(src)}));
  }
  template <class V>
  struct PullRange {
    std::shared_ptr<RangeSource<V>> src;
    std::optional<T> operator()() {
      if (src->it == std::ranges::end(src->range)) return std::nullopt;
      std::optional<T> out(std::in_place, *src->it);
      ++src->it;
      return out;
    }
  };
  template <class F>
  static LazyList iterateAfter(detail::SharedFunction<F> f, T prev) {
    return fromStep([f = std::move(f), prev = std::move(prev)]() mutable -> Step {
      T x = platform::invoke(*f, std::as_const(prev));
      T copy = x;
      return Node{std::move(x), iterateAfter(std::move(f), std::move(copy))};
    });
  }
  static LazyList takeFrom(LazyList xs, std::size_t n) {
    if (n == 0) return LazyList();
    return fromStep([xs = std::move(xs), n]() -> Step {
      if (!ready(xs)) return demand(xs);
      const Node* node = xs.forceNode();
      if (!node) return std::monostate{};
      return Node{node->head, takeFrom(node->tail, n - 1)};
    });
  }
  template <class P>
  static LazyList takeWhileFrom(detail::SharedFunction<P> p, LazyList xs) {
    return fromStep([p = std::move(p), xs = std::move(xs)]() mutable -> Step {
      if (!ready(xs)) return demand(xs);
      const Node* node = xs.forceNode();
      if (!node || !platform::invoke(*p, node->head)) return std::monostate{};
      return Node{node->head, takeWhileFrom(std::move(p), node->tail)};
    });
  }
  template <class F, class A>
  static LazyList mapFrom(detail::SharedFunction<F> f, LazyList<A> xs) {
    return fromStep([f = std::move(f), xs = std::move(xs)]() mutable -> Step {
      if (!ready(xs)) return demand(xs);
      const auto* node = xs.forceNode();
      if (!node) return std::monostate{};
      T y = platform::invoke(*f, node->head);
      return Node{std::move(y), mapFrom(std::move(f), node->tail)};
    });
  }
  template <class P>
  static LazyList filterFrom(detail::SharedFunction<P> p, LazyList xs) {
    return fromStep([p = std::move(p), xs = std::move(xs)]() mutable -> Step {
      for (;;) {
        if (!ready(xs)) return demand(xs);
        const Node* node = xs.forceNode();
        if (!node) return std::monostate{};
        if (platform::invoke(*p, node->head)) return Node{node->head, filterFrom(std::move(p), node->tail)};
        xs = node->tail;
      }
    });
  }
  static LazyList appendFrom(LazyList xs, LazyList ys) {
    if (!ys.cell_) return xs;
    if (!xs.cell_) return ys;
    return LazyList(new detail::AppendCell<T>(std::move(xs), std::move(ys)));
  }
  // The first cell of xs ++ ys. While xs is a pending append (l ++ r), (l ++ r) ++ ys is read
  // as l ++ (r ++ ys); a chain of appends cannot be cyclic (each refers to older lists only),
  // and stopping at cells under evaluation leaves a real loop to the <<loop>> check.
  static std::pair<LazyList, LazyList> reassociate(const LazyList& xs, const LazyList& ys) {
    LazyList left = xs;
    std::vector<LazyList> rights;  // r1 of xs = x1 ++ r1, then r2 of x1 = x2 ++ r2, ...
    while (left.cell_ && left.cell_->state() == detail::LazyCellBase::Pending) {
      const auto* parts = left.cell_->appendParts();
      if (!parts) break;
      rights.push_back(parts->second);
      left = parts->first;
    }
    LazyList right = ys;
    for (LazyList& r : rights) right = appendFrom(std::move(r), std::move(right));
    return {std::move(left), std::move(right)};
  }
  // The first cell of left ++ right, once left's first cell is evaluated.
  static Step appendStep(std::pair<LazyList, LazyList>& parts) {
    auto& [left, right] = parts;
    if (!ready(left)) return demand(left);
    const Node* node = left.forceNode();
    if (!node) return std::move(right);
    return Node{node->head, appendFrom(node->tail, std::move(right))};
  }
  template <class F, class A, class B>
  static LazyList zipFrom(detail::SharedFunction<F> f, LazyList<A> xs, LazyList<B> ys) {
    return fromStep([f = std::move(f), xs = std::move(xs), ys = std::move(ys)]() mutable -> Step {
      if (!ready(xs)) return demand(xs);
      const auto* a = xs.forceNode();
      if (!a) return std::monostate{};
      if (!ready(ys)) return demand(ys);
      const auto* b = ys.forceNode();
      if (!b) return std::monostate{};
      T z = platform::invoke(*f, a->head, b->head);
      return Node{std::move(z), zipFrom(std::move(f), a->tail, b->tail)};
    });
  }
  static LazyList cycleFrom(LazyList whole, LazyList rest) {
    return fromStep([whole = std::move(whole), rest = std::move(rest)]() -> Step {
      if (!ready(rest)) return demand(rest);
      const Node* n = rest.forceNode();
      if (!n) {
        if (!ready(whole)) return demand(whole);
        n = whole.forceNode();
      }
      return Node{n->head, cycleFrom(whole, n->tail)};
    });
  }

  Cell* cell_ = nullptr;  // null: the empty list
};

}  // namespace platform
