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
  if (__builtin_mul_overflow(n, w, &bytes)) die(op, "size too large");
  return bytes;
}

}  // namespace data::primitive::primarray::detail
