#pragma once
// Data.Profunctor.Traversing: profunctors lifted through traversals.
//
//   traversePrime<T>(x):     P a b -> P (T a) (T b)          for a Traversable brand T
//   wander<S>(tr, x):    P a b -> P S t                  for a traversal function tr
// A traversal function is a generic callable tr(k, s) that, for every applicative F, takes an
// element function k: a -> F b and a source s and returns F t, calling k on each focus in an
// order of its own (`Traverse` below is the platform's traverse in that form). An instance
// gives traversePrime or wander; the other is the default, and the concept rejects neither.
//
// The default wander lifts x through the traversable Baz: the source frozen under the
// traversal (mk), x lifted by traversePrime at Baz, the result rebuilt (runBazIdentity). A Baz or
// Bazaar holds a frozen traversal as its foci (in visiting order) and the function that
// rebuilds the whole from their replacements; running it at an applicative traverses the foci
// in order and rebuilds. The rebuild is a flat program over a stack of values, so that a
// traversal of a million foci is frozen, rebuilt and dropped without a call per focus.
//
// Instances: functions, Forget (Monoid r), Kleisli (Monad), Star (Applicative) and Tannen. The *Traversing and
// *Wandering functions give the Strong, Choice and Profunctor operations through this class.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto all = data::profunctor::traversing::traversePrime<platform::VectorBrand>(inc);
//   all({1, 2, 3});   // {2, 3, 4}
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <any>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Profunctor/Choice.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Either.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Traversable.hpp"

namespace data::profunctor::traversing {

using platform::Apply;
using platform::Either;
using platform::Identity;
using platform::ProIn;
using platform::ProOut;

template <class A, class B>
struct BazaarFunctorBrand;
template <class A>
struct BazaarBrand;
template <class T, class B>
struct BazBrand;
template <class T>
struct BazBrand2;

// The rebuild of a whole T from consecutive replacements B: a flat list of steps run over a
// stack of values (a constant, the next replacement, a function of the top one or two values),
// so that running it takes no call per step and dropping it no recursion.
template <class B, class T>
class Rebuild {
 public:
  using Step = std::function<void(std::vector<std::any>&, const B*&)>;

  static Rebuild constant(T v) {
    return Rebuild(nullptr, [v = std::move(v)](std::vector<std::any>& st, const B*&) { st.emplace_back(v); });
  }
  // The next replacement itself.
  static Rebuild single()
    requires std::is_same_v<B, T>
  {
    return Rebuild(nullptr, [](std::vector<std::any>& st, const B*& next) { st.emplace_back(*next++); });
  }
  template <class H, class U>
  static Rebuild map(H h, Rebuild<B, U> r) {
    return Rebuild(std::move(r.steps_), [h = std::move(h)](std::vector<std::any>& st, const B*&) {
      st.back() = std::any(T(platform::invoke(h, std::any_cast<U>(std::move(st.back())))));
    });
  }
  // h of x's whole and y's whole, x reading the first replacements.
  template <class H, class U, class V>
  static Rebuild lift2(H h, Rebuild<B, U> x, Rebuild<B, V> y) {
    auto steps = take(std::move(x.steps_));
    steps->insert(steps->end(), y.steps_->begin(), y.steps_->end());
    return Rebuild(std::move(steps), [h = std::move(h)](std::vector<std::any>& st, const B*&) {
      V b = std::any_cast<V>(std::move(st.back()));
      st.pop_back();
      st.back() = std::any(T(platform::invoke(h, std::any_cast<U>(std::move(st.back())), std::move(b))));
    });
  }
  // r reading n replacements of another type B0, each converted by f first.
  template <class B0, class F>
  static Rebuild through(F f, std::size_t n, Rebuild<B0, T> r) {
    return Rebuild(nullptr, [f = std::move(f), n, r = std::move(r)](std::vector<std::any>& st, const B*& next) {
      std::vector<B0> v;
      v.reserve(n);
      for (std::size_t i = 0; i < n; ++i) v.push_back(platform::invoke(f, *next++));
      st.emplace_back(r(v.data()));
    });
  }

  T operator()(const B* bs) const {
    std::vector<std::any> st;
    const B* next = bs;
    for (const Step& s : *steps_) s(st, next);
    return std::any_cast<T>(std::move(st.back()));
  }

