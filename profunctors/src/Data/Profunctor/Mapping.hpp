#pragma once
// Data.Profunctor.Mapping: profunctors lifted through every functor map.
//
//   map_<F>(x):         P a b -> P (F a) (F b)          for a Functor brand F
//   roam<S>(mf, x):     P a b -> P S t                  for a mapping function mf(ab, s) -> t
// A mapping function takes the element function (a std::function<B(A)>) and a source; the
// platform's fmap is one (`Fmap` below). An instance gives map_ or roam; the other is the
// default (roam through the functor Bar: the source waiting for its element function, lifted
// by map_, run with the identity by lent), and the concept rejects neither.
//
// Instances: functions, Kleisli (Monad and Distributive), Star (Applicative and Distributive)
// and Tannen. wanderMapping,
// traverseMapping and closedMapping give the Traversing and Closed operations through it.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto each = data::profunctor::mapping::map_<platform::OptionalBrand>(inc);
//   each(std::optional<int>(1));   // 2
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Data/Distributive.hpp"
#include "Data/Profunctor/Closed.hpp"
#include "Data/Profunctor/Traversing.hpp"
#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Functors.hpp"

namespace data::profunctor::mapping {

using platform::Apply;
using platform::ProIn;
using platform::ProOut;

template <class T, class B>
struct BarBrand;

// A mapping function applied to one source, waiting for its element function.
template <class T, class B, class A>
struct Bar {
  std::function<T(std::function<B(A)>)> runBar;
  using Brand1 = BarBrand<T, B>;
};
template <class T, class B>
struct BarBrand {
  template <class A>
  using apply = Bar<T, B, A>;
};

// Runs a Bar with the identity.
template <class T, class A>
T lent(const Bar<T, A, A>& b) {
  return b.runBar([](A a) { return a; });
}

// genMap(abst, afb, s): afb distributed once into an F (A -> B), over which abst(ab, s) is mapped.
template <data::distributive::Distributive F, class MF, class A, class B, class S>
auto genMap(MF abst, std::function<Apply<F, B>(A)> afb, S s) {
  auto fab = types::detail::distributeAt<F>(std::move(afb));
  return platform::fmap([abst = std::move(abst), s = std::move(s)](const std::function<B(A)>& ab) { return platform::invoke(abst, ab, s); },
                        fab);
}

// The platform's fmap as a mapping function.
struct Fmap {
  template <class AB, class S>
  auto operator()(AB&& ab, const S& s) const {
    return platform::fmap(std::forward<AB>(ab), s);
  }
};

template <class P>
struct MappingInstance : platform::NoInstance {};

namespace detail {
namespace ar = platform::archetype;
using unsafe::detail::Result;
template <class P>
concept HasMap = requires(Apply<P, ar::A, ar::B> x) {
  { MappingInstance<P>::template map_<platform::OptionalBrand>(x) } -> std::same_as<Apply<P, std::optional<ar::A>, std::optional<ar::B>>>;
};
template <class P>
concept HasRoam = requires(Apply<P, ar::A, ar::B> x) {
  { MappingInstance<P>::template roam<std::optional<ar::A>>(Fmap{}, x) } -> std::same_as<Apply<P, std::optional<ar::A>, std::optional<ar::B>>>;
};
template <class MF, class S, class A, class B>
using Mapped = Result<MF, std::function<B(A)>, const S&>;
}  // namespace detail

template <class P>
concept Mapping = traversing::Traversing<P> && closed::Closed<P> && platform::HasInstance<MappingInstance<P>> &&
                  (detail::HasMap<P> || detail::HasRoam<P>);

template <class F, class X>
  requires Mapping<platform::Brand2<X>>
auto map_(X x);

namespace detail {
// The class default of roam: through map_ at Bar.
template <class S, class MF, class X>
auto roamByBar(MF mf, X x) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  using T = Mapped<MF, S, A, B>;
  auto mk = [mf = std::move(mf)](S s) {
    return Bar<T, B, A>{[mf, s = std::move(s)](std::function<B(A)> ab) { return platform::invoke(mf, std::move(ab), s); }};
  };
  return unsafe::dimap<S>(std::move(mk), [](const Bar<T, B, B>& b) { return lent(b); }, mapping::map_<BarBrand<T, B>>(std::move(x)));
}
}  // namespace detail

template <class F, class X>
  requires Mapping<platform::Brand2<X>>
auto map_(X x) {
  using I = MappingInstance<platform::Brand2<X>>;
  if constexpr (detail::HasMap<platform::Brand2<X>>)
    return I::template map_<F>(std::move(x));
  else
    return I::template roam<Apply<F, ProIn<X>>>(Fmap{}, std::move(x));
}
template <class S, class MF, class X>
  requires Mapping<platform::Brand2<X>>
