#pragma once
// Generic equality, order, text output and text input of one-argument type constructors, from
// their Generic1 representation (platform/Generic.hpp): the plain classes at an element type
// (F a with a's own ==, compare, Show, Read) and the lifted ones (the element operations passed
// in). The text forms are exactly those a derived instance writes and reads: prefix
// constructors, records, tuples, infix constructors at their fixity, operator names in
// parentheses, and the "#"/"##" marks of unboxed fields.
//
// Everything over the representation types is here; Data/Functor/Classes/Generic.hpp is the
// public module. Use either the entry points (inside hand-written instances)
//   template <> struct platform::Show1Instance<TreeBrand> {
//     template <class SP, class SL, class A>
//     static void liftShowsPrec(SP sp, SL sl, int d, const Tree<A>& t, std::string& out) {
//       liftShowsPrecDefault(sp, sl, d, t, out);
//     }
//   };
// or derive the instance from the generic one, which also lets equality, order and show walk a
// value nested a million levels deep without a call per level,
//   template <> struct platform::Show1Instance<TreeBrand> : GenericShow1Instance<TreeBrand> {};
// or wrap a value in FunctorClassesDefault<F, A>, which has ==, compare, Show, Read and, through
// its brand, Eq1, Ord1, Show1 and Read1.
//
// The order of a representation with an unboxed float or double field answers GT for a NaN on
// either side: it is offered as `compare` only, and such a wrapper has no <, <=, >, >=.
#include <concepts>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Generic.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/Read.hpp"
#include "Platform/Show.hpp"

