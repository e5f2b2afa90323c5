#pragma once
// Storable: the fixed-size memory image of a value (size, alignment, and reading and writing it
// at an address), the element class of storable vectors and of values kept in raw memory.
//
//   alignas(8) std::byte buf[16];
//   platform::pokeElemOff<std::uint64_t>(buf, 1, 42);
//   std::uint64_t x = platform::peekByteOff<std::uint64_t>(buf, 8);   // 42
//
// A one-field wrapper whose image is its field's takes its instance from StorableVia.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Storable: a fixed-size memory image of a value.
//
// An instance specialises StorableInstance<T> with
//   static constexpr std::size_t sizeOf, alignment;                (alignment a power of two, <= 64)
//   static T peekElemOff(const std::byte* base, std::size_t i);    (the value at byte offset i * sizeOf)
//   static void pokeElemOff(std::byte* base, std::size_t i, const T& x);
// and, where every byte pattern of sizeof(T) bytes is a valid T laid out as the image,
//   static constexpr bool rawImage = true;                          (enables data()/span())
// and optionally its own peekByteOff, pokeByteOff, peek and poke. The dispatching functions
// below give the defaults of the ones it leaves out: at a byte offset, the element at index 0
// of the address plus the offset; peek and poke, the element at index 0.
// Like the memory operations of the host, none of them checks the address.

template <class T>
struct StorableInstance : NoInstance {};

template <class T>
concept Storable = HasInstance<StorableInstance<T>> && requires(const std::byte* p, std::byte* q, const T& x) {
  { StorableInstance<T>::sizeOf } -> std::convertible_to<std::size_t>;
  { StorableInstance<T>::alignment } -> std::convertible_to<std::size_t>;
  { StorableInstance<T>::peekElemOff(p, std::size_t{0}) } -> std::same_as<T>;
  StorableInstance<T>::pokeElemOff(q, std::size_t{0}, x);
};

// The image of a trivially copyable type is its own bytes.
template <class T>
struct StorableByCopy {
  static_assert(std::is_trivially_copyable_v<T>, "StorableByCopy needs a trivially copyable type");
  static constexpr std::size_t sizeOf = sizeof(T);
  static constexpr std::size_t alignment = alignof(T);
  static constexpr bool rawImage = true;
  static T peekElemOff(const std::byte* base, std::size_t i) noexcept {
    T x;
    std::memcpy(static_cast<void*>(&x), base + i * sizeof(T), sizeof(T));
    return x;
  }
  static void pokeElemOff(std::byte* base, std::size_t i, const T& x) noexcept {
    std::memcpy(base + i * sizeof(T), static_cast<const void*>(&x), sizeof(T));
  }
};

template <> struct StorableInstance<std::int8_t> : StorableByCopy<std::int8_t> {};
template <> struct StorableInstance<std::int16_t> : StorableByCopy<std::int16_t> {};
template <> struct StorableInstance<std::int32_t> : StorableByCopy<std::int32_t> {};
template <> struct StorableInstance<std::int64_t> : StorableByCopy<std::int64_t> {};
template <> struct StorableInstance<std::uint8_t> : StorableByCopy<std::uint8_t> {};
template <> struct StorableInstance<std::uint16_t> : StorableByCopy<std::uint16_t> {};
template <> struct StorableInstance<std::uint32_t> : StorableByCopy<std::uint32_t> {};
template <> struct StorableInstance<std::uint64_t> : StorableByCopy<std::uint64_t> {};
template <> struct StorableInstance<float> : StorableByCopy<float> {};
template <> struct StorableInstance<double> : StorableByCopy<double> {};
template <> struct StorableInstance<char32_t> : StorableByCopy<char32_t> {};
// Bool is one byte; any non-zero byte reads as true (so outside bytes never make an invalid bool).
template <>
struct StorableInstance<bool> {
  static constexpr std::size_t sizeOf = 1;
  static constexpr std::size_t alignment = 1;
  static bool peekElemOff(const std::byte* base, std::size_t i) noexcept { return base[i] != std::byte{0}; }
  static void pokeElemOff(std::byte* base, std::size_t i, bool x) noexcept { base[i] = x ? std::byte{1} : std::byte{0}; }
};
// The unit value has an empty image.
template <>
struct StorableInstance<Unit> {
  static constexpr std::size_t sizeOf = 0;
  static constexpr std::size_t alignment = 1;
  static Unit peekElemOff(const std::byte*, std::size_t) noexcept { return unit; }
  static void pokeElemOff(std::byte*, std::size_t, const Unit&) noexcept {}
};

