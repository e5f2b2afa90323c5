// Feeds arbitrary text to Read at several types. Invalid UTF-8 must throw UnicodeException;
// every value that reads must show as text that reads back to the same value. The first byte
// is the precedence (mod 12), the second picks the type, the rest is the text.
#include <cstdint>
#include <iterator>
#include <string_view>

#include "ReadCheck.hpp"
#include "Platform/ByteString.hpp"
#include "Platform/Integer.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Natural.hpp"
#include "Platform/Ratio.hpp"
#include "Platform/ShortByteString.hpp"
#include "Platform/Text.hpp"

using fuzzcheck::roundTrip;

namespace {

// One reader per entry, picked by the second byte of the input.
using Check = void (*)(std::string_view, int);
constexpr Check checks[] = {
    roundTrip<int>,
    roundTrip<std::int8_t>,
    roundTrip<std::uint64_t>,
    roundTrip<double>,
    roundTrip<float>,
    roundTrip<bool>,
    roundTrip<char32_t>,
    roundTrip<std::string>,
    roundTrip<std::u32string>,
    roundTrip<platform::Unit>,
    roundTrip<platform::Ordering>,
    roundTrip<std::optional<std::optional<int>>>,
    roundTrip<platform::Either<int, std::string>>,
    roundTrip<std::pair<int, double>>,
    roundTrip<std::tuple<bool, char32_t, std::vector<int>>>,
    roundTrip<std::vector<std::vector<std::optional<std::int64_t>>>>,
    roundTrip<platform::NonEmpty<int>>,
    roundTrip<platform::Integer>,
    roundTrip<platform::Natural>,
    roundTrip<platform::Rational>,
    roundTrip<platform::Ratio<std::int64_t>>,
    roundTrip<platform::ByteString>,
    roundTrip<platform::Text>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int d = data[0] % 12;
  const Check check = checks[data[1] % std::size(checks)];
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  try {
    check(input, d);
  } catch (const platform::UnicodeException&) {
    // Not text: every reader rejects it the same way.
  }
  return 0;
}
