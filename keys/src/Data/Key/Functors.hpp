/*
 * Three structs of static templates hold the operations, and the instance specialisations after
 * each struct inherit from it, so one body serves several classes. A member template is
 * instantiated only where it is used, so F and G need to support just the classes named by the
 * specialisation in play. Most operations call the operation of the same name on the parts, giving
 * it a lambda that turns a part's key into the combined key before calling h. Parts that are
 * themselves combinators are reached the same way, through their own instances. The structs keep
 * no state, and the lambdas hold h by reference, so it must outlive the call.
 */
#pragma once
// Keyed instances of the functor combinators: the composition Compose<F, G> (keyed by the pair
// of outer and inner key), the product functor::Product<F, G> (keyed by Either: Left for the
// first field, Right for the second; every entry of the first field before the second's) and
// the sum functor::Sum<F, G> (keyed by Either: Left inside InL, Right inside InR). lookup of
// each answers absent when the part it reaches answers absent.
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/Key/Class.hpp"
#include "Data/Key/Failures.hpp"
#include "Data/Key/Sequences.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Compose.hpp"
#include "Platform/Functor/Product.hpp"
#include "Platform/Functor/Sum.hpp"

namespace data::key {

// Nested compositions nest their keys and do not flatten them: with key types int, char and bool,
// composing the first with the composition of the other two gives pair<int, pair<char, bool>>.
template <HasKey F, HasKey G> struct KeyOfInstance<platform::ComposeBrand<F, G>> { using type = std::pair<KeyOf<F>, KeyOf<G>>; };
// The tag keeps the fields apart even when both use the same key type: with int keys on both
// sides, Left 0 and Right 0 name different entries.
template <HasKey F, HasKey G> struct KeyOfInstance<platform::functor::ProductBrand<F, G>> {
  using type = platform::Either<KeyOf<F>, KeyOf<G>>;
};
// The key type is the product's, but a given value holds entries of one side only, so it can
// answer only to keys with that side's tag.
template <HasKey F, HasKey G> struct KeyOfInstance<platform::functor::SumBrand<F, G>> {
  using type = platform::Either<KeyOf<F>, KeyOf<G>>;
};

// ---- Composition ----------------------------------------------------------------------------
template <class F, class G>
struct ComposeInstance {
  using KF = KeyOf<F>;
  using KG = KeyOf<G>;
  using K = std::pair<KF, KG>;
  template <class A> using C = platform::Compose<F, G, A>;
  // Callers name B explicitly. The parameter type also makes sure that what the outer operation
  // returned is, or converts to, the nested type that Compose stores.
  template <class B> static C<B> wrap(Apply<F, Apply<G, B>> x) { return C<B>{std::move(x)}; }

