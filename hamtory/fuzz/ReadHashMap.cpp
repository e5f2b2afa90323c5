// Reading maps and sets back from their text form: any input reads or fails cleanly, a map read
// is a valid trie, and what a map shows reads back to an equal map.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashMap/Lazy.hpp"
#include "Data/HashSet.hpp"
#include "Platform/Error.hpp"
#include "Platform/Read.hpp"
#include "Platform/Show.hpp"
#include "Platform/Utf8.hpp"

namespace {

template <class T>
void check(std::string_view text) {
  std::optional<T> r;
  try {
    r = platform::readMaybe<T>(text);
  } catch (const platform::UnicodeException&) {
    return;  // invalid UTF-8 is refused before parsing
  }
  if (!r) return;
  const auto& m = [&]() -> const auto& {
    if constexpr (requires { r->asMap; }) return r->asMap;
    else return *r;
  }();
  if (!std::holds_alternative<data::hashmap::internal::debug::Valid>(data::hashmap::internal::debug::valid(m))) std::abort();
  auto again = platform::readMaybe<T>(platform::show(*r));
  if (!again || !(*again == *r)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check<data::hashmap::lazy::HashMap<std::int64_t, std::string>>(text);
  check<data::hashmap::lazy::HashMap<std::string, data::hashmap::lazy::HashMap<std::int64_t, bool>>>(text);
  check<data::hashset::HashSet<std::int64_t>>(text);
  return 0;
}
