// Maps, sets, sequences, trees, arrays, and the generic encoding of user types.
#include "Helpers.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace bwtest;
namespace s = data::serialize;
namespace p = data::serialize::put;
using platform::Array;
using platform::IntMap;
using platform::IntSet;
using platform::Map;
using platform::Seq;
using platform::Set;
using platform::Tree;

TEST(ContainerEncoding, CombinatorLayouts) {
  const Map<std::uint8_t, std::uint8_t> m{{2, 9}, {1, 8}};
  EXPECT_EQ(p::runPut(p::putMapOf(p::putWord8, p::putWord8, m)), be64(2) + B({1, 8, 2, 9}));
  auto gm = g::getMapOf(g::getWord8(), g::getWord8());
  EXPECT_EQ(g::runGet(gm, be64(2) + B({2, 9, 1, 8})).fromRight(), m);
  const Map<std::uint8_t, std::uint8_t> one{{1, 9}};
  EXPECT_EQ(g::runGet(gm, be64(2) + B({1, 8, 1, 9})).fromRight(), one);
  EXPECT_EQ(g::runGet(g::getSetOf(g::getWord8()), be64(3) + B({5, 5, 4})).fromRight(), (Set<std::uint8_t>{4, 5}));
  EXPECT_EQ(p::runPut(p::putSetOf(p::putWord8, Set<std::uint8_t>{})), rep(8, 0));
  EXPECT_EQ(p::runPut(p::putSeqOf(p::putWord8, Seq<std::uint8_t>{})), rep(8, 0));
  EXPECT_EQ(p::runPut(p::putIntMapOf(p::putInt64be, p::putWord8, IntMap<std::uint8_t>{{3, 1}, {-1, 2}})),
            be64(2) + i64(-1) + B({2}) + i64(3) + B({1}));
  EXPECT_EQ(p::runPut(p::putIntSetOf(p::putInt64be, IntSet{})), rep(8, 0));
  EXPECT_EQ(g::runGet(g::getIntSetOf(g::getInt64be()), be64(1) + i64(-4)).fromRight(), IntSet{-4});
  const IntMap<std::uint8_t> seven{{7, 1}};
  EXPECT_EQ(g::runGet(g::getIntMapOf(g::getInt64be(), g::getWord8()), be64(1) + i64(7) + B({1})).fromRight(), seven);

  EXPECT_EQ(p::runPut(p::putTreeOf(p::putWord8, Tree<std::uint8_t>(5))), B({5}) + be64(0));
  const Tree<std::uint8_t> t(1, {Tree<std::uint8_t>(2), Tree<std::uint8_t>(3)});
  const ByteString tb = B({1}) + be64(2) + B({2}) + be64(0) + B({3}) + be64(0);
  EXPECT_EQ(p::runPut(p::putTreeOf(p::putWord8, t)), tb);
  EXPECT_EQ(g::runGet(g::getTreeOf(g::getWord8()), tb).fromRight(), t);

  using A = Array<std::uint8_t, std::uint8_t>;
  const A a({0, 2}, {7, 8, 9});
  EXPECT_EQ(p::runPut(p::putIArrayOf(p::putWord8, p::putWord8, a)), B({0, 2}) + be64(3) + B({7, 8, 9}));
  auto ga = g::getIArrayOf(g::getWord8(), g::getWord8());
  // A surplus element is read and dropped.
  auto st = g::runGetState(ga, B({0, 2}) + be64(4) + B({7, 8, 9, 10, 11}), 0).fromRight();
  EXPECT_EQ(st.first, a);
  EXPECT_EQ(st.second, B({11}));
  EXPECT_EQ(g::runGet(ga, B({5, 4}) + be64(0)).fromRight().numElements(), 0u);
  EXPECT_EQ(g::runGet(ga, B({0, 2}) + be64(2) + B({7, 8})).fromLeft(),
            noLabels("Failed reading: fewer array elements than the bounds hold"));
}

