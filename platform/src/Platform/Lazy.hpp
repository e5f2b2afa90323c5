#pragma once
// Lazy<T>: a memoised, thread-safe deferred value.
//
// A Lazy holds a reference to one shared cell. The cell is either evaluated (it holds the value
// or the failure its computation threw) or holds the computation still to run. Copies share the
// cell, so the computation runs at most once however many copies force it, from however many
// threads:
//   - forcing an evaluated cell is one acquire load and no allocation;
//   - a thread that forces a cell another thread is evaluating waits for that evaluation;
//   - a computation that throws leaves the cell failed, and every later force rethrows the same
//     exception object;
//   - a computation that forces its own cell throws FatalError("<<loop>>").
//
// A chain of lazyMap cells is forced in a loop (LazyCellBase::runChain), not by recursion.
// Cells are freed through a per-thread queue (see LazyCellBase::release), so dropping the last
// reference to a long chain of cells, each holding the next through its value or through a
// computation's captures, takes no stack per cell.
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"

namespace platform {

// The calling thread's identity: the same address for every call on one thread, a different one
// on every other thread alive (cheaper to include than <thread>).
const void* threadIdentity() noexcept;

namespace detail {

// What every lazily evaluated cell shares: an intrusive reference count, the evaluation state,
// and the thread evaluating it (to tell a thunk forcing itself from one waiting for another
// thread).
class LazyCellBase {
 public:
  enum State : std::uint32_t { Pending, Running, Done, Failed };

  LazyCellBase(const LazyCellBase&) = delete;
  LazyCellBase& operator=(const LazyCellBase&) = delete;

  void retain() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Whether the caller's reference is the only one (no other thread can then add one).
  bool unique() const noexcept { return refs_.load(std::memory_order_acquire) == 1; }
  // Drops one reference; the last one frees the cell. Cells freed while another cell is being
  // freed on this thread are queued and freed one after another by the outermost release.
  void release() noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroyLazyCell(this);
  }

  std::uint32_t state(std::memory_order order = std::memory_order_acquire) const noexcept {
    return state_.load(order);
  }
  bool isEvaluated() const noexcept {
    std::uint32_t s = state();
    return s == Done || s == Failed;
  }

  // Claims the evaluation of a pending cell: true when the calling thread now evaluates it and
  // must publish the outcome; false when the cell is evaluated (after waiting for the thread
  // evaluating it, if any). Throws FatalError("<<loop>>") when the calling thread is itself
  // evaluating the cell.
  bool claim();
  // Publishes Done or Failed (the outcome is written before) and wakes every waiting thread.
  void publish(State outcome) noexcept;

  // Evaluates `top`, which the calling thread has claimed. While the cell being evaluated is a
  // map of a pending source (lazyMap), the source is claimed too, and so on down the chain;
  // then the chain is evaluated from its innermost cell outwards, each cell finding its source
  // evaluated. A chain of maps of any length is forced in constant stack and with no
  // allocation: the way back up is kept in the claimed cells' own links to their sources,
  // reversed on the way down and restored on the way up.
  static void runChain(LazyCellBase* top) noexcept;

 protected:
  // For a claimed map cell: the cell of its source. Null for other cells.
  virtual LazyCellBase* mapSource() const noexcept { return nullptr; }
  // For a claimed map cell, while runChain walks below it: the link to its source is borrowed to
  // hold `parent`, the cell runChain came from (null for the top), and handed back with
  // returnMapSource(source), which returns the parent held. The reference the link counts stays
  // counted meanwhile. Only called on cells whose mapSource() was non-null.
  virtual void borrowMapSource(LazyCellBase* parent) noexcept { (void)parent; }
  virtual LazyCellBase* returnMapSource(LazyCellBase* source) noexcept { return source; }
  // Runs the computation of a claimed cell and publishes its value or failure.
  virtual void runClaimed() noexcept {}

  explicit LazyCellBase(State initial) noexcept : owner_(), state_(initial) {}
  virtual ~LazyCellBase() = default;

 private:
  friend void destroyLazyCell(LazyCellBase* cell) noexcept;

  std::atomic<std::size_t> refs_{1};
  union {
    std::atomic<const void*> owner_;  // the evaluating thread's identity, while Running
    LazyCellBase* nextDead_;              // once unreferenced: the per-thread queue of cells to free
  };
  std::atomic<std::uint32_t> state_;
  // (Derived cells' first small members fill the padding after state_.)
};

void destroyLazyCell(LazyCellBase* cell) noexcept;

// Storage for list cells: blocks of small sizes are kept in a per-thread cache when freed and
// handed out again by the next allocation of that size on the thread, so that a stream whose
// cells are made and dropped one after another does not go to the general allocator for each.
// Larger blocks go straight to operator new and delete.
void* allocateCellStorage(std::size_t size);
void freeCellStorage(void* p, std::size_t size) noexcept;

// The cell of a Lazy<T>: the value once Done, the exception once Failed. Derived cells hold the
// computation (ThunkCell).
template <class T>
class LazyCell : public LazyCellBase {
 public:
  static_assert(std::is_object_v<T> && !std::is_const_v<T> && !std::is_array_v<T>,
                "Lazy<T> holds a non-const object type");

