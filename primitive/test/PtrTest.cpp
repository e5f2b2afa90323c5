/*
 * Checks pointer helpers against local arrays, where offsets and counts are in elements, not
 * bytes, and may be negative for offsets.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Data/Primitive/Ptr.hpp"

namespace pt = data::primitive::ptr;
using data::primitive::types::Ptr;

TEST(Ptr, ArithmeticAndAccess) {
  std::array<std::int32_t, 8> a{0, 1, 2, 3, 4, 5, 6, 7};
  Ptr<std::int32_t> p{a.data() + 2};
  EXPECT_EQ(pt::advancePtr(p, 3).ptr, a.data() + 5);
  EXPECT_EQ(pt::advancePtr(p, -1).ptr, a.data() + 1);
  EXPECT_EQ(pt::indexOffPtr(p, 1), 3);
  pt::writeOffPtr(p, -2, 42);
  EXPECT_EQ(pt::readOffPtr(p, -2), 42);
  pt::setPtr(p, 2, -1);
  EXPECT_EQ(a[2], -1);
  EXPECT_EQ(a[3], -1);
  EXPECT_EQ(a[4], 4);

  std::array<std::int64_t, 4> w{};
  auto* base = reinterpret_cast<unsigned char*>(w.data());
  Ptr<std::int64_t> x{reinterpret_cast<std::int64_t*>(base)}, y{reinterpret_cast<std::int64_t*>(base + 20)};
  // The pointers are 20 bytes apart, which is 2.5 elements; the division drops the fraction
  // towards zero, so the reverse gives -2 and not -3.
  EXPECT_EQ(pt::subtractPtr(y, x), 2);
  EXPECT_EQ(pt::subtractPtr(x, y), -2);
}

TEST(Ptr, CopyAndMove) {
  std::array<std::uint8_t, 8> a{0, 1, 2, 3, 4, 5, 6, 7};
  Ptr<std::uint8_t> p{a.data()};
  pt::copyPtr(pt::advancePtr(p, 6), p, 0);
  EXPECT_EQ(a[6], 6);
  // Destination comes first. The ranges overlap here and in the next move, once in each direction,
  // so a copy in one fixed order would overwrite source elements before reading them.
  pt::movePtr(pt::advancePtr(p, 2), p, 5);
  EXPECT_EQ(a, (std::array<std::uint8_t, 8>{0, 1, 0, 1, 2, 3, 4, 7}));
  pt::movePtr(p, pt::advancePtr(p, 1), 6);
  EXPECT_EQ(a, (std::array<std::uint8_t, 8>{1, 0, 1, 2, 3, 4, 4, 7}));
  std::array<std::uint8_t, 3> b{};
  pt::copyPtr(Ptr<std::uint8_t>{b.data()}, p, 3);
  EXPECT_EQ(b, (std::array<std::uint8_t, 3>{1, 0, 1}));
}