auto roam(MF mf, X x) {
  using I = MappingInstance<platform::Brand2<X>>;
  if constexpr (detail::HasRoam<platform::Brand2<X>>)
    return I::template roam<S>(std::move(mf), std::move(x));
  else
    return detail::roamByBar<S>(std::move(mf), std::move(x));
}

// wander through roam: the traversal run at Identity with the element function.
template <class S, class Tr, class X>
  requires Mapping<platform::Brand2<X>>
auto wanderMapping(Tr tr, X x) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  return mapping::roam<S>([tr = std::move(tr)](std::function<B(A)> ab, const S& s) {
    return tr([&ab](const A& a) { return platform::Identity<B>{ab(a)}; }, s).runIdentity;
  }, std::move(x));
}
template <class F, class X>
  requires Mapping<platform::Brand2<X>>
auto traverseMapping(X x) {
  return mapping::map_<F>(std::move(x));
}
// closed through map_ at the functions from X.
template <class X0, class X>
  requires Mapping<platform::Brand2<X>>
auto closedMapping(X x) {
  return mapping::map_<platform::FunctionBrand<X0>>(std::move(x));
}

// ---- Instances ------------------------------------------------------------------------------

template <>
struct MappingInstance<platform::FunctionArrowBrand> {
  template <class F, class A, class B>
  static std::function<Apply<F, B>(Apply<F, A>)> map_(std::function<B(A)> f) {
    return [f = std::move(f)](const Apply<F, A>& x) { return platform::fmap(f, x); };
  }
  // roam mf f = mf f
  template <class S, class MF, class A, class B>
  static auto roam(MF mf, std::function<B(A)> f) {
    using T = detail::Mapped<MF, S, A, B>;
    return std::function<T(S)>([mf = std::move(mf), f = std::move(f)](const S& s) { return platform::invoke(mf, f, s); });
  }
};

template <class F>
  requires platform::Applicative<F> && data::distributive::Distributive<F>
struct MappingInstance<types::StarBrand<F>> {
  template <class G, class A, class B>
  static types::Star<F, Apply<G, A>, Apply<G, B>> map_(types::Star<F, A, B> s) {
    return {[k = std::move(s.runStar)](const Apply<G, A>& ga) { return types::detail::collectAt<F>(k, ga); }};
  }
  template <class S, class MF, class A, class B>
  static auto roam(MF mf, types::Star<F, A, B> s) {
    using T = detail::Mapped<MF, S, A, B>;
    return types::Star<F, S, T>{[mf = std::move(mf), k = std::move(s.runStar)](S x) { return mapping::genMap<F>(mf, k, std::move(x)); }};
  }
};

template <class M>
  requires platform::Monad<M> && data::distributive::Distributive<M>
struct MappingInstance<platform::KleisliBrand<M>> {
  template <class G, class A, class B>
  static platform::Kleisli<M, Apply<G, A>, Apply<G, B>> map_(platform::Kleisli<M, A, B> s) {
    return {[k = std::move(s.runKleisli)](const Apply<G, A>& ga) { return types::detail::collectAt<M>(k, ga); }};
  }
  template <class S, class MF, class A, class B>
  static auto roam(MF mf, platform::Kleisli<M, A, B> s) {
    using T = detail::Mapped<MF, S, A, B>;
    return platform::Kleisli<M, S, T>{[mf = std::move(mf), k = std::move(s.runKleisli)](S x) { return mapping::genMap<M>(mf, k, std::move(x)); }};
  }
};

// Tannen: every p inside j lifted; roam is the class default applied to each p.
template <platform::Functor J, Mapping P>
struct MappingInstance<platform::bifunctor::TannenBrand<J, P>> {
  template <class G, class A, class B>
  static platform::bifunctor::Tannen<J, P, Apply<G, A>, Apply<G, B>> map_(platform::bifunctor::Tannen<J, P, A, B> x) {
    return {platform::fmap([](const Apply<P, A, B>& v) { return mapping::map_<G>(v); }, x.runTannen)};
  }
  template <class S, class MF, class A, class B>
  static auto roam(MF mf, platform::bifunctor::Tannen<J, P, A, B> x) {
    using T = detail::Mapped<MF, S, A, B>;
    return platform::bifunctor::Tannen<J, P, S, T>{
        platform::fmap([mf](const Apply<P, A, B>& v) { return detail::roamByBar<S>(mf, v); }, x.runTannen)};
  }
};

}  // namespace data::profunctor::mapping

