// The ISO 8601 builders, and round trips through the parsers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Data/Time/FromText.hpp"
#include "Data/Time/ToText.hpp"

#include "Picos.hpp"

namespace {
using namespace data::time_::totext;
namespace fromtext = data::time_::fromtext;
using platform::fromGregorian;
using platform::Integer;
using platform::Pico;
using platform::TextBuilder;
using platform::TimeOfDay;
using platform::TimeZone;

// The result owns its characters, so it can be compared or extended after a temporary builder is
// gone.
std::string text(const TextBuilder& b) { return std::string(b.utf8()); }
using kalendo_test::ps;

// Covers each branch of the year writer: padded, written whole, and beyond 64 bits.
TEST(BuildYear, PaddingBoundsAndHugeYears) {
  struct Case {
    std::int64_t year;
    const char* text;
  };
  // 999 and 1000, with their negatives, sit on both sides of the padding limit. INT64_MIN is the
  // value whose magnitude does not fit a signed 64-bit integer.
  for (const Case& c : {Case{0, "0000"}, Case{7, "0007"}, Case{999, "0999"}, Case{1000, "1000"}, Case{2024, "2024"},
                        Case{10000, "10000"}, Case{-1, "-0001"}, Case{-999, "-0999"}, Case{-1000, "-1000"},
                        Case{-123456, "-123456"}, Case{INT64_MIN, "-9223372036854775808"}, Case{INT64_MAX, "9223372036854775807"}})
    EXPECT_EQ(text(buildYear(Integer(c.year))), c.text) << c.year;
  // 10^20 is above the int64 maximum of about 9.2 * 10^18, so it takes the branch that uses the
  // integer's own decimal text, including its '-'.
  const Integer big = platform::pow(Integer(10), 20);
  EXPECT_EQ(text(buildYear(big)), "100000000000000000000");
  EXPECT_EQ(text(buildYear(-big)), "-100000000000000000000");
}

TEST(BuildCalendar, QuartersMonthsDays) {
  using platform::QuarterOfYear;
  EXPECT_EQ(text(buildQuarterOfYear(QuarterOfYear::Q1)), "q1");
  EXPECT_EQ(text(buildQuarterOfYear(QuarterOfYear::Q4)), "q4");
  EXPECT_EQ(text(buildQuarter(platform::YearQuarter(2024, QuarterOfYear::Q3))), "2024-q3");
  EXPECT_EQ(text(buildQuarter(platform::YearQuarter(5, QuarterOfYear::Q1))), "0005-q1");
  EXPECT_EQ(text(buildQuarter(platform::YearQuarter(-3, QuarterOfYear::Q4))), "-0003-q4");
  // Negative years are paired with early and late quarters and months, since splitting a value
  // before year 0 must still give a positive quarter or month and the right year.
  EXPECT_EQ(text(buildQuarter(platform::YearQuarter(-1, QuarterOfYear::Q2))), "-0001-q2");
  EXPECT_EQ(text(buildMonth(platform::YearMonth(2024, 7))), "2024-07");
  EXPECT_EQ(text(buildMonth(platform::YearMonth(99, 12))), "0099-12");
  EXPECT_EQ(text(buildMonth(platform::YearMonth(-1, 1))), "-0001-01");
  EXPECT_EQ(text(buildMonth(platform::YearMonth(-1, 12))), "-0001-12");
  EXPECT_EQ(text(buildDay(fromGregorian(2024, 2, 29))), "2024-02-29");
  // Day 0 of the Modified Julian Day count that Day holds.
  EXPECT_EQ(text(buildDay(fromGregorian(1858, 11, 17))), "1858-11-17");
  EXPECT_EQ(text(buildDay(fromGregorian(-44, 3, 15))), "-0044-03-15");
  EXPECT_EQ(text(buildDay(fromGregorian(-1, 12, 31))), "-0001-12-31");
}

TEST(BuildTimeZone, Offsets) {
  struct Case {
    std::int64_t minutes;
    const char* text;
  };
  // 5999 minutes is 99 * 60 + 59, the last offset with a two-digit hour; 6000 is the first that
  // widens the field. For INT64_MIN the magnitude 9223372036854775808 leaves 8 minutes after
  // division by 60, one more than for INT64_MAX.
  for (const Case& c : {Case{0, "Z"}, Case{60, "+01:00"}, Case{330, "+05:30"}, Case{-480, "-08:00"}, Case{1, "+00:01"},
                        Case{-1, "-00:01"}, Case{-90, "-01:30"}, Case{-30, "-00:30"}, Case{1440, "+24:00"}, Case{5999, "+99:59"},
                        // A hundred hours or more widen the hour field instead of writing a non-digit.
                        Case{6000, "+100:00"}, Case{-6059, "-100:59"},
                        Case{INT64_MIN, "-153722867280912930:08"}, Case{INT64_MAX, "+153722867280912930:07"}})
    EXPECT_EQ(text(buildTimeZone(TimeZone{c.minutes, false, ""})), c.text) << c.minutes;
  // Neither the name nor the flag leaves a trace in the text.
  EXPECT_EQ(text(buildTimeZone(TimeZone{60, true, "CET"})), "+01:00");
}

TEST(BuildTimeOfDay, SecondsAndFractions) {
  struct Case {
    std::int64_t s, frac;
    const char* seconds;
  };
  // The fractions end in each of the four possible groups, so each length of 3, 6, 9 and 12 digits
  // occurs. 120000000000 keeps its zero as ".120" because whole groups are written, and 60.250
  // shows that second 60 is not carried into the minute.
  for (const Case& c : {Case{9, 0, "09"}, Case{9, 500000000000, "09.500"}, Case{9, 120000000000, "09.120"},
                        Case{9, 123400000000, "09.123400"}, Case{9, 500000000, "09.000500"}, Case{9, 1000000, "09.000001"},
                        Case{9, 1000, "09.000000001"}, Case{9, 1, "09.000000000001"}, Case{9, 123456789012, "09.123456789012"},
                        Case{59, 999999999999, "59.999999999999"}, Case{60, 250000000000, "60.250"},
                        Case{0, 100000000000, "00.100"}})
    EXPECT_EQ(text(buildTimeOfDay(TimeOfDay{13, 5, ps(c.s, c.frac)})), std::string("13:05:") + c.seconds) << c.seconds;
  EXPECT_EQ(text(buildTimeOfDay(TimeOfDay{0, 0, ps(0)})), "00:00:00");
  EXPECT_EQ(text(buildTimeOfDay(TimeOfDay{23, 59, ps(60)})), "23:59:60");
}

TEST(BuildDateTimes, LocalUtcZoned) {
  using platform::LocalTime;
  const LocalTime lt{fromGregorian(2024, 2, 29), TimeOfDay{13, 5, ps(9, 250000000000)}};
  EXPECT_EQ(text(buildLocalTime(lt)), "2024-02-29T13:05:09.250");
  EXPECT_EQ(text(buildLocalTime(LocalTime{fromGregorian(-1, 12, 31), TimeOfDay{}})), "-0001-12-31T00:00:00");
  EXPECT_EQ(text(dayTime(fromGregorian(2024, 1, 1), TimeOfDay{1, 2, ps(3)})), "2024-01-01T01:02:03");
  // 47109 seconds is 13 * 3600 + 5 * 60 + 9.
  EXPECT_EQ(text(buildUTCTime(platform::UTCTime{fromGregorian(2024, 2, 29), platform::DiffTime::fromSeconds(47109)})),
            "2024-02-29T13:05:09Z");
  // Year 10000 is past the range of the fast path, so this goes through the chained writers.
  EXPECT_EQ(text(buildUTCTime(platform::UTCTime{fromGregorian(10000, 1, 1), platform::DiffTime()})), "10000-01-01T00:00:00Z");
  // A day time of exactly 86400 seconds is the leap second at the end of the day, not midnight of
  // the next.
  EXPECT_EQ(text(buildUTCTime(platform::UTCTime{fromGregorian(2016, 12, 31), platform::DiffTime::fromSeconds(86400)})),
            "2016-12-31T23:59:60Z");
  const LocalTime eight{fromGregorian(2024, 7, 1), TimeOfDay{8, 0, ps(0)}};
  EXPECT_EQ(text(buildZonedTime(platform::ZonedTime{eight, TimeZone{330, false, ""}})), "2024-07-01T08:00:00+05:30");
  EXPECT_EQ(text(buildZonedTime(platform::ZonedTime{eight, TimeZone{0, false, "UTC"}})), "2024-07-01T08:00:00Z");
  EXPECT_EQ(text(buildZonedTime(platform::ZonedTime{eight, TimeZone{-90, false, ""}})), "2024-07-01T08:00:00-01:30");
  // Appending continues what the builder holds.
  TextBuilder b;
  b.add("at ");
  buildDay(b, fromGregorian(2024, 1, 1)).add(U'!');
  EXPECT_EQ(text(b), "at 2024-01-01!");
}

// Generated values written and read back give themselves.
TEST(RoundTrip, GeneratedValues) {
  // The fixed seed makes the engine give the same sequence on each run, so a failure can be
  // repeated.
  std::mt19937_64 rng(20240229);
  auto pick = [&rng](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
  for (int i = 0; i < 20000; ++i) {
    // Years mostly near now, some far out, some beyond 64 bits.
    Integer year = i % 10 == 0 ? Integer(pick(-9'000'000'000'000'000'000LL, 9'000'000'000'000'000'000LL)) : Integer(pick(-3000, 12000));
    if (i % 97 == 0) year = year * platform::pow(Integer(10), 30);
    // Day 31 is drawn for short months too. The comparison is with the Day that fromGregorian
    // returns, not with the numbers drawn.
    const platform::Day day = fromGregorian(year, pick(1, 12), pick(1, 31));
    const std::int64_t fracDigits = pick(0, 4) * 3;
    std::int64_t frac = pick(0, 999'999'999'999);
    // Clears the digits past fracDigits, so that all fraction lengths turn up often. With 3 digits
    // p is 10^9 and 123456789012 becomes 123000000000; with 0 digits p is 10^12 and the fraction
    // becomes 0.
    if (fracDigits < 12) frac -= frac % [&] { std::int64_t p = 1; for (std::int64_t k = 0; k < 12 - fracDigits; ++k) p *= 10; return p; }();
    const TimeOfDay tod{pick(0, 23), pick(0, 59), ps(pick(0, 60), frac)};
    // Stays within 23:59 either way because the parser refuses an offset of 24 hours. The flag is
    // false and the name empty because that is what the parser returns, and the whole zone is
    // compared.
    const TimeZone zone{pick(-1439, 1439), false, ""};

    auto dayText = buildDay(day).toText();
    ASSERT_EQ(fromtext::parseDay(dayText).fromRight(), day) << dayText.utf8();
    auto todText = buildTimeOfDay(tod).toText();
    ASSERT_EQ(fromtext::parseTimeOfDay(todText).fromRight(), tod) << todText.utf8();
    const platform::LocalTime lt{day, tod};
    auto ltText = buildLocalTime(lt).toText();
    ASSERT_EQ(fromtext::parseLocalTime(ltText).fromRight(), lt) << ltText.utf8();
    const platform::ZonedTime zt{lt, zone};
    auto ztText = buildZonedTime(zt).toText();
    ASSERT_EQ(fromtext::parseZonedTime(ztText).fromRight(), zt) << ztText.utf8();
    auto zText = buildTimeZone(zone).toText();
    ASSERT_EQ(fromtext::parseTimeZone(zText).fromRight(), zone) << zText.utf8();
    ASSERT_EQ(fromtext::parseYear(buildYear(year).toText()).fromRight(), year);
    const platform::Month m = platform::YearMonth(year, pick(1, 12));
    ASSERT_EQ(fromtext::parseMonth(buildMonth(m).toText()).fromRight(), m);
    const platform::Quarter q = platform::YearQuarter(year, static_cast<platform::QuarterOfYear>(pick(0, 3)));
    ASSERT_EQ(fromtext::parseQuarter(buildQuarter(q).toText()).fromRight(), q);
    // A UTC instant outside leap seconds comes back as itself.
    if (tod.todSec < ps(60)) {
      const platform::UTCTime u = platform::localTimeToUTC(fromtext::utcTimeZone(), lt);
      auto uText = buildUTCTime(u).toText();
      ASSERT_EQ(fromtext::parseUTCTime(uText).fromRight(), u) << uText.utf8();
      // The UTC parser must also take a text with an offset and give the same instant as
      // converting the zoned value.
      ASSERT_EQ(fromtext::parseUTCTime(ztText).fromRight(), platform::zonedTimeToUTC(zt)) << ztText.utf8();
    }
  }
}

}  // namespace

namespace {
// UTC instants of every kind are written as their day, 'T', their time of day and 'Z'.
TEST(BuildDateTimes, UTCTimeIsDayTimeAndZ) {
  using platform::DiffTime;
  std::vector<platform::Day> days;
  // Two days on either side of year 0 and year 9999 step across both bounds of the fast UTC path,
  // and the leap day lies well inside it.
  for (const platform::Day& edge : {fromGregorian(0, 1, 1), fromGregorian(9999, 12, 31), fromGregorian(2024, 2, 29)})
    for (int k = -2; k <= 2; ++k) days.push_back(platform::addDays(Integer(k), edge));
  // A day count beyond 64 bits, for which the fast path must decline.
  days.push_back(platform::Day{platform::pow(Integer(10), 25)});
  const Integer second(Pico::perSecond);
  for (const platform::Day& d : days) {
    // The day times are midnight, one picosecond, the last picosecond of a normal day, the start
    // and middle of a leap second, and 12:34:56.789 (45296 = 12 * 3600 + 34 * 60 + 56).
    for (const Integer& p : {Integer(0), Integer(1), second * Integer(86399) + Integer(999'999'999'999), second * Integer(86400),
                             second * Integer(86400) + Integer(500'000'000'000), second * Integer(45296) + Integer(789'000'000'000)}) {
      const platform::UTCTime u{d, DiffTime::fromPicoseconds(p)};
      // The expected text is built with the chained writers, so this checks that the two paths
      // agree.
      EXPECT_EQ(text(buildUTCTime(u)), text(dayTime(d, platform::timeToTimeOfDay(u.utctDayTime))) + "Z");
    }
  }
  // Literal texts at the two ends of the fast range, since the loop above would miss a mistake
  // that both paths share.
  EXPECT_EQ(text(buildUTCTime(platform::UTCTime{fromGregorian(9999, 12, 31), DiffTime::fromSeconds(86399)})), "9999-12-31T23:59:59Z");
  EXPECT_EQ(text(buildUTCTime(platform::UTCTime{fromGregorian(0, 1, 1), DiffTime()})), "0000-01-01T00:00:00Z");
}
}  // namespace
