#pragma once
// Short byte strings: a small unshared copy of some bytes, for keys and fields that are many
// and small. No owner, no offset: a value with its own storage (held inline up to 15 bytes).
#include <cassert>
#include <compare>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "Platform/ByteString.hpp"
#include "Platform/Core.hpp"

namespace platform {

namespace detail {
[[noreturn]] void throwShortByteStringIndex(std::size_t index, std::size_t size);
}

class ShortByteString {
 public:
  using value_type = std::uint8_t;
  using const_iterator = const std::uint8_t*;
  using iterator = const_iterator;

  ShortByteString() noexcept = default;
  explicit ShortByteString(std::string_view s) : bytes_(s) {}
  explicit ShortByteString(std::span<const std::uint8_t> s)
      : bytes_(reinterpret_cast<const char*>(s.data()), s.size()) {}
  ShortByteString(std::initializer_list<std::uint8_t> bytes)
      : ShortByteString(std::span<const std::uint8_t>(bytes.begin(), bytes.size())) {}

  // Copies the bytes out of the (possibly much larger) shared storage.
  static ShortByteString fromByteString(const ByteString& b) { return ShortByteString(b.span()); }
  ByteString toByteString() const { return ByteString(view()); }

  const std::uint8_t* data() const noexcept { return reinterpret_cast<const std::uint8_t*>(bytes_.data()); }
  std::size_t size() const noexcept { return bytes_.size(); }
  bool empty() const noexcept { return bytes_.empty(); }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + size(); }
  std::uint8_t operator[](std::size_t i) const noexcept {
    assert(i < size());
    return data()[i];
  }
  // Checked index: std::out_of_range "ShortByteString::at: index I out of range for size N".
  std::uint8_t at(std::size_t i) const {
    if (i >= size()) detail::throwShortByteStringIndex(i, size());
    return data()[i];
  }
  std::span<const std::uint8_t> span() const noexcept { return {data(), size()}; }
  std::string_view view() const noexcept { return bytes_; }

  friend bool operator==(const ShortByteString& a, const ShortByteString& b) noexcept { return a.bytes_ == b.bytes_; }
  // Lexicographic over unsigned bytes, as ByteString.
  friend std::strong_ordering operator<=>(const ShortByteString& a, const ShortByteString& b) noexcept {
    const int c = a.bytes_.compare(b.bytes_);  // char_traits<char> compares as unsigned char
    return c < 0 ? std::strong_ordering::less : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
  }
  friend Ordering compare(const ShortByteString& a, const ShortByteString& b) noexcept { return toOrdering(a <=> b); }
  friend ShortByteString operator+(const ShortByteString& a, const ShortByteString& b) {
    ShortByteString r;
    r.bytes_.reserve(a.size() + b.size());
    r.bytes_.append(a.bytes_).append(b.bytes_);
    return r;
  }

 private:
  std::string bytes_;
};

}  // namespace platform
