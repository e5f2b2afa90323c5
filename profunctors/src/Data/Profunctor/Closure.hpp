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
// Environment is left adjoint to Closure. Closure also has Strong (where P is), Category and
// Arrow (where P is). Function arguments are held in a std::any, so they must be copyable.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto c = data::profunctor::closed::close([](auto x) { return x; }, inc);
//   data::profunctor::closed::runClosureAt<std::string>(c)([](std::string s) { return int(s.size()); })("ab");   // 3
#include <any>
#include <functional>
#include <type_traits>
#include <utility>

#include "Data/Profunctor/Adjunction.hpp"
#include "Data/Profunctor/Closed.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Functor/Arrow.hpp"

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
    using R = std::decay_t<std::invoke_result_t<F&, std::invoke_result_t<decltype(h)&, Hidden>>>;
    return Fn<Hidden, R>([f, h = std::move(h)](Hidden x) { return f(h(std::move(x))); });
  };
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
  auto held = std::invoke(f, closed::closed<Hidden>(std::move(x)));
  return Closure<platform::Brand2<decltype(held)>, ProIn<X>, ProOut<X>>{std::move(held)};
}
// unclose(f, x): f x used under no argument.
template <class K, class X>
auto unclose(K f, X x) {
  return extractClosure(std::invoke(f, std::move(x)));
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
    return closed::Environment<P, X, Y, A, D>{[g = std::move(g), l = std::move(e.l)](closed::Fn<closed::Hidden, Y> k) -> D { return g(l(std::move(k))); }, std::move(e.m),
                                              [f = std::move(f), r = std::move(e.r)](A a, closed::Hidden z) { return r(f(std::move(a)), std::move(z)); }};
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
    auto held = std::invoke(k, std::move(c.runClosure));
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
    auto m = std::invoke(k, std::move(e.m));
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
