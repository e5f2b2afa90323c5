#pragma once
// Data.Profunctor.Yoneda: two wrappers that make any two-argument type a profunctor and fuse
// chains of maps over it.
//
//   Coyoneda<P, A, B>     a stored P value beside the input and output maps still to apply.
//                         The hidden types are held as std::any (Hidden); the maps are flat
//                         chains of steps, so a value mapped any number of times is run, and
//                         destroyed, in a loop. The stored value is a Lazy, computed on demand.
//   Yoneda<P, A, B, K>    runYoneda(l, r): K, a generic callable that takes an input map
//                         std::function<A(X)> and an output map std::function<Y(B)> and
//                         returns a P X Y, for every X and Y.
// Coyoneda's Profunctor and Functor instances call nothing of P; proextract makes one call of
// P's dimap with the composed maps (a value with no maps yet is taken as stored; a mapped one
// is taken at the hidden types, which cost one call of P's dimap when first needed). Coyoneda has every refinement class P has (Strong, Choice,
// Costrong, Cochoice, Closed, Traversing, Mapping) (each extracts
// the value, applies P's operation and stores the result again, on demand), Category where P
// is, and is a profunctor monad and comonad (CoyonedaT). Yoneda's type names its function, so
// its operations are the free functions of namespace yoneda (dimap, lmap, rmap, fmap, promap,
// lift, projoin, extractYoneda, duplicateYoneda, compose, and the refinements through lift);
// the transformer classes reach them through YonedaT, a profunctor monad and comonad.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   namespace yo = data::profunctor::yoneda;
//   auto c = data::profunctor::unsafe::rmap([](int n) { return n * 2; }, yo::returnCoyoneda(inc));
//   yo::extractCoyoneda(c)(3);   // 8
#include <any>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Profunctor/Choice.hpp"
#include "Data/Profunctor/Closed.hpp"
#include "Data/Profunctor/Mapping.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Traversing.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Lazy.hpp"

namespace data::profunctor::yoneda {

using platform::Apply;
using platform::Lazy;
using platform::ProIn;
using platform::ProOut;
using Hidden = std::any;

namespace detail {
// An X as a Hidden and back (a Hidden as itself).
template <class X>
Hidden hide(X x) {
  if constexpr (std::is_same_v<X, Hidden>)
    return x;
  else
    return Hidden(std::move(x));
}
template <class X>
X unhide(Hidden h) {
  if constexpr (std::is_same_v<X, Hidden>)
    return h;
  else
    return std::any_cast<X>(std::move(h));
}
// A function from A to B as a shared chain of steps over Hidden values (the platform's
// Functor/Chain.hpp), run in a loop; no steps is the conversion to and from Hidden. An A or B
// that is Hidden itself is passed as it is. Composing two chains shares both.
template <class A, class B>
struct Chain {
  platform::chain::Ref steps;
  B operator()(A a) const {
    Hidden h = detail::hide<A>(std::move(a));
    if (steps) h = platform::chain::run(*steps.get(), std::move(h));
    return detail::unhide<B>(std::move(h));
  }
};
template <class A, class F>
auto chainOf(F f) {
  using B = std::decay_t<std::invoke_result_t<F&, A>>;
  return Chain<A, B>{platform::chain::leaf([f = std::move(f)](Hidden h) -> Hidden { return Hidden(f(detail::unhide<A>(std::move(h)))); })};
}
// g after f.
template <class A, class B, class C>
Chain<A, C> then(const Chain<A, B>& f, const Chain<B, C>& g) {
  if (!f.steps) return {g.steps};
  if (!g.steps) return {f.steps};
  return {platform::chain::then(f.steps, g.steps)};
}
}  // namespace detail

template <class P>
struct CoyonedaBrand;
template <class P, class A>
struct CoyonedaFunctorBrand;
template <class P, class A, class B>
struct Coyoneda {
  detail::Chain<A, Hidden> l;
  detail::Chain<Hidden, B> r;
  Lazy<Apply<P, Hidden, Hidden>> value;
  // The stored value at A and B themselves, while no map has been added: extracting it then
  // takes one call of P's dimap, without viewing it at the hidden types first.
  std::optional<Lazy<Apply<P, A, B>>> direct{};
  using Brand1 = CoyonedaFunctorBrand<P, A>;
  using Brand2 = CoyonedaBrand<P>;
  using ArrowIn = A;
  using ArrowOut = B;
};
template <class P>
struct CoyonedaBrand {
  template <class A, class B>
  using apply = Coyoneda<P, A, B>;
};
template <class P, class A>
struct CoyonedaFunctorBrand {
  template <class B>
  using apply = Coyoneda<P, A, B>;
};
struct CoyonedaT {};

// A stored value with no maps yet. Its view at the hidden types is computed on demand (one
// call of P's dimap).
template <class X>
  requires unsafe::Profunctor<platform::Brand2<X>>
Coyoneda<platform::Brand2<X>, ProIn<X>, ProOut<X>> returnCoyoneda(X x) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  Lazy<X> direct(std::move(x));
  auto view = Lazy<Apply<platform::Brand2<X>, Hidden, Hidden>>::defer([direct] {
    return unsafe::dimap<Hidden>([](Hidden h) { return std::any_cast<A>(std::move(h)); }, [](B b) { return Hidden(std::move(b)); }, direct.force());
  });
  return {{}, {}, std::move(view), std::move(direct)};
}
// The stored value with both maps applied: one call of P's dimap.
template <class P, class A, class B>
  requires unsafe::Profunctor<P>
