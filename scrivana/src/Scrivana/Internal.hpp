#pragma once
// Scrivana.Internal: the document tree, its primitive documents, the page width, and the
// combinators that build documents.
#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ranges>
#include <vector>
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
template <class... As>
struct CommonAnnOf;
template <class A>
struct CommonAnnOf<A> {
  using type = A;
};
template <class A, class B, class... Rest>
struct CommonAnnOf<A, B, Rest...> : CommonAnnOf<typename CommonAnn<A, B>::type, Rest...> {};

template <class T>
struct AnnOf {};
template <class A>
struct AnnOf<Doc<A>> {
  using type = A;
};
template <class T>
using AnnOfT = typename AnnOf<std::remove_cvref_t<T>>::type;

template <class... Ds>
using Joined = Doc<typename CommonAnnOf<AnnOfT<Ds>...>::type>;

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

// A source over any input range of documents: lazy lists and views are read on demand, other
// ranges are copied (moved from, when they are rvalues) first.
template <class R>
auto sourceOf(R&& r) {
  using A = RangeAnn<R>;
  using Rd = std::remove_cvref_t<R>;
  if constexpr (IsLazyList<Rd>::value) {
    return ListSource<A>{platform::LazyList<Doc<A>>(r)};
  } else if constexpr (std::ranges::view<Rd>) {
    return ListSource<A>{platform::LazyList<Doc<A>>::fromRange(std::forward<R>(r))};
  } else {
    auto v = std::make_shared<std::vector<Doc<A>>>();
    if constexpr (std::ranges::sized_range<R>) v->reserve(std::ranges::size(r));
    if constexpr (std::is_lvalue_reference_v<R>) {
      for (auto&& x : r) v->emplace_back(x);
    } else {
      for (auto&& x : r) v->emplace_back(std::move(x));
    }
    return VecSource<A>{std::shared_ptr<const std::vector<Doc<A>>>(std::move(v)), 0};
  }
}

// The right-nested chain x1, S, x2, S, ..., xn of a non-empty source (no separator when sep is
// null); the rest after each element is built when it is first inspected.
template <class Src>
NodeRef chainFrom(Src s, const Node* sep) {
  NodeRef x = s.head();
  Src r = s.next();
  if (r.empty()) return x;
  NodeRef rest = make<DeferredNodeOf<std::function<NodeRef()>>>(
      std::function<NodeRef()>([r = std::move(r), sep]() { return chainFrom(r, sep); }));
  if (!sep) return make<PairNode>(DocKind::Cat, std::move(x), std::move(rest));
  return make<PairNode>(DocKind::Cat, std::move(x), make<PairNode>(DocKind::Cat, NodeRef(sep), std::move(rest)));
}
template <class Src>
NodeRef chain(Src s, const Node* sep) {
  if (s.empty()) return NodeRef();
  return chainFrom(std::move(s), sep);
}

// Flattening, on the annotation-free representation.
enum class FlatTag : std::uint8_t { Flattened, AlreadyFlat, NeverFlat };
struct FlatRes {
  FlatTag tag;
  NodeRef doc;  // Flattened only
};
NodeRef flatForm(const NodeRef& d);
FlatRes changesUponFlattening(const NodeRef& d);
NodeRef group(const NodeRef& d);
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
  if (const auto* x = std::get_if<Flattened<T>>(&r)) return Flattened<U>{std::invoke(f, x->value)};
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

template <class A>
FlattenResult<Doc<A>> changesUponFlattening(const Doc<A>& d) {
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
template <class A>
Doc<A> group(const Doc<A>& d) {
  return detail::wrap<A>(detail::group(detail::ref(d)));
}
// flatAlt(x, y): FlatAlt(x, y), laid out as x and flattened to y.
template <class X, class Y>
detail::Joined<X, Y> flatAlt(const X& x, const Y& y) {
  using D = detail::Joined<X, Y>;
  return D::FlatAlt(D(x), D(y));
}

// ---- Concatenation ------------------------------------------------------------------------------

// `<+>`: x, one space, y.
template <class X, class Y>
detail::Joined<X, Y> catSpace(const X& x, const Y& y) {
  using D = detail::Joined<X, Y>;
  return D::Cat(D(x), D::Cat(detail::oneSpace, D(y)));
}

#define SCRIVANA_JOIN(name, sepExpr)                                                            \
  template <std::ranges::input_range R>                                                         \
  Doc<detail::RangeAnn<R>> name(R&& docs) {                                                     \
    return detail::wrap<detail::RangeAnn<R>>(detail::chain(detail::sourceOf(std::forward<R>(docs)), sepExpr)); \
  }                                                                                             \
  template <class A>                                                                            \
  Doc<A> name(std::initializer_list<Doc<A>> docs) {                                             \
    return name(std::vector<Doc<A>>(docs));                                                     \
  }
// hcat: the documents side by side.
SCRIVANA_JOIN(hcat, nullptr)
// hsep: separated by one space.
SCRIVANA_JOIN(hsep, detail::ref(detail::oneSpace).get())
// vsep: separated by `line`.
SCRIVANA_JOIN(vsep, detail::ref(line).get())
// vcat: separated by `line'`.
SCRIVANA_JOIN(vcat, detail::ref(line_).get())
// fillSep: separated by `softline`.
SCRIVANA_JOIN(fillSep, detail::ref(softline).get())
// fillCat: separated by `softline'`.
SCRIVANA_JOIN(fillCat, detail::ref(softline_).get())
#undef SCRIVANA_JOIN

// sep: group of vsep.
template <std::ranges::input_range R>
Doc<detail::RangeAnn<R>> sep(R&& docs) {
  return group(vsep(std::forward<R>(docs)));
}
template <class A>
Doc<A> sep(std::initializer_list<Doc<A>> docs) {
  return sep(std::vector<Doc<A>>(docs));
}
// cat: group of vcat.
template <std::ranges::input_range R>
Doc<detail::RangeAnn<R>> cat(R&& docs) {
  return group(vcat(std::forward<R>(docs)));
}
template <class A>
Doc<A> cat(std::initializer_list<Doc<A>> docs) {
  return cat(std::vector<Doc<A>>(docs));
}


// concatWith(f, docs): f(d1, f(d2, ... f(d(n-1), dn))); Empty for no documents. The second
// argument of each call is built when first inspected.
template <class F, std::ranges::input_range R>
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
      return Doc<A>(std::invoke(*fp, x, Doc<A>::defer([r, fp]() { return run(r, fp); })));
    }
  };
  return Go::run(std::move(s), fp);
}

