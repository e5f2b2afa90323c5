#pragma once
// The annotation-free node representation behind every Doc<A>.
//
// A document is a tree of immutable, reference-counted nodes. Nodes are shared by all
// annotation types: only Annotated nodes hold a value of the annotation type, and Doc<A> is a
// typed handle that knows which type its Annotated nodes hold. A field of type document may
// point at a deferred node, which computes the document it stands for the first time it is
// inspected (at most once, thread-safe, failures kept and rethrown); `resolve` follows such
// nodes to the document they stand for.
//
// Releasing the last reference to a node queues it on a per-thread list that the outermost
// release empties in a loop, so freeing a chain of a million nodes takes constant stack.
//
// A node can also sit in a block: one allocation holding the nodes of a part of a document in
// the order the layouts walk them (a node, then its first child's nodes, then its second's),
// built when a group is made of a document that nothing else holds. The block has one count
// for all its nodes: references from outside it (handles, other nodes, layouts) count on the
// block, references between its own nodes do not, and the block goes, all its nodes with it,
// when the last outside reference does.
//
// The rules every change to this storage keeps:
//
//  1. A node is immutable once a handle to it exists. What may still change is written through
//     atomics only: the fitting summary (a cache any thread may fill, read relaxed, every
//     value it holds true of the node) and a deferred node's state, which one thread moves
//     from pending to done or failed, once.
//  2. Who counts. A NodeRef holds one reference. A counted node's count is its own; a node in
//     a block counts on the block; the shared nodes (kImmortal) count nothing. A reference
//     from one node of a block to another of the same block is adopted, never counted, so
//     it must never be released while the block lives: only the block's drop ends them.
//  3. No decision rests on a count another thread can change. heldOnce() is true only when the
//     caller's own reference is the only one, which no other thread can then raise (the
//     reading acquires, so that another holder's last use of the node happens before it); any
//     other reading can fall at any time. A walk that places nodes by counts reads each count once
//     and acts on what it read (intoBlock records its decisions and the copy follows them).
//     A node read as held once by a node that is itself held once, up to the reference the
//     caller gave up, is the walk's alone: intoBlock takes each such node over as it copies
//     it and frees it at once (Node::freeUnshared), moving what it holds outside to the copy.
//  4. Freeing never recurses: the last release of a node or block queues it on this thread's
//     dead list, which the outermost release empties in a loop. A destructor only releases
//     its own fields; it never walks a document.
//  5. When a block goes, its nodes' destructors do not run: what its holders (the nodes with
//     a field counted outside it, recorded as they are placed) hold outside the block is
//     released, field by field, and references between its nodes, which never counted, are
//     dropped with it. Nothing is read of one node while another is released, so the order in
//     which a block's nodes go does not matter.
//  6. Only plain nodes enter blocks (Fail, Empty, Line, Char, Text, FlatAlt, Cat, Union, Nest):
//     function, annotation and deferred nodes keep their own allocation, since their identity
//     and their once-only state are observable.
//  7. A short text in a block is stored after its node and refers to the block as its storage,
//     uncounted while the node holds it; a copy of that text taken out of the document counts
//     on the block. A short text made from bytes (a string, a number) lies after its own node,
//     in the node's allocation (TextNode::kBytesAfter), and names inlineTextOwner, which counts
//     nothing: a copy of it is valid only while the node lives. So every reader that hands a
//     text out of a document, or keeps one in another node, copies a text in foreign storage
//     (handedOut, the streams' chunks, fuse); a reader that only looks at it while it holds the
//     node (a layout writing it out) reads it in place.
//  8. Allocation failures reach the caller: a walk sizes what it allocates before it changes
//     anything, so that a throw leaves every document as it was.
//
// Adding a node kind: its DocKind (and docKindName); its class here (with an unsized class
// operator delete if it is ever allocated larger than the class, as TextNode is); the Doc<A> constructors,
// accessors and the tree conversions (Internal.hpp, Internal/Classes.hpp); flattening
// (flatForm, flatLater, changesUponFlattening and knownFit in Internal.cpp); placement in
// blocks (blockSize, intoBlock and releaseOutside, if it is plain, with its size in their
// static_assert); every layout (Internal/Engine.cpp, Internal/Layout.cpp), fusion (Internal/Fuse.cpp), the
// diagnostics (Internal/Debug.hpp); and a case in the tests of each of those.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Text.hpp"

