#pragma once
// Scrivana.Render.Util.SimpleDocTree: the tree form of a laid-out stream, in which every
// annotation owns the part of the document it covers; the conversion from a stream
// (treeForm, with its token reader and parser), the annotation maps and the renderers that
// call back into the caller for texts and annotations.
//
// A tree is a handle on an immutable, reference-counted node; STEmpty is the null handle (one
// shared value, nothing allocated). The maps build deferred nodes: a node of the result is
// computed the first time it is inspected, at most once, safely from several threads, a
// failure being kept and raised again at every later inspection. Inspection follows deferred
// nodes, so they never show as a kind of their own. Every walk over a tree (equality, order,
// text form, folds, traversal, renderers, destruction) uses an explicit stack, so trees of any
// depth and width are handled in constant native stack.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Core.hpp"
#include "Platform/Error.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Generic.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Show.hpp"
#include "Platform/Text.hpp"
#include "Platform/Traversable.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Util/Panic.hpp"
#include "Scrivana/Render/Util/StackMachineOutput.hpp"

namespace scrivana::render::util::simpledoctree {

using internal::SimpleDocStream;
using internal::SimpleDocStreamKind;

// The six node kinds, in their fixed order.
enum class SimpleDocTreeKind : std::uint8_t { STEmpty, STChar, STText, STLine, STAnn, STConcat };
const char* simpleDocTreeKindName(SimpleDocTreeKind k) noexcept;

template <class A>
class SimpleDocTree;

// The brand of SimpleDocTree for the classes over type constructors.
struct SimpleDocTreeBrand {
  template <class A>
  using apply = SimpleDocTree<A>;
};

namespace tdetail {
// Node kinds: the six of the tree, and a deferred node that computes a tree on demand.
enum class NodeKind : std::uint8_t { STEmpty, STChar, STText, STLine, STAnn, STConcat, Deferred };

[[noreturn]] void wrongKind(const char* field, SimpleDocTreeKind k);
[[noreturn]] void selfDependent();

// Pending computations are freed one at a time: while one is being destroyed on this thread,
// the computations its destruction releases (a deferred tree capturing a deferred tree ...) are
// queued and destroyed after it, in a loop.
bool graveyardBusy() noexcept;
void buryLater(std::shared_ptr<void> p);
void enterGraveyard() noexcept;
void leaveGraveyard() noexcept;  // destroys what was queued meanwhile

template <class Fn>
void destroyPending(Fn& f) noexcept {
  if (!f) return;
  if (graveyardBusy()) {
    try {
      buryLater(std::make_shared<Fn>(std::move(f)));
      return;
    } catch (...) {
      // Out of memory for the queue: destroy it here.
    }
  }
  enterGraveyard();
  { Fn dead = std::move(f); }
  f = nullptr;
  leaveGraveyard();
}

template <class A>
struct Node {
  explicit Node(NodeKind k) noexcept : kind(k) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;
  NodeKind kind;
};
template <class A>
using Ref = std::shared_ptr<const Node<A>>;

template <class A>
struct CharNode;
template <class A>
struct TextNode;
template <class A>
struct LineNode;
template <class A>
struct AnnNode;
template <class A>
struct ConcatNode;
template <class A>
struct DeferredNode;

struct TreeAccess {
  template <class A>
  static const Ref<A>& ref(const SimpleDocTree<A>& t) noexcept {
    return t.ref_;
  }
  template <class A>
  static Ref<A>& ref(SimpleDocTree<A>& t) noexcept {
    return t.ref_;
  }
  template <class A>
  static SimpleDocTree<A> wrap(Ref<A> r) noexcept {
    return SimpleDocTree<A>(std::move(r));
  }
};
}  // namespace tdetail

// SimpleDocTree<A>: STEmpty, STChar c, STText length text, STLine indentation, STAnn a subtree,
// STConcat children. Built by the static factories; inspected through kind() and the field
// accessors (an accessor of another kind throws FatalError).
template <class A>
class SimpleDocTree {
 public:
  using Annotation = A;
  using Brand1 = SimpleDocTreeBrand;

  // STEmpty.
  SimpleDocTree() noexcept = default;

  static SimpleDocTree STEmpty() noexcept { return SimpleDocTree(); }
  static SimpleDocTree STChar(char32_t c);
  // The length is stored as given: it is never compared with the text.
  static SimpleDocTree STText(std::int64_t length, platform::Text text);
  static SimpleDocTree STLine(std::int64_t indentation);
  static SimpleDocTree STAnn(A annotation, SimpleDocTree subtree);
  // An STAnn whose annotation is computed when first read.
  static SimpleDocTree STAnnDeferred(platform::Lazy<A> annotation, SimpleDocTree subtree);
  static SimpleDocTree STConcat(std::vector<SimpleDocTree> children);
  static SimpleDocTree STConcat(std::initializer_list<SimpleDocTree> children) {
    return STConcat(std::vector<SimpleDocTree>(children));
  }
  template <std::ranges::input_range R>
    requires(!std::same_as<std::remove_cvref_t<R>, std::vector<SimpleDocTree>> &&
             std::convertible_to<std::ranges::range_reference_t<R>, SimpleDocTree>)
  static SimpleDocTree STConcat(R&& children) {
    std::vector<SimpleDocTree> v;
    for (auto&& c : children) v.push_back(SimpleDocTree(std::forward<decltype(c)>(c)));
    return STConcat(std::move(v));
  }
  // The tree f() returns, computed when first inspected (at most once).
  template <class F>
    requires std::convertible_to<std::invoke_result_t<F&>, SimpleDocTree>
  static SimpleDocTree defer(F f);

  // The kind of the outermost node (computes a deferred tree).
  SimpleDocTreeKind kind() const { return static_cast<SimpleDocTreeKind>(kindOf(node())); }
  char32_t charValue() const { return as<tdetail::CharNode<A>>(SimpleDocTreeKind::STChar, "charValue")->c; }
  std::int64_t textLength() const { return as<tdetail::TextNode<A>>(SimpleDocTreeKind::STText, "textLength")->n; }
  const platform::Text& text() const { return as<tdetail::TextNode<A>>(SimpleDocTreeKind::STText, "text")->t; }
  std::int64_t indentation() const { return as<tdetail::LineNode<A>>(SimpleDocTreeKind::STLine, "indentation")->i; }
  // The annotation of an STAnn node (computed on first read when deferred).
  const A& annotation() const { return as<tdetail::AnnNode<A>>(SimpleDocTreeKind::STAnn, "annotation")->ann.force(); }
  const platform::Lazy<A>& annotationLazy() const {
    return as<tdetail::AnnNode<A>>(SimpleDocTreeKind::STAnn, "annotation")->ann;
  }
  const SimpleDocTree& subtree() const { return as<tdetail::AnnNode<A>>(SimpleDocTreeKind::STAnn, "subtree")->sub; }
  const std::vector<SimpleDocTree>& children() const {
    return as<tdetail::ConcatNode<A>>(SimpleDocTreeKind::STConcat, "children")->children;
  }
  // Whether inspecting the outermost node computes nothing.
  bool isEvaluated() const;

  // The outermost node after computing deferred ones (null for STEmpty); valid while this
  // handle lives. For walks.
  const tdetail::Node<A>* node() const;
  static tdetail::NodeKind kindOf(const tdetail::Node<A>* n) noexcept {
    return n ? n->kind : tdetail::NodeKind::STEmpty;
  }
  // Node identity, for sharing checks.
  const void* identity() const noexcept { return ref_.get(); }

 private:
  friend struct tdetail::TreeAccess;
  explicit SimpleDocTree(tdetail::Ref<A> r) noexcept : ref_(std::move(r)) {}
  template <class N>
  const N* as(SimpleDocTreeKind k, const char* field) const {
    const tdetail::Node<A>* n = node();
    auto got = static_cast<SimpleDocTreeKind>(kindOf(n));
    if (got != k) tdetail::wrongKind(field, got);
    return static_cast<const N*>(n);
  }

