#pragma once
// Scrivana.Internal: the document tree, its primitive documents, the page width, and the
// combinators that build documents.
#include <concepts>
#include <optional>
#include <tuple>
#include <initializer_list>
#include <memory>
#include <iterator>
#include <vector>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Integer.hpp"
#include "Platform/Natural.hpp"
#include "Platform/NonEmpty.hpp"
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
  friend bool operator==(const PageWidth& a, const PageWidth& b);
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
  static void showsPrec(int d, const scrivana::internal::PageWidth& w, std::string& out);
};
// "LayoutOptions {layoutPageWidth = AvailablePerLine 80 1.0}"
template <>
struct ShowInstance<scrivana::internal::LayoutOptions> {
  static void showsPrec(int d, const scrivana::internal::LayoutOptions& o, std::string& out);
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
  static NodeRef take(Doc<A>&& d) noexcept {
    return std::move(d.ref_);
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
// The tags of the deleted overloads of `+` and `+=`, named after the mistake they catch.
struct MixedAnnotationTypes {};
struct NotADocument {};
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
  Doc(std::nullptr_t) = delete;
  Doc(std::string_view utf8);            // NOLINT
  Doc(const std::string& utf8) : Doc(std::string_view(utf8)) {}  // NOLINT
  // textDoc: the text conversion of a text.
  Doc(const platform::Text& text);       // NOLINT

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
      return std::move(Doc(platform::invoke(f, w)).ref_);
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
    auto g = [f = std::move(f)]() mutable -> detail::NodeRef { return std::move(Doc(platform::invoke(f)).ref_); };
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
  template <class B>
  bool sameNode(const Doc<B>& o) const {
    return node() == o.node();
  }

  // Char
  char32_t charValue() const { return as<detail::CharNode>(DocKind::Char, "charValue")->c; }
  // Text
  std::int64_t textLength() const { return as<detail::TextNode>(DocKind::Text, "textLength")->length; }
  // The text (a copy of its bytes when they lie among the nodes of a block: see handedOut).
  platform::Text text() const { return detail::handedOut(as<detail::TextNode>(DocKind::Text, "text")->text); }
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

  // `<>`: Cat(a, b); neither side is inspected. A side given as an rvalue is moved in.
  friend Doc operator+(Doc a, Doc b) { return Cat(std::move(a), std::move(b)); }
  // b may be this document itself (d += d): it is copied before this one is moved.
  Doc& operator+=(const Doc& b) {
    Doc right = b;
    *this = Cat(std::move(*this), std::move(right));
    return *this;
  }
  template <class Y>
    requires(detail::IsDoc<Y>::value && !std::is_convertible_v<const Y&, Doc>)
  detail::MixedAnnotationTypes operator+=(const Y&) = delete;  // annotation types differ: reAnnotate or unAnnotate one side
  template <class Y>
    requires(!detail::IsDoc<Y>::value && !std::is_convertible_v<const Y&, Doc>)
  detail::NotADocument operator+=(const Y&) = delete;  // the right operand is not a document and does not convert to one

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
    auto g = [f = std::move(f)](std::int64_t x) -> detail::NodeRef { return std::move(Doc(platform::invoke(f, x)).ref_); };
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
  NodeRef withDocument(NodeRef d) const override { return make<AnnotatedValueNode>(a_, std::move(d)); }

 private:
  A a_;
};
template <class A>
class AnnotatedLazyNode final : public AnnotatedNode<A> {
 public:
  AnnotatedLazyNode(platform::Lazy<A> a, NodeRef d) : AnnotatedNode<A>(std::move(d)), a_(std::move(a)) {}
  const A& annotation() const override { return a_.force(); }
  bool annotationEvaluated() const noexcept override { return a_.isEvaluated(); }
  NodeRef withDocument(NodeRef d) const override { return make<AnnotatedLazyNode>(a_, std::move(d)); }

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
template <class A>
Doc<A>::Doc(const platform::Text& text) : ref_(detail::DocAccess::ref(textDoc(text))) {}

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


// ---- Annotation types of combined documents -----------------------------------------------------

namespace detail {
// The annotation type of a document combining documents of types A and B: Doc<> joins any.
template <class A, class B>
struct CommonAnn {};
template <class A>
struct CommonAnn<A, A> {
  using type = A;
};
template <class A>
struct CommonAnn<A, platform::Void> {
  using type = A;
};
template <class B>
struct CommonAnn<platform::Void, B> {
  using type = B;
};
template <>
struct CommonAnn<platform::Void, platform::Void> {
  using type = platform::Void;
};
// No `type` where two of the types differ and neither is platform::Void.
template <class... As>
struct CommonAnnOf {};
template <class A>
struct CommonAnnOf<A> {
  using type = A;
};
template <class A, class B, class... Rest>
  requires requires { typename CommonAnn<A, B>::type; }
struct CommonAnnOf<A, B, Rest...> : CommonAnnOf<typename CommonAnn<A, B>::type, Rest...> {};

// The annotation type of a document argument: A for Doc<A>, none for what converts to Doc<>.
template <class T>
struct AnnOf {};
template <class A>
struct AnnOf<Doc<A>> {
  using type = A;
};
template <class T>
  requires(!IsDoc<T>::value && std::convertible_to<const T&, Doc<>>)
struct AnnOf<T> {
  using type = platform::Void;
};
template <class T>
using AnnOfT = typename AnnOf<std::remove_cvref_t<T>>::type;

template <class... Ds>
using Joined = Doc<typename CommonAnnOf<AnnOfT<Ds>...>::type>;
}  // namespace detail

// ---- Document arguments -------------------------------------------------------------------------
//
// Every combinator takes, where it takes a document, a Doc<A> or anything that converts to Doc<>:
// a string literal, std::string, std::string_view or platform::Text. A mistake stops at the
// combinator with one of these concepts named (or, for `+`, at a deleted overload that names it).

namespace detail {
template <class X>
inline constexpr bool isDocOrConvertsToDoc = IsDoc<X>::value || std::is_convertible_v<const X&, Doc<>>;
// One atomic constraint each, so that a mistake is reported in one line.
template <class R>
inline constexpr bool isRangeOfDocs = false;
template <std::ranges::input_range R>
inline constexpr bool isRangeOfDocs<R> = isDocOrConvertsToDoc<std::remove_cvref_t<std::ranges::range_value_t<R>>>;
// The annotation type that a combinator's defaulted template parameter takes: AnnOfT, or
// NotADocument where X is not a document argument, so that the default is always well-formed and
// the combinator's DocArgument constraint is what reports the mistake.
template <class X>
using ArgAnnT = typename std::conditional_t<isDocOrConvertsToDoc<std::remove_cvref_t<X>>, AnnOf<std::remove_cvref_t<X>>,
                                            std::type_identity<NotADocument>>::type;
}  // namespace detail
// X is a document, or converts to Doc<>.
template <class X>
concept DocArgument = detail::isDocOrConvertsToDoc<std::remove_cvref_t<X>>;
// The documents' annotation types agree: one type A for all (Doc<> and text join any Doc<A>).
template <class... Xs>
concept AnnotationsAgree = requires { typename detail::Joined<Xs...>; };
// A range (a container, a view, a lazy list) of document arguments.
template <class R>
concept DocRange = detail::isRangeOfDocs<R>;
// The document type of a document argument: Doc<A> itself, Doc<> for what converts to it.
template <DocArgument X>
using DocOf = Doc<detail::AnnOfT<X>>;

// `+` of documents of two annotation types (Doc<int> + Doc<Colour>), and `+` of a document and
// what is not one, are deleted: the error names the mistake.
template <class A, class B>
  requires(!AnnotationsAgree<Doc<A>, Doc<B>>)
detail::MixedAnnotationTypes operator+(const Doc<A>&, const Doc<B>&) = delete;  // annotation types differ: reAnnotate or unAnnotate one side
template <class A, class Y>
  requires(!DocArgument<Y>)
detail::NotADocument operator+(const Doc<A>&, const Y&) = delete;  // the right operand is not a document and does not convert to one
template <class Y, class A>
  requires(!DocArgument<Y>)
detail::NotADocument operator+(const Y&, const Doc<A>&) = delete;  // the left operand is not a document and does not convert to one

namespace detail {

template <class A>
inline const NodeRef& ref(const Doc<A>& d) noexcept {
  return DocAccess::ref(d);
}
template <class A>
inline Doc<A> wrap(NodeRef r) noexcept {
  return DocAccess::wrap<A>(std::move(r));
}

// ---- Sources of documents for the joining combinators ----
// A shared vector read from a position.
template <class A>
struct VecSource {
  std::shared_ptr<const std::vector<Doc<A>>> v;
  std::size_t i = 0;
  bool empty() const { return i >= v->size(); }
  NodeRef head() const { return ref((*v)[i]); }
  VecSource next() const { return {v, i + 1}; }
};
// A lazy list, read as far as it is walked.
template <class A>
struct ListSource {
  platform::LazyList<Doc<A>> l;
  bool empty() const { return l.empty(); }
  NodeRef head() const { return ref(l.head()); }
  ListSource next() const { return {l.tail()}; }
};
// The elements of another source, the first after `l`, the others after `s` (encloseSep).
template <class Src>
struct PrefixedSource {
  Src src;
  NodeRef l, s;
  bool first = true;
  bool empty() const { return src.empty(); }
  NodeRef head() const { return make<PairNode>(DocKind::Cat, first ? l : s, src.head()); }
  PrefixedSource next() const { return {src.next(), l, s, false}; }
};

template <class T>
struct IsLazyList : std::false_type {};
template <class T>
struct IsLazyList<platform::LazyList<T>> : std::true_type {};

template <class R>
using RangeAnn = AnnOfT<std::ranges::range_value_t<R>>;

// Whether a range passed as R is given up with its elements: an rvalue that owns them. A view
// or another borrowed range (a span, a subrange, `v | take(2)`) refers to documents that stay
// the caller's, rvalue or not, and its elements are copied.
template <class R>
inline constexpr bool givesUpElements = !std::is_lvalue_reference_v<R> && !std::ranges::view<std::remove_cvref_t<R>> &&
                                        !std::ranges::borrowed_range<R>;

// A source over any input range of documents: lazy lists and views are read on demand, other
// ranges are copied (moved from, when they are given up) first.
template <class R, class Rd = std::remove_cvref_t<R>>
using SourceFor = std::conditional_t<IsLazyList<Rd>::value || std::ranges::view<Rd>, ListSource<RangeAnn<R>>,
                                     VecSource<RangeAnn<R>>>;
template <class R>
SourceFor<R> sourceOf(R&& r) {
  using A = RangeAnn<R>;
  using Rd = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<Rd, platform::LazyList<Doc<A>>>) {
    return ListSource<A>{r};
  } else if constexpr (IsLazyList<Rd>::value) {
    // A lazy list of what converts to documents (strings, texts), converted as it is read.
    return ListSource<A>{r.map([](const std::ranges::range_value_t<Rd>& x) { return Doc<A>(x); })};
  } else if constexpr (std::ranges::view<Rd>) {
    return ListSource<A>{platform::LazyList<Doc<A>>::fromRange(std::forward<R>(r))};
  } else {
    auto v = std::make_shared<std::vector<Doc<A>>>();
    if constexpr (std::ranges::sized_range<R>) v->reserve(std::ranges::size(r));
    if constexpr (givesUpElements<R>) {
      for (auto&& x : r) v->emplace_back(std::move(x));
    } else {
      for (auto&& x : r) v->emplace_back(x);
    }
    return VecSource<A>{std::shared_ptr<const std::vector<Doc<A>>>(std::move(v)), 0};
  }
}

template <class Src>
struct IsVecSource : std::false_type {};
template <class A>
struct IsVecSource<VecSource<A>> : std::true_type {};

// The chain of a vector's elements from s.i on, built at once (the elements are all there):
// front to back, so that the concatenations lie in the order the layouts walk them. Each new
// node is completed (its second field set) before anything else can see it.
template <class A>
NodeRef vecChain(const VecSource<A>& s, const Node* sep) {
  const std::vector<Doc<A>>& v = *s.v;
  NodeRef head;
  NodeRef* slot = &head;  // where the rest of the chain goes
  for (std::size_t k = s.i; k + 1 < v.size(); ++k) {
    NodeRef cat = make<PairNode>(DocKind::Cat, ref(v[k]), NodeRef());
    NodeRef* next = &const_cast<PairNode*>(static_cast<const PairNode*>(cat.get()))->b;
    *slot = std::move(cat);
    slot = next;
    if (sep) {
      NodeRef gap = make<PairNode>(DocKind::Cat, NodeRef(sep), NodeRef());
      next = &const_cast<PairNode*>(static_cast<const PairNode*>(gap.get()))->b;
      *slot = std::move(gap);
      slot = next;
    }
  }
  *slot = ref(v.back());
  return head;
}

// The right-nested chain x1, S, x2, S, ..., xn of a non-empty source (no separator when sep is
// null); from a lazy source, the rest after each element is built when it is first inspected.
template <class Src>
NodeRef chainFrom(Src s, const Node* sep) {
  if constexpr (IsVecSource<Src>::value) {
    return vecChain(s, sep);
  } else {
    NodeRef x = s.head();
    Src r = s.next();
    if (r.empty()) return x;
    auto more = [r = std::move(r), sep]() { return chainFrom(r, sep); };
    NodeRef rest = make<DeferredNodeOf<decltype(more)>>(std::move(more));
    if (!sep) return make<PairNode>(DocKind::Cat, std::move(x), std::move(rest));
    return make<PairNode>(DocKind::Cat, std::move(x), make<PairNode>(DocKind::Cat, NodeRef(sep), std::move(rest)));
  }
}
template <class Src>
NodeRef chain(Src s, const Node* sep) {
  if (s.empty()) return NodeRef();
  return chainFrom(std::move(s), sep);
}
// The sources of vectors of annotation-free documents, which the joining combinators are
// mostly given, are compiled once in the library.
extern template SourceFor<std::vector<Doc<>>> sourceOf(std::vector<Doc<>>&&);
extern template SourceFor<std::vector<Doc<>>&> sourceOf(std::vector<Doc<>>&);
extern template SourceFor<const std::vector<Doc<>>&> sourceOf(const std::vector<Doc<>>&);
extern template NodeRef chainFrom(VecSource<platform::Void>, const Node*);
extern template NodeRef chain(VecSource<platform::Void>, const Node*);

// Flattening, on the annotation-free representation.
enum class FlatTag : std::uint8_t { Flattened, AlreadyFlat, NeverFlat };
struct FlatRes {
  FlatTag tag;
  NodeRef doc;  // Flattened only
  // The fitting summary of the flat form (Node::fitSummary's encoding), where it is known.
  std::uint32_t fit = 0;
};
NodeRef flatForm(const NodeRef& d);
// The flattening steps this thread has taken so far (each node flattened, each call of a
// flattened function node): a measure of work for tests.
std::uint64_t flatteningSteps() noexcept;
FlatRes changesUponFlattening(const NodeRef& d);
NodeRef group(const NodeRef& d);
// The plain nodes of d that nothing else holds, copied into one block in the order the layouts
// walk them (d itself when there are fewer than two).
NodeRef intoBlock(NodeRef d);
// group of a document that the caller gives up, built in blocks.
NodeRef groupHeld(NodeRef d);
NodeRef spaceRun(std::int64_t n);

// The constant documents, each computed on first use.
enum class Const : std::uint8_t {
  CommaSpace,
  LBracketSpace,
  LBracket,
  SpaceRBracket,
  RBracket,
  LParenSpace,
  LParen,
  SpaceRParen,
  RParen,
  True,
  False,
  Unit
};
const Doc<>& constDoc(Const c);
// The four delimiters of `list` and `tupled`: FlatAlt(spaced, tight).
const Doc<>& openBracket();
const Doc<>& closeBracket();
const Doc<>& openParen();
const Doc<>& closeParen();
}  // namespace detail

// ---- Flattening and grouping --------------------------------------------------------------------

template <class T>
struct Flattened {
  T value;
};
struct AlreadyFlat {
  bool operator==(const AlreadyFlat&) const = default;
};
struct NeverFlat {
  bool operator==(const NeverFlat&) const = default;
};
// What flattening would do to a document: Flattened(the flat form), AlreadyFlat, NeverFlat.
template <class T>
using FlattenResult = std::variant<Flattened<T>, AlreadyFlat, NeverFlat>;

// fmap over FlattenResult: f applied to a Flattened payload; the other two map to themselves.
template <class F, class T, class U = std::invoke_result_t<const F&, const T&>>
FlattenResult<U> fmap(const F& f, const FlattenResult<T>& r) {
  if (const auto* x = std::get_if<Flattened<T>>(&r)) return Flattened<U>{platform::invoke(f, x->value)};
  if (std::holds_alternative<AlreadyFlat>(r)) return AlreadyFlat{};
  return NeverFlat{};
}
// `<$`: every Flattened payload replaced by v.
template <class U, class T>
FlattenResult<U> replaceAll(const U& v, const FlattenResult<T>& r) {
  if (std::holds_alternative<Flattened<T>>(r)) return Flattened<U>{v};
  if (std::holds_alternative<AlreadyFlat>(r)) return AlreadyFlat{};
  return NeverFlat{};
}

template <DocArgument X, class A = detail::ArgAnnT<X>>
FlattenResult<Doc<A>> changesUponFlattening(const X& x) {
  const Doc<A>& d = x;
  detail::FlatRes r = detail::changesUponFlattening(detail::ref(d));
  switch (r.tag) {
    case detail::FlatTag::Flattened:
      return Flattened<Doc<A>>{detail::wrap<A>(std::move(r.doc))};
    case detail::FlatTag::AlreadyFlat:
      return AlreadyFlat{};
    case detail::FlatTag::NeverFlat:
      break;
  }
  return NeverFlat{};
}

// group: Union(flat form, d) where flattening changes d and can succeed, else d itself.
template <DocArgument X, class A = detail::ArgAnnT<X>>
Doc<A> group(const X& x) {
  const Doc<A>& d = x;
  return detail::wrap<A>(detail::group(detail::ref(d)));
}
// group of a document given up: what nothing else holds of it is placed in blocks, in the
// order the layouts walk it.
template <class A>
Doc<A> group(Doc<A>&& d) {
  return detail::wrap<A>(detail::groupHeld(detail::DocAccess::take(std::move(d))));
}
// flatAlt(x, y): FlatAlt(x, y), laid out as x and flattened to y.
template <DocArgument X, DocArgument Y>
  requires AnnotationsAgree<X, Y>
detail::Joined<X, Y> flatAlt(const X& x, const Y& y) {
  using D = detail::Joined<X, Y>;
  return D::FlatAlt(D(x), D(y));
}

// ---- Concatenation ------------------------------------------------------------------------------

// `<+>`: x, one space, y.
template <DocArgument X, DocArgument Y>
  requires AnnotationsAgree<X, Y>
detail::Joined<X, Y> catSpace(const X& x, const Y& y) {
  using D = detail::Joined<X, Y>;
  return D::Cat(D(x), D::Cat(detail::oneSpace, D(y)));
}

namespace detail {
template <class R>
Doc<RangeAnn<R>> join(R&& docs, const Node* sep) {
  return wrap<RangeAnn<R>>(chain(sourceOf(std::forward<R>(docs)), sep));
}
}  // namespace detail

// Each joining combinator takes a range of documents, or a braced list of them: {"a", d}
// (what converts to Doc<>) or {d1, d2} (documents of one annotation type).
// hcat: the documents side by side.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> hcat(R&& docs) {
  return detail::join(std::forward<R>(docs), nullptr);
}
template <class A>
Doc<A> hcat(std::initializer_list<Doc<A>> docs) {
  return hcat(std::vector<Doc<A>>(docs));
}
// hsep: separated by one space.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> hsep(R&& docs) {
  return detail::join(std::forward<R>(docs), detail::ref(detail::oneSpace).get());
}
template <class A>
Doc<A> hsep(std::initializer_list<Doc<A>> docs) {
  return hsep(std::vector<Doc<A>>(docs));
}
// vsep: separated by `line`.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> vsep(R&& docs) {
  return detail::join(std::forward<R>(docs), detail::ref(line).get());
}
template <class A>
Doc<A> vsep(std::initializer_list<Doc<A>> docs) {
  return vsep(std::vector<Doc<A>>(docs));
}
// vcat: separated by `line'`.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> vcat(R&& docs) {
  return detail::join(std::forward<R>(docs), detail::ref(line_).get());
}
template <class A>
Doc<A> vcat(std::initializer_list<Doc<A>> docs) {
  return vcat(std::vector<Doc<A>>(docs));
}
// fillSep: separated by `softline`.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> fillSep(R&& docs) {
  return detail::join(std::forward<R>(docs), detail::ref(softline).get());
}
template <class A>
Doc<A> fillSep(std::initializer_list<Doc<A>> docs) {
  return fillSep(std::vector<Doc<A>>(docs));
}
// fillCat: separated by `softline'`.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> fillCat(R&& docs) {
  return detail::join(std::forward<R>(docs), detail::ref(softline_).get());
}
template <class A>
Doc<A> fillCat(std::initializer_list<Doc<A>> docs) {
  return fillCat(std::vector<Doc<A>>(docs));
}
// sep: group of vsep.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> sep(R&& docs) {
  return group(vsep(std::forward<R>(docs)));
}
template <class A>
Doc<A> sep(std::initializer_list<Doc<A>> docs) {
  return sep(std::vector<Doc<A>>(docs));
}
// cat: group of vcat.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> cat(R&& docs) {
  return group(vcat(std::forward<R>(docs)));
}
template <class A>
Doc<A> cat(std::initializer_list<Doc<A>> docs) {
  return cat(std::vector<Doc<A>>(docs));
}


