#pragma once
// Scrivana.Internal, layout half: the laid-out stream SimpleDocStream, the layouts that
// produce it (layoutPretty, layoutSmart, layoutWadlerLeijen, layoutCompact), the document pass
// fuse, the stream passes, renderShowS and textSpaces, and the text forms of documents and
// streams.
//
// A stream is a persistent, memoised lazy list of elements (platform::LazyList): an element is
// laid out the first time a consumer reaches it, at most once, and is shared by every holder
// of the stream. Like documents, streams are annotation-free underneath: an SAnnPush element
// refers to an Annotated node that holds its annotation, and SimpleDocStream<A> is a typed
// handle. SimpleDocStream<> (no annotations) converts to SimpleDocStream<A> for every A.
#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Show.hpp"
#include "Platform/Text.hpp"
#include "Scrivana/Internal.hpp"

namespace scrivana::internal {

// ---- Page width order -------------------------------------------------------------------------

// AvailablePerLine before Unbounded; two AvailablePerLine by line length, then fraction (an
// unordered fraction compares GT both ways).
platform::Ordering compare(const PageWidth& a, const PageWidth& b) noexcept;
bool operator<(const PageWidth& a, const PageWidth& b) noexcept;
inline bool operator>(const PageWidth& a, const PageWidth& b) noexcept { return b < a; }
inline bool operator<=(const PageWidth& a, const PageWidth& b) noexcept { return !(b < a); }
inline bool operator>=(const PageWidth& a, const PageWidth& b) noexcept { return !(a < b); }
inline platform::Ordering compare(const LayoutOptions& a, const LayoutOptions& b) noexcept {
  return compare(a.layoutPageWidth, b.layoutPageWidth);
}
inline bool operator<(const LayoutOptions& a, const LayoutOptions& b) noexcept {
  return a.layoutPageWidth < b.layoutPageWidth;
}
inline bool operator>(const LayoutOptions& a, const LayoutOptions& b) noexcept { return b < a; }
inline bool operator<=(const LayoutOptions& a, const LayoutOptions& b) noexcept { return !(b < a); }
inline bool operator>=(const LayoutOptions& a, const LayoutOptions& b) noexcept { return !(a < b); }
// max(x, y) is y when x <= y, else x; min(x, y) is x when x <= y, else y.
inline PageWidth max(const PageWidth& x, const PageWidth& y) { return x <= y ? y : x; }
inline PageWidth min(const PageWidth& x, const PageWidth& y) { return x <= y ? x : y; }
inline LayoutOptions max(const LayoutOptions& x, const LayoutOptions& y) { return x <= y ? y : x; }
inline LayoutOptions min(const LayoutOptions& x, const LayoutOptions& y) { return x <= y ? x : y; }

// ---- The laid-out stream ----------------------------------------------------------------------

// The seven element kinds of a stream, in their fixed order.
enum class SimpleDocStreamKind : std::uint8_t { SFail, SEmpty, SChar, SText, SLine, SAnnPush, SAnnPop };
const char* simpleDocStreamKindName(SimpleDocStreamKind k) noexcept;

namespace sdetail {
// One element. SEmpty is the end of the list; SFail is an element followed by the end.
struct Elem {
  SimpleDocStreamKind kind;
  char32_t c = 0;        // SChar
  std::int64_t n = 0;    // SText: the length field; SLine: the indentation
  platform::Text t;      // SText
  detail::NodeRef ann;   // SAnnPush: an Annotated node holding the annotation
};
using Raw = platform::LazyList<Elem>;

Raw failStream();
// SChar / SText / SLine / SAnnPop elements in front of `rest`.
Raw cons(Elem e, Raw rest);
// The list f() returns, computed when first forced.
template <class F>
Raw deferRaw(F f) {
  return Raw::defer(std::move(f));
}
// The annotation an SAnnPush element refers to.
template <class A>
const A& annotationOf(const detail::NodeRef& ann) {
  return static_cast<const detail::AnnotatedNode<A>*>(ann.get())->annotation();
}
// An Annotated node over Empty that only carries an annotation for a stream element.
template <class A>
detail::NodeRef annValue(A a) {
  return detail::make<detail::AnnotatedValueNode<A>>(std::move(a), detail::NodeRef());
}
template <class A>
detail::NodeRef annLazy(platform::Lazy<A> a) {
  return detail::make<detail::AnnotatedLazyNode<A>>(std::move(a), detail::NodeRef());
}
[[noreturn]] void wrongStreamKind(const char* field, SimpleDocStreamKind k);

// One element as a producer hands it on: `t` and `ann` point into the document (or the
// stream cell) and stay valid until the producer is asked for the next element.
struct Out {
  SimpleDocStreamKind kind = SimpleDocStreamKind::SEmpty;
  char32_t c = 0;
  std::int64_t n = 0;
  const platform::Text* t = nullptr;
  const detail::Node* ann = nullptr;
};
// A strict producer of a layout's elements in stream order.
class Producer {
 public:
  virtual ~Producer() = default;
  // The next element; false at the end (SEmpty). Nothing follows an SFail.
  virtual bool next(Out& o) = 0;
};
// The producer behind the first, not yet computed cell of a laid-out stream. A consumer that
// holds the stream alone takes the producer and runs it directly (no cell per element);
// otherwise the cell computes a chunk of elements from it when first forced.
struct ProducerBox {
  std::atomic<bool> shared{false};  // the cells were handed out: the producer stays with them
  std::unique_ptr<Producer> p;
};
// The stream of a producer: cells made in chunks (1, 2, 4, ... up to 256 elements a chunk).
Raw chunkedStream(std::shared_ptr<ProducerBox> box);

// The elements of a stream for a consumer that reads it once to the end: the producer itself
// when the stream held it alone, else the cells, let go of as they are read.
class Source {
 public:
  Source(Raw raw, std::shared_ptr<ProducerBox> head);
  explicit Source(std::unique_ptr<Producer> p) noexcept : prod_(std::move(p)) {}
  Source(Source&&) noexcept = default;
  bool next(Out& o) {
    if (prod_) return prod_->next(o);
    return nextCell(o);
  }
  // Whether the elements come straight from the producer.
  bool direct() const noexcept { return prod_ != nullptr; }

