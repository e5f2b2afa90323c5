// The text readers of boxed arrays over arbitrary input. A "fromListN" count that does not match
// its list throws the builder's FatalError, and invalid UTF-8 the decoding exception; anything
// read must show and read back to an equal array.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/SmallArray.hpp"

namespace {
template <class A> void roundTrip(std::string_view s) {
  try {
    if (auto a = platform::readMaybe<A>(s)) {
      if (!(platform::read<A>(platform::show(*a)) == *a)) __builtin_trap();
    }
  } catch (const std::exception&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  roundTrip<data::primitive::array::Array<std::int64_t>>(s);
  roundTrip<data::primitive::smallarray::SmallArray<char32_t>>(s);
  roundTrip<data::primitive::array::Array<data::primitive::smallarray::SmallArray<std::int64_t>>>(s);
  return 0;
}
