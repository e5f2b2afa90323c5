// The nodes of function chains: building, the run loop and the queued free.
#include "Platform/Functor/Chain.hpp"

#include <vector>

namespace platform::chain {

Ref leaf(Step s) { return Ref(new Node(std::move(s))); }

Ref then(Ref first, Ref second) { return Ref(new Node(std::move(first), std::move(second))); }

Value run(const Node& root, Value v) {
  // The second halves still to run, innermost last: the first few on this frame, the rest
  // (only ever pushed while the frame's are all in use) in a vector.
  constexpr std::size_t inlineCount = 32;
  const Node* near[inlineCount];
  std::size_t top = 0;
  std::vector<const Node*> far;
  const Node* n = &root;
  for (;;) {
    while (n->first_) {
      if (top < inlineCount)
        near[top++] = n->second_.get();
      else
        far.push_back(n->second_.get());
      n = n->first_.get();
    }
    v = n->step_(std::move(v));
    if (!far.empty()) {
      n = far.back();
      far.pop_back();
    } else if (top > 0) {
      n = near[--top];
    } else {
      return v;
    }
  }
}

namespace {
// The nodes of this thread whose count reached zero while a free was under way, linked through
// their own next_ field: freeing needs no memory of its own.
thread_local Node* waiting = nullptr;
thread_local bool freeing = false;
}  // namespace

void release(Node* n) noexcept {
  if (n->refs_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  n->next_ = waiting;
  waiting = n;
  if (freeing) return;
  freeing = true;
  while (waiting) {
    Node* m = waiting;
    waiting = m->next_;
    delete m;  // releases its halves and whatever its step holds: they queue up behind
  }
  freeing = false;
}

}  // namespace platform::chain
