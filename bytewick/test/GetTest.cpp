// The parser core: input demand, buffers, alternatives, labels, runners, primitives,
// look-ahead, isolation and skipping.
#include <chrono>

#include "Helpers.hpp"

using namespace bwtest;
using platform::LazyByteString;
using std::int64_t;
using std::uint8_t;

namespace {

// runGet reports a failure as its message alone, so a test that also checks the bytes left over
// has to come through here.
g::Result<ByteString> runComplete(const g::Get<ByteString>& p, ByteString in) {
  // A run with Complete input keeping the whole Result: a Partial parse fed nothing.
  return feed(g::runGetPartial(p, std::move(in)), {});
}

}  // namespace

// A demand that cannot be met consumes nothing: the three bytes held come back unchanged as the
// rest of the failure.
TEST(GetDemand, EnsureOnCompleteInputFailsWithTheBytesHeld) {
  auto r = runComplete(g::ensure(4), B({1, 2, 3}));
  EXPECT_EQ(failed(r).message, tooFew);
  EXPECT_EQ(failed(r).rest, B({1, 2, 3}));
  auto e = g::runGet(g::ensure(4), B({1, 2, 3}));
  EXPECT_EQ(e.fromLeft(), tooFew);
}

TEST(GetDemand, EnsureJoinsTheChunksOnce) {
  auto r = g::runGetPartial(g::ensure(4), B({1, 2, 3}));
  ASSERT_TRUE(r.isPartial());
  // Four bytes were asked for and five are now held. ensure hands back everything held, not just
  // the four, and leaves it all as input, which is why value and rest are equal.
  auto d = std::get<1>(r)(B({4, 5}));
  EXPECT_EQ(done(d).value, B({1, 2, 3, 4, 5}));
  EXPECT_EQ(done(d).rest, B({1, 2, 3, 4, 5}));

  auto r2 = g::runGetPartial(g::ensure(4), B({1, 2, 3}));
  // An empty chunk tells a waiting parser that the input has ended, so the pending demand turns
  // into a failure.
  auto f = std::get<1>(r2)(ByteString());
  EXPECT_EQ(failed(f).message, tooFew);
  EXPECT_EQ(failed(f).rest, B({1, 2, 3}));
}

TEST(GetDemand, AnnouncedCountShrinksWithEachChunk) {
  // The run starts with nothing held and 10 bytes announced. The chunk of 4 lowers the count to 6
  // and is still short of the demand, so the parser waits again; the chunk of 6 meets it.
  auto p = g::then(g::ensure(10), g::remaining());
  auto r = g::runGetChunk(p, int64_t{10}, ByteString());
  ASSERT_TRUE(r.isPartial());
  r = std::get<1>(r)(rep(4, 1));
  ASSERT_TRUE(r.isPartial());
  r = std::get<1>(r)(rep(6, 2));
  EXPECT_EQ(done(r).value, 10);  // 10 bytes held, the count is down to 0
}

TEST(GetDemand, EnsureOfNothingSucceedsAtOnce) {
  // A demand of zero or less is met even by empty input, so it cannot fail, and it returns
  // whatever is held.
  for (int64_t n : {0, -1}) {
    EXPECT_EQ(g::runGet(g::ensure(n), ByteString()).fromRight(), ByteString());
    EXPECT_EQ(g::runGet(g::ensure(n), B({7})).fromRight(), B({7}));
  }
}

TEST(GetDemand, PositionIsUnchangedByEnsure) {
  // Waiting for two more chunks does not count as reading: the position moves when bytes are
  // consumed, not when they arrive.
  auto p = g::then(g::ensure(3), g::bytesRead());
  auto r = feed(g::runGetPartial(p, B({1})), {B({2}), B({3})});
  EXPECT_EQ(done(r).value, 0);
}

TEST(GetDemand, ResumingTwiceIsRejected) {
  auto r = g::runGetPartial(g::ensure(2), B({1}));
  // A continuation may be called once. The second call throws even though it brings a different
  // byte, so a caller cannot keep one to try several inputs.
  auto k = std::get<1>(r);
  (void)k(B({2}));
  EXPECT_THROW((void)k(B({3})), platform::FatalError);
}

