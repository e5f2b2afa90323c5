#pragma once
// Control.Comonad.Trans.Traced: TracedT<M, W, A>, at every position of the comonad W a function
// from the monoid M to elements; the focus is that function at mempty, and moving means
// appending monoid values to the argument. One field, `runTracedT` (a W of functions from M),
// and nothing else: wrapping and unwrapping cost nothing.
//
// The functions that the instances build are chains (Platform/Functor/Chain.hpp): fmap and
// censor add a step, extend makes one shared step over the functions beneath without copying
// them, and dropping a traced value of any depth frees it in a loop.
//
// Instances: Functor (the keyed-container libraries build on it), the index-passing functor
// (FunctorWithIndex, index the pair of the monoid argument and W's index, in that order),
// Distributive (W distributive), Comonad and ComonadApply (M a monoid), ComonadTrans, ComonadHoist and
// Applicative (W applicative, no monoid).
//
//   using V = std::vector<int>;
//   auto t = control::comonad::trans::traced::traced<V>([](V m) { return m.size(); });
//   control::comonad::extract(t);                                   // 0
//   control::comonad::trans::traced::trace(V{1, 2}, t);             // 2
#include <type_traits>
#include <utility>

#include "Control/Comonad.hpp"
#include "Control/Comonad/Hoist/Class.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Data/Distributive.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor/WithIndex.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Monoid.hpp"

namespace control::comonad::trans::traced {

struct TracedTTrans {};
template <class M, class W>
struct TracedTBrand;

template <class M, class W, class A>
struct TracedT {
  platform::Apply<W, std::function<A(M)>> runTracedT;

  using Brand1 = TracedTBrand<M, W>;
  using Trans = TracedTTrans;
  using value_type = A;
};

template <class M, class W>
struct TracedTBrand {
  template <class A>
  using apply = TracedT<M, W, A>;
};

// A traced value over Identity: in representation one function from M.
template <class M, class A>
using Traced = TracedT<M, platform::IdentityBrand, A>;

// traced<M>(k): the function k over Identity.
template <class M, class F>
auto traced(F k) {
  using A = std::decay_t<std::invoke_result_t<F&, M>>;
  return Traced<M, A>{platform::Identity<std::function<A(M)>>{std::function<A(M)>(std::move(k))}};
}
template <class M, class A>
std::function<A(M)> runTraced(const Traced<M, A>& t) {
  return t.runTracedT.runIdentity;
}

// trace(x, t): the function at the focus applied to x (no monoid needed).
struct TraceFn {
  template <class X, class M, class W, class A>
  A operator()(X&& x, const TracedT<M, W, A>& t) const {
    return control::comonad::extract(t.runTracedT)(M(std::forward<X>(x)));
  }
};
inline constexpr TraceFn trace{};

// listen(t): every function also returns its argument: x -> (k x, x).
template <class M, class W, class A>
auto listen(const TracedT<M, W, A>& t) {
  using P = std::pair<A, M>;
  return TracedT<M, W, P>{platform::fmap([](const std::function<A(M)>& k) { return platform::chain::shared<M, P>([k](M x) { return P{k(x), x}; }); },
                                         t.runTracedT)};
}
// listens(h, t): x -> (k x, h x).
template <class H, class M, class W, class A>
auto listens(H h, const TracedT<M, W, A>& t) {
  using B = std::decay_t<std::invoke_result_t<H&, const M&>>;
  using P = std::pair<A, B>;
  return TracedT<M, W, P>{platform::fmap([h = std::move(h)](const std::function<A(M)>& k) {
    return platform::chain::shared<M, P>([h, k](M x) { return P{k(x), platform::invoke(h, x)}; });
  }, t.runTracedT)};
}
// censor(h, t): x -> k (h x).
template <class H, class M, class W, class A>
auto censor(H h, const TracedT<M, W, A>& t) {
  return TracedT<M, W, A>{platform::fmap([h = std::move(h)](const std::function<A(M)>& k) {
    return platform::chain::before<M>(h, k);
  }, t.runTracedT)};
}

namespace detail {
// The pointwise application of two functions from M: x -> (f x) (k x).
template <class M, class G>
auto pointwise(std::function<G(M)> f) {
  return control::comonad::detail::share([f = std::move(f)](const auto& k) {
    using A = std::decay_t<decltype(k(std::declval<M>()))>;
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return platform::chain::shared<M, B>([f, k](M x) { return platform::invoke(f(x), k(x)); });
  });
}
}  // namespace detail

}  // namespace control::comonad::trans::traced

