/*
 * Turns characters, strings and numbers into literal text by appending to a string the caller
 * owns. The three string writers walk their input and hand each character to litChar together with
 * the one after it, because a numeric escape can run into a following digit. Floats go through
 * digitsOf for their digits and exponent, then formatFloat lays them out. Output is appended as it
 * is made, so a UTF-8 error thrown midway leaves the opening quote and earlier characters in the
 * buffer.
 */
#include "Platform/Show.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "Platform/ByteString.hpp"
#include "Platform/Error.hpp"
#include "Platform/Integer.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Natural.hpp"
#include "Platform/ShortByteString.hpp"
#include "Platform/Text.hpp"

namespace platform {

namespace detail {

// Requires pos < s.size(), since the first byte is read unchecked. pos moves only on success, and
// errors report the sequence's start and lead byte. Example: E2 82 AC gives 0x2, then 0x82, then
// 0x20AC, and pos advances by 3.
char32_t decodeUtf8Checked(std::string_view s, std::size_t& pos) {
  const std::size_t start = pos;
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byteAt(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t len;
  char32_t cp;
  char32_t min;
  // C0 and C1 are left out because they could only begin overlong forms; 80 to BF are continuation
  // bytes, and F5 upwards would exceed U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    throw UnicodeException(start, b0);
  }
  // Must precede the loop, which reads len - 1 further bytes without a bounds check.
  if (s.size() - start < len) throw UnicodeException(start, b0);
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byteAt(start + i);
    if ((b & 0xC0) != 0x80) throw UnicodeException(start, b0);
    cp = (cp << 6) | (b & 0x3F);
  }
  // min rejects overlong forms the lead byte lets through: E0 80 80 decodes to 0, below 0x800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) throw UnicodeException(start, b0);
  pos = start + len;
  return cp;
}

void appendDecimalSigned(long long x, std::string& out) {
  // A 64-bit value needs at most 20 characters with its sign, so to_chars cannot run out of room
  // and its error code is not examined.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  out.append(buf, r.ptr);
}

void appendDecimalUnsigned(unsigned long long x, std::string& out) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  out.append(buf, r.ptr);
}

void appendDecimal128(UInt128 x, std::string& out) {
  // The largest value, 2^128 - 1, has 39 digits. They are filled in from the end because the
  // remainder yields the lowest digit first; do-while makes zero print as "0".
  char buf[40];
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(x % 10));
    x /= 10;
  } while (x != 0);
  out.append(p, buf + sizeof buf);
}

void appendDecimal128(Int128 x, std::string& out) {
  if (x < 0) {
    out.push_back('-');
    // Negating in unsigned arithmetic keeps the minimum value correct: its magnitude 2^127 does
    // not fit in Int128.
    appendDecimal128(static_cast<UInt128>(0) - static_cast<UInt128>(x), out);
  } else {
    appendDecimal128(static_cast<UInt128>(x), out);
  }
}

}  // namespace detail

// ---- Characters and strings ----------------------------------------------------------------

namespace {

// Takes a signed 64-bit value so that -1, meaning no next character, compares as a non-digit.
bool isAsciiDigit(std::int64_t c) { return c >= '0' && c <= '9'; }

// Escape for c in a literal; quotes are the caller's business.
void litChar(char32_t c, std::string& out, std::int64_t next) {
  switch (c) {
    case U'\\': out.append("\\\\"); return;
    case U'\a': out.append("\\a"); return;
    case U'\b': out.append("\\b"); return;
    case U'\f': out.append("\\f"); return;
    case U'\n': out.append("\\n"); return;
    case U'\r': out.append("\\r"); return;
    case U'\t': out.append("\\t"); return;
    case U'\v': out.append("\\v"); return;
    default: break;
  }
  if (c >= 0x20 && c < 0x7F) {
    out.push_back(static_cast<char>(c));
    return;
  }
  out.push_back('\\');
  detail::appendDecimal(static_cast<std::uint32_t>(c), out);
  // Separates the escape from a digit that follows: U+00E9 then '1' becomes \233\&1, where \2331
  // would read as one number.
  if (isAsciiDigit(next)) out.append("\\&");
}

}  // namespace

void showLitChar(char32_t c, std::string& out, std::int64_t next) { litChar(c, out, next); }

void showCharLiteral(char32_t c, std::string& out) {
  out.push_back('\'');
  if (c == U'\'') out.append("\\'");
  else litChar(c, out, -1);
  out.push_back('\'');
}

void showStringLiteral(std::u32string_view s, std::string& out) {
  out.push_back('"');
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t c = s[i];
    // Handled here because litChar would emit the quote bare and so end the literal early.
    if (c == U'"') {
      out.append("\\\"");
      continue;
    }
    litChar(c, out, i + 1 < s.size() ? static_cast<std::int64_t>(s[i + 1]) : -1);
  }
  out.push_back('"');
}

