#include "Platform/Binary.hpp"

#include <cstring>
#include <utility>

namespace platform {

BinaryGet::BinaryGet(LazyByteString input) : rest_(input.chunks()) {}

bool BinaryGet::nextChunk() {
  while (!rest_.empty()) {
    chunk_ = rest_.head();
    rest_ = rest_.tail();
    pos_ = 0;
    if (!chunk_.empty()) return true;
  }
  chunk_ = ByteString();
  pos_ = 0;
  return false;
}

bool BinaryGet::available(std::uint64_t n) const {
  std::uint64_t have = chunk_.size() - pos_;
  for (Chunks rest = rest_; have < n && !rest.empty(); rest = rest.tail()) have += rest.head().size();
  return have >= n;
}

void BinaryGet::fail(std::string message) const { throw BinaryGetFailure{std::move(message)}; }

ByteString BinaryGet::getBytes(std::size_t n) {
  if (chunk_.size() - pos_ >= n) {
    ByteString r = chunk_.slice(pos_, n);
    pos_ += n;
    consumed_ += static_cast<std::int64_t>(n);
    return r;
  }
  // Collect the following chunks; memory grows only with the input actually present.
  std::vector<ByteString> parts;
  std::size_t have = chunk_.size() - pos_;
  if (have > 0) parts.push_back(chunk_.drop(pos_));
  while (have < n) {
    if (!nextChunk()) {
      // Leave the collected bytes unconsumed.
      chunk_ = ByteString::concat(parts);
      pos_ = 0;
      fail("not enough bytes");
    }
    const std::size_t take = std::min(n - have, chunk_.size());
    parts.push_back(chunk_.take(take));
    pos_ = take;
    have += take;
  }
  consumed_ += static_cast<std::int64_t>(n);
  return ByteString::concat(parts);
}

std::uint8_t BinaryGet::getWord8() {
  if (pos_ < chunk_.size()) {
    ++consumed_;
    return chunk_[pos_++];
  }
  return getBytes(1)[0];
}

namespace {
template <class W>
W readBE(const ByteString& b) {
  W w = 0;
  for (std::size_t i = 0; i < sizeof(W); ++i) w = static_cast<W>((w << 8) | b[i]);
  return w;
}
}  // namespace

std::uint16_t BinaryGet::getWord16be() { return readBE<std::uint16_t>(getBytes(2)); }
std::uint32_t BinaryGet::getWord32be() { return readBE<std::uint32_t>(getBytes(4)); }
std::uint64_t BinaryGet::getWord64be() { return readBE<std::uint64_t>(getBytes(8)); }

LazyByteString BinaryGet::remaining() const {
  ByteString here = chunk_.drop(pos_);
  if (here.empty()) return LazyByteString(rest_);
  return LazyByteString(LazyByteString::Chunks::cons(std::move(here), rest_));
}

void putBinaryInteger(ByteBuilder& b, const Integer& x) {
  if (const auto v = x.toIntegral<std::int32_t>()) {
    std::uint8_t* p = b.reserve(5);
    p[0] = 0;
    const auto u = static_cast<std::uint32_t>(*v);
    for (int i = 0; i < 4; ++i) p[1 + i] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
    b.advance(5);
    return;
  }
  const std::vector<std::uint8_t> mag = x.magnitudeBytesLE();
  std::uint8_t* p = b.reserve(10);
  p[0] = 1;
  p[1] = x.signum() > 0 ? 0x01 : 0xFF;
  const auto n = static_cast<std::uint64_t>(mag.size());
  for (int i = 0; i < 8; ++i) p[2 + i] = static_cast<std::uint8_t>(n >> (56 - 8 * i));
  b.advance(10);
  b.append(std::span<const std::uint8_t>(mag));
}

Integer getBinaryInteger(BinaryGet& g) {
  const std::uint8_t tag = g.getWord8();
  if (tag == 0) return Integer(static_cast<std::int32_t>(g.getWord32be()));
  const std::uint8_t sign = g.getWord8();
  // The count is unsigned: 2^63 or more is a count beyond any input, not a negative one.
  const std::uint64_t n = g.getWord64be();
  if (n == 0) return Integer(0);  // a list of no bytes
  // The bytes are read before anything is built from them, so a count beyond the input
  // fails with "not enough bytes" having held only the input present; a count within the
  // input but beyond Integer's size limit fails with "Integer too large", before any byte
  // is collected.
  if (n > Integer::maxBits / 8 && g.available(n)) g.fail("Integer too large");
  static_assert(sizeof(std::size_t) == sizeof(std::uint64_t));
  const ByteString bytes = g.getBytes(static_cast<std::size_t>(n));
  return Integer::fromMagnitudeBytesLE(bytes.span(), sign != 0x01);
}

}  // namespace platform
