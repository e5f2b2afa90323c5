#pragma once
// Data.Profunctor.Strong, the free and cofree strong profunctors over any profunctor.
//
//   Tambara<P, A, B>        runTambara: a P (a, Hidden) (b, Hidden): one value that carries any
//                           extra component through (Hidden is std::any; runTambaraAt<C> uses
//                           it at a C). The cofree Strong profunctor, a profunctor comonad.
//   Pastro<P, X, Y, A, B>   fields l: (y, Hidden) -> b, m: P x y, r: a -> (x, Hidden): split the
//                           input, run m on the first part, recombine. The free Strong
//                           profunctor, a profunctor monad; the hidden types x and y are
//                           parameters, the carried part z is a Hidden.
// tambara(f, x) and untambara(f, x), pastro(f, x) and unpastro(f, x) move natural
// transformations into and out of the two forms; Pastro is left adjoint to Tambara.
// Tambara also has the Choice, Category, Arrow, ArrowChoice, ArrowApply, ArrowLoop, ArrowZero and
// ArrowPlus classes of P (Arrow's first regroups the carried component); Tambara p a is
// Applicative over an Arrow P and Alternative over an ArrowPlus P, and Tambara p a b a Monoid
// under P's <+>. some and many fail at once (FatalError): built eagerly they never end. A carried component must be copyable (it is held in a std::any).
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto t = data::profunctor::strong::tambara([](auto x) { return x; }, inc);
//   data::profunctor::strong::runTambaraAt<std::string>(t)({1, "kept"});   // {2, "kept"}
#include <any>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Profunctor/Adjunction.hpp"
#include "Data/Profunctor/Choice.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Alternative.hpp"
#include "Platform/Either.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"

