// Writers: the monad and monoid of PutM, the run operations, chunking, the fixed-width and
// byte-string writers.
#include "Helpers.hpp"

using namespace bwtest;
namespace p = data::serialize::put;
using platform::LazyByteString;
using platform::Unit;

namespace {
// Keeps the chunk boundaries visible, which comparing the joined bytes would hide.
std::vector<ByteString> chunksOf(const LazyByteString& l) { return l.chunks().toVector(); }
}  // namespace

TEST(PutRun, EmptyWriters) {
  EXPECT_TRUE(p::runPut(p::mempty()).empty());
  EXPECT_TRUE(p::runPut(p::pure(platform::unit)).empty());
  EXPECT_TRUE(p::runPut(p::mconcat(std::vector<p::Put>{})).empty());
  // The lazy result has no chunks at all, not one empty chunk.
  EXPECT_TRUE(p::runPutLazy(p::mempty()).chunks().empty());
  auto [x, bytes] = p::runPutM(p::pure(5));
  EXPECT_EQ(x, 5);
  EXPECT_TRUE(bytes.empty());
}

TEST(PutRun, FlushEndsTheChunk) {
  // A flush with nothing written before it adds no empty chunk.
  EXPECT_TRUE(p::runPutLazy(p::flush()).chunks().empty());
  // The flush puts 1 and 2 in separate chunks; the strict run below joins them, so the boundary
  // doesn't change the bytes.
  const p::Put w = p::putWord8(1) + p::flush() + p::putWord8(2);
  EXPECT_EQ(chunksOf(p::runPutLazy(w)), (std::vector<ByteString>{B({1}), B({2})}));
  EXPECT_EQ(p::runPut(w), B({1, 2}));
}

TEST(PutMonad, OrderAndResults) {
  auto first = p::replaceAll(3, p::putWord8(1));
  // The first writer emits 1 and yields 3, so this continuation gets n = 3, emits 3 and yields 6.
  // The bytes 1, 3 show that the first writer's output comes first.
  auto m = p::bind(first, [](int n) { return p::replaceAll(n * 2, p::putWord8(static_cast<std::uint8_t>(n))); });
  auto [r, bytes] = p::runPutM(m);
  EXPECT_EQ(r, 6);
  EXPECT_EQ(bytes, B({1, 3}));
  // The second writer's result is dropped but its byte is still written: result 7, bytes 1, 2.
  auto left = p::apLeft(p::replaceAll(7, p::putWord8(1)), p::putWord8(2));
  EXPECT_EQ(p::runPutM(left), std::pair(7, B({1, 2})));
  // Subtraction depends on argument order, so 5 - 2 = 3 shows that results are passed in the order
  // the writers run.
  auto lifted = p::liftA2([](int a, int b) { return a - b; }, p::replaceAll(5, p::putWord8(1)), p::replaceAll(2, p::putWord8(2)));
  EXPECT_EQ(p::runPutM(lifted), std::pair(3, B({1, 2})));
  EXPECT_EQ(p::runPutM(p::fmap([](int v) { return v + 1; }, p::replaceAll(1, p::putWord8(9)))), std::pair(2, B({9})));
  std::vector<p::PutM<int>> xs{p::replaceAll(1, p::putWord8(1)), p::replaceAll(2, p::putWord8(2)), p::replaceAll(3, p::putWord8(3))};
  // The bytes of all three are joined, while the result is the last writer's, 3.
  EXPECT_EQ(p::runPutM(p::sconcat(xs)), std::pair(3, B({1, 2, 3})));
  // An empty list has no writer to take a result from, so this throws, whereas mconcat of an empty
  // list gives an empty writer.
  EXPECT_THROW(p::sconcat(std::vector<p::Put>{}), platform::FatalError);
  EXPECT_EQ(p::runPut(p::stimes(3, p::putWord8(4))), B({4, 4, 4}));
  // Written as try/catch so that the message can be compared too. The writer is never run, so the
  // exception has to come from building it; ADD_FAILURE is reached only if nothing was thrown.
  try {
    p::stimes(0, p::putWord8(4));
    ADD_FAILURE();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
  }
  EXPECT_EQ(p::execPut(left).toByteString(), B({1, 2}));
  EXPECT_EQ(p::runPutMBuilder(left).first, 7);
}

