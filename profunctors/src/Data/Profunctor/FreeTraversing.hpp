#pragma once
// Data.Profunctor.Traversing, the free and cofree traversing profunctors over any profunctor.
//
//   FreeTraversing<P, X, Y, A, B>  fields container (the hidden container's record),
//                                  l: f y -> b, m: P x y, r: a -> f x. The free Traversing
//                                  profunctor, a profunctor monad.
//   CofreeTraversing<P, A, B>      runCofree: for every container record, a P (f a) (f b);
//                                  runCofreeAt<T> uses it at a Traversable brand T. The cofree
//                                  Traversing profunctor, a profunctor comonad.
// The hidden container f is a ContainerRecord, its values Held<ContainerRecord, x>: the record
// and an Opaque holding an f of Opaque elements. holdAt<T>(t) and releaseAt<T>(h) move a T x
// into and out of that form; composeContainers(g, f) is the record of g over f. Held values
// of a container are themselves Traversable (brand HeldBrand<ContainerRecord>).
//
// The same machinery with a FunctorRecord (fmap only) makes FreeMapping and CofreeMapping
// (Data/Profunctor/FreeMapping.hpp).
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto f = data::profunctor::monad::proreturn<data::profunctor::traversing::FreeTraversingT>(inc);
//   auto g = data::profunctor::traversing::traversePrime<platform::VectorBrand>(f);
//   g.l(platform::fmap(g.m, g.r({1, 2})));   // {2, 3}
#include <any>
#include <memory>
#include <type_traits>
#include <utility>

#include "Data/Profunctor/Choice.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Traversing.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Traversable.hpp"