Apply<P, A, B> extractCoyoneda(const Coyoneda<P, A, B>& c) {
  if (c.direct && !c.l.steps && !c.r.steps) return unsafe::dimap<A>([](A a) { return a; }, [](B b) { return b; }, c.direct->force());
  return unsafe::dimap<A>(c.l, c.r, c.value.force());
}
// The maps of the outer value around those of the inner one.
template <class P, class A, class B>
Coyoneda<P, A, B> joinCoyoneda(const Coyoneda<CoyonedaBrand<P>, A, B>& c) {
  const Coyoneda<P, Hidden, Hidden>& inner = c.value.force();
  return {detail::then(c.l, inner.l), detail::then(inner.r, c.r), inner.value};
}

namespace detail {
// op applied to the extracted value, stored again with no maps; c is used on demand.
template <class P, class A, class B, class Op>
auto liftCo(Coyoneda<P, A, B> c, Op op) {
  using R = std::decay_t<std::invoke_result_t<Op&, Apply<P, A, B>>>;
  using RIn = ProIn<R>;
  using ROut = ProOut<R>;
  auto direct = Lazy<R>::defer([c = std::move(c), op = std::move(op)] { return op(extractCoyoneda(c)); });
  auto view = Lazy<Apply<P, Hidden, Hidden>>::defer([direct] {
    return unsafe::dimap<Hidden>([](Hidden h) { return std::any_cast<RIn>(std::move(h)); }, [](ROut b) { return Hidden(std::move(b)); }, direct.force());
  });
  return Coyoneda<P, RIn, ROut>{{}, {}, std::move(view), std::move(direct)};
}
}  // namespace detail

}  // namespace data::profunctor::yoneda

namespace data::profunctor::unsafe {
// Composes the maps; calls nothing of P.
template <class P>
struct ProfunctorInstance<yoneda::CoyonedaBrand<P>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, yoneda::Coyoneda<P, B, C> c) {
    using D = detail::Result<G, C>;
    return yoneda::Coyoneda<P, A, D>{yoneda::detail::then(yoneda::detail::chainOf<A>(std::move(f)), c.l), yoneda::detail::then(c.r, yoneda::detail::chainOf<C>(std::move(g))),
                                     std::move(c.value)};
  }
  // The conversions of postCoerce and preCoerce are composed as any other map.
};
}  // namespace data::profunctor::unsafe

