#pragma once
// Finite types: types whose values are numbered 0 .. N-1, and their number of values.
//
// `Cardinality` is the number of values of a finite type, held as a power of two (`Shift` n,
// the number 2^n) or as an unbounded integer (`Card` m). Products of powers of two stay
// exponents, and splitting an index by one is a shift and a mask. The arithmetic follows the
// ordinary numeric operators; equality and order are structural (every `Shift` before every
// `Card`), not numeric.
//
// `Finite` (trait FiniteInstance<T>) numbers a type's values: `cardinality<T>()`,
// `toFinite<T>(index)` and `fromFinite(value)`. Instances exist for Unit, bool, Ordering, Void,
// std::optional, Either, char32_t, the fixed-width integers and tuples of two to six
// components. A type with a generic representation (platform::Generic) takes all three
// operations from its representation when its instance is declared empty:
//
//   template <> struct system_::random::gfinite::FiniteInstance<Colour> {};
//   cardinality<Colour>();          // constructors in order, fields most significant first
//
// `toFinite` does not check its index: indices outside 0 .. N-1 map by each instance's rule.
// The random draws over finite types are in System/Random/Internal.hpp.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Error.hpp"
#include "Platform/Generic.hpp"
#include "Platform/Integer.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Ratio.hpp"

namespace system_::random::gfinite {

using platform::Integer;

// The two constructors of Cardinality.
struct Shift {
  std::int64_t n;  // the number 2^n
};
struct Card {
  Integer m;  // the number m
};

class Cardinality {
 public:
  Cardinality(Shift s) noexcept : shift_(true), n_(s.n) {}  // NOLINT: a constructor of the sum
  Cardinality(Card c) noexcept : shift_(false), m_(std::move(c.m)) {}  // NOLINT

  bool isShift() const noexcept { return shift_; }
  // The exponent of a Shift (0 for a Card).
  std::int64_t exponent() const noexcept { return shift_ ? n_ : 0; }
  // The integer of a Card (0 for a Shift).
  const Integer& card() const noexcept { return m_; }

  // The number it stands for; 2^n is built for a Shift (ArithException Overflow for n < 0).
  Integer toInteger() const;
  // 1 gives Shift 0, 2 gives Shift 1, anything else Card of itself.
  static Cardinality fromInteger(Integer v);
  platform::Ratio<Integer> toRational() const;

  // Structural: constructor first, then field.
  friend bool operator==(const Cardinality& a, const Cardinality& b) noexcept;
  friend bool operator<(const Cardinality& a, const Cardinality& b) noexcept;
  friend bool operator>(const Cardinality& a, const Cardinality& b) noexcept { return b < a; }
  friend bool operator<=(const Cardinality& a, const Cardinality& b) noexcept { return !(b < a); }
  friend bool operator>=(const Cardinality& a, const Cardinality& b) noexcept { return !(a < b); }
  friend platform::Ordering compare(const Cardinality& a, const Cardinality& b) noexcept;
  friend Cardinality max(const Cardinality& a, const Cardinality& b) { return b < a ? a : b; }
  friend Cardinality min(const Cardinality& a, const Cardinality& b) { return b < a ? b : a; }

  friend Cardinality operator+(const Cardinality& a, const Cardinality& b);
  friend Cardinality operator-(const Cardinality& a, const Cardinality& b);
  friend Cardinality operator*(const Cardinality& a, const Cardinality& b);
  friend Cardinality operator-(const Cardinality& a) { return negate(a); }
  friend Cardinality negate(const Cardinality& a);
  friend Cardinality abs(const Cardinality& a);
  friend Cardinality signum(const Cardinality& a);

  // Truncating division; a Shift divisor shifts and masks (rounding toward negative infinity
  // for negative dividends). Card 0 throws ArithException DivideByZero.
  friend std::pair<Cardinality, Cardinality> quotRem(const Cardinality& a, const Cardinality& b);
  friend Cardinality quot(const Cardinality& a, const Cardinality& b) { return quotRem(a, b).first; }
  friend Cardinality rem(const Cardinality& a, const Cardinality& b) { return quotRem(a, b).second; }
  friend std::pair<Cardinality, Cardinality> divMod(const Cardinality& a, const Cardinality& b);
  friend Cardinality div(const Cardinality& a, const Cardinality& b) { return divMod(a, b).first; }
  friend Cardinality mod(const Cardinality& a, const Cardinality& b) { return divMod(a, b).second; }