namespace data::functor::classes::generic::internal {

namespace g = ::platform::generic;
using platform::Ordering;
using platform::ReadPrec;

// ---- Options ---------------------------------------------------------------------------------

// Read only by the show side: with tarn8ShowBehavior, unboxed fields print with their marks.
struct Options {
  bool tarn8ShowBehavior;
};
inline constexpr Options defaultOptions{true};
inline constexpr Options latestTarnOptions{true};

// ---- Interface generations and argument records -------------------------------------------------

struct V4 {};
struct NonV4 {};

// V4: the element type's own instance (a tag); NonV4: explicit element operations.
template <class A> struct V4Eq1Args { using index = V4; };
template <class Eq> struct NonV4Eq1Args { using index = NonV4; Eq eq; };
template <class Eq> NonV4Eq1Args(Eq) -> NonV4Eq1Args<Eq>;
template <class A> struct V4Ord1Args { using index = V4; };
template <class Cmp> struct NonV4Ord1Args { using index = NonV4; Cmp cmp; };
template <class Cmp> NonV4Ord1Args(Cmp) -> NonV4Ord1Args<Cmp>;
template <class A> struct V4Show1Args { using index = V4; };
template <class SP, class SL> struct NonV4Show1Args { using index = NonV4; SP sp; SL sl; };
template <class SP, class SL> NonV4Show1Args(SP, SL) -> NonV4Show1Args<SP, SL>;
template <class A> struct V4Read1Args { using index = V4; };
template <class A> struct NonV4Read1Args {
  using index = NonV4;
  ReadPrec<A> rp;
  ReadPrec<std::vector<A>> rl;
};

template <class Args> concept NonV4Args = std::same_as<typename Args::index, NonV4>;

// ---- Constructor kinds -------------------------------------------------------------------------

// How a constructor's fields are laid out: Rec (record), Tup (tuple), Pref (prefix), Inf with
// the constructor's name (infix).
struct ConType {
  enum class Kind { Rec, Tup, Pref, Inf };
  Kind kind = Kind::Pref;
  std::string_view name;  // Inf only
  static constexpr ConType Rec() { return {Kind::Rec, {}}; }
  static constexpr ConType Tup() { return {Kind::Tup, {}}; }
  static constexpr ConType Pref() { return {Kind::Pref, {}}; }
  static constexpr ConType Inf(std::string_view n) { return {Kind::Inf, n}; }
  friend constexpr bool operator==(const ConType&, const ConType&) = default;
};

// The kind of a constructor from its metadata: record, else a name beginning "(," a tuple,
// else prefix or infix by its fixity.
template <class M>
constexpr ConType conTypeOf() {
  if constexpr (M::isRecord) return ConType::Rec();
  else if constexpr (M::name.size() >= 2 && M::name[0] == '(' && M::name[1] == ',') return ConType::Tup();
  else if constexpr (M::fixity.fixity == platform::Fixity::Prefix) return ConType::Pref();
  else return ConType::Inf(M::name);
}

// ---- Shape queries -------------------------------------------------------------------------------

// Whether a constructor has no fields / a type has no constructors (from the type alone).
template <class R>
constexpr bool isNullaryCon() {
  if constexpr (std::is_same_v<R, g::U1>) return true;
  else if constexpr (g::IsC1<R>::value || g::IsS1<R>::value) return isNullaryCon<decltype(std::declval<R>().unM1)>();
  else return false;
}
template <class R>
constexpr bool isNullaryDataType() {
  if constexpr (std::is_same_v<R, g::V1>) return true;
  else if constexpr (g::IsD1<R>::value) return isNullaryDataType<decltype(std::declval<R>().unM1)>();
  else return false;
}

namespace detail {
template <class T> using Inner = decltype(std::declval<T>().unM1);
template <class T> using Left = std::variant_alternative_t<0, decltype(T::value)>;
template <class T> using Right = std::variant_alternative_t<1, decltype(T::value)>;
template <class T> using First = decltype(std::declval<T>().first);
template <class T> using Second = decltype(std::declval<T>().second);
template <class T> using Bare = std::remove_cvref_t<T>;

// Whether every leaf of a representation satisfies Leaf<leaf>::value.
template <class R, template <class> class Leaf>
constexpr bool allLeaves() {
  if constexpr (std::is_same_v<R, g::U1> || std::is_same_v<R, g::V1>) return true;
  else if constexpr (g::IsD1<R>::value || g::IsC1<R>::value || g::IsS1<R>::value) return allLeaves<Inner<R>, Leaf>();
  else if constexpr (g::IsSum<R>::value) return allLeaves<Left<R>, Leaf>() && allLeaves<Right<R>, Leaf>();
  else if constexpr (g::IsProduct<R>::value) return allLeaves<First<R>, Leaf>() && allLeaves<Second<R>, Leaf>();
  else return Leaf<R>::value;
}
template <class R> struct IsUnboxedFloating : std::false_type {};
template <> struct IsUnboxedFloating<g::UFloat> : std::true_type {};
template <> struct IsUnboxedFloating<g::UDouble> : std::true_type {};
template <class R> struct NotUnboxedFloating : std::bool_constant<!IsUnboxedFloating<R>::value> {};
}  // namespace detail

// Whether the representation has an unboxed float or double field, whose order is not a strict
// weak order (a NaN compares GT both ways).
template <class R> inline constexpr bool hasUnboxedFloating = !detail::allLeaves<R, detail::NotUnboxedFloating>();

// ---- Unboxed comparators ---------------------------------------------------------------------------

constexpr bool eqUAddr(const g::UAddr& a, const g::UAddr& b) noexcept { return a.uval == b.uval; }
constexpr bool eqUChar(const g::UChar& a, const g::UChar& b) noexcept { return a.uval == b.uval; }
constexpr bool eqUDouble(const g::UDouble& a, const g::UDouble& b) noexcept { return a.uval == b.uval; }
constexpr bool eqUFloat(const g::UFloat& a, const g::UFloat& b) noexcept { return a.uval == b.uval; }
constexpr bool eqUInt(const g::UInt& a, const g::UInt& b) noexcept { return a.uval == b.uval; }
constexpr bool eqUWord(const g::UWord& a, const g::UWord& b) noexcept { return a.uval == b.uval; }

namespace detail {
template <class T>
constexpr Ordering compareMachine(T a, T b) noexcept {
  if (a == b) return Ordering::EQ;
  if (a < b) return Ordering::LT;
  return Ordering::GT;  // also for a NaN on either side
}
}  // namespace detail
// Addresses order as unsigned numbers.
inline Ordering compareUAddr(const g::UAddr& a, const g::UAddr& b) noexcept {
  return detail::compareMachine(reinterpret_cast<std::uintptr_t>(a.uval), reinterpret_cast<std::uintptr_t>(b.uval));
}
constexpr Ordering compareUChar(const g::UChar& a, const g::UChar& b) noexcept { return detail::compareMachine(a.uval, b.uval); }
// EQ when equal (0.0 and -0.0 included), LT when less, GT otherwise: a NaN gives GT both ways.
constexpr Ordering compareUDouble(const g::UDouble& a, const g::UDouble& b) noexcept { return detail::compareMachine(a.uval, b.uval); }
constexpr Ordering compareUFloat(const g::UFloat& a, const g::UFloat& b) noexcept { return detail::compareMachine(a.uval, b.uval); }
constexpr Ordering compareUInt(const g::UInt& a, const g::UInt& b) noexcept { return detail::compareMachine(a.uval, b.uval); }
constexpr Ordering compareUWord(const g::UWord& a, const g::UWord& b) noexcept { return detail::compareMachine(a.uval, b.uval); }

namespace detail {
template <class T> bool eqURec(const g::URec<T>& a, const g::URec<T>& b) noexcept {
  if constexpr (std::is_same_v<T, const void*>) return eqUAddr(a, b);
  else return a.uval == b.uval;
}
template <class T> Ordering compareURec(const g::URec<T>& a, const g::URec<T>& b) noexcept {
  if constexpr (std::is_same_v<T, const void*>) return compareUAddr(a, b);
  else return compareMachine(a.uval, b.uval);
}
}  // namespace detail

// ---- Walks that keep the stack flat -------------------------------------------------------------
//
// A field of a type's own kind reaches the next level of a value through a lifted instance.
// Where that instance is this module's (a brand whose instance derives from GenericEq1Instance,
// GenericOrd1Instance or GenericShow1Instance below, or FunctorClassesDefault's brand), a walk
// goes on into the field's representation itself. Where a field sits in a container whose
// instance takes its elements in order, in place and first difference deciding (vectors,
// optional values, non-empty lists, identities), the container's instance runs over the elements
// with operations that only note them, and the noted elements are walked after it. Both go on a
// work stack that one loop drains in the order the recursive definition visits them, so the depth
// of a value costs heap, not stack. Other containers are called with the walk of their elements,
// a nested walk per element.

template <class F> struct GenericEq1Instance;
template <class F> struct GenericOrd1Instance;
template <class F> struct GenericShow1Instance;
template <class F> struct FunctorClassesDefaultBrand;

namespace detail {
template <class G> struct WrappedBrand { using type = void; };
template <class F> struct WrappedBrand<FunctorClassesDefaultBrand<F>> { using type = F; };

// Whether the instance Inst<G> is this module's: the walk enters G's representation.
template <template <class> class Base, template <class> class Inst, class G>
constexpr bool walksInto() {
  return !std::is_void_v<typename WrappedBrand<G>::type> || std::is_base_of_v<Base<G>, Inst<G>>;
}
// The representation a walk enters for a value x of G a.
template <class G, class A>
auto walkView(const platform::Apply<G, A>& x) {
  using F = typename WrappedBrand<G>::type;
  if constexpr (std::is_void_v<F>) return platform::genericView1<G, A>(x);
  else return platform::genericView1<F, A>(x.getFunctorClassesDefault);
}

// Containers whose lifted instances visit their stored elements in order, by reference, stop at
// the first difference and write each element's text in place.
template <class G> struct InPlaceLifted : std::false_type {};
template <> struct InPlaceLifted<platform::VectorBrand> : std::true_type {};
template <> struct InPlaceLifted<platform::OptionalBrand> : std::true_type {};
template <> struct InPlaceLifted<platform::NonEmptyBrand> : std::true_type {};
template <> struct InPlaceLifted<platform::IdentityBrand> : std::true_type {};

// A walk's pending work: a stack whose first items live in the walk itself and the rest in
// blocks that never move, kept until the walk ends.
template <class Item>
class WorkStack {
 public:
  bool empty() const noexcept { return size_ == 0; }
  void push(const Item& it) {
    if (size_ >= kInline && (size_ - kInline) == blocks_.size() * kBlock)
      blocks_.push_back(std::make_unique_for_overwrite<Item[]>(kBlock));
    slot(size_) = it;
    ++size_;
  }
  Item pop() noexcept { return slot(--size_); }
  Item& top() noexcept { return slot(size_ - 1); }

 private:
  static constexpr std::size_t kInline = 16;
  static constexpr std::size_t kBlock = 1024;
  Item& slot(std::size_t i) noexcept {
    if (i < kInline) return inline_[i];
    i -= kInline;
    return blocks_[i / kBlock][i % kBlock];
  }
  Item inline_[kInline];
  std::vector<std::unique_ptr<Item[]>> blocks_;
  std::size_t size_ = 0;
};

// The representations a walk enters, alive until it ends: views (references into the value) in
// an arena, anything else owned one by one.
class Kept {
 public:
  template <class T>
  const T& hold(T&& v) {
    if constexpr (std::is_trivially_destructible_v<T>) {
      return *::new (arena_.allocate(sizeof(T), alignof(T))) T(std::move(v));
    } else {
      auto p = std::make_shared<const T>(std::move(v));
      const T& r = *p;
      owned_.push_back(std::move(p));
      return r;
    }
  }

