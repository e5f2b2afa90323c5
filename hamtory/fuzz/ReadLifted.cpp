// The lifted readers of maps (Read1 over the values, the key reader fixed by the key type),
// with element readers other than the value type's own: the first byte picks the reader, the
// rest is the text. Any input reads or fails cleanly, a map read is a valid trie, and what it
// shows reads back through the same lifted reader to an equal map.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashMap/Lazy.hpp"
#include "Platform/Error.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/Read.hpp"
#include "Platform/Show.hpp"
#include "Platform/Utf8.hpp"

namespace {

namespace hm = data::hashmap::internal;

template <class K, class A>
void check(const platform::ReadPrec<hm::HashMap<K, A>>& p, std::string_view text) {
  std::optional<hm::HashMap<K, A>> r;
  try {
    auto e = platform::readEitherWith(p, text);
    if (e.isLeft()) return;
    r = std::move(e).fromRight();
  } catch (const platform::UnicodeException&) {
    return;  // invalid UTF-8 is refused before parsing
  }
  if (!std::holds_alternative<hm::debug::Valid>(hm::debug::valid(*r))) std::abort();
  auto again = platform::readEitherWith(p, platform::show(*r));
  if (again.isLeft() || !(std::move(again).fromRight() == *r)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  using IMapBrand = hm::HashMapBrand<std::int64_t>;
  switch (data[0] % 4) {
    case 0:  // text values through the value type's own reader, lifted
      check(platform::readPrec1<IMapBrand, std::string>(), text);
      break;
    case 1:  // a reader of the values that is not the type's own: only non-negative numbers
      check(platform::liftReadPrec<hm::HashMapBrand<std::string>, std::int64_t>(
                platform::readPrec<std::int64_t>().fmap([](std::int64_t x) { return x < 0 ? -(x + 1) : x; }),
                platform::readListPrec<std::int64_t>()),
            text);
      break;
    case 2:  // maps of maps: the lifted reader nested in itself
      check(platform::liftReadPrec<IMapBrand, hm::HashMap<std::int64_t, bool>>(platform::readPrec1<IMapBrand, bool>(),
                                                                                   platform::liftReadListPrec<IMapBrand, bool>(
                                                                                       platform::readPrec<bool>(),
                                                                                       platform::readListPrec<bool>())),
            text);
      break;
    default:  // list values: the element list reader passed down
      check(platform::readPrec1<IMapBrand, std::vector<std::int64_t>>(), text);
      break;
  }
  return 0;
}
