// Data.Primitive.Internal.Operations: element fills over byte arrays and raw addresses.
// Array forms check the element range against the array; address forms cannot and leave
// the range to the caller. Documented names end in '#', spelled here with a trailing 'U'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Data/Primitive/ByteArray.hpp"
#include "cbits/primitive_memops.h"

namespace data::primitive::internal::operations {

using bytearray::MutableByteArray;

namespace detail {
// Runs fill on n elements of type T starting at element off, once the range is known to fit. T
// cannot be deduced, so callers name it, and it sets only the element width of the check. For a
// 16-byte array and a 4-byte T, off 2 and n 2 end at byte 16 and pass, while n 3 ends at byte 20
// and fails under the name op.
template <class T, class F>
void arrayFill(const char* op, const MutableByteArray& a, std::int64_t off, std::int64_t n, F fill) {
  // The byte offset that checkRange returns is dropped, because fill takes its offset in elements
  // and does its own scaling.
  bytearray::detail::checkRange(op, a.size(), off, n, static_cast<std::int64_t>(sizeof(T)));
  // A zero count passes the check even when off is just past the last element, and then fill is
  // not called. A negative count never gets this far, since checkRange fails on it.
  if (n > 0) fill(a.data(), off, static_cast<std::size_t>(n));
}
}  // namespace detail

// Call is pasted into both functions and finds p, o, c and x by name, so the lambda's parameters
// and the address form's variables must keep the same names. The two forms differ on a negative n:
// the array form fails, the address form returns without writing.
#define PRIMITIVE_FILL_PAIR(Name, T, Call)                                                              \
  inline void set##Name##ArrayU(const MutableByteArray& a, std::int64_t off, std::int64_t n, T x) {     \
    detail::arrayFill<T>("set" #Name "Array#", a, off, n,                                               \
                         [&](void* p, std::int64_t o, std::size_t c) { Call; });                        \
  }                                                                                                     \
  inline void set##Name##OffAddrU(void* p, std::int64_t o, std::int64_t n, T x) {                       \
    if (n <= 0) return;                                                                                 \
    std::size_t c = static_cast<std::size_t>(n);                                                        \
    Call;                                                                                               \
  }

// Signed types reuse the unsigned fill of the same width, as the cast keeps the bit pattern: an
// Int8 of -1 is written as 0xFF.
PRIMITIVE_FILL_PAIR(Word8, std::uint8_t, lmprimitive_memset_Word8(p, o, c, x))
PRIMITIVE_FILL_PAIR(Int8, std::int8_t, lmprimitive_memset_Word8(p, o, c, static_cast<std::uint8_t>(x)))
PRIMITIVE_FILL_PAIR(Word16, std::uint16_t, lmprimitive_memset_Word16(p, o, c, x))
PRIMITIVE_FILL_PAIR(Int16, std::int16_t, lmprimitive_memset_Word16(p, o, c, static_cast<std::uint16_t>(x)))
PRIMITIVE_FILL_PAIR(Word32, std::uint32_t, lmprimitive_memset_Word32(p, o, c, x))
PRIMITIVE_FILL_PAIR(Int32, std::int32_t, lmprimitive_memset_Word32(p, o, c, static_cast<std::uint32_t>(x)))
PRIMITIVE_FILL_PAIR(Word64, std::uint64_t, lmprimitive_memset_Word64(p, o, c, x))
PRIMITIVE_FILL_PAIR(Int64, std::int64_t, lmprimitive_memset_Word64(p, o, c, static_cast<std::uint64_t>(x)))
PRIMITIVE_FILL_PAIR(Word, std::uint64_t, lmprimitive_memset_Word(p, o, c, x))
PRIMITIVE_FILL_PAIR(Int, std::int64_t, lmprimitive_memset_Word(p, o, c, static_cast<std::uint64_t>(x)))
PRIMITIVE_FILL_PAIR(Addr, void*, lmprimitive_memset_Ptr(p, o, c, x))
PRIMITIVE_FILL_PAIR(StablePtr, void*, lmprimitive_memset_Ptr(p, o, c, x))
PRIMITIVE_FILL_PAIR(Float, float, lmprimitive_memset_Float(p, o, c, x))
PRIMITIVE_FILL_PAIR(Double, double, lmprimitive_memset_Double(p, o, c, x))
PRIMITIVE_FILL_PAIR(WideChar, char32_t, lmprimitive_memset_Char(p, o, c, static_cast<std::uint64_t>(x)))

#undef PRIMITIVE_FILL_PAIR

// keepAliveLiftedLifted# / keepAliveUnliftedLifted#: runs step while holding a copy of the
// value (a shared handle keeps its storage alive until step returns).
template <class V, class F> decltype(auto) keepAliveLiftedLiftedU(const V& value, F&& step) {
  // The copy is a named local, so it is destroyed only after step has returned or thrown, even if
  // step drops the caller's own handle.
  const V held = value;
  (void)held;
  return std::forward<F>(step)();
}
template <class V, class F> decltype(auto) keepAliveUnliftedLiftedU(const V& object, F&& step) {
  return keepAliveLiftedLiftedU(object, std::forward<F>(step));
}

// The pointer owns nothing and is good only while some handle keeps the storage alive, for example
// inside keepAliveLiftedLiftedU.
inline unsigned char* mutableByteArrayContentsShim(const MutableByteArray& a) noexcept { return a.data(); }

}  // namespace data::primitive::internal::operations
