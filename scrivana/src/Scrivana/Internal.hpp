#pragma once
// Scrivana.Internal: the document tree, its primitive documents, the page width, and the
// combinators that build documents.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "Platform/Core.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Show.hpp"
#include "Platform/Text.hpp"
#include "Scrivana/Internal/Node.hpp"

namespace scrivana::internal {

// ---- Page width and layout options -----------------------------------------------------------

// A page of `lineLength` columns, of which at most `ribbonFraction` of a line holds
// non-indentation text.
struct AvailablePerLine {
  std::int64_t lineLength;
  double ribbonFraction;
  bool operator==(const AvailablePerLine&) const = default;
};
// A layout without a width limit.
struct Unbounded {
  bool operator==(const Unbounded&) const = default;
};
// The page width a layout works to: AvailablePerLine or Unbounded (index() in that order).
struct PageWidth : std::variant<AvailablePerLine, Unbounded> {
  using std::variant<AvailablePerLine, Unbounded>::variant;
  friend bool operator==(const PageWidth& a, const PageWidth& b) {
    return static_cast<const std::variant<AvailablePerLine, Unbounded>&>(a) ==
           static_cast<const std::variant<AvailablePerLine, Unbounded>&>(b);
  }
};
// AvailablePerLine 80 1.0.
inline constexpr AvailablePerLine defaultPageWidthValue{80, 1.0};
extern const PageWidth defaultPageWidth;

struct LayoutOptions {
  PageWidth layoutPageWidth;
  bool operator==(const LayoutOptions&) const = default;
};
extern const LayoutOptions defaultLayoutOptions;

}  // namespace scrivana::internal

namespace platform {
// "AvailablePerLine 80 1.0" (in parentheses at precedence 11 and above), "Unbounded".
template <>
struct ShowInstance<scrivana::internal::PageWidth> {
  static void showsPrec(int d, const scrivana::internal::PageWidth& w, std::string& out) {
    if (const auto* a = std::get_if<scrivana::internal::AvailablePerLine>(&w))
      showConstructor(d, "AvailablePerLine", out, a->lineLength, a->ribbonFraction);
    else
      out.append("Unbounded");
  }
};
// "LayoutOptions {layoutPageWidth = AvailablePerLine 80 1.0}"
template <>
struct ShowInstance<scrivana::internal::LayoutOptions> {
  static void showsPrec(int d, const scrivana::internal::LayoutOptions& o, std::string& out) {
    showRecord(d, "LayoutOptions", out, field("layoutPageWidth", o.layoutPageWidth));
  }
};
}  // namespace platform

namespace scrivana::internal {

// ---- Documents --------------------------------------------------------------------------------

template <class A = platform::Void>
class Doc;

namespace detail {
// Access to the node reference of a handle, for the library's own walks.
struct DocAccess {
  template <class A>
  static const NodeRef& ref(const Doc<A>& d) noexcept {
    return d.ref_;
  }
  template <class A>
  static Doc<A> wrap(NodeRef r) noexcept {
    return Doc<A>(std::move(r));
  }
  template <class A>
  static constexpr Doc<A> shared(const Node* n) noexcept {
    return Doc<A>(n, typename Doc<A>::Shared{});
  }
};
template <class T>
struct IsDoc : std::false_type {};
template <class A>
struct IsDoc<Doc<A>> : std::true_type {};
}  // namespace detail

// Doc<A>: an immutable document whose Annotated nodes hold annotations of type A.
//
// Doc<> (that is, Doc<platform::Void>) holds no annotation and converts implicitly to Doc<A>
// for every A: the primitive documents and every annotation-free combinator result serve all
// annotation types. A handle is one pointer; copies share the tree. A default-constructed or
// moved-from Doc is Empty.
//
// Inspection (`kind()` and the field accessors) computes a deferred document first; the
// accessors of fields of type document return those fields as they are stored, deferred or
// not. Calling an accessor of another node kind throws FatalError.
template <class A>
class Doc {
 public:
  using Annotation = A;

