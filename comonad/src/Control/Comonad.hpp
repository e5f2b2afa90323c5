#pragma once
// Control.Comonad: the classes Comonad (extract, duplicate, extend) and ComonadApply (`<@>`,
// `@>`, `<@`), their instances for the platform's structures, the arrow type Cokleisli with its
// functor, applicative, monad and arrow instances, and the free combinators.
//
// Interface to other libraries: ComonadInstance<W> and ComonadApplyInstance<W> (class traits
// over brands, the concepts Comonad<W> and ComonadApply<W>), extract/duplicate/extend, and
// Cokleisli<W, A, B> (one field `runCokleisli`, a function from W a) with its ArrowChoice
// operations `left` and `right` (platform::arrow::left / right).
//
// An instance specialises ComonadInstance<W> with `extract(w)` and at least one of
// `duplicate(w)` and `extend(f, w)`: each defaults to the other, and the concept requires one.
// ComonadApplyInstance<W> gives `apW` (`<@>`), or derives from ComonadApplyFromApplicative to
// take the type's `<*>`; `apRightW` (`@>`) and `apLeftW` (`<@`) default through `apW`.
//
// Instances: Identity, Tagged, NonEmpty, LazyNonEmpty (the non-empty list whose tail is built
// as it is read: `extend` over it costs only what is consumed), Tree (`extend` hands f each
// subtree in place, with an explicit stack), pairs (e, a), Arg, functions from a monoid,
// IdentityT over a comonad, and the functor sum (InL/InR) of two comonads, which works on the
// side present and keeps it.
//
//   platform::NonEmpty<int> xs{1, {2, 3}};
//   control::comonad::extend([](const platform::NonEmpty<int>& s) { return s.size(); }, xs);  // 3 :| [2,1]
//   control::comonad::duplicate(xs);                                                        // [[1,2,3],[2,3],[3]]
#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Tagged.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/SharedNode.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Arg.hpp"
#include "Platform/Functor/Arrow.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Functor/IdentityT.hpp"
#include "Platform/Functor/Sum.hpp"
#include "Platform/Functor/Tree.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/LazyNonEmpty.hpp"
#include "Platform/Monad.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/Semigroup.hpp"

