#pragma once
// Text: immutable Unicode text stored as UTF-8.
//
// A Text is a view (pointer and byte length) into a reference-counted byte buffer. Copies and
// slices share the buffer, so slicing costs O(1) and allocates nothing; the empty text holds
// no buffer. Every way in validates its bytes except the `unsafe` ones, and every character
// written into a text that is a surrogate or lies above U+10FFFF is stored as U+FFFD.
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Utf8.hpp"

namespace platform {

class TextBuilder;

namespace textdetail {

// The shared storage: a header followed by `capacity` bytes in the same allocation.
struct Buffer {
  std::atomic<std::size_t> refs;
  std::size_t capacity;  // 0: the bytes lie in storage of another owner (ForeignBuffer)
  char* bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
};

// Storage of another owner that texts can share, counted as a buffer is: the owner keeps
// texts' bytes among its own, and `drop` is called when the last reference goes.
struct ForeignBuffer {
  Buffer head;  // capacity 0
  void (*drop)(ForeignBuffer*) noexcept;
};

// A buffer with one reference and room for `capacity` bytes (at least one).
Buffer* allocateBuffer(std::size_t capacity);
// Frees a buffer whose count reached zero (a foreign one through its owner).
inline void dropBuffer(Buffer* b) noexcept {
  if (b->capacity == 0) [[unlikely]] {
    auto* f = reinterpret_cast<ForeignBuffer*>(b);  // head is its first member
    f->drop(f);
    return;
  }
  ::operator delete(static_cast<void*>(b));
}

inline void retain(Buffer* b) noexcept {
  if (b) b->refs.fetch_add(1, std::memory_order_relaxed);
}
inline void release(Buffer* b) noexcept {
  if (b && b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) dropBuffer(b);
}

// Finders of the pieces that splitOn, words and lines cut, as byte ranges of the bytes they
// are given (the same bytes on every call).
struct Piece {
  std::size_t offset, length;
};
struct SplitFinder {
  explicit SplitFinder(char32_t sep) noexcept;
  std::optional<Piece> next(std::string_view s) noexcept;
  char sep[4];
  std::size_t sepLen;
  std::size_t pos = 0;
  bool done = false;
};
struct WordsFinder {
  std::optional<Piece> next(std::string_view s) noexcept;
  std::size_t pos = 0;
};
struct LinesFinder {
  std::optional<Piece> next(std::string_view s) noexcept;
  std::size_t pos = 0;
};

inline constexpr char emptyBytes[1] = {};

}  // namespace textdetail

class Text {
 public:
  // Iteration over the code points.
  class const_iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = char32_t;
    using difference_type = std::ptrdiff_t;
    using reference = char32_t;