 private:
  std::pmr::monotonic_buffer_resource arena_;
  std::vector<std::shared_ptr<const void>> owned_;
};

// Equality (Order false: EQ for equal, GT for unequal) or order of two representations, x at
// element type a and y of the same shape at b.
template <bool Order, class Args>
class CompareWalk {
 public:
  explicit CompareWalk(const Args& args) : args_(args) {}

  template <class RA, class RB>
  Ordering run(const RA& x, const RB& y) {
    Ordering o = node(x, y);
    while (o == Ordering::EQ && !stack_.empty()) {
      const Item it = stack_.pop();
      o = it.step(*this, it.x, it.y);
    }
    return o;
  }

 private:
  struct Item {
    Ordering (*step)(CompareWalk&, const void*, const void*);
    const void* x;
    const void* y;
  };
  static constexpr Ordering outcomes[3] = {Ordering::LT, Ordering::EQ, Ordering::GT};

  template <class RA, class RB>
  void push(const RA& x, const RB& y) {
    stack_.push({[](CompareWalk& w, const void* a, const void* b) {
                        return w.node(*static_cast<const RA*>(a), *static_cast<const RB*>(b));
                      },
                      &x, &y});
  }
  // An element of a composition, held by the container: walked as the leaf I refers to it.
  template <class IA, class IB>
  void pushElement(const typename IA::carried* x, const typename IB::carried* y) {
    stack_.push({[](CompareWalk& w, const void* a, const void* b) {
                        return w.node(g::leafRef<IA>(*static_cast<const typename IA::carried*>(a)),
                                      g::leafRef<IB>(*static_cast<const typename IB::carried*>(b)));
                      },
                      x, y});
  }
  // An outcome already known, deciding at its place in the order.
  void pushOutcome(Ordering o) {
    stack_.push({[](CompareWalk&, const void* a, const void*) { return *static_cast<const Ordering*>(a); },
                      &outcomes[static_cast<int>(o)], nullptr});
  }

  static Ordering fromBool(bool b) { return b ? Ordering::EQ : Ordering::GT; }
  template <class G, class Fn, class A, class B>
  static Ordering lifted(Fn& fn, const A& a, const B& b) {
    if constexpr (Order) return platform::Ord1Instance<G>::liftCompare(fn, a, b);
    else return fromBool(platform::Eq1Instance<G>::liftEq(fn, a, b));
  }
  const auto& elementOp() const {
    if constexpr (Order) return args_.cmp;
    else return args_.eq;
  }
  template <class G>
  static constexpr bool entersInstance() {
    if constexpr (Order) return walksInto<GenericOrd1Instance, platform::Ord1Instance, G>();
    else return walksInto<GenericEq1Instance, platform::Eq1Instance, G>();
  }

  template <class RA, class RB>
  Ordering node(const RA& x, const RB& y) {
    if constexpr (std::is_same_v<RA, g::V1> || std::is_same_v<RA, g::U1>) {
      return Ordering::EQ;
    } else if constexpr (g::IsD1<RA>::value || g::IsC1<RA>::value || g::IsS1<RA>::value) {
      return node(x.unM1, y.unM1);
    } else if constexpr (g::IsSum<RA>::value) {
      // Constructors by position: the left group before the right.
      if (x.value.index() != y.value.index()) return Order && x.value.index() == 0 ? Ordering::LT : Ordering::GT;
      if (x.value.index() == 0) return node(*std::get_if<0>(&x.value), *std::get_if<0>(&y.value));
      return node(*std::get_if<1>(&x.value), *std::get_if<1>(&y.value));
    } else if constexpr (g::IsProduct<RA>::value) {
      push(x.second, y.second);  // after everything the left fields bring
      return node(x.first, y.first);
    } else if constexpr (g::IsK1<RA>::value) {
      if constexpr (Order) return platform::detail::compareValues(x.unK1, y.unK1);
      else return fromBool(x.unK1 == y.unK1);
    } else if constexpr (g::IsURec<RA>::value) {
      if constexpr (Order) return compareURec(x, y);
      else return fromBool(eqURec(x, y));
    } else {
      static_assert(NonV4Args<Args>, "the parameter, recursion and composition leaves need explicit element operations");
      if constexpr (g::IsPar1<RA>::value) {
        if constexpr (Order) return args_.cmp(x.unPar1, y.unPar1);
        else return fromBool(static_cast<bool>(args_.eq(x.unPar1, y.unPar1)));
      } else if constexpr (g::IsRec1<RA>::value) {
        using G = typename RA::brand;
        if constexpr (entersInstance<G>()) {
          push(kept_.hold(walkView<G, typename RA::elem>(x.unRec1)), kept_.hold(walkView<G, typename Bare<RB>::elem>(y.unRec1)));
          return Ordering::EQ;
        } else {
          return lifted<G>(elementOp(), x.unRec1, y.unRec1);
        }
      } else {
        static_assert(g::IsComp1<RA>::value, "gliftEq, gliftCompare: not a representation type");
        return composition<typename RA::brand, typename RA::inner, typename Bare<RB>::inner>(x.unComp1, y.unComp1);
      }
    }
  }

  template <class G, class IA, class IB, class CA, class CB>
  Ordering composition(const CA& a, const CB& b) {
    using EA = typename IA::carried;
    using EB = typename IB::carried;
    if constexpr (InPlaceLifted<G>::value) {
      seen_.clear();
      auto note = [this](const EA& u, const EB& v) {
        seen_.emplace_back(&u, &v);
        if constexpr (Order) return Ordering::EQ;
        else return true;
      };
      // The container's own verdict with every element equal; the elements come first.
      const Ordering shape = lifted<G>(note, a, b);
      if (shape != Ordering::EQ) {
        if (!Order || seen_.empty()) return shape;
        pushOutcome(shape);
      }
      for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
        pushElement<IA, IB>(static_cast<const EA*>(it->first), static_cast<const EB*>(it->second));
      return Ordering::EQ;
    } else {
      auto inner = [this](const EA& u, const EB& v) {
        const Ordering o = CompareWalk(args_).run(g::leafRef<IA>(u), g::leafRef<IB>(v));
        if constexpr (Order) return o;
        else return o == Ordering::EQ;
      };
      return lifted<G>(inner, a, b);
    }
  }

