#pragma once
// Binary: a binary-serialisation class with big-endian words, distinct from the family's own
// Serialize class. `put` appends a value's bytes to a ByteBuilder; `get` reads one from a
// BinaryGet, which pulls the input chunk by chunk from a lazy byte string, so input can
// arrive as it is produced. Running out of input fails with "not enough bytes".
//
//   template <> struct platform::BinaryInstance<P> {
//     static void put(platform::ByteBuilder& b, const P& p) { platform::putBinary(b, p.x); }
//     static P get(platform::BinaryGet& g) { return P{platform::getBinary<std::int64_t>(g)}; }
//   };
//   platform::LazyByteString bytes = platform::encode(P{3});
//   auto r = platform::decodeOrFail<P>(bytes);  // Right (rest, offset, value) or Left (rest, offset, message)
//
// Encodings defined here: fixed-width integers big-endian at their width; Integer as byte 0
// and a 32-bit big-endian value within 32 bits, otherwise byte 1, a sign byte (1 positive,
// 0xFF negative), an 8-byte big-endian byte count and the magnitude least significant byte
// first (a count above Integer's limit of 2^29 bytes fails with "Integer too large", one beyond
// the input, 2^63 and more among them, with "not enough bytes"); lists (putList) as an 8-byte
// big-endian count and the elements.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Platform/ByteBuilder.hpp"
#include "Platform/ByteString.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Integer.hpp"
#include "Platform/LazyByteString.hpp"

namespace platform {

// The failure inside a BinaryGet; decodeOrFail turns it into a value.
struct BinaryGetFailure {
  std::string message;
};

// The reader: the current chunk, the chunks still to come, and the count of bytes consumed.
class BinaryGet {
 public:
  explicit BinaryGet(LazyByteString input);

  // The next n bytes: a slice of the current chunk when they lie in it, else the collected
  // bytes of the following chunks. Fails with "not enough bytes" when the input ends first;
  // the bytes collected so far then stay unconsumed.
  ByteString getBytes(std::size_t n);
  std::uint8_t getWord8();
  std::uint16_t getWord16be();
  std::uint32_t getWord32be();
  std::uint64_t getWord64be();
  // Whether n more bytes are there, without consuming them (the chunks up to them are made).
  bool available(std::uint64_t n) const;
  // Bytes consumed so far.
  std::int64_t bytesRead() const noexcept { return consumed_; }
  // The unconsumed input.
  LazyByteString remaining() const;
  [[noreturn]] void fail(std::string message) const;

 private:
  bool nextChunk();  // makes the next non-empty chunk current; false at the end
  ByteString chunk_;
  std::size_t pos_ = 0;
  using Chunks = LazyByteString::Chunks;
  Chunks rest_;
  std::int64_t consumed_ = 0;
};

template <class T> struct BinaryInstance : NoInstance {};

template <class T>
concept Binary = HasInstance<BinaryInstance<T>> && requires(ByteBuilder& b, const T& x, BinaryGet& g) {
  BinaryInstance<T>::put(b, x);
  { BinaryInstance<T>::get(g) } -> std::same_as<T>;
};

template <Binary T> void putBinary(ByteBuilder& b, const T& x) { BinaryInstance<T>::put(b, x); }
template <Binary T> T getBinary(BinaryGet& g) { return BinaryInstance<T>::get(g); }

// putList: the instance's own, else the element count as an 8-byte big-endian signed
// integer followed by the elements.
template <Binary T, std::ranges::input_range R>
  requires std::same_as<std::remove_cvref_t<std::ranges::range_reference_t<R>>, T>
void putBinaryList(ByteBuilder& b, R&& xs) {
  if constexpr (requires { BinaryInstance<T>::putList(b, xs); }) {
    BinaryInstance<T>::putList(b, xs);
  } else {
    std::vector<const T*> all;
    for (const T& x : xs) all.push_back(&x);
    b.appendBE64(static_cast<std::uint64_t>(all.size()));
    for (const T* x : all) BinaryInstance<T>::put(b, *x);
  }
}
// The list form: a count, then that many elements. The count is read unsigned: one beyond the
// input (2^63 or more among them, which no writer gives) fails with "not enough bytes" once the
// input ends. No room is reserved ahead of the elements, so a huge count costs only the input
// there is.
template <Binary T> std::vector<T> getBinaryList(BinaryGet& g) {
  const std::uint64_t n = g.getWord64be();
  std::vector<T> out;
  for (std::uint64_t i = 0; i < n; ++i) out.push_back(BinaryInstance<T>::get(g));
  return out;
}

template <Binary T> LazyByteString encode(const T& x) {
  ByteBuilder b;
  BinaryInstance<T>::put(b, x);
  return b.toLazyByteString();
}

// Right (unconsumed input, bytes consumed, value) or Left (unconsumed input, bytes consumed,
// message).
template <class T>
using DecodeResult = Either<std::tuple<LazyByteString, std::int64_t, std::string>, std::tuple<LazyByteString, std::int64_t, T>>;

template <Binary T> DecodeResult<T> decodeOrFail(LazyByteString input) {
  BinaryGet g(std::move(input));
  // The handlers only take what failed (moving the message allocates nothing, and an arithmetic
  // exception's text is static); the failure is built after them.
  std::string message;
  const char* refused = nullptr;
  try {
    T x = BinaryInstance<T>::get(g);
    return DecodeResult<T>::right({g.remaining(), g.bytesRead(), std::move(x)});
  } catch (BinaryGetFailure& f) {
    message = std::move(f.message);
  } catch (const ArithException& e) {
    // A decoder that builds a value its arithmetic refuses (a zero denominator, an overflow).
    refused = e.what();
  }
  if (refused != nullptr) message = refused;
  return DecodeResult<T>::left({g.remaining(), g.bytesRead(), std::move(message)});
}

// ---- instances ----

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 8)
struct BinaryInstance<T> {
  static void put(ByteBuilder& b, T x) {
    using U = std::make_unsigned_t<T>;
    const auto u = static_cast<U>(x);
    if constexpr (sizeof(T) == 1) b.append(static_cast<std::uint8_t>(u));
    else if constexpr (sizeof(T) == 2) b.appendBE16(u);
    else if constexpr (sizeof(T) == 4) b.appendBE32(u);
    else b.appendBE64(u);
  }
  static T get(BinaryGet& g) {
    if constexpr (sizeof(T) == 1) return static_cast<T>(g.getWord8());
    else if constexpr (sizeof(T) == 2) return static_cast<T>(g.getWord16be());
    else if constexpr (sizeof(T) == 4) return static_cast<T>(g.getWord32be());
    else return static_cast<T>(g.getWord64be());
  }
};

void putBinaryInteger(ByteBuilder& b, const Integer& x);
Integer getBinaryInteger(BinaryGet& g);

template <> struct BinaryInstance<Integer> {
  static void put(ByteBuilder& b, const Integer& x) { putBinaryInteger(b, x); }
  static Integer get(BinaryGet& g) { return getBinaryInteger(g); }
};

}  // namespace platform
