// The array-literal tag over arbitrary input, at the character level and over lexemes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Data/Primitive/Internal/Read.hpp"
#include "Platform/Error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  if (auto r = data::primitive::internal::read::lexTagAt(s)) {
    if (r->second > s.size()) __builtin_trap();
  }
  try {
    platform::ReadState st(s);
    (void)data::primitive::internal::read::lexTag().run(st, 0, 0);
  } catch (const std::exception&) {
    // Invalid UTF-8 is rejected by the reader with its decoding exception.
  }
  return 0;
}
