#pragma once
// The one rendering algorithm of the exponent, fixed and generic forms, written over a sink
// so that the string form and the two builder twins share it. A sink has
//   void chars(std::string_view ascii);   // digits, '.', 'e', '-'
//   void zeros(std::int64_t n);           // n '0' characters, one piece
//   void decimal(platform::Int128 v);     // a signed decimal integer
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Data/Scientific.hpp"
#include "Platform/Core.hpp"
#include "Platform/FPFormat.hpp"

namespace data::scientific::render {

// The digits of a value not below zero and the digit exponent: value = 0.d1..dn × 10^e.
struct Digits {
  std::string_view text;  // "0" for zero; points into small or big
  platform::Int128 exponent = 0;
  char small[24];
  std::string big;
  Digits() = default;
  Digits(const Digits&) = delete;
};
// Throws ExponentTooLarge nowhere and fails on nothing; a negative value is the caller's
// precondition (its magnitude is used).
void digitsOf(const Integer& c, std::int64_t e, Digits& out);

// Rounds the digit string zeros(z) ++ ds to k digits (k >= 0), ties to even: (carry, kept),
// kept of k digits, or k + 1 digits starting with '1' when the carry is 1.
std::pair<int, std::string> roundDigits(std::int64_t z, std::string_view ds, std::int64_t k);

// Fails with ExponentTooLarge when a run of n zeros or n digits is beyond the limit.
void checkRun(const char* operation, platform::Int128 n);

template <class Sink>
void exponentForm(Sink& out, const Digits& d, std::optional<std::int64_t> decimals, const char* operation) {
  const std::string_view ds = d.text;
  if (!decimals) {
    if (ds == "0") {
      out.chars("0.0e0");
      return;
    }
    out.chars(ds.substr(0, 1));
    if (ds.size() == 1) out.chars(".0e");
    else {
      out.chars(".");
      out.chars(ds.substr(1));
      out.chars("e");
    }
    out.decimal(d.exponent - 1);
    return;
  }
  const std::int64_t k = std::max<std::int64_t>(*decimals, 1);
  checkRun(operation, k);
  if (ds == "0") {
    out.chars("0.");
    out.zeros(k);
    out.chars("e0");
    return;
  }
  auto [carry, rs] = roundDigits(0, ds, k + 1);
  if (carry == 1) rs.pop_back();
  const std::string_view r = rs;
  out.chars(r.substr(0, 1));
  out.chars(".");
  out.chars(r.substr(1));
  out.chars("e");
  out.decimal(d.exponent - 1 + carry);
}

template <class Sink>
void fixedForm(Sink& out, const Digits& d, std::optional<std::int64_t> decimals, const char* operation) {
  const std::string_view ds = d.text;
  const platform::Int128 e = d.exponent;
  const auto n = static_cast<std::int64_t>(ds.size());
  if (!decimals) {
    if (e <= 0) {
      checkRun(operation, -e);
      out.chars("0.");
      out.zeros(static_cast<std::int64_t>(-e));
      out.chars(ds);
      return;
    }
    if (e >= n) {
      checkRun(operation, e - n);
      out.chars(ds);
      out.zeros(static_cast<std::int64_t>(e - n));
      out.chars(".0");
      return;
    }
    out.chars(ds.substr(0, static_cast<std::size_t>(e)));
    out.chars(".");
    out.chars(ds.substr(static_cast<std::size_t>(e)));
    return;
  }
  const std::int64_t k = std::max<std::int64_t>(*decimals, 0);
  if (e >= 0) {
    checkRun(operation, k + e);
    auto [carry, rs] = roundDigits(0, ds, static_cast<std::int64_t>(k + e));
    const auto intLen = static_cast<std::size_t>(e + carry);
    const std::string_view r = rs;
    if (intLen == 0) out.chars("0");
    else out.chars(r.substr(0, intLen));
    if (r.size() > intLen) {
      out.chars(".");
      out.chars(r.substr(intLen));
    }
    return;
  }
  // e < 0: the digits follow -e zeros; rounding never carries out of the leading zero.
  checkRun(operation, k);
  auto [carry, rs] = roundDigits(static_cast<std::int64_t>(std::min<platform::Int128>(-e, k + 1)), ds, k);
  if (carry == 1) {
    const std::string_view r = rs;
    out.chars(r.substr(0, 1));
    if (r.size() > 1) {
      out.chars(".");
      out.chars(r.substr(1));
    }
    return;
  }
  out.chars("0");
  if (k > 0) {
    out.chars(".");
    out.chars(rs);
  }
}

// Collects short pieces in a local buffer so that the sink gets one append per number; long
// pieces and runs of zeros go through after what is buffered. The owner flushes at the end.
template <class Sink>
class Buffered {
 public:
  explicit Buffered(Sink& sink) : sink_(sink) {}
  Buffered(const Buffered&) = delete;
  void chars(std::string_view s) {
    if (s.size() > sizeof buf_ - n_) {
      flush();
      if (s.size() > sizeof buf_) {
        sink_.chars(s);
        return;
      }
    }
    std::memcpy(buf_ + n_, s.data(), s.size());
    n_ += s.size();
  }
  void zeros(std::int64_t k) {
    if (k <= 0) return;
    if (static_cast<std::size_t>(k) <= sizeof buf_ - n_) {
      std::memset(buf_ + n_, '0', static_cast<std::size_t>(k));
      n_ += static_cast<std::size_t>(k);
      return;
    }
    flush();
    sink_.zeros(k);
  }
  void decimal(platform::Int128 v) {
    char tmp[48];
    char* end = tmp + sizeof tmp;
    char* p = end;
    const bool negative = v < 0;
    platform::UInt128 m = negative ? platform::UInt128(0) - static_cast<platform::UInt128>(v) : static_cast<platform::UInt128>(v);
    do {
      *--p = static_cast<char>('0' + static_cast<int>(m % 10));
      m /= 10;
    } while (m != 0);
    if (negative) *--p = '-';
    chars(std::string_view(p, static_cast<std::size_t>(end - p)));
  }
  void flush() {
    if (n_ > 0) sink_.chars(std::string_view(buf_, n_));
    n_ = 0;
  }

 private:
  Sink& sink_;
  char buf_[96];
  std::size_t n_ = 0;
};

// The whole rendering of a value: "-" for a negative coefficient, then the form. A sink
// needs chars(ascii) and zeros(n).
template <class Sink>
void renderScientific(Sink& sink, platform::FPFormat format, std::optional<std::int64_t> decimals, const Scientific& s,
                      const char* operation) {
  Buffered<Sink> out(sink);
  if (s.coefficient.signum() < 0) out.chars("-");
  Digits d;
  digitsOf(s.coefficient, s.base10Exponent, d);
  if (format == platform::FPFormat::Generic)
    format = (d.exponent < 0 || d.exponent > 7) ? platform::FPFormat::Exponent : platform::FPFormat::Fixed;
  if (format == platform::FPFormat::Exponent) exponentForm(out, d, decimals, operation);
  else fixedForm(out, d, decimals, operation);
  out.flush();  // only now: a rendering that fails its size check appends nothing
}

}  // namespace data::scientific::render
