#include "Platform/Lazy.hpp"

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