TEST(GetAlternative, SecondBranchSeesTheStartInputAndPosition) {
  // The first branch consumes two bytes before it fails. The second still reports position 0 and
  // leaves all three bytes, so both the input and the position were put back.
  auto p = g::then(g::getBytes(2), g::failDesc<int64_t>("no"));
  auto q = g::bytesRead();
  auto r = g::runGetState(g::alt(p, q), B({1, 2, 3}), 0);
  EXPECT_EQ(r.fromRight().first, 0);
  EXPECT_EQ(r.fromRight().second, B({1, 2, 3}));
}

TEST(GetAlternative, ChunksThatArrivedDuringTheFirstBranchReachTheSecond) {
  // With two bytes held the first branch waits, receives three more and fails after taking four.
  // The second branch needs all five, so it succeeds only if the new chunk was added to the
  // restored input.
  auto p = g::then(g::getBytes(4), g::failDesc<ByteString>("no"));
  auto q = g::getBytes(5);
  auto r = feed(g::runGetPartial(p | q, B({1, 2})), {B({3, 4, 5})});
  EXPECT_EQ(done(r).value, B({1, 2, 3, 4, 5}));
}

TEST(GetAlternative, OnlyTheSecondFailureIsReported) {
  // When both branches fail, the message and the labels of the first are dropped, so neither "one"
  // nor "first" appears in the text.
  auto p = g::label("first", g::failDesc<int>("one"));
  auto q = g::label("second", g::failDesc<int>("two"));
  EXPECT_EQ(g::runGet(p | q, ByteString()).fromLeft(), "Failed reading: two\nFrom:\tsecond\n\n");
  EXPECT_EQ(g::runGet(g::empty<int>() | g::empty<int>(), ByteString()).fromLeft(), noLabels("Failed reading: empty"));
  EXPECT_EQ(g::runGet(g::mzero<int>(), ByteString()).fromLeft(), noLabels("Failed reading: mzero"));
}

TEST(GetAlternative, FailureInputIsTheStartInputWithTheNewChunks) {
  // The second branch has consumed one byte when it fails, yet the rest holds all three: the start
  // input 1, 2 and the chunk 3 that the first branch waited for.
  auto p = g::then(g::getBytes(3), g::failDesc<ByteString>("p"));
  auto q = g::then(g::getBytes(1), g::failDesc<ByteString>("q"));
  auto r = feed(g::runGetPartial(p | q, B({1, 2})), {B({3})});
  EXPECT_EQ(failed(r).message, noLabels("Failed reading: q"));
  EXPECT_EQ(failed(r).rest, B({1, 2, 3}));
}

