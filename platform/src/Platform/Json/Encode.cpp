#include "Platform/Json/Encode.hpp"

#include <cstdint>
#include <cstring>

namespace platform::json {

namespace {

constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;

// Whether any of the eight bytes of w needs more than a copy: a control character, '"', '\\'
// or a byte of a multi-byte sequence (which is checked before it is copied).
constexpr bool special(std::uint64_t w) noexcept {
  const auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
  return ((w & highs) | ((w - 0x20 * ones) & ~w & highs) | zeroByte(w ^ ('"' * ones)) | zeroByte(w ^ ('\\' * ones))) != 0;
}

constexpr bool plain(unsigned char c) noexcept { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

}  // namespace

void encodeString(TextBuilder& out, const Text& t) {
  const std::string_view s = t.utf8();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  static constexpr char hex[] = "0123456789abcdef";
  std::size_t i = 0;
  for (std::uint64_t w; i + 8 <= n; i += 8) {
    std::memcpy(&w, p + i, 8);
    if (special(w)) break;
  }
  while (i < n && plain(p[i])) ++i;
  if (i == n) {  // nothing to escape or check: the quoted bytes in one append
    out.unsafeAddWith(n + 2, [&](char* o) {
      o[0] = '"';
      textdetail::copyBytes(o + 1, s.data(), n);
      o[n + 1] = '"';
    });
    return;
  }
  out.add(U'"');
  std::size_t copied = 0;  // bytes [copied, i) are checked and wait to be copied
  const auto flush = [&] {
    if (i > copied) out.unsafeAddUtf8(s.substr(copied, i - copied));
  };
  while (i < n) {
    for (std::uint64_t w; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, 8);
      if (special(w)) break;
    }
    if (i == n) break;
    const unsigned char c = p[i];
    if (plain(c)) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      char32_t cp;
      const int len = utf8detail::decodeOne(p + i, n - i, cp);
      if (len > 0) {
        i += static_cast<std::size_t>(len);
        continue;
      }
      // An ill-formed sequence (possible only through unsafeFromUtf8): U+FFFD in its place,
      // as decoding the text reads it.
      flush();
      out.unsafeAddUtf8("\xEF\xBF\xBD");
      i += static_cast<std::size_t>(-len);
      copied = i;
      continue;
    }
    flush();
    switch (c) {
      case '"': out.unsafeAddUtf8("\\\""); break;
      case '\\': out.unsafeAddUtf8("\\\\"); break;
      case '\b': out.unsafeAddUtf8("\\b"); break;
      case '\f': out.unsafeAddUtf8("\\f"); break;
      case '\n': out.unsafeAddUtf8("\\n"); break;
      case '\r': out.unsafeAddUtf8("\\r"); break;
      case '\t': out.unsafeAddUtf8("\\t"); break;
      default: {
        const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out.unsafeAddUtf8(std::string_view(u, 6));
      }
    }
    copied = ++i;
  }
  flush();
  out.add(U'"');
}

}  // namespace platform::json
