/*
 * Stores an F part, a G part or both in a three-way variant and plugs that type into the
 * platform's class templates by specialising them. Operations share one path: the variant index or
 * a null test on herePtr and therePtr selects the case, and the work inside a part goes to the
 * instance of F or G. Both parts hold the same element type, so one element function serves both
 * sides. Index 0 has just the left part, 1 just the right and 2 both; unchecked dereferences,
 * comparisons and switches all rest on that numbering, so the alternatives cannot be reordered
 * alone.
 */
#pragma once
// Data.Functor.These: `These1<F, G, A>`, the inclusive-or of two functors at one element
// type: an F a (`This1`), a G a (`That1`) or both (`These1_`, the constructor named `These1`,
// which shares the type's name). F and G are brands (platform/Brand.hpp); the left part is an
// `Apply<F, A>`, the right part an `Apply<G, A>`. The constructor index orders values
// (This1 < That1 < These1). Independent of Data.These: nothing converts between them.
//
// Instances: equality, order (compare, <, <=, >, >=, max, min), Show, Read, NFData, and over
// the brand `These1Brand<F, G>` the lifted Eq1, Ord1, Show1, Read1, NFData1, and Functor,
// Foldable, Foldable1 and Traversable, each visiting the left part before the right part.
//
//   using data::functor::these::These1, data::functor::these::These1_;
//   using V = platform::VectorBrand;
//   These1<V, V, int> t = These1_<V, V, int>{{1, 2}, {3}};
//   platform::toList(t);      // {1, 2, 3}
//   platform::show(t);        // "These1 [1,2] [3]"
#include <concepts>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Foldable1.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/NFData.hpp"
#include "Platform/Read.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"
#include "Platform/Traversable.hpp"

namespace data::functor::these {

// The defaulted == becomes deleted when the part has no ==, so the struct still works with such
// parts.
template <class F, class G, class A> struct This1 {
  platform::Apply<F, A> here;
  bool operator==(const This1&) const = default;
};
template <class F, class G, class A> struct That1 {
  platform::Apply<G, A> there;
  bool operator==(const That1&) const = default;
};
// The constructor `These1`.
template <class F, class G, class A> struct These1_ {
  platform::Apply<F, A> here;
  platform::Apply<G, A> there;
  bool operator==(const These1_&) const = default;
};

// Declared ahead because the brand names the class, and the class in turn names the brand as
// Brand1.
template <class F, class G, class A> class These1;
template <class F, class G> struct These1Brand {
  template <class A> using apply = These1<F, G, A>;
};

// Adds no data to the variant it derives from; index() is inherited and tells which parts exist.
template <class F, class G, class A>
class These1 : public std::variant<This1<F, G, A>, That1<F, G, A>, These1_<F, G, A>> {
 public:
  using Variant = std::variant<This1<F, G, A>, That1<F, G, A>, These1_<F, G, A>>;
  using Brand1 = These1Brand<F, G>;
  using FA = platform::Apply<F, A>;
  using GA = platform::Apply<G, A>;

  // The three constructors are implicit, so a bare constructor struct converts on return or
  // initialisation. The alternative is picked by position, which ties each struct to its index: a
  // These1_ gives index 2.
  constexpr These1(This1<F, G, A> x) : Variant(std::in_place_index<0>, std::move(x)) {}
  constexpr These1(That1<F, G, A> y) : Variant(std::in_place_index<1>, std::move(y)) {}
  constexpr These1(These1_<F, G, A> xy) : Variant(std::in_place_index<2>, std::move(xy)) {}

  // Gives the base view, so that operator== below reaches the variant's comparison instead of
  // calling itself.
  const Variant& variant() const noexcept { return *this; }
  // The left part (This1, These1) and the right part (That1, These1), or null.
  const FA* herePtr() const noexcept {
    // The pointer aims into this object's own storage, so it is valid while the object lives and
    // keeps its alternative. Index 1 fails both tests and yields null.
    if (auto p = std::get_if<0>(&variant())) return &p->here;
    if (auto p = std::get_if<2>(&variant())) return &p->here;
    return nullptr;
  }
  const GA* therePtr() const noexcept {
    if (auto p = std::get_if<1>(&variant())) return &p->there;
    if (auto p = std::get_if<2>(&variant())) return &p->there;
    return nullptr;
  }