namespace control::comonad {

using platform::Apply;
using platform::Brand1;

// ---- The classes ----------------------------------------------------------------------------
template <class W>
struct ComonadInstance : platform::NoInstance {};

template <class W>
concept Comonad =
    platform::Functor<W> && platform::HasInstance<ComonadInstance<W>> &&
    requires(const Apply<W, platform::archetype::A>& w) {
      { ComonadInstance<W>::extract(w) } -> std::convertible_to<platform::archetype::A>;
    } &&
    (requires(const Apply<W, platform::archetype::A>& w) {
       { ComonadInstance<W>::duplicate(w) } -> std::same_as<Apply<W, Apply<W, platform::archetype::A>>>;
     } ||
     requires(const Apply<W, platform::archetype::A>& w) {
       { ComonadInstance<W>::extend(platform::archetype::Fn<Apply<W, platform::archetype::A>, platform::archetype::B>{}, w) }
         -> std::same_as<Apply<W, platform::archetype::B>>;
     });

template <class W>
struct ComonadApplyInstance : platform::NoInstance {};

template <class W>
concept ComonadApply =
    Comonad<W> && platform::HasInstance<ComonadApplyInstance<W>> &&
    requires(const Apply<W, platform::archetype::Fn<platform::archetype::A, platform::archetype::B>>& f,
             const Apply<W, platform::archetype::A>& x) {
      { ComonadApplyInstance<W>::apW(f, x) } -> std::same_as<Apply<W, platform::archetype::B>>;
    };

// Derive from this to take the type's applicative `<*>` as `<@>`.
template <class W>
struct ComonadApplyFromApplicative {
  template <class F, class X>
  static auto apW(const F& f, const X& x) {
    return platform::ap(f, x);
  }
};

namespace detail {
template <class X>
concept OfComonad = platform::HasBrand1<X> && Comonad<Brand1<X>>;
// A callable held once and shared: copyable and assignable whatever it captures, so that it
// can be the element of a structure (a lambda with captures cannot be assigned). A SharedValue
// (Platform/SharedNode.hpp) costs a closure type its box alone, where a std::shared_ptr
// instantiated its counting machinery for each.
template <class F>
struct Shared {
  platform::SharedValue<F> f;
  template <class... X>
  decltype(auto) operator()(X&&... x) const {
    return platform::invoke(*f, std::forward<X>(x)...);
  }
};
template <class F>
Shared<std::decay_t<F>> share(F&& f) {
  return {platform::SharedValue<std::decay_t<F>>(std::in_place, std::forward<F>(f))};
}
template <class X>
concept OfComonadApply = platform::HasBrand1<X> && ComonadApply<Brand1<X>>;
}  // namespace detail

// ---- Class operations -----------------------------------------------------------------------
struct ExtractFn {
  template <class X>
    requires detail::OfComonad<X>
  auto operator()(const X& w) const {
    return ComonadInstance<Brand1<X>>::extract(w);
  }
};
inline constexpr ExtractFn extract{};

struct DuplicateFn;
// extend(f, w): at every position, f of the structure focused there.
struct ExtendFn {
  template <class F, class X>
    requires detail::OfComonad<X>
  auto operator()(F&& f, const X& w) const;
};
inline constexpr ExtendFn extend{};

struct DuplicateFn {
  template <class X>
    requires detail::OfComonad<X>
  auto operator()(const X& w) const {
    using I = ComonadInstance<Brand1<X>>;
    if constexpr (requires { I::duplicate(w); }) return I::duplicate(w);
    else return I::extend([](const X& v) { return v; }, w);
  }
};
inline constexpr DuplicateFn duplicate{};

template <class F, class X>
  requires detail::OfComonad<X>
auto ExtendFn::operator()(F&& f, const X& w) const {
  using I = ComonadInstance<Brand1<X>>;
  if constexpr (requires { I::extend(f, w); }) return I::extend(std::forward<F>(f), w);
  else return platform::fmap(std::forward<F>(f), I::duplicate(w));
}

// `<@>`
struct ApWFn {
  template <class F, class X>
    requires detail::OfComonadApply<F>
  auto operator()(const F& f, const X& x) const {
    return ComonadApplyInstance<Brand1<F>>::apW(f, x);
  }
};
inline constexpr ApWFn apW{};
// `@>`: the class default maps the first argument to the functions returning their argument.
struct ApRightWFn {
  template <class X, class Y>
    requires detail::OfComonadApply<X>
  auto operator()(const X& a, const Y& b) const {
    using I = ComonadApplyInstance<Brand1<X>>;
    if constexpr (requires { I::apRightW(a, b); }) return I::apRightW(a, b);
    else return I::apW(platform::fmap([](const auto&) { return [](const auto& y) { return y; }; }, a), b);
  }
};
inline constexpr ApRightWFn apRightW{};
// `<@`
struct ApLeftWFn {
  template <class X, class Y>
    requires detail::OfComonadApply<X>
  auto operator()(const X& a, const Y& b) const {
    using I = ComonadApplyInstance<Brand1<X>>;
    if constexpr (requires { I::apLeftW(a, b); }) return I::apLeftW(a, b);
    else return I::apW(platform::fmap([](const auto& x) { return detail::share([x](const auto&) { return x; }); }, a), b);
  }
};
inline constexpr ApLeftWFn apLeftW{};

// ---- Instances ------------------------------------------------------------------------------
namespace detail {
// Identity-like wrappers of one field: the value wrapped once more, f of the whole value.
template <class W>
struct WrapperComonad {
  template <class X>
  static auto extract(const X& w) {
    const auto& [v] = w;
    return v;
  }
  template <class F, class X>
  static auto extend(F&& f, const X& w) {
    return Apply<W, std::decay_t<std::invoke_result_t<F&, const X&>>>{platform::invoke(f, w)};
  }
};
}  // namespace detail

template <>
struct ComonadInstance<platform::IdentityBrand> : detail::WrapperComonad<platform::IdentityBrand> {};
template <class S>
struct ComonadInstance<data::tagged::TaggedBrand<S>> : detail::WrapperComonad<data::tagged::TaggedBrand<S>> {};

template <>
struct ComonadApplyInstance<platform::IdentityBrand> {
  template <class G, class A>
  static auto apW(const platform::Identity<G>& f, const platform::Identity<A>& x) {
    return platform::Identity<std::decay_t<std::invoke_result_t<const G&, const A&>>>{platform::invoke(f.runIdentity, x.runIdentity)};
  }
  template <class A, class B>
  static platform::Identity<B> apRightW(const platform::Identity<A>&, const platform::Identity<B>& b) {
    return b;
  }
  template <class A, class B>
  static platform::Identity<A> apLeftW(const platform::Identity<A>& a, const platform::Identity<B>&) {
    return a;
  }
};

// NonEmpty: f of every suffix, longest first. Each suffix is a list of its own, so extend over n
// elements builds n suffixes of O(n) each; LazyNonEmpty shares them.
template <>
struct ComonadInstance<platform::NonEmptyBrand> {
  template <class A>
  static A extract(const platform::NonEmpty<A>& xs) {
    return xs.head;
  }
  template <class F, class A>
  static auto extend(F&& f, const platform::NonEmpty<A>& xs) {
    using B = std::decay_t<std::invoke_result_t<F&, const platform::NonEmpty<A>&>>;
    platform::NonEmpty<B> out{platform::invoke(f, xs), {}};
    out.tail.reserve(xs.tail.size());
    for (std::size_t i = 0; i < xs.tail.size(); ++i) {
      platform::NonEmpty<A> suffix{xs.tail[i], std::vector<A>(xs.tail.begin() + static_cast<std::ptrdiff_t>(i) + 1, xs.tail.end())};
      out.tail.push_back(platform::invoke(f, suffix));
    }
    return out;
  }
};
// Every function applied to every value, functions in the outer loop.
template <>
struct ComonadApplyInstance<platform::NonEmptyBrand> : ComonadApplyFromApplicative<platform::NonEmptyBrand> {};

// LazyNonEmpty: the suffixes share their cells; the rest of the result is built as it is read.
template <>
struct ComonadInstance<platform::LazyNonEmptyBrand> {
  template <class A>
  static A extract(const platform::LazyNonEmpty<A>& xs) {
    return xs.head;
  }
  template <class F, class A>
  static auto extend(F f, const platform::LazyNonEmpty<A>& xs) {
    using B = std::decay_t<std::invoke_result_t<F&, const platform::LazyNonEmpty<A>&>>;
    B h = platform::invoke(f, xs);
    auto step = [f = std::move(f)](platform::LazyList<A> rest) -> std::optional<std::pair<B, platform::LazyList<A>>> {
      if (rest.empty()) return std::nullopt;
      platform::LazyList<A> next = rest.tail();
      platform::LazyNonEmpty<A> suffix{rest.head(), next};
      return std::pair<B, platform::LazyList<A>>{platform::invoke(f, suffix), std::move(next)};
    };
    return platform::LazyNonEmpty<B>{std::move(h), platform::LazyList<B>::unfold(xs.tail, std::move(step))};
  }
};
template <>
struct ComonadApplyInstance<platform::LazyNonEmptyBrand> {
  template <class G, class A>
  static auto apW(const platform::LazyNonEmpty<G>& fs, const platform::LazyNonEmpty<A>& xs) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    auto all = platform::ap(fs.toLazyList(), xs.toLazyList());
    return platform::LazyNonEmpty<B>{all.head(), all.tail()};
  }
};