 private:
  bool nextCell(Out& o);
  std::unique_ptr<Producer> prod_;
  std::optional<Raw::ConsumingRange> range_;
  Raw::ConsumingRange::iterator it_;
  bool started_ = false;
};

// Runs a source to its end into a sink with putChar(char32_t), putText(const Text&),
// putLine(std::int64_t), annPush(const detail::Node*) and annPop(). False at an SFail
// (everything before it has gone to the sink).
template <class Sink>
bool drain(Source& src, Sink& sink) {
  Out o;
  while (src.next(o)) {
    switch (o.kind) {
      case SimpleDocStreamKind::SFail:
        return false;
      case SimpleDocStreamKind::SEmpty:
        return true;
      case SimpleDocStreamKind::SChar:
        sink.putChar(o.c);
        break;
      case SimpleDocStreamKind::SText:
        sink.putText(*o.t);
        break;
      case SimpleDocStreamKind::SLine:
        sink.putLine(o.n);
        break;
      case SimpleDocStreamKind::SAnnPush:
        sink.annPush(o.ann);
        break;
      case SimpleDocStreamKind::SAnnPop:
        sink.annPop();
        break;
    }
  }
  return true;
}
// The annotation of an SAnnPush element's node.
template <class A>
const A& annotationOfNode(const detail::Node* ann) {
  return static_cast<const detail::AnnotatedNode<A>*>(ann)->annotation();
}
}  // namespace sdetail

template <class A = platform::Void>
class SimpleDocStream;

namespace sdetail {
struct StreamAccess {
  // The cells (once handed out, the producer stays with them).
  template <class A>
  static const Raw& raw(const SimpleDocStream<A>& s) noexcept {
    if (s.head_) s.head_->shared.store(true, std::memory_order_relaxed);
    return s.raw_;
  }
  template <class A>
  static Raw&& raw(SimpleDocStream<A>&& s) noexcept {
    if (s.head_) s.head_->shared.store(true, std::memory_order_relaxed);
    s.head_.reset();
    return std::move(s.raw_);
  }
  template <class A>
  static SimpleDocStream<A> wrap(Raw r) noexcept {
    return SimpleDocStream<A>(std::move(r));
  }
  // A stream whose first cell is the pending chunk of `box`.
  template <class A>
  static SimpleDocStream<A> wrap(std::shared_ptr<ProducerBox> box) {
    Raw r = chunkedStream(box);
    SimpleDocStream<A> s(std::move(r));
    s.head_ = std::move(box);
    return s;
  }
  // The elements for a consumer that reads the whole stream once.
  template <class A>
  static Source source(SimpleDocStream<A>&& s) {
    return Source(std::move(s.raw_), std::move(s.head_));
  }
};
template <class T>
struct IsStream : std::false_type {};
template <class A>
struct IsStream<SimpleDocStream<A>> : std::true_type {};
}  // namespace sdetail

// SimpleDocStream<A>: the laid-out instruction stream, produced while it is consumed.
//
// Constructors (factories, in the element order): SFail(), SEmpty(), SChar(c, rest),
// SText(length, text, rest), SLine(indentation, rest), SAnnPush(annotation, rest),
// SAnnPop(rest). A rest is a stream or a function returning one, called when the rest is
// first examined. Inspection (`kind()`, the fields, `rest()`) computes the element first; a
// field accessor of another kind throws FatalError.
template <class A>
class SimpleDocStream {
 public:
  using Annotation = A;

