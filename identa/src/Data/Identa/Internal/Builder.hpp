#pragma once
// Feeding the bytes of machine words, most significant first, to a function that takes bytes
// one at a time. `feed(f, x)` (the documented operator `/-/`) calls f with each byte of the
// source x and returns f, so a chain `feed(feed(f, a), b)` feeds a's bytes before b's.
//
// Sources (trait ByteSourceInstance<T>): the unsigned words of 8 to 64 bits (all their
// bytes), `Int` (std::int64_t: its low four bytes) and `ThreeByte` (the low three bytes of the
// integer it wraps).
#include <cstdint>
#include <utility>

#include "Platform/Brand.hpp"

namespace data::identa::internal {

// The low three bytes of a machine integer, as a byte source.
struct ThreeByte {
  std::int64_t value;
};

}  // namespace data::identa::internal

namespace data::identa::internal::builder {

template <class T> struct ByteSourceInstance : platform::NoInstance {};

namespace detail {
// Bytes of v shifted right (arithmetically for signed v) by 8 * (n - 1) down to 0.
template <class T, class F>
void feedBytes(F& f, T v, int n) {
  for (int i = n - 1; i >= 0; --i) f(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace detail

template <> struct ByteSourceInstance<std::uint8_t> {
  template <class F> static void feed(F& f, std::uint8_t v) { f(v); }
};
template <> struct ByteSourceInstance<std::uint16_t> {
  template <class F> static void feed(F& f, std::uint16_t v) { detail::feedBytes(f, v, 2); }
};
template <> struct ByteSourceInstance<std::uint32_t> {
  template <class F> static void feed(F& f, std::uint32_t v) { detail::feedBytes(f, v, 4); }
};
template <> struct ByteSourceInstance<std::uint64_t> {
  template <class F> static void feed(F& f, std::uint64_t v) { detail::feedBytes(f, v, 8); }
};
template <> struct ByteSourceInstance<std::int64_t> {
  template <class F> static void feed(F& f, std::int64_t v) { detail::feedBytes(f, v, 4); }
};
template <> struct ByteSourceInstance<ThreeByte> {
  template <class F> static void feed(F& f, ThreeByte v) { detail::feedBytes(f, v.value, 3); }
};

template <class T> concept ByteSource = platform::HasInstance<ByteSourceInstance<T>>;

template <class F, ByteSource T>
F feed(F f, const T& x) {
  ByteSourceInstance<T>::feed(f, x);
  return f;
}

}  // namespace data::identa::internal::builder
