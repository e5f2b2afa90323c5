#pragma once
// Data.Profunctor.Closed, the free and cofree closed profunctors over any profunctor.
//
//   Closure<P, A, B>            runClosure: a P (Hidden -> a) (Hidden -> b): one value that works
//                               under any function argument (runClosureAt<X> uses it at an X).
//                               The cofree Closed profunctor, a profunctor comonad.
//   Environment<P, X, Y, A, B>  fields l: (Hidden -> y) -> b, m: P x y, r: (a, Hidden) -> x:
//                               m between an input map that also reads an environment and an
//                               output map that receives m's result as a function of it. The
//                               free Closed profunctor, a profunctor monad.
// close(f, x) and unclose(f, x) move natural transformations into and out of Closure;
// Environment is left adjoint to Closure. Closure also has Strong (where P is), Category,
// Arrow, ArrowLoop, ArrowZero and ArrowPlus (where P has them); Closure p a is Applicative
// over an Arrow P and Alternative over an ArrowPlus P, and Closure p a b a Monoid where b is
// (outputs combined). some and many fail at once (FatalError): built eagerly they never end.
// Function arguments are held in a std::any, so they must be copyable.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto c = data::profunctor::closed::close([](auto x) { return x; }, inc);
//   data::profunctor::closed::runClosureAt<std::string>(c)([](std::string s) { return int(s.size()); })("ab");   // 3
#include <any>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Profunctor/Adjunction.hpp"
#include "Data/Profunctor/Closed.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Alternative.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"