namespace platform {
template <class P, class A>
struct FunctorInstance<data::profunctor::yoneda::CoyonedaFunctorBrand<P, A>> {
  template <class H, class B>
  static auto fmap(H&& h, const data::profunctor::yoneda::Coyoneda<P, A, B>& c) {
    return data::profunctor::unsafe::rmap(std::forward<H>(h), c);
  }
  // The old output map is dropped, never run.
  template <class V, class B>
  static data::profunctor::yoneda::Coyoneda<P, A, std::decay_t<V>> replaceAll(V&& v, const data::profunctor::yoneda::Coyoneda<P, A, B>& c) {
    return {c.l, data::profunctor::yoneda::detail::chainOf<data::profunctor::yoneda::Hidden>([v = std::forward<V>(v)](const data::profunctor::yoneda::Hidden&) { return v; }),
            c.value};
  }
};
// The maps at the junction fused into one rmap of P; the outer maps stay stored.
template <class P>
  requires Category<P> && data::profunctor::unsafe::Profunctor<P>
struct CategoryInstance<data::profunctor::yoneda::CoyonedaBrand<P>> {
  template <class A>
  static data::profunctor::yoneda::Coyoneda<P, A, A> id() {
    return data::profunctor::yoneda::returnCoyoneda(CategoryInstance<P>::template id<A>());
  }
  template <class C, class B, class A>
  static data::profunctor::yoneda::Coyoneda<P, A, C> compose(const data::profunctor::yoneda::Coyoneda<P, B, C>& u, const data::profunctor::yoneda::Coyoneda<P, A, B>& v) {
    using H = data::profunctor::yoneda::Hidden;
    auto value = Lazy<Apply<P, H, H>>::defer([u, v] {
      auto junction = data::profunctor::yoneda::detail::then(v.r, u.l);
      return CategoryInstance<P>::compose(u.value.force(), data::profunctor::unsafe::rmap(std::move(junction), v.value.force()));
    });
    return {v.l, u.r, std::move(value)};
  }
};
}  // namespace platform

namespace data::profunctor::strong {
template <Strong P>
struct StrongInstance<yoneda::CoyonedaBrand<P>> {
  template <class C, class A, class B>
  static yoneda::Coyoneda<P, std::pair<A, C>, std::pair<B, C>> first_(yoneda::Coyoneda<P, A, B> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return strong::first_<C>(std::move(x)); });
  }
  template <class C, class A, class B>
  static yoneda::Coyoneda<P, std::pair<C, A>, std::pair<C, B>> second_(yoneda::Coyoneda<P, A, B> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return strong::second_<C>(std::move(x)); });
  }
};
template <Costrong P>
struct CostrongInstance<yoneda::CoyonedaBrand<P>> {
  template <class A, class D, class B>
  static yoneda::Coyoneda<P, A, B> unfirst(yoneda::Coyoneda<P, std::pair<A, Lazy<D>>, std::pair<B, Lazy<D>>> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return strong::unfirst(std::move(x)); });
  }
  template <class D, class A, class B>
  static yoneda::Coyoneda<P, A, B> unsecond(yoneda::Coyoneda<P, std::pair<Lazy<D>, A>, std::pair<Lazy<D>, B>> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return strong::unsecond(std::move(x)); });
  }
};
}  // namespace data::profunctor::strong

namespace data::profunctor::choice {
template <Choice P>
struct ChoiceInstance<yoneda::CoyonedaBrand<P>> {
  template <class C, class A, class B>
  static yoneda::Coyoneda<P, Either<A, C>, Either<B, C>> left_(yoneda::Coyoneda<P, A, B> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return choice::left_<C>(std::move(x)); });
  }
  template <class C, class A, class B>
  static yoneda::Coyoneda<P, Either<C, A>, Either<C, B>> right_(yoneda::Coyoneda<P, A, B> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return choice::right_<C>(std::move(x)); });
  }
};
template <Cochoice P>
struct CochoiceInstance<yoneda::CoyonedaBrand<P>> {
  template <class A, class D, class B>
  static yoneda::Coyoneda<P, A, B> unleft(yoneda::Coyoneda<P, Either<A, D>, Either<B, D>> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return choice::unleft(std::move(x)); });
  }
  template <class D, class A, class B>
  static yoneda::Coyoneda<P, A, B> unright(yoneda::Coyoneda<P, Either<D, A>, Either<D, B>> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return choice::unright(std::move(x)); });
  }
};
}  // namespace data::profunctor::choice

namespace data::profunctor::closed {
template <Closed P>
struct ClosedInstance<yoneda::CoyonedaBrand<P>> {
  template <class X, class A, class B>
  static yoneda::Coyoneda<P, Fn<X, A>, Fn<X, B>> closed(yoneda::Coyoneda<P, A, B> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return closed::closed<X>(std::move(x)); });
  }
};
}  // namespace data::profunctor::closed

