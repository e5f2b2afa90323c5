#pragma once
// The Foldable class: foldr, foldMap, foldl, foldl_, foldr1, foldl1, toList, null, length, elem,
// notElem, maximum, minimum, sum, product, and_, or_, any, all, find, concat, concatMap, asum,
// foldlM, foldrM, traverse_, for_, mapM_, forM_, sequenceA_.
//
// An instance specialises FoldableInstance<Brand> with foldr or foldMap (the minimal
// definition):
//   template <class F, class B, class A> static B foldr(F&& f, B z, const Apply<Brand, A>& t)
//       f(const A& x, B acc) -> B, elements visited from the right
//   template <class F, class A> static auto foldMap(F&& f, const Apply<Brand, A>& t)
// and optionally foldl (f(B acc, const A& x) -> B, from the left), toList, length, any, all
// (which may stop early) and foldrLazy (see Laziness below). The other operations are defaults
// built on these. Strict folds are loops; nothing recurses per element.
//
// Laziness: when the accumulator z is a platform::Lazy<B>, foldr is lazy. f receives the rest
// of the fold as a Lazy<B> that it may leave unforced, and returns B; foldr returns a Lazy<B>.
// Over a LazyList this stops as soon as f does not force the rest, so it works on infinite
// lists. (Each rest that f forces nests one call: a fold that forces everything belongs in
// foldl_.)
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Alternative.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Monad.hpp"
#include "Platform/Monoid.hpp"

