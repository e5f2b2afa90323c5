#pragma once
// Read: parsing values from their standard text form (the forms Show writes, and more).
//
// A parser `ReadPrec<T>` returns every parse of a prefix of the remaining input, each with
// the position after it, at a precedence (0 at the top level, 11 for a constructor argument).
// Positions are lexeme indices of a ReadState (see ReadLex.hpp), so alternatives share the
// lexemes of a position instead of lexing it again, and `parens` shares the parses inside a
// run of parentheses (memoised by position) instead of re-running them.
//
// An instance specialises `ReadInstance<T>` with
//   static ReadPrec<T> readPrec();
// and optionally
//   static ReadPrec<std::vector<T>> readListPrec();   // default: readListDefault<T>()
// `platform::readPrec<T>()` is the parser to use inside instances (also for recursive types:
// it refers to the instance lazily).
//
// Limits: brackets nested deeper than maxReadDepth (10,000) are no parse; so is a parse that
// would exhaust the stack (a deeply nested recursive user type), checked on every entry into
// a type's parser.
#include <atomic>
#include <concepts>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functors.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/ReadLex.hpp"
#include "Platform/SharedNode.hpp"
#include "Platform/ValueTypes.hpp"

namespace platform {

template <class T> using ReadResults = std::vector<std::pair<T, std::size_t>>;

namespace detail {
// A parser's shared, immutable run function, counted intrusively. runInto appends the parses
// at (precedence d, position pos) to *out, a ReadResults<T> of the parser's value type T, so
// that the combinators that only pass parses along (precedence, parentheses, choice, lists)
// are compiled once, in the platform library, over the value-type operations of ResultOps.
// Nodes are freed through dropNode: a parser built from a chain of any length is dropped in
// constant stack, without allocating.
class ReadSpineNode;
class ReadNodeBase : public SharedNode {
 public:
  ReadNodeBase() noexcept : SharedNode(&destroy) {}
  ReadNodeBase(const ReadNodeBase&) = delete;
  ReadNodeBase& operator=(const ReadNodeBase&) = delete;
  virtual ~ReadNodeBase();
  virtual void runInto(ReadState& s, int d, std::size_t pos, void* out) const = 0;
  // This node as a step of a sequence (a map, a bind, `then`), or null.
  virtual const ReadSpineNode* asSpine() const noexcept { return nullptr; }

 private:
  static void destroy(SharedNode* n) noexcept { delete static_cast<ReadNodeBase*>(n); }
};
// A counted reference to a node (copies share it).
using ReadHandle = NodeRef<ReadNodeBase>;

// The operations on ReadResults<T> that the compiled combinators use (one table per T).
struct ResultOps {
  void* (*create)();                         // a new, empty ReadResults<T>
  void (*destroy)(void*) noexcept;
  std::size_t (*size)(const void*) noexcept;
  std::size_t (*position)(const void*, std::size_t i) noexcept;
  // Appends the value of parse i of `from`, moved or copied, with position q to `out`.
  void (*append)(void* out, void* from, std::size_t i, std::size_t q, bool move);
};
template <class T>
struct ResultOpsOf {
  static void* create() { return new ReadResults<T>(); }
  static void destroy(void* p) noexcept { delete static_cast<ReadResults<T>*>(p); }
  static std::size_t size(const void* p) noexcept { return static_cast<const ReadResults<T>*>(p)->size(); }
  static std::size_t position(const void* p, std::size_t i) noexcept {
    return (*static_cast<const ReadResults<T>*>(p))[i].second;
  }
  static void append(void* out, void* from, std::size_t i, std::size_t q, bool move) {
    T& x = (*static_cast<ReadResults<T>*>(from))[i].first;
    if constexpr (std::is_copy_constructible_v<T>) {
      if (!move) {
        static_cast<ReadResults<T>*>(out)->emplace_back(std::as_const(x), q);
        return;
      }
    }
    static_cast<ReadResults<T>*>(out)->emplace_back(std::move(x), q);
  }
};
template <class T>
inline constexpr ResultOps resultOps{&ResultOpsOf<T>::create, &ResultOpsOf<T>::destroy, &ResultOpsOf<T>::size,
                                     &ResultOpsOf<T>::position, &ResultOpsOf<T>::append};

// What the list parser adds for the element type T: a new parse (a list of n elements at
// position q) in a ReadResults<std::vector<T>>, and one element pushed onto its list.
struct ListOps {
  void* (*emplace)(void* out, std::size_t q, std::size_t n);  // the new parse's std::vector<T>
  void (*push)(void* list, void* from, std::size_t i, bool move);
};
template <class T>
struct ListOpsOf {
  static void* emplace(void* out, std::size_t q, std::size_t n) {
    auto& o = *static_cast<ReadResults<std::vector<T>>*>(out);
    o.emplace_back(std::vector<T>(), q);
    o.back().first.reserve(n);
    return &o.back().first;
  }
  static void push(void* list, void* from, std::size_t i, bool move) {
    T& x = (*static_cast<ReadResults<T>*>(from))[i].first;
    if constexpr (std::is_copy_constructible_v<T>) {
      if (!move) {
        static_cast<std::vector<T>*>(list)->push_back(std::as_const(x));
        return;
      }
    }
    static_cast<std::vector<T>*>(list)->push_back(std::move(x));
  }
};
template <class T>
inline constexpr ListOps listOps{&ListOpsOf<T>::emplace, &ListOpsOf<T>::push};

// Appends r's parses to out (moving them in whole when out is empty).
template <class T>
void appendResults(ReadResults<T>& out, ReadResults<T>&& r) {
  if (out.empty()) {
    out = std::move(r);
    return;
  }
  for (auto& x : r) out.push_back(std::move(x));
}

template <class T, class F>
class ReadFnNode final : public ReadNodeBase {
 public:
  explicit ReadFnNode(F f) : f_(std::move(f)) {}
  void runInto(ReadState& s, int d, std::size_t pos, void* out) const override {
    appendResults<T>(*static_cast<ReadResults<T>*>(out), f_(s, d, pos));
  }

