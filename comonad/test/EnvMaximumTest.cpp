// maximum of an EnvT keeps the first of the inner value's equal elements (it returned the
// last); minimum keeps the first too; the environment is never an element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Control/Comonad/Trans/Env.hpp"
#include "FamilyTest/FatalText.hpp"

namespace env_maximum {
namespace te = control::comonad::trans::env;

// Compared by key alone; the id tells equal keys apart.
struct Keyed {
  int key;
  int id;
  friend bool operator<=(const Keyed& a, const Keyed& b) { return a.key <= b.key; }
  friend bool operator>=(const Keyed& a, const Keyed& b) { return a.key >= b.key; }
};
using E = te::EnvT<Keyed, platform::VectorBrand, Keyed>;

TEST(EnvTMaximum, FirstOfEqualElements) {
  const struct {
    std::vector<Keyed> inner;
    int maxId;
    int minId;
  } cases[] = {
      {{{3, 0}, {5, 1}, {5, 2}}, 1, 0},
      {{{2, 0}, {2, 1}}, 0, 0},
      {{{1, 0}, {9, 1}, {1, 2}, {9, 3}}, 1, 0},
  };
  for (const auto& c : cases) {
    const E t{Keyed{100, 99}, c.inner};
    EXPECT_EQ(platform::maximum(t).id, c.maxId);
    EXPECT_EQ(platform::minimum(t).id, c.minId);
  }
  const E empty{Keyed{100, 99}, {}};
  EXPECT_EQ(family_test::fatalText([&] { (void)platform::maximum(empty); }), "maximum: empty structure");
  EXPECT_EQ(family_test::fatalText([&] { (void)platform::minimum(empty); }), "minimum: empty structure");
}

}  // namespace env_maximum
