// A persistent hash map: insertion keeping the old version, lookup, intersection, and the text
// form read back.
#include <Data/HashMap/Strict.hpp>

#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace M = data::hashmap::strict;

int main() {
  using P = std::pair<std::string, std::int64_t>;
  auto a = M::fromList(std::vector<P>{{"x", 1}, {"y", 2}});
  auto b = M::insert("z", 3, a);  // a unchanged; the two share all but one path
  auto v = M::lookup("y", b);     // std::optional{2}
  auto both = M::intersectionWith([](std::int64_t p, std::int64_t q) { return p + q; }, a, b);  // {"x": 2, "y": 4}
  auto back = platform::read<M::HashMap<std::string, std::int64_t>>(platform::show(both));      // == both
  std::cout << back << "\n";

  // A word count: the map is moved into each update, which then writes in place.
  M::HashMap<std::string, std::int64_t> counts;
  for (std::string w : {"to", "be", "or", "not", "to", "be"})
    counts = M::insertWith([](std::int64_t p, std::int64_t q) { return p + q; }, w, std::int64_t{1}, std::move(counts));
  std::int64_t total = 0;
  for (const auto& [word, n] : counts) total += n;  // in toList order
  return v == std::optional<std::int64_t>(2) && back == both && M::size(a) == 2 && M::size(b) == 3 && total == 6 &&
                 M::lookup("to", counts) == std::optional<std::int64_t>(2)
             ? 0
             : 1;
}