namespace data::profunctor::mapping::detail {
// A Bar mapped any number of times: the first Bar (shared, reading its elements boxed) and the
// maps composed as one chain (Platform/Functor/Chain.hpp) from a boxed element to an A. Mapping
// it adds a step, and a run calls the first Bar once with the composed element function, so a
// million maps are built, run and dropped in a loop. A constant Bar (one that replaceAll made)
// keeps the same first Bar, and its chain starts from the replacing value instead of an
// element: a run computes k of the chain's result once and gives it to every element, so
// replacing again only starts a new chain, and maps and replacements mixed a million times
// are built, run and dropped in a loop too.
template <class T, class B, class A>
struct MappedBar {
  using Value = platform::chain::Value;
  std::shared_ptr<const std::function<T(std::function<B(Value)>)>> base;
  std::function<A(Value)> maps;
  bool constant = false;
  T operator()(std::function<B(A)> k) const {
    if (!constant) return (*base)(platform::chain::compose(std::move(k), maps));
    B kv = k(maps(Value{}));
    return (*base)(std::function<B(Value)>([kv = std::move(kv)](const Value&) { return kv; }));
  }
};
// g's elements read boxed, shared as the first Bar of a chain.
template <class T, class B, class A>
auto boxedBase(std::function<T(std::function<B(A)>)> g) {
  namespace ch = platform::chain;
  if (auto* m = g.template target<MappedBar<T, B, A>>()) return m->base;
  return std::make_shared<const std::function<T(std::function<B(ch::Value)>)>>([g = std::move(g)](std::function<B(ch::Value)> kv) {
    return g(std::function<B(A)>([kv = std::move(kv)](const A& x) { return kv(ch::box(x)); }));
  });
}
// h after the elements of g.
template <class T, class B, class A, class H>
auto mapBar(std::function<T(std::function<B(A)>)> g, H h) {
  namespace ch = platform::chain;
  using A2 = std::decay_t<std::invoke_result_t<H&, const A&>>;
  using Fn2 = std::function<T(std::function<B(A2)>)>;
  if constexpr (ch::copyable<A> && ch::boxable<A2>) {
    if (auto* m = g.template target<MappedBar<T, B, A>>())
      return Fn2(MappedBar<T, B, A2>{m->base, ch::then<A2>(m->maps, std::move(h)), m->constant});
    std::function<A(ch::Value)> unbox = [](ch::Value v) { return ch::take<A>(v); };
    return Fn2(MappedBar<T, B, A2>{detail::boxedBase(std::move(g)), ch::then<A2>(std::move(unbox), std::move(h))});
  } else {
    return Fn2([h = std::move(h), g = std::move(g)](std::function<B(A2)> k) {
      return g(std::function<B(A)>([h, k = std::move(k)](const A& x) { return k(platform::invoke(h, x)); }));
    });
  }
}
// Every element of g replaced by v; k v is computed once per run and shared by every element.
template <class T, class B, class A, class V>
auto replaceBar(V v, std::function<T(std::function<B(A)>)> g) {
  namespace ch = platform::chain;
  using Fn2 = std::function<T(std::function<B(V)>)>;
  if constexpr (ch::copyable<A> && ch::copyable<V>) {
    std::function<V(ch::Value)> from = [v = std::move(v)](const ch::Value&) { return v; };
    return Fn2(MappedBar<T, B, V>{detail::boxedBase(std::move(g)), std::move(from), true});
  } else {
    return Fn2([v = std::move(v), g = std::move(g)](std::function<B(V)> k) {
      B kv = k(v);
      return g(std::function<B(A)>([kv = std::move(kv)](const A&) { return kv; }));
    });
  }
}
}  // namespace data::profunctor::mapping::detail

namespace platform {
template <class T, class B>
struct FunctorInstance<data::profunctor::mapping::BarBrand<T, B>> {
  template <class H, class A>
  static auto fmap(H h, const data::profunctor::mapping::Bar<T, B, A>& b) {
    using A2 = std::decay_t<std::invoke_result_t<H&, const A&>>;
    return data::profunctor::mapping::Bar<T, B, A2>{data::profunctor::mapping::detail::mapBar(b.runBar, std::move(h))};
  }
  template <class V, class A>
  static data::profunctor::mapping::Bar<T, B, std::decay_t<V>> replaceAll(V&& v, const data::profunctor::mapping::Bar<T, B, A>& b) {
    return {data::profunctor::mapping::detail::replaceBar(std::decay_t<V>(std::forward<V>(v)), b.runBar)};
  }
};
}  // namespace platform
