/*
 * Carries out the integer work that does not fit the inline 64-bit path: conversions to and from
 * text, bytes, limbs and doubles, and GMP arithmetic. Operands are read through a stack-based
 * view, so inline and shared values take one code path. Results are written into a freshly
 * allocated GMP number, and a finishing step moves any value in the signed 64-bit range back
 * inline. Equality and the small-value tests depend on that step, so new code producing a GMP
 * result must go through it or repeat it, as the in-place assignment path does. Size limits are
 * checked before GMP is asked to build a large result.
 */
#include "Platform/Integer.hpp"

#include <algorithm>
#include <gmpxx.h>

#include "Platform/Natural.hpp"

#include "Platform/Ratio.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

namespace platform {

namespace detail {
// Frees the limbs before the struct that points to them. The caller must hold the last reference,
// because the count is not consulted here.
void destroyBig(BigInteger* b) noexcept {
  mpz_clear(b->z);
  delete b;
}
}  // namespace detail

namespace {

// Subtracting in unsigned arithmetic avoids signed overflow for INT64_MIN, whose magnitude 2^63
// has no int64_t form.
std::uint64_t magnitude64(std::int64_t v) noexcept {
  return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Call this before the GMP operation: GMP aborts the process when it cannot allocate, whereas this
// throws an exception the caller can handle.
void checkBits(std::uint64_t bits) {
  if (bits > Integer::maxBits) throwOverflow();
}

// A read-only GMP view of an Integer: the shared number, or the inline value laid out in one
// limb on the stack. Not copyable: the view points into itself.
class View {
 public:
  explicit View(const Integer& x) noexcept {
    if (x.isSmall()) {
      std::int64_t v = x.smallValue();
      limb_ = magnitude64(v);
      // GMP keeps the sign in the limb count, so -5 becomes limb 5 with size -1, and zero has size
      // 0. The result borrows limb_ and must not be cleared.
      ptr_ = mpz_roinit_n(tmp_, &limb_, v < 0 ? -1 : (v > 0 ? 1 : 0));
    } else {
      // Borrowed without touching the reference count, so the viewed Integer must outlive the view
      // and keep its number.
      ptr_ = x.bigValue();
    }
  }
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  mpz_srcptr get() const noexcept { return ptr_; }
  operator mpz_srcptr() const noexcept { return ptr_; }

 private:
  mp_limb_t limb_ = 0;
  __mpz_struct tmp_[1];
  mpz_srcptr ptr_;
};

}  // namespace

// Builds Integers from GMP results, keeping the representation canonical.
class IntegerAccess {
 public:
  // The count starts at 1, so the caller owns the only reference and must pass it to finish or
  // destroyBig.
  static detail::BigInteger* fresh() {
    auto* b = new detail::BigInteger;
    mpz_init(b->z);
    return b;
  }
  // Takes ownership of b; a value in the 64-bit range is moved inline and b released.
  static Integer finish(detail::BigInteger* b) noexcept {
    if (mpz_fits_slong_p(b->z)) {
      std::int64_t v = mpz_get_si(b->z);
      detail::destroyBig(b);
      return Integer(v);
    }
    return Integer(b);
  }
  // Runs f on a new number initialised to 0, then makes the result canonical. f may therefore
  // produce any value, including one that fits inline.
  template <class F>
  static Integer build(F&& f) {
    detail::BigInteger* b = fresh();
    f(b->z);
    return finish(b);
  }
};

// mpz_fits_slong_p and mpz_get_si work on long, so they match the inline range only when long has
// 64 bits.
static_assert(sizeof(long) == 8, "Integer expects 64-bit long");

// The limbs live on the stack, so mpz_set copies them into the owned number. A magnitude of 2^63
// with negative set is built with size -1, and finish then stores it inline as INT64_MIN.
Integer Integer::fromMagnitude128(UInt128 mag, bool negative) {
  return IntegerAccess::build([&](mpz_ptr z) {
    const mp_limb_t limbs[2] = {static_cast<mp_limb_t>(mag), static_cast<mp_limb_t>(mag >> 64)};
    mp_size_t n = limbs[1] != 0 ? 2 : (limbs[0] != 0 ? 1 : 0);
    __mpz_struct tmp;
    mpz_srcptr src = mpz_roinit_n(&tmp, limbs, negative ? -n : n);
    mpz_set(z, src);
  });
}

// Requires a big value. Returns false without writing the outputs when the magnitude needs more
// than two limbs.
bool Integer::bigMagnitude128(UInt128& mag, bool& negative) const noexcept {
  std::size_t n = mpz_size(big_->z);
  if (n > 2) return false;
  mag = UInt128(mpz_getlimbn(big_->z, 0));
  if (n == 2) mag |= UInt128(mpz_getlimbn(big_->z, 1)) << 64;
  negative = mpz_sgn(big_->z) < 0;
  return true;
}

// Requires a big value. Negating modulo 2^128 turns the low magnitude bits into two's complement,
// and limbs above the second cannot affect them. For -(2^64 + 1), the low 64 bits come out as 2^64
// - 1.
UInt128 Integer::lowBits128() const noexcept {
  UInt128 mag = UInt128(mpz_getlimbn(big_->z, 0));
  if (mpz_size(big_->z) >= 2) mag |= UInt128(mpz_getlimbn(big_->z, 1)) << 64;
  return mpz_sgn(big_->z) < 0 ? UInt128(0) - mag : mag;
}

mpz_class Integer::toMpz() const {
  View v(*this);
  return mpz_class(v.get());
}
Integer Integer::fromMpz(const mpz_class& z) { return fromMpz(z.get_mpz_t()); }
Integer Integer::fromMpz(mpz_srcptr z) {
  // Values in the inline range return before any GMP number is allocated; others are copied, so z
  // stays the caller's.
  if (mpz_fits_slong_p(z)) return Integer(static_cast<std::int64_t>(mpz_get_si(z)));
  return IntegerAccess::build([&](mpz_ptr r) { mpz_set(r, z); });
}

// ---- text ----

std::optional<Integer> Integer::parse(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    i = 1;
  }
  std::string_view digits = s.substr(i);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // Up to 18 digits always fit; accumulate the magnitude negatively so that INT64_MIN does.
  if (digits.size() <= 19) {
    std::int64_t acc = 0;
    bool overflow = false;
    for (char c : digits) {
      if (__builtin_mul_overflow(acc, std::int64_t(10), &acc) || __builtin_sub_overflow(acc, std::int64_t(c - '0'), &acc)) {
        overflow = true;
        break;
      }
    }
    if (!overflow) {
      if (!negative) {
        // Here the text was 9223372036854775808 without a minus: negating acc would overflow, so
        // 2^63 is built as a big value.
        if (acc == INT64_MIN) return fromMagnitude128(UInt128(1) << 63, false);
        return Integer(-acc);
      }
      return Integer(acc);
    }
  }
  // log2(10) < 3.33: more digits than maxBits / 3.33 may not fit.
  if (static_cast<double>(digits.size()) * 3.3219280948873623 > static_cast<double>(maxBits) + 1) throwOverflow();
  // mpz_set_str needs a terminated string, which a string_view does not promise. The sign was
  // stripped earlier and is applied after conversion. Long input with leading zeros also lands
  // here, and finish still moves a small result inline.
  std::string buf(digits);
  return IntegerAccess::build([&](mpz_ptr z) {
    mpz_set_str(z, buf.c_str(), 10);
    if (negative) mpz_neg(z, z);
  });
}

Integer Integer::fromString(std::string_view s) {
  std::optional<Integer> r = parse(s);
  if (!r) fatal("Integer.fromString: no parse");
  return std::move(*r);
}

std::string Integer::toString() const {
  if (isSmall()) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, small_);
    return std::string(buf, res.ptr);
  }
  // In base 10 the size estimate can be one digit too large. The extra 2 leaves room for the sign
  // and the terminator, and the strlen below trims whatever was not used.
  std::string out(mpz_sizeinbase(big_->z, 10) + 2, '\0');
  mpz_get_str(out.data(), 10, big_->z);
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::ostream& operator<<(std::ostream& os, const Integer& x) { return os << x.toString(); }