  // SEmpty.
  SimpleDocStream() noexcept = default;
  SimpleDocStream(const SimpleDocStream&) noexcept = default;
  SimpleDocStream(SimpleDocStream&&) noexcept = default;
  SimpleDocStream& operator=(const SimpleDocStream&) noexcept = default;
  SimpleDocStream& operator=(SimpleDocStream&&) noexcept = default;
  // An annotation-free stream at this annotation type.
  SimpleDocStream(const SimpleDocStream<platform::Void>& s) noexcept  // NOLINT: implicit by design
    requires(!std::is_same_v<A, platform::Void>)
      : raw_(s.raw_), head_(s.head_) {}
  SimpleDocStream(SimpleDocStream<platform::Void>&& s) noexcept  // NOLINT: implicit by design
    requires(!std::is_same_v<A, platform::Void>)
      : raw_(std::move(s.raw_)), head_(std::move(s.head_)) {}

  static SimpleDocStream SFail() { return SimpleDocStream(sdetail::failStream()); }
  static SimpleDocStream SEmpty() noexcept { return SimpleDocStream(); }
  template <class R>
  static SimpleDocStream SChar(char32_t c, R&& rest) {
    return element(sdetail::Elem{SimpleDocStreamKind::SChar, c, 0, {}, {}}, std::forward<R>(rest));
  }
  template <class R>
  static SimpleDocStream SText(std::int64_t length, platform::Text text, R&& rest) {
    return element(sdetail::Elem{SimpleDocStreamKind::SText, 0, length, std::move(text), {}}, std::forward<R>(rest));
  }
  template <class R>
  static SimpleDocStream SLine(std::int64_t indentation, R&& rest) {
    return element(sdetail::Elem{SimpleDocStreamKind::SLine, 0, indentation, {}, {}}, std::forward<R>(rest));
  }
  template <class R>
  static SimpleDocStream SAnnPush(A annotation, R&& rest) requires(!std::is_same_v<A, platform::Void>)
  {
    return element(sdetail::Elem{SimpleDocStreamKind::SAnnPush, 0, 0, {}, sdetail::annValue<A>(std::move(annotation))},
                   std::forward<R>(rest));
  }
  // An SAnnPush whose annotation is computed when first read.
  template <class R>
  static SimpleDocStream SAnnPushDeferred(platform::Lazy<A> annotation, R&& rest)
    requires(!std::is_same_v<A, platform::Void>)
  {
    return element(sdetail::Elem{SimpleDocStreamKind::SAnnPush, 0, 0, {}, sdetail::annLazy<A>(std::move(annotation))},
                   std::forward<R>(rest));
  }
  template <class R>
  static SimpleDocStream SAnnPop(R&& rest) {
    return element(sdetail::Elem{SimpleDocStreamKind::SAnnPop, 0, 0, {}, {}}, std::forward<R>(rest));
  }

  SimpleDocStreamKind kind() const { return raw_.empty() ? SimpleDocStreamKind::SEmpty : raw_.head().kind; }
  char32_t charValue() const { return as(SimpleDocStreamKind::SChar, "charValue").c; }
  std::int64_t textLength() const { return as(SimpleDocStreamKind::SText, "textLength").n; }
  const platform::Text& text() const { return as(SimpleDocStreamKind::SText, "text").t; }
  std::int64_t indentation() const { return as(SimpleDocStreamKind::SLine, "indentation").n; }
  const A& annotation() const requires(!std::is_same_v<A, platform::Void>)
  {
    return sdetail::annotationOf<A>(as(SimpleDocStreamKind::SAnnPush, "annotation").ann);
  }
  // Whether the annotation of this SAnnPush element has been computed.
  bool annotationEvaluated() const requires(!std::is_same_v<A, platform::Void>)
  {
    const auto* n = static_cast<const detail::AnnotatedNode<A>*>(as(SimpleDocStreamKind::SAnnPush, "annotation").ann.get());
    return n->annotationEvaluated();
  }
  // The stream after this element (SChar, SText, SLine, SAnnPush, SAnnPop).
  SimpleDocStream rest() const {
    if (raw_.empty()) sdetail::wrongStreamKind("rest", SimpleDocStreamKind::SEmpty);
    const sdetail::Elem& e = raw_.head();
    if (e.kind == SimpleDocStreamKind::SFail) sdetail::wrongStreamKind("rest", e.kind);
    return SimpleDocStream(raw_.tail());
  }
  // Whether the first element has been computed.
  bool isEvaluated() const noexcept { return raw_.isEvaluated(); }

 private:
  friend struct sdetail::StreamAccess;
  template <class B>
  friend class SimpleDocStream;
  explicit SimpleDocStream(sdetail::Raw r) noexcept : raw_(std::move(r)) {}

