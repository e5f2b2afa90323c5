#pragma once
// UTF-8 validation, decoding and encoding on byte strings.
//
// Well-formed UTF-8 is the shortest encoding of a code point in U+0000..U+10FFFF outside the
// surrogates U+D800..U+DFFF. Every function here accepts any bytes without undefined
// behaviour; the decoder replaces each ill-formed sequence by U+FFFD.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Error.hpp"

namespace platform {

inline constexpr char32_t replacementChar = U'\uFFFD';

namespace utf8detail {

inline constexpr bool isContinuation(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

// Decodes the sequence at p (avail >= 1 bytes). A well-formed sequence returns its length
// (1..4) and stores its code point in cp. An ill-formed one returns minus the length of its
// maximal subpart (the longest prefix that could start a well-formed sequence, at least 1).
inline int decodeOne(const unsigned char* p, std::size_t avail, char32_t& cp) noexcept {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  int need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  char32_t value;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    value = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;       // no overlong three-byte forms
    else if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;       // no overlong four-byte forms
    else if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;  // continuation byte, C0, C1 or F5..FF as a lead
  }
  if (avail < 2 || p[1] < lo || p[1] > hi) return -1;
  value = (value << 6) | (p[1] & 0x3F);
  for (int k = 2; k <= need; ++k) {
    if (static_cast<std::size_t>(k) >= avail || !isContinuation(p[k])) return -k;
    value = (value << 6) | (p[k] & 0x3F);
  }
  cp = value;
  return need + 1;
}

// Number of leading bytes of [p, p+n) that are ASCII, checked eight at a time.
inline std::size_t asciiPrefix(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ULL) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

}  // namespace utf8detail

// The offset of the first byte of the first ill-formed sequence, or nullopt when all of `s` is
// well-formed UTF-8.
inline std::optional<std::size_t> invalidUtf8Offset(std::string_view s) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      i += utf8detail::asciiPrefix(p + i, n - i);
      continue;
    }
    char32_t cp;
    const int len = utf8detail::decodeOne(p + i, n - i, cp);
    if (len < 0) return i;
    i += static_cast<std::size_t>(len);
  }
  return std::nullopt;
}

inline bool isValidUtf8(std::string_view s) noexcept { return !invalidUtf8Offset(s).has_value(); }

// Throws UnicodeException (offset and value of the first byte of the first ill-formed
// sequence) unless `s` is well-formed UTF-8.
inline void validateUtf8(std::string_view s) {
  if (auto off = invalidUtf8Offset(s)) throw UnicodeException(*off, static_cast<std::uint8_t>(s[*off]));
}

// The code point as stored in text: surrogates and values above U+10FFFF become U+FFFD.
constexpr char32_t scalarOrReplacement(char32_t c) noexcept {
  return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? replacementChar : c;
}

// Bytes of the UTF-8 encoding of `c` after scalarOrReplacement (1 to 4).
constexpr std::size_t utf8Width(char32_t c) noexcept {
  c = scalarOrReplacement(c);
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 encoding of scalarOrReplacement(c) at out (room for utf8Width(c) bytes) and
// returns the position after it.
inline char* encodeUtf8(char32_t c, char* out) noexcept {
  c = scalarOrReplacement(c);
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Appends the UTF-8 encoding of `c`; a surrogate or a value above U+10FFFF appends U+FFFD.
inline void appendUtf8(std::string& out, char32_t c) {
  char buf[4];
  out.append(buf, static_cast<std::size_t>(encodeUtf8(c, buf) - buf));
}

// The number of code points of well-formed UTF-8 (the bytes that are not continuation bytes;
// on other input that is the number of lead and stray bytes).
inline std::size_t utf8Length(std::string_view s) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t count = 0, i = 0;
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    // A continuation byte is 10xxxxxx: bit 7 set and bit 6 clear.
    const std::uint64_t cont = w & ~(w << 1) & 0x8080808080808080ULL;
    count += 8 - static_cast<std::size_t>(__builtin_popcountll(cont));
    i += 8;
  }
  for (; i < n; ++i) count += !utf8detail::isContinuation(p[i]);
  return count;
}

// Decodes the code point at s[pos] and moves pos past it. An ill-formed sequence decodes as
// U+FFFD and pos moves past its maximal subpart (at least one byte), so that walking any bytes
// with this function visits each byte once. At or beyond the end it returns U+FFFD and sets
// pos to s.size().
inline char32_t decodeUtf8At(std::string_view s, std::size_t& pos) noexcept {
  if (pos >= s.size()) {
    pos = s.size();
    return replacementChar;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  if (*p < 0x80) {
    ++pos;
    return *p;
  }
  char32_t cp = 0;
  const int len = utf8detail::decodeOne(p, s.size() - pos, cp);
  if (len < 0) {
    pos += static_cast<std::size_t>(-len);
    return replacementChar;
  }
  pos += static_cast<std::size_t>(len);
  return cp;
}

}  // namespace platform
