// The text readers of boxed arrays over arbitrary input. A "fromListN" count that does not match
// its list throws the builder's FatalError, and invalid UTF-8 the decoding exception; anything
// read must show and read back to an equal array. The lifted readers (an array of any element
// type, from the element's parsers) must read exactly what the arrays' own readers read.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "../../platform/fuzz/ReadCheck.hpp"
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Platform/Lifted.hpp"

namespace pa = data::primitive::array;
namespace psa = data::primitive::smallarray;

namespace {
template <class A> void roundTrip(std::string_view s) {
  try {
    if (auto a = platform::readMaybe<A>(s)) {
      if (!(platform::read<A>(platform::show(*a)) == *a)) __builtin_trap();
    }
  } catch (const std::exception&) {
  }
}

template <class F, class T> void lifted(std::string_view s, int d) {
  using FT = platform::Apply<F, T>;
  try {
    fuzzcheck::sameReadings(platform::readPrec1<F, T>(), platform::readPrec<FT>(), d, s);
    fuzzcheck::sameReadings(platform::liftReadListPrec<F, T>(platform::readPrec<T>(), platform::readListPrec<T>()),
                            platform::readPrec<std::vector<FT>>(), d, s);
  } catch (const std::exception&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  roundTrip<pa::Array<std::int64_t>>(s);
  roundTrip<psa::SmallArray<char32_t>>(s);
  roundTrip<pa::Array<psa::SmallArray<std::int64_t>>>(s);
  const int d = size > 0 && data[0] == ' ' ? 11 : 0;
  lifted<pa::ArrayBrand, std::int64_t>(s, d);
  lifted<psa::SmallArrayBrand, bool>(s, d);
  return 0;
}
