#pragma once
// UUID values: the 128-bit identifier of RFC 4122 as two 64-bit words, its field record, its
// 36-character text form, its 16-byte forms and random version-4 generation.
//
//   UUID u = buildFromBytes(4, bytes);             // version and variant bits stamped
//   std::string s = toString(u);                   // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx"
//   std::optional<UUID> back = fromString(s);       // both cases, only the exact layout
//   UUID r = uniformM<UUID>(handle);                // version 4 from any generator handle
//
// Byte i of a UUID (0 to 15) is byte i of its text and of its 16-byte form; the first word
// holds bytes 0 to 7, the second 8 to 15, each big-endian. Parsing returns an empty optional on
// any malformed input, without a message.
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Data/Identa/Internal/Builder.hpp"
#include "Platform/Binary.hpp"
#include "Platform/ByteString.hpp"
#include "Platform/Data.hpp"
#include "Platform/Hashable.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Text.hpp"
#include "Platform/Vector.hpp"
#include "System/Random.hpp"

namespace data::identa::internal {

class UUID {
 public:
  constexpr UUID() noexcept = default;  // nil
  constexpr UUID(std::uint64_t first, std::uint64_t second) noexcept : first_(first), second_(second) {}
  constexpr std::uint64_t firstWord() const noexcept { return first_; }
  constexpr std::uint64_t secondWord() const noexcept { return second_; }
  // Both words equal; order by the first word, then the second, unsigned: the order of the
  // 16 bytes.
  friend constexpr bool operator==(const UUID&, const UUID&) noexcept = default;
  friend constexpr auto operator<=>(const UUID&, const UUID&) noexcept = default;
  friend constexpr platform::Ordering compare(const UUID& a, const UUID& b) noexcept {
    return platform::toOrdering(a <=> b);
  }
  friend constexpr UUID max(const UUID& x, const UUID& y) noexcept { return x <= y ? y : x; }
  friend constexpr UUID min(const UUID& x, const UUID& y) noexcept { return x <= y ? x : y; }
  // The text form.
  friend std::ostream& operator<<(std::ostream& os, const UUID& u);

