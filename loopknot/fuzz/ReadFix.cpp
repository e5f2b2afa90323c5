// Reads fixed points of the optional and vector functors, and Mu and Nu values, from arbitrary
// text; a value read back from its own text must be the same value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Data/Loopknot.hpp"
#include "Platform/Utf8.hpp"

namespace lk = data::loopknot;

template <class T>
static void roundTrip(std::string_view s) {
  for (int d : {0, 11}) {
    for (auto& [x, rest] : platform::readsPrec<T>(d, s)) {
      const auto again = platform::readMaybe<T>(platform::show(x));
      if (!again || !(*again == x)) __builtin_trap();
      (void)rest;
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  if (!platform::isValidUtf8(s)) return 0;
  roundTrip<lk::Fix<platform::OptionalBrand>>(s);
  roundTrip<lk::Fix<platform::VectorBrand>>(s);
  roundTrip<lk::Mu<platform::OptionalBrand>>(s);
  (void)platform::readMaybe<lk::Nu<platform::VectorBrand>>(s);
  (void)platform::readMaybe<std::vector<lk::Fix<platform::OptionalBrand>>>(s);
  return 0;
}
