// Data.Primitive.PrimArray: typed unboxed arrays over byte arrays. Indices and counts are in
// elements and checked; failures throw platform::FatalError with
// "Data.Primitive.PrimArray.<operation>: <problem>".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Types.hpp"

namespace data::primitive::primarray {

using bytearray::ByteArray;
using bytearray::MutableByteArray;
using types::Prim;
using types::PrimInstance;

namespace detail {
[[noreturn]] void die(const char* op, const char* problem);
std::int64_t byteSize(const char* op, std::int64_t n, std::int64_t w);
inline void checkIndex(const char* op, std::int64_t n, std::int64_t i) {
  if (i < 0 || i >= n) die(op, "index out of bounds");
}
inline void checkRange(const char* op, std::int64_t n, std::int64_t off, std::int64_t len) {
  if (off < 0 || len < 0 || off > n || len > n - off) die(op, "index out of bounds");
}
}  // namespace detail

template <Prim T> class MutablePrimArray {
 public:
  explicit MutablePrimArray(MutableByteArray a) : a_(std::move(a)) {}
  const MutableByteArray& byteArray() const noexcept { return a_; }
  std::int64_t size() const noexcept { return a_.size() / PrimInstance<T>::sizeOfType; }
  friend bool operator==(const MutablePrimArray& x, const MutablePrimArray& y) noexcept { return x.a_ == y.a_; }

 private:
  MutableByteArray a_;
};

template <Prim T> class PrimArray {
 public:
  PrimArray() = default;
  explicit PrimArray(ByteArray a) : a_(std::move(a)) {}
  const ByteArray& byteArray() const noexcept { return a_; }
  std::int64_t size() const noexcept { return a_.size() / PrimInstance<T>::sizeOfType; }
  friend bool operator==(const PrimArray& x, const PrimArray& y) noexcept {
    if (x.size() != y.size()) return false;
    for (std::int64_t i = 0; i < x.size(); ++i)
      if (!(PrimInstance<T>::index(x.a_.data(), i) == PrimInstance<T>::index(y.a_.data(), i))) return false;
    return true;
  }

 private:
  ByteArray a_;
};

template <Prim T> MutablePrimArray<T> newPrimArray(std::int64_t n) {
  return MutablePrimArray<T>(bytearray::newByteArray(detail::byteSize("newPrimArray", n, PrimInstance<T>::sizeOfType)));
}
template <Prim T> MutablePrimArray<T> newPinnedPrimArray(std::int64_t n) {
  return MutablePrimArray<T>(
      bytearray::newPinnedByteArray(detail::byteSize("newPinnedPrimArray", n, PrimInstance<T>::sizeOfType)));
}
template <Prim T> MutablePrimArray<T> newAlignedPinnedPrimArray(std::int64_t n) {
  return MutablePrimArray<T>(bytearray::newAlignedPinnedByteArray(
      detail::byteSize("newAlignedPinnedPrimArray", n, PrimInstance<T>::sizeOfType), PrimInstance<T>::alignmentOfType));
}

template <Prim T> std::int64_t sizeofPrimArray(const PrimArray<T>& a) noexcept { return a.size(); }
template <Prim T> std::int64_t sizeofMutablePrimArray(const MutablePrimArray<T>& a) noexcept { return a.size(); }
template <Prim T> std::int64_t getSizeofMutablePrimArray(const MutablePrimArray<T>& a) noexcept { return a.size(); }
template <Prim T> bool sameMutablePrimArray(const MutablePrimArray<T>& a, const MutablePrimArray<T>& b) noexcept {
  return a == b;
}
template <Prim T> T* mutablePrimArrayContents(const MutablePrimArray<T>& a) noexcept {
  return reinterpret_cast<T*>(a.byteArray().data());
}

template <Prim T> T indexPrimArray(const PrimArray<T>& a, std::int64_t i) {
  detail::checkIndex("indexPrimArray", a.size(), i);
  return PrimInstance<T>::index(a.byteArray().data(), i);
}
template <Prim T> T readPrimArray(const MutablePrimArray<T>& a, std::int64_t i) {
  detail::checkIndex("readPrimArray", a.size(), i);
  return PrimInstance<T>::index(a.byteArray().data(), i);
}
template <Prim T> void writePrimArray(const MutablePrimArray<T>& a, std::int64_t i, T x) {
  detail::checkIndex("writePrimArray", a.size(), i);
  PrimInstance<T>::write(a.byteArray().data(), i, x);
}
template <Prim T> void setPrimArray(const MutablePrimArray<T>& a, std::int64_t off, std::int64_t n, T x) {
  detail::checkRange("setPrimArray", a.size(), off, n);
  if (n > 0) PrimInstance<T>::set(a.byteArray().data(), off, static_cast<std::size_t>(n), x);
}
template <Prim T> PrimArray<T> unsafeFreezePrimArray(const MutablePrimArray<T>& a) {
  return PrimArray<T>(bytearray::unsafeFreezeByteArray(a.byteArray()));
}
template <Prim T> PrimArray<T> primArrayFromList(std::initializer_list<T> xs) {
  auto m = newPrimArray<T>(static_cast<std::int64_t>(xs.size()));
  std::int64_t i = 0;
  for (const T& x : xs) PrimInstance<T>::write(m.byteArray().data(), i++, x);
  return unsafeFreezePrimArray(m);
}
template <Prim T> std::vector<T> primArrayToList(const PrimArray<T>& a) {
  std::vector<T> out;
  out.reserve(static_cast<std::size_t>(a.size()));
  for (std::int64_t i = 0; i < a.size(); ++i) out.push_back(PrimInstance<T>::index(a.byteArray().data(), i));
  return out;
}

}  // namespace data::primitive::primarray
