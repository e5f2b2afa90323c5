/*
 * Holds a text as a list of chunks, none of them empty, and builds, joins, flattens and compares
 * such lists. Construction drops empty chunks, and emptiness tests and comparison then rely on
 * that. The functions at the end instead turn one strict Text into a list of pieces through a
 * cursor.
 */
#include "Platform/LazyText.hpp"

#include <algorithm>

namespace platform {

LazyText::LazyText(LazyList<Text> chunks)
    : chunks_(std::move(chunks).filter([](const Text& t) { return !t.empty(); })) {}

LazyText LazyText::fromStrict(Text t) {
  // An empty text must become a list with no chunks, or empty(), which looks only at the list,
  // would return false.
  if (t.empty()) return LazyText();
  return LazyText(Unchecked{}, LazyList<Text>::cons(std::move(t), LazyList<Text>()));
}

LazyText LazyText::fromChunks(std::vector<Text> chunks) {
  std::vector<Text> kept;
  kept.reserve(chunks.size());
  for (auto& c : chunks)
    if (!c.empty()) kept.push_back(std::move(c));
  // Unchecked skips the filtering constructor, so whoever passes it must already have removed
  // empty chunks, as the loop above does.
  return LazyText(Unchecked{}, LazyList<Text>::fromRange(std::move(kept)));
}

LazyText LazyText::fromUtf8(std::string_view utf8) { return fromStrict(Text::fromUtf8(utf8)); }

bool LazyText::empty() const { return chunks_.empty(); }

// Walks every chunk, so the list must be finite; the same holds for the other whole-text methods
// below.
Text LazyText::toStrict() const {
  std::vector<Text> all;
  for (const Text& c : chunks_) all.push_back(c);
  return Text::concat(all);
}

std::string LazyText::toString() const {
  std::string out;
  for (const Text& c : chunks_) out.append(c.utf8());
  return out;
}

std::u32string LazyText::unpack() const {
  std::u32string out;
  for (const Text& c : chunks_)
    for (char32_t ch : c) out.push_back(ch);
  return out;
}

std::size_t LazyText::length() const {
  std::size_t n = 0;
  for (const Text& c : chunks_) n += c.length();
  return n;
}

std::size_t LazyText::sizeBytes() const {
  std::size_t n = 0;
  for (const Text& c : chunks_) n += c.sizeBytes();
  return n;
}

LazyText LazyText::append(LazyText rest) const { return LazyText(Unchecked{}, chunks_.append(std::move(rest.chunks_))); }

std::strong_ordering LazyText::compareBytes(const LazyText& a, const LazyText& b) {
  auto ia = a.chunks_.begin();
  auto ib = b.chunks_.begin();
  std::string_view x, y;
  for (;;) {
    // A side is refilled only once its view is used up, so chunk boundaries need not line up.
    if (x.empty() && ia != a.chunks_.end()) x = (*ia++).utf8();
    if (y.empty() && ib != b.chunks_.end()) y = (*ib++).utf8();
    if (x.empty() || y.empty()) {
      // Chunks are never empty, so an empty view here means that side has ended.
      if (x.empty() && y.empty()) return std::strong_ordering::equal;
      return x.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    // Only the common length is compared: for "ab","c" against "a","bd" the steps are a=a, b=b,
    // then c<d, giving less.
    const std::size_t n = std::min(x.size(), y.size());
    if (const auto c = x.substr(0, n) <=> y.substr(0, n); c != 0) return c;
    x.remove_prefix(n);
    y.remove_prefix(n);
  }
}


LazyList<Text> lazySplitOn(Text t, char32_t sep) {
  return LazyList<Text>::generate(TextSplitCursor(std::move(t), sep));
}

LazyList<Text> lazyWords(Text t) { return LazyList<Text>::generate(TextWordsCursor(std::move(t))); }

LazyList<Text> lazyLines(Text t) { return LazyList<Text>::generate(TextLinesCursor(std::move(t))); }

}  // namespace platform
