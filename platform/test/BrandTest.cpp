/*
 * Compile-time checks pin which brand a type maps to and that applying the brand rebuilds it.
 */
#include <gtest/gtest.h>

#include "Platform/Brand.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functors.hpp"

namespace {
using namespace platform;
static_assert(std::is_same_v<Brand1<std::vector<int>>, VectorBrand>);
static_assert(std::is_same_v<Brand1<const Either<char, int>&>, EitherLBrand<char>>);
static_assert(std::is_same_v<Apply<EitherLBrand<char>, bool>, Either<char, bool>>);
static_assert(std::is_same_v<Brand2<std::pair<int, char>>, PairBrand>);
static_assert(!HasBrand1<int>);

TEST(Brand, Compose) {
  // The right-hand function runs first: 3 + 1 = 4, then 4 * 2 = 8.
  auto f = compose([](int x) { return x * 2; }, [](int x) { return x + 1; });
  EXPECT_EQ(f(3), 8);
}
}  // namespace