// Tree: f of every subtree (each handed over in place); duplicate labels every node with its
// subtree.
template <>
struct ComonadInstance<platform::TreeBrand> {
  template <class A>
  static A extract(const platform::Tree<A>& t) {
    return t.rootLabel;
  }
  template <class F, class A>
  static auto extend(F&& f, const platform::Tree<A>& t) {
    return platform::detail::mapSubtrees(std::forward<F>(f), t);
  }
};
template <>
struct ComonadApplyInstance<platform::TreeBrand> : ComonadApplyFromApplicative<platform::TreeBrand> {
  template <class A, class B>
  static auto apRightW(const platform::Tree<A>& a, const platform::Tree<B>& b) {
    return platform::apRight(a, b);
  }
  template <class A, class B>
  static auto apLeftW(const platform::Tree<A>& a, const platform::Tree<B>& b) {
    return platform::apLeft(a, b);
  }
};

// (e, a): the second component; the first travels unchanged.
template <class E>
struct ComonadInstance<platform::PairFirstBrand<E>> {
  template <class A>
  static A extract(const std::pair<E, A>& p) {
    return p.second;
  }
  template <class F, class A>
  static auto extend(F&& f, const std::pair<E, A>& p) {
    return std::pair<E, std::decay_t<std::invoke_result_t<F&, const std::pair<E, A>&>>>{p.first, platform::invoke(f, p)};
  }
};
// The environments combined with `<>`, the first argument's on the left.
template <platform::Semigroup E>
struct ComonadApplyInstance<platform::PairFirstBrand<E>> {
  template <class G, class A>
  static auto apW(const std::pair<E, G>& f, const std::pair<E, A>& x) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return std::pair<E, B>{platform::sappend(f.first, x.first), platform::invoke(f.second, x.second)};
  }
  template <class A, class B>
  static std::pair<E, B> apRightW(const std::pair<E, A>& a, const std::pair<E, B>& b) {
    return {platform::sappend(a.first, b.first), b.second};
  }
  template <class A, class B>
  static std::pair<E, A> apLeftW(const std::pair<E, A>& a, const std::pair<E, B>& b) {
    return {platform::sappend(a.first, b.first), a.second};
  }
};