// concatWith(f, docs): f(d1, f(d2, ... f(d(n-1), dn))); Empty for no documents. The second
// argument of each call is built when first inspected.
template <class F, DocRange R>
Doc<detail::RangeAnn<R>> concatWith(F f, R&& docs) {
  using A = detail::RangeAnn<R>;
  auto s = detail::sourceOf(std::forward<R>(docs));
  if (s.empty()) return Doc<A>();
  auto fp = std::make_shared<const F>(std::move(f));
  struct Go {
    static Doc<A> run(decltype(s) cur, const std::shared_ptr<const F>& fp) {
      Doc<A> x = detail::wrap<A>(cur.head());
      auto r = cur.next();
      if (r.empty()) return x;
      return Doc<A>(platform::invoke(*fp, x, Doc<A>::defer([r, fp]() { return run(r, fp); })));
    }
  };
  return Go::run(std::move(s), fp);
}

// punctuate(p, docs): p after every element but the last. A lazy list gives a lazy list (read
// as it is walked); any other range gives a vector.
template <DocArgument P, DocArgument T>
  requires AnnotationsAgree<P, T>
platform::LazyList<detail::Joined<P, T>> punctuate(const P& p, platform::LazyList<T> docs) {
  using D = detail::Joined<P, T>;
  using L = platform::LazyList<D>;
  struct Go {
    static L run(D p, platform::LazyList<T> xs) {
      return L::defer([p, xs]() -> L {
        if (xs.empty()) return L();
        auto t = xs.tail();
        if (t.empty()) return L::cons(D(xs.head()), L());
        return L::cons(D::Cat(D(xs.head()), p), run(p, t));
      });
    }
  };
  return Go::run(D(p), std::move(docs));
}
template <DocArgument P, DocRange R>
  requires(!detail::IsLazyList<std::remove_cvref_t<R>>::value) && AnnotationsAgree<P, std::ranges::range_value_t<R>>