 private:
  F f_;
};

// A step of a sequence: runs `first`, then works on each of its parses (a map, a bind, the
// parser after `then`). Steps, choices and precedence changes nested into each other to any
// depth run on one explicit stack of tasks (compiled once, in Read.cpp), one list of parses
// per step, not a call deeper per step or per change of kind.
class ReadSpineNode : public ReadNodeBase {
 public:
  ReadSpineNode(ReadHandle first, const ResultOps* firstOps, const ResultOps* ops) noexcept
      : first_(std::move(first)), firstOps_(firstOps), ops_(ops) {}
  void runInto(ReadState& s, int d, std::size_t pos, void* out) const final;
  const ReadSpineNode* asSpine() const noexcept final { return this; }
  // Appends this step's parses made from each parse of `from` (a ReadResults of first's value
  // type, owned by the run, so its values may be moved) to out.
  virtual void follow(ReadState& s, int d, void* from, void* out) const = 0;
  // A bind: the parser to run where parse i of `from` stopped (its value moved out); the run
  // loop runs it on its own stack of tasks. Null for the other steps.
  virtual ReadHandle next(void* /*from*/, std::size_t /*i*/) const { return {}; }
  virtual bool binds() const noexcept { return false; }

  ReadHandle first_;
  const ResultOps* firstOps_;  // first's value type
  const ResultOps* ops_;       // this node's value type
};
// F(S&&) gives a T (or, when Maybe, an optional T).
template <class S, class T, class F, bool Maybe>
class ReadMapNode final : public ReadSpineNode {
 public:
  ReadMapNode(ReadHandle p, F f) : ReadSpineNode(std::move(p), &resultOps<S>, &resultOps<T>), f_(std::move(f)) {}
  void follow(ReadState&, int, void* from, void* out) const override {
    auto& o = *static_cast<ReadResults<T>*>(out);
    for (auto& [x, q] : *static_cast<ReadResults<S>*>(from)) {
      if constexpr (Maybe) {
        if (auto y = f_(std::move(x))) o.emplace_back(std::move(*y), q);
      } else {
        o.emplace_back(f_(std::move(x)), q);
      }
    }
  }

 private:
  F f_;
};
// F(S&&) gives the parser to run where the parse stopped.
template <class S, class T, class F>
class ReadBindNode final : public ReadSpineNode {
 public:
  ReadBindNode(ReadHandle p, F f) : ReadSpineNode(std::move(p), &resultOps<S>, &resultOps<T>), f_(std::move(f)) {}
  // The run loop does not call this: it runs the parsers that next gives as tasks of its own,
  // so binds whose functions give parsers that bind again run in constant stack.
  void follow(ReadState& s, int d, void* from, void* out) const override {
    for (auto& [x, q] : *static_cast<ReadResults<S>*>(from)) {
      if (s.stackExhausted()) return;
      const auto next = f_(std::move(x));
      next.impl().get()->runInto(s, d, q, out);
    }
  }
  ReadHandle next(void* from, std::size_t i) const override { return f_(std::move((*static_cast<ReadResults<S>*>(from))[i].first)).impl(); }
  bool binds() const noexcept override { return true; }

