#pragma once
// Data.Vector.Storable.UnsafeSerialize: the raw memory form of storable vectors.
//
// A vector of n elements of storable size s is the count n (8 bytes, signed, big-endian), then
// the n * s bytes of the elements' memory images in host byte order and layout, with no padding.
// The form is tied to the host. Reading gives a vector that views the input's bytes, keeping the
// input alive, when they start at an address aligned for the element type; otherwise the bytes
// are copied once into aligned storage, so that no element is ever accessed misaligned.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Data/Serialize/Get.hpp"
#include "Data/Serialize/Put.hpp"
#include "Platform/ByteBuilder.hpp"
#include "Platform/ByteString.hpp"
#include "Platform/Vector.hpp"

namespace data::vector::storable::unsafeserialize {

using data::serialize::get::Get;
using data::serialize::put::Put;

namespace detail {
// "getBytes: negative length requested", the failure of a negative count or of a byte length
// beyond 2^63 - 1.
extern const char* const negativeLength;

template <platform::Storable T>
platform::StorableVector<T> viewOrCopy(const platform::ByteString& bytes, std::size_t n) {
  using L = platform::detail::StorableLayout<T>;
  if constexpr (L::width == 0) {
    return platform::StorableVector<T>::unsafeFromStorage(nullptr, nullptr, 0, n);
  } else {
    const auto* p = reinterpret_cast<const std::byte*>(bytes.data());
    if (n == 0) return platform::StorableVector<T>();
    if (reinterpret_cast<std::uintptr_t>(p) % L::alignment == 0)
      return platform::StorableVector<T>::unsafeFromStorage(bytes.owner(), p, 0, n);
    platform::StorableMVector<T> m(n);
    std::memcpy(m.bytes(), p, bytes.size());
    return m.freeze();
  }
}
}  // namespace detail

// Appends the raw form of v: the count, then its memory as one byte string (copied into the
// output when at most 8160 bytes long, else inserted as a chunk of its own without copying).
template <platform::Storable T>
void writeUnsafeVector(platform::ByteBuilder& out, const platform::StorableVector<T>& v) {
  out.appendBE64(static_cast<std::uint64_t>(v.size()));
  if (v.sizeBytes() == 0) return;
  const auto bytes =
      platform::ByteString::view(v.owner(), reinterpret_cast<const std::uint8_t*>(v.bytes()), v.sizeBytes());
  data::serialize::put::writeByteString(out, bytes);
}

// unsafePutVector: the writer of the raw form.
template <platform::Storable T>
Put unsafePutVector(const platform::StorableVector<T>& v) {
  return data::serialize::put::tell(
      data::serialize::put::Builder::step([v](platform::ByteBuilder& out) { writeUnsafeVector(out, v); }));
}

// unsafeGetVector<T>(): the parser of the raw form. A negative count, or one whose byte length
// does not fit in a signed 64-bit integer, fails with
// "Failed reading: getBytes: negative length requested" after the 8 count bytes.
template <platform::Storable T>
Get<platform::StorableVector<T>> unsafeGetVector() {
  namespace get = data::serialize::get;
  using V = platform::StorableVector<T>;
  constexpr std::int64_t s = static_cast<std::int64_t>(platform::detail::StorableLayout<T>::width);
  return get::bind(get::getInt64be(), [](std::int64_t c) -> Get<V> {
    std::int64_t b = 0;
    if (c < 0 || __builtin_mul_overflow(c, s, &b)) return get::failDesc<V>(detail::negativeLength);
    const auto n = static_cast<std::size_t>(c);
    return get::fmap([n](platform::ByteString bytes) { return detail::viewOrCopy<T>(bytes, n); }, get::getBytes(b));
  });
}

}  // namespace data::vector::storable::unsafeserialize