// ---- bytes ----

std::vector<std::uint8_t> Integer::magnitudeBytesLE() const {
  std::vector<std::uint8_t> out;
  if (isSmall()) {
    std::uint64_t m = magnitude64(small_);
    // Emits the low byte first and stops at zero, so 258 gives {2, 1} and 0 gives an empty vector.
    while (m != 0) {
      out.push_back(static_cast<std::uint8_t>(m));
      m >>= 8;
    }
    return out;
  }
  // The base 2 size is exact, so rounding up gives the byte count: 65 bits need (65 + 7) / 8 = 9
  // bytes. mpz_export ignores the sign.
  out.resize((mpz_sizeinbase(big_->z, 2) + 7) / 8);
  std::size_t count = 0;
  mpz_export(out.data(), &count, -1, 1, 0, 0, big_->z);
  out.resize(count);
  return out;
}

std::vector<std::uint64_t> Integer::magnitudeLimbs() const {
  std::vector<std::uint64_t> out;
  if (isSmall()) {
    if (small_ != 0) out.push_back(magnitude64(small_));
    return out;
  }
  std::size_t n = mpz_size(big_->z);
  const mp_limb_t* p = mpz_limbs_read(big_->z);
  out.assign(p, p + n);
  return out;
}

Integer Integer::fromMagnitudeLimbs(std::span<const std::uint64_t> limbs, bool negative) {
  if (limbs.size() > maxBits / 64) throwOverflow();
  std::size_t n = limbs.size();
  while (n > 0 && limbs[n - 1] == 0) --n;
  if (n == 0) return Integer();
  // A single limb above INT64_MAX falls through to fromMagnitude128, because it may still be
  // INT64_MIN once the sign is applied.
  if (n == 1 && limbs[0] <= static_cast<std::uint64_t>(INT64_MAX)) {
    const auto v = static_cast<std::int64_t>(limbs[0]);
    return Integer(negative ? -v : v);
  }
  if (n <= 2) return fromMagnitude128(n == 1 ? UInt128(limbs[0]) : (UInt128(limbs[1]) << 64) | limbs[0], negative);
  return IntegerAccess::build([&](mpz_ptr z) {
    // mpz_limbs_write leaves the number unusable until mpz_limbs_finish sets its size and sign, so
    // nothing may read z between the two calls.
    mp_limb_t* p = mpz_limbs_write(z, static_cast<mp_size_t>(n));
    std::copy_n(limbs.data(), n, p);
    const auto size = static_cast<mp_size_t>(n);
    mpz_limbs_finish(z, negative ? -size : size);
  });
}