std::vector<detail::Joined<P, std::ranges::range_value_t<R>>> punctuate(const P& p, R&& docs) {
  using D = detail::Joined<P, std::ranges::range_value_t<R>>;
  std::vector<D> in;
  if constexpr (std::ranges::sized_range<R>) in.reserve(std::ranges::size(docs));
  if constexpr (detail::givesUpElements<R>) {
    for (auto&& x : docs) in.emplace_back(std::move(x));  // the elements of a range given up are moved
  } else {
    for (auto&& x : docs) in.emplace_back(x);
  }
  std::vector<D> out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i)
    out.push_back(i + 1 < in.size() ? D::Cat(std::move(in[i]), D(p)) : std::move(in[i]));
  return out;
}

// ---- Position-dependent combinators -----------------------------------------------------------

// nest(i, d): d itself when i is 0, else Nest(i, d).
template <DocArgument X, class A = detail::ArgAnnT<X>>
Doc<A> nest(std::int64_t i, const X& x) {
  const Doc<A>& d = x;
  return i == 0 ? d : Doc<A>::Nest(i, d);
}
template <class A>
Doc<A> nest(std::int64_t i, Doc<A>&& d) {
  return i == 0 ? std::move(d) : Doc<A>::Nest(i, std::move(d));
}
// column(f), nesting(f): documents depending on the current column or nesting level.
template <class F, class D = std::remove_cvref_t<std::invoke_result_t<const F&, std::int64_t>>>
  requires detail::IsDoc<D>::value
