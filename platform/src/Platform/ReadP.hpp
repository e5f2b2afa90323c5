#pragma once
// ReadP: a backtracking parser over UTF-8 text that yields every way it succeeds.
//
// Running a parser on an input gives each success as a value and the byte position where it
// stopped, in the order found. Sequencing runs the next parser on the rest of each success;
// `alt` (symmetric choice) yields the successes of both sides; `orElse` (left-biased choice)
// yields the left side's successes when there are any and the right side's otherwise.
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

#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/SharedNode.hpp"
#include "Platform/Utf8.hpp"

namespace platform {

template <class T> using ReadPResults = std::vector<std::pair<T, std::size_t>>;


template <class T>
class ReadP {
 public:
  using value_type = T;
  using Fn = std::function<ReadPResults<T>(std::string_view, std::size_t)>;

  // The parser that never succeeds.
  ReadP() : ReadP(Fn([](std::string_view, std::size_t) { return ReadPResults<T>{}; })) {}
  explicit ReadP(Fn f) : node_(new Node(std::move(f))) {}
  ReadP(const ReadP& o) noexcept : node_(o.node_) { retainNode(node_); }
  ReadP& operator=(const ReadP& o) noexcept {
    ReadP(o).swap(*this);
    return *this;
  }
  ~ReadP() { dropNode(node_); }
  void swap(ReadP& o) noexcept { std::swap(node_, o.node_); }

  // Every success on `input` from byte `pos`. The successes of a choice (alt) come from its
  // sides in order, found on an explicit stack: a choice among any number of parsers, nested
  // either way, runs in constant stack.
  ReadPResults<T> run(std::string_view input, std::size_t pos) const {
    if (!node_->alt) return node_->fn(input, pos);
    ReadPResults<T> out;
    std::vector<const Node*> todo{node_};
    while (!todo.empty()) {
      const Node* n = todo.back();
      todo.pop_back();
      if (n->alt) {
        todo.push_back(n->alt->second.node_);
        todo.push_back(n->alt->first.node_);
        continue;
      }
      ReadPResults<T> some = n->fn(input, pos);
      if (out.empty()) {
        out = std::move(some);
      } else {
        for (auto& r : some) out.push_back(std::move(r));
      }
    }
    return out;
  }

  static ReadP pure(T x) {
    return ReadP([x = std::move(x)](std::string_view, std::size_t pos) { return ReadPResults<T>{{x, pos}}; });
  }
  static ReadP pfail() { return ReadP(); }

  template <class F>
  auto fmap(F f) const {
    using U = std::decay_t<std::invoke_result_t<F&, T&&>>;
    return ReadP<U>([p = *this, f = std::move(f)](std::string_view in, std::size_t pos) {
      ReadPResults<U> out;
      for (auto& [x, q] : p.run(in, pos)) out.emplace_back(f(std::move(x)), q);
      return out;
    });
  }
  // The successes whose value f maps to a value (f gives std::optional<U>).
  template <class F>
  auto mapMaybe(F f) const {
    using U = typename std::decay_t<std::invoke_result_t<F&, T&&>>::value_type;
    return ReadP<U>([p = *this, f = std::move(f)](std::string_view in, std::size_t pos) {
      ReadPResults<U> out;
      for (auto& [x, q] : p.run(in, pos))
        if (auto y = f(std::move(x))) out.emplace_back(std::move(*y), q);
      return out;
    });
  }
  template <class F>
  ReadP filter(F pred) const {
    return ReadP([p = *this, pred = std::move(pred)](std::string_view in, std::size_t pos) {
      ReadPResults<T> out;
      for (auto& r : p.run(in, pos))
        if (pred(r.first)) out.push_back(std::move(r));
      return out;
    });
  }
  // f(x) gives the parser to run on the rest.
  template <class F>
  auto bind(F f) const {
    using U = typename std::decay_t<std::invoke_result_t<F&, T&&>>::value_type;
    return ReadP<U>([p = *this, f = std::move(f)](std::string_view in, std::size_t pos) {
      ReadPResults<U> out;
      for (auto& [x, q] : p.run(in, pos))
        for (auto& r : f(std::move(x)).run(in, q)) out.push_back(std::move(r));
      return out;
    });
  }
  // Both parsers in turn; the pair of their values.
  template <class U>
  ReadP<std::pair<T, U>> pairWith(ReadP<U> q) const {
    return ReadP<std::pair<T, U>>([p = *this, q = std::move(q)](std::string_view in, std::size_t pos) {
      ReadPResults<std::pair<T, U>> out;
      for (auto& [x, m] : p.run(in, pos))
        for (auto& [y, e] : q.run(in, m)) out.emplace_back(std::pair<T, U>(x, std::move(y)), e);
      return out;
    });
  }
  // +++
  ReadP alt(ReadP q) const { return ReadP(new Node(std::pair<ReadP, ReadP>(*this, std::move(q)))); }
  // <++
  ReadP orElse(ReadP q) const {
    return ReadP([p = *this, q = std::move(q)](std::string_view in, std::size_t pos) {
      ReadPResults<T> out = p.run(in, pos);
      if (out.empty()) out = q.run(in, pos);
      return out;
    });
  }

 private:
  // A parser: its run function, or the two sides of a choice.
  // Freed through dropNode: a parser built from a chain of any length is dropped in constant
  // stack, without allocating.
  struct Node final : SharedNode {
    explicit Node(Fn f) : SharedNode(&destroy), fn(std::move(f)) {}
    explicit Node(std::pair<ReadP, ReadP> sides) : SharedNode(&destroy), alt(std::move(sides)) {}
    static void destroy(SharedNode* n) noexcept { delete static_cast<Node*>(n); }
    Fn fn;
    std::optional<std::pair<ReadP, ReadP>> alt;
  };
  explicit ReadP(Node* n) noexcept : node_(n) {}

  const Node* node_;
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