  // The plain instances use the parts' own ==, compare and <; on a tie of the left parts of
  // two These1 the right parts decide, otherwise the right parts are not examined.
  friend bool operator==(const These1& x, const These1& y)
    requires std::equality_comparable<FA> && std::equality_comparable<GA>
  {
    return x.variant() == y.variant();
  }
  friend platform::Ordering compare(const These1& x, const These1& y) {
    using platform::detail::compareValues;
    // Different constructors settle the order without reading the parts: index 0 against index 2
    // is LT. Past this line both values hold the same alternative, which the dereferences below
    // depend on.
    if (x.index() != y.index()) return x.index() < y.index() ? platform::Ordering::LT : platform::Ordering::GT;
    // Has to come before the left parts are read, because herePtr is null at index 1.
    if (x.index() == 1) return compareValues(*x.therePtr(), *y.therePtr());
    const platform::Ordering o = compareValues(*x.herePtr(), *y.herePtr());
    // Index 0 has no right part, so its left result is final even when it is EQ. At index 2, [1]
    // [5] against [1] [3] ties on the left and the right parts give GT.
    if (x.index() == 0 || o != platform::Ordering::EQ) return o;
    return compareValues(*x.therePtr(), *y.therePtr());
  }
  // All from compare, as the class defaults: x < y when compare y x is GT.
  friend bool operator<(const These1& x, const These1& y) { return compare(y, x) == platform::Ordering::GT; }
  friend bool operator<=(const These1& x, const These1& y) { return compare(x, y) != platform::Ordering::GT; }
  friend bool operator>(const These1& x, const These1& y) { return compare(x, y) == platform::Ordering::GT; }
  friend bool operator>=(const These1& x, const These1& y) { return y <= x; }
  // A tie returns y here and x in min. The result refers to one of the arguments, so it must not
  // outlive them.
  friend const These1& max(const These1& x, const These1& y) { return compare(x, y) == platform::Ordering::GT ? x : y; }
  friend const These1& min(const These1& x, const These1& y) { return compare(x, y) == platform::Ordering::GT ? y : x; }

  // The text is built first and inserted as one string, so a field width set on the stream applies
  // to the whole value.
  friend std::ostream& operator<<(std::ostream& os, const These1& t)
    requires platform::Show<FA> && platform::Show<GA>
  {
    std::string out;
    platform::showsPrec(0, t, out);
    return os << out;
  }
};

}  // namespace data::functor::these

