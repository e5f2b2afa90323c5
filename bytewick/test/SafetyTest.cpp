// The cases that walk millions of elements, nodes or writers: compiled optimised (they are
// listed as OPTIMISED_TESTS), so that the other test files compile at -O0 while these run fast.
#include "Helpers.hpp"

using namespace bwtest;
namespace s = data::serialize;
namespace p = data::serialize::put;
using platform::Tree;

TEST(GetSafety, TenMillionElementListsDecodeInConstantStack) {
  constexpr std::uint64_t n = 10'000'000;
  ByteString input = ByteString::create(8 + n, [&](std::uint8_t* p) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(n >> (56 - 8 * i));
    for (std::uint64_t i = 0; i < n; ++i) p[8 + i] = static_cast<std::uint8_t>(i & 1);
  });
  auto words = g::runGet(g::getListOf(g::getWord8()), input).fromRight();
  ASSERT_EQ(words.size(), n);
  EXPECT_EQ(words[n - 1], 1);
  // A reader built from bind (no bulk path): one machine step per element.
  auto bools = g::runGet(g::getListOf(data::serialize::get_<bool>()), input).fromRight();
  ASSERT_EQ(bools.size(), n);
  EXPECT_TRUE(bools[n - 1]);
}

TEST(GetSafety, ListsFedOneByteAtATime) {
  constexpr std::uint64_t n = 10'000'000;
  ByteString input = ByteString::create(8 + n, [&](std::uint8_t* p) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(n >> (56 - 8 * i));
    for (std::uint64_t i = 0; i < n; ++i) p[8 + i] = 1;
  });
  auto r = g::runGetPartial(g::getListOf(data::serialize::get_<bool>()), ByteString());
  for (std::size_t i = 0; i < input.size() && r.isPartial(); ++i) {
    auto next = std::get<1>(r)(input.slice(i, 1));
    r = std::move(next);
  }
  ASSERT_EQ(done(r).value.size(), n);
}

TEST(GetSafety, DeepChainsOfParsersRunAndFree) {
  // A million parsers chained left to right: nested nodes, run and destroyed without recursion.
  g::Get<std::uint8_t> p = g::getWord8();
  for (int i = 0; i < 1'000'000; ++i) p = g::then(g::pure(platform::unit), p);
  EXPECT_EQ(g::runGet(p, B({9})).fromRight(), 9);
  g::Get<std::uint8_t> q = g::getWord8();
  for (int i = 0; i < 1'000'000; ++i) q = g::apLeft(q, g::pure(platform::unit));
  EXPECT_EQ(g::runGet(q, B({8})).fromRight(), 8);
}
TEST(ContainerSafety, MillionDeepTreesEncodeDecodeAndFree) {
  constexpr int depth = 1'000'000;
  Tree<std::uint8_t> t(0);
  for (int i = 1; i < depth; ++i) {
    std::vector<Tree<std::uint8_t>> kids;
    kids.push_back(std::move(t));
    t = Tree<std::uint8_t>(static_cast<std::uint8_t>(i), std::move(kids));
  }
  // At most two trees of a million nodes at a time: each is dropped before the next is built.
  {
    const ByteString bytes = s::encode(t);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(depth) * 9);
    auto back = s::decode<Tree<std::uint8_t>>(bytes);
    ASSERT_TRUE(back.isRight());
    EXPECT_TRUE(back.fromRight() == t);
  }
  {
    Tree<std::uint8_t> copy = t;
    EXPECT_TRUE(copy == t);
  }
  t = Tree<std::uint8_t>(0);
  // A wide tree too.
  std::vector<Tree<std::uint8_t>> kids(depth, Tree<std::uint8_t>(1));
  Tree<std::uint8_t> wide(0, std::move(kids));
  EXPECT_TRUE(decoded<Tree<std::uint8_t>>(s::encode(wide)) == wide);
}

TEST(PutSafety, MillionsOfChainedWritersRunAndFree) {
  // One chain at a time: each is dropped before the next is built.
  {
    p::Put w = p::mempty();
    for (int i = 0; i < 1'000'000; ++i) w = w + p::putWord8(static_cast<std::uint8_t>(i));
    EXPECT_EQ(p::runPut(w).size(), 1'000'000u);
  }
  {
    p::Put r = p::mempty();
    for (int i = 0; i < 1'000'000; ++i) r = p::putWord8(1) + r;
    EXPECT_EQ(p::runPut(r).size(), 1'000'000u);
  }
  std::vector<p::Put> many(1'000'000, p::putWord8(2));
  EXPECT_EQ(p::runPut(p::mconcat(many)).size(), 1'000'000u);
}