namespace data::profunctor::strong {

using platform::Either;
// A carried component whose type is chosen by the user of a value.
using Hidden = std::any;

template <class P>
struct TambaraBrand;
template <class P, class A, class B>
struct Tambara {
  Apply<P, std::pair<A, Hidden>, std::pair<B, Hidden>> runTambara;
  using Brand2 = TambaraBrand<P>;
  using Brand1 = unsafe::OutputFunctorBrand<TambaraBrand<P>, A>;
  using ArrowIn = A;
  using ArrowOut = B;
};
template <class P>
struct TambaraBrand {
  template <class A, class B>
  using apply = Tambara<P, A, B>;
};
struct TambaraT {};

template <class P, class X, class Y>
struct PastroBrand;
template <class P, class X, class Y, class A, class B>
struct Pastro {
  std::function<B(std::pair<Y, Hidden>)> l;
  Apply<P, X, Y> m;
  std::function<std::pair<X, Hidden>(A)> r;
  using Brand2 = PastroBrand<P, X, Y>;
  using Brand1 = unsafe::OutputFunctorBrand<PastroBrand<P, X, Y>, A>;
};
template <class P, class X, class Y>
struct PastroBrand {
  template <class A, class B>
  using apply = Pastro<P, X, Y, A, B>;
};
struct PastroT {};

namespace detail {
// (a, h) to (f a, h); the carried component is moved along unexamined.
template <class Hd, class F>
auto onFirst(F f) {
  return [f = std::move(f)](auto p) { return std::pair<std::decay_t<std::invoke_result_t<F&, decltype(p.first)>>, Hd>(f(std::move(p.first)), std::move(p.second)); };
}
// (Either a e, h) as Either (a, h) (e, h), and back.
template <class A, class E>
Either<std::pair<A, Hidden>, std::pair<E, Hidden>> pairIntoAlt(std::pair<Either<A, E>, Hidden> p) {
  using R = Either<std::pair<A, Hidden>, std::pair<E, Hidden>>;
  if (p.first.isLeft()) return R::left({std::move(p.first).fromLeft(), std::move(p.second)});
  return R::right({std::move(p.first).fromRight(), std::move(p.second)});
}
template <class B, class E>
std::pair<Either<B, E>, Hidden> altIntoPair(Either<std::pair<B, Hidden>, std::pair<E, Hidden>> e) {
  using Out = std::pair<Either<B, E>, Hidden>;
  if (e.isLeft()) return Out(Either<B, E>::left(std::move(e.fromLeft().first)), std::move(e.fromLeft().second));
  return Out(Either<B, E>::right(std::move(e.fromRight().first)), std::move(e.fromRight().second));
}
// A C carried in a Hidden, and back out.
template <class C>
C unhide(Hidden h) {
  return std::any_cast<C>(std::move(h));
}
}  // namespace detail

// The held value used at the carried type C.
template <class C, class P, class A, class B>
Apply<P, std::pair<A, C>, std::pair<B, C>> runTambaraAt(Tambara<P, A, B> t) {
  return unsafe::dimap<std::pair<A, C>>([](std::pair<A, C> p) { return std::pair<A, Hidden>(std::move(p.first), Hidden(std::move(p.second))); },
                                        [](std::pair<B, Hidden> p) { return std::pair<B, C>(std::move(p.first), detail::unhide<C>(std::move(p.second))); },
                                        std::move(t.runTambara));
}

// tambara(f, x): f of first_ x, as a Tambara of f's target.
template <class K, class X>
  requires Strong<platform::Brand2<X>>
auto tambara(K f, X x) {
  auto held = platform::invoke(f, strong::first_<Hidden>(std::move(x)));
  return Tambara<platform::Brand2<decltype(held)>, ProIn<X>, ProOut<X>>{std::move(held)};
}
// The value held by a Tambara, used with a unit component: its first output.
template <class Q, class A, class B>
Apply<Q, A, B> extractTambara(Tambara<Q, A, B> t) {
  return unsafe::dimap<A>([](A a) { return std::pair<A, Hidden>(std::move(a), Hidden()); }, [](std::pair<B, Hidden> p) { return std::move(p.first); },
                          std::move(t.runTambara));
}
// untambara(f, x): f x, used with a unit component.
template <class K, class X>
auto untambara(K f, X x) {
  return extractTambara(platform::invoke(f, std::move(x)));
}

// pastro(f, p): the split, f of the wrapped value made strong, and the recombination.
template <class K, class P, class X, class Y, class A, class B>
auto pastro(K f, Pastro<P, X, Y, A, B> p) {
  return unsafe::dimap<A>(std::move(p.r), std::move(p.l), strong::first_<Hidden>(platform::invoke(f, std::move(p.m))));
}
// The Pastro that splits nothing off: first output, x, unit carried.
template <class X>
Pastro<platform::Brand2<X>, ProIn<X>, ProOut<X>, ProIn<X>, ProOut<X>> pastroOf(X x) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  return {[](std::pair<B, Hidden> p) { return std::move(p.first); }, std::move(x), [](A a) { return std::pair<A, Hidden>(std::move(a), Hidden()); }};
}
// unpastro(f, x): f of the Pastro that splits nothing off.
template <class K, class X>
auto unpastro(K f, X x) {
  return platform::invoke(f, pastroOf(std::move(x)));
}

// some and many of the alternative Tambara p a: built eagerly, each would need the other
// first, so a call fails at once.
template <class P, class A, class B>
[[noreturn]] Tambara<P, A, std::vector<B>> some(const Tambara<P, A, B>&) {
  platform::fatal("some: the repetition of a Tambara is built eagerly and never ends");
}
template <class P, class A, class B>
[[noreturn]] Tambara<P, A, std::vector<B>> many(const Tambara<P, A, B>&) {
  platform::fatal("many: the repetition of a Tambara is built eagerly and never ends");
}

// ---- Instances ------------------------------------------------------------------------------

template <Profunctor P>
struct StrongInstance<TambaraBrand<P>> {
  // At the component C the held value carries (C, the outer component) in its Hidden.
  template <class C, class A, class B>
  static Tambara<P, std::pair<A, C>, std::pair<B, C>> first_(Tambara<P, A, B> t) {
    using In = std::pair<std::pair<A, C>, Hidden>;
    using Out = std::pair<std::pair<B, C>, Hidden>;
    return {unsafe::dimap<In>([](In p) { return std::pair<A, Hidden>(std::move(p.first.first), Hidden(std::pair<C, Hidden>(std::move(p.first.second), std::move(p.second)))); },
                              [](std::pair<B, Hidden> p) {
                                auto cw = detail::unhide<std::pair<C, Hidden>>(std::move(p.second));
                                return Out(std::pair<B, C>(std::move(p.first), std::move(cw.first)), std::move(cw.second));
                              },
                              std::move(t.runTambara))};
  }
};

}  // namespace data::profunctor::strong

