/*
 * Encodes and decodes booleans, orderings, characters, byte strings, text, unbounded numbers and
 * constructor tags. Writers append straight to a ByteBuilder; readers are Get parsers, mostly kept
 * in function-local statics, so they are built at first use and then shared. Several readers pair
 * two routes through getDirect: a try function that takes a whole value from the bytes at hand,
 * and a parser made of small reads that also carries the failure messages. Both routes must accept
 * the same bytes and give the same value. Text is handled as a counted list of characters, so
 * strings and character lists share one character codec.
 */
#include "Data/Serialize.hpp"

#include <algorithm>
#include <cstring>
#include <exception>

namespace data::serialize {

namespace {

// Shortcuts for whole values in the bytes at hand (see get::getDirect).
std::size_t tryBool(const ByteString& in, std::size_t pos, bool& out) {
  // The result is the number of bytes used, and 0 stands for no value. Short input and a byte
  // above 1 look the same here; the message that names the bad byte comes from the parser in
  // boolReader. The output is left untouched on 0.
  if (pos >= in.size() || in[pos] > 1) return 0;
  out = in[pos] == 1;
  return 1;
}
std::size_t tryOrdering(const ByteString& in, std::size_t pos, platform::Ordering& out) {
  if (pos >= in.size() || in[pos] > 2) return 0;
  // The cast relies on LT, EQ and GT having the values 0, 1 and 2, the same mapping the switch in
  // get() spells out. Reordering the enumeration would make the two routes disagree.
  out = static_cast<platform::Ordering>(in[pos]);
  return 1;
}
// Must stay in step with charReader, which does the same arithmetic in separate reads. The lead
// byte alone fixes the length, its marker bits are removed by exclusive-or, and each further byte
// adds six bits. For E2 82 AC: E2 ^ E0 = 2, then (2 << 6) | 2 = 0x82, then (0x82 << 6) | 0x2C =
// 0x20AC, and 3 is returned.
std::size_t tryChar(const ByteString& in, std::size_t pos, char32_t& out) {
  if (pos >= in.size()) return 0;
  const std::uint8_t* p = in.data() + pos;
  const std::size_t n = in.size() - pos;
  const std::uint8_t w = p[0];
  if (w < 0x80) {
    out = w;
    return 1;
  }
  const std::size_t extra = w < 0xE0 ? 1 : (w < 0xF0 ? 2 : 3);
  // A character cut off by the end of the chunk is left alone, so no byte of it is consumed here.
  if (n < 1 + extra) return 0;
  std::int64_t v = static_cast<std::int64_t>(w ^ (extra == 1 ? 0xC0 : extra == 2 ? 0xE0 : 0xF0));
  for (std::size_t k = 1; k <= extra; ++k) v = (v << 6) | static_cast<std::int64_t>(p[k] ^ 0x80);
  if (v > 0x10FFFF) return 0;
  out = static_cast<char32_t>(v);
  return 1 + extra;
}
// The length field and the bytes, when all are at hand and the length is not negative.
std::size_t tryLength(const ByteString& in, std::size_t pos, std::size_t& len) {
  // The position is compared first because the sizes are unsigned: with pos past the end the
  // subtraction would wrap to a huge number.
  if (pos > in.size() || in.size() - pos < 8) return 0;
  const std::size_t n = in.size() - pos;
  const auto l = static_cast<std::int64_t>(get::detail::loadBE<std::uint64_t>(in.data() + pos));
  // Comparing with n - 8, which cannot wrap after the check above, avoids forming 8 + l from an
  // unchecked length. With 20 bytes left, a length of 12 passes and 13 does not.
  if (l < 0 || static_cast<std::uint64_t>(l) > n - 8) return 0;
  len = static_cast<std::size_t>(l);
  // Never 0 on success, since the length field itself counts; an empty string therefore returns 8
  // and stays distinct from a miss.
  return 8 + len;
}
std::size_t tryByteString(const ByteString& in, std::size_t pos, ByteString& out) {
  std::size_t len = 0;
  const std::size_t used = tryLength(in, pos, len);
  if (used != 0) out = ByteString(std::span<const std::uint8_t>(in.data() + pos + 8, len));
  return used;
}
// Room for `more` elements past the end, growing geometrically: a count decoded a chunk at a
// time adds a few elements per chunk, and exact growth would copy the vector for each.
template <class T>
void reserveMore(std::vector<T>& out, std::size_t more) {
  const std::size_t need = out.size() + more;
  // With size 98, capacity 100 and 5 more elements, need is 103 and the capacity asked for is 200.
  if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
}
// A run of whole byte strings in the chunk: their bytes are copied once into one new buffer
// (never shared with the input), and each string is a slice of it.
std::size_t bulkByteStrings(const ByteString& in, std::size_t pos, std::uint64_t& remaining, std::vector<ByteString>& out) {
  // Works in two passes. The first only walks the length fields, to learn how many strings are
  // whole (k) and how many content bytes they hold (total); the second copies. Nothing is changed
  // before the first pass ends, so a run of zero strings leaves both the vector and the remaining
  // count as they were.
  std::size_t at = pos, total = 0, k = 0;
  while (k < remaining) {
    std::size_t len = 0;
    const std::size_t used = tryLength(in, at, len);
    if (used == 0) break;
    at += used;
    total += len;
    ++k;
  }
  if (k == 0) return 0;
  reserveMore(out, k);
  const std::uint8_t* src = in.data() + pos;
  // Only empty strings were found, so no buffer is allocated and default-constructed elements
  // stand for them.
  if (total == 0) {
    out.resize(out.size() + k);
  } else {
    // One pass copies each string into the new buffer and takes its slice: the buffer is
    // written only here, before any slice leaves. A string of up to 16 bytes is copied as 16
    // (no call for its few bytes) where the input has them, into 16 spare bytes at the end.
    constexpr std::size_t wide = 16;
    const std::uint8_t* const end = in.data() + in.size();
    std::shared_ptr<std::uint8_t[]> storage = platform::detail::allocateBytes(total + wide);
    std::uint8_t* const dst = storage.get();
    // The view covers total bytes only, which keeps the 16 spare bytes out of reach of its slices.
    // The raw pointer was taken before the storage is moved from, and the loop goes on writing
    // through it.
    const ByteString buffer = ByteString::view(std::move(storage), dst, total);
    std::size_t off = 0;
    for (std::size_t i = 0; i < k; ++i) {
      const auto len = static_cast<std::size_t>(get::detail::loadBE<std::uint64_t>(src));
      // The wide copy spills past a short string, which is harmless because strings are laid down
      // in ascending order. A 3-byte string at offset 0 also fills offsets 3 to 15, and later
      // strings overwrite those up to total. Since off never exceeds total, the spill ends within
      // the spare bytes. The test on the input side keeps the read inside the chunk.
      if (len <= wide && end - (src + 8) >= static_cast<std::ptrdiff_t>(wide)) std::memcpy(dst + off, src + 8, wide);
      else if (len != 0) std::memcpy(dst + off, src + 8, len);
      if (len == 0) out.emplace_back();
      else out.push_back(buffer.slice(off, len));
      off += len;
      src += 8 + len;
    }
    // The spare bytes may hold spilled input or may never have been written; either way they end
    // up zero.
    std::memset(dst + total, 0, wide);
  }
  // The count drops by exactly the strings appended and the result covers exactly their bytes, so
  // decoding can go on at the next string, which may be incomplete in this chunk.
  remaining -= k;
  return at - pos;
}
std::size_t tryShortByteString(const ByteString& in, std::size_t pos, platform::ShortByteString& out) {
  std::size_t len = 0;
  const std::size_t used = tryLength(in, pos, len);
  if (used != 0) out = platform::ShortByteString(std::span<const std::uint8_t>(in.data() + pos + 8, len));
  return used;
}
// Whole short strings one after another, each built in place from its bytes.
std::size_t bulkShortByteStrings(const ByteString& in, std::size_t pos, std::uint64_t& remaining,
                                 std::vector<platform::ShortByteString>& out) {
  std::size_t at = pos;
  // Each takes at least its 8-byte length: no more than that many are reserved.
  if (pos < in.size()) reserveMore(out, static_cast<std::size_t>(std::min<std::uint64_t>(remaining, (in.size() - pos) / 8)));
  // Each string is counted off as soon as it is built, so stopping at an incomplete one leaves the
  // count, the vector and the returned byte total in agreement.
  while (remaining != 0) {
    std::size_t len = 0;
    const std::size_t used = tryLength(in, at, len);
    if (used == 0) break;
    out.emplace_back(std::span<const std::uint8_t>(in.data() + at + 8, len));
    at += used;
    --remaining;
  }
  return at - pos;
}

Get<bool> boolReader() {
  // The possible successes are built once and the lambda hands them out, so reading a Bool makes
  // no new parser unless the byte is invalid.
  static const Get<bool> t = get::pure(true), f = get::pure(false);
  static const Get<bool> g = get::getDirect<bool, &tryBool>(get::bind(get::getWord8(), [](std::uint8_t b) -> Get<bool> {
    if (b == 0) return f;
    if (b == 1) return t;
    return get::failDesc<bool>("Invalid Bool encoding " + std::to_string(b));
  }));
  return g;
}

}  // namespace

Get<bool> SerializeInstance<bool>::get() { return boolReader(); }

Get<platform::Ordering> SerializeInstance<platform::Ordering>::get() {
  static const Get<platform::Ordering> lt = get::pure(platform::Ordering::LT), eq = get::pure(platform::Ordering::EQ),
                                       gt = get::pure(platform::Ordering::GT);
  static const Get<platform::Ordering> g =
      get::getDirect<platform::Ordering, &tryOrdering>(get::bind(get::getWord8(), [](std::uint8_t b) -> Get<platform::Ordering> {
        switch (b) {
          case 0: return lt;
          case 1: return eq;
          case 2: return gt;
          default: return get::failDesc<platform::Ordering>("Invalid Ordering encoding " + std::to_string(b));
        }
      }));
  return g;
}

Get<platform::Unit> SerializeInstance<platform::Unit>::get() {
  // The writer appends nothing for a unit, so its parser consumes nothing and succeeds even at the
  // end of input.
  static const Get<platform::Unit> g = get::pure(platform::unit);
  return g;
}

// ---------------------------------------------------------------------------------------------
// Characters.

void SerializeInstance<char32_t>::write(platform::ByteBuilder& out, char32_t ch) {
  const auto c = static_cast<std::uint32_t>(ch);
  if (c <= 0x7F) {
    out.append(static_cast<std::uint8_t>(c));
    return;
  }
  // Each longer form reserves its full size, fills it by index, then advances by that same size;
  // the three numbers must match. For 0xE9 the two bytes are C3 A9. Surrogates take the three-byte
  // form like their neighbours: 0xD800 gives ED A0 80.
  std::uint8_t* p;
  if (c <= 0x7FF) {
    p = out.reserve(2);
    p[0] = static_cast<std::uint8_t>(0xC0 | ((c >> 6) & 0x3F));
    p[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    out.advance(2);
  } else if (c <= 0xFFFF) {
    p = out.reserve(3);
    p[0] = static_cast<std::uint8_t>(0xE0 | ((c >> 12) & 0x3F));
    p[1] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
    p[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    out.advance(3);
  } else if (c <= 0x10FFFF) {
    p = out.reserve(4);
    p[0] = static_cast<std::uint8_t>(0xF0 | ((c >> 18) & 0x07));
    p[1] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
    p[2] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
    p[3] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    out.advance(4);
  } else {
    platform::fatal("Not a valid Unicode code point");
  }
}

namespace {

// Combines the continuation bytes by exclusive-or, as the wire format's reader does: only the
// range of the result is checked.
Get<char32_t> finishChar(std::int64_t v) {
  // Catches lead bytes and combinations beyond the range: F4 90 80 80 combines to 0x110000 and
  // fails.
  if (v > 0x10FFFF) return get::failDesc<char32_t>("bad argument: " + std::to_string(v));
  return get::pure(static_cast<char32_t>(v));
}

// For a proper continuation byte this clears the top bit and leaves the six payload bits. For
// another byte, high bits remain and are merged into the part above: 0x41 gives 0xC1. A mask with
// 0x3F would give different results for such input.
std::int64_t x80(std::uint8_t b) { return static_cast<std::int64_t>(b ^ 0x80); }

const Get<char32_t>& charReader() {
  // The lead byte decides how many more bytes are requested, and is captured by value because the
  // inner function runs only once those bytes have arrived. For C3 A9: (3 << 6) | 0x29 = 0xE9.
  static const Get<char32_t> g = get::getDirect<char32_t, &tryChar>(get::bind(get::getWord8(), [](std::uint8_t w) -> Get<char32_t> {
    if (w < 0x80) return get::pure(static_cast<char32_t>(w));
    if (w < 0xE0) {
      return get::bind(get::getWord8(), [w](std::uint8_t b1) {
        return finishChar(((static_cast<std::int64_t>(w ^ 0xC0)) << 6) | x80(b1));
      });
    }
    if (w < 0xF0) {
      return get::bind(get::getBytes(2), [w](const ByteString& b) {
        const std::int64_t v = ((((static_cast<std::int64_t>(w ^ 0xE0)) << 6) | x80(b[0])) << 6) | x80(b[1]);
        return finishChar(v);
      });
    }
    return get::bind(get::getBytes(3), [w](const ByteString& b) {
      const std::int64_t v =
          ((((((static_cast<std::int64_t>(w ^ 0xF0)) << 6) | x80(b[0])) << 6) | x80(b[1])) << 6) | x80(b[2]);
      return finishChar(v);
    });
  }));
  return g;
}

}  // namespace

Get<char32_t> SerializeInstance<char32_t>::get() { return charReader(); }

// ---------------------------------------------------------------------------------------------
// Byte strings.

Get<ByteString> SerializeInstance<ByteString>::get() {
  // Two shortcuts are supplied, one for a single string and one for a run of them. Negative
  // lengths and strings not wholly at hand make both decline, which leaves them to the parser that
  // reads the length and then the bytes.
  static const Get<ByteString> g = get::getDirect<ByteString, &tryByteString, &bulkByteStrings>(
      get::bind(get::getInt64be(), [](std::int64_t n) { return get::getByteString(n); }));
  return g;
}
Get<platform::LazyByteString> SerializeInstance<platform::LazyByteString>::get() {
  static const Get<platform::LazyByteString> g =
      get::bind(get::getInt64be(), [](std::int64_t n) { return get::getLazyByteString(n); });
  return g;
}
Get<platform::ShortByteString> SerializeInstance<platform::ShortByteString>::get() {
  static const Get<platform::ShortByteString> g = get::getDirect<platform::ShortByteString, &tryShortByteString, &bulkShortByteStrings>(
      get::bind(get::getInt64be(), [](std::int64_t n) { return get::getShortByteString(n); }));
  return g;
}

// ---------------------------------------------------------------------------------------------
// Character lists.

void SerializeInstance<std::u32string>::write(platform::ByteBuilder& out, const std::u32string& s) {
  // The count is in characters, not bytes, because the reader takes that many elements, each one
  // to four bytes long.
  put::writeCount(out, s.size());
  for (char32_t c : s) SerializeInstance<char32_t>::write(out, c);
}

Get<std::u32string> SerializeInstance<std::u32string>::get() {
  static const Get<std::u32string> g = get::fmap(
      [](std::vector<char32_t> cs) { return std::u32string(cs.begin(), cs.end()); }, get::getListOf(charReader()));
  return g;
}

namespace {
// Strict UTF-8 decoding of a std::string standing for text.
std::u32string decodeText(const std::string& s) {
  std::u32string out;
  // Enough for any input, since each code point uses at least one byte of the source.
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b0 = p[i];
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int need;
    char32_t v;
    // Range allowed for the second byte. It is narrowed for four lead bytes: E0 and F0 raise the
    // lower end to refuse overlong forms, ED lowers the upper end to refuse surrogates, and F4
    // lowers it to stay within 0x10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
      v = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      v = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      else if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      v = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      else if (b0 == 0xF4) hi = 0x8F;
    } else {
      // Reached by stray continuation bytes (80 to BF), by C0 and C1, which could only start
      // overlong forms, and by F5 and above.
      throw platform::UnicodeException(i, b0);
    }
    // The last byte needed is at i + need, which must lie below n. A lone C3 at index 2 of a
    // 3-byte string gives 3 >= 3 and throws; as in the other checks, the exception carries the
    // position and value of the lead byte.
    if (i + static_cast<std::size_t>(need) >= n) throw platform::UnicodeException(i, b0);
    if (p[i + 1] < lo || p[i + 1] > hi) throw platform::UnicodeException(i, b0);
    v = (v << 6) | (p[i + 1] & 0x3F);
    for (int k = 2; k <= need; ++k) {
      if ((p[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) throw platform::UnicodeException(i, b0);
      v = (v << 6) | (p[i + static_cast<std::size_t>(k)] & 0x3F);
    }
    out.push_back(v);
    i += static_cast<std::size_t>(need) + 1;
  }
  return out;
}

void encodeUtf8(std::string& out, char32_t c) {
  // UTF-8 has no form for surrogates, though the character reader lets them through, so each
  // becomes U+FFFD, the bytes EF BF BD. There is no check for values above 0x10FFFF: the caller
  // passes characters that charReader has already limited.
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
  if (c <= 0x7F) {
    out += static_cast<char>(c);
  } else if (c <= 0x7FF) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0xFFFF) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

void SerializeInstance<std::string>::write(platform::ByteBuilder& out, const std::string& s) {
  // Decoding finishes before the count is written, so invalid text throws without leaving part of
  // this string in the builder. The bytes C3 A9 are one character: the count written is 1,
  // followed by C3 A9.
  SerializeInstance<std::u32string>::write(out, decodeText(s));
}

Get<std::string> SerializeInstance<std::string>::get() {
  static const Get<std::string> g = get::fmap(
      [](std::vector<char32_t> cs) {
        std::string out;
        // A lower bound only: characters above 0x7F take more than one byte and may make the
        // string grow.
        out.reserve(cs.size());
        for (char32_t c : cs) encodeUtf8(out, c);
        return out;
      },
      get::getListOf(charReader()));
  return g;
}

// ---------------------------------------------------------------------------------------------
// Unbounded numbers.

std::size_t nrBits(const platform::Integer& m) {
  // Doubling, then bisection, over exact powers of two.
  const auto pow2 = [](std::uint64_t e) { return platform::Integer(1) << static_cast<std::int64_t>(e); };
  // For m = 5 the doubling stops at e = 4, as 2^4 > 5, so lo = 2 and hi = 4.
  std::uint64_t e = 1;
  while (pow2(e) <= m) e *= 2;
  // From here 2^lo <= m < 2^hi holds, and each round halves the gap until the two are neighbours,
  // when hi is the answer. For m = 5, mid = 3 gives 8 > 5, so hi = 3; then mid = 2 equals lo and 3
  // is returned. For m = 1 the search starts at 0 and 1 and returns 1 at once.
  std::uint64_t lo = e / 2, hi = e;
  for (;;) {
    const std::uint64_t mid = (lo + hi) / 2;
    if (mid == lo) return static_cast<std::size_t>(hi);
    if (pow2(mid) <= m) lo = mid;
    else hi = mid;
  }
}

namespace {
void writeMagnitude(platform::ByteBuilder& out, const std::vector<std::uint8_t>& le) {
  // Zero bytes at the most significant end are dropped, so equal values give equal bytes however
  // the magnitude was padded. The bytes 2C 01 00 (300) are written as a count of 2, then 2C 01.
  std::size_t k = le.size();
  while (k > 0 && le[k - 1] == 0) --k;
  out.appendBE64(k);
  out.append(std::span<const std::uint8_t>(le.data(), k));
}

// Reads back what writeMagnitude wrote: the 8-byte count is the list's count field and each
// magnitude byte is an element.
Get<std::vector<std::uint8_t>> magnitudeBytes() { return get::getListOf(get::getWord8()); }

// The value f builds, or a failure with the message of what it threw. Running out of memory is
// no failure of the input: bad_alloc reaches the caller. The handler only keeps the exception,
// and with it the text its what() points to; the failure is built after the handler.
template <class T, class F>
Get<T> build(F f) {
  std::exception_ptr held;
  const char* message = nullptr;
  try {
    return get::pure(f());
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so this handler has to come first; behind the general
    // one it would be turned into a parse failure.
    throw;
  } catch (const std::exception& e) {
    held = std::current_exception();
    message = e.what();
  }
  return get::failDesc<T>(message);
}
}  // namespace

void SerializeInstance<platform::Integer>::write(platform::ByteBuilder& out, const platform::Integer& n) {
  if (auto small = n.toIntegral<std::int32_t>()) {
    std::uint8_t* p = out.reserve(5);
    p[0] = 0;
    // The unsigned copy gives the two's complement bits, so the shifts below are plain for
    // negative values too: -2 is written as 00 FF FF FF FE.
    const auto v = static_cast<std::uint32_t>(*small);
    for (int i = 0; i < 4; ++i) p[1 + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    out.advance(5);
    return;
  }
  std::uint8_t* p = out.reserve(2);
  p[0] = 1;
  // Zero fits the small form, so n is positive or negative here. For 2^31 the output is 01 01, a
  // count of 4, then 00 00 00 80: 14 bytes in all.
  p[1] = n.signum() > 0 ? 0x01 : 0xFF;
  out.advance(2);
  writeMagnitude(out, n.magnitudeBytesLE());
}

Get<platform::Integer> SerializeInstance<platform::Integer>::get() {
  static const Get<platform::Integer> small =
      get::fmap([](std::int32_t v) { return platform::Integer(v); }, get::getInt32be());
  // The large form is not checked for being necessary: a value that would fit in 32 bits is read
  // from it as well. The number is built through build(), so an exception derived from
  // std::exception, other than bad_alloc, becomes a parse failure.
  static const Get<platform::Integer> large = get::bind(get::getWord8(), [](std::uint8_t sign) {
    return get::bind(magnitudeBytes(), [sign](const std::vector<std::uint8_t>& bytes) {
      return build<platform::Integer>([&] { return platform::Integer::fromMagnitudeBytesLE(bytes, sign != 1); });
    });
  });
  static const Get<platform::Integer> g =
      get::bind(get::getWord8(), [](std::uint8_t tag) { return tag == 0 ? small : large; });
  return g;
}

void SerializeInstance<platform::Natural>::write(platform::ByteBuilder& out, const platform::Natural& n) {
  // The limit is the full unsigned 64-bit range, unlike the signed 32 bits of Integer, so the two
  // encodings cannot be read in place of each other. The first value in the large form is 2^64:
  // tag 01, a count of 9, eight zero bytes and 01.
  if (auto small = n.toInteger().toIntegral<std::uint64_t>()) {
    std::uint8_t* p = out.reserve(9);
    p[0] = 0;
    for (int i = 0; i < 8; ++i) p[1 + i] = static_cast<std::uint8_t>(*small >> (56 - 8 * i));
    out.advance(9);
    return;
  }
  out.append(std::uint8_t{1});
  writeMagnitude(out, n.magnitudeBytesLE());
}

Get<platform::Natural> SerializeInstance<platform::Natural>::get() {
  static const Get<platform::Natural> small =
      get::fmap([](std::uint64_t v) { return platform::Natural(v); }, get::getWord64be());
  static const Get<platform::Natural> large = get::bind(magnitudeBytes(), [](const std::vector<std::uint8_t>& bytes) {
    return build<platform::Natural>([&] { return platform::Natural::fromMagnitudeBytesLE(bytes); });
  });
  // The two parsers must be declared before this one: its function refers to them as statics and
  // captures nothing.
  static const Get<platform::Natural> g =
      get::bind(get::getWord8(), [](std::uint8_t tag) { return tag == 0 ? small : large; });
  return g;
}

// ---------------------------------------------------------------------------------------------
// Generic encoding.

namespace detail {
// The width comes from tagWidth and the code is below the number of constructors, so the narrowing
// casts lose nothing. With 300 constructors the width is 2, and index 5 is written as 00 05.
void writeTag(platform::ByteBuilder& out, std::size_t width, std::uint64_t code) {
  switch (width) {
    case 1: out.append(static_cast<std::uint8_t>(code)); break;
    case 2: out.appendBE16(static_cast<std::uint16_t>(code)); break;
    case 4: out.appendBE32(static_cast<std::uint32_t>(code)); break;
    default: out.appendBE64(code); break;
  }
}
Get<std::uint64_t> tagReader(std::size_t width) {
  // Each narrow tag is widened to 64 bits so that gGet can compare and index with one type
  // whatever the width.
  static const Get<std::uint64_t> w1 = get::fmap([](std::uint8_t v) { return std::uint64_t{v}; }, get::getWord8());
  static const Get<std::uint64_t> w2 = get::fmap([](std::uint16_t v) { return std::uint64_t{v}; }, get::getWord16be());
  static const Get<std::uint64_t> w4 = get::fmap([](std::uint32_t v) { return std::uint64_t{v}; }, get::getWord32be());
  switch (width) {
    case 1: return w1;
    case 2: return w2;
    case 4: return w4;
    default: return get::getWord64be();
  }
}
const std::string& unknownConstructor() {
  // The text includes its "Failed reading: " prefix because gGet passes it directly to failNode,
  // not through failDesc.
  static const std::string m = "Failed reading: Unknown encoding for constructor";
  return m;
}
}  // namespace detail

}  // namespace data::serialize
