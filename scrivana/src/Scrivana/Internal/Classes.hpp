#pragma once
// Scrivana.Internal, class instances: the brands of Doc and SimpleDocStream, their instances of
// the platform classes (Semigroup, Monoid, Functor, Foldable, Traversable), their generic
// representations, reflection descriptors and type names, and those of the page width types.
//
// Included by Scrivana/Internal/Layout.hpp (and so by Scrivana/Internal.hpp): the instances are
// visible wherever the types are.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Data.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Generic.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Traversable.hpp"
#include "Platform/TypeName.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"

namespace scrivana::internal {

// The type constructors Doc and SimpleDocStream as brands of the platform's classes.
struct DocBrand {
  template <class A>
  using apply = Doc<A>;
};
struct SimpleDocStreamBrand {
  template <class A>
  using apply = SimpleDocStream<A>;
};

// ---- The function field of Column, WithPageWidth and Nesting in the generic form ----------------

// The function of a Column, WithPageWidth or Nesting node as a value: a handle on such a node.
// Built from a callable it makes a new node; taken from a document it refers to the document's
// own node, so that converting a document to its generic form and back gives the same node.
template <class A, DocKind K>
  requires(K == DocKind::Column || K == DocKind::WithPageWidth || K == DocKind::Nesting)
class DocFunction {
 public:
  using Argument = std::conditional_t<K == DocKind::WithPageWidth, const PageWidth&, std::int64_t>;

  // A new node holding f (a function of a column, a page width or a nesting level).
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, DocFunction> && std::invocable<const F&, Argument>)
  explicit DocFunction(F f) : node_(build(std::move(f))) {}
  // The function of `d`'s outermost node; FatalError when that node is of another kind.
  static DocFunction of(const Doc<A>& d) {
    if (d.kind() != K) detail::wrongKind("DocFunction", d.kind());
    return DocFunction(d, Own{});
  }

  // Calls the stored function (again at every call).
  Doc<A> operator()(Argument x) const {
    if constexpr (K == DocKind::Column)
      return node_.callColumn(x);
    else if constexpr (K == DocKind::Nesting)
      return node_.callNesting(x);
    else
      return node_.callPageWidth(x);
  }
  // The node holding the function.
  const Doc<A>& node() const noexcept { return node_; }

 private:
  struct Own {};
  DocFunction(Doc<A> d, Own) noexcept : node_(std::move(d)) {}
  template <class F>
  static Doc<A> build(F f) {
    auto g = [f = std::move(f)](Argument x) { return Doc<A>(platform::invoke(f, x)); };
    if constexpr (K == DocKind::Column)
      return Doc<A>::Column(std::move(g));
    else if constexpr (K == DocKind::Nesting)
      return Doc<A>::Nesting(std::move(g));
    else
      return Doc<A>::WithPageWidth(std::move(g));
  }

  Doc<A> node_;
};

namespace detail {
// The annotation field of the generic forms: a deferred value, so that converting a node or an
// element computes no annotation (Void, which has no values, stands as itself).
template <class A>
struct AnnField {
  using type = platform::Lazy<A>;
};
template <>
struct AnnField<platform::Void> {
  using type = platform::Void;
};
template <class A>
using AnnFieldT = typename AnnField<A>::type;
}  // namespace detail

}  // namespace scrivana::internal