namespace data::profunctor::unsafe {
template <Profunctor P>
struct ProfunctorInstance<strong::TambaraBrand<P>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, strong::Tambara<P, B, C> t) {
    using D = detail::Result<G, C>;
    auto h = unsafe::dimap<std::pair<A, strong::Hidden>>(strong::detail::onFirst<strong::Hidden>(std::move(f)), strong::detail::onFirst<strong::Hidden>(std::move(g)),
                                                       std::move(t.runTambara));
    return strong::Tambara<P, A, D>{std::move(h)};
  }
};
template <class P, class X, class Y>
struct ProfunctorInstance<strong::PastroBrand<P, X, Y>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, strong::Pastro<P, X, Y, B, C> p) {
    using D = detail::Result<G, C>;
    return strong::Pastro<P, X, Y, A, D>{detail::flatThen<D>(std::move(p.l), std::move(g)), std::move(p.m), detail::flatBefore<A>(std::move(f), std::move(p.r))};
  }
};
}  // namespace data::profunctor::unsafe

namespace data::profunctor::strong {
template <class P, class X, class Y>
struct StrongInstance<PastroBrand<P, X, Y>> {
  // The carried part becomes (z, c); the wrapped value is shared.
  template <class C, class A, class B>
  static Pastro<P, X, Y, std::pair<A, C>, std::pair<B, C>> first_(Pastro<P, X, Y, A, B> p) {
    using ZC = std::pair<Hidden, C>;
    return {[l = std::move(p.l)](std::pair<Y, Hidden> v) {
              auto zc = detail::unhide<ZC>(std::move(v.second));
              return std::pair<B, C>(l(std::pair<Y, Hidden>(std::move(v.first), std::move(zc.first))), std::move(zc.second));
            },
            std::move(p.m),
            [r = std::move(p.r)](std::pair<A, C> ac) {
              auto xz = r(std::move(ac.first));
              return std::pair<X, Hidden>(std::move(xz.first), Hidden(ZC(std::move(xz.second), std::move(ac.second))));
            }};
  }
};
}  // namespace data::profunctor::strong

namespace data::profunctor::choice {
// Tambara over a Choice P: P's left_ at the partner (c, component), reshaped on both sides.
template <Choice P>
struct ChoiceInstance<strong::TambaraBrand<P>> {
  template <class C, class A, class B>
  static strong::Tambara<P, Either<A, C>, Either<B, C>> left_(strong::Tambara<P, A, B> t) {
    using H = strong::Hidden;
    using In = std::pair<Either<A, C>, H>;
    auto reshapeIn = [](In p) { return strong::detail::pairIntoAlt(std::move(p)); };
    auto reshapeOut = [](Either<std::pair<B, H>, std::pair<C, H>> e) { return strong::detail::altIntoPair(std::move(e)); };
    return {unsafe::dimap<In>(reshapeIn, reshapeOut, choice::left_<std::pair<C, H>>(std::move(t.runTambara)))};
  }
};
}  // namespace data::profunctor::choice