namespace platform {

namespace detail {
// Being an alias, it is transparent to deduction: F and G come from the enclosing specialisation
// and A from the argument.
template <class F, class G, class A> using These1Of = data::functor::these::These1<F, G, A>;
}  // namespace detail

template <class F, class G, class A>
  requires Show<Apply<F, A>> && Show<Apply<G, A>>
struct ShowInstance<data::functor::these::These1<F, G, A>> {
  static void showsPrec(int d, const data::functor::these::These1<F, G, A>& t, std::string& out) {
    switch (t.index()) {
      case 0: showConstructor(d, "This1", out, *t.herePtr()); break;
      case 1: showConstructor(d, "That1", out, *t.therePtr()); break;
      // Writes the word without the struct's trailing underscore, as the readers below expect it.
      // The words here, in the lifted printer and in both readers must change together, or shown
      // text no longer reads back.
      default: showConstructor(d, "These1", out, *t.herePtr(), *t.therePtr());
    }
  }
};

template <class F, class G, class A>
  requires Read<Apply<F, A>> && Read<Apply<G, A>>
struct ReadInstance<data::functor::these::These1<F, G, A>> {
  static ReadPrec<data::functor::these::These1<F, G, A>> readPrec() {
    using namespace data::functor::these;
    using T = These1<F, G, A>;
    using FA = Apply<F, A>;
    using GA = Apply<G, A>;
    // The word read fixes the index, since each lambda wraps its parts in the matching struct:
    // "That1" leads to index 1.
    return parens(readConstructor<T, FA>("This1", [](FA p) { return T(This1<F, G, A>{std::move(p)}); }) |
                  readConstructor<T, GA>("That1", [](GA q) { return T(That1<F, G, A>{std::move(q)}); }) |
                  readConstructor<T, FA, GA>("These1", [](FA p, GA q) {
                    return T(These1_<F, G, A>{std::move(p), std::move(q)});
                  }));
  }
};

template <class F, class G, class A>
  requires NFData<Apply<F, A>> && NFData<Apply<G, A>>
struct NFDataInstance<data::functor::these::These1<F, G, A>> {
  static void rnf(const data::functor::these::These1<F, G, A>& t) {
    // The null tests cover the three alternatives without a switch; an absent part is skipped.
    if (auto p = t.herePtr()) platform::rnf(*p);
    if (auto q = t.therePtr()) platform::rnf(*q);
  }
};

// ---- Lifted classes: the parts by the components' lifted operations --------------------------

template <Eq1 F, Eq1 G> struct Eq1Instance<data::functor::these::These1Brand<F, G>> {
  // x and y may have different element types, so the variant's own == does not apply. The index is
  // compared by hand, and eq is handed to the components to compare elements.
  template <class E, class A, class B>
  static bool liftEq(E& eq, const detail::These1Of<F, G, A>& x, const detail::These1Of<F, G, B>& y) {
    if (x.index() != y.index()) return false;
    if (x.index() == 1) return Eq1Instance<G>::liftEq(eq, *x.therePtr(), *y.therePtr());
    if (!Eq1Instance<F>::liftEq(eq, *x.herePtr(), *y.herePtr())) return false;
    // At index 0 equal left parts already decide, and the short circuit keeps the null right
    // pointer from being dereferenced.
    return x.index() == 0 || Eq1Instance<G>::liftEq(eq, *x.therePtr(), *y.therePtr());
  }
};
template <Ord1 F, Ord1 G> struct Ord1Instance<data::functor::these::These1Brand<F, G>> {
  // Takes the same steps as compare above, with cmp ranking the elements. Change the two together,
  // or the lifted and plain orders will disagree.
  template <class C, class A, class B>
  static Ordering liftCompare(C& cmp, const detail::These1Of<F, G, A>& x, const detail::These1Of<F, G, B>& y) {
    if (x.index() != y.index()) return x.index() < y.index() ? Ordering::LT : Ordering::GT;
    if (x.index() == 1) return Ord1Instance<G>::liftCompare(cmp, *x.therePtr(), *y.therePtr());
    const Ordering o = Ord1Instance<F>::liftCompare(cmp, *x.herePtr(), *y.herePtr());
    if (x.index() == 0 || o != Ordering::EQ) return o;
    return Ord1Instance<G>::liftCompare(cmp, *x.therePtr(), *y.therePtr());
  }
};
template <Show1 F, Show1 G> struct Show1Instance<data::functor::these::These1Brand<F, G>> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP& sp, SL& sl, int d, const detail::These1Of<F, G, A>& t, std::string& out) {
    // Adapts the component's lifted printer to the precedence, value, output form that
    // showsUnaryWith and showsBinaryWith are given. The same sp and sl go to both sides, because
    // both parts hold elements of type A.
    auto spf = [&](int p, const Apply<F, A>& x, std::string& o) { Show1Instance<F>::liftShowsPrec(sp, sl, p, x, o); };
    auto spg = [&](int p, const Apply<G, A>& x, std::string& o) { Show1Instance<G>::liftShowsPrec(sp, sl, p, x, o); };
    switch (t.index()) {
      case 0: showsUnaryWith(spf, "This1", d, *t.herePtr(), out); break;
      case 1: showsUnaryWith(spg, "That1", d, *t.therePtr(), out); break;
      default: showsBinaryWith(spf, spg, "These1", d, *t.herePtr(), *t.therePtr(), out);
    }
  }
};
template <Read1 F, Read1 G> struct Read1Instance<data::functor::these::These1Brand<F, G>> {
  template <class A>
  static ReadPrec<detail::These1Of<F, G, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    using namespace data::functor::these;
    using T = These1<F, G, A>;
    using FA = Apply<F, A>;
    using GA = Apply<G, A>;
    // rp and rl are needed again for the right side, so they are not moved here.
    ReadPrec<FA> pf = platform::liftReadPrec<F, A>(rp, rl);
    ReadPrec<GA> pg = platform::liftReadPrec<G, A>(rp, rl);
    // pf serves This1 and These1, and pg serves That1 and These1, so both are passed as lvalues.
    // With two parts, the left value arrives by const reference and is copied, while the right one
    // is moved.
    return parens(readUnaryWith(pf, "This1", [](FA&& p) { return T(This1<F, G, A>{std::move(p)}); }) |
                  readUnaryWith(pg, "That1", [](GA&& q) { return T(That1<F, G, A>{std::move(q)}); }) |
                  readBinaryWith(pf, pg, "These1", [](const FA& p, GA&& q) { return T(These1_<F, G, A>{p, std::move(q)}); }));
  }
};
// The template head puts no requirement on F and G; the need for their NFData1 instances arises in
// the body of liftRnf.
template <class F, class G> struct NFData1Instance<data::functor::these::These1Brand<F, G>> {
  template <class R, class A>
  static void liftRnf(R& r, const detail::These1Of<F, G, A>& t) {
    if (auto p = t.herePtr()) NFData1Instance<F>::liftRnf(r, *p);
    if (auto q = t.therePtr()) NFData1Instance<G>::liftRnf(r, *q);
  }
};