  tdetail::Ref<A> ref_;
};

namespace tdetail {

// Frees, in a loop and without allocating, the nodes that only `first` and the trees in `top`
// (either may be absent) hold: children are moved out of a node before it is destroyed, so no
// destructor recurses into a subtree.
template <class A>
void dismantle(std::vector<SimpleDocTree<A>>* top, Ref<A> first) noexcept;

template <class A>
struct CharNode final : Node<A> {
  explicit CharNode(char32_t x) noexcept : Node<A>(NodeKind::STChar), c(x) {}
  char32_t c;
};
template <class A>
struct TextNode final : Node<A> {
  TextNode(std::int64_t length, platform::Text text) noexcept
      : Node<A>(NodeKind::STText), n(length), t(std::move(text)) {}
  std::int64_t n;
  platform::Text t;
};
template <class A>
struct LineNode final : Node<A> {
  explicit LineNode(std::int64_t x) noexcept : Node<A>(NodeKind::STLine), i(x) {}
  std::int64_t i;
};
template <class A>
struct AnnNode final : Node<A> {
  AnnNode(platform::Lazy<A> a, SimpleDocTree<A> s) : Node<A>(NodeKind::STAnn), ann(std::move(a)), sub(std::move(s)) {}
  ~AnnNode() override {
    dismantle<A>(nullptr, std::move(TreeAccess::ref(sub)));
  }
  platform::Lazy<A> ann;
  mutable SimpleDocTree<A> sub;  // mutable only for dismantling
};
template <class A>
struct ConcatNode final : Node<A> {
  explicit ConcatNode(std::vector<SimpleDocTree<A>> cs) : Node<A>(NodeKind::STConcat), children(std::move(cs)) {}
  ~ConcatNode() override {
    dismantle<A>(&children, nullptr);
  }
  mutable std::vector<SimpleDocTree<A>> children;
};

// A tree computed on demand. States: pending (the thunk is held), running, done (the value
// is held), failed (the exception is held).
template <class A>
struct DeferredNode final : Node<A> {
  explicit DeferredNode(std::function<SimpleDocTree<A>()> f) : Node<A>(NodeKind::Deferred), thunk(std::move(f)) {}
  ~DeferredNode() override {
    destroyPending(thunk);
    dismantle<A>(nullptr, std::move(TreeAccess::ref(value)));
  }

  enum class State : std::uint8_t { Pending, Running, Done, Failed };

  // The tree the thunk gives (itself possibly deferred).
  SimpleDocTree<A> force() const {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      switch (state) {
        case State::Done:
          return value;
        case State::Failed:
          std::rethrow_exception(error);
        case State::Running:
          if (owner == std::this_thread::get_id()) selfDependent();
          cv.wait(lock);
          continue;
        case State::Pending:
          break;
      }
      state = State::Running;
      owner = std::this_thread::get_id();
      std::function<SimpleDocTree<A>()> f = std::move(thunk);
      thunk = nullptr;
      lock.unlock();
      try {
        SimpleDocTree<A> v = f();
        lock.lock();
        value = std::move(v);
        state = State::Done;
      } catch (...) {
        if (!lock.owns_lock()) lock.lock();
        error = std::current_exception();
        state = State::Failed;
      }
      cv.notify_all();
      lock.unlock();
      destroyPending(f);
      lock.lock();
    }
  }
  // Replaces a computed value by the node it finally resolves to.
  void shortcut(const SimpleDocTree<A>& final) const {
    std::lock_guard<std::mutex> lock(m);
    if (state == State::Done) value = final;
  }
  bool done() const {
    std::lock_guard<std::mutex> lock(m);
    return state == State::Done;
  }

  mutable std::mutex m;
  mutable std::condition_variable cv;
  mutable State state = State::Pending;
  mutable std::thread::id owner;
  mutable std::function<SimpleDocTree<A>()> thunk;
  mutable SimpleDocTree<A> value;
  mutable std::exception_ptr error;
};

// The concatenations being emptied form a path, linked through themselves: the last child slot
// of each holds its parent (null for the outermost), and its children still to free come
// before it. An annotation or deferred node is replaced by its subtree as soon as it is reached.
template <class A>
void dismantle(std::vector<SimpleDocTree<A>>* top, Ref<A> item) noexcept {
  Ref<A> focus;  // the innermost concatenation on the path, or null
  for (;;) {
    while (item && item.use_count() == 1) {
      if (item->kind == NodeKind::STAnn || item->kind == NodeKind::Deferred) {
        Ref<A> sub = item->kind == NodeKind::STAnn
                         ? std::move(TreeAccess::ref(static_cast<const AnnNode<A>*>(item.get())->sub))
                         : std::move(TreeAccess::ref(static_cast<const DeferredNode<A>*>(item.get())->value));
        item = std::move(sub);  // the node, without its subtree, is destroyed here
        continue;
      }
      if (item->kind != NodeKind::STConcat) break;
      auto& cs = static_cast<const ConcatNode<A>*>(item.get())->children;
      if (cs.empty()) break;
      Ref<A> last = std::move(TreeAccess::ref(cs.back()));
      TreeAccess::ref(cs.back()) = std::move(focus);
      focus = std::move(item);
      item = std::move(last);
    }
    item.reset();  // a leaf, a shared node, or nothing: no subtree is destroyed with it
    if (focus) {
      auto& cs = static_cast<const ConcatNode<A>*>(focus.get())->children;
      if (cs.size() == 1) {
        Ref<A> up = std::move(TreeAccess::ref(cs.back()));
        cs.clear();
        focus = std::move(up);
      } else {
        item = std::move(TreeAccess::ref(cs[cs.size() - 2]));
        cs[cs.size() - 2] = std::move(cs.back());
        cs.pop_back();
      }
    } else if (top && !top->empty()) {
      item = std::move(TreeAccess::ref(top->back()));
      top->pop_back();
    } else {
      return;
    }
  }
}

}  // namespace tdetail

template <class A>
SimpleDocTree<A> SimpleDocTree<A>::STChar(char32_t c) {
  return SimpleDocTree(std::make_shared<const tdetail::CharNode<A>>(c));
}
template <class A>
SimpleDocTree<A> SimpleDocTree<A>::STText(std::int64_t length, platform::Text text) {
  return SimpleDocTree(std::make_shared<const tdetail::TextNode<A>>(length, std::move(text)));
}
template <class A>
SimpleDocTree<A> SimpleDocTree<A>::STLine(std::int64_t indentation) {
  return SimpleDocTree(std::make_shared<const tdetail::LineNode<A>>(indentation));
}
template <class A>
SimpleDocTree<A> SimpleDocTree<A>::STAnn(A annotation, SimpleDocTree subtree) {
  return STAnnDeferred(platform::Lazy<A>(std::move(annotation)), std::move(subtree));
}
template <class A>
SimpleDocTree<A> SimpleDocTree<A>::STAnnDeferred(platform::Lazy<A> annotation, SimpleDocTree subtree) {
  return SimpleDocTree(std::make_shared<const tdetail::AnnNode<A>>(std::move(annotation), std::move(subtree)));
}
template <class A>
SimpleDocTree<A> SimpleDocTree<A>::STConcat(std::vector<SimpleDocTree> children) {
  return SimpleDocTree(std::make_shared<const tdetail::ConcatNode<A>>(std::move(children)));
}
template <class A>
template <class F>
  requires std::convertible_to<std::invoke_result_t<F&>, SimpleDocTree<A>>
SimpleDocTree<A> SimpleDocTree<A>::defer(F f) {
  return SimpleDocTree(std::make_shared<const tdetail::DeferredNode<A>>(
      std::function<SimpleDocTree()>([f = std::move(f)]() mutable -> SimpleDocTree { return f(); })));
}
template <class A>
bool SimpleDocTree<A>::isEvaluated() const {
  if (!ref_ || ref_->kind != tdetail::NodeKind::Deferred) return true;
  // A computed deferred node may resolve to another deferred node.
  SimpleDocTree cur = *this;
  while (cur.ref_ && cur.ref_->kind == tdetail::NodeKind::Deferred) {
    auto* d = static_cast<const tdetail::DeferredNode<A>*>(cur.ref_.get());
    if (!d->done()) return false;
    SimpleDocTree next = d->force();
    cur = std::move(next);
  }
  return true;
}
template <class A>
const tdetail::Node<A>* SimpleDocTree<A>::node() const {
  if (!ref_ || ref_->kind != tdetail::NodeKind::Deferred) return ref_.get();
  auto* first = static_cast<const tdetail::DeferredNode<A>*>(ref_.get());
  SimpleDocTree cur = first->force();
  if (!cur.ref_ || cur.ref_->kind != tdetail::NodeKind::Deferred) return cur.ref_.get();  // held by `first`
  // A chain of deferred nodes (dropped annotations): followed in a loop, and shortcut so that
  // the next inspection goes straight to the end.
  while (cur.ref_ && cur.ref_->kind == tdetail::NodeKind::Deferred) {
    SimpleDocTree next = static_cast<const tdetail::DeferredNode<A>*>(cur.ref_.get())->force();
    cur = std::move(next);
  }
  first->shortcut(cur);
  return cur.ref_.get();  // now held by `first`
}

