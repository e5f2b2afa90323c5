/*
 * Implements byte arrays as handles on a shared, reference-counted `Storage` block that carries
 * its own size, alignment and pinned flag. Operations check sizes and ranges before touching
 * memory, and report failure through `detail::die` or `platform::fatal`. New blocks come from
 * `detail::allocate`, except the one zero-length block behind `emptyArray`. The freeze, thaw and
 * clone functions copy through `copyOf`, while growing, concatenating and repeating allocate first
 * and then fill. Because the size lives in the shared block, shrinking through one handle is seen
 * by every handle on that block.
 */
#include "Data/Primitive/ByteArray.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace data::primitive::bytearray {
namespace detail {

// `size` keeps the requested n, even 0, while the block itself may be one byte larger. Alignment
// is stored because the destructor must hand the same value back to the aligned delete.
Storage::Storage(std::int64_t n, std::int64_t align, bool pin, bool zero) : size(n), alignment(align), pinned(pin) {
  // At least one byte, so that the contents address is never null.
  std::size_t bytesAsked = static_cast<std::size_t>(n == 0 ? 1 : n);
  bytes = static_cast<unsigned char*>(::operator new(bytesAsked, std::align_val_t(static_cast<std::size_t>(align))));
  if (zero) std::memset(bytes, 0, bytesAsked);
}
// Passes no size, so a `size` lowered by a shrink since construction does not matter here.
Storage::~Storage() { ::operator delete(bytes, std::align_val_t(static_cast<std::size_t>(alignment))); }

void die(const char* op, const char* problem) {
  platform::fatal(std::string("Data.Primitive.ByteArray.") + op + ": " + problem);
}

// The single gate for size and alignment limits. Callers that multiply or add sizes must rule out
// overflow first, since a wrapped total could look valid here.
std::shared_ptr<Storage> allocate(const char* op, std::int64_t n, std::int64_t align, bool pinned, bool zero) {
  if (n < 0) die(op, "negative size");
  // Zero is tested separately because 0 & -1 is 0 and would pass the bit test. For 24, 24 & 23 =
  // 16, so it is refused; for 32, 32 & 31 = 0, so it is accepted.
  if (align <= 0 || (align & (align - 1)) != 0) die(op, "alignment is not a positive power of two");
  // Smaller valid requests are raised, so 8 becomes 16 and every block from here is at least
  // 16-byte aligned.
  if (align < 16) align = 16;
  if (n > (std::int64_t(1) << 48)) die(op, "size too large");
  return std::make_shared<Storage>(n, align, pinned, zero);
}

// Catches only a negative count and 64-bit overflow: n = 2^61 with w = 8 fails here, but n = 2^50
// with w = 4 gives 2^52, which `allocate` then refuses.
std::int64_t elementBytes(const char* op, std::int64_t n, std::int64_t w) {
  std::int64_t bytes = 0;
  if (n < 0) die(op, "negative size");
  if (__builtin_mul_overflow(n, w, &bytes)) die(op, "size too large");
  return bytes;
}
void listTooShort() { die("byteArrayFromListN", "list length less than specified size"); }
void listTooLong() { die("byteArrayFromListN", "list length greater than specified size"); }

}  // namespace detail

namespace {
// Built on first use and then shared. It is constructed from a storage pointer, not with the
// default constructor, which calls this function and would re-enter the static's initialisation.
const ByteArray& emptyArray() {
  static const ByteArray a(std::make_shared<detail::Storage>(0, 16, false, true));
  return a;
}
// The range is checked before allocating. The new block is left unzeroed because the copy
// overwrites all n bytes, and it is unpinned whatever the source was.
std::shared_ptr<detail::Storage> copyOf(const char* op, const unsigned char* from, std::int64_t size,
                                        std::int64_t off, std::int64_t n) {
  detail::checkRange(op, size, off, n, 1);
  auto s = detail::allocate(op, n, 16, false, false);
  if (n > 0) std::memcpy(s->bytes, from + off, static_cast<std::size_t>(n));
  return s;
}
}  // namespace

ByteArray::ByteArray() : s_(emptyArray().storage()) {}
const ByteArray& emptyByteArray() noexcept { return emptyArray(); }

// Sizes are compared first, so one length bounds both reads; handles on the same storage are equal
// without reading bytes.
bool operator==(const ByteArray& a, const ByteArray& b) noexcept {
  return a.size() == b.size() &&
         (a.s_ == b.s_ || lmprimitive_memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size())) == 0);
}

