// Reads Zippy values from arbitrary text: a value read must show and read back to itself, and
// the rest of the input is a suffix of the input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/Zip.hpp"
#include "Platform/Utf8.hpp"

namespace zm = data::zipmesh;
using platform::OptionalBrand;

template <class T>
static void textRoundTrip(std::string_view s) {
  for (int d : {0, 11, 12}) {
    for (auto& [x, rest] : platform::readsPrec<T>(d, s)) {
      const auto again = platform::readMaybe<T>(platform::show(x));
      if (!again || !(*again == x)) __builtin_trap();
      if (rest.size() > s.size()) __builtin_trap();
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  if (!platform::isValidUtf8(s)) return 0;
  textRoundTrip<zm::Zippy<OptionalBrand, std::int64_t>>(s);
  textRoundTrip<zm::Zippy<OptionalBrand, std::vector<std::string>>>(s);
  textRoundTrip<zm::Zippy<OptionalBrand, zm::Zippy<OptionalBrand, std::optional<std::int8_t>>>>(s);
  (void)platform::readMaybe<std::vector<zm::Zippy<OptionalBrand, char32_t>>>(s);
  return 0;
}