  Doc() noexcept = default;
  Doc(const Doc&) noexcept = default;
  Doc(Doc&&) noexcept = default;
  Doc& operator=(const Doc&) noexcept = default;
  Doc& operator=(Doc&&) noexcept = default;
  // An annotation-free document at this annotation type.
  Doc(const Doc<platform::Void>& d) noexcept  // NOLINT: implicit by design
    requires(!std::is_same_v<A, platform::Void>)
      : ref_(detail::DocAccess::ref(d)) {}
  // fromString: the text conversion of the characters (line feeds become `line`).
  Doc(const char* utf8);                 // NOLINT: string literals stand for documents
  Doc(std::string_view utf8);            // NOLINT
  Doc(const std::string& utf8) : Doc(std::string_view(utf8)) {}  // NOLINT

  // ---- Node constructors (they inspect nothing and check nothing) ----
  static Doc Fail() noexcept { return Doc(detail::NodeRef(&detail::failNode, detail::NodeRef::Adopt{})); }
  static Doc Empty() noexcept { return Doc(); }
  static Doc Char(char32_t c) {
    if (c == U' ') return Doc(detail::NodeRef(&detail::spaceNode, detail::NodeRef::Adopt{}));
    return Doc(detail::make<detail::CharNode>(c));
  }
  static Doc Text(std::int64_t length, platform::Text text) {
    return Doc(detail::make<detail::TextNode>(length, std::move(text)));
  }
  static Doc Line() noexcept { return Doc(detail::NodeRef(&detail::lineNode, detail::NodeRef::Adopt{})); }
  static Doc FlatAlt(Doc defaultForm, Doc flattenedForm) {
    return pair(DocKind::FlatAlt, std::move(defaultForm), std::move(flattenedForm));
  }
  static Doc Cat(Doc first, Doc second) { return pair(DocKind::Cat, std::move(first), std::move(second)); }
  static Doc Nest(std::int64_t increment, Doc d) {
    return Doc(detail::make<detail::NestNode>(increment, std::move(d.ref_)));
  }
  static Doc Union(Doc first, Doc second) {
    return pair(DocKind::Union, std::move(first), std::move(second));
  }
  // f: column (std::int64_t) -> document
  template <class F>
    requires std::invocable<const F&, std::int64_t>
  static Doc Column(F f) {
    return intFn(DocKind::Column, std::move(f));
  }
  // f: const PageWidth& -> document
  template <class F>
    requires std::invocable<const F&, const PageWidth&>
  static Doc WithPageWidth(F f) {
    auto g = [f = std::move(f)](const PageWidth& w) -> detail::NodeRef {
      return std::move(Doc(std::invoke(f, w)).ref_);
    };
    return Doc(detail::make<detail::PageWidthFnNodeOf<decltype(g)>>(std::move(g)));
  }
  // f: nesting level (std::int64_t) -> document
  template <class F>
    requires std::invocable<const F&, std::int64_t>
  static Doc Nesting(F f) {
    return intFn(DocKind::Nesting, std::move(f));
  }
  static Doc Annotated(A annotation, Doc d) requires(!std::is_same_v<A, platform::Void>);
  // An Annotated node whose annotation is computed when first read.
  static Doc AnnotatedDeferred(platform::Lazy<A> annotation, Doc d) requires(!std::is_same_v<A, platform::Void>);

  // A document computed by f() (returning a document) the first time it is inspected, at
  // most once; a failure of f is rethrown at every inspection.
  template <class F>
    requires std::invocable<F&>
  static Doc defer(F f) {
    auto g = [f = std::move(f)]() mutable -> detail::NodeRef { return std::move(Doc(std::invoke(f)).ref_); };
    return Doc(detail::make<detail::DeferredNodeOf<decltype(g)>>(std::move(g)));
  }

