#include "Scrivana/Internal.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Utf8.hpp"

namespace scrivana::internal {

bool operator==(const PageWidth& a, const PageWidth& b) {
  return static_cast<const std::variant<AvailablePerLine, Unbounded>&>(a) ==
         static_cast<const std::variant<AvailablePerLine, Unbounded>&>(b);
}

Doc<> PrettyInstance<char32_t>::prettyList(const platform::LazyList<char32_t>& cs) {
  std::u32string s;
  for (char32_t c : cs) s.push_back(c);
  return textDoc(platform::Text::pack(std::u32string_view(s)));
}

}  // namespace scrivana::internal

namespace platform {

void ShowInstance<scrivana::internal::PageWidth>::showsPrec(int d, const scrivana::internal::PageWidth& w,
                                                            std::string& out) {
  if (const auto* a = std::get_if<scrivana::internal::AvailablePerLine>(&w))
    showConstructor(d, "AvailablePerLine", out, a->lineLength, a->ribbonFraction);
  else
    out.append("Unbounded");
}

void ShowInstance<scrivana::internal::LayoutOptions>::showsPrec(int d, const scrivana::internal::LayoutOptions& o,
                                                                std::string& out) {
  showRecord(d, "LayoutOptions", out, field("layoutPageWidth", o.layoutPageWidth));
}

Generic<scrivana::internal::PageWidth>::Rep Generic<scrivana::internal::PageWidth>::from(const P& w) {
  using L = std::variant_alternative_t<0, decltype(Constructors::value)>;
  using R = std::variant_alternative_t<1, decltype(Constructors::value)>;
  if (const auto* a = std::get_if<scrivana::internal::AvailablePerLine>(&w))
    return Rep{Constructors::left(L{{{{a->lineLength}}, {{a->ribbonFraction}}}})};
  return Rep{Constructors::right(R{})};
}

scrivana::internal::PageWidth Generic<scrivana::internal::PageWidth>::to(Rep r) {
  if (r.unM1.isLeft()) {
    const auto& f = std::get<0>(r.unM1.value).unM1;
    return scrivana::internal::AvailablePerLine{f.first.unM1.unK1, f.second.unM1.unK1};
  }
  return scrivana::internal::Unbounded{};
}

Generic<scrivana::internal::LayoutOptions>::Rep Generic<scrivana::internal::LayoutOptions>::from(const O& o) {
  return Rep{{{{o.layoutPageWidth}}}};
}

scrivana::internal::LayoutOptions Generic<scrivana::internal::LayoutOptions>::to(Rep r) {
  return O{std::move(r.unM1.unM1.unM1.unK1)};
}

DataType DataInstance<scrivana::internal::PageWidth>::dataTypeOf(const scrivana::internal::PageWidth& x) {
  return GenericData<scrivana::internal::PageWidth>::dataTypeOf(x);
}
Constr DataInstance<scrivana::internal::PageWidth>::toConstr(const scrivana::internal::PageWidth& x) {
  return GenericData<scrivana::internal::PageWidth>::toConstr(x);
}
const DataType& DataInstance<scrivana::internal::PageWidth>::dataType() {
  return GenericData<scrivana::internal::PageWidth>::dataType();
}

DataType DataInstance<scrivana::internal::LayoutOptions>::dataTypeOf(const scrivana::internal::LayoutOptions& x) {
  return GenericData<scrivana::internal::LayoutOptions>::dataTypeOf(x);
}
Constr DataInstance<scrivana::internal::LayoutOptions>::toConstr(const scrivana::internal::LayoutOptions& x) {
  return GenericData<scrivana::internal::LayoutOptions>::toConstr(x);
}
const DataType& DataInstance<scrivana::internal::LayoutOptions>::dataType() {
  return GenericData<scrivana::internal::LayoutOptions>::dataType();
}

}  // namespace platform