// Only the common prefix is compared, and size breaks a tie: [1,2] against [1,2,0] compares 2
// equal bytes and gives LT, while [2] against [1,9] is GT at the first byte.
platform::Ordering compare(const ByteArray& a, const ByteArray& b) noexcept {
  std::int64_t n = std::min(a.size(), b.size());
  int r = a.data() == b.data() ? 0 : lmprimitive_memcmp(a.data(), b.data(), static_cast<std::size_t>(n));
  if (r != 0) return r < 0 ? platform::Ordering::LT : platform::Ordering::GT;
  return a.size() < b.size() ? platform::Ordering::LT
                             : (a.size() > b.size() ? platform::Ordering::GT : platform::Ordering::EQ);
}

MutableByteArray newByteArray(std::int64_t n) { return MutableByteArray(detail::allocate("newByteArray", n, 16, false)); }
MutableByteArray newPinnedByteArray(std::int64_t n) {
  return MutableByteArray(detail::allocate("newPinnedByteArray", n, 16, true));
}
MutableByteArray newAlignedPinnedByteArray(std::int64_t n, std::int64_t align) {
  return MutableByteArray(detail::allocate("newAlignedPinnedByteArray", n, align, true));
}

// Shrinking changes the shared storage, so frozen views of it shorten too. Growing leaves the old
// array as it was and loses pinning. Growth is judged by the current size: an array shrunk from 10
// to 4 and then resized to 8 moves to a new block.
MutableByteArray resizeMutableByteArray(const MutableByteArray& a, std::int64_t n) {
  if (n < 0) detail::die("resizeMutableByteArray", "negative size");
  if (n <= a.size()) {
    a.storage()->size = n;
    return a;
  }
  auto s = detail::allocate("resizeMutableByteArray", n, 16, false);
  std::memcpy(s->bytes, a.data(), static_cast<std::size_t>(a.size()));
  return MutableByteArray(std::move(s));
}
// Never allocates or moves the contents; the bytes past n stay allocated until the storage is
// destroyed.
void shrinkMutableByteArray(const MutableByteArray& a, std::int64_t n) {
  if (n < 0) detail::die("shrinkMutableByteArray", "negative size");
  if (n > a.size()) detail::die("shrinkMutableByteArray", "size out of range");
  a.storage()->size = n;
}

// The copy keeps later writes to `a` out of the result, unlike `unsafeFreezeByteArray`.
ByteArray freezeByteArray(const MutableByteArray& a, std::int64_t off, std::int64_t n) {
  return ByteArray(copyOf("freezeByteArray", a.data(), a.size(), off, n));
}
MutableByteArray thawByteArray(const ByteArray& a, std::int64_t off, std::int64_t n) {
  return MutableByteArray(copyOf("thawByteArray", a.data(), a.size(), off, n));
}
MutableByteArray cloneMutableByteArray(const MutableByteArray& a, std::int64_t off, std::int64_t n) {
  return MutableByteArray(copyOf("cloneMutableByteArray", a.data(), a.size(), off, n));
}
ByteArray cloneByteArray(const ByteArray& a, std::int64_t off, std::int64_t n) {
  return ByteArray(copyOf("cloneByteArray", a.data(), a.size(), off, n));
}

char32_t indexCharArray(const ByteArray& a, std::int64_t i) {
  detail::checkRange("indexCharArray", a.size(), i, 1, 1);
  return static_cast<char32_t>(a.data()[i]);
}
// The byte is unsigned, so 0xE9 widens to 0xE9 without sign extension.
char32_t readCharArray(const MutableByteArray& a, std::int64_t i) {
  detail::checkRange("readCharArray", a.size(), i, 1, 1);
  return static_cast<char32_t>(a.data()[i]);
}
void writeCharArray(const MutableByteArray& a, std::int64_t i, char32_t c) {
  detail::checkRange("writeCharArray", a.size(), i, 1, 1);
  // Higher bits are dropped without an error: 0x141 is stored as 0x41.
  a.data()[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(c) & 0xFFu);
}