// ---- Walks ------------------------------------------------------------------------------------

namespace tdetail {

template <class A>
const AnnNode<A>* annNode(const Node<A>* n) noexcept {
  return static_cast<const AnnNode<A>*>(n);
}
template <class A>
const ConcatNode<A>* concatNode(const Node<A>* n) noexcept {
  return static_cast<const ConcatNode<A>*>(n);
}

// Continues a document-order walk whose pending trees are `stack`: calls visit(annNode) for
// each STAnn node until it returns false (the walk can be resumed from `stack`).
template <class A, class V>
void walkAnn(std::vector<const SimpleDocTree<A>*>& stack, V&& visit) {
  while (!stack.empty()) {
    const SimpleDocTree<A>* cur = stack.back();
    stack.pop_back();
    const Node<A>* n = cur->node();
    switch (SimpleDocTree<A>::kindOf(n)) {
      case NodeKind::STAnn:
        stack.push_back(&annNode(n)->sub);
        if (!visit(annNode(n))) return;
        break;
      case NodeKind::STConcat: {
        const auto& cs = concatNode(n)->children;
        for (auto it = cs.rbegin(); it != cs.rend(); ++it) stack.push_back(&*it);
        break;
      }
      default:
        break;
    }
  }
}
// Calls visit(annNode) for every STAnn node of t in document order until it returns false.
template <class A, class V>
void forEachAnn(const SimpleDocTree<A>& t, V&& visit) {
  std::vector<const SimpleDocTree<A>*> stack{&t};
  walkAnn(stack, visit);
}

// Leaf rebuilt at another annotation type (leaves hold no annotation).
template <class B, class A>
SimpleDocTree<B> leafAs(const Node<A>* n) {
  switch (SimpleDocTree<A>::kindOf(n)) {
    case NodeKind::STChar:
      return SimpleDocTree<B>::STChar(static_cast<const CharNode<A>*>(n)->c);
    case NodeKind::STText: {
      auto* x = static_cast<const TextNode<A>*>(n);
      return SimpleDocTree<B>::STText(x->n, x->t);
    }
    case NodeKind::STLine:
      return SimpleDocTree<B>::STLine(static_cast<const LineNode<A>*>(n)->i);
    default:
      return SimpleDocTree<B>();
  }
}
// t with its annotations, in document order, replaced by those of bs (as many as t has).
template <class B, class A>
SimpleDocTree<B> withAnnotations(const SimpleDocTree<A>& t, const std::vector<B>& bs) {
  struct Work {
    const SimpleDocTree<A>* t;  // a tree to visit, resolved when it is reached
    const Node<A>* n;           // the node to finish
    std::size_t ann;            // its annotation's place in bs (STAnn)
  };
  std::vector<Work> work{{&t, nullptr, 0}};
  std::vector<SimpleDocTree<B>> vals;
  std::size_t next = 0;
  while (!work.empty()) {
    Work w = work.back();
    work.pop_back();
    if (w.n) {
      if (SimpleDocTree<A>::kindOf(w.n) == NodeKind::STAnn) {
        SimpleDocTree<B> sub = std::move(vals.back());
        vals.pop_back();
        vals.push_back(SimpleDocTree<B>::STAnn(bs[w.ann], std::move(sub)));
      } else {
        const auto count = static_cast<std::ptrdiff_t>(concatNode(w.n)->children.size());
        std::vector<SimpleDocTree<B>> cs(std::make_move_iterator(vals.end() - count), std::make_move_iterator(vals.end()));
        vals.erase(vals.end() - count, vals.end());
        vals.push_back(SimpleDocTree<B>::STConcat(std::move(cs)));
      }
      continue;
    }
    const Node<A>* n = w.t->node();
    switch (SimpleDocTree<A>::kindOf(n)) {
      case NodeKind::STAnn:
        work.push_back({nullptr, n, next++});
        work.push_back({&annNode(n)->sub, nullptr, 0});
        break;
      case NodeKind::STConcat: {
        work.push_back({nullptr, n, 0});
        const auto& cs = concatNode(n)->children;
        for (auto it = cs.rbegin(); it != cs.rend(); ++it) work.push_back({&*it, nullptr, 0});
        break;
      }
      default:
        vals.push_back(leafAs<B>(n));
        break;
    }
  }
  return std::move(vals.back());
}
template <class A>
bool isLeafKind(NodeKind k) noexcept {
  return k == NodeKind::STEmpty || k == NodeKind::STChar || k == NodeKind::STText || k == NodeKind::STLine;
}

// The rebuilding step of alterAnnotationsST: `f` maps an annotation to a vector of new ones.
template <class B, class A, class F>
SimpleDocTree<B> alterNode(const std::shared_ptr<const F>& f, const SimpleDocTree<A>& t);

template <class B, class A, class F>
SimpleDocTree<B> alterLazily(const std::shared_ptr<const F>& f, const SimpleDocTree<A>& t) {
  const Ref<A>& r = TreeAccess::ref(t);
  if (!r || (r->kind != NodeKind::Deferred && isLeafKind<A>(r->kind))) return leafAs<B>(r.get());
  return SimpleDocTree<B>::defer([f, t] { return alterNode<B>(f, t); });
}

template <class B, class A, class F>
SimpleDocTree<B> alterNode(const std::shared_ptr<const F>& f, const SimpleDocTree<A>& t) {
  // Annotations that f drops are passed over in a loop: the result is the first node inside
  // them that stays (the nodes `cur` points into are held by t).
  const SimpleDocTree<A>* cur = &t;
  const Node<A>* n = cur->node();
  std::vector<B> bs;
  while (SimpleDocTree<A>::kindOf(n) == NodeKind::STAnn) {
    for (auto&& b : platform::invoke(*f, annNode(n)->ann.force())) bs.push_back(B(std::forward<decltype(b)>(b)));
    if (!bs.empty()) break;
    cur = &annNode(n)->sub;
    n = cur->node();
  }
  switch (SimpleDocTree<A>::kindOf(n)) {
    case NodeKind::STAnn: {
      SimpleDocTree<B> sub = alterLazily<B>(f, annNode(n)->sub);
      for (auto it = bs.rbegin(); it != bs.rend(); ++it) sub = SimpleDocTree<B>::STAnn(std::move(*it), std::move(sub));
      return sub;
    }
    case NodeKind::STConcat: {
      std::vector<SimpleDocTree<B>> cs;
      cs.reserve(concatNode(n)->children.size());
      for (const SimpleDocTree<A>& c : concatNode(n)->children) cs.push_back(alterLazily<B>(f, c));
      return SimpleDocTree<B>::STConcat(std::move(cs));
    }
    default:
      return leafAs<B>(n);
  }
}

// The rebuilding step of reAnnotateST: each new annotation is computed when first read.
template <class B, class A, class G>
SimpleDocTree<B> mapNode(const std::shared_ptr<const G>& g, const SimpleDocTree<A>& t);

template <class B, class A, class G>
SimpleDocTree<B> mapLazily(const std::shared_ptr<const G>& g, const SimpleDocTree<A>& t) {
  const Ref<A>& r = TreeAccess::ref(t);
  if (!r || (r->kind != NodeKind::Deferred && isLeafKind<A>(r->kind))) return leafAs<B>(r.get());
  return SimpleDocTree<B>::defer([g, t] { return mapNode<B>(g, t); });
}

template <class B, class A, class G>
SimpleDocTree<B> mapNode(const std::shared_ptr<const G>& g, const SimpleDocTree<A>& t) {
  const Node<A>* n = t.node();
  switch (SimpleDocTree<A>::kindOf(n)) {
    case NodeKind::STAnn: {
      const AnnNode<A>* a = annNode(n);
      platform::Lazy<A> old = a->ann;
      platform::Lazy<B> image = platform::Lazy<B>::defer([g, old]() -> B { return platform::invoke(*g, old.force()); });
      return SimpleDocTree<B>::STAnnDeferred(std::move(image), mapLazily<B>(g, a->sub));
    }
    case NodeKind::STConcat: {
      std::vector<SimpleDocTree<B>> cs;
      cs.reserve(concatNode(n)->children.size());
      for (const SimpleDocTree<A>& c : concatNode(n)->children) cs.push_back(mapLazily<B>(g, c));
      return SimpleDocTree<B>::STConcat(std::move(cs));
    }
    default:
      return leafAs<B>(n);
  }
}

inline const platform::Text& newlineText() {
  static const platform::Text t = platform::Text::singleton(U'\n');
  return t;
}

}  // namespace tdetail