 private:
  template <class B2, class T2>
  friend class Rebuild;
  using Steps = std::shared_ptr<std::vector<Step>>;
  // The steps to extend: these ones when nothing else shares them, else a copy.
  static Steps take(Steps s) {
    if (!s) return std::make_shared<std::vector<Step>>();
    if (s.use_count() == 1) return s;
    return std::make_shared<std::vector<Step>>(*s);
  }
  // (The steps of every Rebuild reading B's have one type, whatever the whole.)
  Rebuild(Steps steps, Step last) : steps_(take(std::move(steps))) { steps_->push_back(std::move(last)); }
  Steps steps_;
};

// A traversal frozen on one source: its foci and the rebuild of the whole from replacements
// for them (read from consecutive elements, as many as there are foci).
template <class A, class B, class T>
struct Bazaar {
  std::vector<A> foci;
  Rebuild<B, T> rebuild;
  using Brand1 = BazaarFunctorBrand<A, B>;
  using Brand2 = BazaarBrand<A>;

  // The traversal run at the applicative of k's results: k on each focus in order, then the
  // rebuild. With no focus, the pure rebuilt whole, and no effect.
  template <class K>
  auto runBazaar(K&& k) const {
    return platform::fmap([r = rebuild](const std::vector<B>& bs) { return r(bs.data()); }, platform::traverse(k, foci));
  }
};

// Baz: the same frozen traversal, seen as a container of its foci.
template <class T, class B, class A>
struct Baz {
  Bazaar<A, B, T> runBazaar;
  using Brand1 = BazBrand<T, B>;
  using Brand2 = BazBrand2<T>;

  template <class K>
  auto runBaz(K&& k) const {
    return runBazaar.runBazaar(std::forward<K>(k));
  }
};

template <class A, class B>
struct BazaarFunctorBrand {
  template <class T>
  using apply = Bazaar<A, B, T>;
};
template <class A>
struct BazaarBrand {
  template <class B, class T>
  using apply = Bazaar<A, B, T>;
};
template <class T, class B>
struct BazBrand {
  template <class A>
  using apply = Baz<T, B, A>;
};
template <class T>
struct BazBrand2 {
  template <class B, class A>
  using apply = Baz<T, B, A>;
};

// The Bazaar of one focus.
template <class B, class A>
Bazaar<A, B, B> singleBazaar(A a) {
  return {{std::move(a)}, Rebuild<B, B>::single()};
}
// The whole rebuilt with every focus as it was.
template <class T, class A>
T runBazIdentity(const Baz<T, A, A>& z) {
  return z.runBazaar.rebuild(z.runBazaar.foci.data());
}
template <class X, class Y>
Either<Y, X> swapE(Either<X, Y> e) {
  return choice::SwapE<X, Y>{}(std::move(e));
}

// The platform's traverse as a traversal function.
struct Traverse {
  template <class K, class S>
  auto operator()(K&& k, const S& s) const {
    return platform::traverse(std::forward<K>(k), s);
  }
};

namespace detail {
using unsafe::detail::Result;
template <class A, class B>
struct IdK {
  Identity<B> operator()(const A&) const;
};
template <class B>
struct Single {
  template <class A>
  Bazaar<A, B, B> operator()(const A& a) const {
    return singleBazaar<B>(a);
  }
};
// What a traversal function rebuilds from an S with foci A replaced by B's.
template <class Tr, class S, class A, class B>
struct RebuiltOf {
  using type = std::decay_t<decltype(std::declval<std::invoke_result_t<Tr&, IdK<A, B>, const S&>>().runIdentity)>;
};
template <class Tr, class S, class A, class B>
using Whole = typename RebuiltOf<Tr, S, A, B>::type;
}  // namespace detail

// ---- The class ------------------------------------------------------------------------------

template <class P>
struct TraversingInstance : platform::NoInstance {};

namespace detail {
namespace ar = platform::archetype;
template <class P>
concept HasTraverse = requires(Apply<P, ar::A, ar::B> x) {
  { TraversingInstance<P>::template traversePrime<platform::VectorBrand>(x) } -> std::same_as<Apply<P, std::vector<ar::A>, std::vector<ar::B>>>;
};
template <class P>
concept HasWander = requires(Apply<P, ar::A, ar::B> x) {
  { TraversingInstance<P>::template wander<std::vector<ar::A>>(Traverse{}, x) } -> std::same_as<Apply<P, std::vector<ar::A>, std::vector<ar::B>>>;
};
}  // namespace detail

template <class P>
concept Traversing = choice::Choice<P> && strong::Strong<P> && platform::HasInstance<TraversingInstance<P>> &&
                     (detail::HasTraverse<P> || detail::HasWander<P>);

template <class T, class X>
  requires Traversing<platform::Brand2<X>>
auto traversePrime(X x);

namespace detail {
// The class default of wander: through traversePrime at Baz, whatever the instance gives.
template <class S, class Tr, class X>
auto wanderByBaz(Tr tr, X x) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  using T = Whole<Tr, S, A, B>;
  auto mk = [tr = std::move(tr)](S s) { return Baz<T, B, A>{tr(Single<B>{}, s)}; };
  return unsafe::dimap<S>(std::move(mk), [](const Baz<T, B, B>& z) { return runBazIdentity(z); },
                          traversing::traversePrime<BazBrand<T, B>>(std::move(x)));
}
}  // namespace detail

