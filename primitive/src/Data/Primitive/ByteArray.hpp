// Data.Primitive.ByteArray: byte arrays and their mutable twin. Every index, offset, count and
// size is checked, the byte products too; a failure throws platform::FatalError with
// "Data.Primitive.ByteArray.<operation>: <problem>". Raw addresses given to the address forms
// are the caller's and are not checked.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "Data/Primitive/Internal/Storage.hpp"
#include "Data/Primitive/Types.hpp"
#include "Platform/Core.hpp"
#include "Platform/Error.hpp"
#include "Platform/IsList.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NFData.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"

namespace data::primitive::bytearray {

using types::Prim;
using types::PrimInstance;
using types::Ptr;

// Allocation: sizes in bytes; contents start on a 16-byte boundary (or the larger power of two
// asked for) and are zero until written.
MutableByteArray newByteArray(std::int64_t n);
MutableByteArray newPinnedByteArray(std::int64_t n);
MutableByteArray newAlignedPinnedByteArray(std::int64_t n, std::int64_t align);
// The array with n bytes, the first min(old, n) of them the old contents: the argument itself
// shrunk in place when n is not larger, else a new unpinned array. Use only the result after.
MutableByteArray resizeMutableByteArray(const MutableByteArray& a, std::int64_t n);
// Shrinks in place; n must lie in [0, current size] ("...: size out of range" otherwise).
void shrinkMutableByteArray(const MutableByteArray& a, std::int64_t n);

inline std::int64_t sizeofByteArray(const ByteArray& a) noexcept { return a.size(); }
inline std::int64_t sizeofMutableByteArray(const MutableByteArray& a) noexcept { return a.size(); }
inline std::int64_t getSizeofMutableByteArray(const MutableByteArray& a) noexcept { return a.size(); }
inline bool sameMutableByteArray(const MutableByteArray& a, const MutableByteArray& b) noexcept { return a == b; }
inline bool isByteArrayPinned(const ByteArray& a) noexcept { return a.pinned(); }
inline bool isMutableByteArrayPinned(const MutableByteArray& a) noexcept { return a.pinned(); }
// The address of the first byte, valid while the array is alive (storage never moves).
inline unsigned char* mutableByteArrayContents(const MutableByteArray& a) noexcept { return a.data(); }
inline const unsigned char* byteArrayContents(const ByteArray& a) noexcept { return a.data(); }
// The shared zero-length array.
const ByteArray& emptyByteArray() noexcept;

// Freezing in place shares the storage (later writes to the mutable array show through);
// the copying forms copy a checked range into a new unpinned array.
inline ByteArray unsafeFreezeByteArray(const MutableByteArray& a) { return ByteArray(a.storage()); }
inline MutableByteArray unsafeThawByteArray(const ByteArray& a) { return MutableByteArray(a.storage()); }
ByteArray freezeByteArray(const MutableByteArray& a, std::int64_t off, std::int64_t n);
MutableByteArray thawByteArray(const ByteArray& a, std::int64_t off, std::int64_t n);
MutableByteArray cloneMutableByteArray(const MutableByteArray& a, std::int64_t off, std::int64_t n);
ByteArray cloneByteArray(const ByteArray& a, std::int64_t off, std::int64_t n);
// Runs the builder and freezes the array it returns without copying.
template <class F> ByteArray runByteArray(F&& build) { return unsafeFreezeByteArray(std::forward<F>(build)()); }

// Element access: index i is the element at byte i * sizeOfType<T>().
template <Prim T> T indexByteArray(const ByteArray& a, std::int64_t i) {
  detail::checkRange("indexByteArray", a.size(), i, 1, PrimInstance<T>::sizeOfType);
  return PrimInstance<T>::index(a.data(), i);
}
template <Prim T> T readByteArray(const MutableByteArray& a, std::int64_t i) {
  detail::checkRange("readByteArray", a.size(), i, 1, PrimInstance<T>::sizeOfType);
  return PrimInstance<T>::index(a.data(), i);
}
template <Prim T> void writeByteArray(const MutableByteArray& a, std::int64_t i, T x) {
  detail::checkRange("writeByteArray", a.size(), i, 1, PrimInstance<T>::sizeOfType);
  PrimInstance<T>::write(a.data(), i, x);
}
// 8-bit characters: byte i read as the character 0..255; a write keeps the code's low 8 bits.
char32_t indexCharArray(const ByteArray& a, std::int64_t i);
char32_t readCharArray(const MutableByteArray& a, std::int64_t i);
void writeCharArray(const MutableByteArray& a, std::int64_t i, char32_t c);

// Fills n elements from element offset off with the element type's fill.
template <Prim T> void setByteArray(const MutableByteArray& a, std::int64_t off, std::int64_t n, T x) {
  detail::checkRange("setByteArray", a.size(), off, n, PrimInstance<T>::sizeOfType);
  types::setOffAddr<T>(a.data(), off, n, x);
}
inline void fillByteArray(const MutableByteArray& a, std::int64_t off, std::int64_t n, std::uint8_t x) {
  setByteArray<std::uint8_t>(a, off, n, x);
}

// Byte offsets and counts. Overlapping ranges (one storage seen through a frozen view, or the
// same mutable array) are copied as by memmove.
namespace detail {
// Both ranges checked, then one block copy: memcpy when the ranges are apart, else memmove.
inline void copyBytes(const char* op, unsigned char* dst, std::int64_t dstSize, std::int64_t dstOff,
                      const unsigned char* src, std::int64_t srcSize, std::int64_t srcOff, std::int64_t n) {
  if (dstOff < 0 || srcOff < 0 || n < 0 || dstOff > dstSize - n || srcOff > srcSize - n) die(op, "index out of bounds");
  if (n == 0) return;
  unsigned char* d = dst + dstOff;
  const unsigned char* s = src + srcOff;
  auto da = reinterpret_cast<std::uintptr_t>(d), sa = reinterpret_cast<std::uintptr_t>(s);
  auto len = static_cast<std::uintptr_t>(n);
  if (da + len <= sa || sa + len <= da) std::memcpy(d, s, static_cast<std::size_t>(n));
  else std::memmove(d, s, static_cast<std::size_t>(n));
}
}  // namespace detail
inline void copyByteArray(const MutableByteArray& dst, std::int64_t dstOff, const ByteArray& src, std::int64_t srcOff,
                          std::int64_t n) {
  detail::copyBytes("copyByteArray", dst.data(), dst.size(), dstOff, src.data(), src.size(), srcOff, n);
}
void copyMutableByteArray(const MutableByteArray& dst, std::int64_t dstOff, const MutableByteArray& src,
                          std::int64_t srcOff, std::int64_t n);
void moveByteArray(const MutableByteArray& dst, std::int64_t dstOff, const MutableByteArray& src, std::int64_t srcOff,
                   std::int64_t n);
// To a raw address: the source range is checked, the n bytes at dst are the caller's.
void copyByteArrayToAddr(Ptr<std::uint8_t> dst, const ByteArray& src, std::int64_t srcOff, std::int64_t n);
void copyMutableByteArrayToAddr(Ptr<std::uint8_t> dst, const MutableByteArray& src, std::int64_t srcOff,
                                std::int64_t n);
// Offsets and counts in elements of T: count * size bytes from byte off * size.
template <Prim T> void copyByteArrayToPtr(Ptr<T> dst, const ByteArray& src, std::int64_t off, std::int64_t count) {
  std::int64_t w = PrimInstance<T>::sizeOfType;
  std::int64_t start = detail::checkRange("copyByteArrayToPtr", src.size(), off, count, w);
  if (count > 0) lmprimitive_memmove(dst.ptr, 0, src.data(), start, static_cast<std::size_t>(count * w));
}
template <Prim T>
void copyMutableByteArrayToPtr(Ptr<T> dst, const MutableByteArray& src, std::int64_t off, std::int64_t count) {
  std::int64_t w = PrimInstance<T>::sizeOfType;
  std::int64_t start = detail::checkRange("copyMutableByteArrayToPtr", src.size(), off, count, w);
  if (count > 0) lmprimitive_memmove(dst.ptr, 0, src.data(), start, static_cast<std::size_t>(count * w));
}
template <Prim T>
void copyPtrToMutableByteArray(const MutableByteArray& dst, std::int64_t off, Ptr<T> src, std::int64_t count) {
  std::int64_t w = PrimInstance<T>::sizeOfType;
  std::int64_t start = detail::checkRange("copyPtrToMutableByteArray", dst.size(), off, count, w);
  if (count > 0) lmprimitive_memmove(dst.data(), start, src.ptr, 0, static_cast<std::size_t>(count * w));
}

// The order of the n-byte ranges as unsigned bytes; EQ without reading when both ranges start
// at the same address.
platform::Ordering compareByteArrays(const ByteArray& a, std::int64_t aOff, const ByteArray& b, std::int64_t bOff,
                                     std::int64_t n);

// Runs f on the first byte's address while holding the array.
template <class F> decltype(auto) withByteArrayContents(const ByteArray& a, F&& f) {
  const ByteArray held = a;
  return std::forward<F>(f)(held.data());
}
template <class F> decltype(auto) withMutableByteArrayContents(const MutableByteArray& a, F&& f) {
  const MutableByteArray held = a;
  return std::forward<F>(f)(held.data());
}

// foldrByteArray f z a: f(e0, f(e1, ... f(e_{k-1}, z))) over the k whole elements of T (a
// trailing partial element is not visited), computed from the last element down.
template <Prim T, class F, class B> B foldrByteArray(F&& f, B z, const ByteArray& arr) {
  const ByteArray a = arr;  // held while the caller's code runs
  std::int64_t count = a.size() / PrimInstance<T>::sizeOfType;
  for (std::int64_t i = count; i-- > 0;) z = f(PrimInstance<T>::index(a.data(), i), std::move(z));
  return z;
}

namespace detail {
std::int64_t elementBytes(const char* op, std::int64_t n, std::int64_t w);
[[noreturn]] void listTooShort();
[[noreturn]] void listTooLong();
}  // namespace detail

// byteArrayFromListN n xs: the n elements of xs; fails with "...byteArrayFromListN: list
// length less than specified size" or "...: list length greater than specified size".
template <Prim T, std::ranges::input_range R> ByteArray byteArrayFromListN(std::int64_t n, R&& xs) {
  auto s = detail::allocate("byteArrayFromListN",
                            detail::elementBytes("byteArrayFromListN", n, PrimInstance<T>::sizeOfType), 16, false,
                            false);
  std::int64_t i = 0;
  for (auto&& x : xs) {
    if (i >= n) detail::listTooLong();
    PrimInstance<T>::write(s->bytes, i++, static_cast<T>(x));
  }
  if (i < n) detail::listTooShort();
  return ByteArray(std::move(s));
}
template <Prim T> ByteArray byteArrayFromListN(std::int64_t n, std::initializer_list<T> xs) {
  return byteArrayFromListN<T, std::initializer_list<T>>(n, std::move(xs));
}
template <Prim T, std::ranges::input_range R> ByteArray byteArrayFromList(R&& xs) {
  if constexpr (std::ranges::sized_range<R>) {
    return byteArrayFromListN<T>(static_cast<std::int64_t>(std::ranges::size(xs)), std::forward<R>(xs));
  } else {
    std::vector<T> v;
    for (auto&& x : xs) v.push_back(static_cast<T>(x));
    return byteArrayFromListN<T>(static_cast<std::int64_t>(v.size()), v);
  }
}
template <Prim T> ByteArray byteArrayFromList(std::initializer_list<T> xs) {
  return byteArrayFromListN<T>(static_cast<std::int64_t>(xs.size()), xs);
}

// Order: lexicographic over the unsigned bytes, a proper prefix first.
platform::Ordering compare(const ByteArray& a, const ByteArray& b) noexcept;
inline std::strong_ordering operator<=>(const ByteArray& a, const ByteArray& b) noexcept {
  platform::Ordering o = compare(a, b);
  return o == platform::Ordering::LT   ? std::strong_ordering::less
         : o == platform::Ordering::GT ? std::strong_ordering::greater
                                       : std::strong_ordering::equal;
}
// Concatenation into a new unpinned array; "Data.Primitive.ByteArray.<op>: size too large"
// when the total passes the allocation limit.
ByteArray appendByteArrays(const ByteArray& a, const ByteArray& b);
ByteArray concatByteArrays(const std::vector<ByteArray>& xs);
// x repeated n times (n = 0 gives the empty array; n < 0 fails "stimes: negative multiplier").
ByteArray replicateByteArray(std::int64_t n, const ByteArray& x);

// An array with a text form writes it to a stream (`std::cout << array`).
using platform::operator<<;

}  // namespace data::primitive::bytearray

