/*
 * Supplies the untemplated support for the vector templates: the storage that empty contiguous
 * vectors point at, zeroed aligned allocation, and the throwing ends of their bounds, length and
 * alignment checks.
 */
#include "Platform/Vector.hpp"

#include <new>
#include <stdexcept>

#include "Platform/Error.hpp"

namespace platform::detail {

alignas(64) const std::byte emptyVectorStorage[64] = {};

std::shared_ptr<void> allocateVectorBytes(std::size_t n, std::size_t align) {
  // Requests below the default maximum are raised to it; a request of 64 stays 64.
  const std::align_val_t a{std::max(align, alignof(std::max_align_t))};
  void* p = ::operator new(n, a);
  std::memset(p, 0, n);
  // The deleter must pass the same alignment that the allocation used. If allocating the reference
  // count throws, shared_ptr runs this deleter on p, so nothing leaks.
  return std::shared_ptr<void>(p, [a](void* q) { ::operator delete(q, a); });
}

void throwVectorIndex(const char* kind, const char* op, std::size_t index, std::size_t size) {
  throw std::out_of_range(std::string(kind) + "::" + op + ": index " + std::to_string(index) + " out of range for size " +
                          std::to_string(size));
}

void throwVectorSlice(const char* kind, std::size_t offset, std::size_t length, std::size_t size) {
  throw std::out_of_range(std::string(kind) + "::slice: offset " + std::to_string(offset) + " length " +
                          std::to_string(length) + " out of range for size " + std::to_string(size));
}

void throwVectorTooLong(const char* kind, std::size_t length) {
  // Here kind is the layout's lengthName, such as "Unboxed", not "UnboxedVector".
  fatal(std::string(kind) + ".basicUnsafeNew: length too large: " + std::to_string(length));
}

void throwVectorMisaligned(const char* kind, std::size_t alignment) {
  throw std::invalid_argument(std::string(kind) + "::unsafeFromStorage: storage not aligned to " +
                              std::to_string(alignment) + " bytes");
}

}  // namespace platform::detail
