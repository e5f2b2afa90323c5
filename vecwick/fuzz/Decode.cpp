// Decodes arbitrary bytes as vectors of each kind and in the raw storable form, whole and fed in
// chunks whose sizes come from the input itself, and checks that both runs agree (the value's
// bytes or the failure message) and that what decodes re-encodes to as many bytes as it took.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Data/Vector/Serialize.hpp"
#include "Data/Vector/Storable/UnsafeSerialize.hpp"

namespace {

namespace s = data::serialize;
namespace g = data::serialize::get;
namespace u = data::vector::storable::unsafeserialize;
using platform::ByteString;

template <bool exact, class T, class Enc>
void check(const g::Get<T>& p, Enc encodeValue, const ByteString& input, const std::vector<std::size_t>& cuts) {
  auto whole = g::runGetState(p, input, 0);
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
  g::Result<T> r = g::runGetPartial(p, next());
  while (r.isPartial()) {
    g::Result<T> again = std::get<1>(r)(next());
    r = std::move(again);
  }
  if (whole.isRight()) {
    const ByteString bytes = encodeValue(whole.fromRight().first);
    if (!r.isDone() || encodeValue(std::get<2>(r).value) != bytes) std::abort();
    // Where every element re-encodes at the width it was read with, the value took exactly the
    // bytes before the rest (a negative count fails, so every count read is the one written).
    if (exact && bytes.size() + whole.fromRight().second.size() != input.size()) std::abort();
  } else {
    if (!r.isFail() || std::get<0>(r).message != whole.fromLeft()) std::abort();
  }
}

template <class V, bool exact = true>
void checkKind(const ByteString& input, const std::vector<std::size_t>& cuts) {
  check<exact, V>(s::get_<V>(), [](const V& v) { return s::encode(v); }, input, cuts);
}

template <class T, bool exact = true>
void checkRaw(const ByteString& input, const std::vector<std::size_t>& cuts) {
  check<exact, platform::StorableVector<T>>(
      u::unsafeGetVector<T>(), [](const platform::StorableVector<T>& v) { return s::runPut(u::unsafePutVector(v)); },
      input, cuts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t seed = data[0];
  const ByteString input(std::span<const std::uint8_t>(data + 1, size - 1));
  std::vector<std::size_t> cuts;
  for (std::size_t k = 0; k < 64; ++k) cuts.push_back(1 + ((seed >> (k % 8)) & 0x7) * (k % 3 + 1));

  checkKind<platform::Vector<std::int16_t>>(input, cuts);
  checkKind<platform::Vector<std::string>, false>(input, cuts);
  checkKind<platform::UnboxedVector<std::uint8_t>>(input, cuts);
  checkKind<platform::UnboxedVector<bool>, false>(input, cuts);
  checkKind<platform::StorableVector<double>>(input, cuts);
  checkKind<platform::PrimVector<std::int32_t>>(input, cuts);
  checkRaw<std::int64_t>(input, cuts);
  checkRaw<std::uint16_t>(input, cuts);
  checkRaw<bool, false>(input, cuts);
  return 0;
}
