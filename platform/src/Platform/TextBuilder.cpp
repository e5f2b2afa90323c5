/*
 * Holds the out-of-line parts of an append-only UTF-8 buffer: copying, growth, and the appends
 * that may need a larger buffer. Appends get space from room, which calls grow when the free
 * capacity is too small, and advance size_ only after the bytes are written.
 */
#include "Platform/TextBuilder.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "Platform/Core.hpp"

namespace platform {

TextBuilder::TextBuilder(std::size_t capacity) {
  if (capacity > 0) buf_ = textdetail::allocateBuffer(capacity);
}

TextBuilder::TextBuilder(const TextBuilder& o) {
  if (o.size_ > 0) {
    // Sized to the bytes in use, so a copy does not inherit spare capacity.
    buf_ = textdetail::allocateBuffer(o.size_);
    std::memcpy(buf_->bytes(), o.buf_->bytes(), o.size_);
    size_ = o.size_;
  }
}

TextBuilder& TextBuilder::operator=(const TextBuilder& o) {
  // The copy is made before anything is released, so a failed allocation leaves this builder
  // unchanged.
  if (this != &o) *this = TextBuilder(o);
  return *this;
}

TextBuilder& TextBuilder::operator=(TextBuilder&& o) noexcept {
  if (this != &o) {
    textdetail::release(buf_);
    buf_ = std::exchange(o.buf_, nullptr);
    size_ = std::exchange(o.size_, 0);
  }
  return *this;
}

void TextBuilder::grow(std::size_t n) {
  std::size_t need;
  if (__builtin_add_overflow(size_, n, &need)) throw std::bad_alloc();
  const std::size_t cap = buf_ ? buf_->capacity : 0;
  // Doubling keeps repeated appends cheap: capacity 64 with 60 bytes used and 10 more needed grows
  // to 128, not 70. Above half the range, doubling would wrap, so the exact need is used.
  std::size_t want = cap > std::numeric_limits<std::size_t>::max() / 2 ? need : std::max(cap * 2, need);
  want = std::max<std::size_t>(want, 64);
  textdetail::Buffer* fresh = textdetail::allocateBuffer(want);
  if (size_ > 0) std::memcpy(fresh->bytes(), buf_->bytes(), size_);
  // Drops only the builder's reference; texts taken earlier keep the old buffer alive.
  textdetail::release(buf_);
  buf_ = fresh;
}

TextBuilder& TextBuilder::addBytesGrowing(std::string_view bytes) {
  // Avoids allocating a buffer for nothing when the builder has none yet.
  if (bytes.empty()) return *this;
  char* out = room(bytes.size());
  std::memcpy(out, bytes.data(), bytes.size());
  size_ += bytes.size();
  return *this;
}

TextBuilder& TextBuilder::addReplicated(std::int64_t n, char32_t c) {
  if (n <= 0) return *this;
  const std::size_t w = utf8Width(c);
  std::size_t total;
  if (__builtin_mul_overflow(static_cast<std::size_t>(n), w, &total)) throwOverflow();
  char* out = room(total);
  encodeUtf8(c, out);
  // Doubles the written prefix: three bytes repeated five times fill 3, 6, 12, then 15 bytes.
  for (std::size_t done = w; done < total;) {
    const std::size_t chunk = std::min(done, total - done);
    std::memcpy(out + done, out, chunk);
    done += chunk;
  }
  size_ += total;
  return *this;
}

TextBuilder& TextBuilder::addDecimal(std::int64_t v) {
  // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
  // room.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  return addBytes(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

TextBuilder& TextBuilder::addDecimal(std::uint64_t v) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  return addBytes(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

}  // namespace platform
