// Calendar, local time and the %-format parser.
#include <gtest/gtest.h>

#include "Platform/Time/Calendar.hpp"
#include "Platform/Time/Format.hpp"
#include "Platform/Time/LocalTime.hpp"

namespace {
using namespace platform;

// Multiplies in Integer, so a large second count cannot overflow 64 bits before the picoseconds
// are added: secs(60, 5) is 60 * 10^12 + 5 picoseconds.
Pico secs(std::int64_t s, std::int64_t ps = 0) { return Pico::fromPicoseconds(Integer(s) * Integer(Pico::perSecond) + Integer(ps)); }

TEST(Calendar, KnownDays) {
  struct Case {
    std::int64_t y, m, d, mjd;
  };
  // Modified Julian days count from 1858-11-17 as day 0. Year 0 exists and is the year before year
  // 1, so -1-12-31 (-678942) comes directly before 0-01-01 (-678941).
  for (const Case& c : {Case{1858, 11, 17, 0}, Case{1970, 1, 1, 40587}, Case{2000, 2, 29, 51603}, Case{0, 1, 1, -678941},
                        Case{-1, 12, 31, -678942}, Case{2024, 12, 31, 60675}}) {
    const Day d = fromGregorian(c.y, c.m, c.d);
    EXPECT_EQ(d.toModifiedJulianDay, Integer(c.mjd)) << c.y << "-" << c.m << "-" << c.d;
    // The year comes back as an Integer but month and day as 64-bit integers, so the expected
    // tuple has to mix the two types.
    EXPECT_EQ(toGregorian(d), std::make_tuple(Integer(c.y), c.m, c.d));
  }
}

// A 400-year cycle and more before year 0, and stretches around today and far out.
std::vector<std::int64_t> rangeOfDays() {
  std::vector<std::int64_t> v;
  // 146097 is the number of days in 400 Gregorian years, after which the calendar repeats; the
  // extra 800 days run past the seam. The start lies about 57 years before year 0.
  for (std::int64_t mjd = -700000; mjd < -700000 + 146097 + 800; ++mjd) v.push_back(mjd);
  // 2^40 days is roughly three billion years, so the two far stretches need years beyond the
  // signed 32-bit range.
  for (std::int64_t start : {std::int64_t(40000), std::int64_t(1) << 40, -(std::int64_t(1) << 40)})
    for (std::int64_t mjd = start; mjd < start + 2000; ++mjd) v.push_back(mjd);
  return v;
}

TEST(Calendar, GregorianRoundTripOverFourCenturies) {
  // Every day of a 400-year cycle and a stretch before year 0 comes back as itself.
  for (std::int64_t mjd : rangeOfDays()) {
    const Day d{Integer(mjd)};
    auto [y, m, dd] = toGregorian(d);
    // The validating builders are used, so a wrong month or day shows up as nullopt instead of
    // being clipped to a neighbouring day. ASSERT leaves at the first mismatch, as the loop covers
    // more than 150,000 days.
    ASSERT_EQ(fromGregorianValid(y, m, dd), d) << mjd;
    auto [oy, yd] = toOrdinalDate(d);
    ASSERT_EQ(fromOrdinalDateValid(oy, yd), d) << mjd;
    // The machine-integer forms agree with the general ones.
    const Gregorian64 g = mjdToGregorian(mjd);
    ASSERT_EQ(std::make_tuple(Integer(g.year), g.month, g.day), std::make_tuple(y, m, dd)) << mjd;
    ASSERT_EQ(gregorianToMjd(g.year, g.month, g.day), mjd) << mjd;
  }
}

TEST(Calendar, LeapYearsAndValidity) {
  // The rule works on the signed year number: 0 and 400 are multiples of 400, and -4 is a multiple
  // of 4 but not of 100. Below, -100 fails for the same reason as 1900.
  for (std::int64_t y : {2024, 2000, 0, -4, 400})
    EXPECT_TRUE(isLeapYear(y)) << y;
  for (std::int64_t y : {2023, 1900, -100, 1, -1})
    EXPECT_FALSE(isLeapYear(y)) << y;
  // Beyond 64 bits: 10^20 is divisible by 400, 10^20 + 100 by 100 only, 10^20 + 4 by 4.
  const Integer big = pow(Integer(10), 20);
  EXPECT_TRUE(isLeapYear(big));
  EXPECT_FALSE(isLeapYear(big + Integer(100)));
  EXPECT_TRUE(isLeapYear(big + Integer(4)));
  EXPECT_FALSE(isLeapYear(big + Integer(2)));
  // The Valid forms return nullopt for a month or day that does not exist, and the leap flag alone
  // decides whether day 366 or February 29 does.
  EXPECT_EQ(monthAndDayToDayOfYearValid(true, 12, 31), 366);
  EXPECT_EQ(monthAndDayToDayOfYearValid(false, 2, 29), std::nullopt);
  EXPECT_EQ(monthAndDayToDayOfYearValid(true, 13, 1), std::nullopt);
  EXPECT_EQ(monthAndDayToDayOfYearValid(true, 4, 31), std::nullopt);
  EXPECT_EQ(monthAndDayToDayOfYearValid(true, 1, 0), std::nullopt);
  EXPECT_EQ(fromOrdinalDateValid(2023, 366), std::nullopt);
  EXPECT_EQ(fromOrdinalDateValid(2024, 366), fromGregorian(2024, 12, 31));
  EXPECT_EQ(fromOrdinalDateValid(2024, 0), std::nullopt);
  // Huge years: the day converts and comes back.
  const Day far = *fromGregorianValid(big, 2, 29);
  // 10^20 exceeds even an unsigned 64-bit integer, so the year must stay an Integer through both
  // conversions. February 29 exists in it because 10^20 is divisible by 400.
  EXPECT_EQ(toGregorian(far), std::make_tuple(big, std::int64_t(2), std::int64_t(29)));
  EXPECT_EQ(toGregorian(*fromGregorianValid(-big, 3, 1)), std::make_tuple(-big, std::int64_t(3), std::int64_t(1)));
}

TEST(Calendar, ClippingBuildersAndWeekdays) {
  // Values out of range are clipped to the nearest valid one, not carried over: month 14 of 2023
  // becomes December 2023, not February 2024.
  EXPECT_EQ(fromGregorian(2023, 2, 31), fromGregorian(2023, 2, 28));
  EXPECT_EQ(fromGregorian(2023, 14, 1), fromGregorian(2023, 12, 1));
  EXPECT_EQ(dayOfWeek(fromGregorian(1858, 11, 17)), DayOfWeek::Wednesday);
  EXPECT_EQ(dayOfWeek(fromGregorian(2024, 2, 29)), DayOfWeek::Thursday);
  EXPECT_EQ(dayOfWeek(fromGregorian(1, 1, 1)), DayOfWeek::Monday);
}

TEST(Calendar, MonthsAndQuarters) {
  EXPECT_EQ(splitYearMonth(YearMonth(2024, 7)), std::make_pair(Integer(2024), std::int64_t(7)));
  EXPECT_EQ(splitYearMonth(YearMonth(-1, 12)), std::make_pair(Integer(-1), std::int64_t(12)));
  // The count is year * 12 + month - 1, so -1-12 gives -12 + 11 = -1. Splitting it again needs
  // division that rounds down: -1 is year -1 with remainder 11, while truncation would give year 0
  // and a negative month.
  EXPECT_EQ(YearMonth(0, 1).monthCount, Integer(0));
  EXPECT_EQ(YearMonth(-1, 12).monthCount, Integer(-1));
  EXPECT_EQ(MonthDay(YearMonth(2023, 2), 30), fromGregorian(2023, 2, 28));
  EXPECT_EQ(splitMonthDay(fromGregorian(-44, 3, 15)), std::make_pair(YearMonth(-44, 3), std::int64_t(15)));
  EXPECT_EQ(splitYearQuarter(YearQuarter(-3, QuarterOfYear::Q4)), std::make_pair(Integer(-3), QuarterOfYear::Q4));
  // Quarters count the same way, 4 * 1 + 1 = 5 for the second quarter of year 1.
  EXPECT_EQ(YearQuarter(1, QuarterOfYear::Q2).quarterCount, Integer(5));
}

TEST(LocalTime, TimeOfDayAndDayTime) {
  // 45296 = 12 * 3600 + 34 * 60 + 56.
  EXPECT_EQ(timeToTimeOfDay(DiffTime::fromSeconds(45296)), (TimeOfDay{12, 34, secs(56)}));
  // Time from 86400 seconds on stays in minute 23:59 with a seconds field of 60 or more. This
  // leaves room for a leap second, and 24:00 does not arise.
  EXPECT_EQ(timeToTimeOfDay(DiffTime::fromSeconds(86400)), (TimeOfDay{23, 59, secs(60)}));
  EXPECT_EQ(timeToTimeOfDay(DiffTime::fromPicoseconds(Integer(86400) * Integer(Pico::perSecond) + Integer(5))),
            (TimeOfDay{23, 59, secs(60, 5)}));
  EXPECT_EQ(timeOfDayToTime(TimeOfDay{23, 59, secs(60)}), DiffTime::fromSeconds(86400));
  // The seconds bound is exclusive at 61, so the last picosecond of a leap second passes and 61
  // itself does not.
  EXPECT_EQ(makeTimeOfDayValid(23, 59, secs(60, 999999999999)), (TimeOfDay{23, 59, secs(60, 999999999999)}));
  EXPECT_EQ(makeTimeOfDayValid(23, 59, secs(61)), std::nullopt);
  EXPECT_EQ(makeTimeOfDayValid(24, 0, secs(0)), std::nullopt);
  EXPECT_EQ(makeTimeOfDayValid(0, 60, secs(0)), std::nullopt);
}

TEST(LocalTime, ShowFixed) {
  EXPECT_EQ(showFixed(false, secs(61)), "61.000000000000");
  EXPECT_EQ(showFixed(false, secs(0)), "0.000000000000");
  // With the flag set, trailing zeros go, and the decimal point too when nothing is left after it.
  EXPECT_EQ(showFixed(true, secs(61)), "61");
  EXPECT_EQ(showFixed(true, secs(5, 250000000000)), "5.25");
  EXPECT_EQ(showFixed(true, Pico::fromPicoseconds(Integer(-1500000000000))), "-1.5");
  // The sign has to come from the whole value: the integer part of -1 picosecond is 0 and carries
  // no sign.
  EXPECT_EQ(showFixed(false, Pico::fromPicoseconds(Integer(-1))), "-0.000000000001");
}

TEST(LocalTime, ConversionToAndFromUTC) {
  const Day d = fromGregorian(2020, 1, 1);
  struct Case {
    std::int64_t offset, h, m;
    Day day;
    std::int64_t seconds;
  };
  // The offset is in minutes east of UTC and is subtracted to reach UTC. Local 00:30 at +60 is
  // 23:30 on the day before, and midnight at +1439 is 00:01 on the day before, which is 60
  // seconds.
  for (const Case& c : {Case{60, 0, 30, fromGregorian(2019, 12, 31), 23 * 3600 + 30 * 60},
                        Case{-60, 23, 30, fromGregorian(2020, 1, 2), 30 * 60}, Case{1439, 0, 0, fromGregorian(2019, 12, 31), 60},
                        Case{0, 12, 0, d, 12 * 3600}}) {
    const LocalTime lt{d, TimeOfDay{c.h, c.m, secs(0)}};
    const UTCTime u = localTimeToUTC(minutesToTimeZone(c.offset), lt);
    EXPECT_EQ(u, (UTCTime{c.day, DiffTime::fromSeconds(c.seconds)})) << c.offset;
    EXPECT_EQ(utcToLocalTime(minutesToTimeZone(c.offset), u), lt);
  }
  // A leap second in the last UTC minute of the day stays in that day.
  const UTCTime leap = localTimeToUTC(minutesToTimeZone(60), LocalTime{fromGregorian(2017, 1, 1), TimeOfDay{0, 59, secs(60)}});
  // Only hours and minutes shift, and the seconds field is carried along: 00:59:60 becomes
  // 23:59:60, or 86340 + 60 = 86400. Folding the 60 seconds into the next minute first would land
  // on midnight of January 1.
  EXPECT_EQ(leap, (UTCTime{fromGregorian(2016, 12, 31), DiffTime::fromSeconds(86400)}));
  EXPECT_EQ(utcToLocalTime(utc(), leap).localTimeOfDay, (TimeOfDay{23, 59, secs(60)}));
}

TEST(TimeFormat, ReadsTheLocaleFormats) {
  const TimeLocale& l = defaultTimeLocale();
  // The first argument says whether white space around the input is accepted; a failed parse gives
  // nullopt.
  EXPECT_EQ(parseTimeMultipleM<Day>(false, l, {{"%Y-%m-%d", "2024-02-29"}}), fromGregorian(2024, 2, 29));
  // A two-digit year picks its own century: 24 reads as 2024 and 69, in the next check, as 1969.
  EXPECT_EQ(parseTimeMultipleM<Day>(false, l, {{"%m/%d/%y", "02/29/24"}}), fromGregorian(2024, 2, 29));
  EXPECT_EQ(parseTimeMultipleM<Day>(false, l, {{"%m/%d/%y", "12/31/69"}}), fromGregorian(1969, 12, 31));
  // On the twelve-hour clock 12 am is hour 0, and PM adds 12 to the other hours, so 01 PM is 13.
  // The marker is read in either letter case.
  EXPECT_EQ(parseTimeMultipleM<TimeOfDay>(false, l, {{"%I:%M:%S %p", "12:05:09 am"}}), (TimeOfDay{0, 5, secs(9)}));
  EXPECT_EQ(parseTimeMultipleM<TimeOfDay>(false, l, {{"%I:%M:%S %p", "01:05:09 PM"}}), (TimeOfDay{13, 5, secs(9)}));
  // %_d takes a day padded with a space, so the second space after the comma belongs to the day
  // field.
  const auto zt = parseTimeMultipleM<ZonedTime>(false, l, {{"%a, %_d %b %Y %H:%M:%S %Z", "Tue,  5 Mar 2024 08:00:00 EST"}});
  ASSERT_TRUE(zt);
  EXPECT_EQ(zt->zonedTimeToLocalTime, (LocalTime{fromGregorian(2024, 3, 5), TimeOfDay{8, 0, secs(0)}}));
  EXPECT_EQ(zt->zonedTimeZone, (TimeZone{-300, false, "EST"}));
  // The offset in the input is applied before the result is given in UTC, so 13:05:09 at +0100
  // becomes 12:05:09.
  EXPECT_EQ(parseTimeMultipleM<UTCTime>(false, l, {{"%c", "Thu Feb 29 13:05:09 +0100 2024"}}),
            (UTCTime{fromGregorian(2024, 2, 29), DiffTime::fromSeconds(12 * 3600 + 5 * 60 + 9)}));
  // Without separators %Y has to stop after four digits, or it would swallow the month and day.
  EXPECT_EQ(parseTimeMultipleM<Day>(false, l, {{"%Y%m%d", "20240229"}}), fromGregorian(2024, 2, 29));
  // The first minus is the sign of the year and the second is the literal separator; %j then reads
  // 060 as day 60 of the year.
  EXPECT_EQ(parseTimeMultipleM<Day>(false, l, {{"%6Y-%j", "-12345-060"}}), fromOrdinalDate(-12345, 60));
  // The sign covers the minutes as well: -(5 * 60 + 30) = -330.
  EXPECT_EQ(parseTimeMultipleM<TimeZone>(false, l, {{"%z", "-05:30"}}), minutesToTimeZone(-330));
  // The pairs are pieces of one value: fields from both inputs are gathered before the date is
  // built, and the missing day defaults to 1.
  EXPECT_EQ(parseTimeMultipleM<Day>(false, l, {{"%Y", "2024"}, {"%m", "3"}}), fromGregorian(2024, 3, 1));
}

TEST(TimeFormat, RefusesWhatIsNotThere) {
  const TimeLocale& l = defaultTimeLocale();
  struct Case {
    const char* format;
    const char* input;
  };
  for (const Case& c : {Case{"%Y-%m-%d", "2023-02-29"}, Case{"%Y-%m-%d", "2023-02-2x"}, Case{"%Y-%m-%d", "2023-02"},
                        Case{"%H:%M", "25:00"}, Case{"%Y-%m-%d", " 2024-01-01"}, Case{"%Y-%m-%d", "2024-01-01 "},
                        Case{"%Z", "XYZ"}, Case{"%Q", "1"}, Case{"%", "%"}, Case{"%I %p", "13 PM"}, Case{"%c%c", "x"}}) {
    EXPECT_EQ(parseTimeMultipleM<LocalTime>(false, l, {{c.format, c.input}}), std::nullopt) << c.format << " " << c.input;
  }
  // White space around the input only with the flag.
  EXPECT_EQ(parseTimeMultipleM<Day>(true, l, {{"%Y-%m-%d", " \t2024-01-01\n"}}), fromGregorian(2024, 1, 1));
  EXPECT_THROW(parseTimeOrError<Day>(true, l, "%Y", "x\"y"), FatalError);
  try {
    parseTimeOrError<Day>(true, l, "%Y", "x\"y");
  } catch (const FatalError& e) {
    // The message quotes the input as a string literal, so the inner quote appears with a
    // backslash before it.
    EXPECT_STREQ(e.what(), "parseTimeOrError: no parse of \"x\\\"y\"");
  }
  // readSTime returns a function that gives a list of value and remaining input. The list is empty
  // when nothing parses.
  const auto reads = readSTime<Day>(true, l, "%Y-%m-%d");
  const auto r = reads("  2024-01-01  rest");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, fromGregorian(2024, 1, 1));
  // With the flag set, white space after the value is consumed too, so the rest starts at its
  // first letter.
  EXPECT_EQ(r[0].second, "rest");
  EXPECT_TRUE(reads("nope").empty());
}

}  // namespace
