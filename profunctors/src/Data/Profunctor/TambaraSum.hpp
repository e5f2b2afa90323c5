#pragma once
// Data.Profunctor.Choice, the free and cofree choice profunctors over any profunctor.
//
//   TambaraSum<P, A, B>        runTambaraSum: a P (Either a Hidden) (Either b Hidden): one value
//                              that passes any other alternative through (runTambaraSumAt<C>
//                              uses it at a C). The cofree Choice profunctor, a comonad.
//   PastroSum<P, X, Y, A, B>   fields l: Either y Hidden -> b, m: P x y, r: a -> Either x Hidden:
//                              m between an input map that sends an input to m or past it and
//                              an output map. The free Choice profunctor, a profunctor monad.
// tambaraSum(f, x) and untambaraSum(f, x) move natural transformations into and out of
// TambaraSum; PastroSum is left adjoint to TambaraSum; fromEither returns either payload.
// The passed alternative is held in a std::any, so it must be copyable.
//
//   std::function<int(int)> inc = [](int x) { return x + 1; };
//   auto t = data::profunctor::choice::tambaraSum([](auto x) { return x; }, inc);
//   using E = platform::Either<int, std::string>;
//   data::profunctor::choice::runTambaraSumAt<std::string>(t)(E::right("r"));   // E::right("r")
#include <any>
#include <type_traits>
#include <utility>

#include "Data/Profunctor/Adjunction.hpp"
#include "Data/Profunctor/Choice.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Unsafe.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Arrow.hpp"

namespace data::profunctor::choice {

using Hidden = std::any;

template <class P>
struct TambaraSumBrand;
template <class P, class A, class B>
struct TambaraSum {
  Apply<P, Either<A, Hidden>, Either<B, Hidden>> runTambaraSum;
  using Brand2 = TambaraSumBrand<P>;
  using Brand1 = unsafe::OutputFunctorBrand<TambaraSumBrand<P>, A>;
  using ArrowIn = A;
  using ArrowOut = B;
};
template <class P>
struct TambaraSumBrand {
  template <class A, class B>
  using apply = TambaraSum<P, A, B>;
};
struct TambaraSumT {};

template <class P, class X, class Y>
struct PastroSumBrand;
template <class P, class X, class Y, class A, class B>
struct PastroSum {
  std::function<B(Either<Y, Hidden>)> l;
  Apply<P, X, Y> m;
  std::function<Either<X, Hidden>(A)> r;
  using Brand2 = PastroSumBrand<P, X, Y>;
  using Brand1 = unsafe::OutputFunctorBrand<PastroSumBrand<P, X, Y>, A>;
};
template <class P, class X, class Y>
struct PastroSumBrand {
  template <class A, class B>
  using apply = PastroSum<P, X, Y, A, B>;
};
struct PastroSumT {};

// The payload, whichever side it is on.
template <class A>
A fromEither(Either<A, A> e) {
  if (e.isLeft()) return std::move(e).fromLeft();
  return std::move(e).fromRight();
}

namespace detail {
// f on a Left; a Right passes as it is.
template <class F>
auto mapLeft(F f) {
  return [f = std::move(f)](auto e) {
    using L = std::decay_t<std::invoke_result_t<F&, decltype(std::move(e).fromLeft())>>;
    using R = std::decay_t<decltype(e.fromRight())>;
    if (e.isLeft()) return Either<L, R>::left(f(std::move(e).fromLeft()));
    return Either<L, R>::right(std::move(e).fromRight());
  };
}
// A Left payload, or a Right holding a B in its Hidden.
template <class B>
B payload(Either<B, Hidden> e) {
  if (e.isLeft()) return std::move(e).fromLeft();
  return std::any_cast<B>(std::move(e).fromRight());
}
}  // namespace detail

// The held value used at the passed alternative C.
template <class C, class P, class A, class B>
Apply<P, Either<A, C>, Either<B, C>> runTambaraSumAt(TambaraSum<P, A, B> t) {
  return unsafe::dimap<Either<A, C>>(
      [](Either<A, C> e) {
        if (e.isLeft()) return Either<A, Hidden>::left(std::move(e).fromLeft());
        return Either<A, Hidden>::right(Hidden(std::move(e).fromRight()));
      },
      [](Either<B, Hidden> e) {
        if (e.isLeft()) return Either<B, C>::left(std::move(e).fromLeft());
        return Either<B, C>::right(std::any_cast<C>(std::move(e).fromRight()));
      },
      std::move(t.runTambaraSum));
}
// The held value fed Left inputs, its result read from either side.
template <class Q, class A, class B>
Apply<Q, A, B> extractTambaraSum(TambaraSum<Q, A, B> t) {
  return unsafe::dimap<A>([](A a) { return Either<A, Hidden>::left(std::move(a)); }, [](Either<B, Hidden> e) { return detail::payload<B>(std::move(e)); }, std::move(t.runTambaraSum));
}
template <class K, class X>
  requires Choice<platform::Brand2<X>>
auto tambaraSum(K f, X x) {
  auto held = platform::invoke(f, choice::left_<Hidden>(std::move(x)));
  return TambaraSum<platform::Brand2<decltype(held)>, ProIn<X>, ProOut<X>>{std::move(held)};
}
template <class K, class X>
auto untambaraSum(K f, X x) {
  return extractTambaraSum(platform::invoke(f, std::move(x)));
}

}  // namespace data::profunctor::choice

