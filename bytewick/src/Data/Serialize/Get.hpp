#pragma once
// Data.Serialize.Get: the incremental binary parser.
//
// A Get<T> is an immutable description of a parse (a graph of shared nodes). Running it starts a
// resumable machine with an explicit stack of frames: when the current chunk is too short and
// more input may come, the run stops and returns Partial, whose continuation takes the next
// chunk. Nothing recurses on the C++ stack per element or per continuation, so lists of any
// length decode in constant stack, also when fed one byte at a time. Chunks that arrive during a
// demand are collected and joined once, when enough bytes are there.
#include <any>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/ByteString.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/ShortByteString.hpp"

namespace data::serialize::get {

using platform::ByteString;

// ---------------------------------------------------------------------------------------------
// Input flag, backtrack buffer, outcome.

// No more input will come.
struct Complete {
  bool operator==(const Complete&) const = default;
};
// More input may come; `count` is the number of bytes the caller announces, when known.
struct Incomplete {
  std::optional<std::int64_t> count;
  bool operator==(const Incomplete&) const = default;
};
using More = std::variant<Complete, Incomplete>;

// The backtrack buffer: absent, or every chunk that arrived since the innermost active
// backtrack point began, in arrival order.
class Buffer {
 public:
  Buffer() = default;  // absent
  static Buffer present() {
    Buffer b;
    b.present_ = true;
    return b;
  }
  bool isPresent() const noexcept { return present_; }
  const std::vector<ByteString>& chunks() const noexcept { return chunks_; }
  // The bytes held (empty when absent); joined when asked for.
  ByteString bytes() const { return ByteString::concat(chunks_); }
  // Records a chunk (a no-op when absent).
  void add(const ByteString& chunk) {
    if (present_ && !chunk.empty()) chunks_.push_back(chunk);
  }
  // `append`: absent when either side is absent, else a's chunks then b's.
  friend Buffer append(Buffer a, const Buffer& b) {
    if (!a.present_ || !b.present_) return Buffer();
    a.chunks_.insert(a.chunks_.end(), b.chunks_.begin(), b.chunks_.end());
    return a;
  }
  bool operator==(const Buffer& o) const { return present_ == o.present_ && bytes() == o.bytes(); }