// traversePrime and map_ lifted like the other refinements; wander and roam are the class
// defaults over them.
namespace data::profunctor::traversing {
template <Traversing P>
struct TraversingInstance<yoneda::CoyonedaBrand<P>> {
  template <class T, class A, class B>
  static yoneda::Coyoneda<P, Apply<T, A>, Apply<T, B>> traversePrime(yoneda::Coyoneda<P, A, B> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return traversing::traversePrime<T>(std::move(x)); });
  }
};
}  // namespace data::profunctor::traversing
namespace data::profunctor::mapping {
template <Mapping P>
struct MappingInstance<yoneda::CoyonedaBrand<P>> {
  template <class F, class A, class B>
  static yoneda::Coyoneda<P, Apply<F, A>, Apply<F, B>> map_(yoneda::Coyoneda<P, A, B> c) {
    return yoneda::detail::liftCo(std::move(c), [](auto x) { return mapping::map_<F>(std::move(x)); });
  }
};
}  // namespace data::profunctor::mapping

namespace data::profunctor::monad {
template <class Q, class A, class B>
struct TransformerOf<yoneda::Coyoneda<Q, A, B>> {
  using type = yoneda::CoyonedaT;
  using Inner = Q;
};
template <>
struct ProfunctorFunctorInstance<yoneda::CoyonedaT> {
  // k applied to the stored value, on demand.
  template <class K, class Q, class A, class B>
  static auto promap(K k, yoneda::Coyoneda<Q, A, B> c) {
    using V = std::decay_t<std::invoke_result_t<K&, const Apply<Q, yoneda::Hidden, yoneda::Hidden>&>>;
    auto value = platform::Lazy<V>::defer([k = std::move(k), v = c.value] { return k(v.force()); });
    return yoneda::Coyoneda<platform::Brand2<V>, A, B>{std::move(c.l), std::move(c.r), std::move(value)};
  }
};
template <>
struct ProfunctorMonadInstance<yoneda::CoyonedaT> {
  template <class X>
  static auto proreturn(X x) {
    return yoneda::returnCoyoneda(std::move(x));
  }
  template <class Q, class A, class B>
  static yoneda::Coyoneda<Q, A, B> projoin(const yoneda::Coyoneda<yoneda::CoyonedaBrand<Q>, A, B>& c) {
    return yoneda::joinCoyoneda(c);
  }
};
template <>
struct ProfunctorComonadInstance<yoneda::CoyonedaT> {
  template <class Q, class A, class B>
  static Apply<Q, A, B> proextract(const yoneda::Coyoneda<Q, A, B>& c) {
    return yoneda::extractCoyoneda(c);
  }
  // Wrapped without composing anything.
  template <class Q, class A, class B>
  static yoneda::Coyoneda<yoneda::CoyonedaBrand<Q>, A, B> produplicate(yoneda::Coyoneda<Q, A, B> c) {
    return yoneda::returnCoyoneda(std::move(c));
  }
};
}  // namespace data::profunctor::monad

