#pragma once
// Strict byte strings: immutable bytes in shared storage with O(1) slices.
//
// A ByteString is a shared owner, a pointer and a length. Copies and slices share the owner, so
// a parser can hand out views of its input without copying, and a view of bytes that live
// elsewhere (a mapped file, a network buffer) keeps them alive through the owner it was given.
#include <cassert>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"

namespace platform {

namespace detail {
// The byte every empty ByteString points at, so that data() is never null.
extern const std::uint8_t emptyByteStorage[1];
// n bytes of uninitialised shared storage (n > 0).
std::shared_ptr<std::uint8_t[]> allocateBytes(std::size_t n);
// a + b, or std::length_error when the sum does not fit in std::size_t.
std::size_t addByteSizes(std::size_t a, std::size_t b);
[[noreturn]] void throwByteStringIndex(std::size_t index, std::size_t size);
[[noreturn]] void throwByteStringSlice(std::size_t offset, std::size_t length, std::size_t size);
[[noreturn]] void throwConcatChanged();
}  // namespace detail

class ByteString {
 public:
  using value_type = std::uint8_t;
  using size_type = std::size_t;
  using const_iterator = const std::uint8_t*;
  using iterator = const_iterator;

  // The empty byte string; allocates nothing.
  ByteString() noexcept : data_(detail::emptyByteStorage) {}
  // Copies the bytes of `s` into new storage.
  explicit ByteString(std::string_view s);
  explicit ByteString(std::span<const std::uint8_t> bytes);
  ByteString(std::initializer_list<std::uint8_t> bytes)
      : ByteString(std::span<const std::uint8_t>(bytes.begin(), bytes.size())) {}
  ByteString(const ByteString&) = default;
  ByteString& operator=(const ByteString&) = default;
  // A moved-from byte string is empty.
  ByteString(ByteString&& other) noexcept
      : owner_(std::move(other.owner_)),
        data_(std::exchange(other.data_, detail::emptyByteStorage)),
        size_(std::exchange(other.size_, 0)) {}
  ByteString& operator=(ByteString&& other) noexcept {
    if (this != &other) {
      owner_ = std::move(other.owner_);
      data_ = std::exchange(other.data_, detail::emptyByteStorage);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~ByteString() = default;

  // Takes over the vector's buffer without copying.
  static ByteString fromVector(std::vector<std::uint8_t> bytes);
  // A view of n bytes at p that keeps `owner` alive as long as any copy or slice of it lives.
  // A null owner means the bytes outlive every use (static data). p may be null only when n
  // is 0 (std::invalid_argument "ByteString::view: null pointer with non-zero length").
  static ByteString view(std::shared_ptr<const void> owner, const std::uint8_t* p, std::size_t n);
  // n bytes of new storage, written by fill(std::uint8_t* out); fill must write all n.
  template <class F>
  static ByteString create(std::size_t n, F&& fill) {
    if (n == 0) return ByteString();
    auto storage = detail::allocateBytes(n);
    std::uint8_t* p = storage.get();
    std::forward<F>(fill)(p);
    return ByteString(std::move(storage), p, n);
  }
  static ByteString singleton(std::uint8_t b) { return replicate(1, b); }
  static ByteString replicate(std::size_t n, std::uint8_t b);
  // Copies a range of bytes.
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, std::uint8_t>
  static ByteString pack(R&& bytes) {
    if constexpr (std::ranges::sized_range<R> && std::ranges::forward_range<R>) {
      const auto n = static_cast<std::size_t>(std::ranges::size(bytes));
      return create(n, [&](std::uint8_t* out) {
        for (auto&& b : bytes) *out++ = static_cast<std::uint8_t>(b);
      });
    } else {
      std::vector<std::uint8_t> v;
      for (auto&& b : bytes) v.push_back(static_cast<std::uint8_t>(b));
      return fromVector(std::move(v));
    }
  }
  // The pieces one after another, in one new buffer of the total size. A single non-empty
  // piece is returned as it is (shared, not copied).
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, const ByteString&>
  static ByteString concat(R&& pieces);

  const std::uint8_t* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }

  // Unchecked index (asserted in debug builds).
  std::uint8_t operator[](std::size_t i) const noexcept {
    assert(i < size_);
    return data_[i];
  }
  // Checked index: std::out_of_range "ByteString::at: index I out of range for size N".
  std::uint8_t at(std::size_t i) const {
    if (i >= size_) detail::throwByteStringIndex(i, size_);
    return data_[i];
  }

  // The `length` bytes from `offset`, sharing storage. std::out_of_range
  // "ByteString::slice: offset O length L out of range for size N" unless
  // offset + length <= size().
  ByteString slice(std::size_t offset, std::size_t length) const& {
    if (offset > size_ || length > size_ - offset) detail::throwByteStringSlice(offset, length, size_);
    return ByteString(owner_, data_ + offset, length);
  }
  ByteString slice(std::size_t offset, std::size_t length) && {
    if (offset > size_ || length > size_ - offset) detail::throwByteStringSlice(offset, length, size_);
    const std::uint8_t* p = std::exchange(data_, detail::emptyByteStorage) + offset;
    size_ = 0;
    return ByteString(std::move(owner_), p, length);
  }
  // Prefixes and suffixes clamp their count to size(); all share storage.
  ByteString take(std::size_t n) const { return unsafeSlice(0, (n < size_ ? n : size_)); }
  ByteString drop(std::size_t n) const {
    const std::size_t k = (n < size_ ? n : size_);
    return unsafeSlice(k, size_ - k);
  }
  ByteString takeEnd(std::size_t n) const {
    const std::size_t k = (n < size_ ? n : size_);
    return unsafeSlice(size_ - k, k);
  }
  ByteString dropEnd(std::size_t n) const { return unsafeSlice(0, size_ - (n < size_ ? n : size_)); }
  std::pair<ByteString, ByteString> splitAt(std::size_t n) const { return {take(n), drop(n)}; }

  bool startsWith(const ByteString& prefix) const noexcept {
    return prefix.size_ <= size_ && bytesEqual(data_, prefix.data_, prefix.size_);
  }
  bool endsWith(const ByteString& suffix) const noexcept {
    return suffix.size_ <= size_ && bytesEqual(data_ + (size_ - suffix.size_), suffix.data_, suffix.size_);
  }

  std::span<const std::uint8_t> span() const noexcept { return {data_, size_}; }
  // The bytes as chars (no validation: this is not text).
  std::string_view view() const noexcept { return {reinterpret_cast<const char*>(data_), size_}; }
  std::string toString() const { return std::string(view()); }
  std::vector<std::uint8_t> toVector() const { return std::vector<std::uint8_t>(begin(), end()); }

  // A compact copy in storage of its own, releasing any larger buffer this one is a slice of.
  ByteString copy() const { return ByteString(span()); }
  // The shared owner of the storage (null for the empty string).
  const std::shared_ptr<const void>& owner() const noexcept { return owner_; }
  // Whether both are backed by the same owner (copies and slices of one another are).
  bool sharesStorageWith(const ByteString& other) const noexcept {
    return owner_ && !owner_.owner_before(other.owner_) && !other.owner_.owner_before(owner_);
  }

  friend bool operator==(const ByteString& a, const ByteString& b) noexcept {
    return a.size_ == b.size_ && bytesEqual(a.data_, b.data_, a.size_);
  }
  // Lexicographic over unsigned bytes; a proper prefix is less.
  friend std::strong_ordering operator<=>(const ByteString& a, const ByteString& b) noexcept {
    const std::size_t n = (a.size_ < b.size_ ? a.size_ : b.size_);
    const int c = n == 0 ? 0 : std::memcmp(a.data_, b.data_, n);
    if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.size_ <=> b.size_;
  }
  friend Ordering compare(const ByteString& a, const ByteString& b) noexcept { return toOrdering(a <=> b); }

  // Concatenation (`<>`): a new buffer, or the other operand when one is empty.
  friend ByteString operator+(const ByteString& a, const ByteString& b);

 private:
  ByteString(std::shared_ptr<const void> owner, const std::uint8_t* p, std::size_t n) noexcept
      : owner_(std::move(owner)), data_(p), size_(n) {
    if (n == 0) {
      owner_.reset();
      data_ = detail::emptyByteStorage;
    }
  }
  ByteString unsafeSlice(std::size_t offset, std::size_t length) const noexcept {
    return ByteString(owner_, data_ + offset, length);
  }
  static bool bytesEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) noexcept {
    return n == 0 || a == b || std::memcmp(a, b, n) == 0;
  }

