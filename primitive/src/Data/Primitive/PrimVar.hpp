// Data.Primitive.PrimVar: one unboxed element in a one-element array. The Int operations are
// sequentially consistent atomics on the 8-byte-aligned word at the start of the contents.
#pragma once

#include <atomic>
#include <cstdint>

#include "Data/Primitive/PrimArray.hpp"

namespace data::primitive::primvar {

using primarray::MutablePrimArray;
using types::Prim;
using types::PrimInstance;

// Constness covers the handle and not the storage, so a const PrimVar still lets its element be
// written. The constructor does not check the array's size; the functions below address element 0,
// so the array must hold at least one.
template <Prim T> class PrimVar {
 public:
  explicit PrimVar(MutablePrimArray<T> a) : a_(std::move(a)) {}
  const MutablePrimArray<T>& array() const noexcept { return a_; }
  // Identity of the storage, not of the contents.
  friend bool operator==(const PrimVar& x, const PrimVar& y) noexcept { return x.a_ == y.a_; }

 private:
  MutablePrimArray<T> a_;
};

// Slot 0 is written before the handle is returned, so no caller sees the element without x in it.
template <Prim T> PrimVar<T> newPrimVar(T x) {
  PrimVar<T> v(primarray::newPrimArray<T>(1));
  PrimInstance<T>::write(v.array().byteArray().data(), 0, x);
  return v;
}
template <Prim T> PrimVar<T> newPinnedPrimVar(T x) {
  PrimVar<T> v(primarray::newPinnedPrimArray<T>(1));
  PrimInstance<T>::write(v.array().byteArray().data(), 0, x);
  return v;
}
template <Prim T> PrimVar<T> newAlignedPinnedPrimVar(T x) {
  PrimVar<T> v(primarray::newAlignedPinnedPrimArray<T>(1));
  PrimInstance<T>::write(v.array().byteArray().data(), 0, x);
  return v;
}
template <Prim T> T readPrimVar(const PrimVar<T>& v) { return PrimInstance<T>::index(v.array().byteArray().data(), 0); }
template <Prim T> void writePrimVar(const PrimVar<T>& v, T x) { PrimInstance<T>::write(v.array().byteArray().data(), 0, x); }
// Not atomic: a write by another thread between the read and the write is lost.
template <Prim T, class F> void modifyPrimVar(const PrimVar<T>& v, F f) { writePrimVar(v, static_cast<T>(f(readPrimVar(v)))); }
template <Prim T> T* primVarContents(const PrimVar<T>& v) noexcept { return primarray::mutablePrimArrayContents(v.array()); }
template <Prim T> const MutablePrimArray<T>& primVarToMutablePrimArray(const PrimVar<T>& v) noexcept { return v.array(); }

namespace detail {
// While an atomic_ref to the word is alive, other accesses must also go through atomic_ref, so
// threads sharing a variable should not mix these operations with readPrimVar or writePrimVar.
inline std::atomic_ref<std::int64_t> word(const PrimVar<std::int64_t>& v) noexcept {
  return std::atomic_ref<std::int64_t>(*primVarContents(v));
}
// Negates in unsigned arithmetic because negating the smallest int64 as a signed value overflows;
// here that value maps to itself, and 5 gives -5.
inline std::int64_t wrapNeg(std::int64_t n) noexcept {
  return static_cast<std::int64_t>(std::uint64_t(0) - static_cast<std::uint64_t>(n));
}
// op may run several times, once per attempt, so it must have no side effects; an exception from
// it would end the program.
template <class F> std::int64_t casLoop(const PrimVar<std::int64_t>& v, F op) noexcept {
  auto w = word(v);
  // A relaxed load is enough for a first guess, since the exchange verifies it.
  std::int64_t old = w.load(std::memory_order_relaxed);
  // A failed exchange, spurious or real, reloads old with the current value, so the next attempt
  // recomputes op from it and the body stays empty.
  while (!w.compare_exchange_weak(old, op(old), std::memory_order_seq_cst, std::memory_order_relaxed)) {
  }
  return old;
}
}  // namespace detail

// Each returns the value the word held just before the operation.
inline std::int64_t casInt(const PrimVar<std::int64_t>& v, std::int64_t expected, std::int64_t desired) noexcept {
  // Failure overwrites expected with the value found. With the word at 5, casInt(v, 5, 9) returns
  // 5 and stores 9; repeating it returns 9 and stores nothing. The strong form matters: a spurious
  // failure would return expected and look like success.
  detail::word(v).compare_exchange_strong(expected, desired, std::memory_order_seq_cst);
  return expected;
}
inline std::int64_t fetchAddInt(const PrimVar<std::int64_t>& v, std::int64_t n) noexcept {
  // fetch_add on atomic integers wraps (two's complement), unlike plain signed arithmetic.
  return detail::word(v).fetch_add(n, std::memory_order_seq_cst);
}
// Adding the wrapped negation equals subtracting modulo 2^64, even for the smallest n.
inline std::int64_t fetchSubInt(const PrimVar<std::int64_t>& v, std::int64_t n) noexcept {
  return detail::word(v).fetch_add(detail::wrapNeg(n), std::memory_order_seq_cst);
}
inline std::int64_t fetchAndInt(const PrimVar<std::int64_t>& v, std::int64_t n) noexcept {
  return detail::casLoop(v, [n](std::int64_t o) { return o & n; });
}
// With the word at 12 and n = 10, 12 & 10 is 8, so -9 is stored and 12 returned.
inline std::int64_t fetchNandInt(const PrimVar<std::int64_t>& v, std::int64_t n) noexcept {
  return detail::casLoop(v, [n](std::int64_t o) { return ~(o & n); });
}
inline std::int64_t fetchOrInt(const PrimVar<std::int64_t>& v, std::int64_t n) noexcept {
  return detail::casLoop(v, [n](std::int64_t o) { return o | n; });
}
inline std::int64_t fetchXorInt(const PrimVar<std::int64_t>& v, std::int64_t n) noexcept {
  return detail::casLoop(v, [n](std::int64_t o) { return o ^ n; });
}
inline std::int64_t atomicReadInt(const PrimVar<std::int64_t>& v) noexcept {
  return detail::word(v).load(std::memory_order_seq_cst);
}
inline void atomicWriteInt(const PrimVar<std::int64_t>& v, std::int64_t x) noexcept {
  detail::word(v).store(x, std::memory_order_seq_cst);
}

}  // namespace data::primitive::primvar