// punctuate(p, docs): p after every element but the last. A lazy list gives a lazy list (read
// as it is walked); any other range gives a vector.
template <class P, class A>
platform::LazyList<detail::Joined<P, Doc<A>>> punctuate(const P& p, platform::LazyList<Doc<A>> docs) {
  using D = detail::Joined<P, Doc<A>>;
  using L = platform::LazyList<D>;
  struct Go {
    static L run(D p, platform::LazyList<Doc<A>> xs) {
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
template <class P, std::ranges::input_range R>
  requires(!detail::IsLazyList<std::remove_cvref_t<R>>::value)
std::vector<detail::Joined<P, std::ranges::range_value_t<R>>> punctuate(const P& p, R&& docs) {
  using D = detail::Joined<P, std::ranges::range_value_t<R>>;
  std::vector<D> in;
  for (auto&& x : docs) in.emplace_back(x);
  std::vector<D> out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) out.push_back(i + 1 < in.size() ? D::Cat(in[i], D(p)) : in[i]);
  return out;
}

// ---- Position-dependent combinators -----------------------------------------------------------

// nest(i, d): d itself when i is 0, else Nest(i, d).
template <class A>
Doc<A> nest(std::int64_t i, const Doc<A>& d) {
  return i == 0 ? d : Doc<A>::Nest(i, d);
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
template <class A, class F, class D = detail::Joined<Doc<A>, std::invoke_result_t<const F&, std::int64_t>>>
D width(const Doc<A>& d, F f) {
  auto fp = std::make_shared<const F>(std::move(f));
  D dd = d;
  return D::Column([dd, fp](std::int64_t c0) {
    return D::Cat(dd, D::Column([fp, c0](std::int64_t c1) { return D(std::invoke(*fp, platform::wrapSub(c1, c0))); }));
  });
}
// align(d): the line breaks of d return to the column where d starts.
template <class A>
Doc<A> align(const Doc<A>& d) {
  return Doc<A>::Column([d](std::int64_t k) {
    return Doc<A>::Nesting([d, k](std::int64_t j) { return nest(platform::wrapSub(k, j), d); });
  });
}
// hang(i, d): align(nest(i, d)).
template <class A>
Doc<A> hang(std::int64_t i, const Doc<A>& d) {
  return align(nest(i, d));
}
// indent(i, d): i spaces before d, the whole hung by i.
template <class A>
Doc<A> indent(std::int64_t i, const Doc<A>& d) {
  return hang(i, Doc<A>::Cat(detail::wrap<A>(detail::spaceRun(i)), d));
}
// fill(n, d): d, then spaces up to width n.
template <class A>
Doc<A> fill(std::int64_t n, const Doc<A>& d) {
  return width(d, [n](std::int64_t w) { return detail::wrap<A>(detail::spaceRun(platform::wrapSub(n, w))); });
}
// fillBreak(n, d): as fill, but a break nested by n when d is wider than n.
template <class A>
Doc<A> fillBreak(std::int64_t n, const Doc<A>& d) {
  Doc<A> br = n == 0 ? Doc<A>(line_) : Doc<A>::Nest(n, line_);
  return width(d, [n, br](std::int64_t w) {
    return w > n ? br : detail::wrap<A>(detail::spaceRun(platform::wrapSub(n, w)));
  });
}

// ---- Enclosing combinators --------------------------------------------------------------------

// enclose(l, r, x): l, x, r.
template <class L, class R, class X>
detail::Joined<L, R, X> enclose(const L& l, const R& r, const X& x) {
  using D = detail::Joined<L, R, X>;
  return D::Cat(D(l), D::Cat(D(x), D(r)));
}
// surround(x, l, r): enclose(l, r, x).
template <class X, class L, class R>
detail::Joined<L, R, X> surround(const X& x, const L& l, const R& r) {
  return enclose(l, r, x);
}
// encloseSep(l, r, s, docs): l before the first element, s before every later one, r after
// the last; two or more elements are joined by cat (the group is built when first reached).
template <class L, class R, class S, std::ranges::input_range Rg>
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
template <class L, class R, class S, class A>
detail::Joined<L, R, S, Doc<A>> encloseSep(const L& l, const R& r, const S& s, std::initializer_list<Doc<A>> docs) {
  return encloseSep(l, r, s, std::vector<Doc<A>>(docs));
}
// list(docs): "[a, b]" on one line where it fits, else "[ a" / ", b ]" one per line.
template <std::ranges::input_range R>
Doc<detail::RangeAnn<R>> list(R&& docs) {
  return group(encloseSep(detail::openBracket(), detail::closeBracket(), detail::constDoc(detail::Const::CommaSpace),
                          std::forward<R>(docs)));
}
template <class A>
Doc<A> list(std::initializer_list<Doc<A>> docs) {
  return list(std::vector<Doc<A>>(docs));
}
// tupled(docs): as list, with parentheses.
template <std::ranges::input_range R>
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

}  // namespace scrivana::internal