  // The outer map supplies k1 with a whole inner structure, and the inner map supplies k2 with an
  // element. The element under outer key 1 and inner key 2 therefore reaches h as h({1, 2}, a).
  template <class H, class A> static auto mapWithKey(const H& h, const C<A>& x) {
    using B = detail::Res<H, K, A>;
    // The casts to B and Apply<G, B> fix the lambdas' return types, so the outer map produces
    // exactly the nesting that wrap<B> takes.
    return wrap<B>(data::key::mapWithKey([&h](const KF& k1, const Apply<G, A>& y) {
      return Apply<G, B>(data::key::mapWithKey([&h, &k1](const KG& k2, const A& a) { return B(platform::invoke(h, K{k1, k2}, a)); }, y));
    }, x.getCompose));
  }
  // The outer zip pairs inner structures and the inner zip pairs their elements. No key is
  // involved, so h goes to the inner zip unchanged. Positions without a partner are handled at
  // each level by that level's own zip.
  template <class H, class A, class B> static auto zipWith(const H& h, const C<A>& x, const C<B>& y) {
    using R = detail::Res<H, A, B>;
    return wrap<R>(data::key::zipWith([&h](const Apply<G, A>& u, const Apply<G, B>& v) { return Apply<G, R>(data::key::zipWith(h, u, v)); },
                                      x.getCompose, y.getCompose));
  }
  template <class H, class A, class B> static auto zipWithKey(const H& h, const C<A>& x, const C<B>& y) {
    using R = detail::Res<H, K, A, B>;
    // One k1 serves both u and v, because the outer zip has already matched them under that key;
    // the inner zip does the same for k2.
    return wrap<R>(data::key::zipWithKey([&h](const KF& k1, const Apply<G, A>& u, const Apply<G, B>& v) {
      return Apply<G, R>(data::key::zipWithKey([&h, &k1](const KG& k2, const A& a, const B& b) { return R(platform::invoke(h, K{k1, k2}, a, b)); }, u, v));
    }, x.getCompose, y.getCompose));
  }
  // Absent when the outer key is absent (g's lookup is then not consulted) or the inner one is.
  template <class A> static std::optional<A> lookup(const K& k, const C<A>& x) {
    auto inner = data::key::lookup(k.first, x.getCompose);
    // This return also guards the dereference below, since *inner on an empty optional is
    // undefined behaviour.
    if (!inner) return std::nullopt;
    return data::key::lookup(k.second, *inner);
  }
  // The outer index yields the inner structure, which is then indexed with the second half of the
  // key. There is no absent result here: a key missing at either level is left to that level's
  // index. The container comes first, the reverse of lookup.
  template <class A> static A index(const C<A>& x, const K& k) {
    return data::key::index(data::key::index(x.getCompose, k.first), k.second);
  }
  template <class H, class A> static auto foldMapWithKey(const H& h, const C<A>& x) {
    using M = detail::Res<H, K, A>;
    // Each inner structure is folded to one M, and the outer fold combines those, so entries stay
    // grouped by outer key. If both levels fold in ascending order over keys 1 and 2, h's results
    // combine as (1,1), (1,2), (2,1), (2,2).
    return data::key::foldMapWithKey([&h](const KF& k1, const Apply<G, A>& y) {
      return M(data::key::foldMapWithKey([&h, &k1](const KG& k2, const A& a) { return M(platform::invoke(h, K{k1, k2}, a)); }, y));
    }, x.getCompose);
  }
  template <class H, class A> static auto foldMapWithKey1(const H& h, const C<A>& x) {
    using M = detail::Res<H, K, A>;
    // No identity element is at hand for M, so both levels must be non-empty: an empty inner
    // structure would have no M to give to the outer fold.
    return data::key::foldMapWithKey1([&h](const KF& k1, const Apply<G, A>& y) {
      return M(data::key::foldMapWithKey1([&h, &k1](const KG& k2, const A& a) { return M(platform::invoke(h, K{k1, k2}, a)); }, y));
    }, x.getCompose);
  }
  template <class H, class A> static auto traverseWithKey(const H& h, const C<A>& x) {
    using B = platform::ElementType<detail::Res<H, K, A>>;
    // The traversal gives an effect holding the bare nesting, so the Compose has to be built
    // inside the effect with fmap; wrap cannot be applied to the effect itself.
    return platform::fmap([](auto fg) { return wrap<B>(std::move(fg)); },
                          data::key::traverseWithKey([&h](const KF& k1, const Apply<G, A>& y) {
                            // The inner traversal's effect, yielding an Apply<G, B>, is what the
                            // outer traversal sequences. The effects of one outer entry are thus
                            // combined together before they are joined with those of another.
                            return data::key::traverseWithKey([&h, &k1](const KG& k2, const A& a) { return platform::invoke(h, K{k1, k2}, a); }, y);
                          }, x.getCompose));
  }
  template <class H, class A> static auto traverseWithKey1(const H& h, const C<A>& x) {
    using B = platform::ElementType<detail::Res<H, K, A>>;
    // Same two-level scheme as traverseWithKey, through the variants for non-empty structures at
    // both levels.
    return platform::fmap([](auto fg) { return wrap<B>(std::move(fg)); },
                          data::key::traverseWithKey1([&h](const KF& k1, const Apply<G, A>& y) {
                            return data::key::traverseWithKey1([&h, &k1](const KG& k2, const A& a) { return platform::invoke(h, K{k1, k2}, a); }, y);
                          }, x.getCompose));
  }
};
// Each specialisation asks the same class of F and of G, because every operation of the
// composition runs that operation at both levels.
template <Keyed F, Keyed G> struct KeyedInstance<platform::ComposeBrand<F, G>> : ComposeInstance<F, G> {};
template <Zip F, Zip G> struct ZipInstance<platform::ComposeBrand<F, G>> : ComposeInstance<F, G> {};
template <ZipWithKey F, ZipWithKey G> struct ZipWithKeyInstance<platform::ComposeBrand<F, G>> : ComposeInstance<F, G> {};
template <Lookup F, Lookup G> struct LookupInstance<platform::ComposeBrand<F, G>> : ComposeInstance<F, G> {};
template <Indexable F, Indexable G> struct IndexableInstance<platform::ComposeBrand<F, G>> : ComposeInstance<F, G> {};
template <FoldableWithKey F, FoldableWithKey G> struct FoldableWithKeyInstance<platform::ComposeBrand<F, G>> : ComposeInstance<F, G> {};
template <FoldableWithKey1 F, FoldableWithKey1 G> struct FoldableWithKey1Instance<platform::ComposeBrand<F, G>> : ComposeInstance<F, G> {};
template <TraversableWithKey F, TraversableWithKey G> struct TraversableWithKeyInstance<platform::ComposeBrand<F, G>> : ComposeInstance<F, G> {};
template <TraversableWithKey1 F, TraversableWithKey1 G> struct TraversableWithKey1Instance<platform::ComposeBrand<F, G>> : ComposeInstance<F, G> {};

// ---- Product --------------------------------------------------------------------------------
template <class F, class G>
struct ProductInstance {
  using KF = KeyOf<F>;
  using KG = KeyOf<G>;
  using K = platform::Either<KF, KG>;
  template <class A> using P = platform::functor::Product<F, G, A>;
  // Built by name and not by conversion, because KF and KG may be the same type and the value
  // alone would not tell the side. Being static, left and right can be called in the lambdas
  // without a capture.
  static K left(const KF& k) { return K::left(k); }
  static K right(const KG& k) { return K::right(k); }

