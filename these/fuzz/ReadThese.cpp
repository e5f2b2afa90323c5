// Reads These values from arbitrary text and decodes them from the same bytes: a value read
// or decoded must show, read back, encode and decode to itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Data/These.hpp"
#include "Platform/Utf8.hpp"

namespace th = data::these;

template <class T>
static void textRoundTrip(std::string_view s) {
  for (int d : {0, 11}) {
    for (auto& [x, rest] : platform::readsPrec<T>(d, s)) {
      const auto again = platform::readMaybe<T>(platform::show(x));
      if (!again || !(*again == x)) __builtin_trap();
      if (rest.size() > s.size()) __builtin_trap();
    }
  }
}

template <class T>
static void binaryRoundTrip(const platform::LazyByteString& in) {
  auto r = platform::decodeOrFail<T>(in);
  if (r.isLeft()) {
    const auto& msg = std::get<2>(r.fromLeft());
    if (msg != "Invalid These index" && msg != "not enough bytes" && msg != "Integer too large") __builtin_trap();
    return;
  }
  const T& x = std::get<2>(r.fromRight());
  auto again = platform::decodeOrFail<T>(platform::encode(x));
  if (!again.isRight() || !(std::get<2>(again.fromRight()) == x)) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  // Binary: split in two chunks to cross a chunk boundary.
  const platform::ByteString all(s);
  const std::size_t cut = size / 2;
  const auto chunked = platform::LazyByteString::fromChunks({all.slice(0, cut), all.slice(cut, size - cut)});
  binaryRoundTrip<th::These<std::int64_t, std::int8_t>>(chunked);
  binaryRoundTrip<th::These<th::These<std::int16_t, std::uint8_t>, platform::Integer>>(chunked);
  if (!platform::isValidUtf8(s)) return 0;
  textRoundTrip<th::These<std::int64_t, std::string>>(s);
  textRoundTrip<th::These<th::These<std::int8_t, char32_t>, std::vector<std::int64_t>>>(s);
  (void)platform::readMaybe<std::vector<th::These<std::int64_t, char32_t>>>(s);
  return 0;
}
