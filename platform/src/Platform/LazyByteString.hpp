#pragma once
// Lazy byte strings: a possibly unbounded sequence of non-empty ByteString chunks, produced on
// demand. Equality and order are those of the concatenated bytes, whatever the chunking.
#include <compare>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/ByteString.hpp"
#include "Platform/Core.hpp"
#include "Platform/LazyList.hpp"

namespace platform {

class LazyByteString {
 public:
  using Chunks = LazyList<ByteString>;

  // No bytes.
  LazyByteString() = default;
  // The chunks of `chunks` in order; empty ones are skipped as the sequence is walked.
  explicit LazyByteString(Chunks chunks) : chunks_(dropEmpty(std::move(chunks))) {}

  static LazyByteString fromStrict(ByteString bytes);
  static LazyByteString fromChunks(std::vector<ByteString> chunks);

  // The non-empty chunks.
  const Chunks& chunks() const noexcept { return chunks_; }
  // Forces the first chunk only.
  bool empty() const;
  // All bytes in one ByteString (a single chunk is returned shared). Forces every chunk.
  ByteString toStrict() const;
  // The number of bytes. Forces every chunk.
  std::size_t size() const;

  // The first n bytes / all but the first n, produced lazily; both clamp to the length.
  LazyByteString take(std::size_t n) const;
  LazyByteString drop(std::size_t n) const;

  // Concatenation (`<>`): the chunks of a, then those of b, without copying bytes.
  friend LazyByteString operator+(const LazyByteString& a, const LazyByteString& b);

  // Byte-wise, across any chunking; forces chunks until the first difference.
  friend bool operator==(const LazyByteString& a, const LazyByteString& b) { return compareChunks(a.chunks_, b.chunks_) == 0; }
  friend std::strong_ordering operator<=>(const LazyByteString& a, const LazyByteString& b) {
    return compareChunks(a.chunks_, b.chunks_);
  }
  friend Ordering compare(const LazyByteString& a, const LazyByteString& b) { return toOrdering(a <=> b); }

 private:
  struct Trusted {};
  LazyByteString(Trusted, Chunks chunks) noexcept : chunks_(std::move(chunks)) {}
  static Chunks dropEmpty(Chunks chunks);
  static std::strong_ordering compareChunks(Chunks a, Chunks b);

  Chunks chunks_;
};

LazyByteString operator+(const LazyByteString& a, const LazyByteString& b);

}  // namespace platform
