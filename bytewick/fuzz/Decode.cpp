// Decodes arbitrary bytes as several types, whole and fed in chunks whose sizes come from the
// input itself, and checks that both runs agree (value or failure message).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "Data/Serialize.hpp"

namespace {

namespace s = data::serialize;
namespace g = data::serialize::get;
using platform::ByteString;

template <class T>
void check(const ByteString& input, const std::vector<std::size_t>& cuts) {
  auto whole = s::decode<T>(input);
  // Chunked: each cut is the size of the next chunk (at least 1), then the rest, then the end.
  std::size_t pos = 0, i = 0;
  auto next = [&]() -> ByteString {
    if (pos >= input.size()) return ByteString();
    std::size_t n = i < cuts.size() ? cuts[i++] : input.size() - pos;
    if (n == 0) n = 1;
    n = std::min(n, input.size() - pos);
    ByteString c = input.slice(pos, n);
    pos += n;
    return c;
  };
  g::Result<T> r = g::runGetPartial(s::get_<T>(), next());
  while (r.isPartial()) {
    g::Result<T> again = std::get<1>(r)(next());
    r = std::move(again);
  }
  if (whole.isRight()) {
    if (!r.isDone() || !(std::get<2>(r).value == whole.fromRight())) std::abort();
  } else {
    if (!r.isFail() || std::get<0>(r).message != whole.fromLeft()) std::abort();
  }
  // What decodes also re-encodes and decodes to the same value.
  if (whole.isRight()) {
    auto again = s::decode<T>(s::encode(whole.fromRight()));
    if (!again.isRight() || !(again.fromRight() == whole.fromRight())) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the chunk sizes: a small pattern repeated.
  const std::uint8_t seed = data[0];
  const ByteString input(std::span<const std::uint8_t>(data + 1, size - 1));
  std::vector<std::size_t> cuts;
  for (std::size_t k = 0; k < 64; ++k) cuts.push_back(1 + ((seed >> (k % 8)) & 0x7) * (k % 3 + 1));

  check<std::int64_t>(input, cuts);
  check<std::vector<std::uint8_t>>(input, cuts);
  check<std::vector<std::int32_t>>(input, cuts);
  check<std::u32string>(input, cuts);
  check<ByteString>(input, cuts);
  check<std::optional<platform::Either<bool, platform::Ordering>>>(input, cuts);
  check<std::tuple<platform::Integer, platform::Natural, std::int8_t>>(input, cuts);
  check<platform::Map<std::int16_t, std::vector<char32_t>>>(input, cuts);
  check<platform::Tree<std::uint8_t>>(input, cuts);
  check<platform::Ratio<platform::Integer>>(input, cuts);
  return 0;
}