// Arg (label, value): the value; the label travels unchanged.
template <class L>
struct ComonadInstance<platform::ArgBrand<L>> {
  template <class A>
  static A extract(const platform::Arg<L, A>& x) {
    return x.value;
  }
  template <class F, class A>
  static auto extend(F&& f, const platform::Arg<L, A>& x) {
    return platform::Arg<L, std::decay_t<std::invoke_result_t<F&, const platform::Arg<L, A>&>>>{x.label, platform::invoke(f, x)};
  }
};

// Functions from a monoid m: the focus is at mempty; duplicate g at m, then at m', is
// g (m <> m'), m on the left.
template <platform::Monoid M>
struct ComonadInstance<platform::FunctionBrand<M>> {
  template <class A>
  static A extract(const std::function<A(M)>& g) {
    return g(platform::mempty<M>());
  }
  template <class A>
  static std::function<std::function<A(M)>(M)> duplicate(const std::function<A(M)>& g) {
    return [g](M m) { return std::function<A(M)>([g, m](M m2) { return g(platform::mappend(m, std::move(m2))); }); };
  }
  template <class F, class A>
  static auto extend(F f, const std::function<A(M)>& g) {
    using B = std::decay_t<std::invoke_result_t<F&, const std::function<A(M)>&>>;
    return std::function<B(M)>([f = std::move(f), g](M m) {
      return platform::invoke(f, std::function<A(M)>([g, m](M m2) { return g(platform::mappend(m, std::move(m2))); }));
    });
  }
};
template <platform::Monoid M>
struct ComonadApplyInstance<platform::FunctionBrand<M>> {
  template <class G, class A>
  static auto apW(const std::function<G(M)>& f, const std::function<A(M)>& x) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return std::function<B(M)>([f, x](M m) { return platform::invoke(f(m), x(m)); });
  }
  template <class A, class B>
  static std::function<B(M)> apRightW(const std::function<A(M)>&, const std::function<B(M)>& b) {
    return b;
  }
  template <class A, class B>
  static std::function<A(M)> apLeftW(const std::function<A(M)>& a, const std::function<B(M)>&) {
    return a;
  }
};

// IdentityT over w: w's operations on the wrapped value.
template <class W>
  requires Comonad<W>
struct ComonadInstance<platform::IdentityTBrand<W>> {
  template <class A>
  static auto extract(const platform::IdentityT<W, A>& t) {
    return control::comonad::extract(t.runIdentityT);
  }
  template <class F, class A>
  static auto extend(F&& f, const platform::IdentityT<W, A>& t) {
    using B = std::decay_t<std::invoke_result_t<F&, const platform::IdentityT<W, A>&>>;
    return platform::IdentityT<W, B>{control::comonad::extend(
        [f = std::forward<F>(f)](const Apply<W, A>& v) { return platform::invoke(f, platform::IdentityT<W, A>{v}); }, t.runIdentityT)};
  }
};
template <class W>
  requires ComonadApply<W>
struct ComonadApplyInstance<platform::IdentityTBrand<W>> {
  template <class G, class A>
  static auto apW(const platform::IdentityT<W, G>& f, const platform::IdentityT<W, A>& x) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    return platform::IdentityT<W, B>{control::comonad::apW(f.runIdentityT, x.runIdentityT)};
  }
};

// ---- The functor sum -------------------------------------------------------------------------
// coproduct(f, g, s): f of the InL side or g of the InR side; only the side present is used.
template <class Fl, class Gr, class F, class G, class A>
auto coproduct(Fl&& f, Gr&& g, const platform::functor::Sum<F, G, A>& s) {
  using R = std::decay_t<std::invoke_result_t<Fl&, const Apply<F, A>&>>;
  if (s.isInL()) return R(platform::invoke(f, s.inL()));
  return R(platform::invoke(g, s.inR()));
}

// The sum of two comonads: each operation on the side present, with that side's instance; extend
// keeps the side, handing f the sub-structures wrapped back into it.
template <class F, class G>
  requires Comonad<F> && Comonad<G>
