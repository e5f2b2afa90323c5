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

  static LazyByteString fromStrict(ByteString bytes) {
    if (bytes.empty()) return LazyByteString();
    return LazyByteString(Trusted{}, Chunks::cons(std::move(bytes), Chunks()));
  }
  static LazyByteString fromChunks(std::vector<ByteString> chunks);

  // The non-empty chunks.
  const Chunks& chunks() const noexcept { return chunks_; }
  // Forces the first chunk only.
  bool empty() const { return chunks_.empty(); }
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

inline LazyByteString LazyByteString::fromChunks(std::vector<ByteString> chunks) {
  std::vector<ByteString> kept;
  kept.reserve(chunks.size());
  for (auto& c : chunks)
    if (!c.empty()) kept.push_back(std::move(c));
  return LazyByteString(Trusted{}, Chunks::fromRange(std::move(kept)));
}

inline LazyByteString::Chunks LazyByteString::dropEmpty(Chunks chunks) {
  return Chunks::unfold(std::move(chunks), [](Chunks rest) -> std::optional<std::pair<ByteString, Chunks>> {
    while (!rest.empty() && rest.head().empty()) rest = rest.tail();
    if (rest.empty()) return std::nullopt;
    return std::pair<ByteString, Chunks>(rest.head(), rest.tail());
  });
}

inline ByteString LazyByteString::toStrict() const {
  std::vector<ByteString> all;
  for (const ByteString& c : chunks_) all.push_back(c);
  return ByteString::concat(all);
}

inline std::size_t LazyByteString::size() const {
  std::size_t n = 0;
  for (const ByteString& c : chunks_) n = detail::addByteSizes(n, c.size());
  return n;
}

inline LazyByteString LazyByteString::take(std::size_t n) const {
  using State = std::pair<Chunks, std::size_t>;  // the chunks left, the bytes still wanted
  return LazyByteString(Trusted{}, Chunks::unfold(State(chunks_, n), [](State s) -> std::optional<std::pair<ByteString, State>> {
    auto& [rest, wanted] = s;
    if (wanted == 0 || rest.empty()) return std::nullopt;
    const ByteString& head = rest.head();
    if (head.size() <= wanted) return std::pair<ByteString, State>(head, State(rest.tail(), wanted - head.size()));
    return std::pair<ByteString, State>(head.take(wanted), State(Chunks(), 0));
  }));
}

inline LazyByteString LazyByteString::drop(std::size_t n) const {
  return LazyByteString(Trusted{}, Chunks::defer([rest = chunks_, n]() mutable -> Chunks {
    while (n != 0 && !rest.empty()) {
      const ByteString& head = rest.head();
      if (head.size() > n) return Chunks::cons(head.drop(n), rest.tail());
      n -= head.size();
      rest = rest.tail();
    }
    return rest;
  }));
}

inline LazyByteString operator+(const LazyByteString& a, const LazyByteString& b) {
  using Chunks = LazyByteString::Chunks;
  using State = std::pair<Chunks, Chunks>;
  return LazyByteString(LazyByteString::Trusted{},
                        Chunks::unfold(State(a.chunks_, b.chunks_), [](State s) -> std::optional<std::pair<ByteString, State>> {
                          auto& [first, second] = s;
                          if (!first.empty()) return std::pair<ByteString, State>(first.head(), State(first.tail(), second));
                          if (!second.empty()) return std::pair<ByteString, State>(second.head(), State(Chunks(), second.tail()));
                          return std::nullopt;
                        }));
}

inline std::strong_ordering LazyByteString::compareChunks(Chunks a, Chunks b) {
  // Two cursors: a chunk and an offset into it on each side. Chunks are never empty, so
  // every step consumes at least one byte.
  std::size_t ia = 0, ib = 0;
  for (;;) {
    const bool endA = a.empty(), endB = b.empty();
    if (endA || endB) {
      if (endA && endB) return std::strong_ordering::equal;
      return endA ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    const ByteString& x = a.head();
    const ByteString& y = b.head();
    const std::size_t n = std::min(x.size() - ia, y.size() - ib);
    const int c = std::memcmp(x.data() + ia, y.data() + ib, n);
    if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    ia += n;
    ib += n;
    const bool nextA = ia == x.size(), nextB = ib == y.size();
    if (nextA) {
      a = a.tail();
      ia = 0;
    }
    if (nextB) {
      b = b.tail();
      ib = 0;
    }
  }
}

}  // namespace platform
