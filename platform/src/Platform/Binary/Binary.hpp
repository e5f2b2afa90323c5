#pragma once
// The outside binary class (`Binary`): big-endian words, distinct from Bytewick's Serialize.
//
// An instance specialises BinaryInstance<T> with
//   static void put(const T& x, BinaryPut& out);
//   static T get(BinaryGet& in);               // throws BinaryGetFailure on bad input
// `putList` (count as an 8-byte big-endian signed integer, then each element) is the default.
//
//   ByteString bytes = encode(x);
//   auto r = decodeOrFail<T>(LazyByteString::fromStrict(bytes));   // Left: (rest, offset, message)
//
// The reader works over the chunks of a lazy byte string: a read that needs more bytes than the
// current chunk holds gathers further chunks; when the input ends first it fails with
// "not enough bytes", the unconsumed input being the bytes gathered so far.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ByteString.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/LazyByteString.hpp"

namespace platform::binary {

class BinaryPut {
 public:
  void putWord8(std::uint8_t b) { bytes_.push_back(static_cast<char>(b)); }
  void putWord16be(std::uint16_t w) { putBE(w, 2); }
  void putWord32be(std::uint32_t w) { putBE(w, 4); }
  void putWord64be(std::uint64_t w) { putBE(w, 8); }
  void putInt64be(std::int64_t v) { putBE(static_cast<std::uint64_t>(v), 8); }
  void putBytes(std::string_view b) { bytes_.append(b); }
  // The bytes written so far.
  ByteString bytes() const { return ByteString(std::string_view(bytes_)); }

 private:
  void putBE(std::uint64_t w, int n) {
    for (int i = n - 1; i >= 0; --i) bytes_.push_back(static_cast<char>((w >> (8 * i)) & 0xff));
  }
  std::string bytes_;
};

// A failed read: its message and where it stopped.
struct BinaryGetFailure {
  std::string message;
};

class BinaryGet {
 public:
  explicit BinaryGet(const LazyByteString& input);
  // n bytes, gathering chunks as needed; "not enough bytes" when the input ends first.
  ByteString getBytes(std::size_t n);
  std::uint8_t getWord8();
  std::uint16_t getWord16be();
  std::uint32_t getWord32be();
  std::uint64_t getWord64be();
  std::int64_t getInt64be() { return static_cast<std::int64_t>(getWord64be()); }
  // Bytes consumed so far.
  std::int64_t consumed() const noexcept { return consumed_; }
  // What is left: the bytes gathered for a failed read and everything after them.
  LazyByteString remaining() const;
  bool atEnd() const noexcept;

 private:
  std::uint64_t getBE(std::size_t n);
  std::vector<ByteString> chunks_;
  std::size_t chunk_ = 0;  // index of the current chunk
  std::size_t pos_ = 0;    // offset in it
  std::int64_t consumed_ = 0;
};

template <class T> struct BinaryInstance : NoInstance {};
template <class T>
concept Binary = HasInstance<BinaryInstance<T>> && requires(const T& x, BinaryPut& out, BinaryGet& in) {
  BinaryInstance<T>::put(x, out);
  { BinaryInstance<T>::get(in) } -> std::same_as<T>;
};

template <Binary T> void put(const T& x, BinaryPut& out) { BinaryInstance<T>::put(x, out); }
template <Binary T> T get(BinaryGet& in) { return BinaryInstance<T>::get(in); }
template <Binary T, class R>
void putList(const R& xs, BinaryPut& out) {
  if constexpr (requires { BinaryInstance<T>::putList(xs, out); }) {
    BinaryInstance<T>::putList(xs, out);
  } else {
    std::int64_t n = 0;
    for (const auto& x : xs) (void)x, ++n;
    out.putInt64be(n);
    for (const auto& x : xs) BinaryInstance<T>::put(x, out);
  }
}

template <Binary T>
ByteString encode(const T& x) {
  BinaryPut out;
  put(x, out);
  return out.bytes();
}

struct DecodeFailure {
  LazyByteString rest;
  std::int64_t offset;
  std::string message;
};
template <class T>
struct DecodeSuccess {
  LazyByteString rest;
  std::int64_t offset;
  T value;
};

template <Binary T>
Either<DecodeFailure, DecodeSuccess<T>> decodeOrFail(const LazyByteString& input) {
  BinaryGet in(input);
  try {
    T v = get<T>(in);
    return Either<DecodeFailure, DecodeSuccess<T>>::right(DecodeSuccess<T>{in.remaining(), in.consumed(), std::move(v)});
  } catch (const BinaryGetFailure& f) {
    return Either<DecodeFailure, DecodeSuccess<T>>::left(DecodeFailure{in.remaining(), in.consumed(), f.message});
  }
}

}  // namespace platform::binary
