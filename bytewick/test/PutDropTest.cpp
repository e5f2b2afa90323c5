// Dropping a writer built from a million appends, in any nesting, allocates nothing and does
// not recurse: with every allocation of the thread refused and on a 256 KiB stack (a
// destructor that needed memory would end the process, one that recursed would overflow).
// (This file holds the test executable's replacement allocation functions.)
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "Data/Serialize/Put.hpp"
#include "FamilyTest/RefusingAllocator.hpp"
#include "FamilyTest/SmallStack.hpp"

namespace put_drop {
using data::serialize::put::Builder;

constexpr int million = 1'000'000;

Builder byte(int i) { return Builder::byteString({static_cast<std::uint8_t>(i)}); }

TEST(PutDrop, MillionAppendsWithEveryAllocationRefusedOnASmallStack) {
  const struct {
    const char* shape;
    std::function<Builder()> build;
  } cases[] = {
      {"appended on the right", [] {
         Builder b;
         for (int i = 0; i < million; ++i) b = b + byte(i);
         return b;
       }},
      {"appended on the left", [] {
         Builder b;
         for (int i = 0; i < million; ++i) b = byte(i) + b;
         return b;
       }},
      {"zigzag", [] {
         Builder b = byte(0);
         for (int i = 0; i < million; ++i) b = i % 2 == 0 ? (byte(i) + b) + byte(i) : byte(i) + (b + byte(i));
         return b;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    family_test::onSmallStack([&] {
      auto b = std::make_unique<Builder>(c.build());
      EXPECT_EQ(family_test::refusedWhile([&] { b.reset(); }), 0);
    });
  }
}

TEST(PutDrop, SharedPartsSurvive) {
  Builder shared = byte(1) + (byte(2) + byte(3));
  {
    Builder b = (shared + byte(4)) + (byte(5) + shared);
    EXPECT_EQ(family_test::refusedWhile([&] { b = Builder(); }), 0);
  }
  EXPECT_EQ(shared.toByteString(), (data::serialize::put::ByteString{1, 2, 3}));
}

}  // namespace put_drop
