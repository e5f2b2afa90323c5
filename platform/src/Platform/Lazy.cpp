#include "Platform/Lazy.hpp"

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A cached block is poisoned, so that a use after free is still reported.
#define PLATFORM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PLATFORM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PLATFORM_POISON(p, n) ((void)(p), (void)(n))
#define PLATFORM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform {
namespace {
// One object per thread; its address identifies the thread.
thread_local const char threadMarker = 0;
}  // namespace
const void* threadIdentity() noexcept { return &threadMarker; }
}  // namespace platform

namespace platform::detail {

bool LazyCellBase::claim() {
  const void* const me = threadIdentity();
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
  // Down the chain: each claimed cell's link to its source is borrowed to hold the cell above
  // it, so the way back needs no memory of its own (the chain's length is unbounded, and
  // nothing here may fail for want of memory).
  LazyCellBase* parent = nullptr;
  LazyCellBase* cur = top;
  for (;;) {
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
    cur->borrowMapSource(parent);
    parent = cur;
    cur = src;
  }
  // Back up: each cell runs with its source evaluated. A cell stays alive while it runs through
  // the reference its parent's link counts (the top through its caller's).
  for (;;) {
    cur->runClaimed();
    if (!parent) break;
    LazyCellBase* const above = parent->returnMapSource(cur);
    cur = parent;
    parent = above;
  }
}

namespace {
// The thread-local state below is read on every cell release. The platform library is loaded
// with the program (never opened later), so its thread-local data can live in the static
// block, which is read without a call.
#define PLATFORM_FAST_TLS __attribute__((tls_model("initial-exec")))
// Cells whose last reference went while this thread was freeing another cell.
PLATFORM_FAST_TLS thread_local LazyCellBase* deadCells = nullptr;
PLATFORM_FAST_TLS thread_local bool freeing = false;

// The per-thread cache of cell storage: a free list per size class (multiples of 32 bytes up
// to 512), each holding at most kCachedBlocks blocks. The lists are plain thread-local data
// (no constructor); a guard object with a destructor, registered on the thread's first cached
// free, empties them when the thread ends, after which blocks go to operator delete at once.
constexpr std::size_t kClassBytes = 32;
constexpr std::size_t kClasses = 16;
constexpr std::size_t kCachedBlocks = 128;
struct FreeBlock {
  FreeBlock* next;
};
struct CellCache {
  FreeBlock* heads[kClasses];
  std::uint32_t counts[kClasses];
  bool registered;
  bool finished;
};
PLATFORM_FAST_TLS thread_local CellCache cellCache{};

void releaseCachedBlocks() noexcept {
  for (std::size_t c = 0; c < kClasses; ++c) {
    while (FreeBlock* b = cellCache.heads[c]) {
      PLATFORM_UNPOISON(b, (c + 1) * kClassBytes);
      cellCache.heads[c] = b->next;
      ::operator delete(static_cast<void*>(b), (c + 1) * kClassBytes);
    }
    cellCache.counts[c] = 0;
  }
}
struct CellCacheGuard {
  ~CellCacheGuard() {
    cellCache.finished = true;
    releaseCachedBlocks();
  }
};
void registerCellCache() {
  thread_local CellCacheGuard guard;
  (void)guard;
  cellCache.registered = true;
}
// The size class of a block of `size` bytes; kClasses when it is not cached.
std::size_t sizeClass(std::size_t size) noexcept {
  return size == 0 || size > kClasses * kClassBytes ? kClasses : (size - 1) / kClassBytes;
}
}  // namespace

void* allocateCellStorage(std::size_t size) {
  const std::size_t c = sizeClass(size);
  if (c == kClasses) return ::operator new(size);
  if (FreeBlock* b = cellCache.heads[c]) {
    PLATFORM_UNPOISON(b, (c + 1) * kClassBytes);
    cellCache.heads[c] = b->next;
    --cellCache.counts[c];
    return b;
  }
  return ::operator new((c + 1) * kClassBytes);
}

void freeCellStorage(void* p, std::size_t size) noexcept {
  const std::size_t c = sizeClass(size);
  if (c == kClasses) {
    ::operator delete(p, size);
    return;
  }
  if (!cellCache.finished && cellCache.counts[c] < kCachedBlocks) {
    if (!cellCache.registered) {
      try {
        registerCellCache();
      } catch (...) {
        ::operator delete(p, (c + 1) * kClassBytes);
        return;
      }
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = cellCache.heads[c];
    PLATFORM_POISON(b, (c + 1) * kClassBytes);
    cellCache.heads[c] = b;
    ++cellCache.counts[c];
    return;
  }
  ::operator delete(p, (c + 1) * kClassBytes);
}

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