 private:
  std::uint64_t first_ = 0;
  std::uint64_t second_ = 0;
};

// The fields of RFC 4122.
struct UnpackedUUID {
  std::uint32_t time_low;
  std::uint16_t time_mid;
  std::uint16_t time_hi_and_version;
  std::uint8_t clock_seq_hi_res;
  std::uint8_t clock_seq_low;
  std::uint8_t node_0;
  std::uint8_t node_1;
  std::uint8_t node_2;
  std::uint8_t node_3;
  std::uint8_t node_4;
  std::uint8_t node_5;
  friend constexpr bool operator==(const UnpackedUUID&, const UnpackedUUID&) noexcept = default;
  friend constexpr auto operator<=>(const UnpackedUUID&, const UnpackedUUID&) noexcept = default;
  // "UnpackedUUID {time_low = 1, ...}", in parentheses at precedence 11 and above.
  void showsPrec(int d, std::string& out) const;
  friend std::ostream& operator<<(std::ostream& os, const UnpackedUUID& u);
};

// ---- Words and fields ---------------------------------------------------------------------------

inline constexpr UUID nil{};
constexpr bool null(const UUID& u) noexcept { return u.firstWord() == 0 && u.secondWord() == 0; }
constexpr std::pair<std::uint64_t, std::uint64_t> toWords64(const UUID& u) noexcept {
  return {u.firstWord(), u.secondWord()};
}
constexpr UUID fromWords64(std::uint64_t a, std::uint64_t b) noexcept { return UUID(a, b); }
constexpr std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t> toWords(const UUID& u) noexcept {
  return {static_cast<std::uint32_t>(u.firstWord() >> 32), static_cast<std::uint32_t>(u.firstWord()),
          static_cast<std::uint32_t>(u.secondWord() >> 32), static_cast<std::uint32_t>(u.secondWord())};
}
constexpr UUID fromWords(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) noexcept {
  return UUID((std::uint64_t(a) << 32) | b, (std::uint64_t(c) << 32) | d);
}
constexpr UnpackedUUID unpack(const UUID& u) noexcept {
  const std::uint64_t f = u.firstWord(), s = u.secondWord();
  auto byte = [s](int k) { return static_cast<std::uint8_t>(s >> (40 - 8 * k)); };
  return UnpackedUUID{static_cast<std::uint32_t>(f >> 32), static_cast<std::uint16_t>(f >> 16),
                      static_cast<std::uint16_t>(f), static_cast<std::uint8_t>(s >> 56),
                      static_cast<std::uint8_t>(s >> 48), byte(0), byte(1), byte(2), byte(3), byte(4), byte(5)};
}
constexpr UUID pack(const UnpackedUUID& p) noexcept {
  const std::uint64_t f = (std::uint64_t(p.time_low) << 32) | (std::uint64_t(p.time_mid) << 16) | p.time_hi_and_version;
  const std::uint64_t s = (std::uint64_t(p.clock_seq_hi_res) << 56) | (std::uint64_t(p.clock_seq_low) << 48) |
                          (std::uint64_t(p.node_0) << 40) | (std::uint64_t(p.node_1) << 32) |
                          (std::uint64_t(p.node_2) << 24) | (std::uint64_t(p.node_3) << 16) |
                          (std::uint64_t(p.node_4) << 8) | p.node_5;
  return UUID(f, s);
}

// The 16 bytes with the version v in the high nibble of byte 6 and the RFC 4122 variant in
// the top two bits of byte 8.
constexpr UUID buildFromBytes(std::uint8_t v, const std::array<std::uint8_t, 16>& b) noexcept {
  std::uint64_t f = 0, s = 0;
  for (int i = 0; i < 8; ++i) {
    std::uint8_t x = b[i];
    if (i == 6) x = static_cast<std::uint8_t>((x & 0x0F) | ((v << 4) & 0xFF));
    f = (f << 8) | x;
  }
  for (int i = 8; i < 16; ++i) {
    std::uint8_t x = b[i];
    if (i == 8) x = static_cast<std::uint8_t>((x & 0x3F) | 0x80);
    s = (s << 8) | x;
  }
  return UUID(f, s);
}
// The same from four 32-bit words; v is not masked, so its bits above the low four reach byte 5.
constexpr UUID buildFromWords(std::uint8_t v, std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                              std::uint32_t w3) noexcept {
  const std::uint32_t mid = (w1 & 0xFFFF0FFFu) | (std::uint32_t(v) << 12);
  const std::uint32_t hi2 = (w2 & 0x3FFFFFFFu) | 0x80000000u;
  return UUID((std::uint64_t(w0) << 32) | mid, (std::uint64_t(hi2) << 32) | w3);
}

// ---- Text forms ---------------------------------------------------------------------------------

std::string toString(const UUID& u);
platform::Text toText(const UUID& u);
platform::ByteString toASCIIBytes(const UUID& u);
platform::LazyByteString toLazyASCIIBytes(const UUID& u);
// Exactly 36 characters, dashes at 8, 13, 18 and 23, hexadecimal digits of either case
// elsewhere; anything else gives nothing.
std::optional<UUID> fromString(std::string_view s);
std::optional<UUID> fromText(const platform::Text& t);
std::optional<UUID> fromASCIIBytes(const platform::ByteString& b);
std::optional<UUID> fromLazyASCIIBytes(const platform::LazyByteString& b);
// The reader of the text form: leading white space skipped, then the next 36 characters; the
// UUID and the rest of the input, or nothing.
std::optional<std::pair<UUID, std::string_view>> readsPrec(int d, std::string_view s);
// "[u1,u2]".
std::string showList(const std::vector<UUID>& us);

// ---- Byte forms ---------------------------------------------------------------------------------

std::array<std::uint8_t, 16> toList(const UUID& u) noexcept;
platform::LazyByteString toByteString(const UUID& u);
// Exactly 16 bytes, in any number of chunks.
std::optional<UUID> fromByteString(const platform::LazyByteString& b);

// The fixed-size memory form: time_low, time_mid and time_hi_and_version in host byte order at
// offsets 0, 4 and 6, the other eight bytes in order; alignment 4.
void pokeByteOff(std::byte* p, std::size_t off, const UUID& u) noexcept;
UUID peekByteOff(const std::byte* p, std::size_t off) noexcept;

// ---- Hashing ------------------------------------------------------------------------------------

std::int64_t hashWithSalt(std::int64_t salt, const UUID& u) noexcept;
std::int64_t hash(const UUID& u) noexcept;

// ---- Reflection -------------------------------------------------------------------------------

// "Data.Identa.UUID", a type without representation; a UUID's constructor description is
// named by its text and asking its fixity fails with "fixity".
const platform::DataType& uuidType();

// ---- Random UUIDs -------------------------------------------------------------------------------

// Version 4 from two 64-bit words, the first giving bytes 0 to 7.
UUID version4(std::uint64_t x, std::uint64_t y) noexcept;

}  // namespace data::identa::internal