  template <class... Args>
  explicit LazyCell(std::in_place_t, Args&&... args) : LazyCellBase(Done) {
    ::new (static_cast<void*>(std::addressof(value_))) T(std::forward<Args>(args)...);
  }

  // Requires state() == Done.
  const T& value() const noexcept { return value_; }

  // Evaluates the cell unless it is evaluated; returns the value or rethrows the failure.
  const T& forceSlow() {
    if (claim()) {
      // Keep the cell alive while its computation runs, even if that drops the last handle.
      retain();
      runChain(this);
      release();
    }
    if (state() == Done) return value_;
    std::rethrow_exception(error_);
  }

 protected:
  LazyCell() noexcept : LazyCellBase(Pending) {}
  ~LazyCell() override {
    std::uint32_t s = state(std::memory_order_relaxed);
    if (s == Done)
      value_.~T();
    else if (s == Failed)
      error_.~exception_ptr();
  }
  // Runs the computation; called once, by the thread that claimed the cell.
  virtual T evaluate() { fatal("Lazy: evaluated cell has no computation"); }
  // Destroys the computation (and what it captured) once it has run.
  virtual void dropThunk() noexcept {}

  void runClaimed() noexcept final {
    std::exception_ptr error;  // the handler only keeps it: the thunk is dropped after it
    try {
      ::new (static_cast<void*>(std::addressof(value_))) T(evaluate());
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      ::new (static_cast<void*>(std::addressof(error_))) std::exception_ptr(std::move(error));
      dropThunk();
      publish(Failed);
      return;
    }
    dropThunk();
    publish(Done);
  }

 private:
  union {
    T value_;                   // Done
    std::exception_ptr error_;  // Failed
  };
};

template <class T, class F>
class ThunkCell final : public LazyCell<T> {
 public:
  explicit ThunkCell(F f) : f_(std::move(f)) {}
  ~ThunkCell() override {
    if (this->state(std::memory_order_relaxed) == LazyCellBase::Pending) f_.~F();
  }

 private:
  T evaluate() override { return platform::invoke(f_); }
  void dropThunk() noexcept override { f_.~F(); }

  union {
    F f_;
  };
};

template <class B, class A, class F>
class MapCell;
template <class T, class F>
class FixCell;

}  // namespace detail

template <class T>
class Lazy {
 public:
  using value_type = T;

  // An evaluated Lazy: one cell allocation holding the value, nothing else.
  // Implicit: a T is an evaluated Lazy<T>.
  Lazy(T value) : cell_(new detail::LazyCell<T>(std::in_place, std::move(value))) {}
  static Lazy value(T value) { return Lazy(std::move(value)); }
  // An evaluated Lazy whose value is built in place from `args`.
  template <class... Args>
  static Lazy emplace(Args&&... args) {
    return Lazy(new detail::LazyCell<T>(std::in_place, std::forward<Args>(args)...), Adopt{});
  }
  // A Lazy whose value is f(self), self being a handle to this very Lazy: a value defined in
  // terms of itself (the knot of a fixed point). Forcing self while f runs is the thunk forcing
  // itself. The cell holds no reference to itself, so an unforced knot is freed like any Lazy.
  template <class F>
    requires std::invocable<std::decay_t<F>&, const Lazy<T>&> &&
             std::convertible_to<std::invoke_result_t<std::decay_t<F>&, const Lazy<T>&>, T>
  static Lazy fix(F&& f);

  // A Lazy whose value is f(), computed the first time it is forced.
  template <class F>
    requires std::invocable<std::decay_t<F>&> &&
             std::convertible_to<std::invoke_result_t<std::decay_t<F>&>, T>
  static Lazy defer(F&& f) {
    return Lazy(new detail::ThunkCell<T, std::decay_t<F>>(std::forward<F>(f)), Adopt{});
  }

  Lazy(const Lazy& o) noexcept : cell_(o.cell_) {
    if (cell_) cell_->retain();
  }
  Lazy(Lazy&& o) noexcept : cell_(std::exchange(o.cell_, nullptr)) {}
  Lazy& operator=(Lazy o) noexcept {
    std::swap(cell_, o.cell_);
    return *this;
  }
  ~Lazy() {
    if (cell_) cell_->release();
  }
  friend void swap(Lazy& a, Lazy& b) noexcept { std::swap(a.cell_, b.cell_); }

