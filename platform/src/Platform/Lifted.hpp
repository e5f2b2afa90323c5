/*
 * Compares, orders, prints and parses container-like types while leaving their elements to
 * operations the caller hands in. A call goes through a dispatch object such as liftEq, which
 * recovers the brand from the argument's type and forwards to the instance specialised for that
 * brand; the parsers take the brand as an explicit template argument, because a parser argument
 * does not reveal it. Instances with one parameter held fixed mostly hand over to the
 * two-parameter instance, filling the fixed side with that type's own operations. Printing appends
 * to a shared string and passes a precedence down, and the Read instances use the same names,
 * punctuation and precedence levels, so a change to one half needs the matching change in the
 * other.
 */
#pragma once
// The lifted classes: equality, order and text form of a type constructor applied to any
// element type, with the element's operation passed in.
//
//   Eq1Instance<F>::liftEq(eq, fa, fb)                         -> bool
//   Ord1Instance<F>::liftCompare(cmp, fa, fb)                  -> Ordering
//   Show1Instance<F>::liftShowsPrec(sp, sl, d, fa, out)        (optional liftShowList)
//   Eq2Instance<P>::liftEq2(e1, e2, pa, pb)                    -> bool
//   Ord2Instance<P>::liftCompare2(c1, c2, pa, pb)              -> Ordering
//   Show2Instance<P>::liftShowsPrec2(sp1, sl1, sp2, sl2, d, pa, out)
//   Read1Instance<F>::liftReadPrec(rp, rl)                     -> ReadPrec<F a>  (optional liftReadListPrec)
//   Read2Instance<P>::liftReadPrec2(rp1, rl1, rp2, rl2)        -> ReadPrec<P a b>
// with the brands of Brand.hpp. The element operations: eq(a, b) -> bool, cmp(a, b) ->
// Ordering, sp(d, a, out) appending a at precedence d, sl(xs, out) appending a list (any range)
// of elements, rp a ReadPrec<a> and rl a ReadPrec<std::vector<a>>. `eq1`, `compare1`,
// `showsPrec1`, `readPrec1<F, A>()` (and `eq2`, `compare2`, `showsPrec2`, `readPrec2<P, A, B>()`)
// pass the elements' own ==, order, Show and Read.
#include <concepts>
#include <optional>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functors.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/Read.hpp"
#include "Platform/Show.hpp"

namespace platform {

namespace detail {
// The order of two values: a free compare(a, b) returning Ordering when one is found for the
// type, else from < and == (so a NaN compares GT, as the standard order of floating numbers).
template <class A>
Ordering compareValues(const A& a, const A& b) {
  // The result type must be exactly Ordering. A compare(a, b) returning, say, int or
  // std::strong_ordering does not qualify, and the type falls through to the operators below.
  if constexpr (requires { { compare(a, b) } -> std::same_as<Ordering>; }) {
    return compare(a, b);
  } else {
    // With a = NaN and b = 1.0 both tests are false, so the result is GT; swapping the two gives
    // GT again. A caller that sorts with this must not count on the order being antisymmetric for
    // such values.
    return a < b ? Ordering::LT : (a == b ? Ordering::EQ : Ordering::GT);
  }
}

// Archetypes of the element operations, for the concepts.
struct EqArchetype { bool operator()(const archetype::A&, const archetype::B&) const; };
// The call operators are declared without bodies: the concepts name them in unevaluated requires
// expressions, so nothing calls them. The two operands have different types on purpose, which
// makes an instance prove that it can handle F a against F b and not merely F a against F a.
struct CompareArchetype { Ordering operator()(const archetype::A&, const archetype::B&) const; };
// The "2" pair covers a constructor's second parameter. The left operand holds A and C, the right
// one B and D, so an instance that mixes up the two positions fails to match the archetypes.
struct EqArchetype2 { bool operator()(const archetype::C&, const archetype::D&) const; };
struct CompareArchetype2 { Ordering operator()(const archetype::C&, const archetype::D&) const; };
struct ShowsPrecArchetype { void operator()(int, const archetype::A&, std::string&) const; };
// The range type is a template parameter because an instance chooses what it passes: a whole
// vector for lists, the tail for NonEmpty.
struct ShowListArchetype {
  template <class R> void operator()(const R&, std::string&) const;
};
// Showing takes one operand, so its two parameters are checked with A and B, where the two-operand
// comparisons need C and D as well.
struct ShowsPrecArchetype2 { void operator()(int, const archetype::B&, std::string&) const; };
struct ShowListArchetype2 {
  template <class R> void operator()(const R&, std::string&) const;
};

// The element operations of the unlifted classes, as arguments for the lifted forms.
struct DefaultEqFn {
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return a == b;
  }
};
struct DefaultCompareFn {
  template <class A, class B>
  Ordering operator()(const A& a, const B& b) const {
    // Goes through compareValues, so a type's own compare() takes precedence over its < and ==
    // here too.
    return compareValues(a, b);
  }
};
struct DefaultShowsPrecFn {
  template <class A>
  void operator()(int d, const A& x, std::string& out) const {
    platform::showsPrec(d, x, out);
  }
};
struct DefaultShowListFn {
  template <class R>
  void operator()(const R& xs, std::string& out) const {
    platform::showList(xs, out);
  }
};
// These are const objects with const call operators. An instance taking E& can therefore bind to
// them directly, with E deduced as a const type.
inline constexpr DefaultEqFn defaultEq{};
inline constexpr DefaultCompareFn defaultCompare{};
inline constexpr DefaultShowsPrecFn defaultShowsPrec{};
inline constexpr DefaultShowListFn defaultShowList{};

// Lexicographic order of two ranges under cmp; the shorter is smaller when one is a prefix.
template <class C, class RA, class RB>
Ordering compareRanges(C& cmp, const RA& as, const RB& bs) {
  // One iterator per side and a single forward pass, so ranges without a size, such as LazyList,
  // work too.
  auto i = std::ranges::begin(as);
  auto j = std::ranges::begin(bs);
  for (; i != std::ranges::end(as) && j != std::ranges::end(bs); ++i, ++j) {
    // The first unequal pair decides and later elements are not looked at: [1,9] against [2,0] is
    // LT after one call of cmp.
    Ordering o = cmp(*i, *j);
    if (o != Ordering::EQ) return o;
  }
  // At least one side has run out here, and both are tested to tell a tie from a prefix. [1,2]
  // against [1,2,3] leaves aDone true and bDone false, giving LT. On a lazy list the test on the
  // longer side may force one more cell.
  bool aDone = i == std::ranges::end(as), bDone = j == std::ranges::end(bs);
  return aDone ? (bDone ? Ordering::EQ : Ordering::LT) : Ordering::GT;
}
// Element-wise equality that also requires both ranges to end together. No size is consulted, so
// callers that can get one cheaply compare sizes first.
template <class E, class RA, class RB>
bool equalRanges(E& eq, const RA& as, const RB& bs) {
  auto i = std::ranges::begin(as);
  auto j = std::ranges::begin(bs);
  for (; i != std::ranges::end(as) && j != std::ranges::end(bs); ++i, ++j)
    if (!eq(*i, *j)) return false;
  // Catches a length difference: for [1,2] against [1] the loop ends after one equal pair with i
  // not yet at its end, so the result is false.
  return i == std::ranges::end(as) && j == std::ranges::end(bs);
}
}  // namespace detail

