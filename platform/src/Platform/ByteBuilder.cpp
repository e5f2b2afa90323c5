/*
 * Bytes go in at pos_ and come out as ByteStrings that share the write buffer. The stretch from
 * start_ to pos_ is written but not yet emitted: flush() puts it on done_ and moves start_ up, and
 * nextBuffer() flushes before it replaces the buffer. doneBytes_ must grow with done_, because
 * size() adds it to the pending stretch and toByteString() allocates by that sum. Before the first
 * write all three pointers are null, so room() is 0 and the write allocates.
 */
#include "Platform/ByteBuilder.hpp"

#include <algorithm>
#include <stdexcept>

#include "Platform/LazyByteString.hpp"

namespace platform {

ByteBuilder::ByteBuilder(std::size_t firstChunkSize, std::size_t chunkSize)
    : firstChunkSize_(firstChunkSize), chunkSize_(chunkSize) {
  if (firstChunkSize == 0 || chunkSize == 0) throw std::invalid_argument("ByteBuilder: chunk size must be positive");
}

// Nulling the pointers leaves other with no room, so a later write to it allocates afresh; that
// needs its two chunk sizes, which are therefore copied and not zeroed.
ByteBuilder::ByteBuilder(ByteBuilder&& other) noexcept
    : done_(std::move(other.done_)),
      doneBytes_(std::exchange(other.doneBytes_, 0)),
      buffer_(std::move(other.buffer_)),
      bufferSize_(std::exchange(other.bufferSize_, 0)),
      start_(std::exchange(other.start_, nullptr)),
      pos_(std::exchange(other.pos_, nullptr)),
      end_(std::exchange(other.end_, nullptr)),
      firstChunkSize_(other.firstChunkSize_),
      chunkSize_(other.chunkSize_) {
  other.done_.clear();
}

ByteBuilder& ByteBuilder::operator=(ByteBuilder&& other) noexcept {
  if (this != &other) {
    done_ = std::move(other.done_);
    // After a move assignment a vector's contents are unspecified, and leftover chunks would
    // contradict the zeroed doneBytes_.
    other.done_.clear();
    doneBytes_ = std::exchange(other.doneBytes_, 0);
    buffer_ = std::move(other.buffer_);
    bufferSize_ = std::exchange(other.bufferSize_, 0);
    start_ = std::exchange(other.start_, nullptr);
    pos_ = std::exchange(other.pos_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
    firstChunkSize_ = other.firstChunkSize_;
    chunkSize_ = other.chunkSize_;
  }
  return *this;
}

ByteString ByteBuilder::pending() const {
  return ByteString::view(buffer_, start_, static_cast<std::size_t>(pos_ - start_));
}

ByteBuilder& ByteBuilder::flush() {
  if (pos_ != start_) {
    // If this throws, start_ and doneBytes_ are unchanged and the bytes simply stay pending.
    done_.push_back(pending());
    doneBytes_ += static_cast<std::size_t>(pos_ - start_);
    start_ = pos_;
  }
  return *this;
}

ByteBuilder& ByteBuilder::insertChunk(const ByteString& bytes) {
  flush();
  if (!bytes.empty()) {
    done_.push_back(bytes);
    doneBytes_ += bytes.size();
  }
  return *this;
}

void ByteBuilder::nextBuffer(std::size_t n) {
  // n wins over the configured size: with 4080-byte chunks, reserve(5000) gets a buffer of exactly
  // 5000 bytes.
  const std::size_t size = std::max(n, buffer_ ? chunkSize_ : firstChunkSize_);
  auto fresh = detail::allocateBytes(size);  // may throw: leave the builder as it was
  flush();
  buffer_ = std::move(fresh);
  bufferSize_ = size;
  start_ = pos_ = buffer_.get();
  end_ = start_ + size;
}

// With 4 bytes of room and 10 to write, the first round copies 4, nextBuffer() emits them, and the
// second round copies the other 6 if the new buffer holds that many.
ByteBuilder& ByteBuilder::appendSlow(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  for (;;) {
    const std::size_t k = std::min(n, room());
    if (k != 0) {
      std::memcpy(pos_, p, k);
      pos_ += k;
      p += k;
      n -= k;
    }
    if (n == 0) return *this;
    nextBuffer(1);
  }
}

void ByteBuilder::throwAdvance() { throw std::length_error("ByteBuilder::advance: beyond the reserved room"); }

std::vector<ByteString> ByteBuilder::chunks() const {
  std::vector<ByteString> out;
  out.reserve(done_.size() + 1);
  out.insert(out.end(), done_.begin(), done_.end());
  if (pos_ != start_) out.push_back(pending());
  return out;
}

ByteString ByteBuilder::toByteString() const {
  const bool hasPending = pos_ != start_;
  const std::size_t pieces = done_.size() + (hasPending ? 1 : 0);
  if (pieces == 0) return ByteString();
  if (pieces == 1) {
    ByteString only = hasPending ? pending() : done_.front();
    // For a pending chunk in a 4080-byte buffer, 2039 bytes are copied and 2040 are shared.
    if (only.size() < bufferSize_ / 2) return only.copy();
    return only;
  }
  return ByteString::create(size(), [&](std::uint8_t* out) {
    for (const ByteString& c : done_) {
      std::memcpy(out, c.data(), c.size());
      out += c.size();
    }
    if (hasPending) std::memcpy(out, start_, static_cast<std::size_t>(pos_ - start_));
  });
}

LazyByteString ByteBuilder::toLazyByteString() const { return LazyByteString::fromChunks(chunks()); }

void ByteBuilder::clear() noexcept {
  // Keep the buffer: chunks handed out lie before start_, and writing continues after them.
  done_.clear();
  doneBytes_ = 0;
  start_ = pos_;
}

}  // namespace platform