namespace platform {

// ---- Type names -------------------------------------------------------------------------------

#define SCRIVANA_DETAIL_TYPENAME(Type, Name)                       \
  template <>                                                      \
  struct TypeName<Type> {                                          \
    static constexpr std::string_view package = "scrivana";        \
    static constexpr std::string_view module = "Scrivana.Internal"; \
    static constexpr std::string_view name = Name;                 \
  };
SCRIVANA_DETAIL_TYPENAME(scrivana::internal::PageWidth, "PageWidth")
SCRIVANA_DETAIL_TYPENAME(scrivana::internal::AvailablePerLine, "AvailablePerLine")
SCRIVANA_DETAIL_TYPENAME(scrivana::internal::Unbounded, "Unbounded")
SCRIVANA_DETAIL_TYPENAME(scrivana::internal::LayoutOptions, "LayoutOptions")
SCRIVANA_DETAIL_TYPENAME(scrivana::internal::FusionDepth, "FusionDepth")
#undef SCRIVANA_DETAIL_TYPENAME
#define SCRIVANA_DETAIL_TYPENAME1(Template, Name)                  \
  template <class A>                                               \
  struct TypeName<Template<A>> {                                   \
    static constexpr std::string_view package = "scrivana";        \
    static constexpr std::string_view module = "Scrivana.Internal"; \
    static constexpr std::string_view name = Name;                 \
    using arguments = TypeList<A>;                                 \
  };
SCRIVANA_DETAIL_TYPENAME1(scrivana::internal::Doc, "Doc")
SCRIVANA_DETAIL_TYPENAME1(scrivana::internal::SimpleDocStream, "SimpleDocStream")
SCRIVANA_DETAIL_TYPENAME1(scrivana::internal::FittingPredicate, "FittingPredicate")
SCRIVANA_DETAIL_TYPENAME1(scrivana::internal::LayoutPipeline, "LayoutPipeline")
#undef SCRIVANA_DETAIL_TYPENAME1

// ---- Doc: Semigroup, Monoid, Functor ------------------------------------------------------------

// `<>` is Cat; sconcat and mconcat are hcat; stimes repeats (characters and texts in one node).
template <class A>
struct SemigroupInstance<scrivana::internal::Doc<A>> {
  using D = scrivana::internal::Doc<A>;
  static D sappend(const D& a, const D& b) { return D::Cat(a, b); }
  static D sconcat(const NonEmpty<D>& xs) { return scrivana::internal::sconcat(xs); }
  template <class N>
  static D stimes(const N& n, const D& x) {
    return scrivana::internal::stimes(n, x);
  }
};
template <class A>
struct MonoidInstance<scrivana::internal::Doc<A>> {
  using D = scrivana::internal::Doc<A>;
  static D mempty() noexcept { return D(); }
  template <class R>
  static D mconcat(R&& xs) {
    return scrivana::internal::hcat(std::forward<R>(xs));
  }
};

template <class A>
struct Brand1Of<scrivana::internal::Doc<A>> {
  using type = scrivana::internal::DocBrand;
};
// fmap is reAnnotate (each new annotation computed when first read); `<$` replaces every
// annotation by one value.
template <>
struct FunctorInstance<scrivana::internal::DocBrand> {
  template <class F, class A>
  static scrivana::internal::Doc<detail::ResultOf<F, A>> fmap(F&& f, const scrivana::internal::Doc<A>& d) {
    return scrivana::internal::reAnnotate(std::forward<F>(f), d);
  }
  template <class B, class A>
  static scrivana::internal::Doc<std::decay_t<B>> replaceAll(B&& b, const scrivana::internal::Doc<A>& d) {
    return scrivana::internal::replaceAll(std::decay_t<B>(std::forward<B>(b)), d);
  }
};

// ---- SimpleDocStream: Functor, Foldable, Traversable over the annotations -----------------------

template <class A>
struct Brand1Of<scrivana::internal::SimpleDocStream<A>> {
  using type = scrivana::internal::SimpleDocStreamBrand;
};

template <>
struct FunctorInstance<scrivana::internal::SimpleDocStreamBrand> {
  template <class F, class A>
  static scrivana::internal::SimpleDocStream<detail::ResultOf<F, A>> fmap(F&& f,
                                                                        const scrivana::internal::SimpleDocStream<A>& s) {
    return scrivana::internal::reAnnotateS(std::forward<F>(f), s);
  }
  template <class B, class A>
  static scrivana::internal::SimpleDocStream<std::decay_t<B>> replaceAll(B&& b,
                                                                        const scrivana::internal::SimpleDocStream<A>& s) {
    return scrivana::internal::replaceAll(std::decay_t<B>(std::forward<B>(b)), s);
  }
};

// The elements are the annotations of the SAnnPush entries, in stream order; the stream is
// read as far as the fold goes.
template <>
struct FoldableInstance<scrivana::internal::SimpleDocStreamBrand> {
  template <class A>
  using S = scrivana::internal::SimpleDocStream<A>;
  using Raw = scrivana::internal::sdetail::Raw;
  using Kind = scrivana::internal::SimpleDocStreamKind;

