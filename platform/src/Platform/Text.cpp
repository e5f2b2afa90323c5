#include "Platform/Text.hpp"

#include <cstring>
#include <limits>
#include <new>

#include "Platform/Core.hpp"
#include "Platform/Unicode.hpp"

namespace platform {

namespace textdetail {

Buffer* allocateBuffer(std::size_t capacity) {
  if (capacity == 0) capacity = 1;
  if (capacity > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) - sizeof(Buffer))
    throw std::bad_alloc();
  void* raw = ::operator new(sizeof(Buffer) + capacity);
  auto* b = ::new (raw) Buffer;
  b->refs.store(1, std::memory_order_relaxed);
  b->capacity = capacity;
  return b;
}

}  // namespace textdetail

namespace {

// The byte size of `count` pieces of `size` bytes, or an overflow failure.
std::size_t repeatedSize(std::int64_t count, std::size_t size) {
  const auto n = static_cast<std::size_t>(count);
  std::size_t total;
  if (__builtin_mul_overflow(n, size, &total) ||
      total > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) - sizeof(textdetail::Buffer))
    throwOverflow();
  return total;
}

// Fills [out, out + total) with copies of the `unit` bytes at out, doubling the copied prefix.
void fillRepeated(char* out, std::size_t unit, std::size_t total) {
  std::size_t done = unit;
  while (done < total) {
    const std::size_t chunk = std::min(done, total - done);
    std::memcpy(out + done, out, chunk);
    done += chunk;
  }
}

}  // namespace

Text::Text(const char* utf8) {
  if (utf8 == nullptr) return;
  *this = fromUtf8(std::string_view(utf8));
}

Text Text::fromUtf8(std::string_view utf8) {
  validateUtf8(utf8);
  return unsafeFromUtf8(utf8);
}

Text Text::unsafeFromUtf8(std::string_view utf8) {
  return build(utf8.size(), [&](char* out) { std::memcpy(out, utf8.data(), utf8.size()); });
}

Text Text::pack(std::u32string_view chars) {
  std::size_t n = 0;
  for (char32_t c : chars) n += utf8Width(c);
  return build(n, [&](char* out) {
    for (char32_t c : chars) out = encodeUtf8(c, out);
  });
}

Text Text::singleton(char32_t c) {
  return build(utf8Width(c), [&](char* out) { encodeUtf8(c, out); });
}

Text Text::replicate(std::int64_t n, const Text& t) {
  if (n <= 0 || t.empty()) return Text();
  if (n == 1) return t;
  const std::size_t total = repeatedSize(n, t.size_);
  return build(total, [&](char* out) {
    std::memcpy(out, t.ptr_, t.size_);
    fillRepeated(out, t.size_, total);
  });
}

Text Text::replicateChar(std::int64_t n, char32_t c) {
  if (n <= 0) return Text();
  const std::size_t w = utf8Width(c);
  const std::size_t total = repeatedSize(n, w);
  return build(total, [&](char* out) {
    encodeUtf8(c, out);
    fillRepeated(out, w, total);
  });
}

Text Text::concat(const std::vector<Text>& pieces) {
  std::size_t total = 0;
  const Text* only = nullptr;
  std::size_t nonEmpty = 0;
  for (const Text& t : pieces) {
    if (t.empty()) continue;
    if (__builtin_add_overflow(total, t.size_, &total)) throw std::bad_alloc();
    only = &t;
    ++nonEmpty;
  }
  if (nonEmpty == 0) return Text();
  if (nonEmpty == 1) return *only;
  return build(total, [&](char* out) {
    for (const Text& t : pieces) {
      if (t.size_ == 0) continue;
      std::memcpy(out, t.ptr_, t.size_);
      out += t.size_;
    }
  });
}

Text operator+(const Text& a, const Text& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  std::size_t total;
  if (__builtin_add_overflow(a.size_, b.size_, &total)) throw std::bad_alloc();
  return Text::build(total, [&](char* out) {
    std::memcpy(out, a.ptr_, a.size_);
    std::memcpy(out + a.size_, b.ptr_, b.size_);
  });
}

char32_t Text::front() const {
  if (size_ == 0) fatal("Text.front: empty text");
  std::size_t pos = 0;
  return decodeUtf8At(utf8(), pos);
}

std::u32string Text::unpack() const {
  std::u32string out;
  out.reserve(size_);  // at most one code point per byte
  for (char32_t c : *this) out.push_back(c);
  out.shrink_to_fit();
  return out;
}

void Text::sliceOutOfRange(std::size_t off, std::size_t len) {
  fatal("Text.slice: range out of bounds (offset " + std::to_string(off) + ", length " + std::to_string(len) + ")");
}

void Text::sliceNotOnBoundary(std::size_t off, std::size_t len) {
  fatal("Text.slice: range not on code point boundaries (offset " + std::to_string(off) + ", length " +
        std::to_string(len) + ")");
}

// ---- cutting ------------------------------------------------------------------------------

TextSplitCursor::TextSplitCursor(Text t, char32_t sep) : text_(std::move(t)) {
  sepLen_ = static_cast<std::size_t>(encodeUtf8(sep, sep_) - sep_);
}

std::optional<Text> TextSplitCursor::next() {
  if (done_) return std::nullopt;
  const std::string_view s = text_.utf8();
  const std::size_t hit = s.find(std::string_view(sep_, sepLen_), pos_);
  if (hit == std::string_view::npos) {
    done_ = true;
    Text piece = text_.unsafeSlice(pos_, s.size() - pos_);
    text_ = Text();
    return piece;
  }
  Text piece = text_.unsafeSlice(pos_, hit - pos_);
  pos_ = hit + sepLen_;
  return piece;
}

std::optional<Text> TextWordsCursor::next() {
  const std::string_view s = text_.utf8();
  std::size_t pos = pos_;
  // Skip white space.
  std::size_t start = pos;
  while (pos < s.size()) {
    start = pos;
    if (!isSpace(decodeUtf8At(s, pos))) break;
    start = pos;
  }
  if (start >= s.size()) {
    pos_ = s.size();
    text_ = Text();
    return std::nullopt;
  }
  // `pos` is past the word's first character; run to the next white space or the end.
  std::size_t end = pos;
  while (pos < s.size()) {
    end = pos;
    if (isSpace(decodeUtf8At(s, pos))) break;
    end = pos;
  }
  pos_ = pos;
  return text_.unsafeSlice(start, end - start);
}

std::optional<Text> TextLinesCursor::next() {
  const std::string_view s = text_.utf8();
  if (pos_ >= s.size()) {
    text_ = Text();
    return std::nullopt;
  }
  const std::size_t hit = s.find('\n', pos_);
  const std::size_t end = hit == std::string_view::npos ? s.size() : hit;
  Text line = text_.unsafeSlice(pos_, end - pos_);
  pos_ = hit == std::string_view::npos ? s.size() : hit + 1;
  return line;
}

namespace {
template <class Cursor>
std::vector<Text> drain(Cursor c) {
  std::vector<Text> out;
  while (auto piece = c.next()) out.push_back(std::move(*piece));
  return out;
}
}  // namespace

std::vector<Text> Text::splitOn(char32_t sep) const { return drain(TextSplitCursor(*this, sep)); }
std::vector<Text> Text::words() const { return drain(TextWordsCursor(*this)); }
std::vector<Text> Text::lines() const { return drain(TextLinesCursor(*this)); }

}  // namespace platform