// ---- Functor, Foldable, Foldable1, Traversable -----------------------------------------------

template <Functor F, Functor G> struct FunctorInstance<data::functor::these::These1Brand<F, G>> {
  template <class Fn, class A>
  static auto fmap(Fn&& h, const detail::These1Of<F, G, A>& t) {
    using namespace data::functor::these;
    using B = detail::ResultOf<Fn, A>;
    using R = These1<F, G, B>;
    switch (t.index()) {
      case 0: return R(This1<F, G, B>{FunctorInstance<F>::fmap(h, *t.herePtr())});
      case 1: return R(That1<F, G, B>{FunctorInstance<G>::fmap(h, *t.therePtr())});
      // h is used twice, so it is passed as an lvalue and not forwarded. Braces evaluate left to
      // right, so the left part is mapped before the right one.
      default: return R(These1_<F, G, B>{FunctorInstance<F>::fmap(h, *t.herePtr()), FunctorInstance<G>::fmap(h, *t.therePtr())});
    }
  }
};

template <Foldable F, Foldable G> struct FoldableInstance<data::functor::these::These1Brand<F, G>> {
  // The right part folded first, its result the start of the left part's fold.
  template <class Fn, class Z, class A>
  static Z foldr(Fn&& h, Z z, const detail::These1Of<F, G, A>& t) {
    // With subtraction, start 0, left part [1,2] and right part [3], this step gives 3 - 0 = 3 and
    // the next 1 - (2 - 3) = 2.
    if (auto q = t.therePtr()) z = Z(platform::foldr(h, std::move(z), *q));
    if (auto p = t.herePtr()) z = Z(platform::foldr(h, std::move(z), *p));
    return z;
  }
  template <class Fn, class Z, class A>
  static Z foldl(Fn&& h, Z z, const detail::These1Of<F, G, A>& t) {
    // On the same values the left part gives (0 - 1) - 2 = -3, which starts the right part's fold:
    // -3 - 3 = -6.
    if (auto p = t.herePtr()) z = Z(platform::foldl(h, std::move(z), *p));
    if (auto q = t.therePtr()) z = Z(platform::foldl(h, std::move(z), *q));
    return z;
  }
  template <class Fn, class A>
  static auto foldMap(Fn&& h, const detail::These1Of<F, G, A>& t) {
    using M = detail::ResultOf<Fn, A>;
    if (t.index() == 0) return M(platform::foldMap(h, *t.herePtr()));
    if (t.index() == 1) return M(platform::foldMap(h, *t.therePtr()));
    // The left result is sappend's first operand, which keeps element order when M's operation is
    // not commutative. C++ does not fix which argument is evaluated first, so h must not rely on
    // call order across the parts.
    return SemigroupInstance<M>::sappend(M(platform::foldMap(h, *t.herePtr())), M(platform::foldMap(h, *t.therePtr())));
  }
  // The right part is examined only when the left one is empty.
  template <class A> static bool null(const detail::These1Of<F, G, A>& t) {
    // A left part that is present but empty does not settle the answer: [] with [3] goes on to the
    // right part and gives false.
    if (auto p = t.herePtr(); p && !platform::null(*p)) return false;
    if (auto q = t.therePtr()) return platform::null(*q);
    return true;
  }
  // The first of equal greatest (least) elements, in fold order.
  template <class A> static A maximum(const detail::These1Of<F, G, A>& t) { return extreme<A>(t, "maximum: empty structure", true); }
  template <class A> static A minimum(const detail::These1Of<F, G, A>& t) { return extreme<A>(t, "minimum: empty structure", false); }

 private:
  template <class A>
  static A extreme(const detail::These1Of<F, G, A>& t, const char* empty, bool greatest) {
    auto step = [greatest](std::optional<A> acc, const A& x) -> std::optional<A> {
      // The held value stays when it compares equal, so in 3, 5, 5 the first 5 wins. The negated
      // >= is not the same as < for unordered values: a NaN replaces the held value and is itself
      // replaced by the next element.
      if (!acc || (greatest ? !(*acc >= x) : !(*acc <= x))) return x;
      return acc;
    };
    // Uses this instance's own foldl, so the search runs through both parts. The empty optional
    // means no element seen yet, which avoids needing a least or greatest starting value.
    std::optional<A> r = foldl(step, std::optional<A>{}, t);
    // Reached when the parts present hold no elements, as in [] with []. The dereference below
    // relies on fatal not returning.
    if (!r) fatal(empty);
    return std::move(*r);
  }
};