namespace data::profunctor::traversing {

// A value of a type hidden from the type system: an element, or a whole container of them.
struct Opaque {
  std::any value;
};
using OpaqueBazaar = Bazaar<Opaque, Opaque, Opaque>;

// A functor whose type is hidden. Its values are Opaques holding an f of Opaque elements.
class FunctorRecord {
 public:
  virtual ~FunctorRecord() = default;
  virtual Opaque fmap(const std::function<Opaque(Opaque)>& k, const Opaque& v) const = 0;
};
// A traversable container whose type is hidden: it also runs its traversal at the Bazaar
// applicative, from which every other applicative is reached.
class ContainerRecord : public FunctorRecord {
 public:
  virtual OpaqueBazaar traverseBazaar(const std::function<OpaqueBazaar(Opaque)>& k, const Opaque& v) const = 0;
};

// The record of g over f: its values are g values whose elements are f values.
std::shared_ptr<const FunctorRecord> composeFunctors(std::shared_ptr<const FunctorRecord> outer, std::shared_ptr<const FunctorRecord> inner);
std::shared_ptr<const ContainerRecord> composeContainers(std::shared_ptr<const ContainerRecord> outer, std::shared_ptr<const ContainerRecord> inner);
inline std::shared_ptr<const FunctorRecord> composeRecords(std::shared_ptr<const FunctorRecord> outer, std::shared_ptr<const FunctorRecord> inner) {
  return composeFunctors(std::move(outer), std::move(inner));
}
inline std::shared_ptr<const ContainerRecord> composeRecords(std::shared_ptr<const ContainerRecord> outer, std::shared_ptr<const ContainerRecord> inner) {
  return composeContainers(std::move(outer), std::move(inner));
}

template <class Rec>
struct HeldBrand;
// An f x of a hidden f: its record and the f of Opaque elements (each holding an x).
template <class Rec, class X>
struct Held {
  std::shared_ptr<const Rec> record;
  Opaque value;
  using Brand1 = HeldBrand<Rec>;
};
template <class Rec>
struct HeldBrand {
  template <class X>
  using apply = Held<Rec, X>;
};

namespace detail {
template <class X>
Opaque hide(X x) {
  return {std::any(std::move(x))};
}
template <class X>
X reveal(const Opaque& o) {
  return std::any_cast<const X&>(o.value);
}
template <class T>
const Apply<T, Opaque>& rawOf(const Opaque& o) {
  return std::any_cast<const Apply<T, Opaque>&>(o.value);
}
// A T x as an Opaque holding a T of Opaque elements, and back.
template <class T, class V>
Opaque opaqueOf(const V& t) {
  return {std::any(platform::FunctorInstance<T>::fmap([](const auto& x) { return Opaque{std::any(x)}; }, t))};
}
template <class T, class X>
Apply<T, X> concreteOf(const Opaque& o) {
  return platform::FunctorInstance<T>::fmap([](const Opaque& e) { return reveal<X>(e); }, rawOf<T>(o));
}

template <class T>
class BrandFunctor final : public FunctorRecord {
 public:
  Opaque fmap(const std::function<Opaque(Opaque)>& k, const Opaque& v) const override {
    return {std::any(platform::FunctorInstance<T>::fmap(k, rawOf<T>(v)))};
  }
};
template <class T>
class BrandContainer final : public ContainerRecord {
 public:
  Opaque fmap(const std::function<Opaque(Opaque)>& k, const Opaque& v) const override {
    return {std::any(platform::FunctorInstance<T>::fmap(k, rawOf<T>(v)))};
  }
  OpaqueBazaar traverseBazaar(const std::function<OpaqueBazaar(Opaque)>& k, const Opaque& v) const override {
    return platform::fmap([](Apply<T, Opaque> t) { return Opaque{std::any(std::move(t))}; }, platform::traverse(k, rawOf<T>(v)));
  }
};

// The record of a functor (Rec = FunctorRecord) or traversable (Rec = ContainerRecord) brand T.
template <class Rec, class T>
std::shared_ptr<const Rec> recordFor() {
  if constexpr (std::is_same_v<Rec, ContainerRecord>) {
    static const std::shared_ptr<const ContainerRecord> r = std::make_shared<const BrandContainer<T>>();
    return r;
  } else {
    static const std::shared_ptr<const FunctorRecord> r = std::make_shared<const BrandFunctor<T>>();
    return r;
  }
}

// fmap of the hidden functor over a Held.
template <class X, class H, class Rec>
auto mapHeld(const H& h, const Held<Rec, X>& x) {
  using X2 = std::decay_t<std::invoke_result_t<const H&, X>>;
  return Held<Rec, X2>{x.record, x.record->fmap([h](Opaque e) { return hide(X2(h(reveal<X>(e)))); }, x.value)};
}
// The foci of a held container, in its visiting order, and the rebuild.
template <class X>
OpaqueBazaar freeze(const Held<ContainerRecord, X>& x) {
  return x.record->traverseBazaar([](Opaque e) { return singleBazaar<Opaque>(std::move(e)); }, x.value);
}
}  // namespace detail

// A T x in held form and back; releaseAt needs the record to be T's.
template <class T, class Rec = ContainerRecord, class V>
auto holdAt(const V& t) {
  using X = typename platform::ElementOf<V>::type;
  return Held<Rec, X>{detail::recordFor<Rec, T>(), detail::opaqueOf<T>(t)};
}
template <class T, class Rec, class X>
Apply<T, X> releaseAt(const Held<Rec, X>& h) {
  return detail::concreteOf<T, X>(h.value);
}

// ---- The free and cofree forms, over a record kind Rec --------------------------------------

template <class Rec, class P, class X, class Y>
struct FreeBrand;
template <class Rec, class P, class X, class Y, class A, class B>
struct Free {
  std::shared_ptr<const Rec> container;
  std::function<B(Held<Rec, Y>)> l;
  Apply<P, X, Y> m;
  std::function<Held<Rec, X>(A)> r;
  using Brand2 = FreeBrand<Rec, P, X, Y>;
  using Brand1 = unsafe::OutputFunctorBrand<FreeBrand<Rec, P, X, Y>, A>;
};
template <class Rec, class P, class X, class Y>
struct FreeBrand {
  template <class A, class B>
  using apply = Free<Rec, P, X, Y, A, B>;
};
template <class Rec>
struct FreeT {};

template <class Rec, class P>
struct CofreeBrand;
template <class Rec, class P, class A, class B>
struct Cofree {
  std::function<Apply<P, Held<Rec, A>, Held<Rec, B>>(std::shared_ptr<const Rec>)> runCofree;
  using Brand2 = CofreeBrand<Rec, P>;
  using Brand1 = unsafe::OutputFunctorBrand<CofreeBrand<Rec, P>, A>;
};
template <class Rec, class P>
struct CofreeBrand {
  template <class A, class B>
  using apply = Cofree<Rec, P, A, B>;
};
template <class Rec>
struct CofreeT {};

template <class P, class X, class Y, class A, class B>
using FreeTraversing = Free<ContainerRecord, P, X, Y, A, B>;
template <class P, class A, class B>
using CofreeTraversing = Cofree<ContainerRecord, P, A, B>;
using FreeTraversingT = FreeT<ContainerRecord>;
using CofreeTraversingT = CofreeT<ContainerRecord>;

// The cofree value used at the brand T.
template <class T, class Rec, class P, class A, class B>
Apply<P, Apply<T, A>, Apply<T, B>> runCofreeAt(const Cofree<Rec, P, A, B>& c) {
  return unsafe::dimap<Apply<T, A>>([](const Apply<T, A>& t) { return holdAt<T, Rec>(t); }, [](const Held<Rec, B>& h) { return releaseAt<T>(h); },
                                    c.runCofree(detail::recordFor<Rec, T>()));
}

namespace detail {
template <class V>
struct Same {
  V operator()(V v) const { return v; }
};

// The free value lifted through the brand G: the hidden container becomes G over it.
template <class G, class Rec, class P, class X, class Y, class A, class B>
Free<Rec, P, X, Y, Apply<G, A>, Apply<G, B>> liftFree(Free<Rec, P, X, Y, A, B> x) {
  auto rec = composeRecords(recordFor<Rec, G>(), x.container);
  return {rec,
          [l = std::move(x.l), t = x.container](const Held<Rec, Y>& u) {
            return platform::FunctorInstance<G>::fmap([l, t](const Opaque& e) { return l(Held<Rec, Y>{t, e}); }, rawOf<G>(u.value));
          },
          std::move(x.m),
          [r = std::move(x.r), rec](const Apply<G, A>& ga) {
            return Held<Rec, X>{rec, Opaque{std::any(platform::FunctorInstance<G>::fmap([r](const A& a) { return r(a).value; }, ga))}};
          }};
}

// The cofree value at f over G: pre turns each S into a G A, post each G B into a T.
template <class G, class S, class T, class Pre, class Post, class Rec, class P, class A, class B>
Cofree<Rec, P, S, T> liftCofreeVia(Pre pre, Post post, Cofree<Rec, P, A, B> c) {
  return {[h = std::move(c.runCofree), g = recordFor<Rec, G>(), pre = std::move(pre), post = std::move(post)](std::shared_ptr<const Rec> f) {
    auto rec = composeRecords(f, g);
    auto wrap = [rec, pre](const Held<Rec, S>& s) {
      return Held<Rec, A>{rec, s.record->fmap([pre](Opaque e) { return opaqueOf<G>(pre(reveal<S>(e))); }, s.value)};
    };
    auto unwrap = [f, post](const Held<Rec, B>& u) {
      return Held<Rec, T>{f, f->fmap([post](Opaque e) { return hide(T(post(concreteOf<G, B>(e)))); }, u.value)};
    };
    return unsafe::dimap<Held<Rec, S>>(std::move(wrap), std::move(unwrap), h(std::move(rec)));
  }};
}
template <class G, class Rec, class P, class A, class B>
Cofree<Rec, P, Apply<G, A>, Apply<G, B>> liftCofree(Cofree<Rec, P, A, B> c) {
  return liftCofreeVia<G, Apply<G, A>, Apply<G, B>>(Same<Apply<G, A>>{}, Same<Apply<G, B>>{}, std::move(c));
}
}  // namespace detail

// ---- Instances ------------------------------------------------------------------------------

template <class P, class X, class Y>
struct TraversingInstance<FreeBrand<ContainerRecord, P, X, Y>> {
  template <class T, class A, class B>
  static FreeTraversing<P, X, Y, Apply<T, A>, Apply<T, B>> traversePrime(FreeTraversing<P, X, Y, A, B> x) {
    return detail::liftFree<T>(std::move(x));
  }
};
template <unsafe::Profunctor P>
struct TraversingInstance<CofreeBrand<ContainerRecord, P>> {
  template <class T, class A, class B>
  static CofreeTraversing<P, Apply<T, A>, Apply<T, B>> traversePrime(CofreeTraversing<P, A, B> c) {
    return detail::liftCofree<T>(std::move(c));
  }
};

}  // namespace data::profunctor::traversing