template <class T, class X>
  requires Traversing<platform::Brand2<X>>
auto traversePrime(X x) {
  using I = TraversingInstance<platform::Brand2<X>>;
  if constexpr (detail::HasTraverse<platform::Brand2<X>>)
    return I::template traversePrime<T>(std::move(x));
  else
    return I::template wander<Apply<T, ProIn<X>>>(Traverse{}, std::move(x));
}
template <class S, class Tr, class X>
  requires Traversing<platform::Brand2<X>>
auto wander(Tr tr, X x) {
  using I = TraversingInstance<platform::Brand2<X>>;
  if constexpr (detail::HasWander<platform::Brand2<X>>)
    return I::template wander<S>(std::move(tr), std::move(x));
  else
    return detail::wanderByBaz<S>(std::move(tr), std::move(x));
}

// ---- Free functions -------------------------------------------------------------------------

template <class C, class X>
  requires Traversing<platform::Brand2<X>>
auto firstTraversing(X x) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  return unsafe::dimap<std::pair<A, C>>(strong::detail::Swap<A, C>{}, strong::detail::Swap<C, B>{},
                                        traversing::traversePrime<platform::PairFirstBrand<C>>(std::move(x)));
}
template <class C, class X>
  requires Traversing<platform::Brand2<X>>
auto secondTraversing(X x) {
  return traversing::traversePrime<platform::PairFirstBrand<C>>(std::move(x));
}
template <class C, class X>
  requires Traversing<platform::Brand2<X>>
auto leftTraversing(X x) {
  using A = ProIn<X>;
  using B = ProOut<X>;
  return unsafe::dimap<Either<A, C>>(choice::SwapE<A, C>{}, choice::SwapE<C, B>{},
                                     traversing::traversePrime<platform::EitherLBrand<C>>(std::move(x)));
}
template <class C, class X>
  requires Traversing<platform::Brand2<X>>
auto rightTraversing(X x) {
  return traversing::traversePrime<platform::EitherLBrand<C>>(std::move(x));
}
template <class A2 = void, class F, class G, class X>
  requires Traversing<platform::Brand2<X>>
auto dimapWandering(F f, G g, X x) {
  using S = unsafe::detail::InputOf<A2, F>;
  return traversing::wander<S>(
      [f = std::move(f), g = std::move(g)](auto&& k, const S& s) { return platform::fmap(g, k(platform::invoke(f, s))); }, std::move(x));
}
template <class A2 = void, class F, class X>
  requires Traversing<platform::Brand2<X>>
auto lmapWandering(F f, X x) {
  using S = unsafe::detail::InputOf<A2, F>;
  return traversing::wander<S>([f = std::move(f)](auto&& k, const S& s) { return k(platform::invoke(f, s)); }, std::move(x));
}
template <class G, class X>
  requires Traversing<platform::Brand2<X>>
auto rmapWandering(G g, X x) {
  using S = ProIn<X>;
  return traversing::wander<S>([g = std::move(g)](auto&& k, const S& s) { return platform::fmap(g, k(s)); }, std::move(x));
}

// ---- Instances ------------------------------------------------------------------------------

template <>
struct TraversingInstance<platform::FunctionArrowBrand> {
  template <class T, class A, class B>
  static std::function<Apply<T, B>(Apply<T, A>)> traversePrime(std::function<B(A)> f) {
    return [f = std::move(f)](const Apply<T, A>& t) { return platform::fmap(f, t); };
  }
  template <class S, class Tr, class A, class B>
  static auto wander(Tr tr, std::function<B(A)> f) {
    using T = detail::Whole<Tr, S, A, B>;
    return std::function<T(S)>([tr = std::move(tr), f = std::move(f)](const S& s) {
      return tr([&f](const A& a) { return Identity<B>{f(a)}; }, s).runIdentity;
    });
  }
};