namespace platform {

namespace archetype {
// A monoid for the concept of Foldable.
struct M {};
}  // namespace archetype
template <> struct SemigroupInstance<archetype::M> {
  static constexpr archetype::M sappend(archetype::M, archetype::M) noexcept { return {}; }
};
template <> struct MonoidInstance<archetype::M> {
  static constexpr archetype::M mempty() noexcept { return {}; }
};

template <class F> struct FoldableInstance : NoInstance {};

template <class F>
concept Foldable = HasInstance<FoldableInstance<F>> &&
  (requires(const Apply<F, archetype::A>& t) {
     { FoldableInstance<F>::foldr(archetype::Fn2<archetype::A, archetype::B, archetype::B>{}, archetype::B{}, t) }
       -> std::convertible_to<archetype::B>;
   } ||
   requires(const Apply<F, archetype::A>& t) {
     { FoldableInstance<F>::foldMap(archetype::Fn<archetype::A, archetype::M>{}, t) } -> std::convertible_to<archetype::M>;
   });

template <class T> struct IsLazyValue : std::false_type {};
template <class B> struct IsLazyValue<Lazy<B>> : std::true_type {};

namespace detail {
template <class T> using FoldI = FoldableInstance<Brand1<T>>;

// A list monoid that appends by moving, for collecting the elements of a foldMap-only instance.
template <class A> struct Collect { std::vector<A> xs; };
}  // namespace detail
template <class A> struct SemigroupInstance<detail::Collect<A>> {
  static detail::Collect<A> sappend(detail::Collect<A> a, detail::Collect<A> b) {
    if (a.xs.empty()) return b;
    a.xs.insert(a.xs.end(), std::make_move_iterator(b.xs.begin()), std::make_move_iterator(b.xs.end()));
    return a;
  }
};
template <class A> struct MonoidInstance<detail::Collect<A>> {
  static detail::Collect<A> mempty() { return {}; }
};

namespace detail {
template <class T>
std::vector<ElementType<T>> toListImpl(const T& t) {
  using I = FoldI<T>;
  using A = ElementType<T>;
  if constexpr (requires { I::toList(t); }) {
    return I::toList(t);
  } else if constexpr (requires { I::foldl([](std::vector<A> v, const A&) { return v; }, std::vector<A>{}, t); }) {
    return I::foldl([](std::vector<A> v, const A& x) { v.push_back(x); return v; }, std::vector<A>{}, t);
  } else if constexpr (requires { I::foldr([](const A&, std::vector<A> v) { return v; }, std::vector<A>{}, t); }) {
    std::vector<A> v = I::foldr([](const A& x, std::vector<A> acc) { acc.push_back(x); return acc; }, std::vector<A>{}, t);
    for (std::size_t i = 0, j = v.size(); i + 1 < j; ++i, --j) std::swap(v[i], v[j - 1]);
    return v;
  } else {
    return I::foldMap([](const A& x) { return Collect<A>{{x}}; }, t).xs;
  }
}

template <class Fn, class B, class T>
B foldlImpl(Fn&& f, B z, const T& t) {
  using I = FoldI<T>;
  if constexpr (requires { I::foldl(f, std::move(z), t); }) {
    return I::foldl(f, std::move(z), t);
  } else {
    for (const auto& x : toListImpl(t)) z = platform::invoke(f, std::move(z), x);
    return z;
  }
}

template <class Fn, class B, class T>
B foldrStrict(Fn&& f, B z, const T& t) {
  using I = FoldI<T>;
  if constexpr (requires { I::foldr(f, std::move(z), t); }) {
    return I::foldr(f, std::move(z), t);
  } else {
    auto xs = toListImpl(t);
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) z = platform::invoke(f, *it, std::move(z));
    return z;
  }
}

template <class P, class T>
bool anyImpl(P& p, const T& t) {
  using I = FoldI<T>;
  if constexpr (requires { I::any(p, t); }) {
    return I::any(p, t);
  } else {
    return foldlImpl([&p](bool acc, const auto& x) { return acc || static_cast<bool>(platform::invoke(p, x)); }, false, t);
  }
}
template <class P, class T>
bool allImpl(P& p, const T& t) {
  using I = FoldI<T>;
  if constexpr (requires { I::all(p, t); }) {
    return I::all(p, t);
  } else {
    auto q = [&p](const auto& x) { return !static_cast<bool>(platform::invoke(p, x)); };
    return !anyImpl(q, t);
  }
}
// f's result as a B: a Lazy<B> result is forced.
template <class B, class R>
B lazyStepResult(R&& r) {
  if constexpr (IsLazyValue<std::remove_cvref_t<R>>::value) return B(r.force());
  else return B(std::forward<R>(r));
}
// The lazy mode of foldr: the rest of the fold is a Lazy computed when f forces it.
template <class T> struct FoldrLazy;
template <class B> struct FoldrLazy<Lazy<B>> {
  // Over a vector of the elements (for structures that are not lazy lists).
  template <class F, class A>
  static Lazy<B> fromIndex(std::shared_ptr<const F> f, Lazy<B> z, std::shared_ptr<const std::vector<A>> xs, std::size_t i) {
    return Lazy<B>::defer([f, z, xs, i]() -> B {
      if (i == xs->size()) return z.force();
      return lazyStepResult<B>(platform::invoke(*f, (*xs)[i], fromIndex(f, z, xs, i + 1)));
    });
  }
  template <class F, class T>
  static Lazy<B> run(F&& f, Lazy<B> z, const T& t) {
    using I = FoldI<T>;
    using Fd = std::decay_t<F>;
    auto fp = std::make_shared<const Fd>(std::forward<F>(f));
    if constexpr (requires { I::foldrLazy(fp, z, t); }) {
      return I::foldrLazy(std::move(fp), std::move(z), t);
    } else {
      auto xs = std::make_shared<const std::vector<ElementType<T>>>(toListImpl(t));
      return fromIndex(std::move(fp), std::move(z), std::move(xs), 0);
    }
  }
};
}  // namespace detail

namespace detail {
template <class X> concept OfFoldable = HasBrand1<X> && Foldable<Brand1<X>>;
}  // namespace detail