// ---- Annotation maps --------------------------------------------------------------------------

// Each annotation a replaced by the annotations f(a) (any range; the first outermost), an
// empty result dropping the annotation and keeping its content. The result is rebuilt node by
// node as it is inspected; f is called when the node holding a is first inspected.
template <class F, class A, class R = std::invoke_result_t<const F&, const A&>,
          class B = std::remove_cvref_t<std::ranges::range_value_t<R>>>
SimpleDocTree<B> alterAnnotationsST(F f, const SimpleDocTree<A>& t) {
  return tdetail::alterLazily<B>(std::make_shared<const F>(std::move(f)), t);
}

// Each annotation replaced by g(a), computed when the new annotation is first read.
template <class G, class A, class B = std::decay_t<std::invoke_result_t<const G&, const A&>>>
SimpleDocTree<B> reAnnotateST(G g, const SimpleDocTree<A>& t) {
  return tdetail::mapLazily<B>(std::make_shared<const G>(std::move(g)), t);
}

// Every STAnn node replaced by its subtree. The result's annotation type is B (by default the
// same as the argument's).
template <class B = void, class A>
auto unAnnotateST(const SimpleDocTree<A>& t) {
  using R = std::conditional_t<std::is_void_v<B>, A, B>;
  return alterAnnotationsST([](const A&) { return std::vector<R>(); }, t);
}

// The mapping of the functor: reAnnotateST.
template <class G, class A>
auto fmap(G g, const SimpleDocTree<A>& t) -> decltype(reAnnotateST(std::move(g), t)) {
  return reAnnotateST(std::move(g), t);
}
// `<$`: every annotation replaced by v.
template <class B, class A>
SimpleDocTree<B> replaceAll(B v, const SimpleDocTree<A>& t) {
  return alterAnnotationsST([v = std::move(v)](const A&) { return std::vector<B>{v}; }, t);
}

// ---- Renderers --------------------------------------------------------------------------------

// The tree rendered through a text function T (Text -> W) and an enclosing function E
// (annotation, rendered subtree -> W): a line break is T("\n") followed by T of its
// indentation's spaces (two calls); a concatenation is the children's outputs appended in
// order; STEmpty is the empty output. The output type is a monoid (output::OutputMonoid).
template <class T, class E, class A, class W = std::decay_t<std::invoke_result_t<T&, const platform::Text&>>>
  requires output::OutputMonoid<W>
W renderSimplyDecorated(T&& text, E&& enclose, const SimpleDocTree<A>& t) {
  using tdetail::NodeKind;
  struct Work {
    const SimpleDocTree<A>* t;  // a tree to visit, resolved when it is reached
    const tdetail::Node<A>* n;  // the node to finish
    bool finish;
  };
  std::vector<Work> work{{&t, nullptr, false}};
  std::vector<W> vals;
  while (!work.empty()) {
    Work w = work.back();
    work.pop_back();
    const tdetail::Node<A>* n = w.finish ? w.n : w.t->node();
    NodeKind k = SimpleDocTree<A>::kindOf(n);
    if (w.finish) {
      if (k == NodeKind::STAnn) {
        W sub = std::move(vals.back());
        vals.pop_back();
        vals.push_back(W(platform::invoke(enclose, tdetail::annNode(n)->ann.force(), std::move(sub))));
      } else {  // STConcat: its children's outputs are the last ones
        std::size_t count = tdetail::concatNode(n)->children.size();
        W acc = output::empty<W>();
        for (std::size_t i = vals.size() - count; i < vals.size(); ++i) acc = output::append<W>(std::move(acc), vals[i]);
        vals.erase(vals.end() - static_cast<std::ptrdiff_t>(count), vals.end());
        vals.push_back(std::move(acc));
      }
      continue;
    }
    switch (k) {
      case NodeKind::STEmpty:
        vals.push_back(output::empty<W>());
        break;
      case NodeKind::STChar:
        vals.push_back(W(platform::invoke(text, platform::Text::singleton(static_cast<const tdetail::CharNode<A>*>(n)->c))));
        break;
      case NodeKind::STText:
        vals.push_back(W(platform::invoke(text, static_cast<const tdetail::TextNode<A>*>(n)->t)));
        break;
      case NodeKind::STLine: {
        W nl(platform::invoke(text, tdetail::newlineText()));
        W spaces(platform::invoke(text, internal::textSpaces(static_cast<const tdetail::LineNode<A>*>(n)->i)));
        vals.push_back(output::append<W>(std::move(nl), spaces));
        break;
      }
      case NodeKind::STAnn:
        work.push_back({nullptr, n, true});
        work.push_back({&tdetail::annNode(n)->sub, nullptr, false});
        break;
      case NodeKind::STConcat: {
        work.push_back({nullptr, n, true});
        const auto& cs = tdetail::concatNode(n)->children;
        for (auto it = cs.rbegin(); it != cs.rend(); ++it) work.push_back({&*it, nullptr, false});
        break;
      }
      case NodeKind::Deferred:
        break;  // node() never gives a deferred node
    }
  }
  return std::move(vals.back());
}

// The applicative form: T gives an action yielding W, E takes the annotation and the action of
// its subtree. A line break is ONE call of T with the newline and the spaces in one text;
// a concatenation combines the children's actions first to last and appends their results.
template <class T, class E, class A, class FW = std::decay_t<std::invoke_result_t<T&, const platform::Text&>>>
  requires platform::HasBrand1<FW> && output::OutputMonoid<output::ActionResult<FW>>
FW renderSimplyDecoratedA(T&& text, E&& enclose, const SimpleDocTree<A>& t) {
  using tdetail::NodeKind;
  struct Work {
    const SimpleDocTree<A>* t;  // a tree to visit, resolved when it is reached
    const tdetail::Node<A>* n;  // the node to finish
    bool finish;
  };
  std::vector<Work> work{{&t, nullptr, false}};
  std::vector<FW> vals;
  while (!work.empty()) {
    Work w = work.back();
    work.pop_back();
    const tdetail::Node<A>* n = w.finish ? w.n : w.t->node();
    NodeKind k = SimpleDocTree<A>::kindOf(n);
    if (w.finish) {
      if (k == NodeKind::STAnn) {
        FW sub = std::move(vals.back());
        vals.pop_back();
        vals.push_back(FW(platform::invoke(enclose, tdetail::annNode(n)->ann.force(), std::move(sub))));
      } else {
        std::size_t count = tdetail::concatNode(n)->children.size();
        FW acc = output::emptyA<FW>();
        for (std::size_t i = vals.size() - count; i < vals.size(); ++i) acc = output::appendA<FW>(acc, vals[i]);
        vals.erase(vals.end() - static_cast<std::ptrdiff_t>(count), vals.end());
        vals.push_back(std::move(acc));
      }
      continue;
    }
    switch (k) {
      case NodeKind::STEmpty:
        vals.push_back(output::emptyA<FW>());
        break;
      case NodeKind::STChar:
        vals.push_back(FW(platform::invoke(text, platform::Text::singleton(static_cast<const tdetail::CharNode<A>*>(n)->c))));
        break;
      case NodeKind::STText:
        vals.push_back(FW(platform::invoke(text, static_cast<const tdetail::TextNode<A>*>(n)->t)));
        break;
      case NodeKind::STLine: {
        std::int64_t i = static_cast<const tdetail::LineNode<A>*>(n)->i;
        platform::Text line = i <= 0 ? tdetail::newlineText()
                                     : platform::Text::concat(std::vector<platform::Text>{tdetail::newlineText(),
                                                                                           internal::textSpaces(i)});
        vals.push_back(FW(platform::invoke(text, line)));
        break;
      }
      case NodeKind::STAnn:
        work.push_back({nullptr, n, true});
        work.push_back({&tdetail::annNode(n)->sub, nullptr, false});
        break;
      case NodeKind::STConcat: {
        work.push_back({nullptr, n, true});
        const auto& cs = tdetail::concatNode(n)->children;
        for (auto it = cs.rbegin(); it != cs.rend(); ++it) work.push_back({&*it, nullptr, false});
        break;
      }
      case NodeKind::Deferred:
        break;
    }
  }
  return std::move(vals.back());
}

// ---- Equality and order -----------------------------------------------------------------------

