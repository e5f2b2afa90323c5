// Data.Primitive.ByteArray: byte arrays and their mutable twin. Every index, offset and size
// is checked; a failure throws platform::FatalError with
// "Data.Primitive.ByteArray.<operation>: <problem>".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Data/Primitive/Types.hpp"
#include "Platform/Error.hpp"

namespace data::primitive::bytearray {

using types::Prim;
using types::PrimInstance;

namespace detail {
// The storage of a byte array: never moves, so every array is pinned in effect.
struct Storage {
  std::int64_t size = 0;
  std::int64_t alignment = 16;
  bool pinned = false;
  unsigned char* bytes = nullptr;
  Storage(std::int64_t n, std::int64_t align, bool pin);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
};
[[noreturn]] void die(const char* op, const char* problem);
std::shared_ptr<Storage> allocate(const char* op, std::int64_t n, std::int64_t align, bool pinned);
// Checks that [off, off + n) of elements of width w lies in an array of size bytes; returns the
// byte offset.
std::int64_t checkRange(const char* op, std::int64_t size, std::int64_t off, std::int64_t n, std::int64_t w);
}  // namespace detail

class ByteArray;

class MutableByteArray {
 public:
  explicit MutableByteArray(std::shared_ptr<detail::Storage> s) : s_(std::move(s)) {}
  std::int64_t size() const noexcept { return s_->size; }
  unsigned char* data() const noexcept { return s_->bytes; }
  bool pinned() const noexcept { return s_->pinned; }
  const std::shared_ptr<detail::Storage>& storage() const noexcept { return s_; }
  friend bool operator==(const MutableByteArray& a, const MutableByteArray& b) noexcept { return a.s_ == b.s_; }

 private:
  std::shared_ptr<detail::Storage> s_;
};

class ByteArray {
 public:
  ByteArray();  // the empty array
  explicit ByteArray(std::shared_ptr<detail::Storage> s) : s_(std::move(s)) {}
  std::int64_t size() const noexcept { return s_->size; }
  const unsigned char* data() const noexcept { return s_->bytes; }
  bool pinned() const noexcept { return s_->pinned; }
  const std::shared_ptr<detail::Storage>& storage() const noexcept { return s_; }
  // Contents are compared byte for byte.
  friend bool operator==(const ByteArray& a, const ByteArray& b) noexcept;

 private:
  std::shared_ptr<detail::Storage> s_;
};

// Allocation: sizes in bytes, contents start on a 16-byte boundary (at least the alignment asked).
MutableByteArray newByteArray(std::int64_t n);
MutableByteArray newPinnedByteArray(std::int64_t n);
MutableByteArray newAlignedPinnedByteArray(std::int64_t n, std::int64_t align);

inline std::int64_t sizeofByteArray(const ByteArray& a) noexcept { return a.size(); }
inline std::int64_t sizeofMutableByteArray(const MutableByteArray& a) noexcept { return a.size(); }
inline std::int64_t getSizeofMutableByteArray(const MutableByteArray& a) noexcept { return a.size(); }
inline bool sameMutableByteArray(const MutableByteArray& a, const MutableByteArray& b) noexcept { return a == b; }
inline bool isByteArrayPinned(const ByteArray& a) noexcept { return a.pinned(); }
inline bool isMutableByteArrayPinned(const MutableByteArray& a) noexcept { return a.pinned(); }
inline unsigned char* mutableByteArrayContents(const MutableByteArray& a) noexcept { return a.data(); }
inline const unsigned char* byteArrayContents(const ByteArray& a) noexcept { return a.data(); }

// Freezing in place shares the storage (later writes to the mutable array show through);
// the copying forms copy a checked range.
inline ByteArray unsafeFreezeByteArray(const MutableByteArray& a) { return ByteArray(a.storage()); }
inline MutableByteArray unsafeThawByteArray(const ByteArray& a) { return MutableByteArray(a.storage()); }
ByteArray freezeByteArray(const MutableByteArray& a, std::int64_t off, std::int64_t n);
MutableByteArray thawByteArray(const ByteArray& a, std::int64_t off, std::int64_t n);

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
// Fills n elements from element offset off.
template <Prim T> void setByteArray(const MutableByteArray& a, std::int64_t off, std::int64_t n, T x) {
  detail::checkRange("setByteArray", a.size(), off, n, PrimInstance<T>::sizeOfType);
  if (n > 0) PrimInstance<T>::set(a.data(), off, static_cast<std::size_t>(n), x);
}
inline void fillByteArray(const MutableByteArray& a, std::int64_t off, std::int64_t n, std::uint8_t x) {
  setByteArray<std::uint8_t>(a, off, n, x);
}

// Byte offsets and lengths. copy requires distinct arrays or disjoint ranges; move allows overlap.
void copyByteArray(const MutableByteArray& dst, std::int64_t dstOff, const ByteArray& src, std::int64_t srcOff,
                   std::int64_t n);
void copyMutableByteArray(const MutableByteArray& dst, std::int64_t dstOff, const MutableByteArray& src,
                          std::int64_t srcOff, std::int64_t n);
void moveByteArray(const MutableByteArray& dst, std::int64_t dstOff, const MutableByteArray& src, std::int64_t srcOff,
                   std::int64_t n);
// Sign of the byte comparison of two ranges (-1, 0, 1).
int compareByteArrays(const ByteArray& a, std::int64_t aOff, const ByteArray& b, std::int64_t bOff, std::int64_t n);

}  // namespace data::primitive::bytearray