namespace platform {
template <Category P>
struct CategoryInstance<data::profunctor::strong::TambaraBrand<P>> {
  template <class A>
  static auto id() {
    return data::profunctor::strong::Tambara<P, A, A>{CategoryInstance<P>::template id<std::pair<A, data::profunctor::strong::Hidden>>()};
  }
  template <class C, class B, class A>
  static data::profunctor::strong::Tambara<P, A, C> compose(const data::profunctor::strong::Tambara<P, B, C>& f, const data::profunctor::strong::Tambara<P, A, B>& g) {
    return {CategoryInstance<P>::compose(f.runTambara, g.runTambara)};
  }
};
template <Arrow P>
struct ArrowInstance<data::profunctor::strong::TambaraBrand<P>> {
  using H = data::profunctor::strong::Hidden;
  template <class A, class Fn>
  static auto arr(Fn h) {
    using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
    return data::profunctor::strong::Tambara<P, A, B>{ArrowInstance<P>::template arr<std::pair<A, H>>(
        [h = std::move(h)](const std::pair<A, H>& p) { return std::pair<B, H>(h(p.first), p.second); })};
  }
  // P's first of the held value, with the two carried components regrouped on each side.
  template <class D, class B, class A>
  static data::profunctor::strong::Tambara<P, std::pair<A, D>, std::pair<B, D>> first(const data::profunctor::strong::Tambara<P, A, B>& t) {
    auto in = ArrowInstance<P>::template arr<std::pair<std::pair<A, D>, H>>(
        [](const std::pair<std::pair<A, D>, H>& p) { return std::pair<std::pair<A, H>, D>({p.first.first, p.second}, p.first.second); });
    auto out = ArrowInstance<P>::template arr<std::pair<std::pair<B, H>, D>>(
        [](const std::pair<std::pair<B, H>, D>& p) { return std::pair<std::pair<B, D>, H>({p.first.first, p.second}, p.first.second); });
    auto mid = ArrowInstance<P>::template first<D>(t.runTambara);
    return {CategoryInstance<P>::compose(out, CategoryInstance<P>::compose(mid, in))};
  }
};
// P's left of the held value, the alternative and the carried component reshaped on each side.
template <ArrowChoice P>
struct ArrowChoiceInstance<data::profunctor::strong::TambaraBrand<P>> {
  using H = data::profunctor::strong::Hidden;
  template <class D, class B, class A>
  static data::profunctor::strong::Tambara<P, Either<A, D>, Either<B, D>> left(const data::profunctor::strong::Tambara<P, A, B>& t) {
    namespace sd = data::profunctor::strong::detail;
    auto in = ArrowInstance<P>::template arr<std::pair<Either<A, D>, H>>([](const std::pair<Either<A, D>, H>& p) { return sd::pairIntoAlt(p); });
    auto out = ArrowInstance<P>::template arr<Either<std::pair<B, H>, std::pair<D, H>>>([](const Either<std::pair<B, H>, std::pair<D, H>>& e) { return sd::altIntoPair(e); });
    auto mid = ArrowChoiceInstance<P>::template left<std::pair<D, H>>(t.runTambara);
    return {CategoryInstance<P>::compose(out, CategoryInstance<P>::compose(mid, in))};
  }
};
// P's loop of the held value, the fed-back and the carried component regrouped on each side.
template <ArrowLoop P>
struct ArrowLoopInstance<data::profunctor::strong::TambaraBrand<P>> {
  using H = data::profunctor::strong::Hidden;
  template <class C, class D, class B>
  static data::profunctor::strong::Tambara<P, B, C> loop(const data::profunctor::strong::Tambara<P, std::pair<B, Lazy<D>>, std::pair<C, Lazy<D>>>& t) {
    using In = std::pair<std::pair<B, H>, Lazy<D>>;
    using Out = std::pair<std::pair<C, Lazy<D>>, H>;
    auto in = ArrowInstance<P>::template arr<In>([](const In& p) { return std::pair<std::pair<B, Lazy<D>>, H>({p.first.first, p.second}, p.first.second); });
    auto out = ArrowInstance<P>::template arr<Out>([](const Out& p) { return std::pair<std::pair<C, H>, Lazy<D>>({p.first.first, p.second}, p.first.second); });
    return {ArrowLoopInstance<P>::loop(CategoryInstance<P>::compose(out, CategoryInstance<P>::compose(t.runTambara, in)))};
  }
};
// app: the Tambara in the input unwrapped, and its held value applied to the input with the
// carried component.
template <ArrowApply P>
struct ArrowApplyInstance<data::profunctor::strong::TambaraBrand<P>> {
  using H = data::profunctor::strong::Hidden;
  template <class B, class C>
  static data::profunctor::strong::Tambara<P, std::pair<data::profunctor::strong::Tambara<P, B, C>, B>, C> app() {
    using In = std::pair<std::pair<data::profunctor::strong::Tambara<P, B, C>, B>, H>;
    using Held = Apply<P, std::pair<B, H>, std::pair<C, H>>;
    auto h = ArrowInstance<P>::template arr<In>([](const In& p) { return std::pair<Held, std::pair<B, H>>(p.first.first.runTambara, {p.first.second, p.second}); });
    return {CategoryInstance<P>::compose(ArrowApplyInstance<P>::template app<std::pair<B, H>, std::pair<C, H>>(), h)};
  }
};
template <ArrowZero P>
struct ArrowZeroInstance<data::profunctor::strong::TambaraBrand<P>> {
  template <class A, class B>
  static data::profunctor::strong::Tambara<P, A, B> zeroArrow() {
    return {ArrowZeroInstance<P>::template zeroArrow<std::pair<A, data::profunctor::strong::Hidden>, std::pair<B, data::profunctor::strong::Hidden>>()};
  }
};
template <ArrowPlus P>
struct ArrowPlusInstance<data::profunctor::strong::TambaraBrand<P>> {
  template <class A, class B>
  static data::profunctor::strong::Tambara<P, A, B> plus(const data::profunctor::strong::Tambara<P, A, B>& f, const data::profunctor::strong::Tambara<P, A, B>& g) {
    return {ArrowPlusInstance<P>::plus(f.runTambara, g.runTambara)};
  }
};
// The outputs of Tambara p a: pure is arr of the constant, liftA2 the fanout of both sides with
// h applied to the pair; empty and <|> are P's zeroArrow and <+>.
template <Arrow P, class A>
struct ApplicativeInstance<data::profunctor::unsafe::OutputFunctorBrand<data::profunctor::strong::TambaraBrand<P>, A>> {
  template <class V>
  static data::profunctor::strong::Tambara<P, A, std::decay_t<V>> pure(V&& v) {
    return ArrowInstance<data::profunctor::strong::TambaraBrand<P>>::template arr<A>([v = std::forward<V>(v)](const A&) { return v; });
  }
  template <class Fn, class B, class C>
  static data::profunctor::strong::Tambara<P, A, std::decay_t<std::invoke_result_t<Fn&, const B&, const C&>>> liftA2(
      Fn h, const data::profunctor::strong::Tambara<P, A, B>& x, const data::profunctor::strong::Tambara<P, A, C>& y) {
    using T = data::profunctor::strong::TambaraBrand<P>;
    auto both = arrow::fanout(x, y);
    return CategoryInstance<T>::compose(ArrowInstance<T>::template arr<std::pair<B, C>>([h = std::move(h)](const std::pair<B, C>& p) { return h(p.first, p.second); }),
                                        both);
  }
};
template <ArrowPlus P, class A>
struct AlternativeInstance<data::profunctor::unsafe::OutputFunctorBrand<data::profunctor::strong::TambaraBrand<P>, A>> {
  template <class B>
  static data::profunctor::strong::Tambara<P, A, B> empty() {
    return ArrowZeroInstance<data::profunctor::strong::TambaraBrand<P>>::template zeroArrow<A, B>();
  }
  template <class B>
  static data::profunctor::strong::Tambara<P, A, B> alt(data::profunctor::strong::Tambara<P, A, B> x, const data::profunctor::strong::Tambara<P, A, B>& y) {
    return ArrowPlusInstance<data::profunctor::strong::TambaraBrand<P>>::plus(x, y);
  }
};
// <> is P's <+>, mempty P's zeroArrow.
template <ArrowPlus P, class A, class B>
struct SemigroupInstance<data::profunctor::strong::Tambara<P, A, B>> {
  static data::profunctor::strong::Tambara<P, A, B> sappend(const data::profunctor::strong::Tambara<P, A, B>& x, const data::profunctor::strong::Tambara<P, A, B>& y) {
    return ArrowPlusInstance<data::profunctor::strong::TambaraBrand<P>>::plus(x, y);
  }
};
template <ArrowPlus P, class A, class B>
struct MonoidInstance<data::profunctor::strong::Tambara<P, A, B>> {
  static data::profunctor::strong::Tambara<P, A, B> mempty() {
    return ArrowZeroInstance<data::profunctor::strong::TambaraBrand<P>>::template zeroArrow<A, B>();
  }
};
}  // namespace platform