  const Args& args_;
  WorkStack<Item> stack_;
  std::vector<std::pair<const void*, const void*>> seen_;  // the elements a container's instance passed
  Kept kept_;
};
}  // namespace detail

// ---- Generic equality and order -----------------------------------------------------------------------

// gliftEq(args, x, y): x a representation at element type a, y the same shape at b. Constructors
// compare by position, fields left to right, the first difference deciding.
template <class Args, class RA, class RB>
bool gliftEq(const Args& args, const RA& x, const RB& y) {
  return detail::CompareWalk<false, Args>(args).run(x, y) == Ordering::EQ;
}
// geq(x, y): the element type's own ==.
template <class R>
bool geq(const R& x, const R& y) {
  return gliftEq(NonV4Eq1Args{platform::detail::defaultEq}, x, y);
}

template <class Args, class RA, class RB>
Ordering gliftCompare(const Args& args, const RA& x, const RB& y) {
  return detail::CompareWalk<true, Args>(args).run(x, y);
}
template <class R>
Ordering gcompare(const R& x, const R& y) {
  return gliftCompare(NonV4Ord1Args{platform::detail::defaultCompare}, x, y);
}

// ---- Generic show ------------------------------------------------------------------------------------

// Whether a field name is written in parentheses: its first character is one of
// "!#$%&*+./<=>?@\^|~-", or a non-ASCII Unicode symbol.
bool isSymVar(std::string_view name);

// The unboxed printers: with tarn8ShowBehavior, at precedence 0 with their mark ("#" for Int,
// Float and Char, "##" for Double and Word); without it, like the boxed value at precedence d.
void uIntShowsPrec(Options o, int d, const g::UInt& x, std::string& out);
void uWordShowsPrec(Options o, int d, const g::UWord& x, std::string& out);
void uFloatShowsPrec(Options o, int d, const g::UFloat& x, std::string& out);
void uDoubleShowsPrec(Options o, int d, const g::UDouble& x, std::string& out);
void uCharShowsPrec(Options o, int d, const g::UChar& x, std::string& out);
// A value of a type without constructors has no text: fails.
[[noreturn]] void v1ShowsPrec(int d, const g::V1& x, std::string& out);

namespace detail {
void showsConName(std::string_view name, std::string& out);
void showsSelector(std::string_view name, std::string& out);
void showsInfixOperator(std::string_view name, std::string& out);

template <class T>
void showsURec(Options o, int d, const g::URec<T>& x, std::string& out) {
  if constexpr (std::is_same_v<T, std::int64_t>) uIntShowsPrec(o, d, x, out);
  else if constexpr (std::is_same_v<T, std::uint64_t>) uWordShowsPrec(o, d, x, out);
  else if constexpr (std::is_same_v<T, float>) uFloatShowsPrec(o, d, x, out);
  else if constexpr (std::is_same_v<T, double>) uDoubleShowsPrec(o, d, x, out);
  else if constexpr (std::is_same_v<T, char32_t>) uCharShowsPrec(o, d, x, out);
  else static_assert(!std::is_same_v<T, T>, "an unboxed address has no text form");
}
}  // namespace detail

// The pieces of a constructor's text and of a product's, shared by the printers below.
namespace detail {
// The precedence both field groups of a product print at, and the text between them.
constexpr int productPrec(ConType t, int d) {
  return t.kind == ConType::Kind::Rec || t.kind == ConType::Kind::Tup ? 0 : d;
}
inline void productSeparator(ConType t, std::string& out) {
  switch (t.kind) {
    case ConType::Kind::Rec: out.append(", "); break;
    case ConType::Kind::Tup: out.push_back(','); break;
    case ConType::Kind::Pref: out.push_back(' '); break;
    case ConType::Kind::Inf:
      out.push_back(' ');
      showsInfixOperator(t.name, out);
      out.push_back(' ');
      break;
  }
}
// productShowsPrec: the two field groups of a constructor, by its kind.
template <class L, class R, class P>
void productShowsPrec(const L& l, const R& r, ConType t, int d, const P& p, std::string& out) {
  const int q = productPrec(t, d);
  l(q, p.first, out);
  productSeparator(t, out);
  r(q, p.second, out);
}

// The text before a constructor's fields at precedence d; returns the fields' precedence.
template <class M, class Fields>
int c1Before(int d, std::string& out) {
  constexpr ConType t = conTypeOf<M>();
  if constexpr (M::fixity.fixity == platform::Fixity::Infix) {
    if (d > M::fixity.precedence) out.push_back('(');
    return M::fixity.precedence + 1;
  } else {
    constexpr bool nullary = isNullaryCon<Fields>();
    constexpr bool tuple = t.kind == ConType::Kind::Tup;
    if (d > 10 && !nullary && !tuple) out.push_back('(');
    if constexpr (!tuple) showsConName(M::name, out);
    if constexpr (!nullary && !tuple) out.push_back(' ');
    if constexpr (t.kind == ConType::Kind::Rec) out.push_back('{');
    if constexpr (tuple) out.push_back('(');
    return 11;
  }
}
// The text after them.
template <class M, class Fields>
constexpr std::string_view c1After(int d) {
  constexpr ConType t = conTypeOf<M>();
  if constexpr (M::fixity.fixity == platform::Fixity::Infix) {
    return d > M::fixity.precedence ? ")" : "";
  } else {
    const bool parens = d > 10 && !isNullaryCon<Fields>() && t.kind != ConType::Kind::Tup;
    if constexpr (t.kind == ConType::Kind::Rec) return parens ? "})" : "}";
    else if constexpr (t.kind == ConType::Kind::Tup) return ")";
    else return parens ? ")" : "";
  }
}

// A constructor's kind, a constant that walk items refer to.
template <class M> inline constexpr ConType conTypeOfMeta = conTypeOf<M>();

// Text of a representation, appended to out.
template <class Args>
class ShowWalk {
 public:
  ShowWalk(Options o, const Args& args, std::string& out) : o_(o), args_(args), out_(out) {}

  template <class R>
  void runData(int d, const R& x) {
    data(d, x);
    drain();
  }
  template <class R>
  void runFields(ConType t, int d, const R& x) {
    root_ = t;
    fields(root_, d, x);
    drain();
  }

 private:
  // A representation to print, or (step null) the last n characters of pending_, which holds
  // the text still to come in reverse, so that texts pushed one after another share one item.
  struct Item {
    void (*step)(ShowWalk&, const Item&);
    const void* x;
    const ConType* t;
    std::size_t n;
    int d;
  };
  struct Hole {
    std::size_t at;
    int d;
    const void* e;
  };