// ---- Helpers for instances ------------------------------------------------------------------------

// showsUnaryWith(sp, name, d, x, out): "Name x" with x at 11, in parentheses above 10.
template <class SP, class A>
void showsUnaryWith(SP&& sp, std::string_view name, int d, const A& x, std::string& out) {
  // Application binds at 10, so d = 10 gives "Just 3" and d = 11 gives "(Just 3)". The opening and
  // closing tests must stay identical or the parentheses no longer balance.
  if (d > appPrec) out.push_back('(');
  out.append(name);
  out.push_back(' ');
  // Passing 11 makes an argument that is itself an application wrap itself, which yields "Just
  // (Just 3)" rather than the ambiguous "Just Just 3".
  sp(appPrec1, x, out);
  if (d > appPrec) out.push_back(')');
}
// showsBinaryWith(sp1, sp2, name, d, x, y, out): "Name x y".
template <class SP1, class SP2, class A, class B>
void showsBinaryWith(SP1&& sp1, SP2&& sp2, std::string_view name, int d, const A& x, const B& y, std::string& out) {
  if (d > appPrec) out.push_back('(');
  out.append(name);
  out.push_back(' ');
  // Each argument has its own writer since x and y may differ in type. Both run at 11, so neither
  // can run into its neighbour when it is an application itself.
  sp1(appPrec1, x, out);
  out.push_back(' ');
  sp2(appPrec1, y, out);
  if (d > appPrec) out.push_back(')');
}

// ---- Classes --------------------------------------------------------------------------------------

template <class F> struct Eq1Instance : NoInstance {};
// The primary template stands for "no instance"; a brand gains the class by specialising it. The
// specialisation must be visible before the concept is first checked for that brand, because a
// concept's result must not change later in the program.
template <class F> struct Ord1Instance : NoInstance {};
template <class F> struct Show1Instance : NoInstance {};
template <class P> struct Eq2Instance : NoInstance {};
template <class P> struct Ord2Instance : NoInstance {};
template <class P> struct Show2Instance : NoInstance {};

// HasInstance comes first so that the call is not examined for a brand without an instance. The
// call check covers the signature: the instances here write out their return types, so a fault
// inside a body shows up only when that body is used.
template <class F>
concept Eq1 = HasInstance<Eq1Instance<F>> &&
              requires(detail::EqArchetype eq, const Apply<F, archetype::A>& fa, const Apply<F, archetype::B>& fb) {
                { Eq1Instance<F>::liftEq(eq, fa, fb) } -> std::convertible_to<bool>;
              };
// Order builds on equality, so a brand with an Ord1Instance but no Eq1Instance is refused. The
// result must be exactly Ordering, whereas equality accepts anything convertible to bool.
template <class F>
concept Ord1 = Eq1<F> && HasInstance<Ord1Instance<F>> &&
               requires(detail::CompareArchetype cmp, const Apply<F, archetype::A>& fa, const Apply<F, archetype::B>& fb) {
                 { Ord1Instance<F>::liftCompare(cmp, fa, fb) } -> std::same_as<Ordering>;
               };
// liftShowList is left out of the requirement because it is optional; the dispatch object of that
// name looks for it separately.
template <class F>
concept Show1 = HasInstance<Show1Instance<F>> &&
                requires(detail::ShowsPrecArchetype sp, detail::ShowListArchetype sl, const Apply<F, archetype::A>& fa,
                         std::string& out) { Show1Instance<F>::liftShowsPrec(sp, sl, 0, fa, out); };
// Positions are crossed deliberately: e1 relates A to B, the first parameters, and e2 relates C to
// D, the second ones.
template <class P>
concept Eq2 = HasInstance<Eq2Instance<P>> &&
              requires(detail::EqArchetype e1, detail::EqArchetype2 e2, const Apply<P, archetype::A, archetype::C>& pa,
                       const Apply<P, archetype::B, archetype::D>& pb) {
                { Eq2Instance<P>::liftEq2(e1, e2, pa, pb) } -> std::convertible_to<bool>;
              };