Integer Integer::fromMagnitudeBytesLE(std::span<const std::uint8_t> bytes, bool negative) {
  // The count is checked before any byte is read: it may come from outside input.
  if (bytes.size() > maxBits / 8) throwOverflow();
  std::size_t n = bytes.size();
  while (n > 0 && bytes[n - 1] == 0) --n;
  if (n <= 8) {
    std::uint64_t m = 0;
    // Goes from the most significant byte down: {2, 1} gives 1, then 1 * 256 + 2 = 258.
    for (std::size_t i = n; i-- > 0;) m = (m << 8) | bytes[i];
    if (m <= static_cast<std::uint64_t>(INT64_MAX)) {
      auto v = static_cast<std::int64_t>(m);
      return Integer(negative ? -v : v);
    }
    return fromMagnitude128(m, negative);
  }
  return IntegerAccess::build([&](mpz_ptr z) {
    mpz_import(z, n, -1, 1, 0, 0, bytes.data());
    if (negative) mpz_neg(z, z);
  });
}

// ---- doubles ----

double Integer::toDouble() const noexcept {
  if (isSmall()) return static_cast<double>(small_);  // the conversion rounds to nearest even
  // Take the top 54 bits of the magnitude, note whether anything below them is set, and round
  // to 53 bits by hand (mpz_get_d truncates).
  mpz_srcptr z = big_->z;
  std::size_t len = mpz_sizeinbase(z, 2);  // >= 64 for a big value
  // At least 10, since a big value has 64 or more bits; the subtraction cannot wrap.
  std::size_t drop = len - 54;
  bool sticky = mpz_scan1(z, 0) < drop;  // lowest set bit of |z| equals that of z
  // The magnitude as a GMP number of its own (a view of the same limbs, positive size).
  __mpz_struct tmp;
  // mpz_tstbit reads negative numbers as two's complement, so the bits of the magnitude must come
  // from a positive view.
  mpz_srcptr mag = mpz_roinit_n(&tmp, mpz_limbs_read(z), static_cast<mp_size_t>(mpz_size(z)));
  std::uint64_t top = 0;  // bits drop .. len-1 of the magnitude
  for (std::size_t k = 0; k < 54; ++k)
    if (mpz_tstbit(mag, drop + k)) top |= std::uint64_t(1) << k;
  std::uint64_t half = top & 1;
  std::uint64_t m = top >> 1;
  // Rounds up above the halfway point, and on an exact tie only when m is odd. For 2^64 + 2^11,
  // drop is 11, half is 1, sticky is false and m is 2^52, so the result stays 2^64; adding 1 more
  // sets sticky and gives 2^64 + 2^12.
  if (half && (sticky || (m & 1))) ++m;
  // The clamp keeps the exponent within int; m is at least 2^52, so an exponent of 2000 already
  // yields infinity.
  double r = std::ldexp(static_cast<double>(m), static_cast<int>(std::min<std::size_t>(drop + 1, 2000)));
  return mpz_sgn(z) < 0 ? -r : r;
}

