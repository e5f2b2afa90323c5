// Decodes arbitrary bytes in the binary form of Scientific, split into chunks at a point the
// first byte chooses; a decoded value encodes back to the bytes it was read from, unless the
// input used one of the forms the encoder never writes (a tag other than 0 or 1, a sign byte
// other than 1 or 0xFF, high zero bytes, a large form for a small value). An exponent beyond
// 64 bits and a magnitude beyond Integer's limit are failures, as short input and a byte count
// beyond the input ("not enough bytes", whatever the count) are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Data/Scientific.hpp"

namespace sc = data::scientific;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t* payload = data + 1;
  const std::size_t n = size - 1, cut = data[0] % size;  // cut <= n
  const auto input = platform::LazyByteString::fromChunks({platform::ByteString(std::span<const std::uint8_t>(payload, cut)),
                                                           platform::ByteString(std::span<const std::uint8_t>(payload + cut, n - cut))});
  auto r = platform::decodeOrFail<sc::Scientific>(input);
  if (r.isLeft()) {
    const std::string& msg = std::get<2>(r.fromLeft());
    if (msg != "not enough bytes" && msg != "Scientific exponent out of range" && msg != "Integer too large")
      std::abort();
    return 0;
  }
  const auto& [rest, consumed, value] = r.fromRight();
  if (consumed < 0 || static_cast<std::size_t>(consumed) + rest.size() != n) std::abort();
  const platform::ByteString again = platform::encode(value).toStrict();
  auto r2 = platform::decodeOrFail<sc::Scientific>(platform::LazyByteString::fromStrict(again));
  if (!r2.isRight() || std::get<2>(r2.fromRight()).coefficient != value.coefficient ||
      std::get<2>(r2.fromRight()).base10Exponent != value.base10Exponent)
    std::abort();
  (void)platform::hash(value);
  (void)sc::formatScientific(platform::FPFormat::Generic, std::nullopt, value);
  return 0;
}