  template <class R>
  static SimpleDocStream element(sdetail::Elem e, R&& rest) {
    using Rd = std::remove_cvref_t<R>;
    if constexpr (sdetail::IsStream<Rd>::value) {
      return SimpleDocStream(sdetail::cons(std::move(e), sdetail::StreamAccess::raw(SimpleDocStream(rest))));
    } else {
      static_assert(std::is_invocable_v<Rd&>, "a rest is a stream or a function returning one");
      return SimpleDocStream(sdetail::cons(std::move(e), sdetail::deferRaw([f = Rd(std::forward<R>(rest))]() mutable {
        return sdetail::StreamAccess::raw(SimpleDocStream(platform::invoke(f)));
      })));
    }
  }
  const sdetail::Elem& as(SimpleDocStreamKind k, const char* field) const {
    SimpleDocStreamKind got = kind();
    if (got != k) sdetail::wrongStreamKind(field, got);
    return raw_.head();
  }

  sdetail::Raw raw_;
  // The producer of raw_'s first cell while that cell is pending (layouts only).
  std::shared_ptr<sdetail::ProducerBox> head_;
};

// ---- Fitting predicates and layouts -----------------------------------------------------------

// The indentation of the second alternative's first line break, computed on demand: present
// when that alternative begins (after annotation starts and ends) with a line break.
using InitialIndentation = platform::Lazy<std::optional<std::int64_t>>;

// FittingPredicate: decides at a Union whether the first alternative is taken. Called with the
// current line's indentation, the current column, the initial indentation of the second
// alternative, and the first alternative laid out from here to the end of the document.
template <class A>
class FittingPredicate {
 public:
  using Function = std::function<bool(std::int64_t lineIndentation, std::int64_t column,
                                      const InitialIndentation& secondIndentation, const SimpleDocStream<A>& first)>;
  explicit FittingPredicate(Function f) : f_(std::move(f)) {}
  bool operator()(std::int64_t lineIndentation, std::int64_t column, const InitialIndentation& secondIndentation,
                  const SimpleDocStream<A>& first) const {
    return f_(lineIndentation, column, secondIndentation, first);
  }

 private:
  Function f_;
};

// The three kinds of work-list entry, in their fixed order.
enum class LayoutPipelineKind : std::uint8_t { Nil, Cons, UndoAnn };

// LayoutPipeline<A>: the work list of the best-fit engine as a value, a persistent list whose
// tails are shared: Nil (nothing left), Cons(indentation, document, rest) (lay out the
// document at that nesting level, then the rest) and UndoAnn(rest) (close the innermost
// annotation, then the rest). The engine keeps its own, faster form of the same list; this
// type describes it for callers. A long pipeline is freed in a loop.
template <class A = platform::Void>
class LayoutPipeline {
 public:
  using Annotation = A;

  // Nil.
  LayoutPipeline() noexcept = default;
  LayoutPipeline(const LayoutPipeline&) noexcept = default;
  LayoutPipeline(LayoutPipeline&&) noexcept = default;
  LayoutPipeline& operator=(const LayoutPipeline& o) noexcept {
    LayoutPipeline copy(o);
    return *this = std::move(copy);
  }
  LayoutPipeline& operator=(LayoutPipeline&& o) noexcept {
    LayoutPipeline old(std::move(*this));
    c_ = std::move(o.c_);
    return *this;
  }
  ~LayoutPipeline() {
    std::shared_ptr<const Cell> c = std::move(c_);
    while (c && c.use_count() == 1) {
      std::shared_ptr<const Cell> next = std::move(const_cast<Cell&>(*c).rest.c_);
      c = std::move(next);
    }
  }

  static LayoutPipeline Nil() noexcept { return LayoutPipeline(); }
  static LayoutPipeline Cons(std::int64_t indentation, Doc<A> document, LayoutPipeline rest) {
    return LayoutPipeline(std::make_shared<const Cell>(
        Cell{LayoutPipelineKind::Cons, indentation, std::move(document), std::move(rest)}));
  }
  static LayoutPipeline UndoAnn(LayoutPipeline rest) {
    return LayoutPipeline(std::make_shared<const Cell>(Cell{LayoutPipelineKind::UndoAnn, 0, Doc<A>(), std::move(rest)}));
  }

  LayoutPipelineKind kind() const noexcept { return c_ ? c_->kind : LayoutPipelineKind::Nil; }
  // Cons
  std::int64_t indentation() const { return as(LayoutPipelineKind::Cons, "indentation").i; }
  const Doc<A>& document() const { return as(LayoutPipelineKind::Cons, "document").d; }
  // Cons, UndoAnn
  const LayoutPipeline& rest() const {
    if (kind() == LayoutPipelineKind::Nil) wrongKind("rest", LayoutPipelineKind::Nil);
    return c_->rest;
  }

 private:
  struct Cell {
    LayoutPipelineKind kind;
    std::int64_t i;
    Doc<A> d;
    LayoutPipeline rest;
  };
  explicit LayoutPipeline(std::shared_ptr<const Cell> c) noexcept : c_(std::move(c)) {}
  const Cell& as(LayoutPipelineKind k, const char* field) const {
    if (kind() != k) wrongKind(field, kind());
    return *c_;
  }
  [[noreturn]] static void wrongKind(const char* field, LayoutPipelineKind k) {
    static constexpr const char* names[] = {"Nil", "Cons", "UndoAnn"};
    platform::fatal(std::string("LayoutPipeline.") + field + ": not defined for " + names[static_cast<int>(k)]);
  }