Integer Integer::fromDouble(double d) {
  if (!std::isfinite(d)) fatal("Integer.fromDouble: not a finite number");
  double t = std::trunc(d);
  // Both bounds are exact doubles. The upper one is exclusive because 2^63 itself does not fit in
  // int64_t.
  if (t >= -9223372036854775808.0 && t < 9223372036854775808.0) return Integer(static_cast<std::int64_t>(t));
  return IntegerAccess::build([&](mpz_ptr z) { mpz_set_d(z, t); });
}

// ---- arithmetic ----

void Integer::assignSlow(Integer& a, const Integer& b, char op) {
  // A GMP number that no other Integer holds may be updated in place (GMP allows the
  // result to alias the operands, so a += a works too).
  if (!a.isSmall() && a.big_->refs.load(std::memory_order_acquire) == 1 && op != '*') {
    View vb(b);
    mpz_ptr z = a.big_->z;
    if (op == '+') mpz_add(z, z, vb);
    else mpz_sub(z, z, vb);
    // Restores the canonical form after shrinking: 2^63 minus 1 becomes INT64_MAX inline, and the
    // GMP number is freed directly because this was its only holder.
    if (mpz_fits_slong_p(z)) {
      std::int64_t v = mpz_get_si(z);
      detail::destroyBig(a.big_);
      a.big_ = nullptr;
      a.small_ = v;
    }
    return;
  }
  if (op == '+') a = Integer(addSlow(a, b));
  else if (op == '-') a = Integer(subSlow(a, b));
  else a = Integer(mulSlow(a, b));
}

// Also reached by two inline operands whose sum overflows. detach passes the reference to the
// caller without changing the count.
Integer::Raw Integer::addSlow(const Integer& a, const Integer& b) {
  View va(a), vb(b);
  return detach(IntegerAccess::build([&](mpz_ptr z) { mpz_add(z, va, vb); }));
}
Integer::Raw Integer::subSlow(const Integer& a, const Integer& b) {
  View va(a), vb(b);
  return detach(IntegerAccess::build([&](mpz_ptr z) { mpz_sub(z, va, vb); }));
}
Integer::Raw Integer::mulSlow(const Integer& a, const Integer& b) {
  // A product of la-bit and lb-bit factors has la + lb - 1 or la + lb bits. The smaller count is
  // tested, so only products certain to exceed maxBits are refused.
  checkBits(std::uint64_t(a.bitLength()) + b.bitLength() - 1);
  View va(a), vb(b);
  return detach(IntegerAccess::build([&](mpz_ptr z) { mpz_mul(z, va, vb); }));
}
// Crosses the inline boundary both ways: INT64_MIN becomes the big value 2^63, and negating 2^63
// comes back inline.
Integer::Raw Integer::negSlow(const Integer& a) {
  View va(a);
  return detach(IntegerAccess::build([&](mpz_ptr z) { mpz_neg(z, va); }));
}
// GMP's logic functions treat negative numbers as infinitely sign-extended two's complement,
// matching the inline operators. The default case is '~', which ignores b.
Integer::Raw Integer::bitSlow(const Integer& a, const Integer& b, char op) {
  View va(a), vb(b);
  return detach(IntegerAccess::build([&](mpz_ptr z) {
    switch (op) {
      case '&': mpz_and(z, va, vb); break;
      case '|': mpz_ior(z, va, vb); break;
      case '^': mpz_xor(z, va, vb); break;
      default: mpz_com(z, va); break;
    }
  }));
}
Integer::Raw Integer::shiftLeftSlow(const Integer& a, std::int64_t n) {
  if (n < 0) throwOverflow();
  // Tested before the size check, so zero can be shifted by any non-negative count.
  if (a.isZero()) return Raw{0, nullptr};
  checkBits(std::uint64_t(a.bitLength()) + static_cast<std::uint64_t>(n));
  View va(a);
  return detach(IntegerAccess::build([&](mpz_ptr z) { mpz_mul_2exp(z, va, static_cast<mp_bitcnt_t>(n)); }));
}
Integer::Raw Integer::shiftRightSlow(const Integer& a, std::int64_t n) {
  if (n < 0) throwOverflow();
  View va(a);
  // The floored division makes this an arithmetic shift for negative values, in line with the
  // inline path.
  return detach(IntegerAccess::build([&](mpz_ptr z) { mpz_fdiv_q_2exp(z, va, static_cast<mp_bitcnt_t>(n)); }));
}