  void drain() {
    while (!stack_.empty()) {
      const Item it = stack_.pop();
      if (it.step != nullptr) {
        it.step(*this, it);
      } else {
        out_.append(pending_.rbegin(), pending_.rbegin() + static_cast<std::ptrdiff_t>(it.n));
        pending_.resize(pending_.size() - it.n);
      }
    }
  }
  void pushText(std::string_view s) {
    if (s.empty()) return;
    if (!stack_.empty() && stack_.top().step == nullptr) stack_.top().n += s.size();
    else stack_.push({nullptr, nullptr, nullptr, s.size(), 0});
    pending_.append(s.rbegin(), s.rend());
  }
  template <class R>
  void pushData(int d, const R& x) {
    stack_.push({[](ShowWalk& w, const Item& it) { w.data(it.d, *static_cast<const R*>(it.x)); }, &x, nullptr, 0, d});
  }
  template <class R>
  void pushFields(const ConType& t, int d, const R& x) {
    stack_.push({[](ShowWalk& w, const Item& it) { w.fields(*it.t, it.d, *static_cast<const R*>(it.x)); }, &x, &t, 0, d});
  }
  template <class I>
  void pushElement(const ConType& t, int d, const typename I::carried* c) {
    stack_.push({[](ShowWalk& w, const Item& it) {
                        w.fields(*it.t, it.d, g::leafRef<I>(*static_cast<const typename I::carried*>(it.x)));
                      },
                      c, &t, 0, d});
  }
  void pushSeparator(const ConType& t) {
    stack_.push({[](ShowWalk& w, const Item& it) { productSeparator(*it.t, w.out_); }, nullptr, &t, 0, 0});
  }

  // gliftShowsPrec: a value of a data type at precedence d.
  template <class R>
  void data(int d, const R& x) {
    if constexpr (std::is_same_v<R, g::V1>) {
      v1ShowsPrec(d, x, out_);
    } else if constexpr (g::IsD1<R>::value) {
      data(d, x.unM1);
    } else if constexpr (g::IsSum<R>::value) {
      if (x.value.index() == 0) data(d, *std::get_if<0>(&x.value));
      else data(d, *std::get_if<1>(&x.value));
    } else {
      static_assert(g::IsC1<R>::value, "gliftShowsPrec: not a representation of a data type");
      using F = Inner<R>;
      const int p = c1Before<typename R::meta, F>(d, out_);
      pushText(c1After<typename R::meta, F>(d));
      fields(conTypeOfMeta<typename R::meta>, p, x.unM1);
    }
  }

  // gliftShowsPrecCon: the fields of a constructor of kind t.
  template <class R>
  void fields(const ConType& t, int d, const R& x) {
    if constexpr (std::is_same_v<R, g::U1>) {
    } else if constexpr (g::IsS1<R>::value) {
      // s1ShowsPrec: a positional field at d, a named one as "name = value" at 0.
      constexpr std::string_view sel = R::meta::selector;
      if constexpr (sel.empty()) {
        fields(t, d, x.unM1);
      } else {
        showsSelector(sel, out_);
        out_.append(" = ");
        fields(t, 0, x.unM1);
      }
    } else if constexpr (g::IsProduct<R>::value) {
      const int q = productPrec(t, d);
      pushFields(t, q, x.second);
      pushSeparator(t);
      fields(t, q, x.first);
    } else if constexpr (g::IsK1<R>::value) {
      platform::showsPrec(d, x.unK1, out_);
    } else if constexpr (g::IsURec<R>::value) {
      showsURec(o_, d, x, out_);
    } else {
      static_assert(NonV4Args<Args>, "the parameter, recursion and composition leaves need explicit element operations");
      if constexpr (g::IsPar1<R>::value) {
        args_.sp(d, x.unPar1, out_);
      } else if constexpr (g::IsRec1<R>::value) {
        using G = typename R::brand;
        if constexpr (walksInto<GenericShow1Instance, platform::Show1Instance, G>()) {
          pushData(d, kept_.hold(walkView<G, typename R::elem>(x.unRec1)));
        } else {
          platform::Show1Instance<G>::liftShowsPrec(args_.sp, args_.sl, d, x.unRec1, out_);
        }
      } else {
        static_assert(g::IsComp1<R>::value, "gliftShowsPrecCon: not a representation type");
        composition<typename R::brand, typename R::inner>(t, d, x.unComp1);
      }
    }
  }

  template <class G, class I, class C>
  void composition(const ConType& t, int d, const C& x) {
    using E = typename I::carried;
    if constexpr (InPlaceLifted<G>::value) {
      // The container's text with a hole at each element, the holes filled in order afterwards.
      scratch_.clear();
      holes_.clear();
      auto note = [&](int q, const E& e, std::string& o) {
        if (&o == &scratch_) holes_.push_back({o.size(), q, &e});
        else ShowWalk(o_, args_, o).runFields(t, q, g::leafRef<I>(e));
      };
      auto noteList = [&](const auto& es, std::string& o) {
        platform::showListWith([&](const E& e, std::string& o2) { note(0, e, o2); }, es, o);
      };
      platform::Show1Instance<G>::liftShowsPrec(note, noteList, d, x, scratch_);
      const std::string_view text = scratch_;
      std::size_t end = text.size();
      for (auto h = holes_.rbegin(); h != holes_.rend(); ++h) {
        pushText(text.substr(h->at, end - h->at));
        pushElement<I>(t, h->d, static_cast<const E*>(h->e));
        end = h->at;
      }
      out_.append(text.substr(0, end));  // everything before it is written already
    } else {
      auto sp = [&](int q, const E& e, std::string& o) { ShowWalk(o_, args_, o).runFields(t, q, g::leafRef<I>(e)); };
      auto sl = [&](const auto& es, std::string& o) {
        platform::showListWith([&](const E& e, std::string& o2) { sp(0, e, o2); }, es, o);
      };
      platform::Show1Instance<G>::liftShowsPrec(sp, sl, d, x, out_);
    }
  }