// Forget: the monoid of the foci's values, in visiting order.
template <platform::Monoid R>
struct TraversingInstance<types::ForgetBrand<R>> {
  template <class T, class A, class B>
  static types::Forget<R, Apply<T, A>, Apply<T, B>> traversePrime(types::Forget<R, A, B> s) {
    return {[k = std::move(s.runForget)](const Apply<T, A>& t) { return platform::foldMap(k, t); }};
  }
  template <class S, class Tr, class A, class B>
  static auto wander(Tr tr, types::Forget<R, A, B> s) {
    using T = detail::Whole<Tr, S, A, B>;
    return types::Forget<R, S, T>{[tr = std::move(tr), k = std::move(s.runForget)](const S& x) {
      return tr([&k](const A& a) { return platform::Const<R, B>{k(a)}; }, x).getConst;
    }};
  }
};

// Star: the held function's effects, focus by focus in visiting order.
template <platform::Applicative F>
struct TraversingInstance<types::StarBrand<F>> {
  template <class T, class A, class B>
  static types::Star<F, Apply<T, A>, Apply<T, B>> traversePrime(types::Star<F, A, B> s) {
    return {[k = std::move(s.runStar)](const Apply<T, A>& t) { return platform::traverse(k, t); }};
  }
  template <class S, class Tr, class A, class B>
  static auto wander(Tr tr, types::Star<F, A, B> s) {
    using T = detail::Whole<Tr, S, A, B>;
    return types::Star<F, S, T>{[tr = std::move(tr), k = std::move(s.runStar)](const S& x) { return tr(k, x); }};
  }
};

// Kleisli: mapM of the held function; wander runs the traversal at the monad's applicative.
template <platform::Monad M>
struct TraversingInstance<platform::KleisliBrand<M>> {
  template <class T, class A, class B>
  static platform::Kleisli<M, Apply<T, A>, Apply<T, B>> traversePrime(platform::Kleisli<M, A, B> s) {
    return {[k = std::move(s.runKleisli)](const Apply<T, A>& t) { return platform::mapM(k, t); }};
  }
  template <class S, class Tr, class A, class B>
  static auto wander(Tr tr, platform::Kleisli<M, A, B> s) {
    using T = detail::Whole<Tr, S, A, B>;
    return platform::Kleisli<M, S, T>{[tr = std::move(tr), k = std::move(s.runKleisli)](const S& x) { return tr(k, x); }};
  }
};

// Tannen: every p inside j lifted; wander is the class default applied to each p.
template <platform::Functor J, Traversing P>
struct TraversingInstance<platform::bifunctor::TannenBrand<J, P>> {
  template <class T, class A, class B>
  static platform::bifunctor::Tannen<J, P, Apply<T, A>, Apply<T, B>> traversePrime(platform::bifunctor::Tannen<J, P, A, B> x) {
    return {platform::fmap([](const Apply<P, A, B>& v) { return traversing::traversePrime<T>(v); }, x.runTannen)};
  }
  template <class S, class Tr, class A, class B>
  static auto wander(Tr tr, platform::bifunctor::Tannen<J, P, A, B> x) {
    using T = detail::Whole<Tr, S, A, B>;
    return platform::bifunctor::Tannen<J, P, S, T>{
        platform::fmap([tr](const Apply<P, A, B>& v) { return detail::wanderByBaz<S>(tr, v); }, x.runTannen)};
  }
};

}  // namespace data::profunctor::traversing