  // Calls visit(annotation) for each annotation until it returns false.
  template <class A, class V>
  static void each(const S<A>& s, V&& visit) {
    for (const auto& e : scrivana::internal::sdetail::StreamAccess::raw(s))
      if (e.kind == Kind::SAnnPush && !visit(scrivana::internal::sdetail::annotationOf<A>(e.ann))) return;
  }

  template <class F, class B, class A>
  static B foldr(F&& f, B z, const S<A>& s) {
    std::vector<const A*> as;
    each(s, [&as](const A& a) {
      as.push_back(&a);
      return true;
    });
    for (auto it = as.rbegin(); it != as.rend(); ++it) z = platform::invoke(f, **it, std::move(z));
    return z;
  }
  template <class F, class B, class A>
  static B foldl(F&& f, B z, const S<A>& s) {
    each(s, [&](const A& a) {
      z = platform::invoke(f, std::move(z), a);
      return true;
    });
    return z;
  }
  // foldr with a Lazy accumulator: each rest is the fold of the stream after the annotation.
  template <class Fp, class B, class A>
  static Lazy<B> foldrLazy(Fp fp, Lazy<B> z, const S<A>& s) {
    return lazyFrom<A>(std::move(fp), std::move(z), scrivana::internal::sdetail::StreamAccess::raw(s));
  }
  template <class A>
  static std::vector<A> toList(const S<A>& s) {
    return scrivana::internal::toList(s);
  }
  template <class A>
  static std::size_t length(const S<A>& s) {
    return scrivana::internal::length(s);
  }
  template <class A>
  static bool null(const S<A>& s) {
    return scrivana::internal::null(s);
  }
  template <class P, class A>
  static bool any(P& p, const S<A>& s) {
    bool found = false;
    each(s, [&](const A& a) {
      found = static_cast<bool>(platform::invoke(p, a));
      return !found;
    });
    return found;
  }
  template <class P, class A>
  static bool all(P& p, const S<A>& s) {
    bool ok = true;
    each(s, [&](const A& a) {
      ok = static_cast<bool>(platform::invoke(p, a));
      return ok;
    });
    return ok;
  }

