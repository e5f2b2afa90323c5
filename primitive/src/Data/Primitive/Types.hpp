// Data.Primitive.Types: the element types stored unboxed in byte arrays and at raw addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "cbits/primitive_memops.h"

namespace data::primitive::types {

// Address of raw memory (the documented `Ptr` and `Addr` element).
template <class T> struct Ptr {
  T* ptr = nullptr;
  bool operator==(const Ptr&) const = default;
};

namespace detail {
template <class T> void fillWith(void* p, std::ptrdiff_t off, std::size_t n, T x) {
  if constexpr (std::is_same_v<T, float>) {
    lmprimitive_memset_Float(p, off, n, x);
  } else if constexpr (std::is_same_v<T, double>) {
    lmprimitive_memset_Double(p, off, n, x);
  } else if constexpr (std::is_same_v<T, char32_t>) {
    lmprimitive_memset_Char(p, off, n, static_cast<std::uint64_t>(x));
  } else if constexpr (std::is_pointer_v<T>) {
    lmprimitive_memset_Ptr(p, off, n, const_cast<void*>(static_cast<const void*>(x)));
  } else {
    using U = std::make_unsigned_t<T>;
    auto bits = static_cast<std::uint64_t>(static_cast<U>(x));
    if constexpr (sizeof(T) == 1) lmprimitive_memset_Word8(p, off, n, bits);
    else if constexpr (sizeof(T) == 2) lmprimitive_memset_Word16(p, off, n, bits);
    else if constexpr (sizeof(T) == 4) lmprimitive_memset_Word32(p, off, n, bits);
    else lmprimitive_memset_Word64(p, off, n, bits);
  }
}

// Fixed-width machine element: read and written by memcpy, filled by the C routines.
template <class T> struct MachinePrim {
  static constexpr std::int64_t sizeOfType = static_cast<std::int64_t>(sizeof(T));
  static constexpr std::int64_t alignmentOfType = static_cast<std::int64_t>(alignof(T));
  static T index(const void* base, std::int64_t i) {
    T x;
    std::memcpy(&x, static_cast<const unsigned char*>(base) + i * sizeOfType, sizeof(T));
    return x;
  }
  static void write(void* base, std::int64_t i, T x) {
    std::memcpy(static_cast<unsigned char*>(base) + i * sizeOfType, &x, sizeof(T));
  }
  static void set(void* base, std::int64_t off, std::size_t n, T x) { fillWith<T>(base, off, n, x); }
};
}  // namespace detail

// Instance trait: sizeOfType, alignmentOfType, index (read), write, set (fill), all in elements.
template <class T> struct PrimInstance;

template <> struct PrimInstance<std::int8_t> : detail::MachinePrim<std::int8_t> {};
template <> struct PrimInstance<std::int16_t> : detail::MachinePrim<std::int16_t> {};
template <> struct PrimInstance<std::int32_t> : detail::MachinePrim<std::int32_t> {};
template <> struct PrimInstance<std::int64_t> : detail::MachinePrim<std::int64_t> {};
template <> struct PrimInstance<std::uint8_t> : detail::MachinePrim<std::uint8_t> {};
template <> struct PrimInstance<std::uint16_t> : detail::MachinePrim<std::uint16_t> {};
template <> struct PrimInstance<std::uint32_t> : detail::MachinePrim<std::uint32_t> {};
template <> struct PrimInstance<std::uint64_t> : detail::MachinePrim<std::uint64_t> {};
template <> struct PrimInstance<float> : detail::MachinePrim<float> {};
template <> struct PrimInstance<double> : detail::MachinePrim<double> {};
template <> struct PrimInstance<char32_t> : detail::MachinePrim<char32_t> {};

// Raw addresses are stored as their machine word.
template <class T> struct PrimInstance<Ptr<T>> {
  static constexpr std::int64_t sizeOfType = 8;
  static constexpr std::int64_t alignmentOfType = 8;
  static Ptr<T> index(const void* base, std::int64_t i) {
    return Ptr<T>{detail::MachinePrim<T*>::index(base, i)};
  }
  static void write(void* base, std::int64_t i, Ptr<T> x) { detail::MachinePrim<T*>::write(base, i, x.ptr); }
  static void set(void* base, std::int64_t off, std::size_t n, Ptr<T> x) {
    lmprimitive_memset_Ptr(base, off, n, const_cast<void*>(static_cast<const void*>(x.ptr)));
  }
};

template <class T>
concept Prim = requires { PrimInstance<T>::sizeOfType; };

// sizeOfType# / alignmentOfType# (documented names with a trailing #).
template <Prim T> constexpr std::int64_t sizeOfType() { return PrimInstance<T>::sizeOfType; }
template <Prim T> constexpr std::int64_t alignmentOfType() { return PrimInstance<T>::alignmentOfType; }
// sizeOf / alignment of a value (the value is never inspected).
template <Prim T> constexpr std::int64_t sizeOf(const T&) { return PrimInstance<T>::sizeOfType; }
template <Prim T> constexpr std::int64_t alignment(const T&) { return PrimInstance<T>::alignmentOfType; }

// Raw address forms: no check; the caller owns every byte of the range addressed.
template <Prim T> T indexOffAddr(const void* addr, std::int64_t i) { return PrimInstance<T>::index(addr, i); }
template <Prim T> T readOffAddr(const void* addr, std::int64_t i) { return PrimInstance<T>::index(addr, i); }
template <Prim T> void writeOffAddr(void* addr, std::int64_t i, T x) { PrimInstance<T>::write(addr, i, x); }
template <Prim T> void setOffAddr(void* addr, std::int64_t off, std::int64_t n, T x) {
  if (n > 0) PrimInstance<T>::set(addr, off, static_cast<std::size_t>(n), x);
}

}  // namespace data::primitive::types