    const_iterator() = default;
    char32_t operator*() const noexcept {
      std::size_t pos = 0;
      return decodeUtf8At(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), pos);
    }
    const_iterator& operator++() noexcept {
      if (p_ == end_) return *this;
      if (static_cast<unsigned char>(*p_) < 0x80) {
        ++p_;
      } else {
        std::size_t pos = 0;
        decodeUtf8At(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), pos);
        p_ += pos;
      }
      return *this;
    }
    const_iterator operator++(int) noexcept {
      auto old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& o) const noexcept { return p_ == o.p_; }
    // The byte position of this iterator within its text's bytes.
    const char* position() const noexcept { return p_; }

   private:
    friend class Text;
    const_iterator(const char* p, const char* end) noexcept : p_(p), end_(end) {}
    const char* p_ = nullptr;
    const char* end_ = nullptr;
  };
  using iterator = const_iterator;
  using value_type = char32_t;

  // The empty text.
  Text() noexcept = default;
  // A text from NUL-terminated UTF-8; throws UnicodeException on ill-formed bytes.
  Text(const char* utf8);
  Text(std::nullptr_t) = delete;
  // A copy of the UTF-8 in a standard string or string view, as fromUtf8 (embedded NULs
  // included); throws UnicodeException on ill-formed bytes. Text::unsafeFromUtf8 skips the check.
  explicit Text(std::string_view utf8) : Text(fromUtf8(utf8)) {}

  Text(const Text& o) noexcept : buf_(o.buf_), ptr_(o.ptr_), size_(o.size_) { textdetail::retain(buf_); }
  Text(Text&& o) noexcept : buf_(o.buf_), ptr_(o.ptr_), size_(o.size_) {
    o.buf_ = nullptr;
    o.ptr_ = textdetail::emptyBytes;
    o.size_ = 0;
  }
  Text& operator=(const Text& o) noexcept {
    textdetail::retain(o.buf_);
    textdetail::release(buf_);
    buf_ = o.buf_;
    ptr_ = o.ptr_;
    size_ = o.size_;
    return *this;
  }
  Text& operator=(Text&& o) noexcept {
    if (this != &o) {
      textdetail::release(buf_);
      buf_ = std::exchange(o.buf_, nullptr);
      ptr_ = std::exchange(o.ptr_, textdetail::emptyBytes);
      size_ = std::exchange(o.size_, 0);
    }
    return *this;
  }
  ~Text() { textdetail::release(buf_); }

  // A copy of `utf8`; throws UnicodeException (offset and value of the first byte of the first
  // ill-formed sequence) unless it is well-formed.
  static Text fromUtf8(std::string_view utf8);
  // A copy of `utf8` without validation: the caller guarantees well-formed UTF-8. Ill-formed
  // bytes cause no undefined behaviour, but decode as U+FFFD and may make slicing refuse
  // offsets.
  static Text unsafeFromUtf8(std::string_view utf8);
  // The code points in order; surrogates and values above U+10FFFF become U+FFFD.
  static Text pack(std::u32string_view chars);
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, char32_t> &&
             (!std::convertible_to<R, std::u32string_view>)
  static Text pack(R&& chars) {
    std::u32string tmp;
    for (auto&& c : chars) tmp.push_back(static_cast<char32_t>(c));
    return pack(std::u32string_view(tmp));
  }
  static Text singleton(char32_t c);
  // `n` copies of `t` (empty for n <= 0), built in one buffer of the final size; throws
  // ArithException (overflow) when that size does not fit in memory's address range.
  static Text replicate(std::int64_t n, const Text& t);
  // `n` copies of `c` (U+FFFD for a surrogate or a value above U+10FFFF).
  static Text replicateChar(std::int64_t n, char32_t c);
  // The texts one after another, in one buffer of the final size; a single non-empty piece is
  // returned shared, without copying.
  static Text concat(const std::vector<Text>& pieces);
  template <std::ranges::forward_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, const Text&> &&
             (!std::same_as<std::remove_cvref_t<R>, std::vector<Text>>)
  static Text concat(R&& pieces) {
    std::vector<Text> v;
    for (const Text& t : pieces) v.push_back(t);
    return concat(v);
  }

  std::string_view utf8() const noexcept { return {ptr_, size_}; }
  const char* data() const noexcept { return ptr_; }
  std::size_t sizeBytes() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  // The number of code points (one pass over the bytes).
  std::size_t length() const noexcept { return utf8Length(utf8()); }

  // The `byteLength` bytes from `byteOffset`, sharing this text's storage. Throws FatalError
  // when the range is outside the text or does not start and end on code point boundaries.
  Text slice(std::size_t byteOffset, std::size_t byteLength) const {
    if (byteOffset > size_ || byteLength > size_ - byteOffset) sliceOutOfRange(byteOffset, byteLength);
    if (!isBoundary(byteOffset) || !isBoundary(byteOffset + byteLength)) sliceNotOnBoundary(byteOffset, byteLength);
    return unsafeSlice(byteOffset, byteLength);
  }
  // `slice` without checks: the caller guarantees a range of whole code points inside the text.
  Text unsafeSlice(std::size_t byteOffset, std::size_t byteLength) const noexcept {
    if (byteLength == 0) return Text();
    return Text(buf_, ptr_ + byteOffset, byteLength);
  }
  // The byte offset after the first `n` code points (the size when there are fewer).
  std::size_t charOffset(std::size_t n) const noexcept {
    std::size_t pos = 0;
    while (n > 0 && pos < size_) {
      decodeUtf8At(utf8(), pos);
      --n;
    }
    return pos;
  }
  // The first `n` code points (all when there are fewer), and the rest; both share storage.
  Text takeChars(std::size_t n) const noexcept { return unsafeSlice(0, charOffset(n)); }
  Text dropChars(std::size_t n) const noexcept {
    const std::size_t off = charOffset(n);
    return unsafeSlice(off, size_ - off);
  }
  std::pair<Text, Text> splitAtChars(std::size_t n) const noexcept;
  // The first code point and the rest, or nullopt for the empty text.
  std::optional<std::pair<char32_t, Text>> uncons() const noexcept;
  // The first code point; throws FatalError "Text.front: empty text" on the empty text.
  char32_t front() const;
  bool startsWith(const Text& prefix) const noexcept { return utf8().starts_with(prefix.utf8()); }
  bool endsWith(const Text& suffix) const noexcept { return utf8().ends_with(suffix.utf8()); }

  const_iterator begin() const noexcept { return {ptr_, ptr_ + size_}; }
  const_iterator end() const noexcept { return {ptr_ + size_, ptr_ + size_}; }

  std::u32string unpack() const;
  std::string toString() const { return std::string(utf8()); }

  // The pieces between occurrences of `sep` (a text without `sep` is one piece, so the empty
  // text gives one empty piece); each piece is a slice of this text.
  std::vector<Text> splitOn(char32_t sep) const;
  // The maximal runs of characters that are not white space (isSpace); no empty words.
  std::vector<Text> words() const;
  // The pieces ended by line feeds; a final line feed ends the last line instead of starting
  // an empty one, and the empty text has no lines.
  std::vector<Text> lines() const;

  friend bool operator==(const Text& a, const Text& b) noexcept { return a.utf8() == b.utf8(); }
  // Order by code points, which for UTF-8 is the order of the bytes read as unsigned.
  friend std::strong_ordering operator<=>(const Text& a, const Text& b) noexcept { return a.utf8() <=> b.utf8(); }
  friend Text operator+(const Text& a, const Text& b);

  // True when both share one buffer (or both are empty); for tests of sharing.
  bool sharesStorageWith(const Text& o) const noexcept { return buf_ == o.buf_; }

 private:
  friend class TextBuilder;
  // Slices for the pieces, with one reference count update for all of them.
  std::vector<Text> slices(const std::vector<textdetail::Piece>& pieces) const;
  // Takes over one reference to `buf`.
  struct Adopt {};

 public:
  // A text of the `n` bytes at `p` (n > 0), which lie in the storage of `owner` and are valid
  // UTF-8 (not checked). It takes over one reference to the owner: one the caller holds, or
  // one the owner does not count for texts among its own storage.
  static Text unsafeAdoptForeign(textdetail::ForeignBuffer* owner, const char* p, std::size_t n) noexcept {
    return Text(Adopt{}, &owner->head, p, n);
  }
  // Whether the bytes lie in the storage of another owner (unsafeAdoptForeign), which this
  // text keeps alive.
  bool inForeignStorage() const noexcept { return buf_ != nullptr && buf_->capacity == 0; }

 private:
  Text(Adopt, textdetail::Buffer* buf, const char* p, std::size_t n) noexcept : buf_(buf), ptr_(p), size_(n) {}
  Text(textdetail::Buffer* buf, const char* p, std::size_t n) noexcept : buf_(buf), ptr_(p), size_(n) {
    textdetail::retain(buf_);
  }
  // A text of `n` bytes written by `fill(char*)` into a fresh buffer.
  template <class F>
  static Text build(std::size_t n, F&& fill) {
    if (n == 0) return Text();
    textdetail::Buffer* b = textdetail::allocateBuffer(n);
    Text t(Adopt{}, b, b->bytes(), n);
    fill(b->bytes());
    return t;
  }
  bool isBoundary(std::size_t off) const noexcept {
    return off >= size_ || !utf8detail::isContinuation(static_cast<unsigned char>(ptr_[off]));
  }
  [[noreturn]] static void sliceOutOfRange(std::size_t off, std::size_t len);
  [[noreturn]] static void sliceNotOnBoundary(std::size_t off, std::size_t len);

  textdetail::Buffer* buf_ = nullptr;
  const char* ptr_ = textdetail::emptyBytes;
  std::size_t size_ = 0;
};

// Cursors that cut a text one piece at a time, for lazy consumers: next() gives the next piece
// (a slice of the text) or nullopt when none is left. They cut as Text::splitOn, Text::words
// and Text::lines do.
template <class Finder>
class TextCursor {
 public:
  template <class... Args>
  explicit TextCursor(Text t, Args&&... args) : text_(std::move(t)), finder_(std::forward<Args>(args)...) {}
  std::optional<Text> next() {
    const auto piece = finder_.next(text_.utf8());
    if (!piece) {
      text_ = Text();  // nothing more to cut: let the storage go
      return std::nullopt;
    }
    return text_.unsafeSlice(piece->offset, piece->length);
  }
  std::optional<Text> operator()() { return next(); }

 private:
  Text text_;
  Finder finder_;
};
using TextSplitCursor = TextCursor<textdetail::SplitFinder>;
using TextWordsCursor = TextCursor<textdetail::WordsFinder>;
using TextLinesCursor = TextCursor<textdetail::LinesFinder>;

}  // namespace platform

template <>
struct std::hash<platform::Text> {
  std::size_t operator()(const platform::Text& t) const noexcept { return std::hash<std::string_view>{}(t.utf8()); }
};
