// Reads tagged values from arbitrary text: parses at precedence 0 and 11 never misbehave, and a
// value read back from its own text is the same value (platform/fuzz/ReadCheck.hpp).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../../platform/fuzz/ReadCheck.hpp"
#include "Data/Tagged.hpp"
#include "Platform/Utf8.hpp"

namespace tg = data::tagged;
struct Tag;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  if (!platform::isValidUtf8(s)) return 0;
  for (int d : {0, 11}) {
    fuzzcheck::roundTripEqual<tg::Tagged<Tag, std::int64_t>>(s, d);
    fuzzcheck::roundTripEqual<tg::Tagged<Tag, std::string>>(s, d);
    fuzzcheck::roundTripEqual<tg::Tagged<Tag, tg::Tagged<Tag, std::int8_t>>>(s, d);
  }
  (void)platform::readMaybe<std::vector<tg::Tagged<Tag, double>>>(s);
  return 0;
}
