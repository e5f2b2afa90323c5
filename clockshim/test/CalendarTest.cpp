// Month and quarter splitting, the format-parser entry points, padded numbers and division
// helpers, and the hashing of calendar and clock values.
#include <gtest/gtest.h>

#include <limits>

#include "Data/Time/Calendar/Month/Compat.hpp"
#include "Data/Time/Calendar/Private.hpp"
#include "Data/Time/Calendar/Quarter/Compat.hpp"
#include "Data/Time/Format/Compat.hpp"
#include "Data/Time/Orphans.hpp"

namespace {
using platform::Integer;
using platform::Pico;
using Int = std::int64_t;

// The second argument counts picoseconds and is added, so secs(1, 500000000000) is 1.5 s. A
// negative time is written by negating the whole: secs(-1, 500000000000) would be -0.5 s.
Pico secs(Int s, Int frac = 0) { return Pico::fromPicoseconds(Integer(s) * Integer(Pico::perSecond) + Integer(frac)); }

TEST(Compat, MonthsAndQuarters) {
  using namespace data::time_::calendar;
  const platform::Month m = month::compat::fromYearMonth(2024, 2);
  EXPECT_EQ(month::compat::toYearMonth(m), std::make_pair(Integer(2024), Int(2)));
  // A negative year shows that the split floors: the count is -1 * 12 + 11 = -1, which floors back
  // to year -1, month 12, while truncation would give year 0.
  EXPECT_EQ(month::compat::toYearMonth(month::compat::fromYearMonth(-1, 12)), std::make_pair(Integer(-1), Int(12)));
  const platform::Day d = month::compat::fromMonthDay(m, 29);
  EXPECT_EQ(d, platform::fromGregorian(2024, 2, 29));
  EXPECT_EQ(month::compat::toMonthDay(d), std::make_pair(m, Int(29)));
  // The calendar clips what is out of range.
  EXPECT_EQ(month::compat::fromMonthDay(month::compat::fromYearMonth(2023, 2), 31), platform::fromGregorian(2023, 2, 28));
  // Month 13 stops at December of the same year; it does not carry into January 2024.
  EXPECT_EQ(month::compat::fromYearMonth(2023, 13), month::compat::fromYearMonth(2023, 12));
  const platform::Quarter q = quarter::compat::fromYearQuarter(-5, platform::QuarterOfYear::Q2);
  // The count is -5 * 4 + 1 = -19, and flooring by 4 gives -5 with 1 left over, hence Q2.
  EXPECT_EQ(quarter::compat::toYearQuarter(q), std::make_pair(Integer(-5), platform::QuarterOfYear::Q2));
}

TEST(Compat, FormatParserEntryPoints) {
  using namespace data::time_::format::compat;
  const auto& l = platform::defaultTimeLocale();
  EXPECT_EQ(parseTime<platform::Day>(l, "%Y-%m-%d", "  2024-02-29\n"), platform::fromGregorian(2024, 2, 29));
  EXPECT_EQ(parseTime<platform::Day>(l, "%Y-%m-%d", "Feb 29"), std::nullopt);
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ(readTime<platform::TimeOfDay>(l, "%H:%M:%S", " 13:05:09 "), (platform::TimeOfDay{13, 5, secs(9)}));
  EXPECT_THROW(readTime<platform::Day>(l, "%Y-%m-%d", "Feb 29"), platform::FatalError);
  const auto reads = readsTime<platform::Day>(l, "%Y-%m-%d");
  // White space after the value is consumed too, so the rest starts at "and", without the blank
  // before it.
  EXPECT_EQ(reads(" 2024-02-29 and more"), (std::vector<std::pair<platform::Day, std::string>>{
                                               {platform::fromGregorian(2024, 2, 29), "and more"}}));
  // The reader returned by readsTime can be called again, and it reports failure as an empty list,
  // not as an exception.
  EXPECT_TRUE(reads("Feb 29").empty());
}

TEST(Private, PaddedNumbers) {
  using namespace data::time_::calendar::private_;
  EXPECT_EQ(show2(Int(5)), "05");
  EXPECT_EQ(show2(Int(123)), "123");
  // The sign stands outside the width of 2, so the result has three characters.
  EXPECT_EQ(show2(Int(-5)), "-05");
  EXPECT_EQ(show4(Int(7)), "0007");
  EXPECT_EQ(show3(Int(0)), "000");
  EXPECT_EQ(show2(Integer(-5)), "-05");
  EXPECT_EQ(showPaddedNum(NoPad{}, Int(-5)), "-5");
  // The 19 digits already exceed the width, so skipping the padding for the smallest Int makes no
  // difference here and both number types agree.
  EXPECT_EQ(show2(std::numeric_limits<Int>::min()), "-9223372036854775808");
  EXPECT_EQ(show2(Integer(std::numeric_limits<Int>::min())), "-9223372036854775808");
  EXPECT_EQ(show4(Integer::fromString("-123456789012345678901")), "-123456789012345678901");
  EXPECT_EQ(showPadded(Pad{3, U'x'}, "ab"), "xab");
  EXPECT_EQ(showPadded(Pad{3, U'x'}, "abcd"), "abcd");
  // The letter takes two bytes in UTF-8, so counting bytes would add one fill instead of two.
  EXPECT_EQ(showPadded(Pad{3, U'\u00e9'}, "\u00e9"), "\u00e9\u00e9\u00e9");  // width counts characters
  EXPECT_EQ(showPaddedNum(Pad{3, U'x'}, Int(-5)), "-xx5");
  struct Fixed {
    Pico value;
    const char* text;
  };
  // A negative time is below 10 as well, so it gets the same "0" in front of its whole text, sign
  // included: "0" and "-1.5" make "0-1.5".
  for (const Fixed& c : {Fixed{secs(5, 500000000000), "05.5"}, Fixed{secs(12), "12"}, Fixed{secs(9, 500000000000), "09.5"},
                         Fixed{secs(10), "10"}, Fixed{secs(0), "00"}, Fixed{-secs(1, 500000000000), "0-1.5"}})
    EXPECT_EQ(show2Fixed(c.value), c.text) << c.text;
}

TEST(Private, DivisionAndClipping) {
  using namespace data::time_::calendar::private_;
  EXPECT_EQ(mod100(Int(-1)), 99);
  EXPECT_EQ(div100(Int(-1)), -1);
  EXPECT_EQ(mod100(Int(250)), 50);
  EXPECT_EQ(div100(Int(250)), 2);
  EXPECT_EQ(mod100(Integer(-1)), Integer(99));
  // The divisor comes first: -7 / 2 is -3.5, cut to -3 where a floor would give -4. The remainder
  // is then -7 - (-3 * 2) = -1, with the sign of the dividend.
  EXPECT_EQ(quotBy<Int>(2.0, -7.0), -3);
  EXPECT_EQ(remBy(2.0, -7.0), -1.0);
  EXPECT_EQ(quotBy<Integer>(Integer(2), Integer(-7)), Integer(-3));
  EXPECT_EQ(remBy(Int(2), Int(-7)), -1);
  EXPECT_EQ(quotRemBy<Int>(2.5, 7.5), (std::pair<Int, double>(3, 0.0)));
  // 7 / 2.5 is 2.8, so the quotient is 2 and 7 - 2 * 2.5 leaves 2 s.
  EXPECT_EQ(quotRemBy<Int>(secs(2, 500000000000), secs(7)), (std::pair<Int, Pico>(2, secs(2))));
  // 7/6 divided by 1/3 is 7/2, cut to 3, and 7/6 - 3 * 1/3 leaves 1/6.
  EXPECT_EQ(remBy(Rational(1, 3), Rational(7, 6)), Rational(1, 6));
  // The quotient is taken on exact rationals, so a zero double divisor throws instead of giving
  // infinity.
  EXPECT_THROW(quotBy<Int>(0.0, 1.0), platform::ArithException);
  EXPECT_EQ(clip(1, 12, 13), 12);
  EXPECT_EQ(clip(1, 12, 0), 1);
  EXPECT_EQ(clipValid(1, 12, 13), std::nullopt);
  EXPECT_EQ(clipValid(1, 12, 12), 12);
  // With lo above hi: lo below lo, hi otherwise; never valid.
  EXPECT_EQ(clip(10, 5, 3), 10);
  // 7 is below lo and above hi at once; lo is tested first, so the result is 10.
  EXPECT_EQ(clip(10, 5, 7), 10);
  EXPECT_EQ(clip(10, 5, 10), 5);
  EXPECT_EQ(clip(10, 5, 20), 5);
  for (int x : {3, 7, 20}) EXPECT_EQ(clipValid(10, 5, x), std::nullopt);
}

TEST(Orphans, ItemsInOrder) {
  using platform::hash;
  using platform::hashWithSalt;
  using platform::hashWord;
  const Int s = 42;
  // The reference step from which expected hashes are built by hand. The cast gives a negative
  // part such as -300 its two's complement bits.
  const auto w = [](Int salt, Int v) { return hashWord(salt, static_cast<std::uint64_t>(v)); };
  const platform::Day day = platform::fromGregorian(2024, 2, 29);
  EXPECT_EQ(hashWithSalt(s, day), hashWithSalt(s, day.toModifiedJulianDay));
  // Months count from 0 inside the count, so February adds 1; in the same way Q3 adds 2 below.
  EXPECT_EQ(hashWithSalt(s, platform::YearMonth(2024, 2)), hashWithSalt(s, Integer(2024 * 12 + 1)));
  EXPECT_EQ(hashWithSalt(s, platform::YearQuarter(2024, platform::QuarterOfYear::Q3)), hashWithSalt(s, Integer(2024 * 4 + 2)));
  EXPECT_EQ(hash(platform::DayOfWeek::Monday), w(platform::defaultSalt, 1));
  EXPECT_EQ(hash(platform::DayOfWeek::Sunday), w(platform::defaultSalt, 7));
  EXPECT_EQ(hash(platform::QuarterOfYear::Q4), w(platform::defaultSalt, 4));
  // Durations as reduced fractions of seconds.
  EXPECT_EQ(hashWithSalt(s, platform::DiffTime::fromPicoseconds(Integer(1'500'000'000'000))), w(w(s, 3), 2));
  // A whole number of seconds still folds its denominator, 1.
  EXPECT_EQ(hashWithSalt(s, platform::DiffTime::fromSeconds(2)), w(w(s, 2), 1));
  EXPECT_EQ(hashWithSalt(s, platform::NominalDiffTime::fromSeconds(2)), w(w(s, 2), 1));
  EXPECT_EQ(hashWithSalt(s, platform::UniversalTime{platform::Ratio<Integer>(Integer(7), Integer(4))}), w(w(s, 7), 4));
  const platform::UTCTime u{day, platform::DiffTime::fromPicoseconds(Integer(1'500'000'000'000))};
  // The day goes in first, and its hash is the salt for the time of day, 3/2 s.
  EXPECT_EQ(hashWithSalt(s, u), w(w(hashWithSalt(s, day), 3), 2));
  // A time of day folds its seconds as picoseconds, not as a fraction.
  const platform::TimeOfDay tod{13, 5, secs(1, 500000000000)};
  EXPECT_EQ(hashWithSalt(s, tod), w(w(w(s, 13), 5), 1'500'000'000'000));
  EXPECT_EQ(hashWithSalt(s, platform::LocalTime{day, tod}), w(w(w(hashWithSalt(s, day), 13), 5), 1'500'000'000'000));
  EXPECT_EQ(hashWithSalt(s, platform::TimeZone{-300, true, ""}), w(w(w(s, -300), 1), 0));
  // The flag folds as 0 or 1, and the name folds its characters followed by its length, here 3.
  EXPECT_EQ(hashWithSalt(s, platform::TimeZone{60, false, "CET"}), w(w(w(w(w(w(s, 60), 0), 'C'), 'E'), 'T'), 3));
  // hash is hashWithSalt of the default salt for every type here.
  EXPECT_EQ(hash(day), hashWithSalt(platform::defaultSalt, day));
  EXPECT_EQ(hash(tod), hashWithSalt(platform::defaultSalt, tod));
  EXPECT_EQ(hash(u), hashWithSalt(platform::defaultSalt, u));
  const platform::TimeLocale& l = platform::defaultTimeLocale();
  // Rebuilds the locale's hash field by field. The sequence must match hashTimeLocaleWithSalt,
  // since each step salts the next.
  Int expected = hashWithSalt(s, l.wDays);
  expected = hashWithSalt(expected, l.months);
  for (const std::string* t : {&l.amPm.first, &l.amPm.second, &l.dateTimeFmt, &l.dateFmt, &l.timeFmt, &l.time12Fmt})
    expected = hashWithSalt(expected, *t);
  expected = hashWithSalt(expected, l.knownTimeZones);
  EXPECT_EQ(hashWithSalt(s, l), expected);
  EXPECT_EQ(hash(l), hashWithSalt(platform::defaultSalt, l));
}

}  // namespace