// Besides big operands, this receives divisors 0 and -1, since INT64_MIN / -1 is 2^63 and would
// overflow inline. For 5 and -2^64, 't' gives quotient 0 and remainder 5, while 'f' gives -1 and 5
// - 2^64.
Integer::Raw Integer::divSlow(const Integer& a, const Integer& b, char kind, char part) {
  if (b.isZero()) throwDivideByZero();
  View va(a), vb(b);
  return detach(IntegerAccess::build([&](mpz_ptr z) {
    if (kind == 't') {
      if (part == 'q') mpz_tdiv_q(z, va, vb);
      else mpz_tdiv_r(z, va, vb);
    } else {
      if (part == 'q') mpz_fdiv_q(z, va, vb);
      else mpz_fdiv_r(z, va, vb);
    }
  }));
}
std::pair<Integer, Integer> Integer::divBothSlow(const Integer& a, const Integer& b, char kind) {
  if (b.isZero()) throwDivideByZero();
  View va(a), vb(b);
  // GMP needs two distinct outputs. If allocating the second throws, the first is released before
  // the exception continues.
  detail::BigInteger* q = IntegerAccess::fresh();
  detail::BigInteger* r;
  try {
    r = IntegerAccess::fresh();
  } catch (...) {
    detail::destroyBig(q);
    throw;
  }
  if (kind == 't') mpz_tdiv_qr(q->z, r->z, va, vb);
  else mpz_fdiv_qr(q->z, r->z, va, vb);
  Integer iq = IntegerAccess::finish(q);
  Integer ir = IntegerAccess::finish(r);
  return {std::move(iq), std::move(ir)};
}

Integer gcd(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall()) {
    std::uint64_t x = magnitude64(a.small_), y = magnitude64(b.small_);
    // Euclid's algorithm on magnitudes. The result stays unsigned because gcd(INT64_MIN, 0) is
    // 2^63, which becomes a big value.
    while (y != 0) {
      std::uint64_t t = x % y;
      x = y;
      y = t;
    }
    return Integer(x);
  }
  View va(a), vb(b);
  return IntegerAccess::build([&](mpz_ptr z) { mpz_gcd(z, va, vb); });
}

Integer lcm(const Integer& a, const Integer& b) {
  if (a.isZero() || b.isZero()) return Integer();
  // Dividing before multiplying keeps the intermediate small; the division is exact. For 4 and 6:
  // 4 / 2 * 6 = 12.
  return (quot(a, gcd(a, b)) * b).abs();
}

