#include "Data/Primitive/ByteArray.hpp"

#include <new>

namespace data::primitive::bytearray {
namespace detail {

Storage::Storage(std::int64_t n, std::int64_t align, bool pin) : size(n), alignment(align), pinned(pin) {
  // At least one byte, so that the contents address is never null.
  bytes = static_cast<unsigned char*>(
      ::operator new(static_cast<std::size_t>(n == 0 ? 1 : n), std::align_val_t(static_cast<std::size_t>(align))));
}
Storage::~Storage() { ::operator delete(bytes, std::align_val_t(static_cast<std::size_t>(alignment))); }

void die(const char* op, const char* problem) {
  platform::fatal(std::string("Data.Primitive.ByteArray.") + op + ": " + problem);
}

std::shared_ptr<Storage> allocate(const char* op, std::int64_t n, std::int64_t align, bool pinned) {
  if (n < 0) die(op, "negative size");
  if (align <= 0 || (align & (align - 1)) != 0) die(op, "alignment is not a positive power of two");
  if (align < 16) align = 16;
  if (n > (std::int64_t(1) << 48)) die(op, "size too large");
  return std::make_shared<Storage>(n, align, pinned);
}

std::int64_t checkRange(const char* op, std::int64_t size, std::int64_t off, std::int64_t n, std::int64_t w) {
  std::int64_t bytes = 0, start = 0, end = 0;
  if (off < 0 || n < 0 || __builtin_mul_overflow(n, w, &bytes) || __builtin_mul_overflow(off, w, &start) ||
      __builtin_add_overflow(start, bytes, &end) || end > size)
    die(op, "index out of bounds");
  return start;
}

}  // namespace detail

namespace {
const std::shared_ptr<detail::Storage>& emptyStorage() {
  static const std::shared_ptr<detail::Storage> s = std::make_shared<detail::Storage>(0, 16, false);
  return s;
}
}  // namespace

ByteArray::ByteArray() : s_(emptyStorage()) {}

bool operator==(const ByteArray& a, const ByteArray& b) noexcept {
  return a.size() == b.size() && (a.s_ == b.s_ || lmprimitive_memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size())) == 0);
}

MutableByteArray newByteArray(std::int64_t n) { return MutableByteArray(detail::allocate("newByteArray", n, 16, false)); }
MutableByteArray newPinnedByteArray(std::int64_t n) {
  return MutableByteArray(detail::allocate("newPinnedByteArray", n, 16, true));
}
MutableByteArray newAlignedPinnedByteArray(std::int64_t n, std::int64_t align) {
  return MutableByteArray(detail::allocate("newAlignedPinnedByteArray", n, align, true));
}

ByteArray freezeByteArray(const MutableByteArray& a, std::int64_t off, std::int64_t n) {
  detail::checkRange("freezeByteArray", a.size(), off, n, 1);
  auto s = detail::allocate("freezeByteArray", n, 16, false);
  lmprimitive_memcpy(s->bytes, 0, a.data(), off, static_cast<std::size_t>(n));
  return ByteArray(std::move(s));
}
MutableByteArray thawByteArray(const ByteArray& a, std::int64_t off, std::int64_t n) {
  detail::checkRange("thawByteArray", a.size(), off, n, 1);
  auto s = detail::allocate("thawByteArray", n, 16, false);
  lmprimitive_memcpy(s->bytes, 0, a.data(), off, static_cast<std::size_t>(n));
  return MutableByteArray(std::move(s));
}

void copyByteArray(const MutableByteArray& dst, std::int64_t dstOff, const ByteArray& src, std::int64_t srcOff,
                   std::int64_t n) {
  detail::checkRange("copyByteArray", dst.size(), dstOff, n, 1);
  detail::checkRange("copyByteArray", src.size(), srcOff, n, 1);
  // A frozen view of the same storage may overlap; memmove keeps that defined.
  lmprimitive_memmove(dst.data(), dstOff, src.data(), srcOff, static_cast<std::size_t>(n));
}
void copyMutableByteArray(const MutableByteArray& dst, std::int64_t dstOff, const MutableByteArray& src,
                          std::int64_t srcOff, std::int64_t n) {
  detail::checkRange("copyMutableByteArray", dst.size(), dstOff, n, 1);
  detail::checkRange("copyMutableByteArray", src.size(), srcOff, n, 1);
  lmprimitive_memmove(dst.data(), dstOff, src.data(), srcOff, static_cast<std::size_t>(n));
}
void moveByteArray(const MutableByteArray& dst, std::int64_t dstOff, const MutableByteArray& src, std::int64_t srcOff,
                   std::int64_t n) {
  detail::checkRange("moveByteArray", dst.size(), dstOff, n, 1);
  detail::checkRange("moveByteArray", src.size(), srcOff, n, 1);
  lmprimitive_memmove(dst.data(), dstOff, src.data(), srcOff, static_cast<std::size_t>(n));
}
int compareByteArrays(const ByteArray& a, std::int64_t aOff, const ByteArray& b, std::int64_t bOff, std::int64_t n) {
  detail::checkRange("compareByteArrays", a.size(), aOff, n, 1);
  detail::checkRange("compareByteArrays", b.size(), bOff, n, 1);
  int r = lmprimitive_memcmp_offset(a.data(), aOff, b.data(), bOff, static_cast<std::size_t>(n));
  return (r > 0) - (r < 0);
}

}  // namespace data::primitive::bytearray
