// maximum of a Baz keeps the first of equal foci (it returned the last); minimum keeps the
// first too.
#include <gtest/gtest.h>

#include <vector>

#include "Data/Profunctor/Traversing.hpp"

namespace baz_maximum {
namespace tr = data::profunctor::traversing;

// Compared by key alone; the id tells equal keys apart.
struct Keyed {
  int key;
  int id;
  friend bool operator<=(const Keyed& a, const Keyed& b) { return a.key <= b.key; }
  friend bool operator>=(const Keyed& a, const Keyed& b) { return a.key >= b.key; }
};
using KV = std::vector<Keyed>;

TEST(BazMaximum, FirstOfEqualFoci) {
  const struct {
    KV foci;
    int maxId;
    int minId;
  } cases[] = {
      {{{3, 0}, {5, 1}, {5, 2}}, 1, 0},
      {{{2, 0}, {2, 1}}, 0, 0},
      {{{7, 0}}, 0, 0},
      {{{1, 0}, {9, 1}, {1, 2}, {9, 3}}, 1, 0},
  };
  for (const auto& c : cases) {
    const auto z = tr::Baz<KV, Keyed, Keyed>{tr::Traverse{}(tr::detail::Single<Keyed>{}, c.foci)};
    EXPECT_EQ(platform::maximum(z).id, c.maxId);
    EXPECT_EQ(platform::minimum(z).id, c.minId);
  }
}

}  // namespace baz_maximum