namespace data::profunctor::unsafe {
template <Profunctor P>
struct ProfunctorInstance<choice::TambaraSumBrand<P>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, choice::TambaraSum<P, B, C> t) {
    using D = detail::Result<G, C>;
    return choice::TambaraSum<P, A, D>{unsafe::dimap<platform::Either<A, choice::Hidden>>(choice::detail::mapLeft(std::move(f)), choice::detail::mapLeft(std::move(g)), std::move(t.runTambaraSum))};
  }
};
template <class P, class X, class Y>
struct ProfunctorInstance<choice::PastroSumBrand<P, X, Y>> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, choice::PastroSum<P, X, Y, B, C> p) {
    using D = detail::Result<G, C>;
    return choice::PastroSum<P, X, Y, A, D>{detail::flatThen<D>(std::move(p.l), std::move(g)), std::move(p.m), detail::flatBefore<A>(std::move(f), std::move(p.r))};
  }
};
}  // namespace data::profunctor::unsafe

namespace data::profunctor::choice {
// At the alternative C the held value passes Either C (the outer alternative) in its Hidden.
template <Profunctor P>
struct ChoiceInstance<TambaraSumBrand<P>> {
  template <class C, class A, class B>
  static TambaraSum<P, Either<A, C>, Either<B, C>> left_(TambaraSum<P, A, B> t) {
    using CH = Either<C, Hidden>;
    using In = Either<Either<A, C>, Hidden>;
    return {unsafe::dimap<In>(
        [](In e) {
          if (e.isRight()) return Either<A, Hidden>::right(Hidden(CH::right(std::move(e).fromRight())));
          auto ac = std::move(e).fromLeft();
          if (ac.isLeft()) return Either<A, Hidden>::left(std::move(ac).fromLeft());
          return Either<A, Hidden>::right(Hidden(CH::left(std::move(ac).fromRight())));
        },
        [](Either<B, Hidden> e) {
          using Out = Either<Either<B, C>, Hidden>;
          if (e.isLeft()) return Out::left(Either<B, C>::left(std::move(e).fromLeft()));
          auto ch = std::any_cast<CH>(std::move(e).fromRight());
          if (ch.isLeft()) return Out::left(Either<B, C>::right(std::move(ch).fromLeft()));
          return Out::right(std::move(ch).fromRight());
        },
        std::move(t.runTambaraSum))};
  }
};
template <class P, class X, class Y>
struct ChoiceInstance<PastroSumBrand<P, X, Y>> {
  // The passed part becomes Either z c; the wrapped value is shared.
  template <class C, class A, class B>
  static PastroSum<P, X, Y, Either<A, C>, Either<B, C>> left_(PastroSum<P, X, Y, A, B> p) {
    using ZC = Either<Hidden, C>;
    return {[l = std::move(p.l)](Either<Y, Hidden> v) {
              if (v.isLeft()) return Either<B, C>::left(l(Either<Y, Hidden>::left(std::move(v).fromLeft())));
              auto zc = std::any_cast<ZC>(std::move(v).fromRight());
              if (zc.isLeft()) return Either<B, C>::left(l(Either<Y, Hidden>::right(std::move(zc).fromLeft())));
              return Either<B, C>::right(std::move(zc).fromRight());
            },
            std::move(p.m),
            [r = std::move(p.r)](Either<A, C> ac) {
              if (ac.isRight()) return Either<X, Hidden>::right(Hidden(ZC::right(std::move(ac).fromRight())));
              auto xz = r(std::move(ac).fromLeft());
              if (xz.isLeft()) return xz;
              return Either<X, Hidden>::right(Hidden(ZC::left(std::move(xz).fromRight())));
            }};
  }
};
}  // namespace data::profunctor::choice

namespace platform {
template <Category P>
struct CategoryInstance<data::profunctor::choice::TambaraSumBrand<P>> {
  template <class A>
  static auto id() {
    return data::profunctor::choice::TambaraSum<P, A, A>{CategoryInstance<P>::template id<Either<A, data::profunctor::choice::Hidden>>()};
  }
  template <class C, class B, class A>
  static data::profunctor::choice::TambaraSum<P, A, C> compose(const data::profunctor::choice::TambaraSum<P, B, C>& f, const data::profunctor::choice::TambaraSum<P, A, B>& g) {
    return {CategoryInstance<P>::compose(f.runTambaraSum, g.runTambaraSum)};
  }
};
}  // namespace platform

