// Validation and decoding of arbitrary bytes: never crash, and agree with a plain reference
// decoder that works from the code point ranges instead of per-lead-byte tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Text.hpp"
#include "Platform/Utf8.hpp"

namespace {

struct RefStep {
  char32_t cp;        // U+FFFD for an ill-formed sequence
  std::size_t bytes;  // bytes consumed
  bool valid;
};

// Expected length from the lead byte's bit pattern (0 for a byte that cannot lead).
std::size_t leadLength(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 0;
}

bool validScalarOfLength(char32_t lo, char32_t hi, std::size_t len) {
  static const char32_t minOf[] = {0, 0, 0x80, 0x800, 0x10000};
  static const char32_t maxOf[] = {0, 0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
  // Does [lo, hi] meet [min, max] outside the surrogates?
  const char32_t a = lo > minOf[len] ? lo : minOf[len];
  const char32_t b = hi < maxOf[len] ? hi : maxOf[len];
  if (a > b) return false;
  return a < 0xD800 || b > 0xDFFF;
}

RefStep refDecode(const unsigned char* p, std::size_t avail) {
  const std::size_t len = leadLength(p[0]);
  if (len == 1) return {p[0], 1, true};
  if (len == 0) return {0xFFFD, 1, false};
  // The longest prefix (up to len bytes) whose completions include a well-formed sequence.
  std::size_t viable = 1;
  for (std::size_t m = 1; m <= len && m <= avail; ++m) {
    if (m > 1 && (p[m - 1] & 0xC0) != 0x80) break;
    char32_t lo = p[0] & (0x7F >> len), hi = lo;
    for (std::size_t k = 1; k < len; ++k) {
      const char32_t bits = k < m ? (p[k] & 0x3F) : 0;
      lo = (lo << 6) | bits;
      hi = (hi << 6) | (k < m ? bits : 0x3F);
    }
    if (!validScalarOfLength(lo, hi, len)) break;
    viable = m;
    if (m == len) return {lo, len, true};
  }
  return {0xFFFD, viable, false};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  std::optional<std::size_t> firstBad;
  std::u32string ref;
  std::size_t refCount = 0;
  for (std::size_t i = 0; i < size;) {
    const RefStep st = refDecode(data + i, size - i);
    if (!st.valid && !firstBad) firstBad = i;
    ref.push_back(st.cp);
    ++refCount;
    // The library's decoder takes the same step.
    std::size_t pos = i;
    const char32_t got = platform::decodeUtf8At(s, pos);
    if (got != st.cp || pos != i + st.bytes) std::abort();
    i += st.bytes;
  }
  if (platform::invalidUtf8Offset(s) != firstBad) std::abort();
  bool threw = false;
  try {
    platform::validateUtf8(s);
  } catch (const platform::UnicodeException& e) {
    threw = true;
    if (!firstBad || e.offset() != *firstBad || e.byte() != data[*firstBad]) std::abort();
  }
  if (threw != firstBad.has_value()) std::abort();

  // Even unvalidated bytes walk as the decoder walks them.
  const platform::Text raw = platform::Text::unsafeFromUtf8(s);
  if (raw.unpack() != ref) std::abort();

  if (!firstBad) {
    const platform::Text t = platform::Text::fromUtf8(s);
    if (t.length() != refCount || platform::utf8Length(s) != refCount) std::abort();
    if (platform::Text::pack(t.unpack()) != t) std::abort();
    // Cutting and joining again gives the text back.
    const auto pieces = t.splitOn(U'\n');
    std::string joined;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      if (k) joined += '\n';
      joined += pieces[k].utf8();
    }
    if (joined != s) std::abort();
    for (const auto& w : t.words())
      if (w.empty()) std::abort();
    const std::size_t half = t.charOffset(refCount / 2);
    if (t.slice(0, half) + t.slice(half, size - half) != t) std::abort();
  }
  return 0;
}
