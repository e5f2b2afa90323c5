// Data.Primitive.Internal.BoxedInstances: the class instances shared by Array and SmallArray.
// Each base is parameterised by the array template W (W<T> is built from the platform array
// and hands it out through rep()) and by the module's failure policy P. The array treats itself
// as the finite list of its elements: the monad concatenates, zipping stops at the shorter
// array, and every zero-size result is the shared empty array.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Primitive/Internal/Boxed.hpp"
#include "Data/Primitive/Internal/Read.hpp"
#include "Platform/Classes.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/MonadFail.hpp"
#include "Platform/MonadFix.hpp"
#include "Platform/MonadPlus.hpp"
#include "Platform/MonadZip.hpp"
#include "Platform/NFData.hpp"
#include "Platform/Read.hpp"
#include "Platform/Show.hpp"

namespace data::primitive::internal::boxed {

template <template <class> class W, class P> struct FunctorBase {
  template <class F, class A> static auto fmap(F&& f, const W<A>& a) {
    auto r = Boxed<P>::map(f, a.rep());
    return W<typename decltype(r)::value_type>(std::move(r));
  }
  template <class B, class A> static W<std::decay_t<B>> replaceAll(B&& x, const W<A>& a) {
    return W<std::decay_t<B>>(Boxed<P>::replace(std::decay_t<B>(std::forward<B>(x)), a.rep()));
  }
};

template <template <class> class W, class P> struct ApplicativeBase {
  // A fresh one-element array on every call.
  template <class A> static W<std::decay_t<A>> pure(A&& x) { return W<std::decay_t<A>>(Boxed<P>::pure(std::forward<A>(x))); }
  template <class Fs, class A> static auto ap(const W<Fs>& fs, const W<A>& xs) {
    auto app = [](const Fs& f, const A& x) { return platform::invoke(f, x); };
    auto r = Boxed<P>::liftA2("<*>", app, fs.rep(), xs.rep());
    return W<typename decltype(r)::value_type>(std::move(r));
  }
  template <class F, class A, class B> static auto liftA2(F&& f, const W<A>& xs, const W<B>& ys) {
    auto r = Boxed<P>::liftA2("liftA2", f, xs.rep(), ys.rep());
    return W<typename decltype(r)::value_type>(std::move(r));
  }
  template <class A, class B> static W<B> apRight(const W<A>& xs, const W<B>& ys) { return W<B>(Boxed<P>::apRight(xs.rep(), ys.rep())); }
  template <class A, class B> static W<A> apLeft(const W<A>& xs, const W<B>& ys) { return W<A>(Boxed<P>::apLeft(xs.rep(), ys.rep())); }
  template <class A> static bool shortCircuits(const W<A>& xs) { return xs.rep().empty(); }
};

template <template <class> class W, class P> struct MonadBase {
  // k runs from the last element to the first; the results are concatenated in element order.
  template <class A, class K> static auto bind(const W<A>& xs, K&& k) {
    auto r = Boxed<P>::bind(xs.rep(), k, [](const auto& w) -> const auto& { return w.rep(); });
    return W<typename decltype(r)::value_type>(std::move(r));
  }
  template <class A, class B> static W<B> then(const W<A>& xs, const W<B>& ys) { return W<B>(Boxed<P>::apRight(xs.rep(), ys.rep())); }
};

template <template <class> class W, class P> struct AlternativeBase {
  template <class A> static W<A> empty() { return W<A>(); }
  template <class A> static W<A> alt(const W<A>& xs, const W<A>& ys) { return W<A>(Boxed<P>::alt(xs.rep(), ys.rep())); }
};

// fail ignores its message.
template <template <class> class W> struct MonadFailBase {
  template <class A> static W<A> fail(std::string_view) { return W<A>(); }
};

template <template <class> class W, class P> struct MonadZipBase {
  template <class F, class A, class B> static auto mzipWith(F&& f, const W<A>& xs, const W<B>& ys) {
    auto r = Boxed<P>::zipWith(f, xs.rep(), ys.rep());
    return W<typename decltype(r)::value_type>(std::move(r));
  }
  template <class A, class B> static W<std::pair<A, B>> mzip(const W<A>& xs, const W<B>& ys) {
    auto pairUp = [](const A& a, const B& b) { return std::pair<A, B>(a, b); };
    return W<std::pair<A, B>>(Boxed<P>::zipWith(pairUp, xs.rep(), ys.rep()));
  }
  template <class A, class B> static std::pair<W<A>, W<B>> munzip(const W<std::pair<A, B>>& ps) {
    auto [as, bs] = Boxed<P>::unzip(ps.rep());
    return {W<A>(std::move(as)), W<B>(std::move(bs))};
  }
};

// mfix: slot i is the fixed point of v -> element i of f(v). f's array size is taken with an
// argument that fails when forced (P::mfixProblem).
template <template <class> class W, class P> struct MonadFixBase {
  template <class A, class F> static W<platform::Lazy<A>> mfix(F&& f) {
    using L = platform::Lazy<A>;
    const L strict = L::defer([]() -> A { platform::fatal(P::mfixProblem); });
    const std::size_t n = W<L>(platform::invoke(f, strict)).rep().size();
    if (n == 0) return W<L>();
    auto shared = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
    auto m = Boxed<P>::template fresh<L>(n);
    for (std::size_t i = 0; i < n; ++i) {
      m.construct(L::fix([shared, i](const L& self) -> A {
        const W<L> r = platform::invoke(*shared, self);
        return Boxed<P>::template indexIn<L>("mfix", r.rep(), static_cast<std::int64_t>(i)).force();
      }));
    }
    return W<L>(Boxed<P>::done(std::move(m)));
  }
};

template <template <class> class W, class P> struct FoldableBase {
  template <class F, class B, class A> static B foldr(F&& f, B z, const W<A>& a) {
    const auto& r = a.rep();
    for (std::size_t i = r.size(); i > 0; --i) z = platform::invoke(f, r[i - 1], std::move(z));
    return z;
  }
  template <class F, class B, class A> static B foldl(F&& f, B z, const W<A>& a) {
    for (const A& x : a.rep()) z = platform::invoke(f, std::move(z), x);
    return z;
  }
  template <class A> static std::vector<A> toList(const W<A>& a) { return std::vector<A>(a.rep().begin(), a.rep().end()); }
  template <class A> static std::int64_t length(const W<A>& a) { return static_cast<std::int64_t>(a.rep().size()); }
  template <class A> static bool null(const W<A>& a) { return a.rep().empty(); }
  template <class Pr, class A> static bool any(Pr&& p, const W<A>& a) {
    for (const A& x : a.rep())
      if (platform::invoke(p, x)) return true;
    return false;
  }
  // From index 0, x on the left; stops at the first match.
  template <class X, class A> static bool elem(const X& x, const W<A>& a) {
    for (const A& y : a.rep())
      if (x == y) return true;
    return false;
  }
  template <class F, class A> static A foldr1(F&& f, const W<A>& a) {
    const auto& r = a.rep();
    if (r.empty()) P::die("foldr1", P::emptyProblem);
    A acc = r[r.size() - 1];
    for (std::size_t i = r.size() - 1; i > 0; --i) acc = A(platform::invoke(f, r[i - 1], std::move(acc)));
    return acc;
  }
  template <class F, class A> static A foldl1(F&& f, const W<A>& a) {
    const auto& r = a.rep();
    if (r.empty()) P::die("foldl1", P::emptyProblem);
    A acc = r[0];
    for (std::size_t i = 1; i < r.size(); ++i) acc = A(platform::invoke(f, std::move(acc), r[i]));
    return acc;
  }
  // max acc x is x unless acc > x (the later of equal elements); min keeps the earlier.
  template <class A> static A maximum(const W<A>& a) {
    const auto& r = a.rep();
    if (r.empty()) P::die("maximum", P::emptyProblem);
    const A* best = &r[0];
    for (std::size_t i = 1; i < r.size(); ++i)
      if (compareElements(*best, r[i]) != platform::Ordering::GT) best = &r[i];
    return *best;
  }
  template <class A> static A minimum(const W<A>& a) {
    const auto& r = a.rep();
    if (r.empty()) P::die("minimum", P::emptyProblem);
    const A* best = &r[0];
    for (std::size_t i = 1; i < r.size(); ++i)
      if (compareElements(*best, r[i]) == platform::Ordering::GT) best = &r[i];
    return *best;
  }
};

template <template <class> class W, class P> struct TraversableBase {
  // Effects in index order through the applicative of f's result; an empty array is that
  // applicative's pure of the shared empty array.
  template <class F, class A> static auto traverse(F&& f, const W<A>& a) {
    using FB = Result<F, const A&>;
    using G = platform::Brand1<FB>;
    using B = platform::ElementType<FB>;
    if (a.rep().empty()) return platform::Apply<G, W<B>>(platform::pure<G>(W<B>()));
    std::vector<A> xs(a.rep().begin(), a.rep().end());
    auto r = platform::traverse(f, xs);
    return platform::Apply<G, W<B>>(platform::fmap([](std::vector<B> v) { return W<B>(Boxed<P>::fromVector(std::move(v))); }, r));
  }
};

template <template <class> class W, class P> struct Eq1Base {
  template <class E, class A, class B> static bool liftEq(E& eq, const W<A>& a, const W<B>& b) {
    return Boxed<P>::liftEq(eq, a.rep(), b.rep());
  }
};
template <template <class> class W, class P> struct Ord1Base {
  template <class C, class A, class B> static platform::Ordering liftCompare(C& cmp, const W<A>& a, const W<B>& b) {
    return Boxed<P>::liftCompare(cmp, a.rep(), b.rep());
  }
};
// The text of an array is the element list's text at every precedence.
template <template <class> class W> struct Show1Base {
  template <class SP, class SL, class A> static void liftShowsPrec(SP&, SL& sl, int, const W<A>& a, std::string& out) {
    sl(std::vector<A>(a.rep().begin(), a.rep().end()), out);
  }
};
template <template <class> class W> struct NFData1Base {
  template <class R, class A> static void liftRnf(R& r, const W<A>& a) {
    for (const A& x : a.rep()) platform::invoke(r, x);
  }
};

// The reader of an array from the element reader rp and the element list reader rl: the plain
// list form, or (at precedence 10 at most, in any parentheses) "fromList" and a list or
// "fromListN", a count and a list. A count that differs from the list's length makes the parse
// throw the fromListN failure as the array is built.
template <template <class> class W, class P, class A>
platform::ReadPrec<W<A>> liftReadPrec(const char* fromListNOp, platform::ReadPrec<A> rp, platform::ReadPrec<std::vector<A>> rl) {
  (void)rp;
  auto plain = rl.fmap([](std::vector<A> xs) { return W<A>(Boxed<P>::fromVector(std::move(xs))); });
  auto tagged = platform::parens(platform::prec(10, read::lexTag().bind([rl, fromListNOp](read::Tag t) {
    if (t == read::Tag::FromListTag)
      return rl.fmap([](std::vector<A> xs) { return W<A>(Boxed<P>::fromVector(std::move(xs))); });
    return platform::readPrec<std::int64_t>().bind([rl, fromListNOp](std::int64_t n) {
      return rl.fmap([n, fromListNOp](std::vector<A> xs) { return W<A>(Boxed<P>::template fromListN<A>(fromListNOp, n, xs)); });
    });
  })));
  return plain.alt(tagged);
}

template <template <class> class W, class P> struct Read1Base {
  template <class A> static platform::ReadPrec<W<A>> liftReadPrec(platform::ReadPrec<A> rp, platform::ReadPrec<std::vector<A>> rl) {
    return boxed::liftReadPrec<W, P, A>(P::fromListNName, std::move(rp), std::move(rl));
  }
};

}  // namespace data::primitive::internal::boxed