template <class P>
concept Ord2 = Eq2<P> && HasInstance<Ord2Instance<P>> &&
               requires(detail::CompareArchetype c1, detail::CompareArchetype2 c2,
                        const Apply<P, archetype::A, archetype::C>& pa, const Apply<P, archetype::B, archetype::D>& pb) {
                 { Ord2Instance<P>::liftCompare2(c1, c2, pa, pb) } -> std::same_as<Ordering>;
               };
template <class P>
concept Show2 = HasInstance<Show2Instance<P>> &&
                requires(detail::ShowsPrecArchetype sp1, detail::ShowListArchetype sl1, detail::ShowsPrecArchetype2 sp2,
                         detail::ShowListArchetype2 sl2, const Apply<P, archetype::A, archetype::B>& pa, std::string& out) {
                  Show2Instance<P>::liftShowsPrec2(sp1, sl1, sp2, sl2, 0, pa, out);
                };

// ---- Dispatch -------------------------------------------------------------------------------------

inline constexpr struct LiftEqFn {
  // Inside the body eq is a named variable, hence an lvalue even when the caller passed a
  // temporary lambda. That matters because the instances take E&, which a temporary would not bind
  // to.
  template <class E, class FA, class FB>
  bool operator()(E&& eq, const FA& fa, const FB& fb) const {
    // The brand comes from fa alone. The elements of fb may have another type, but its constructor
    // must be the same, or template deduction in the instance fails to compile.
    return Eq1Instance<Brand1<FA>>::liftEq(eq, fa, fb);
  }
} liftEq{};

inline constexpr struct LiftCompareFn {
  template <class C, class FA, class FB>
  Ordering operator()(C&& cmp, const FA& fa, const FB& fb) const {
    return Ord1Instance<Brand1<FA>>::liftCompare(cmp, fa, fb);
  }
} liftCompare{};

inline constexpr struct LiftShowsPrecFn {
  template <class SP, class SL, class FA>
  void operator()(SP&& sp, SL&& sl, int d, const FA& fa, std::string& out) const {
    // Both writers are passed on and the instance picks: a vector uses sl alone, an optional uses
    // sp alone, and NonEmpty uses sp for the head and sl for the tail.
    Show1Instance<Brand1<FA>>::liftShowsPrec(sp, sl, d, fa, out);
  }
} liftShowsPrec{};

// liftShowList(sp, sl, xs, out): a list of F a; the instance's own, else "[x,y]" of each
// element's liftShowsPrec at 0.
inline constexpr struct LiftShowListFn {
  template <class SP, class SL, std::ranges::input_range R>
  void operator()(SP&& sp, SL&& sl, const R& xs, std::string& out) const {
    using FA = std::remove_cvref_t<std::ranges::range_value_t<R>>;
    using I = Show1Instance<Brand1<FA>>;
    // The choice is made at compile time by whether the call is well formed. An instance whose
    // liftShowList has a signature that does not fit these arguments is passed over without an
    // error, and the general form is used.
    if constexpr (requires { I::liftShowList(sp, sl, xs, out); }) {
      I::liftShowList(sp, sl, xs, out);
    } else {
      // Commas and brackets already delimit the elements, so precedence 0 suffices: a list of
      // optionals comes out as "[Just 1,Nothing]", without parentheses around "Just 1".
      showListWith([&](const FA& x, std::string& o) { I::liftShowsPrec(sp, sl, 0, x, o); }, xs, out);
    }
  }
} liftShowList{};

inline constexpr struct LiftEq2Fn {
  template <class E1, class E2, class PA, class PB>
  bool operator()(E1&& e1, E2&& e2, const PA& pa, const PB& pb) const {
    // As with liftEq, the first operand's type selects the instance; e1 serves the first type
    // parameter and e2 the second.
    return Eq2Instance<Brand2<PA>>::liftEq2(e1, e2, pa, pb);
  }
} liftEq2{};

inline constexpr struct LiftCompare2Fn {
  template <class C1, class C2, class PA, class PB>
  Ordering operator()(C1&& c1, C2&& c2, const PA& pa, const PB& pb) const {
    return Ord2Instance<Brand2<PA>>::liftCompare2(c1, c2, pa, pb);
  }
} liftCompare2{};

inline constexpr struct LiftShowsPrec2Fn {
  template <class SP1, class SL1, class SP2, class SL2, class PA>
  void operator()(SP1&& sp1, SL1&& sl1, SP2&& sp2, SL2&& sl2, int d, const PA& pa, std::string& out) const {
    Show2Instance<Brand2<PA>>::liftShowsPrec2(sp1, sl1, sp2, sl2, d, pa, out);
  }
} liftShowsPrec2{};

// The derived forms with the elements' own operations.
inline constexpr struct Eq1Fn {
  // A single type parameter means both operands have the same element type here; liftEq itself
  // accepts two different ones.
  template <class FA>
  bool operator()(const FA& a, const FA& b) const { return liftEq(detail::defaultEq, a, b); }
} eq1{};
inline constexpr struct Compare1Fn {
  template <class FA>
  Ordering operator()(const FA& a, const FA& b) const { return liftCompare(detail::defaultCompare, a, b); }
} compare1{};
inline constexpr struct ShowsPrec1Fn {
  template <class FA>
  void operator()(int d, const FA& x, std::string& out) const {
    // The list writer goes along with the element writer so that a list instance can use the
    // elements' own list form instead of writing them one by one.
    liftShowsPrec(detail::defaultShowsPrec, detail::defaultShowList, d, x, out);
  }
} showsPrec1{};
inline constexpr struct Eq2Fn {
  template <class PA>
  bool operator()(const PA& a, const PA& b) const { return liftEq2(detail::defaultEq, detail::defaultEq, a, b); }
} eq2{};
inline constexpr struct Compare2Fn {
  template <class PA>
  Ordering operator()(const PA& a, const PA& b) const {
    return liftCompare2(detail::defaultCompare, detail::defaultCompare, a, b);
  }
} compare2{};
inline constexpr struct ShowsPrec2Fn {
  template <class PA>
  void operator()(int d, const PA& x, std::string& out) const {
    // The argument order is element writer then list writer for the first parameter, followed by
    // the same two for the second. The second pair is repeated because the default writers are
    // generic over the type.
    liftShowsPrec2(detail::defaultShowsPrec, detail::defaultShowList, detail::defaultShowsPrec, detail::defaultShowList,
                   d, x, out);
  }
} showsPrec2{};

