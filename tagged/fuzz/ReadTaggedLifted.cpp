// The lifted readers of Tagged (over its value, and over tag and value), over arbitrary text:
// given the value type's own parsers, each reads exactly what Tagged's own reader reads, with
// the same rests (platform/fuzz/ReadCheck.hpp), and what it reads shows and reads back.
//
// The first byte picks the precedence (its value mod 12) and the reader (its value / 12); the
// rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../../platform/fuzz/ReadCheck.hpp"
#include "Data/Tagged.hpp"
#include "Platform/Utf8.hpp"

namespace {

namespace tg = data::tagged;
struct Tag;

using fuzzcheck::roundTrip;
using fuzzcheck::sameReadings;

template <class A>
void lifted1(std::string_view s, int d) {
  using B = tg::TaggedBrand<Tag>;
  using T = tg::Tagged<Tag, A>;
  sameReadings(platform::readPrec1<B, A>(), platform::readPrec<T>(), d, s);
  sameReadings(platform::liftReadListPrec<B, A>(platform::readPrec<A>(), platform::readListPrec<A>()),
               platform::readPrec<std::vector<T>>(), d, s);
  roundTrip<T>(s, d);
}

template <class A>
void lifted2(std::string_view s, int d) {
  sameReadings(platform::readPrec2<tg::TaggedBrand2, bool, A>(), platform::readPrec<tg::Tagged<bool, A>>(), d, s);
}

constexpr fuzzcheck::Check checks[] = {
    lifted1<int>,
    lifted1<std::string>,
    lifted1<tg::Tagged<Tag, std::vector<int>>>,
    lifted2<int>,
    lifted2<std::vector<char32_t>>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (auto p = fuzzcheck::pick(checks, data, size); p && platform::isValidUtf8(p->text)) {
    p->check(p->text, p->precedence);
  }
  return 0;
}