 private:
  template <class A, class Fp, class B>
  static Lazy<B> lazyFrom(Fp fp, Lazy<B> z, Raw r) {
    return Lazy<B>::defer([fp = std::move(fp), z = std::move(z), r = std::move(r)]() -> B {
      Raw cur = r;
      while (!cur.empty()) {
        const auto& e = cur.head();
        if (e.kind == Kind::SFail) break;
        if (e.kind == Kind::SAnnPush)
          return detail::lazyStepResult<B>(
              platform::invoke(*fp, scrivana::internal::sdetail::annotationOf<A>(e.ann), lazyFrom<A>(fp, z, cur.tail())));
        cur = cur.tail();
      }
      return z.force();
    });
  }
};

// traverse visits the annotations in stream order (effects in that order) and rebuilds the
// stream with the new annotations; every other element is kept. The whole stream is read.
namespace detail {
// The elements of a stream as a vector, named through the annotation type so that the
// vector's members are instantiated by the traversals that use them, not by every includer.
template <class A>
struct StreamElems {
  using type = std::vector<scrivana::internal::sdetail::Elem>;
};
}  // namespace detail
template <>
struct TraversableInstance<scrivana::internal::SimpleDocStreamBrand> {
  template <class Fn, class A>
  static Apply<detail::TraverseBrand<Fn, A>, scrivana::internal::SimpleDocStream<detail::TraverseElem<Fn, A>>> traverse(
      Fn&& f, const scrivana::internal::SimpleDocStream<A>& s) {
    namespace sd = scrivana::internal::sdetail;
    using G = detail::TraverseBrand<Fn, A>;
    using B = detail::TraverseElem<Fn, A>;
    using Out = std::vector<B>;
    using Elems = typename detail::StreamElems<A>::type;
    auto elems = std::make_shared<Elems>();
    for (const sd::Elem& e : sd::StreamAccess::raw(s)) elems->push_back(e);
    detail::EffectList<G, B> acc;
    for (const sd::Elem& e : *elems) {
      if (e.kind != scrivana::internal::SimpleDocStreamKind::SAnnPush) continue;
      if (acc.stopped()) break;
      acc.push(platform::invoke(f, sd::annotationOf<A>(e.ann)));
    }
    return fmap(
        [elems = std::shared_ptr<const Elems>(std::move(elems))](const Out& bs) {
          sd::Raw r;
          std::size_t k = bs.size();
          for (auto it = elems->rbegin(); it != elems->rend(); ++it) {
            sd::Elem e = *it;
            if (e.kind == scrivana::internal::SimpleDocStreamKind::SAnnPush) e.ann = sd::annValue<B>(bs[--k]);
            r = sd::cons(std::move(e), std::move(r));
          }
          return sd::StreamAccess::wrap<B>(std::move(r));
        },
        std::move(acc).finish());
  }
};

// ---- Generic representations ------------------------------------------------------------------

// Doc: the thirteen node kinds in their order, each with its fields in order. A Column,
// WithPageWidth or Nesting node carries its function as a DocFunction (the node itself); an
// Annotated node carries its annotation deferred. Child documents are the stored fields,
// deferred or not. Converting back builds through the node constructors; function fields give
// back their own nodes.
template <class A>
struct Generic<scrivana::internal::Doc<A>> {
  using D = scrivana::internal::Doc<A>;
  using K = scrivana::internal::DocKind;
  template <class F>
  using Fld = generic::S1<generic::SelMeta<>, generic::K1<F>>;
  template <generic::FixedString N, class... Fs>
  using Con = generic::C1<generic::ConMeta<N>, generic::BalancedProduct<Fs...>>;
  using Constructors = generic::BalancedSum<
      Con<"Fail">, Con<"Empty">, Con<"Char", Fld<char32_t>>, Con<"Text", Fld<std::int64_t>, Fld<Text>>, Con<"Line">,
      Con<"FlatAlt", Fld<D>, Fld<D>>, Con<"Cat", Fld<D>, Fld<D>>, Con<"Nest", Fld<std::int64_t>, Fld<D>>,
      Con<"Union", Fld<D>, Fld<D>>, Con<"Column", Fld<scrivana::internal::DocFunction<A, K::Column>>>,
      Con<"WithPageWidth", Fld<scrivana::internal::DocFunction<A, K::WithPageWidth>>>,
      Con<"Nesting", Fld<scrivana::internal::DocFunction<A, K::Nesting>>>,
      Con<"Annotated", Fld<scrivana::internal::detail::AnnFieldT<A>>, Fld<D>>>;
  using Rep = generic::D1<generic::DataMeta<"Doc", "Scrivana.Internal", "scrivana">, Constructors>;

  template <std::size_t I, class... Fs>
  static Rep make(Fs&&... fs) {
    using C = generic::ConstructorAt<Constructors, I>;
    using P = decltype(std::declval<C>().unM1);
    return Rep{generic::inject<Constructors, I>(C{generic::buildProduct<P>(std::forward_as_tuple(std::forward<Fs>(fs)...))})};
  }

  static Rep from(const D& d) {
    switch (d.kind()) {
      case K::Fail:
        return make<0>();
      case K::Empty:
        return make<1>();
      case K::Char:
        return make<2>(d.charValue());
      case K::Text:
        return make<3>(d.textLength(), d.text());
      case K::Line:
        return make<4>();
      case K::FlatAlt:
        return make<5>(d.first(), d.second());
      case K::Cat:
        return make<6>(d.first(), d.second());
      case K::Nest:
        return make<7>(d.nestIncrement(), d.document());
      case K::Union:
        return make<8>(d.first(), d.second());
      case K::Column:
        return make<9>(scrivana::internal::DocFunction<A, K::Column>::of(d));
      case K::WithPageWidth:
        return make<10>(scrivana::internal::DocFunction<A, K::WithPageWidth>::of(d));
      case K::Nesting:
        return make<11>(scrivana::internal::DocFunction<A, K::Nesting>::of(d));
      case K::Annotated:
        break;
    }
    if constexpr (std::is_same_v<A, Void>) {
      fatal("Generic Doc: an annotation-free document holds an Annotated node");
    } else {
      const auto* n = static_cast<const scrivana::internal::detail::AnnotatedNode<A>*>(d.node());
      Lazy<A> a = n->annotationEvaluated()
                      ? Lazy<A>(n->annotation())
                      : Lazy<A>::defer([d]() -> A { return d.annotation(); });
      return make<12>(std::move(a), d.document());
    }
  }