  friend Cardinality succ(const Cardinality& a);
  friend Cardinality pred(const Cardinality& a);
  static Cardinality toEnum(std::int64_t n) { return fromInteger(Integer(n)); }
  // The low 64 bits of the value, as a signed integer.
  friend std::int64_t fromEnum(const Cardinality& a);
  // The enumerations, produced on demand (enumFrom and enumFromThen without end).
  friend platform::LazyList<Cardinality> enumFrom(const Cardinality& a);
  friend platform::LazyList<Cardinality> enumFromThen(const Cardinality& a, const Cardinality& b);
  friend platform::LazyList<Cardinality> enumFromTo(const Cardinality& a, const Cardinality& b);
  friend platform::LazyList<Cardinality> enumFromThenTo(const Cardinality& a, const Cardinality& b,
                                                        const Cardinality& c);

  // "Shift 3", "Card (-5)"; in parentheses above precedence 10.
  void showsPrec(int d, std::string& out) const;
  std::string show() const;
  friend std::ostream& operator<<(std::ostream& os, const Cardinality& c) { return os << c.show(); }

 private:
  bool shift_;
  std::int64_t n_ = 0;
  Integer m_;
};

// "[Shift 1,Card 3]".
std::string showList(const std::vector<Cardinality>& xs);

namespace detail {
[[noreturn]] void noInhabitants();          // "GFinite: V1 has no inhabitants"
[[noreturn]] void badCharacterCode(std::int64_t c);
const Integer& twoTo63();                   // 2^63, built once
}  // namespace detail

// ---- The class ----------------------------------------------------------------------------

template <class T> struct FiniteInstance : platform::NoInstance {};

// GFinite over the representation forms of platform::generic.
template <class R> struct GFinite;

namespace detail {
template <class T>
concept OwnFinite = requires(const T& x, const Integer& i) {
  { FiniteInstance<T>::cardinality() } -> std::convertible_to<Cardinality>;
  { FiniteInstance<T>::toFinite(i) } -> std::convertible_to<T>;
  { FiniteInstance<T>::fromFinite(x) } -> std::convertible_to<Integer>;
};
template <class T>
concept GenericFinite = platform::GenericType<T> && requires { GFinite<platform::RepOf<T>>::gcardinality(); };
}  // namespace detail

template <class T>
concept Finite = platform::HasInstance<FiniteInstance<T>> && (detail::OwnFinite<T> || detail::GenericFinite<T>);

template <Finite T>
Cardinality cardinality() {
  if constexpr (detail::OwnFinite<T>) return FiniteInstance<T>::cardinality();
  else return GFinite<platform::RepOf<T>>::gcardinality();
}
template <Finite T>
T toFinite(const Integer& i) {
  if constexpr (detail::OwnFinite<T>) return FiniteInstance<T>::toFinite(i);
  else return platform::Generic<T>::to(GFinite<platform::RepOf<T>>::toGFinite(i));
}
template <Finite T>
Integer fromFinite(const T& x) {
  if constexpr (detail::OwnFinite<T>) return FiniteInstance<T>::fromFinite(x);
  else return GFinite<platform::RepOf<T>>::fromGFinite(platform::Generic<T>::from(x));
}

// ---- Generic representations ----------------------------------------------------------------

namespace detail {
// (quotient, remainder) of i by a cardinality, by the divisor's rule.
std::pair<Integer, Integer> splitIndex(const Integer& i, const Cardinality& by);
// x * |c| + y.
Integer joinIndex(const Integer& x, const Cardinality& c, const Integer& y);
}  // namespace detail

template <>
struct GFinite<platform::generic::U1> {
  static Cardinality gcardinality() { return Shift{0}; }
  static platform::generic::U1 toGFinite(const Integer&) { return {}; }
  static Integer fromGFinite(const platform::generic::U1&) { return 0; }
};
template <>
struct GFinite<platform::generic::V1> {
  static Cardinality gcardinality() { return Card{0}; }
  [[noreturn]] static platform::generic::V1 toGFinite(const Integer&) { detail::noInhabitants(); }
  [[noreturn]] static Integer fromGFinite(const platform::generic::V1&) { detail::noInhabitants(); }
};
template <class F>
struct GFinite<platform::generic::K1<F>> {
  static Cardinality gcardinality() { return cardinality<F>(); }
  static platform::generic::K1<F> toGFinite(const Integer& i) { return {toFinite<F>(i)}; }
  static Integer fromGFinite(const platform::generic::K1<F>& k) { return fromFinite<F>(k.unK1); }
};
template <template <class, class> class M, class Meta, class F>
  requires std::is_same_v<M<Meta, F>, platform::generic::S1<Meta, F>> ||
           std::is_same_v<M<Meta, F>, platform::generic::C1<Meta, F>> ||
           std::is_same_v<M<Meta, F>, platform::generic::D1<Meta, F>>
struct GFinite<M<Meta, F>> {
  static Cardinality gcardinality() { return GFinite<F>::gcardinality(); }
  static M<Meta, F> toGFinite(const Integer& i) { return {GFinite<F>::toGFinite(i)}; }
  static Integer fromGFinite(const M<Meta, F>& m) { return GFinite<F>::fromGFinite(m.unM1); }
};
template <class L, class R>
struct GFinite<platform::generic::Sum<L, R>> {
  using S = platform::generic::Sum<L, R>;
  static Cardinality gcardinality() {
    return Cardinality::fromInteger(GFinite<L>::gcardinality().toInteger() + GFinite<R>::gcardinality().toInteger());
  }
  static S toGFinite(const Integer& i) {
    const Integer left = GFinite<L>::gcardinality().toInteger();
    if (i < left) return S::left(GFinite<L>::toGFinite(i));
    return S::right(GFinite<R>::toGFinite(i - left));
  }
  static Integer fromGFinite(const S& s) {
    if (s.value.index() == 0) return GFinite<L>::fromGFinite(*std::get_if<0>(&s.value));
    return GFinite<L>::gcardinality().toInteger() + GFinite<R>::fromGFinite(*std::get_if<1>(&s.value));
  }
};
template <class L, class R>
struct GFinite<platform::generic::Product<L, R>> {
  using P = platform::generic::Product<L, R>;
  static Cardinality gcardinality() { return GFinite<L>::gcardinality() * GFinite<R>::gcardinality(); }
  static P toGFinite(const Integer& i) {
    auto [q, r] = detail::splitIndex(i, GFinite<R>::gcardinality());
    // Fields first to last: the left factor is built before the right one.
    L left = GFinite<L>::toGFinite(q);
    return P{std::move(left), GFinite<R>::toGFinite(r)};
  }
  static Integer fromGFinite(const P& p) {
    return detail::joinIndex(GFinite<L>::fromGFinite(p.first), GFinite<R>::gcardinality(),
                             GFinite<R>::fromGFinite(p.second));
  }
};

// ---- Instances of the standard types ------------------------------------------------------------

template <>
struct FiniteInstance<platform::Unit> {
  static Cardinality cardinality() { return Shift{0}; }
  static platform::Unit toFinite(const Integer&) { return {}; }
  static Integer fromFinite(const platform::Unit&) { return 0; }
};
template <>
struct FiniteInstance<bool> {
  static Cardinality cardinality() { return Shift{1}; }
  static bool toFinite(const Integer& i) { return !(i < 1); }
  static Integer fromFinite(bool b) { return b ? 1 : 0; }
};
template <>
struct FiniteInstance<platform::Ordering> {
  static Cardinality cardinality() { return Card{3}; }
  static platform::Ordering toFinite(const Integer& i) {
    if (i < 1) return platform::Ordering::LT;
    return i == 1 ? platform::Ordering::EQ : platform::Ordering::GT;
  }
  static Integer fromFinite(platform::Ordering o) { return static_cast<int>(o); }
};
template <>
struct FiniteInstance<platform::Void> {
  static Cardinality cardinality() { return Card{0}; }
  [[noreturn]] static platform::Void toFinite(const Integer&) { detail::noInhabitants(); }
  [[noreturn]] static Integer fromFinite(const platform::Void&) { detail::noInhabitants(); }
};
template <Finite A>
struct FiniteInstance<std::optional<A>> {
  static Cardinality cardinality() { return Cardinality::fromInteger(1 + gfinite::cardinality<A>().toInteger()); }
  static std::optional<A> toFinite(const Integer& i) {
    if (i < 1) return std::nullopt;
    return gfinite::toFinite<A>(i - 1);
  }
  static Integer fromFinite(const std::optional<A>& x) { return x ? 1 + gfinite::fromFinite(*x) : Integer(0); }
};
template <Finite A, Finite B>
struct FiniteInstance<platform::Either<A, B>> {
  static Cardinality cardinality() {
    return Cardinality::fromInteger(gfinite::cardinality<A>().toInteger() + gfinite::cardinality<B>().toInteger());
  }
  static platform::Either<A, B> toFinite(const Integer& i) {
    const Integer left = gfinite::cardinality<A>().toInteger();
    if (i < left) return platform::Either<A, B>::left(gfinite::toFinite<A>(i));
    return platform::Either<A, B>::right(gfinite::toFinite<B>(i - left));
  }
  static Integer fromFinite(const platform::Either<A, B>& x) {
    if (x.isLeft()) return gfinite::fromFinite(x.fromLeft());
    return gfinite::cardinality<A>().toInteger() + gfinite::fromFinite(x.fromRight());
  }
};
template <>
struct FiniteInstance<char32_t> {
  static Cardinality cardinality() { return Card{0x110000}; }
  static char32_t toFinite(const Integer& i) {
    const auto c = i.wrapTo<std::int64_t>();
    if (static_cast<std::uint64_t>(c) > 0x10FFFF) detail::badCharacterCode(c);
    return static_cast<char32_t>(c);
  }
  static Integer fromFinite(char32_t c) { return static_cast<std::uint32_t>(c); }
};

namespace detail {
template <class T>
concept FixedWidth = std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t> ||
                     std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t> ||
                     std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::int16_t> ||
                     std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>;
}  // namespace detail

template <detail::FixedWidth T>
struct FiniteInstance<T> {
  static constexpr int bits = sizeof(T) * 8;
  static Cardinality cardinality() { return Shift{bits}; }
  static T toFinite(const Integer& i) {
    if constexpr (std::is_unsigned_v<T>) return i.wrapTo<T>();
    else if constexpr (bits == 64) return (i - detail::twoTo63()).template wrapTo<T>();
    else return (i - Integer(std::int64_t(1) << (bits - 1))).template wrapTo<T>();
  }
  static Integer fromFinite(T x) {
    if constexpr (std::is_unsigned_v<T>) return Integer(x);
    else if constexpr (bits == 64) return Integer(x) + detail::twoTo63();
    else return Integer(std::int64_t(x) + (std::int64_t(1) << (bits - 1)));
  }
};

// ---- Tuples -------------------------------------------------------------------------------------

namespace detail {
// A grouping of tuple components: a single component I, or a left and a right group.
template <std::size_t I> struct One {};
template <class L, class R> struct Two {};

// Components are decoded into optionals first, so that a component type need not be
// default-constructible.
template <class Tuple> struct Slots;
template <class A, class B> struct Slots<std::pair<A, B>> { using type = std::tuple<std::optional<A>, std::optional<B>>; };
template <class... As> struct Slots<std::tuple<As...>> { using type = std::tuple<std::optional<As>...>; };

template <class Tuple, class G> struct Group;
template <class Tuple, std::size_t I>
struct Group<Tuple, One<I>> {
  using T = std::tuple_element_t<I, Tuple>;
  static Cardinality card() { return gfinite::cardinality<T>(); }
  static void to(const Integer& i, typename Slots<Tuple>::type& out) { std::get<I>(out).emplace(gfinite::toFinite<T>(i)); }
  static Integer from(const Tuple& x) { return gfinite::fromFinite(std::get<I>(x)); }
};
template <class Tuple, class L, class R>
struct Group<Tuple, Two<L, R>> {
  static Cardinality card() { return Group<Tuple, L>::card() * Group<Tuple, R>::card(); }
  static void to(const Integer& i, typename Slots<Tuple>::type& out) {
    auto [q, r] = splitIndex(i, Group<Tuple, R>::card());
    Group<Tuple, L>::to(q, out);
    Group<Tuple, R>::to(r, out);
  }
  static Integer from(const Tuple& x) {
    return joinIndex(Group<Tuple, L>::from(x), Group<Tuple, R>::card(), Group<Tuple, R>::from(x));
  }
};

template <std::size_t N> struct Grouping;
template <> struct Grouping<2> { using type = Two<One<0>, One<1>>; };
template <> struct Grouping<3> { using type = Two<One<0>, Two<One<1>, One<2>>>; };
template <> struct Grouping<4> { using type = Two<Two<One<0>, One<1>>, Two<One<2>, One<3>>>; };
template <> struct Grouping<5> { using type = Two<Two<One<0>, One<1>>, Two<One<2>, Two<One<3>, One<4>>>>; };
template <> struct Grouping<6> {
  using type = Two<Two<One<0>, Two<One<1>, One<2>>>, Two<One<3>, Two<One<4>, One<5>>>>;
};

template <class Tuple>
struct TupleFinite {
  using G = Group<Tuple, typename Grouping<std::tuple_size_v<Tuple>>::type>;
  static Cardinality cardinality() { return G::card(); }
  static Tuple toFinite(const Integer& i) {
    typename Slots<Tuple>::type slots;
    G::to(i, slots);
    return std::apply([](auto&... x) { return Tuple(std::move(*x)...); }, slots);
  }
  static Integer fromFinite(const Tuple& x) { return G::from(x); }
};
}  // namespace detail

template <Finite A, Finite B>
struct FiniteInstance<std::pair<A, B>> : detail::TupleFinite<std::pair<A, B>> {};
template <Finite... As>
  requires(sizeof...(As) >= 2 && sizeof...(As) <= 6)
struct FiniteInstance<std::tuple<As...>> : detail::TupleFinite<std::tuple<As...>> {};

}  // namespace system_::random::gfinite