// Both components must be Foldable1, since a This1 draws its elements from F alone and a That1
// from G alone. M therefore needs no identity value.
template <Foldable1 F, Foldable1 G> struct Foldable1Instance<data::functor::these::These1Brand<F, G>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& h, const detail::These1Of<F, G, A>& t) {
    using M = detail::ResultOf<Fn, A>;
    if (t.index() == 0) return M(foldable1::foldMap1(h, *t.herePtr()));
    if (t.index() == 1) return M(foldable1::foldMap1(h, *t.therePtr()));
    return SemigroupInstance<M>::sappend(M(foldable1::foldMap1(h, *t.herePtr())), M(foldable1::foldMap1(h, *t.therePtr())));
  }
  // h on the last element of the right part only.
  template <class H, class K, class A>
  static auto foldrMap1(H&& h, K&& k, const detail::These1Of<F, G, A>& t) {
    using B = detail::ResultOf<H, A>;
    if (t.index() == 0) return B(foldable1::foldrMap1(h, k, *t.herePtr()));
    // The right part's result becomes the start of an ordinary foldr over the left part. With h
    // multiplying by 10, k subtracting, 1 and 2 on the left and 3 on the right, acc is 30 and the
    // result 1 - (2 - 30) = 29.
    B acc(foldable1::foldrMap1(h, k, *t.therePtr()));
    if (t.index() == 1) return acc;
    return B(platform::foldr(k, std::move(acc), *t.herePtr()));
  }
  template <class A> static A head(const detail::These1Of<F, G, A>& t) {
    // A left part, when present, has a first element because F is Foldable1. Without one the index
    // is 1, so therePtr is not null.
    if (auto p = t.herePtr()) return foldable1::head(*p);
    return foldable1::head(*t.therePtr());
  }
  template <class A> static A last(const detail::These1Of<F, G, A>& t) {
    if (auto q = t.therePtr()) return foldable1::last(*q);
    return foldable1::last(*t.herePtr());
  }
};

template <Traversable F, Traversable G> struct TraversableInstance<data::functor::these::These1Brand<F, G>> {
  // The left part's effects first.
  template <class Fn, class A>
  static auto traverse(Fn&& h, const detail::These1Of<F, G, A>& t) {
    using namespace data::functor::these;
    using B = detail::TraverseElem<Fn, A>;
    using R = Apply<detail::TraverseBrand<Fn, A>, These1<F, G, B>>;
    using FB = Apply<F, B>;
    using GB = Apply<G, B>;
    // Each branch traverses the parts present, then rebuilds the same constructor inside the
    // effect; the conversion to R gives the branches one return type.
    switch (t.index()) {
      case 0:
        return R(platform::fmap([](const FB& p) { return These1<F, G, B>(This1<F, G, B>{p}); }, platform::traverse(h, *t.herePtr())));
      case 1:
        return R(platform::fmap([](const GB& q) { return These1<F, G, B>(That1<F, G, B>{q}); }, platform::traverse(h, *t.therePtr())));
      default:
        // The order of effects comes from the operand order of liftA2, so swapping the operands
        // would change it. Which traverse call is evaluated first is left open by C++, so h must
        // not depend on that.
        return R(liftA2([](const FB& p, const GB& q) { return These1<F, G, B>(These1_<F, G, B>{p, q}); },
                        platform::traverse(h, *t.herePtr()), platform::traverse(h, *t.therePtr())));
    }
  }
};

}  // namespace platform