namespace tdetail {
template <class A>
platform::Ordering compareAnn(const A& a, const A& b) {
  if (a < b) return platform::Ordering::LT;
  if (a == b) return platform::Ordering::EQ;
  return platform::Ordering::GT;
}
template <class X>
platform::Ordering compareScalar(const X& a, const X& b) noexcept {
  return a < b ? platform::Ordering::LT : (b < a ? platform::Ordering::GT : platform::Ordering::EQ);
}
// Compares the leaf fields of two nodes of one kind.
template <class A>
platform::Ordering compareLeaf(const Node<A>* a, const Node<A>* b) noexcept {
  switch (SimpleDocTree<A>::kindOf(a)) {
    case NodeKind::STChar:
      return compareScalar(static_cast<const CharNode<A>*>(a)->c, static_cast<const CharNode<A>*>(b)->c);
    case NodeKind::STText: {
      auto* x = static_cast<const TextNode<A>*>(a);
      auto* y = static_cast<const TextNode<A>*>(b);
      if (auto o = compareScalar(x->n, y->n); o != platform::Ordering::EQ) return o;
      return compareScalar(x->t, y->t);
    }
    case NodeKind::STLine:
      return compareScalar(static_cast<const LineNode<A>*>(a)->i, static_cast<const LineNode<A>*>(b)->i);
    default:
      return platform::Ordering::EQ;
  }
}

// The first difference in document order: kinds, then fields; for STConcat the common
// children pairwise, then the lengths. `annCmp` compares two annotations.
template <class A, class C>
platform::Ordering compareTrees(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y, C&& annCmp) {
  struct Item {
    const SimpleDocTree<A>* a;
    const SimpleDocTree<A>* b;
    platform::Ordering lengths;  // the order of two child lists' lengths, for a length frame
    bool isLength;
  };
  std::vector<Item> stack{{&x, &y, platform::Ordering::EQ, false}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    if (it.isLength) {
      if (it.lengths != platform::Ordering::EQ) return it.lengths;
      continue;
    }
    const Node<A>* na = it.a->node();
    const Node<A>* nb = it.b->node();
    NodeKind ka = SimpleDocTree<A>::kindOf(na);
    NodeKind kb = SimpleDocTree<A>::kindOf(nb);
    if (ka != kb) return compareScalar(static_cast<int>(ka), static_cast<int>(kb));
    if (ka == NodeKind::STAnn) {
      if (auto o = annCmp(annNode(na)->ann.force(), annNode(nb)->ann.force()); o != platform::Ordering::EQ) return o;
      stack.push_back({&annNode(na)->sub, &annNode(nb)->sub, platform::Ordering::EQ, false});
    } else if (ka == NodeKind::STConcat) {
      const auto& ca = concatNode(na)->children;
      const auto& cb = concatNode(nb)->children;
      std::size_t common = std::min(ca.size(), cb.size());
      stack.push_back({nullptr, nullptr, compareScalar(ca.size(), cb.size()), true});
      for (std::size_t i = common; i-- > 0;) stack.push_back({&ca[i], &cb[i], platform::Ordering::EQ, false});
    } else if (auto o = compareLeaf(na, nb); o != platform::Ordering::EQ) {
      return o;
    }
  }
  return platform::Ordering::EQ;
}
}  // namespace tdetail

template <class A>
  requires std::equality_comparable<A>
bool operator==(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) {
  return tdetail::compareTrees(x, y, [](const A& a, const A& b) {
           return a == b ? platform::Ordering::EQ : platform::Ordering::LT;
         }) == platform::Ordering::EQ;
}
template <class A>
  requires requires(const A& a) {
    { a < a } -> std::convertible_to<bool>;
    { a == a } -> std::convertible_to<bool>;
  }
platform::Ordering compare(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) {
  return tdetail::compareTrees(x, y, [](const A& a, const A& b) { return tdetail::compareAnn(a, b); });
}
template <class A>
bool operator<(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) requires requires { compare(x, y); }
{
  return compare(x, y) == platform::Ordering::LT;
}
template <class A>
bool operator<=(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) requires requires { compare(x, y); }
{
  return compare(x, y) != platform::Ordering::GT;
}
template <class A>
bool operator>(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) requires requires { compare(x, y); }
{
  return compare(x, y) == platform::Ordering::GT;
}
template <class A>
bool operator>=(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) requires requires { compare(x, y); }
{
  return compare(x, y) != platform::Ordering::LT;
}
// x when x > y, else y.
template <class A>
const SimpleDocTree<A>& max(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) requires requires { compare(x, y); }
{
  return x > y ? x : y;
}
// y when x > y, else x.
template <class A>
const SimpleDocTree<A>& min(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) requires requires { compare(x, y); }
{
  return x > y ? y : x;
}

// ---- Text form --------------------------------------------------------------------------------

namespace tdetail {
// "STConcat [STEmpty,STChar 'a']", written with an explicit stack.
template <class A>
void showTree(int d, const SimpleDocTree<A>& t, std::string& out) {
  struct Item {
    const SimpleDocTree<A>* t;
    int prec;
    const char* literal;  // when set, appended as it is
  };
  std::vector<Item> stack{{&t, d, nullptr}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    if (it.literal) {
      out.append(it.literal);
      continue;
    }
    const Node<A>* n = it.t->node();
    NodeKind k = SimpleDocTree<A>::kindOf(n);
    if (k == NodeKind::STEmpty) {
      out.append("STEmpty");
      continue;
    }
    bool paren = it.prec >= 11;
    if (paren) out.push_back('(');
    switch (k) {
      case NodeKind::STChar:
        out.append("STChar ");
        platform::showsPrec(11, static_cast<const CharNode<A>*>(n)->c, out);
        break;
      case NodeKind::STText:
        out.append("STText ");
        platform::showsPrec(11, static_cast<const TextNode<A>*>(n)->n, out);
        out.push_back(' ');
        platform::showsPrec(11, static_cast<const TextNode<A>*>(n)->t, out);
        break;
      case NodeKind::STLine:
        out.append("STLine ");
        platform::showsPrec(11, static_cast<const LineNode<A>*>(n)->i, out);
        break;
      case NodeKind::STAnn:
        out.append("STAnn ");
        platform::showsPrec(11, annNode(n)->ann.force(), out);
        out.push_back(' ');
        if (paren) stack.push_back({nullptr, 0, ")"});
        stack.push_back({&annNode(n)->sub, 11, nullptr});
        continue;
      case NodeKind::STConcat: {
        out.append("STConcat [");
        if (paren) stack.push_back({nullptr, 0, ")"});
        stack.push_back({nullptr, 0, "]"});
        const auto& cs = concatNode(n)->children;
        for (std::size_t i = cs.size(); i-- > 0;) {
          stack.push_back({&cs[i], 0, nullptr});
          if (i > 0) stack.push_back({nullptr, 0, ","});
        }
        continue;
      }
      default:
        break;
    }
    if (paren) out.push_back(')');
  }
}
}  // namespace tdetail

// ---- Tokens and the stream parser -------------------------------------------------------------

struct TokEmpty {
  bool operator==(const TokEmpty&) const = default;
};
struct TokChar {
  char32_t character;
  bool operator==(const TokChar&) const = default;
};
struct TokText {
  std::int64_t length;
  platform::Text text;
  bool operator==(const TokText&) const = default;
};
struct TokLine {
  std::int64_t indentation;
  bool operator==(const TokLine&) const = default;
};
template <class A>
struct TokAnnPush {
  A annotation;
};
struct TokAnnPop {
  bool operator==(const TokAnnPop&) const = default;
};

// One token per stream instruction: TokEmpty, TokChar, TokText, TokLine, TokAnnPush, TokAnnPop
// (index() is the constructor's position).
template <class A>
struct SimpleDocTok : std::variant<TokEmpty, TokChar, TokText, TokLine, TokAnnPush<A>, TokAnnPop> {
  using Base = std::variant<TokEmpty, TokChar, TokText, TokLine, TokAnnPush<A>, TokAnnPop>;
  using Base::Base;
  const Base& base() const noexcept { return *this; }
};

namespace tdetail {
template <class A, class C>
platform::Ordering compareTok(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y, C&& annCmp) {
  if (x.index() != y.index()) return compareScalar(x.index(), y.index());
  switch (x.index()) {
    case 1:
      return compareScalar(std::get<1>(x.base()).character, std::get<1>(y.base()).character);
    case 2: {
      const TokText& a = std::get<2>(x.base());
      const TokText& b = std::get<2>(y.base());
      if (auto o = compareScalar(a.length, b.length); o != platform::Ordering::EQ) return o;
      return compareScalar(a.text, b.text);
    }
    case 3:
      return compareScalar(std::get<3>(x.base()).indentation, std::get<3>(y.base()).indentation);
    case 4:
      return annCmp(std::get<4>(x.base()).annotation, std::get<4>(y.base()).annotation);
    default:
      return platform::Ordering::EQ;
  }
}
}  // namespace tdetail

