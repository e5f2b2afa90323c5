#include "Data/Vector/Storable/UnsafeSerialize.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <numeric>
#include <vector>

#include "Data/Vector/Serialize.hpp"
#include "Helpers.hpp"

namespace {

using namespace vwtest;
using data::serialize::runGet;
using data::serialize::runPut;
using data::vector::storable::unsafeserialize::unsafeGetVector;
using data::vector::storable::unsafeserialize::unsafePutVector;
using platform::StorableVector;

const std::string negative = noLabels("Failed reading: getBytes: negative length requested");

// A byte string whose first byte sits at an address that is 0 modulo 16 (shift 0) or `shift`
// bytes past such an address, so the data after the count are aligned or not on purpose.
ByteString placed(const ByteString& bytes, std::size_t shift) {
  auto padded = ByteString::create(bytes.size() + 32, [&](std::uint8_t* out) {
    const std::size_t lead = (16 - reinterpret_cast<std::uintptr_t>(out) % 16) % 16 + shift;
    std::memset(out, 0, lead);
    std::memcpy(out + lead, bytes.data(), bytes.size());
    std::memset(out + lead + bytes.size(), 0, 32 - lead);
  });
  const std::size_t lead = (16 - reinterpret_cast<std::uintptr_t>(padded.data()) % 16) % 16 + shift;
  return padded.slice(lead, bytes.size());
}

TEST(UnsafeSerializeTest, RawFormIsHostMemory) {
  static_assert(std::endian::native == std::endian::little, "the expected bytes are those of a little-endian host");
  const StorableVector<std::uint32_t> one{1};
  EXPECT_EQ(runPut(unsafePutVector(one)), B({0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(data::serialize::encode(one), B({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(runPut(unsafePutVector(StorableVector<double>{})), B({0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(runGet(unsafeGetVector<double>(), B({0, 0, 0, 0, 0, 0, 0, 0})).fromRight().empty());
  // A slice writes its own elements.
  const StorableVector<std::uint16_t> v{1, 2, 3, 4};
  EXPECT_EQ(runPut(unsafePutVector(v.slice(2, 2))), B({0, 0, 0, 0, 0, 0, 0, 2, 3, 0, 4, 0}));
}

// Aligned data in one chunk are viewed in place: no copy, and the vector keeps the input alive.
TEST(UnsafeSerializeTest, AlignedInputIsShared) {
  std::vector<std::int64_t> xs(1000);
  std::iota(xs.begin(), xs.end(), 5);
  const ByteString bytes = placed(runPut(unsafePutVector(StorableVector<std::int64_t>(xs))), 0);
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes.data() + 8) % alignof(std::int64_t), 0u);
  StorableVector<std::int64_t> v;
  {
    const ByteString input = bytes;
    v = runGet(unsafeGetVector<std::int64_t>(), input).fromRight();
    EXPECT_EQ(v.bytes(), reinterpret_cast<const std::byte*>(input.data() + 8));
    EXPECT_FALSE(v.owner().owner_before(input.owner()) || input.owner().owner_before(v.owner()));
  }
  EXPECT_EQ(v, StorableVector<std::int64_t>(xs));
}

// Misaligned data are copied once into aligned storage; the values are the same.
TEST(UnsafeSerializeTest, MisalignedInputIsCopiedAligned) {
  const StorableVector<double> v{1.5, -2.25, 1e300};
  const ByteString raw = runPut(unsafePutVector(v));
  for (std::size_t shift : {1u, 3u, 4u}) {
    SCOPED_TRACE(shift);
    const ByteString input = placed(raw, shift);
    const auto back = runGet(unsafeGetVector<double>(), input).fromRight();
    EXPECT_EQ(back, v);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(back.bytes()) % alignof(double), 0u);
    EXPECT_NE(back.bytes(), reinterpret_cast<const std::byte*>(input.data() + 8));
    EXPECT_EQ(back.span()[2], 1e300);
  }
}

TEST(UnsafeSerializeTest, BadCounts) {
  const ByteString minusOne = B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  // Fails at once, without asking for the data.
  auto r = g::runGetPartial(unsafeGetVector<std::int32_t>(), minusOne + B({1, 2}));
  EXPECT_EQ(failed(r).message, negative);
  EXPECT_EQ(failed(r).rest, B({1, 2}));
  // 2^61 + 1 elements of 8 bytes: beyond 2^63 - 1 bytes.
  const ByteString huge = B({0x20, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(runGet(unsafeGetVector<std::int64_t>(), huge).fromLeft(), negative);
  EXPECT_EQ(failed(g::runGetPartial(unsafeGetVector<std::int64_t>(), huge)).message, negative);
  // Too little input.
  EXPECT_EQ(runGet(unsafeGetVector<std::int16_t>(), B({0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 2})).fromLeft(), tooFew);
  EXPECT_EQ(runGet(unsafeGetVector<std::int16_t>(), B({0, 0, 0})).fromLeft(), tooFew);
}

// An image of size 0: every count gives a vector of that length, consuming only the count.
TEST(UnsafeSerializeTest, EmptyImages) {
  const ByteString tail = B({9, 9});
  for (std::uint64_t c : {0ull, 1ull, 5ull, 1ull << 40, (1ull << 63) - 1}) {
    SCOPED_TRACE(c);
    ByteString count = ByteString::create(8, [&](std::uint8_t* out) {
      for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(c >> (56 - 8 * i));
    });
    const auto r = g::runGetState(unsafeGetVector<platform::Unit>(), count + tail, 0).fromRight();
    EXPECT_EQ(r.first.size(), c);
    EXPECT_EQ(r.second, tail);
  }
  EXPECT_EQ(runPut(unsafePutVector(StorableVector<platform::Unit>{platform::unit, platform::unit})),
            B({0, 0, 0, 0, 0, 0, 0, 2}));
}

// Data over two chunks are joined; the input continues after them. Chunks of every size work.
TEST(UnsafeSerializeTest, ChunkedInput) {
  const StorableVector<std::uint32_t> v{0x01020304, 0x05060708, 0x090A0B0C};
  const ByteString bytes = runPut(unsafePutVector(v)) + B({0xEE});
  auto r = g::runGetPartial(unsafeGetVector<std::uint32_t>(), bytes.take(12));
  ASSERT_TRUE(r.isPartial());
  auto d = std::get<1>(r)(bytes.drop(12));
  EXPECT_EQ(done(d).value, v);
  EXPECT_EQ(done(d).rest, B({0xEE}));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(done(d).value.bytes()) % 4, 0u);
  for (std::size_t size = 1; size <= bytes.size(); ++size) {
    const auto c = runChunks(unsafeGetVector<std::uint32_t>(), pieces(bytes, size));
    EXPECT_EQ(done(c).value, v) << size;
  }
  auto cut = g::runGetPartial(unsafeGetVector<std::uint32_t>(), bytes.take(12));
  EXPECT_EQ(failed(std::get<1>(cut)(ByteString())).message, tooFew);
}

// More than 8160 bytes go to the output as a chunk of their own, sharing the vector's memory.
TEST(UnsafeSerializeTest, LargeDataAreNotCopied) {
  std::vector<std::uint64_t> xs(2000);
  std::iota(xs.begin(), xs.end(), 0);
  const StorableVector<std::uint64_t> v(std::move(xs));
  const platform::LazyByteString out = data::serialize::runPutLazy(unsafePutVector(v));
  std::vector<ByteString> chunks;
  for (const ByteString& c : out.chunks()) chunks.push_back(c);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].size(), 8u);
  EXPECT_EQ(chunks[1].data(), reinterpret_cast<const std::uint8_t*>(v.bytes()));
  EXPECT_EQ(runGet(unsafeGetVector<std::uint64_t>(), out.toStrict()).fromRight(), v);
  // Small data are copied into the output buffer.
  EXPECT_EQ(data::serialize::runPutLazy(unsafePutVector(v.take(10))).chunks().toVector().size(), 1u);
}

}  // namespace