// ---- Instances of the helper types ----------------------------------------------------------
namespace platform {

template <class A, class B>
struct FunctorInstance<data::profunctor::traversing::BazaarFunctorBrand<A, B>> {
  template <class H, class T>
  static auto fmap(H h, data::profunctor::traversing::Bazaar<A, B, T> z) {
    using U = std::decay_t<std::invoke_result_t<H&, T>>;
    return data::profunctor::traversing::Bazaar<A, B, U>{std::move(z.foci),
                                                         data::profunctor::traversing::Rebuild<B, U>::map(std::move(h), std::move(z.rebuild))};
  }
};
template <class A, class B>
struct ApplicativeInstance<data::profunctor::traversing::BazaarFunctorBrand<A, B>> {
  template <class V>
  static data::profunctor::traversing::Bazaar<A, B, std::decay_t<V>> pure(V&& v) {
    return {{}, data::profunctor::traversing::Rebuild<B, std::decay_t<V>>::constant(std::forward<V>(v))};
  }
  // The left operand's foci first; both rebuilds read their own foci's replacements.
  template <class H, class T, class U>
  static auto liftA2(H h, data::profunctor::traversing::Bazaar<A, B, T> x, data::profunctor::traversing::Bazaar<A, B, U> y) {
    using V = std::decay_t<std::invoke_result_t<H&, T, U>>;
    std::vector<A> foci = std::move(x.foci);
    foci.insert(foci.end(), std::make_move_iterator(y.foci.begin()), std::make_move_iterator(y.foci.end()));
    return data::profunctor::traversing::Bazaar<A, B, V>{
        std::move(foci), data::profunctor::traversing::Rebuild<B, V>::lift2(std::move(h), std::move(x.rebuild), std::move(y.rebuild))};
  }
};

template <class T, class B>
struct FunctorInstance<data::profunctor::traversing::BazBrand<T, B>> {
  template <class H, class A>
  static auto fmap(H&& h, const data::profunctor::traversing::Baz<T, B, A>& z) {
    using A2 = std::decay_t<std::invoke_result_t<H&, const A&>>;
    return data::profunctor::traversing::Baz<T, B, A2>{{platform::fmap(h, z.runBazaar.foci), z.runBazaar.rebuild}};
  }
};
template <class T, class B>
struct FoldableInstance<data::profunctor::traversing::BazBrand<T, B>> {
  template <class H, class Z, class A>
  static Z foldr(H&& h, Z z, const data::profunctor::traversing::Baz<T, B, A>& x) {
    const auto& xs = x.runBazaar.foci;
    for (std::size_t i = xs.size(); i > 0; --i) z = platform::invoke(h, xs[i - 1], std::move(z));
    return z;
  }
  template <class A>
  static std::vector<A> toList(const data::profunctor::traversing::Baz<T, B, A>& x) {
    return x.runBazaar.foci;
  }
  template <class A>
  static bool null(const data::profunctor::traversing::Baz<T, B, A>& x) {
    return x.runBazaar.foci.empty();
  }
  template <class A>
  static std::int64_t length(const data::profunctor::traversing::Baz<T, B, A>& x) {
    return static_cast<std::int64_t>(x.runBazaar.foci.size());
  }
  // The first of equal greatest foci.
  template <class A>
  static A maximum(const data::profunctor::traversing::Baz<T, B, A>& x) {
    return platform::detail::maximumKeepingFirst(x.runBazaar.foci);
  }
};
template <class T, class B>
struct TraversableInstance<data::profunctor::traversing::BazBrand<T, B>> {
  template <class H, class A>
  static auto traverse(H&& h, const data::profunctor::traversing::Baz<T, B, A>& z) {
    using A2 = detail::TraverseElem<H, A>;
    return platform::fmap([r = z.runBazaar.rebuild](std::vector<A2> vs) { return data::profunctor::traversing::Baz<T, B, A2>{{std::move(vs), r}}; },
                          platform::traverse(h, z.runBazaar.foci));
  }
};

}  // namespace platform

namespace data::profunctor::unsafe {

// Baz t: contravariant in the replacements, covariant in the foci.
template <class T>
struct ProfunctorInstance<traversing::BazBrand2<T>> {
  template <class B2, class F, class G, class B, class A>
  static auto dimap(F f, G g, traversing::Baz<T, B, A> z) {
    using A2 = detail::Result<G, A>;
    const std::size_t n = z.runBazaar.foci.size();
    return traversing::Baz<T, B2, A2>{
        {platform::fmap(g, z.runBazaar.foci), traversing::Rebuild<B2, T>::template through<B>(std::move(f), n, std::move(z.runBazaar.rebuild))}};
  }
};
// Bazaar a: contravariant in the replacements, covariant in the whole.
template <class A>
struct ProfunctorInstance<traversing::BazaarBrand<A>> {
  template <class B2, class F, class G, class B, class T>
  static auto dimap(F f, G g, traversing::Bazaar<A, B, T> z) {
    using T2 = detail::Result<G, T>;
    const std::size_t n = z.foci.size();
    return traversing::Bazaar<A, B2, T2>{
        std::move(z.foci), traversing::Rebuild<B2, T2>::map(std::move(g), traversing::Rebuild<B2, T>::template through<B>(std::move(f), n, std::move(z.rebuild)))};
  }
};

}  // namespace data::profunctor::unsafe