  template <class H, class A> static auto mapWithKey(const H& h, const P<A>& x) {
    using B = detail::Res<H, K, A>;
    // Initialisers in braces are evaluated left to right, so h runs over the first field before
    // the second. This is visible when h has side effects.
    return P<B>{Apply<F, B>(data::key::mapWithKey([&h](const KF& k, const A& a) { return B(platform::invoke(h, left(k), a)); }, x.first)),
                Apply<G, B>(data::key::mapWithKey([&h](const KG& k, const A& a) { return B(platform::invoke(h, right(k), a)); }, x.second))};
  }
  template <class H, class A, class B> static auto zipWith(const H& h, const P<A>& x, const P<B>& y) {
    using R = detail::Res<H, A, B>;
    // The fields are zipped independently: an element of a first field never meets one of a second
    // field, and leftovers in one field do not shift the other.
    return P<R>{Apply<F, R>(data::key::zipWith(h, x.first, y.first)), Apply<G, R>(data::key::zipWith(h, x.second, y.second))};
  }
  template <class H, class A, class B> static auto zipWithKey(const H& h, const P<A>& x, const P<B>& y) {
    using R = detail::Res<H, K, A, B>;
    return P<R>{Apply<F, R>(data::key::zipWithKey([&h](const KF& k, const A& a, const B& b) { return R(platform::invoke(h, left(k), a, b)); }, x.first, y.first)),
                Apply<G, R>(data::key::zipWithKey([&h](const KG& k, const A& a, const B& b) { return R(platform::invoke(h, right(k), a, b)); }, x.second, y.second))};
  }
  // The side's own lookup: absent when that side does not hold the key.
  template <class A> static std::optional<A> lookup(const K& k, const P<A>& x) {
    // The tag is tested before the key is unwrapped. Right 3 asks x.second for 3, and x.first is
    // not searched even if it holds a 3 too.
    if (k.isLeft()) return data::key::lookup(k.fromLeft(), x.first);
    return data::key::lookup(k.fromRight(), x.second);
  }
  template <class A> static A index(const P<A>& x, const K& k) {
    // A key that the chosen field lacks is left to that field's own index; the other field is not
    // tried.
    if (k.isLeft()) return data::key::index(x.first, k.fromLeft());
    return data::key::index(x.second, k.fromRight());
  }
  template <class H, class A> static P<A> adjust(const H& h, const K& k, const P<A>& x) {
    // The other field is carried over as it is. What happens when the chosen field lacks the key
    // is up to that field's adjust.
    if (k.isLeft()) return P<A>{Apply<F, A>(data::key::adjust(h, k.fromLeft(), x.first)), x.second};
    return P<A>{x.first, Apply<G, A>(data::key::adjust(h, k.fromRight(), x.second))};
  }
  template <class A> static P<A> replace(const K& k, const A& v, const P<A>& x) {
    // With 1 -> a in the first field and 1 -> b in the second, replacing Left 1 by c gives 1 -> c
    // and 1 -> b.
    if (k.isLeft()) return P<A>{Apply<F, A>(data::key::replace(k.fromLeft(), v, x.first)), x.second};
    return P<A>{x.first, Apply<G, A>(data::key::replace(k.fromRight(), v, x.second))};
  }
  template <class H, class A> static auto foldMapWithKey(const H& h, const P<A>& x) {
    using M = detail::Res<H, K, A>;
    // The first fold is a statement of its own so that h sees the first field's entries before the
    // second's. As two arguments of one call, the folds would run in an unspecified order.
    M a = data::key::foldMapWithKey([&h](const KF& k, const A& v) { return M(platform::invoke(h, left(k), v)); }, x.first);
    // The operand order matters when M is not commutative: with list concatenation, the results
    // from the first field must stand on the left.
    return platform::mappend(std::move(a), M(data::key::foldMapWithKey([&h](const KG& k, const A& v) { return M(platform::invoke(h, right(k), v)); }, x.second)));
  }
  template <class H, class A> static auto foldMapWithKey1(const H& h, const P<A>& x) {
    using M = detail::Res<H, K, A>;
    M a = data::key::foldMapWithKey1([&h](const KF& k, const A& v) { return M(platform::invoke(h, left(k), v)); }, x.first);
    // sappend is enough here: both fields are non-empty, so each fold gives an M and no identity
    // is needed.
    return platform::sappend(std::move(a), M(data::key::foldMapWithKey1([&h](const KG& k, const A& v) { return M(platform::invoke(h, right(k), v)); }, x.second)));
  }
  // The first field's effects first.
  template <class H, class A> static auto traverseWithKey(const H& h, const P<A>& x) {
    using B = platform::ElementType<detail::Res<H, K, A>>;
    // Two orders are fixed here. Separate statements make h run on the first field before the
    // second, and the place of fa as left operand of liftA2 settles how the effects combine. The
    // applicative interprets the latter: StateR, for one, passes the incoming state to the right
    // operand first.
    auto fa = data::key::traverseWithKey([&h](const KF& k, const A& v) { return platform::invoke(h, left(k), v); }, x.first);
    auto ga = data::key::traverseWithKey([&h](const KG& k, const A& v) { return platform::invoke(h, right(k), v); }, x.second);
    return platform::liftA2([](Apply<F, B> a, Apply<G, B> b) { return P<B>{std::move(a), std::move(b)}; }, std::move(fa), std::move(ga));
  }
  template <class H, class A> static auto traverseWithKey1(const H& h, const P<A>& x) {
    using B = platform::ElementType<detail::Res<H, K, A>>;
    auto fa = data::key::traverseWithKey1([&h](const KF& k, const A& v) { return platform::invoke(h, left(k), v); }, x.first);
    auto ga = data::key::traverseWithKey1([&h](const KG& k, const A& v) { return platform::invoke(h, right(k), v); }, x.second);
    // liftF2 takes the place of liftA2, matching the non-empty traversals that produced fa and ga.
    return platform::liftF2([](Apply<F, B> a, Apply<G, B> b) { return P<B>{std::move(a), std::move(b)}; }, std::move(fa), std::move(ga));
  }
};
// Both fields must belong to the class, since whole-structure operations visit both and a key may
// name either.
template <Keyed F, Keyed G> struct KeyedInstance<platform::functor::ProductBrand<F, G>> : ProductInstance<F, G> {};
template <Zip F, Zip G> struct ZipInstance<platform::functor::ProductBrand<F, G>> : ProductInstance<F, G> {};
template <ZipWithKey F, ZipWithKey G> struct ZipWithKeyInstance<platform::functor::ProductBrand<F, G>> : ProductInstance<F, G> {};
template <Lookup F, Lookup G> struct LookupInstance<platform::functor::ProductBrand<F, G>> : ProductInstance<F, G> {};
template <Indexable F, Indexable G> struct IndexableInstance<platform::functor::ProductBrand<F, G>> : ProductInstance<F, G> {};
template <Adjustable F, Adjustable G> struct AdjustableInstance<platform::functor::ProductBrand<F, G>> : ProductInstance<F, G> {};
template <FoldableWithKey F, FoldableWithKey G> struct FoldableWithKeyInstance<platform::functor::ProductBrand<F, G>> : ProductInstance<F, G> {};
template <FoldableWithKey1 F, FoldableWithKey1 G> struct FoldableWithKey1Instance<platform::functor::ProductBrand<F, G>> : ProductInstance<F, G> {};
template <TraversableWithKey F, TraversableWithKey G> struct TraversableWithKeyInstance<platform::functor::ProductBrand<F, G>> : ProductInstance<F, G> {};
template <TraversableWithKey1 F, TraversableWithKey1 G> struct TraversableWithKey1Instance<platform::functor::ProductBrand<F, G>> : ProductInstance<F, G> {};

// ---- Sum --------------------------------------------------------------------------------------
// Every operation works on the side present and rebuilds that side; a key of the other side is
// absent for lookup, leaves adjust and replace without effect, and is a failure of index.
template <class F, class G>
struct SumInstance {
  using KF = KeyOf<F>;
  using KG = KeyOf<G>;
  using K = platform::Either<KF, KG>;
  template <class A> using S = platform::functor::Sum<F, G, A>;
  static K left(const KF& k) { return K::left(k); }
  static K right(const KG& k) { return K::right(k); }