// ---- Instances: lists -----------------------------------------------------------------------------

template <> struct Eq1Instance<VectorBrand> {
  template <class E, class A, class B>
  static bool liftEq(E& eq, const std::vector<A>& as, const std::vector<B>& bs) {
    // The size test settles vectors of different length without calling eq at all.
    return as.size() == bs.size() && detail::equalRanges(eq, as, bs);
  }
};
template <> struct Ord1Instance<VectorBrand> {
  template <class C, class A, class B>
  static Ordering liftCompare(C& cmp, const std::vector<A>& as, const std::vector<B>& bs) {
    // No size shortcut is possible for order: [2] is greater than [1,5] although it is shorter.
    return detail::compareRanges(cmp, as, bs);
  }
};
template <> struct Show1Instance<VectorBrand> {
  // The precedence is ignored and the whole text is left to sl, so the output for a vector is
  // whatever the element type's list writer produces.
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP&, SL& sl, int, const std::vector<A>& xs, std::string& out) { sl(xs, out); }
};

// Lazy lists: forced as far as the comparison goes; showing forces the whole list.
template <> struct Eq1Instance<LazyListBrand> {
  // Sizes are not compared first, since finding them would force both lists to the end. The walk
  // stops at the first mismatch or where one list ends, so an endless list can be compared with a
  // finite one, but two endless equal lists keep it running.
  template <class E, class A, class B>
  static bool liftEq(E& eq, const LazyList<A>& as, const LazyList<B>& bs) { return detail::equalRanges(eq, as, bs); }
};
template <> struct Ord1Instance<LazyListBrand> {
  template <class C, class A, class B>
  static Ordering liftCompare(C& cmp, const LazyList<A>& as, const LazyList<B>& bs) {
    return detail::compareRanges(cmp, as, bs);
  }
};
template <> struct Show1Instance<LazyListBrand> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP&, SL& sl, int, const LazyList<A>& xs, std::string& out) {
    // The elements are copied into a vector, so A must be copyable and sl receives the same kind
    // of range as for VectorBrand. Nothing is written to out until the list has ended, and an
    // endless list does not return.
    std::vector<A> v;
    for (const A& x : xs) v.push_back(x);
    sl(v, out);
  }
};

// NonEmpty: "a :| [b,c]", infix 5.
template <> struct Eq1Instance<NonEmptyBrand> {
  template <class E, class A, class B>
  static bool liftEq(E& eq, const NonEmpty<A>& as, const NonEmpty<B>& bs) {
    // Both heads exist by the type's construction, so no emptiness test is needed. The tail sizes
    // are checked before the tails are walked, which saves calls of eq when the lengths differ.
    return eq(as.head, bs.head) && as.tail.size() == bs.tail.size() && detail::equalRanges(eq, as.tail, bs.tail);
  }
};
template <> struct Ord1Instance<NonEmptyBrand> {
  template <class C, class A, class B>
  static Ordering liftCompare(C& cmp, const NonEmpty<A>& as, const NonEmpty<B>& bs) {
    // Both arguments are evaluated before thenCompare is entered, so cmp runs over the tails even
    // when the heads already differ. A cmp that throws or has side effects will notice.
    return thenCompare(cmp(as.head, bs.head), detail::compareRanges(cmp, as.tail, bs.tail));
  }
};
template <> struct Show1Instance<NonEmptyBrand> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP& sp, SL& sl, int d, const NonEmpty<A>& xs, std::string& out) {
    // At d = 6 or more the text is wrapped, so inside Just it reads "Just (1 :| [2,3])". The head
    // is written at 6, one above the operator's level, so a head that is itself a ":|" value gets
    // parentheses.
    if (d > 5) out.push_back('(');
    sp(6, xs.head, out);
    out.append(" :| ");
    sl(xs.tail, out);
    if (d > 5) out.push_back(')');
  }
};

// ---- Instances: optional values -------------------------------------------------------------------

template <> struct Eq1Instance<OptionalBrand> {
  template <class E, class A, class B>
  static bool liftEq(E& eq, const std::optional<A>& a, const std::optional<B>& b) {
    // Reached with at least one side empty, so the result is true when both are. Past this line
    // both optionals hold a value and may be dereferenced.
    if (!a || !b) return !a && !b;
    return eq(*a, *b);
  }
};
template <> struct Ord1Instance<OptionalBrand> {
  template <class C, class A, class B>
  static Ordering liftCompare(C& cmp, const std::optional<A>& a, const std::optional<B>& b) {
    // An empty optional sorts before one with a value, and two empty ones tie; cmp is called just
    // for two present values.
    if (!a) return b ? Ordering::LT : Ordering::EQ;
    if (!b) return Ordering::GT;
    return cmp(*a, *b);
  }
};
template <> struct Show1Instance<OptionalBrand> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP& sp, SL&, int d, const std::optional<A>& x, std::string& out) {
    // "Nothing" is a single word and needs no parentheses at any precedence, while "Just x" gets
    // them above 10.
    if (!x) out.append("Nothing");
    else showsUnaryWith(sp, "Just", d, *x, out);
  }
};

// ---- Instances: Either ----------------------------------------------------------------------------