 private:
  F f_;
};

// The compiled combinators (Read.cpp): each returns a new node.
const ReadNodeBase* failNode();
const ReadNodeBase* altNode(ReadHandle p, ReadHandle q);
const ReadNodeBase* orElseNode(ReadHandle p, ReadHandle q, const ResultOps* ops);
const ReadNodeBase* thenNode(ReadHandle p, const ResultOps* pOps, ReadHandle q, const ResultOps* qOps);
const ReadNodeBase* precNode(int n, ReadHandle p);
const ReadNodeBase* stepNode(ReadHandle p);
const ReadNodeBase* resetNode(ReadHandle p);
const ReadNodeBase* parensNode(ReadHandle p, const ResultOps* ops);
const ReadNodeBase* parenNode(ReadHandle p, const ResultOps* ops);
const ReadNodeBase* choiceNode(std::vector<ReadHandle> ps);
const ReadNodeBase* listNode(ReadHandle elem, const ResultOps* ops, const ListOps* lops);
// A node that runs the node `target()` gives (looked up on each run), no parse when the stack
// budget is used up.
const ReadNodeBase* lazyNode(const ReadHandle& (*target)());
struct AdoptNode {};
}  // namespace detail

template <class T>
class ReadPrec {
 public:
  using value_type = T;
  using Fn = std::function<ReadResults<T>(ReadState&, int, std::size_t)>;

  // The parser that never succeeds.
  ReadPrec() : node_(detail::failNode()) {}
  // A parser from its run function: (state, precedence, position) -> every parse.
  explicit ReadPrec(Fn f) : node_(new detail::ReadFnNode<T, Fn>(std::move(f))) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Fn> && !std::is_same_v<std::remove_cvref_t<F>, ReadPrec>)
  explicit ReadPrec(F f) : node_(new detail::ReadFnNode<T, std::remove_cvref_t<F>>(std::move(f))) {}
  // A parser from a node whose parses are of type T (the library's combinators).
  ReadPrec(detail::AdoptNode, const detail::ReadNodeBase* node) noexcept : node_(node) {}

  ReadResults<T> run(ReadState& s, int d, std::size_t pos) const {
    ReadResults<T> out;
    node_.get()->runInto(s, d, pos, &out);
    return out;
  }
  // Identity of the parser (copies share it); used as a memo key.
  const void* identity() const noexcept { return node_.get(); }
  // Keeps the parser, and so its identity, alive.
  const detail::ReadHandle& impl() const noexcept { return node_; }

  static ReadPrec pure(T x) {
    return ReadPrec([x = std::move(x)](ReadState&, int, std::size_t pos) { return ReadResults<T>{{x, pos}}; });
  }
  static ReadPrec pfail() { return ReadPrec(); }

  template <class F>
  auto fmap(F f) const {
    using U = std::decay_t<std::invoke_result_t<F&, T&&>>;
    return ReadPrec<U>(detail::AdoptNode{}, new detail::ReadMapNode<T, U, F, false>(node_, std::move(f)));
  }

  // mapMaybe: f(x) -> std::optional<U>; the parses where f gives a value.
  template <class F>
  auto mapMaybe(F f) const {
    using U = typename std::decay_t<std::invoke_result_t<F&, T&&>>::value_type;
    return ReadPrec<U>(detail::AdoptNode{}, new detail::ReadMapNode<T, U, F, true>(node_, std::move(f)));
  }

  // bind: f(x) -> ReadPrec<U>, run where this parser stopped, at the same precedence.
  template <class F>
  auto bind(F f) const {
    using Q = std::decay_t<std::invoke_result_t<F&, T&&>>;
    using U = typename Q::value_type;
    return ReadPrec<U>(detail::AdoptNode{}, new detail::ReadBindNode<T, U, F>(node_, std::move(f)));
  }

  // then: this parser, then q; q's results.
  template <class U>
  ReadPrec<U> then(ReadPrec<U> q) const {
    return ReadPrec<U>(detail::AdoptNode{}, detail::thenNode(node_, &detail::resultOps<T>, std::move(q).impl(), &detail::resultOps<U>));
  }

  // alt (+++): the parses of both.
  ReadPrec alt(ReadPrec q) const { return ReadPrec(detail::AdoptNode{}, detail::altNode(node_, std::move(q.node_))); }
  friend ReadPrec operator|(const ReadPrec& p, const ReadPrec& q) { return p.alt(q); }

  // orElse (<++): the parses of this parser, or q's when it has none.
  ReadPrec orElse(ReadPrec q) const {
    return ReadPrec(detail::AdoptNode{}, detail::orElseNode(node_, std::move(q.node_), &detail::resultOps<T>));
  }

 private:
  detail::ReadHandle node_;
};

// ---- Lexeme parsers ----------------------------------------------------------------------

// Any one lexeme (EndOfInput included).
ReadPrec<Lexeme> lexP();
// Exactly this lexeme: its kind and source text.
ReadPrec<Unit> expectP(Lexeme::Kind kind, std::string text);
ReadPrec<Unit> expectPunc(std::string text);
ReadPrec<Unit> expectIdent(std::string text);
ReadPrec<Unit> expectSymbol(std::string text);

// ---- Precedence --------------------------------------------------------------------------