namespace data::profunctor::closed {

// A function argument whose type is chosen by the user of a value.
using Hidden = std::any;

template <class P>
struct ClosureBrand;
template <class P, class A, class B>
struct Closure {
  Apply<P, Fn<Hidden, A>, Fn<Hidden, B>> runClosure;
  using Brand2 = ClosureBrand<P>;
  using Brand1 = unsafe::OutputFunctorBrand<ClosureBrand<P>, A>;
  using ArrowIn = A;
  using ArrowOut = B;
};
template <class P>
struct ClosureBrand {
  template <class A, class B>
  using apply = Closure<P, A, B>;
};
struct ClosureT {};

template <class P, class X, class Y>
struct EnvironmentBrand;
template <class P, class X, class Y, class A, class B>
struct Environment {
  std::function<B(Fn<Hidden, Y>)> l;
  Apply<P, X, Y> m;
  std::function<X(A, Hidden)> r;
  using Brand2 = EnvironmentBrand<P, X, Y>;
  using Brand1 = unsafe::OutputFunctorBrand<EnvironmentBrand<P, X, Y>, A>;
};
template <class P, class X, class Y>
struct EnvironmentBrand {
  template <class A, class B>
  using apply = Environment<P, X, Y, A, B>;
};
struct EnvironmentT {};

namespace detail {
// f after a function of the hidden argument.
template <class F>
auto after(F f) {
  return [f = std::move(f)](auto h) {
    using X = std::decay_t<std::invoke_result_t<decltype(h)&, Hidden>>;
    using R = std::decay_t<std::invoke_result_t<F&, X>>;
    return unsafe::detail::flatThen<R>(Fn<Hidden, X>(std::move(h)), f);
  };
}
// An Environment's input map composed with any number of maps of the input: a flat chain of
// one-argument steps from the outer input, then the two-argument core that reads the chain's
// result and the environment. A map adds a step at the front and shares the steps beneath,
// so no layer recurses when the map is built, run or dropped.
template <class A, class X>
struct FlatInput {
  platform::chain::Ref steps;
  std::function<X(platform::chain::Value, Hidden)> core;
  X operator()(A a, Hidden z) const {
    platform::chain::Value v = platform::chain::run(*steps.get(), platform::chain::box(std::move(a)));
    return core(std::move(v), std::move(z));
  }
};
// r after f on the input, f reading an A0.
template <class A0, class F, class A, class X>
std::function<X(A0, Hidden)> inputBefore(F f, std::function<X(A, Hidden)> r) {
  namespace ch = platform::chain;
  if constexpr (std::is_same_v<F, unsafe::detail::Id<A>>) {
    return r;
  } else if constexpr (ch::boxable<A0> && ch::boxable<A>) {
    if (auto* fl = r.template target<FlatInput<A, X>>())
      return FlatInput<A0, X>{ch::then(ch::leaf(ch::step<A0, A>(std::move(f))), fl->steps), fl->core};
    return FlatInput<A0, X>{ch::leaf(ch::step<A0, A>(std::move(f))),
                            [r = std::move(r)](ch::Value v, Hidden z) { return r(ch::take<A>(v), std::move(z)); }};
  } else {
    return [f = std::move(f), r = std::move(r)](A0 a, Hidden z) { return r(platform::invoke(f, std::move(a)), std::move(z)); };
  }
}
// Functions of an X seen as functions of a Hidden holding an X, and back.
template <class X, class A>
Fn<Hidden, A> hide(Fn<X, A> f) {
  return [f = std::move(f)](Hidden h) { return f(std::any_cast<X>(std::move(h))); };
}
template <class X, class A>
Fn<X, A> unhide(Fn<Hidden, A> f) {
  return [f = std::move(f)](X x) { return f(Hidden(std::move(x))); };
}
}  // namespace detail

// The held value used at the function argument X.
template <class X, class P, class A, class B>
Apply<P, Fn<X, A>, Fn<X, B>> runClosureAt(Closure<P, A, B> c) {
  return unsafe::dimap<Fn<X, A>>(&detail::hide<X, A>, &detail::unhide<X, B>, std::move(c.runClosure));
}
// The held value used under no argument: a becomes the constant function, the result is
// applied to the unit value.
template <class Q, class A, class B>
Apply<Q, A, B> extractClosure(Closure<Q, A, B> c) {
  return unsafe::dimap<A>([](A a) { return Fn<Hidden, A>([a = std::move(a)](Hidden) { return a; }); }, [](Fn<Hidden, B> f) { return f(Hidden()); },
                          std::move(c.runClosure));
}
// close(f, x): f of closed x, as a Closure of f's target.
template <class K, class X>
  requires Closed<platform::Brand2<X>>
auto close(K f, X x) {
  auto held = platform::invoke(f, closed::closed<Hidden>(std::move(x)));
  return Closure<platform::Brand2<decltype(held)>, ProIn<X>, ProOut<X>>{std::move(held)};
}
// unclose(f, x): f x used under no argument.
template <class K, class X>
auto unclose(K f, X x) {
  return extractClosure(platform::invoke(f, std::move(x)));
}

// some and many of the alternative Closure p a: built eagerly, each would need the other
// first, so a call fails at once.
template <class P, class A, class B>
[[noreturn]] Closure<P, A, std::vector<B>> some(const Closure<P, A, B>&) {
  platform::fatal("some: the repetition of a Closure is built eagerly and never ends");
}
template <class P, class A, class B>
[[noreturn]] Closure<P, A, std::vector<B>> many(const Closure<P, A, B>&) {
  platform::fatal("many: the repetition of a Closure is built eagerly and never ends");
}

}  // namespace data::profunctor::closed

namespace data::profunctor::unsafe {
template <Profunctor P>
struct ProfunctorInstance<closed::ClosureBrand<P>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, closed::Closure<P, B, C> c) {
    using D = detail::Result<G, C>;
    return closed::Closure<P, A, D>{unsafe::dimap<closed::Fn<closed::Hidden, A>>(closed::detail::after(std::move(f)), closed::detail::after(std::move(g)), std::move(c.runClosure))};
  }
};
template <class P, class X, class Y>
struct ProfunctorInstance<closed::EnvironmentBrand<P, X, Y>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, closed::Environment<P, X, Y, B, C> e) {
    using D = detail::Result<G, C>;
    return closed::Environment<P, X, Y, A, D>{detail::flatThen<D>(std::move(e.l), std::move(g)), std::move(e.m), closed::detail::inputBefore<A>(std::move(f), std::move(e.r))};
  }
};
}  // namespace data::profunctor::unsafe

