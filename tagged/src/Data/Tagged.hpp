#pragma once
// Data.Tagged: a value labelled with a type of which nothing is stored.
//
// `Tagged<S, B>` holds one B and names a tag type S that exists only in the type: a constant
// that belongs to a type (a size, a name, a table) travels as an ordinary value. It has the
// representation of its value (sizeof(Tagged<S, B>) == sizeof(B)); tagging, untagging and
// retagging are moves. The instances delegate to the value type's, and are used by the other
// libraries of the functor family: Functor, Applicative, Monad, Foldable, Foldable1 and
// Traversable over the value (the brand `TaggedBrand<S>`), Bifunctor, Bifoldable, Bifoldable1
// and Bitraversable over tag and
// value (`TaggedBrand2`, the tag position holding nothing), the lifted equality, order and
// text forms, Semigroup, Monoid, NFData, string literals (IsString), the generic
// representations (Generic, and Generic1 over the value), and run-time reflection.
//
//   struct Meters;
//   data::tagged::Tagged<Meters, double> d{3.5};
//   platform::show(d);                                  // "Tagged 3.5"
//   auto named = data::tagged::retag<struct Feet>(d);   // same value, another tag
#include <concepts>
#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "Platform/Bifunctor.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Data.hpp"
#include "Platform/Error.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Generic.hpp"
#include "Platform/IsString.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NFData.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/Read.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"

namespace data::tagged {

template <class S>
struct TaggedBrand;
struct TaggedBrand2;

// A B tagged with S. S is never stored and may be an incomplete type.
template <class S, class B>
struct Tagged {
  B unTagged;

  using Brand1 = TaggedBrand<S>;
  using Brand2 = TaggedBrand2;
};

// Tagged over its value, for a fixed tag.
template <class S>
struct TaggedBrand {
  using Newtype = void;
  template <class A>
  using apply = Tagged<S, A>;
};
// Tagged over tag and value.
struct TaggedBrand2 {
  template <class S, class B>
  using apply = Tagged<S, B>;
};

// ---- Free functions -------------------------------------------------------------------------

template <class S, class B>
constexpr B unTagged(Tagged<S, B> t) {
  return std::move(t.unTagged);
}
template <class S, class B>
constexpr B untag(Tagged<S, B> t) {
  return std::move(t.unTagged);
}
// The same value under the tag T.
template <class T, class S, class B>
constexpr Tagged<T, B> retag(Tagged<S, B> t) {
  return {std::move(t.unTagged)};
}
template <class B>
constexpr Tagged<B, B> tagSelf(B x) {
  return {std::move(x)};
}
template <class B>
constexpr B untagSelf(Tagged<B, B> t) {
  return std::move(t.unTagged);
}
// x; the second argument only fixes the tag type.
template <class S, template <class, class> class P, class B>
constexpr S asTaggedTypeOf(S x, const P<S, B>&) {
  return x;
}
// The value; the second argument only names the tag type.
template <class S, class B>
constexpr B witness(Tagged<S, B> t, const S&) {
  return std::move(t.unTagged);
}
// The value; the proxy only names the tag type.
template <class S, class B, template <class> class P>
constexpr B proxy(Tagged<S, B> t, const P<S>&) {
  return std::move(t.unTagged);
}
// f applied to the standard proxy of S, tagged with S.
template <class S, class F>
constexpr auto unproxy(F&& f) {
  return Tagged<S, std::decay_t<std::invoke_result_t<F&, platform::Proxy<S>>>>{platform::invoke(f, platform::Proxy<S>{})};
}
template <class S, template <class> class P, class B>
constexpr Tagged<S, std::decay_t<B>> tagWith(const P<S>&, B&& x) {
  return {std::forward<B>(x)};
}
// The standard proxy of T, whatever the argument.
template <class T, class X>
constexpr platform::Proxy<T> reproxy(const X&) {
  return {};
}

// ---- Equality and order ---------------------------------------------------------------------

template <class S, class B>
  requires std::equality_comparable<B>
constexpr bool operator==(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  return a.unTagged == b.unTagged;
}
template <class S, class B>
  requires std::totally_ordered<B>
platform::Ordering compare(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  return platform::detail::compareValues(a.unTagged, b.unTagged);
}
template <class S, class B>
  requires std::totally_ordered<B>
constexpr bool operator<(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  return a.unTagged < b.unTagged;
}
template <class S, class B>
  requires std::totally_ordered<B>
constexpr bool operator<=(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  return a.unTagged <= b.unTagged;
}
template <class S, class B>
  requires std::totally_ordered<B>
constexpr bool operator>(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  return a.unTagged > b.unTagged;
}
template <class S, class B>
  requires std::totally_ordered<B>
constexpr bool operator>=(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  return a.unTagged >= b.unTagged;
}

template <class S, class B>
  requires platform::Show<B>
std::ostream& operator<<(std::ostream& os, const Tagged<S, B>& t) {
  return os << platform::show(t);
}

// ---- Run-time reflection ----------------------------------------------------------------------

// The data type "Data.Tagged.Tagged" with its one constructor "Tagged".
const platform::DataType& taggedDataType();
const platform::Constr& taggedConstr();

template <class S, class B>
const platform::Constr& toConstr(const Tagged<S, B>&) {
  return taggedConstr();
}
template <class S, class B>
const platform::DataType& dataTypeOf(const Tagged<S, B>&) {
  return taggedDataType();
}
// k(z(constructor), x): the one field folded in.
template <class K, class Z, class S, class B>
auto gfoldl(K&& k, Z&& z, const Tagged<S, B>& t) {
  return platform::invoke(k, platform::invoke(z, [](B x) { return Tagged<S, B>{std::move(x)}; }), t.unTagged);
}
namespace detail {
[[noreturn]] void gunfoldFailed();
}
// k(z(constructor)) for the constructor of index 1; FatalError "gunfold" for another index.
template <class S, class B, class K, class Z>
auto gunfold(K&& k, Z&& z, const platform::Constr& c) {
  if (c.index() != 1) detail::gunfoldFailed();
  return platform::invoke(k, platform::invoke(z, [](B x) { return Tagged<S, B>{std::move(x)}; }));
}

}  // namespace data::tagged