TEST(ContainerInstances, ExactBytes) {
  EXPECT_EQ(s::encode(Set<std::int64_t>{3, 1, 2}), be64(3) + i64(1) + i64(2) + i64(3));
  EXPECT_EQ(s::encode(IntSet{-1, 5}), be64(2) + rep(8, 0xFF) + i64(5));
  EXPECT_EQ(s::encode(Map<std::int64_t, char32_t>{{1, U'a'}}), be64(1) + i64(1) + B({0x61}));
  EXPECT_EQ(s::encode(Seq<char32_t>{U'a', U'b'}), be64(2) + B({0x61, 0x62}));
  EXPECT_EQ(s::encode(Tree<char32_t>(U'x', {Tree<char32_t>(U'y')})), B({0x78}) + be64(1) + B({0x79}) + be64(0));
  EXPECT_EQ(s::encode(Array<std::int64_t, char32_t>({0, 2}, {U'x', U'y', U'z'})), i64(0) + i64(2) + be64(3) + B({0x78, 0x79, 0x7A}));
  for (const ByteString& e : {s::encode(Map<std::int64_t, std::int64_t>{}), s::encode(IntMap<bool>{}), s::encode(Set<bool>{}),
                              s::encode(IntSet{}), s::encode(Seq<bool>{})})
    EXPECT_EQ(e, rep(8, 0));
  EXPECT_EQ(s::encode(Array<std::int64_t, bool>({1, 0}, {})), i64(1) + i64(0) + be64(0));

  roundTrip(Map<std::string, std::vector<std::int32_t>>{{"b", {1, 2}}, {"a", {}}});
  roundTrip(Set<std::int16_t>{-5, 0, 9});
  roundTrip(IntMap<std::string>{{-9, "x"}, {4, "y"}});
  roundTrip(Seq<std::optional<bool>>{true, std::nullopt});
  roundTrip(Tree<std::int64_t>(1, {Tree<std::int64_t>(2, {Tree<std::int64_t>(4)}), Tree<std::int64_t>(3)}));
  roundTrip(Array<std::int64_t, std::string>({-1, 1}, {"a", "b", "c"}));
  roundTrip(Array<std::pair<std::int64_t, std::int64_t>, bool>({{0, 0}, {1, 1}}, {true, false, false, true}));
}

// The standard maps and sets write the bytes of Map and Set with the same entries, whatever
// order they were filled in and whatever the buckets of a hashed one, and read what any of them
// wrote.
TEST(ContainerInstances, StandardContainersHaveTheBytesOfMapAndSet) {
  EXPECT_EQ(s::encode(std::map<std::uint8_t, std::uint8_t>{{2, 9}, {1, 8}}), be64(2) + B({1, 8, 2, 9}));
  EXPECT_EQ(s::encode(std::unordered_set<std::uint8_t>{7, 3, 5}), be64(3) + B({3, 5, 7}));
  // A std::map with an order of its own is written in that order.
  EXPECT_EQ(s::encode(std::map<std::uint8_t, std::uint8_t, std::greater<>>{{1, 8}, {2, 9}}), be64(2) + B({2, 9, 1, 8}));

  std::vector<std::pair<std::string, std::int32_t>> entries;
  for (int i = 0; i < 300; ++i) entries.emplace_back("k" + std::to_string(i * 7919 % 1000), i);  // distinct keys
  const auto family = Map<std::string, std::int32_t>::fromList(entries);
  const ByteString bytes = s::encode(family);
  const std::map<std::string, std::int32_t> ordered(entries.begin(), entries.end());
  std::unordered_map<std::string, std::int32_t> forwards(entries.begin(), entries.end());
  std::unordered_map<std::string, std::int32_t> backwards(entries.rbegin(), entries.rend(), 2000);
  EXPECT_EQ(s::encode(ordered), bytes);
  EXPECT_EQ(s::encode(forwards), bytes);
  EXPECT_EQ(s::encode(backwards), bytes);
  EXPECT_EQ((decoded<std::map<std::string, std::int32_t>>(bytes)), ordered);
  EXPECT_EQ(decoded<decltype(forwards)>(bytes), forwards);
  EXPECT_EQ((decoded<Map<std::string, std::int32_t>>(s::encode(backwards))), family);

  std::vector<std::int64_t> elements;
  for (std::int64_t i = 0; i < 300; ++i) elements.push_back((i * 7919 % 1000) - 500);
  const auto familySet = Set<std::int64_t>::fromList(elements);
  const ByteString setBytes = s::encode(familySet);
  const std::set<std::int64_t> orderedSet(elements.begin(), elements.end());
  const std::unordered_set<std::int64_t> hashedSet(elements.rbegin(), elements.rend(), 3);
  EXPECT_EQ(s::encode(orderedSet), setBytes);
  EXPECT_EQ(s::encode(hashedSet), setBytes);
  EXPECT_EQ(decoded<std::set<std::int64_t>>(setBytes), orderedSet);
  EXPECT_EQ(decoded<std::unordered_set<std::int64_t>>(setBytes), hashedSet);
  EXPECT_EQ(decoded<Set<std::int64_t>>(s::encode(hashedSet)), familySet);

  // Read as Map and Set read: a later entry replaces an earlier one, equal elements collapse.
  const ByteString twice = be64(2) + B({1, 8, 1, 9});
  EXPECT_EQ((decoded<std::map<std::uint8_t, std::uint8_t>>(twice)), (std::map<std::uint8_t, std::uint8_t>{{1, 9}}));
  EXPECT_EQ((decoded<std::unordered_map<std::uint8_t, std::uint8_t>>(twice)), (std::unordered_map<std::uint8_t, std::uint8_t>{{1, 9}}));
  EXPECT_EQ(decoded<std::unordered_set<std::uint8_t>>(be64(3) + B({5, 5, 4})), (std::unordered_set<std::uint8_t>{4, 5}));
  roundTrip(std::map<std::int16_t, std::vector<std::string>>{{-1, {"a"}}, {3, {}}});
}

