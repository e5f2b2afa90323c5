/*
 * Builds, slices, joins and compares byte strings held as a lazy list of chunks. The functions
 * that use the Trusted constructor filter out zero-length chunks or cannot produce one, and
 * comparison relies on that to advance. Slices and joins read their source only when forced, while
 * toStrict, size and comparison walk it at once.
 */
#include "Platform/LazyByteString.hpp"

#include <algorithm>
#include <cstring>

namespace platform {

LazyByteString LazyByteString::fromStrict(ByteString bytes) {
  if (bytes.empty()) return LazyByteString();
  return LazyByteString(Trusted{}, Chunks::cons(std::move(bytes), Chunks()));
}

bool LazyByteString::empty() const { return chunks_.empty(); }

LazyByteString LazyByteString::fromChunks(std::vector<ByteString> chunks) {
  std::vector<ByteString> kept;
  kept.reserve(chunks.size());
  for (auto& c : chunks)
    if (!c.empty()) kept.push_back(std::move(c));
  return LazyByteString(Trusted{}, Chunks::fromRange(std::move(kept)));
}

LazyByteString::Chunks LazyByteString::dropEmpty(Chunks chunks) {
  return Chunks::unfold(std::move(chunks), [](Chunks rest) -> std::optional<std::pair<ByteString, Chunks>> {
    while (!rest.empty() && rest.head().empty()) rest = rest.tail();
    // The tail is handed on unforced, so one step reads no further than the first non-empty chunk.
    if (rest.empty()) return std::nullopt;
    return std::pair<ByteString, Chunks>(rest.head(), rest.tail());
  });
}

ByteString LazyByteString::toStrict() const {
  std::vector<ByteString> all;
  for (const ByteString& c : chunks_) all.push_back(c);
  return ByteString::concat(all);
}

std::size_t LazyByteString::size() const {
  std::size_t n = 0;
  for (const ByteString& c : chunks_) n = detail::addByteSizes(n, c.size());
  return n;
}

LazyByteString LazyByteString::take(std::size_t n) const {
  using State = std::pair<Chunks, std::size_t>;  // the chunks left, the bytes still wanted
  return LazyByteString(Trusted{}, Chunks::unfold(State(chunks_, n), [](State s) -> std::optional<std::pair<ByteString, State>> {
    auto& [rest, wanted] = s;
    // The count is tested first, so no further chunk is forced once n bytes are out. For chunks of
    // 3 and 4 bytes, take(5) yields the first whole, leaving 2 wanted, then 2 bytes of the second.
    if (wanted == 0 || rest.empty()) return std::nullopt;
    const ByteString& head = rest.head();
    if (head.size() <= wanted) return std::pair<ByteString, State>(head, State(rest.tail(), wanted - head.size()));
    return std::pair<ByteString, State>(head.take(wanted), State(Chunks(), 0));
  }));
}

LazyByteString LazyByteString::drop(std::size_t n) const {
  return LazyByteString(Trusted{}, Chunks::defer([rest = chunks_, n]() mutable -> Chunks {
    while (n != 0 && !rest.empty()) {
      const ByteString& head = rest.head();
      // Strictly greater, so a chunk of exactly n bytes is skipped whole and leaves no empty
      // remainder. For chunks of 3 and 4 bytes, drop(5) skips the first, leaving n at 2, and keeps
      // the last 2 bytes of the second.
      if (head.size() > n) return Chunks::cons(head.drop(n), rest.tail());
      // head refers into the cell rest holds, so its size is read before rest moves on and may
      // free that cell.
      n -= head.size();
      rest = rest.tail();
    }
    return rest;
  }));
}

LazyByteString operator+(const LazyByteString& a, const LazyByteString& b) {
  using Chunks = LazyByteString::Chunks;
  using State = std::pair<Chunks, Chunks>;
  return LazyByteString(LazyByteString::Trusted{},
                        Chunks::unfold(State(a.chunks_, b.chunks_), [](State s) -> std::optional<std::pair<ByteString, State>> {
                          auto& [first, second] = s;
                          if (!first.empty()) return std::pair<ByteString, State>(first.head(), State(first.tail(), second));
                          // The first list becomes a null handle, so later steps test it without
                          // forcing anything.
                          if (!second.empty()) return std::pair<ByteString, State>(second.head(), State(Chunks(), second.tail()));
                          return std::nullopt;
                        }));
}

std::strong_ordering LazyByteString::compareChunks(Chunks a, Chunks b) {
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
    // Both ends are tested before either cursor moves, because x and y refer into cells that a and
    // b may free. Comparing chunks ab, c with a, bc takes three one-byte steps and gives equal.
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