namespace data::profunctor::unsafe {
template <class Rec, class P, class X, class Y>
struct ProfunctorInstance<traversing::FreeBrand<Rec, P, X, Y>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, traversing::Free<Rec, P, X, Y, B, C> x) {
    using D = detail::Result<G, C>;
    return traversing::Free<Rec, P, X, Y, A, D>{std::move(x.container), detail::flatThen<D>(std::move(x.l), std::move(g)), std::move(x.m),
                                                detail::flatBefore<A>(std::move(f), std::move(x.r))};
  }
};
template <class Rec, unsafe::Profunctor P>
struct ProfunctorInstance<traversing::CofreeBrand<Rec, P>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, traversing::Cofree<Rec, P, B, C> c) {
    using D = detail::Result<G, C>;
    using traversing::Held;
    return traversing::Cofree<Rec, P, A, D>{[h = std::move(c.runCofree), f = std::move(f), g = std::move(g)](std::shared_ptr<const Rec> t) {
      return unsafe::dimap<Held<Rec, A>>([f](const Held<Rec, A>& a) { return traversing::detail::mapHeld<A>(f, a); },
                                         [g](const Held<Rec, C>& u) { return traversing::detail::mapHeld<C>(g, u); }, h(std::move(t)));
    }};
  }
};
}  // namespace data::profunctor::unsafe