namespace data::profunctor::closed {
template <Profunctor P>
struct ClosedInstance<ClosureBrand<P>> {
  // At the argument V the held value's argument is the pair (outer argument, V).
  template <class V, class A, class B>
  static Closure<P, Fn<V, A>, Fn<V, B>> closed(Closure<P, A, B> c) {
    using HV = std::pair<Hidden, V>;
    return {unsafe::dimap<Fn<Hidden, Fn<V, A>>>(
        [](Fn<Hidden, Fn<V, A>> k) {
          return Fn<Hidden, A>([k = std::move(k)](Hidden h) {
            auto hv = std::any_cast<HV>(std::move(h));
            return k(std::move(hv.first))(std::move(hv.second));
          });
        },
        [](Fn<Hidden, B> f) { return Fn<Hidden, Fn<V, B>>([f = std::move(f)](Hidden h) { return Fn<V, B>([f, h = std::move(h)](V v) { return f(Hidden(HV(h, std::move(v)))); }); }); },
        std::move(c.runClosure))};
  }
};
template <class P, class X, class Y>
struct ClosedInstance<EnvironmentBrand<P, X, Y>> {
  // The environment becomes the pair (old environment, the new argument).
  template <class V, class A, class B>
  static Environment<P, X, Y, Fn<V, A>, Fn<V, B>> closed(Environment<P, X, Y, A, B> e) {
    using ZV = std::pair<Hidden, V>;
    return {[l = std::move(e.l)](Fn<Hidden, Y> k) {
              return Fn<V, B>([l, k = std::move(k)](V v) { return l(Fn<Hidden, Y>([k, v = std::move(v)](Hidden z) { return k(Hidden(ZV(std::move(z), v))); })); });
            },
            std::move(e.m),
            [r = std::move(e.r)](Fn<V, A> wa, Hidden h) {
              auto zv = std::any_cast<ZV>(std::move(h));
              return r(wa(std::move(zv.second)), std::move(zv.first));
            }};
  }
};
}  // namespace data::profunctor::closed

namespace data::profunctor::strong {
// Closure over a Strong P: P's first_ at the function of the argument, split and joined again.
template <Strong P>
struct StrongInstance<closed::ClosureBrand<P>> {
  template <class C, class A, class B>
  static closed::Closure<P, std::pair<A, C>, std::pair<B, C>> first_(closed::Closure<P, A, B> c) {
    using H = closed::Hidden;
    using closed::Fn;
    return {unsafe::dimap<Fn<H, std::pair<A, C>>>([](Fn<H, std::pair<A, C>> k) { return closed::hither(std::move(k)); },
                                                  [](std::pair<Fn<H, B>, Fn<H, C>> p) { return closed::yon(std::move(p)); },
                                                  strong::first_<Fn<H, C>>(std::move(c.runClosure)))};
  }
};
}  // namespace data::profunctor::strong