void copyMutableByteArray(const MutableByteArray& dst, std::int64_t dstOff, const MutableByteArray& src,
                          std::int64_t srcOff, std::int64_t n) {
  detail::copyBytes("copyMutableByteArray", dst.data(), dst.size(), dstOff, src.data(), src.size(), srcOff, n);
}
// Same behaviour as `copyMutableByteArray` apart from the operation named in failures; `copyBytes`
// handles overlap for both.
void moveByteArray(const MutableByteArray& dst, std::int64_t dstOff, const MutableByteArray& src, std::int64_t srcOff,
                   std::int64_t n) {
  detail::copyBytes("moveByteArray", dst.data(), dst.size(), dstOff, src.data(), src.size(), srcOff, n);
}
void copyByteArrayToAddr(Ptr<std::uint8_t> dst, const ByteArray& src, std::int64_t srcOff, std::int64_t n) {
  detail::checkRange("copyByteArrayToAddr", src.size(), srcOff, n, 1);
  // With n = 0 the destination address is not used at all.
  if (n > 0) lmprimitive_memmove(dst.ptr, 0, src.data(), srcOff, static_cast<std::size_t>(n));
}
void copyMutableByteArrayToAddr(Ptr<std::uint8_t> dst, const MutableByteArray& src, std::int64_t srcOff,
                                std::int64_t n) {
  detail::checkRange("copyMutableByteArrayToAddr", src.size(), srcOff, n, 1);
  if (n > 0) lmprimitive_memmove(dst.ptr, 0, src.data(), srcOff, static_cast<std::size_t>(n));
}

platform::Ordering compareByteArrays(const ByteArray& a, std::int64_t aOff, const ByteArray& b, std::int64_t bOff,
                                     std::int64_t n) {
  // Both ranges are checked before any address is formed, so a bad range fails even where the two
  // starts would coincide.
  detail::checkRange("compareByteArrays", a.size(), aOff, n, 1);
  detail::checkRange("compareByteArrays", b.size(), bOff, n, 1);
  if (a.data() + aOff == b.data() + bOff) return platform::Ordering::EQ;
  int r = lmprimitive_memcmp_offset(a.data(), aOff, b.data(), bOff, static_cast<std::size_t>(n));
  return r < 0 ? platform::Ordering::LT : (r > 0 ? platform::Ordering::GT : platform::Ordering::EQ);
}

// Two passes: the first sums the sizes, the second copies at a running offset. Sizes 2, 0 and 3
// give a total of 5 and offsets 0, 2 and 2. An empty total yields a new zero-length block, not the
// shared one.
ByteArray concatByteArrays(const std::vector<ByteArray>& xs) {
  std::int64_t total = 0;
  for (const ByteArray& x : xs)
    if (__builtin_add_overflow(total, x.size(), &total)) detail::die("concat", "size too large");
  auto s = detail::allocate("concat", total, 16, false, false);
  std::int64_t at = 0;
  for (const ByteArray& x : xs) {
    if (x.size() > 0) std::memcpy(s->bytes + at, x.data(), static_cast<std::size_t>(x.size()));
    at += x.size();
  }
  return ByteArray(std::move(s));
}
ByteArray appendByteArrays(const ByteArray& a, const ByteArray& b) { return concatByteArrays({a, b}); }
ByteArray replicateByteArray(std::int64_t n, const ByteArray& x) {
  // Calls `platform::fatal` directly because this message carries no module prefix, which `die`
  // would add.
  if (n < 0) platform::fatal("stimes: negative multiplier");
  std::int64_t total = 0;
  if (__builtin_mul_overflow(n, x.size(), &total)) detail::die("stimes", "size too large");
  auto s = detail::allocate("stimes", total, 16, false, false);
  // The size test ends the loop at once for an empty x, where a huge n would otherwise spin
  // without copying. Offsets i * size stay below the checked total: 3 copies of 2 bytes land at 0,
  // 2 and 4.
  for (std::int64_t i = 0; i < n && x.size() > 0; ++i)
    std::memcpy(s->bytes + i * x.size(), x.data(), static_cast<std::size_t>(x.size()));
  return ByteArray(std::move(s));
}

}  // namespace data::primitive::bytearray

namespace platform {
// Appends to `out`, keeping what it already holds. The precedence argument is ignored since the
// brackets delimit the text; an empty array gives "[]".
void ShowInstance<data::primitive::bytearray::ByteArray>::showsPrec(int, const data::primitive::bytearray::ByteArray& a,
                                                                     std::string& out) {
  out.push_back('[');
  for (std::int64_t i = 0; i < a.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += std::to_string(static_cast<unsigned>(a.data()[i]));
  }
  out.push_back(']');
}
}  // namespace platform

namespace data::primitive::types {
void dummyFailure() { platform::fatal("Data.Primitive.Types: implementation mistake in `Prim` instance"); }
}  // namespace data::primitive::types