  Options o_;
  const Args& args_;
  std::string& out_;
  WorkStack<Item> stack_;
  ConType root_;
  std::vector<Hole> holes_;  // the elements a container's instance passed, where their text goes
  std::string scratch_;      // a container's own text
  std::string pending_;      // texts pushed, in reverse
  Kept kept_;
};
}  // namespace detail

// gliftShowsPrecCon(o, t, args, d, x, out): the fields of a constructor of kind t.
template <class Args, class R>
void gliftShowsPrecCon(Options o, ConType t, const Args& args, int d, const R& x, std::string& out) {
  detail::ShowWalk<Args>(o, args, out).runFields(t, d, x);
}
template <class R>
void gshowsPrecCon(Options o, ConType t, int d, const R& x, std::string& out) {
  gliftShowsPrecCon(o, t, NonV4Show1Args{platform::detail::defaultShowsPrec, platform::detail::defaultShowList}, d, x, out);
}

// c1ShowsPrec: a constructor; infix ones between their operands at m + 1 (in parentheses above
// m), prefix ones as the name, a space and the fields at 11 (in parentheses above 10 unless
// nullary or a tuple), records in braces, tuples in parentheses.
template <class M, class Fields, class Inner>
void c1ShowsPrec(const Inner& inner, int d, const Fields& x, std::string& out) {
  const int p = detail::c1Before<M, Fields>(d, out);
  inner(conTypeOf<M>(), p, x, out);
  out.append(detail::c1After<M, Fields>(d));
}

// gliftShowsPrec(o, args, d, x, out): a value's representation at precedence d.
template <class Args, class R>
void gliftShowsPrec(Options o, const Args& args, int d, const R& x, std::string& out) {
  detail::ShowWalk<Args>(o, args, out).runData(d, x);
}
template <class R>
void gshowsPrec(Options o, int d, const R& x, std::string& out) {
  gliftShowsPrec(o, NonV4Show1Args{platform::detail::defaultShowsPrec, platform::detail::defaultShowList}, d, x, out);
}

// ---- Generic read ------------------------------------------------------------------------------------

namespace detail {
// The lexemes of a name: "Foo#" as the identifier Foo and the symbol "#", else one identifier.
ReadPrec<platform::Unit> nameP(std::string_view name);
// A constructor's name before its fields: "(:+)" for an operator name, else nameP.
ReadPrec<platform::Unit> conNameP(std::string_view name);
// A field's label before "=": "(+++)" when isSymVar, else nameP.
ReadPrec<platform::Unit> selectorP(std::string_view name);
// The separator of two field groups of kind t.
ReadPrec<platform::Unit> separatorP(ConType t);
}  // namespace detail

// gliftReadPrecCon<R>(t, args): the reader of a constructor's fields of kind t.
template <class R, class Args>
ReadPrec<R> gliftReadPrecCon(ConType t, const Args& args) {
  if constexpr (std::is_same_v<R, g::U1>) {
    return ReadPrec<R>::pure(g::U1{});
  } else if constexpr (g::IsS1<R>::value) {
    // s1ReadPrec: a positional field one level up, a named one as "name = value" at 0.
    using F = detail::Inner<R>;
    constexpr std::string_view sel = R::meta::selector;
    auto value = gliftReadPrecCon<F>(t, args).fmap([](F f) { return R{std::move(f)}; });
    if constexpr (sel.empty()) return platform::step(std::move(value));
    else return detail::selectorP(sel).then(platform::expectPunc("=")).then(platform::reset(std::move(value)));
  } else if constexpr (g::IsProduct<R>::value) {
    using L = detail::First<R>;
    using Rt = detail::Second<R>;
    ReadPrec<L> left = gliftReadPrecCon<L>(t, args);
    ReadPrec<Rt> right = gliftReadPrecCon<Rt>(t, args);
    return left.bind([sep = detail::separatorP(t), right](L l) {
      return sep.then(right).fmap([l = std::move(l)](Rt r) { return R{l, std::move(r)}; });
    });
  } else if constexpr (g::IsK1<R>::value) {
    using X = decltype(std::declval<R>().unK1);
    return platform::readPrec<X>().fmap([](X v) { return R{std::move(v)}; });
  } else {
    static_assert(!g::IsURec<R>::value, "unboxed fields have no reader");
    static_assert(NonV4Args<Args>, "the parameter, recursion and composition leaves need explicit element operations");
    if constexpr (g::IsPar1<R>::value) {
      using A = typename R::elem;
      return args.rp.fmap([](A a) { return R{std::move(a)}; });
    } else if constexpr (g::IsRec1<R>::value) {
      using C = typename R::carried;
      // Built when first run, so that a type that contains itself is not built forever.
      return ReadPrec<R>([rp = args.rp, rl = args.rl](platform::ReadState& s, int d, std::size_t pos) {
        platform::ReadResults<R> out;
        if (s.stackExhausted()) return out;
        for (auto& [c, q] : platform::Read1Instance<typename R::brand>::liftReadPrec(rp, rl).run(s, d, pos))
          out.emplace_back(R{C(std::move(c))}, q);
        return out;
      });
    } else {
      static_assert(g::IsComp1<R>::value, "gliftReadPrecCon: not a representation type");
      using I = typename R::inner;
      using C = typename R::carried;
      return ReadPrec<R>([t, args](platform::ReadState& s, int d, std::size_t pos) {
        platform::ReadResults<R> out;
        if (s.stackExhausted()) return out;
        ReadPrec<typename I::carried> inner =
            gliftReadPrecCon<I>(t, args).fmap([](I i) { return typename I::carried(g::leafValue(i)); });
        auto whole = platform::Read1Instance<typename R::brand>::liftReadPrec(inner, platform::readListWith(inner));
        for (auto& [c, q] : whole.run(s, d, pos)) out.emplace_back(R{C(std::move(c))}, q);
        return out;
      });
    }
  }
}
template <class R>
ReadPrec<R> greadPrecCon(ConType t);

// c1ReadPrec<M, Fields>(fields): a constructor from the reader of its fields for a kind.
template <class M, class Fields, class FieldReader>
ReadPrec<Fields> c1ReadPrec(const FieldReader& fields) {
  constexpr ConType t = conTypeOf<M>();
  if constexpr (M::fixity.fixity == platform::Fixity::Infix) {
    return platform::prec(M::fixity.precedence, fields(t));
  } else {
    ReadPrec<Fields> body;
    if constexpr (t.kind == ConType::Kind::Tup) {
      body = platform::paren(fields(t));
    } else {
      ReadPrec<Fields> inner = fields(t);
      if constexpr (t.kind == ConType::Kind::Rec)
        inner = platform::expectPunc("{").then(inner).bind([](Fields f) {
          return platform::expectPunc("}").fmap([f = std::move(f)](platform::Unit) { return f; });
        });
      body = detail::conNameP(M::name).then(inner);
    }
    if constexpr (isNullaryCon<Fields>()) return body;
    else return platform::prec(t.kind == ConType::Kind::Rec ? 11 : 10, std::move(body));
  }
}

// gliftReadPrec<R>(args): the reader of a value's representation, inside any parentheses.
template <class R, class Args>
ReadPrec<R> gliftReadPrec(const Args& args) {
  if constexpr (std::is_same_v<R, g::V1>) {
    return ReadPrec<R>();
  } else if constexpr (g::IsD1<R>::value) {
    using I = detail::Inner<R>;
    auto inner = gliftReadPrec<I>(args).fmap([](I i) { return R{std::move(i)}; });
    if constexpr (isNullaryDataType<R>()) return inner;
    else return platform::parens(std::move(inner));
  } else if constexpr (g::IsSum<R>::value) {
    using L = detail::Left<R>;
    using Rt = detail::Right<R>;
    return gliftReadPrec<L>(args).fmap([](L l) { return R::left(std::move(l)); }) |
           gliftReadPrec<Rt>(args).fmap([](Rt r) { return R::right(std::move(r)); });
  } else {
    static_assert(g::IsC1<R>::value, "gliftReadPrec: not a representation of a data type");
    using F = detail::Inner<R>;
    return c1ReadPrec<typename R::meta, F>([&](ConType t) { return gliftReadPrecCon<F>(t, args); })
        .fmap([](F f) { return R{std::move(f)}; });
  }
}

namespace detail {
// The plain readers: the element's own readPrec and readListPrec (none for a representation
// that does not mention the element, whose element type is then Unit).
template <class R>
constexpr auto elemOf() {
  if constexpr (g::IsPar1<R>::value || g::IsRec1<R>::value) return std::type_identity<typename R::elem>{};
  else if constexpr (g::IsComp1<R>::value) return elemOf<typename R::inner>();
  else if constexpr (g::IsD1<R>::value || g::IsC1<R>::value || g::IsS1<R>::value) return elemOf<Inner<R>>();
  else if constexpr (g::IsSum<R>::value) {
    using L = typename decltype(elemOf<Left<R>>())::type;
    if constexpr (!std::is_same_v<L, void>) return std::type_identity<L>{};
    else return elemOf<Right<R>>();
  } else if constexpr (g::IsProduct<R>::value) {
    using L = typename decltype(elemOf<First<R>>())::type;
    if constexpr (!std::is_same_v<L, void>) return std::type_identity<L>{};
    else return elemOf<Second<R>>();
  } else return std::type_identity<void>{};
}
template <class R> using ElementOf = typename decltype(elemOf<R>())::type;
template <class R>
auto plainReadArgs() {
  using A = ElementOf<R>;
  if constexpr (std::is_void_v<A>) return NonV4Read1Args<platform::Unit>{};
  else return NonV4Read1Args<A>{platform::readPrec<A>(), platform::readListPrec<A>()};
}
}  // namespace detail

template <class R>
ReadPrec<R> greadPrecCon(ConType t) { return gliftReadPrecCon<R>(t, detail::plainReadArgs<R>()); }
template <class R>
ReadPrec<R> greadPrec() { return gliftReadPrec<R>(detail::plainReadArgs<R>()); }

// ---- Entry points ------------------------------------------------------------------------------------

namespace detail {
// The element type a of a value of type F a (F its brand).
template <class T> using Elem = platform::Element1<platform::Brand1<T>, T>;
template <class T> using BrandOf = platform::Brand1<T>;
template <class T> auto view(const T& x) { return platform::genericView1<BrandOf<T>, Elem<T>>(x); }

// A ReadS-style reader (text to every parse with the rest) as a parser.
template <class A, class Fn>
ReadPrec<A> readSToPrec(Fn f) {
  return ReadPrec<A>([f = std::move(f)](platform::ReadState& s, int d, std::size_t pos) {
    platform::ReadResults<A> out;
    const std::string_view input = s.input();
    for (auto& [x, rest] : f(d, s.rest(pos))) {
      const std::size_t off = static_cast<std::size_t>(rest.data() - input.data());
      // The position whose rest starts where the reader stopped; none inside a lexeme.
      for (std::size_t q = pos;; ++q) {
        if (s.lexemeAt(q) == nullptr) break;
        const std::size_t at = s.restOffset(q);
        if (at == off) {
          out.emplace_back(std::move(x), q);
          break;
        }
        if (at > off || s.lexemeAt(q)->kind == platform::Lexeme::Kind::EndOfInput) break;
      }
    }
    return out;
  });
}
}  // namespace detail

template <class T> bool eqDefault(const T& m, const T& n) { return geq(detail::view(m), detail::view(n)); }
template <class Eq, class TA, class TB>
bool liftEqDefault(Eq&& eq, const TA& m, const TB& n) {
  return gliftEq(NonV4Eq1Args{std::ref(eq)}, detail::view(m), detail::view(n));
}
template <class Eq, class TA, class TB>
bool liftEqOptions(Options, Eq&& eq, const TA& m, const TB& n) { return liftEqDefault(eq, m, n); }

template <class T> Ordering compareDefault(const T& m, const T& n) { return gcompare(detail::view(m), detail::view(n)); }
template <class Cmp, class TA, class TB>
Ordering liftCompareDefault(Cmp&& cmp, const TA& m, const TB& n) {
  return gliftCompare(NonV4Ord1Args{std::ref(cmp)}, detail::view(m), detail::view(n));
}
template <class Cmp, class TA, class TB>
Ordering liftCompareOptions(Options, Cmp&& cmp, const TA& m, const TB& n) { return liftCompareDefault(cmp, m, n); }

template <class T> void showsPrecOptions(Options o, int d, const T& x, std::string& out) { gshowsPrec(o, d, detail::view(x), out); }
template <class T> void showsPrecDefault(int d, const T& x, std::string& out) { showsPrecOptions(defaultOptions, d, x, out); }
template <class SP, class SL, class T>
void liftShowsPrecOptions(Options o, SP&& sp, SL&& sl, int d, const T& x, std::string& out) {
  gliftShowsPrec(o, NonV4Show1Args{std::ref(sp), std::ref(sl)}, d, detail::view(x), out);
}
template <class SP, class SL, class T>
void liftShowsPrecDefault(SP&& sp, SL&& sl, int d, const T& x, std::string& out) {
  liftShowsPrecOptions(defaultOptions, sp, sl, d, x, out);
}

// The parser of F a (F a brand) from the element's parsers.
template <class F, class A>
ReadPrec<platform::Apply<F, A>> liftReadPrecGeneric(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
  using R = platform::Rep1Of<F, A>;
  return gliftReadPrec<R>(NonV4Read1Args<A>{std::move(rp), std::move(rl)}).fmap([](R r) {
    return platform::Generic1<F>::template to1<A>(std::move(r));
  });
}
template <class T>
ReadPrec<T> readPrecGeneric() {
  using F = detail::BrandOf<T>;
  using A = detail::Elem<T>;
  using R = platform::Rep1Of<F, A>;
  return greadPrec<R>().fmap([](R r) { return platform::Generic1<F>::template to1<A>(std::move(r)); });
}
// readsPrecDefault<T>(d, s): every parse of a prefix of s at precedence d, with the rest.
template <class T>
std::vector<std::pair<T, std::string_view>> readsPrecDefault(int d, std::string_view s) {
  return platform::readPrecToS(readPrecGeneric<T>(), d, s);
}
// liftReadsPrecDefault<F>(rp, rl, d, s): rp(d, text) and rl(text) give every parse of an
// element and of a list of elements, each with the rest of the text.
template <class F, class RP, class RL>
auto liftReadsPrecDefault(RP rp, RL rl, int d, std::string_view s) {
  using A = typename std::decay_t<decltype(rp(0, s))>::value_type::first_type;
  auto p = liftReadPrecGeneric<F, A>(detail::readSToPrec<A>(std::move(rp)),
                                     detail::readSToPrec<std::vector<A>>([rl](int, std::string_view t) { return rl(t); }));
  return platform::readPrecToS(p, d, s);
}
template <class F, class RP, class RL>
auto liftReadsPrecOptions(Options, RP rp, RL rl, int d, std::string_view s) {
  return liftReadsPrecDefault<F>(std::move(rp), std::move(rl), d, s);
}

// ---- FunctorClassesDefault ------------------------------------------------------------------------

// A value of F a that takes its ==, compare, Show and Read (and, through its brand, the lifted
// classes) from F's generic representation.
template <class F, class A>
struct FunctorClassesDefault {
  using Brand1 = FunctorClassesDefaultBrand<F>;
  platform::Apply<F, A> getFunctorClassesDefault;