template <class A>
  requires std::equality_comparable<A>
bool operator==(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y) {
  return tdetail::compareTok(x, y, [](const A& a, const A& b) {
           return a == b ? platform::Ordering::EQ : platform::Ordering::LT;
         }) == platform::Ordering::EQ;
}
template <class A>
  requires requires(const A& a) {
    { a < a } -> std::convertible_to<bool>;
    { a == a } -> std::convertible_to<bool>;
  }
platform::Ordering compare(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y) {
  return tdetail::compareTok(x, y, [](const A& a, const A& b) { return tdetail::compareAnn(a, b); });
}
template <class A>
bool operator<(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y) requires requires { compare(x, y); }
{
  return compare(x, y) == platform::Ordering::LT;
}
template <class A>
bool operator<=(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y) requires requires { compare(x, y); }
{
  return compare(x, y) != platform::Ordering::GT;
}
template <class A>
bool operator>(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y) requires requires { compare(x, y); }
{
  return compare(x, y) == platform::Ordering::GT;
}
template <class A>
bool operator>=(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y) requires requires { compare(x, y); }
{
  return compare(x, y) != platform::Ordering::LT;
}
template <class A>
const SimpleDocTok<A>& max(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y) requires requires { compare(x, y); }
{
  return x > y ? x : y;
}
template <class A>
const SimpleDocTok<A>& min(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y) requires requires { compare(x, y); }
{
  return x > y ? y : x;
}

// UniqueParser<S, V>: a parser over a state S yielding a V. Its one field, runParser, maps a
// state to the value and the remaining state, or to nothing (failure, without a message).
template <class S, class V>
struct UniqueParser {
  using State = S;
  using Value = V;
  using Result = std::optional<std::pair<V, S>>;

  std::function<Result(const S&)> runParser;

  // Success with x, consuming nothing.
  static UniqueParser pure(V x) {
    return UniqueParser{[x = std::move(x)](const S& s) -> Result { return std::pair<V, S>(x, s); }};
  }
  // Always fails.
  static UniqueParser empty() {
    return UniqueParser{[](const S&) -> Result { return std::nullopt; }};
  }
  // Always fails; the message is dropped.
  static UniqueParser fail(std::string_view) { return empty(); }
};

template <class S, class V>
const std::function<typename UniqueParser<S, V>::Result(const S&)>& runParser(const UniqueParser<S, V>& p) {
  return p.runParser;
}

template <class G, class S, class V, class W = std::decay_t<std::invoke_result_t<const G&, const V&>>>
UniqueParser<S, W> fmap(G g, UniqueParser<S, V> p) {
  return UniqueParser<S, W>{[g = std::move(g), p = std::move(p)](const S& s) -> typename UniqueParser<S, W>::Result {
    auto r = p.runParser(s);
    if (!r) return std::nullopt;
    return std::pair<W, S>(platform::invoke(g, r->first), std::move(r->second));
  }};
}
// `<$`.
template <class X, class S, class V>
UniqueParser<S, X> replaceAll(X x, UniqueParser<S, V> p) {
  return fmap([x = std::move(x)](const V&) { return x; }, std::move(p));
}
template <class G, class S, class V1, class V2,
          class W = std::decay_t<std::invoke_result_t<const G&, const V1&, const V2&>>>
UniqueParser<S, W> liftA2(G g, UniqueParser<S, V1> p, UniqueParser<S, V2> q) {
  return UniqueParser<S, W>{
      [g = std::move(g), p = std::move(p), q = std::move(q)](const S& s) -> typename UniqueParser<S, W>::Result {
        auto a = p.runParser(s);
        if (!a) return std::nullopt;
        auto b = q.runParser(a->second);
        if (!b) return std::nullopt;
        return std::pair<W, S>(platform::invoke(g, a->first, b->first), std::move(b->second));
      }};
}
// `<*>`.
template <class S, class F, class V>
auto ap(UniqueParser<S, F> pf, UniqueParser<S, V> px) {
  return liftA2([](const F& f, const V& v) { return platform::invoke(f, v); }, std::move(pf), std::move(px));
}
// `*>`.
template <class S, class V1, class V2>
UniqueParser<S, V2> apRight(UniqueParser<S, V1> p, UniqueParser<S, V2> q) {
  return UniqueParser<S, V2>{[p = std::move(p), q = std::move(q)](const S& s) -> typename UniqueParser<S, V2>::Result {
    auto a = p.runParser(s);
    if (!a) return std::nullopt;
    return q.runParser(a->second);
  }};
}
// `<*`.
template <class S, class V1, class V2>
UniqueParser<S, V1> apLeft(UniqueParser<S, V1> p, UniqueParser<S, V2> q) {
  return liftA2([](const V1& a, const V2&) { return a; }, std::move(p), std::move(q));
}
// `>>=`.
template <class S, class V, class K, class P = std::decay_t<std::invoke_result_t<const K&, const V&>>>
P bind(UniqueParser<S, V> p, K k) {
  return P{[p = std::move(p), k = std::move(k)](const S& s) -> typename P::Result {
    auto a = p.runParser(s);
    if (!a) return std::nullopt;
    return platform::invoke(k, a->first).runParser(a->second);
  }};
}
// `>>`.
template <class S, class V1, class V2>
UniqueParser<S, V2> then(UniqueParser<S, V1> p, UniqueParser<S, V2> q) {
  return apRight(std::move(p), std::move(q));
}
// `<|>`: q on the same state when p fails; a success of p is never revisited.
template <class S, class V>
UniqueParser<S, V> alt(UniqueParser<S, V> p, UniqueParser<S, V> q) {
  return UniqueParser<S, V>{[p = std::move(p), q = std::move(q)](const S& s) -> typename UniqueParser<S, V>::Result {
    if (auto a = p.runParser(s)) return a;
    return q.runParser(s);
  }};
}
template <class S, class V>
UniqueParser<S, V> operator|(UniqueParser<S, V> p, UniqueParser<S, V> q) {
  return alt(std::move(p), std::move(q));
}
// p repeated until it fails (in a loop); never fails. p must consume input when it succeeds.
template <class S, class V>
UniqueParser<S, std::vector<V>> many(UniqueParser<S, V> p) {
  return UniqueParser<S, std::vector<V>>{[p = std::move(p)](const S& s) -> typename UniqueParser<S, std::vector<V>>::Result {
    std::vector<V> out;
    S cur = s;
    while (auto r = p.runParser(cur)) {
      out.push_back(std::move(r->first));
      cur = std::move(r->second);
    }
    return std::pair<std::vector<V>, S>(std::move(out), std::move(cur));
  }};
}
// One or more: fails when p fails at once.
template <class S, class V>
UniqueParser<S, std::vector<V>> some(UniqueParser<S, V> p) {
  auto rest = many(p);
  return UniqueParser<S, std::vector<V>>{
      [p = std::move(p), rest = std::move(rest)](const S& s) -> typename UniqueParser<S, std::vector<V>>::Result {
        auto first = p.runParser(s);
        if (!first) return std::nullopt;
        auto r = rest.runParser(first->second);
        r->first.insert(r->first.begin(), std::move(first->first));
        return r;
      }};
}