  // ---- Inspection ----
  DocKind kind() const { return node()->kind(); }
  // Whether inspecting the outermost node computes nothing.
  bool isEvaluated() const noexcept {
    for (const detail::Node* n = ref_.get(); n && n->isDeferred();) {
      auto* d = static_cast<const detail::DeferredNode*>(n);
      if (!d->isEvaluated()) return false;
      try {
        n = d->force();
      } catch (...) {
        return true;
      }
    }
    return true;
  }
  // The outermost node, computed. Stays valid while this handle lives.
  const detail::Node* node() const { return detail::resolve(ref_.get()); }
  // The identity of the outermost node (computed first): equal for the same shared node.
  const void* identity() const { return node(); }
  bool sameNode(const Doc& o) const { return node() == o.node(); }

  // Char
  char32_t charValue() const { return as<detail::CharNode>(DocKind::Char, "charValue")->c; }
  // Text
  std::int64_t textLength() const { return as<detail::TextNode>(DocKind::Text, "textLength")->length; }
  const platform::Text& text() const { return as<detail::TextNode>(DocKind::Text, "text")->text; }
  // FlatAlt (default form, flattened form), Cat (first, second), Union (first, second)
  Doc first() const { return Doc(pairNode("first")->a); }
  Doc second() const { return Doc(pairNode("second")->b); }
  // Nest
  std::int64_t nestIncrement() const { return as<detail::NestNode>(DocKind::Nest, "nestIncrement")->i; }
  // Nest and Annotated: the document inside.
  Doc document() const {
    const detail::Node* n = node();
    if (n->kind() == DocKind::Nest) return Doc(static_cast<const detail::NestNode*>(n)->d);
    if (n->kind() == DocKind::Annotated) return Doc(static_cast<const detail::AnnotatedNodeBase*>(n)->d);
    detail::wrongKind("document", n->kind());
  }
  // Column, Nesting: the document the function gives for a column or nesting level.
  Doc callColumn(std::int64_t column) const {
    return Doc(as<detail::IntFnNode>(DocKind::Column, "callColumn")->call(column));
  }
  Doc callNesting(std::int64_t level) const {
    return Doc(as<detail::IntFnNode>(DocKind::Nesting, "callNesting")->call(level));
  }
  // WithPageWidth: the document the function gives for a page width.
  Doc callPageWidth(const PageWidth& w) const {
    return Doc(as<detail::PageWidthFnNode>(DocKind::WithPageWidth, "callPageWidth")->call(w));
  }
  // Annotated: the annotation (computed when it is deferred).
  const A& annotation() const requires(!std::is_same_v<A, platform::Void>) {
    return as<detail::AnnotatedNode<A>>(DocKind::Annotated, "annotation")->annotation();
  }
  bool annotationEvaluated() const requires(!std::is_same_v<A, platform::Void>) {
    return as<detail::AnnotatedNode<A>>(DocKind::Annotated, "annotationEvaluated")->annotationEvaluated();
  }

  // `<>`: Cat(a, b); neither side is inspected.
  friend Doc operator+(const Doc& a, const Doc& b) { return Cat(a, b); }
  Doc& operator+=(const Doc& b) {
    *this = Cat(std::move(*this), b);
    return *this;
  }

 private:
  friend struct detail::DocAccess;
  template <class B>
  friend class Doc;
  explicit Doc(detail::NodeRef r) noexcept : ref_(std::move(r)) {}
  // A handle on a shared node that is never freed (no count is taken).
  struct Shared {};
  constexpr Doc(const detail::Node* shared, Shared) noexcept : ref_(shared, detail::NodeRef::Adopt{}) {}