namespace platform {

// Text form: the list of the bytes as numbers, "[1,2,255]".
template <> struct ShowInstance<data::primitive::bytearray::ByteArray> {
  static void showsPrec(int, const data::primitive::bytearray::ByteArray& a, std::string& out);
};
template <> struct SemigroupInstance<data::primitive::bytearray::ByteArray> {
  using B = data::primitive::bytearray::ByteArray;
  static B sappend(const B& a, const B& b) { return data::primitive::bytearray::appendByteArrays(a, b); }
  static B sconcat(const NonEmpty<B>& xs) {
    std::vector<B> all{xs.head};
    all.insert(all.end(), xs.tail.begin(), xs.tail.end());
    return data::primitive::bytearray::concatByteArrays(all);
  }
  template <std::integral N> static B stimes(N n, const B& x) {
    return data::primitive::bytearray::replicateByteArray(static_cast<std::int64_t>(n), x);
  }
};
template <> struct MonoidInstance<data::primitive::bytearray::ByteArray> {
  using B = data::primitive::bytearray::ByteArray;
  static B mempty() { return data::primitive::bytearray::emptyByteArray(); }
  template <class R> static B mconcat(R&& xs) {
    std::vector<B> all(std::ranges::begin(xs), std::ranges::end(xs));
    return data::primitive::bytearray::concatByteArrays(all);
  }
};
template <> struct IsListInstance<data::primitive::bytearray::ByteArray> {
  using Item = std::uint8_t;
  static data::primitive::bytearray::ByteArray fromList(std::vector<std::uint8_t> xs) {
    return data::primitive::bytearray::byteArrayFromList<std::uint8_t>(xs);
  }
  static data::primitive::bytearray::ByteArray fromListN(std::int64_t n, std::vector<std::uint8_t> xs) {
    return data::primitive::bytearray::byteArrayFromListN<std::uint8_t>(n, xs);
  }
  static std::vector<std::uint8_t> toList(const data::primitive::bytearray::ByteArray& a) {
    return std::vector<std::uint8_t>(a.data(), a.data() + a.size());
  }
};
// Nothing inside a byte array can be deferred.
template <> struct NFDataInstance<data::primitive::bytearray::ByteArray> {
  static void rnf(const data::primitive::bytearray::ByteArray&) noexcept {}
};
template <> struct NFDataInstance<data::primitive::bytearray::MutableByteArray> {
  static void rnf(const data::primitive::bytearray::MutableByteArray&) noexcept {}
};

}  // namespace platform