namespace tdetail {
using Raw = internal::sdetail::Raw;
using internal::sdetail::StreamAccess;

template <class A>
platform::Lazy<A> annotationFrom(const internal::detail::NodeRef& ref) {
  const auto* n = static_cast<const internal::detail::AnnotatedNode<A>*>(ref.get());
  if (n->annotationEvaluated()) return platform::Lazy<A>(n->annotation());
  return platform::Lazy<A>::defer([ref]() -> A { return internal::sdetail::annotationOf<A>(ref); });
}

// The trees of one nesting level, with an explicit stack of the open annotations: the result
// of the tree-list parser (an element parser repeated, an annotation's element parsing the
// level inside it and then requiring the end instruction), computed without recursion.
// Returns the top level's trees and the stream where it stopped: at SEmpty, at an end
// instruction without an open annotation, or at the outermost start instruction that is
// never closed. SFail raises panicUncaughtFail when it is reached.
template <class A>
std::pair<std::vector<SimpleDocTree<A>>, Raw> parseLevel(Raw s) {
  struct Open {
    Raw at;  // the stream at the start instruction
    platform::Lazy<A> ann;
    std::vector<SimpleDocTree<A>> trees;
  };
  std::vector<SimpleDocTree<A>> top;
  std::vector<Open> open;
  auto level = [&]() -> std::vector<SimpleDocTree<A>>& { return open.empty() ? top : open.back().trees; };
  for (;;) {
    if (s.empty()) break;
    const internal::sdetail::Elem& e = s.head();
    switch (e.kind) {
      case SimpleDocStreamKind::SFail:
        panic::panicUncaughtFail();
      case SimpleDocStreamKind::SEmpty:
        break;
      case SimpleDocStreamKind::SChar:
        level().push_back(SimpleDocTree<A>::STChar(e.c));
        s = s.tail();
        continue;
      case SimpleDocStreamKind::SText:
        level().push_back(SimpleDocTree<A>::STText(e.n, e.t));
        s = s.tail();
        continue;
      case SimpleDocStreamKind::SLine:
        level().push_back(SimpleDocTree<A>::STLine(e.n));
        s = s.tail();
        continue;
      case SimpleDocStreamKind::SAnnPush: {
        platform::Lazy<A> a = annotationFrom<A>(e.ann);
        Raw rest = s.tail();
        open.push_back(Open{std::move(s), std::move(a), {}});
        s = std::move(rest);
        continue;
      }
      case SimpleDocStreamKind::SAnnPop: {
        if (open.empty()) return {std::move(top), std::move(s)};
        Open o = std::move(open.back());
        open.pop_back();
        std::size_t count = o.trees.size();
        SimpleDocTree<A> content = count == 0   ? SimpleDocTree<A>()
                                   : count == 1 ? std::move(o.trees.front())
                                                : SimpleDocTree<A>::STConcat(std::move(o.trees));
        level().push_back(SimpleDocTree<A>::STAnnDeferred(std::move(o.ann), std::move(content)));
        s = s.tail();
        continue;
      }
    }
    break;
  }
  // The end of the stream: an open annotation's element fails, and with it every enclosing
  // one, so the top level stops in front of the outermost open start instruction.
  if (!open.empty()) {
    Raw at = std::move(open.front().at);
    open.clear();
    return {std::move(top), std::move(at)};
  }
  return {std::move(top), std::move(s)};
}
}  // namespace tdetail

// The empty list gives STEmpty, one tree itself, more an STConcat of them.
template <class A>
SimpleDocTree<A> wrapTrees(std::vector<SimpleDocTree<A>> trees) {
  if (trees.empty()) return SimpleDocTree<A>();
  if (trees.size() == 1) return std::move(trees.front());
  return SimpleDocTree<A>::STConcat(std::move(trees));
}

// Takes one instruction from the front of the stream as a token; fails at SEmpty; raises
// panicUncaughtFail at SFail.
template <class A>
UniqueParser<SimpleDocStream<A>, SimpleDocTok<A>> readToken() {
  using P = UniqueParser<SimpleDocStream<A>, SimpleDocTok<A>>;
  return P{[](const SimpleDocStream<A>& st) -> typename P::Result {
    const tdetail::Raw& s = tdetail::StreamAccess::raw(st);
    if (s.empty()) return std::nullopt;
    const internal::sdetail::Elem& e = s.head();
    auto rest = [&] { return tdetail::StreamAccess::wrap<A>(s.tail()); };
    switch (e.kind) {
      case SimpleDocStreamKind::SFail:
        panic::panicUncaughtFail();
      case SimpleDocStreamKind::SEmpty:
        return std::nullopt;
      case SimpleDocStreamKind::SChar:
        return std::pair{SimpleDocTok<A>(TokChar{e.c}), rest()};
      case SimpleDocStreamKind::SText:
        return std::pair{SimpleDocTok<A>(TokText{e.n, e.t}), rest()};
      case SimpleDocStreamKind::SLine:
        return std::pair{SimpleDocTok<A>(TokLine{e.n}), rest()};
      case SimpleDocStreamKind::SAnnPush:
        return std::pair{SimpleDocTok<A>(TokAnnPush<A>{internal::sdetail::annotationOf<A>(e.ann)}), rest()};
      case SimpleDocStreamKind::SAnnPop:
        return std::pair{SimpleDocTok<A>(TokAnnPop{}), rest()};
    }
    return std::nullopt;
  }};
}

// The trees of the stream's first nesting level, stopping in front of the end instruction that
// closes the level, at the end of the stream, or in front of a start instruction that is never
// closed. Never fails.
template <class A>
UniqueParser<SimpleDocStream<A>, std::vector<SimpleDocTree<A>>> treeListParser() {
  using P = UniqueParser<SimpleDocStream<A>, std::vector<SimpleDocTree<A>>>;
  return P{[](const SimpleDocStream<A>& st) -> typename P::Result {
    auto [trees, rest] = tdetail::parseLevel<A>(tdetail::StreamAccess::raw(st));
    return std::pair{std::move(trees), tdetail::StreamAccess::wrap<A>(std::move(rest))};
  }};
}

// The tree form of a stream: every start instruction and its end become one STAnn node.
// panicUncaughtFail at an SFail that the conversion reads; panicInputNotFullyConsumed for an
// end instruction without an open annotation or a start instruction never closed.
template <class A>
SimpleDocTree<A> treeForm(const SimpleDocStream<A>& s) {
  auto [trees, rest] = tdetail::parseLevel<A>(tdetail::StreamAccess::raw(s));
  if (!rest.empty()) panic::panicInputNotFullyConsumed();
  return wrapTrees(std::move(trees));
}

}  // namespace scrivana::render::util::simpledoctree

// ---- Class instances --------------------------------------------------------------------------

namespace platform {

template <class A>
  requires Show<A>
struct ShowInstance<scrivana::render::util::simpledoctree::SimpleDocTree<A>> {
  static void showsPrec(int d, const scrivana::render::util::simpledoctree::SimpleDocTree<A>& t, std::string& out) {
    scrivana::render::util::simpledoctree::tdetail::showTree(d, t, out);
  }
};

template <class A>
  requires Show<A>
struct ShowInstance<scrivana::render::util::simpledoctree::SimpleDocTok<A>> {
  static void showsPrec(int d, const scrivana::render::util::simpledoctree::SimpleDocTok<A>& t, std::string& out) {
    namespace sd = scrivana::render::util::simpledoctree;
    const auto& v = t.base();
    switch (v.index()) {
      case 0:
        out.append("TokEmpty");
        return;
      case 5:
        out.append("TokAnnPop");
        return;
      default:
        break;
    }
    if (d >= 11) out.push_back('(');
    switch (v.index()) {
      case 1:
        out.append("TokChar ");
        platform::showsPrec(11, std::get<1>(v).character, out);
        break;
      case 2:
        out.append("TokText ");
        platform::showsPrec(11, std::get<2>(v).length, out);
        out.push_back(' ');
        platform::showsPrec(11, std::get<2>(v).text, out);
        break;
      case 3:
        out.append("TokLine ");
        platform::showsPrec(11, std::get<3>(v).indentation, out);
        break;
      case 4:
        out.append("TokAnnPush ");
        platform::showsPrec(11, std::get<sd::TokAnnPush<A>>(v).annotation, out);
        break;
      default:
        break;
    }
    if (d >= 11) out.push_back(')');
  }
};

template <>
struct FunctorInstance<scrivana::render::util::simpledoctree::SimpleDocTreeBrand> {
  template <class G, class A>
  static auto fmap(G&& g, const scrivana::render::util::simpledoctree::SimpleDocTree<A>& t) {
    return scrivana::render::util::simpledoctree::reAnnotateST(std::forward<G>(g), t);
  }
  template <class B, class A>
  static auto replaceAll(B&& b, const scrivana::render::util::simpledoctree::SimpleDocTree<A>& t) {
    return scrivana::render::util::simpledoctree::replaceAll(std::forward<B>(b), t);
  }
};

// Over the annotations in document order.
template <>
struct FoldableInstance<scrivana::render::util::simpledoctree::SimpleDocTreeBrand> {
  template <class A>
  using Tree = scrivana::render::util::simpledoctree::SimpleDocTree<A>;
  template <class A>
  using AnnNode = scrivana::render::util::simpledoctree::tdetail::AnnNode<A>;