// ---- Instances ----------------------------------------------------------------------------------

template <>
struct platform::HashableInstance<data::identa::internal::UUID> {
  static std::int64_t hashWithSalt(std::int64_t s, const data::identa::internal::UUID& u) noexcept {
    return data::identa::internal::hashWithSalt(s, u);
  }
  static std::int64_t hash(const data::identa::internal::UUID& u) noexcept { return data::identa::internal::hash(u); }
};

template <>
struct platform::DataInstance<data::identa::internal::UUID> {
  static platform::DataType dataTypeOf(const data::identa::internal::UUID&) { return data::identa::internal::uuidType(); }
  static platform::Constr toConstr(const data::identa::internal::UUID& u) {
    return platform::Constr::opaque(data::identa::internal::uuidType(), data::identa::internal::toString(u));
  }
};

template <>
struct platform::ShowInstance<data::identa::internal::UUID> {
  static void showsPrec(int, const data::identa::internal::UUID& u, std::string& out) {
    out.append(data::identa::internal::toString(u));
  }
};
template <>
struct platform::ShowInstance<data::identa::internal::UnpackedUUID> {
  static void showsPrec(int d, const data::identa::internal::UnpackedUUID& u, std::string& out) { u.showsPrec(d, out); }
};

// Read in the record form (Platform/Read.hpp has the readers).
namespace platform {
template <class T> class ReadPrec;
template <class T> struct ReadInstance;
template <>
struct ReadInstance<data::identa::internal::UnpackedUUID> {
  static ReadPrec<data::identa::internal::UnpackedUUID> readPrec();
};
}  // namespace platform

template <>
struct platform::StorableInstance<data::identa::internal::UUID> {
  static constexpr std::size_t sizeOf = 16;
  static constexpr std::size_t alignment = 4;
  static data::identa::internal::UUID peekElemOff(const std::byte* base, std::size_t i) noexcept {
    return data::identa::internal::peekByteOff(base, 16 * i);
  }
  static void pokeElemOff(std::byte* base, std::size_t i, const data::identa::internal::UUID& u) noexcept {
    data::identa::internal::pokeByteOff(base, 16 * i, u);
  }
};

// The byte form: both words big-endian; short input fails with "not enough bytes".
template <>
struct platform::BinaryInstance<data::identa::internal::UUID> {
  static void put(ByteBuilder& out, const data::identa::internal::UUID& u) {
    out.appendBE64(u.firstWord());
    out.appendBE64(u.secondWord());
  }
  static data::identa::internal::UUID get(BinaryGet& in) {
    const std::uint64_t a = in.getWord64be();
    const std::uint64_t b = in.getWord64be();
    return data::identa::internal::UUID(a, b);
  }
};

// Version 4: two uniformWord64 draws, the first giving bytes 0 to 7.
template <>
struct system_::random::internal::UniformInstance<data::identa::internal::UUID> {
  template <class H>
  static data::identa::internal::UUID uniformM(H& g) {
    const std::uint64_t x = uniformWord64(g);
    const std::uint64_t y = uniformWord64(g);
    return data::identa::internal::version4(x, y);
  }
};
// The range is ignored: randomR is random.
template <>
struct system_::random::RandomInstance<data::identa::internal::UUID> {
  template <class G>
  static std::pair<data::identa::internal::UUID, G> random(const G& g) {
    return uniform<data::identa::internal::UUID>(g);
  }
  template <class G>
  static std::pair<data::identa::internal::UUID, G> randomR(
      const std::pair<data::identa::internal::UUID, data::identa::internal::UUID>&, const G& g) {
    return uniform<data::identa::internal::UUID>(g);
  }
};