template <> struct Eq2Instance<EitherBrand> {
  template <class E1, class E2, class A, class C, class B, class D>
  static bool liftEq2(E1& e1, E2& e2, const Either<A, C>& x, const Either<B, D>& y) {
    // Must come first: the line below reads both operands on the side that x holds, which is valid
    // only if y holds the same side.
    if (x.isLeft() != y.isLeft()) return false;
    // The bool conversions give both branches one type, since e1 and e2 may return different types
    // that merely convert to bool.
    return x.isLeft() ? bool(e1(x.fromLeft(), y.fromLeft())) : bool(e2(x.fromRight(), y.fromRight()));
  }
};
template <> struct Ord2Instance<EitherBrand> {
  template <class C1, class C2, class A, class C, class B, class D>
  static Ordering liftCompare2(C1& c1, C2& c2, const Either<A, C>& x, const Either<B, D>& y) {
    // A Left sorts before a Right whatever they contain, so Left 9 is less than Right 1 and
    // neither c1 nor c2 is called.
    if (x.isLeft() != y.isLeft()) return x.isLeft() ? Ordering::LT : Ordering::GT;
    return x.isLeft() ? c1(x.fromLeft(), y.fromLeft()) : c2(x.fromRight(), y.fromRight());
  }
};
template <> struct Show2Instance<EitherBrand> {
  template <class SP1, class SL1, class SP2, class SL2, class A, class B>
  static void liftShowsPrec2(SP1& sp1, SL1&, SP2& sp2, SL2&, int d, const Either<A, B>& x, std::string& out) {
    // The list writers are accepted to fit the common signature but are not needed, as each side
    // holds a single value.
    if (x.isLeft()) showsUnaryWith(sp1, "Left", d, x.fromLeft(), out);
    else showsUnaryWith(sp2, "Right", d, x.fromRight(), out);
  }
};
// With L fixed, the caller's eq applies to Right values alone; two Lefts are compared by L's own
// ==. Delegating keeps the rule for mixed sides in one place.
template <std::equality_comparable L> struct Eq1Instance<EitherLBrand<L>> {
  template <class E, class A, class B>
  static bool liftEq(E& eq, const Either<L, A>& x, const Either<L, B>& y) {
    auto el = detail::defaultEq;
    return Eq2Instance<EitherBrand>::liftEq2(el, eq, x, y);
  }
};
// Two Lefts go through compareValues, so L's own compare() is used if there is one.
template <std::totally_ordered L> struct Ord1Instance<EitherLBrand<L>> {
  template <class C, class A, class B>
  static Ordering liftCompare(C& cmp, const Either<L, A>& x, const Either<L, B>& y) {
    auto cl = detail::defaultCompare;
    return Ord2Instance<EitherBrand>::liftCompare2(cl, cmp, x, y);
  }
};
template <Show L> struct Show1Instance<EitherLBrand<L>> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP& sp, SL& sl, int d, const Either<L, A>& x, std::string& out) {
    // L's writers fill the first pair of arguments and the caller's sp and sl the second, matching
    // Left and Right.
    auto spl = detail::defaultShowsPrec;
    auto sll = detail::defaultShowList;
    Show2Instance<EitherBrand>::liftShowsPrec2(spl, sll, sp, sl, d, x, out);
  }
};

// ---- Instances: pairs -----------------------------------------------------------------------------

template <> struct Eq2Instance<PairBrand> {
  template <class E1, class E2, class A, class C, class B, class D>
  static bool liftEq2(E1& e1, E2& e2, const std::pair<A, C>& x, const std::pair<B, D>& y) {
    // e2 is not called when the first parts differ.
    return e1(x.first, y.first) && e2(x.second, y.second);
  }
};
template <> struct Ord2Instance<PairBrand> {
  template <class C1, class C2, class A, class C, class B, class D>
  static Ordering liftCompare2(C1& c1, C2& c2, const std::pair<A, C>& x, const std::pair<B, D>& y) {
    // c1 and c2 both run before thenCompare combines their results, so c2 is called even if the
    // first parts differ.
    return thenCompare(c1(x.first, y.first), c2(x.second, y.second));
  }
};
template <> struct Show2Instance<PairBrand> {
  template <class SP1, class SL1, class SP2, class SL2, class A, class B>
  static void liftShowsPrec2(SP1& sp1, SL1&, SP2& sp2, SL2&, int, const std::pair<A, B>& x, std::string& out) {
    out.push_back('(');
    // The precedence argument is ignored because the pair brings its own parentheses, and the
    // parts are written at 0: "(Just 1,Nothing)" rather than "((Just 1),Nothing)".
    sp1(0, x.first, out);
    out.push_back(',');
    sp2(0, x.second, out);
    out.push_back(')');
  }
};
template <std::equality_comparable X> struct Eq1Instance<PairFirstBrand<X>> {
  template <class E, class A, class B>
  static bool liftEq(E& eq, const std::pair<X, A>& x, const std::pair<X, B>& y) {
    // The first part uses X's own ==, and eq sees the second parts only when the first ones match.
    return x.first == y.first && eq(x.second, y.second);
  }
};
template <std::totally_ordered X> struct Ord1Instance<PairFirstBrand<X>> {
  template <class C, class A, class B>
  static Ordering liftCompare(C& cmp, const std::pair<X, A>& x, const std::pair<X, B>& y) {
    Ordering o = detail::compareValues(x.first, y.first);
    // Here cmp is skipped once the first parts differ, in contrast to liftCompare2 for PairBrand,
    // which evaluates both comparisons.
    return o != Ordering::EQ ? o : cmp(x.second, y.second);
  }
};
template <Show X> struct Show1Instance<PairFirstBrand<X>> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP& sp, SL& sl, int d, const std::pair<X, A>& x, std::string& out) {
    // The fixed first part takes X's own writers; the caller's go to the second part, the one the
    // brand leaves open.
    auto spx = detail::defaultShowsPrec;
    auto slx = detail::defaultShowList;
    Show2Instance<PairBrand>::liftShowsPrec2(spx, slx, sp, sl, d, x, out);
  }
};