  std::shared_ptr<const void> owner_;
  const std::uint8_t* data_;
  std::size_t size_ = 0;
};

template <std::ranges::input_range R>
  requires std::convertible_to<std::ranges::range_reference_t<R>, const ByteString&>
ByteString ByteString::concat(R&& pieces) {
  if constexpr (!std::ranges::forward_range<R>) {
    // One pass only: keep the pieces (sharing their storage) and concatenate those.
    std::vector<ByteString> kept;
    for (auto&& p : pieces) kept.push_back(p);
    return concat(kept);
  } else {
    std::size_t total = 0, nonEmpty = 0;
    for (const ByteString& p : pieces) {
      if (p.empty()) continue;
      total = detail::addByteSizes(total, p.size());
      ++nonEmpty;
    }
    if (nonEmpty == 0) return ByteString();
    if (nonEmpty == 1) {
      for (const ByteString& p : pieces)
        if (!p.empty()) return p;
    }
    return create(total, [&](std::uint8_t* out) {
      std::size_t room = total;
      for (const ByteString& p : pieces) {
        if (p.empty()) continue;
        // A range that yields other pieces on its second pass must not write past the end.
        if (p.size() > room) detail::throwConcatChanged();
        std::memcpy(out, p.data(), p.size());
        out += p.size();
        room -= p.size();
      }
      if (room != 0) detail::throwConcatChanged();
    });
  }
}

}  // namespace platform
