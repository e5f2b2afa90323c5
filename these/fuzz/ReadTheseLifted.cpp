// The lifted readers of These (over its second type, and over both) and of These1, over
// arbitrary text: given the element types' own parsers, each reads exactly what the type's own
// reader reads, with the same rests (platform/fuzz/ReadCheck.hpp), and what it reads shows and
// reads back.
//
// The first byte picks the precedence (its value mod 12) and the reader (its value / 12); the
// rest is the text.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "../../platform/fuzz/ReadCheck.hpp"
#include "Data/Functor/These.hpp"
#include "Data/These.hpp"
#include "Platform/Utf8.hpp"

namespace {

using fuzzcheck::roundTrip;
using fuzzcheck::sameReadings;

template <class F>
void lifted1(std::string_view s, int d) {
  using FA = platform::Apply<F, int>;
  sameReadings(platform::readPrec1<F, int>(), platform::readPrec<FA>(), d, s);
  sameReadings(platform::liftReadListPrec<F, int>(platform::readPrec<int>(), platform::readListPrec<int>()),
               platform::readPrec<std::vector<FA>>(), d, s);
  roundTrip<FA>(s, d);
}

void lifted2(std::string_view s, int d) {
  using T = data::these::These<int, bool>;
  sameReadings(platform::readPrec2<data::these::TheseBrand, int, bool>(), platform::readPrec<T>(), d, s);
  sameReadings(platform::readPrec2<data::these::TheseBrand, std::vector<int>, char32_t>(),
               platform::readPrec<data::these::These<std::vector<int>, char32_t>>(), d, s);
}

constexpr fuzzcheck::Check checks[] = {
    lifted1<data::these::TheseLBrand<bool>>,
    lifted1<data::these::TheseLBrand<std::vector<int>>>,
    lifted2,
    lifted1<data::functor::these::These1Brand<platform::OptionalBrand, platform::VectorBrand>>,
    lifted1<data::functor::these::These1Brand<data::these::TheseLBrand<bool>, platform::IdentityBrand>>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (auto p = fuzzcheck::pick(checks, data, size); p && platform::isValidUtf8(p->text)) {
    p->check(p->text, p->precedence);
  }
  return 0;
}