// ---- Instances: Identity, Const, Proxy ------------------------------------------------------------

template <> struct Eq1Instance<IdentityBrand> {
  template <class E, class A, class B>
  static bool liftEq(E& eq, const Identity<A>& x, const Identity<B>& y) { return eq(x.runIdentity, y.runIdentity); }
};
template <> struct Ord1Instance<IdentityBrand> {
  template <class C, class A, class B>
  static Ordering liftCompare(C& cmp, const Identity<A>& x, const Identity<B>& y) {
    return cmp(x.runIdentity, y.runIdentity);
  }
};
template <> struct Show1Instance<IdentityBrand> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP& sp, SL&, int d, const Identity<A>& x, std::string& out) {
    // The wrapper is visible in the text, as in "Identity 3", and the reader for IdentityBrand
    // expects that same name.
    showsUnaryWith(sp, "Identity", d, x.runIdentity, out);
  }
};

// Const a b holds only an a: the lifted operations over b never call their argument.
template <> struct Eq2Instance<ConstBrand2> {
  // The second types C and D may differ between the operands, since no value of either is stored.
  template <class E1, class E2, class A, class C, class B, class D>
  static bool liftEq2(E1& e1, E2&, const Const<A, C>& x, const Const<B, D>& y) { return e1(x.getConst, y.getConst); }
};
template <> struct Ord2Instance<ConstBrand2> {
  template <class C1, class C2, class A, class C, class B, class D>
  static Ordering liftCompare2(C1& c1, C2&, const Const<A, C>& x, const Const<B, D>& y) {
    return c1(x.getConst, y.getConst);
  }
};
template <> struct Show2Instance<ConstBrand2> {
  template <class SP1, class SL1, class SP2, class SL2, class A, class B>
  static void liftShowsPrec2(SP1& sp1, SL1&, SP2&, SL2&, int d, const Const<A, B>& x, std::string& out) {
    showsUnaryWith(sp1, "Const", d, x.getConst, out);
  }
};
template <std::equality_comparable X> struct Eq1Instance<ConstBrand<X>> {
  template <class E, class A, class B>
  static bool liftEq(E&, const Const<X, A>& x, const Const<X, B>& y) { return x.getConst == y.getConst; }
};
template <std::totally_ordered X> struct Ord1Instance<ConstBrand<X>> {
  template <class C, class A, class B>
  static Ordering liftCompare(C&, const Const<X, A>& x, const Const<X, B>& y) {
    // The held X alone decides, so two values that compare equal here may carry different phantom
    // types.
    return detail::compareValues(x.getConst, y.getConst);
  }
};
template <Show X> struct Show1Instance<ConstBrand<X>> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP&, SL&, int d, const Const<X, A>& x, std::string& out) {
    // The caller's sp is for the absent second parameter, so X's own writer is used for the value
    // that is really held.
    showsUnaryWith(detail::defaultShowsPrec, "Const", d, x.getConst, out);
  }
};

template <> struct Eq1Instance<ProxyBrand> {
  // A Proxy carries no value, so any two are equal whatever their type arguments; liftCompare
  // below answers EQ to agree with this.
  template <class E, class A, class B>
  static bool liftEq(E&, const Proxy<A>&, const Proxy<B>&) { return true; }
};
template <> struct Ord1Instance<ProxyBrand> {
  template <class C, class A, class B>
  static Ordering liftCompare(C&, const Proxy<A>&, const Proxy<B>&) { return Ordering::EQ; }
};
template <> struct Show1Instance<ProxyBrand> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP&, SL&, int, const Proxy<A>&, std::string& out) { out.append("Proxy"); }
};

// ---- Read1 and Read2 ------------------------------------------------------------------------------

template <class F> struct Read1Instance : NoInstance {};
// As with the comparison classes, a brand becomes readable by specialising these templates.
template <class P> struct Read2Instance : NoInstance {};

namespace detail {
struct ReadArchetypeA {
  bool operator==(const ReadArchetypeA&) const = default;
};
// A type distinct from ReadArchetypeA, so that an instance returning a parser with the two
// parameters swapped fails the exact result type asked for by Read2.
struct ReadArchetypeB {
  bool operator==(const ReadArchetypeB&) const = default;
};
// Exactly this text: a symbol, punctuation or identifier ("Just", ":|", ",").
inline ReadPrec<Unit> textP(std::string text) {
  // The text is moved into the closure because the parser outlives this call. A match yields one
  // result holding the position after the text; a mismatch yields an empty result list, which
  // means "no parse" and is not an error. The precedence is ignored.
  return ReadPrec<Unit>([text = std::move(text)](ReadState& s, int, std::size_t pos) {
    ReadResults<Unit> out;
    if (auto q = expectTextAt(s, pos, text)) out.emplace_back(Unit{}, *q);
    return out;
  });
}
}  // namespace detail

// The result must be exactly the parser type for F applied to the element type, so an instance
// cannot return a parser of something merely convertible. liftReadListPrec stays optional and is
// not checked here.
template <class F>
concept Read1 = HasInstance<Read1Instance<F>> &&
                requires(ReadPrec<detail::ReadArchetypeA> rp, ReadPrec<std::vector<detail::ReadArchetypeA>> rl) {
                  { Read1Instance<F>::liftReadPrec(rp, rl) } -> std::same_as<ReadPrec<Apply<F, detail::ReadArchetypeA>>>;
                };
