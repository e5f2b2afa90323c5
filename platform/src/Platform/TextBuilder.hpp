#pragma once
// TextBuilder: builds a text by appending characters, texts and numbers to one growing buffer.
//
// toText() hands out the bytes written so far without copying: the text shares the builder's
// buffer, and later appends write only past its end, so the text never changes. A text taken
// from a builder may therefore keep some unused capacity alive, as a std::vector does.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Platform/LazyText.hpp"
#include "Platform/Text.hpp"

namespace platform {

namespace textdetail {
// memcpy, with the short pieces most appends are (separators, keys, digits) copied as two
// overlapping fixed-size words rather than by a call.
inline void copyBytes(char* to, const char* from, std::size_t n) noexcept {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}
}  // namespace textdetail

class TextBuilder {
 public:
  TextBuilder() noexcept = default;
  // A builder with room for `capacity` bytes before its first growth.
  explicit TextBuilder(std::size_t capacity);
  // Copies start a buffer of their own, so that two builders never write one region.
  TextBuilder(const TextBuilder& o);
  TextBuilder(TextBuilder&& o) noexcept : buf_(o.buf_), size_(o.size_) {
    o.buf_ = nullptr;
    o.size_ = 0;
  }
  TextBuilder& operator=(const TextBuilder& o);
  TextBuilder& operator=(TextBuilder&& o) noexcept;
  ~TextBuilder() { textdetail::release(buf_); }

  // Appends a character; a surrogate or a value above U+10FFFF appends U+FFFD.
  TextBuilder& add(char32_t c) {
    if (c < 0x80 && buf_ && size_ < buf_->capacity) {
      buf_->bytes()[size_++] = static_cast<char>(c);
      return *this;
    }
    char* out = room(4);
    size_ += static_cast<std::size_t>(encodeUtf8(c, out) - out);
    return *this;
  }
  TextBuilder& add(const Text& t) { return addBytes(t.utf8()); }
  // Forces every chunk of `t`.
  TextBuilder& add(const LazyText& t) {
    for (const Text& c : t.chunks()) addBytes(c.utf8());
    return *this;
  }
  // Appends UTF-8 bytes; throws UnicodeException (offset within `utf8`) on ill-formed bytes,
  // appending nothing.
  TextBuilder& add(std::string_view utf8) {
    validateUtf8(utf8);
    return addBytes(utf8);
  }
  TextBuilder& add(const char* utf8) { return add(std::string_view(utf8 ? utf8 : "")); }
  // Appends UTF-8 bytes without validation: the caller guarantees well-formed UTF-8, as for
  // Text::unsafeFromUtf8.
  TextBuilder& unsafeAddUtf8(std::string_view utf8) { return addBytes(utf8); }
  // Appends `n` bytes that fill(char* out) writes: exactly n bytes of well-formed UTF-8.
  template <class F>
  TextBuilder& unsafeAddWith(std::size_t n, F&& fill) {
    char* out = room(n);
    std::forward<F>(fill)(out);
    size_ += n;
    return *this;
  }
  // `n` copies of `c` (nothing for n <= 0).
  TextBuilder& addReplicated(std::int64_t n, char32_t c);

  // The decimal digits of `v`, with a leading '-' when negative.
  TextBuilder& addDecimal(std::int64_t v);
  TextBuilder& addDecimal(std::uint64_t v);
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, std::int64_t> && !std::same_as<T, std::uint64_t>)
  TextBuilder& addDecimal(T v) {
    if constexpr (std::is_signed_v<T>) return addDecimal(static_cast<std::int64_t>(v));
    else return addDecimal(static_cast<std::uint64_t>(v));
  }

  std::size_t sizeBytes() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  std::string_view utf8() const noexcept { return buf_ ? std::string_view(buf_->bytes(), size_) : std::string_view(); }
  // Makes sure `n` more bytes fit without growing.
  void reserve(std::size_t n) { (void)room(n); }
  // Starts again with no bytes; texts already taken keep theirs.
  void clear() noexcept {
    textdetail::release(buf_);
    buf_ = nullptr;
    size_ = 0;
  }

  // The text written so far, sharing the buffer.
  Text toText() const noexcept {
    if (size_ == 0) return Text();
    return Text(buf_, buf_->bytes(), size_);
  }
  // The same text as one chunk.
  LazyText toLazyText() const { return LazyText::fromStrict(toText()); }

 private:
  // Room for `n` more bytes at the end; returns where they go.
  char* room(std::size_t n) {
    if (!buf_ || buf_->capacity - size_ < n) grow(n);
    return buf_->bytes() + size_;
  }
  void grow(std::size_t n);
  TextBuilder& addBytes(std::string_view bytes) {
    if (buf_ && buf_->capacity - size_ >= bytes.size()) {
      textdetail::copyBytes(buf_->bytes() + size_, bytes.data(), bytes.size());
      size_ += bytes.size();
      return *this;
    }
    return addBytesGrowing(bytes);
  }
  TextBuilder& addBytesGrowing(std::string_view bytes);

  textdetail::Buffer* buf_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
