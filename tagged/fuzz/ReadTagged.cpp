// Reads tagged values from arbitrary text; a value read back from its own text must be the
// same value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Data/Tagged.hpp"
#include "Platform/Utf8.hpp"

namespace tg = data::tagged;
struct Tag;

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
  roundTrip<tg::Tagged<Tag, std::int64_t>>(s);
  roundTrip<tg::Tagged<Tag, std::string>>(s);
  roundTrip<tg::Tagged<Tag, tg::Tagged<Tag, std::int8_t>>>(s);
  (void)platform::readMaybe<std::vector<tg::Tagged<Tag, double>>>(s);
  return 0;
}