D column(F f) {
  return D::Column(std::move(f));
}
template <class F, class D = std::remove_cvref_t<std::invoke_result_t<const F&, std::int64_t>>>
  requires detail::IsDoc<D>::value
D nesting(F f) {
  return D::Nesting(std::move(f));
}
// pageWidth(f): a document depending on the page width.
template <class F, class D = std::remove_cvref_t<std::invoke_result_t<const F&, const PageWidth&>>>
  requires detail::IsDoc<D>::value
D pageWidth(F f) {
  return D::WithPageWidth(std::move(f));
}
// width(d, f): d followed by f of the width d took on its last line.
template <DocArgument X, class F, class D = detail::Joined<X, std::invoke_result_t<const F&, std::int64_t>>>
D width(const X& d, F f) {
  auto fp = std::make_shared<const F>(std::move(f));
  D dd = d;
  return D::Column([dd, fp](std::int64_t c0) {
    return D::Cat(dd, D::Column([fp, c0](std::int64_t c1) { return D(platform::invoke(*fp, platform::wrapSub(c1, c0))); }));
  });
}
// align(d): the line breaks of d return to the column where d starts.
template <DocArgument X, class A = detail::ArgAnnT<X>>
Doc<A> align(const X& x) {
  const Doc<A>& d = x;
  return detail::wrap<A>(detail::make<detail::AlignNode>(detail::ref(d), false));
}
// hang(i, d): align(nest(i, d)).
template <DocArgument X, class A = detail::ArgAnnT<X>>
Doc<A> hang(std::int64_t i, const X& d) {
  return align(nest(i, d));
}
// indent(i, d): i spaces before d, the whole hung by i.
template <DocArgument X, class A = detail::ArgAnnT<X>>
Doc<A> indent(std::int64_t i, const X& d) {
  return hang(i, Doc<A>::Cat(detail::wrap<A>(detail::spaceRun(i)), d));
}
// fill(n, d): d, then spaces up to width n.
template <DocArgument X, class A = detail::ArgAnnT<X>>
Doc<A> fill(std::int64_t n, const X& d) {
  return width(d, [n](std::int64_t w) { return detail::wrap<A>(detail::spaceRun(platform::wrapSub(n, w))); });
}
// fillBreak(n, d): as fill, but a break nested by n when d is wider than n.
template <DocArgument X, class A = detail::ArgAnnT<X>>
Doc<A> fillBreak(std::int64_t n, const X& d) {
  Doc<A> br = n == 0 ? Doc<A>(line_) : Doc<A>::Nest(n, line_);
  return width(d, [n, br](std::int64_t w) {
    return w > n ? br : detail::wrap<A>(detail::spaceRun(platform::wrapSub(n, w)));
  });
}