  std::shared_ptr<const Cell> c_;
};

namespace sdetail {
// A fitting test on raw streams: (line indentation, column, second alternative, first).
class Fitter {
 public:
  virtual ~Fitter() = default;
  virtual bool fits(std::int64_t n, std::int64_t c, const Raw& second, const Raw& first) const = 0;
};
// The best-fit engine.
Raw layoutWL(std::shared_ptr<const Fitter> fit, const PageWidth& pw, detail::NodeRef doc);
// The strict producers of the layouts (Scrivana/Internal/Engine.cpp).
std::unique_ptr<Producer> prettyProducer(const LayoutOptions& o, detail::NodeRef doc);
std::unique_ptr<Producer> smartProducer(const LayoutOptions& o, detail::NodeRef doc);
std::unique_ptr<Producer> compactProducer(detail::NodeRef doc);
std::shared_ptr<ProducerBox> boxed(std::unique_ptr<Producer> p);
// The first non-annotation element's indentation when it is an SLine.
std::optional<std::int64_t> initialIndentation(const Raw& s);

// The node of a document handle, taken from it: a document passed by value to a layout is not
// kept alive by the caller's parameter while the stream is consumed.
template <class A>
detail::NodeRef takeRef(Doc<A>& d) {
  Doc<A> own(std::move(d));
  return detail::DocAccess::ref(own);
}

template <class A>
class UserFitter final : public Fitter {
 public:
  explicit UserFitter(FittingPredicate<A> p) : p_(std::move(p)) {}
  bool fits(std::int64_t n, std::int64_t c, const Raw& second, const Raw& first) const override {
    InitialIndentation k = InitialIndentation::defer([second] { return initialIndentation(second); });
    return p_(n, c, k, StreamAccess::wrap<A>(first));
  }