namespace scrivana::internal {

const char* docKindName(DocKind k) noexcept {
  static constexpr const char* names[] = {"Fail", "Empty", "Char",  "Text",          "Line",    "FlatAlt",  "Cat",
                                          "Nest", "Union", "Column", "WithPageWidth", "Nesting", "Annotated"};
  auto i = static_cast<std::size_t>(k);
  return i < 13 ? names[i] : "Deferred";
}

namespace detail {

namespace {
void keepInlineTextOwner(platform::textdetail::ForeignBuffer*) noexcept {}
}  // namespace
constinit platform::textdetail::ForeignBuffer inlineTextOwner{{{1}, 0}, &keepInlineTextOwner};

NodeRef inlineTextNode(std::int64_t length, std::string_view utf8) {
  void* mem = ::operator new(sizeof(TextNode) + utf8.size());
  char* at = static_cast<char*>(mem) + sizeof(TextNode);
  std::memcpy(at, utf8.data(), utf8.size());
  return NodeRef(new (mem) TextNode(length, platform::Text::unsafeAdoptForeign(&inlineTextOwner, at, utf8.size()),
                                    TextNode::kBytesAfter),
                 NodeRef::Adopt{});
}

constinit Forever<LeafNode> failStorage{DocKind::Fail, Node::kImmortal};
constinit Forever<LeafNode> emptyStorage{DocKind::Empty, Node::kImmortal};
constinit Forever<LeafNode> lineStorage{DocKind::Line, Node::kImmortal};
constinit Forever<CharNode> spaceStorage{U' ', Node::kImmortal};

namespace {
constinit Forever<PairNode> lineDocStorage{DocKind::FlatAlt, NodeRef(&lineStorage.value, NodeRef::Adopt{}),
                                           NodeRef(&spaceStorage.value, NodeRef::Adopt{}), Node::kImmortal};
constinit Forever<PairNode> line_DocStorage{DocKind::FlatAlt, NodeRef(&lineStorage.value, NodeRef::Adopt{}),
                                            NodeRef(&emptyStorage.value, NodeRef::Adopt{}), Node::kImmortal};
constinit Forever<PairNode> softlineStorage{DocKind::Union, NodeRef(&spaceStorage.value, NodeRef::Adopt{}),
                                            NodeRef(&lineStorage.value, NodeRef::Adopt{}), Node::kImmortal};
constinit Forever<PairNode> softline_Storage{DocKind::Union, NodeRef(&emptyStorage.value, NodeRef::Adopt{}),
                                             NodeRef(&lineStorage.value, NodeRef::Adopt{}), Node::kImmortal};

struct DeadQueue {
  const Node* head = nullptr;
  NodeBlock* blocks = nullptr;
  bool draining = false;
};
// Read on every node's release. The library is loaded with the program, so the queue can live
// in the static thread-local block, read without a call.
__attribute__((tls_model("initial-exec"))) thread_local DeadQueue deadQueue;
}  // namespace

constinit const Doc<> oneSpace = DocAccess::shared<platform::Void>(&spaceStorage.value);
constinit const Doc<> failDoc = DocAccess::shared<platform::Void>(&failStorage.value);

namespace {
// Releases what node n of block b holds outside the block. Only plain nodes lie in blocks, and a
// text node is a holder only when its text lies outside.
void releaseOutside(const NodeBlock* b, Node* n) noexcept {
  auto out = [b](NodeRef& f) noexcept {
    if (f && f.get()->blockOf() != b)
      f = NodeRef();
    else
      (void)f.detach();
  };
  switch (n->kind()) {
    case DocKind::FlatAlt:
    case DocKind::Cat:
    case DocKind::Union:
      out(static_cast<PairNode*>(n)->a);
      out(static_cast<PairNode*>(n)->b);
      break;
    case DocKind::Nest:
      out(static_cast<NestNode*>(n)->d);
      break;
    case DocKind::Text:
      static_cast<TextNode*>(n)->text = platform::Text();
      break;
    default:
      break;
  }
}
}  // namespace

void Node::destroy(const Node* n) noexcept {
  DeadQueue& q = deadQueue;
  n->refs_.store(reinterpret_cast<std::uintptr_t>(q.head), std::memory_order_relaxed);
  q.head = n;
  if (!q.draining) drainDead();
}

void Node::destroyBlock(NodeBlock* b) noexcept {
  DeadQueue& q = deadQueue;
  b->refs().store(reinterpret_cast<std::uintptr_t>(q.blocks), std::memory_order_relaxed);
  q.blocks = b;
  if (!q.draining) drainDead();
}

void Node::drainDead() noexcept {
  DeadQueue& q = deadQueue;
  q.draining = true;
  for (;;) {
    if (const Node* d = q.head) {
      q.head = reinterpret_cast<const Node*>(d->refs_.load(std::memory_order_relaxed));
      delete d;
    } else if (NodeBlock* b = q.blocks) {
      q.blocks = reinterpret_cast<NodeBlock*>(b->refs().load(std::memory_order_relaxed));
      // Only the nodes that hold something outside the block have anything to release (and
      // queue when it dies); what they hold inside it was never counted.
      const std::uint32_t* at = b->positions();
      for (std::uint32_t k = 0; k < b->holders; ++k)
        releaseOutside(b, reinterpret_cast<Node*>(b->nodes() + std::size_t{at[k]} * 8));
      ::operator delete(static_cast<void*>(b));
    } else {
      break;
    }
  }
  q.draining = false;
}

const Node* DeferredNode::forceSlow() const {
  for (;;) {
    std::uint32_t s = state_.load(std::memory_order_acquire);
    if (s == Done) return result_.get();
    if (s == Failed) std::rethrow_exception(error_);
    if (s == Pending) {
      if (state_.compare_exchange_strong(s, Running, std::memory_order_acq_rel)) {
        owner_.store(platform::threadIdentity(), std::memory_order_relaxed);
        break;
      }
      continue;
    }
    if (owner_.load(std::memory_order_relaxed) == platform::threadIdentity()) platform::fatal("<<loop>>");
    state_.wait(Running, std::memory_order_acquire);
  }
  // The handler only keeps the exception: dropping the thunk runs the destructors of what it
  // captured, which is done after it, on either outcome.
  std::exception_ptr failure;
  try {
    NodeRef r = compute();
    result_ = std::move(r);
  } catch (...) {
    failure = std::current_exception();
  }
  dropThunk();
  if (failure) {
    error_ = failure;
    state_.store(Failed, std::memory_order_release);
    state_.notify_all();
    std::rethrow_exception(std::move(failure));
  }
  state_.store(Done, std::memory_order_release);
  state_.notify_all();
  return result_.get();
}

void wrongKind(const char* field, DocKind k) {
  platform::fatal(std::string("Doc.") + field + ": not defined for a " + docKindName(k) + " node");
}

template SourceFor<std::vector<Doc<>>> sourceOf(std::vector<Doc<>>&&);
template SourceFor<std::vector<Doc<>>&> sourceOf(std::vector<Doc<>>&);
template SourceFor<const std::vector<Doc<>>&> sourceOf(const std::vector<Doc<>>&);
template NodeRef chainFrom(VecSource<platform::Void>, const Node*);
template NodeRef chain(VecSource<platform::Void>, const Node*);

}  // namespace detail

using detail::DocAccess;
constinit const Doc<> emptyDoc = DocAccess::shared<platform::Void>(&detail::emptyStorage.value);
constinit const Doc<> hardline = DocAccess::shared<platform::Void>(&detail::lineStorage.value);
constinit const Doc<> line = DocAccess::shared<platform::Void>(&detail::lineDocStorage.value);
constinit const Doc<> line_ = DocAccess::shared<platform::Void>(&detail::line_DocStorage.value);
constinit const Doc<> softline = DocAccess::shared<platform::Void>(&detail::softlineStorage.value);
constinit const Doc<> softline_ = DocAccess::shared<platform::Void>(&detail::softline_Storage.value);

const PageWidth defaultPageWidth{defaultPageWidthValue};
const LayoutOptions defaultLayoutOptions{PageWidth{defaultPageWidthValue}};

// ---- Text documents ----

Doc<> unsafeTextWithoutNewlines(platform::Text t) {
  if (t.empty()) return Doc<>();
  std::size_t pos = 0;
  const char32_t c = platform::decodeUtf8At(t.utf8(), pos);
  if (pos == t.sizeBytes()) return Doc<>::Char(c);
  const auto n = static_cast<std::int64_t>(t.length());
  return Doc<>::Text(n, std::move(t));
}

namespace {
// The chain of the pieces of `rest`, which starts right after a line feed.
Doc<> textChain(platform::Text rest) {
  const std::string_view s = rest.utf8();
  const void* lf = std::memchr(s.data(), '\n', s.size());
  if (!lf) return unsafeTextWithoutNewlines(std::move(rest));
  const auto i = static_cast<std::size_t>(static_cast<const char*>(lf) - s.data());
  Doc<> piece = unsafeTextWithoutNewlines(rest.unsafeSlice(0, i));
  platform::Text after = rest.unsafeSlice(i + 1, s.size() - i - 1);
  return Doc<>::Cat(std::move(piece),
                    Doc<>::Cat(line, Doc<>::defer([after = std::move(after)]() { return textChain(after); })));
}
}  // namespace

Doc<> textDoc(platform::Text t) {
  if (t.empty()) return Doc<>();
  return textChain(std::move(t));
}

namespace detail {
namespace {
// Whether every byte is below 0x80 and none is a line feed; eight bytes at a time.
bool asciiWithoutLineFeeds(std::string_view s) noexcept {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL, kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kLineFeeds = kOnes * '\n';
  std::uint64_t bad = 0;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    const std::uint64_t lf = w ^ kLineFeeds;  // a zero byte where w has a line feed
    // A high bit set where a byte of w is 0x80 or more; otherwise the high bits of
    // (lf - 1...1) & ~lf are set exactly when lf has a zero byte.
    bad |= (w | ((lf - kOnes) & ~lf)) & kHigh;
  }
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    bad |= (c >= 0x80) | (c == '\n');
  }
  return bad == 0;
}
}  // namespace