namespace data::profunctor::monad {
template <class Q, class A, class B>
struct TransformerOf<choice::TambaraSum<Q, A, B>> {
  using type = choice::TambaraSumT;
  using Inner = Q;
};
template <class Q, class X, class Y, class A, class B>
struct TransformerOf<choice::PastroSum<Q, X, Y, A, B>> {
  using type = choice::PastroSumT;
  using Inner = Q;
};
template <>
struct ProfunctorFunctorInstance<choice::TambaraSumT> {
  template <class K, class Q, class A, class B>
  static auto promap(K k, choice::TambaraSum<Q, A, B> t) {
    auto held = platform::invoke(k, std::move(t.runTambaraSum));
    return choice::TambaraSum<platform::Brand2<decltype(held)>, A, B>{std::move(held)};
  }
};
template <>
struct ProfunctorComonadInstance<choice::TambaraSumT> {
  template <class Q, class A, class B>
  static Apply<Q, A, B> proextract(choice::TambaraSum<Q, A, B> t) {
    return choice::extractTambaraSum(std::move(t));
  }
  template <class Q, class A, class B>
  static choice::TambaraSum<choice::TambaraSumBrand<Q>, A, B> produplicate(choice::TambaraSum<Q, A, B> t) {
    return {choice::left_<choice::Hidden>(std::move(t))};
  }
};
template <>
struct ProfunctorFunctorInstance<choice::PastroSumT> {
  template <class K, class Q, class X, class Y, class A, class B>
  static auto promap(K k, choice::PastroSum<Q, X, Y, A, B> p) {
    auto m = platform::invoke(k, std::move(p.m));
    return choice::PastroSum<platform::Brand2<decltype(m)>, X, Y, A, B>{std::move(p.l), std::move(m), std::move(p.r)};
  }
};
template <>
struct ProfunctorMonadInstance<choice::PastroSumT> {
  template <class V>
  static auto proreturn(V v) {
    using A = ProIn<V>;
    using B = ProOut<V>;
    return choice::PastroSum<platform::Brand2<V>, A, B, A, B>{[](platform::Either<B, choice::Hidden> e) { return choice::detail::payload<B>(std::move(e)); }, std::move(v), [](A a) { return platform::Either<A, choice::Hidden>::left(std::move(a)); }};
  }
  // Both input maps in turn; the two passed parts travel as one Either.
  template <class Q, class X2, class Y2, class X, class Y, class A, class B>
  static choice::PastroSum<Q, X2, Y2, A, B> projoin(choice::PastroSum<choice::PastroSumBrand<Q, X2, Y2>, X, Y, A, B> p) {
    using H = choice::Hidden;
    using ZZ = platform::Either<H, H>;
    return {[l = std::move(p.l), m = std::move(p.m.l)](platform::Either<Y2, H> v) {
              if (v.isLeft()) return l(platform::Either<Y, H>::left(m(platform::Either<Y2, H>::left(std::move(v).fromLeft()))));
              auto zz = std::any_cast<ZZ>(std::move(v).fromRight());
              if (zz.isLeft()) return l(platform::Either<Y, H>::left(m(platform::Either<Y2, H>::right(std::move(zz).fromLeft()))));
              return l(platform::Either<Y, H>::right(std::move(zz).fromRight()));
            },
            std::move(p.m.m),
            [q = std::move(p.r), o = std::move(p.m.r)](A a) {
              auto bz = q(std::move(a));
              if (bz.isRight()) return platform::Either<X2, H>::right(H(ZZ::right(std::move(bz).fromRight())));
              auto cz = o(std::move(bz).fromLeft());
              if (cz.isLeft()) return cz;
              return platform::Either<X2, H>::right(H(ZZ::left(std::move(cz).fromRight())));
            }};
  }
};
}  // namespace data::profunctor::monad

namespace data::profunctor::adjunction {
template <>
struct ProfunctorAdjunctionInstance<choice::PastroSumT, choice::TambaraSumT> {
  template <class V>
  static auto unit(V v) {
    using A = platform::ProIn<V>;
    using B = platform::ProOut<V>;
    using H = choice::Hidden;
    using P = platform::Brand2<V>;
    return choice::TambaraSum<choice::PastroSumBrand<P, A, B>, A, B>{
        choice::PastroSum<P, A, B, platform::Either<A, H>, platform::Either<B, H>>{[](platform::Either<B, H> e) { return e; }, std::move(v), [](platform::Either<A, H> e) { return e; }}};
  }
  template <class Q, class X, class Y, class A, class B>
  static platform::Apply<Q, A, B> counit(choice::PastroSum<choice::TambaraSumBrand<Q>, X, Y, A, B> p) {
    return unsafe::dimap<A>(std::move(p.r), std::move(p.l), std::move(p.m.runTambaraSum));
  }
};
}  // namespace data::profunctor::adjunction