// Elements that read nothing cost the size of the result, not a list of them first: a map or a
// set of the unit value at the count limit is one entry.
TEST(ContainerSafety, ZeroWidthElementsNearTheCountLimit) {
  using platform::Unit;
  const ByteString limit = be64(0x7FFFFFFF);
  EXPECT_EQ((decoded<Map<Unit, Unit>>(limit)), (Map<Unit, Unit>{{platform::unit, platform::unit}}));
  EXPECT_EQ(decoded<Set<Unit>>(limit).size(), 1u);
  EXPECT_EQ((decoded<Map<std::int64_t, Unit>>(be64(0))), (Map<std::int64_t, Unit>{}));
  EXPECT_EQ((s::decode<Map<Unit, Unit>>(be64(0x80000000)).fromLeft()), noLabels("Failed reading: count too large"));
  EXPECT_EQ(decoded<std::vector<Unit>>(be64(1'000'000)).size(), 1'000'000u);
  EXPECT_EQ(decoded<Seq<Unit>>(be64(1000)).size(), 1000u);
  // Bytes after the count are not read.
  auto st = g::runGetState(s::get_<Set<Unit>>(), limit + B({1, 2}), 0);
  EXPECT_EQ(st.fromRight().second, B({1, 2}));
}

// Runs of fixed-width elements (numbers, pairs of numbers, map entries) are decoded in bulk
// from the chunk at hand and element by element across chunk boundaries, with the same result.
TEST(ContainerBulk, FixedWidthRunsAtEveryChunkSplit) {
  Map<std::int64_t, std::int64_t> ascending;
  for (std::int64_t i = 0; i < 40; ++i) ascending.insert(i * 3 - 70, -i);
  roundTrip(ascending);
  expectChunkingIndependent<Map<std::int64_t, std::int64_t>>(s::encode(ascending));
  // Keys out of order and repeated: later entries replace earlier ones.
  const ByteString unordered = be64(4) + i64(5) + i64(1) + i64(2) + i64(2) + i64(5) + i64(3) + i64(-9) + i64(0);
  EXPECT_EQ((decoded<Map<std::int64_t, std::int64_t>>(unordered)), (Map<std::int64_t, std::int64_t>{{-9, 0}, {2, 2}, {5, 3}}));
  expectChunkingIndependent<Map<std::int64_t, std::int64_t>>(unordered);
  expectChunkingIndependent<Map<std::int64_t, std::int64_t>>(unordered.take(unordered.size() - 3));
  EXPECT_EQ(decoded<Set<std::int32_t>>(be64(4) + s::encode(std::int32_t{7}) + s::encode(std::int32_t{-1}) +
                                       s::encode(std::int32_t{7}) + s::encode(std::int32_t{0})),
            (Set<std::int32_t>{-1, 0, 7}));

  const std::vector<std::pair<std::int32_t, std::uint8_t>> pairs{{-1, 255}, {INT32_MAX, 0}, {0, 7}};
  EXPECT_EQ(s::encode(pairs), be64(3) + B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 7}));
  expectChunkingIndependent<std::vector<std::pair<std::int32_t, std::uint8_t>>>(s::encode(pairs));
  const std::vector<double> doubles{0.5, -0.0, 1e300, -7.25};
  expectChunkingIndependent<std::vector<double>>(s::encode(doubles));
  const std::vector<std::uint64_t> words{0, UINT64_MAX, 1, std::uint64_t{1} << 63};
  EXPECT_EQ(s::encode(words), be64(4) + be64(0) + be64(UINT64_MAX) + be64(1) + be64(std::uint64_t{1} << 63));
  expectChunkingIndependent<std::vector<std::uint64_t>>(s::encode(words));
  const std::vector<std::int16_t> shorts{-2, 300, 0};
  EXPECT_EQ(s::encode(shorts), be64(3) + B({0xFF, 0xFE, 0x01, 0x2C, 0, 0}));
  expectChunkingIndependent<std::vector<std::int16_t>>(s::encode(shorts));
  expectChunkingIndependent<Seq<std::int64_t>>(s::encode(Seq<std::int64_t>{4, -4, 9}));
  // Little-endian readers in a list keep their byte order.
  EXPECT_EQ(g::runGet(g::getListOf(g::getWord16le()), be64(2) + B({1, 2, 3, 4})).fromRight(),
            (std::vector<std::uint16_t>{0x0201, 0x0403}));
}