// ---- Yoneda -----------------------------------------------------------------------------------
namespace data::profunctor::yoneda {

template <class P, class A, class B, class K>
struct Yoneda {
  K runYoneda;
};

namespace detail {
template <class F>
struct FnTypes;
template <class R, class X>
struct FnTypes<std::function<R(X)>> {
  using In = X;
  using Out = R;
};
template <class P, class A, class B, class K>
auto yonedaOf(K k) {
  return Yoneda<P, A, B, K>{std::move(k)};
}
}  // namespace detail

// The value run with input map l and output map r.
template <class P, class A, class B, class K, class X, class Y>
auto runYoneda(const Yoneda<P, A, B, K>& y, std::function<A(X)> l, std::function<Y(B)> r) {
  return y.runYoneda(std::move(l), std::move(r));
}
// lift (proreturn): the value, waiting for the maps of its consumer.
template <class X>
  requires unsafe::Profunctor<platform::Brand2<X>>
auto lift(X x) {
  using P = platform::Brand2<X>;
  return detail::yonedaOf<P, ProIn<X>, ProOut<X>>([x = std::move(x)](auto l, auto r) { return unsafe::dimap<typename detail::FnTypes<decltype(l)>::In>(std::move(l), std::move(r), x); });
}
// extractYoneda (proextract, projoin): run with two identity maps.
template <class P, class A, class B, class K>
Apply<P, A, B> extractYoneda(const Yoneda<P, A, B, K>& y) {
  return y.runYoneda(std::function<A(A)>([](A a) { return a; }), std::function<B(B)>([](B b) { return b; }));
}
// dimap<A2>(f, g, y): the new maps composed into those the consumer gives, as chains
// (Platform/Functor/Chain.hpp) that take the consumer's maps over without copying them. A
// HiddenYoneda (below) keeps its maps beside the value instead, so that mapping it any number
// of times runs the value once.
template <class A2, class F, class G, class P, class A, class B, class K>
auto dimap(F f, G g, Yoneda<P, A, B, K> y) {
  using D = std::decay_t<std::invoke_result_t<G&, B>>;
  return detail::yonedaOf<P, A2, D>([f = std::move(f), g = std::move(g), k = std::move(y.runYoneda)](auto l, auto r) {
    using X = typename detail::FnTypes<decltype(l)>::In;
    using Y = typename detail::FnTypes<decltype(r)>::Out;
    return k(std::function<A(X)>(unsafe::detail::flatThen<A>(std::move(l), f)), std::function<Y(B)>(unsafe::detail::flatBefore<B>(g, std::move(r))));
  });
}
template <class A2, class F, class P, class A, class B, class K>
auto lmap(F f, Yoneda<P, A, B, K> y) {
  return yoneda::dimap<A2>(std::move(f), unsafe::detail::Id<B>{}, std::move(y));
}
template <class G, class P, class A, class B, class K>
auto rmap(G g, Yoneda<P, A, B, K> y) {
  return yoneda::dimap<A>(unsafe::detail::Id<A>{}, std::move(g), std::move(y));
}
// fmap is rmap; replaceAll never runs the consumer's map on an old output.
template <class G, class P, class A, class B, class K>
auto fmap(G g, Yoneda<P, A, B, K> y) {
  return yoneda::rmap(std::move(g), std::move(y));
}
// promap(t, y): t after every run.
template <class T, class P, class A, class B, class K>
auto promap(T t, Yoneda<P, A, B, K> y) {
  using Q = platform::Brand2<decltype(t(extractYoneda(y)))>;
  return detail::yonedaOf<Q, A, B>([t = std::move(t), k = std::move(y.runYoneda)](auto l, auto r) { return t(k(std::move(l), std::move(r))); });
}
// duplicateYoneda (produplicate): a Yoneda of Yoneda values (its first parameter is void: the
// type of the inner values names their functions).
template <class P, class A, class B, class K>
auto duplicateYoneda(Yoneda<P, A, B, K> y) {
  return detail::yonedaOf<void, A, B>([y = std::move(y)](auto l, auto r) {
    using X = typename detail::FnTypes<decltype(l)>::In;
    return yoneda::dimap<X>(std::move(l), std::move(r), y);
  });
}
// y . z: the consumer's output map to y, its input map to z, P's composition between.
template <class P, class B, class C, class K1, class A, class K2>
  requires platform::Category<P>
auto compose(Yoneda<P, B, C, K1> y, Yoneda<P, A, B, K2> z) {
  return detail::yonedaOf<P, A, C>([y = std::move(y), z = std::move(z)](auto l, auto r) {
    return platform::CategoryInstance<P>::compose(y.runYoneda(std::function<B(B)>([](B b) { return b; }), std::move(r)),
                                                  z.runYoneda(std::move(l), std::function<B(B)>([](B b) { return b; })));
  });
}
// The refinements: P's operation of the extracted value, lifted again; the operation runs once,
// on the first run, and is shared by later runs.
template <class Op, class P, class A, class B, class K>
auto liftThrough(Op op, Yoneda<P, A, B, K> y) {
  using R = std::decay_t<std::invoke_result_t<Op&, Apply<P, A, B>>>;
  auto inner = Lazy<R>::defer([op = std::move(op), y = std::move(y)] { return op(extractYoneda(y)); });
  return detail::yonedaOf<P, ProIn<R>, ProOut<R>>([inner](auto l, auto r) {
    return unsafe::dimap<typename detail::FnTypes<decltype(l)>::In>(std::move(l), std::move(r), inner.force());
  });
}

}  // namespace data::profunctor::yoneda