 private:
  FittingPredicate<A> p_;
};
}  // namespace sdetail

// The columns left for a choice: min(w - c, n + ribbon - c), where the ribbon is
// floor(w * r) clamped to 0..w (a product that is not a number gives 0).
std::int64_t remainingWidth(std::int64_t lineLength, double ribbonFraction, std::int64_t lineIndentation,
                            std::int64_t column) noexcept;

// The best-fit layout with a caller's predicate.
template <class A>
SimpleDocStream<A> layoutWadlerLeijen(FittingPredicate<A> p, const LayoutOptions& o, Doc<A> d) {
  return sdetail::StreamAccess::wrap<A>(sdetail::layoutWL(std::make_shared<sdetail::UserFitter<A>>(std::move(p)),
                                                          o.layoutPageWidth, sdetail::takeRef(d)));
}
// Best fit looking at the rest of the current line only.
template <DocArgument X, class A = detail::ArgAnnT<X>>
SimpleDocStream<A> layoutPretty(const LayoutOptions& o, X x) {
  Doc<A> d = std::move(x);
  return sdetail::StreamAccess::wrap<A>(sdetail::boxed(sdetail::prettyProducer(o, sdetail::takeRef(d))));
}
// Best fit that also follows the lines indented deeper than the point of choice.
template <DocArgument X, class A = detail::ArgAnnT<X>>
SimpleDocStream<A> layoutSmart(const LayoutOptions& o, X x) {
  Doc<A> d = std::move(x);
  return sdetail::StreamAccess::wrap<A>(sdetail::boxed(sdetail::smartProducer(o, sdetail::takeRef(d))));
}
// No width: the second alternative of every Union, no indentation, no annotations.
template <DocArgument X, class A = detail::ArgAnnT<X>>
SimpleDocStream<> layoutCompact(X x) {
  Doc<A> d = std::move(x);
  return sdetail::StreamAccess::wrap<platform::Void>(sdetail::boxed(sdetail::compactProducer(sdetail::takeRef(d))));
}
// The layouts of annotation-free documents are compiled once in the library.
extern template SimpleDocStream<> layoutPretty(const LayoutOptions&, Doc<>);
extern template SimpleDocStream<> layoutSmart(const LayoutOptions&, Doc<>);
extern template SimpleDocStream<> layoutCompact(Doc<>);

// ---- Fusion -----------------------------------------------------------------------------------

// How far fuse reaches: Shallow leaves Column, WithPageWidth and Nesting nodes as they are;
// Deep fuses the documents their functions return.
enum class FusionDepth : std::uint8_t { Shallow, Deep };
inline platform::Ordering compare(FusionDepth a, FusionDepth b) noexcept { return platform::toOrdering(a <=> b); }

namespace sdetail {
detail::NodeRef fuse(FusionDepth depth, detail::NodeRef doc);
}  // namespace sdetail

// A document laid out to the same characters with fewer nodes: adjacent characters and texts
// merged, Empty dropped from concatenations, nestings summed and dropped around text. Parts are
// fused when first inspected.
template <DocArgument X, class A = detail::ArgAnnT<X>>
Doc<A> fuse(FusionDepth depth, const X& x) {
  const Doc<A>& d = x;
  return detail::DocAccess::wrap<A>(sdetail::fuse(depth, detail::DocAccess::ref(d)));
}

// ---- Stream passes ----------------------------------------------------------------------------

namespace sdetail {
Raw removeTrailingWhitespace(Raw s);
Raw unAnnotateS(Raw s);
// Each SAnnPush's annotation node replaced by f(node), or the element dropped (with its
// SAnnPop) when f gives null; f is applied as the pass reaches the element.
Raw alterAnnotationsS(std::function<detail::NodeRef(const detail::NodeRef&)> f, Raw s);
// Each SAnnPush's annotation node replaced by f(node) (which must not be null).
Raw mapAnnotationsS(std::function<detail::NodeRef(const detail::NodeRef&)> f, Raw s);
}  // namespace sdetail

// Drops spaces before line breaks and at the end, and the indentation of empty lines, outside
// annotations.
template <class A>
SimpleDocStream<A> removeTrailingWhitespace(SimpleDocStream<A> s) {
  return sdetail::StreamAccess::wrap<A>(sdetail::removeTrailingWhitespace(sdetail::StreamAccess::raw(std::move(s))));
}
// Every annotation start and end removed.
template <class A>
SimpleDocStream<> unAnnotateS(SimpleDocStream<A> s) {
  return sdetail::StreamAccess::wrap<platform::Void>(sdetail::unAnnotateS(sdetail::StreamAccess::raw(std::move(s))));
}
// Each annotation replaced by f(a) (an optional); none drops the annotation's start and end.
template <class F, class A, class OB = std::invoke_result_t<const F&, const A&>, class B = typename OB::value_type>
SimpleDocStream<B> alterAnnotationsS(F f, SimpleDocStream<A> s) {
  auto g = [f = std::move(f)](const detail::NodeRef& ann) -> detail::NodeRef {
    std::optional<B> b = platform::invoke(f, sdetail::annotationOf<A>(ann));
    if (!b) return detail::NodeRef();
    return sdetail::annValue<B>(std::move(*b));
  };
  return sdetail::StreamAccess::wrap<B>(sdetail::alterAnnotationsS(std::move(g), sdetail::StreamAccess::raw(std::move(s))));
}
// Each annotation a replaced by f(a), computed when the annotation is first read.
template <class F, class A, class B = std::decay_t<std::invoke_result_t<const F&, const A&>>>
SimpleDocStream<B> reAnnotateS(F f, SimpleDocStream<A> s) {
  auto fp = std::make_shared<const F>(std::move(f));
  auto g = [fp](const detail::NodeRef& ann) -> detail::NodeRef {
    return sdetail::annLazy<B>(platform::Lazy<B>::defer([fp, ann]() -> B { return platform::invoke(*fp, sdetail::annotationOf<A>(ann)); }));
  };
  return sdetail::StreamAccess::wrap<B>(sdetail::mapAnnotationsS(std::move(g), sdetail::StreamAccess::raw(std::move(s))));
}
// The mapping of the stream's functor: reAnnotateS.
template <class F, class A>
auto fmap(F f, SimpleDocStream<A> s) -> decltype(reAnnotateS(std::move(f), std::move(s))) {
  return reAnnotateS(std::move(f), std::move(s));
}
// `<$`: every annotation replaced by v.
template <class B, class A>
SimpleDocStream<B> replaceAll(B v, SimpleDocStream<A> s) {
  return reAnnotateS([v = std::move(v)](const A&) { return v; }, std::move(s));
}

// ---- Folds over the annotations of a stream ---------------------------------------------------

// The annotations of the SAnnPush elements, in stream order, up to SFail or SEmpty.
template <class A>
std::vector<A> toList(const SimpleDocStream<A>& s) {
  std::vector<A> out;
  for (const sdetail::Elem& e : sdetail::StreamAccess::raw(s))
    if (e.kind == SimpleDocStreamKind::SAnnPush) out.push_back(sdetail::annotationOf<A>(e.ann));
  return out;
}
// f(a1, f(a2, ... f(an, z))).
template <class F, class A, class Z>
Z foldr(F f, Z z, const SimpleDocStream<A>& s) {
  std::vector<A> as = toList(s);
  for (auto it = as.rbegin(); it != as.rend(); ++it) z = platform::invoke(f, *it, std::move(z));
  return z;
}
// f(...f(f(z, a1), a2)..., an).
template <class F, class A, class Z>
Z foldl(F f, Z z, const SimpleDocStream<A>& s) {
  for (const sdetail::Elem& e : sdetail::StreamAccess::raw(s))
    if (e.kind == SimpleDocStreamKind::SAnnPush) z = platform::invoke(f, std::move(z), sdetail::annotationOf<A>(e.ann));
  return z;
}
template <class F, class A, class Z>
Z foldl_(F f, Z z, const SimpleDocStream<A>& s) {
  return foldl(std::move(f), std::move(z), s);
}
template <class F, class A>
A foldr1(F f, const SimpleDocStream<A>& s) {
  std::vector<A> as = toList(s);
  if (as.empty()) platform::fatal("foldr1: empty structure");
  A acc = as.back();
  for (std::size_t i = as.size() - 1; i-- > 0;) acc = platform::invoke(f, as[i], std::move(acc));
  return acc;
}
template <class F, class A>
A foldl1(F f, const SimpleDocStream<A>& s) {
  std::optional<A> acc;
  for (const sdetail::Elem& e : sdetail::StreamAccess::raw(s))
    if (e.kind == SimpleDocStreamKind::SAnnPush) {
      const A& a = sdetail::annotationOf<A>(e.ann);
      if (acc) acc.emplace(platform::invoke(f, std::move(*acc), a));
      else acc.emplace(a);
    }
  if (!acc) platform::fatal("foldl1: empty structure");
  return std::move(*acc);
}
// Whether the stream holds no annotation (stops at the first).
template <class A>
bool null(const SimpleDocStream<A>& s) {
  for (const sdetail::Elem& e : sdetail::StreamAccess::raw(s))
    if (e.kind == SimpleDocStreamKind::SAnnPush) return false;
  return true;
}
template <class A>
std::size_t length(const SimpleDocStream<A>& s) {
  std::size_t k = 0;
  for (const sdetail::Elem& e : sdetail::StreamAccess::raw(s)) k += e.kind == SimpleDocStreamKind::SAnnPush;
  return k;
}
// Whether x == a for some annotation a (x on the left); stops at the first match.
template <class A>
bool elem(const A& x, const SimpleDocStream<A>& s) {
  for (const sdetail::Elem& e : sdetail::StreamAccess::raw(s))
    if (e.kind == SimpleDocStreamKind::SAnnPush && x == sdetail::annotationOf<A>(e.ann)) return true;
  return false;
}
// The first of the largest annotations.
template <class A>
A maximum(const SimpleDocStream<A>& s) {
  const A* m = nullptr;
  for (const sdetail::Elem& e : sdetail::StreamAccess::raw(s))
    if (e.kind == SimpleDocStreamKind::SAnnPush) {
      const A& a = sdetail::annotationOf<A>(e.ann);
      if (!m || !(*m >= a)) m = &a;
    }
  if (!m) platform::fatal("maximum: empty structure");
  return *m;
}
// The first of the smallest annotations.
template <class A>
A minimum(const SimpleDocStream<A>& s) {
  const A* m = nullptr;
  for (const sdetail::Elem& e : sdetail::StreamAccess::raw(s))
    if (e.kind == SimpleDocStreamKind::SAnnPush) {
      const A& a = sdetail::annotationOf<A>(e.ann);
      if (!m || !(*m <= a)) m = &a;
    }
  if (!m) platform::fatal("minimum: empty structure");
  return *m;
}
template <class A>
A sum(const SimpleDocStream<A>& s) {
  return foldl([](A acc, const A& a) { return acc + a; }, A(0), s);
}
template <class A>
A product(const SimpleDocStream<A>& s) {
  return foldl([](A acc, const A& a) { return acc * a; }, A(1), s);
}

// ---- Equality, order ----------------------------------------------------------------------------

namespace sdetail {
// Walks both streams side by side; `cmpAnn` compares two annotation nodes. Returns the first
// difference (by element kind, then fields, then the rests).
platform::Ordering compareRaw(const Raw& a, const Raw& b,
                              const std::function<platform::Ordering(const detail::NodeRef&, const detail::NodeRef&)>& cmpAnn);
bool equalRaw(const Raw& a, const Raw& b,
              const std::function<bool(const detail::NodeRef&, const detail::NodeRef&)>& eqAnn);
}  // namespace sdetail

template <class A>
bool operator==(const SimpleDocStream<A>& a, const SimpleDocStream<A>& b)
  requires(std::is_same_v<A, platform::Void> || std::equality_comparable<A>)
{
  return sdetail::equalRaw(sdetail::StreamAccess::raw(a), sdetail::StreamAccess::raw(b),
                           [](const detail::NodeRef& x, const detail::NodeRef& y) {
                             if constexpr (std::is_same_v<A, platform::Void>) return true;
                             else return sdetail::annotationOf<A>(x) == sdetail::annotationOf<A>(y);
                           });
}
template <class A>
platform::Ordering compare(const SimpleDocStream<A>& a, const SimpleDocStream<A>& b)
  requires(std::is_same_v<A, platform::Void> || std::three_way_comparable<A>)
{
  return sdetail::compareRaw(sdetail::StreamAccess::raw(a), sdetail::StreamAccess::raw(b),
                             [](const detail::NodeRef& x, const detail::NodeRef& y) {
                               if constexpr (std::is_same_v<A, platform::Void>) return platform::Ordering::EQ;
                               else {
                                 const A& p = sdetail::annotationOf<A>(x);
                                 const A& q = sdetail::annotationOf<A>(y);
                                 return p < q ? platform::Ordering::LT : (p == q ? platform::Ordering::EQ : platform::Ordering::GT);
                               }
                             });
}
template <class A>
bool operator<(const SimpleDocStream<A>& a, const SimpleDocStream<A>& b) requires requires { compare(a, b); }
{
  return compare(a, b) == platform::Ordering::LT;
}
template <class A>
bool operator<=(const SimpleDocStream<A>& a, const SimpleDocStream<A>& b) requires requires { compare(a, b); }
{
  return compare(a, b) != platform::Ordering::GT;
}
template <class A>
bool operator>(const SimpleDocStream<A>& a, const SimpleDocStream<A>& b) requires requires { compare(a, b); }
{
  return compare(a, b) == platform::Ordering::GT;
}
template <class A>
bool operator>=(const SimpleDocStream<A>& a, const SimpleDocStream<A>& b) requires requires { compare(a, b); }
{
  return compare(a, b) != platform::Ordering::LT;
}

// max(x, y) is x when compare(x, y) is GT, else y; min(x, y) is y in that case, else x.
template <class A>
SimpleDocStream<A> max(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) requires requires { compare(x, y); }
{
  return compare(x, y) == platform::Ordering::GT ? x : y;
}
template <class A>
SimpleDocStream<A> min(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) requires requires { compare(x, y); }
{
  return compare(x, y) == platform::Ordering::GT ? y : x;
}

// ---- Plain rendering helpers ------------------------------------------------------------------

// n spaces; empty for n <= 0.
platform::Text textSpaces(std::int64_t n);

namespace sdetail {
// Appends the plain text of a stream (annotations skipped), consuming it as it goes;
// panicUncaughtFail at an SFail, with everything before it already appended.
void renderAppend(Source s, std::string& out);
// Appends a stream's text form (annotations through `showAnn`).
void showStream(int d, const Raw& s, std::string& out,
                const std::function<void(const detail::NodeRef&, std::string&)>& showAnn);
}  // namespace sdetail

// The stream's text in front of a tail, as a function of the tail.
template <class A>
std::function<std::string(std::string)> renderShowS(SimpleDocStream<A> s) {
  return [s = std::move(s)](std::string tail) {
    std::string out;
    sdetail::renderAppend(sdetail::Source(sdetail::StreamAccess::raw(s), nullptr), out);
    out += tail;
    return out;
  };
}
// The stream's text appended to `out` (what comes before an SFail is appended when
// panicUncaughtFail is raised).
template <class A>
void renderShowS(SimpleDocStream<A> s, std::string& out) {
  sdetail::renderAppend(sdetail::StreamAccess::source(std::move(s)), out);
}

template <class A>
std::ostream& operator<<(std::ostream& os, const SimpleDocStream<A>& s)
  requires requires(std::string& o) { platform::showsPrec(0, s, o); }
{
  std::string out;
  platform::showsPrec(0, s, out);
  return os << out;
}
// A document laid out with layoutPretty under defaultLayoutOptions, as plain text.
template <class A>
std::ostream& operator<<(std::ostream& os, const Doc<A>& d) {
  std::string out;
  renderShowS(layoutPretty(defaultLayoutOptions, d), out);
  return os << out;
}

}  // namespace scrivana::internal