template <class P>
concept Read2 = HasInstance<Read2Instance<P>> &&
                requires(ReadPrec<detail::ReadArchetypeA> rp1, ReadPrec<std::vector<detail::ReadArchetypeA>> rl1,
                         ReadPrec<detail::ReadArchetypeB> rp2, ReadPrec<std::vector<detail::ReadArchetypeB>> rl2) {
                  {
                    Read2Instance<P>::liftReadPrec2(rp1, rl1, rp2, rl2)
                  } -> std::same_as<ReadPrec<Apply<P, detail::ReadArchetypeA, detail::ReadArchetypeB>>>;
                };

// liftReadPrec<F>(rp, rl): the parser of F a from the element's parsers (F is the brand).
template <class F, class A>
ReadPrec<Apply<F, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
  // F has to be named by the caller, as in liftReadPrec<OptionalBrand>(rp, rl); A is deduced from
  // the parsers.
  return Read1Instance<F>::liftReadPrec(std::move(rp), std::move(rl));
}
// liftReadListPrec<F>(rp, rl): a list of F a; the instance's own, else the list form of
// liftReadPrec.
template <class F, class A>
ReadPrec<std::vector<Apply<F, A>>> liftReadListPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
  // The test is unevaluated, so rp and rl are still intact when one of the branches moves from
  // them. The instances in this header define no list form of their own and take the second
  // branch.
  if constexpr (requires { Read1Instance<F>::liftReadListPrec(rp, rl); })
    return Read1Instance<F>::liftReadListPrec(std::move(rp), std::move(rl));
  else
    return readListWith(Read1Instance<F>::liftReadPrec(std::move(rp), std::move(rl)));
}
template <class P, class A, class B>
ReadPrec<Apply<P, A, B>> liftReadPrec2(ReadPrec<A> rp1, ReadPrec<std::vector<A>> rl1, ReadPrec<B> rp2,
                                       ReadPrec<std::vector<B>> rl2) {
  return Read2Instance<P>::liftReadPrec2(std::move(rp1), std::move(rl1), std::move(rp2), std::move(rl2));
}
// The derived forms with the elements' Read.
template <class F, Read A>
ReadPrec<Apply<F, A>> readPrec1() { return liftReadPrec<F, A>(readPrec<A>(), readListPrec<A>()); }
template <class P, Read A, Read B>
ReadPrec<Apply<P, A, B>> readPrec2() {
  // Each parameter contributes its element parser and then its list parser, in the order
  // liftReadPrec2 expects.
  return liftReadPrec2<P, A, B>(readPrec<A>(), readListPrec<A>(), readPrec<B>(), readListPrec<B>());
}

// readUnaryWith(rp, name, cons): "Name x" with x at 11, the whole at most 10; combine with `|`
// and wrap in parens().
template <class A, class Cons>
auto readUnaryWith(ReadPrec<A> rp, std::string name, Cons cons) {
  using R = std::decay_t<std::invoke_result_t<Cons&, A&&>>;
  // The argument is read at 11, the level at which showsUnaryWith writes it. "Just (Just 1)" is
  // thus accepted if the element's parser allows parentheses, while "Just Just 1" is not.
  std::vector<detail::SequenceItem> items{detail::sequenceItem(rp, appPrec1)};
  // Texts in `before` are expected ahead of their item, so the name is matched before the
  // argument's parser starts.
  items[0].before.push_back(std::move(name));
  // The limit of 10 rejects a bare application where 11 is demanded. The lambda is not mutable, so
  // its captured cons is const: cons must be callable as a const object, and it receives x as an
  // rvalue.
  return prec(appPrec, detail::sequenceParser<R, A>([cons = std::move(cons)](A x) { return cons(std::move(x)); },
                                                    std::move(items), {}));
}
// readBinaryWith(rp1, rp2, name, cons): "Name x y".
template <class A, class B, class Cons>
auto readBinaryWith(ReadPrec<A> rp1, ReadPrec<B> rp2, std::string name, Cons cons) {
  using R = std::decay_t<std::invoke_result_t<const Cons&, const A&, B&&>>;
  // The items must stand in the order of the types A and B given to sequenceParser below, since
  // their results are passed to the function in that order.
  std::vector<detail::SequenceItem> items{detail::sequenceItem(rp1, appPrec1), detail::sequenceItem(rp2, appPrec1)};
  items[0].before.push_back(std::move(name));
  // cons receives the first part as a const reference and the second as an rvalue, so its first
  // parameter cannot be an A&&. Like the unary form, it must be callable as const.
  return prec(appPrec, detail::sequenceParser<R, A, B>(
                           [cons = std::move(cons)](A a, B b) { return cons(std::as_const(a), std::move(b)); },
                           std::move(items), {}));
}
namespace detail {
// A bare name ("Nothing", "Proxy") read as f(), at any precedence.
template <class R, class F>
ReadPrec<R> readNameWith(std::string name, F f) {
  // There is no item for the name to precede, so it goes into the list of closing texts. Without a
  // prec() around it, "Nothing" is accepted as an argument at 11, as in "Just Nothing".
  return sequenceParser<R>(std::move(f), {}, {std::move(name)});
}
}  // namespace detail

