/*
 * Converts UUIDs to and from text, 16-byte strings, raw memory and a record form, and hashes them.
 * The printers of the dashed text share writeText and its readers end in parseBytes, so the layout
 * is defined in one place for each direction. Byte strings carry the most significant byte first,
 * while pokeByteOff and peekByteOff go through the unpacked fields in the machine's own byte
 * order, so the two binary forms are not interchangeable on a little-endian machine. The parsers
 * of text and byte strings report malformed input as an empty optional.
 */
#include "Data/Identa/Internal.hpp"

#include <cstring>

#include "Platform/Read.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Utf8.hpp"

namespace data::identa::internal {

namespace {

// Needs n below 16. The second offset already allows for the ten digits: 0x57 + 10 is 0x61, 'a'.
constexpr char hexDigit(unsigned n) noexcept { return static_cast<char>(n < 10 ? 0x30 + n : 0x57 + n); }

// The 36 characters, into out[0..35].
void writeText(const UUID& u, char* out) noexcept {
  // The 8-4-4-4-12 groups do not line up with the four 32-bit words: b and c are each split into
  // halves around a dash, and the last group is the low half of c followed by all of d.
  const auto [a, b, c, d] = toWords(u);
  auto put = [out](int at, std::uint32_t w, int digits) {
    // Writes the low digits of w, highest first: with digits = 4 and w = 0x12AB the shifts 12, 8,
    // 4, 0 give "12ab".
    for (int i = 0; i < digits; ++i) out[at + i] = hexDigit((w >> (4 * (digits - 1 - i))) & 0xF);
  };
  put(0, a, 8);
  out[8] = '-';
  put(9, b >> 16, 4);
  out[13] = '-';
  put(14, b & 0xFFFF, 4);
  out[18] = '-';
  put(19, c >> 16, 4);
  out[23] = '-';
  put(24, c & 0xFFFF, 4);
  put(28, d, 8);
}

// Accepts both cases, whereas hexDigit yields lower case only, so upper-case input prints back in
// lower case.
int digitValue(unsigned char ch) noexcept {
  if (ch >= '0' && ch <= '9') return ch - 0x30;
  if (ch >= 'A' && ch <= 'F') return ch - 0x37;
  if (ch >= 'a' && ch <= 'f') return ch - 0x57;
  return -1;
}

// The exact layout over 36 bytes.
std::optional<UUID> parseBytes(const unsigned char* p, std::size_t n) noexcept {
  // Has to precede every access to p, as the code below reads up to p[35] without another bounds
  // check.
  if (n != 36) return std::nullopt;
  for (std::size_t dash : {8u, 13u, 18u, 23u})
    if (p[dash] != '-') return std::nullopt;
  std::uint64_t words[2] = {0, 0};
  std::size_t at = 0;
  for (int byte = 0; byte < 16; ++byte) {
    // Testing at the start of a pair is enough: every group has an even number of digits, so no
    // pair straddles a dash.
    if (at == 8 || at == 13 || at == 18 || at == 23) ++at;
    const int hi = digitValue(p[at]), lo = digitValue(p[at + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    at += 2;
    // Earlier bytes move up, so the first one ends in the top 8 bits of words[0]. The pair "a7"
    // adds 10 * 16 + 7 = 167.
    words[byte / 8] = (words[byte / 8] << 8) | static_cast<std::uint64_t>(hi * 16 + lo);
  }
  return UUID(words[0], words[1]);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const UUID& u) { return os << toString(u); }

// Field names and their order must match the list in readPrec at the end of the file, or the
// printed form no longer reads back. From precedence 11 on, the record is put in parentheses.
void UnpackedUUID::showsPrec(int d, std::string& out) const {
  if (d >= 11) out.push_back('(');
  out.append("UnpackedUUID {time_low = ").append(std::to_string(time_low));
  out.append(", time_mid = ").append(std::to_string(time_mid));
  out.append(", time_hi_and_version = ").append(std::to_string(time_hi_and_version));
  out.append(", clock_seq_hi_res = ").append(std::to_string(clock_seq_hi_res));
  out.append(", clock_seq_low = ").append(std::to_string(clock_seq_low));
  const std::uint8_t nodes[6] = {node_0, node_1, node_2, node_3, node_4, node_5};
  for (int k = 0; k < 6; ++k) out.append(", node_").append(std::to_string(k)).append(" = ").append(std::to_string(nodes[k]));
  out.push_back('}');
  if (d >= 11) out.push_back(')');
}
std::ostream& operator<<(std::ostream& os, const UnpackedUUID& u) {
  std::string s;
  u.showsPrec(0, s);
  return os << s;
}

std::string toString(const UUID& u) {
  std::string s(36, '\0');
  writeText(u, s.data());
  return s;
}
platform::Text toText(const UUID& u) {
  // Holds no terminating zero, hence the explicit length in the view.
  char buf[36];
  writeText(u, buf);
  return platform::Text::unsafeFromUtf8(std::string_view(buf, 36));  // ASCII
}
platform::ByteString toASCIIBytes(const UUID& u) {
  char buf[36];
  writeText(u, buf);
  return platform::ByteString(std::string_view(buf, 36));
}
platform::LazyByteString toLazyASCIIBytes(const UUID& u) { return platform::LazyByteString::fromStrict(toASCIIBytes(u)); }

std::optional<UUID> fromString(std::string_view s) {
  return parseBytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}
std::optional<UUID> fromText(const platform::Text& t) { return fromString(t.utf8()); }
std::optional<UUID> fromASCIIBytes(const platform::ByteString& b) { return parseBytes(b.data(), b.size()); }
std::optional<UUID> fromLazyASCIIBytes(const platform::LazyByteString& b) {
  // Lengths are summed first, so the chunks are joined only when they hold exactly 36 bytes.
  std::size_t n = 0;
  for (const platform::ByteString& c : b.chunks()) {
    n += c.size();
    if (n > 36) return std::nullopt;  // no further chunk is read
  }
  if (n != 36) return std::nullopt;
  return fromASCIIBytes(b.toStrict());
}

std::optional<std::pair<UUID, std::string_view>> readsPrec(int, std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t next = pos;
    const char32_t c = platform::decodeUtf8At(s, next);
    if (!platform::isSpace(c)) break;
    pos = next;
  }
  std::size_t end = pos;
  // Counts characters, not bytes, so end never falls inside a multi-byte character. Such a
  // character makes the slice longer than 36 bytes, and a short input leaves it shorter;
  // fromString rejects both by length.
  for (int i = 0; i < 36 && end < s.size(); ++i) (void)platform::decodeUtf8At(s, end);
  std::optional<UUID> u = fromString(s.substr(pos, end - pos));
  if (!u) return std::nullopt;
  // The remainder is a view into the caller's text and is valid only as long as that text.
  return std::pair<UUID, std::string_view>{*u, s.substr(end)};
}

std::string showList(const std::vector<UUID>& us) {
  std::string s = "[";
  for (std::size_t i = 0; i < us.size(); ++i) {
    if (i) s.push_back(',');
    s.append(toString(us[i]));
  }
  s.push_back(']');
  return s;
}

std::array<std::uint8_t, 16> toList(const UUID& u) noexcept {
  std::array<std::uint8_t, 16> out{};
  for (int i = 0; i < 8; ++i) {
    // Shifts of 56 down to 0 pick the bytes from the top, and the cast drops the higher bits.
    out[i] = static_cast<std::uint8_t>(u.firstWord() >> (56 - 8 * i));
    out[8 + i] = static_cast<std::uint8_t>(u.secondWord() >> (56 - 8 * i));
  }
  return out;
}
platform::LazyByteString toByteString(const UUID& u) {
  const auto bytes = toList(u);
  return platform::LazyByteString::fromStrict(platform::ByteString(std::span<const std::uint8_t>(bytes)));
}
std::optional<UUID> fromByteString(const platform::LazyByteString& b) {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t n = 0;
  for (const platform::ByteString& c : b.chunks()) {
    for (std::uint8_t x : c) {
      if (n == 16) return std::nullopt;  // the walk stops at the 17th byte
      bytes[n++] = x;
    }
  }
  if (n != 16) return std::nullopt;
  // Reverses toList. Any 16 bytes are accepted; no version or variant bits are checked.
  std::uint64_t f = 0, s = 0;
  for (int i = 0; i < 8; ++i) {
    f = (f << 8) | bytes[i];
    s = (s << 8) | bytes[8 + i];
  }
  return UUID(f, s);
}

// The caller must provide 16 writable bytes at p + off; memcpy removes any need for alignment. On
// a little-endian machine a time_low of 0x00010203 is stored as 03 02 01 00.
void pokeByteOff(std::byte* p, std::size_t off, const UUID& u) noexcept {
  const UnpackedUUID f = unpack(u);
  std::byte* q = p + off;
  std::memcpy(q, &f.time_low, 4);
  std::memcpy(q + 4, &f.time_mid, 2);
  std::memcpy(q + 6, &f.time_hi_and_version, 2);
  const std::uint8_t rest[10] = {f.clock_seq_hi_res, f.clock_seq_low, f.node_0, f.node_1, f.node_2,
                                 f.node_3,         f.node_4,      f.node_5, 0,        0};
  std::memcpy(q + 8, rest, 8);
}
UUID peekByteOff(const std::byte* p, std::size_t off) noexcept {
  // Offsets and widths must mirror pokeByteOff. Every bit pattern is taken as a UUID, so there is
  // no failure result.
  const std::byte* q = p + off;
  UnpackedUUID f{};
  std::memcpy(&f.time_low, q, 4);
  std::memcpy(&f.time_mid, q + 4, 2);
  std::memcpy(&f.time_hi_and_version, q + 6, 2);
  std::uint8_t rest[8];
  std::memcpy(rest, q + 8, 8);
  f.clock_seq_hi_res = rest[0];
  f.clock_seq_low = rest[1];
  f.node_0 = rest[2];
  f.node_1 = rest[3];
  f.node_2 = rest[4];
  f.node_3 = rest[5];
  f.node_4 = rest[6];
  f.node_5 = rest[7];
  return pack(f);
}

namespace {
constexpr std::uint64_t fnvPrime = 1099511628211ull;
// Four 16-bit slices of a 32-bit word widened to 64 bits, the first two always 0.
std::uint64_t stepSlices(std::uint64_t h, std::uint32_t x) noexcept {
  const std::uint64_t w = x;
  // The zero slices still multiply h by the prime, so skipping them would change the hash values.
  for (int shift : {48, 32, 16, 0}) h = (h * fnvPrime) ^ ((w >> shift) & 0xFFFF);
  return h;
}
}  // namespace

std::int64_t hashWithSalt(std::int64_t salt, const UUID& u) noexcept {
  const auto [a, b, c, d] = toWords(u);
  // Mixing is done unsigned, where overflow wraps by definition; in a signed type it would be
  // undefined.
  std::uint64_t h = static_cast<std::uint64_t>(salt);
  for (std::uint32_t x : {a, b, c, d}) h = stepSlices(h, x);
  return static_cast<std::int64_t>(h);
}
std::int64_t hash(const UUID& u) noexcept {
  const auto [a, b, c, d] = toWords(u);
  // The first word is the starting state and is not mixed in, so the result equals a salted chain
  // over b, c and d that starts from a.
  std::uint64_t h = a;
  for (std::uint32_t x : {b, c, d}) h = stepSlices(h, x);
  return static_cast<std::int64_t>(h);
}

const platform::DataType& uuidType() {
  static const platform::DataType t = platform::DataType::noRep("Data.Identa.UUID");
  return t;
}

UUID version4(std::uint64_t x, std::uint64_t y) noexcept {
  std::array<std::uint8_t, 16> bytes{};
  // Captured by reference, so both feeds advance the same position: the bytes of x come first,
  // then those of y. Together they must not exceed the 16 slots.
  std::size_t n = 0;
  builder::feed(builder::feed([&](std::uint8_t b) { bytes[n++] = b; }, x), y);
  return buildFromBytes(4, bytes);
}

}  // namespace data::identa::internal

platform::ReadPrec<data::identa::internal::UnpackedUUID>
platform::ReadInstance<data::identa::internal::UnpackedUUID>::readPrec() {
  using data::identa::internal::UnpackedUUID;
  using W8 = std::uint8_t;
  using W16 = std::uint16_t;
  // Type list, field names and lambda parameters are matched by position, so a change to one needs
  // the same change in the others.
  return platform::parens(platform::readRecord<UnpackedUUID, std::uint32_t, W16, W16, W8, W8, W8, W8, W8, W8, W8, W8>(
      "UnpackedUUID",
      {"time_low", "time_mid", "time_hi_and_version", "clock_seq_hi_res", "clock_seq_low", "node_0", "node_1",
       "node_2", "node_3", "node_4", "node_5"},
      [](std::uint32_t a, W16 b, W16 c, W8 d, W8 e, W8 n0, W8 n1, W8 n2, W8 n3, W8 n4, W8 n5) {
        return UnpackedUUID{a, b, c, d, e, n0, n1, n2, n3, n4, n5};
      }));
}
