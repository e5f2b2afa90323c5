#pragma once
// ReadP: a backtracking parser over UTF-8 text that yields every way it succeeds.
//
// Running a parser on an input gives each success as a value and the byte position where it
// stopped, in the order found. Sequencing runs the next parser on the rest of each success;
// `alt` (symmetric choice) yields the successes of both sides; `orElse` (left-biased choice)
// yields the left side's successes when there are any and the right side's otherwise. A
// parser composed any number of times, nested either way (a million maps, binds or choices),
// is built, run and dropped in constant stack.
//
//   auto digits = munchAll([](char32_t c) { return c >= '0' && c <= '9'; });  // "1", "12", "123"
//   auto r = readPToS(digits, "123");   // three successes
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Boxed.hpp"
#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/SharedNode.hpp"
#include "Platform/Utf8.hpp"

namespace platform {

template <class T> using ReadPResults = std::vector<std::pair<T, std::size_t>>;
template <class T> class ReadP;

namespace detail {
// A parser is a node of a shared, immutable graph: a run function of the user's own, a choice,
// a map of one parser's successes, a left-biased choice, or a sequence (the parser to run on
// the rest of each success of the first). The typed nodes below say what to do with the
// successes, which runReadP keeps boxed on its explicit stacks; so a parser built from any
// number of combinators, nested either way, runs in constant stack, and the nodes are freed
// through dropNode, one after another.
struct ReadPNode : SharedNode {
  enum class Kind { Prim, Alt, Map, OrElse, Seq };
  ReadPNode(Kind k, NodeRef<ReadPNode> first, NodeRef<ReadPNode> second) noexcept
      : SharedNode(&destroy), kind(k), p(std::move(first)), q(std::move(second)) {}
  virtual ~ReadPNode() = default;
  static void destroy(SharedNode* n) noexcept { delete static_cast<ReadPNode*>(n); }
  // Prim: the successes at pos.
  virtual Boxed prim(std::string_view, std::size_t) const { return {}; }
  // Alt: no successes yet; the successes of from appended to into (both of this node's type).
  virtual Boxed none() const { return {}; }
  virtual void append(Boxed&, Boxed) const {}
  // Map: the successes made of p's.
  virtual Boxed map(Boxed) const { return {}; }
  // OrElse: whether r (p's successes) is empty.
  virtual bool empty(const Boxed&) const { return true; }
  // Seq: how many successes p has; the parser to run for success i, and where; the successes
  // it gives, added to acc (made when null).
  virtual std::size_t count(const Boxed&) const { return 0; }
  virtual std::pair<NodeRef<ReadPNode>, std::size_t> next(Boxed&, std::size_t) const { return {}; }
  virtual void collect(Boxed&, Boxed&, std::size_t, Boxed) const {}