namespace data::profunctor::strong {
// second_ is the lift through the pair container; first_ the class default.
template <class Rec, class P, class X, class Y>
struct StrongInstance<traversing::FreeBrand<Rec, P, X, Y>> {
  template <class C, class A, class B>
  static traversing::Free<Rec, P, X, Y, std::pair<C, A>, std::pair<C, B>> second_(traversing::Free<Rec, P, X, Y, A, B> x) {
    return traversing::detail::liftFree<platform::PairFirstBrand<C>>(std::move(x));
  }
};
template <class Rec, unsafe::Profunctor P>
struct StrongInstance<traversing::CofreeBrand<Rec, P>> {
  template <class C, class A, class B>
  static traversing::Cofree<Rec, P, std::pair<C, A>, std::pair<C, B>> second_(traversing::Cofree<Rec, P, A, B> c) {
    return traversing::detail::liftCofree<platform::PairFirstBrand<C>>(std::move(c));
  }
};
}  // namespace data::profunctor::strong

namespace data::profunctor::choice {
// right_ is the lift through Either c; left_ the class default.
template <class Rec, class P, class X, class Y>
struct ChoiceInstance<traversing::FreeBrand<Rec, P, X, Y>> {
  template <class C, class A, class B>
  static traversing::Free<Rec, P, X, Y, platform::Either<C, A>, platform::Either<C, B>> right_(traversing::Free<Rec, P, X, Y, A, B> x) {
    return traversing::detail::liftFree<platform::EitherLBrand<C>>(std::move(x));
  }
};
template <class Rec, unsafe::Profunctor P>
struct ChoiceInstance<traversing::CofreeBrand<Rec, P>> {
  template <class C, class A, class B>
  static traversing::Cofree<Rec, P, platform::Either<C, A>, platform::Either<C, B>> right_(traversing::Cofree<Rec, P, A, B> c) {
    return traversing::detail::liftCofree<platform::EitherLBrand<C>>(std::move(c));
  }
};
}  // namespace data::profunctor::choice