// A short piece without line feeds, its bytes checked: Empty, a character, or a text whose bytes
// lie after its node.
Doc<> shortText(std::string_view utf8) {
  if (utf8.empty()) return Doc<>();
  std::size_t pos = 0;
  const char32_t c = platform::decodeUtf8At(utf8, pos);
  if (pos == utf8.size()) return Doc<>::Char(c);
  return DocAccess::wrap<platform::Void>(
      inlineTextNode(static_cast<std::int64_t>(platform::utf8Length(utf8)), utf8));
}
}  // namespace detail

Doc<> fromString(std::string_view utf8) {
  if (utf8.size() <= detail::kInlineText) {
    // The common piece, ASCII without line feeds, in one pass: a character per byte.
    const bool ascii = detail::asciiWithoutLineFeeds(utf8);
    if (ascii && utf8.size() > 1)
      return detail::DocAccess::wrap<platform::Void>(
          detail::inlineTextNode(static_cast<std::int64_t>(utf8.size()), utf8));
    if (ascii || !std::memchr(utf8.data(), '\n', utf8.size())) {
      platform::validateUtf8(utf8);
      return detail::shortText(utf8);
    }
  }
  return textDoc(platform::Text::fromUtf8(utf8));
}


// ---- Flattening ----

namespace detail {
namespace {
// Column and Nesting over a function whose results are flattened when it is called. Such a
// node is flat itself, so flattening it again gives the node: a flat form that holds the flat
// form of a function node (the flat form of group(align(...)) nested in another) holds one
// wrapper, not one more per level.
__attribute__((tls_model("initial-exec"))) thread_local std::uint64_t flatSteps = 0;

class FlatIntFn final : public IntFnNode {
 public:
  FlatIntFn(DocKind k, NodeRef orig) : IntFnNode(k, Node::kFlatResults), orig_(std::move(orig)) {}
  NodeRef call(std::int64_t x) const override {
    ++flatSteps;
    return flatForm(static_cast<const IntFnNode*>(resolve(orig_.get()))->call(x));
  }