  Kind kind;
  NodeRef<ReadPNode> p, q;
};

// Every success of root on `input` from `pos`, boxed, found on explicit stacks.
inline Boxed runReadP(const ReadPNode* root, std::string_view input, std::size_t pos) {
  using K = ReadPNode::Kind;
  // What a choice or a sequence keeps while its parts run.
  struct Pending {
    Boxed first, acc;                     // Seq: p's successes; Alt, Seq: the successes so far
    std::size_t i = 0;                    // Seq: the success of p being followed
    NodeRef<ReadPNode> keep;              // Seq: the parser being run for it
    std::vector<const ReadPNode*> sides;  // Alt: the choices still to run, the last first
  };
  struct Frame {
    Frame(const ReadPNode* node, std::size_t at) noexcept : n(node), pos(at) {}
    const ReadPNode* n;
    std::size_t pos;
    int state = 0;
    std::unique_ptr<Pending> x;
  };
  std::vector<Frame> todo;
  std::vector<Boxed> values;
  todo.push_back(Frame{root, pos});
  const auto pop = [&values] {
    Boxed r = std::move(values.back());
    values.pop_back();
    return r;
  };
  while (!todo.empty()) {
    Frame& f = todo.back();
    const ReadPNode* n = f.n;
    const std::size_t at = f.pos;
    switch (n->kind) {
      case K::Prim: {
        Boxed r = n->prim(input, at);
        todo.pop_back();
        values.push_back(std::move(r));
        break;
      }
      case K::Alt: {
        // The choices of a whole tree of choices, in order, into one list of successes.
        if (f.state == 0) {
          f.state = 1;
          f.x = std::make_unique<Pending>();
          f.x->acc = n->none();
          f.x->sides = {n->q.get(), n->p.get()};
        } else {
          n->append(f.x->acc, pop());
        }
        std::vector<const ReadPNode*>& sides = f.x->sides;
        const ReadPNode* m = nullptr;
        while (!sides.empty()) {
          m = sides.back();
          sides.pop_back();
          if (m->kind != K::Alt) break;
          sides.push_back(m->q.get());
          sides.push_back(m->p.get());
          m = nullptr;
        }
        if (m != nullptr) {
          todo.push_back(Frame{m, at});
        } else {
          Boxed r = std::move(f.x->acc);
          todo.pop_back();
          values.push_back(std::move(r));
        }
        break;
      }
      case K::Map:
        if (f.state == 0) {
          f.state = 1;
          todo.push_back(Frame{n->p.get(), at});
        } else {
          todo.pop_back();
          values.back() = n->map(std::move(values.back()));
        }
        break;
      case K::OrElse:
        if (f.state == 0) {
          f.state = 1;
          todo.push_back(Frame{n->p.get(), at});
        } else if (f.state == 1 && n->empty(values.back())) {
          values.pop_back();
          f.state = 2;
          todo.push_back(Frame{n->q.get(), at});
        } else {
          todo.pop_back();
        }
        break;
      case K::Seq:
        if (f.state == 0) {
          f.state = 1;
          todo.push_back(Frame{n->p.get(), at});
          break;
        }
        if (f.state == 1) {
          f.x = std::make_unique<Pending>();
          f.x->first = pop();
          f.state = 2;
        } else {
          n->collect(f.x->acc, f.x->first, f.x->i, pop());
          ++f.x->i;
        }
        if (Pending& w = *f.x; w.i < n->count(w.first)) {
          auto [next, from] = n->next(w.first, w.i);
          const ReadPNode* m = next.get();
          w.keep = std::move(next);
          todo.push_back(Frame{m, from});
        } else {
          Boxed r = w.acc ? std::move(w.acc) : n->none();
          todo.pop_back();
          values.push_back(std::move(r));
        }
        break;
    }
  }
  return std::move(values.back());
}

template <class T>
ReadPResults<T>& readPResults(const Boxed& b) noexcept {
  return boxedRef<ReadPResults<T>>(b);
}
// Appends r's successes to out (moving them in whole when out is empty).
template <class T>
void appendReadP(ReadPResults<T>& out, ReadPResults<T>&& r) {
  if (out.empty()) {
    out = std::move(r);
    return;
  }
  for (auto& x : r) out.push_back(std::move(x));
}
// The typed operations of a node whose successes are of type T.
template <class T>
struct ReadPOf : ReadPNode {
  using ReadPNode::ReadPNode;
  Boxed none() const override { return boxed<ReadPResults<T>>(); }
  void append(Boxed& into, Boxed from) const override { appendReadP(readPResults<T>(into), std::move(readPResults<T>(from))); }
  bool empty(const Boxed& r) const override { return readPResults<T>(r).empty(); }
};
template <class T, class F>
struct ReadPPrim final : ReadPOf<T> {
  explicit ReadPPrim(F g) : ReadPOf<T>(ReadPNode::Kind::Prim, {}, {}), f(std::move(g)) {}
  Boxed prim(std::string_view in, std::size_t pos) const override { return boxed<ReadPResults<T>>(f(in, pos)); }
  F f;
};
// M(results of p) -> results of this node.
template <class T, class S, class M>
struct ReadPMap final : ReadPOf<T> {
  ReadPMap(NodeRef<ReadPNode> p, M g) : ReadPOf<T>(ReadPNode::Kind::Map, std::move(p), {}), m(std::move(g)) {}
  Boxed map(Boxed r) const override { return boxed<ReadPResults<T>>(m(std::move(readPResults<S>(r)))); }
  M m;
};
// Next(value of p's success) -> the parser (of R) to run where it stopped; Collect(acc, value,
// successes of that parser) adds them.
template <class T, class S, class R, class Next, class Collect>
struct ReadPSeq final : ReadPOf<T> {
  ReadPSeq(NodeRef<ReadPNode> p, Next n, Collect c)
      : ReadPOf<T>(ReadPNode::Kind::Seq, std::move(p), {}), follow(std::move(n)), gather(std::move(c)) {}
  std::size_t count(const Boxed& r) const override { return readPResults<S>(r).size(); }
  std::pair<NodeRef<ReadPNode>, std::size_t> next(Boxed& r, std::size_t i) const override {
    auto& s = readPResults<S>(r)[i];
    return {follow(s.first), s.second};
  }
  void collect(Boxed& acc, Boxed& r, std::size_t i, Boxed got) const override {
    if (!acc) acc = this->none();
    gather(readPResults<T>(acc), readPResults<S>(r)[i].first, std::move(readPResults<R>(got)));
  }
  Next follow;
  Collect gather;
};
}  // namespace detail

template <class T>
class ReadP {
 public:
  using value_type = T;
  using Fn = std::function<ReadPResults<T>(std::string_view, std::size_t)>;

  // The parser that never succeeds.
  ReadP() : ReadP(Fn([](std::string_view, std::size_t) { return ReadPResults<T>{}; })) {}
  explicit ReadP(Fn f) : node_(new detail::ReadPPrim<T, Fn>(std::move(f))) {}

  // Every success on `input` from byte `pos`, in order (the successes of a choice come from
  // its sides in turn). Runs in constant stack however the parser was built.
  ReadPResults<T> run(std::string_view input, std::size_t pos) const {
    Boxed r = detail::runReadP(node_.get(), input, pos);
    return std::move(detail::readPResults<T>(r));
  }

