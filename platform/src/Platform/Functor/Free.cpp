#include "Platform/Functor/Free.hpp"

#include <vector>

namespace platform::detail {
namespace {
thread_local std::vector<DeferredNode*> pendingNodes;
thread_local bool deletingNodes = false;
}  // namespace

void deleteDeferred(DeferredNode* p) noexcept {
  if (deletingNodes) {
    pendingNodes.push_back(p);
    return;
  }
  deletingNodes = true;
  delete p;
  while (!pendingNodes.empty()) {
    DeferredNode* q = pendingNodes.back();
    pendingNodes.pop_back();
    delete q;
  }
  deletingNodes = false;
}
}  // namespace platform::detail
