#include "Platform/Hashable.hpp"

#include "Platform/Error.hpp"

namespace platform {

std::int64_t hashByteArrayWithSalt(const void* ptr, std::size_t offset, std::size_t length,
                                   std::int64_t salt) noexcept {
  const auto* p = static_cast<const unsigned char*>(ptr) + offset;
  auto h = static_cast<std::uint64_t>(salt);
  for (std::size_t i = 0; i < length; ++i) h = (h * hashPrime) ^ p[i];
  return static_cast<std::int64_t>(h);
}

namespace {

// The length of the well-formed sequence starting at i and its code point, or 0 when the
// bytes there do not form one.
std::size_t decodeAt(std::string_view s, std::size_t i, char32_t& out) noexcept {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;        // no overlong forms
    else if (b0 == 0xED) hi = 0x9F;   // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;        // no overlong forms
    else if (b0 == 0xF4) hi = 0x8F;   // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < lo || b > hi) return 0;
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  out = cp;
  return n;
}

}  // namespace

std::int64_t hashUtf8WithSalt(std::int64_t salt, std::string_view utf8) {
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++count) {
    char32_t c;
    const std::size_t n = decodeAt(utf8, i, c);
    if (n == 0) throw UnicodeException(i, static_cast<std::uint8_t>(utf8[i]));
    salt = hashWord(salt, c);
    i += n;
  }
  return hashWord(salt, count);
}

}  // namespace platform