  static ReadP pure(T x) {
    return ReadP([x = std::move(x)](std::string_view, std::size_t pos) { return ReadPResults<T>{{x, pos}}; });
  }
  static ReadP pfail() { return ReadP(); }

  template <class F>
  auto fmap(F f) const {
    using U = std::decay_t<std::invoke_result_t<F&, T&&>>;
    return mapped<U>([f = std::move(f)](ReadPResults<T>&& r) {
      ReadPResults<U> out;
      out.reserve(r.size());
      for (auto& [x, q] : r) out.emplace_back(f(std::move(x)), q);
      return out;
    });
  }
  // The successes whose value f maps to a value (f gives std::optional<U>).
  template <class F>
  auto mapMaybe(F f) const {
    using U = typename std::decay_t<std::invoke_result_t<F&, T&&>>::value_type;
    return mapped<U>([f = std::move(f)](ReadPResults<T>&& r) {
      ReadPResults<U> out;
      for (auto& [x, q] : r)
        if (auto y = f(std::move(x))) out.emplace_back(std::move(*y), q);
      return out;
    });
  }
  template <class F>
  ReadP filter(F pred) const {
    return mapped<T>([pred = std::move(pred)](ReadPResults<T>&& r) {
      ReadPResults<T> out;
      for (auto& x : r)
        if (pred(x.first)) out.push_back(std::move(x));
      return out;
    });
  }
  // f(x) gives the parser to run on the rest.
  template <class F>
  auto bind(F f) const {
    using U = typename std::decay_t<std::invoke_result_t<F&, T&&>>::value_type;
    return sequenced<U, U>([f = std::move(f)](T& x) { return ReadP<U>(f(std::move(x))).node_; },
                        [](ReadPResults<U>& acc, T&, ReadPResults<U>&& got) { detail::appendReadP(acc, std::move(got)); });
  }
  // Both parsers in turn; the pair of their values.
  template <class U>
  ReadP<std::pair<T, U>> pairWith(ReadP<U> q) const {
    using P = std::pair<T, U>;
    return sequenced<P, U>([q = std::move(q.node_)](T&) { return q; },
                        [](ReadPResults<P>& acc, T& x, ReadPResults<U>&& got) {
                          for (auto& [y, e] : got) acc.emplace_back(P(x, std::move(y)), e);
                        });
  }
  // +++
  ReadP alt(ReadP q) const { return ReadP(Node(new detail::ReadPOf<T>(detail::ReadPNode::Kind::Alt, node_, std::move(q.node_)))); }
  // <++
  ReadP orElse(ReadP q) const {
    return ReadP(Node(new detail::ReadPOf<T>(detail::ReadPNode::Kind::OrElse, node_, std::move(q.node_))));
  }

 private:
  template <class>
  friend class ReadP;
  using Node = NodeRef<detail::ReadPNode>;
  explicit ReadP(Node n) noexcept : node_(std::move(n)) {}
  template <class U, class M>
  ReadP<U> mapped(M m) const {
    return ReadP<U>(Node(new detail::ReadPMap<U, T, M>(node_, std::move(m))));
  }
  template <class U, class R, class Next, class Collect>
  ReadP<U> sequenced(Next next, Collect collect) const {
    return ReadP<U>(Node(new detail::ReadPSeq<U, T, R, Next, Collect>(node_, std::move(next), std::move(collect))));
  }

  Node node_;
};

// Exactly the text `s` (the empty text always matches, consuming nothing).
inline ReadP<Unit> readPString(std::string s) {
  return ReadP<Unit>([s = std::move(s)](std::string_view in, std::size_t pos) {
    if (in.substr(pos).starts_with(s)) return ReadPResults<Unit>{{unit, pos + s.size()}};
    return ReadPResults<Unit>{};
  });
}

// A run of characters satisfying `pred`, one success per length from `minimum` up to the
// whole run, shortest first; the value is the run's text.
template <class P>
ReadP<std::string> munchAll(P pred, std::size_t minimum = 1) {
  return ReadP<std::string>([pred = std::move(pred), minimum](std::string_view in, std::size_t pos) {
    ReadPResults<std::string> out;
    std::size_t end = pos, count = 0;
    if (minimum == 0) out.emplace_back(std::string(), pos);
    while (end < in.size()) {
      std::size_t next = end;
      const char32_t c = decodeUtf8At(in, next);
      if (!pred(c)) break;
      end = next;
      if (++count >= minimum) out.emplace_back(std::string(in.substr(pos, end - pos)), end);
    }
    return out;
  });
}

// Every success of p on the whole of `input`, and every success with the rest.
template <class T>
std::vector<std::pair<T, std::string>> readPToS(const ReadP<T>& p, std::string_view input) {
  std::vector<std::pair<T, std::string>> out;
  for (auto& [x, q] : p.run(input, 0)) out.emplace_back(std::move(x), std::string(input.substr(q)));
  return out;
}

}  // namespace platform