Integer pow(const Integer& base, std::uint64_t e) {
  if (e == 0) return Integer(1);
  if (base.isSmall() && (base.small_ == 0 || base.small_ == 1)) return base;
  if (base.isSmall() && base.small_ == -1) return (e & 1) ? base : Integer(1);
  std::uint64_t len = base.bitLength();
  // |base| = 2^k gives exactly k*e + 1 bits; otherwise at most len*e.
  View vb(base);
  bool powerOfTwo = mpz_scan1(vb, 0) == len - 1;
  std::uint64_t perFactor = powerOfTwo ? len - 1 : len;
  // Dividing the limit avoids overflow in perFactor * e. Base 2 has perFactor 1, so e may reach
  // 2^32 - 1, giving exactly maxBits bits; base 3 has perFactor 2 and stops at 2^31 - 1.
  if (perFactor != 0 && e > (Integer::maxBits - 1) / perFactor) throwOverflow();
  Integer acc(1);
  Integer b = base;
  // Small results stay on the fast path; GMP takes over once they grow.
  if (base.isSmall()) {
    // Invariant: the result is acc × b^n.
    std::uint64_t n = e;
    while (true) {
      if (n & 1) acc *= b;
      n >>= 1;
      if (n == 0) return acc;
      b *= b;
      // n is still at least 1 here, so GMP finishes the job as b^n times acc, keeping the
      // invariant.
      if (!b.isSmall()) break;
    }
    View va(acc), vb2(b);
    return IntegerAccess::build([&](mpz_ptr z) {
      mpz_pow_ui(z, vb2, n);
      mpz_mul(z, z, va);
    });
  }
  return IntegerAccess::build([&](mpz_ptr z) { mpz_pow_ui(z, vb, e); });
}

// ---- ratios and doubles ----

namespace detail {

double ratioToDouble(const Integer& n, const Integer& d) {
  if (n.isZero()) return 0.0;
  const bool negative = n.signum() < 0;
  const Integer a = n.abs();
  const auto la = static_cast<std::int64_t>(a.bitLength()), ld = static_cast<std::int64_t>(d.bitLength());
  // |n/d| lies in [2^(la-ld-1), 2^(la-ld+1)): far outside the double range, answer at once.
  if (la - ld > 1026) return negative ? -HUGE_VAL : HUGE_VAL;
  if (la - ld < -1080) return negative ? -0.0 : 0.0;
  // q = floor(|n| * 2^s / d) has 55 or 56 bits; value = (q + fraction) * 2^-s.
  const std::int64_t s = 55 - (la - ld);
  auto [q, r] = quotRem(s >= 0 ? a << s : a, s >= 0 ? d : d << -s);
  // q is below 2^56, so the conversion loses nothing.
  const auto qv = q.wrapTo<std::uint64_t>();
  const bool inexact = !r.isZero();
  const int len = 64 - __builtin_clzll(qv);
  const std::int64_t exponent = len - 1 - s;  // value in [2^exponent, 2^(exponent+1))
  // Bits of precision at this exponent: 53 for normal values, fewer for subnormal ones.
  const std::int64_t precision = exponent >= -1022 ? 53 : exponent + 1075;
  const std::int64_t drop = len - precision;  // >= 2
  std::uint64_t m = drop >= 64 ? 0 : qv >> drop;
  const bool half = drop - 1 < 64 && ((qv >> (drop - 1)) & 1) != 0;
  // A nonzero remainder counts as bits below q, so a value just above a tie is not mistaken for
  // one.
  const bool sticky = inexact || (drop - 1 >= 64 ? qv != 0 : (qv & ((std::uint64_t(1) << (drop - 1)) - 1)) != 0);
  if (half && (sticky || (m & 1))) ++m;
  const double result = std::ldexp(static_cast<double>(m), static_cast<int>(drop - s));
  return negative ? -result : result;
}

std::pair<Integer, Integer> doubleToRatio(double x) {
  if (!std::isfinite(x)) fatal("Ratio.fromDouble: not a finite number");
  if (x == 0.0) return {Integer(0), Integer(1)};
  int e;
  const double m = std::frexp(x, &e);  // x = m * 2^e, 0.5 <= |m| < 1
  auto mantissa = static_cast<std::int64_t>(std::ldexp(m, 53));  // exact
  e -= 53;
  // Removing trailing zeros makes the mantissa odd, so the fraction is in lowest terms. For 0.75
  // the mantissa is 3 * 2^51 and e is -53; after removing 51 zeros they are 3 and -2, giving 3/4.
  const int zeros = __builtin_ctzll(static_cast<std::uint64_t>(mantissa < 0 ? -mantissa : mantissa));
  mantissa /= std::int64_t(1) << zeros;
  e += zeros;
  if (e >= 0) return {Integer(mantissa) << e, Integer(1)};
  return {Integer(mantissa), Integer(1) << -e};
}

}  // namespace detail

mpz_class Natural::toMpz() const { return value_.toMpz(); }
Natural Natural::fromMpz(const mpz_class& z) { return fromInteger(Integer::fromMpz(z)); }

}  // namespace platform
