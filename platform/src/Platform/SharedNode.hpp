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
//   platform::NodeRef<Cell> r(new Cell());   // a counted handle: copies retain, drops release
//   platform::SharedValue<F> f(std::in_place, g);   // g made once, shared by the copies of f
#include "Platform/Cxx20.hpp"

#include <atomic>
#include <cstddef>
#include <utility>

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

// A counted handle to a node of type N (a SharedNode): copying retains, dropping releases.
template <class N>
class NodeRef {
 public:
  NodeRef() noexcept = default;
  // Takes over the reference of a new node.
  explicit NodeRef(const N* adopt) noexcept : p_(adopt) {}
  NodeRef(const NodeRef& o) noexcept : p_(o.p_) { retainNode(p_); }
  NodeRef(NodeRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  NodeRef& operator=(NodeRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~NodeRef() { dropNode(p_); }
  // A new reference to n.
  static NodeRef share(const N* n) noexcept {
    retainNode(n);
    return NodeRef(n);
  }
  const N* get() const noexcept { return p_; }
  const N& operator*() const noexcept { return *p_; }
  const N* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  const N* p_ = nullptr;
};

// A value made once and shared by its copies, read-only, in a counted node: what
// std::make_shared<const T> gives, at the cost of T's box alone. A std::shared_ptr instantiates
// some sixty functions of its counting machinery for each type it is made for, and the
// closures that generic code shares (a lazy list's mapped function, a bind's continuation, a
// comonad's shared closure) are each a type of their own.
template <class T>
class SharedValue {
 public:
  template <class... X>
  explicit SharedValue(std::in_place_t, X&&... x) : r_(new Box(std::forward<X>(x)...)) {}
  const T& operator*() const noexcept { return r_->value; }
  const T* operator->() const noexcept { return &r_->value; }

 private:
  struct Box final : SharedNode {
    template <class... X>
    explicit Box(X&&... x) : SharedNode(&destroy), value(std::forward<X>(x)...) {}
    static void destroy(SharedNode* n) noexcept { delete static_cast<Box*>(n); }
    T value;
  };
  NodeRef<Box> r_;
};

}  // namespace platform
