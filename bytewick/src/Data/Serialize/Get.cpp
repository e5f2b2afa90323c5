/*
 * Runs binary parsers that are built as trees of nodes, and offers the public primitives that
 * create such nodes. A machine walks the tree with its own stack of frames instead of C++
 * recursion, switching between starting a node, handing a value to the top frame, unwinding a
 * failure and waiting for input. Frames save the input and the chunks received so far, so choices,
 * look-aheads and loops can go back. A run that lacks bytes suspends and goes on when the next
 * chunk is fed, where an empty chunk means the end of input. The code at the end renders text and
 * bytes as escaped literals.
 */
#include "Data/Serialize/Get.hpp"

#include <algorithm>
#include <limits>

#include "Platform/Error.hpp"

namespace data::serialize::get {

// The machine's b_ is set to this whenever a frame has moved the chunks collected so far into
// itself.
const Buffer emptyBuffer = Buffer::present();

namespace detail {

const std::string unexpectedPartial = "Failed reading: Internal error: unexpected Partial.";

Node::~Node() = default;
Acc::~Acc() = default;

namespace {

// The child slots of the nodes that chains are made of (sequencing, choices, labels,
// look-aheads, isolation, the loops, shortcuts): the first, and the second of a node with two;
// null for other kinds (which hold no parser; a deferred parser names a static one).
NodePtr* firstSlot(Node* n) noexcept {
  switch (n->kind) {
    case Kind::Bind: return &static_cast<BindNode*>(n)->first;
    case Kind::Map: return &static_cast<MapNode*>(n)->inner;
    case Kind::Then: return &static_cast<ThenNode*>(n)->first;
    case Kind::Alt: return &static_cast<AltNode*>(n)->p;
    case Kind::Label: return &static_cast<LabelNode*>(n)->inner;
    case Kind::LookAhead: return &static_cast<LookAheadNode*>(n)->inner;
    case Kind::LookAheadM: return &static_cast<LookAheadMNode*>(n)->inner;
    case Kind::Isolate: return &static_cast<IsolateNode*>(n)->inner;
    case Kind::Many: return &static_cast<ManyNode*>(n)->elem;
    case Kind::Count: return &static_cast<CountNode*>(n)->elem;
    case Kind::Direct: return &static_cast<DirectNode*>(n)->fallback;
    default: return nullptr;
  }
}
NodePtr* secondSlot(Node* n) noexcept {
  if (n->kind == Kind::Then) return &static_cast<ThenNode*>(n)->second;
  if (n->kind == Kind::Alt) return &static_cast<AltNode*>(n)->q;
  return nullptr;
}

// Frees a chain of such nodes without recursing and without allocating: children that only
// this chain holds are detached before their holder is destroyed, and a node whose second
// child is still to be freed waits on a list linked through its own first slot.
void drain(NodePtr cur) noexcept {
  NodePtr pending;
  for (;;) {
    // Only a sole owner may empty the slots; if others hold the node, it must stay intact and this
    // chain just drops its reference.
    NodePtr* first = cur && cur.use_count() == 1 ? firstSlot(const_cast<Node*>(cur.get())) : nullptr;
    if (first != nullptr) {
      NodePtr child = std::move(*first);
      // The first slot is empty by now, so it can hold the link to the rest of the waiting list.
      // For Then(Then(a, b), c) the outer node waits first, then the inner one linked to it; a is
      // freed, the inner node is popped and b freed, then the outer node is popped and c freed.
      if (secondSlot(const_cast<Node*>(cur.get())) != nullptr) {
        *first = std::move(pending);
        pending = std::move(cur);
      }
      cur = std::move(child);  // frees a node with one child, now empty
      continue;
    }
    cur.reset();  // shared elsewhere, or a node of another kind: freed as usual
    if (!pending) return;
    Node* n = const_cast<Node*>(pending.get());
    // Both slots must be emptied before n goes away, or its destructor would have children left to
    // walk.
    NodePtr next = std::move(*firstSlot(n));
    cur = std::move(*secondSlot(n));
    pending = std::move(next);  // frees n, now empty
  }
}

}  // namespace

// Each destructor passes its children to drain, so a long chain is freed in a loop and cannot
// exhaust the call stack. Nodes that drain itself frees arrive here with empty slots, and the
// nested call returns at once. A new node kind that can form chains needs both an entry in
// firstSlot and a destructor of this form.
BindNode::~BindNode() { drain(std::move(first)); }
MapNode::~MapNode() { drain(std::move(inner)); }
ThenNode::~ThenNode() {
  drain(std::move(first));
  drain(std::move(second));
}
AltNode::~AltNode() {
  drain(std::move(p));
  drain(std::move(q));
}
LabelNode::~LabelNode() { drain(std::move(inner)); }
LookAheadNode::~LookAheadNode() { drain(std::move(inner)); }
LookAheadMNode::~LookAheadMNode() { drain(std::move(inner)); }
IsolateNode::~IsolateNode() { drain(std::move(inner)); }
ManyNode::~ManyNode() { drain(std::move(elem)); }
CountNode::~CountNode() { drain(std::move(elem)); }
DirectNode::~DirectNode() { drain(std::move(fallback)); }

NodePtr failNode(std::string fullMessage) { return std::make_shared<FailNode>(std::move(fullMessage)); }

NodePtr primNode(PrimOp op, std::int64_t need) { return std::make_shared<PrimNode>(op, need); }

// Shares one node per operation, for operations that take no argument. Callers may pass Remaining,
// IsEmpty or BytesRead; the default branch hands out the BytesRead node.
const NodePtr& primNode(PrimOp op) {
  static const NodePtr remainingNode = std::make_shared<PrimNode>(PrimOp::Remaining, 0);
  static const NodePtr isEmptyNode = std::make_shared<PrimNode>(PrimOp::IsEmpty, 0);
  static const NodePtr bytesReadNode = std::make_shared<PrimNode>(PrimOp::BytesRead, 0);
  switch (op) {
    case PrimOp::Remaining: return remainingNode;
    case PrimOp::IsEmpty: return isEmptyNode;
    default: return bytesReadNode;
  }
}

namespace {
// Computes a lower bound on the bytes that a successful run of the node consumes. Zero is a valid
// answer for any node, so it is used wherever nothing better is known, including below 64 levels,
// which bounds the recursion.
std::size_t minimumWidthAt(const Node* n, int depth) {
  if (n == nullptr || depth > 64) return 0;
  switch (n->kind) {
    case Kind::Fixed: return static_cast<const FixedNode*>(n)->width;
    // The width stored in the node is used without resolving it, so a parser that refers to itself
    // is not followed round in circles.
    case Kind::Defer: return static_cast<const DeferNode*>(n)->minWidth;
    case Kind::Direct: return minimumWidthAt(static_cast<const DirectNode*>(n)->fallback.get(), depth + 1);
    case Kind::Prim: {
      const auto* p = static_cast<const PrimNode*>(n);
      switch (p->op) {
        case PrimOp::Bytes:
        case PrimOp::ByteStringCopy:
        case PrimOp::LazyCopy:
        case PrimOp::ShortCopy:
        case PrimOp::Skip: return p->need > 0 ? static_cast<std::size_t>(p->need) : 0;
        // Ensure and the unchecked operations end up here: they may succeed without consuming the
        // number of bytes they name.
        default: return 0;
      }
    }
    case Kind::Then: {
      const auto* t = static_cast<const ThenNode*>(n);
      const std::size_t a = minimumWidthAt(t->first.get(), depth + 1);
      const std::size_t b = minimumWidthAt(t->second.get(), depth + 1);
      // If the sum would overflow, one part alone is still a correct lower bound.
      return a > std::numeric_limits<std::size_t>::max() - b ? a : a + b;
    }
    // The parser that follows depends on the value of the first, so just the first can be
    // measured.
    case Kind::Bind: return minimumWidthAt(static_cast<const BindNode*>(n)->first.get(), depth + 1);
    case Kind::Map: return minimumWidthAt(static_cast<const MapNode*>(n)->inner.get(), depth + 1);
    case Kind::Label: return minimumWidthAt(static_cast<const LabelNode*>(n)->inner.get(), depth + 1);
    case Kind::Alt: {
      const auto* a = static_cast<const AltNode*>(n);
      // Either branch may be the one that succeeds, so the smaller width counts: 4 and 2 give 2.
      return std::min(minimumWidthAt(a->p.get(), depth + 1), minimumWidthAt(a->q.get(), depth + 1));
    }
    case Kind::Isolate: {
      const auto* i = static_cast<const IsolateNode*>(n);
      // A successful isolation always uses up its whole window, whatever the inner parser is,
      // because leftover bytes make it fail.
      return i->n > 0 ? static_cast<std::size_t>(i->n) : 0;
    }
    // Look-aheads may give their bytes back and a Many loop may make no successful pass, so these
    // kinds promise nothing.
    default: return 0;
  }
}
}  // namespace

std::size_t minimumWidth(const NodePtr& n) { return minimumWidthAt(n.get(), 0); }

// ---------------------------------------------------------------------------------------------
// The machine.

namespace {

struct SimpleF {  // Bind, Map, Then, Label
  Kind kind;
  NodePtr node;
};
// Remembers where a choice began: the unread input s0, the chunks b0 collected before it and the
// byte count w0. The same frame serves both branches, and second tells which one is running.
struct AltF {
  NodePtr node;
  ByteString s0;
  Buffer b0;
  std::int64_t w0;
  bool second;
};
struct LookF {
  NodePtr node;
  ByteString s0;
  Buffer b0;
  std::int64_t w0;
  bool conditional;  // lookAheadM / lookAheadE
};
// Holds what isolation hides from the inner parser: the input behind the window, the byte count
// due at the window's end, and whether more input may come.
struct IsoF {
  ByteString rest;
  std::int64_t wEnd;
  More outer;
};
// Describes the start of the current pass, not of the loop; passes that succeeded are already in
// acc, and their chunks in outer.
struct ManyF {
  NodePtr node;
  std::unique_ptr<Acc> acc;
  ByteString passStart;
  std::int64_t wPass;
  Buffer outer;
};
struct CountF {
  NodePtr node;
  std::unique_ptr<Acc> acc;
  std::uint64_t remaining;
};
using Frame = std::variant<SimpleF, AltF, LookF, IsoF, ManyF, CountF>;

// Eval starts the node in cur_, Return offers value to the top frame, Failing unwinds with msg_
// and labels_, and Suspend waits for feed.
enum class Mode : std::uint8_t { Eval, Return, Failing, Suspend };

const std::string tooFewBytes = "too few bytes";
const std::string demandInput = "demandInput";

}  // namespace

// Holds the complete state of one run, so that it can stop for input and go on later. Unread input
// is in_ from pos_ onward. A frame that may need to go back moves b_ into itself, which leaves b_
// with just the chunks that arrive afterwards; the saved input joined with b_ then gives the
// restart input.
class Machine {
 public:
  Machine(NodePtr root, ByteString input, More more, CountThunk lazyCount)
      : root_(std::move(root)), in_(std::move(input)), m_(std::move(more)), lazyCount_(std::move(lazyCount)) {
    cur_ = root_;
  }

