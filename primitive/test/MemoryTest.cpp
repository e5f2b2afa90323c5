// C memory routines and the fill wrappers over byte arrays.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Internal/Operations.hpp"
#include "Failures.hpp"
#include "Platform/Error.hpp"
#include "cbits/primitive_memops.h"

namespace ops = data::primitive::internal::operations;
namespace ba = data::primitive::bytearray;

namespace {

// Copies the bytes out with memcpy, so p may be unaligned and may point at bytes that were written
// as another type. The index counts elements of T, not bytes: i = 1 with a 4-byte T reads bytes 4
// to 7.
template <class T> T load(const unsigned char* p, std::size_t i) {
  T x;
  std::memcpy(&x, p + i * sizeof(T), sizeof(T));
  return x;
}

using primitive_test::failureOf;

// A guarded buffer: 64 bytes of 0x5A, fills go to the middle.
struct Buffer {
  // The 16-byte alignment carries over to base(), which lies 16 bytes in. That leaves 16 guard
  // bytes in front and 48 bytes from base() to the end, so a stray write on either side changes a
  // 0x5A.
  alignas(16) std::array<unsigned char, 64> bytes;
  Buffer() { bytes.fill(0x5A); }
  unsigned char* base() { return bytes.data() + 16; }
};

TEST(Memset, CountZeroWritesNothing) {
  Buffer b;
  // The arguments are base, element offset, element count and value. With a count of zero, the
  // loop below expects all 64 bytes to be untouched, including the first one at base().
  lmprimitive_memset_Word8(b.base(), 0, 0, 7);
  lmprimitive_memset_Word16(b.base(), 0, 0, 7);
  lmprimitive_memset_Word32(b.base(), 0, 0, 0);
  lmprimitive_memset_Word64(b.base(), 0, 0, 7);
  lmprimitive_memset_Double(b.base(), 0, 0, 1.5);
  for (unsigned char c : b.bytes) EXPECT_EQ(c, 0x5A);
}

TEST(Memset, Word16UsesLowBitsAndStopsAtCount) {
  Buffer b;
  // 0x10000 has its only set bit above the low 16, so the stored elements are 0. Three of them
  // take 6 bytes, which makes base()[6] the first byte that must keep its filler.
  lmprimitive_memset_Word16(b.base(), 0, 3, 0x10000);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(load<std::uint16_t>(b.base(), i), 0);
  EXPECT_EQ(b.base()[6], 0x5A);
  Buffer c;
  lmprimitive_memset_Word16(c.base(), 0, 9, 0xABCD);
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(load<std::uint16_t>(c.base(), i), 0xABCD);
  // Nine elements take 18 bytes, one 16-byte block and a tail of 2. Bytes 18 to 47 run to the end
  // of the buffer, and bytes[15] is the one just before base().
  for (std::size_t i = 18; i < 48; ++i) EXPECT_EQ(c.base()[i], 0x5A) << i;
  EXPECT_EQ(c.bytes[15], 0x5A);
}

// Every width and a count on each side of a 16-byte block, with offsets.
TEST(Memset, PatternsAcrossBlockBoundaries) {
  // With 4-byte elements, counts 3, 4 and 5 give 12, 16 and 20 bytes; with 8-byte elements, 7, 8
  // and 9 give 56, 64 and 72. Both a bare tail and whole blocks plus a tail get exercised.
  for (std::size_t n : {1u, 3u, 4u, 5u, 7u, 8u, 9u, 17u}) {
    {
      // One extra element at each end acts as a guard. The fill starts at element 1, so v.front()
      // and v.back() must survive it.
      std::vector<std::uint32_t> v(n + 2, 0x11111111u);
      lmprimitive_memset_Char(v.data(), 1, n, 0x10FFFF);
      EXPECT_EQ(v.front(), 0x11111111u);
      EXPECT_EQ(v.back(), 0x11111111u);
      for (std::size_t i = 1; i <= n; ++i) EXPECT_EQ(v[i], 0x0010FFFFu);
    }
    {
      std::vector<std::uint64_t> v(n + 2, 7);
      // All eight bytes of the value differ, so a swapped half or a single repeated byte would
      // show in the comparison.
      lmprimitive_memset_Word64(v.data(), 1, n, 0x0102030405060708ull);
      EXPECT_EQ(v.front(), 7u);
      EXPECT_EQ(v.back(), 7u);
      for (std::size_t i = 1; i <= n; ++i) EXPECT_EQ(v[i], 0x0102030405060708ull);
    }
  }
}

TEST(Memset, FloatBitsKeptExactly) {
  std::array<std::uint32_t, 3> f{};
  // Negative zero compares equal to zero as a float, so the test looks at the raw words: only the
  // sign bit may be set. A fill that turned the value into plain zero would leave 0 here.
  lmprimitive_memset_Float(f.data(), 0, 3, -0.0f);
  for (auto w : f) EXPECT_EQ(w, 0x80000000u);
  std::array<std::uint64_t, 3> d{};
  lmprimitive_memset_Double(d.data(), 0, 3, -0.0);
  for (auto w : d) EXPECT_EQ(w, 0x8000000000000000ull);
  // A NaN is unequal to itself, so it too is compared as bits. The low bits 0xBEEF are a payload
  // that must come through the fill unchanged.
  std::uint64_t nanBits = 0x7FF800000000BEEFull;
  double nan;
  std::memcpy(&nan, &nanBits, 8);
  lmprimitive_memset_Double(d.data(), 0, 3, nan);
  for (auto w : d) EXPECT_EQ(w, nanBits);
}

TEST(Memset, NegativeOffsetWritesBeforeBase) {
  Buffer b;
  // Offset -2 counts 4-byte elements, so the fill covers the 8 bytes just before base(), still
  // inside the buffer, and must stop exactly at base().
  lmprimitive_memset_Word32(b.base(), -2, 2, 0xDEADBEEF);
  EXPECT_EQ(load<std::uint32_t>(b.base() - 8, 0), 0xDEADBEEFu);
  EXPECT_EQ(load<std::uint32_t>(b.base() - 8, 1), 0xDEADBEEFu);
  EXPECT_EQ(b.base()[0], 0x5A);
}

TEST(MemRoutines, CompareCopyMove) {
  const unsigned char a[] = {1, 2, 3}, b[] = {1, 2, 4};
  EXPECT_EQ(lmprimitive_memcmp(a, b, 0), 0);
  EXPECT_LT(lmprimitive_memcmp(a, b, 3), 0);
  // Arguments go pointer, offset, pointer, offset, count. This compares the single bytes b[2] = 4
  // and a[2] = 3, hence a positive result.
  EXPECT_GT(lmprimitive_memcmp_offset(b, 2, a, 2, 1), 0);
  EXPECT_EQ(lmprimitive_memcmp_offset(a, 0, b, 0, 2), 0);
  unsigned char m[] = {0, 1, 2, 3, 4, 5, 6, 7};
  // Bytes 0 to 4 move onto 2 to 6, so the ranges overlap. A plain front-to-back byte copy would
  // reread its own output and give 0, 1, 0, 1, 0, 1, 0, 7.
  lmprimitive_memmove(m, 2, m, 0, 5);
  EXPECT_EQ(std::vector<unsigned char>(m, m + 8), (std::vector<unsigned char>{0, 1, 0, 1, 2, 3, 4, 7}));
  unsigned char c[4] = {};
  lmprimitive_memcpy(c, 1, a, 0, 3);
  EXPECT_EQ(std::vector<unsigned char>(c, c + 4), (std::vector<unsigned char>{0, 1, 2, 3}));
}

TEST(FillWrappers, ArrayForms) {
  auto a = ba::newByteArray(32);
  // Clears the whole array first, because the neighbour checks further down expect 0 in bytes that
  // no later fill reaches.
  ops::setWord8ArrayU(a, 0, 32, 0);
  ops::setInt8ArrayU(a, 0, 4, -1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ba::readByteArray<std::uint8_t>(a, i), 0xFF);
  EXPECT_EQ(ba::readByteArray<std::uint8_t>(a, 4), 0);
  // Offsets are in elements of the fill's width: element 3 starts at byte 12 and two elements end
  // at byte 20. Bytes 11 and 20 are therefore the neighbours to check.
  ops::setWord32ArrayU(a, 3, 2, 0x01020304u);
  EXPECT_EQ(ba::readByteArray<std::uint8_t>(a, 11), 0);
  EXPECT_EQ(load<std::uint32_t>(a.data() + 12, 0), 0x01020304u);
  EXPECT_EQ(load<std::uint32_t>(a.data() + 16, 0), 0x01020304u);
  EXPECT_EQ(ba::readByteArray<std::uint8_t>(a, 20), 0);
  // Element 3 covers bytes 24 to 31, the last 8 of the 32, so a fill may end exactly at the
  // array's end.
  ops::setDoubleArrayU(a, 3, 1, 2.5);
  EXPECT_EQ(ba::readByteArray<double>(a, 3), 2.5);
  std::int64_t word[2] = {};
  ops::setIntOffAddrU(word, 0, 2, -5);
  EXPECT_EQ(word[1], -5);
}

TEST(FillWrappers, RangeFailures) {
  auto a = ba::newByteArray(16);
  struct Case {
    std::function<void()> op;
    std::string text;
  };
  // In a 16-byte array, Word32 offset 3 plus count 2 needs 5 elements where 4 fit, Int64 index 2
  // and Int16 index 8 both begin at byte 16, and the move would write bytes 10 to 16. The huge
  // Double count would overflow if the offset were simply added to it.
  const std::vector<Case> cases = {
      {[&] { ops::setWord32ArrayU(a, 3, 2, 1); }, "Data.Primitive.ByteArray.setWord32Array#: index out of bounds"},
      {[&] { ops::setWord8ArrayU(a, -1, 1, 1); }, "Data.Primitive.ByteArray.setWord8Array#: index out of bounds"},
      {[&] { ops::setWord64ArrayU(a, 0, -1, 1); }, "Data.Primitive.ByteArray.setWord64Array#: index out of bounds"},
      {[&] { ops::setDoubleArrayU(a, 1, std::numeric_limits<std::int64_t>::max(), 1); },
       "Data.Primitive.ByteArray.setDoubleArray#: index out of bounds"},
      {[&] { ba::readByteArray<std::int64_t>(a, 2); }, "Data.Primitive.ByteArray.readByteArray: index out of bounds"},
      {[&] { ba::writeByteArray<std::int16_t>(a, 8, 0); },
       "Data.Primitive.ByteArray.writeByteArray: index out of bounds"},
      {[&] { ba::newByteArray(-1); }, "Data.Primitive.ByteArray.newByteArray: negative size"},
      {[&] { ba::newAlignedPinnedByteArray(8, 3); },
       "Data.Primitive.ByteArray.newAlignedPinnedByteArray: alignment is not a positive power of two"},
      {[&] { ba::moveByteArray(a, 10, a, 0, 7); }, "Data.Primitive.ByteArray.moveByteArray: index out of bounds"},
  };
  for (const auto& c : cases) EXPECT_EQ(failureOf(c.op), c.text);
  // The full range and the empty range at the end are fine.
  ops::setWord64ArrayU(a, 0, 2, 9);
  // Offset 2 equals the number of 8-byte elements, which is accepted because the count is 0.
  ops::setWord64ArrayU(a, 2, 0, 9);
  EXPECT_EQ(ba::readByteArray<std::uint64_t>(a, 1), 9u);
}

TEST(ByteArrays, MoveOverlapAndFreeze) {
  auto a = ba::newByteArray(8);
  for (int i = 0; i < 8; ++i) ba::writeByteArray<std::uint8_t>(a, i, static_cast<std::uint8_t>(i));
  // Bytes 0 to 5 move up by one over themselves. The old 6 is overwritten by 5, while byte 7 lies
  // outside the range and stays.
  ba::moveByteArray(a, 1, a, 0, 6);
  auto f = ba::freezeByteArray(a, 0, 8);
  std::vector<int> got;
  for (int i = 0; i < 8; ++i) got.push_back(ba::indexByteArray<std::uint8_t>(f, i));
  EXPECT_EQ(got, (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 7}));
  // Arguments are array, offset, array, offset, length. Bytes 0 and 1 are both 0 after the move,
  // while byte 2 holds 1.
  EXPECT_EQ(ba::compareByteArrays(f, 0, f, 1, 1), platform::Ordering::EQ);
  EXPECT_EQ(ba::compareByteArrays(f, 2, f, 1, 1), platform::Ordering::GT);
  EXPECT_EQ(ba::sizeofByteArray(ba::ByteArray()), 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ba::newAlignedPinnedByteArray(8, 64).data()) % 64, 0u);
}

}  // namespace
