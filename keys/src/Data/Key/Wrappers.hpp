/*
 * Implements keyed map, zip, lookup, adjust, fold and traverse for containers that hold at most
 * one element, and for functions. The static methods are written once per shape in a plain
 * instance struct; the class specializations inherit it with empty bodies, so one method can serve
 * several classes. KeyOfInstance ties a brand to the key type those methods accept. No state is
 * kept: containers come in by const reference and results are new values. One-element, optional
 * and pair shapes call h at once, no-element shapes use h just for its result type, and functions
 * store h until the result is applied.
 */
#pragma once
// Keyed instances of the small fixed-shape containers: Identity, std::optional, Proxy,
// Tagged and Const (keyed by the unit type, or by the empty type where there is no element),
// pairs (keyed by their first component) and functions (keyed by their argument).
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Key/Class.hpp"
#include "Data/Key/Failures.hpp"
#include "Data/Key/Sequences.hpp"
#include "Data/Tagged.hpp"
#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Functors.hpp"

namespace data::key {

using platform::Unit;
using platform::Void;

// The key type named here has to match the key parameter of the instance methods below:
// OneElement's lookup takes Unit, NoElement's takes Void. Changing one side means changing the
// other.
template <> struct KeyOfInstance<platform::IdentityBrand> { using type = Unit; };
template <> struct KeyOfInstance<platform::OptionalBrand> { using type = Unit; };
template <> struct KeyOfInstance<platform::ProxyBrand> { using type = Void; };
template <class S> struct KeyOfInstance<tagged::TaggedBrand<S>> { using type = Unit; };
template <class X> struct KeyOfInstance<platform::ConstBrand<X>> { using type = Void; };
// The key type is the pair's own X, so it varies with the brand, as it does for functions, instead
// of being fixed per container.
template <class X> struct KeyOfInstance<platform::PairFirstBrand<X>> { using type = X; };
template <class E> struct KeyOfInstance<platform::FunctionBrand<E>> { using type = E; };

namespace detail {
// The one-element wrappers (Identity, Tagged): `W` rebuilds the wrapper around a value.
template <template <class> class W, class Get>
struct OneElement {
  // Get is stateless and created per call; the reference it returns points into x, not into the
  // temporary Get, so it stays valid as long as x does. Reading through it avoids copying the
  // element.
  template <class A> static const auto& get(const W<A>& x) { return Get{}(x); }
  // The result type follows what h returns, so the wrapper may change its element type: wrapping 4
  // with h(unit, a) = a / 8.0 gives a wrapper around 0.5.
  template <class H, class A> static auto mapWithKey(H&& h, const W<A>& x) { return W<Res<H, Unit, A>>{platform::invoke(h, Unit{}, get(x))}; }
  template <class H, class A, class B> static auto zipWith(H&& h, const W<A>& x, const W<B>& y) {
    return W<Res<H, A, B>>{platform::invoke(h, get(x), get(y))};
  }
  template <class H, class A, class B> static auto zipWithKey(H&& h, const W<A>& x, const W<B>& y) {
    return W<Res<H, Unit, A, B>>{platform::invoke(h, Unit{}, get(x), get(y))};
  }
  // The unit type has a single value, so the key carries no information and is left unnamed. The
  // result is engaged for every input, which is why index can return the element without a failure
  // path.
  template <class A> static std::optional<A> lookup(const Unit&, const W<A>& x) { return get(x); }
  template <class A> static A index(const W<A>& x, const Unit&) { return get(x); }
  // h receives the value without the key, unlike mapWithKey. Its result is converted back to A
  // because adjusting must keep the container's type: with A = int, an h returning 2.5 stores 2.
  template <class H, class A> static W<A> adjust(H&& h, const Unit&, const W<A>& x) { return W<A>{A(platform::invoke(h, get(x)))}; }
  // The old wrapper takes part just to fix the types; its content is dropped and v is copied in.
  template <class A> static W<A> replace(const Unit&, const A& v, const W<A>&) { return W<A>{v}; }
  template <class A> static auto toKeyedList(const W<A>& x) { return std::vector<std::pair<Unit, A>>{{Unit{}, get(x)}}; }
  // With exactly one element there is nothing to combine, so the result of h is the whole fold.
  // Neither an empty value nor an append is needed, and foldMapWithKey1 can therefore do the same.
  template <class H, class A> static auto foldMapWithKey(H&& h, const W<A>& x) { return platform::invoke(h, Unit{}, get(x)); }
  // The right fold hands h the key, the element and then the accumulator; the left fold below puts
  // the accumulator first. Both call h once and move z into it.
  template <class H, class Z, class A> static Z foldrWithKey(H&& h, Z z, const W<A>& x) { return platform::invoke(h, Unit{}, get(x), std::move(z)); }
  template <class H, class Z, class A> static Z foldlWithKey(H&& h, Z z, const W<A>& x) { return platform::invoke(h, std::move(z), Unit{}, get(x)); }
  template <class H, class A> static auto foldMapWithKey1(H&& h, const W<A>& x) { return platform::invoke(h, Unit{}, get(x)); }
  template <class H, class A> static auto traverseWithKey(H&& h, const W<A>& x) {
    using B = platform::ElementType<Res<H, Unit, A>>;
    // h returns B inside some functor, and fmap rebuilds the wrapper inside that functor. Since
    // pure is not used, the functor needs no way to lift a plain value, which lets
    // traverseWithKey1 simply delegate here.
    return platform::fmap([](B b) { return W<B>{std::move(b)}; }, platform::invoke(h, Unit{}, get(x)));
  }
  template <class H, class A> static auto traverseWithKey1(H&& h, const W<A>& x) { return traverseWithKey(h, x); }
};
struct GetIdentity {
  template <class A> const A& operator()(const platform::Identity<A>& x) const { return x.runIdentity; }
};
// Fixes S so that the two-parameter Tagged fits the one-parameter template slot W of OneElement.
template <class S> struct TaggedOf { template <class A> using type = tagged::Tagged<S, A>; };
struct GetTagged {
  template <class S, class A> const A& operator()(const tagged::Tagged<S, A>& x) const { return x.unTagged; }
};
}  // namespace detail

// ---- Identity and Tagged --------------------------------------------------------------------
struct IdentityInstance : detail::OneElement<platform::Identity, detail::GetIdentity> {};
// The same method set stands behind every Identity class, so a change in OneElement reaches all of
// these specializations, and the Tagged ones too.
template <> struct KeyedInstance<platform::IdentityBrand> : IdentityInstance {};
template <> struct ZipInstance<platform::IdentityBrand> : IdentityInstance {};
template <> struct ZipWithKeyInstance<platform::IdentityBrand> : IdentityInstance {};
template <> struct LookupInstance<platform::IdentityBrand> : IdentityInstance {};
template <> struct IndexableInstance<platform::IdentityBrand> : IdentityInstance {};
template <> struct AdjustableInstance<platform::IdentityBrand> : IdentityInstance {};
template <> struct FoldableWithKeyInstance<platform::IdentityBrand> : IdentityInstance {};
template <> struct FoldableWithKey1Instance<platform::IdentityBrand> : IdentityInstance {};
template <> struct TraversableWithKeyInstance<platform::IdentityBrand> : IdentityInstance {};
template <> struct TraversableWithKey1Instance<platform::IdentityBrand> : IdentityInstance {};

// The word template is required before type because TaggedOf<S> depends on S; without it the
// member would not be parsed as a template.
template <class S> struct TaggedInstance : detail::OneElement<detail::TaggedOf<S>::template type, detail::GetTagged> {};
template <class S> struct KeyedInstance<tagged::TaggedBrand<S>> : TaggedInstance<S> {};
template <class S> struct ZipInstance<tagged::TaggedBrand<S>> : TaggedInstance<S> {};
template <class S> struct ZipWithKeyInstance<tagged::TaggedBrand<S>> : TaggedInstance<S> {};
template <class S> struct LookupInstance<tagged::TaggedBrand<S>> : TaggedInstance<S> {};
template <class S> struct IndexableInstance<tagged::TaggedBrand<S>> : TaggedInstance<S> {};
template <class S> struct AdjustableInstance<tagged::TaggedBrand<S>> : TaggedInstance<S> {};
template <class S> struct FoldableWithKeyInstance<tagged::TaggedBrand<S>> : TaggedInstance<S> {};
template <class S> struct FoldableWithKey1Instance<tagged::TaggedBrand<S>> : TaggedInstance<S> {};
template <class S> struct TraversableWithKeyInstance<tagged::TaggedBrand<S>> : TaggedInstance<S> {};
template <class S> struct TraversableWithKey1Instance<tagged::TaggedBrand<S>> : TaggedInstance<S> {};

// ---- Optional values ------------------------------------------------------------------------
struct OptionalInstance {
  template <class A> using O = std::optional<A>;
  template <class H, class A> static auto mapWithKey(H&& h, const O<A>& x) {
    using B = detail::Res<H, Unit, A>;
    // Both branches are spelled as O<B> so the conditional has one type. h is not called for an
    // empty optional, and the result is then empty as well.
    return x ? O<B>(platform::invoke(h, Unit{}, *x)) : O<B>();
  }
  // Both operands must be present: "zipWith: Nothing" otherwise, the first examined first.
  template <class A, class B> static void bothPresent(const O<A>& x, const O<B>& y) {
    // Two empty operands are an error too, not an empty result. The zips dereference both operands
    // right after this check, so they depend on the error call not returning.
    if (!x || !y) detail::zipNothingError();
  }
  template <class H, class A, class B> static auto zipWith(H&& h, const O<A>& x, const O<B>& y) {
    bothPresent(x, y);
    return O<detail::Res<H, A, B>>(platform::invoke(h, *x, *y));
  }
  template <class H, class A, class B> static auto zipWithKey(H&& h, const O<A>& x, const O<B>& y) {
    bothPresent(x, y);
    return O<detail::Res<H, Unit, A, B>>(platform::invoke(h, Unit{}, *x, *y));
  }
  // The container already has the shape of a lookup result, so it is returned as it is: empty
  // stays empty.
  template <class A> static O<A> lookup(const Unit&, const O<A>& x) { return x; }
  template <class A> static A index(const O<A>& x, const Unit&) {
    // Has to come before the dereference, which is undefined for an empty optional. Use lookup
    // where absence is an expected outcome.
    if (!x) detail::fromJustError();
    return *x;
  }
  template <class A> static auto toKeyedList(const O<A>& x) {
    std::vector<std::pair<Unit, A>> out;
    if (x) out.emplace_back(Unit{}, *x);
    return out;
  }
  template <class H, class A> static auto foldMapWithKey(H&& h, const O<A>& x) {
    using M = detail::Res<H, Unit, A>;
    // An empty optional folds to mempty, so M must have an empty value here, which the one-element
    // fold does not ask for. That is also why this struct offers no foldMapWithKey1.
    return x ? M(platform::invoke(h, Unit{}, *x)) : platform::mempty<M>();
  }
  // z is moved from only in the branch that calls h, so it is still intact when x is empty. In
  // that case the conditional copies z into the result, so Z must be copyable.
  template <class H, class Z, class A> static Z foldrWithKey(H&& h, Z z, const O<A>& x) { return x ? Z(platform::invoke(h, Unit{}, *x, std::move(z))) : z; }
  template <class H, class Z, class A> static Z foldlWithKey(H&& h, Z z, const O<A>& x) { return x ? Z(platform::invoke(h, std::move(z), Unit{}, *x)) : z; }
  template <class H, class A> static auto traverseWithKey(H&& h, const O<A>& x) {
    using GB = detail::Res<H, Unit, A>;
    using B = platform::ElementType<GB>;
    using R = Apply<Brand1<GB>, O<B>>;
    // Nothing to traverse: h is not run, and the empty optional is lifted with pure. R is named
    // explicitly because both returns must deduce the same type. For an h returning optional<int>,
    // an empty x gives an engaged outer optional holding an empty one, while a failing h gives an
    // empty outer one.
    if (!x) return R(platform::pure<Brand1<GB>>(O<B>()));
    return R(platform::fmap([](B b) { return O<B>(std::move(b)); }, platform::invoke(h, Unit{}, *x)));
  }
};
template <> struct KeyedInstance<platform::OptionalBrand> : OptionalInstance {};
template <> struct ZipInstance<platform::OptionalBrand> : OptionalInstance {};
template <> struct ZipWithKeyInstance<platform::OptionalBrand> : OptionalInstance {};
template <> struct LookupInstance<platform::OptionalBrand> : OptionalInstance {};
template <> struct IndexableInstance<platform::OptionalBrand> : OptionalInstance {};
template <> struct FoldableWithKeyInstance<platform::OptionalBrand> : OptionalInstance {};
template <> struct TraversableWithKeyInstance<platform::OptionalBrand> : OptionalInstance {};

// ---- Proxy and Const: no element, keyed by the empty type -----------------------------------
namespace detail {
template <template <class> class W>
struct NoElement {
  template <class H, class A> static auto mapWithKey(H&&, const W<A>& x) {
    return W<std::decay_t<std::invoke_result_t<H&, const Void&, const A&>>>{x};
  }
  template <class A> static std::optional<A> lookup(const Void&, const W<A>&) { return std::nullopt; }
  // A Void key has no values, so there is no real call to answer; absurd supplies the return type
  // A from the impossible key.
  template <class A> static A index(const W<A>&, const Void& k) { return platform::absurd<A>(k); }
  template <class H, class A> static W<A> adjust(H&&, const Void&, const W<A>& x) { return x; }
  template <class A> static std::vector<std::pair<Void, A>> toKeyedList(const W<A>&) { return {}; }
  // There is no element to feed to h, so the result is the empty value of h's return type. The two
  // folds below likewise hand back z untouched.
  template <class H, class A> static auto foldMapWithKey(H&&, const W<A>&) { return platform::mempty<Res<H, Void, A>>(); }
  template <class H, class Z, class A> static Z foldrWithKey(H&&, Z z, const W<A>&) { return z; }
  template <class H, class Z, class A> static Z foldlWithKey(H&&, Z z, const W<A>&) { return z; }
  template <class H, class A> static auto traverseWithKey(H&&, const W<A>& x) {
    using GB = Res<H, Void, A>;
    using B = platform::ElementType<GB>;
    // The effect type is taken from h's signature, but no effect of h takes place: pure wraps the
    // container without running anything.
    return platform::pure<Brand1<GB>>(W<B>{x});
  }
};
}  // namespace detail

// The mapWithKey, adjust and traverseWithKey declared here hide the inherited ones and build a
// fresh Proxy instead of converting the argument, which has no content to carry over. Lookup,
// index and the folds come from NoElement.
struct ProxyInstance : detail::NoElement<platform::Proxy> {
  template <class H, class A> static auto mapWithKey(H&&, const platform::Proxy<A>&) {
    return platform::Proxy<std::decay_t<std::invoke_result_t<H&, const Void&, const A&>>>{};
  }
  // Zipping two proxies cannot fail, in contrast to optionals: just the result type of h matters,
  // and h is not called.
  template <class H, class A, class B> static auto zipWith(H&&, const platform::Proxy<A>&, const platform::Proxy<B>&) {
    return platform::Proxy<std::decay_t<std::invoke_result_t<H&, const A&, const B&>>>{};
  }
  template <class H, class A, class B> static auto zipWithKey(H&&, const platform::Proxy<A>&, const platform::Proxy<B>&) {
    return platform::Proxy<std::decay_t<std::invoke_result_t<H&, const Void&, const A&, const B&>>>{};
  }
  template <class A> static platform::Proxy<A> adjust(const auto&, const Void&, const platform::Proxy<A>&) { return {}; }
  template <class H, class A> static auto traverseWithKey(H&&, const platform::Proxy<A>&) {
    using GB = std::decay_t<std::invoke_result_t<H&, const Void&, const A&>>;
    return platform::pure<Brand1<GB>>(platform::Proxy<platform::ElementType<GB>>{});
  }
};
template <> struct KeyedInstance<platform::ProxyBrand> : ProxyInstance {};
template <> struct ZipInstance<platform::ProxyBrand> : ProxyInstance {};
template <> struct ZipWithKeyInstance<platform::ProxyBrand> : ProxyInstance {};
template <> struct LookupInstance<platform::ProxyBrand> : ProxyInstance {};
template <> struct IndexableInstance<platform::ProxyBrand> : ProxyInstance {};
template <> struct AdjustableInstance<platform::ProxyBrand> : ProxyInstance {};
template <> struct FoldableWithKeyInstance<platform::ProxyBrand> : ProxyInstance {};
template <> struct TraversableWithKeyInstance<platform::ProxyBrand> : ProxyInstance {};

template <class X>
struct ConstInstance {
  template <class A> using C = platform::Const<X, A>;
  template <class H, class A> static auto mapWithKey(H&&, const C<A>& x) {
    // Const<X, A> and Const<X, B> are different types even though the stored X is the same, so the
    // payload is copied into a new object. Adjust and replace keep A and can return x directly.
    return C<std::decay_t<std::invoke_result_t<H&, const Void&, const A&>>>{x.getConst};
  }
  template <class A> static std::optional<A> lookup(const Void&, const C<A>&) { return std::nullopt; }
  template <class A> static A index(const C<A>&, const Void& k) { return platform::absurd<A>(k); }
  template <class H, class A> static C<A> adjust(H&&, const Void&, const C<A>& x) { return x; }
  template <class A> static C<A> replace(const Void&, const A&, const C<A>& x) { return x; }
  template <class A> static std::vector<std::pair<Void, A>> toKeyedList(const C<A>&) { return {}; }
  template <class H, class A> static auto foldMapWithKey(H&&, const C<A>&) { return platform::mempty<detail::Res<H, Void, A>>(); }
  template <class H, class Z, class A> static Z foldrWithKey(H&&, Z z, const C<A>&) { return z; }
  template <class H, class Z, class A> static Z foldlWithKey(H&&, Z z, const C<A>&) { return z; }
  template <class H, class A> static auto traverseWithKey(H&&, const C<A>& x) {
    using GB = std::decay_t<std::invoke_result_t<H&, const Void&, const A&>>;
    // The payload must survive the traversal, so it is placed inside pure; h contributes its type
    // alone.
    return platform::pure<Brand1<GB>>(C<platform::ElementType<GB>>{x.getConst});
  }
};
template <class X> struct KeyedInstance<platform::ConstBrand<X>> : ConstInstance<X> {};
template <class X> struct LookupInstance<platform::ConstBrand<X>> : ConstInstance<X> {};
template <class X> struct IndexableInstance<platform::ConstBrand<X>> : ConstInstance<X> {};
template <class X> struct AdjustableInstance<platform::ConstBrand<X>> : ConstInstance<X> {};
template <class X> struct FoldableWithKeyInstance<platform::ConstBrand<X>> : ConstInstance<X> {};
template <class X> struct TraversableWithKeyInstance<platform::ConstBrand<X>> : ConstInstance<X> {};

// ---- Pairs: the second component, keyed by the first ----------------------------------------
template <class X>
struct PairInstance {
  template <class A> using Pr = std::pair<X, A>;
  template <class H, class A> static auto mapWithKey(H&& h, const Pr<A>& p) {
    // h sees the key but cannot change it, since the first component is copied across as it was.
    // With the pair (2, 10) and h(k, a) = k + a the result is (2, 12), and foldMapWithKey would
    // give 12.
    return std::pair<X, detail::Res<H, X, A>>{p.first, platform::invoke(h, p.first, p.second)};
  }
  // The pair already has the form of a keyed entry, so the list is the pair itself, once.
  template <class A> static auto toKeyedList(const Pr<A>& p) { return std::vector<std::pair<X, A>>{p}; }
  template <class H, class A> static auto foldMapWithKey(H&& h, const Pr<A>& p) { return platform::invoke(h, p.first, p.second); }
  template <class H, class Z, class A> static Z foldrWithKey(H&& h, Z z, const Pr<A>& p) { return platform::invoke(h, p.first, p.second, std::move(z)); }
  template <class H, class Z, class A> static Z foldlWithKey(H&& h, Z z, const Pr<A>& p) { return platform::invoke(h, std::move(z), p.first, p.second); }
  template <class H, class A> static auto foldMapWithKey1(H&& h, const Pr<A>& p) { return platform::invoke(h, p.first, p.second); }
  template <class H, class A> static auto traverseWithKey(H&& h, const Pr<A>& p) {
    using B = platform::ElementType<detail::Res<H, X, A>>;
    // The key is captured by value because the functor may run the lambda after p is gone. It is
    // copied, not moved, into the result, so a functor holding several values of B pairs every one
    // with the same key.
    return platform::fmap([k = p.first](B b) { return std::pair<X, B>{k, std::move(b)}; }, platform::invoke(h, p.first, p.second));
  }
  template <class H, class A> static auto traverseWithKey1(H&& h, const Pr<A>& p) { return traverseWithKey(h, p); }
};
template <class X> struct KeyedInstance<platform::PairFirstBrand<X>> : PairInstance<X> {};
template <class X> struct FoldableWithKeyInstance<platform::PairFirstBrand<X>> : PairInstance<X> {};
template <class X> struct FoldableWithKey1Instance<platform::PairFirstBrand<X>> : PairInstance<X> {};
template <class X> struct TraversableWithKeyInstance<platform::PairFirstBrand<X>> : PairInstance<X> {};
template <class X> struct TraversableWithKey1Instance<platform::PairFirstBrand<X>> : PairInstance<X> {};

// ---- Functions: one element per argument, keyed by it ---------------------------------------
template <class E>
struct FunctionInstance {
  template <class A> using Fn = std::function<A(E)>;
  // Chains (Platform/Functor/Chain.hpp) that fork on the argument: a layer shares the
  // functions beneath, so a million of them build, run and drop in a loop.
  template <class H, class A> static auto mapWithKey(H&& h, const Fn<A>& g) {
    using R = detail::Res<H, E, A>;
    // The chain passes the result of g first and the argument second, while h expects the key
    // first, hence the swap. With g(x) = x + 1 and h(k, a) = k * a, applying the result to 3 gives
    // 3 * 4 = 12. h is stored in the lambda, so it outlives this call, and it must be callable as
    // const because the lambda is not mutable.
    return platform::chain::withArgument<R>(g, [h = std::forward<H>(h)](A a, E x) { return R(platform::invoke(h, x, std::move(a))); });
  }
  template <class H, class A, class B> static auto zipWith(H&& h, const Fn<A>& g1, const Fn<B>& g2) {
    using R = detail::Res<H, A, B>;
    // Both functions get the same argument and h sees just their results, not the argument itself.
    return platform::chain::both<R>(g1, g2, [h = std::forward<H>(h)](A a, B b) { return R(platform::invoke(h, std::move(a), std::move(b))); });
  }
  template <class H, class A, class B> static auto zipWithKey(H&& h, const Fn<A>& g1, const Fn<B>& g2) {
    using R = detail::Res<H, E, A, B>;
    // Built in two layers: this one runs both functions and pairs their results, and the next
    // brings the argument back in as the key. With g1(x) = x + 1, g2(x) = x * 2 and h adding its
    // three inputs, applying to 3 yields the pair (4, 6) and then 3 + 4 + 6 = 13.
    auto both = platform::chain::both<std::pair<A, B>>(g1, g2, [](A a, B b) { return std::pair<A, B>{std::move(a), std::move(b)}; });
    return platform::chain::withArgument<R>(std::move(both), [h = std::forward<H>(h)](std::pair<A, B> ab, E x) {
      return R(platform::invoke(h, x, std::move(ab.first), std::move(ab.second)));
    });
  }
  // A function has an element at every argument, so the optional is engaged whenever g returns.
  // Nothing is cached here: each lookup or index calls g again, and an empty std::function throws
  // std::bad_function_call.
  template <class A> static std::optional<A> lookup(const E& x, const Fn<A>& g) { return g(x); }
  template <class A> static A index(const Fn<A>& g, const E& x) { return g(x); }
};
template <class E> struct KeyedInstance<platform::FunctionBrand<E>> : FunctionInstance<E> {};
template <class E> struct ZipInstance<platform::FunctionBrand<E>> : FunctionInstance<E> {};
template <class E> struct ZipWithKeyInstance<platform::FunctionBrand<E>> : FunctionInstance<E> {};
template <class E> struct LookupInstance<platform::FunctionBrand<E>> : FunctionInstance<E> {};
template <class E> struct IndexableInstance<platform::FunctionBrand<E>> : FunctionInstance<E> {};

}  // namespace data::key
