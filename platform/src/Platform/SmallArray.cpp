/*
 * Reports failed checks of the array templates: index, range and construction errors become a
 * message passed to fatal, while an oversized request throws an exception.
 */
#include "Platform/SmallArray.hpp"

#include <new>
#include <string>

#include "Platform/Error.hpp"

namespace platform::detail {

void smallArrayIndexError(const char* operation, std::size_t index, std::size_t size) {
  fatal(std::string(operation) + ": index " + std::to_string(index) + " out of bounds for size " + std::to_string(size));
}

void smallArrayRangeError(const char* operation, std::size_t offset, std::size_t length, std::size_t size) {
  fatal(std::string(operation) + ": range of " + std::to_string(length) + " from " + std::to_string(offset) +
        " out of bounds for size " + std::to_string(size));
}

void smallArrayUninitialisedError(const char* operation, std::size_t index, std::size_t constructed) {
  fatal(std::string(operation) + ": slot " + std::to_string(index) + " not constructed (" + std::to_string(constructed) +
        " constructed)");
}

// Raised before any memory is requested, when the slots would exceed the allocation's byte limit.
// The exception carries no size, so the argument goes unused.
void smallArraySizeError(std::size_t) { throw std::bad_array_new_length(); }

}  // namespace platform::detail