void showStringLiteralUtf8(std::string_view s, std::string& out) {
  out.push_back('"');
  std::size_t pos = 0;
  while (pos < s.size()) {
    // Advances pos past c, so the lookahead below sees the first byte of the next character.
    const char32_t c = detail::decodeUtf8Checked(s, pos);
    if (c == U'"') {
      out.append("\\\"");
      continue;
    }
    // The next code point matters only when it is an ASCII digit: one byte is enough.
    const std::int64_t next = pos < s.size() ? static_cast<unsigned char>(s[pos]) : -1;
    litChar(c, out, next);
  }
  out.push_back('"');
}

void showStringLiteralBytes(std::string_view s, std::string& out) {
  out.push_back('"');
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Going through unsigned char prevents sign extension where char is signed, so byte E9 becomes
    // 233.
    const char32_t c = static_cast<unsigned char>(s[i]);
    if (c == U'"') {
      out.append("\\\"");
      continue;
    }
    litChar(c, out, i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : -1);
  }
  out.push_back('"');
}

// ---- Floating point ------------------------------------------------------------------------

namespace {

// Shortest round-trip digits of a finite x > 0 via to_chars' scientific form "d.ddde+XX".
template <class F>
std::pair<std::vector<int>, int> digitsOf(F x) {
  // Without this, zero's scientific form "0e+00" would come out with exponent 1 instead of 0.
  if (x == 0) return {{0}, 0};
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::vector<int> ds;
  const char* p = buf;
  for (; p != r.ptr && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') ds.push_back(*p - '0');
  }
  int exp10 = 0;
  if (p != r.ptr) {
    ++p;  // 'e'
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    for (; p != r.ptr; ++p) exp10 = exp10 * 10 + (*p - '0');
    if (neg) exp10 = -exp10;
  }
  while (ds.size() > 1 && ds.back() == 0) ds.pop_back();
  // to_chars puts the point after the first digit, this result before it, hence the + 1: 0.015
  // prints as 1.5e-02 and returns {1,5} with -1.
  return {std::move(ds), exp10 + 1};
}

template <class F>
void formatFloat(F x, std::string& out) {
  // Tested before the sign, so a NaN with its sign bit set gets no minus.
  if (x != x) {
    out.append("NaN");
    return;
  }
  // signbit also catches -0.0, which x < 0 would miss.
  if (std::signbit(x)) {
    out.push_back('-');
    x = -x;
  }
  if (std::isinf(x)) {
    out.append("Infinity");
    return;
  }
  auto [ds, e] = digitsOf(x);
  const auto digit = [&](int d) { out.push_back(static_cast<char>('0' + d)); };
  if (x == 0) {
    out.append("0.0");
  } else if (e < 0 || e > 7) {
    digit(ds[0]);
    out.push_back('.');
    if (ds.size() == 1) out.push_back('0');
    for (std::size_t i = 1; i < ds.size(); ++i) digit(ds[i]);
    out.push_back('e');
    detail::appendDecimal(e - 1, out);
  } else if (e == 0) {
    out.append("0.");
    for (int d : ds) digit(d);
  } else {
    const std::size_t ie = static_cast<std::size_t>(e);
    // Pads with zeros when the digits end before the point: {1,2} with e = 4 gives 1200.0, while
    // {1,2,5} with e = 2 gives 12.5.
    for (std::size_t i = 0; i < ie; ++i) digit(i < ds.size() ? ds[i] : 0);
    out.push_back('.');
    if (ds.size() <= ie) out.push_back('0');
    for (std::size_t i = ie; i < ds.size(); ++i) digit(ds[i]);
  }
}

}  // namespace

std::pair<std::vector<int>, int> floatToDigits(double x) { return digitsOf(x); }
std::pair<std::vector<int>, int> floatToDigits(float x) { return digitsOf(x); }

void showFloat(double x, std::string& out) { formatFloat(x, out); }
void showFloat(float x, std::string& out) { formatFloat(x, out); }

void ShowInstance<Integer>::showsPrec(int d, const Integer& x, std::string& out) {
  const bool paren = x.signum() < 0 && d > 6;
  if (paren) out.push_back('(');
  out.append(x.toString());
  if (paren) out.push_back(')');
}
void ShowInstance<Natural>::showsPrec(int, const Natural& x, std::string& out) { out.append(x.toString()); }
// Precedence is ignored, as a quoted literal never needs parentheses.
void ShowInstance<ByteString>::showsPrec(int, const ByteString& b, std::string& out) {
  showStringLiteralBytes(b.view(), out);
}
void ShowInstance<LazyByteString>::showsPrec(int, const LazyByteString& b, std::string& out) {
  // The writer needs one contiguous view. Calling toStrict inside the argument keeps any temporary
  // alive until the literal is written.
  showStringLiteralBytes(b.toStrict().view(), out);
}
void ShowInstance<ShortByteString>::showsPrec(int, const ShortByteString& b, std::string& out) {
  showStringLiteralBytes(b.view(), out);
}
void ShowInstance<Text>::showsPrec(int, const Text& t, std::string& out) { showStringLiteralUtf8(t.utf8(), out); }
void ShowInstance<LazyText>::showsPrec(int, const LazyText& t, std::string& out) {
  showStringLiteralUtf8(t.toStrict().utf8(), out);
}

}  // namespace platform