// ---- Enclosing combinators --------------------------------------------------------------------

// enclose(l, r, x): l, x, r.
template <DocArgument L, DocArgument R, DocArgument X>
  requires AnnotationsAgree<L, R, X>
detail::Joined<L, R, X> enclose(const L& l, const R& r, const X& x) {
  using D = detail::Joined<L, R, X>;
  return D::Cat(D(l), D::Cat(D(x), D(r)));
}
// surround(x, l, r): enclose(l, r, x).
template <DocArgument X, DocArgument L, DocArgument R>
  requires AnnotationsAgree<L, R, X>
detail::Joined<L, R, X> surround(const X& x, const L& l, const R& r) {
  return enclose(l, r, x);
}
// encloseSep(l, r, s, docs): l before the first element, s before every later one, r after
// the last; two or more elements are joined by cat (the group is built when first reached).
template <DocArgument L, DocArgument R, DocArgument S, DocRange Rg = std::initializer_list<Doc<>>>
  requires AnnotationsAgree<L, R, S, std::ranges::range_value_t<Rg>>
detail::Joined<L, R, S, std::ranges::range_value_t<Rg>> encloseSep(const L& l, const R& r, const S& s, Rg&& docs) {
  using D = detail::Joined<L, R, S, std::ranges::range_value_t<Rg>>;
  using A = detail::AnnOfT<D>;
  D dl = l, dr = r, ds = s;
  auto src = detail::sourceOf(std::forward<Rg>(docs));
  if (src.empty()) return D::Cat(dl, dr);
  if (src.next().empty()) return D::Cat(dl, D::Cat(detail::wrap<A>(src.head()), dr));
  auto pre = detail::PrefixedSource<decltype(src)>{std::move(src), detail::ref(dl), detail::ref(ds), true};
  D g = D::defer([pre]() {
    return detail::wrap<A>(detail::group(detail::chain(pre, detail::ref(line_).get())));
  });
  return D::Cat(std::move(g), dr);
}
template <DocArgument L, DocArgument R, DocArgument S, class A>
  requires AnnotationsAgree<L, R, S, Doc<A>>
detail::Joined<L, R, S, Doc<A>> encloseSep(const L& l, const R& r, const S& s, std::initializer_list<Doc<A>> docs) {
  return encloseSep(l, r, s, std::vector<Doc<A>>(docs));
}
// list(docs): "[a, b]" on one line where it fits, else "[ a" / ", b ]" one per line.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> list(R&& docs) {
  return group(encloseSep(detail::openBracket(), detail::closeBracket(), detail::constDoc(detail::Const::CommaSpace),
                          std::forward<R>(docs)));
}
template <class A>
Doc<A> list(std::initializer_list<Doc<A>> docs) {
  return list(std::vector<Doc<A>>(docs));
}
// tupled(docs): as list, with parentheses.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> tupled(R&& docs) {
  return group(encloseSep(detail::openParen(), detail::closeParen(), detail::constDoc(detail::Const::CommaSpace),
                          std::forward<R>(docs)));
}
template <class A>
Doc<A> tupled(std::initializer_list<Doc<A>> docs) {
  return tupled(std::vector<Doc<A>>(docs));
}
// plural(one, many, n): one when n == 1, else many.
template <class T, class N>
const T& plural(const T& one, const T& many, const N& n) {
  return n == static_cast<N>(1) ? one : many;
}