  template <class A>
  static std::vector<A> toList(const Tree<A>& t) {
    std::vector<A> out;
    scrivana::render::util::simpledoctree::tdetail::forEachAnn(t, [&](const AnnNode<A>* n) {
      out.push_back(n->ann.force());
      return true;
    });
    return out;
  }
  // The annotations in document order as a lazy list: the walk goes as far as the list is read.
  template <class A>
  static LazyList<A> annotations(const Tree<A>& t) {
    struct Walk {
      Tree<A> root;  // keeps the nodes the stack points into
      std::vector<const Tree<A>*> stack;
    };
    auto w = std::make_shared<Walk>();
    w->root = t;
    w->stack.push_back(&w->root);
    return LazyList<A>::generate([w]() -> std::optional<A> {
      std::optional<A> found;
      scrivana::render::util::simpledoctree::tdetail::walkAnn(w->stack, [&](const AnnNode<A>* n) {
        found.emplace(n->ann.force());
        return false;
      });
      return found;
    });
  }
  // foldr with a lazy accumulator: the annotations are reached only as far as f forces the rest.
  template <class F, class B, class A>
  static Lazy<B> foldrLazy(std::shared_ptr<const F> f, Lazy<B> z, const Tree<A>& t) {
    return FoldableInstance<LazyListBrand>::foldrLazy(std::move(f), std::move(z), annotations(t));
  }
  template <class F, class B, class A>
  static B foldr(F&& f, B z, const Tree<A>& t) {
    std::vector<A> xs = toList(t);
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) z = platform::invoke(f, *it, std::move(z));
    return z;
  }
  template <class F, class B, class A>
  static B foldl(F&& f, B z, const Tree<A>& t) {
    scrivana::render::util::simpledoctree::tdetail::forEachAnn(t, [&](const AnnNode<A>* n) {
      z = platform::invoke(f, std::move(z), n->ann.force());
      return true;
    });
    return z;
  }
  // The first of the largest annotations (the running maximum is kept while it is >= the next).
  template <class A>
  static A maximum(const Tree<A>& t) {
    std::optional<A> m;
    scrivana::render::util::simpledoctree::tdetail::forEachAnn(t, [&](const AnnNode<A>* n) {
      const A& a = n->ann.force();
      if (!m || !(*m >= a)) m.emplace(a);
      return true;
    });
    if (!m) fatal("maximum: empty structure");
    return std::move(*m);
  }
  // Stops at the first annotation, without computing it.
  template <class A>
  static bool null(const Tree<A>& t) {
    bool found = false;
    scrivana::render::util::simpledoctree::tdetail::forEachAnn(t, [&](const AnnNode<A>*) {
      found = true;
      return false;
    });
    return !found;
  }
  // Counts the STAnn nodes without computing their annotations.
  template <class A>
  static std::size_t length(const Tree<A>& t) {
    std::size_t k = 0;
    scrivana::render::util::simpledoctree::tdetail::forEachAnn(t, [&](const AnnNode<A>*) {
      ++k;
      return true;
    });
    return k;
  }
  template <class P, class A>
  static bool any(P&& p, const Tree<A>& t) {
    bool found = false;
    scrivana::render::util::simpledoctree::tdetail::forEachAnn(t, [&](const AnnNode<A>* n) {
      found = static_cast<bool>(platform::invoke(p, n->ann.force()));
      return !found;
    });
    return found;
  }
  template <class P, class A>
  static bool all(P&& p, const Tree<A>& t) {
    bool ok = true;
    scrivana::render::util::simpledoctree::tdetail::forEachAnn(t, [&](const AnnNode<A>* n) {
      ok = static_cast<bool>(platform::invoke(p, n->ann.force()));
      return ok;
    });
    return ok;
  }
};

// g is called on the annotations in document order and the effects are combined in that
// order; once they have come to a failure that absorbs every later effect (nullopt, a Left),
// g is called on no later annotation. The tree is then rebuilt with the new annotations.
template <>
struct TraversableInstance<scrivana::render::util::simpledoctree::SimpleDocTreeBrand> {
  template <class G, class A>
  static auto traverse(G&& g, const scrivana::render::util::simpledoctree::SimpleDocTree<A>& t) {
    namespace sd = scrivana::render::util::simpledoctree;
    using FB = std::decay_t<std::invoke_result_t<G&, const A&>>;
    using Br = Brand1<FB>;
    using B = ElementType<FB>;
    using FT = Apply<Br, sd::SimpleDocTree<B>>;
    platform::detail::EffectList<Br, B> acc;
    sd::tdetail::forEachAnn(t, [&](const sd::tdetail::AnnNode<A>* n) {
      if (acc.stopped()) return false;
      acc.push(FB(platform::invoke(g, n->ann.force())));
      return true;
    });
    return FT(platform::fmap([t](const std::vector<B>& bs) { return sd::tdetail::withAnnotations(t, bs); },
                             std::move(acc).finish()));
  }
};

// A nested two-way sum over the six constructors: (STEmpty | (STChar | STText)) |
// (STLine | (STAnn | STConcat)).
template <class A>
struct Generic<scrivana::render::util::simpledoctree::SimpleDocTree<A>> {
  using Tree = scrivana::render::util::simpledoctree::SimpleDocTree<A>;
  template <class F>
  using Field = generic::S1<generic::SelMeta<>, generic::K1<F>>;
  using CEmpty = generic::C1<generic::ConMeta<"STEmpty">, generic::U1>;
  using CChar = generic::C1<generic::ConMeta<"STChar">, Field<char32_t>>;
  using CText = generic::C1<generic::ConMeta<"STText">, generic::Product<Field<std::int64_t>, Field<Text>>>;
  using CLine = generic::C1<generic::ConMeta<"STLine">, Field<std::int64_t>>;
  using CAnn = generic::C1<generic::ConMeta<"STAnn">, generic::Product<Field<A>, Field<Tree>>>;
  using CConcat = generic::C1<generic::ConMeta<"STConcat">, Field<std::vector<Tree>>>;
  using Left = generic::Sum<CEmpty, generic::Sum<CChar, CText>>;
  using Right = generic::Sum<CLine, generic::Sum<CAnn, CConcat>>;
  using Rep = generic::D1<generic::DataMeta<"SimpleDocTree", "Scrivana.Render.Util.SimpleDocTree", "scrivana">,
                          generic::Sum<Left, Right>>;
  using Top = generic::Sum<Left, Right>;

  static Rep from(const Tree& t) {
    using K = scrivana::render::util::simpledoctree::SimpleDocTreeKind;
    switch (t.kind()) {
      case K::STEmpty:
        return Rep{Top::left(Left::left(CEmpty{}))};
      case K::STChar:
        return Rep{Top::left(Left::right(generic::Sum<CChar, CText>::left(CChar{{{t.charValue()}}})))};
      case K::STText:
        return Rep{Top::left(Left::right(
            generic::Sum<CChar, CText>::right(CText{{{{t.textLength()}}, {{t.text()}}}})))};
      case K::STLine:
        return Rep{Top::right(Right::left(CLine{{{t.indentation()}}}))};
      case K::STAnn:
        return Rep{Top::right(Right::right(
            generic::Sum<CAnn, CConcat>::left(CAnn{{{{t.annotation()}}, {{t.subtree()}}}})))};
      case K::STConcat:
        break;
    }
    return Rep{Top::right(Right::right(generic::Sum<CAnn, CConcat>::right(CConcat{{{t.children()}}})))};
  }
  static Tree to(Rep r) {
    Top& top = r.unM1;
    if (top.isLeft()) {
      Left& l = std::get<0>(top.value);
      if (l.isLeft()) return Tree();
      auto& cc = std::get<1>(l.value);
      if (cc.isLeft()) return Tree::STChar(std::get<0>(cc.value).unM1.unM1.unK1);
      CText& c = std::get<1>(cc.value);
      return Tree::STText(c.unM1.first.unM1.unK1, std::move(c.unM1.second.unM1.unK1));
    }
    Right& rt = std::get<1>(top.value);
    if (rt.isLeft()) return Tree::STLine(std::get<0>(rt.value).unM1.unM1.unK1);
    auto& ac = std::get<1>(rt.value);
    if (ac.isLeft()) {
      CAnn& c = std::get<0>(ac.value);
      return Tree::STAnn(std::move(c.unM1.first.unM1.unK1), std::move(c.unM1.second.unM1.unK1));
    }
    return Tree::STConcat(std::move(std::get<1>(ac.value).unM1.unM1.unK1));
  }
};

}  // namespace platform