  template <class H, class A> static auto mapWithKey(const H& h, const S<A>& x) {
    using B = detail::Res<H, K, A>;
    // isInL is checked before inL() is read, and the result is built on the same side, so mapping
    // never moves a value from one side to the other.
    if (x.isInL()) return S<B>::InL(Apply<F, B>(data::key::mapWithKey([&h](const KF& k, const A& a) { return B(platform::invoke(h, left(k), a)); }, x.inL())));
    return S<B>::InR(Apply<G, B>(data::key::mapWithKey([&h](const KG& k, const A& a) { return B(platform::invoke(h, right(k), a)); }, x.inR())));
  }
  template <class A> static std::optional<A> lookup(const K& k, const S<A>& x) {
    // The side is tested before its accessor is used, so Left 2 looked up in an InR value gives
    // nullopt without reading inL().
    if (k.isLeft()) return x.isInL() ? data::key::lookup(k.fromLeft(), x.inL()) : std::nullopt;
    return x.isInR() ? data::key::lookup(k.fromRight(), x.inR()) : std::nullopt;
  }
  template <class A> static A index(const S<A>& x, const K& k) {
    if (x.isInL()) {
      // sumIndexError does not return, so past this line the key is known to be Left and fromLeft
      // is valid. The argument tells which side the value is on, not the key: true reports an InL
      // value given a Right key.
      if (!k.isLeft()) detail::sumIndexError(true);
      return data::key::index(x.inL(), k.fromLeft());
    }
    if (k.isLeft()) detail::sumIndexError(false);
    return data::key::index(x.inR(), k.fromRight());
  }
  template <class H, class A> static S<A> adjust(const H& h, const K& k, const S<A>& x) {
    // Value and key must agree on the side. Left 2 on an InR value fails both tests and falls
    // through to a copy of x, and h is not called.
    if (k.isLeft() && x.isInL()) return S<A>::InL(Apply<F, A>(data::key::adjust(h, k.fromLeft(), x.inL())));
    if (!k.isLeft() && x.isInR()) return S<A>::InR(Apply<G, A>(data::key::adjust(h, k.fromRight(), x.inR())));
    return x;
  }
  template <class A> static S<A> replace(const K& k, const A& v, const S<A>& x) {
    if (k.isLeft() && x.isInL()) return S<A>::InL(Apply<F, A>(data::key::replace(k.fromLeft(), v, x.inL())));
    if (!k.isLeft() && x.isInR()) return S<A>::InR(Apply<G, A>(data::key::replace(k.fromRight(), v, x.inR())));
    // On a side mismatch v is dropped; replace does not switch the value to the key's side.
    return x;
  }
  template <class H, class A> static auto foldMapWithKey(const H& h, const S<A>& x) {
    using M = detail::Res<H, K, A>;
    // Both returns are cast to M because a function with a deduced return type needs the same type
    // from each of them.
    if (x.isInL()) return M(data::key::foldMapWithKey([&h](const KF& k, const A& v) { return M(platform::invoke(h, left(k), v)); }, x.inL()));
    return M(data::key::foldMapWithKey([&h](const KG& k, const A& v) { return M(platform::invoke(h, right(k), v)); }, x.inR()));
  }
  template <class H, class A> static auto foldMapWithKey1(const H& h, const S<A>& x) {
    using M = detail::Res<H, K, A>;
    if (x.isInL()) return M(data::key::foldMapWithKey1([&h](const KF& k, const A& v) { return M(platform::invoke(h, left(k), v)); }, x.inL()));
    return M(data::key::foldMapWithKey1([&h](const KG& k, const A& v) { return M(platform::invoke(h, right(k), v)); }, x.inR()));
  }
  template <class H, class A> static auto traverseWithKey(const H& h, const S<A>& x) {
    // The traversal is passed as a generic lambda because traverseSide applies it to an F
    // structure in one branch and to a G structure in the other, and one object must accept both.
    return traverseSide(h, x, [](const auto& hl, const auto& c) { return data::key::traverseWithKey(hl, c); });
  }
  template <class H, class A> static auto traverseWithKey1(const H& h, const S<A>& x) {
    return traverseSide(h, x, [](const auto& hl, const auto& c) { return data::key::traverseWithKey1(hl, c); });
  }