namespace platform {

template <class S, class B>
  requires Show<B>
struct ShowInstance<data::tagged::Tagged<S, B>> {
  static void showsPrec(int d, const data::tagged::Tagged<S, B>& t, std::string& out) {
    showsUnaryWith(detail::defaultShowsPrec, "Tagged", d, t.unTagged, out);
  }
};
template <class S, class B>
  requires Read<B>
struct ReadInstance<data::tagged::Tagged<S, B>> {
  static ReadPrec<data::tagged::Tagged<S, B>> readPrec() {
    return parens(readUnaryWith(platform::readPrec<B>(), "Tagged",
                                [](B&& x) { return data::tagged::Tagged<S, B>{std::move(x)}; }));
  }
};

template <class S>
struct Eq1Instance<data::tagged::TaggedBrand<S>> {
  template <class E, class A, class B>
  static bool liftEq(E& eq, const data::tagged::Tagged<S, A>& x, const data::tagged::Tagged<S, B>& y) {
    return eq(x.unTagged, y.unTagged);
  }
};
template <class S>
struct Ord1Instance<data::tagged::TaggedBrand<S>> {
  template <class C, class A, class B>
  static Ordering liftCompare(C& cmp, const data::tagged::Tagged<S, A>& x, const data::tagged::Tagged<S, B>& y) {
    return cmp(x.unTagged, y.unTagged);
  }
};
template <class S>
struct Show1Instance<data::tagged::TaggedBrand<S>> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP& sp, SL&, int d, const data::tagged::Tagged<S, A>& x, std::string& out) {
    showsUnaryWith(sp, "Tagged", d, x.unTagged, out);
  }
};
template <class S>
struct Read1Instance<data::tagged::TaggedBrand<S>> {
  template <class A>
  static ReadPrec<data::tagged::Tagged<S, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>>) {
    return parens(readUnaryWith(std::move(rp), "Tagged", [](A&& x) { return data::tagged::Tagged<S, A>{std::move(x)}; }));
  }
};
template <>
struct Eq2Instance<data::tagged::TaggedBrand2> {
  template <class E1, class E2, class S, class A, class T, class B>
  static bool liftEq2(E1&, E2& e2, const data::tagged::Tagged<S, A>& x, const data::tagged::Tagged<T, B>& y) {
    return e2(x.unTagged, y.unTagged);
  }
};
template <>
struct Ord2Instance<data::tagged::TaggedBrand2> {
  template <class C1, class C2, class S, class A, class T, class B>
  static Ordering liftCompare2(C1&, C2& c2, const data::tagged::Tagged<S, A>& x, const data::tagged::Tagged<T, B>& y) {
    return c2(x.unTagged, y.unTagged);
  }
};
template <>
struct Show2Instance<data::tagged::TaggedBrand2> {
  template <class SP1, class SL1, class SP2, class SL2, class S, class B>
  static void liftShowsPrec2(SP1&, SL1&, SP2& sp2, SL2&, int d, const data::tagged::Tagged<S, B>& x, std::string& out) {
    showsUnaryWith(sp2, "Tagged", d, x.unTagged, out);
  }
};
template <>
struct Read2Instance<data::tagged::TaggedBrand2> {
  template <class S, class B>
  static ReadPrec<data::tagged::Tagged<S, B>> liftReadPrec2(ReadPrec<S>, ReadPrec<std::vector<S>>, ReadPrec<B> rp,
                                                            ReadPrec<std::vector<B>>) {
    return parens(readUnaryWith(std::move(rp), "Tagged", [](B&& x) { return data::tagged::Tagged<S, B>{std::move(x)}; }));
  }
};