namespace scrivana::internal {

// The thirteen node kinds of a document, in their fixed order.
enum class DocKind : std::uint8_t {
  Fail,
  Empty,
  Char,
  Text,
  Line,
  FlatAlt,
  Cat,
  Nest,
  Union,
  Column,
  WithPageWidth,
  Nesting,
  Annotated
};

// The name of a node kind ("Fail", "Cat", ...).
const char* docKindName(DocKind k) noexcept;

struct PageWidth;

namespace detail {

class Node;
void releaseNode(const Node* n) noexcept;

// The header of a block of nodes; the nodes follow it, each 8-byte aligned, a short text's
// bytes right after its node. The block is the text storage of those texts: texts taken out of
// it count on it as handles and nodes outside do.
//
// After the nodes, the positions (in 8-byte units from the first node) of the nodes that hold
// something outside the block: only their destructors need to run when it goes.
struct NodeBlock {
  // refs: outside references; links the queue of dead blocks. drop: frees the block.
  platform::textdetail::ForeignBuffer storage;
  std::size_t bytes;          // of the nodes that follow
  std::uint32_t holders = 0;  // the positions recorded after the nodes
  std::atomic<std::size_t>& refs() noexcept { return storage.head.refs; }
  char* nodes() noexcept { return reinterpret_cast<char*>(this + 1); }
  std::uint32_t* positions() noexcept { return reinterpret_cast<std::uint32_t*>(nodes() + bytes); }
};
static_assert(sizeof(NodeBlock) % 8 == 0);

// A shared, owning reference to a node (or null, which stands for Empty).
class NodeRef {
 public:
  constexpr NodeRef() noexcept = default;
  // Adopts one reference that the caller already holds.
  struct Adopt {};
  constexpr NodeRef(const Node* p, Adopt) noexcept : p_(p) {}
  // Takes a new reference.
  explicit NodeRef(const Node* p) noexcept;
  NodeRef(const NodeRef& o) noexcept;
  constexpr NodeRef(NodeRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  NodeRef& operator=(NodeRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  constexpr ~NodeRef() {
    if (p_) releaseNode(p_);
  }
  const Node* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // Gives the reference up without releasing it: the caller holds it now.
  const Node* detach() noexcept { return std::exchange(p_, nullptr); }

 private:
  const Node* p_ = nullptr;
};

class Node {
 public:
  // An internal tag beyond the thirteen kinds: a node that computes its document on demand.
  static constexpr std::uint8_t kDeferred = 13;
  static constexpr std::uint8_t kImmortal = 1;
  // A function node whose results are flat already: it is its own flat form.
  static constexpr std::uint8_t kFlatResults = 2;
  // A Column node that is an AlignNode.
  static constexpr std::uint8_t kAlign = 4;
  // A node in a block: its count is the block's.
  static constexpr std::uint8_t kInBlock = 8;

  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  std::uint8_t tag() const noexcept { return tag_; }
  bool isDeferred() const noexcept { return tag_ == kDeferred; }
  DocKind kind() const noexcept { return static_cast<DocKind>(tag_); }
  bool immortal() const noexcept { return flags_ & kImmortal; }
  bool flatResults() const noexcept { return flags_ & kFlatResults; }
  bool isAlign() const noexcept { return flags_ & kAlign; }
  bool inBlock() const noexcept { return flags_ & kInBlock; }
  std::uint8_t flags() const noexcept { return flags_; }
  // The block a node lies in, or null.
  const NodeBlock* blockOf() const noexcept { return inBlock() ? block() : nullptr; }

  void retain() const noexcept {
    if (flags_ & (kImmortal | kInBlock)) [[unlikely]] {
      if (flags_ & kInBlock) block()->refs().fetch_add(1, std::memory_order_relaxed);
      return;
    }
    refs_.fetch_add(1, std::memory_order_relaxed);
  }
  void release() const noexcept {
    if (flags_ & (kImmortal | kInBlock)) [[unlikely]] {
      if (flags_ & kInBlock) releaseBlock(block());
      return;
    }
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(this);
  }
  // Whether this is a counted node (not shared for ever, not in a block) that one reference
  // holds: then nothing but its holder can reach it. The reading acquires: when another
  // thread's release took the count to one, what that thread did with the node happens
  // before what the caller does next (it may free the node).
  bool heldOnce() const noexcept {
    return !(flags_ & (kImmortal | kInBlock)) && refs_.load(std::memory_order_acquire) == 1;
  }
  // Frees a counted node at once: the caller held its only reference (rule 3 above: no other
  // thread can reach it) and its fields hold nothing any more.
  static void freeUnshared(const Node* n) noexcept { delete n; }
  // Makes a node just constructed at its place in block b part of the block, with the
  // fitting summary s.
  void enterBlock(NodeBlock* b, std::uint32_t s) noexcept {
    refs_.store(reinterpret_cast<std::uintptr_t>(b), std::memory_order_relaxed);
    flags_ |= kInBlock;
    fit_.store(s, std::memory_order_relaxed);
  }
  // A block's drop as text storage: its count reached zero through a text.
  static void dropBlockStorage(platform::textdetail::ForeignBuffer* f) noexcept {
    destroyBlock(reinterpret_cast<NodeBlock*>(f));
  }

  // What the layouts' fitting checks have learnt of the node's first line (0: nothing);
  // written and read by Scrivana/Internal/Engine.cpp only.
  std::uint32_t fitSummary() const noexcept { return fit_.load(std::memory_order_relaxed); }
  void setFitSummary(std::uint32_t v) const noexcept { fit_.store(v, std::memory_order_relaxed); }

 protected:
  constexpr explicit Node(std::uint8_t tag, std::uint8_t flags = 0) noexcept : refs_(1), tag_(tag), flags_(flags) {}
  constexpr explicit Node(DocKind k, std::uint8_t flags = 0) noexcept
      : Node(static_cast<std::uint8_t>(k), flags) {}
  virtual ~Node() = default;

 private:
  // Frees a node whose count reached zero, queueing it when another node is being freed on
  // this thread; the count's storage then links the queue.
  static void destroy(const Node* n) noexcept;
  // Frees block b with its nodes, queued as destroy queues nodes.
  static void destroyBlock(NodeBlock* b) noexcept;
  // Empties this thread's queues of dead nodes and blocks.
  static void drainDead() noexcept;
  static void releaseBlock(NodeBlock* b) noexcept {
    // Only references from outside b count on it; those between its nodes are never released.
    if (b->refs().fetch_sub(1, std::memory_order_acq_rel) == 1) destroyBlock(b);
  }
  NodeBlock* block() const noexcept { return reinterpret_cast<NodeBlock*>(refs_.load(std::memory_order_relaxed)); }

  // The count; a block node's block; a dead node's link in the queue.
  mutable std::atomic<std::uintptr_t> refs_;
  std::uint8_t tag_;
  std::uint8_t flags_;
  mutable std::atomic<std::uint32_t> fit_{0};
};

inline NodeRef::NodeRef(const Node* p) noexcept : p_(p) {
  if (p_) p_->retain();
}
inline NodeRef::NodeRef(const NodeRef& o) noexcept : p_(o.p_) {
  if (p_) p_->retain();
}
inline void releaseNode(const Node* n) noexcept { n->release(); }

// The encoding of Node::fitSummary: 0 unknown; kFitImpure, a walk of the node can meet a
// choice, a function, a line break or a failure; fitPure(w), a walk crosses it purely (only
// characters, texts, annotations and silent steps), advancing the column by w;
// fitAtLeast(l), a walk of it with less than l columns left runs out of width.
inline constexpr std::uint32_t kFitImpure = 1;
inline constexpr std::int64_t kFitCap = (std::int64_t{1} << 29) - 1;
constexpr std::uint32_t fitAtLeast(std::int64_t l) noexcept {
  l = l < 0 ? 0 : l > kFitCap ? kFitCap : l;
  return (static_cast<std::uint32_t>(l) << 2) | 3U;
}
constexpr std::uint32_t fitPure(std::int64_t w) noexcept {
  if (w < 0) return kFitImpure;
  if (w > kFitCap) return fitAtLeast(kFitCap);
  return (static_cast<std::uint32_t>(w) << 2) | 2U;
}
constexpr bool isFitPure(std::uint32_t s) noexcept { return (s & 3U) == 2U; }
constexpr std::int64_t fitWidth(std::uint32_t s) noexcept { return s >> 2; }

// Allocates a node; the result holds the one reference.
template <class N, class... Args>
NodeRef make(Args&&... args) {
  return NodeRef(new N(std::forward<Args>(args)...), NodeRef::Adopt{});
}

// Fail, Empty and Line: no fields.
class LeafNode final : public Node {
 public:
  constexpr explicit LeafNode(DocKind k, std::uint8_t flags = 0) noexcept : Node(k, flags) {}
};

class CharNode final : public Node {
 public:
  constexpr explicit CharNode(char32_t c, std::uint8_t flags = 0) noexcept : Node(DocKind::Char, flags), c(c) {}
  char32_t c;
};

// Texts up to this many bytes lie right after their node: in its own allocation when the node
// is made from bytes (inlineTextNode), among a block's nodes when the node is placed in one.
inline constexpr std::size_t kInlineText = 256;

// The owner that texts lying after their own node name as their storage: it counts nothing and
// frees nothing. Such a text is valid while its node lives; every reader that hands it out
// copies it (handedOut, the streams' chunks), as it does texts among a block's nodes.
extern constinit platform::textdetail::ForeignBuffer inlineTextOwner;

class TextNode final : public Node {
 public:
  // A node whose text lies after it in its own allocation (TextNode::kBytesAfter).
  static constexpr std::uint8_t kBytesAfter = 16;
  TextNode(std::int64_t length, platform::Text text, std::uint8_t flags = 0) noexcept
      : Node(DocKind::Text, flags), length(length), text(std::move(text)) {}
  ~TextNode() override {
    // A text after its own node holds no reference to give back: it is forgotten, not released.
    if (flags() & kBytesAfter) new (&text) platform::Text();
  }
  // A node made by inlineTextNode is one allocation larger than the class: freed unsized.
  static void operator delete(void* p) noexcept { ::operator delete(p); }
  std::int64_t length;
  platform::Text text;
};

// A text node of `length` characters whose UTF-8 bytes (at most kInlineText, not checked) are
// copied right after the node, in one allocation.
NodeRef inlineTextNode(std::int64_t length, std::string_view utf8);

// A text of a document as it is handed to a caller (an accessor, a stream cell, a chunk of
// rendered text): a text whose bytes lie among a block's nodes is copied, so that what the
// caller keeps holds only its own bytes and never the block. Such texts are short (the block
// takes in only short ones); any other text is shared as it is.
inline platform::Text handedOut(const platform::Text& t) {
  return t.inForeignStorage() ? platform::Text::unsafeFromUtf8(t.utf8()) : t;
}

// FlatAlt, Cat and Union: two documents.
class PairNode final : public Node {
 public:
  constexpr PairNode(DocKind k, NodeRef a, NodeRef b, std::uint8_t flags = 0) noexcept
      : Node(k, flags), a(std::move(a)), b(std::move(b)) {}
  NodeRef a, b;
};

class NestNode final : public Node {
 public:
  NestNode(std::int64_t i, NodeRef d) noexcept : Node(DocKind::Nest), i(i), d(std::move(d)) {}
  std::int64_t i;
  NodeRef d;
};

// Column and Nesting: a function of a column or nesting level.
class IntFnNode : public Node {
 public:
  virtual NodeRef call(std::int64_t) const = 0;

 protected:
  explicit IntFnNode(DocKind k, std::uint8_t flags = 0) noexcept : Node(k, flags) {}
};
template <class F>
class IntFnNodeOf final : public IntFnNode {
 public:
  IntFnNodeOf(DocKind k, F f) : IntFnNode(k), f_(std::move(f)) {}
  NodeRef call(std::int64_t x) const override { return platform::invoke(f_, x); }

 private:
  F f_;
};

// align(d): a Column node whose function, given the column k, returns a Nesting node whose
// function, given the nesting level i, returns nest(k - i, d). The layouts know what that
// means (d at indentation k, the column) and walk d directly, calling and building nothing;
// every other reader calls the functions.
class AlignNode final : public IntFnNode {
 public:
  AlignNode(NodeRef d, bool flat) noexcept
      : IntFnNode(DocKind::Column, flat ? kAlign | kFlatResults : kAlign), d(std::move(d)) {}
  NodeRef call(std::int64_t k) const override;
  NodeRef d;
};

class PageWidthFnNode : public Node {
 public:
  virtual NodeRef call(const PageWidth&) const = 0;

 protected:
  explicit PageWidthFnNode(std::uint8_t flags = 0) noexcept : Node(DocKind::WithPageWidth, flags) {}
};
template <class F>
class PageWidthFnNodeOf final : public PageWidthFnNode {
 public:
  explicit PageWidthFnNodeOf(F f) : f_(std::move(f)) {}
  NodeRef call(const PageWidth& w) const override { return platform::invoke(f_, w); }

 private:
  F f_;
};

// Annotated: the document here, the annotation in the typed subclasses.
class AnnotatedNodeBase : public Node {
 public:
  // The same annotation (deferred or not) around another document.
  virtual NodeRef withDocument(NodeRef d) const = 0;
  NodeRef d;

 protected:
  explicit AnnotatedNodeBase(NodeRef d) noexcept : Node(DocKind::Annotated), d(std::move(d)) {}
};
template <class A>
class AnnotatedNode : public AnnotatedNodeBase {
 public:
  // The annotation; a deferred one is computed on the first call.
  virtual const A& annotation() const = 0;
  // Whether reading the annotation computes nothing any more.
  virtual bool annotationEvaluated() const noexcept = 0;

 protected:
  using AnnotatedNodeBase::AnnotatedNodeBase;
};

// A node that computes its document on demand.
class DeferredNode : public Node {
 public:
  // The document this node stands for (possibly itself deferred); computes it on the first
  // call. A computation that throws leaves the node failed, and every later call rethrows.
  // A computation that needs its own result throws FatalError("<<loop>>").
  const Node* force() const {
    if (state_.load(std::memory_order_acquire) == Done) [[likely]]
      return result_.get();
    return forceSlow();
  }
  bool isEvaluated() const noexcept {
    auto s = state_.load(std::memory_order_acquire);
    return s == Done || s == Failed;
  }

 protected:
  DeferredNode() noexcept : Node(kDeferred) {}
  virtual NodeRef compute() const = 0;
  virtual void dropThunk() const noexcept = 0;

 private:
  enum State : std::uint32_t { Pending, Running, Done, Failed };
  const Node* forceSlow() const;

  mutable std::atomic<std::uint32_t> state_{Pending};
  mutable std::atomic<const void*> owner_{};  // the evaluating thread's identity
  mutable NodeRef result_;
  mutable std::exception_ptr error_;
};
template <class F>
class DeferredNodeOf final : public DeferredNode {
 public:
  explicit DeferredNodeOf(F f) : f_(std::move(f)) {}
  ~DeferredNodeOf() override {
    if (!dropped_) f_.~F();
  }

 private:
  NodeRef compute() const override { return platform::invoke(f_); }
  void dropThunk() const noexcept override {
    dropped_ = true;
    f_.~F();
  }
  union {
    mutable F f_;
  };
  mutable bool dropped_ = false;
};

// Storage for a shared node that is never destroyed: constructed at compile time, its
// destructor never runs, so it outlives every handle, including those in static objects.
template <class T>
union Forever {
  template <class... Args>
  constexpr explicit Forever(Args&&... args) : value(std::forward<Args>(args)...) {}
  ~Forever() {}
  T value;
};

// The shared nodes: they exist from the start and are never freed.
extern constinit Forever<LeafNode> failStorage;
extern constinit Forever<LeafNode> emptyStorage;
extern constinit Forever<LeafNode> lineStorage;
extern constinit Forever<CharNode> spaceStorage;
inline constexpr const LeafNode& failNode = failStorage.value;
inline constexpr const LeafNode& emptyNode = emptyStorage.value;
inline constexpr const LeafNode& lineNode = lineStorage.value;
inline constexpr const CharNode& spaceNode = spaceStorage.value;

// The document a node stands for: deferred nodes are computed and followed; null is Empty.
inline const Node* resolve(const Node* n) {
  if (!n) return &emptyNode;
  while (n->isDeferred()) {
    n = static_cast<const DeferredNode*>(n)->force();
    if (!n) return &emptyNode;
  }
  return n;
}

// A wrong-kind field access on a document: FatalError naming the field and the kind.
[[noreturn]] void wrongKind(const char* field, DocKind k);

}  // namespace detail
}  // namespace scrivana::internal