// ---- Annotations ------------------------------------------------------------------------------

namespace detail {
// A rewrite of a whole document, node by node: every document field of the result is walked
// when first inspected; function nodes get functions that walk their results. The handler
// decides for Annotated nodes: it returns the replacement node, or null to drop the
// annotation (the walk then continues with the annotated document).
template <class H>
NodeRef walk(const std::shared_ptr<const H>& h, const NodeRef& d);

template <class H>
NodeRef walkLater(const std::shared_ptr<const H>& h, const NodeRef& d) {
  const Node* n = d.get();
  if (!n) return NodeRef();
  if (!n->isDeferred()) {
    DocKind k = n->kind();
    if (k == DocKind::Fail || k == DocKind::Empty || k == DocKind::Char || k == DocKind::Text || k == DocKind::Line)
      return d;
  }
  auto f = [h, d]() { return walk(h, d); };
  return make<DeferredNodeOf<decltype(f)>>(std::move(f));
}

template <class H>
NodeRef walk(const std::shared_ptr<const H>& h, const NodeRef& d) {
  const Node* n = resolve(d.get());
  for (;;) {
    switch (n->kind()) {
      case DocKind::Fail:
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text:
      case DocKind::Line:
        return NodeRef(n);
      case DocKind::FlatAlt:
      case DocKind::Cat:
      case DocKind::Union: {
        auto* p = static_cast<const PairNode*>(n);
        return make<PairNode>(n->kind(), walkLater(h, p->a), walkLater(h, p->b));
      }
      case DocKind::Nest: {
        auto* p = static_cast<const NestNode*>(n);
        return make<NestNode>(p->i, walkLater(h, p->d));
      }
      case DocKind::Column:
      case DocKind::Nesting: {
        auto g = [h, orig = NodeRef(n)](std::int64_t x) {
          return walk(h, static_cast<const IntFnNode*>(orig.get())->call(x));
        };
        return make<IntFnNodeOf<decltype(g)>>(n->kind(), std::move(g));
      }
      case DocKind::WithPageWidth: {
        auto g = [h, orig = NodeRef(n)](const PageWidth& w) {
          return walk(h, static_cast<const PageWidthFnNode*>(orig.get())->call(w));
        };
        return make<PageWidthFnNodeOf<decltype(g)>>(std::move(g));
      }
      case DocKind::Annotated: {
        auto* p = static_cast<const AnnotatedNodeBase*>(n);
        NodeRef r = h->annotated(p, h);
        if (r) return r;
        n = resolve(p->d.get());
        continue;
      }
    }
    platform::fatal("walk: unknown node kind");
  }
}

template <class B>
platform::LazyList<B> annotationList(platform::LazyList<B> l) {
  return l;
}
template <class B, std::ranges::input_range R>
platform::LazyList<B> annotationList(R&& r) {
  return platform::LazyList<B>::fromRange(std::forward<R>(r));
}

// The annotations of `l`, outermost first, around w.
template <class B>
NodeRef annotationChain(platform::LazyList<B> l, NodeRef w) {
  auto cell = l.uncons();
  if (!cell) return w;
  auto rest = [tail = std::move(cell->second), w]() { return annotationChain(tail, w); };
  return make<AnnotatedValueNode<B>>(std::move(cell->first), make<DeferredNodeOf<decltype(rest)>>(std::move(rest)));
}

template <class A, class B, class F>
struct AlterHandler {
  F f;
  NodeRef annotated(const AnnotatedNodeBase* n, const std::shared_ptr<const AlterHandler>& self) const {
    platform::LazyList<B> l = annotationList<B>(platform::invoke(f, static_cast<const AnnotatedNode<A>*>(n)->annotation()));
    if (l.empty()) return NodeRef();
    return annotationChain(std::move(l), walkLater(self, n->d));
  }
};
template <class A, class B, class G>
struct ReAnnotateHandler {
  G g;
  NodeRef annotated(const AnnotatedNodeBase* n, const std::shared_ptr<const ReAnnotateHandler>& self) const {
    auto value = [self, orig = NodeRef(n)]() -> B {
      return platform::invoke(self->g, static_cast<const AnnotatedNode<A>*>(orig.get())->annotation());
    };
    return make<AnnotatedLazyNode<B>>(platform::Lazy<B>::defer(std::move(value)), walkLater(self, n->d));
  }
};
struct UnAnnotateHandler {
  NodeRef annotated(const AnnotatedNodeBase*, const std::shared_ptr<const UnAnnotateHandler>&) const {
    return NodeRef();
  }
};
template <class A, class F>
using RewriteTarget = std::ranges::range_value_t<std::remove_cvref_t<std::invoke_result_t<const F&, const A&>>>;
}  // namespace detail

// annotate(a, d): Annotated(a, d); nothing is inspected.
template <class A, DocArgument X>
  requires AnnotationsAgree<Doc<A>, X>
Doc<A> annotate(A a, const X& d) {
  return Doc<A>::Annotated(std::move(a), Doc<A>(d));
}

// alterAnnotations(f, d): every annotation a replaced by the annotations of f(a) (a range or a
// lazy list, outermost first; none drops it). The result is built as it is inspected.
template <class F, DocArgument X, class A = detail::ArgAnnT<X>, class B = detail::RewriteTarget<A, F>>
Doc<B> alterAnnotations(F f, const X& x) {
  const Doc<A>& d = x;
  if constexpr (std::is_same_v<A, platform::Void>) {
    return detail::wrap<B>(detail::ref(d));
  } else {
    auto h = std::make_shared<const detail::AlterHandler<A, B, F>>(detail::AlterHandler<A, B, F>{std::move(f)});
    return detail::wrap<B>(detail::walk(h, detail::ref(d)));
  }
}

