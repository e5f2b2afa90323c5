// A builder appended to itself (b += b) writes its bytes twice under every compiler.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Data/Serialize/Put.hpp"
#include "Platform/ByteString.hpp"

namespace {
namespace p = data::serialize::put;
using platform::ByteString;

TEST(SelfAliasing, BuilderAppendedToItself) {
  const std::vector<std::uint8_t> longer(p::copyThreshold + 1, 0x5a);  // inserted as a chunk
  struct Case {
    const char* name;
    ByteString bytes;
  } cases[] = {
      {"empty", ByteString()},
      {"short", ByteString({1, 2, 3})},
      {"chunk", ByteString(longer)},
  };
  for (const Case& c : cases) {
    p::Builder b = p::Builder::byteString(c.bytes);
    b += b;
    EXPECT_EQ(b.toByteString(), c.bytes + c.bytes) << c.name;
    b += b;
    EXPECT_EQ(b.toByteString(), c.bytes + c.bytes + c.bytes + c.bytes) << c.name;
  }
}
}  // namespace