// foldr f z t: f(x1, f(x2, ... f(xn, z))). Strict unless z is a Lazy (see above).
struct FoldrFn {
  template <class Fn, class Z, class T>
    requires detail::OfFoldable<T>
  constexpr auto operator()(Fn&& f, Z&& z, const T& t) const {
    using B = std::remove_cvref_t<Z>;
    if constexpr (IsLazyValue<B>::value) {
      return detail::FoldrLazy<B>::run(std::forward<Fn>(f), std::forward<Z>(z), t);
    } else {
      return detail::foldrStrict(f, B(std::forward<Z>(z)), t);
    }
  }
};
// foldl f z t: f(... f(f(z, x1), x2) ..., xn), a loop.
struct FoldlFn {
  template <class Fn, class Z, class T>
    requires detail::OfFoldable<T>
  constexpr auto operator()(Fn&& f, Z&& z, const T& t) const {
    return detail::foldlImpl(f, std::remove_cvref_t<Z>(std::forward<Z>(z)), t);
  }
};
namespace detail {
// The strict folds: over a Lazy accumulator the start is forced before the first step and each
// accumulator as it is made; any other accumulator is folded as it is.
template <bool FromLeft, class Fn, class Z, class T>
auto strictFold(Fn& f, Z&& z, const T& t) {
  using B = std::remove_cvref_t<Z>;
  if constexpr (IsLazyValue<B>::value) {
    B start(std::forward<Z>(z));
    start.force();
    auto forced = [](B r) {
      r.force();
      return r;
    };
    if constexpr (FromLeft)
      return foldlImpl([&](B acc, const auto& x) { return forced(B(platform::invoke(f, std::move(acc), x))); }, std::move(start), t);
    else
      return foldrStrict([&](const auto& x, B acc) { return forced(B(platform::invoke(f, x, std::move(acc)))); }, std::move(start), t);
  } else if constexpr (FromLeft) {
    return foldlImpl(f, B(std::forward<Z>(z)), t);
  } else {
    return foldrStrict(f, B(std::forward<Z>(z)), t);
  }
}
}  // namespace detail
// foldl': foldl that evaluates its start and each accumulator before the next step (which
// matters where the accumulator is a Lazy).
struct FoldlStrictFn {
  template <class Fn, class Z, class T>
    requires detail::OfFoldable<T>
  constexpr auto operator()(Fn&& f, Z&& z, const T& t) const {
    return detail::strictFold<true>(f, std::forward<Z>(z), t);
  }
};
// foldr': always the strict loop from the right, whatever the accumulator; a Lazy start and
// each accumulator are evaluated as they are reached.
struct FoldrStrictFn {
  template <class Fn, class Z, class T>
    requires detail::OfFoldable<T>
  constexpr auto operator()(Fn&& f, Z&& z, const T& t) const {
    return detail::strictFold<false>(f, std::forward<Z>(z), t);
  }
};
inline constexpr FoldrFn foldr{};
inline constexpr FoldrStrictFn foldr_{};  // foldr'

inline constexpr FoldlFn foldl{};
inline constexpr FoldlStrictFn foldl_{};  // foldl'

// foldMap f t: the f(x) combined left to right in the monoid f returns.
struct FoldMapFn {
  template <class Fn, class T>
    requires detail::OfFoldable<T>
  constexpr auto operator()(Fn&& f, const T& t) const {
    using I = detail::FoldI<T>;
    using M = detail::ResultOf<Fn, ElementType<T>>;
    if constexpr (requires { I::foldMap(f, t); }) {
      return M(I::foldMap(f, t));
    } else {
      auto step = [&f](M acc, const auto& x) { return SemigroupInstance<M>::sappend(std::move(acc), platform::invoke(f, x)); };
      return detail::foldlImpl(step, mempty<M>(), t);
    }
  }
};
inline constexpr FoldMapFn foldMap{};
inline constexpr FoldMapFn foldMap_{};  // foldMap' (foldMap is already a strict left walk)

// The elements, left to right.
struct ToListFn {
  template <class T> requires detail::OfFoldable<T> auto operator()(const T& t) const { return detail::toListImpl(t); }
};
inline constexpr ToListFn toList{};

// foldr1 / foldl1: folds without a start; an empty structure fails with
// "foldr1: empty structure" / "foldl1: empty structure". An instance may define foldr1, foldl1,
// maximum, minimum and elem itself (with failure texts of its own).
struct Foldr1Fn {
  template <class Fn, class T>
    requires detail::OfFoldable<T>
  auto operator()(Fn&& f, const T& t) const {
    using A = ElementType<T>;
    if constexpr (requires { detail::FoldI<T>::foldr1(f, t); }) {
      return A(detail::FoldI<T>::foldr1(f, t));
    } else {
      auto step = [&f](const A& x, std::optional<A> acc) -> std::optional<A> {
        if (!acc) return x;
        return A(platform::invoke(f, x, std::move(*acc)));
      };
      std::optional<A> r = detail::foldrStrict(step, std::optional<A>{}, t);
      if (!r) fatal("foldr1: empty structure");
      return std::move(*r);
    }
  }
};
struct Foldl1Fn {
  template <class Fn, class T>
    requires detail::OfFoldable<T>
  auto operator()(Fn&& f, const T& t) const {
    using A = ElementType<T>;
    if constexpr (requires { detail::FoldI<T>::foldl1(f, t); }) {
      return A(detail::FoldI<T>::foldl1(f, t));
    } else {
      auto step = [&f](std::optional<A> acc, const A& x) -> std::optional<A> {
        if (!acc) return x;
        return A(platform::invoke(f, std::move(*acc), x));
      };
      std::optional<A> r = detail::foldlImpl(step, std::optional<A>{}, t);
      if (!r) fatal("foldl1: empty structure");
      return std::move(*r);
    }
  }
};
inline constexpr Foldr1Fn foldr1{};
inline constexpr Foldl1Fn foldl1{};

