/*
 * Creates the storage behind byte strings and holds the throwing helpers that the header's inline
 * checks call. New storage is filled through a mutable pointer before a ByteString over it is
 * handed out. Results of length zero end up at emptyByteStorage with no owner, so they keep no
 * buffer alive.
 */
#include "Platform/ByteString.hpp"

#include <cstdint>
#include <stdexcept>

#include "Platform/ShortByteString.hpp"

namespace platform {

namespace detail {

const std::uint8_t emptyByteStorage[1] = {0};

std::shared_ptr<std::uint8_t[]> allocateBytes(std::size_t n) {
  // Far below the point where the allocation size plus its bookkeeping could wrap.
  if (n > static_cast<std::size_t>(PTRDIFF_MAX) / 2) throw std::length_error("ByteString: size too large");
  // The bytes start out indeterminate, which saves zeroing them; whoever calls this must write all
  // n before they are read.
  return std::make_shared_for_overwrite<std::uint8_t[]>(n);
}

std::size_t addByteSizes(std::size_t a, std::size_t b) {
  std::size_t r;
  // The builtin returns true when the sum wraps. Without the check, SIZE_MAX + 1 would give 0 and
  // the copy would overrun a buffer that is too small.
  if (__builtin_add_overflow(a, b, &r)) throw std::length_error("ByteString: size overflow");
  return r;
}

void throwByteStringIndex(std::size_t index, std::size_t size) {
  throw std::out_of_range("ByteString::at: index " + std::to_string(index) + " out of range for size " +
                          std::to_string(size));
}

void throwByteStringSlice(std::size_t offset, std::size_t length, std::size_t size) {
  throw std::out_of_range("ByteString::slice: offset " + std::to_string(offset) + " length " +
                          std::to_string(length) + " out of range for size " + std::to_string(size));
}

void throwConcatChanged() {
  throw std::logic_error("ByteString::concat: the pieces changed between passes");
}

void throwShortByteStringIndex(std::size_t index, std::size_t size) {
  throw std::out_of_range("ShortByteString::at: index " + std::to_string(index) + " out of range for size " +
                          std::to_string(size));
}

}  // namespace detail

// Delegating to the default constructor first makes the early return for empty input leave a
// complete empty string.
ByteString::ByteString(std::string_view s) : ByteString() {
  if (s.empty()) return;
  auto storage = detail::allocateBytes(s.size());
  std::memcpy(storage.get(), s.data(), s.size());
  data_ = storage.get();
  size_ = s.size();
  owner_ = std::move(storage);
}

ByteString::ByteString(std::span<const std::uint8_t> bytes)
    : ByteString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) {}

ByteString ByteString::fromVector(std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) return ByteString();
  // The holder owns the vector, and so its buffer. Pointer and length are read from it before it
  // is moved into the result, as the moved-from holder is null.
  auto holder = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  const std::uint8_t* p = holder->data();
  const std::size_t n = holder->size();
  return ByteString(std::move(holder), p, n);
}

ByteString ByteString::view(std::shared_ptr<const void> owner, const std::uint8_t* p, std::size_t n) {
  // Null with length zero passes, and the private constructor then replaces the pointer and drops
  // the owner.
  if (p == nullptr && n != 0) throw std::invalid_argument("ByteString::view: null pointer with non-zero length");
  return ByteString(std::move(owner), p, n);
}

ByteString ByteString::replicate(std::size_t n, std::uint8_t b) {
  // For n == 0 create() returns before it calls the lambda.
  return create(n, [&](std::uint8_t* out) { std::memset(out, b, n); });
}

ByteString operator+(const ByteString& a, const ByteString& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const std::size_t n = detail::addByteSizes(a.size(), b.size());
  return ByteString::create(n, [&](std::uint8_t* out) {
    std::memcpy(out, a.data(), a.size());
    std::memcpy(out + a.size(), b.data(), b.size());
  });
}

}  // namespace platform