  Outcome run();
  void feed(ByteString chunk);

  std::uint64_t token = 0;
  std::any value;

  ByteString input() const { return in_.drop(pos_); }
  const Buffer& buffer() const noexcept { return b_; }
  const std::string& message() const noexcept { return msg_; }
  const Labels& labelsInnermostFirst() const noexcept { return labels_; }

 private:
  std::size_t avail() const noexcept { return in_.size() - pos_; }
  // The announced count, resolving a lazily computed one.
  std::optional<std::int64_t> count() {
    auto* inc = std::get_if<Incomplete>(&m_);
    if (inc == nullptr) return std::nullopt;
    if (lazyCount_) {
      inc->count = platform::wrapSub(lazyCount_(), subtracted_);
      lazyCount_ = nullptr;
    }
    return inc->count;
  }
  bool have(std::int64_t need);
  void failWith(const std::string& message) {
    msg_ = message;
    // Labels describe the current failure alone; they are collected anew while the stack unwinds.
    labels_.clear();
    mode_ = Mode::Failing;
  }
  void tooFew() {
    msg_ = tooFewBytes;
    labels_.assign(1, demandInput);
    mode_ = Mode::Failing;
  }
  // Moves the position and the byte count together. They are separate because pos_ restarts at
  // zero whenever in_ is replaced, while w_ runs on.
  void consume(std::size_t k) {
    pos_ += k;
    w_ = platform::wrapAdd(w_, static_cast<std::int64_t>(k));
  }
  static ByteString join(const ByteString& s, const Buffer& b) {
    // With no new chunks the saved input is returned as it is, which spares a concatenation on the
    // common path.
    if (b.chunks().empty()) return s;
    std::vector<ByteString> all;
    all.reserve(b.chunks().size() + 1);
    all.push_back(s);
    all.insert(all.end(), b.chunks().begin(), b.chunks().end());
    return ByteString::concat(all);
  }
  void eval();
  void evalPrim(const PrimNode& p);
  void ret();
  void failStep();
  // Bulk-decodes fixed-width elements of a count loop from the current chunk.
  void bulk(CountF& f);