  static Doc pair(DocKind k, Doc a, Doc b) {
    return Doc(detail::make<detail::PairNode>(k, std::move(a.ref_), std::move(b.ref_)));
  }
  template <class F>
  static Doc intFn(DocKind k, F f) {
    auto g = [f = std::move(f)](std::int64_t x) -> detail::NodeRef { return std::move(Doc(std::invoke(f, x)).ref_); };
    return Doc(detail::make<detail::IntFnNodeOf<decltype(g)>>(k, std::move(g)));
  }
  template <class N>
  const N* as(DocKind k, const char* field) const {
    const detail::Node* n = node();
    if (n->kind() != k) detail::wrongKind(field, n->kind());
    return static_cast<const N*>(n);
  }
  const detail::PairNode* pairNode(const char* field) const {
    const detail::Node* n = node();
    DocKind k = n->kind();
    if (k != DocKind::FlatAlt && k != DocKind::Cat && k != DocKind::Union) detail::wrongKind(field, k);
    return static_cast<const detail::PairNode*>(n);
  }

  detail::NodeRef ref_;
};

namespace detail {
template <class A>
class AnnotatedValueNode final : public AnnotatedNode<A> {
 public:
  AnnotatedValueNode(A a, NodeRef d) : AnnotatedNode<A>(std::move(d)), a_(std::move(a)) {}
  const A& annotation() const override { return a_; }
  bool annotationEvaluated() const noexcept override { return true; }

 private:
  A a_;
};
template <class A>
class AnnotatedLazyNode final : public AnnotatedNode<A> {
 public:
  AnnotatedLazyNode(platform::Lazy<A> a, NodeRef d) : AnnotatedNode<A>(std::move(d)), a_(std::move(a)) {}
  const A& annotation() const override { return a_.force(); }
  bool annotationEvaluated() const noexcept override { return a_.isEvaluated(); }

 private:
  platform::Lazy<A> a_;
};
}  // namespace detail

template <class A>
Doc<A> Doc<A>::Annotated(A annotation, Doc d) requires(!std::is_same_v<A, platform::Void>)
{
  return Doc(detail::make<detail::AnnotatedValueNode<A>>(std::move(annotation), std::move(d.ref_)));
}
template <class A>
Doc<A> Doc<A>::AnnotatedDeferred(platform::Lazy<A> annotation, Doc d) requires(!std::is_same_v<A, platform::Void>)
{
  return Doc(detail::make<detail::AnnotatedLazyNode<A>>(std::move(annotation), std::move(d.ref_)));
}

// ---- Text documents ---------------------------------------------------------------------------

// A text known to hold no line feed: Empty, Char of its one character, or Text(its number of
// code points, the text itself). Nothing checks for line feeds.
Doc<> unsafeTextWithoutNewlines(platform::Text t);
// The text conversion: the pieces between line feeds, each as above, joined by `line` in a
// right-nested chain (Cat(p1, Cat(line, Cat(p2, ...)))) whose rest is built as it is walked.
Doc<> textDoc(platform::Text t);
// The conversion of lazy text: the chunks concatenated, then the text conversion.
inline Doc<> textDoc(const platform::LazyText& t) { return textDoc(t.toStrict()); }
// fromString: UTF-8 characters packed into a text (invalid UTF-8 throws the platform's
// decoding exception), then the text conversion.
Doc<> fromString(std::string_view utf8);

template <class A>
Doc<A>::Doc(std::string_view utf8) : ref_(detail::DocAccess::ref(fromString(utf8))) {}
template <class A>
Doc<A>::Doc(const char* utf8) : Doc(std::string_view(utf8)) {}

// ---- Primitive documents (shared nodes; using them allocates nothing) --------------------------

extern constinit const Doc<> emptyDoc;   // Empty
extern constinit const Doc<> hardline;   // Line
extern constinit const Doc<> line;       // FlatAlt(Line, Char(' '))
extern constinit const Doc<> line_;      // line': FlatAlt(Line, Empty)
extern constinit const Doc<> softline;   // Union(Char(' '), Line)
extern constinit const Doc<> softline_;  // softline': Union(Empty, Line)

namespace detail {
// The single-space document: the Char(' ') inside `line` and `softline`.
extern constinit const Doc<> oneSpace;
// The shared Fail document.
extern constinit const Doc<> failDoc;
}  // namespace detail

}  // namespace scrivana::internal