namespace data::profunctor::monad {
template <class Q, class A, class B>
struct TransformerOf<strong::Tambara<Q, A, B>> {
  using type = strong::TambaraT;
  using Inner = Q;
};
template <class Q, class X, class Y, class A, class B>
struct TransformerOf<strong::Pastro<Q, X, Y, A, B>> {
  using type = strong::PastroT;
  using Inner = Q;
};
template <>
struct ProfunctorFunctorInstance<strong::TambaraT> {
  template <class K, class Q, class A, class B>
  static auto promap(K k, strong::Tambara<Q, A, B> t) {
    auto held = platform::invoke(k, std::move(t.runTambara));
    return strong::Tambara<platform::Brand2<decltype(held)>, A, B>{std::move(held)};
  }
};
template <>
struct ProfunctorComonadInstance<strong::TambaraT> {
  template <class Q, class A, class B>
  static Apply<Q, A, B> proextract(strong::Tambara<Q, A, B> t) {
    return strong::extractTambara(std::move(t));
  }
  // The outer Tambara carries the outer component, the inner one the inner component.
  template <class Q, class A, class B>
  static strong::Tambara<strong::TambaraBrand<Q>, A, B> produplicate(strong::Tambara<Q, A, B> t) {
    return {strong::first_<strong::Hidden>(std::move(t))};
  }
};
template <>
struct ProfunctorFunctorInstance<strong::PastroT> {
  template <class K, class Q, class X, class Y, class A, class B>
  static auto promap(K k, strong::Pastro<Q, X, Y, A, B> p) {
    auto m = platform::invoke(k, std::move(p.m));
    return strong::Pastro<platform::Brand2<decltype(m)>, X, Y, A, B>{std::move(p.l), std::move(m), std::move(p.r)};
  }
};
template <>
struct ProfunctorMonadInstance<strong::PastroT> {
  template <class X>
  static auto proreturn(X x) {
    return strong::pastroOf(std::move(x));
  }
  // Both splits in turn; the two carried parts travel as one pair.
  template <class Q, class X2, class Y2, class X, class Y, class A, class B>
  static strong::Pastro<Q, X2, Y2, A, B> projoin(strong::Pastro<strong::PastroBrand<Q, X2, Y2>, X, Y, A, B> p) {
    using H = strong::Hidden;
    using FG = std::pair<H, H>;
    return {[l = std::move(p.l), m = std::move(p.m.l)](std::pair<Y2, H> v) {
              auto fg = strong::detail::unhide<FG>(std::move(v.second));
              return l(std::pair<Y, H>(m(std::pair<Y2, H>(std::move(v.first), std::move(fg.second))), std::move(fg.first)));
            },
            std::move(p.m.m),
            [q = std::move(p.r), o = std::move(p.m.r)](A a) {
              auto bf = q(std::move(a));
              auto cg = o(std::move(bf.first));
              return std::pair<X2, H>(std::move(cg.first), H(FG(std::move(bf.second), std::move(cg.second))));
            }};
  }
};
}  // namespace data::profunctor::monad

namespace data::profunctor::adjunction {
using platform::Apply;
using platform::ProIn;
using platform::ProOut;
template <>
struct ProfunctorAdjunctionInstance<strong::PastroT, strong::TambaraT> {
  // The Pastro of x with identity maps, at every carried component.
  template <class X>
  static auto unit(X x) {
    using A = ProIn<X>;
    using B = ProOut<X>;
    using H = strong::Hidden;
    using P = platform::Brand2<X>;
    return strong::Tambara<strong::PastroBrand<P, A, B>, A, B>{
        strong::Pastro<P, A, B, std::pair<A, H>, std::pair<B, H>>{[](std::pair<B, H> v) { return v; }, std::move(x), [](std::pair<A, H> v) { return v; }}};
  }
  template <class Q, class X, class Y, class A, class B>
  static Apply<Q, A, B> counit(strong::Pastro<strong::TambaraBrand<Q>, X, Y, A, B> p) {
    return unsafe::dimap<A>(std::move(p.r), std::move(p.l), std::move(p.m.runTambara));
  }
};
}  // namespace data::profunctor::adjunction