// ---- Yoneda with its function held at the hidden types: the class instances ----------------
namespace data::profunctor::yoneda {

template <class P>
struct YonedaBrand;
namespace detail {
// A Yoneda function run at the hidden types, used at any X and Y through one more dimap of P.
// While no map has been added it is `run` itself; a map turns it into `base` (the value beneath
// every map, shared, its own input and output hidden) with the maps composed as two chains
// beside it: `in` from an A to the base's input, `out` from the base's output to a B. So a
// million maps are built, run and dropped in a loop, and a run calls the value once.
template <class P, class A, class B>
struct HiddenRun {
  using Direct = std::function<Apply<P, Hidden, Hidden>(std::function<A(Hidden)>, std::function<Hidden(B)>)>;
  using Base = std::function<Apply<P, Hidden, Hidden>(std::function<Hidden(Hidden)>, std::function<Hidden(Hidden)>)>;
  Direct run;
  std::shared_ptr<const Base> base{};
  std::function<Hidden(A)> in{};
  std::function<B(Hidden)> out{};

  template <class X, class Y>
  Apply<P, X, Y> operator()(std::function<A(X)> l, std::function<Y(B)> r) const {
    namespace ch = platform::chain;
    if constexpr (std::is_same_v<X, Hidden> && std::is_same_v<Y, Hidden>) {
      if (!base) return run(std::move(l), std::move(r));
      return (*base)(ch::compose(in, std::move(l)), ch::compose(std::move(r), out));
    } else {
      const std::function<X(Hidden)> unhideX = [](Hidden h) { return unhide<X>(std::move(h)); };
      const std::function<Hidden(Y)> hideY = [](Y y) { return hide<Y>(std::move(y)); };
      auto v = !base ? run(ch::compose(std::move(l), unhideX), ch::compose(hideY, std::move(r)))
                     : (*base)(ch::compose(in, ch::compose(std::move(l), unhideX)), ch::compose(hideY, ch::compose(std::move(r), out)));
      return unsafe::dimap<X>([](X x) { return hide(std::move(x)); }, [](Hidden h) { return unhide<Y>(std::move(h)); }, std::move(v));
    }
  }
  // g after the outputs and f before the inputs.
  template <class A2, class F, class G>
  auto mapped(F f, G g) const {
    using D = std::decay_t<std::invoke_result_t<G&, B>>;
    auto b = base;
    auto i = in;
    auto o = out;
    if (!b) {
      b = std::make_shared<const Base>([run = run](std::function<Hidden(Hidden)> l, std::function<Hidden(Hidden)> r) {
        return run(platform::chain::then<A>(std::move(l), [](Hidden h) { return unhide<A>(std::move(h)); }),
                   platform::chain::before<B>([](B x) { return hide<B>(std::move(x)); }, std::move(r)));
      });
      i = [](A a) { return hide<A>(std::move(a)); };
      o = [](Hidden h) { return unhide<B>(std::move(h)); };
    }
    return HiddenRun<P, A2, D>{{}, std::move(b), unsafe::detail::flatBefore<A2>(std::move(f), std::move(i)), unsafe::detail::flatThen<D>(std::move(o), std::move(g))};
  }
};
}  // namespace detail
// A Yoneda whose type names only P, A and B: the form the class instances take and give.
template <class P, class A, class B>
using HiddenYoneda = Yoneda<P, A, B, detail::HiddenRun<P, A, B>>;
template <class P>
struct YonedaBrand {
  template <class A, class B>
  using apply = HiddenYoneda<P, A, B>;
};
// dimap of a HiddenYoneda: the maps composed beside its value; the result is a HiddenYoneda.
template <class A2, class F, class G, class P, class A, class B>
HiddenYoneda<P, A2, std::decay_t<std::invoke_result_t<G&, B>>> dimap(F f, G g, HiddenYoneda<P, A, B> y) {
  return {y.runYoneda.template mapped<A2>(std::move(f), std::move(g))};
}

// Any Yoneda in that form.
template <class P, class A, class B, class K>
HiddenYoneda<P, A, B> hideYoneda(Yoneda<P, A, B, K> y) {
  if constexpr (std::is_same_v<K, detail::HiddenRun<P, A, B>>)
    return y;
  else
    return {{[k = std::move(y.runYoneda)](std::function<A(Hidden)> l, std::function<Hidden(B)> r) { return k(std::move(l), std::move(r)); }}};
}

namespace detail {
template <class Op, class P, class A, class B>
auto liftHidden(const HiddenYoneda<P, A, B>& y, Op op) {
  return hideYoneda(yoneda::liftThrough(std::move(op), y));
}
}  // namespace detail
}  // namespace data::profunctor::yoneda

