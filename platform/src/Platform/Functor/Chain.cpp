// The nodes of function chains: building, the run loop and the queued free.
#include "Platform/Functor/Chain.hpp"

#include <vector>

namespace platform::chain {

Ref leaf(Step s) { return Ref(new Node(std::move(s))); }

Ref then(Ref first, Ref second) { return Ref(new Node(std::move(first), std::move(second))); }

Value run(const Node& root, Value v) {
  // The second halves still to run, innermost last.
  std::vector<const Node*> rest;
  const Node* n = &root;
  for (;;) {
    while (n->first_) {
      rest.push_back(n->second_.get());
      n = n->first_.get();
    }
    v = n->step_(std::move(v));
    if (rest.empty()) return v;
    n = rest.back();
    rest.pop_back();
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
