// Reads fixed points of the optional and vector functors, and Mu and Nu values, from arbitrary
// text: parses at precedence 0 and 11 never misbehave, and a value read back from its own text
// is the same value (platform/fuzz/ReadCheck.hpp).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "../../platform/fuzz/ReadCheck.hpp"
#include "Data/Loopknot.hpp"
#include "Platform/Utf8.hpp"

namespace lk = data::loopknot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  if (!platform::isValidUtf8(s)) return 0;
  for (int d : {0, 11}) {
    fuzzcheck::roundTripEqual<lk::Fix<platform::OptionalBrand>>(s, d);
    fuzzcheck::roundTripEqual<lk::Fix<platform::VectorBrand>>(s, d);
    fuzzcheck::roundTripEqual<lk::Mu<platform::OptionalBrand>>(s, d);
  }
  (void)platform::readMaybe<lk::Nu<platform::VectorBrand>>(s);
  (void)platform::readMaybe<std::vector<lk::Fix<platform::OptionalBrand>>>(s);
  return 0;
}
