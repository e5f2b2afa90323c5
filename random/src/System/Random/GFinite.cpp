/*
 * Computes with the sizes of finite types, keeping powers of two as exponents where that saves
 * building large numbers. Sums and differences go through toInteger and come back through
 * fromInteger, while products and quotRem work on a Shift's exponent directly. splitIndex and
 * joinIndex rest on those two operations to take a combined index apart and put it together again.
 * The enumerations step a plain Integer and convert each element as it is asked for.
 */
#include "System/Random/GFinite.hpp"

#include <memory>

namespace system_::random::gfinite {

namespace {
const Cardinality& one() {
  // A function-local static is built on first use, so it does not depend on the initialisation
  // order of other translation units.
  static const Cardinality c = Shift{0};
  return c;
}
const Cardinality& two() {
  static const Cardinality c = Shift{1};
  return c;
}
Integer pow2(std::int64_t n) { return Integer(1) << n; }
Cardinality card(Integer m) { return Card{std::move(m)}; }
}  // namespace

Integer Cardinality::toInteger() const { return shift_ ? pow2(n_) : m_; }

Cardinality Cardinality::fromInteger(Integer v) {
  // Only 1 and 2 regain the Shift form. 4 becomes Card 4, which does not equal Shift 2 although
  // both stand for the same number.
  if (v == 1) return one();
  if (v == 2) return two();
  return Card{std::move(v)};
}

platform::Ratio<Integer> Cardinality::toRational() const { return platform::Ratio<Integer>(toInteger(), Integer(1)); }

bool operator==(const Cardinality& a, const Cardinality& b) noexcept {
  // Different constructors are unequal whatever their numbers: Shift 0 and Card 1 both mean 1 but
  // differ here.
  if (a.shift_ != b.shift_) return false;
  return a.shift_ ? a.n_ == b.n_ : a.m_ == b.m_;
}
bool operator<(const Cardinality& a, const Cardinality& b) noexcept {
  // A Shift sorts first regardless of size, so Shift 10, which is 1024, comes before Card 3.
  if (a.shift_ != b.shift_) return a.shift_;
  return a.shift_ ? a.n_ < b.n_ : a.m_ < b.m_;
}
platform::Ordering compare(const Cardinality& a, const Cardinality& b) noexcept {
  if (a < b) return platform::Ordering::LT;
  return b < a ? platform::Ordering::GT : platform::Ordering::EQ;
}

Cardinality operator+(const Cardinality& a, const Cardinality& b) {
  return Cardinality::fromInteger(a.toInteger() + b.toInteger());
}
Cardinality operator-(const Cardinality& a, const Cardinality& b) {
  return Cardinality::fromInteger(a.toInteger() + (-b.toInteger()));
}
Cardinality operator*(const Cardinality& a, const Cardinality& b) {
  // Exponents add: Shift 3 times Shift 2 is Shift 5, and no power is built.
  if (a.shift_ && b.shift_) return Shift{platform::wrapAdd(a.n_, b.n_)};
  // A mixed product stays a Card even if it is a power of two: Shift 3 times Card 2 is Card 16.
  if (a.shift_) return card(b.m_ << a.n_);  // a negative exponent throws Overflow
  if (b.shift_) return card(a.m_ << b.n_);
  return card(a.m_ * b.m_);
}
// This and the next two wrap their result with card and not fromInteger, so abs of Shift 1 is Card
// 2, which is not equal to its argument.
Cardinality negate(const Cardinality& a) { return card(-a.toInteger()); }
Cardinality abs(const Cardinality& a) { return card(a.toInteger().abs()); }
Cardinality signum(const Cardinality& a) { return card(a.toInteger().signum()); }

std::pair<Cardinality, Cardinality> quotRem(const Cardinality& a, const Cardinality& b) {
  const Integer v = a.toInteger();
  if (b.shift_) {
    Integer q = v >> b.n_;  // a negative exponent throws Overflow
    // The mask keeps the low n_ bits. 13 by Shift 2 gives 3 and 1; -5 by Shift 1 gives -3 and 1,
    // where truncation would give -2 and -1.
    Integer r = v & (pow2(b.n_) - 1);
    return {card(std::move(q)), card(std::move(r))};
  }
  // Only a Card can be zero, so the Shift branch needs no such test.
  if (b.m_.isZero()) platform::throwDivideByZero();
  auto [q, r] = platform::quotRem(v, b.m_);
  return {card(std::move(q)), card(std::move(r))};
}

std::pair<Cardinality, Cardinality> divMod(const Cardinality& a, const Cardinality& b) {
  auto qr = quotRem(a, b);
  // A nonzero remainder whose sign is opposite to the divisor's means the quotient was truncated
  // upwards. -7 by Card 2 first gives -3 and -1, then -4 and 1. After a Shift divisor the
  // remainder is never negative, so nothing is adjusted.
  if (qr.second.toInteger().signum() == -b.toInteger().signum())
    return {qr.first + card(-1), qr.second + b};
  return qr;
}

Cardinality succ(const Cardinality& a) { return Cardinality::fromInteger(a.toInteger() + 1); }
Cardinality pred(const Cardinality& a) { return Cardinality::fromInteger(a.toInteger() - 1); }
std::int64_t fromEnum(const Cardinality& a) { return a.toInteger().wrapTo<std::int64_t>(); }

namespace {
// v, v + d, v + 2d, ... while keep(element) holds.
template <class Keep>
platform::LazyList<Cardinality> stepping(Integer v, Integer d, Keep keep) {
  // The position sits behind a shared_ptr, so copies of the generating function advance one common
  // counter.
  auto state = std::make_shared<Integer>(std::move(v));
  return platform::LazyList<Cardinality>::generate(
      [state, d = std::move(d), keep]() mutable -> std::optional<Cardinality> {
        // Tested before the element is produced, so a start past the limit gives an empty list.
        // The position does not move at the end, so asking again ends again.
        if (!keep(*state)) return std::nullopt;
        Cardinality c = Cardinality::fromInteger(*state);
        *state += d;
        return c;
      });
}
}  // namespace

platform::LazyList<Cardinality> enumFrom(const Cardinality& a) {
  return stepping(a.toInteger(), 1, [](const Integer&) { return true; });
}
platform::LazyList<Cardinality> enumFromThen(const Cardinality& a, const Cardinality& b) {
  return stepping(a.toInteger(), b.toInteger() - a.toInteger(), [](const Integer&) { return true; });
}
platform::LazyList<Cardinality> enumFromTo(const Cardinality& a, const Cardinality& b) {
  return stepping(a.toInteger(), 1, [hi = b.toInteger()](const Integer& x) { return !(x > hi); });
}
platform::LazyList<Cardinality> enumFromThenTo(const Cardinality& a, const Cardinality& b, const Cardinality& c) {
  Integer d = b.toInteger() - a.toInteger();
  Integer z = c.toInteger();
  // The sign of the step decides which side the limit is on: 10, 7, down to 1 yields 10, 7, 4, 1.
  // A zero step counts as upward and repeats the start without end unless it already exceeds the
  // limit.
  if (d.signum() >= 0) return stepping(a.toInteger(), std::move(d), [z](const Integer& x) { return !(x > z); });
  return stepping(a.toInteger(), std::move(d), [z](const Integer& x) { return !(x < z); });
}

void Cardinality::showsPrec(int d, std::string& out) const {
  if (d > 10) out.push_back('(');
  out.append(shift_ ? "Shift " : "Card ");
  const Integer v = shift_ ? Integer(n_) : m_;
  // A negative number gets its own parentheses, separate from the outer pair: at precedence 11,
  // Card -5 prints as (Card (-5)).
  if (v.signum() < 0) out.append("(").append(v.toString()).append(")");
  else out.append(v.toString());
  if (d > 10) out.push_back(')');
}
std::string Cardinality::show() const {
  std::string s;
  showsPrec(0, s);
  return s;
}
std::string showList(const std::vector<Cardinality>& xs) {
  std::string s = "[";
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (i) s.push_back(',');
    xs[i].showsPrec(0, s);
  }
  s.push_back(']');
  return s;
}

namespace detail {
void noInhabitants() { platform::fatal("GFinite: V1 has no inhabitants"); }
void badCharacterCode(std::int64_t c) {
  platform::fatal("Prelude.chr: bad argument: " + (c < 0 ? "(" + std::to_string(c) + ")" : std::to_string(c)));
}
const Integer& twoTo63() {
  static const Integer v = Integer(1) << 63;
  return v;
}
std::pair<Integer, Integer> splitIndex(const Integer& i, const Cardinality& by) {
  // The index is wrapped as a Card even when it is a power of two, because only the divisor's form
  // picks the shift-and-mask path. 7 by Card 3 gives 2 and 1.
  auto [q, r] = quotRem(Cardinality(Card{i}), by);
  return {q.toInteger(), r.toInteger()};
}
Integer joinIndex(const Integer& x, const Cardinality& c, const Integer& y) {
  // Undoes splitIndex as long as y is in 0 .. |c| - 1: x = 2, c = Card 3 and y = 1 give 7 again.
  // With a Shift c the product is a left shift of x.
  return (c * Cardinality(Card{x})).toInteger() + y;
}
}  // namespace detail

}  // namespace system_::random::gfinite