// prec(n, p): p at precedence n, provided the current precedence is at most n.
template <class T>
ReadPrec<T> prec(int n, ReadPrec<T> p) {
  return ReadPrec<T>(detail::AdoptNode{}, detail::precNode(n, p.impl()));
}
// step(p): p one precedence level higher.
template <class T>
ReadPrec<T> step(ReadPrec<T> p) {
  return ReadPrec<T>(detail::AdoptNode{}, detail::stepNode(p.impl()));
}
// reset(p): p at precedence 0.
template <class T>
ReadPrec<T> reset(ReadPrec<T> p) {
  return ReadPrec<T>(detail::AdoptNode{}, detail::resetNode(p.impl()));
}
// getPrec: the current precedence, consuming nothing.
inline ReadPrec<int> getPrec() {
  return ReadPrec<int>([](ReadState&, int d, std::size_t pos) { return ReadResults<int>{{d, pos}}; });
}

namespace detail {
bool puncAt(ReadState& s, std::size_t pos, std::string_view t);
}  // namespace detail

// parens(p): p, or p inside one or more pairs of parentheses (at precedence 0 inside). The
// parses inside a run of "(" are computed without recursion and memoised by position, so
// nested parentheses are parsed once each.
template <class T>
ReadPrec<T> parens(ReadPrec<T> p) {
  return ReadPrec<T>(detail::AdoptNode{}, detail::parensNode(p.impl(), &detail::resultOps<T>));
}

// paren(p): p inside exactly one pair of parentheses, at precedence 0.
template <class T>
ReadPrec<T> paren(ReadPrec<T> p) {
  return ReadPrec<T>(detail::AdoptNode{}, detail::parenNode(p.impl(), &detail::resultOps<T>));
}

// choice: the parses of every parser.
template <class T>
ReadPrec<T> choice(std::vector<ReadPrec<T>> ps) {
  std::vector<detail::ReadHandle> hs;
  hs.reserve(ps.size());
  for (auto& p : ps) hs.push_back(p.impl());
  return ReadPrec<T>(detail::AdoptNode{}, detail::choiceNode(std::move(hs)));
}
// ---- The class -----------------------------------------------------------------------------

template <class T> struct ReadInstance : NoInstance {};

template <class T>
concept Read = HasInstance<ReadInstance<T>> && requires {
  { ReadInstance<T>::readPrec() } -> std::convertible_to<ReadPrec<T>>;
};

template <class T> ReadPrec<std::vector<T>> readListWith(ReadPrec<T> elem);

namespace detail {
template <class T>
const ReadHandle& instanceReadHandle() {
  static const ReadPrec<T> p = ReadInstance<T>::readPrec();
  return p.impl();
}
template <class T> const ReadPrec<T>& lazyReadPrec();
template <class T>
const ReadHandle& instanceReadListHandle() {
  static const ReadPrec<std::vector<T>> p = [] {
    if constexpr (requires { ReadInstance<T>::readListPrec(); }) return ReadPrec<std::vector<T>>(ReadInstance<T>::readListPrec());
    else return readListWith(lazyReadPrec<T>());
  }();
  return p.impl();
}
template <class T>
const ReadPrec<T>& lazyReadPrec() {
  static const ReadPrec<T> p(AdoptNode{}, lazyNode(&instanceReadHandle<T>));
  return p;
}
}  // namespace detail

// The parser of T's instance.
template <Read T>
const ReadPrec<T>& readPrec() { return detail::lazyReadPrec<T>(); }

// The parser of a list of T: the instance's readListPrec, else readListDefault<T>().
template <Read T>
const ReadPrec<std::vector<T>>& readListPrec() {
  static const ReadPrec<std::vector<T>> p(detail::AdoptNode{}, detail::lazyNode(&detail::instanceReadListHandle<T>));
  return p;
}

// The list form "[a, b, c]" (white space allowed), elements parsed by elem at precedence 0,
// optionally in parentheses. Iterative over the elements.
template <class T>
ReadPrec<std::vector<T>> readListWith(ReadPrec<T> elem) {
  return parens(ReadPrec<std::vector<T>>(detail::AdoptNode{},
                                         detail::listNode(elem.impl(), &detail::resultOps<T>, &detail::listOps<T>)));
}

template <Read T>
ReadPrec<std::vector<T>> readListDefault() { return readListWith(readPrec<T>()); }

// ---- Running a parser --------------------------------------------------------------------