// ---- Dispatch ------------------------------------------------------------------------------------

template <Storable T>
constexpr std::size_t sizeOf() noexcept {
  return StorableInstance<T>::sizeOf;
}
template <Storable T>
constexpr std::size_t alignment() noexcept {
  return StorableInstance<T>::alignment;
}
template <Storable T>
T peekElemOff(const std::byte* base, std::size_t i) {
  return StorableInstance<T>::peekElemOff(base, i);
}
template <Storable T>
void pokeElemOff(std::byte* base, std::size_t i, const std::type_identity_t<T>& x) {
  StorableInstance<T>::pokeElemOff(base, i, x);
}
template <Storable T>
T peekByteOff(const std::byte* base, std::size_t off) {
  if constexpr (requires { StorableInstance<T>::peekByteOff(base, off); })
    return StorableInstance<T>::peekByteOff(base, off);
  else
    return StorableInstance<T>::peekElemOff(base + off, 0);
}
template <Storable T>
void pokeByteOff(std::byte* base, std::size_t off, const std::type_identity_t<T>& x) {
  if constexpr (requires { StorableInstance<T>::pokeByteOff(base, off, x); })
    StorableInstance<T>::pokeByteOff(base, off, x);
  else
    StorableInstance<T>::pokeElemOff(base + off, 0, x);
}
template <Storable T>
T peek(const std::byte* p) {
  if constexpr (requires { StorableInstance<T>::peek(p); })
    return StorableInstance<T>::peek(p);
  else
    return StorableInstance<T>::peekElemOff(p, 0);
}
template <Storable T>
void poke(std::byte* p, const std::type_identity_t<T>& x) {
  if constexpr (requires { StorableInstance<T>::poke(p, x); })
    StorableInstance<T>::poke(p, x);
  else
    StorableInstance<T>::pokeElemOff(p, 0, x);
}

// ---- Wrappers --------------------------------------------------------------------------------------

namespace detail {
template <bool Raw> struct StorableRawImage {};
template <> struct StorableRawImage<true> {
  static constexpr bool rawImage = true;
};
template <class W, class A>
inline constexpr bool wrapsRawImage = requires { requires StorableInstance<A>::rawImage; } && sizeof(W) == sizeof(A) &&
                                      std::is_trivially_copyable_v<W> && std::is_standard_layout_v<W>;
}  // namespace detail

// The instance of a one-field wrapper W (built as W{a}) whose memory image is that of its field
// `Field`, of type A: size, alignment, layout and every operation are A's.
//   template <class G> struct platform::StorableInstance<Frozen<G>>
//       : platform::StorableVia<Frozen<G>, G, &Frozen<G>::gen> {};
template <class W, Storable A, A W::*Field>
struct StorableVia : detail::StorableRawImage<detail::wrapsRawImage<W, A>> {
  static constexpr std::size_t sizeOf = StorableInstance<A>::sizeOf;
  static constexpr std::size_t alignment = StorableInstance<A>::alignment;
  static W peekElemOff(const std::byte* base, std::size_t i) { return W{platform::peekElemOff<A>(base, i)}; }
  static void pokeElemOff(std::byte* base, std::size_t i, const W& x) { platform::pokeElemOff<A>(base, i, x.*Field); }
  static W peekByteOff(const std::byte* base, std::size_t off) { return W{platform::peekByteOff<A>(base, off)}; }
  static void pokeByteOff(std::byte* base, std::size_t off, const W& x) {
    platform::pokeByteOff<A>(base, off, x.*Field);
  }
  static W peek(const std::byte* p) { return W{platform::peek<A>(p)}; }
  static void poke(std::byte* p, const W& x) { platform::poke<A>(p, x.*Field); }
};

}  // namespace platform