// reAnnotate(g, d): every annotation a replaced by g(a), computed when the annotation is read.
template <class G, DocArgument X, class A = detail::ArgAnnT<X>,
          class B = std::remove_cvref_t<std::invoke_result_t<const G&, const A&>>>
Doc<B> reAnnotate(G g, const X& x) {
  const Doc<A>& d = x;
  if constexpr (std::is_same_v<A, platform::Void>) {
    return detail::wrap<B>(detail::ref(d));
  } else {
    auto h = std::make_shared<const detail::ReAnnotateHandler<A, B, G>>(detail::ReAnnotateHandler<A, B, G>{std::move(g)});
    return detail::wrap<B>(detail::walk(h, detail::ref(d)));
  }
}

// unAnnotate(d): d without its annotations, usable at every annotation type.
template <DocArgument X, class A = detail::ArgAnnT<X>>
Doc<> unAnnotate(const X& x) {
  const Doc<A>& d = x;
  if constexpr (std::is_same_v<A, platform::Void>) {
    // No annotation to drop: the same nodes, the outermost one computed as the walk would.
    (void)d.node();
    return d;
  } else {
    static const auto h = std::make_shared<const detail::UnAnnotateHandler>();
    return detail::wrap<platform::Void>(detail::walk(h, detail::ref(d)));
  }
}

// fmap over a document's annotations: reAnnotate.
template <class G, DocArgument X, class A = detail::ArgAnnT<X>,
          class B = std::remove_cvref_t<std::invoke_result_t<const G&, const A&>>>
Doc<B> fmap(G g, const X& d) {
  return reAnnotate(std::move(g), d);
}
// `<$`: every annotation replaced by x.
template <class B, DocArgument X, class A = detail::ArgAnnT<X>>
Doc<B> replaceAll(const B& x, const X& d) {
  return alterAnnotations([x](const A&) { return std::vector<B>{x}; }, d);
}

// ---- Repetition -------------------------------------------------------------------------------

namespace detail {
// The repeat count of stimes as a signed 64-bit value (a wider count keeps its low 64 bits).
template <class N>
  requires std::integral<N>
std::int64_t repeatCount(const N& n) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(n));
}
std::int64_t repeatCount(const platform::Integer& n);
std::int64_t repeatCount(const platform::Natural& n);
// n copies of x, right-nested, each rest built when first inspected.
NodeRef repeatChain(NodeRef x, std::int64_t n);
// Char or Text repeated into one Text node; "overflow" when the byte size overflows.
NodeRef repeatLeaf(const Node* x, std::int64_t c);
}  // namespace detail

// stimes(n, x): Empty for n <= 0, x for n = 1, else x repeated n times (a character or text in
// one Text node).
template <class N, DocArgument X, class A = detail::ArgAnnT<X>>
Doc<A> stimes(const N& n, const X& arg) {
  const Doc<A>& x = arg;
  if (n <= N(0)) return Doc<A>();
  if (n == N(1)) return x;
  const detail::Node* node = x.node();
  const std::int64_t c = detail::repeatCount(n);
  switch (node->kind()) {
    case DocKind::Fail:
    case DocKind::Empty:
      return x;
    case DocKind::Char:
    case DocKind::Text:
      return detail::wrap<A>(detail::repeatLeaf(node, c));
    default:
      return detail::wrap<A>(detail::repeatChain(detail::ref(x), c));
  }
}

// sconcat: the documents of a non-empty list side by side (hcat).
template <DocArgument T>
DocOf<T> sconcat(const platform::NonEmpty<T>& docs) {
  return hcat(docs.toVector());
}
// mconcat: hcat.
template <DocRange R = std::initializer_list<Doc<>>>
Doc<detail::RangeAnn<R>> mconcat(R&& docs) {
  return hcat(std::forward<R>(docs));
}
// mappend: `<>`.
template <DocArgument X, DocArgument Y>
  requires AnnotationsAgree<X, Y>
detail::Joined<X, Y> mappend(const X& x, const Y& y) {
  using D = detail::Joined<X, Y>;
  return D::Cat(D(x), D(y));
}


// ---- Shown values -----------------------------------------------------------------------------

// viaShow(x): the text form of x (platform::show), converted as text (line feeds become `line`).
template <platform::Show T>
Doc<> viaShow(const T& x) {
  return textDoc(platform::Text::fromUtf8(platform::show(x)));
}
// unsafeViaShow(x): the text form of x in one piece; it must hold no line feed.
template <platform::Show T>
Doc<> unsafeViaShow(const T& x) {
  return unsafeTextWithoutNewlines(platform::Text::fromUtf8(platform::show(x)));
}

// ---- The Pretty class ---------------------------------------------------------------------------
//
// A type has a document form when PrettyInstance<T> is specialised. The specialisation may
// define
//   static Doc<> pretty(const T& x);
//   static Doc<> prettyList(const platform::LazyList<T>& xs);
// and gets the defaults for what it leaves out: `pretty` is viaShow (which needs Show T), and
// `prettyList` is the aligned bracketed list of the elements' `pretty`. Results hold no
// annotation, so they serve every annotation type.

template <class T>
struct PrettyInstance : platform::NoInstance {};

template <class T>
concept Pretty = platform::HasInstance<PrettyInstance<std::remove_cvref_t<T>>>;

namespace detail {
template <class T, std::ranges::input_range R>
platform::LazyList<T> lazyListOf(R&& xs) {
  if constexpr (std::is_same_v<std::remove_cvref_t<R>, platform::LazyList<T>>)
    return xs;
  else
    return platform::LazyList<T>::fromRange(std::forward<R>(xs));
}
}  // namespace detail

struct PrettyFn {
  template <Pretty T>
  Doc<> operator()(const T& x) const {
    using I = PrettyInstance<std::remove_cvref_t<T>>;
    if constexpr (requires { I::pretty(x); }) {
      return I::pretty(x);
    } else {
      static_assert(platform::Show<T>, "a Pretty instance without pretty needs Show for the default (viaShow)");
      return viaShow(x);
    }
  }
};
// pretty(x): the document of x.
inline constexpr PrettyFn pretty{};