TEST(GetMany, CollectsUntilTheElementFails) {
  auto r = g::runGetState(g::many(g::getWord8()), B({1, 2, 3}), 0);
  EXPECT_EQ(r.fromRight().first, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(r.fromRight().second.empty());
  EXPECT_TRUE(g::runGet(g::many(g::getWord8()), ByteString()).fromRight().empty());
  // A failed pass consumes nothing.
  auto two = g::many(g::getWord16be());
  // Two whole values take four bytes. The third pass finds the single byte 9, fails and gives it
  // back, so the position is 4 and the 9 remains.
  auto s = g::runGetState(g::then(two, g::bytesRead()), B({0, 1, 0, 2, 9}), 0);
  EXPECT_EQ(s.fromRight().first, 4);
  EXPECT_EQ(s.fromRight().second, B({9}));
}

TEST(GetMany, WaitsForChunksAndKeepsTheLastPartialElement) {
  // The chunks join to 0 1 0 2 7. After the values 1 and 2 the next element holds just the 7 and
  // waits; when the input ends, that pass fails and the 7 must still be there for getBytes(1).
  auto p = g::apLeft(g::many(g::getWord16be()), g::getBytes(1));
  auto r = feed(g::runGetPartial(p, B({0})), {B({1, 0}), B({2, 7})});
  EXPECT_EQ(done(r).value, (std::vector<std::uint16_t>{1, 2}));
}

TEST(GetMany, SomeFailsWithTheElementsFailure) {
  // Unlike many, some needs one success, so a failure of the first element is the failure of the
  // whole parser.
  EXPECT_EQ(g::runGet(g::some(g::failDesc<int>("x")), ByteString()).fromLeft(), noLabels("Failed reading: x"));
  EXPECT_EQ(g::runGet(g::some(g::getWord8()), B({4, 5})).fromRight(), (std::vector<uint8_t>{4, 5}));
}

TEST(GetState, RemainingAndIsEmpty) {
  EXPECT_EQ(g::runGet(g::remaining(), rep(5, 0)).fromRight(), 5);
  EXPECT_EQ(done(g::runGetPartial(g::remaining(), rep(5, 0))).value, 5);
  // The result is the bytes held plus the announced count, here 5 + 7. Without an announced count,
  // as in the line above, it is the held bytes alone.
  EXPECT_EQ(done(g::runGetChunk(g::remaining(), int64_t{7}, rep(5, 0))).value, 12);

  EXPECT_TRUE(g::runGet(g::isEmpty(), ByteString()).fromRight());
  EXPECT_TRUE(done(g::runGetPartial(g::isEmpty(), ByteString())).value);
  EXPECT_TRUE(done(g::runGetChunk(g::isEmpty(), int64_t{0}, ByteString())).value);
  // Holding no bytes is not enough to be empty: an announced count other than 0, even a negative
  // one, means that more input is expected.
  EXPECT_FALSE(done(g::runGetChunk(g::isEmpty(), int64_t{5}, ByteString())).value);
  EXPECT_FALSE(done(g::runGetChunk(g::isEmpty(), int64_t{-1}, ByteString())).value);
  EXPECT_FALSE(g::runGet(g::isEmpty(), B({1})).fromRight());
}

TEST(GetLabels, NestedLabelsListOutermostFirst) {
  auto p = g::label("l1", g::label("l2", g::getWord32be()));
  // A fixed-width reader adds no label of its own. The innermost entry, demandInput, comes from
  // the step that asks for bytes, and explicit labels go in front of it.
  EXPECT_EQ(g::runGet(p, B({1, 2, 3})).fromLeft(), "too few bytes\nFrom:\tl1\n\tl2\n\tdemandInput\n\n");
  EXPECT_EQ(g::runGet(g::label("l", g::getWord32be()), B({1})).fromLeft(), "too few bytes\nFrom:\tl\n\tdemandInput\n\n");
  EXPECT_EQ(g::runGet(g::label("l1", g::label("l2", g::failDesc<int>("m"))), ByteString()).fromLeft(),
            "Failed reading: m\nFrom:\tl1\n\tl2\n\n");
}

TEST(GetResult, TextForm) {
  auto showInt = [](std::string& out, int64_t v) { out += std::to_string(v); };
  EXPECT_EQ(g::show(g::Result<int64_t>(g::Done<int64_t>{5, B({0x61, 0x62})}), showInt), "Done 5 \"ab\"");
  EXPECT_EQ(g::show(g::runGetPartial(g::getInt64be(), ByteString()), showInt), "Partial _");
  // The text of a failure shows the message alone, with quotes and newlines escaped. The leftover
  // byte 1 is not printed.
  EXPECT_EQ(g::show(g::Result<int64_t>(g::Fail{"bad \"x\"\n", B({1})}), showInt), "Fail \"bad \\\"x\\\"\\n\"");
  // Unprintable bytes become decimal escapes. The byte 0x32 is the digit 2, so \& has to separate
  // it from the escape before it, or the two would read as \12; 0xE9 is 233.
  EXPECT_EQ(g::showBytesLiteral(B({0x01, 0x32, 0xE9})), "\"\\1\\&2\\233\"");
}

TEST(GetResult, FmapMapsThroughPartial) {
  // Mapping over a waiting result has to wrap its continuation. The function is applied once the
  // value is there: bytes 0 and 4 give 4, and then 5.
  auto r = g::fmap([](std::uint16_t v) { return v + 1; }, g::runGetPartial(g::getWord16be(), B({0})));
  ASSERT_TRUE(r.isPartial());
  EXPECT_EQ(done(std::get<1>(r)(B({4}))).value, 5);
}

TEST(GetMore, Equality) {
  EXPECT_EQ(g::More(g::Incomplete{}), g::More(g::Incomplete{}));
  // Having no announced count differs from having a count of 0: the first says nothing about the
  // bytes to come, the second says there are none.
  EXPECT_NE(g::More(g::Incomplete{}), g::More(g::Incomplete{0}));
  EXPECT_NE(g::More(g::Incomplete{}), g::More(g::Complete{}));
  EXPECT_EQ(g::More(g::Incomplete{3}), g::More(g::Incomplete{3}));
}

TEST(GetRun, Runners) {
  EXPECT_EQ(g::runGet(g::failDesc<int>("x"), B({1})).fromLeft(), "Failed reading: x\nEmpty call stack\n");
  EXPECT_EQ(g::runGet(g::getWord32be(), B({1, 2, 3})).fromLeft(), tooFew);
  EXPECT_EQ(g::runGet(g::getWord16be(), B({1, 2, 3, 4, 5})).fromRight(), 0x0102);

  // The last argument is an offset into the input, so reading starts at 0x30. A negative offset
  // counts as 0, and one beyond the end leaves too few bytes.
  auto s = g::runGetState(g::getWord8(), B({0x10, 0x20, 0x30, 0x40}), 2).fromRight();
  EXPECT_EQ(s.first, 0x30);
  EXPECT_EQ(s.second, B({0x40}));
  EXPECT_EQ(g::runGetState(g::getWord8(), B({0x10, 0x20}), -5).fromRight().first, 0x10);
  // The position counts from where the parser starts, not from the start of the buffer, so it is 0
  // after an offset of 1.
  EXPECT_EQ(g::runGetState(g::bytesRead(), B({0x10, 0x20}), 1).fromRight().first, 0);
  EXPECT_EQ(g::runGetState(g::getWord8(), B({0x10}), 9).fromLeft(), tooFew);
}

TEST(GetRun, PartialRunner) {
  auto r = g::runGetPartial(g::getWord32be(), B({1, 2}));
  ASSERT_TRUE(r.isPartial());
  auto d = std::get<1>(r)(B({3, 4}));
  EXPECT_EQ(done(d).value, 0x01020304u);
  EXPECT_TRUE(done(d).rest.empty());
  auto r2 = g::runGetPartial(g::getWord32be(), B({1, 2}));
  auto f = std::get<1>(r2)(ByteString());
  EXPECT_EQ(failed(f).message, tooFew);
  EXPECT_EQ(failed(f).rest, B({1, 2}));
}

TEST(GetRun, LazyRunners) {
  auto lazy = LazyByteString::fromChunks({B({1, 2, 3}), B({4, 5, 6}), B({7, 8, 9, 10})});
  // The eight bytes take two whole chunks and the first two bytes of the third, so the state run
  // on the next line leaves 9 and 10.
  EXPECT_EQ(g::runGetLazy(g::getWord64be(), lazy).fromRight(), 0x0102030405060708u);
  auto st = g::runGetLazyState(g::getWord64be(), lazy).fromRight();
  EXPECT_EQ(st.second, LazyByteString::fromStrict(B({9, 10})));

  auto lazy2 = LazyByteString::fromChunks({B({1, 2}), rep(5, 3), rep(7, 4)});
  auto st2 = g::runGetLazyState(g::getWord8(), lazy2).fromRight();
  EXPECT_EQ(st2.first, 1);
  EXPECT_EQ(st2.second.toStrict(), B({2}) + rep(5, 3) + rep(7, 4));
  // The remainder is the unread byte of the first chunk followed by the two untouched chunks, kept
  // as three pieces instead of being joined.
  EXPECT_EQ(st2.second.chunks().length(), 3u);

  EXPECT_EQ(g::runGetLazy(g::getWord8(), LazyByteString()).fromLeft(), tooFew);
  EXPECT_EQ(g::runGetLazy(g::getWord32be(), lazy2).fromRight(), 0x01020303u);
  // The announced count covers every chunk after the first.
  EXPECT_EQ(g::runGetLazy(g::remaining(), lazy).fromRight(), 10);
  // A single chunk: the rest is what the parser left of it, once.
  auto single = g::runGetLazyState(g::getWord8(), LazyByteString::fromStrict(B({1, 2, 3}))).fromRight();
  EXPECT_EQ(single.first, 1);
  EXPECT_EQ(single.second.toStrict(), B({2, 3}));
}

TEST(GetRun, LazyCountIsComputedOnlyWhenLookedAt) {
  // An unbounded lazy input: the parser never looks at the count.
  auto endless = LazyByteString(LazyByteString::Chunks::repeat(B({1, 2})));
  // Adding up the chunk lengths of this input would not end, so the count of remaining bytes must
  // not be computed up front. Four bytes from two chunks are enough for the value.
  EXPECT_EQ(g::runGetLazy(g::getWord32be(), endless).fromRight(), 0x01020102u);
}

TEST(GetPrimitives, FixedWidthReaders) {
  // The same two bytes in both orders: big-endian gives 1 * 256 + 2 = 258, little-endian 2 * 256 +
  // 1 = 513.
  EXPECT_EQ(g::runGet(g::getWord16be(), B({1, 2})).fromRight(), 258);
  EXPECT_EQ(g::runGet(g::getWord16le(), B({1, 2})).fromRight(), 513);
  EXPECT_EQ(g::runGet(g::getInt16be(), B({0xFF, 0xFE})).fromRight(), -2);
  EXPECT_EQ(g::runGet(g::getInt16le(), B({0xFE, 0xFF})).fromRight(), -2);
  EXPECT_EQ(g::runGet(g::getInt8(), B({0x80})).fromRight(), -128);
  EXPECT_EQ(g::runGet(g::getWord8(), B({0x80})).fromRight(), 128);
  // The host-order expectations here and below hold on a little-endian machine; a big-endian one
  // would read 0x01000000 from these bytes.
  EXPECT_EQ(g::runGet(g::getWord32host(), B({1, 0, 0, 0})).fromRight(), 1u);
  EXPECT_EQ(g::runGet(g::getWord32be(), B({1, 2, 3, 4})).fromRight(), 0x01020304u);
  EXPECT_EQ(g::runGet(g::getWord32le(), B({1, 2, 3, 4})).fromRight(), 0x04030201u);
  EXPECT_EQ(g::runGet(g::getInt32be(), B({0x80, 0, 0, 0})).fromRight(), INT32_MIN);
  EXPECT_EQ(g::runGet(g::getInt32le(), B({0xFE, 0xFF, 0xFF, 0xFF})).fromRight(), -2);
  EXPECT_EQ(g::runGet(g::getWord64be(), B({0, 0, 0, 0, 0, 0, 0, 1})).fromRight(), 1u);
  EXPECT_EQ(g::runGet(g::getWord64le(), B({1, 0, 0, 0, 0, 0, 0, 0})).fromRight(), 1u);
  EXPECT_EQ(g::runGet(g::getInt64be(), B({0x80, 0, 0, 0, 0, 0, 0, 0})).fromRight(), INT64_MIN);
  EXPECT_EQ(g::runGet(g::getInt64le(), rep(8, 0xFF)).fromRight(), -1);
  EXPECT_EQ(g::runGet(g::getWord16host(), B({1, 0})).fromRight(), 1);
  EXPECT_EQ(g::runGet(g::getWord64host(), B({2, 0, 0, 0, 0, 0, 0, 0})).fromRight(), 2u);
  EXPECT_EQ(g::runGet(g::getWordhost(), B({3, 0, 0, 0, 0, 0, 0, 0})).fromRight(), 3u);
}

TEST(GetPrimitives, ValueStraddlingChunks) {
  auto p = g::liftA2([](std::uint32_t v, ByteString rest) { return std::pair(v, rest); }, g::getWord32be(), g::getBytes(2));
  // The value needs bytes from three chunks. The last of them also holds the two bytes for the
  // next reader, so joining the pieces must not lose what follows the value.
  auto r = feed(g::runGetPartial(p, B({1, 2})), {B({3}), B({4, 5, 6})});
  EXPECT_EQ(done(r).value.first, 0x01020304u);
  EXPECT_EQ(done(r).value.second, B({5, 6}));
}

TEST(GetPrimitives, ByteStringReaders) {
  const std::string neg = noLabels("Failed reading: getBytes: negative length requested");
  EXPECT_EQ(g::runGet(g::getBytes(-1), B({1})).fromLeft(), neg);
  EXPECT_EQ(g::runGet(g::getByteString(-1), B({1})).fromLeft(), neg);
  EXPECT_EQ(g::runGet(g::getShortByteString(-1), B({1})).fromLeft(), neg);
  EXPECT_EQ(g::runGet(g::getLazyByteString(-1), B({1})).fromLeft(), neg);
  auto r = feed(g::runGetPartial(g::getBytes(-1), B({1})), {});
  // The length is checked before any input is taken, so the byte held is still in the rest.
  EXPECT_EQ(failed(r).rest, B({1}));
  EXPECT_EQ(g::runGet(g::getBytes(0), ByteString()).fromRight(), ByteString());
  // A lazy string of length zero has no chunks at all, not a single empty one.
  EXPECT_TRUE(g::runGet(g::getLazyByteString(0), ByteString()).fromRight().chunks().empty());

  const ByteString input = B({1, 2, 3, 4, 5, 6});
  // getBytes returns a view that shares the input's storage and so keeps the whole buffer alive,
  // while getByteString copies its bytes out. The contents are equal, so only the storage checks
  // tell them apart.
  ByteString view = g::runGet(g::getBytes(3), input).fromRight();
  ByteString copy = g::runGet(g::getByteString(3), input).fromRight();
  EXPECT_EQ(view, copy);
  EXPECT_TRUE(view.sharesStorageWith(input));
  EXPECT_FALSE(copy.sharesStorageWith(input));
  EXPECT_EQ(g::runGet(g::getShortByteString(2), input).fromRight(), platform::ShortByteString({1, 2}));
  EXPECT_EQ(g::runGet(g::getLazyByteString(4), input).fromRight().chunks().length(), 1u);

  EXPECT_EQ(g::runGet(g::then(g::getWord64le(), g::bytesRead()), rep(9, 0)).fromRight(), 8);
  EXPECT_EQ(g::runGet(g::then(g::getBytes(5), g::bytesRead()), rep(9, 0)).fromRight(), 5);
}

TEST(GetLookAhead, GivesBackTheInputButKeepsThePosition) {
  // The four bytes are given back as input, but the position stays at 4. After a look-ahead,
  // bytesRead is therefore no longer the number of bytes actually removed from the input.
  auto p = g::liftA2([](std::uint32_t v, int64_t w) { return std::pair(v, w); }, g::lookAhead(g::getWord32be()), g::bytesRead());
  auto r = g::runGetState(p, B({1, 2, 3, 4, 5, 6}), 0).fromRight();
  EXPECT_EQ(r.first.first, 0x01020304u);
  EXPECT_EQ(r.first.second, 4);
  EXPECT_EQ(r.second, B({1, 2, 3, 4, 5, 6}));
}

TEST(GetLookAhead, FailureAndAlternative) {
  // The failing look-ahead had read one byte. The alternative still gets both, since it starts
  // again from its own start input.
  auto bad = g::lookAhead(g::then(g::getWord8(), g::failDesc<ByteString>("peek")));
  EXPECT_EQ(g::runGet(bad, B({1})).fromLeft(), noLabels("Failed reading: peek"));
  EXPECT_EQ(g::runGet(bad | g::getBytes(2), B({1, 2})).fromRight(), B({1, 2}));
}

TEST(GetLookAhead, IncrementalInputKeepsTheNewChunk) {
  // The look-ahead has one of its two bytes and waits. The chunk 2, 3 must be joined to the
  // restored input, because the next reader wants all three bytes.
  auto p = g::then(g::lookAhead(g::getWord16be()), g::getBytes(3));
  auto r = feed(g::runGetPartial(p, B({1})), {B({2, 3})});
  EXPECT_EQ(done(r).value, B({1, 2, 3}));
}

TEST(GetLookAhead, ConditionalForms) {
  auto two = g::getBytes(2);
  // An empty optional restores the input, a filled one keeps it consumed. Unlike plain lookAhead,
  // the restoring case also puts the position back, so the checks below expect 0 for absent and 2
  // for present.
  auto absent = g::lookAheadM(g::fmap([](ByteString) { return std::optional<int>(); }, two));
  auto present = g::lookAheadM(g::fmap([](ByteString) { return std::optional<int>(1); }, two));
  auto after = [](auto p) {
    return g::liftA2([](auto, int64_t w) { return w; }, p, g::bytesRead());
  };
  auto in = B({1, 2, 3});
  auto a = g::runGetState(after(absent), in, 0).fromRight();
  EXPECT_EQ(a.first, 0);
  EXPECT_EQ(a.second, in);
  auto b = g::runGetState(after(present), in, 0).fromRight();
  EXPECT_EQ(b.first, 2);
  EXPECT_EQ(b.second, B({3}));

  using E = platform::Either<int, int>;
  // The Either form follows the same rule: left restores input and position, right keeps what was
  // consumed.
  auto left = g::lookAheadE(g::fmap([](ByteString) { return E::left(0); }, two));
  auto right = g::lookAheadE(g::fmap([](ByteString) { return E::right(0); }, two));
  EXPECT_EQ(g::runGetState(after(left), in, 0).fromRight().first, 0);
  EXPECT_EQ(g::runGetState(after(right), in, 0).fromRight().first, 2);

  // A restoring look-ahead that waited for a chunk keeps that chunk as input.
  auto waits = g::then(absent, g::getBytes(3));
  EXPECT_EQ(done(feed(g::runGetPartial(waits, B({1})), {B({2, 3})})).value, B({1, 2, 3}));
}

TEST(GetLookAhead, UncheckedLookAheadPeeksAtTheChunk) {
  // Asking for 10 bytes with 3 held returns those 3. It neither waits nor fails, even when more
  // input could come, and it leaves input and position alone; a negative size gives an empty
  // string.
  auto p = g::liftA2([](ByteString b, int64_t w) { return std::pair(b, w); }, g::uncheckedLookAhead(10), g::bytesRead());
  EXPECT_EQ(g::runGet(p, B({1, 2, 3})).fromRight().first, B({1, 2, 3}));
  EXPECT_EQ(done(g::runGetPartial(p, B({1, 2, 3}))).value.first, B({1, 2, 3}));
  EXPECT_EQ(done(g::runGetPartial(p, B({1, 2, 3}))).rest, B({1, 2, 3}));
  EXPECT_EQ(g::runGet(g::uncheckedLookAhead(-1), B({1})).fromRight(), ByteString());
}

TEST(GetIsolate, Cases) {
  EXPECT_EQ(g::runGetState(g::isolate(0, g::pure(7)), B({1}), 0).fromRight(), std::pair(7, B({1})));
  // The inner parser must use up its window exactly. Reading two of four bytes is a failure, even
  // though the inner parser itself succeeded.
  EXPECT_EQ(g::runGet(g::isolate(4, g::getWord16be()), rep(6, 0)).fromLeft(),
            noLabels("Failed reading: not all bytes parsed in isolate"));
  // The position runs on through the window: four bytes read inside are still counted outside, and
  // the input continues with 5 and 6.
  auto ok = g::liftA2([](std::uint32_t v, int64_t w) { return std::pair(v, w); }, g::isolate(4, g::getWord32be()), g::bytesRead());
  auto r = g::runGetState(ok, B({0, 0, 0, 9, 5, 6}), 0).fromRight();
  EXPECT_EQ(r.first, std::pair(9u, int64_t{4}));
  EXPECT_EQ(r.second, B({5, 6}));
  EXPECT_EQ(g::runGet(g::isolate(2, g::getWord32be()), rep(6, 0)).fromLeft(), tooFew);
  EXPECT_EQ(g::runGet(g::isolate(-1, g::getWord8()), rep(6, 0)).fromLeft(),
            noLabels("Failed reading: Attempted to isolate a negative number of bytes"));
  // The window has to be filled before the inner parser can run, so one byte for a window of three
  // fails as an ordinary shortage.
  EXPECT_EQ(g::runGet(g::isolate(3, g::getWord8()), B({1})).fromLeft(), tooFew);
}

TEST(GetIsolate, TheWindowIsAllTheInnerParserSeesUnderIncrementalInput) {
  // Reading past the window fails at once instead of waiting for bytes after it.
  auto p = g::isolate(2, g::getWord32be());
  auto r = g::runGetPartial(p, B({1, 2, 3}));
  EXPECT_EQ(failed(r).message, tooFew);
  // The window itself may arrive in pieces.
  auto q = g::liftA2([](std::uint16_t v, ByteString rest) { return std::pair(v, rest); }, g::isolate(2, g::getWord16be()), g::getBytes(1));
  // The window needs two bytes and one is held, so the parser waits. Of the chunk 2, 3, the first
  // byte completes the window and the second stays for the outer reader.
  auto d = feed(g::runGetPartial(q, B({1})), {B({2, 3})});
  EXPECT_EQ(done(d).value, std::pair(std::uint16_t{0x0102}, B({3})));
  // A failure inside the window under an alternative resumes with the outer flag.
  auto alt = g::isolate(1, g::getWord16be()) | g::fmap([](ByteString b) { return static_cast<std::uint16_t>(b.size()); }, g::getBytes(4));
  // The one-byte window is too small for a 16-bit value, so the first branch fails as if the input
  // were complete. The second needs four bytes and holds two; it can wait for the rest only
  // because the incremental state was restored.
  EXPECT_EQ(done(feed(g::runGetPartial(alt, B({1, 2})), {B({3, 4})})).value, 4);
}

TEST(GetSkip, Cases) {
  EXPECT_EQ(g::runGet(g::skip(3), B({1, 2})).fromLeft(), tooFew);
  auto after = [](int64_t n) { return g::then(g::skip(n), g::bytesRead()); };
  EXPECT_EQ(g::runGetState(after(0), B({1, 2}), 0).fromRight(), std::pair(int64_t{0}, B({1, 2})));
  // A negative skip takes nothing from the input but still moves the position, here to -2.
  EXPECT_EQ(g::runGetState(after(-2), B({1, 2}), 0).fromRight(), std::pair(int64_t{-2}, B({1, 2})));
  EXPECT_EQ(g::runGetState(after(1), B({1, 2}), 0).fromRight(), std::pair(int64_t{1}, B({2})));
  EXPECT_EQ(done(feed(g::runGetPartial(after(3), B({1})), {B({2}), B({3, 4})})).rest, B({4}));

  auto un = g::then(g::uncheckedSkip(5), g::bytesRead());
  // The unchecked form skips past the end without failing: the three bytes are dropped, and the
  // position still advances by the full 5.
  EXPECT_EQ(g::runGetState(un, B({1, 2, 3}), 0).fromRight(), std::pair(int64_t{5}, ByteString()));
  EXPECT_EQ(g::runGetState(g::then(g::uncheckedSkip(-1), g::bytesRead()), B({1}), 0).fromRight(), std::pair(int64_t{-1}, B({1})));
}

TEST(GetMonad, BindSequencesAndFmapIsApplied) {
  // The first byte decides how the parse goes on: 2 means take two bytes, giving 7 and 8 and
  // leaving the 9 unread.
  auto p = g::bind(g::getWord8(), [](uint8_t n) { return g::getBytes(n); });
  EXPECT_EQ(g::runGet(p, B({2, 7, 8, 9})).fromRight(), B({7, 8}));
  auto q = g::ap(g::pure(std::function<int(uint8_t)>([](uint8_t x) { return x * 2; })), g::getWord8());
  EXPECT_EQ(g::runGet(q, B({21})).fromRight(), 42);
  // The inner parser still runs and consumes its byte; its value alone is replaced.
  EXPECT_EQ(g::runGet(g::replaceAll(5, g::getWord8()), B({1})).fromRight(), 5);
  EXPECT_EQ(g::runGet(g::getWord8().fmap([](uint8_t x) { return x + 1; }), B({1})).fromRight(), 2);
  // Both parsers run in order and the value of the first is kept, so the second byte is consumed
  // as well.
  EXPECT_EQ(g::runGet(g::apLeft(g::getWord8(), g::getWord8()), B({1, 2})).fromRight(), 1);
  EXPECT_EQ(g::runGet(g::fail<int>("f"), B({1})).fromLeft(), noLabels("Failed reading: f"));
}

// ---------------------------------------------------------------------------------------------
// Size and stack safety.

TEST(GetSafety, HugeCountsFailWithoutAllocating) {
  const ByteString huge = B({0x10, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3});  // 2^60 elements, 3 bytes
  // The announced count must not be used to reserve memory before the input is known to hold that
  // much. The same failure is expected for elements of one byte, of eight bytes and of variable
  // length.
  EXPECT_EQ(g::runGet(g::getListOf(g::getWord8()), huge).fromLeft(), tooFew);
  EXPECT_EQ(g::runGet(g::getListOf(g::getWord64be()), huge).fromLeft(), tooFew);
  EXPECT_EQ(g::runGet(g::getListOf(data::serialize::get_<ByteString>()), huge).fromLeft(), tooFew);
  // An element that may consume nothing: counts above 2^31 - 1 are refused.
  EXPECT_EQ(g::runGet(g::getListOf(g::pure(platform::unit)), huge).fromLeft(), noLabels("Failed reading: count too large"));
  // Counts at or above 2^63 are just large counts.
  EXPECT_EQ(g::runGet(g::getListOf(g::getWord8()), B({0xFF, 0, 0, 0, 0, 0, 0, 0, 1})).fromLeft(), tooFew);
}
