/*
 * Creates texts in buffers of exactly the needed size and cuts existing texts without copying
 * their bytes. The creating functions first work out the byte count, then have build allocate once
 * and fill the buffer; where the result equals an existing text, they return that text shared.
 * Cutting takes two steps: a finder walks the bytes and yields offset and length pairs, then
 * slices turns these into texts holding references to the same buffer.
 */
#include "Platform/Text.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "Platform/Core.hpp"
#include "Platform/Unicode.hpp"

namespace platform {

namespace textdetail {

Buffer* allocateBuffer(std::size_t capacity) {
  // Zero is raised to one because dropBuffer takes capacity 0 as the mark of a foreign buffer and
  // would call through a drop pointer that this allocation does not have.
  if (capacity == 0) capacity = 1;
  if (capacity > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) - sizeof(Buffer))
    throw std::bad_alloc();
  void* raw = ::operator new(sizeof(Buffer) + capacity);
  auto* b = ::new (raw) Buffer;
  // The count starts at one for the caller, who adopts that reference instead of retaining again.
  b->refs.store(1, std::memory_order_relaxed);
  b->capacity = capacity;
  return b;
}

}  // namespace textdetail

std::pair<Text, Text> Text::splitAtChars(std::size_t n) const noexcept {
  // With fewer than n code points, off equals size_, so the first half is the whole text and the
  // second is empty.
  const std::size_t off = charOffset(n);
  return {unsafeSlice(0, off), unsafeSlice(off, size_ - off)};
}

std::optional<std::pair<char32_t, Text>> Text::uncons() const noexcept {
  if (size_ == 0) return std::nullopt;
  std::size_t pos = 0;
  const char32_t c = decodeUtf8At(utf8(), pos);
  return std::pair<char32_t, Text>{c, unsafeSlice(pos, size_ - pos)};
}

namespace {

// The byte size of `count` pieces of `size` bytes, or an overflow failure.
std::size_t repeatedSize(std::int64_t count, std::size_t size) {
  // Callers have already returned for counts of zero or less; a negative count would turn into a
  // huge unsigned one here.
  const auto n = static_cast<std::size_t>(count);
  std::size_t total;
  // The bound matches the one in allocateBuffer, so an oversized repeat is reported as an
  // arithmetic overflow before the allocation could answer with bad_alloc.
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
  // A null pointer gives the empty text; the string_view below would read through it to find the
  // terminator.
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
  // The sum must agree with what encodeUtf8 writes below, since the buffer gets exactly n bytes.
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
  // Remembers the last non-empty piece, which is the result itself when no other piece has bytes.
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
  // The reservation counts bytes, so non-ASCII text leaves spare room that shrink_to_fit asks to
  // return.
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

namespace textdetail {

SplitFinder::SplitFinder(char32_t sep) noexcept {
  // encodeUtf8 returns the end of what it wrote, so the difference is the encoded length, 1 to 4
  // bytes.
  sepLen = static_cast<std::size_t>(encodeUtf8(sep, this->sep) - this->sep);
}

// Searching for the encoded separator as bytes is enough, because in well-formed UTF-8 a match can
// only begin at a code point boundary. Cutting "a,b," at ',' gives (0,1), (2,1) and (4,0); the
// done flag, not pos, ends the sequence, as that last empty piece starts at the end of the bytes.
std::optional<Piece> SplitFinder::next(std::string_view s) noexcept {
  if (done) return std::nullopt;
  const std::size_t hit = s.find(std::string_view(sep, sepLen), pos);
  const std::size_t start = pos;
  if (hit == std::string_view::npos) {
    done = true;
    return Piece{start, s.size() - start};
  }
  pos = hit + sepLen;
  return Piece{start, hit - start};
}

std::optional<Piece> WordsFinder::next(std::string_view s) noexcept {
  // Skip white space; `start` ends at the first other character, `pos` just past it.
  std::size_t start = pos;
  while (pos < s.size()) {
    start = pos;
    if (!isSpace(decodeUtf8At(s, pos))) break;
    start = pos;
  }
  // Tests start and not pos: a one-character word at the very end has pos == s.size() already, but
  // start still points at it.
  if (start >= s.size()) {
    pos = s.size();
    return std::nullopt;
  }
  // Run to the next white space or the end.
  std::size_t end = pos;
  // end trails pos by one character, so the white space that stops the run is consumed but left
  // out of the piece. In " ab c" the first call returns (1,2) with pos at 4, the second (4,1).
  while (pos < s.size()) {
    end = pos;
    if (isSpace(decodeUtf8At(s, pos))) break;
    end = pos;
  }
  return Piece{start, end - start};
}

std::optional<Piece> LinesFinder::next(std::string_view s) noexcept {
  if (pos >= s.size()) return std::nullopt;
  const std::size_t hit = s.find('\n', pos);
  const std::size_t start = pos;
  const std::size_t end = hit == std::string_view::npos ? s.size() : hit;
  // Stepping past the line feed makes "a\n\nb\n" give (0,1), (2,0), (3,1) and then stop, since pos
  // has reached the size. Only '\n' is cut away, so a '\r' before it stays in the line.
  pos = hit == std::string_view::npos ? s.size() : hit + 1;
  return Piece{start, end - start};
}

}  // namespace textdetail

std::vector<Text> Text::slices(const std::vector<textdetail::Piece>& pieces) const {
  std::vector<Text> out;
  // Reserving comes before the count is raised: it is the step that can throw, and the loop below
  // then never reallocates, so no reference is leaked.
  out.reserve(pieces.size());
  std::size_t shared = 0;
  // Empty pieces become texts without a buffer and must not be counted. A non-empty piece implies
  // that buf_ is set.
  for (const auto& p : pieces) shared += p.length != 0;
  if (shared > 0) buf_->refs.fetch_add(shared, std::memory_order_relaxed);
  for (const auto& p : pieces) {
    if (p.length == 0) out.emplace_back();
    else out.push_back(Text(Adopt{}, buf_, ptr_ + p.offset, p.length));
  }
  return out;
}

namespace {
// Drains a fresh finder to its end, so the pieces are complete before slices counts them.
template <class Finder>
std::vector<textdetail::Piece> findAll(std::string_view s, Finder f) {
  std::vector<textdetail::Piece> out;
  while (auto p = f.next(s)) out.push_back(*p);
  return out;
}
}  // namespace

std::vector<Text> Text::splitOn(char32_t sep) const { return slices(findAll(utf8(), textdetail::SplitFinder(sep))); }
std::vector<Text> Text::words() const { return slices(findAll(utf8(), textdetail::WordsFinder())); }
std::vector<Text> Text::lines() const { return slices(findAll(utf8(), textdetail::LinesFinder())); }

}  // namespace platform