 private:
  NodeRef orig_;
};
class FlatPageWidthFn final : public PageWidthFnNode {
 public:
  explicit FlatPageWidthFn(NodeRef orig) : PageWidthFnNode(Node::kFlatResults), orig_(std::move(orig)) {}
  NodeRef call(const PageWidth& w) const override {
    ++flatSteps;
    return flatForm(static_cast<const PageWidthFnNode*>(resolve(orig_.get()))->call(w));
  }

 private:
  NodeRef orig_;
};

bool isLeaf(DocKind k) {
  return k == DocKind::Fail || k == DocKind::Empty || k == DocKind::Char || k == DocKind::Text;
}

// The flat form of a field, computed when first inspected (at once for evaluated leaves).
// A computed FlatAlt or Union flattens as its flattened or first form does: that form is taken
// at once, so that `line` (FlatAlt Line (Char ' ')) flattens to its space with no deferred node.
NodeRef flatLater(const NodeRef& d) {
  const Node* n = d.get();
  while (n && !n->isDeferred() && (n->kind() == DocKind::FlatAlt || n->kind() == DocKind::Union)) {
    auto* p = static_cast<const PairNode*>(n);
    n = (n->kind() == DocKind::FlatAlt ? p->b : p->a).get();
  }
  if (!n) return NodeRef();
  if (!n->isDeferred()) {
    if (isLeaf(n->kind())) return NodeRef(n);
    if (n->kind() == DocKind::Line) return ref(failDoc);
  }
  auto later = [f = NodeRef(n)] { return flatForm(f); };
  return make<DeferredNodeOf<decltype(later)>>(std::move(later));
}

// The function nodes with their results flattened (the node itself is the result's source).
NodeRef flatFunction(const Node* n) {
  NodeRef self(n);
  if (n->flatResults()) return self;
  if (n->isAlign()) return make<AlignNode>(flatLater(static_cast<const AlignNode*>(n)->d), true);
  switch (n->kind()) {
    case DocKind::Column:
    case DocKind::Nesting:
      return make<FlatIntFn>(n->kind(), std::move(self));
    default:
      return make<FlatPageWidthFn>(std::move(self));
  }
}
}  // namespace

NodeRef AlignNode::call(std::int64_t k) const {
  auto atNesting = [d = this->d, k](std::int64_t i) -> NodeRef {
    const std::int64_t by = platform::wrapSub(k, i);
    return by == 0 ? d : make<NestNode>(by, d);
  };
  return make<IntFnNodeOf<decltype(atNesting)>>(DocKind::Nesting, std::move(atNesting));
}

std::uint64_t flatteningSteps() noexcept { return flatSteps; }

NodeRef flatForm(const NodeRef& d) {
  ++flatSteps;
  const Node* n = resolve(d.get());
  for (;;) {
    switch (n->kind()) {
      case DocKind::Fail:
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text:
        return NodeRef(n);
      case DocKind::Line:
        return ref(failDoc);
      case DocKind::FlatAlt:
        n = resolve(static_cast<const PairNode*>(n)->b.get());
        continue;
      case DocKind::Union:
        n = resolve(static_cast<const PairNode*>(n)->a.get());
        continue;
      case DocKind::Cat: {
        auto* p = static_cast<const PairNode*>(n);
        return make<PairNode>(DocKind::Cat, flatLater(p->a), flatLater(p->b));
      }
      case DocKind::Nest: {
        auto* p = static_cast<const NestNode*>(n);
        return make<NestNode>(p->i, flatLater(p->d));
      }
      case DocKind::Column:
      case DocKind::WithPageWidth:
      case DocKind::Nesting:
        return flatFunction(n);
      case DocKind::Annotated: {
        auto* p = static_cast<const AnnotatedNodeBase*>(n);
        return p->withDocument(flatLater(p->d));
      }
    }
    platform::fatal("flatten: unknown node kind");
  }
}

namespace {
// The width summary of a walk of an evaluated leaf (Line and Fail count as impure).
std::uint32_t leafFit(const Node* n) noexcept {
  switch (n->kind()) {
    case DocKind::Empty:
      return fitPure(0);
    case DocKind::Char:
      return fitPure(1);
    case DocKind::Text:
      return fitPure(static_cast<const TextNode*>(n)->length);  // a negative length is impure
    default:
      return kFitImpure;
  }
}
// What is known of the width of a walk of a flat form without walking it: a leaf's, or the
// summary of the concatenation under a few nestings and annotations.
std::uint32_t knownFit(const Node* n) noexcept {
  for (int k = 0; k < 8; ++k) {
    if (!n) return fitPure(0);
    if (n->isDeferred()) return 0;
    switch (n->kind()) {
      case DocKind::Nest:
        n = static_cast<const NestNode*>(n)->d.get();
        continue;
      case DocKind::Annotated:
        n = static_cast<const AnnotatedNodeBase*>(n)->d.get();
        continue;
      case DocKind::Cat: {
        const std::uint32_t s = n->fitSummary();
        return isFitPure(s) || s == kFitImpure ? s : 0;
      }
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text:
      case DocKind::Fail:
      case DocKind::Line:
        return leafFit(n);
      default:
        return kFitImpure;
    }
  }
  return 0;
}
// The summary of a concatenation of two walks.
std::uint32_t catFit(std::uint32_t a, std::uint32_t b) noexcept {
  if (isFitPure(a) && isFitPure(b)) return fitPure(fitWidth(a) + fitWidth(b));
  return a == kFitImpure || b == kFitImpure ? kFitImpure : 0;
}
}  // namespace

namespace {
// The stack of a walk: its first N entries inline, more on the heap (a failed allocation
// throws bad_alloc and leaves the stack as it was). Grouping walks a document per group made,
// most of them shallow, so that the walk of a small group allocates nothing of its own.
template <class T, std::size_t N>
class WalkStack {
 public:
  WalkStack() noexcept = default;
  WalkStack(const WalkStack&) = delete;
  WalkStack& operator=(const WalkStack&) = delete;
  ~WalkStack() {
    clear();
    if (data_ != inlineData()) ::operator delete(static_cast<void*>(data_));
  }
  bool empty() const noexcept { return size_ == 0; }
  std::size_t size() const noexcept { return size_; }
  T& back() noexcept { return data_[size_ - 1]; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  // Room for n more entries without allocating.
  void reserveMore(std::size_t n) {
    if (cap_ - size_ < n) grow(size_ + n);
  }
  void push_back(T x) {
    reserveMore(1);
    ::new (static_cast<void*>(data_ + size_)) T(std::move(x));
    ++size_;
  }
  void pop_back() noexcept { data_[--size_].~T(); }
  void clear() noexcept {
    while (size_ > 0) pop_back();
  }

 private:
  T* inlineData() noexcept { return reinterpret_cast<T*>(inline_); }
  void grow(std::size_t need) {
    std::size_t cap = 2 * cap_;
    if (cap < need) cap = need;
    T* fresh = static_cast<T*>(::operator new(cap * sizeof(T)));
    for (std::size_t i = 0; i < size_; ++i) {
      ::new (static_cast<void*>(fresh + i)) T(std::move(data_[i]));
      data_[i].~T();
    }
    if (data_ != inlineData()) ::operator delete(static_cast<void*>(data_));
    data_ = fresh;
    cap_ = cap;
  }
  static_assert(std::is_nothrow_move_constructible_v<T>);
  alignas(T) unsigned char inline_[N * sizeof(T)];
  T* data_ = inlineData();
  std::size_t size_ = 0, cap_ = N;
};
}  // namespace

// Each flat form built here is given the width of its walk where the parts' widths are known,
// so that the first fitting check of a group needs no walk of it.
FlatRes changesUponFlattening(const NodeRef& root) {
  // Post-order walk through Cat, Nest and Annotated with an explicit stack.
  struct Frame {
    const Node* node;  // Cat, Nest or Annotated
    bool right;        // Cat: the first side is done
    FlatRes left;
  };
  WalkStack<Frame, 32> stack;
  const Node* cur = resolve(root.get());
  FlatRes r;
  for (;;) {
    // Descend.
    for (;;) {
      DocKind k = cur->kind();
      if (k == DocKind::Cat) {
        stack.push_back({cur, false, {}});
        cur = resolve(static_cast<const PairNode*>(cur)->a.get());
      } else if (k == DocKind::Nest) {
        stack.push_back({cur, false, {}});
        cur = resolve(static_cast<const NestNode*>(cur)->d.get());
      } else if (k == DocKind::Annotated) {
        stack.push_back({cur, false, {}});
        cur = resolve(static_cast<const AnnotatedNodeBase*>(cur)->d.get());
      } else {
        break;
      }
    }
    switch (cur->kind()) {
      case DocKind::Fail:
      case DocKind::Line:
        r = {FlatTag::NeverFlat, {}};
        break;
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text:
        r = {FlatTag::AlreadyFlat, {}, leafFit(cur)};
        break;
      case DocKind::FlatAlt: {
        NodeRef flat = flatLater(static_cast<const PairNode*>(cur)->b);
        const std::uint32_t fit = knownFit(flat.get());
        r = {FlatTag::Flattened, std::move(flat), fit};
        break;
      }
      case DocKind::Union: {
        const NodeRef& flat = static_cast<const PairNode*>(cur)->a;
        r = {FlatTag::Flattened, flat, knownFit(flat.get())};
        break;
      }
      default:  // Column, WithPageWidth, Nesting
        r = {FlatTag::Flattened, flatFunction(cur), kFitImpure};
        break;
    }
    // Unwind until a Cat needs its second side analysed.
    bool descend = false;
    while (!stack.empty()) {
      Frame& f = stack.back();
      DocKind k = f.node->kind();
      if (k == DocKind::Cat) {
        auto* p = static_cast<const PairNode*>(f.node);
        if (!f.right) {
          if (r.tag == FlatTag::NeverFlat) {
            stack.pop_back();
            continue;
          }
          f.right = true;
          f.left = std::move(r);
          cur = resolve(p->b.get());
          descend = true;
          break;
        }
        if (r.tag != FlatTag::NeverFlat) {
          const std::uint32_t fit = catFit(f.left.fit, r.fit);
          if (f.left.tag == FlatTag::AlreadyFlat && r.tag == FlatTag::AlreadyFlat) {
            // stays AlreadyFlat: the node is its own flat form
            if (fit != 0) p->setFitSummary(fit);
            r.fit = fit;
          } else {
            NodeRef x = f.left.tag == FlatTag::Flattened ? std::move(f.left.doc) : p->a;
            NodeRef y = r.tag == FlatTag::Flattened ? std::move(r.doc) : p->b;
            r = {FlatTag::Flattened, make<PairNode>(DocKind::Cat, std::move(x), std::move(y)), fit};
            if (fit != 0) r.doc.get()->setFitSummary(fit);
          }
        }
      } else if (r.tag == FlatTag::Flattened) {
        if (k == DocKind::Nest)
          r.doc = make<NestNode>(static_cast<const NestNode*>(f.node)->i, std::move(r.doc));
        else
          r.doc = static_cast<const AnnotatedNodeBase*>(f.node)->withDocument(std::move(r.doc));
      }
      stack.pop_back();
    }
    if (!descend) return r;
  }
}

NodeRef group(const NodeRef& d) {
  const Node* n = resolve(d.get());
  if (n->kind() == DocKind::Union) return d;
  if (n->kind() == DocKind::FlatAlt) {
    auto* p = static_cast<const PairNode*>(n);
    FlatRes r = changesUponFlattening(p->b);
    switch (r.tag) {
      case FlatTag::Flattened:
        return make<PairNode>(DocKind::Union, std::move(r.doc), p->a);
      case FlatTag::AlreadyFlat:
        return make<PairNode>(DocKind::Union, p->b, p->a);
      case FlatTag::NeverFlat:
        return p->a;
    }
  }
  FlatRes r = changesUponFlattening(d);
  if (r.tag == FlatTag::Flattened) return make<PairNode>(DocKind::Union, std::move(r.doc), d);
  return d;
}

namespace {
constexpr std::size_t round8(std::size_t n) noexcept { return (n + 7) & ~std::size_t{7}; }

// The size of a node's copy in a block, or 0 when it stays where it is: only the plain kinds
// are copied, and only where nothing but the part being placed holds them.
std::size_t blockSize(const Node* n) noexcept {
  if (!n || n->isDeferred() || !n->heldOnce()) return 0;
  switch (n->kind()) {
    case DocKind::Fail:
    case DocKind::Empty:
    case DocKind::Line:
      return sizeof(LeafNode);
    case DocKind::Char:
      return sizeof(CharNode);
    case DocKind::Text: {
      const std::size_t bytes = static_cast<const TextNode*>(n)->text.utf8().size();
      return sizeof(TextNode) + (bytes <= kInlineText ? round8(bytes) : 0);
    }
    case DocKind::FlatAlt:
    case DocKind::Cat:
    case DocKind::Union:
      return sizeof(PairNode);
    case DocKind::Nest:
      return sizeof(NestNode);
    default:  // functions and annotations stay where they are: their identity is observable
      return 0;
  }
}
static_assert(sizeof(LeafNode) % 8 == 0 && sizeof(CharNode) % 8 == 0 && sizeof(TextNode) % 8 == 0 &&
              sizeof(PairNode) % 8 == 0 && sizeof(NestNode) % 8 == 0 && alignof(TextNode) <= 8);
static_assert(sizeof(TextNode) + kInlineText <= std::numeric_limits<std::uint16_t>::max());  // a size fits 16 bits
}  // namespace

NodeRef intoBlock(NodeRef root) {
  // First the size of the block and the depth of the walk, so that the copy allocates nothing
  // once it has begun; both walks go node, first child, second child.
  //
  // Whether a node is copied rests on its count, which another thread that holds the node too
  // can lower at any time: each node's count is read once, here, and the copy below follows
  // the decisions taken here (the sizes of the fields of each copied node, in the order the
  // nodes are copied), never a second reading.
  // Whether a field refers outside the block (the shared nodes are not counted).
  auto leaves = [](const Node* from, std::size_t size) noexcept { return size == 0 && from && !from->immortal(); };
  struct Visit {
    const Node* node;
    std::size_t size;  // blockSize(node), read once
  };
  std::size_t bytes = 0, nodes = 0, depth = 0, leaving = 0;
  WalkStack<Visit, 64> walk;
  WalkStack<std::uint16_t, 256> fieldSizes;  // of the fields of each node copied, in copying order
  const Visit first{root.get(), blockSize(root.get())};
  walk.push_back(first);
  while (!walk.empty()) {
    depth = std::max(depth, walk.size());
    const auto [n, size] = walk.back();
    walk.pop_back();
    if (size == 0) {
      leaving += leaves(n, size);  // a reference out of the block (or the root itself)
      continue;
    }
    bytes += size;
    ++nodes;
    if (size == sizeof(TextNode) && !static_cast<const TextNode*>(n)->text.utf8().empty()) ++leaving;
    walk.reserveMore(2);
    fieldSizes.reserveMore(2);
    auto field = [&](const Node* f) {
      const std::size_t s = blockSize(f);
      fieldSizes.push_back(static_cast<std::uint16_t>(s));
      return Visit{f, s};
    };
    switch (n->kind()) {
      case DocKind::FlatAlt:
      case DocKind::Cat:
      case DocKind::Union: {
        const Visit a = field(static_cast<const PairNode*>(n)->a.get());
        walk.push_back(field(static_cast<const PairNode*>(n)->b.get()));
        walk.push_back(a);
        break;
      }
      case DocKind::Nest:
        walk.push_back(field(static_cast<const NestNode*>(n)->d.get()));
        break;
      default:
        break;
    }
  }
  if (nodes < 2) return root;
  struct Slot {
    NodeRef* field;
    Node* from;        // taken over from its holder
    std::size_t size;  // as decided by the walk above
  };
  // The walk above reached this depth; the same walk below needs no more.
  WalkStack<Slot, 64> slots;
  slots.reserveMore(depth);
  if (bytes / 8 > std::numeric_limits<std::uint32_t>::max() || leaving > std::numeric_limits<std::uint32_t>::max())
    return root;  // positions are 32-bit: parts this large stay where they are
  void* mem = ::operator new(sizeof(NodeBlock) + bytes + leaving * sizeof(std::uint32_t));
  auto* b = new (mem) NodeBlock{{{{1}, 0}, &Node::dropBlockStorage}, bytes};
  // Records a node that holds something outside the block, as it is placed.
  auto holder = [b](const Node* c) noexcept {
    b->positions()[b->holders++] = static_cast<std::uint32_t>((reinterpret_cast<const char*>(c) - b->nodes()) / 8);
  };
  char* at = b->nodes();
  std::size_t decided = 0;
  // Every node copied was held once when its count was read: by the root, which the caller gave
  // up, or by a field of a node copied before it. Nothing but this walk can reach it, so it
  // gives each copied node up as it copies it: what its fields hold outside the block moves to
  // the copy, the nodes beneath it are taken over by the walk, and the node, holding nothing
  // any more, is freed at once, with no count and no queue.
  auto own = [](NodeRef& f) noexcept { return const_cast<Node*>(f.detach()); };
  NodeRef result;
  slots.push_back({&result, own(root), first.size});
  while (!slots.empty()) {
    const Slot s = slots.back();
    slots.pop_back();
    const std::size_t size = s.size;
    Node* n = s.from;
    Node* c;
    bool outside = false;
    // A field of the copy: the copy of the original's field, placed later, or what it holds
    // outside the block, moved.
    auto field = [&](NodeRef& to, NodeRef& from, std::size_t sz) noexcept {
      if (sz == 0) {
        outside = outside || leaves(from.get(), sz);
        to = std::move(from);
      } else {
        slots.push_back({&to, own(from), sz});
      }
    };
    switch (n->kind()) {
      case DocKind::Char:
        c = new (at) CharNode(static_cast<const CharNode*>(n)->c);
        break;
      case DocKind::Text: {
        auto* t = static_cast<TextNode*>(n);
        const std::string_view u = t->text.utf8();
        if (u.empty()) {
          c = new (at) TextNode(t->length, platform::Text());
        } else if (size > sizeof(TextNode)) {
          // The bytes after the node; the block does not count the text's reference to it.
          char* bytesAt = at + sizeof(TextNode);
          std::memcpy(bytesAt, u.data(), u.size());
          c = new (at) TextNode(t->length, platform::Text::unsafeAdoptForeign(&b->storage, bytesAt, u.size()));
        } else {
          c = new (at) TextNode(t->length, std::move(t->text));
          outside = true;
        }
        break;
      }
      case DocKind::FlatAlt:
      case DocKind::Cat:
      case DocKind::Union: {
        auto* p = static_cast<PairNode*>(n);
        auto* q = new (at) PairNode(n->kind(), NodeRef(), NodeRef());
        const std::size_t sa = fieldSizes[decided], sb = fieldSizes[decided + 1];
        decided += 2;
        field(q->b, p->b, sb);
        field(q->a, p->a, sa);
        c = q;
        break;
      }
      case DocKind::Nest: {
        auto* p = static_cast<NestNode*>(n);
        auto* q = new (at) NestNode(p->i, NodeRef());
        field(q->d, p->d, fieldSizes[decided++]);
        c = q;
        break;
      }
      default:
        c = new (at) LeafNode(n->kind());
        break;
    }
    c->enterBlock(b, n->fitSummary());
    Node::freeUnshared(n);
    if (outside) holder(c);
    at += size;
    // A reference between nodes of one block is not counted; the block's one count is the
    // result's.
    *s.field = NodeRef(c, NodeRef::Adopt{});
  }
  return result;
}

NodeRef groupHeld(NodeRef d) {
  d = intoBlock(std::move(d));
  NodeRef g = group(d);
  if (g.get() == d.get()) return g;
  d = NodeRef();
  // The choice and the new nodes of the flat form, which refer to the block of d where they
  // share its nodes.
  return intoBlock(std::move(g));
}

NodeRef spaceRun(std::int64_t n) {
  if (n <= 0) return NodeRef();
  if (n == 1) return ref(oneSpace);
  return make<TextNode>(n, platform::Text::replicateChar(n, U' '));
}

// ---- Constant documents ----

const Doc<>& constDoc(Const c) {
  static constexpr const char* texts[] = {", ", "[ ", "[", " ]", "]", "( ", "(", " )", ")", "True", "False", "()"};
  // Each computed on first use, then shared; never destroyed.
  static const Doc<>* docs[12] = {};
  static std::once_flag once[12];
  const auto i = static_cast<std::size_t>(c);
  std::call_once(once[i], [i] { docs[i] = new Doc<>(textDoc(platform::Text(texts[i]))); });
  return *docs[i];
}
const Doc<>& openBracket() {
  static const Doc<>* d = new Doc<>(Doc<>::FlatAlt(constDoc(Const::LBracketSpace), constDoc(Const::LBracket)));
  return *d;
}
const Doc<>& closeBracket() {
  static const Doc<>* d = new Doc<>(Doc<>::FlatAlt(constDoc(Const::SpaceRBracket), constDoc(Const::RBracket)));
  return *d;
}
const Doc<>& openParen() {
  static const Doc<>* d = new Doc<>(Doc<>::FlatAlt(constDoc(Const::LParenSpace), constDoc(Const::LParen)));
  return *d;
}
const Doc<>& closeParen() {
  static const Doc<>* d = new Doc<>(Doc<>::FlatAlt(constDoc(Const::SpaceRParen), constDoc(Const::RParen)));
  return *d;
}
}  // namespace detail

// ---- Repetition ----

namespace detail {
std::int64_t repeatCount(const platform::Integer& n) {
  if (auto v = n.toInt64()) return *v;
  auto limbs = n.magnitudeLimbs();
  std::uint64_t low = limbs.empty() ? 0 : limbs[0];
  if (n < platform::Integer(0)) low = std::uint64_t(0) - low;
  return static_cast<std::int64_t>(low);
}
std::int64_t repeatCount(const platform::Natural& n) { return repeatCount(n.toInteger()); }

NodeRef repeatChain(NodeRef x, std::int64_t n) {
  if (n <= 1) return n == 1 ? x : NodeRef();
  auto rest = [x, n]() { return repeatChain(x, n - 1); };
  return make<PairNode>(DocKind::Cat, x, make<DeferredNodeOf<decltype(rest)>>(std::move(rest)));
}

NodeRef repeatLeaf(const Node* x, std::int64_t c) {
  if (x->kind() == DocKind::Char) {
    char32_t ch = static_cast<const CharNode*>(x)->c;
    const std::int64_t w = ch < 0x80 ? 1 : ch < 0x800 ? 2 : (ch < 0x10000 || ch > 0x10FFFF) ? 3 : 4;
    std::int64_t bytes;
    if (__builtin_mul_overflow(c, w, &bytes)) platform::fatal("overflow");
    return make<TextNode>(c, platform::Text::replicateChar(c, ch));
  }
  auto* t = static_cast<const TextNode*>(x);
  std::int64_t bytes;
  if (__builtin_mul_overflow(c, static_cast<std::int64_t>(t->text.sizeBytes()), &bytes)) platform::fatal("overflow");
  return make<TextNode>(platform::wrapMul(t->length, c), platform::Text::replicate(c, t->text));
}
}  // namespace detail

namespace detail {
Doc<> decimalDoc(std::int64_t x) {
  std::string s;
  platform::detail::appendDecimal(x, s);
  return shortText(s);
}
Doc<> decimalDoc(std::uint64_t x) {
  std::string s;
  platform::detail::appendDecimal(x, s);
  return shortText(s);
}
}  // namespace detail

}  // namespace scrivana::internal
