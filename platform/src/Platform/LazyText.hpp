#pragma once
// LazyText: text as a lazy sequence of non-empty strict chunks, produced as it is consumed.
//
// Equality and order compare the characters, whatever the chunk boundaries; they and the
// other walks force the chunks as far as they go, one at a time and without recursion.
#include <compare>
#include <cstddef>
#include <cstring>
#include <string>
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
  explicit LazyText(LazyList<Text> chunks)
      : chunks_(std::move(chunks).filter([](const Text& t) { return !t.empty(); })) {}

  static LazyText fromStrict(Text t) {
    if (t.empty()) return LazyText();
    return LazyText(Unchecked{}, LazyList<Text>::cons(std::move(t), LazyList<Text>()));
  }
  static LazyText fromChunks(std::vector<Text> chunks) {
    std::vector<Text> kept;
    kept.reserve(chunks.size());
    for (auto& c : chunks)
      if (!c.empty()) kept.push_back(std::move(c));
    return LazyText(Unchecked{}, LazyList<Text>::fromRange(std::move(kept)));
  }
  // Validates and copies UTF-8 bytes into one chunk; throws UnicodeException.
  static LazyText fromUtf8(std::string_view utf8) { return fromStrict(Text::fromUtf8(utf8)); }
  // A list of chunks the caller guarantees to be non-empty, taken without filtering.
  static LazyText unsafeFromChunks(LazyList<Text> chunks) noexcept { return LazyText(Unchecked{}, std::move(chunks)); }

  // The non-empty chunks, in order.
  const LazyList<Text>& chunks() const noexcept { return chunks_; }
  // Forces the first chunk.
  bool empty() const { return chunks_.empty(); }

  // All chunks in one text (a single chunk is returned shared, without copying).
  Text toStrict() const {
    std::vector<Text> all;
    for (const Text& c : chunks_) all.push_back(c);
    return Text::concat(all);
  }
  std::string toString() const {
    std::string out;
    for (const Text& c : chunks_) out.append(c.utf8());
    return out;
  }
  std::u32string unpack() const {
    std::u32string out;
    for (const Text& c : chunks_)
      for (char32_t ch : c) out.push_back(ch);
    return out;
  }
  // Code points and bytes of all chunks.
  std::size_t length() const {
    std::size_t n = 0;
    for (const Text& c : chunks_) n += c.length();
    return n;
  }
  std::size_t sizeBytes() const {
    std::size_t n = 0;
    for (const Text& c : chunks_) n += c.sizeBytes();
    return n;
  }

  // This text followed by `rest`, which is not forced before this text's chunks are used up.
  LazyText append(LazyText rest) const { return LazyText(Unchecked{}, chunks_.append(std::move(rest.chunks_))); }
  friend LazyText operator+(const LazyText& a, const LazyText& b) { return a.append(b); }

  friend bool operator==(const LazyText& a, const LazyText& b) { return compareBytes(a, b) == 0; }
  // By code points, which is the order of the UTF-8 bytes read as unsigned.
  friend std::strong_ordering operator<=>(const LazyText& a, const LazyText& b) { return compareBytes(a, b); }

 private:
  struct Unchecked {};
  LazyText(Unchecked, LazyList<Text> chunks) noexcept : chunks_(std::move(chunks)) {}

  // Walks both chunk sequences side by side, as far as they agree.
  static std::strong_ordering compareBytes(const LazyText& a, const LazyText& b) {
    auto ia = a.chunks_.begin();
    auto ib = b.chunks_.begin();
    std::string_view x, y;
    for (;;) {
      if (x.empty() && ia != a.chunks_.end()) x = (*ia++).utf8();
      if (y.empty() && ib != b.chunks_.end()) y = (*ib++).utf8();
      if (x.empty() || y.empty()) {
        // Chunks are never empty, so an empty view here means that side has ended.
        if (x.empty() && y.empty()) return std::strong_ordering::equal;
        return x.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
      }
      const std::size_t n = std::min(x.size(), y.size());
      if (const auto c = x.substr(0, n) <=> y.substr(0, n); c != 0) return c;
      x.remove_prefix(n);
      y.remove_prefix(n);
    }
  }

  LazyList<Text> chunks_;
};

// The pieces of Text::splitOn, Text::words and Text::lines, each cut when the list reaches it.
LazyList<Text> lazySplitOn(Text t, char32_t sep);
LazyList<Text> lazyWords(Text t);
LazyList<Text> lazyLines(Text t);

}  // namespace platform