TEST(PutWriters, FixedWidthLayouts) {
  struct Case {
    p::Put w;
    ByteString bytes;
  };
  // Multi-byte values mostly have differing bytes, so a swapped order shows: 0x0102 is 1, 2 in
  // big-endian and 2, 1 in little-endian. Negative values are two's complement, so -2 in 16 bits
  // is 0xFFFE. The host rows expect little-endian order and eight-byte words, so they hold only on
  // such a platform.
  const std::vector<Case> cases = {
      {p::putWord8(0xAB), B({0xAB})},
      {p::putInt8(-1), B({0xFF})},
      {p::putWord16be(0x0102), B({1, 2})},
      {p::putWord16le(0x0102), B({2, 1})},
      {p::putWord16host(0x0102), B({2, 1})},
      {p::putWord32be(0x01020304), B({1, 2, 3, 4})},
      {p::putWord32le(0x01020304), B({4, 3, 2, 1})},
      {p::putWord32host(0x01020304), B({4, 3, 2, 1})},
      {p::putWord64be(1), B({0, 0, 0, 0, 0, 0, 0, 1})},
      {p::putWord64le(1), B({1, 0, 0, 0, 0, 0, 0, 0})},
      {p::putWord64host(1), B({1, 0, 0, 0, 0, 0, 0, 0})},
      {p::putWordhost(2), B({2, 0, 0, 0, 0, 0, 0, 0})},
      {p::putInt16be(-2), B({0xFF, 0xFE})},
      {p::putInt16le(-2), B({0xFE, 0xFF})},
      {p::putInt16host(-2), B({0xFE, 0xFF})},
      {p::putInt32be(-2), B({0xFF, 0xFF, 0xFF, 0xFE})},
      {p::putInt32le(-2), B({0xFE, 0xFF, 0xFF, 0xFF})},
      {p::putInt32host(1), B({1, 0, 0, 0})},
      {p::putInt64be(INT64_MIN), B({0x80, 0, 0, 0, 0, 0, 0, 0})},
      {p::putInt64le(-2), B({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {p::putInt64host(3), B({3, 0, 0, 0, 0, 0, 0, 0})},
      {p::putInthost(-1), rep(8, 0xFF)},
  };
  // The rows have no names, so the index in the message identifies the one that failed.
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(p::runPut(cases[i].w), cases[i].bytes) << "case " << i;
}

TEST(PutWriters, AFixedWidthValueIsNeverSplitAcrossBuffers) {
  // The first buffer has room for three bytes. After 1 and 2 one byte is free, too little for the
  // four-byte word, so the word moves whole to a new buffer and the chunks are {1, 2} and {3, 4,
  // 5, 6}.
  platform::ByteBuilder out(3, 16);
  (p::putWord8(1) + p::putWord8(2) + p::putWord32be(0x03040506)).unPut.builder.run(out);
  EXPECT_EQ(out.chunks(), (std::vector<ByteString>{B({1, 2}), B({3, 4, 5, 6})}));
  EXPECT_EQ(out.toByteString(), B({1, 2, 3, 4, 5, 6}));
}

TEST(PutWriters, ByteStringsUnderAndOverTheCopyThreshold) {
  EXPECT_TRUE(p::runPut(p::putByteString(ByteString())).empty());
  // The split into two chunks must leave no trace in the output, which equals that of the same
  // four bytes in one piece.
  auto two = LazyByteString::fromChunks({B({0x61, 0x62}), B({0x63, 0x64})});
  EXPECT_EQ(p::runPut(p::putLazyByteString(two)), p::runPut(p::putByteString(B({0x61, 0x62, 0x63, 0x64}))));
  EXPECT_EQ(p::runPut(p::putShortByteString(platform::ShortByteString({1, 2}))), B({1, 2}));

  // The two sizes sit on either side of the threshold: 8160 bytes are still copied, 8161 are
  // inserted without copying.
  const ByteString copied = rep(8160, 7), inserted = rep(8161, 7);
  for (const ByteString& c : chunksOf(p::runPutLazy(p::putWord8(0) + p::putByteString(copied)))) EXPECT_FALSE(c.sharesStorageWith(copied));
  // An inserted string becomes a chunk of its own, so the bytes written before and after it land
  // in separate chunks.
  auto chunks = chunksOf(p::runPutLazy(p::putWord8(0) + p::putByteString(inserted) + p::putWord8(1)));
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0], B({0}));
  // Equal bytes wouldn't tell a copy from an insertion, so shared storage is checked instead.
  EXPECT_TRUE(chunks[1].sharesStorageWith(inserted));
  EXPECT_EQ(chunks[2], B({1}));
  EXPECT_EQ(p::runPut(p::putByteString(inserted)), inserted);
  EXPECT_EQ(p::runPut(p::putByteString(copied)), copied);
  // A short byte string is always copied.
  const platform::ShortByteString big(std::string(9000, 'x'));
  EXPECT_EQ(p::runPut(p::putShortByteString(big)).size(), 9000u);
}

TEST(PutContainers, Layouts) {
  // A list is an eight-byte big-endian count followed by its elements, so an empty list is eight
  // zero bytes.
  EXPECT_EQ(p::runPut(p::putListOf(p::putWord8, std::vector<std::uint8_t>{1, 2, 3})), B({0, 0, 0, 0, 0, 0, 0, 3, 1, 2, 3}));
  EXPECT_EQ(p::runPut(p::putListOf(p::putWord8, std::vector<std::uint8_t>{})), rep(8, 0));
  // The leading byte is 0 for an absent value and 1 for a present one, which then follows it.
  EXPECT_EQ(p::runPut(p::putMaybeOf(p::putWord8, std::optional<std::uint8_t>())), B({0}));
  EXPECT_EQ(p::runPut(p::putMaybeOf(p::putWord8, std::optional<std::uint8_t>(7))), B({1, 7}));
  using E = platform::Either<std::uint8_t, std::uint8_t>;
  // The leading byte tells the sides apart, 0 for left and 1 for right; a pair has no such byte.
  EXPECT_EQ(p::runPut(p::putEitherOf(p::putWord8, p::putWord8, E::left(7))), B({0, 7}));
  EXPECT_EQ(p::runPut(p::putEitherOf(p::putWord8, p::putWord8, E::right(7))), B({1, 7}));
  EXPECT_EQ(p::runPut(p::putTwoOf(p::putWord8, p::putWord8, std::pair<std::uint8_t, std::uint8_t>(1, 2))), B({1, 2}));
  // A writer that is a plain function works as an element writer too.
  auto twice = [](std::uint8_t x) { return p::putWord8(x) + p::putWord8(x); };
  // The count is of elements, not bytes: one element that writes two bytes still gives a count of
  // 1.
  EXPECT_EQ(p::runPut(p::putListOf(twice, std::vector<std::uint8_t>{5})), B({0, 0, 0, 0, 0, 0, 0, 1, 5, 5}));
  auto len32 = [](std::int64_t n) { return p::putWord32be(static_cast<std::uint32_t>(n)); };
  // The length writer receives the size of the body in bytes, here 3, and its output goes before
  // the body.
  const p::Put nested = p::putNested(len32, p::putWord8(1) + p::putWord8(2) + p::putWord8(3));
  EXPECT_EQ(p::runPut(nested), B({0, 0, 0, 3, 1, 2, 3}));

  auto len = g::fmap([](std::uint32_t n) { return static_cast<std::int64_t>(n); }, g::getWord32be());
  // The length allows three bytes but the inner reader takes two, and the leftover byte makes the
  // read fail instead of being skipped.
  EXPECT_EQ(g::runGet(g::getNested(len, g::getWord16be()), p::runPut(nested)).fromLeft(),
            noLabels("Failed reading: not all bytes parsed in isolate"));
  auto unitAfter = g::then(g::getNested(len, g::pure(platform::unit)), g::bytesRead());
  // With length 0 the inner reader may consume nothing. Only the four length bytes count as read,
  // and the trailing 9 is left alone.
  EXPECT_EQ(g::runGet(unitAfter, B({0, 0, 0, 0, 9})).fromRight(), 4);
}
