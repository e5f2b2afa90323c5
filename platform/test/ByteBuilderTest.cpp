/*
 * Checks a growing byte buffer from two sides: the bytes it holds and how they are cut into
 * chunks. Most tests pick very small buffer sizes, so that a few bytes are enough to cross a
 * boundary, and then compare chunks() with the joined toByteString(). The rest is about ownership:
 * results handed out share the builder's storage or are copied from it, and must keep their bytes
 * while the builder is cleared, refilled or moved.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/ByteBuilder.hpp"
#include "Platform/LazyByteString.hpp"

namespace {
using platform::ByteBuilder;
using platform::ByteString;
using Bytes = std::vector<std::uint8_t>;

// Bytes 3, 10, 17 and so on, modulo 256. As 7 is odd, the values repeat only after 256 bytes, so a
// byte lost, doubled or shifted at a chunk boundary changes the comparison.
Bytes pattern(std::size_t n) {
  Bytes v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return v;
}

std::vector<std::size_t> sizes(const std::vector<ByteString>& chunks) {
  std::vector<std::size_t> out;
  for (const auto& c : chunks) out.push_back(c.size());
  return out;
}

TEST(ByteBuilder, WordsInBothByteOrders) {
  struct Case {
    const char* name;
    std::function<void(ByteBuilder&)> write;
    Bytes want;
  };
  const Case cases[] = {
      {"byte", [](ByteBuilder& b) { b.append(std::uint8_t{0xab}); }, {0xab}},
      {"BE16", [](ByteBuilder& b) { b.appendBE16(0x0102); }, {1, 2}},
      {"LE16", [](ByteBuilder& b) { b.appendLE16(0x0102); }, {2, 1}},
      {"BE32", [](ByteBuilder& b) { b.appendBE32(0x01020304); }, {1, 2, 3, 4}},
      {"LE32", [](ByteBuilder& b) { b.appendLE32(0x01020304); }, {4, 3, 2, 1}},
      {"BE64", [](ByteBuilder& b) { b.appendBE64(0x0102030405060708); }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"LE64", [](ByteBuilder& b) { b.appendLE64(0x0102030405060708); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"high bits", [](ByteBuilder& b) { b.appendBE32(0xfffe8000u).appendLE16(0x80ff); }, {0xff, 0xfe, 0x80, 0x00, 0xff, 0x80}},
      {"mixed", [](ByteBuilder& b) { b.append(std::uint8_t{9}).appendBE16(0xa0b).appendLE32(0x0c0d0e0f).append(std::string_view("xy")); },
       {9, 0xa, 0xb, 0xf, 0xe, 0xd, 0xc, 'x', 'y'}},
  };
  for (const auto& c : cases) {
    ByteBuilder wide;
    c.write(wide);
    EXPECT_EQ(wide.toByteString().toVector(), c.want) << c.name;
    EXPECT_EQ(wide.size(), c.want.size()) << c.name;
    // Tiny buffers: a word never fits in the rest of one and starts a buffer of its own.
    ByteBuilder tiny(1, 3);
    // The zero fills the one-byte first buffer, so the write under test starts with no room left.
    // Buffers after it default to 3 bytes, less than a 4- or 8-byte word.
    tiny.append(std::uint8_t{0});
    c.write(tiny);
    Bytes want = c.want;
    want.insert(want.begin(), 0);
    EXPECT_EQ(tiny.toByteString().toVector(), want) << c.name;
  }
}

TEST(ByteBuilder, WordsAreWrittenWhole) {
  ByteBuilder b(5, 5);
  // The 2-byte word gets a third chunk because the 8-byte buffer before it is exactly full.
  b.appendBE32(0x01020304).appendBE64(0x05060708090a0b0c).appendBE16(0x0d0e);
  // 4 bytes fill the first buffer but for one byte; the 8-byte word needs a buffer of 8.
  EXPECT_EQ(sizes(b.chunks()), (std::vector<std::size_t>{4, 8, 2}));
  // The byte left unused at the end of the first buffer must not show up in the joined result.
  EXPECT_EQ(b.toByteString().toVector(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(ByteBuilder, LargeAppendsSpanChunks) {
  struct Case {
    std::size_t first, rest, prefix, length;
  };
  const Case cases[] = {
      {7, 16, 0, 100},   // starts a fresh buffer and spans several
      {7, 16, 3, 4},     // fills the first buffer exactly
      {7, 16, 3, 5},     // one byte into the next buffer
      {ByteBuilder::smallChunkSize, ByteBuilder::defaultChunkSize, 10, 1'000'000},
  };
  for (const auto& c : cases) {
    ByteBuilder b(c.first, c.rest);
    const Bytes pre = pattern(c.prefix), big = pattern(c.length);
    b.append(std::span<const std::uint8_t>(pre));
    // Goes in as a ByteString, where the prefix went in as a span, so both overloads must fill
    // buffers in the same way.
    b.append(ByteString(std::span<const std::uint8_t>(big)));
    Bytes want = pre;
    want.insert(want.end(), big.begin(), big.end());

    const auto chunks = b.chunks();
    ASSERT_FALSE(chunks.empty());
    // Every buffer is filled before the next begins: the first chunk is the first buffer,
    // the middle ones are whole buffers.
    EXPECT_EQ(chunks.front().size(), std::min(c.first, want.size()));
    // The last chunk is left out, since it may be partly filled.
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].size(), c.rest) << i;
    EXPECT_EQ(ByteString::concat(chunks), b.toByteString());
    EXPECT_EQ(b.toByteString().toVector(), want);
    EXPECT_EQ(b.size(), want.size());
  }
}

TEST(ByteBuilder, LazyResultHasTheSameChunks) {
  ByteBuilder b(5, 9);
  const Bytes data = pattern(40);
  // With sizes 5 and 9 the 40 bytes split into 5, 9, 9, 9 and 8; after the flush the 2-byte word
  // forms a chunk of its own.
  b.append(std::span<const std::uint8_t>(data)).flush().appendBE16(0xbeef);
  const platform::LazyByteString lazy = b.toLazyByteString();
  EXPECT_EQ(lazy.chunks().toVector(), b.chunks());
  EXPECT_EQ(lazy.toStrict(), b.toByteString());
  EXPECT_EQ(ByteBuilder().toLazyByteString(), platform::LazyByteString());
}

TEST(ByteBuilder, FlushEndsAChunkInTheSameBuffer) {
  ByteBuilder b;
  b.append(std::string_view("ab")).flush().flush();  // a second flush adds no empty chunk
  b.append(std::string_view("cd"));
  const auto chunks = b.chunks();
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].view(), "ab");
  EXPECT_EQ(chunks[1].view(), "cd");
  EXPECT_TRUE(chunks[0].sharesStorageWith(chunks[1]));
  // The second chunk starts right after the first in memory: flush closes the chunk but goes on
  // using the rest of the buffer.
  EXPECT_EQ(chunks[0].data() + 2, chunks[1].data());
  EXPECT_EQ(b.toByteString().view(), "abcd");
}

TEST(ByteBuilder, EmittedBytesNeverChange) {
  ByteBuilder b(16, 16);
  const Bytes data = pattern(12);
  b.append(std::span<const std::uint8_t>(data));
  const ByteString shared = b.toByteString();  // 12 of 16 bytes: handed out without a copy
  EXPECT_TRUE(shared.sharesStorageWith(b.chunks().front()));
  const auto before = b.chunks();
  // Both shared and before still refer to the old storage here, so the builder must not write over
  // those 12 bytes when it is filled again.
  b.clear();
  EXPECT_TRUE(b.empty());
  // At 31 bytes this is longer than the 4 bytes left in the old buffer and than a whole 16-byte
  // buffer.
  b.append(std::string_view("more bytes than fit in the rest"));
  EXPECT_EQ(shared.toVector(), data);
  EXPECT_EQ(before.front().toVector(), data);
  EXPECT_EQ(b.toByteString().view(), "more bytes than fit in the rest");
}

TEST(ByteBuilder, SmallResultDoesNotPinItsBuffer) {
  ByteBuilder b;
  b.append(std::string_view("tiny"));
  const ByteString r = b.toByteString();
  EXPECT_EQ(r.view(), "tiny");
  // Four bytes in a default-sized buffer are copied out, unlike the 12 of 16 above; otherwise a
  // tiny result would keep the whole buffer allocated.
  EXPECT_FALSE(r.sharesStorageWith(b.chunks().front()));
}

TEST(ByteBuilder, ReserveAndAdvance) {
  ByteBuilder b(8, 8);
  b.append(std::uint8_t{1});
  // Asks for far more than the 8-byte buffer size. The bytes written through this pointer count as
  // content only after advance().
  std::uint8_t* out = b.reserve(100);
  ASSERT_GE(b.room(), 100u);
  std::iota(out, out + 100, std::uint8_t{0});
  b.advance(100);
  EXPECT_EQ(b.size(), 101u);
  // Index 0 holds the 1 appended first, so the 100 values 0 to 99 sit at indexes 1 to 100.
  EXPECT_EQ(b.toByteString().at(100), 99);
  b.reserve(2);
  try {
    // room() may exceed the 2 bytes asked for, so the test goes one past room() itself.
    b.advance(b.room() + 1);
    ADD_FAILURE();
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "ByteBuilder::advance: beyond the reserved room");
  }
  try {
    ByteBuilder bad(0, 8);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "ByteBuilder: chunk size must be positive");
  }
  EXPECT_THROW(b.reserve(static_cast<std::size_t>(-1)), std::length_error);
  EXPECT_EQ(b.size(), 101u);  // a failed reserve leaves the builder as it was
}

TEST(ByteBuilder, EmptyAndMoved) {
  ByteBuilder b;
  EXPECT_TRUE(b.toByteString().empty());
  EXPECT_TRUE(b.chunks().empty());
  b.append(std::string_view("abc"));
  ByteBuilder moved = std::move(b);
  EXPECT_EQ(moved.toByteString().view(), "abc");
  EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move): a moved-from builder is empty and usable
  b.append(std::string_view("x"));
  EXPECT_EQ(b.toByteString().view(), "x");
  // Move assignment onto a builder that still holds "abc": the old content is replaced, not
  // appended to.
  moved = std::move(b);
  EXPECT_EQ(moved.toByteString().view(), "x");
}

}  // namespace
