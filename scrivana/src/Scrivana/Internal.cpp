#include "Scrivana/Internal.hpp"

#include <cstring>

#include "Platform/Utf8.hpp"

namespace scrivana::internal {

const char* docKindName(DocKind k) noexcept {
  static constexpr const char* names[] = {"Fail", "Empty", "Char",  "Text",          "Line",    "FlatAlt",  "Cat",
                                          "Nest", "Union", "Column", "WithPageWidth", "Nesting", "Annotated"};
  auto i = static_cast<std::size_t>(k);
  return i < 13 ? names[i] : "Deferred";
}

namespace detail {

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
  bool draining = false;
};
thread_local DeadQueue deadQueue;
}  // namespace

constinit const Doc<> oneSpace = DocAccess::shared<platform::Void>(&spaceStorage.value);
constinit const Doc<> failDoc = DocAccess::shared<platform::Void>(&failStorage.value);

void Node::destroy(const Node* n) noexcept {
  DeadQueue& q = deadQueue;
  n->refs_.store(reinterpret_cast<std::uintptr_t>(q.head), std::memory_order_relaxed);
  q.head = n;
  if (q.draining) return;
  q.draining = true;
  while (q.head) {
    const Node* d = q.head;
    q.head = reinterpret_cast<const Node*>(d->refs_.load(std::memory_order_relaxed));
    delete d;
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
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        break;
      }
      continue;
    }
    if (owner_.load(std::memory_order_relaxed) == std::this_thread::get_id()) platform::fatal("<<loop>>");
    state_.wait(Running, std::memory_order_acquire);
  }
  try {
    NodeRef r = compute();
    result_ = std::move(r);
  } catch (...) {
    error_ = std::current_exception();
    dropThunk();
    state_.store(Failed, std::memory_order_release);
    state_.notify_all();
    throw;
  }
  dropThunk();
  state_.store(Done, std::memory_order_release);
  state_.notify_all();
  return result_.get();
}

void wrongKind(const char* field, DocKind k) {
  platform::fatal(std::string("Doc.") + field + ": not defined for a " + docKindName(k) + " node");
}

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

Doc<> fromString(std::string_view utf8) { return textDoc(platform::Text::fromUtf8(utf8)); }

}  // namespace scrivana::internal