// The greatest element (the later of equal ones) / the least (the earlier of equal ones).
struct MaximumFn {
  template <class T> requires detail::OfFoldable<T> auto operator()(const T& t) const {
    using A = ElementType<T>;
    if constexpr (requires { detail::FoldI<T>::maximum(t); }) {
      return A(detail::FoldI<T>::maximum(t));
    } else {
      auto step = [](std::optional<A> acc, const A& x) -> std::optional<A> {
        if (!acc || *acc <= x) return x;
        return acc;
      };
      std::optional<A> r = detail::foldlImpl(step, std::optional<A>{}, t);
      if (!r) fatal("maximum: empty structure");
      return std::move(*r);
    }
  }
};
struct MinimumFn {
  template <class T> requires detail::OfFoldable<T> auto operator()(const T& t) const {
    using A = ElementType<T>;
    if constexpr (requires { detail::FoldI<T>::minimum(t); }) {
      return A(detail::FoldI<T>::minimum(t));
    } else {
      auto step = [](std::optional<A> acc, const A& x) -> std::optional<A> {
        if (!acc || !(*acc <= x)) return x;
        return acc;
      };
      std::optional<A> r = detail::foldlImpl(step, std::optional<A>{}, t);
      if (!r) fatal("minimum: empty structure");
      return std::move(*r);
    }
  }
};
inline constexpr MaximumFn maximum{};
inline constexpr MinimumFn minimum{};

namespace detail {
// The greatest element, the first of equal ones: an element replaces the best so far only when
// the best is not >= it. For instances whose maximum keeps the first (their minimum is the
// default, which keeps the first as well).
template <class T>
ElementType<T> maximumKeepingFirst(const T& t) {
  using A = ElementType<T>;
  auto step = [](std::optional<A> acc, const A& x) -> std::optional<A> {
    if (!acc || !(*acc >= x)) return x;
    return acc;
  };
  std::optional<A> r = foldlImpl(step, std::optional<A>{}, t);
  if (!r) fatal("maximum: empty structure");
  return std::move(*r);
}
}  // namespace detail

struct LengthFn {
  template <class T> requires detail::OfFoldable<T> std::int64_t operator()(const T& t) const {
    using I = detail::FoldI<T>;
    if constexpr (requires { I::length(t); }) {
      return static_cast<std::int64_t>(I::length(t));
    } else {
      auto step = [](std::int64_t n, const auto&) { return n + 1; };
      return detail::foldlImpl(step, std::int64_t{0}, t);
    }
  }
};
inline constexpr LengthFn length{};

struct AnyFn {
  template <class P, class T> requires detail::OfFoldable<T> bool operator()(P&& p, const T& t) const { return detail::anyImpl(p, t); }
};
struct AllFn {
  template <class P, class T> requires detail::OfFoldable<T> bool operator()(P&& p, const T& t) const { return detail::allImpl(p, t); }
};
inline constexpr AnyFn any{};
inline constexpr AllFn all{};

// null: no elements.
struct NullFn {
  template <class T> requires detail::OfFoldable<T> bool operator()(const T& t) const {
    using I = detail::FoldI<T>;
    if constexpr (requires { I::null(t); }) {
      return I::null(t);
    } else {
      auto yes = [](const auto&) { return true; };
      return !detail::anyImpl(yes, t);
    }
  }
};
inline constexpr NullFn null{};

struct ElemFn {
  template <class X, class T> requires detail::OfFoldable<T> bool operator()(const X& x, const T& t) const {
    if constexpr (requires { detail::FoldI<T>::elem(x, t); }) {
      return static_cast<bool>(detail::FoldI<T>::elem(x, t));
    } else {
      auto eq = [&x](const auto& y) { return y == x; };
      return detail::anyImpl(eq, t);
    }
  }
};
inline constexpr ElemFn elem{};