namespace data::profunctor::monad {
template <class Rec, class Q, class X, class Y, class A, class B>
struct TransformerOf<traversing::Free<Rec, Q, X, Y, A, B>> {
  using type = traversing::FreeT<Rec>;
  using Inner = Q;
};
template <class Rec, class Q, class A, class B>
struct TransformerOf<traversing::Cofree<Rec, Q, A, B>> {
  using type = traversing::CofreeT<Rec>;
  using Inner = Q;
};
template <class Rec>
struct ProfunctorFunctorInstance<traversing::FreeT<Rec>> {
  template <class K, class Q, class X, class Y, class A, class B>
  static auto promap(K k, traversing::Free<Rec, Q, X, Y, A, B> x) {
    auto m = platform::invoke(k, std::move(x.m));
    return traversing::Free<Rec, platform::Brand2<decltype(m)>, X, Y, A, B>{std::move(x.container), std::move(x.l), std::move(m), std::move(x.r)};
  }
};
template <class Rec>
struct ProfunctorMonadInstance<traversing::FreeT<Rec>> {
  // The hidden container holds exactly one element.
  template <class V>
  static auto proreturn(V v) {
    using X = ProIn<V>;
    using Y = ProOut<V>;
    using I = platform::IdentityBrand;
    namespace td = traversing::detail;
    return traversing::Free<Rec, platform::Brand2<V>, X, Y, X, Y>{
        td::recordFor<Rec, I>(), [](const traversing::Held<Rec, Y>& u) { return traversing::releaseAt<I>(u).runIdentity; }, std::move(v),
        [](X x) { return traversing::holdAt<I, Rec>(platform::Identity<X>{std::move(x)}); }};
  }
  // The outer container over the inner one: split with r1 then each part with r2, rebuild
  // each inner output with l2 and then the whole with l1.
  template <class Q, class X2, class Y2, class X, class Y, class A, class B>
  static traversing::Free<Rec, Q, X2, Y2, A, B> projoin(traversing::Free<Rec, traversing::FreeBrand<Rec, Q, X2, Y2>, X, Y, A, B> x) {
    using traversing::Held;
    using traversing::Opaque;
    namespace td = traversing::detail;
    auto t1 = x.container;
    auto t2 = x.m.container;
    auto rec = traversing::composeRecords(t1, t2);
    return {rec,
            [l1 = std::move(x.l), l2 = std::move(x.m.l), t1, t2](const Held<Rec, Y2>& u) {
              return l1(Held<Rec, Y>{t1, t1->fmap([l2, t2](Opaque e) { return td::hide(l2(Held<Rec, Y2>{t2, std::move(e)})); }, u.value)});
            },
            std::move(x.m.m),
            [r1 = std::move(x.r), r2 = std::move(x.m.r), t1, rec](A a) {
              return Held<Rec, X2>{rec, t1->fmap([r2](Opaque e) { return r2(td::reveal<X>(e)).value; }, r1(std::move(a)).value)};
            }};
  }
};
template <class Rec>
struct ProfunctorFunctorInstance<traversing::CofreeT<Rec>> {
  template <class K, class Q, class A, class B>
  static auto promap(K k, traversing::Cofree<Rec, Q, A, B> c) {
    using R = std::decay_t<std::invoke_result_t<K&, Apply<Q, traversing::Held<Rec, A>, traversing::Held<Rec, B>>>>;
    return traversing::Cofree<Rec, platform::Brand2<R>, A, B>{
        [k = std::move(k), h = std::move(c.runCofree)](std::shared_ptr<const Rec> t) -> R { return platform::invoke(k, h(std::move(t))); }};
  }
};
template <class Rec>
struct ProfunctorComonadInstance<traversing::CofreeT<Rec>> {
  // The held value at the one-element container.
  template <class Q, class A, class B>
  static Apply<Q, A, B> proextract(traversing::Cofree<Rec, Q, A, B> c) {
    using I = platform::IdentityBrand;
    return unsafe::dimap<A>([](A a) { return traversing::holdAt<I, Rec>(platform::Identity<A>{std::move(a)}); },
                            [](const traversing::Held<Rec, B>& u) { return traversing::releaseAt<I>(u).runIdentity; },
                            c.runCofree(traversing::detail::recordFor<Rec, I>()));
  }
  // The container supplied second is the outer layer, the one supplied first the inner.
  template <class Q, class A, class B>
  static traversing::Cofree<Rec, traversing::CofreeBrand<Rec, Q>, A, B> produplicate(traversing::Cofree<Rec, Q, A, B> c) {
    using traversing::Cofree;
    using traversing::Held;
    using traversing::Opaque;
    namespace td = traversing::detail;
    using HA = Held<Rec, A>;
    using HB = Held<Rec, B>;
    return {[h = std::move(c.runCofree)](std::shared_ptr<const Rec> t1) {
      return Cofree<Rec, Q, HA, HB>{[h, t1](std::shared_ptr<const Rec> t2) {
        auto wrap = [t2, t1](const Held<Rec, HA>& v) { return HA{traversing::composeRecords(t2, t1), t2->fmap([](Opaque e) { return td::reveal<HA>(e).value; }, v.value)}; };
        auto unwrap = [t2, t1](const HB& u) { return Held<Rec, HB>{t2, t2->fmap([t1](Opaque e) { return td::hide(HB{t1, std::move(e)}); }, u.value)}; };
        return unsafe::dimap<Held<Rec, HA>>(std::move(wrap), std::move(unwrap), h(traversing::composeRecords(t2, t1)));
      }};
    }};
  }
};
}  // namespace data::profunctor::monad