// Every parse of a prefix of s at precedence d, with the rest of the input.
template <class T>
std::vector<std::pair<T, std::string_view>> readPrecToS(const ReadPrec<T>& p, int d, std::string_view s) {
  ReadState st(s);
  std::vector<std::pair<T, std::string_view>> out;
  for (auto& [x, q] : p.run(st, d, 0)) out.emplace_back(std::move(x), st.rest(q));
  return out;
}
// An instance may give readsPrec of its own, for parses that end inside a lexeme (which the
// lexeme positions of readPrec cannot express); readPrec still serves the composite readers.
template <Read T>
std::vector<std::pair<T, std::string_view>> readsPrec(int d, std::string_view s) {
  if constexpr (requires { ReadInstance<T>::readsPrec(d, s); })
    return ReadInstance<T>::readsPrec(d, s);
  else
    return readPrecToS(readPrec<T>(), d, s);
}
template <Read T>
std::vector<std::pair<T, std::string_view>> reads(std::string_view s) { return readsPrec<T>(0, s); }

namespace detail {
// The one complete parse of the whole input s (white space around it allowed) by p, at
// precedence 0: its index in *results (a ReadResults of p's value type, filled with p's
// parses), or wholeNoParse / wholeAmbiguous (two or more complete parses). Compiled once.
inline constexpr std::ptrdiff_t wholeNoParse = -1;
inline constexpr std::ptrdiff_t wholeAmbiguous = -2;
std::ptrdiff_t runWhole(std::string_view s, const ReadHandle& p, const ResultOps* ops, void* results);
// "Prelude.read: no parse" or "Prelude.read: ambiguous parse" for a failed runWhole.
std::string wholeFailure(std::ptrdiff_t code);
[[noreturn]] void failWhole(std::ptrdiff_t code);
}  // namespace detail

// The whole input (surrounding white space allowed) as one value of p; Left "Prelude.read: no
// parse" or "Prelude.read: ambiguous parse" otherwise. Invalid UTF-8 throws UnicodeException.
template <class T>
Either<std::string, T> readEitherWith(const ReadPrec<T>& p, std::string_view s) {
  ReadResults<T> r;
  const std::ptrdiff_t i = detail::runWhole(s, p.impl(), &detail::resultOps<T>, &r);
  if (i < 0) return Either<std::string, T>::left(detail::wholeFailure(i));
  return Either<std::string, T>::right(std::move(r[static_cast<std::size_t>(i)].first));
}
template <Read T>
Either<std::string, T> readEither(std::string_view s) { return readEitherWith(readPrec<T>(), s); }
// readMaybe: the value of the whole input, or nullopt.
template <Read T>
std::optional<T> readMaybe(std::string_view s) {
  ReadResults<T> r;
  const std::ptrdiff_t i = detail::runWhole(s, readPrec<T>().impl(), &detail::resultOps<T>, &r);
  if (i < 0) return std::nullopt;
  return std::optional<T>(std::move(r[static_cast<std::size_t>(i)].first));
}
// read: the value, or FatalError "Prelude.read: no parse" / "Prelude.read: ambiguous parse".
template <Read T>
T read(std::string_view s) {
  ReadResults<T> r;
  const std::ptrdiff_t i = detail::runWhole(s, readPrec<T>().impl(), &detail::resultOps<T>, &r);
  if (i < 0) detail::failWhole(i);
  return std::move(r[static_cast<std::size_t>(i)].first);
}

// ---- Helpers for instances -------------------------------------------------------------------

namespace detail {

// Position after the lexemes of `text` at pos: a plain symbol or punctuation ("=", ":|", ","),
// or a name in backquotes ("`Foo`").
std::optional<std::size_t> expectTextAt(ReadState& s, std::size_t pos, std::string_view text);

// A sequence of parsers, each at its precedence and after its texts (expectTextAt), then the
// closing texts; run by compiled code (sequenceNode) that hands each complete sequence to a
// typed builder as the parses it is made of.
struct SequenceItem {
  ReadHandle parser;
  const ResultOps* ops;
  int prec;
  std::vector<std::string> before;
};
template <class T>
SequenceItem sequenceItem(const ReadPrec<T>& p, int prec) {
  return SequenceItem{p.impl(), &resultOps<T>, prec, {}};
}
// One parse of a sequence's item: parse `index` of a ReadResults of the item's type.
struct SequenceValue {
  void* results;
  std::size_t index;
};
class SequenceBuild {
 public:
  SequenceBuild() noexcept = default;
  SequenceBuild(const SequenceBuild&) = delete;
  SequenceBuild& operator=(const SequenceBuild&) = delete;
  virtual ~SequenceBuild();
  // Appends the value built from the items' parses, with position end, to *out (a
  // ReadResults<R>); unique says that every item had exactly one parse on the way, so the
  // values may be moved.
  virtual void build(void* out, const SequenceValue* values, std::size_t end, bool unique) const = 0;
};
template <class T>
T& sequenceValue(const SequenceValue& v) noexcept {
  return (*static_cast<ReadResults<T>*>(v.results))[v.index].first;
}
template <class R, class F, class... Ts>
class SequenceBuildOf final : public SequenceBuild {
 public:
  explicit SequenceBuildOf(F f) : f_(std::move(f)) {}
  void build(void* out, const SequenceValue* values, std::size_t end, bool unique) const override {
    auto& o = *static_cast<ReadResults<R>*>(out);
    (void)values;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      if (unique) o.emplace_back(f_(std::move(sequenceValue<Ts>(values[I]))...), end);
      else o.emplace_back(f_(std::as_const(sequenceValue<Ts>(values[I]))...), end);
    }(std::index_sequence_for<Ts...>{});
  }