  // The value, computing it on the first force. A moved-from Lazy throws FatalError.
  const T& force() const {
    detail::LazyCell<T>* c = cell_;
    if (c && c->state(std::memory_order_acquire) == detail::LazyCellBase::Done) [[likely]]
      return c->value();
    return forceSlow();
  }
  const T& operator*() const { return force(); }
  const T* operator->() const { return std::addressof(force()); }

  // Whether forcing runs no computation any more: it produced its value or its failure.
  bool isEvaluated() const noexcept { return cell_ && cell_->isEvaluated(); }
  // Whether forcing returns a value without computing (isEvaluated() and it did not fail).
  bool hasValue() const noexcept {
    return cell_ && cell_->state() == detail::LazyCellBase::Done;
  }
  // Whether the two handles share one cell.
  bool sameCell(const Lazy& o) const noexcept { return cell_ == o.cell_; }

  // Forces both.
  friend bool operator==(const Lazy& a, const Lazy& b)
    requires std::equality_comparable<T>
  {
    return a.force() == b.force();
  }

 private:
  template <class B, class A, class F>
  friend class detail::MapCell;
  template <class U, class F>
  friend class detail::FixCell;
  template <class F, class A>
    requires std::invocable<std::decay_t<F>&, const A&>
  friend auto lazyMap(F&& f, Lazy<A> x) -> Lazy<std::decay_t<std::invoke_result_t<std::decay_t<F>&, const A&>>>;

  struct Adopt {};
  Lazy(detail::LazyCell<T>* c, Adopt) noexcept : cell_(c) {}

  const T& forceSlow() const {
    if (!cell_) fatal("Lazy: forced after being moved from");
    return cell_->forceSlow();
  }

  detail::LazyCell<T>* cell_;
};

namespace detail {
// The cell of Lazy::fix: f is called with a handle to the cell itself, taken while it runs.
template <class T, class F>
class FixCell final : public LazyCell<T> {
 public:
  explicit FixCell(F f) : f_(std::move(f)) {}
  ~FixCell() override {
    if (this->state(std::memory_order_relaxed) == LazyCellBase::Pending) f_.~F();
  }

 private:
  T evaluate() override {
    this->retain();
    const Lazy<T> self(this, typename Lazy<T>::Adopt{});
    return platform::invoke(f_, self);
  }
  void dropThunk() noexcept override { f_.~F(); }

  union {
    F f_;
  };
};
}  // namespace detail

template <class T>
template <class F>
  requires std::invocable<std::decay_t<F>&, const Lazy<T>&> &&
           std::convertible_to<std::invoke_result_t<std::decay_t<F>&, const Lazy<T>&>, T>
Lazy<T> Lazy<T>::fix(F&& f) {
  return Lazy(new detail::FixCell<T, std::decay_t<F>>(std::forward<F>(f)), Adopt{});
}

namespace detail {

// The cell of lazyMap(f, source): f(*source).
template <class B, class A, class F>
class MapCell final : public LazyCell<B> {
 public:
  MapCell(F f, Lazy<A> source) : f_(std::move(f)), source_(std::move(source)) {}
  ~MapCell() override {
    if (this->state(std::memory_order_relaxed) == LazyCellBase::Pending) destroyParts();
  }

 private:
  LazyCellBase* mapSource() const noexcept override { return source_.cell_; }
  // The borrowed link holds a cell of another type: stored and read back by a round trip of
  // pointer conversions, never used as a LazyCell<A>.
  void borrowMapSource(LazyCellBase* parent) noexcept override {
    source_.cell_ = reinterpret_cast<LazyCell<A>*>(parent);
  }
  LazyCellBase* returnMapSource(LazyCellBase* source) noexcept override {
    LazyCellBase* parent = reinterpret_cast<LazyCellBase*>(source_.cell_);
    source_.cell_ = static_cast<LazyCell<A>*>(source);
    return parent;
  }
  B evaluate() override { return platform::invoke(f_, source_.force()); }
  void dropThunk() noexcept override { destroyParts(); }
  void destroyParts() noexcept {
    f_.~F();
    source_.~Lazy<A>();
  }

  union {
    F f_;
  };
  union {
    Lazy<A> source_;
  };
};

}  // namespace detail

// lazyMap(f, x): a Lazy whose value is f(*x), computed (and x forced) on demand. Forcing the
// last of a chain of lazyMaps takes constant stack (LazyCellBase::runChain).
template <class F, class A>
  requires std::invocable<std::decay_t<F>&, const A&>
auto lazyMap(F&& f, Lazy<A> x) -> Lazy<std::decay_t<std::invoke_result_t<std::decay_t<F>&, const A&>>> {
  using B = std::decay_t<std::invoke_result_t<std::decay_t<F>&, const A&>>;
  return Lazy<B>(new detail::MapCell<B, A, std::decay_t<F>>(std::forward<F>(f), std::move(x)), typename Lazy<B>::Adopt{});
}

}  // namespace platform