// The first element satisfying p.
struct FindFn {
  template <class P, class T> requires detail::OfFoldable<T> std::optional<ElementType<T>> operator()(P&& p, const T& t) const {
    using A = ElementType<T>;
    std::optional<A> found;
    auto probe = [&](const A& x) {
      if (!platform::invoke(p, x)) return false;
      found = x;
      return true;
    };
    detail::anyImpl(probe, t);
    return found;
  }
};
inline constexpr FindFn find{};

// sum and product: 0 and 1 for none; fixed-width integers wrap.
struct SumFn {
  template <class T> requires detail::OfFoldable<T> auto operator()(const T& t) const {
    using A = ElementType<T>;
    auto step = [](A acc, const A& x) { return detail::numAdd(acc, x); };
    return detail::foldlImpl(step, A(0), t);
  }
};
struct ProductFn {
  template <class T> requires detail::OfFoldable<T> auto operator()(const T& t) const {
    using A = ElementType<T>;
    auto step = [](A acc, const A& x) { return detail::numMul(acc, x); };
    return detail::foldlImpl(step, A(1), t);
  }
};
inline constexpr SumFn sum{};
inline constexpr ProductFn product{};

// and / or of a structure of bool (named and_, or_: `and` and `or` are C++ keywords).
struct AndFn {
  template <class T> requires detail::OfFoldable<T> bool operator()(const T& t) const {
    auto id = [](bool b) { return b; };
    return detail::allImpl(id, t);
  }
};
struct OrFn {
  template <class T> requires detail::OfFoldable<T> bool operator()(const T& t) const {
    auto id = [](bool b) { return b; };
    return detail::anyImpl(id, t);
  }
};
inline constexpr AndFn and_{};
inline constexpr OrFn or_{};

// traverse_ f t: the effects of f on every element, left to right, results dropped. The
// applicative is the brand of f's result; pure<Brand>(unit) for no elements. Once the effects
// so far are a failure that absorbs the rest (a Left, nullopt, []), f is not called again.
struct TraverseUnitFn {
  template <class Fn, class T>
    requires detail::OfFoldable<T>
  auto operator()(Fn&& f, const T& t) const {
    using A = ElementType<T>;
    using G = Brand1<detail::ResultOf<Fn, A>>;
    using R = Apply<G, Unit>;
    auto step = [&f](R acc, const A& x) -> R {
      if (detail::shortCircuits(acc)) return acc;
      return apLeft(std::move(acc), platform::invoke(f, x));
    };
    return detail::foldlImpl(step, R(pure<G>(unit)), t);
  }
};
inline constexpr TraverseUnitFn traverse_{};
inline constexpr TraverseUnitFn mapM_{};
// for_ t f: traverse_ with the arguments flipped (so also forM_).
struct ForUnitFn {
  template <class T, class Fn>
    requires detail::OfFoldable<T>
  auto operator()(const T& t, Fn&& f) const { return TraverseUnitFn{}(std::forward<Fn>(f), t); }
};
inline constexpr ForUnitFn for_{};
inline constexpr ForUnitFn forM_{};
struct SequenceAUnitFn {
  template <class T> requires detail::OfFoldable<T> auto operator()(const T& t) const {
    return TraverseUnitFn{}([](const auto& m) { return m; }, t);
  }
};
inline constexpr SequenceAUnitFn sequenceA_{};

struct NotElemFn {
  template <class X, class T>
    requires detail::OfFoldable<T>
  bool operator()(const X& x, const T& t) const { return !ElemFn{}(x, t); }
};
inline constexpr NotElemFn notElem{};

// concatMap f t = foldMap f t; concat t: the lists of t, concatenated.
inline constexpr FoldMapFn concatMap{};
struct ConcatFn {
  template <class T>
    requires detail::OfFoldable<T>
  auto operator()(const T& t) const {
    return FoldMapFn{}([](const auto& xs) { return xs; }, t);
  }
};
inline constexpr ConcatFn concat{};

// asum: the elements combined with alt, from the left; empty for none. The brand is the
// elements' brand.
struct AsumFn {
  template <class T>
    requires detail::OfFoldable<T>
  auto operator()(const T& t) const {
    using FA = ElementType<T>;
    using G = Brand1<FA>;
    auto step = [](FA acc, const FA& x) { return FA(AlternativeInstance<G>::alt(std::move(acc), x)); };
    return detail::foldlImpl(step, FA(AlternativeInstance<G>::template empty<ElementType<FA>>()), t);
  }
};
inline constexpr AsumFn asum{};