 private:
  F f_;
};
const ReadNodeBase* sequenceNode(std::vector<SequenceItem> items, std::vector<std::string> after, const SequenceBuild* build);

template <class R, class... Ts, class F>
ReadPrec<R> sequenceParser(F f, std::vector<SequenceItem> items, std::vector<std::string> after) {
  return ReadPrec<R>(AdoptNode{}, sequenceNode(std::move(items), std::move(after), new SequenceBuildOf<R, F, Ts...>(std::move(f))));
}

}  // namespace detail

// A prefix constructor: "Name a b" with its arguments at precedence 11, the whole at most 10
// (or a bare "Name" at any precedence when it has no arguments). f(args...) builds the value.
// Combine a type's constructors with `|` and wrap them in parens().
template <class R, Read... Args, class F>
ReadPrec<R> readConstructor(std::string name, F f) {
  std::vector<detail::SequenceItem> items{detail::sequenceItem(readPrec<Args>(), 11)...};
  std::vector<std::string> after;
  if constexpr (sizeof...(Args) == 0) after.push_back(std::move(name));
  else items[0].before.push_back(std::move(name));
  auto body = detail::sequenceParser<R, Args...>(std::move(f), std::move(items), std::move(after));
  if constexpr (sizeof...(Args) == 0) return body;
  else return prec(10, body);
}

// An infix constructor of fixity p: "a op b" with both parts at p + 1; `op` is a symbol
// (":|") or a name in backquotes ("`Foo`").
template <class R, Read A, Read B, class F>
ReadPrec<R> readInfix(int p, std::string op, F f) {
  std::vector<detail::SequenceItem> items{detail::sequenceItem(readPrec<A>(), p + 1), detail::sequenceItem(readPrec<B>(), p + 1)};
  items[1].before.push_back(std::move(op));
  return prec(p, detail::sequenceParser<R, A, B>(std::move(f), std::move(items), {}));
}

// A record: "Con {f = a, g = b}", fields at precedence 0, the whole at most 11.
template <class R, Read... Ts, class F>
ReadPrec<R> readRecord(std::string con, std::vector<std::string> fieldNames, F f) {
  if (fieldNames.size() != sizeof...(Ts)) fatal("readRecord: one field name per field expected");
  std::vector<detail::SequenceItem> items{detail::sequenceItem(readPrec<Ts>(), 0)...};
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i == 0) items[i].before = {con, "{"};
    else items[i].before = {","};
    items[i].before.push_back(fieldNames[i]);
    items[i].before.push_back("=");
  }
  std::vector<std::string> after;
  if constexpr (sizeof...(Ts) == 0) after = {con, "{", "}"};
  else after = {"}"};
  return prec(11, detail::sequenceParser<R, Ts...>(std::move(f), std::move(items), std::move(after)));
}
// A number: an optional "-" and a lexeme that convert(lexeme, negative) turns into a value,
// inside any parentheses.
template <class T, class Convert>
ReadPrec<T> readNumber(Convert convert) {
  return parens(ReadPrec<T>([convert](ReadState& s, int, std::size_t pos) {
    ReadResults<T> out;
    const Lexeme* l = s.lexemeAt(pos);
    if (l == nullptr) return out;
    bool negative = false;
    if (l->isSymbol("-")) {
      negative = true;
      l = s.lexemeAt(++pos);
      if (l == nullptr) return out;
    }
    std::optional<T> v = convert(*l, negative);
    if (v) out.emplace_back(std::move(*v), pos + 1);
    return out;
  }));
}

// ---- Instances -----------------------------------------------------------------------------