// The tag position holds nothing: first changes only the tag type, f is never called.
template <>
struct BifunctorInstance<data::tagged::TaggedBrand2> {
  template <class F, class G, class S, class B>
  static auto bimap(F&&, G&& g, const data::tagged::Tagged<S, B>& x) {
    using T = std::decay_t<std::invoke_result_t<F&, S>>;
    return data::tagged::Tagged<T, std::decay_t<std::invoke_result_t<G&, const B&>>>{platform::invoke(g, x.unTagged)};
  }
  template <class F, class S, class B>
  static auto first(F&&, const data::tagged::Tagged<S, B>& x) {
    return data::tagged::Tagged<std::decay_t<std::invoke_result_t<F&, S>>, B>{x.unTagged};
  }
  template <class G, class S, class B>
  static auto second(G&& g, const data::tagged::Tagged<S, B>& x) {
    return data::tagged::Tagged<S, std::decay_t<std::invoke_result_t<G&, const B&>>>{platform::invoke(g, x.unTagged)};
  }
};
// The tag position holds nothing: g of the value (Foldable1 over the value comes with the
// one-field wrappers: foldMap1 f gives f x).
template <>
struct Bifoldable1Instance<data::tagged::TaggedBrand2> {
  template <class F, class G, class S, class B>
  static auto bifoldMap1(F&&, G&& g, const data::tagged::Tagged<S, B>& x) {
    return platform::invoke(g, x.unTagged);
  }
};
template <>
struct BifoldableInstance<data::tagged::TaggedBrand2> {
  template <class F, class G, class Z, class S, class B>
  static Z bifoldr(F&&, G&& g, Z z, const data::tagged::Tagged<S, B>& x) {
    return platform::invoke(g, x.unTagged, std::move(z));
  }
  template <class F, class G, class S, class B>
  static auto bifoldMap(F&&, G&& g, const data::tagged::Tagged<S, B>& x) {
    return platform::invoke(g, x.unTagged);
  }
  template <class F, class G, class Z, class S, class B>
  static Z bifoldl(F&&, G&& g, Z z, const data::tagged::Tagged<S, B>& x) {
    return platform::invoke(g, std::move(z), x.unTagged);
  }
};
namespace detail {
// The element type of an applicative value: the A of F<A>, Either<L, A>, pair<X, A>, Const<X, A>.
template <class FA>
struct AppliedArg {
  using type = typename FA::value_type;
};
template <template <class> class G, class A>
struct AppliedArg<G<A>> {
  using type = A;
};
template <class L, class A>
struct AppliedArg<Either<L, A>> {
  using type = A;
};
template <class X, class A>
struct AppliedArg<std::pair<X, A>> {
  using type = A;
};
template <class X, class A>
struct AppliedArg<Const<X, A>> {
  using type = A;
};
}  // namespace detail
template <>
struct BitraversableInstance<data::tagged::TaggedBrand2> {
  template <class F, class G, class S, class B>
  static auto bitraverse(F&&, G&& g, const data::tagged::Tagged<S, B>& x) {
    using T = typename detail::AppliedArg<std::decay_t<std::invoke_result_t<F&, S>>>::type;
    return fmap([](auto y) { return data::tagged::Tagged<T, decltype(y)>{std::move(y)}; }, platform::invoke(g, x.unTagged));
  }
};

