// Formats combined a million layers deep, compiled with the optimiser (the combinators'
// closures are instantiated here and would otherwise run at -O0); the other cases of the
// format suites are in FormatTest.cpp.
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "Data/Format.hpp"

namespace {
using namespace data::format;
using platform::Unit;
using Int = std::int64_t;

// Formats combined a million times, each way: building, writing, reading and dropping them
// used to go a call deeper per layer (and writing a chain of productRight copied the text
// written beneath at every layer). One test per way, so that each is measured alone.
struct MillionLayers {
  const char* name;
  Format<Int> (*layer)(const Format<Int>&, const Format<Unit>&);
  int layers;
  Int value;
  std::string text;
};
class FormatDepth : public testing::TestWithParam<MillionLayers> {};
TEST_P(FormatDepth, BuiltWrittenReadAndDroppedOnASmallStack) {
  const MillionLayers& c = GetParam();
  family_test::onSmallStack([&] {
    const Format<Unit> dot = literalFormat(".");
    Format<Int> f = integerFormat<Int>(NoSign, std::nullopt);
    for (int i = 0; i < c.layers; ++i) f = c.layer(f, dot);
    EXPECT_EQ(formatShowM(f, c.value), c.text);
    EXPECT_EQ(formatParseM(f, c.text).fromRight(), c.value);
  });
}
constexpr int million = 1'000'000;
INSTANTIATE_TEST_SUITE_P(
    Format, FormatDepth,
    testing::Values(
        MillionLayers{"isoMap", [](const Format<Int>& f, const Format<Unit>&) { return isoMap([](Int x) { return x + 1; }, [](Int x) { return x - 1; }, f); },
                      million, million + 7, "7"},
        MillionLayers{"productRight", [](const Format<Int>& f, const Format<Unit>& dot) { return productRight(dot, f); }, million, 7,
                      std::string(million, '.') + "7"},
        MillionLayers{"productLeft", [](const Format<Int>& f, const Format<Unit>& dot) { return productLeft(f, dot); }, million, 7,
                      "7" + std::string(million, '.')},
        MillionLayers{"filterMapMAndSpecialCases",
                      [](const Format<Int>& f, const Format<Unit>&) {
                        return filterFormat([](Int x) { return x >= 0; },
                                            mapMFormat([](Int x) { return std::optional<Int>(x); }, [](Int x) { return std::optional<Int>(x); },
                                                       specialCaseShowFormat(std::pair<Int, std::string>(-5, "minus five"), f)));
                      },
                      million / 3, 7, "7"}),
    [](const testing::TestParamInfo<MillionLayers>& i) { return std::string(i.param.name); });

}  // namespace