namespace platform {
// The input and output of a Yoneda are A and B, whatever its function.
template <class P, class A, class B, class K>
struct ProArgs<data::profunctor::yoneda::Yoneda<P, A, B, K>> {
  using In = A;
  using Out = B;
};
template <class P, class A, class B>
struct Brand2Of<data::profunctor::yoneda::HiddenYoneda<P, A, B>> {
  using type = data::profunctor::yoneda::YonedaBrand<P>;
};
// y . z of P, the consumer's maps outside.
template <class P>
  requires Category<P> && data::profunctor::unsafe::Profunctor<P>
struct CategoryInstance<data::profunctor::yoneda::YonedaBrand<P>> {
  template <class A>
  static data::profunctor::yoneda::HiddenYoneda<P, A, A> id() {
    return data::profunctor::yoneda::hideYoneda(data::profunctor::yoneda::lift(CategoryInstance<P>::template id<A>()));
  }
  template <class C, class B, class A>
  static data::profunctor::yoneda::HiddenYoneda<P, A, C> compose(const data::profunctor::yoneda::HiddenYoneda<P, B, C>& y, const data::profunctor::yoneda::HiddenYoneda<P, A, B>& z) {
    return data::profunctor::yoneda::hideYoneda(data::profunctor::yoneda::compose(y, z));
  }
};
}  // namespace platform

namespace data::profunctor::unsafe {
// The maps composed into those of the consumer; nothing of P is called.
template <class P>
struct ProfunctorInstance<yoneda::YonedaBrand<P>> {
  template <class A2, class F, class G, class A, class B>
  static auto dimap(F f, G g, yoneda::HiddenYoneda<P, A, B> y) {
    return yoneda::dimap<A2>(std::move(f), std::move(g), std::move(y));
  }
};
}  // namespace data::profunctor::unsafe

// The refinements: P's operation of the extracted value (run once, on first use), lifted again.
namespace data::profunctor::strong {
template <Strong P>
struct StrongInstance<yoneda::YonedaBrand<P>> {
  template <class C, class A, class B>
  static yoneda::HiddenYoneda<P, std::pair<A, C>, std::pair<B, C>> first_(yoneda::HiddenYoneda<P, A, B> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return strong::first_<C>(std::move(x)); });
  }
  template <class C, class A, class B>
  static yoneda::HiddenYoneda<P, std::pair<C, A>, std::pair<C, B>> second_(yoneda::HiddenYoneda<P, A, B> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return strong::second_<C>(std::move(x)); });
  }
};
template <Costrong P>
struct CostrongInstance<yoneda::YonedaBrand<P>> {
  template <class A, class D, class B>
  static yoneda::HiddenYoneda<P, A, B> unfirst(yoneda::HiddenYoneda<P, std::pair<A, Lazy<D>>, std::pair<B, Lazy<D>>> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return strong::unfirst(std::move(x)); });
  }
  template <class D, class A, class B>
  static yoneda::HiddenYoneda<P, A, B> unsecond(yoneda::HiddenYoneda<P, std::pair<Lazy<D>, A>, std::pair<Lazy<D>, B>> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return strong::unsecond(std::move(x)); });
  }
};
}  // namespace data::profunctor::strong