// The default of prettyList: align of list of the elements' documents; returns a Column node
// at once, and builds the list document once, when a layout first needs it.
template <Pretty T>
Doc<> defaultPrettyList(platform::LazyList<T> xs) {
  Doc<> d = Doc<>::defer([xs = std::move(xs)] { return list(xs.map([](const T& x) { return pretty(x); })); });
  return align(d);
}

struct PrettyListFn {
  template <std::ranges::input_range R>
    requires Pretty<std::ranges::range_value_t<R>>
  Doc<> operator()(R&& xs) const {
    using T = std::remove_cvref_t<std::ranges::range_value_t<R>>;
    using I = PrettyInstance<T>;
    auto l = detail::lazyListOf<T>(std::forward<R>(xs));
    if constexpr (requires { I::prettyList(l); })
      return I::prettyList(l);
    else
      return defaultPrettyList<T>(std::move(l));
  }
};
// prettyList(xs): the document of a list of values.
inline constexpr PrettyListFn prettyList{};

// The structural instances.
template <>
struct PrettyInstance<platform::Unit> {
  static Doc<> pretty(const platform::Unit&) { return detail::constDoc(detail::Const::Unit); }
};
template <>
struct PrettyInstance<bool> {
  static Doc<> pretty(bool b) { return detail::constDoc(b ? detail::Const::True : detail::Const::False); }
};
template <Pretty T>
struct PrettyInstance<std::optional<T>> {
  static Doc<> pretty(const std::optional<T>& x) { return x ? scrivana::internal::pretty(*x) : Doc<>(); }
  // The element type's prettyList of the present values.
  static Doc<> prettyList(const platform::LazyList<std::optional<T>>& xs) {
    return scrivana::internal::prettyList(xs.filter([](const std::optional<T>& x) { return x.has_value(); })
                                              .map([](const std::optional<T>& x) { return *x; }));
  }
};
template <Pretty T>
struct PrettyInstance<std::vector<T>> {
  static Doc<> pretty(const std::vector<T>& xs) { return scrivana::internal::prettyList(xs); }
};
template <Pretty T>
struct PrettyInstance<platform::LazyList<T>> {
  static Doc<> pretty(const platform::LazyList<T>& xs) { return scrivana::internal::prettyList(xs); }
};
template <Pretty T>
struct PrettyInstance<platform::NonEmpty<T>> {
  static Doc<> pretty(const platform::NonEmpty<T>& xs) { return scrivana::internal::prettyList(xs.toVector()); }
};
template <Pretty T>
struct PrettyInstance<platform::Identity<T>> {
  static Doc<> pretty(const platform::Identity<T>& x) { return scrivana::internal::pretty(x.runIdentity); }
};
template <Pretty T, class B>
struct PrettyInstance<platform::Const<T, B>> {
  static Doc<> pretty(const platform::Const<T, B>& x) { return scrivana::internal::pretty(x.getConst); }
};
template <>
struct PrettyInstance<platform::Void> {
  static Doc<> pretty(const platform::Void& v) { return platform::absurd<Doc<>>(v); }
};
template <Pretty A, Pretty B>
struct PrettyInstance<std::pair<A, B>> {
  static Doc<> pretty(const std::pair<A, B>& p) {
    return tupled({scrivana::internal::pretty(p.first), scrivana::internal::pretty(p.second)});
  }
};
template <Pretty A, Pretty B, Pretty C>
struct PrettyInstance<std::tuple<A, B, C>> {
  static Doc<> pretty(const std::tuple<A, B, C>& t) {
    return tupled({scrivana::internal::pretty(std::get<0>(t)), scrivana::internal::pretty(std::get<1>(t)),
                   scrivana::internal::pretty(std::get<2>(t))});
  }
};

// Characters and texts.
template <>
struct PrettyInstance<char32_t> {
  // A line feed is `line`; any other character c is Char(c).
  static Doc<> pretty(char32_t c) { return c == U'\n' ? line : Doc<>::Char(c); }
  // A list of characters is shown as its text.
  static Doc<> prettyList(const platform::LazyList<char32_t>& cs);
};
// std::string is the list of characters (UTF-8): its document is the text conversion.
template <>
struct PrettyInstance<std::string> {
  static Doc<> pretty(const std::string& s) { return fromString(s); }
};
template <>
struct PrettyInstance<std::u32string> {
  static Doc<> pretty(const std::u32string& s) { return textDoc(platform::Text::pack(std::u32string_view(s))); }
};
template <>
struct PrettyInstance<platform::Text> {
  static Doc<> pretty(const platform::Text& t) { return textDoc(t); }
};
template <>
struct PrettyInstance<platform::LazyText> {
  static Doc<> pretty(const platform::LazyText& t) { return textDoc(t); }
};

// Numbers: the text form in one piece (a number's text form holds no line feed).
namespace detail {
template <class T>
inline constexpr bool isPrettyIntegral =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;
Doc<> decimalDoc(std::int64_t x);
Doc<> decimalDoc(std::uint64_t x);
}  // namespace detail
template <class T>
  requires detail::isPrettyIntegral<T>
struct PrettyInstance<T> {
  static Doc<> pretty(T x) {
    if constexpr (std::is_signed_v<T>)
      return detail::decimalDoc(static_cast<std::int64_t>(x));
    else
      return detail::decimalDoc(static_cast<std::uint64_t>(x));
  }
};
template <class T>
  requires std::is_same_v<T, float> || std::is_same_v<T, double>
struct PrettyInstance<T> {
  static Doc<> pretty(T x) {
    std::string s;
    platform::showFloat(x, s);
    return unsafeTextWithoutNewlines(platform::Text::unsafeFromUtf8(s));
  }
};
template <>
struct PrettyInstance<platform::Integer> {
  static Doc<> pretty(const platform::Integer& x) {
    return unsafeTextWithoutNewlines(platform::Text::unsafeFromUtf8(x.toString()));
  }
};
template <>
struct PrettyInstance<platform::Natural> {
  static Doc<> pretty(const platform::Natural& x) {
    return unsafeTextWithoutNewlines(platform::Text::unsafeFromUtf8(x.toInteger().toString()));
  }
};

}  // namespace scrivana::internal

// The layouts, streams and text forms of documents belong to this module too.
#include "Scrivana/Internal/Layout.hpp"