// foldlM f z t: a left fold in a monad, f(b, x) returning the monad's next accumulator. The
// monad is the brand of f's result; a failure that absorbs the rest stops the calls to f.
struct FoldlMFn {
  template <class Fn, class Z, class T>
    requires detail::OfFoldable<T>
  auto operator()(Fn&& f, Z&& z, const T& t) const {
    using A = ElementType<T>;
    using B = std::remove_cvref_t<Z>;
    using MB = detail::ResultOf<Fn, B, A>;
    using G = Brand1<MB>;
    auto step = [&f](MB acc, const A& x) -> MB {
      if (detail::shortCircuits(acc)) return acc;
      return MonadInstance<G>::bind(std::move(acc), [&f, &x](const B& b) { return MB(platform::invoke(f, b, x)); });
    };
    return detail::foldlImpl(step, MB(pure<G>(B(std::forward<Z>(z)))), t);
  }
};
// foldrM f z t: the same from the right, f(x, b).
struct FoldrMFn {
  template <class Fn, class Z, class T>
    requires detail::OfFoldable<T>
  auto operator()(Fn&& f, Z&& z, const T& t) const {
    using A = ElementType<T>;
    using B = std::remove_cvref_t<Z>;
    using MB = detail::ResultOf<Fn, A, B>;
    using G = Brand1<MB>;
    auto step = [&f](const A& x, MB acc) -> MB {
      if (detail::shortCircuits(acc)) return acc;
      return MonadInstance<G>::bind(std::move(acc), [&f, &x](const B& b) { return MB(platform::invoke(f, x, b)); });
    };
    return detail::foldrStrict(step, MB(pure<G>(B(std::forward<Z>(z)))), t);
  }
};
inline constexpr FoldlMFn foldlM{};
inline constexpr FoldrMFn foldrM{};

// ---- Instances ------------------------------------------------------------------------------
namespace detail {
// Folds over something iterable from both ends, with early exit for any.
template <class Seq>
struct SequenceFoldable {
  template <class Fn, class B, class T> static B foldr(Fn&& f, B z, const T& t) {
    const auto& xs = Seq::view(t);
    for (auto it = std::rbegin(xs); it != std::rend(xs); ++it) z = platform::invoke(f, *it, std::move(z));
    return z;
  }
  template <class Fn, class B, class T> static B foldl(Fn&& f, B z, const T& t) {
    for (const auto& x : Seq::view(t)) z = platform::invoke(f, std::move(z), x);
    return z;
  }
  template <class P, class T> static bool any(P&& p, const T& t) {
    for (const auto& x : Seq::view(t))
      if (platform::invoke(p, x)) return true;
    return false;
  }
  template <class T> static std::int64_t length(const T& t) { return static_cast<std::int64_t>(std::size(Seq::view(t))); }
};
struct VectorView {
  template <class V> static const V& view(const V& v) { return v; }
};
// Present values: none or one.
struct OptionalView {
  template <class A> static std::span<const A> view(const std::optional<A>& x) {
    return x ? std::span<const A>(&*x, 1) : std::span<const A>();
  }
  template <class L, class A> static std::span<const A> view(const Either<L, A>& x) {
    return x.isRight() ? std::span<const A>(x.rightPtr(), 1) : std::span<const A>();
  }
  template <class X, class A> static std::span<const A> view(const std::pair<X, A>& p) { return std::span<const A>(&p.second, 1); }
  template <class A> static std::span<const A> view(const Identity<A>& x) { return std::span<const A>(&x.runIdentity, 1); }
  template <class A> static std::span<const A> view(const OptionalFirst<A>& x) { return view(x.getFirst); }
  template <class A> static std::span<const A> view(const OptionalLast<A>& x) { return view(x.getLast); }
  template <class W> requires NewtypeBrand<Brand1<W>> static auto view(const W& w) {
    const auto& [v] = w;
    return std::span<const std::remove_cvref_t<decltype(v)>>(&v, 1);
  }
};
}  // namespace detail

