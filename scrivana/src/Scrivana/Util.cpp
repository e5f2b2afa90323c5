/*
 * Splits text into word documents lazily and fills lines with them; the only state carried between
 * words is a byte offset into the text.
 */
#include "Scrivana/Util.hpp"

#include <optional>
#include <utility>

#include "Platform/Utf8.hpp"

namespace scrivana::util {

bool isWordSeparator(char32_t c) noexcept {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

platform::LazyList<internal::Doc<>> words(const platform::Text& t) {
  using D = internal::Doc<>;
  // Captures t by value because the list may be walked after words returns. For "ab  c" the
  // offsets run 0, 2, 5.
  return platform::LazyList<D>::unfold(std::size_t(0), [t](std::size_t pos) -> std::optional<std::pair<D, std::size_t>> {
    const std::string_view s = t.utf8();
    // Skip separators.
    std::size_t start = pos;
    for (;;) {
      if (start >= s.size()) return std::nullopt;
      std::size_t next = start;
      char32_t c = platform::decodeUtf8At(s, next);
      if (!isWordSeparator(c)) break;
      start = next;
    }
    std::size_t end = start;
    while (end < s.size()) {
      std::size_t next = end;
      char32_t c = platform::decodeUtf8At(s, next);
      if (isWordSeparator(c)) break;
      end = next;
    }
    // The slice is never empty and holds no newline, since newlines count as separators.
    return std::pair<D, std::size_t>(internal::unsafeTextWithoutNewlines(t.unsafeSlice(start, end - start)), end);
  });
}

internal::Doc<> reflow(const platform::Text& t) { return internal::fillSep(words(t)); }

}  // namespace scrivana::util
