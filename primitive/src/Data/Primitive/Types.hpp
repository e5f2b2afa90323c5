// Data.Primitive.Types: the element types stored unboxed, as their raw bits, in byte arrays and
// at raw addresses.
//
// The class `Prim` is the trait PrimInstance<T> with
//   static constexpr std::int64_t sizeOfType, alignmentOfType;      // bytes per element, alignment
//   static T index(const void* base, std::int64_t i);                // element i at base + i * size
//   static void write(void* base, std::int64_t i, T x);
//   static void set(void* base, std::int64_t off, std::size_t n, T x);   // elements off .. off+n-1
// and the concept Prim<T>. Elements are stored at byte offset i * size with no alignment
// requirement, in the processor's byte order. `set` is optional: without it the dispatching
// fills use the element loop (defaultSetOffAddrU, defaultSetByteArrayU).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Data/Primitive/Internal/Storage.hpp"
#include "Platform/Complex.hpp"
#include "Platform/ForeignTypes.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/TypeName.hpp"
#include "cbits/primitive_memops.h"

namespace data::primitive::types {

// Address of raw memory (the documented `Ptr` and `Addr` element).
template <class T> struct Ptr {
  T* ptr = nullptr;
  bool operator==(const Ptr&) const = default;
};
// Address of a function (the documented `FunPtr`); F is a function type.
template <class F> struct FunPtr {
  static_assert(std::is_function_v<F>, "FunPtr holds the address of a function");
  F* ptr = nullptr;
  bool operator==(const FunPtr&) const = default;
};
// A stable reference to a value, stored as its machine word (the documented `StablePtr`). The
// referenced value's lifetime is the caller's.
template <class T> struct StablePtr {
  T* ptr = nullptr;
  bool operator==(const StablePtr&) const = default;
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
    lmprimitive_memset_Ptr(p, off, n, const_cast<void*>(reinterpret_cast<const void*>(x)));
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

// The C++ types behind the standard element types (the fixed-width integers, the C types of
// Platform/ForeignTypes.hpp, which are aliases of these, Float, Double and Char).
template <class T>
concept MachineScalar =
    std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> || std::is_same_v<T, char> ||
    std::is_same_v<T, short> || std::is_same_v<T, unsigned short> || std::is_same_v<T, int> ||
    std::is_same_v<T, unsigned int> || std::is_same_v<T, long> || std::is_same_v<T, unsigned long> ||
    std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long> || std::is_same_v<T, wchar_t> ||
    std::is_same_v<T, char32_t> || std::is_same_v<T, float> || std::is_same_v<T, double>;

// An element stored as one 8-byte machine address.
template <class W, class P> struct AddressPrim {
  static constexpr std::int64_t sizeOfType = 8;
  static constexpr std::int64_t alignmentOfType = 8;
  static W index(const void* base, std::int64_t i) { return W{MachinePrim<P>::index(base, i)}; }
  static void write(void* base, std::int64_t i, W x) { MachinePrim<P>::write(base, i, x.ptr); }
  static void set(void* base, std::int64_t off, std::size_t n, W x) {
    void* v;
    static_assert(sizeof v == sizeof x.ptr);
    std::memcpy(&v, &x.ptr, sizeof v);
    lmprimitive_memset_Ptr(base, off, n, v);
  }
};
}  // namespace detail

template <class T> struct PrimInstance;

template <class T>
concept Prim = requires { PrimInstance<T>::sizeOfType; };

template <detail::MachineScalar T> struct PrimInstance<T> : detail::MachinePrim<T> {};
template <class T> struct PrimInstance<Ptr<T>> : detail::AddressPrim<Ptr<T>, T*> {};
template <class F> struct PrimInstance<FunPtr<F>> : detail::AddressPrim<FunPtr<F>, F*> {};
template <class T> struct PrimInstance<StablePtr<T>> : detail::AddressPrim<StablePtr<T>, T*> {};

// sizeOfType# / alignmentOfType# (documented names with a trailing #), and the boxed
// sizeOfType / alignmentOfType: the same constants.
template <Prim T> constexpr std::int64_t sizeOfType() { return PrimInstance<T>::sizeOfType; }
template <Prim T> constexpr std::int64_t alignmentOfType() { return PrimInstance<T>::alignmentOfType; }
// sizeOf / sizeOf# and alignment / alignment# of a value: the value is never inspected.
template <Prim T> constexpr std::int64_t sizeOf(const T&) { return PrimInstance<T>::sizeOfType; }
template <Prim T> constexpr std::int64_t alignment(const T&) { return PrimInstance<T>::alignmentOfType; }

// dummy: the placeholder element; asking for its value is a fault of the instance that does.
[[noreturn]] void dummyFailure();
template <class T> [[noreturn]] T dummy() { dummyFailure(); }

// defaultSetOffAddr#: writes x into elements off .. off + n - 1 one at a time, ascending; a
// count of zero or less writes nothing.
template <Prim T> void defaultSetOffAddrU(void* addr, std::int64_t off, std::int64_t n, const T& x) {
  for (std::int64_t i = 0; i < n; ++i) PrimInstance<T>::write(addr, off + i, x);
}

// Raw address forms (indexOffAddr#, readOffAddr#, writeOffAddr#, setOffAddr#): no check; the
// caller owns every byte of the range addressed.
template <Prim T> T indexOffAddr(const void* addr, std::int64_t i) { return PrimInstance<T>::index(addr, i); }
template <Prim T> T readOffAddr(const void* addr, std::int64_t i) { return PrimInstance<T>::index(addr, i); }
template <Prim T> void writeOffAddr(void* addr, std::int64_t i, T x) { PrimInstance<T>::write(addr, i, x); }
template <Prim T> void setOffAddr(void* addr, std::int64_t off, std::int64_t n, T x) {
  if (n <= 0) return;
  if constexpr (requires(std::size_t c) { PrimInstance<T>::set(addr, off, c, x); })
    PrimInstance<T>::set(addr, off, static_cast<std::size_t>(n), x);
  else
    defaultSetOffAddrU<T>(addr, off, n, x);
}

// The same under their documented spellings (indexOffAddr# and so on).
template <Prim T> T indexOffAddrU(const void* addr, std::int64_t i) { return indexOffAddr<T>(addr, i); }
template <Prim T> T readOffAddrU(const void* addr, std::int64_t i) { return readOffAddr<T>(addr, i); }
template <Prim T> void writeOffAddrU(void* addr, std::int64_t i, T x) { writeOffAddr<T>(addr, i, x); }
template <Prim T> void setOffAddrU(void* addr, std::int64_t off, std::int64_t n, T x) { setOffAddr<T>(addr, off, n, x); }

// The byte-array forms of the class (indexByteArray#, readByteArray#, writeByteArray#,
// setByteArray#, defaultSetByteArray#). Unlike the address forms they check the element range
// against the array: "Data.Primitive.ByteArray.<op>#: index out of bounds".
template <Prim T> T indexByteArrayU(const bytearray::ByteArray& a, std::int64_t i) {
  bytearray::detail::checkRange("indexByteArray#", a.size(), i, 1, PrimInstance<T>::sizeOfType);
  return PrimInstance<T>::index(a.data(), i);
}
template <Prim T> T readByteArrayU(const bytearray::MutableByteArray& a, std::int64_t i) {
  bytearray::detail::checkRange("readByteArray#", a.size(), i, 1, PrimInstance<T>::sizeOfType);
  return PrimInstance<T>::index(a.data(), i);
}
template <Prim T> void writeByteArrayU(const bytearray::MutableByteArray& a, std::int64_t i, T x) {
  bytearray::detail::checkRange("writeByteArray#", a.size(), i, 1, PrimInstance<T>::sizeOfType);
  PrimInstance<T>::write(a.data(), i, x);
}
template <Prim T>
void defaultSetByteArrayU(const bytearray::MutableByteArray& a, std::int64_t off, std::int64_t n, const T& x) {
  if (n <= 0) return;
  bytearray::detail::checkRange("defaultSetByteArray#", a.size(), off, n, PrimInstance<T>::sizeOfType);
  defaultSetOffAddrU<T>(a.data(), off, n, x);
}
template <Prim T> void setByteArrayU(const bytearray::MutableByteArray& a, std::int64_t off, std::int64_t n, T x) {
  bytearray::detail::checkRange("setByteArray#", a.size(), off, n, PrimInstance<T>::sizeOfType);
  setOffAddr<T>(a.data(), off, n, x);
}

// Complex numbers: the real part then the imaginary part, each in the component's form;
// element i is component 2i followed by component 2i + 1. Fills write element by element.
template <Prim A> struct PrimInstance<platform::Complex<A>> {
  using C = platform::Complex<A>;
  static constexpr std::int64_t sizeOfType = 2 * PrimInstance<A>::sizeOfType;
  static constexpr std::int64_t alignmentOfType = PrimInstance<A>::alignmentOfType;
  static C index(const void* base, std::int64_t i) {
    A re = PrimInstance<A>::index(base, 2 * i);
    A im = PrimInstance<A>::index(base, 2 * i + 1);
    return C{re, im};
  }
  static void write(void* base, std::int64_t i, const C& x) {
    PrimInstance<A>::write(base, 2 * i, x.realPart);
    PrimInstance<A>::write(base, 2 * i + 1, x.imagPart);
  }
  static void set(void* base, std::int64_t off, std::size_t n, const C& x) {
    for (std::size_t j = 0; j < n; ++j) write(base, off + static_cast<std::int64_t>(j), x);
  }
};

namespace detail {
// A single-field wrapper stores exactly its field: the same size, alignment, bytes and fills.
template <class W, class A, A W::*Field> struct WrapperPrim {
  static constexpr std::int64_t sizeOfType = PrimInstance<A>::sizeOfType;
  static constexpr std::int64_t alignmentOfType = PrimInstance<A>::alignmentOfType;
  static W index(const void* base, std::int64_t i) { return W{PrimInstance<A>::index(base, i)}; }
  static void write(void* base, std::int64_t i, const W& x) { PrimInstance<A>::write(base, i, x.*Field); }
  static void set(void* base, std::int64_t off, std::size_t n, const W& x) {
    setOffAddr<A>(base, off, static_cast<std::int64_t>(n), x.*Field);
  }
};
}  // namespace detail

template <Prim A> struct PrimInstance<platform::Down<A>> : detail::WrapperPrim<platform::Down<A>, A, &platform::Down<A>::getDown> {};
template <Prim A> struct PrimInstance<platform::Identity<A>>
    : detail::WrapperPrim<platform::Identity<A>, A, &platform::Identity<A>::runIdentity> {};
template <Prim A, class B> struct PrimInstance<platform::Const<A, B>>
    : detail::WrapperPrim<platform::Const<A, B>, A, &platform::Const<A, B>::getConst> {};
template <Prim A> struct PrimInstance<platform::Dual<A>> : detail::WrapperPrim<platform::Dual<A>, A, &platform::Dual<A>::getDual> {};
template <Prim A> struct PrimInstance<platform::Sum<A>> : detail::WrapperPrim<platform::Sum<A>, A, &platform::Sum<A>::getSum> {};
template <Prim A> struct PrimInstance<platform::Product<A>>
    : detail::WrapperPrim<platform::Product<A>, A, &platform::Product<A>::getProduct> {};
template <Prim A> struct PrimInstance<platform::Min<A>> : detail::WrapperPrim<platform::Min<A>, A, &platform::Min<A>::getMin> {};
template <Prim A> struct PrimInstance<platform::Max<A>> : detail::WrapperPrim<platform::Max<A>, A, &platform::Max<A>::getMax> {};
template <Prim A> struct PrimInstance<platform::First<A>>
    : detail::WrapperPrim<platform::First<A>, A, &platform::First<A>::getFirst> {};
template <Prim A> struct PrimInstance<platform::Last<A>> : detail::WrapperPrim<platform::Last<A>, A, &platform::Last<A>::getLast> {};

// PrimStorable: any Prim type seen as a Storable one. The Storable operations are the free
// functions below (sizeOf, alignment, peekElemOff, pokeElemOff, peekByteOff, pokeByteOff,
// peek, poke); like the address forms they check nothing.
template <Prim T> struct PrimStorable {
  T getPrimStorable;
  bool operator==(const PrimStorable&) const = default;
};
template <Prim T> constexpr std::int64_t sizeOf(const PrimStorable<T>&) { return PrimInstance<T>::sizeOfType; }
template <Prim T> constexpr std::int64_t alignment(const PrimStorable<T>&) { return PrimInstance<T>::alignmentOfType; }
template <Prim T> PrimStorable<T> peekElemOff(Ptr<PrimStorable<T>> p, std::int64_t i) {
  return {PrimInstance<T>::index(p.ptr, i)};
}
template <Prim T> void pokeElemOff(Ptr<PrimStorable<T>> p, std::int64_t i, const PrimStorable<T>& x) {
  PrimInstance<T>::write(p.ptr, i, x.getPrimStorable);
}
template <Prim T, class B> PrimStorable<T> peekByteOff(Ptr<B> p, std::int64_t b) {
  return {PrimInstance<T>::index(reinterpret_cast<const unsigned char*>(p.ptr) + b, 0)};
}
template <Prim T, class B> void pokeByteOff(Ptr<B> p, std::int64_t b, const PrimStorable<T>& x) {
  PrimInstance<T>::write(reinterpret_cast<unsigned char*>(p.ptr) + b, 0, x.getPrimStorable);
}
template <Prim T> PrimStorable<T> peek(Ptr<PrimStorable<T>> p) { return {PrimInstance<T>::index(p.ptr, 0)}; }
template <Prim T> void poke(Ptr<PrimStorable<T>> p, const PrimStorable<T>& x) {
  PrimInstance<T>::write(p.ptr, 0, x.getPrimStorable);
}

}  // namespace data::primitive::types

namespace platform {
template <class T> struct TypeName<data::primitive::types::PrimStorable<T>> {
  static constexpr std::string_view package = "primitive";
  static constexpr std::string_view module = "Data.Primitive.Types";
  static constexpr std::string_view name = "PrimStorable";
  using arguments = TypeList<T>;
};
}  // namespace platform