template <> struct Read1Instance<VectorBrand> {
  template <class A>
  static ReadPrec<std::vector<A>> liftReadPrec(ReadPrec<A>, ReadPrec<std::vector<A>> rl) { return rl; }
};
template <> struct Read1Instance<LazyListBrand> {
  template <class A>
  static ReadPrec<LazyList<A>> liftReadPrec(ReadPrec<A>, ReadPrec<std::vector<A>> rl) {
    // The whole list is parsed into a vector first and then moved into the LazyList; the parsing
    // itself is not lazy.
    return rl.fmap([](std::vector<A>&& v) { return LazyList<A>::fromRange(std::move(v)); });
  }
};
// "a :| [b,c]": the head at 6, the whole at most 5.
template <> struct Read1Instance<NonEmptyBrand> {
  template <class A>
  static ReadPrec<NonEmpty<A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    // In "1 :| [2,3]" the first item reads 1, the text ":|" is matched ahead of the second, and
    // that one reads the bracketed tail through the list parser.
    std::vector<detail::SequenceItem> items{detail::sequenceItem(rp, 6), detail::sequenceItem(rl, 6)};
    items[1].before.push_back(":|");
    // prec(5) rejects the bare form at 6 or above, where the writer adds parentheses at exactly
    // the same levels; parens() is what lets the wrapped form be read back.
    return parens(prec(5, detail::sequenceParser<NonEmpty<A>, A, std::vector<A>>(
                              [](A head, std::vector<A> tail) { return NonEmpty<A>{std::move(head), std::move(tail)}; },
                              std::move(items), {})));
  }
};
template <> struct Read1Instance<OptionalBrand> {
  template <class A>
  static ReadPrec<std::optional<A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>>) {
    using O = std::optional<A>;
    // Both alternatives are tried through `|` inside a single parens(), so parentheses are
    // accepted around either one. "Just" is limited to precedence 10 by readUnaryWith, and
    // "Nothing" has no limit.
    return parens(detail::readNameWith<O>("Nothing", [] { return O{}; }) |
                  readUnaryWith(std::move(rp), "Just", [](A&& x) { return O{std::move(x)}; }));
  }
};
template <> struct Read1Instance<IdentityBrand> {
  template <class A>
  static ReadPrec<Identity<A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>>) {
    return parens(readUnaryWith(std::move(rp), "Identity", [](A&& x) { return Identity<A>{std::move(x)}; }));
  }
};
template <> struct Read1Instance<ProxyBrand> {
  template <class A>
  static ReadPrec<Proxy<A>> liftReadPrec(ReadPrec<A>, ReadPrec<std::vector<A>>) {
    // Neither parser is run, but their types are still needed: they are what fixes A in the
    // result.
    return parens(detail::readNameWith<Proxy<A>>("Proxy", [] { return Proxy<A>{}; }));
  }
};

template <> struct Read2Instance<EitherBrand> {
  template <class A, class B>
  static ReadPrec<Either<A, B>> liftReadPrec2(ReadPrec<A> rp1, ReadPrec<std::vector<A>>, ReadPrec<B> rp2,
                                              ReadPrec<std::vector<B>>) {
    using E = Either<A, B>;
    // The name decides the side: "Left 1" goes through rp1 and "Right 1" through rp2, which keeps
    // the two apart even when A and B are the same type.
    return parens(readUnaryWith(std::move(rp1), "Left", [](A&& x) { return E::left(std::move(x)); }) |
                  readUnaryWith(std::move(rp2), "Right", [](B&& x) { return E::right(std::move(x)); }));
  }
};
// "(a,b)", both parts at 0.
template <> struct Read2Instance<PairBrand> {
  template <class A, class B>
  static ReadPrec<std::pair<A, B>> liftReadPrec2(ReadPrec<A> rp1, ReadPrec<std::vector<A>>, ReadPrec<B> rp2,
                                                 ReadPrec<std::vector<B>>) {
    // The parts are read at 0 because the punctuation delimits them, so "(Just 1,Nothing)" needs
    // no inner parentheses. This matches the levels used for writing pairs.
    std::vector<detail::SequenceItem> items{detail::sequenceItem(rp1, 0), detail::sequenceItem(rp2, 0)};
    items[0].before.push_back("(");
    items[1].before.push_back(",");
    // The pair's own parentheses are the "(" pushed above and the ")" in the closing texts; the
    // surrounding parens() deals with additional ones.
    return parens(detail::sequenceParser<std::pair<A, B>, A, B>(
        [](A a, B b) { return std::pair<A, B>(std::move(a), std::move(b)); }, std::move(items), {")"}));
  }
};
template <> struct Read2Instance<ConstBrand2> {
  template <class A, class B>
  static ReadPrec<Const<A, B>> liftReadPrec2(ReadPrec<A> rp1, ReadPrec<std::vector<A>>, ReadPrec<B>,
                                             ReadPrec<std::vector<B>>) {
    // The second parameter's parsers are not run, since the text holds no value of type B; they
    // serve to deduce B for the result type.
    return parens(readUnaryWith(std::move(rp1), "Const", [](A&& x) { return Const<A, B>{std::move(x)}; }));
  }
};
template <Read L> struct Read1Instance<EitherLBrand<L>> {
  template <class A>
  static ReadPrec<Either<L, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    // L's own parsers read what follows "Left" and the caller's read what follows "Right", the
    // same split as in the Show instance for this brand.
    return Read2Instance<EitherBrand>::liftReadPrec2(readPrec<L>(), readListPrec<L>(), std::move(rp), std::move(rl));
  }
};
template <Read X> struct Read1Instance<PairFirstBrand<X>> {
  template <class A>
  static ReadPrec<std::pair<X, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    // The first part is read by X's own parsers and the second by the caller's.
    return Read2Instance<PairBrand>::liftReadPrec2(readPrec<X>(), readListPrec<X>(), std::move(rp), std::move(rl));
  }
};
template <Read X> struct Read1Instance<ConstBrand<X>> {
  template <class A>
  static ReadPrec<Const<X, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    // The text is read entirely by X's parsers; rp and rl are handed on because liftReadPrec2
    // deduces the phantom type A from them.
    return Read2Instance<ConstBrand2>::liftReadPrec2(readPrec<X>(), readListPrec<X>(), std::move(rp), std::move(rl));
  }
};

}  // namespace platform