namespace platform {
// The text form of a document: its layout by layoutPretty under defaultLayoutOptions, as plain
// text; the precedence is ignored.
template <class A>
struct ShowInstance<scrivana::internal::Doc<A>> {
  static void showsPrec(int, const scrivana::internal::Doc<A>& d, std::string& out) {
    scrivana::internal::renderShowS(scrivana::internal::layoutPretty(scrivana::internal::defaultLayoutOptions, d), out);
  }
};
// "SChar 'a' (SLine 0 SEmpty)".
template <class A>
  requires(std::is_same_v<A, Void> || Show<A>)
struct ShowInstance<scrivana::internal::SimpleDocStream<A>> {
  static void showsPrec(int d, const scrivana::internal::SimpleDocStream<A>& s, std::string& out) {
    scrivana::internal::sdetail::showStream(d, scrivana::internal::sdetail::StreamAccess::raw(s), out,
                                            [](const scrivana::internal::detail::NodeRef& n, std::string& o) {
                                              if constexpr (!std::is_same_v<A, Void>)
                                                platform::showsPrec(11, scrivana::internal::sdetail::annotationOf<A>(n), o);
                                            });
  }
};
// "Shallow", "Deep".
template <>
struct ShowInstance<scrivana::internal::FusionDepth> {
  static void showsPrec(int, scrivana::internal::FusionDepth x, std::string& out) {
    out.append(x == scrivana::internal::FusionDepth::Shallow ? "Shallow" : "Deep");
  }
};
}  // namespace platform

// The class instances, generic representations and type descriptions of the module's types.
#include "Scrivana/Internal/Classes.hpp"
