// The split engine over inputs of a million elements, compiled with the optimiser: the walks
// run the library's loops a million times. The splitter model, the engine's tables, its stages,
// the ready-made splitters and the small lazy cases are in SplitterCasesTest.cpp.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "SplitTestSupport.hpp"

namespace sp = data::list::split;
using namespace splittest;

// ---- Lazy and unbounded inputs -------------------------------------------------------------------

// A range object that is neither a view nor sized, counting the elements read from it:
// 1, 2, 3, ... up to a limit (0: endless).
struct CountedNumbers {
  int limit;
  int read = 0;
  struct Sentinel {};
  struct Iterator {
    using difference_type = std::ptrdiff_t;
    using value_type = int;
    CountedNumbers* owner;
    int at = 1;
    int operator*() const {
      ++owner->read;
      return at;
    }
    Iterator& operator++() {
      ++at;
      return *this;
    }
    void operator++(int) { ++at; }
    friend bool operator==(const Iterator& i, Sentinel) { return i.owner->limit != 0 && i.at > i.owner->limit; }
  };
  Iterator begin() { return {this}; }
  Sentinel end() { return {}; }
};

TEST(LazySplit, LvalueInputRangeOfUnknownLengthIsReadAsConsumed) {
  using V = std::vector<std::vector<int>>;
  const auto third = [](int x) { return x % 3 == 0; };
  CountedNumbers endless{0};
  V firsts;
  for (const auto& p : sp::splitWhen(third, endless).take(3)) firsts.push_back(p.toVector());
  EXPECT_EQ(firsts, (V{{1, 2}, {4, 5}, {7, 8}}));
  EXPECT_LE(endless.read, 10);
  CountedNumbers counted{1'000'000};
  const auto pieces = sp::splitWhen(third, counted);
  EXPECT_EQ(pieces.head().toVector(), (std::vector<int>{1, 2}));
  EXPECT_LE(counted.read, 4);
  EXPECT_EQ(pieces.drop(333'332).head().toVector(), (std::vector<int>{999'997, 999'998}));
  EXPECT_EQ(counted.read, 999'999);
}

TEST(LazySplit, AMillionElements) {
  // A million-element lazy input with a delimiter every other element, and one without any.
  // Each input and its pieces are dropped before the next is built.
  const std::size_t n = 1'000'000;
  std::u32string s;
  for (std::size_t i = 0; i < n / 2; ++i) s += U"a,";
  {
    std::size_t count = 0;
    for (const auto& p : sp::splitOn(",", LazyList<char32_t>::fromRange(s)).consume()) count += p.length() == 1;
    EXPECT_EQ(count, n / 2);
  }
  EXPECT_EQ(sp::split(sp::dropBlanks(sp::keepDelimsR(sp::oneOf(","))), LazyList<char32_t>::fromRange(s.substr(0, n / 10))).length(),
            n / 20);
  EXPECT_EQ(sp::splitOn(",", LazyList<char32_t>::fromRange(std::u32string(n, U'x'))).head().length(), n);
  // A condensed run of a million delimiters, then dropped and destroyed.
  EXPECT_EQ(sp::split(sp::condense(sp::oneOf(",")), LazyList<char32_t>::fromRange(std::u32string(n, U','))).tail().head().length(), n);
  // Contiguous inputs of a million elements.
  const std::string text(s.size(), ',');
  s = std::u32string();
  EXPECT_EQ(sp::splitOn(",", text).size(), text.size() + 1);
  EXPECT_EQ(sp::split(sp::oneOf(","), text).size(), 2 * text.size() + 1);
  EXPECT_EQ(sp::split(sp::condense(sp::oneOf(",")), text).size(), 3u);
}
