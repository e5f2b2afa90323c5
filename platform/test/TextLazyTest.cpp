/*
 * Checks LazyText, a text held as a lazy list of non-empty strict chunks, and the lazy versions of
 * words, lines and splitOn. Chunk layout must show in chunks() but not in equality, order or
 * length. Laziness is observed through a counter in a deferred list and through isEvaluated, and
 * sharing through data pointers.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Platform/LazyText.hpp"
#include "Platform/TextBuilder.hpp"

namespace {
using namespace platform;

// Walks the whole chunk list, so it forces any part not yet evaluated.
std::vector<std::string> chunkStrings(const LazyText& t) {
  std::vector<std::string> out;
  for (const Text& c : t.chunks()) out.push_back(c.toString());
  return out;
}

TEST(LazyText, ChunksAreNeverEmpty) {
  const LazyText a = LazyText::fromChunks({"", "ab", "", "c", ""});
  EXPECT_EQ(chunkStrings(a), (std::vector<std::string>{"ab", "c"}));
  const LazyText b(LazyList<Text>::fromRange(std::vector<Text>{"", "", "x", ""}));
  EXPECT_EQ(chunkStrings(b), (std::vector<std::string>{"x"}));
  EXPECT_TRUE(LazyText::fromStrict(Text()).chunks().empty());
  EXPECT_TRUE(LazyText::fromChunks({"", ""}).empty());
  EXPECT_TRUE(LazyText().empty());
}

TEST(LazyText, EqualityAndOrderIgnoreChunkBoundaries) {
  const LazyText whole = LazyText::fromStrict("h\xC3\xA9llo");
  const LazyText split = LazyText::fromChunks({"h\xC3\xA9", "l", "lo"});
  EXPECT_EQ(whole, split);
  EXPECT_EQ(split.toStrict(), Text("h\xC3\xA9llo"));
  EXPECT_EQ(split.length(), 5u);
  EXPECT_EQ(split.sizeBytes(), 6u);
  struct Case { LazyText a, b; std::strong_ordering want; };
  // The third row compares abc with abd although the chunks break at different places, and in the
  // last z (0x7A) sorts before the lead byte 0xC3.
  const Case cases[] = {
      {LazyText(), LazyText(), std::strong_ordering::equal},
      {LazyText(), LazyText::fromChunks({"a"}), std::strong_ordering::less},
      {LazyText::fromChunks({"ab", "c"}), LazyText::fromChunks({"a", "bd"}), std::strong_ordering::less},
      {LazyText::fromChunks({"abc"}), LazyText::fromChunks({"a", "b"}), std::strong_ordering::greater},
      {LazyText::fromChunks({"z"}), LazyText::fromChunks({"\xC3\xA9"}), std::strong_ordering::less},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a <=> c.b, c.want) << c.a.toString() << " vs " << c.b.toString();
    EXPECT_EQ(c.a == c.b, c.want == 0);
  }
}

TEST(LazyText, StrictConversionsShareWhereTheyCan) {
  const Text t("shared");
  EXPECT_EQ(LazyText::fromStrict(t).toStrict().data(), t.data());
  // Once the empty chunks are dropped a single one remains, so its buffer can be handed back
  // without joining.
  EXPECT_EQ(LazyText::fromChunks({"", t, ""}).toStrict().data(), t.data());
  TextBuilder b;
  b.add("built ").addDecimal(-42);
  EXPECT_EQ(b.toLazyText(), LazyText::fromStrict("built -42"));
  EXPECT_TRUE(TextBuilder().toLazyText().empty());
  TextBuilder c;
  c.add(LazyText::fromChunks({"x", "y"})).add(U'z');
  EXPECT_EQ(c.toText(), Text("xyz"));
}

TEST(LazyText, AppendDoesNotForceTheRest) {
  int forced = 0;
  // The counter shows when the deferred list runs: not while appending or reading the first chunk,
  // and once when toStrict needs the tail.
  const LazyText rest(LazyList<Text>::defer([&forced] {
    ++forced;
    return LazyList<Text>::cons(Text("tail"), LazyList<Text>());
  }));
  const LazyText both = LazyText::fromStrict("head ") + rest;
  EXPECT_EQ(both.chunks().head(), Text("head "));
  EXPECT_EQ(forced, 0);
  EXPECT_EQ(both.toStrict(), Text("head tail"));
  EXPECT_EQ(forced, 1);
}

TEST(LazyText, LazyCuttingYieldsSlicesOnDemand) {
  const Text t("alpha beta  gamma");
  const auto words = lazyWords(t);
  EXPECT_EQ(words.head(), Text("alpha"));
  EXPECT_EQ(words.head().data(), t.data());
  // Finding the first word must not cut the rest. This has to come before toVector, which forces
  // the whole list.
  EXPECT_FALSE(words.tail().isEvaluated());
  EXPECT_EQ(words.toVector(), t.words());
  EXPECT_EQ(lazySplitOn(t, U' ').toVector(), t.splitOn(U' '));
  EXPECT_EQ(lazyLines("a\nb\n").toVector(), Text("a\nb\n").lines());
  EXPECT_TRUE(lazyWords("   ").empty());
  // Splitting the empty text gives one empty piece, whereas cutting blanks into words gives none.
  EXPECT_EQ(lazySplitOn(Text(), U',').toVector(), std::vector<Text>{Text()});
}

// A chain this long would risk exhausting the stack if comparing, joining or destroying it took
// one nested call per chunk.
TEST(LazyText, MillionChunks) {
  std::vector<Text> chunks(1000000, Text("ab"));
  const LazyText a = LazyText::fromChunks(chunks);
  const LazyText b = LazyText::fromStrict(Text::replicate(1000000, "ab"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.toStrict(), b.toStrict());
  EXPECT_EQ(a.length(), 2000000u);
}

}  // namespace