  static D to(Rep r) {
    return generic::visitConstructor(std::move(r.unM1), [](auto index, auto&& c) -> D {
      constexpr std::size_t I = decltype(index)::value;
      auto fs = generic::fieldRefs(c.unM1);
      (void)fs;
      if constexpr (I == 0) return D::Fail();
      else if constexpr (I == 1) return D::Empty();
      else if constexpr (I == 2) return D::Char(std::get<0>(fs));
      else if constexpr (I == 3) return D::Text(std::get<0>(fs), std::move(std::get<1>(fs)));
      else if constexpr (I == 4) return D::Line();
      else if constexpr (I == 5) return D::FlatAlt(std::move(std::get<0>(fs)), std::move(std::get<1>(fs)));
      else if constexpr (I == 6) return D::Cat(std::move(std::get<0>(fs)), std::move(std::get<1>(fs)));
      else if constexpr (I == 7) return D::Nest(std::get<0>(fs), std::move(std::get<1>(fs)));
      else if constexpr (I == 8) return D::Union(std::move(std::get<0>(fs)), std::move(std::get<1>(fs)));
      else if constexpr (I >= 9 && I <= 11) return std::get<0>(fs).node();
      else if constexpr (std::is_same_v<A, Void>) return absurd<D>(std::get<0>(fs));
      else {
        Lazy<A>& a = std::get<0>(fs);
        if (a.isEvaluated()) return D::Annotated(a.force(), std::move(std::get<1>(fs)));
        return D::AnnotatedDeferred(std::move(a), std::move(std::get<1>(fs)));
      }
    });
  }
};

// SimpleDocStream: the seven element kinds in their order, each with its fields in order; the
// rest is the stream after the element (not computed by the conversion) and the annotation is
// deferred. Converting back builds through the element factories.
template <class A>
struct Generic<scrivana::internal::SimpleDocStream<A>> {
  using S = scrivana::internal::SimpleDocStream<A>;
  using K = scrivana::internal::SimpleDocStreamKind;
  template <class F>
  using Fld = generic::S1<generic::SelMeta<>, generic::K1<F>>;
  template <generic::FixedString N, class... Fs>
  using Con = generic::C1<generic::ConMeta<N>, generic::BalancedProduct<Fs...>>;
  using Constructors =
      generic::BalancedSum<Con<"SFail">, Con<"SEmpty">, Con<"SChar", Fld<char32_t>, Fld<S>>,
                           Con<"SText", Fld<std::int64_t>, Fld<Text>, Fld<S>>, Con<"SLine", Fld<std::int64_t>, Fld<S>>,
                           Con<"SAnnPush", Fld<scrivana::internal::detail::AnnFieldT<A>>, Fld<S>>, Con<"SAnnPop", Fld<S>>>;
  using Rep = generic::D1<generic::DataMeta<"SimpleDocStream", "Scrivana.Internal", "scrivana">, Constructors>;

  template <std::size_t I, class... Fs>
  static Rep make(Fs&&... fs) {
    using C = generic::ConstructorAt<Constructors, I>;
    using P = decltype(std::declval<C>().unM1);
    return Rep{generic::inject<Constructors, I>(C{generic::buildProduct<P>(std::forward_as_tuple(std::forward<Fs>(fs)...))})};
  }

