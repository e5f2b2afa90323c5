#include "Data/Primitive/PrimArray.hpp"

#include <string>

#include "Platform/Error.hpp"

namespace data::primitive::primarray::detail {

void die(const char* op, const char* problem) {
  platform::fatal(std::string("Data.Primitive.PrimArray.") + op + ": " + problem);
}

std::int64_t byteSize(const char* op, std::int64_t n, std::int64_t w) {
  std::int64_t bytes = 0;
  if (n < 0) die(op, "negative size");
  // The same limit as the byte arrays' (2^48 bytes), reported under this module's name.
  if (__builtin_mul_overflow(n, w, &bytes) || bytes > (std::int64_t(1) << 48)) die(op, "size too large");
  return bytes;
}

void listTooShort() { die("fromListN", "list length less than specified size"); }
void listTooLong() { die("fromListN", "list length greater than specified size"); }

}  // namespace data::primitive::primarray::detail
