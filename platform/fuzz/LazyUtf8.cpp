// UTF-8 validation reached through lazy text: the whole input as one chunk, the input cut into
// chunks at fuzzer-chosen points, and the same pieces through a text builder.
//
// The first byte is the number of cuts (mod 8), the next bytes the lengths of the pieces; the
// rest is the text. Checked: a text or piece is rejected, with the offset of its first
// ill-formed sequence, exactly when it is not well-formed UTF-8; accepted text keeps its bytes
// and code points, and a lazy text equals and orders like its bytes whatever its chunks.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/LazyText.hpp"
#include "Platform/TextBuilder.hpp"
#include "Platform/Utf8.hpp"
#include "Utf8Check.hpp"

using fuzzcheck::accepts;
using platform::LazyText;
using platform::Text;

namespace {

[[noreturn]] void fail() { __builtin_trap(); }

std::size_t codePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::strong_ordering byteOrder(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t cuts = data[0] % 8;
  std::size_t at = 1;
  std::vector<std::size_t> lengths;
  for (; cuts > 0 && at < size; --cuts) lengths.push_back(data[at++] % 32);
  const std::string_view text(reinterpret_cast<const char*>(data) + at, size - at);

  LazyText whole;
  const bool valid = accepts(text, [&] { whole = LazyText::fromUtf8(text); });
  if (valid) {
    if (whole.toString() != text || whole.sizeBytes() != text.size() || whole.length() != codePoints(text)) fail();
    if (whole.toStrict().utf8() != text || whole.unpack().size() != codePoints(text)) fail();
  }

  std::vector<std::string_view> pieces;
  std::string_view rest = text;
  for (std::size_t n : lengths) {
    pieces.push_back(rest.substr(0, n));
    rest.remove_prefix(pieces.back().size());
  }
  pieces.push_back(rest);

  std::vector<Text> chunks;
  platform::TextBuilder builder;
  std::string added;
  bool allValid = true;
  for (std::string_view p : pieces) {
    Text t;
    if (accepts(p, [&] { t = Text::fromUtf8(p); })) chunks.push_back(t);
    else allValid = false;
    if (accepts(p, [&] { builder.add(p); })) added.append(p);
  }
  if (builder.utf8() != added) fail();
  if (!allValid) return 0;
  if (!valid) fail();  // well-formed pieces make well-formed text

  const LazyText chunked(platform::LazyList<Text>::fromRange(chunks));
  LazyText appended;
  for (const Text& c : chunks) appended = appended.append(LazyText::fromStrict(c));
  for (const LazyText* t : {&chunked, static_cast<const LazyText*>(&appended)}) {
    if (!(*t == whole) || t->toString() != text || t->length() != codePoints(text)) fail();
    if (builder.toLazyText() != *t) fail();
  }
  // Against a prefix cut at a piece boundary: the order of the bytes.
  const std::string_view prefix = text.substr(0, text.size() - pieces.back().size());
  const LazyText shorter = LazyText::fromUtf8(prefix);
  if ((chunked <=> shorter) != byteOrder(text, prefix) || (shorter <=> chunked) != byteOrder(prefix, text)) fail();
  return 0;
}
