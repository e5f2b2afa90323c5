// Splitting by counts: chunksOf, splitPlaces, splitPlacesBlanks, chop, divvy, build.
#include <gtest/gtest.h>

#include <list>
#include <numeric>

#include "SplitTestSupport.hpp"

namespace sp = data::list::split;
using namespace splittest;
using V = std::vector<std::vector<int>>;

namespace {
std::vector<int> upTo(int n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 1);
  return v;
}
LazyList<int> naturals() {
  return LazyList<int>::iterate([](int x) { return x + 1; }, 1);
}
template <class Pieces>
V lazyVecs(const Pieces& ps) {
  V out;
  for (const auto& p : ps) out.push_back(p.toVector());
  return out;
}
}  // namespace

TEST(Counts, ChunksOf) {
  const auto xs = upTo(7);
  EXPECT_EQ(vecs<int>(sp::chunksOf(3, xs)), (V{{1, 2, 3}, {4, 5, 6}, {7}}));
  EXPECT_EQ(vecs<int>(sp::chunk(3, xs)), (V{{1, 2, 3}, {4, 5, 6}, {7}}));
  EXPECT_EQ(vecs<int>(sp::splitEvery(7, xs)), (V{{1, 2, 3, 4, 5, 6, 7}}));
  EXPECT_EQ(vecs<int>(sp::chunksOf(100, xs)), (V{{1, 2, 3, 4, 5, 6, 7}}));
  EXPECT_TRUE(sp::chunksOf(3, std::vector<int>()).empty());
  EXPECT_TRUE(sp::chunksOf(0, std::vector<int>()).empty());
  EXPECT_EQ(lazyVecs(sp::chunksOf(3, LazyList<int>::fromRange(xs))), (V{{1, 2, 3}, {4, 5, 6}, {7}}));
  // Code points of text, not bytes.
  EXPECT_EQ(strs(sp::chunksOf(2, "héllo")), (Strings{"hé", "ll", "o"}));
  EXPECT_EQ(strs(sp::chunksOf(2, platform::Text::fromUtf8("héllo"))), (Strings{"hé", "ll", "o"}));
  // A count of 0 or less: endless empty pieces for a lazy input, an error for a finite one.
  auto empties = sp::chunksOf(0, LazyList<int>::fromRange({5}));
  EXPECT_EQ(lazyVecs(empties.take(3)), (V{{}, {}, {}}));
  EXPECT_EQ(lazyVecs(sp::chunksOf(-2, LazyList<int>::fromRange({5})).take(2)), (V{{}, {}}));
  try {
    sp::chunksOf(0, xs);
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "chunksOf: a count of 0 or less gives endless empty pieces; use a lazy input for them");
  }
  // Unbounded inputs: pairs one by one.
  EXPECT_EQ(lazyVecs(sp::chunksOf(2, naturals()).take(3)), (V{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(lazyVecs(sp::chunksOf(2, std::views::iota(1)).take(2)), (V{{1, 2}, {3, 4}}));
}

TEST(Counts, SplitPlaces) {
  struct Row {
    std::vector<int> lengths;
    int upto;
    V places, blanks;
  };
  const std::vector<Row> rows = {
      {{2, 3, 4}, 20, {{1, 2}, {3, 4, 5}, {6, 7, 8, 9}}, {{1, 2}, {3, 4, 5}, {6, 7, 8, 9}}},
      {{4, 9}, 10, {{1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}}, {{1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}}},
      {{4, 9, 3}, 10, {{1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}}, {{1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}, {}}},
      {{0, 2}, 3, {{}, {1, 2}}, {{}, {1, 2}}},
      {{-1, 2}, 3, {{}, {1, 2}}, {{}, {1, 2}}},
      {{3, 1}, 0, {}, {{}, {}}},
      {{}, 5, {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(platform::show(r.lengths) + " on 1.." + std::to_string(r.upto));
    const auto xs = upTo(r.upto);
    EXPECT_EQ(vecs<int>(sp::splitPlaces(r.lengths, xs)), r.places);
    EXPECT_EQ(vecs<int>(sp::splitPlacesBlanks(r.lengths, xs)), r.blanks);
    const auto lazy = LazyList<int>::fromRange(xs);
    EXPECT_EQ(lazyVecs(sp::splitPlaces(r.lengths, lazy)), r.places);
    EXPECT_EQ(lazyVecs(sp::splitPlacesBlanks(r.lengths, lazy)), r.blanks);
  }
  EXPECT_EQ(vecs<int>(sp::splitPlaces({std::int64_t{2}, std::int64_t{1}}, upTo(5))), (V{{1, 2}, {3}}));
  EXPECT_EQ(strs(sp::splitPlaces(std::vector<unsigned>{1, 3}, "éabc")), (Strings{"é", "abc"}));
  // Unbounded lengths over a finite input stop with the input; unbounded input gives pieces on demand.
  EXPECT_EQ(lazyVecs(sp::splitPlaces(LazyList<int>::repeat(2), upTo(5))), (V{{1, 2}, {3, 4}, {5}}));
  EXPECT_EQ(lazyVecs(sp::splitPlacesBlanks(LazyList<int>::repeat(2), upTo(3)).take(4)), (V{{1, 2}, {3}, {}, {}}));
  EXPECT_EQ(lazyVecs(sp::splitPlaces({1, 2, 3}, naturals())), (V{{1}, {2, 3}, {4, 5, 6}}));
}

TEST(Counts, Chop) {
  const auto xs = upTo(7);
  const auto two = [](std::span<const int> s) {
    const auto k = std::min<std::size_t>(2, s.size());
    return std::pair{std::vector<int>(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(k)), s.subspan(k)};
  };
  EXPECT_EQ(sp::chop(two, xs), (V{{1, 2}, {3, 4}, {5, 6}, {7}}));
  EXPECT_EQ(sp::chop(two, xs), vecs<int>(sp::chunksOf(2, xs)));
  const std::vector<int> none;
  EXPECT_TRUE(sp::chop(two, none).empty());
  // Values of another type than the pieces: the length of what remains at each field.
  const auto remaining = sp::chop(
      [](std::string_view s) {
        const auto comma = s.find(',');
        return std::pair{s.size(), comma == s.npos ? std::string_view() : s.substr(comma + 1)};
      },
      std::string_view("ab,c,def"));
  EXPECT_EQ(remaining, (std::vector<std::size_t>{8, 5, 3}));
  // Lazy inputs: values on demand, even without end.
  const auto lazyTwo = [](const LazyList<int>& l) { return std::pair{l.take(2).toVector(), l.drop(2)}; };
  EXPECT_EQ(sp::chop(lazyTwo, naturals()).take(2).toVector(), (V{{1, 2}, {3, 4}}));
  EXPECT_EQ(sp::chop(lazyTwo, LazyList<int>()).toVector(), V{});
  const auto stuck = [](const LazyList<int>& l) { return std::pair{0, l}; };
  EXPECT_EQ(sp::chop(stuck, naturals()).take(3).toVector(), (std::vector<int>{0, 0, 0}));
  // A finite input whose step does not shorten it.
  EXPECT_THROW(sp::chop([](std::span<const int> s) { return std::pair{0, s}; }, xs), platform::FatalError);
}

TEST(Counts, Divvy) {
  struct Row {
    std::int64_t n, m;
    int upto;
    V want;
  };
  const std::vector<Row> rows = {
      {5, 5, 20, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 20}}},
      {5, 2, 10, {{1, 2, 3, 4, 5}, {3, 4, 5, 6, 7}, {5, 6, 7, 8, 9}}},
      {3, 1, 5, {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}}},
      {0, 1, 3, {{}, {}, {}}},
      {0, 2, 3, {{}, {}}},
      {2, 3, 7, {{1, 2}, {4, 5}}},
      {-1, 1, 3, {}},
      {4, 1, 3, {}},
      {2, 1, 0, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("divvy " + std::to_string(r.n) + " " + std::to_string(r.m) + " on 1.." + std::to_string(r.upto));
    const auto xs = upTo(r.upto);
    EXPECT_EQ(vecs<int>(sp::divvy(r.n, r.m, xs)), r.want);
    EXPECT_EQ(lazyVecs(sp::divvy(r.n, r.m, LazyList<int>::fromRange(xs))), r.want);
  }
  EXPECT_EQ(strs(sp::divvy(2, 1, "aéb")), (Strings{"aé", "éb"}));
  EXPECT_EQ(lazyVecs(sp::divvy(2, 3, naturals()).take(2)), (V{{1, 2}, {4, 5}}));
  EXPECT_EQ(lazyVecs(sp::divvy(-1, 1, naturals())), V{});
  try {
    sp::divvy(2, 0, upTo(3));
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "divvy: the step must be at least 1");
  }
  EXPECT_THROW(sp::divvy(2, -1, naturals()), platform::FatalError);
}

TEST(Counts, Build) {
  const auto xs = sp::build<int>([](auto cons, auto nil) { return cons(1, cons(2, cons(3, nil))); });
  EXPECT_EQ(xs.toVector(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(sp::build<int>([](auto, auto nil) { return nil; }).empty());
}

TEST(Counts, AMillionElements) {
  const auto xs = upTo(1'000'000);
  EXPECT_EQ(sp::chunksOf(3, xs).size(), 333'334u);
  EXPECT_EQ(sp::divvy(1000, 1, xs).size(), 999'001u);
  EXPECT_EQ(sp::chunksOf(1000, LazyList<int>::fromRange(xs)).length(), 1000u);
  std::size_t total = 0;
  for (const auto& p : sp::chunksOf(7, LazyList<int>::fromRange(xs)).consume()) total += p.length();
  EXPECT_EQ(total, xs.size());
}