// ---- The held values of a hidden container --------------------------------------------------
namespace platform {
template <class Rec>
struct FunctorInstance<data::profunctor::traversing::HeldBrand<Rec>> {
  template <class H, class X>
  static auto fmap(H&& h, const data::profunctor::traversing::Held<Rec, X>& x) {
    return data::profunctor::traversing::detail::mapHeld<X>(h, x);
  }
};
template <>
struct FoldableInstance<data::profunctor::traversing::HeldBrand<data::profunctor::traversing::ContainerRecord>> {
  template <class H, class Z, class X>
  static Z foldr(H&& h, Z z, const data::profunctor::traversing::Held<data::profunctor::traversing::ContainerRecord, X>& x) {
    const auto foci = data::profunctor::traversing::detail::freeze(x).foci;
    for (std::size_t i = foci.size(); i > 0; --i) z = platform::invoke(h, data::profunctor::traversing::detail::reveal<X>(foci[i - 1]), std::move(z));
    return z;
  }
};
template <>
struct TraversableInstance<data::profunctor::traversing::HeldBrand<data::profunctor::traversing::ContainerRecord>> {
  template <class H, class X>
  static auto traverse(H&& h, const data::profunctor::traversing::Held<data::profunctor::traversing::ContainerRecord, X>& x) {
    namespace td = data::profunctor::traversing::detail;
    using X2 = detail::TraverseElem<H, X>;
    using Out = data::profunctor::traversing::Held<data::profunctor::traversing::ContainerRecord, X2>;
    auto frozen = td::freeze(x);
    return platform::fmap(
        [rec = x.record, rebuild = std::move(frozen.rebuild)](const std::vector<X2>& vs) {
          std::vector<data::profunctor::traversing::Opaque> os;
          os.reserve(vs.size());
          for (const X2& v : vs) os.push_back(td::hide(v));
          return Out{rec, rebuild(os.data())};
        },
        platform::traverse([&h](const data::profunctor::traversing::Opaque& e) { return platform::invoke(h, td::reveal<X>(e)); }, frozen.foci));
  }
};
}  // namespace platform