namespace platform {
template <class M, class W>
  requires Functor<W>
struct FunctorInstance<control::comonad::trans::traced::TracedTBrand<M, W>> {
  template <class Fn, class A>
  static auto fmap(Fn g, const control::comonad::trans::traced::TracedT<M, W, A>& t) {
    using B = detail::ResultOf<Fn, A>;
    return control::comonad::trans::traced::TracedT<M, W, B>{platform::fmap(
        [g = std::move(g)](const std::function<A(M)>& k) { return chain::then<B>(k, g); },
        t.runTracedT)};
  }
  template <class Y, class A>
  static auto replaceAll(Y y, const control::comonad::trans::traced::TracedT<M, W, A>& t) {
    using B = std::decay_t<Y>;
    return control::comonad::trans::traced::TracedT<M, W, B>{
        platform::fmap([y = std::move(y)](const std::function<A(M)>&) { return std::function<B(M)>([y](M) { return y; }); }, t.runTracedT)};
  }
};
// imap g: at W's index i, each function k becomes x -> g((x, i), k x).
template <class M, class W>
  requires FunctorWithIndex<W>
struct FunctorWithIndexInstance<control::comonad::trans::traced::TracedTBrand<M, W>> {
  using Index = std::pair<M, IndexOf<W>>;
  template <class Fn, class A>
  static auto imap(Fn g, const control::comonad::trans::traced::TracedT<M, W, A>& t) {
    using B = std::decay_t<std::invoke_result_t<Fn&, const Index&, const A&>>;
    return control::comonad::trans::traced::TracedT<M, W, B>{platform::imap(
        [g = std::move(g)](const IndexOf<W>& i, const std::function<A(M)>& k) {
          return chain::shared<M, B>([g, i, k](M x) {
            A a = k(x);
            return platform::invoke(g, Index{std::move(x), i}, a);
          });
        },
        t.runTracedT)};
  }
};
// Both arguments are read at the same monoid value; no monoid is used.
template <class M, class W>
  requires Applicative<W>
struct ApplicativeInstance<control::comonad::trans::traced::TracedTBrand<M, W>> {
  template <class X>
  static control::comonad::trans::traced::TracedT<M, W, std::decay_t<X>> pure(X&& y) {
    using A = std::decay_t<X>;
    return {platform::pure<W>(std::function<A(M)>([y = std::forward<X>(y)](M) { return y; }))};
  }
  template <class G, class A>
  static auto ap(const control::comonad::trans::traced::TracedT<M, W, G>& f, const control::comonad::trans::traced::TracedT<M, W, A>& x) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return control::comonad::trans::traced::TracedT<M, W, B>{
        platform::ap(platform::fmap(control::comonad::trans::traced::detail::pointwise<M, G>, f.runTracedT), x.runTracedT)};
  }
};
}  // namespace platform

namespace data::distributive {
// distribute: W's collect of the fields, then at every place the D-structure of functions read
// at x.
template <class M, class W>
  requires Distributive<W>
struct DistributiveInstance<control::comonad::trans::traced::TracedTBrand<M, W>> {
  template <class DT>
  static auto distribute(const DT& d) {
    using T = typename detail::ElementOf<DT>;
    using A = typename T::value_type;
    auto fields = data::distributive::collect<W>([](const T& t) { return t.runTracedT; }, d);
    using DF = detail::ElementOf<decltype(fields)>;
    using DA = detail::Replaced<A, DT>;
    auto inner = platform::fmap([](const DF& dfs) {
      return std::function<DA(M)>([dfs](M x) { return platform::fmap([x](const std::function<A(M)>& k) { return k(x); }, dfs); });
    }, fields);
    return control::comonad::trans::traced::TracedT<M, W, DA>{std::move(inner)};
  }
};
}  // namespace data::distributive

namespace control::comonad {
// extract reads the focus at mempty; extend hands g, at place v and argument x, the traced value
// whose functions read x <> x' (the outer argument on the left).
template <platform::Monoid M, class W>
  requires Comonad<W>
struct ComonadInstance<trans::traced::TracedTBrand<M, W>> {
  template <class A>
  static A extract(const trans::traced::TracedT<M, W, A>& t) {
    return control::comonad::extract(t.runTracedT)(platform::mempty<M>());
  }
  template <class F, class A>
  static auto extend(F g, const trans::traced::TracedT<M, W, A>& t) {
    using T = trans::traced::TracedT<M, W, A>;
    using K = std::function<A(M)>;
    using B = std::decay_t<std::invoke_result_t<F&, const T&>>;
    return trans::traced::TracedT<M, W, B>{control::comonad::extend([g = std::move(g)](const Apply<W, K>& v) {
      return platform::chain::shared<M, B>([g, v](M x) {
        return platform::invoke(g, T{platform::fmap([x](const K& k) {
          return platform::chain::before<M>([x](M x2) { return platform::mappend(x, std::move(x2)); }, k);
        }, v)});
      });
    }, t.runTracedT)};
  }
};
template <platform::Monoid M, class W>
  requires ComonadApply<W>
struct ComonadApplyInstance<trans::traced::TracedTBrand<M, W>> {
  template <class G, class A>
  static auto apW(const trans::traced::TracedT<M, W, G>& f, const trans::traced::TracedT<M, W, A>& x) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return trans::traced::TracedT<M, W, B>{
        control::comonad::apW(platform::fmap(trans::traced::detail::pointwise<M, G>, f.runTracedT), x.runTracedT)};
  }
};
}  // namespace control::comonad

namespace control::comonad::trans::class_ {
template <>
struct ComonadTransInstance<traced::TracedTTrans> {
  template <class M, class W, class A>
  static auto lower(const traced::TracedT<M, W, A>& t) {
    return platform::fmap([](const std::function<A(M)>& k) { return k(platform::mempty<M>()); }, t.runTracedT);
  }
};
}  // namespace control::comonad::trans::class_

namespace control::comonad::hoist::class_ {
template <>
struct ComonadHoistInstance<trans::traced::TracedTTrans> {
  template <class V, class N, class M, class W, class A>
  static trans::traced::TracedT<M, V, A> cohoist(N&& n, const trans::traced::TracedT<M, W, A>& t) {
    return {std::forward<N>(n)(t.runTracedT)};
  }
};
}  // namespace control::comonad::hoist::class_