template <> struct FoldableInstance<VectorBrand> : detail::SequenceFoldable<detail::VectorView> {
  template <class A> static std::vector<A> toList(const std::vector<A>& xs) { return xs; }
  template <class A> static bool null(const std::vector<A>& xs) { return xs.empty(); }
};
template <> struct FoldableInstance<OptionalBrand> : detail::SequenceFoldable<detail::OptionalView> {};
template <class L> struct FoldableInstance<EitherLBrand<L>> : detail::SequenceFoldable<detail::OptionalView> {};
template <class X> struct FoldableInstance<PairFirstBrand<X>> : detail::SequenceFoldable<detail::OptionalView> {};
template <> struct FoldableInstance<IdentityBrand> : detail::SequenceFoldable<detail::OptionalView> {};
template <NewtypeBrand N> struct FoldableInstance<N> : detail::SequenceFoldable<detail::OptionalView> {};
template <> struct FoldableInstance<OptionalFirstBrand> : detail::SequenceFoldable<detail::OptionalView> {};
template <> struct FoldableInstance<OptionalLastBrand> : detail::SequenceFoldable<detail::OptionalView> {};

template <> struct FoldableInstance<NonEmptyBrand> {
  template <class Fn, class B, class A> static B foldr(Fn&& f, B z, const NonEmpty<A>& t) {
    for (auto it = t.tail.rbegin(); it != t.tail.rend(); ++it) z = platform::invoke(f, *it, std::move(z));
    return platform::invoke(f, t.head, std::move(z));
  }
  template <class Fn, class B, class A> static B foldl(Fn&& f, B z, const NonEmpty<A>& t) {
    z = platform::invoke(f, std::move(z), t.head);
    for (const auto& x : t.tail) z = platform::invoke(f, std::move(z), x);
    return z;
  }
  template <class P, class A> static bool any(P&& p, const NonEmpty<A>& t) {
    if (platform::invoke(p, t.head)) return true;
    for (const auto& x : t.tail)
      if (platform::invoke(p, x)) return true;
    return false;
  }
  template <class A> static std::int64_t length(const NonEmpty<A>& t) { return static_cast<std::int64_t>(t.size()); }
  template <class A> static std::vector<A> toList(const NonEmpty<A>& t) { return t.toVector(); }
};
// Lazy lists: walks are loops that stop as early as they can (any, all, elem, null, find), and
// the lazy foldr forces the list only as far as f forces the rest.
template <> struct FoldableInstance<LazyListBrand> {
  template <class Fn, class B, class A> static B foldr(Fn&& f, B z, const LazyList<A>& t) {
    std::vector<const A*> xs;
    for (const A& x : t) xs.push_back(&x);
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) z = platform::invoke(f, **it, std::move(z));
    return z;
  }
  template <class Fn, class B, class A> static B foldl(Fn&& f, B z, const LazyList<A>& t) {
    for (const A& x : t) z = platform::invoke(f, std::move(z), x);
    return z;
  }
  template <class P, class A> static bool any(P&& p, const LazyList<A>& t) {
    for (const A& x : t)
      if (platform::invoke(p, x)) return true;
    return false;
  }
  template <class A> static bool null(const LazyList<A>& t) { return t.empty(); }
  template <class A> static std::int64_t length(const LazyList<A>& t) { return static_cast<std::int64_t>(t.length()); }
  template <class A> static std::vector<A> toList(const LazyList<A>& t) { return t.toVector(); }
  template <class F, class B, class A>
  static Lazy<B> foldrLazy(std::shared_ptr<const F> f, Lazy<B> z, const LazyList<A>& t) {
    return Lazy<B>::defer([f, z, t]() -> B {
      if (t.empty()) return z.force();
      return detail::lazyStepResult<B>(platform::invoke(*f, t.head(), foldrLazy(f, z, t.tail())));
    });
  }
};
// Const and Proxy hold no elements.
struct EmptyFoldable {
  template <class Fn, class B, class T> static B foldr(Fn&&, B z, const T&) { return z; }
  template <class Fn, class B, class T> static B foldl(Fn&&, B z, const T&) { return z; }
  template <class P, class T> static bool any(P&&, const T&) { return false; }
  template <class T> static std::int64_t length(const T&) { return 0; }
};
template <class X> struct FoldableInstance<ConstBrand<X>> : EmptyFoldable {};
template <> struct FoldableInstance<ProxyBrand> : EmptyFoldable {};

}  // namespace platform