namespace detail {
template <class T>
inline constexpr bool isReadIntegral =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;
template <class T>
std::optional<T> integralFromLexeme(const Lexeme& l, bool negative) {
  if (l.kind != Lexeme::Kind::Number) return std::nullopt;
  using U = std::conditional_t<(sizeof(T) > 8), UInt128, std::uint64_t>;
  std::optional<U> w;
  if constexpr (sizeof(T) > 8) w = l.number.toWord128();
  else w = l.number.toWord64();
  if (!w) return std::nullopt;
  U v = negative ? static_cast<U>(U(0) - *w) : *w;
  return static_cast<T>(v);
}
template <class F>
std::optional<F> floatFromLexeme(const Lexeme& l, bool negative) {
  F v;
  if (l.kind == Lexeme::Kind::Number) {
    if constexpr (std::is_same_v<F, float>) v = l.number.toFloat();
    else v = l.number.toDouble();
  } else if (l.isIdent("NaN")) {
    v = std::numeric_limits<F>::quiet_NaN();
  } else if (l.isIdent("Infinity")) {
    v = std::numeric_limits<F>::infinity();
  } else {
    return std::nullopt;
  }
  return negative ? -v : v;
}
// Reads one lexeme of a kind, turned into a value by f(lexeme) -> optional.
template <class T, class F>
ReadPrec<T> lexemeParser(F f) {
  return ReadPrec<T>([f](ReadState& s, int, std::size_t pos) {
    ReadResults<T> out;
    if (const Lexeme* l = s.lexemeAt(pos)) {
      if (std::optional<T> v = f(*l)) out.emplace_back(std::move(*v), pos + 1);
    }
    return out;
  });
}
std::string utf8FromCodePoints(std::u32string_view s);
// The parsers of the standard number types, compiled once in the platform library.
template <class T> ReadPrec<T> readIntegralPrec();
template <class T> ReadPrec<T> readFloatingPrec();
#define PLATFORM_READ_NUMBERS(X) \
  X(readIntegralPrec, signed char) X(readIntegralPrec, unsigned char) X(readIntegralPrec, short) \
  X(readIntegralPrec, unsigned short) X(readIntegralPrec, int) X(readIntegralPrec, unsigned) \
  X(readIntegralPrec, long) X(readIntegralPrec, unsigned long) X(readIntegralPrec, long long) \
  X(readIntegralPrec, unsigned long long) X(readIntegralPrec, Int128) X(readIntegralPrec, UInt128) \
  X(readFloatingPrec, float) X(readFloatingPrec, double)
#define PLATFORM_READ_EXTERN(F, T) extern template ReadPrec<T> F<T>();
PLATFORM_READ_NUMBERS(PLATFORM_READ_EXTERN)
#undef PLATFORM_READ_EXTERN
}  // namespace detail

// Fixed-width integers: decimal, hexadecimal (0x) or octal (0o) literals, an optional minus
// sign; values outside the type's range wrap, as the type's arithmetic does.
template <class T>
  requires(detail::isReadIntegral<T> || std::is_same_v<T, Int128> || std::is_same_v<T, UInt128>)
struct ReadInstance<T> {
  static ReadPrec<T> readPrec() { return detail::readIntegralPrec<T>(); }
};

// Floating point: any numeric literal (correctly rounded), NaN, Infinity, an optional minus.
template <class T>
  requires std::is_same_v<T, double> || std::is_same_v<T, float>
struct ReadInstance<T> {
  static ReadPrec<T> readPrec() { return detail::readFloatingPrec<T>(); }
};

template <>
struct ReadInstance<bool> {
  static ReadPrec<bool> readPrec();
};

template <>
struct ReadInstance<Ordering> {
  static ReadPrec<Ordering> readPrec();
};

// "()"
template <>
struct ReadInstance<Unit> {
  static ReadPrec<Unit> readPrec();
};

// A character literal; a list of characters is a string literal or the list form ['a','b'].
template <>
struct ReadInstance<char32_t> {
  static ReadPrec<char32_t> readPrec();
  static ReadPrec<std::vector<char32_t>> readListPrec();
};

// The exact code points (surrogates included).
template <>
struct ReadInstance<std::u32string> {
  static ReadPrec<std::u32string> readPrec();
};

// UTF-8 text: surrogates and code points above U+10FFFF become U+FFFD.
template <>
struct ReadInstance<std::string> {
  static ReadPrec<std::string> readPrec();
};

template <Read T>
struct ReadInstance<std::vector<T>> {
  static ReadPrec<std::vector<T>> readPrec() { return platform::readListPrec<T>(); }
};

template <Read T>
struct ReadInstance<std::optional<T>> {
  static ReadPrec<std::optional<T>> readPrec() {
    using O = std::optional<T>;
    return parens(readConstructor<O>("Nothing", [] { return O{}; }) |
                  readConstructor<O, T>("Just", [](T x) { return O{std::move(x)}; }));
  }
};

template <Read L, Read R>
struct ReadInstance<Either<L, R>> {
  static ReadPrec<Either<L, R>> readPrec() {
    using E = Either<L, R>;
    return parens(readConstructor<E, L>("Left", [](L x) { return E::left(std::move(x)); }) |
                  readConstructor<E, R>("Right", [](R x) { return E::right(std::move(x)); }));
  }
};

namespace detail {
template <class R, class... Ts, class F>
ReadPrec<R> tupleParser(F f) {
  std::vector<SequenceItem> items{sequenceItem(platform::readPrec<Ts>(), 0)...};
  for (std::size_t i = 0; i < items.size(); ++i) items[i].before = {i == 0 ? "(" : ","};
  return parens(sequenceParser<R, Ts...>(std::move(f), std::move(items), {")"}));
}
}  // namespace detail

