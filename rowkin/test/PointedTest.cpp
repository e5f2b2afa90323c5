// Pointed of boxed vectors, through the module users include.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Data/Rowkin.hpp"

TEST(VectorPointed, OneElement) {
  auto v = data::pointed::point<platform::BoxedVectorBrand>(std::int64_t{4});
  EXPECT_EQ(std::vector<std::int64_t>(v.begin(), v.end()), std::vector<std::int64_t>{4});
}
