// Decimal parsing and arithmetic of Integer against GMP on the same values.
//
// The input is two decimal texts separated by the first ' ' (each may be malformed), or, when
// it starts with 'b', raw bytes read as 64-bit values near the inline/GMP boundary.
#include <gmpxx.h>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Platform/Integer.hpp"
#include "Platform/Ratio.hpp"

using platform::ArithException;
using platform::Integer;
using platform::Rational;

namespace {

[[noreturn]] void fail(const char* what, const Integer& a, const Integer& b) {
  std::fprintf(stderr, "mismatch in %s for %s , %s\n", what, a.toString().c_str(), b.toString().c_str());
  std::abort();
}

// Compares decimal texts, so toString is tested with every operation; a and b serve only the
// failure report.
void same(const char* what, const Integer& got, const mpz_class& want, const Integer& a, const Integer& b) {
  if (got.toString() != want.get_str()) fail(what, a, b);
  // Canonical: inline exactly when the value fits in 64 bits.
  if (got.isSmall() != (mpz_fits_slong_p(want.get_mpz_t()) != 0)) fail(what, a, b);
}

// The reference grammar: one optional sign, then one or more ASCII digits.
std::optional<mpz_class> referenceParse(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // GMP's own parser skips white space, which this grammar refuses, so each character is checked
  // first. A second sign, as in "+-5", also fails here.
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  mpz_class z(std::string(s), 10);
  if (negative) z = -z;
  return z;
}

// toDouble is the nearest double, ties to even.
void checkDouble(const Integer& x) {
  // The cap lies a little above the 1024 bits of the largest finite double, so values that must
  // become infinite are still tried.
  if (x.bitLength() > 1100) return;
  double d = x.toDouble();
  if (!std::isfinite(d)) {
    // Infinity is wrong below 1024 bits. At exactly 1024 bits a value may stay finite or round up
    // to infinity, so both pass.
    if (x.bitLength() < 1024) fail("toDouble range", x, x);
    return;
  }
  Integer err = (x - Integer::fromDouble(d)).abs();
  for (double n : {std::nextafter(d, HUGE_VAL), std::nextafter(d, -HUGE_VAL)}) {
    if (!std::isfinite(n)) continue;
    Integer other = (x - Integer::fromDouble(n)).abs();
    if (other < err) fail("toDouble nearest", x, x);
    if (other == err) {
      int e;
      double m = std::frexp(d, &e);
      // From 2^53 up, neighbouring doubles are whole numbers, so equal errors mean x lies halfway.
      // For x = 2^53 + 1 both 2^53 and 2^53 + 2 are off by 1; scaled to 53 bits their significands
      // are 2^52 (even, accepted) and 2^52 + 1 (odd, fails).
      if (std::fmod(std::ldexp(m, 53), 2.0) != 0.0 && std::fabs(d) >= 9007199254740992.0) fail("toDouble tie", x, x);
    }
  }
}

// Runs each operation on the Integers and on their GMP copies. `extra` only picks the shift count
// and the exponent.
void checkPair(const Integer& a, const Integer& b, unsigned extra) {
  const mpz_class za = a.toMpz(), zb = b.toMpz();
  mpz_class r;
  same("+", a + b, za + zb, a, b);
  same("-", a - b, za - zb, a, b);
  same("*", a * b, za * zb, a, b);
  same("&", a & b, za & zb, a, b);
  same("|", a | b, za | zb, a, b);
  same("^", a ^ b, za ^ zb, a, b);
  same("~", ~a, ~za, a, b);
  same("negate", -a, -za, a, b);
  if ((a < b) != (za < zb) || (a == b) != (za == zb)) fail("compare", a, b);
  {
    Integer shared = a, unique = a + 0;  // the compound forms, on a shared and an own number
    shared += b;
    unique += b;
    same("+=", shared, za + zb, a, b);
    same("+= (own)", unique, za + zb, a, b);
    // Undoes the += above, so the value must be back at a before *= starts from it.
    unique -= b;
    same("-= (own)", unique, za, a, b);
    unique *= b;
    same("*=", unique, za * zb, a, b);
  }
  if (!b.isZero()) {
    // The tdiv calls truncate toward zero and the fdiv calls round down: for -7 and 2 they give -3
    // and -1, then -4 and 1.
    mpz_tdiv_q(r.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
    same("quot", quot(a, b), r, a, b);
    mpz_tdiv_r(r.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
    same("rem", rem(a, b), r, a, b);
    mpz_fdiv_q(r.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
    same("divFloor", divFloor(a, b), r, a, b);
    mpz_fdiv_r(r.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
    same("modFloor", modFloor(a, b), r, a, b);
  } else {
    try {
      (void)quot(a, b);
      // fail aborts instead of throwing, so the catch below cannot swallow a missing exception.
      fail("divide by zero", a, b);
    } catch (const ArithException&) {
    }
  }
  unsigned n = extra % 200;
  mpz_mul_2exp(r.get_mpz_t(), za.get_mpz_t(), n);
  same("<<", a << n, r, a, b);
  // Right shift rounds down for negative values too: -5 >> 1 is -3.
  mpz_fdiv_q_2exp(r.get_mpz_t(), za.get_mpz_t(), n);
  same(">>", a >> n, r, a, b);
  // Exponents stay within 0 to 8, which bounds the size of the power.
  unsigned e = extra % 9;
  mpz_pow_ui(r.get_mpz_t(), za.get_mpz_t(), e);
  same("pow", pow(a, e), r, a, b);
  mpz_gcd(r.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
  same("gcd", gcd(a, b), r, a, b);
  same("magnitude bytes", Integer::fromMagnitudeBytesLE(a.magnitudeBytesLE(), a.signum() < 0), za, a, b);
  // Low 64 bits of the two's-complement value.
  mpz_class low = za & mpz_class("18446744073709551615");
  if (a.wrapTo<std::uint64_t>() != mpz_get_ui(low.get_mpz_t())) fail("wrapTo", a, b);
  if (a.toIntegral<std::int64_t>().has_value() != (mpz_fits_slong_p(za.get_mpz_t()) != 0)) fail("toIntegral", a, b);
  checkDouble(a);
}

// Whether the significand of d, as an integer at d's precision, is even.
bool evenMantissa(double d) {
  double m;
  if (std::fabs(d) >= DBL_MIN) {
    int e;
    m = std::ldexp(std::frexp(d, &e), 53);
  } else {
    // Subnormals are all multiples of 2^-1074, so this yields their integer significand. frexp
    // would normalise them and lose the parity: the smallest one is 1 here, odd.
    m = std::ldexp(d, 1074);
  }
  return std::fmod(m, 2.0) == 0.0;
}

void sameRatio(const char* what, const Rational& got, const mpq_class& want, const Integer& a, const Integer& b) {
  // Comparing the parts separately also demands lowest terms and GMP's positive denominator: 6/4
  // for 3/2 fails.
  if (got.numerator().toMpz() != want.get_num() || got.denominator().toMpz() != want.get_den()) fail(what, a, b);
}

// Ratio arithmetic against GMP's rationals, and toDouble of a ratio as the nearest double.
void checkRatio(const Integer& a, const Integer& b) {
  if (b.isZero() || a.bitLength() > 2000 || b.bitLength() > 2000) return;
  // The 7 keeps y's denominator nonzero when a is 0. With b = -1 the numerator of y is 0, hence
  // the guard on the division below.
  const Rational x(a, b), y(b + 1, a.isZero() ? Integer(7) : a);
  mpq_class qx(a.toMpz(), b.toMpz()), qy((b + 1).toMpz(), (a.isZero() ? Integer(7) : a).toMpz());
  // GMP's rational arithmetic expects reduced operands, and the two-argument constructor does not
  // reduce.
  qx.canonicalize();
  qy.canonicalize();
  sameRatio("ratio", x, qx, a, b);
  sameRatio("ratio +", x + y, qx + qy, a, b);
  sameRatio("ratio -", x - y, qx - qy, a, b);
  sameRatio("ratio *", x * y, qx * qy, a, b);
  if (!y.numerator().isZero()) sameRatio("ratio /", x / y, qx / qy, a, b);
  if ((x < y) != (qx < qy)) fail("ratio compare", a, b);
  const double d = x.toDouble();
  if (!std::isfinite(d)) return;
  const Rational err = (x - Rational::fromDouble(d)).abs();
  for (double n : {std::nextafter(d, HUGE_VAL), std::nextafter(d, -HUGE_VAL)}) {
    if (!std::isfinite(n)) continue;
    const Rational other = (x - Rational::fromDouble(n)).abs();
    if (other < err) fail("ratio toDouble nearest", a, b);
    // A ratio can lie halfway between doubles of any size, so unlike checkDouble this has no 2^53
    // threshold.
    if (other == err && !evenMantissa(d)) fail("ratio toDouble tie", a, b);
  }
}

std::int64_t load64(const std::uint8_t* p) {
  std::uint64_t v;
  // memcpy because the callers pass odd offsets, where a direct 64-bit read could be misaligned.
  std::memcpy(&v, p, 8);
  return static_cast<std::int64_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // No valid decimal starts with 'b', so this mode hides no well-formed text input.
  if (size > 0 && data[0] == 'b') {
    // Raw 64-bit values, pushed towards the boundary by the low bits of a third byte.
    if (size < 18) return 0;
    std::int64_t x = load64(data + 1), y = load64(data + 9);
    unsigned extra = data[17];
    Integer a(x), b(y);
    // Bit 0 enables the push, bits 1 and 2 give its factor, and bit 3 moves b. With extra = 11, a
    // gains INT64_MAX once and b loses it once.
    if (extra & 1) a = a + (Integer(INT64_MAX) * ((extra >> 1) & 3));
    if (extra & 8) b = b - Integer(INT64_MAX);
    checkPair(a, b, extra);
    checkRatio(a, b);
    return 0;
  }
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::size_t sep = in.find(' ');
  std::string_view ta = in.substr(0, sep);
  // Without a separator b is 7. Later spaces stay in tb, so "1 2 3" gives "2 3", which the
  // reference rejects.
  std::string_view tb = sep == std::string_view::npos ? std::string_view("7") : in.substr(sep + 1);
  std::optional<Integer> a = Integer::parse(ta), b = Integer::parse(tb);
  std::optional<mpz_class> ra = referenceParse(ta), rb = referenceParse(tb);
  // Both parsers must agree on rejection as well. The abort is direct because there may be no
  // Integer to print.
  if (a.has_value() != ra.has_value() || b.has_value() != rb.has_value()) std::abort();
  if (!a || !b) return 0;
  same("parse", *a, *ra, *a, *b);
  same("parse", *b, *rb, *a, *b);
  if (Integer::fromString(a->toString()) != *a) fail("round trip", *a, *b);
  // The text form has no spare byte, so the input length acts as `extra`.
  checkPair(*a, *b, static_cast<unsigned>(size));
  checkRatio(*a, *b);
  return 0;
}