template <Read A, Read B>
struct ReadInstance<std::pair<A, B>> {
  static ReadPrec<std::pair<A, B>> readPrec() {
    return detail::tupleParser<std::pair<A, B>, A, B>([](A a, B b) { return std::pair<A, B>(std::move(a), std::move(b)); });
  }
};

template <Read... Ts>
  requires(sizeof...(Ts) >= 2)
struct ReadInstance<std::tuple<Ts...>> {
  static ReadPrec<std::tuple<Ts...>> readPrec() {
    return detail::tupleParser<std::tuple<Ts...>, Ts...>([](Ts... xs) { return std::tuple<Ts...>(std::move(xs)...); });
  }
};

// "a :| [b,c]"
template <Read T>
struct ReadInstance<NonEmpty<T>> {
  static ReadPrec<NonEmpty<T>> readPrec() {
    return parens(readInfix<NonEmpty<T>, T, std::vector<T>>(
        5, ":|", [](T h, std::vector<T> t) { return NonEmpty<T>{std::move(h), std::move(t)}; }));
  }
};

template <Read A>
struct ReadInstance<Identity<A>> {
  static ReadPrec<Identity<A>> readPrec() {
    return parens(readConstructor<Identity<A>, A>("Identity", [](A x) { return Identity<A>{std::move(x)}; }));
  }
};
template <Read A, class B>
struct ReadInstance<Const<A, B>> {
  static ReadPrec<Const<A, B>> readPrec() {
    return parens(readConstructor<Const<A, B>, A>("Const", [](A x) { return Const<A, B>{std::move(x)}; }));
  }
};
template <class T>
struct ReadInstance<Proxy<T>> {
  static ReadPrec<Proxy<T>> readPrec() { return parens(readConstructor<Proxy<T>>("Proxy", [] { return Proxy<T>{}; })); }
};

namespace detail {
std::optional<Integer> integerFromLexeme(const Lexeme& l, bool negative);
std::optional<Natural> naturalFromLexeme(const Lexeme& l, bool negative);
}  // namespace detail

// Unbounded integers: integer literals (decimal, 0x, 0o) with an optional minus sign.
template <>
struct ReadInstance<Integer> {
  static ReadPrec<Integer> readPrec();
};
// A negative literal is no parse ("-0" is 0).
template <>
struct ReadInstance<Natural> {
  static ReadPrec<Natural> readPrec();
};

// "n % d" at precedence 7, the parts at 8; a zero denominator (or a ratio that leaves the
// 64-bit range) is no parse.
template <Read T>
struct ReadInstance<Ratio<T>> {
  static ReadPrec<Ratio<T>> readPrec() {
    using O = std::optional<Ratio<T>>;
    return parens(readInfix<O, T, T>(7, "%", [](T n, T d) -> O {
                    if (d == T(0)) return std::nullopt;
                    try {
                      return Ratio<T>(std::move(n), std::move(d));
                    } catch (const ArithException&) {
                      return std::nullopt;
                    }
                  }).mapMaybe([](O r) { return r; }));
  }
};

// Byte strings: a string literal (or list of characters); each character keeps its low 8 bits.
template <>
struct ReadInstance<ByteString> {
  static ReadPrec<ByteString> readPrec();
};
template <>
struct ReadInstance<LazyByteString> {
  static ReadPrec<LazyByteString> readPrec();
};
template <>
struct ReadInstance<ShortByteString> {
  static ReadPrec<ShortByteString> readPrec();
};

// Text: a string literal; surrogates become U+FFFD.
template <>
struct ReadInstance<Text> {
  static ReadPrec<Text> readPrec();
};
template <>
struct ReadInstance<LazyText> {
  static ReadPrec<LazyText> readPrec();
};

// The parsers of the standard types are instantiated once, in the platform library.
#define PLATFORM_READ_STANDARD(X) \
  X(signed char) X(unsigned char) X(short) X(unsigned short) X(int) X(unsigned) X(long) \
  X(unsigned long) X(long long) X(unsigned long long) X(Int128) X(UInt128) X(float) X(double) \
  X(bool) X(char32_t) X(Unit) X(Ordering) X(std::string) X(std::u32string) X(Text) X(LazyText) \
  X(Integer) X(Natural) X(ByteString) X(LazyByteString) X(ShortByteString)
#define PLATFORM_READ_EXTERN(T)                            \
  extern template const ReadPrec<T>& readPrec<T>();       \
  extern template const ReadPrec<std::vector<T>>& readListPrec<T>();
PLATFORM_READ_STANDARD(PLATFORM_READ_EXTERN)
#undef PLATFORM_READ_EXTERN

}  // namespace platform
