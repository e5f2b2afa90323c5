// The nodes of function chains: building, the run loop and the queued free.
#include "Platform/Functor/Chain.hpp"

#include <cstdint>
#include <vector>

namespace platform::chain {

Ref then(Ref first, Ref second) { return Ref(new Node(std::move(first), std::move(second), Node::Kind::then)); }

Ref fork(Ref first, Ref second, Join join) { return Ref(new Fork(std::move(first), std::move(second), std::move(join), Node::Kind::fork)); }

Ref fork(Split split, Ref first, Join join) { return Ref(new SplitFork(std::move(split), std::move(first), std::move(join))); }

Ref jump(Ref first, Next next) { return Ref(new Jump(std::move(first), std::move(next))); }

Ref spread(Ref first, Apart apart) { return Ref(new SpreadNode(std::move(first), std::move(apart))); }

namespace {
// What is left to do, innermost last: run a chain (tag 0), go on with a fork, jump or spread
// whose first branch (tag 1) or second branch (tag 2; for a spread, its current part) has just
// given its result, or drop the chain a jump ran, now finished (tag 3, no node). Nodes are aligned to at least 8, so the tag fits in
// the pointer's low bits.
enum Tag : std::uintptr_t { runChain = 0, afterFirst = 1, afterSecond = 2, dropJumped = 3 };
constexpr std::uintptr_t tagMask = 3;
// A spread under way: its parts, the next one to run, and the results of those that have run.
struct Spreading {
  Spread parts;
  std::size_t at = 0;
  std::vector<Value> results;
};
}  // namespace

// The steps of the run loop kept out of its frame, which every nested run pays for.
class Loop {
 public:
  // The spread m going on, v the result of its first branch (t is afterFirst) or of its current
  // part: the chain to run next on v, a part (tail: a tail call, the chain kept on `jumped`), or
  // null when the parts have all run and v is the spread's result.
  [[gnu::noinline]] static const Node* spreadOn(const SpreadNode& m, Tag t, Value& v, std::vector<Value>& held, std::vector<Ref>& jumped,
                                                std::vector<Spreading>& spreading, bool& tail) {
    if (t == afterFirst) {
      Spread parts = m.onward_(std::move(v));
      if (!parts.gather) {
        // one part whose result is the spread's: a tail call, as for a jump
        if (parts.next.size() != 1) throw std::logic_error("platform::chain: a spread without a gather has one part");
        v = std::move(held.back());
        held.pop_back();
        tail = true;
        jumped.push_back(std::move(parts.next.front()));
        return jumped.back().get();
      }
      spreading.push_back(Spreading{std::move(parts), 0, {}});
      spreading.back().results.reserve(spreading.back().parts.next.size());
    } else {
      Spreading& s = spreading.back();
      s.results.push_back(std::move(v));
      s.parts.next[s.at++] = Ref();  // done with
    }
    Spreading& s = spreading.back();
    if (s.at < s.parts.next.size()) {
      v = held.back();  // a copy of the argument for the part
      return s.parts.next[s.at].get();
    }
    held.pop_back();
    Spreading done = std::move(s);
    spreading.pop_back();
    v = done.parts.gather(std::move(done.results));
    return nullptr;
  }
};

Value run(const Node& root, Value v) {
  // The work still to do: the first few entries on this frame, the rest (only ever pushed while
  // the frame's are all in use) in a vector. Forks keep their argument, and then their first
  // branch's result, in `held`.
  constexpr std::size_t inlineCount = 32;
  std::uintptr_t near[inlineCount];
  std::size_t top = 0;
  std::vector<std::uintptr_t> far;
  std::vector<Value> held;
  std::vector<Ref> jumped;  // the chains that jumps gave, each kept until it has run
  std::vector<Spreading> spreading;  // the spreads under way, innermost last
  const auto push = [&](const Node* n, Tag t) {
    const std::uintptr_t e = reinterpret_cast<std::uintptr_t>(n) | t;
    if (top < inlineCount)
      near[top++] = e;
    else
      far.push_back(e);
  };
  const Node* n = &root;
  for (;;) {
    while (n->first_) {
      if (n->kind_ == Node::Kind::fork || n->kind_ == Node::Kind::jump || n->kind_ == Node::Kind::spread) {
        held.push_back(v);  // the argument, kept for the second branch or the join
        push(n, afterFirst);
      } else if (n->kind_ == Node::Kind::split) {
        std::pair<Value, Value> parts = static_cast<const SplitFork&>(*n).split_(std::move(v));
        held.push_back(std::move(parts.second));  // kept for the join
        v = std::move(parts.first);
        push(n, afterFirst);
      } else {
        push(n->second_.get(), runChain);
      }
      n = n->first_.get();
    }
    v = static_cast<const Leaf&>(*n).call(std::move(v));
    for (;;) {
      std::uintptr_t e;
      if (!far.empty()) {
        e = far.back();
        far.pop_back();
      } else if (top > 0) {
        e = near[--top];
      } else {
        return v;
      }
      const Node* m = reinterpret_cast<const Node*>(e & ~tagMask);
      const auto t = static_cast<Tag>(e & tagMask);
      if (t == runChain) {
        n = m;
        break;
      }
      if (t == dropJumped) {
        jumped.pop_back();
        continue;
      }
      if (m->kind_ == Node::Kind::spread) {
        bool tail = false;
        n = Loop::spreadOn(static_cast<const SpreadNode&>(*m), t, v, held, jumped, spreading, tail);
        if (!n) continue;  // v is the spread's result
        push(tail ? nullptr : m, tail ? dropJumped : afterSecond);
        break;
      }
      if (m->kind_ == Node::Kind::jump) {
        // a tail call: the chain given runs on the argument, and is dropped once it has run
        Ref next = static_cast<const Jump&>(*m).onward_(std::move(v));
        v = std::move(held.back());
        held.pop_back();
        n = next.get();
        jumped.push_back(std::move(next));
        push(nullptr, dropJumped);
        break;
      }
      const Fork& f = static_cast<const Fork&>(*m);
      if (t == afterFirst && f.second_) {
        std::swap(v, held.back());  // keep the first result, run the second branch on the argument
        push(m, afterSecond);
        n = f.second_.get();
        break;
      }
      Value other = std::move(held.back());
      held.pop_back();
      v = t == afterFirst ? f.join_(std::move(v), std::move(other)) : f.join_(std::move(other), std::move(v));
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
    // releases its halves and whatever its step or join holds: they queue up behind
    switch (m->kind_) {
      case Node::Kind::leaf: delete static_cast<Leaf*>(m); break;
      case Node::Kind::then: delete m; break;
      case Node::Kind::fork: delete static_cast<Fork*>(m); break;
      case Node::Kind::split: delete static_cast<SplitFork*>(m); break;
      case Node::Kind::jump: delete static_cast<Jump*>(m); break;
      case Node::Kind::spread: delete static_cast<SpreadNode*>(m); break;
    }
  }
  freeing = false;
}

}  // namespace platform::chain