struct ComonadInstance<platform::functor::SumBrand<F, G>> {
  template <class A>
  static A extract(const platform::functor::Sum<F, G, A>& s) {
    return coproduct([](const Apply<F, A>& x) { return A(control::comonad::extract(x)); },
                     [](const Apply<G, A>& y) { return A(control::comonad::extract(y)); }, s);
  }
  // f is copied into the inner extend, which may keep it (lazily built sides).
  template <class Fn, class A>
  static auto extend(Fn f, const platform::functor::Sum<F, G, A>& s) {
    using S = platform::functor::Sum<F, G, A>;
    using B = std::decay_t<std::invoke_result_t<Fn&, const S&>>;
    using R = platform::functor::Sum<F, G, B>;
    if (s.isInL()) return R::InL(control::comonad::extend([f](const Apply<F, A>& v) { return B(platform::invoke(f, S::InL(v))); }, s.inL()));
    return R::InR(control::comonad::extend([f](const Apply<G, A>& v) { return B(platform::invoke(f, S::InR(v))); }, s.inR()));
  }
};

// ---- Combinators ----------------------------------------------------------------------------
// liftW(g, w): g at every position, through extend.
template <class G, class X>
  requires detail::OfComonad<X>
auto liftW(G g, const X& w) {
  return extend([g = std::move(g)](const X& v) { return platform::invoke(g, extract(v)); }, w);
}
// `=>>`: extend with the structure first.
template <class X, class F>
  requires detail::OfComonad<X>
auto extendR(const X& w, F&& f) {
  return extend(std::forward<F>(f), w);
}
// `<<=`: extend.
template <class F, class X>
  requires detail::OfComonad<X>
auto extendL(F&& f, const X& w) {
  return extend(std::forward<F>(f), w);
}
// `=<=`: the co-Kleisli function w -> f (extend g w); g runs first.
template <class F, class G>
auto cokleisliL(F f, G g) {
  return [f = std::move(f), g = std::move(g)](const auto& w) { return platform::invoke(f, extend(g, w)); };
}
// `=>=`: the co-Kleisli function w -> g (extend f w); f runs first.
template <class F, class G>
auto cokleisliR(F f, G g) {
  return [f = std::move(f), g = std::move(g)](const auto& w) { return platform::invoke(g, extend(f, w)); };
}
// liftW2(g, a, b): fmap g a <@> b.
template <class G, class X, class Y>
  requires detail::OfComonadApply<X>
auto liftW2(G g, const X& a, const Y& b) {
  return apW(platform::fmap([g = std::move(g)](const auto& x) { return detail::share([g, x](const auto& y) { return platform::invoke(g, x, y); }); }, a), b);
}
// liftW3(g, a, b, c): (fmap g a <@> b) <@> c.
template <class G, class X, class Y, class Z>
  requires detail::OfComonadApply<X>
auto liftW3(G g, const X& a, const Y& b, const Z& c) {
  auto ab = liftW2([g = std::move(g)](const auto& x, const auto& y) {
    return detail::share([g, x, y](const auto& z) { return platform::invoke(g, x, y, z); });
  }, a, b);
  return apW(ab, c);
}
// `<@@>`: the values handed to the functions in the pairing that `<@>` makes.
template <class X, class Fs>
  requires detail::OfComonadApply<X>
auto apFlippedW(const X& a, const Fs& fs) {
  return apW(platform::fmap([](const auto& x) { return detail::share([x](const auto& h) { return platform::invoke(h, x); }); }, a), fs);
}

// wfix<A>(w): extract w applied to the structure whose every position is wfix of the structure
// focused there, each computed when first forced. The functions of w take a W of Lazy<A>.
// Recursive by nature: a function at the focus that forces the focus recurses.
template <class A, class X>
  requires detail::OfComonad<X>
A wfix(const X& w) {
  auto knots = extend([](const X& v) { return platform::Lazy<A>::defer([v] { return wfix<A>(v); }); }, w);
  return platform::invoke(extract(w), knots);
}

namespace detail {
template <class A>
using Slot = std::shared_ptr<std::optional<platform::Lazy<A>>>;
template <class A>
inline constexpr auto slotValue = [](const Slot<A>& s) -> platform::Lazy<A> {
  if (!s->has_value()) platform::fatal("Control.Comonad: knot position not tied");
  return **s;
};
// The knot cell of the position that `sub` is focused at: body(fmap(slotValue, sub)), forced
// once, shared by every reference.
template <class A, class Sub, class Body>
void tie(const Sub& sub, Body body) {
  Slot<A> mine = extract(sub);
  *mine = platform::Lazy<A>::defer([sub, body = std::move(body)] { return platform::invoke(body, platform::fmap(slotValue<A>, sub)); });
}
}  // namespace detail

