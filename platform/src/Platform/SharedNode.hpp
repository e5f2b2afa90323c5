#pragma once
// A shared, immutable node counted intrusively, whose last drop never recurses: a node whose
// last reference goes while this thread is already freeing one is queued through the node's
// own link, and the outermost drop frees the queue one node after another. A chain or tree of
// such nodes, of any depth or width, is freed in constant stack without allocating.
//
//   struct Cell final : platform::SharedNode {
//     Cell() : SharedNode(&destroy) {}
//     static void destroy(platform::SharedNode* n) noexcept { delete static_cast<Cell*>(n); }
//   };
//   platform::retainNode(c);  platform::dropNode(c);
#include <atomic>
#include <cstddef>

namespace platform {

struct SharedNode {
  explicit SharedNode(void (*destroy)(SharedNode*) noexcept) noexcept : destroy_(destroy) {}
  SharedNode(const SharedNode&) = delete;
  SharedNode& operator=(const SharedNode&) = delete;
  mutable std::atomic<std::size_t> refs_{1};
  SharedNode* nextDead_ = nullptr;
  void (*destroy_)(SharedNode*) noexcept;
};

namespace detail {
constinit inline thread_local SharedNode* deadSharedNodes = nullptr;
constinit inline thread_local bool freeingSharedNodes = false;
}  // namespace detail

inline void retainNode(const SharedNode* n) noexcept {
  if (n != nullptr) n->refs_.fetch_add(1, std::memory_order_relaxed);
}
// Drops one reference; the last one frees the node (nodes are created non-const).
inline void dropNode(const SharedNode* n) noexcept {
  if (n == nullptr || n->refs_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  auto* dead = const_cast<SharedNode*>(n);
  if (detail::freeingSharedNodes) {
    dead->nextDead_ = detail::deadSharedNodes;
    detail::deadSharedNodes = dead;
    return;
  }
  detail::freeingSharedNodes = true;
  dead->destroy_(dead);
  while (detail::deadSharedNodes != nullptr) {
    SharedNode* next = detail::deadSharedNodes;
    detail::deadSharedNodes = next->nextDead_;
    next->destroy_(next);
  }
  detail::freeingSharedNodes = false;
}

}  // namespace platform