 private:
  bool present_ = false;
  std::vector<ByteString> chunks_;
};
// The present, empty buffer.
extern const Buffer emptyBuffer;

using Labels = std::vector<std::string>;

template <class R>
struct Result;

// The parse failed: the message (laid out by the runner) and the unconsumed input.
struct Fail {
  std::string message;
  ByteString rest;
};
// The parse needs more input: call the continuation with the next chunk, or with the empty
// chunk when the input has ended. A continuation resumes its parse once; calling it (or a copy
// of it) a second time throws platform::FatalError.
template <class R>
struct Partial {
  std::function<Result<R>(ByteString)> continuation;
  Result<R> operator()(ByteString chunk) const;
};
// The parse succeeded with a value and the unconsumed input.
template <class R>
struct Done {
  R value;
  ByteString rest;
};

// The outcome of a run: constructors in the order Fail, Partial, Done.
template <class R>
struct Result : std::variant<Fail, Partial<R>, Done<R>> {
  using Base = std::variant<Fail, Partial<R>, Done<R>>;
  using Base::Base;
  const Base& variant() const noexcept { return *this; }
  bool isFail() const noexcept { return this->index() == 0; }
  bool isPartial() const noexcept { return this->index() == 1; }
  bool isDone() const noexcept { return this->index() == 2; }
};

template <class R>
Result<R> Partial<R>::operator()(ByteString chunk) const {
  return continuation(std::move(chunk));
}

// Functor of Result: Fail unchanged, a Partial maps the outcome it resumes to, Done maps its value.
template <class F, class R>
auto fmap(F f, const Result<R>& r) -> Result<std::invoke_result_t<F&, const R&>> {
  using S = std::invoke_result_t<F&, const R&>;
  switch (r.index()) {
    case 0: return std::get<0>(r);
    case 1: {
      auto k = std::get<1>(r).continuation;
      return Partial<S>{[k, f](ByteString chunk) { return fmap(f, k(std::move(chunk))); }};
    }
    default: {
      const auto& d = std::get<2>(r);
      return Done<S>{f(d.value), d.rest};
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Parser nodes (the representation behind Get; used by the templates below).

namespace detail {

enum class Kind : std::uint8_t {
  Pure, Fail, Bind, Map, Then, Alt, Label, Prim, Fixed, Direct, LookAhead, LookAheadM, Isolate, Many, Count, Defer
};

struct Node {
  explicit Node(Kind k) noexcept : kind(k) {}
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  const Kind kind;
};
using NodePtr = std::shared_ptr<const Node>;

struct PureNode final : Node {
  explicit PureNode(std::any v) : Node(Kind::Pure), value(std::move(v)) {}
  std::any value;
};
// A failure with the complete message and no labels.
struct FailNode final : Node {
  explicit FailNode(std::string m) : Node(Kind::Fail), message(std::move(m)) {}
  std::string message;
};
struct BindNode final : Node {
  BindNode(NodePtr f, std::function<NodePtr(std::any&&)> n) : Node(Kind::Bind), first(std::move(f)), next(std::move(n)) {}
  ~BindNode() override;
  NodePtr first;
  std::function<NodePtr(std::any&&)> next;
};
struct MapNode final : Node {
  MapNode(NodePtr i, std::function<std::any(std::any&&)> fn) : Node(Kind::Map), inner(std::move(i)), f(std::move(fn)) {}
  ~MapNode() override;
  NodePtr inner;
  std::function<std::any(std::any&&)> f;
};
struct ThenNode final : Node {
  ThenNode(NodePtr a, NodePtr b) : Node(Kind::Then), first(std::move(a)), second(std::move(b)) {}
  ~ThenNode() override;
  NodePtr first, second;
};
struct AltNode final : Node {
  AltNode(NodePtr a, NodePtr b) : Node(Kind::Alt), p(std::move(a)), q(std::move(b)) {}
  ~AltNode() override;
  NodePtr p, q;
};
struct LabelNode final : Node {
  LabelNode(std::string l, NodePtr i) : Node(Kind::Label), label(std::move(l)), inner(std::move(i)) {}
  ~LabelNode() override;
  std::string label;
  NodePtr inner;
};

// What a primitive does once `need` bytes are at hand (need <= 0: no demand).
enum class PrimOp : std::uint8_t {
  Ensure, Bytes, ByteStringCopy, LazyCopy, ShortCopy, Skip, UncheckedSkip, UncheckedLookAhead,
  Remaining, IsEmpty, BytesRead
};
struct PrimNode final : Node {
  PrimNode(PrimOp o, std::int64_t n) : Node(Kind::Prim), op(o), need(n) {}
  PrimOp op;
  std::int64_t need;
};

// A reader of `width` bytes that decodes them with a plain function. `typedDecode` and
// `bulkAppend` are cast back by the accumulators of T: the first decodes one value, the second
// appends `count` values decoded from consecutive runs to a std::vector<T> in one loop.
struct FixedNode : Node {
  using AnyDecode = void (*)(const FixedNode&, const std::uint8_t*, std::any&);
  using Erased = void (*)();
  FixedNode(std::size_t w, const std::type_info& t, AnyDecode d, Erased typed, Erased bulk) noexcept
      : Node(Kind::Fixed), width(w), type(&t), decodeAny(d), typedDecode(typed), bulkAppend(bulk) {}
  std::size_t width;
  const std::type_info* type;
  AnyDecode decodeAny;
  Erased typedDecode;  // T (*)(const FixedNode&, const std::uint8_t*)
  Erased bulkAppend;   // void (*)(const FixedNode&, std::vector<T>&, const std::uint8_t*, std::size_t count)
};
template <class T>
using TypedDecode = T (*)(const FixedNode&, const std::uint8_t*);
template <class T>
using BulkAppend = void (*)(const FixedNode&, std::vector<T>&, const std::uint8_t*, std::size_t);

// Decodes element i of a run of fixed-width values as it is dereferenced, so that a vector is
// filled by one construction per element straight from the input (no default values first).
template <class T, class D>
class DecodingIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = const T*;
  using reference = T;
  DecodingIterator(const std::uint8_t* p, std::size_t width, D decode) noexcept : p_(p), w_(width), d_(decode) {}
  T operator*() const { return d_(p_); }
  DecodingIterator& operator++() noexcept {
    p_ += w_;
    return *this;
  }
  DecodingIterator operator++(int) noexcept {
    DecodingIterator t = *this;
    p_ += w_;
    return t;
  }
  DecodingIterator& operator--() noexcept {
    p_ -= w_;
    return *this;
  }
  DecodingIterator operator--(int) noexcept {
    DecodingIterator t = *this;
    p_ -= w_;
    return t;
  }
  DecodingIterator& operator+=(difference_type n) noexcept {
    p_ += n * static_cast<difference_type>(w_);
    return *this;
  }
  DecodingIterator& operator-=(difference_type n) noexcept { return *this += -n; }
  friend DecodingIterator operator+(DecodingIterator a, difference_type n) noexcept { return a += n; }
  friend DecodingIterator operator-(DecodingIterator a, difference_type n) noexcept { return a -= n; }
  T operator[](difference_type n) const { return d_(p_ + n * static_cast<difference_type>(w_)); }
  friend bool operator<(const DecodingIterator& a, const DecodingIterator& b) noexcept { return a.p_ < b.p_; }
  friend difference_type operator-(const DecodingIterator& a, const DecodingIterator& b) noexcept {
    return (a.p_ - b.p_) / static_cast<difference_type>(a.w_);
  }
  friend bool operator==(const DecodingIterator& a, const DecodingIterator& b) noexcept { return a.p_ == b.p_; }

 private:
  const std::uint8_t* p_;
  std::size_t w_;
  D d_;
};

template <class T, class D>
void appendDecoded(std::vector<T>& out, const std::uint8_t* p, std::size_t width, std::size_t count, D decode) {
  if constexpr (std::is_copy_constructible_v<T>) {
    out.insert(out.end(), DecodingIterator<T, D>(p, width, decode), DecodingIterator<T, D>(p + count * width, width, decode));
  } else {
    for (std::size_t i = 0; i < count; ++i, p += width) out.push_back(decode(p));
  }
}

template <class T>
struct FixedOf {
  using Fn = T (*)(const std::uint8_t*);
  template <Fn F>
  static void decodeAny(const FixedNode&, const std::uint8_t* p, std::any& out) { out = F(p); }
  template <Fn F>
  static T typed(const FixedNode&, const std::uint8_t* p) { return F(p); }
  // The loop is compiled with F inlined (and the stride constant when it is the type's size).
  template <Fn F>
  static void bulk(const FixedNode& n, std::vector<T>& out, const std::uint8_t* p, std::size_t count) {
    if constexpr (std::is_same_v<T, bool>) {
      for (std::size_t i = 0; i < count; ++i, p += n.width) out.push_back(F(p));
    } else if (n.width == sizeof(T)) {
      struct Dec {
        T operator()(const std::uint8_t* q) const { return F(q); }
      };
      appendDecoded(out, p, sizeof(T), count, Dec{});
    } else {
      struct Dec {
        T operator()(const std::uint8_t* q) const { return F(q); }
      };
      appendDecoded(out, p, n.width, count, Dec{});
    }
  }
};

// A fixed-width reader of a pair: the first reader's bytes, then the second's.
template <class A, class B>
struct FixedPairNode final : FixedNode {
  FixedPairNode(NodePtr a, NodePtr b) noexcept
      : FixedNode(static_cast<const FixedNode&>(*a).width + static_cast<const FixedNode&>(*b).width,
                  typeid(std::pair<A, B>), &decodeAnyPair, reinterpret_cast<Erased>(&typedPair),
                  reinterpret_cast<Erased>(&bulkPair)),
        first(std::move(a)),
        second(std::move(b)) {}
  NodePtr first, second;
  static std::pair<A, B> typedPair(const FixedNode& n, const std::uint8_t* p) {
    const auto& self = static_cast<const FixedPairNode&>(n);
    const auto& fa = static_cast<const FixedNode&>(*self.first);
    const auto& fb = static_cast<const FixedNode&>(*self.second);
    return std::pair<A, B>(reinterpret_cast<TypedDecode<A>>(fa.typedDecode)(fa, p),
                           reinterpret_cast<TypedDecode<B>>(fb.typedDecode)(fb, p + fa.width));
  }
  static void decodeAnyPair(const FixedNode& n, const std::uint8_t* p, std::any& out) { out = typedPair(n, p); }
  static void bulkPair(const FixedNode& n, std::vector<std::pair<A, B>>& out, const std::uint8_t* p, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, p += n.width) out.push_back(typedPair(n, p));
  }
};

// A parser with a shortcut: when the bytes at hand hold a whole value that `fallback` would
// accept, `tryAny` decodes it directly (returning the bytes used); otherwise the fallback runs,
// with its demands and failures. The typed forms are cast back by the accumulators of T.
struct DirectNode : Node {
  using AnyTry = std::size_t (*)(const ByteString&, std::size_t, std::any&);
  using Erased = void (*)();
  DirectNode(NodePtr fb, const std::type_info& t, AnyTry a, Erased typed, Erased bulk) noexcept
      : Node(Kind::Direct), fallback(std::move(fb)), type(&t), tryAny(a), typedTry(typed), bulkAppend(bulk) {}
  ~DirectNode() override;
  NodePtr fallback;
  const std::type_info* type;
  AnyTry tryAny;
  Erased typedTry;    // std::size_t (*)(const ByteString& chunk, std::size_t pos, T&)
  Erased bulkAppend;  // std::size_t (*)(const ByteString& chunk, std::size_t pos, std::uint64_t& remaining, std::vector<T>&)
};
template <class T>
using DirectTry = std::size_t (*)(const ByteString&, std::size_t, T&);
template <class T>
using DirectBulk = std::size_t (*)(const ByteString&, std::size_t, std::uint64_t&, std::vector<T>&);
template <class T>
struct DirectOf {
  template <DirectTry<T> F>
  static std::size_t tryAny(const ByteString& in, std::size_t pos, std::any& out) {
    if constexpr (std::is_default_constructible_v<T>) {
      T v;
      const std::size_t used = F(in, pos, v);
      if (used != 0) out = std::move(v);
      return used;
    } else {
      return 0;
    }
  }
  // Whole values one after another, with F inlined, until `remaining` is 0 or F declines.
  template <DirectTry<T> F>
  static std::size_t bulk(const ByteString& in, std::size_t pos, std::uint64_t& remaining, std::vector<T>& out) {
    std::size_t total = 0;
    if constexpr (std::is_default_constructible_v<T>) {
      while (remaining != 0) {
        T v;
        const std::size_t used = F(in, pos + total, v);
        if (used == 0) break;
        out.push_back(std::move(v));
        total += used;
        --remaining;
      }
    }
    return total;
  }
};

// A parser built when it first runs: `resolve` gives it (the same node every time). Recursive
// types name their own parser through one, so that building a parser never recurses through
// the type. `minWidth` is a lower bound of the bytes it consumes, known without building it.
struct DeferNode final : Node {
  DeferNode(const NodePtr& (*r)(), std::size_t w) noexcept : Node(Kind::Defer), resolve(r), minWidth(w) {}
  const NodePtr& (*resolve)();
  std::size_t minWidth;
};

struct LookAheadNode final : Node {
  explicit LookAheadNode(NodePtr i) : Node(Kind::LookAhead), inner(std::move(i)) {}
  ~LookAheadNode() override;
  NodePtr inner;
};
// Consumes only when `consumed` says so of the value.
struct LookAheadMNode final : Node {
  LookAheadMNode(NodePtr i, bool (*c)(const std::any&)) : Node(Kind::LookAheadM), inner(std::move(i)), consumed(c) {}
  ~LookAheadMNode() override;
  NodePtr inner;
  bool (*consumed)(const std::any&);
};
struct IsolateNode final : Node {
  IsolateNode(std::int64_t k, NodePtr i) : Node(Kind::Isolate), n(k), inner(std::move(i)) {}
  ~IsolateNode() override;
  std::int64_t n;
  NodePtr inner;
};

// Collects the values of a loop into the result container.
struct Acc {
  virtual ~Acc();
  virtual void add(std::any&& v) = 0;
  virtual std::any finish() = 0;
  // Decodes `count` elements of `node` from p (p holds count * node.width bytes); returns false
  // when the node is not a fixed reader of this accumulator's type.
  virtual bool addFixed(const FixedNode& node, const std::uint8_t* p, std::size_t count) = 0;
  // Decodes up to `remaining` elements of `node` directly from the chunk at pos; returns the
  // bytes used and lowers `remaining`.
  virtual std::size_t addDirect(const DirectNode& node, const ByteString& chunk, std::size_t pos, std::uint64_t& remaining) = 0;
  // Adds k copies of v (the value of an element parser that reads nothing).
  virtual void addCopies(const std::any& v, std::uint64_t k) = 0;
  virtual void reserve(std::size_t n) = 0;
};
using AccMaker = std::unique_ptr<Acc> (*)();

// The shared part of accumulators that add one element at a time through `push`.
template <class T, class Self>
struct PushAcc : Acc {
  void add(std::any&& v) override { self().push(std::any_cast<T&&>(std::move(v))); }
  bool addFixed(const FixedNode& node, const std::uint8_t* p, std::size_t count) override {
    if (*node.type != typeid(T)) return false;
    const auto decode = reinterpret_cast<TypedDecode<T>>(node.typedDecode);
    for (std::size_t i = 0; i < count; ++i, p += node.width) self().push(decode(node, p));
    return true;
  }
  std::size_t addDirect(const DirectNode& node, const ByteString& chunk, std::size_t pos, std::uint64_t& remaining) override {
    if constexpr (!std::is_default_constructible_v<T>) {
      return 0;
    } else {
      if (*node.type != typeid(T)) return 0;
      const auto decode = reinterpret_cast<DirectTry<T>>(node.typedTry);
      std::size_t total = 0;
      while (remaining != 0) {
        T v;
        const std::size_t used = decode(chunk, pos + total, v);
        if (used == 0) break;
        self().push(std::move(v));
        total += used;
        --remaining;
      }
      return total;
    }
  }
  void reserve(std::size_t) override {}

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

template <class T>
struct VectorAcc final : Acc {
  std::vector<T> items;
  void add(std::any&& v) override { items.push_back(std::any_cast<T&&>(std::move(v))); }
  std::any finish() override { return std::any(std::move(items)); }
  bool addFixed(const FixedNode& node, const std::uint8_t* p, std::size_t count) override {
    if (*node.type != typeid(T)) return false;
    reinterpret_cast<BulkAppend<T>>(node.bulkAppend)(node, items, p, count);
    return true;
  }
  std::size_t addDirect(const DirectNode& node, const ByteString& chunk, std::size_t pos, std::uint64_t& remaining) override {
    if (*node.type != typeid(T)) return 0;
    return reinterpret_cast<DirectBulk<T>>(node.bulkAppend)(chunk, pos, remaining, items);
  }
  void addCopies(const std::any& v, std::uint64_t k) override {
    if constexpr (std::is_copy_constructible_v<T>) {
      items.insert(items.end(), static_cast<std::size_t>(k), std::any_cast<const T&>(v));
    } else {
      for (std::uint64_t i = 0; i < k; ++i) items.push_back(std::any_cast<const T&>(v));
    }
  }
  void reserve(std::size_t n) override { items.reserve(items.size() + n); }
  static std::unique_ptr<Acc> make() { return std::make_unique<VectorAcc>(); }
};

struct ManyNode final : Node {
  ManyNode(NodePtr e, AccMaker m) : Node(Kind::Many), elem(std::move(e)), makeAcc(m) {}
  ~ManyNode() override;
  NodePtr elem;
  AccMaker makeAcc;
};
// Runs `elem` exactly `count` times.
struct CountNode final : Node {
  CountNode(NodePtr e, std::uint64_t c, std::size_t minW, AccMaker m)
      : Node(Kind::Count), elem(std::move(e)), count(c), minWidth(minW), makeAcc(m) {}
  ~CountNode() override;
  NodePtr elem;
  std::uint64_t count;
  std::size_t minWidth;
  AccMaker makeAcc;
};

// A lower bound of the bytes any successful run of the node consumes (0 when unknown).
std::size_t minimumWidth(const NodePtr& n);

// The interpreter; defined in Get.cpp.
class Machine;
enum class Outcome : std::uint8_t { Done, Failed, Suspended };
struct Run {
  std::shared_ptr<Machine> machine;
  Outcome outcome;
};
// Lazily computed announced count (for the lazy runners).
using CountThunk = std::function<std::int64_t()>;
Run start(NodePtr root, ByteString input, More more, CountThunk lazyCount = {});
Run resume(const std::shared_ptr<Machine>& m, std::uint64_t token, ByteString chunk);
std::uint64_t token(const Machine& m) noexcept;
std::any takeValue(Machine& m);
ByteString doneRest(const Machine& m);
// failK: the laid-out message and the unconsumed input (input followed by the buffer's bytes).
std::string failMessage(const Machine& m);
ByteString failRest(const Machine& m);

NodePtr failNode(std::string fullMessage);
const NodePtr& primNode(PrimOp op);
NodePtr primNode(PrimOp op, std::int64_t need);

template <class T>
T castValue(std::any&& v) {
  return std::any_cast<T&&>(std::move(v));
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Get

template <class T>
class Get {
 public:
  using value_type = T;
  explicit Get(detail::NodePtr n) noexcept : node_(std::move(n)) {}
  const detail::NodePtr& node() const noexcept { return node_; }

  // Member forms of the combinators below, for chaining.
  template <class F> auto fmap(F f) const;
  template <class F> auto bind(F f) const;
  template <class U> Get<U> then(const Get<U>& q) const;

 private:
  detail::NodePtr node_;
};

template <class T>
struct IsGet : std::false_type {};
template <class T>
struct IsGet<Get<T>> : std::true_type {};

// pure x: succeeds with x, consuming nothing.
template <class T>
Get<std::decay_t<T>> pure(T&& x) {
  return Get<std::decay_t<T>>(std::make_shared<detail::PureNode>(std::any(std::forward<T>(x))));
}

// failDesc msg: fails with "Failed reading: " followed by msg, no labels.
template <class T>
Get<T> failDesc(const std::string& msg) {
  return Get<T>(detail::failNode("Failed reading: " + msg));
}
// `fail` (MonadFail) is failDesc.
template <class T>
Get<T> fail(const std::string& msg) {
  return failDesc<T>(msg);
}
// `empty` and `mzero`.
template <class T>
Get<T> empty() {
  return Get<T>(detail::failNode("Failed reading: empty"));
}
template <class T>
Get<T> mzero() {
  return Get<T>(detail::failNode("Failed reading: mzero"));
}

// fmap f p (`<$>`).
template <class F, class A>
auto fmap(F f, const Get<A>& p) -> Get<std::decay_t<std::invoke_result_t<F&, A&&>>> {
  using B = std::decay_t<std::invoke_result_t<F&, A&&>>;
  return Get<B>(std::make_shared<detail::MapNode>(
      p.node(), [f = std::move(f)](std::any&& a) mutable { return std::any(f(detail::castValue<A>(std::move(a)))); }));
}
// x <$ p (`replaceAll`).
template <class X, class A>
Get<std::decay_t<X>> replaceAll(X&& x, const Get<A>& p) {
  return Get<std::decay_t<X>>(std::make_shared<detail::ThenNode>(p.node(), pure(std::forward<X>(x)).node()));
}
// p >>= g (`bind`): g makes the next parser from p's value.
template <class A, class F>
auto bind(const Get<A>& p, F g) -> std::decay_t<std::invoke_result_t<F&, A&&>> {
  using GB = std::decay_t<std::invoke_result_t<F&, A&&>>;
  static_assert(IsGet<GB>::value, "bind: the function must return a Get");
  return GB(std::make_shared<detail::BindNode>(
      p.node(), [g = std::move(g)](std::any&& a) mutable -> detail::NodePtr { return g(detail::castValue<A>(std::move(a))).node(); }));
}
// pa *> pb (`apRight`, `then`, `>>`).
template <class A, class B>
Get<B> apRight(const Get<A>& pa, const Get<B>& pb) {
  return Get<B>(std::make_shared<detail::ThenNode>(pa.node(), pb.node()));
}
template <class A, class B>
Get<B> then(const Get<A>& pa, const Get<B>& pb) {
  return apRight(pa, pb);
}
// liftA2 f pa pb.
template <class F, class A, class B>
auto liftA2(F f, const Get<A>& pa, const Get<B>& pb) -> Get<std::decay_t<std::invoke_result_t<F&, A&&, B&&>>> {
  return get::bind(pa, [f = std::move(f), pb](A a) mutable {
    return fmap([f, a = std::move(a)](B b) mutable { return f(std::move(a), std::move(b)); }, pb);
  });
}
// pa <* pb (`apLeft`): pa's value, both run.
template <class A, class B>
Get<A> apLeft(const Get<A>& pa, const Get<B>& pb) {
  return get::bind(pa, [pb](A a) { return replaceAll(std::move(a), pb); });
}
// pf <*> px (`ap`).
template <class F, class A>
auto ap(const Get<F>& pf, const Get<A>& px) {
  return liftA2([](F f, A a) { return f(std::move(a)); }, pf, px);
}
// p <|> q (`alt`, `operator|`, `mplus`): q from the input of p's start when p fails.
template <class T>
Get<T> alt(const Get<T>& p, const Get<T>& q) {
  return Get<T>(std::make_shared<detail::AltNode>(p.node(), q.node()));
}
template <class T>
Get<T> operator|(const Get<T>& p, const Get<T>& q) {
  return alt(p, q);
}
template <class T>
Get<T> mplus(const Get<T>& p, const Get<T>& q) {
  return alt(p, q);
}
// many v: zero or more runs of v, each its own backtrack point; never fails.
template <class T>
Get<std::vector<T>> many(const Get<T>& v) {
  return Get<std::vector<T>>(std::make_shared<detail::ManyNode>(v.node(), &detail::VectorAcc<T>::make));
}
// some v: one run of v, then many v.
template <class T>
Get<std::vector<T>> some(const Get<T>& v) {
  return liftA2(
      [](T x, std::vector<T> xs) {
        xs.insert(xs.begin(), std::move(x));
        return xs;
      },
      v, many(v));
}

// label l p: a failure of p carries l in front of its labels.
template <class T>
Get<T> label(std::string l, const Get<T>& p) {
  return Get<T>(std::make_shared<detail::LabelNode>(std::move(l), p.node()));
}

// ensure n: the current input, once it holds at least n bytes (demanding input as needed);
// consumes nothing.
Get<ByteString> ensure(std::int64_t n);
// The length of the current chunk plus the announced count, if any. Never demands input.
const Get<std::int64_t>& remaining();
// True when the chunk is empty and no announced byte is still to come. Never demands input.
const Get<bool>& isEmpty();
// The number of bytes consumed so far.
const Get<std::int64_t>& bytesRead();

template <class T>
template <class F>
auto Get<T>::fmap(F f) const {
  return get::fmap(std::move(f), *this);
}
template <class T>
template <class F>
auto Get<T>::bind(F f) const {
  return get::bind(*this, std::move(f));
}
template <class T>
template <class U>
Get<U> Get<T>::then(const Get<U>& q) const {
  return apRight(*this, q);
}

// ---------------------------------------------------------------------------------------------
// Primitives.

// getWith<T, F>(): reads sizeof-independent `width` bytes and decodes them with F. The building
// block of fixed-width readers, also for other libraries: its lists decode in bulk.
template <class T, T (*F)(const std::uint8_t*)>
Get<T> getWith(std::size_t width) {
  using Of = detail::FixedOf<T>;
  return Get<T>(std::make_shared<detail::FixedNode>(width, typeid(T), &Of::template decodeAny<F>,
                                                    reinterpret_cast<detail::FixedNode::Erased>(&Of::template typed<F>),
                                                    reinterpret_cast<detail::FixedNode::Erased>(&Of::template bulk<F>)));
}

// getDirect<T, F>(fallback): `fallback` with a shortcut F(chunk, pos, out) that decodes a whole
// value from the bytes of the current chunk from pos on (returning the bytes used, or 0 to
// leave it to the fallback). F must succeed only where the fallback succeeds with the same
// value and consumption. Bulk, when given, appends as many whole values as it can to a vector
// (lowering `remaining`) and returns the bytes used; by default F is called in a loop.
template <class T, detail::DirectTry<T> F, detail::DirectBulk<T> Bulk = &detail::DirectOf<T>::template bulk<F>>
Get<T> getDirect(const Get<T>& fallback) {
  return Get<T>(std::make_shared<detail::DirectNode>(fallback.node(), typeid(T), &detail::DirectOf<T>::template tryAny<F>,
                                                     reinterpret_cast<detail::DirectNode::Erased>(F),
                                                     reinterpret_cast<detail::DirectNode::Erased>(Bulk)));
}

// deferred<T>(resolve): the parser `resolve()` returns, built when it first runs; `minWidth` is
// a lower bound of the bytes it consumes. resolve must return the same parser every time.
template <class T>
Get<T> deferred(const detail::NodePtr& (*resolve)(), std::size_t minWidth) {
  return Get<T>(std::make_shared<detail::DeferNode>(resolve, minWidth));
}

namespace detail {
template <class W>
inline W loadBE(const std::uint8_t* p) noexcept {
  W w;
  std::memcpy(&w, p, sizeof(W));
  if constexpr (std::endian::native == std::endian::little && sizeof(W) > 1) {
    if constexpr (sizeof(W) == 2) w = static_cast<W>(__builtin_bswap16(static_cast<std::uint16_t>(w)));
    else if constexpr (sizeof(W) == 4) w = static_cast<W>(__builtin_bswap32(static_cast<std::uint32_t>(w)));
    else w = static_cast<W>(__builtin_bswap64(static_cast<std::uint64_t>(w)));
  }
  return w;
}
template <class W>
inline W loadLE(const std::uint8_t* p) noexcept {
  W w;
  std::memcpy(&w, p, sizeof(W));
  if constexpr (std::endian::native == std::endian::big && sizeof(W) > 1) {
    if constexpr (sizeof(W) == 2) w = static_cast<W>(__builtin_bswap16(static_cast<std::uint16_t>(w)));
    else if constexpr (sizeof(W) == 4) w = static_cast<W>(__builtin_bswap32(static_cast<std::uint32_t>(w)));
    else w = static_cast<W>(__builtin_bswap64(static_cast<std::uint64_t>(w)));
  }
  return w;
}
template <class W>
inline W loadHost(const std::uint8_t* p) noexcept {
  W w;
  std::memcpy(&w, p, sizeof(W));
  return w;
}
}  // namespace detail

// Byte strings: n < 0 fails with "Failed reading: getBytes: negative length requested".
Get<ByteString> getBytes(std::int64_t n);                          // a view of the input
Get<ByteString> getByteString(std::int64_t n);                     // a fresh copy
Get<platform::LazyByteString> getLazyByteString(std::int64_t n);   // a fresh copy, one chunk
Get<platform::ShortByteString> getShortByteString(std::int64_t n); // a fresh copy

const Get<std::uint8_t>& getWord8();
const Get<std::int8_t>& getInt8();
const Get<std::uint16_t>& getWord16be();
const Get<std::uint16_t>& getWord16le();
const Get<std::uint32_t>& getWord32be();
const Get<std::uint32_t>& getWord32le();
const Get<std::uint64_t>& getWord64be();
const Get<std::uint64_t>& getWord64le();
const Get<std::int16_t>& getInt16be();
const Get<std::int16_t>& getInt16le();
const Get<std::int32_t>& getInt32be();
const Get<std::int32_t>& getInt32le();
const Get<std::int64_t>& getInt64be();
const Get<std::int64_t>& getInt64le();
const Get<std::uint16_t>& getWord16host();
const Get<std::uint32_t>& getWord32host();
const Get<std::uint64_t>& getWord64host();
const Get<std::uint64_t>& getWordhost();

// ---------------------------------------------------------------------------------------------
// Look-ahead, isolation, skipping.

// Runs p and gives back the input it consumed (the position keeps p's advance).
template <class T>
Get<T> lookAhead(const Get<T>& p) {
  return Get<T>(std::make_shared<detail::LookAheadNode>(p.node()));
}
// Consumes only when the value is present.
template <class T>
Get<std::optional<T>> lookAheadM(const Get<std::optional<T>>& p) {
  return Get<std::optional<T>>(std::make_shared<detail::LookAheadMNode>(
      p.node(), [](const std::any& v) { return std::any_cast<const std::optional<T>&>(v).has_value(); }));
}
// Consumes only when the value is a right value.
template <class L, class R>
Get<platform::Either<L, R>> lookAheadE(const Get<platform::Either<L, R>>& p) {
  return Get<platform::Either<L, R>>(std::make_shared<detail::LookAheadMNode>(
      p.node(), [](const std::any& v) { return std::any_cast<const platform::Either<L, R>&>(v).isRight(); }));
}
// At most n bytes of the current chunk; consumes nothing, never demands input.
Get<ByteString> uncheckedLookAhead(std::int64_t n);
// Runs p on exactly the next n bytes; p must consume them all.
template <class T>
Get<T> isolate(std::int64_t n, const Get<T>& p) {
  return Get<T>(std::make_shared<detail::IsolateNode>(n, p.node()));
}
// Consumes n bytes, demanding input as needed (n <= 0: only the position moves by n).
Get<platform::Unit> skip(std::int64_t n);
// Drops up to n bytes of the current chunk; the position moves by n.
Get<platform::Unit> uncheckedSkip(std::int64_t n);

// ---------------------------------------------------------------------------------------------
// Container parsers.

// Runs `elem` exactly n times, collecting the values in order. Reserves only what the bytes at
// hand can back; when `elem` may consume nothing, n above 2^31 - 1 fails with
// "Failed reading: count too large".
template <class T>
Get<std::vector<T>> getCount(std::uint64_t n, const Get<T>& elem) {
  return Get<std::vector<T>>(
      std::make_shared<detail::CountNode>(elem.node(), n, detail::minimumWidth(elem.node()), &detail::VectorAcc<T>::make));
}
// The list layout: an 8-byte big-endian count, then that many elements.
template <class T>
Get<std::vector<T>> getListOf(const Get<T>& elem);
// The pair layout: a, then b. Two fixed-width readers make one fixed-width reader (so lists
// and maps of such pairs decode in bulk); two readers of nothing make one.
template <class A, class B>
Get<std::pair<A, B>> getTwoOf(const Get<A>& ga, const Get<B>& gb) {
  using P = std::pair<A, B>;
  const detail::Node& a = *ga.node();
  const detail::Node& b = *gb.node();
  if (a.kind == detail::Kind::Fixed && b.kind == detail::Kind::Fixed &&
      *static_cast<const detail::FixedNode&>(a).type == typeid(A) && *static_cast<const detail::FixedNode&>(b).type == typeid(B))
    return Get<P>(std::make_shared<detail::FixedPairNode<A, B>>(ga.node(), gb.node()));
  if constexpr (std::is_copy_constructible_v<A> && std::is_copy_constructible_v<B>) {
    if (a.kind == detail::Kind::Pure && b.kind == detail::Kind::Pure)
      return pure(P(std::any_cast<const A&>(static_cast<const detail::PureNode&>(a).value),
                    std::any_cast<const B&>(static_cast<const detail::PureNode&>(b).value)));
  }
  return liftA2([](A x, B y) { return P(std::move(x), std::move(y)); }, ga, gb);
}
// Tag 00: nothing; any other tag: the value.
template <class T>
Get<std::optional<T>> getMaybeOf(const Get<T>& g) {
  auto just = fmap([](T x) { return std::optional<T>(std::move(x)); }, g);
  auto nothing = pure(std::optional<T>());
  return get::bind(getWord8(), [just, nothing](std::uint8_t tag) { return tag == 0 ? nothing : just; });
}
// Tag 00: left; any other tag: right.
template <class A, class B>
Get<platform::Either<A, B>> getEitherOf(const Get<A>& ga, const Get<B>& gb) {
  using E = platform::Either<A, B>;
  auto left = fmap([](A x) { return E::left(std::move(x)); }, ga);
  auto right = fmap([](B x) { return E::right(std::move(x)); }, gb);
  return get::bind(getWord8(), [left, right](std::uint8_t tag) { return tag == 0 ? left : right; });
}
// A length (an Int), then the value, isolated to that many bytes.
template <class T>
Get<T> getNested(const Get<std::int64_t>& length, const Get<T>& g) {
  return get::bind(length, [g](std::int64_t n) { return isolate(n, g); });
}

namespace detail {
// Maps, sets and sequences are built as their elements are read: no list of the elements is
// held first, so the memory is that of the result. Ascending keys (the writers' order) are
// inserted in constant time each (the containers insert next to their last key first).
template <class K, class V>
struct MapAcc final : PushAcc<std::pair<K, V>, MapAcc<K, V>> {
  platform::Map<K, V> m;
  void push(std::pair<K, V>&& kv) { m.insert(std::move(kv.first), std::move(kv.second)); }
  std::any finish() override { return std::any(std::move(m)); }
  // Later entries replace earlier ones: k copies of one entry make that entry.
  void addCopies(const std::any& v, std::uint64_t k) override {
    if (k != 0) {
      const auto& kv = std::any_cast<const std::pair<K, V>&>(v);
      m.insert(kv.first, kv.second);
    }
  }
  static std::unique_ptr<Acc> make() { return std::make_unique<MapAcc>(); }
};
template <class T>
struct SetAcc final : PushAcc<T, SetAcc<T>> {
  platform::Set<T> s;
  void push(T&& x) { s.insert(std::move(x)); }
  std::any finish() override { return std::any(std::move(s)); }
  void addCopies(const std::any& v, std::uint64_t k) override {
    if (k != 0) s.insert(std::any_cast<const T&>(v));
  }
  static std::unique_ptr<Acc> make() { return std::make_unique<SetAcc>(); }
};
// The standard maps and sets, built as Map and Set are: a later entry replaces an earlier one
// with an equal key, and an ordered container inserts ascending keys next to its last one.
template <class M>
struct StdMapAcc final : PushAcc<std::pair<typename M::key_type, typename M::mapped_type>, StdMapAcc<M>> {
  M m;
  void push(std::pair<typename M::key_type, typename M::mapped_type>&& kv) {
    m.insert_or_assign(m.end(), std::move(kv.first), std::move(kv.second));
  }
  std::any finish() override { return std::any(std::move(m)); }
  void addCopies(const std::any& v, std::uint64_t k) override {
    if (k != 0) {
      const auto& kv = std::any_cast<const std::pair<typename M::key_type, typename M::mapped_type>&>(v);
      m.insert_or_assign(m.end(), kv.first, kv.second);
    }
  }
  static std::unique_ptr<Acc> make() { return std::make_unique<StdMapAcc>(); }
};
template <class S>
struct StdSetAcc final : PushAcc<typename S::value_type, StdSetAcc<S>> {
  S s;
  void push(typename S::value_type&& x) { s.insert(s.end(), std::move(x)); }
  std::any finish() override { return std::any(std::move(s)); }
  void addCopies(const std::any& v, std::uint64_t k) override {
    if (k != 0) s.insert(s.end(), std::any_cast<const typename S::value_type&>(v));
  }
  static std::unique_ptr<Acc> make() { return std::make_unique<StdSetAcc>(); }
};
template <class T>
struct SeqAcc final : PushAcc<T, SeqAcc<T>> {
  platform::Seq<T> s;
  void push(T&& x) { s.snoc(std::move(x)); }
  std::any finish() override { return std::any(std::move(s)); }
  void addCopies(const std::any& v, std::uint64_t k) override {
    for (std::uint64_t i = 0; i < k; ++i) s.snoc(std::any_cast<const T&>(v));
  }
  static std::unique_ptr<Acc> make() { return std::make_unique<SeqAcc>(); }
};

// The list layout collected by the accumulator R: the count field, then the elements.
template <class R, class T>
Get<R> countedInto(const Get<T>& elem, AccMaker make) {
  const std::size_t minW = minimumWidth(elem.node());
  return get::bind(getWord64be(), [e = elem.node(), minW, make](std::uint64_t n) {
    return Get<R>(std::make_shared<CountNode>(e, n, minW, make));
  });
}
}  // namespace detail

template <class T>
Get<std::vector<T>> getListOf(const Get<T>& elem) {
  return detail::countedInto<std::vector<T>>(elem, &detail::VectorAcc<T>::make);
}

// Maps and sets hold what inserting the entries in wire order gives: later keys replace earlier
// ones, equal elements collapse; the order is not checked.
template <class K, class V>
Get<platform::Map<K, V>> getMapOf(const Get<K>& gk, const Get<V>& gv) {
  return detail::countedInto<platform::Map<K, V>>(getTwoOf(gk, gv), &detail::MapAcc<K, V>::make);
}
template <class V>
Get<platform::IntMap<V>> getIntMapOf(const Get<std::int64_t>& gk, const Get<V>& gv) {
  return getMapOf(gk, gv);
}
template <class T>
Get<platform::Set<T>> getSetOf(const Get<T>& g) {
  return detail::countedInto<platform::Set<T>>(g, &detail::SetAcc<T>::make);
}
inline Get<platform::IntSet> getIntSetOf(const Get<std::int64_t>& g) { return getSetOf(g); }
// The standard maps and sets (std::map, std::unordered_map, std::set, std::unordered_set) from
// the layout of Map and Set, built as those are.
template <class M>
Get<M> getStdMapOf(const Get<typename M::key_type>& gk, const Get<typename M::mapped_type>& gv) {
  return detail::countedInto<M>(getTwoOf(gk, gv), &detail::StdMapAcc<M>::make);
}
template <class S>
Get<S> getStdSetOf(const Get<typename S::value_type>& g) {
  return detail::countedInto<S>(g, &detail::StdSetAcc<S>::make);
}
template <class T>
Get<platform::Seq<T>> getSeqOf(const Get<T>& g) {
  return detail::countedInto<platform::Seq<T>>(g, &detail::SeqAcc<T>::make);
}
// A label, then the children as a list of trees. Subtrees are read through the machine's
// frames, so depth costs heap, not C++ stack.
template <class T>
Get<platform::Tree<T>> getTreeOf(const Get<T>& g) {
  return get::bind(g, [g](T label) {
    return fmap([label = std::move(label)](std::vector<platform::Tree<T>> children) mutable {
      return platform::Tree<T>(std::move(label), std::move(children));
    }, getListOf(getTreeOf(g)));
  });
}
// The bounds, then the elements as a list; surplus elements are dropped. Fewer elements than
// the bounds hold fail with "Failed reading: fewer array elements than the bounds hold".
template <class I, class E>
Get<platform::Array<I, E>> getIArrayOf(const Get<I>& gi, const Get<E>& ge) {
  using A = platform::Array<I, E>;
  return get::bind(getTwoOf(gi, gi), [ge](std::pair<I, I> bounds) {
    return get::bind(getListOf(ge), [bounds = std::move(bounds)](std::vector<E> elems) -> Get<A> {
      std::int64_t n = 0;
      // What rangeSize threw, kept alive with the text it points to; the failure is built after
      // the handler. Out of memory reaches the caller.
      std::exception_ptr held;
      const char* refused = nullptr;
      try {
        n = platform::rangeSize(bounds);
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception& e) {
        held = std::current_exception();
        refused = e.what();
      }
      if (refused != nullptr) return failDesc<A>(refused);
      if (n < 0) platform::fatal("Negative range size");
      if (static_cast<std::uint64_t>(n) > elems.size()) return failDesc<A>("fewer array elements than the bounds hold");
      return pure(A(bounds, std::move(elems)));
    });
  });
}

// ---------------------------------------------------------------------------------------------
// Runners.

namespace detail {
template <class T>
Result<T> finish(Run run) {
  Machine& m = *run.machine;
  switch (run.outcome) {
    case Outcome::Done: {
      ByteString rest = doneRest(m);
      return Done<T>{castValue<T>(takeValue(m)), std::move(rest)};
    }
    case Outcome::Failed: return Fail{failMessage(m), failRest(m)};
    case Outcome::Suspended: break;
  }
  const std::uint64_t tok = token(m);
  return Partial<T>{[machine = std::move(run.machine), tok](ByteString chunk) {
    return finish<T>(resume(machine, tok, std::move(chunk)));
  }};
}
extern const std::string unexpectedPartial;
}  // namespace detail

namespace detail {
// The runs of whole input and of lazy input, compiled once in Get.cpp over the type-erased
// value: `done`, with the value and the unconsumed input, or the laid-out failure message.
struct WholeRun {
  bool done = false;
  std::any value;
  ByteString rest;
  std::string message;
};
WholeRun runWhole(const NodePtr& root, ByteString input);
struct LazyRun {
  bool done = false;
  std::any value;
  platform::LazyByteString rest;
  std::string message;
};
// Drives a parse over the chunks of a lazy byte string; the rest is the Done's rest followed by
// the chunks never fed.
LazyRun runLazy(const NodePtr& root, const platform::LazyByteString& lazy);
}  // namespace detail

// The parse of incremental input: flag Incomplete with the given count.
template <class T>
Result<T> runGetChunk(const Get<T>& p, std::optional<std::int64_t> count, ByteString chunk) {
  return detail::finish<T>(detail::start(p.node(), std::move(chunk), Incomplete{count}));
}
template <class T>
Result<T> runGetPartial(const Get<T>& p, ByteString chunk) {
  return runGetChunk(p, std::nullopt, std::move(chunk));
}
// Whole input: the value, or the laid-out failure message.
template <class T>
platform::Either<std::string, T> runGet(const Get<T>& p, ByteString input) {
  detail::WholeRun r = detail::runWhole(p.node(), std::move(input));
  if (r.done) return platform::Right(detail::castValue<T>(std::move(r.value)));
  return platform::Left(std::move(r.message));
}
// Whole input without its first `offset` bytes: the value and the unconsumed input.
template <class T>
platform::Either<std::string, std::pair<T, ByteString>> runGetState(const Get<T>& p, const ByteString& input, std::int64_t offset) {
  detail::WholeRun r = detail::runWhole(p.node(), offset <= 0 ? input : input.drop(static_cast<std::size_t>(offset)));
  if (r.done) return platform::Right(std::pair<T, ByteString>(detail::castValue<T>(std::move(r.value)), std::move(r.rest)));
  return platform::Left(std::move(r.message));
}

// A lazy byte string, fed to the parser chunk by chunk as it asks for input.
template <class T>
platform::Either<std::string, T> runGetLazy(const Get<T>& p, const platform::LazyByteString& lazy) {
  detail::LazyRun r = detail::runLazy(p.node(), lazy);
  if (r.done) return platform::Right(detail::castValue<T>(std::move(r.value)));
  return platform::Left(std::move(r.message));
}
template <class T>
platform::Either<std::string, std::pair<T, platform::LazyByteString>> runGetLazyState(const Get<T>& p,
                                                                                      const platform::LazyByteString& lazy) {
  detail::LazyRun r = detail::runLazy(p.node(), lazy);
  if (r.done)
    return platform::Right(std::pair<T, platform::LazyByteString>(detail::castValue<T>(std::move(r.value)), std::move(r.rest)));
  return platform::Left(std::move(r.message));
}

// ---------------------------------------------------------------------------------------------
// Text form of results: "Fail \"msg\"", "Partial _", "Done <value> \"rest\"". The value is shown
// by `showValue(std::string& out, const R&)`.
std::string showStringLiteral(std::string_view s);
std::string showBytesLiteral(const ByteString& b);
template <class R, class ShowR>
std::string show(const Result<R>& r, ShowR showValue) {
  switch (r.index()) {
    case 0: return "Fail " + showStringLiteral(std::get<0>(r).message);
    case 1: return "Partial _";
    default: {
      const auto& d = std::get<2>(r);
      std::string out = "Done ";
      showValue(out, d.value);
      out += ' ';
      out += showBytesLiteral(d.rest);
      return out;
    }
  }
}

}  // namespace data::serialize::get