// A list of byte strings is copied once into one new buffer: the strings do not share (and so
// do not keep alive) the input.
TEST(ContainerBulk, ByteStringListsAreCopiedOnceOutOfTheInput) {
  const std::vector<ByteString> xs{ByteString("alpha"), ByteString(), ByteString("b"), ByteString(std::string(300, 'z'))};
  const ByteString bytes = s::encode(xs) + B({0xEE});
  const auto st = g::runGetState(s::get_<std::vector<ByteString>>(), bytes, 0).fromRight();
  EXPECT_EQ(st.first, xs);
  EXPECT_EQ(st.second, B({0xEE}));
  for (const ByteString& x : st.first) EXPECT_FALSE(x.sharesStorageWith(bytes));
  EXPECT_TRUE(st.first[0].sharesStorageWith(st.first[3]));
  expectChunkingIndependent<std::vector<ByteString>>(s::encode(xs));
  // A negative length inside the run fails as the element parser does.
  EXPECT_EQ(s::decode<std::vector<ByteString>>(be64(2) + i64(1) + B({9}) + i64(-1)).fromLeft(),
            noLabels("Failed reading: getBytes: negative length requested"));
}

// Short byte strings are built in place from the run of whole ones at hand, with the same
// values and failures as one at a time.
TEST(ContainerBulk, ShortByteStringListsDecodeAsOneAtATime) {
  using platform::ShortByteString;
  const std::vector<ShortByteString> xs{ShortByteString("alpha"), ShortByteString(), ShortByteString("b"),
                                        ShortByteString(std::string(300, 'z')), ShortByteString("last")};
  const ByteString bytes = s::encode(xs) + B({0xEE});
  const auto st = g::runGetState(s::get_<std::vector<ShortByteString>>(), bytes, 0).fromRight();
  EXPECT_EQ(st.first, xs);
  EXPECT_EQ(st.second, B({0xEE}));
  expectChunkingIndependent<std::vector<ShortByteString>>(s::encode(xs));
  EXPECT_EQ(s::decode<std::vector<ShortByteString>>(be64(2) + i64(1) + B({9}) + i64(-1)).fromLeft(),
            noLabels("Failed reading: getBytes: negative length requested"));
  EXPECT_EQ(s::decode<std::vector<ShortByteString>>(be64(3) + i64(1) + B({9})).fromLeft(), tooFew);
}

TEST(ContainerSafety, HugeCountsFailQuickly) {
  const ByteString huge = B({0x10, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3});
  EXPECT_EQ((s::decode<Map<std::uint8_t, std::uint8_t>>(huge).fromLeft()), tooFew);
  EXPECT_EQ(s::decode<Set<std::int64_t>>(huge).fromLeft(), tooFew);
  EXPECT_EQ(s::decode<Seq<ByteString>>(huge).fromLeft(), tooFew);
  EXPECT_EQ(s::decode<Tree<std::uint8_t>>(B({1}) + huge).fromLeft(), tooFew);
  EXPECT_EQ(s::decode<std::vector<platform::Unit>>(huge).fromLeft(), noLabels("Failed reading: count too large"));
  EXPECT_EQ((s::decode<Array<std::int64_t, std::uint8_t>>(i64(0) + i64(INT64_MAX) + huge).fromLeft()), tooFew);
  EXPECT_EQ((s::decode<Map<std::int64_t, std::int64_t>>(huge).fromLeft()), tooFew);
  EXPECT_EQ((s::decode<std::vector<std::pair<std::int64_t, bool>>>(huge).fromLeft()), tooFew);
}