// cfix<A>(f, shape): the structure x of shape's shape with x = extend f x; its positions are
// Lazy<A> cells computed when first read, each reading the others through x. A position that
// demands itself raises the loop error. (C++ structures have their shape when built, so the
// shape is given.)
template <class A, class F, class X>
  requires detail::OfComonad<X>
auto cfix(F f, const X& shape) {
  auto slots = platform::fmap([](const auto&) { return std::make_shared<std::optional<platform::Lazy<A>>>(); }, shape);
  using S = decltype(slots);
  extend([f](const S& sub) {
    detail::tie<A>(sub, f);
    return platform::Unit{};
  }, slots);
  return platform::fmap(detail::slotValue<A>, slots);
}

namespace detail {
// The knot of kfix as its structure of slots: each position's function paired with its slot,
// then, through extend, each slot tied to its function of the slots focused there.
template <class A, class X>
auto kfixSlots(const X& w) {
  auto cells = platform::fmap([](const auto& fn) { return std::pair{fn, std::make_shared<std::optional<platform::Lazy<A>>>()}; }, w);
  using Cells = decltype(cells);
  constexpr auto slotOf = [](const auto& cell) { return cell.second; };
  extend([slotOf](const Cells& sub) {
    auto fn = extract(sub).first;
    detail::tie<A>(platform::fmap(slotOf, sub), std::move(fn));
    return platform::Unit{};
  }, cells);
  return platform::fmap(slotOf, cells);
}
}  // namespace detail

// kfix<A>(w): the structure u with u = w <@> duplicate u, its positions Lazy<A> cells computed
// when first read; the functions of w take the W of Lazy<A> focused at their position, each
// position's function reading the knot focused at that same position. A position that demands
// itself raises the loop error.
template <class A, class X>
  requires detail::OfComonadApply<X>
auto kfix(const X& w) {
  return platform::fmap(detail::slotValue<A>, detail::kfixSlots<A>(w));
}

// ---- Cokleisli ------------------------------------------------------------------------------
template <class W>
struct CokleisliBrand;
template <class W, class A>
struct CokleisliRBrand;

// Cokleisli<W, A, B>: a function from W a to b as an arrow; `runCokleisli` is that function.
template <class W, class A, class B>
struct Cokleisli {
  std::function<B(Apply<W, A>)> runCokleisli;
  using Brand1 = CokleisliRBrand<W, A>;
  using Brand2 = CokleisliBrand<W>;
  using ArrowIn = A;
  using ArrowOut = B;
  using value_type = B;
  B operator()(const Apply<W, A>& w) const { return runCokleisli(w); }
};
template <class W>
struct CokleisliBrand {
  template <class A, class B>
  using apply = Cokleisli<W, A, B>;
};
// Cokleisli w a over its result.
template <class W, class A>
struct CokleisliRBrand {
  template <class B>
  using apply = Cokleisli<W, A, B>;
};

}  // namespace control::comonad