template <class S, class B>
  requires Semigroup<B>
struct SemigroupInstance<data::tagged::Tagged<S, B>> {
  using T = data::tagged::Tagged<S, B>;
  static T sappend(T a, const T& b) { return {platform::sappend(std::move(a.unTagged), b.unTagged)}; }
  // a <> (b <> (c <> ...)): combined from the right.
  static T sconcat(const NonEmpty<T>& xs) {
    if (xs.tail.empty()) return xs.head;
    B acc = xs.tail.back().unTagged;
    for (std::size_t i = xs.tail.size() - 1; i-- > 0;) acc = platform::sappend(xs.tail[i].unTagged, std::move(acc));
    return {platform::sappend(xs.head.unTagged, std::move(acc))};
  }
  template <std::integral N>
  static T stimes(N n, const T& x) {
    return {platform::stimes(n, x.unTagged)};
  }
};
template <class S, class B>
  requires Monoid<B>
struct MonoidInstance<data::tagged::Tagged<S, B>> {
  static data::tagged::Tagged<S, B> mempty() { return {platform::mempty<B>()}; }
};

template <class S, class B>
  requires NFData<B>
struct NFDataInstance<data::tagged::Tagged<S, B>> {
  static void rnf(const data::tagged::Tagged<S, B>& x) { platform::rnf(x.unTagged); }
};

// String literals: the value type's, tagged.
template <class S, class B>
  requires IsString<B>
struct IsStringInstance<data::tagged::Tagged<S, B>> {
  static data::tagged::Tagged<S, B> fromString(std::string_view s) { return {platform::fromString<B>(s)}; }
};

namespace detail {
// The one constructor Tagged with its one record field unTagged, whose leaf is Leaf.
template <class Leaf>
using TaggedRep = generic::D1<generic::DataMeta<"Tagged", "Data.Tagged", "tagged", true>,
                              generic::C1<generic::ConMeta<"Tagged", generic::FixityInfo{}, true>,
                                          generic::S1<generic::SelMeta<"unTagged">, Leaf>>>;
}  // namespace detail

// One constructor, Tagged, with the one field unTagged; from and to move the value.
template <class S, class B>
struct Generic<data::tagged::Tagged<S, B>> {
  using Rep = detail::TaggedRep<generic::K1<B>>;
  static Rep from(const data::tagged::Tagged<S, B>& x) { return Rep{{{{x.unTagged}}}}; }
  static Rep from(data::tagged::Tagged<S, B>&& x) { return Rep{{{{std::move(x.unTagged)}}}}; }
  static data::tagged::Tagged<S, B> to(Rep r) { return {std::move(r.unM1.unM1.unM1.unK1)}; }
};

// Over the value: the one field is the parameter (Par1); from1, view1 and to1 move or refer to it.
template <class S>
struct Generic1<data::tagged::TaggedBrand<S>> {
  template <class A>
  using Rep1 = detail::TaggedRep<generic::Par1<A>>;
  template <class A>
  static Rep1<A> from1(const data::tagged::Tagged<S, A>& x) { return Rep1<A>{{{{x.unTagged}}}}; }
  template <class A>
  static generic::ViewRep1<Rep1<A>> view1(const data::tagged::Tagged<S, A>& x) {
    return generic::ViewRep1<Rep1<A>>{{{{x.unTagged}}}};
  }
  template <class A>
  static data::tagged::Tagged<S, A> to1(Rep1<A> r) { return {std::move(r.unM1.unM1.unM1.unPar1)}; }
};

// Run-time reflection through the platform's trait: the constants of Data.Tagged.
template <class S, class B>
struct DataInstance<data::tagged::Tagged<S, B>> {
  static const DataType& dataTypeOf(const data::tagged::Tagged<S, B>&) { return data::tagged::taggedDataType(); }
  static const Constr& toConstr(const data::tagged::Tagged<S, B>&) { return data::tagged::taggedConstr(); }
};

}  // namespace platform

#include "Data/Tagged/Numeric.hpp"
