#include "Platform/Lazy.hpp"

#include <vector>

namespace platform::detail {

bool LazyCellBase::claim() {
  const std::thread::id me = std::this_thread::get_id();
  for (;;) {
    std::uint32_t s = state_.load(std::memory_order_acquire);
    switch (s) {
      case Done:
      case Failed:
        return false;
      case Pending:
        if (state_.compare_exchange_weak(s, Running, std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
          owner_.store(me, std::memory_order_relaxed);
          return true;
        }
        break;
      default:
        // Only this thread ever stores its own id here, so a relaxed load that sees it means
        // the computation now running on this thread forced its own cell.
        if (owner_.load(std::memory_order_relaxed) == me) throw FatalError("<<loop>>");
        state_.wait(Running, std::memory_order_acquire);
        break;
    }
  }
}

void LazyCellBase::publish(State outcome) noexcept {
  state_.store(outcome, std::memory_order_release);
  state_.notify_all();
}

void LazyCellBase::runChain(LazyCellBase* top) noexcept {
  // Claimed sources below `top`, innermost last; the first few need no allocation.
  constexpr std::size_t inlineCount = 16;
  LazyCellBase* inlineCells[inlineCount];
  std::vector<LazyCellBase*> more;
  std::size_t count = 0;
  auto at = [&](std::size_t i) -> LazyCellBase*& { return i < inlineCount ? inlineCells[i] : more[i - inlineCount]; };
  for (LazyCellBase* cur = top;;) {
    LazyCellBase* src = cur->mapSource();
    if (!src || src->state() != Pending) break;
    // A pending source is not under evaluation on this thread (those are Running), so claim()
    // either succeeds or waits for another thread and reports the source evaluated.
    bool mine = false;
    try {
      mine = src->claim();
    } catch (...) {
    }
    if (!mine) break;
    src->retain();
    if (count >= inlineCount) {
      try {
        more.push_back(src);
      } catch (...) {
        // No room to go deeper: evaluate this source here (its own chain recurses into runChain).
        src->runClaimed();
        src->release();
        break;
      }
    } else {
      inlineCells[count] = src;
    }
    ++count;
    cur = src;
  }
  while (count > 0) {
    LazyCellBase* c = at(--count);
    c->runClaimed();
    c->release();
  }
  top->runClaimed();
}

namespace {
// Cells whose last reference went while this thread was freeing another cell.
thread_local LazyCellBase* deadCells = nullptr;
thread_local bool freeing = false;
}  // namespace

void destroyLazyCell(LazyCellBase* cell) noexcept {
  if (freeing) {
    cell->nextDead_ = deadCells;
    deadCells = cell;
    return;
  }
  freeing = true;
  delete cell;
  while (deadCells) {
    LazyCellBase* next = deadCells;
    deadCells = next->nextDead_;
    delete next;
  }
  freeing = false;
}

}  // namespace platform::detail