namespace platform {
template <class W, class A>
struct FunctorInstance<control::comonad::CokleisliRBrand<W, A>> {
  template <class Fn, class B>
  static auto fmap(Fn h, const control::comonad::Cokleisli<W, A, B>& k) {
    using C = detail::ResultOf<Fn, B>;
    return control::comonad::Cokleisli<W, A, C>{platform::chain::then<C>(k.runCokleisli, std::move(h))};
  }
};
template <class W, class A>
struct ApplicativeInstance<control::comonad::CokleisliRBrand<W, A>> {
  template <class X>
  static control::comonad::Cokleisli<W, A, std::decay_t<X>> pure(X&& x) {
    return {[x = std::forward<X>(x)](const Apply<W, A>&) { return x; }};
  }
  template <class G, class B>
  static auto ap(const control::comonad::Cokleisli<W, A, G>& k1, const control::comonad::Cokleisli<W, A, B>& k2) {
    using C = std::decay_t<std::invoke_result_t<const G&, const B&>>;
    return control::comonad::Cokleisli<W, A, C>{chain::both<C>(k1.runCokleisli, k2.runCokleisli, [](G g, B b) { return platform::invoke(g, std::move(b)); })};
  }
  template <class Fn, class B, class C>
  static auto liftA2(Fn h, const control::comonad::Cokleisli<W, A, B>& k1, const control::comonad::Cokleisli<W, A, C>& k2) {
    using D = std::decay_t<std::invoke_result_t<Fn&, const B&, const C&>>;
    return control::comonad::Cokleisli<W, A, D>{
        chain::both<D>(k1.runCokleisli, k2.runCokleisli, [h = std::move(h)](B b, C c) { return platform::invoke(h, std::move(b), std::move(c)); })};
  }
  template <class B, class C>
  static control::comonad::Cokleisli<W, A, C> apRight(const control::comonad::Cokleisli<W, A, B>&, const control::comonad::Cokleisli<W, A, C>& k2) {
    return k2;
  }
  template <class B, class C>
  static control::comonad::Cokleisli<W, A, B> apLeft(const control::comonad::Cokleisli<W, A, B>& k1, const control::comonad::Cokleisli<W, A, C>&) {
    return k1;
  }
};
// k >>= h gives h (k w) w.
template <class W, class A>
struct MonadInstance<control::comonad::CokleisliRBrand<W, A>> {
  template <class B, class K>
  static auto bind(const control::comonad::Cokleisli<W, A, B>& k, K h) {
    using R = std::decay_t<std::invoke_result_t<K&, const B&>>;
    using C = typename R::ArrowOut;
    // The Cokleisli that h gives runs in the chain's loop, so continuations that give binds, to
    // any depth, run in constant stack.
    return control::comonad::Cokleisli<W, A, C>{
        chain::bindArgument<C>(k.runCokleisli, [h = std::move(h)](B b) { return platform::invoke(h, std::move(b)).runCokleisli; })};
  }
};

// The arrow instances, given the comonad of W: id is extract, f . g runs g at every position.
template <class W>
  requires control::comonad::Comonad<W>
struct CategoryInstance<control::comonad::CokleisliBrand<W>> {
  template <class A>
  static control::comonad::Cokleisli<W, A, A> id() {
    return {[](const Apply<W, A>& w) { return control::comonad::extract(w); }};
  }
  template <class B, class C, class A>
  static control::comonad::Cokleisli<W, A, C> compose(const control::comonad::Cokleisli<W, B, C>& f, const control::comonad::Cokleisli<W, A, B>& g) {
    // A chain: g extended over the structure, then f's steps, shared.
    return {platform::chain::before<Apply<W, A>>([g = platform::chain::flat(g.runCokleisli)](const Apply<W, A>& w) { return control::comonad::extend(g, w); }, f.runCokleisli)};
  }
};
template <class W>
  requires control::comonad::Comonad<W>
struct ArrowInstance<control::comonad::CokleisliBrand<W>> {
  template <class A, class H>
  static auto arr(H h) {
    using B = std::decay_t<std::invoke_result_t<H&, const A&>>;
    return control::comonad::Cokleisli<W, A, B>{[h = std::move(h)](const Apply<W, A>& w) { return platform::invoke(h, control::comonad::extract(w)); }};
  }
  // f *** g: f on the first components, g on the second, each over the whole structure.
  template <class A, class B, class C, class D>
  static control::comonad::Cokleisli<W, std::pair<A, C>, std::pair<B, D>> parallel(const control::comonad::Cokleisli<W, A, B>& f,
                                                                                     const control::comonad::Cokleisli<W, C, D>& g) {
    return {[f, g](const Apply<W, std::pair<A, C>>& w) {
      B b = f.runCokleisli(platform::fmap([](const std::pair<A, C>& p) { return p.first; }, w));
      return std::pair<B, D>{std::move(b), g.runCokleisli(platform::fmap([](const std::pair<A, C>& p) { return p.second; }, w))};
    }};
  }
  template <class D, class A, class B>
  static auto first(const control::comonad::Cokleisli<W, A, B>& f) {
    return parallel(f, CategoryInstance<control::comonad::CokleisliBrand<W>>::template id<D>());
  }
  template <class D, class A, class B>
  static auto second(const control::comonad::Cokleisli<W, A, B>& f) {
    return parallel(CategoryInstance<control::comonad::CokleisliBrand<W>>::template id<D>(), f);
  }
};
template <class W>
  requires control::comonad::Comonad<W>
struct ArrowApplyInstance<control::comonad::CokleisliBrand<W>> {
  // The arrow at the focus, run on the second components.
  template <class B, class C>
  static control::comonad::Cokleisli<W, std::pair<control::comonad::Cokleisli<W, B, C>, B>, C> app() {
    using P = std::pair<control::comonad::Cokleisli<W, B, C>, B>;
    return {[](const Apply<W, P>& w) {
      return control::comonad::extract(w).first.runCokleisli(platform::fmap([](const P& p) { return p.second; }, w));
    }};
  }
};
// left f: on a focus Left b, f runs on the structure of w's shape holding b everywhere (built by
// extend) and its result is tagged Left; on a focus Right d the result is Right d and f is not
// called. Only the focus decides the branch. right f is id +++ f.
template <class W>
  requires control::comonad::Comonad<W>
struct ArrowChoiceInstance<control::comonad::CokleisliBrand<W>> {
  template <class B, class C, class A>
  static C runOn(const control::comonad::Cokleisli<W, B, C>& f, const B& b, const Apply<W, A>& w) {
    return f.runCokleisli(control::comonad::extend([b](const Apply<W, A>&) { return b; }, w));
  }
  template <class A, class B, class C, class D>
  static control::comonad::Cokleisli<W, Either<A, C>, Either<B, D>> choice(const control::comonad::Cokleisli<W, A, B>& f,
                                                                             const control::comonad::Cokleisli<W, C, D>& g) {
    using In = Either<A, C>;
    using Out = Either<B, D>;
    return {[f, g](const Apply<W, In>& w) {
      In focus = control::comonad::extract(w);
      if (focus.isLeft()) return Out::left(runOn(f, focus.fromLeft(), w));
      return Out::right(runOn(g, focus.fromRight(), w));
    }};
  }
  template <class D, class A, class B>
  static auto left(const control::comonad::Cokleisli<W, A, B>& f) {
    using In = Either<A, D>;
    using Out = Either<B, D>;
    return control::comonad::Cokleisli<W, In, Out>{[f](const Apply<W, In>& w) {
      In focus = control::comonad::extract(w);
      if (focus.isLeft()) return Out::left(runOn(f, focus.fromLeft(), w));
      return Out::right(focus.fromRight());
    }};
  }
  template <class D, class A, class B>
  static auto right(const control::comonad::Cokleisli<W, A, B>& f) {
    return choice(CategoryInstance<control::comonad::CokleisliBrand<W>>::template id<D>(), f);
  }
  template <class A, class C, class B>
  static control::comonad::Cokleisli<W, Either<A, C>, B> fanin(const control::comonad::Cokleisli<W, A, B>& f,
                                                                const control::comonad::Cokleisli<W, C, B>& g) {
    auto both = choice(f, g);
    return {[both](const Apply<W, Either<A, C>>& w) {
      Either<B, B> r = both.runCokleisli(w);
      return r.isLeft() ? r.fromLeft() : r.fromRight();
    }};
  }
};
// loop f: the input paired, through <@>, with the second components of the loop's own results
// at every position, the knot tied with kfix; a feedback value that demands itself raises the
// loop error. Feedback values are read while the loop runs: once the result at the focus is
// computed the knot is cut, and a feedback of another position read later raises
// "Control.Comonad: knot position not tied".
template <class W>
  requires control::comonad::ComonadApply<W>
struct ArrowLoopInstance<control::comonad::CokleisliBrand<W>> {
  template <class B, class C, class D>
  static control::comonad::Cokleisli<W, B, C> loop(const control::comonad::Cokleisli<W, std::pair<B, Lazy<D>>, std::pair<C, Lazy<D>>>& f) {
    using R = std::pair<C, Lazy<D>>;
    return {[f](const Apply<W, B>& w) {
      auto step = control::comonad::extend([f](const Apply<W, B>& v) {
        return control::comonad::detail::share([f, v](const Apply<W, Lazy<R>>& results) {
          auto fed = platform::fmap([](const Lazy<R>& r) { return Lazy<D>::defer([r] { return r->second.force(); }); }, results);
          auto paired = control::comonad::apW(
              platform::fmap([](const B& b) { return control::comonad::detail::share([b](const Lazy<D>& d) { return std::pair<B, Lazy<D>>{b, d}; }); }, v), fed);
          return f.runCokleisli(paired);
        });
      }, w);
      // The knot is cut once the focus is read, or its reading failed, so that the cells of
      // positions never read do not keep one another alive.
      auto slots = control::comonad::detail::kfixSlots<R>(step);
      struct Cut {
        const decltype(slots)& knot;
        ~Cut() {
          platform::fmap([](const control::comonad::detail::Slot<R>& s) {
            s->reset();
            return platform::Unit{};
          }, knot);
        }
      } cut{slots};
      return C(control::comonad::detail::slotValue<R>(control::comonad::extract(slots))->first);
    }};
  }
};
}  // namespace platform
