#include "Platform/LazyList.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace platform::detail {

// The cells claimed by one force, each holding a reference, as a stack: the cell on top is the
// one whose computation runs next. The cells are grouped in frames: a frame starts with a
// demanded cell (or the forced one) and goes on with the cells its run forwarded to; only the
// top cell of a frame still has its computation. The first few cells need no allocation.
class ListCellBase::Evaluation {
 public:
  explicit Evaluation(ListCellBase* first) noexcept { push(first, true); }

  // Evaluates the cells until the stack is empty; rethrows the failure of the first frame.
  void run() {
    for (;;) {
      ListCellBase* cur = top();
      ListCellBase* other = nullptr;
      Outcome outcome = Outcome::End;
      std::exception_ptr error;  // handled after the handler, which only keeps it
      try {
        outcome = cur->runStep(other);
      } catch (...) {
        error = std::current_exception();
      }
      if (error) {
        cur->dropThunk();
        if (fail(std::move(error))) return;
        continue;
      }
      switch (outcome) {
        case Outcome::Node:
          cur->dropThunk();
          if (finish(cur)) return;
          break;
        case Outcome::End:
          cur->dropThunk();
          if (finish(nullptr)) return;
          break;
        case Outcome::Forward:
          cur->dropThunk();
          if (forward(other)) return;
          break;
        case Outcome::Demand:
          if (demand(cur, other)) return;
          break;
      }
    }
  }

 private:
  static constexpr std::size_t kInline = 16;
  static constexpr std::uintptr_t kFrameStart = 1;  // cells are aligned, the low bit is free

  ListCellBase* cellAt(std::size_t i) const noexcept {
    return reinterpret_cast<ListCellBase*>(entry(i) & ~kFrameStart);
  }
  std::uintptr_t entry(std::size_t i) const noexcept { return i < kInline ? inline_[i] : more_[i - kInline]; }
  ListCellBase* top() const noexcept { return cellAt(size_ - 1); }
  // Makes room for one more cell (so that push cannot fail once a cell is claimed).
  void reserve() {
    if (size_ >= kInline && more_.size() == more_.capacity())
      more_.reserve(more_.capacity() < kInline ? kInline : 2 * more_.capacity());
  }
  void push(ListCellBase* c, bool frameStart) noexcept {
    std::uintptr_t e = reinterpret_cast<std::uintptr_t>(c) | (frameStart ? kFrameStart : 0);
    if (size_ < kInline)
      inline_[size_] = e;
    else
      more_.push_back(e);  // capacity reserved: does not throw
    ++size_;
  }
  // Where the top frame begins.
  std::size_t frameBegin() const noexcept {
    std::size_t i = size_ - 1;
    while (!(entry(i) & kFrameStart)) --i;
    return i;
  }
  void truncate(std::size_t n) noexcept {
    if (n < kInline) {
      more_.clear();
    } else {
      more_.resize(n - kInline);
    }
    size_ = n;
  }

  // Publishes the top frame's outcome: each of its cells forwards to `target`, is `target`
  // itself, or is the end when `target` is null. True when the stack is now empty.
  bool finish(ListCellBase* target) noexcept {
    const std::size_t begin = frameBegin();
    for (std::size_t i = begin; i < size_; ++i) {
      ListCellBase* c = cellAt(i);
      if (target && c != target) {
        target->retain();
        c->target_ = target;
      }
      c->publish(Done);
    }
    return pop(begin);
  }
  // Publishes the failure `e` for the top frame. Rethrows `e` when that frame was the forced
  // cell's; otherwise returns false, and the demanding computation, run again, finds the failed
  // cell and rethrows.
  bool fail(std::exception_ptr e) {
    const std::size_t begin = frameBegin();
    for (std::size_t i = begin; i < size_; ++i) {
      ListCellBase* c = cellAt(i);
      c->setError(e);
      c->publish(Failed);
    }
    if (pop(begin)) std::rethrow_exception(e);
    return false;
  }
  bool pop(std::size_t begin) noexcept {
    for (std::size_t i = begin; i < size_; ++i) cellAt(i)->release();
    truncate(begin);
    return size_ == 0;
  }

  // The top cell forwards to `next` (whose reference it now holds).
  bool forward(ListCellBase* next) {
    bool mine = false;
    std::exception_ptr error;
    try {
      reserve();
      mine = next->claim();
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      next->release();
      return fail(std::move(error));
    }
    if (mine) {
      push(next, false);
      return false;
    }
    if (next->state() == Failed) {
      std::exception_ptr e = next->error();
      next->release();
      return fail(std::move(e));
    }
    ListCellBase* target = next->resolvedBase();
    bool done = finish(target->hasNode_ ? target : nullptr);
    next->release();
    return done;
  }

  // The computation of `cur` waits for the pending cell `cell`.
  bool demand(ListCellBase* cur, ListCellBase* cell) {
    bool mine = false;
    std::exception_ptr error;
    try {
      reserve();
      mine = cell->claim();
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      // A cell under evaluation on this thread: the computation needs its own outcome.
      cur->dropThunk();
      return fail(std::move(error));
    }
    if (mine) {
      cell->retain();
      push(cell, true);
    }
    return false;
  }

  std::uintptr_t inline_[kInline];
  std::vector<std::uintptr_t> more_;
  std::size_t size_ = 0;
};

void ListCellBase::forceSlow(ListCellBase* first) {
  if (!first->claim()) {
    if (first->state() == Failed) std::rethrow_exception(first->error());
    return;
  }
  // Keep the cell alive while its computation runs, even if that drops the last handle.
  first->retain();
  Evaluation(first).run();
}

}  // namespace platform::detail
