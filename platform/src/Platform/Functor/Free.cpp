#include "Platform/Functor/Free.hpp"

#include <algorithm>
#include <new>
#include <vector>

namespace platform::detail {
namespace {
// Read on every node's deletion. The platform library is loaded with the program, so these can
// live in the static thread-local block, read without a call.
__attribute__((tls_model("initial-exec"))) thread_local DeferredNode* pendingNodes = nullptr;
__attribute__((tls_model("initial-exec"))) thread_local bool deletingNodes = false;
}  // namespace

void deleteDeferred(DeferredNode* p) noexcept {
  if (deletingNodes) {
    p->nextPending = pendingNodes;
    pendingNodes = p;
    return;
  }
  deletingNodes = true;
  delete p;
  while (pendingNodes != nullptr) {
    DeferredNode* q = pendingNodes;
    pendingNodes = q->nextPending;
    delete q;
  }
  deletingNodes = false;
}

// Blocks of about 512 bytes (at least four elements), as a deque's.
WalkBlocks::WalkBlocks(std::size_t elemSize) noexcept
    : elemSize_(elemSize), perBlock_(std::max<std::size_t>(4, 512 / elemSize)) {}

WalkBlocks::WalkBlocks(WalkBlocks&& o) noexcept
    : elemSize_(o.elemSize_), perBlock_(o.perBlock_), blocks_(std::move(o.blocks_)) {
  o.blocks_.clear();
}

WalkBlocks::~WalkBlocks() { release(); }

void* WalkBlocks::reserveSlot(std::size_t i) {
  const std::size_t k = i / perBlock_;
  if (k == blocks_.size()) {
    char* b = static_cast<char*>(::operator new(perBlock_ * elemSize_));
    try {
      blocks_.push_back(b);
    } catch (...) {
      ::operator delete(b);
      throw;
    }
  }
  return slot(i);
}

void WalkBlocks::release() noexcept {
  for (char* b : blocks_) ::operator delete(b);
  blocks_.clear();
  blocks_.shrink_to_fit();
}

}  // namespace platform::detail