  NodePtr root_;
  ByteString in_;
  std::size_t pos_ = 0;
  // Chunks received since the innermost frame that took the buffer over.
  Buffer b_;
  More m_;
  std::int64_t w_ = 0;
  CountThunk lazyCount_;
  // Bytes fed while lazyCount_ has not been called yet.
  std::int64_t subtracted_ = 0;

  std::vector<Frame> stack_;
  NodePtr cur_;
  Mode mode_ = Mode::Eval;
  std::string msg_;
  Labels labels_;  // innermost first

  // Bytes still lacking for the request that suspended the run; demand_ gathers chunks until this
  // reaches zero or less.
  std::int64_t missing_ = 0;
  std::vector<ByteString> demand_;
};

// Tells whether need bytes can be read now. If not, it sets the mode to Failing or Suspend itself,
// so callers must return at once. They must also call it before changing any state: cur_ stays in
// place, and the same node is evaluated from the beginning after the wait.
bool Machine::have(std::int64_t need) {
  if (need <= 0 || static_cast<std::uint64_t>(need) <= avail()) return true;
  if (std::holds_alternative<Complete>(m_)) {
    tooFew();
    return false;
  }
  missing_ = need - static_cast<std::int64_t>(avail());
  demand_.clear();
  mode_ = Mode::Suspend;
  return false;
}

// Takes one chunk for a suspended run. Chunks are gathered and joined once the request is covered,
// not one at a time. With 2 bytes at hand and 10 needed, missing_ is 8; a chunk of 3 leaves 5 and
// the run stays suspended, then a chunk of 5 leaves 0 and the 10 bytes are joined.
void Machine::feed(ByteString chunk) {
  // End of input: what was gathered still becomes input, since an enclosing choice or loop may use
  // it. m_ is not changed, so a later branch that needs more suspends again and has to be given
  // another empty chunk.
  if (chunk.empty()) {
    demand_.insert(demand_.begin(), in_.drop(pos_));
    in_ = ByteString::concat(demand_);
    pos_ = 0;
    // Element 0 is the old unread input, which is not a new chunk and must not enter b_.
    for (std::size_t i = 1; i < demand_.size(); ++i) b_.add(demand_[i]);
    demand_.clear();
    tooFew();
    return;
  }
  const auto len = static_cast<std::int64_t>(chunk.size());
  if (auto* inc = std::get_if<Incomplete>(&m_)) {
    if (lazyCount_) subtracted_ = platform::wrapAdd(subtracted_, len);
    else if (inc->count) inc->count = platform::wrapSub(*inc->count, len);
  }
  missing_ -= len;
  demand_.push_back(std::move(chunk));
  if (missing_ > 0) return;  // still suspended
  // This runs before the old input is put in front of demand_, so b_ gets the new chunks alone.
  for (const ByteString& c : demand_) b_.add(c);
  demand_.insert(demand_.begin(), in_.drop(pos_));
  in_ = ByteString::concat(demand_);
  pos_ = 0;
  demand_.clear();
  mode_ = Mode::Eval;
}

// Steps until the run is done, has failed or must wait. Done and Failed need an empty stack,
// because a frame may still turn a value into a failure or a failure into a value.
Outcome Machine::run() {
  for (;;) {
    switch (mode_) {
      case Mode::Eval: eval(); break;
      case Mode::Return:
        if (stack_.empty()) return Outcome::Done;
        ret();
        break;
      case Mode::Failing:
        if (stack_.empty()) return Outcome::Failed;
        failStep();
        break;
      case Mode::Suspend: return Outcome::Suspended;
    }
  }
}

void Machine::eval() {
  // The reference outlives the moves of cur_ below, because the pushed frame then owns the node.
  const Node& n = *cur_;
  switch (n.kind) {
    case Kind::Pure:
      value = static_cast<const PureNode&>(n).value;
      mode_ = Mode::Return;
      return;
    case Kind::Fail: failWith(static_cast<const FailNode&>(n).message); return;
    case Kind::Bind: {
      NodePtr next = static_cast<const BindNode&>(n).first;
      stack_.push_back(SimpleF{Kind::Bind, std::move(cur_)});
      cur_ = std::move(next);
      return;
    }
    case Kind::Map: {
      NodePtr next = static_cast<const MapNode&>(n).inner;
      stack_.push_back(SimpleF{Kind::Map, std::move(cur_)});
      cur_ = std::move(next);
      return;
    }
    case Kind::Then: {
      NodePtr next = static_cast<const ThenNode&>(n).first;
      stack_.push_back(SimpleF{Kind::Then, std::move(cur_)});
      cur_ = std::move(next);
      return;
    }
    case Kind::Label: {
      NodePtr next = static_cast<const LabelNode&>(n).inner;
      stack_.push_back(SimpleF{Kind::Label, std::move(cur_)});
      cur_ = std::move(next);
      return;
    }
    case Kind::Alt: {
      NodePtr next = static_cast<const AltNode&>(n).p;
      // The input is saved from pos_ onward and b_ is handed over, so that b_ collects exactly
      // what arrives while the branches run.
      stack_.push_back(AltF{std::move(cur_), in_.drop(pos_), std::move(b_), w_, false});
      b_ = emptyBuffer;
      cur_ = std::move(next);
      return;
    }
    case Kind::LookAhead:
    case Kind::LookAheadM: {
      const bool conditional = n.kind == Kind::LookAheadM;
      NodePtr next = conditional ? static_cast<const LookAheadMNode&>(n).inner : static_cast<const LookAheadNode&>(n).inner;
      stack_.push_back(LookF{std::move(cur_), in_.drop(pos_), std::move(b_), w_, conditional});
      b_ = emptyBuffer;
      cur_ = std::move(next);
      return;
    }
    case Kind::Isolate: {
      const auto& iso = static_cast<const IsolateNode&>(n);
      if (iso.n < 0) {
        failWith("Failed reading: Attempted to isolate a negative number of bytes");
        return;
      }
      // The whole window must be present before the inner parser starts, since inside it no more
      // input can be asked for.
      if (!have(iso.n)) return;
      const auto k = static_cast<std::size_t>(iso.n);
      ByteString window = in_.slice(pos_, k);
      ByteString rest = in_.slice(pos_ + k, avail() - k);
      // The inner parser sees the window only: it runs as on complete input, so it can never
      // wait for (and swallow) bytes that belong after the window.
      stack_.push_back(IsoF{std::move(rest), platform::wrapAdd(w_, iso.n), std::move(m_)});
      m_ = Complete{};
      in_ = std::move(window);
      pos_ = 0;
      cur_ = iso.inner;
      return;
    }
    case Kind::Prim: evalPrim(static_cast<const PrimNode&>(n)); return;
    case Kind::Defer: cur_ = static_cast<const DeferNode&>(n).resolve(); return;
    case Kind::Fixed: {
      const auto& f = static_cast<const FixedNode&>(n);
      if (!have(static_cast<std::int64_t>(f.width))) return;
      f.decodeAny(f, in_.data() + pos_, value);
      consume(f.width);
      mode_ = Mode::Return;
      return;
    }
    case Kind::Direct: {
      const auto& d = static_cast<const DirectNode&>(n);
      // A result of zero means that the shortcut did not apply, and the fallback parser does the
      // work.
      if (const std::size_t used = d.tryAny(in_, pos_, value)) {
        consume(used);
        mode_ = Mode::Return;
        return;
      }
      cur_ = d.fallback;
      return;
    }
    case Kind::Many: {
      const auto& mn = static_cast<const ManyNode&>(n);
      NodePtr next = mn.elem;
      stack_.push_back(ManyF{std::move(cur_), mn.makeAcc(), in_.drop(pos_), w_, std::move(b_)});
      b_ = emptyBuffer;
      cur_ = std::move(next);
      return;
    }
    case Kind::Count: {
      const auto& cn = static_cast<const CountNode&>(n);
      // Elements with no known minimum width may consume nothing, so the input would not limit the
      // loop; counts above 2147483647 are therefore refused.
      if (cn.minWidth == 0 && cn.count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        failWith("Failed reading: count too large");
        return;
      }
      std::unique_ptr<Acc> acc = cn.makeAcc();
      if (cn.count == 0) {
        value = acc->finish();
        mode_ = Mode::Return;
        return;
      }
      // Reserve only what the bytes at hand can back.
      const std::size_t backed = cn.minWidth == 0 ? 0 : avail() / cn.minWidth;
      acc->reserve(static_cast<std::size_t>(std::min<std::uint64_t>(cn.count, backed)));
      stack_.push_back(CountF{std::move(cur_), std::move(acc), cn.count});
      // The reference into stack_ holds just as long as nothing is pushed; bulk pushes nothing.
      CountF& f = std::get<CountF>(stack_.back());
      bulk(f);
      if (f.remaining == 0) {
        value = f.acc->finish();
        stack_.pop_back();
        mode_ = Mode::Return;
        return;
      }
      cur_ = static_cast<const CountNode&>(*f.node).elem;
      return;
    }
  }
}

// Handles as many elements as it can without pushing frames, and may do none; whatever is left
// goes through eval one element at a time. With 10 bytes at hand and five 4-byte elements to go,
// two are decoded here. The third suspends in eval for 2 more bytes, and ret calls this again once
// it is finished.
void Machine::bulk(CountF& f) {
  const auto& cn = static_cast<const CountNode&>(*f.node);
  const Node* elem = cn.elem.get();
  while (elem->kind == Kind::Defer) elem = static_cast<const DeferNode*>(elem)->resolve().get();
  switch (elem->kind) {
    case Kind::Direct: {
      const std::size_t used = f.acc->addDirect(static_cast<const DirectNode&>(*elem), in_, pos_, f.remaining);
      consume(used);
      return;
    }
    case Kind::Pure:
      // An element that reads nothing: all the copies at once.
      f.acc->addCopies(static_cast<const PureNode&>(*elem).value, f.remaining);
      f.remaining = 0;
      return;
    case Kind::Fixed: {
      const auto& fx = static_cast<const FixedNode&>(*elem);
      // Guards the division below; elements of no width take the ordinary route.
      if (fx.width == 0) return;
      const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(f.remaining, avail() / fx.width));
      if (k == 0) return;
      // An accumulator may decline by returning false. Nothing has been consumed at that point, so
      // the ordinary route can start from the same position.
      if (!f.acc->addFixed(fx, in_.data() + pos_, k)) return;
      consume(k * fx.width);
      f.remaining -= k;
      return;
    }
    default: return;
  }
}

void Machine::evalPrim(const PrimNode& p) {
  switch (p.op) {
    case PrimOp::Ensure:
      if (!have(p.need)) return;
      // The value is the whole unread input, which may be longer than requested, and nothing is
      // consumed.
      value = input();
      break;
    case PrimOp::Bytes:
    case PrimOp::ByteStringCopy:
    case PrimOp::LazyCopy:
    case PrimOp::ShortCopy: {
      if (!have(p.need)) return;
      const auto k = static_cast<std::size_t>(std::max<std::int64_t>(p.need, 0));
      // A plain Bytes result is this slice, while the ByteString and lazy variants below make a
      // copy of it.
      ByteString bytes = in_.slice(pos_, k);
      consume(k);
      switch (p.op) {
        case PrimOp::Bytes: value = std::move(bytes); break;
        case PrimOp::ByteStringCopy: value = bytes.copy(); break;
        case PrimOp::LazyCopy: value = platform::LazyByteString::fromStrict(bytes.copy()); break;
        default: value = platform::ShortByteString::fromByteString(bytes); break;
      }
      break;
    }
    case PrimOp::Skip:
      if (p.need > 0) {
        if (!have(p.need)) return;
        consume(static_cast<std::size_t>(p.need));
      } else {
        // A negative skip moves just the byte count back; the read position stays where it is.
        w_ = platform::wrapAdd(w_, p.need);
      }
      value = platform::unit;
      break;
    case PrimOp::UncheckedSkip: {
      // Never waits or fails: the position stops at the end of the bytes at hand while the byte
      // count moves by the full amount. Skipping 10 with 4 at hand advances pos_ by 4 and w_ by
      // 10.
      const std::size_t k = p.need <= 0 ? 0 : std::min<std::size_t>(static_cast<std::uint64_t>(p.need), avail());
      pos_ += k;
      w_ = platform::wrapAdd(w_, p.need);
      value = platform::unit;
      break;
    }
    case PrimOp::UncheckedLookAhead: {
      const std::size_t k = p.need <= 0 ? 0 : std::min<std::size_t>(static_cast<std::uint64_t>(p.need), avail());
      value = in_.slice(pos_, k);
      break;
    }
    case PrimOp::Remaining: {
      std::int64_t r = static_cast<std::int64_t>(avail());
      // If the count of bytes to come is unknown, the answer covers the bytes at hand alone.
      if (auto c = count()) r = platform::wrapAdd(r, *c);
      value = r;
      break;
    }
    case PrimOp::IsEmpty: {
      bool e = avail() == 0;
      if (e && std::holds_alternative<Incomplete>(m_)) {
        auto c = count();
        // With nothing at hand, an unknown count is reported as empty, and a known one must be
        // zero.
        e = !c || *c == 0;
      }
      value = e;
      break;
    }
    case PrimOp::BytesRead: value = w_; break;
  }
  mode_ = Mode::Return;
}

// Hands the finished value to the top frame, which either pops and leaves the mode at Return, so
// the next frame gets its turn, or sets up another node to run. The case numbers here and in
// failStep are positions in the Frame variant and must change along with it.
void Machine::ret() {
  Frame& top = stack_.back();
  switch (top.index()) {
    case 0: {
      SimpleF& f = std::get<SimpleF>(top);
      switch (f.kind) {
        case Kind::Bind: {
          // Popping the frame drops its reference, so the node is kept alive here while its
          // function runs.
          NodePtr keep = std::move(f.node);
          stack_.pop_back();
          cur_ = static_cast<const BindNode&>(*keep).next(std::move(value));
          mode_ = Mode::Eval;
          return;
        }
        case Kind::Map: {
          NodePtr keep = std::move(f.node);
          stack_.pop_back();
          value = static_cast<const MapNode&>(*keep).f(std::move(value));
          return;
        }
        case Kind::Then: {
          // The second parser has to be copied before the pop, which may free the node that holds
          // it.
          cur_ = static_cast<const ThenNode&>(*f.node).second;
          stack_.pop_back();
          mode_ = Mode::Eval;
          return;
        }
        default: stack_.pop_back(); return;
      }
    }
    case 1: {
      AltF& f = std::get<AltF>(top);
      // The branch succeeded, so its chunks join those from before the choice, in order of
      // arrival, for an outer frame that may still go back.
      b_ = append(std::move(f.b0), b_);
      stack_.pop_back();
      return;
    }
    case 2: {
      LookF& f = std::get<LookF>(top);
      bool restore = true;
      // The conditional form keeps the new position if the result counts as consumed, and
      // otherwise returns to the start.
      if (f.conditional) restore = !static_cast<const LookAheadMNode&>(*f.node).consumed(value);
      if (restore) {
        in_ = join(f.s0, b_);
        pos_ = 0;
        if (f.conditional) w_ = f.w0;
      }
      b_ = append(std::move(f.b0), b_);
      stack_.pop_back();
      return;
    }
    case 3: {
      IsoF& f = std::get<IsoF>(top);
      // Put back before the check for leftovers, so that the failure below also unwinds with the
      // outer setting.
      m_ = std::move(f.outer);
      if (avail() != 0) {
        stack_.pop_back();
        failWith("Failed reading: not all bytes parsed in isolate");
        return;
      }
      in_ = std::move(f.rest);
      pos_ = 0;
      // Set from the saved end instead of the running count, which a negative or unchecked skip
      // inside the window can shift.
      w_ = f.wEnd;
      stack_.pop_back();
      return;
    }
    case 4: {
      ManyF& f = std::get<ManyF>(top);
      f.acc->add(std::move(value));
      // The pass is final now: its chunks move to outer, and the next pass starts from the current
      // input with an empty b_. A later failure therefore undoes one pass, not the loop.
      f.outer = append(std::move(f.outer), b_);
      f.passStart = input();
      f.wPass = w_;
      b_ = emptyBuffer;
      cur_ = static_cast<const ManyNode&>(*f.node).elem;
      mode_ = Mode::Eval;
      return;
    }
    default: {
      CountF& f = std::get<CountF>(top);
      f.acc->add(std::move(value));
      --f.remaining;
      bulk(f);
      if (f.remaining == 0) {
        value = f.acc->finish();
        stack_.pop_back();
        return;
      }
      cur_ = static_cast<const CountNode&>(*f.node).elem;
      mode_ = Mode::Eval;
      return;
    }
  }
}

// Unwinds one frame. A choice on its first branch and a Many loop stop the failure; the other
// frames pass it on.
void Machine::failStep() {
  Frame& top = stack_.back();
  switch (top.index()) {
    case 0: {
      SimpleF& f = std::get<SimpleF>(top);
      // Frames are unwound from the inside out, which is what puts the innermost label first.
      if (f.kind == Kind::Label) labels_.push_back(static_cast<const LabelNode&>(*f.node).label);
      stack_.pop_back();
      return;
    }
    case 1: {
      AltF& f = std::get<AltF>(top);
      // s0 is copied, not moved, because the second branch needs the same start if it fails too.
      // b_ is kept across both branches for the same reason.
      in_ = join(f.s0, b_);
      pos_ = 0;
      if (!f.second) {
        // p failed: q runs from the start input and every chunk that arrived meanwhile.
        w_ = f.w0;
        // The first branch's error is forgotten, so if both fail, the second one's is reported.
        labels_.clear();
        msg_.clear();
        f.second = true;
        cur_ = static_cast<const AltNode&>(*f.node).q;
        mode_ = Mode::Eval;
        return;
      }
      b_ = append(std::move(f.b0), b_);
      stack_.pop_back();
      return;
    }
    case 2: {
      LookF& f = std::get<LookF>(top);
      if (!f.conditional) {
        in_ = std::move(f.s0);
        pos_ = 0;
      }
      b_ = append(std::move(f.b0), b_);
      stack_.pop_back();
      return;
    }
    case 3: {
      m_ = std::move(std::get<IsoF>(top).outer);
      stack_.pop_back();
      return;
    }
    case 4: {
      // The failed pass consumed nothing: back to its start, with the chunks it received.
      ManyF& f = std::get<ManyF>(top);
      value = f.acc->finish();
      // This must come before b_ is merged with outer, as the pass start may be extended only by
      // chunks from the failed pass.
      in_ = join(f.passStart, b_);
      pos_ = 0;
      b_ = append(std::move(f.outer), b_);
      w_ = f.wPass;
      labels_.clear();
      msg_.clear();
      stack_.pop_back();
      mode_ = Mode::Return;
      return;
    }
    // A failing element fails the whole count, and the elements gathered so far are dropped with
    // the frame.
    default: stack_.pop_back(); return;
  }
}

Run start(NodePtr root, ByteString input, More more, CountThunk lazyCount) {
  auto m = std::make_shared<Machine>(std::move(root), std::move(input), std::move(more), std::move(lazyCount));
  const Outcome o = m->run();
  return Run{std::move(m), o};
}

// Each token is good for one resume. It is raised before feeding, even if the run then suspends
// again, so callers must fetch the current token each time. The machine is changed in place, so
// going on twice from the same point is not possible and ends in a fatal error.
Run resume(const std::shared_ptr<Machine>& m, std::uint64_t tok, ByteString chunk) {
  if (m->token != tok) platform::fatal("Data.Serialize.Get: a Partial continuation was resumed twice");
  ++m->token;
  m->feed(std::move(chunk));
  const Outcome o = m->run();
  return Run{m, o};
}

std::uint64_t token(const Machine& m) noexcept { return m.token; }
// Moves the value out, so it can be taken once.
std::any takeValue(Machine& m) { return std::move(m.value); }
ByteString doneRest(const Machine& m) { return m.input(); }

// Lists labels from the outermost to the innermost. Running out of input under a label hdr gives
// "too few bytes", a newline, "From:" with hdr after a tab, then demandInput on a line of its own,
// also after a tab, and a blank line.
std::string failMessage(const Machine& m) {
  std::string out = m.message();
  out += '\n';
  const Labels& ls = m.labelsInnermostFirst();
  if (ls.empty()) {
    out += "Empty call stack\n";
    return out;
  }
  out += "From:";
  for (auto it = ls.rbegin(); it != ls.rend(); ++it) {
    out += it == ls.rbegin() ? "\t" : "\n\t";
    out += *it;
  }
  out += "\n\n";
  return out;
}

ByteString failRest(const Machine& m) {
  if (m.buffer().chunks().empty()) return m.input();
  std::vector<ByteString> all;
  all.push_back(m.input());
  all.insert(all.end(), m.buffer().chunks().begin(), m.buffer().chunks().end());
  return ByteString::concat(all);
}

// Complete input never makes have suspend, so an outcome other than Done or Failed would be an
// internal error.
WholeRun runWhole(const NodePtr& root, ByteString input) {
  const Run run = start(root, std::move(input), Complete{});
  WholeRun out;
  if (run.outcome == Outcome::Done) {
    out.done = true;
    out.rest = doneRest(*run.machine);
    out.value = takeValue(*run.machine);
  } else {
    out.message = run.outcome == Outcome::Failed ? failMessage(*run.machine) : unexpectedPartial;
  }
  return out;
}

// Feeds the chunks one by one, and only as far as the parser asks for them. Up to one chunk is run
// as complete input, which needs no count and no resuming.
LazyRun runLazy(const NodePtr& root, const platform::LazyByteString& lazy) {
  using Chunks = platform::LazyByteString::Chunks;
  Chunks chunks = lazy.chunks();
  Run run;
  if (chunks.empty()) {
    run = start(root, ByteString(), Complete{});
  } else {
    ByteString first = chunks.head();
    Chunks rest = chunks.tail();
    chunks = rest;  // the chunks not fed yet
    if (rest.empty()) {
      run = start(root, std::move(first), Complete{});
    } else {
      // Adding up the sizes walks the entire lazy string, so it is left until a parser asks how
      // much remains.
      CountThunk count = [rest]() {
        std::int64_t n = 0;
        for (const ByteString& c : rest) n = platform::wrapAdd(n, static_cast<std::int64_t>(c.size()));
        return n;
      };
      run = start(root, std::move(first), Incomplete{}, std::move(count));
      while (run.outcome == Outcome::Suspended) {
        // Stays empty when the chunks have run out, which tells feed that the input has ended. For
        // the same reason a chunk in the middle must not be empty.
        ByteString next;
        if (!chunks.empty()) {
          next = chunks.head();
          chunks = chunks.tail();
        }
        const std::uint64_t tok = token(*run.machine);
        Run again = resume(run.machine, tok, std::move(next));
        run = std::move(again);
      }
    }
  }
  LazyRun out;
  if (run.outcome == Outcome::Done) {
    out.done = true;
    // What the machine left unread comes first, followed by the chunks it was never given.
    out.rest = platform::LazyByteString::fromStrict(doneRest(*run.machine)) + platform::LazyByteString(chunks);
    out.value = takeValue(*run.machine);
  } else {
    out.message = failMessage(*run.machine);
  }
  return out;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------

namespace {
// A failing node yields no value, so this single one serves the byte readers of every result type.
Get<ByteString> negativeLength() {
  static const Get<ByteString> g(detail::failNode("Failed reading: getBytes: negative length requested"));
  return g;
}
template <class T>
Get<T> bytesPrim(detail::PrimOp op, std::int64_t n) {
  // The length is checked when the parser is built, but the error appears when it runs, so a
  // choice can still recover from it.
  if (n < 0) return Get<T>(negativeLength().node());
  return Get<T>(detail::primNode(op, n));
}
}  // namespace

Get<ByteString> ensure(std::int64_t n) { return Get<ByteString>(detail::primNode(detail::PrimOp::Ensure, n)); }
const Get<std::int64_t>& remaining() {
  static const Get<std::int64_t> g(detail::primNode(detail::PrimOp::Remaining));
  return g;
}
const Get<bool>& isEmpty() {
  static const Get<bool> g(detail::primNode(detail::PrimOp::IsEmpty));
  return g;
}
const Get<std::int64_t>& bytesRead() {
  static const Get<std::int64_t> g(detail::primNode(detail::PrimOp::BytesRead));
  return g;
}

Get<ByteString> getBytes(std::int64_t n) { return bytesPrim<ByteString>(detail::PrimOp::Bytes, n); }
Get<ByteString> getByteString(std::int64_t n) { return bytesPrim<ByteString>(detail::PrimOp::ByteStringCopy, n); }
Get<platform::LazyByteString> getLazyByteString(std::int64_t n) {
  return bytesPrim<platform::LazyByteString>(detail::PrimOp::LazyCopy, n);
}
Get<platform::ShortByteString> getShortByteString(std::int64_t n) {
  return bytesPrim<platform::ShortByteString>(detail::PrimOp::ShortCopy, n);
}

Get<ByteString> uncheckedLookAhead(std::int64_t n) {
  return Get<ByteString>(detail::primNode(detail::PrimOp::UncheckedLookAhead, n));
}
Get<platform::Unit> skip(std::int64_t n) { return Get<platform::Unit>(detail::primNode(detail::PrimOp::Skip, n)); }
Get<platform::Unit> uncheckedSkip(std::int64_t n) {
  return Get<platform::Unit>(detail::primNode(detail::PrimOp::UncheckedSkip, n));
}

namespace {
// Loads the bytes as unsigned and converts at the end, so the top bit becomes the sign: FF FE read
// as a signed 16-bit value is 0xFFFE, which gives -2.
template <class T>
T be(const std::uint8_t* p) noexcept {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(detail::loadBE<U>(p));
}
template <class T>
T le(const std::uint8_t* p) noexcept {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(detail::loadLE<U>(p));
}
template <class T>
T host(const std::uint8_t* p) noexcept {
  return detail::loadHost<T>(p);
}
}  // namespace

// Defines a getter whose parser is built on first use and then shared by all callers. The width is
// taken from the type, so the loader reads exactly the bytes that were checked for.
#define BYTEWICK_FIXED(name, T, fn)                        \
  const Get<T>& name() {                                   \
    static const Get<T> g = getWith<T, &fn<T>>(sizeof(T)); \
    return g;                                              \
  }
// Byte order makes no difference for one byte, so the 8-bit readers simply use the big-endian
// loader.
BYTEWICK_FIXED(getWord8, std::uint8_t, be)
BYTEWICK_FIXED(getInt8, std::int8_t, be)
BYTEWICK_FIXED(getWord16be, std::uint16_t, be)
BYTEWICK_FIXED(getWord16le, std::uint16_t, le)
BYTEWICK_FIXED(getWord32be, std::uint32_t, be)
BYTEWICK_FIXED(getWord32le, std::uint32_t, le)
BYTEWICK_FIXED(getWord64be, std::uint64_t, be)
BYTEWICK_FIXED(getWord64le, std::uint64_t, le)
BYTEWICK_FIXED(getInt16be, std::int16_t, be)
BYTEWICK_FIXED(getInt16le, std::int16_t, le)
BYTEWICK_FIXED(getInt32be, std::int32_t, be)
BYTEWICK_FIXED(getInt32le, std::int32_t, le)
BYTEWICK_FIXED(getInt64be, std::int64_t, be)
BYTEWICK_FIXED(getInt64le, std::int64_t, le)
BYTEWICK_FIXED(getWord16host, std::uint16_t, host)
BYTEWICK_FIXED(getWord32host, std::uint32_t, host)
BYTEWICK_FIXED(getWord64host, std::uint64_t, host)
BYTEWICK_FIXED(getWordhost, std::uint64_t, host)
#undef BYTEWICK_FIXED

// ---------------------------------------------------------------------------------------------

namespace {
// Appends one code point, escaped where needed. Numeric escapes are decimal and have no fixed
// length, so a digit right after one must be set apart: code 1 followed by the character 2 becomes
// \1\&2, since \12 would read as code 12. The caller keeps pendingNumeric between calls and starts
// it as false.
void showCodePoint(std::string& out, std::uint32_t c, bool& pendingNumeric, char quote) {
  if (pendingNumeric && c >= '0' && c <= '9') out += "\\&";
  pendingNumeric = false;
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (c == static_cast<std::uint32_t>(quote)) {
    out += '\\';
    out += quote;
    return;
  }
  if (c >= 0x20 && c < 0x7F) {
    out += static_cast<char>(c);
    return;
  }
  out += '\\';
  out += std::to_string(c);
  pendingNumeric = true;
}
}  // namespace

std::string showStringLiteral(std::string_view s) {
  std::string out = "\"";
  bool pending = false;
  // Decode UTF-8 leniently: a byte that starts no valid sequence stands for itself.
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::uint32_t c = b0;
    std::size_t len = 1;
    if (b0 >= 0xC0) {
      const std::size_t want = b0 >= 0xF0 ? 4 : (b0 >= 0xE0 ? 3 : 2);
      if (i + want <= s.size()) {
        // The mask removes the length marker from the lead byte, leaving 5, 4 or 3 bits for
        // sequences of 2, 3 or 4 bytes. C3 A9 gives 3, then 3 * 64 + 41 = 233, shown as \233.
        std::uint32_t v = b0 & (0x7F >> want);
        bool ok = true;
        for (std::size_t k = 1; k < want; ++k) {
          const auto b = static_cast<unsigned char>(s[i + k]);
          if ((b & 0xC0) != 0x80) ok = false;
          v = (v << 6) | (b & 0x3F);
        }
        // If a continuation byte is wrong, c and len keep their single-byte values, and decoding
        // goes on with the very next byte.
        if (ok) {
          c = v;
          len = want;
        }
      }
    }
    showCodePoint(out, c, pending, '"');
    i += len;
  }
  out += '"';
  return out;
}

// Bytes are not decoded as UTF-8 here: C3 A9 is shown as \195\169.
std::string showBytesLiteral(const ByteString& b) {
  std::string out = "\"";
  bool pending = false;
  for (std::uint8_t c : b) showCodePoint(out, c, pending, '"');
  out += '"';
  return out;
}

}  // namespace data::serialize::get
