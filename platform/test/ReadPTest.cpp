// The backtracking parser: choice, sequencing, and parsers built from long chains.
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>

#include <string>
#include <utility>
#include <vector>

#include "Platform/ReadP.hpp"

namespace {
using platform::ReadP;

ReadP<int> digit(char c, int v) {
  return ReadP<int>([c, v](std::string_view in, std::size_t pos) {
    if (pos < in.size() && in[pos] == c) return platform::ReadPResults<int>{{v, pos + 1}};
    return platform::ReadPResults<int>{};
  });
}
// The parser that binds again, up to a million and one: a million nested binds made as it runs.
ReadP<int> countUp(int v) { return v == 1'000'001 ? ReadP<int>::pure(v) : ReadP<int>::pure(v + 1).bind(countUp); }
std::vector<std::pair<int, std::string>> parses(const ReadP<int>& p, std::string_view in) { return platform::readPToS(p, in); }

}  // namespace

TEST(ReadP, ChoiceKeepsEverySuccessInOrder) {
  using R = std::vector<std::pair<int, std::string>>;
  const ReadP<int> one = digit('1', 1), also = digit('1', 10), two = digit('2', 2);
  const ReadP<int> none;
  EXPECT_EQ(parses(one.alt(also), "12"), (R{{1, "2"}, {10, "2"}}));
  EXPECT_EQ(parses(none.alt(one).alt(none), "1"), (R{{1, ""}}));
  EXPECT_EQ(parses(one.alt(two.alt(also)), "1"), (R{{1, ""}, {10, ""}}));
  EXPECT_EQ(parses(one.orElse(also), "1"), (R{{1, ""}}));
  EXPECT_EQ(parses(two.orElse(also), "1"), (R{{10, ""}}));
  EXPECT_EQ(parses(one.alt(also).bind([two](int a) { return two.fmap([a](int b) { return a * 100 + b; }); }), "12"),
            (R{{102, ""}, {1002, ""}}));
  EXPECT_EQ(parses(one.alt(also).filter([](int v) { return v > 5; }), "1"), (R{{10, ""}}));
}

// A choice among many parsers used to be a closure around a closure per alternative: running
// or dropping a million of them went a million calls deep.
TEST(ReadP, AMillionAlternativesOnASmallStack) {
  family_test::onSmallStack([] {
    const int n = 1'000'000;
    ReadP<int> left, right;
    for (int i = 0; i < n; ++i) {
      left = left.alt(i % 1000 == 0 ? digit('x', i) : ReadP<int>());
      right = digit('x', i).alt(right);
    }
    const auto l = left.run("x", 0), r = right.run("x", 0);
    ASSERT_EQ(l.size(), 1000u);
    EXPECT_EQ(l.front().first, 0);
    EXPECT_EQ(l.back().first, 999'000);
    ASSERT_EQ(r.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(r.front().first, n - 1);
    EXPECT_EQ(r.back().first, 0);
  });
}

// Dropping a parser built by a million maps or binds used to free it one call deeper per map,
// and running one went a call deeper per layer. One test per way, so that each is measured
// alone.
struct MillionLayers {
  const char* name;
  ReadP<int> (*build)();
};
class ReadPDepth : public testing::TestWithParam<MillionLayers> {};
TEST_P(ReadPDepth, RunAndDropOnASmallStack) {
  family_test::onSmallStack([] {
    const ReadP<int> p = GetParam().build();
    EXPECT_EQ(parses(p, "1"), (std::vector<std::pair<int, std::string>>{{1'000'001, ""}}));
  });
}
constexpr int million = 1'000'000;
INSTANTIATE_TEST_SUITE_P(
    ReadP, ReadPDepth,
    testing::Values(
        MillionLayers{"fmap",
                      [] {
                        ReadP<int> p = digit('1', 1);
                        for (int i = 0; i < million; ++i) p = p.fmap([](int v) { return v + 1; });
                        return p;
                      }},
        MillionLayers{"bindAndFilter",
                      [] {
                        ReadP<int> p = digit('1', 1);
                        for (int i = 0; i < million / 2; ++i)
                          p = p.bind([](int v) { return ReadP<int>::pure(v + 2); }).filter([](int) { return true; });
                        return p;
                      }},
        MillionLayers{"pairWith",
                      [] {
                        ReadP<int> p = digit('1', 1);
                        for (int i = 0; i < million / 2; ++i)
                          p = p.pairWith(ReadP<int>::pure(2)).fmap([](std::pair<int, int> q) { return q.first + q.second; });
                        return p;
                      }},
        MillionLayers{"orElse",
                      [] {
                        ReadP<int> p = digit('1', million + 1);
                        for (int i = 0; i < million; ++i) p = ReadP<int>().orElse(p);
                        return p;
                      }},
        MillionLayers{"bindsThatGiveBinds", [] { return digit('1', 1).bind(countUp); }},
        MillionLayers{"fmapOfAlt",
                      [] {
                        ReadP<int> p = digit('1', 1);
                        for (int i = 0; i < million / 2; ++i) p = ReadP<int>().alt(p).fmap([](int v) { return v + 2; });
                        return p;
                      }},
        MillionLayers{"bindOfOrElse",
                      [] {
                        ReadP<int> p = digit('1', 1);
                        for (int i = 0; i < million / 2; ++i)
                          p = ReadP<int>().orElse(p).bind([](int v) { return ReadP<int>::pure(v + 2); });
                        return p;
                      }}),
    [](const testing::TestParamInfo<MillionLayers>& i) { return std::string(i.param.name); });