namespace platform {
template <Category P>
struct CategoryInstance<data::profunctor::closed::ClosureBrand<P>> {
  template <class A>
  static auto id() {
    return data::profunctor::closed::Closure<P, A, A>{CategoryInstance<P>::template id<data::profunctor::closed::Fn<data::profunctor::closed::Hidden, A>>()};
  }
  template <class C, class B, class A>
  static data::profunctor::closed::Closure<P, A, C> compose(const data::profunctor::closed::Closure<P, B, C>& f, const data::profunctor::closed::Closure<P, A, B>& g) {
    return {CategoryInstance<P>::compose(f.runClosure, g.runClosure)};
  }
};
template <Arrow P>
struct ArrowInstance<data::profunctor::closed::ClosureBrand<P>> {
  using H = data::profunctor::closed::Hidden;
  template <class X, class A>
  using Fn = data::profunctor::closed::Fn<X, A>;
  template <class A, class G>
  static auto arr(G g) {
    using B = std::decay_t<std::invoke_result_t<G&, const A&>>;
    return data::profunctor::closed::Closure<P, A, B>{ArrowInstance<P>::template arr<Fn<H, A>>(data::profunctor::closed::detail::after(std::move(g)))};
  }
  // P's first of the held value between the split (hither) and the join (yon) of the argument.
  template <class D, class B, class A>
  static data::profunctor::closed::Closure<P, std::pair<A, D>, std::pair<B, D>> first(const data::profunctor::closed::Closure<P, A, B>& c) {
    auto in = ArrowInstance<P>::template arr<Fn<H, std::pair<A, D>>>([](const Fn<H, std::pair<A, D>>& k) { return data::profunctor::closed::hither(k); });
    auto out = ArrowInstance<P>::template arr<std::pair<Fn<H, B>, Fn<H, D>>>([](const std::pair<Fn<H, B>, Fn<H, D>>& p) { return data::profunctor::closed::yon(p); });
    return {CategoryInstance<P>::compose(out, CategoryInstance<P>::compose(ArrowInstance<P>::template first<Fn<H, D>>(c.runClosure), in))};
  }
};
// loop: each use of the result at an argument ties its own knot. The held value runs under a
// hidden argument that also carries that use's cell; the fed-back Lazy reads the cell, which
// is filled with the second output once the use returns (forcing it earlier, or returning the
// fed-back Lazy itself, raises "<<loop>>").
template <ArrowLoop P>
struct ArrowLoopInstance<data::profunctor::closed::ClosureBrand<P>> {
  using H = data::profunctor::closed::Hidden;
  template <class X, class A>
  using Fn = data::profunctor::closed::Fn<X, A>;
  template <class C, class D, class B>
  static data::profunctor::closed::Closure<P, B, C> loop(const data::profunctor::closed::Closure<P, std::pair<B, Lazy<D>>, std::pair<C, Lazy<D>>>& c) {
    struct Knot {
      std::optional<Lazy<D>> out;
      std::vector<Lazy<D>> fed;  // while the use runs: the fed-back values handed out
    };
    using Arg = std::pair<H, std::shared_ptr<Knot>>;
    auto in = ArrowInstance<P>::template arr<Fn<H, B>>([](const Fn<H, B>& b) {
      return Fn<H, std::pair<B, Lazy<D>>>([b](H h) {
        const Arg& a = std::any_cast<const Arg&>(h);
        Lazy<D> d = Lazy<D>::defer([k = a.second]() -> D {
          if (!k->out) fatal("<<loop>>");
          return k->out->force();
        });
        a.second->fed.push_back(d);
        return std::pair<B, Lazy<D>>(b(a.first), std::move(d));
      });
    });
    auto out = ArrowInstance<P>::template arr<Fn<H, std::pair<C, Lazy<D>>>>([](const Fn<H, std::pair<C, Lazy<D>>>& k) {
      return Fn<H, C>([k](H h) {
        auto knot = std::make_shared<Knot>();
        struct Release {
          Knot& k;
          ~Release() { k.fed.clear(); }
        } release{*knot};
        std::pair<C, Lazy<D>> r = k(H(Arg(std::move(h), knot)));
        bool self = false;
        for (const Lazy<D>& d : knot->fed) self = self || r.second.sameCell(d);
        if (!self) knot->out = std::move(r.second);
        return std::move(r.first);
      });
    });
    return {CategoryInstance<P>::compose(out, CategoryInstance<P>::compose(c.runClosure, in))};
  }
};
template <ArrowZero P>
struct ArrowZeroInstance<data::profunctor::closed::ClosureBrand<P>> {
  template <class A, class B>
  static data::profunctor::closed::Closure<P, A, B> zeroArrow() {
    using H = data::profunctor::closed::Hidden;
    return {ArrowZeroInstance<P>::template zeroArrow<data::profunctor::closed::Fn<H, A>, data::profunctor::closed::Fn<H, B>>()};
  }
};
template <ArrowPlus P>
struct ArrowPlusInstance<data::profunctor::closed::ClosureBrand<P>> {
  template <class A, class B>
  static data::profunctor::closed::Closure<P, A, B> plus(const data::profunctor::closed::Closure<P, A, B>& f, const data::profunctor::closed::Closure<P, A, B>& g) {
    return {ArrowPlusInstance<P>::plus(f.runClosure, g.runClosure)};
  }
};
// The outputs of Closure p a: pure is arr of the constant, liftA2 the fanout of both sides with
// h applied to the pair; empty and <|> are P's zeroArrow and <+>.
template <Arrow P, class A>
struct ApplicativeInstance<data::profunctor::unsafe::OutputFunctorBrand<data::profunctor::closed::ClosureBrand<P>, A>> {
  template <class V>
  static data::profunctor::closed::Closure<P, A, std::decay_t<V>> pure(V&& v) {
    return ArrowInstance<data::profunctor::closed::ClosureBrand<P>>::template arr<A>([v = std::forward<V>(v)](const A&) { return v; });
  }
  template <class Fn, class B, class C>
  static data::profunctor::closed::Closure<P, A, std::decay_t<std::invoke_result_t<Fn&, const B&, const C&>>> liftA2(
      Fn h, const data::profunctor::closed::Closure<P, A, B>& x, const data::profunctor::closed::Closure<P, A, C>& y) {
    using T = data::profunctor::closed::ClosureBrand<P>;
    auto both = arrow::fanout(x, y);
    return CategoryInstance<T>::compose(ArrowInstance<T>::template arr<std::pair<B, C>>([h = std::move(h)](const std::pair<B, C>& p) { return h(p.first, p.second); }),
                                        both);
  }
};
template <ArrowPlus P, class A>
struct AlternativeInstance<data::profunctor::unsafe::OutputFunctorBrand<data::profunctor::closed::ClosureBrand<P>, A>> {
  template <class B>
  static data::profunctor::closed::Closure<P, A, B> empty() {
    return ArrowZeroInstance<data::profunctor::closed::ClosureBrand<P>>::template zeroArrow<A, B>();
  }
  template <class B>
  static data::profunctor::closed::Closure<P, A, B> alt(data::profunctor::closed::Closure<P, A, B> x, const data::profunctor::closed::Closure<P, A, B>& y) {
    return ArrowPlusInstance<data::profunctor::closed::ClosureBrand<P>>::plus(x, y);
  }
};
// <> combines the two outputs with B's <>; mempty is the constant mempty of B.
template <Arrow P, class A, Semigroup B>
struct SemigroupInstance<data::profunctor::closed::Closure<P, A, B>> {
  static data::profunctor::closed::Closure<P, A, B> sappend(const data::profunctor::closed::Closure<P, A, B>& x, const data::profunctor::closed::Closure<P, A, B>& y) {
    using F = data::profunctor::unsafe::OutputFunctorBrand<data::profunctor::closed::ClosureBrand<P>, A>;
    return ApplicativeInstance<F>::liftA2([](const B& a, const B& b) { return platform::sappend(a, b); }, x, y);
  }
};
template <Arrow P, class A, Monoid B>
struct MonoidInstance<data::profunctor::closed::Closure<P, A, B>> {
  static data::profunctor::closed::Closure<P, A, B> mempty() {
    return ApplicativeInstance<data::profunctor::unsafe::OutputFunctorBrand<data::profunctor::closed::ClosureBrand<P>, A>>::pure(platform::mempty<B>());
  }
};
}  // namespace platform