  static Rep from(const S& s) {
    switch (s.kind()) {
      case K::SFail:
        return make<0>();
      case K::SEmpty:
        return make<1>();
      case K::SChar:
        return make<2>(s.charValue(), s.rest());
      case K::SText:
        return make<3>(s.textLength(), s.text(), s.rest());
      case K::SLine:
        return make<4>(s.indentation(), s.rest());
      case K::SAnnPop:
        return make<6>(s.rest());
      case K::SAnnPush:
        break;
    }
    if constexpr (std::is_same_v<A, Void>) {
      fatal("Generic SimpleDocStream: an annotation-free stream holds an SAnnPush element");
    } else {
      Lazy<A> a = s.annotationEvaluated() ? Lazy<A>(s.annotation()) : Lazy<A>::defer([s]() -> A { return s.annotation(); });
      return make<5>(std::move(a), s.rest());
    }
  }

  static S to(Rep r) {
    return generic::visitConstructor(std::move(r.unM1), [](auto index, auto&& c) -> S {
      constexpr std::size_t I = decltype(index)::value;
      auto fs = generic::fieldRefs(c.unM1);
      (void)fs;
      if constexpr (I == 0) return S::SFail();
      else if constexpr (I == 1) return S::SEmpty();
      else if constexpr (I == 2) return S::SChar(std::get<0>(fs), std::move(std::get<1>(fs)));
      else if constexpr (I == 3) return S::SText(std::get<0>(fs), std::move(std::get<1>(fs)), std::move(std::get<2>(fs)));
      else if constexpr (I == 4) return S::SLine(std::get<0>(fs), std::move(std::get<1>(fs)));
      else if constexpr (I == 6) return S::SAnnPop(std::move(std::get<0>(fs)));
      else if constexpr (std::is_same_v<A, Void>) return absurd<S>(std::get<0>(fs));
      else {
        Lazy<A>& a = std::get<0>(fs);
        if (a.isEvaluated()) return S::SAnnPush(a.force(), std::move(std::get<1>(fs)));
        return S::SAnnPushDeferred(std::move(a), std::move(std::get<1>(fs)));
      }
    });
  }
};

// PageWidth: AvailablePerLine (line length, ribbon fraction) | Unbounded; LayoutOptions: the
// record {layoutPageWidth}.
template <>
struct Generic<scrivana::internal::PageWidth> {
  using P = scrivana::internal::PageWidth;
  using Constructors = generic::Sum<
      generic::C1<generic::ConMeta<"AvailablePerLine">,
                  generic::Product<generic::S1<generic::SelMeta<>, generic::K1<std::int64_t>>,
                                   generic::S1<generic::SelMeta<>, generic::K1<double>>>>,
      generic::C1<generic::ConMeta<"Unbounded">, generic::U1>>;
  using Rep = generic::D1<generic::DataMeta<"PageWidth", "Scrivana.Internal", "scrivana">, Constructors>;
  static Rep from(const P& w);
  static P to(Rep r);
};
template <>
struct Generic<scrivana::internal::LayoutOptions> {
  using O = scrivana::internal::LayoutOptions;
  using Rep = generic::D1<
      generic::DataMeta<"LayoutOptions", "Scrivana.Internal", "scrivana">,
      generic::C1<generic::ConMeta<"LayoutOptions", generic::prefix, true>,
                  generic::S1<generic::SelMeta<"layoutPageWidth">, generic::K1<scrivana::internal::PageWidth>>>>;
  static Rep from(const O& o);
  static O to(Rep r);
};

// ---- Reflection descriptors -------------------------------------------------------------------

template <class A>
struct DataInstance<scrivana::internal::Doc<A>> : GenericData<scrivana::internal::Doc<A>> {};
template <class A>
struct DataInstance<scrivana::internal::SimpleDocStream<A>> : GenericData<scrivana::internal::SimpleDocStream<A>> {};
// The descriptors of the two concrete types are built in the library (from their generic
// representations, as GenericData does).
template <>
struct DataInstance<scrivana::internal::PageWidth> {
  static DataType dataTypeOf(const scrivana::internal::PageWidth& x);
  static Constr toConstr(const scrivana::internal::PageWidth& x);
  static const DataType& dataType();
};
template <>
struct DataInstance<scrivana::internal::LayoutOptions> {
  static DataType dataTypeOf(const scrivana::internal::LayoutOptions& x);
  static Constr toConstr(const scrivana::internal::LayoutOptions& x);
  static const DataType& dataType();
};

}  // namespace platform