namespace data::profunctor::choice {
template <Choice P>
struct ChoiceInstance<yoneda::YonedaBrand<P>> {
  template <class C, class A, class B>
  static yoneda::HiddenYoneda<P, Either<A, C>, Either<B, C>> left_(yoneda::HiddenYoneda<P, A, B> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return choice::left_<C>(std::move(x)); });
  }
  template <class C, class A, class B>
  static yoneda::HiddenYoneda<P, Either<C, A>, Either<C, B>> right_(yoneda::HiddenYoneda<P, A, B> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return choice::right_<C>(std::move(x)); });
  }
};
template <Cochoice P>
struct CochoiceInstance<yoneda::YonedaBrand<P>> {
  template <class A, class D, class B>
  static yoneda::HiddenYoneda<P, A, B> unleft(yoneda::HiddenYoneda<P, Either<A, D>, Either<B, D>> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return choice::unleft(std::move(x)); });
  }
  template <class D, class A, class B>
  static yoneda::HiddenYoneda<P, A, B> unright(yoneda::HiddenYoneda<P, Either<D, A>, Either<D, B>> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return choice::unright(std::move(x)); });
  }
};
}  // namespace data::profunctor::choice

namespace data::profunctor::closed {
template <Closed P>
struct ClosedInstance<yoneda::YonedaBrand<P>> {
  template <class X, class A, class B>
  static yoneda::HiddenYoneda<P, Fn<X, A>, Fn<X, B>> closed(yoneda::HiddenYoneda<P, A, B> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return closed::closed<X>(std::move(x)); });
  }
};
}  // namespace data::profunctor::closed

// wander is P's own; roam is the class default over map_.
namespace data::profunctor::traversing {
template <Traversing P>
struct TraversingInstance<yoneda::YonedaBrand<P>> {
  template <class T, class A, class B>
  static yoneda::HiddenYoneda<P, Apply<T, A>, Apply<T, B>> traversePrime(yoneda::HiddenYoneda<P, A, B> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return traversing::traversePrime<T>(std::move(x)); });
  }
  template <class S, class Tr, class A, class B>
  static yoneda::HiddenYoneda<P, S, detail::Whole<Tr, S, A, B>> wander(Tr tr, yoneda::HiddenYoneda<P, A, B> y) {
    return yoneda::detail::liftHidden(y, [tr = std::move(tr)](auto x) { return traversing::wander<S>(tr, std::move(x)); });
  }
};
}  // namespace data::profunctor::traversing
namespace data::profunctor::mapping {
template <Mapping P>
struct MappingInstance<yoneda::YonedaBrand<P>> {
  template <class F, class A, class B>
  static yoneda::HiddenYoneda<P, Apply<F, A>, Apply<F, B>> map_(yoneda::HiddenYoneda<P, A, B> y) {
    return yoneda::detail::liftHidden(y, [](auto x) { return mapping::map_<F>(std::move(x)); });
  }
};
}  // namespace data::profunctor::mapping

// Yoneda as a transformer: promap after every run, lift as proreturn, a run with two identity
// maps as projoin and proextract, duplicateYoneda as produplicate.
namespace data::profunctor::yoneda {
struct YonedaT {};
}  // namespace data::profunctor::yoneda
namespace data::profunctor::monad {
template <class Q, class A, class B, class K>
struct TransformerOf<yoneda::Yoneda<Q, A, B, K>> {
  using type = yoneda::YonedaT;
  using Inner = Q;
};
template <>
struct ProfunctorFunctorInstance<yoneda::YonedaT> {
  template <class T, class X>
  static auto promap(T t, X y) {
    return yoneda::promap(std::move(t), std::move(y));
  }
};
template <>
struct ProfunctorMonadInstance<yoneda::YonedaT> {
  template <class X>
  static auto proreturn(X x) {
    return yoneda::lift(std::move(x));
  }
  template <class Q, class A, class B, class K>
  static auto projoin(const yoneda::Yoneda<Q, A, B, K>& y) {
    return y.runYoneda(std::function<A(A)>([](A a) { return a; }), std::function<B(B)>([](B b) { return b; }));
  }
};
template <>
struct ProfunctorComonadInstance<yoneda::YonedaT> {
  template <class X>
  static auto proextract(const X& y) {
    return yoneda::extractYoneda(y);
  }
  template <class X>
  static auto produplicate(X y) {
    return yoneda::duplicateYoneda(std::move(y));
  }
};
}  // namespace data::profunctor::monad