  friend bool operator==(const FunctorClassesDefault& x, const FunctorClassesDefault& y) {
    return geq(platform::genericView1<F, A>(x.getFunctorClassesDefault), platform::genericView1<F, A>(y.getFunctorClassesDefault));
  }
  friend Ordering compare(const FunctorClassesDefault& x, const FunctorClassesDefault& y) {
    return gcompare(platform::genericView1<F, A>(x.getFunctorClassesDefault), platform::genericView1<F, A>(y.getFunctorClassesDefault));
  }
  // The standard order from compare; absent where an unboxed float makes it no strict weak order.
  static constexpr bool ordered = !hasUnboxedFloating<platform::Rep1Of<F, A>>;
  friend bool operator<=(const FunctorClassesDefault& x, const FunctorClassesDefault& y) requires ordered {
    return compare(x, y) != Ordering::GT;
  }
  friend bool operator>=(const FunctorClassesDefault& x, const FunctorClassesDefault& y) requires ordered { return y <= x; }
  friend bool operator>(const FunctorClassesDefault& x, const FunctorClassesDefault& y) requires ordered { return !(x <= y); }
  friend bool operator<(const FunctorClassesDefault& x, const FunctorClassesDefault& y) requires ordered { return !(y <= x); }
  // max is y when x <= y, min is x when x <= y (by compare).
  friend const FunctorClassesDefault& max(const FunctorClassesDefault& x, const FunctorClassesDefault& y) {
    return compare(x, y) != Ordering::GT ? y : x;
  }
  friend const FunctorClassesDefault& min(const FunctorClassesDefault& x, const FunctorClassesDefault& y) {
    return compare(x, y) != Ordering::GT ? x : y;
  }
};
template <class F> struct FunctorClassesDefaultBrand {
  template <class A> using apply = FunctorClassesDefault<F, A>;
};

// Bases of a brand's lifted instances that are the generic ones:
//   template <> struct platform::Eq1Instance<TreeBrand> : GenericEq1Instance<TreeBrand> {};
// Equality, order and show of a value whose fields hold such a type's values go on into them
// without a call per level, so a value nested a million levels deep costs no stack.
template <class F> struct GenericEq1Instance {
  template <class Eq, class TA, class TB>
  static bool liftEq(Eq&& eq, const TA& x, const TB& y) { return liftEqDefault(eq, x, y); }
};
template <class F> struct GenericOrd1Instance {
  template <class Cmp, class TA, class TB>
  static Ordering liftCompare(Cmp&& cmp, const TA& x, const TB& y) { return liftCompareDefault(cmp, x, y); }
};
template <class F> struct GenericShow1Instance {
  template <class SP, class SL, class T>
  static void liftShowsPrec(SP&& sp, SL&& sl, int d, const T& x, std::string& out) { liftShowsPrecDefault(sp, sl, d, x, out); }
};

}  // namespace data::functor::classes::generic::internal