 private:
  // The present side traversed by `walk` (keys tagged with its side), its result wrapped back.
  template <class H, class A, class W> static auto traverseSide(const H& h, const S<A>& x, const W& walk) {
    using B = platform::ElementType<detail::Res<H, K, A>>;
    auto hl = [&h](const KF& k, const A& v) { return platform::invoke(h, left(k), v); };
    auto hr = [&h](const KG& k, const A& v) { return platform::invoke(h, right(k), v); };
    // Named because it is used twice: in the decltype that computes R and in the InL branch. The
    // decltype operand is not evaluated, so naming x.inL() there is harmless when x holds InR.
    auto wrapL = [](Apply<F, B> a) { return S<B>::InL(std::move(a)); };
    using R = decltype(platform::fmap(wrapL, walk(hl, x.inL())));
    // R, the effect type yielding S<B>, is worked out from the left side alone, and both branches
    // convert to it so that the deduced return type is one type.
    if (x.isInL()) return R(platform::fmap(wrapL, walk(hl, x.inL())));
    return R(platform::fmap([](Apply<G, B> b) { return S<B>::InR(std::move(b)); }, walk(hr, x.inR())));
  }
};
// F and G must both satisfy the class although a value holds only one of them: the side is known
// only at run time, so each operation is compiled for both.
template <Keyed F, Keyed G> struct KeyedInstance<platform::functor::SumBrand<F, G>> : SumInstance<F, G> {};
template <Lookup F, Lookup G> struct LookupInstance<platform::functor::SumBrand<F, G>> : SumInstance<F, G> {};
template <Indexable F, Indexable G> struct IndexableInstance<platform::functor::SumBrand<F, G>> : SumInstance<F, G> {};
template <Adjustable F, Adjustable G> struct AdjustableInstance<platform::functor::SumBrand<F, G>> : SumInstance<F, G> {};
template <FoldableWithKey F, FoldableWithKey G> struct FoldableWithKeyInstance<platform::functor::SumBrand<F, G>> : SumInstance<F, G> {};
template <FoldableWithKey1 F, FoldableWithKey1 G> struct FoldableWithKey1Instance<platform::functor::SumBrand<F, G>> : SumInstance<F, G> {};
template <TraversableWithKey F, TraversableWithKey G> struct TraversableWithKeyInstance<platform::functor::SumBrand<F, G>> : SumInstance<F, G> {};
template <TraversableWithKey1 F, TraversableWithKey1 G> struct TraversableWithKey1Instance<platform::functor::SumBrand<F, G>> : SumInstance<F, G> {};

}  // namespace data::key
