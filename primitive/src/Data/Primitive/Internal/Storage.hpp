// Data.Primitive.Internal.Storage: the storage object under byte arrays and typed arrays, and
// the checks every array operation shares. ByteArray and MutableByteArray are declared here
// (in namespace data::primitive::bytearray) so that the element class of Data.Primitive.Types
// can read and write them; users include Data/Primitive/ByteArray.hpp.
#pragma once

#include "Platform/Cxx20.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace data::primitive::bytearray {

namespace detail {
// The storage of a byte array. It never moves, so every array is pinned in effect; `pinned`
// records how it was asked for. `size` only shrinks in place.
struct Storage {
  std::int64_t size = 0;
  std::int64_t alignment = 16;
  bool pinned = false;
  unsigned char* bytes = nullptr;
  Storage(std::int64_t n, std::int64_t align, bool pin, bool zero);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
};
[[noreturn]] void die(const char* op, const char* problem);
// A new storage of n bytes (n >= 0, at most 2^48), zero-filled when `zero` is set.
std::shared_ptr<Storage> allocate(const char* op, std::int64_t n, std::int64_t align, bool pinned, bool zero = true);
// Checks that [off, off + n) of elements of width w lies in an array of size bytes and returns
// the byte offset; fails with "Data.Primitive.ByteArray.<op>: index out of bounds". Inline, so
// that a checked loop compiles to a compare and a branch per access.
inline std::int64_t checkRange(const char* op, std::int64_t size, std::int64_t off, std::int64_t n, std::int64_t w) {
  std::int64_t bytes = 0, start = 0, end = 0;
  if (off < 0 || n < 0 || __builtin_mul_overflow(n, w, &bytes) || __builtin_mul_overflow(off, w, &start) ||
      __builtin_add_overflow(start, bytes, &end) || end > size) [[unlikely]]
    die(op, "index out of bounds");
  return start;
}
// Byte i of an array of size bytes, checked as checkRange does.
inline std::size_t checkByte(const char* op, std::int64_t size, std::int64_t i) {
  if (i < 0 || i >= size) [[unlikely]]
    die(op, "index out of bounds");
  return static_cast<std::size_t>(i);
}
}  // namespace detail

class ByteArray;

class MutableByteArray {
 public:
  explicit MutableByteArray(std::shared_ptr<detail::Storage> s) : s_(std::move(s)) {}
  std::int64_t size() const noexcept { return s_->size; }
  unsigned char* data() const noexcept { return s_->bytes; }
  bool pinned() const noexcept { return s_->pinned; }
  const std::shared_ptr<detail::Storage>& storage() const noexcept { return s_; }
  // Identity of the storage.
  friend bool operator==(const MutableByteArray& a, const MutableByteArray& b) noexcept { return a.s_ == b.s_; }

  // The bytes as a contiguous range, valid while the storage lives and does not shrink. A
  // handle is a reference: writes through any of these are seen by every copy and frozen view.
  std::span<std::uint8_t> span() const noexcept { return {data(), static_cast<std::size_t>(size())}; }
  std::uint8_t* begin() const noexcept { return data(); }
  std::uint8_t* end() const noexcept { return data() + size(); }
  // Byte i; "Data.Primitive.ByteArray.operator[]: index out of bounds" outside the array.
  std::uint8_t& operator[](std::int64_t i) const { return data()[detail::checkByte("operator[]", size(), i)]; }

 private:
  std::shared_ptr<detail::Storage> s_;
};

class ByteArray {
 public:
  ByteArray();  // the shared empty array
  explicit ByteArray(std::shared_ptr<detail::Storage> s) : s_(std::move(s)) {}
  std::int64_t size() const noexcept { return s_->size; }
  const unsigned char* data() const noexcept { return s_->bytes; }
  bool pinned() const noexcept { return s_->pinned; }
  const std::shared_ptr<detail::Storage>& storage() const noexcept { return s_; }
  // Contents are compared byte for byte.
  friend bool operator==(const ByteArray& a, const ByteArray& b) noexcept;

  // The bytes as a contiguous range, valid while the array lives.
  std::span<const std::uint8_t> span() const noexcept { return {data(), static_cast<std::size_t>(size())}; }
  const std::uint8_t* begin() const noexcept { return data(); }
  const std::uint8_t* end() const noexcept { return data() + size(); }
  // Byte i; "Data.Primitive.ByteArray.operator[]: index out of bounds" outside the array.
  std::uint8_t operator[](std::int64_t i) const { return data()[detail::checkByte("operator[]", size(), i)]; }

 private:
  std::shared_ptr<detail::Storage> s_;
};

}  // namespace data::primitive::bytearray
