/*
 * Builds the fatal message for a Seq position out of range, giving position and length.
 */
#include "Platform/Containers.hpp"

#include <string>

#include "Platform/Error.hpp"

namespace platform {
void seqIndexError(std::int64_t i, std::size_t size) {
  fatal("index out of bounds in call to: index " + std::to_string(i) + " (length " + std::to_string(size) + ")");
}
}  // namespace platform
