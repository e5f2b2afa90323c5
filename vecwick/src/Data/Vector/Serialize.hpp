#pragma once
// Data.Vector.Serialize: the binary wire form of vectors of every kind.
//
// A vector of n elements is n as an 8-byte signed big-endian count, then each element in its
// own encoding, back to back. Boxed, unboxed, storable and primitive vectors with the same
// elements give the same bytes, and each reads what any other wrote. No writer gives a negative
// count (2^63 or more as unsigned): it fails with "Failed reading: negative count" rather than
// reading as the empty vector, and a count beyond the input fails as the elements run out.
//
// The generic operations work for any vector kind with a platform::VectorInstance;
// SerializeInstance specialisations make the four platform kinds Serialize types.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Types.hpp"
#include "Data/Serialize.hpp"
#include "Data/Serialize/Get.hpp"
#include "Data/Serialize/Put.hpp"
#include "Platform/ByteBuilder.hpp"
#include "Platform/Vector.hpp"

namespace data::vector::serialize {

using data::serialize::Get;
using data::serialize::Put;
namespace get = data::serialize::get;
namespace put = data::serialize::put;

template <platform::GenericVector V>
using Elem = typename platform::VectorInstance<V>::Elem;

namespace detail {

// The failure of a count that no writer gives: one with the top bit set, negative as read.
inline constexpr const char* negativeCount = "negative count";

// Element types whose encoding is their bits, big-endian at their width: written in bulk.
template <class T>
inline constexpr bool bigEndianBits = put::bigEndianBits<T>;
using put::storeBE;

// Element i of v, for i below its length.
template <class V>
inline decltype(auto) element(const V& v, std::size_t i) {
  if constexpr (requires { v[i]; }) return v[i];
  else return platform::VectorInstance<V>::basicUnsafeIndex(v, i);
}

// Count and elements in one reserved block: the count never straddles buffers and the elements
// are stored with one bounds check for the whole vector.
template <class V>
void writeBulk(platform::ByteBuilder& out, const V& v, std::size_t n) {
  using T = Elem<V>;
  const std::size_t total = 8 + n * sizeof(T);
  std::uint8_t* p = out.reserve(total);
  storeBE<std::uint64_t>(p, n);
  std::uint8_t* q = p + 8;
  for (std::size_t i = 0; i < n; ++i, q += sizeof(T)) storeBE<T>(q, element(v, i));
  out.advance(total);
}

using put::bulkBlock;

template <class V>
Get<V> emptyVector() {
  using I = platform::VectorInstance<V>;
  if constexpr (requires { I::adopt(std::vector<Elem<V>>()); }) return get::pure(I::adopt(std::vector<Elem<V>>()));
  else return get::pure(I::basicUnsafeFreeze(I::basicUnsafeNew(0)));
}

// The parsed elements as a vector: taken over by the kind where it can (no second copy), else
// written slot by slot into a new mutable vector of exactly their number, then frozen.
template <class V>
V assemble(std::vector<Elem<V>>&& xs) {
  using I = platform::VectorInstance<V>;
  if constexpr (requires { I::adopt(std::move(xs)); }) {
    return I::adopt(std::move(xs));
  } else {
    auto m = I::basicUnsafeNew(xs.size());
    for (std::size_t k = 0; k < xs.size(); ++k) I::basicUnsafeWrite(m, k, std::move(xs[k]));
    return I::basicUnsafeFreeze(m);
  }
}

}  // namespace detail

// Appends the wire form of v, elements written with f (an element writer: value -> Put, or a
// function object with write(out, x)).
template <class F, platform::GenericVector V>
void writeVectorWith(const F& f, platform::ByteBuilder& out, const V& v) {
  using I = platform::VectorInstance<V>;
  const std::size_t n = I::basicLength(v);
  out.appendBE64(static_cast<std::uint64_t>(n));
  for (std::size_t i = 0; i < n; ++i) put::writeWith(f, out, detail::element(v, i));
}

// Appends the wire form of v with the element type's own encoding.
template <platform::GenericVector V>
  requires data::serialize::Serialize<Elem<V>>
void writeVector(platform::ByteBuilder& out, const V& v) {
  using T = Elem<V>;
  const std::size_t n = platform::VectorInstance<V>::basicLength(v);
  if constexpr (detail::bigEndianBits<T>) {
    if (n <= detail::bulkBlock / sizeof(T)) return detail::writeBulk(out, v, n);
  }
  writeVectorWith(data::serialize::putFn<T>, out, v);
}

// genericPutVectorWith: the wire form of v, each element written by f.
template <class F, platform::GenericVector V>
Put genericPutVectorWith(F f, const V& v) {
  return put::tell(put::Builder::step([f = std::move(f), v](platform::ByteBuilder& out) { writeVectorWith(f, out, v); }));
}
// genericPutVector: the wire form of v, elements in their own encoding.
template <platform::GenericVector V>
  requires data::serialize::Serialize<Elem<V>>
Put genericPutVector(const V& v) {
  return put::tell(put::Builder::step([v](platform::ByteBuilder& out) { writeVector(out, v); }));
}

// genericGetVectorWith<V>(elem): the count, then that many elements read by elem (none for a
// count of zero). A negative count fails with "Failed reading: negative count"; no other label
// or message is added.
template <platform::GenericVector V>
Get<V> genericGetVectorWith(const Get<Elem<V>>& elem) {
  using T = Elem<V>;
  return get::bind(get::getInt64be(), [elem](std::int64_t c) -> Get<V> {
    if (c < 0) return get::failDesc<V>(detail::negativeCount);
    if (c == 0) return detail::emptyVector<V>();
    return get::fmap([](std::vector<T> xs) { return detail::assemble<V>(std::move(xs)); },
                     get::getCount(static_cast<std::uint64_t>(c), elem));
  });
}
// genericGetVector<V>(): as genericGetVectorWith with the element type's parser.
template <platform::GenericVector V>
  requires data::serialize::Serialize<Elem<V>>
Get<V> genericGetVector() {
  return genericGetVectorWith<V>(data::serialize::get_<Elem<V>>());
}

namespace detail {
// A primitive vector read back: the elements written into a new byte array with the element
// type's Prim writer, then frozen in place.
template <class T>
platform::PrimVector<T> primFromElements(std::vector<T>&& xs) {
  using P = primitive::types::PrimInstance<T>;
  const auto n = static_cast<std::int64_t>(xs.size());
  primitive::bytearray::MutableByteArray m = primitive::bytearray::newByteArray(n * P::sizeOfType);
  for (std::int64_t k = 0; k < n; ++k) P::write(m.data(), k, xs[static_cast<std::size_t>(k)]);
  primitive::bytearray::ByteArray a = primitive::bytearray::unsafeFreezeByteArray(m);
  const auto* base = reinterpret_cast<const std::byte*>(a.data());
  return platform::PrimVector<T>::unsafeFromStorage(a.storage(), base, 0, xs.size());
}
}  // namespace detail

}  // namespace data::vector::serialize