namespace data::profunctor::monad {
template <class Q, class A, class B>
struct TransformerOf<closed::Closure<Q, A, B>> {
  using type = closed::ClosureT;
  using Inner = Q;
};
template <class Q, class X, class Y, class A, class B>
struct TransformerOf<closed::Environment<Q, X, Y, A, B>> {
  using type = closed::EnvironmentT;
  using Inner = Q;
};
template <>
struct ProfunctorFunctorInstance<closed::ClosureT> {
  template <class K, class Q, class A, class B>
  static auto promap(K k, closed::Closure<Q, A, B> c) {
    auto held = platform::invoke(k, std::move(c.runClosure));
    return closed::Closure<platform::Brand2<decltype(held)>, A, B>{std::move(held)};
  }
};
template <>
struct ProfunctorComonadInstance<closed::ClosureT> {
  template <class Q, class A, class B>
  static Apply<Q, A, B> proextract(closed::Closure<Q, A, B> c) {
    return closed::extractClosure(std::move(c));
  }
  template <class Q, class A, class B>
  static closed::Closure<closed::ClosureBrand<Q>, A, B> produplicate(closed::Closure<Q, A, B> c) {
    return {closed::closed<closed::Hidden>(std::move(c))};
  }
};
template <>
struct ProfunctorFunctorInstance<closed::EnvironmentT> {
  template <class K, class Q, class X, class Y, class A, class B>
  static auto promap(K k, closed::Environment<Q, X, Y, A, B> e) {
    auto m = platform::invoke(k, std::move(e.m));
    return closed::Environment<platform::Brand2<decltype(m)>, X, Y, A, B>{std::move(e.l), std::move(m), std::move(e.r)};
  }
};
template <>
struct ProfunctorMonadInstance<closed::EnvironmentT> {
  // The unit value as the environment.
  template <class V>
  static auto proreturn(V v) {
    using A = ProIn<V>;
    using B = ProOut<V>;
    using H = closed::Hidden;
    return closed::Environment<platform::Brand2<V>, A, B, A, B>{[](closed::Fn<H, B> k) { return k(H()); }, std::move(v), [](A a, H) { return a; }};
  }
  // The environment is the pair of the outer and the inner one.
  template <class Q, class X2, class Y2, class X, class Y, class A, class B>
  static closed::Environment<Q, X2, Y2, A, B> projoin(closed::Environment<closed::EnvironmentBrand<Q, X2, Y2>, X, Y, A, B> e) {
    using H = closed::Hidden;
    using ZW = std::pair<H, H>;
    return {[l = std::move(e.l), m = std::move(e.m.l)](closed::Fn<H, Y2> zr) {
              return l(closed::Fn<H, Y>([m, zr = std::move(zr)](H z) { return m(closed::Fn<H, Y2>([zr, z = std::move(z)](H w) { return zr(H(ZW(z, std::move(w)))); })); }));
            },
            std::move(e.m.m),
            [p = std::move(e.r), o = std::move(e.m.r)](A a, H h) {
              auto zw = std::any_cast<ZW>(std::move(h));
              return o(p(std::move(a), std::move(zw.first)), std::move(zw.second));
            }};
  }
};
}  // namespace data::profunctor::monad

namespace data::profunctor::adjunction {
template <>
struct ProfunctorAdjunctionInstance<closed::EnvironmentT, closed::ClosureT> {
  // The Environment of v with identity maps, under every argument.
  template <class V>
  static auto unit(V v) {
    using A = platform::ProIn<V>;
    using B = platform::ProOut<V>;
    using H = closed::Hidden;
    using P = platform::Brand2<V>;
    return closed::Closure<closed::EnvironmentBrand<P, A, B>, A, B>{closed::Environment<P, A, B, closed::Fn<H, A>, closed::Fn<H, B>>{
        [](closed::Fn<H, B> k) { return k; }, std::move(v), [](closed::Fn<H, A> wa, H z) { return wa(std::move(z)); }}};
  }
  template <class Q, class X, class Y, class A, class B>
  static platform::Apply<Q, A, B> counit(closed::Environment<closed::ClosureBrand<Q>, X, Y, A, B> e) {
    using H = closed::Hidden;
    return unsafe::dimap<A>([r = std::move(e.r)](A a) { return closed::Fn<H, X>([r, a = std::move(a)](H z) { return r(a, std::move(z)); }); }, std::move(e.l),
                            std::move(e.m.runClosure));
  }
};
}  // namespace data::profunctor::adjunction