namespace platform {

template <class F, class A>
struct ShowInstance<data::functor::classes::generic::internal::FunctorClassesDefault<F, A>> {
  static void showsPrec(int d, const data::functor::classes::generic::internal::FunctorClassesDefault<F, A>& x,
                        std::string& out) {
    namespace i = data::functor::classes::generic::internal;
    i::gshowsPrec(i::defaultOptions, d, genericView1<F, A>(x.getFunctorClassesDefault), out);
  }
};
template <class F, class A>
struct ReadInstance<data::functor::classes::generic::internal::FunctorClassesDefault<F, A>> {
  static ReadPrec<data::functor::classes::generic::internal::FunctorClassesDefault<F, A>> readPrec() {
    using W = data::functor::classes::generic::internal::FunctorClassesDefault<F, A>;
    return data::functor::classes::generic::internal::readPrecGeneric<Apply<F, A>>().fmap([](Apply<F, A> v) { return W{std::move(v)}; });
  }
};
template <class F>
struct Eq1Instance<data::functor::classes::generic::internal::FunctorClassesDefaultBrand<F>> {
  template <class Eq, class A, class B>
  static bool liftEq(Eq&& eq, const data::functor::classes::generic::internal::FunctorClassesDefault<F, A>& x,
                     const data::functor::classes::generic::internal::FunctorClassesDefault<F, B>& y) {
    return data::functor::classes::generic::internal::liftEqDefault(eq, x.getFunctorClassesDefault, y.getFunctorClassesDefault);
  }
};
template <class F>
struct Ord1Instance<data::functor::classes::generic::internal::FunctorClassesDefaultBrand<F>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(Cmp&& cmp, const data::functor::classes::generic::internal::FunctorClassesDefault<F, A>& x,
                              const data::functor::classes::generic::internal::FunctorClassesDefault<F, B>& y) {
    return data::functor::classes::generic::internal::liftCompareDefault(cmp, x.getFunctorClassesDefault, y.getFunctorClassesDefault);
  }
};
template <class F>
struct Show1Instance<data::functor::classes::generic::internal::FunctorClassesDefaultBrand<F>> {
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP&& sp, SL&& sl, int d, const data::functor::classes::generic::internal::FunctorClassesDefault<F, A>& x,
                            std::string& out) {
    data::functor::classes::generic::internal::liftShowsPrecDefault(sp, sl, d, x.getFunctorClassesDefault, out);
  }
};
template <class F>
struct Read1Instance<data::functor::classes::generic::internal::FunctorClassesDefaultBrand<F>> {
  template <class A>
  static ReadPrec<data::functor::classes::generic::internal::FunctorClassesDefault<F, A>> liftReadPrec(ReadPrec<A> rp,
                                                                                                      ReadPrec<std::vector<A>> rl) {
    using W = data::functor::classes::generic::internal::FunctorClassesDefault<F, A>;
    return data::functor::classes::generic::internal::liftReadPrecGeneric<F, A>(std::move(rp), std::move(rl))
        .fmap([](Apply<F, A> v) { return W{std::move(v)}; });
  }
};

}  // namespace platform