namespace data::serialize {

// Boxed vectors: elements read from the vector's slots; read back into a new array.
template <Serialize T>
struct SerializeInstance<platform::Vector<T>> {
  static void write(platform::ByteBuilder& out, const platform::Vector<T>& v) { vector::serialize::writeVector(out, v); }
  static Get<platform::Vector<T>> get() { return vector::serialize::genericGetVector<platform::Vector<T>>(); }
};

// Unboxed vectors, through the generic interface.
template <Serialize T>
  requires platform::Unbox<T>
struct SerializeInstance<platform::detail::FlatVector<T, platform::detail::UnboxedLayout<T>>> {
  using V = platform::UnboxedVector<T>;
  static void write(platform::ByteBuilder& out, const V& v) { vector::serialize::writeVector(out, v); }
  static Get<V> get() { return vector::serialize::genericGetVector<V>(); }
};

// Storable vectors: elements read from memory at element offset i; read back into new aligned
// memory.
template <Serialize T>
  requires platform::Storable<T>
struct SerializeInstance<platform::detail::FlatVector<T, platform::detail::StorableLayout<T>>> {
  using V = platform::StorableVector<T>;
  static void write(platform::ByteBuilder& out, const V& v) { vector::serialize::writeVector(out, v); }
  static Get<V> get() { return vector::serialize::genericGetVector<V>(); }
};

// Primitive vectors: elements read with the Prim reader at the vector's offset plus i; read
// back into a new byte array written with the Prim writer.
template <Serialize T>
  requires primitive::types::Prim<T>
struct SerializeInstance<platform::detail::FlatVector<T, platform::detail::PrimLayout<T>>> {
  using V = platform::PrimVector<T>;
  using P = primitive::types::PrimInstance<T>;
  static_assert(P::sizeOfType == static_cast<std::int64_t>(sizeof(T)), "a primitive vector stores elements at their size");

  struct PrimView {
    const V* v;
    T operator[](std::size_t i) const { return P::index(v->base(), static_cast<std::int64_t>(v->offset() + i)); }
  };
  static void write(platform::ByteBuilder& out, const V& v) {
    const std::size_t n = v.size();
    if constexpr (vector::serialize::detail::bigEndianBits<T>) {
      if (n <= vector::serialize::detail::bulkBlock / sizeof(T)) {
        const std::size_t total = 8 + n * sizeof(T);
        std::uint8_t* p = out.reserve(total);
        vector::serialize::detail::storeBE<std::uint64_t>(p, n);
        for (std::size_t i = 0; i < n; ++i)
          vector::serialize::detail::storeBE<T>(p + 8 + i * sizeof(T), PrimView{&v}[i]);
        out.advance(total);
        return;
      }
    }
    out.appendBE64(static_cast<std::uint64_t>(n));
    for (std::size_t i = 0; i < n; ++i) writeTo(out, PrimView{&v}[i]);
  }
  static Get<V> get() {
    return get::bind(get::getInt64be(), [](std::int64_t c) -> Get<V> {
      if (c < 0) return get::failDesc<V>(vector::serialize::detail::negativeCount);
      if (c == 0) return get::pure(V());
      return get::fmap([](std::vector<T> xs) { return vector::serialize::detail::primFromElements<T>(std::move(xs)); },
                       get::getCount(static_cast<std::uint64_t>(c), get_<T>()));
    });
  }
};

}  // namespace data::serialize
