#pragma once
// LazyText: text as a lazy sequence of non-empty strict chunks, produced as it is consumed.
//
// Equality and order compare the characters, whatever the chunk boundaries; they and the
// other walks force the chunks as far as they go, one at a time and without recursion.
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/LazyList.hpp"
#include "Platform/Text.hpp"

namespace platform {

class LazyText {
 public:
  // The empty text (no chunks).
  LazyText() noexcept = default;
  // The chunks of `chunks`, leaving out empty ones as they are reached.
  explicit LazyText(LazyList<Text> chunks);

  static LazyText fromStrict(Text t);
  static LazyText fromChunks(std::vector<Text> chunks);
  // Validates and copies UTF-8 bytes into one chunk; throws UnicodeException.
  static LazyText fromUtf8(std::string_view utf8);
  // A list of chunks the caller guarantees to be non-empty, taken without filtering.
  static LazyText unsafeFromChunks(LazyList<Text> chunks) noexcept { return LazyText(Unchecked{}, std::move(chunks)); }

  // The non-empty chunks, in order.
  const LazyList<Text>& chunks() const noexcept { return chunks_; }
  // Forces the first chunk.
  bool empty() const;

  // All chunks in one text (a single chunk is returned shared, without copying).
  Text toStrict() const;
  std::string toString() const;
  std::u32string unpack() const;
  // Code points and bytes of all chunks.
  std::size_t length() const;
  std::size_t sizeBytes() const;

  // This text followed by `rest`, which is not forced before this text's chunks are used up.
  LazyText append(LazyText rest) const;
  friend LazyText operator+(const LazyText& a, const LazyText& b) { return a.append(b); }

  friend bool operator==(const LazyText& a, const LazyText& b) { return compareBytes(a, b) == 0; }
  // By code points, which is the order of the UTF-8 bytes read as unsigned.
  friend std::strong_ordering operator<=>(const LazyText& a, const LazyText& b) { return compareBytes(a, b); }

 private:
  struct Unchecked {};
  LazyText(Unchecked, LazyList<Text> chunks) noexcept : chunks_(std::move(chunks)) {}

  // Walks both chunk sequences side by side, as far as they agree.
  static std::strong_ordering compareBytes(const LazyText& a, const LazyText& b);

  LazyList<Text> chunks_;
};

// The pieces of Text::splitOn, Text::words and Text::lines, each cut when the list reaches it.
LazyList<Text> lazySplitOn(Text t, char32_t sep);
LazyList<Text> lazyWords(Text t);
LazyList<Text> lazyLines(Text t);

}  // namespace platform
