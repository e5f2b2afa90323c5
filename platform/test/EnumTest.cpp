/*
 * Checks bounded and enumerable types and the index ranges built on them, mostly at the limits
 * where a careless step or subtraction would overflow. Failing calls go through fatalText, which
 * runs a function and yields its error text, so the exact wording is part of what is tested. Range
 * sizes that do not fit raise ArithException instead and are checked separately.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Enum.hpp"
#include "Failures.hpp"

namespace {
using namespace platform;
using platform_test::fatalText;


TEST(Bounded, Values) {
  EXPECT_EQ(minBound<std::int8_t>(), -128);
  EXPECT_EQ(maxBound<std::uint16_t>(), 65535);
  EXPECT_EQ(maxBound<std::int64_t>(), INT64_MAX);
  EXPECT_EQ(maxBound<char32_t>(), U'\U0010FFFF');
  EXPECT_EQ(minBound<char32_t>(), U'\0');
  EXPECT_FALSE(minBound<bool>());
  EXPECT_EQ(maxBound<Ordering>(), Ordering::GT);
  // A pair or tuple takes its bound component by component.
  EXPECT_EQ((maxBound<std::pair<bool, std::int8_t>>()), (std::pair<bool, std::int8_t>{true, 127}));
  EXPECT_EQ((minBound<std::tuple<Unit, Ordering>>()), (std::tuple<Unit, Ordering>{Unit{}, Ordering::LT}));
}

TEST(Enum, SuccPredAtTheBounds) {
  EXPECT_EQ(succ(std::int8_t{126}), 127);
  EXPECT_EQ(pred(std::uint8_t{1}), 0);
  EXPECT_EQ(succ(U'a'), U'b');
  EXPECT_EQ(succ(false), true);
  EXPECT_EQ(succ(Ordering::LT), Ordering::EQ);
  EXPECT_EQ(pred(Ordering::GT), Ordering::EQ);
  // Each failing call is wrapped in a function so that it runs inside fatalText and not while the
  // table is being built.
  struct Case {
    std::string text;
    std::function<void()> run;
  };
  const std::vector<Case> cases{
      {"Prelude.Enum.succ{Int8}: tried to take `succ' of maxBound", [] { succ(std::int8_t{127}); }},
      {"Prelude.Enum.pred{Int8}: tried to take `pred' of minBound", [] { pred(std::int8_t{-128}); }},
      {"Prelude.Enum.succ{Int}: tried to take `succ' of maxBound", [] { succ(INT64_MAX); }},
      {"Prelude.Enum.pred{Word}: tried to take `pred' of minBound", [] { pred(std::uint64_t{0}); }},
      {"Prelude.Enum.succ{Word32}: tried to take `succ' of maxBound", [] { succ(std::uint32_t{UINT32_MAX}); }},
      {"Prelude.Enum.succ{Char}: tried to take `succ' of maxBound", [] { succ(U'\U0010FFFF'); }},
      {"Prelude.Enum.succ{Bool}: tried to take `succ' of maxBound", [] { succ(true); }},
      {"Prelude.Enum.succ{Ordering}: tried to take `succ' of maxBound", [] { succ(Ordering::GT); }},
      {"Prelude.Enum.pred{()}: tried to take `pred' of minBound", [] { pred(Unit{}); }},
      {"Prelude.Enum.toEnum{Int8}: tag (128) is outside of bounds (-128,127)", [] { toEnum<std::int8_t>(128); }},
      {"Prelude.Enum.toEnum{Char}: tag (1114112) is outside of bounds (0,1114111)", [] { toEnum<char32_t>(0x110000); }},
      {"Prelude.Enum.toEnum{Ordering}: tag (3) is outside of bounds (0,2)", [] { toEnum<Ordering>(3); }},
      {"Prelude.Enum.fromEnum{Word}: value (18446744073709551615) is outside of Int's bounds "
       "(-9223372036854775808,9223372036854775807)",
       [] { fromEnum(UINT64_MAX); }},
      {"Prelude.Enum.enumFromThenTo: zero step gives an infinite list", [] { enumFromThenTo(1, 1, 5); }},
  };
  for (const Case& c : cases) EXPECT_EQ(fatalText(c.run), c.text);
}

TEST(Enum, Conversions) {
  EXPECT_EQ(fromEnum(U'\u00e9'), 0xE9);
  EXPECT_EQ(toEnum<char32_t>(0xD800), char32_t{0xD800});  // surrogates are characters too
  EXPECT_EQ(fromEnum(Ordering::GT), 2);
  EXPECT_EQ(toEnum<bool>(1), true);
  EXPECT_EQ(fromEnum(std::int16_t{-5}), -5);
}

TEST(Enum, Ranges) {
  EXPECT_EQ(enumFromTo(3, 6), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(enumFromTo(6, 3), std::vector<int>{});
  // The range ends at the type's maximum, so the loop has to stop before stepping past 127, where
  // an int8_t would wrap and go on.
  EXPECT_EQ(enumFromTo(std::int8_t{125}, std::int8_t{127}), (std::vector<std::int8_t>{125, 126, 127}));
  EXPECT_EQ(enumFromTo(std::uint64_t{UINT64_MAX - 1}, std::uint64_t{UINT64_MAX}),
            (std::vector<std::uint64_t>{UINT64_MAX - 1, UINT64_MAX}));
  EXPECT_EQ(enumFromTo(Ordering::LT, Ordering::GT), (std::vector<Ordering>{Ordering::LT, Ordering::EQ, Ordering::GT}));
  // The second argument sets the step, here 2. The limit need not be hit: 9 is the last value
  // because 11 exceeds 10.
  EXPECT_EQ(enumFromThenTo(1, 3, 10), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(enumFromThenTo(10, 7, 0), (std::vector<int>{10, 7, 4, 1}));
  EXPECT_EQ(enumFromThenTo(1, 3, 0), std::vector<int>{});
  // A zero step is harmless when the limit lies below the start, as the range is empty. With the
  // limit at or above the start it would not end, which is the fatal case 1, 1, 5 in the table
  // above.
  EXPECT_EQ(enumFromThenTo(5, 5, 4), std::vector<int>{});
  // The step is 255, which an int8_t cannot hold, so the distance needs a wider or unsigned type.
  EXPECT_EQ(enumFromThenTo(std::int8_t{-128}, std::int8_t{127}, std::int8_t{127}), (std::vector<std::int8_t>{-128, 127}));
  // Here the step is -(2^64 - 1), beyond even int64_t, yet both ends are listed and the range
  // stops.
  EXPECT_EQ(enumFromThenTo(INT64_MAX, INT64_MIN, INT64_MIN), (std::vector<std::int64_t>{INT64_MAX, INT64_MIN}));
  EXPECT_EQ(enumFromThenTo(Ordering::GT, Ordering::EQ, Ordering::LT), (std::vector<Ordering>{Ordering::GT, Ordering::EQ, Ordering::LT}));
}

TEST(Ix, Integers) {
  const std::pair<int, int> b{-2, 3};
  EXPECT_EQ(range(b), (std::vector<int>{-2, -1, 0, 1, 2, 3}));
  // The qualifier keeps this apart from the index function that POSIX declares globally.
  EXPECT_EQ(platform::index(b, -2), 0);
  EXPECT_EQ(platform::index(b, 3), 5);
  EXPECT_TRUE(inRange(b, 0));
  EXPECT_FALSE(inRange(b, 4));
  EXPECT_EQ(rangeSize(b), 6);
  EXPECT_EQ(rangeSize(std::pair<int, int>{3, 2}), 0);
  EXPECT_EQ(range(std::pair<int, int>{3, 2}), std::vector<int>{});
  // The largest size that fits: -1 - (INT64_MIN + 1) + 1 is INT64_MAX. Lowering the bound by one
  // makes it 2^63, which throws.
  EXPECT_EQ(rangeSize(std::pair<std::int64_t, std::int64_t>{INT64_MIN + 1, -1}), INT64_MAX);
  EXPECT_THROW(rangeSize(std::pair<std::int64_t, std::int64_t>{INT64_MIN, -1}), ArithException);
  EXPECT_THROW(rangeSize(std::pair<std::int64_t, std::int64_t>{INT64_MIN, INT64_MAX}), ArithException);
  for (int i : {-3, 4, 100}) EXPECT_EQ(fatalText([&] { platform::index(b, i); }), "Error in array index") << i;
  // An empty range has no valid index, not even for its own bounds.
  EXPECT_EQ(fatalText([] { platform::index(std::pair<int, int>{1, 0}, 0); }), "Error in array index");
}

TEST(Ix, OtherTypes) {
  EXPECT_EQ(range(std::pair<bool, bool>{false, true}), (std::vector<bool>{false, true}));
  EXPECT_EQ(platform::index(std::pair<char32_t, char32_t>{U'a', U'z'}, U'c'), 2);
  EXPECT_EQ(platform::index(std::pair<Ordering, Ordering>{Ordering::EQ, Ordering::GT}, Ordering::GT), 1);
  EXPECT_EQ(fatalText([] { platform::index(std::pair<Ordering, Ordering>{Ordering::EQ, Ordering::GT}, Ordering::LT); }),
            "Error in array index");
  EXPECT_EQ(rangeSize(std::pair<Unit, Unit>{}), 1);
}

TEST(Ix, PairsAreRowMajor) {
  using P = std::pair<int, char32_t>;
  const std::pair<P, P> b{{1, U'a'}, {3, U'c'}};
  const std::vector<P> all = range(b);
  // Three rows of three; ASSERT stops here on a wrong size because the lines below index into the
  // vector.
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[1], (P{1, U'b'}));
  EXPECT_EQ(all[3], (P{2, U'a'}));
  // index inverts range: the second component varies fastest, so {2, 'b'} sits at 1 * 3 + 1 = 4.
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(platform::index(b, all[i]), static_cast<std::int64_t>(i));
  EXPECT_EQ(rangeSize(b), 9);
  // Each component is checked against its own bounds. In plain pair order {2, 'd'} lies between
  // the corners, but 'd' is past 'c'.
  EXPECT_FALSE(inRange(b, P{2, U'd'}));
  EXPECT_EQ(fatalText([&] { platform::index(b, P{0, U'a'}); }), "Error in array index");
  // One empty component empties the whole range, although the first spans three values.
  EXPECT_EQ(rangeSize(std::pair<P, P>{{1, U'b'}, {3, U'a'}}), 0);
}

}  // namespace
