#pragma once
// A chunked byte builder: bytes are written into fixed-size chunk buffers, and each filled (or
// flushed) stretch of a buffer becomes one ByteString chunk that shares the buffer. Running the
// builder gives the chunks, a lazy byte string of them, or one strict ByteString.
//
// Emitted chunks are immutable: the builder only ever writes past the last byte it handed out,
// so a builder can keep growing after chunks(), toByteString() or flush().
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/ByteString.hpp"

namespace platform {

class LazyByteString;

class ByteBuilder {
 public:
  // Allocator bookkeeping per chunk buffer; chunk sizes leave room for it so that a buffer and
  // its bookkeeping fill a power-of-two block.
  static constexpr std::size_t chunkOverhead = 2 * sizeof(void*);
  // The size of every chunk buffer after the first: 32 KiB less the overhead.
  static constexpr std::size_t defaultChunkSize = 32 * 1024 - chunkOverhead;
  // The size of the first chunk buffer, so that small outputs stay small: 4 KiB less the overhead.
  static constexpr std::size_t smallChunkSize = 4 * 1024 - chunkOverhead;

  // Chunk sizes must be positive (std::invalid_argument "ByteBuilder: chunk size must be positive").
  explicit ByteBuilder(std::size_t firstChunkSize = smallChunkSize, std::size_t chunkSize = defaultChunkSize);
  // A builder owns the buffer it writes into: it moves but does not copy.
  ByteBuilder(const ByteBuilder&) = delete;
  ByteBuilder& operator=(const ByteBuilder&) = delete;
  ByteBuilder(ByteBuilder&& other) noexcept;
  ByteBuilder& operator=(ByteBuilder&& other) noexcept;
  ~ByteBuilder() = default;

  ByteBuilder& append(std::uint8_t b) {
    if (pos_ == end_) nextBuffer(1);
    *pos_++ = b;
    return *this;
  }
  ByteBuilder& appendBE16(std::uint16_t w) { return appendWord(toBigEndian(w)); }
  ByteBuilder& appendBE32(std::uint32_t w) { return appendWord(toBigEndian(w)); }
  ByteBuilder& appendBE64(std::uint64_t w) { return appendWord(toBigEndian(w)); }
  ByteBuilder& appendLE16(std::uint16_t w) { return appendWord(toLittleEndian(w)); }
  ByteBuilder& appendLE32(std::uint32_t w) { return appendWord(toLittleEndian(w)); }
  ByteBuilder& appendLE64(std::uint64_t w) { return appendWord(toLittleEndian(w)); }
  // Copies the bytes, filling the current buffer and continuing in new ones.
  ByteBuilder& append(std::span<const std::uint8_t> bytes) {
    if (bytes.size() <= static_cast<std::size_t>(end_ - pos_)) {
      if (!bytes.empty()) std::memcpy(pos_, bytes.data(), bytes.size());
      pos_ += bytes.size();
      return *this;
    }
    return appendSlow(bytes);
  }
  ByteBuilder& append(const ByteString& bytes) { return append(bytes.span()); }
  ByteBuilder& append(std::string_view bytes) {
    return append(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }

  // Direct writing: reserve(n) returns room for at least n contiguous bytes at the write
  // position (starting a new buffer of at least n bytes when the current one has less), and
  // advance(k) commits the first k bytes written there. advance beyond the room throws
  // std::length_error "ByteBuilder::advance: beyond the reserved room".
  std::uint8_t* reserve(std::size_t n) {
    if (static_cast<std::size_t>(end_ - pos_) < n) nextBuffer(n);
    return pos_;
  }
  void advance(std::size_t k) {
    if (k > static_cast<std::size_t>(end_ - pos_)) throwAdvance();
    pos_ += k;
  }
  // Free bytes left in the current buffer.
  std::size_t room() const noexcept { return static_cast<std::size_t>(end_ - pos_); }

  // Ends the current chunk here: the bytes written since the last chunk become a chunk of their
  // own; writing continues in the rest of the same buffer.
  ByteBuilder& flush();
  // Ends the current chunk and adds `bytes` as a chunk of its own, shared, not copied; writing
  // continues after it. An empty string adds nothing (but still ends the current chunk).
  ByteBuilder& insertChunk(const ByteString& bytes);

  // Bytes written so far.
  std::size_t size() const noexcept { return doneBytes_ + static_cast<std::size_t>(pos_ - start_); }
  bool empty() const noexcept { return size() == 0; }

  // The non-empty chunks written so far, in order; the unflushed tail is the last one.
  std::vector<ByteString> chunks() const;
  // All bytes as one ByteString. A single chunk that fills at least half its buffer is
  // returned shared; a smaller one is copied so that it does not pin a mostly empty buffer.
  ByteString toByteString() const;
  LazyByteString toLazyByteString() const;

  // Forgets everything written (emitted chunks stay valid).
  void clear() noexcept;

 private:
  template <class W>
  ByteBuilder& appendWord(W w) {
    if (static_cast<std::size_t>(end_ - pos_) < sizeof(W)) nextBuffer(sizeof(W));
    std::memcpy(pos_, &w, sizeof(W));
    pos_ += sizeof(W);
    return *this;
  }
  static constexpr std::uint16_t byteSwap(std::uint16_t w) noexcept { return __builtin_bswap16(w); }
  static constexpr std::uint32_t byteSwap(std::uint32_t w) noexcept { return __builtin_bswap32(w); }
  static constexpr std::uint64_t byteSwap(std::uint64_t w) noexcept { return __builtin_bswap64(w); }
  template <class W>
  static constexpr W toBigEndian(W w) noexcept {
    if constexpr (std::endian::native == std::endian::little) return byteSwap(w);
    else return w;
  }
  template <class W>
  static constexpr W toLittleEndian(W w) noexcept {
    if constexpr (std::endian::native == std::endian::big) return byteSwap(w);
    else return w;
  }

  // Emits the unflushed bytes and starts a buffer with room for at least n bytes.
  void nextBuffer(std::size_t n);
  ByteBuilder& appendSlow(std::span<const std::uint8_t> bytes);
  // The bytes written since the last emitted chunk, as a ByteString sharing the buffer.
  ByteString pending() const;
  [[noreturn]] static void throwAdvance();

  std::vector<ByteString> done_;
  std::size_t doneBytes_ = 0;
  std::shared_ptr<std::uint8_t[]> buffer_;
  std::size_t bufferSize_ = 0;
  std::uint8_t* start_ = nullptr;  // first byte not yet emitted as a chunk
  std::uint8_t* pos_ = nullptr;    // write position
  std::uint8_t* end_ = nullptr;    // end of the current buffer
  std::size_t firstChunkSize_;
  std::size_t chunkSize_;
};

}  // namespace platform
