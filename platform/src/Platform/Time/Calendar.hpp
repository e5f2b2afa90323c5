#pragma once
// Calendar: the proleptic Gregorian calendar over days, months and quarters.
//
// A Day (Platform/Clock.hpp) is a Modified Julian Day number; a Month is a count of months
// and a Quarter a count of quarters, both from January of year 0. Years are unbounded and
// counted astronomically (year 0 is 1 BC, year -1 is 2 BC). The `...Valid` operations refuse
// out-of-range parts; the plain builders clip them into range.
//
//   Day d = fromGregorian(2024, 2, 29);
//   auto [y, m, dd] = toGregorian(d);          // (2024, 2, 29)
//   Month mo = YearMonth(2024, 2);              // toYearMonth(mo) == (2024, 2)
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

#include "Platform/Clock.hpp"
#include "Platform/Integer.hpp"

namespace platform {

// The proleptic Gregorian leap-year rule: divisible by 4 and not by 100, or by 400.
bool isLeapYear(const Integer& year) noexcept;
// The days of a month of year 1 to 12 (0 for another month).
int gregorianMonthLength(bool leap, std::int64_t month) noexcept;

// The day of the year (1 to 366) of a month and day of month, or nothing when the month is
// outside 1 to 12 or the day outside the month.
std::optional<std::int64_t> monthAndDayToDayOfYearValid(bool leap, std::int64_t month, std::int64_t day) noexcept;
// The month and day of month of a day of the year (clipped into the year).
std::pair<std::int64_t, std::int64_t> dayOfYearToMonthAndDay(bool leap, std::int64_t yearDay) noexcept;

namespace calendardetail {
// Days before each month, and the year's length, for common and leap years.
inline constexpr int monthStarts[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                           {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) noexcept { return a / b - (a % b < 0 ? 1 : 0); }
}  // namespace calendardetail

// The Modified Julian Day of a Gregorian date on machine integers, for years of magnitude
// below 2^50, or nothing when the month or day is out of range (inline for readers of dates).
constexpr std::optional<std::int64_t> gregorianToMjd(std::int64_t year, std::int64_t month, std::int64_t day) noexcept {
  const auto& starts = calendardetail::monthStarts;
  using calendardetail::floorDiv;
  const int leap = ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
  if (month < 1 || month > 12 || day < 1 || day > starts[leap][month] - starts[leap][month - 1]) return std::nullopt;
  const std::int64_t y = year - 1;
  return starts[leap][month - 1] + day + 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) - 678576;
}

// The Gregorian (year, month, day) of a Modified Julian Day of magnitude below 2^50 on
// machine integers (inline for writers of dates); toGregorian for any day.
struct Gregorian64 {
  std::int64_t year, month, day;
};
constexpr Gregorian64 mjdToGregorian(std::int64_t mjd) noexcept {
  using calendardetail::floorDiv;
  // Days counted from 0000-03-01, so that the leap day ends each 4-, 100- and 400-year cycle.
  const std::int64_t z = mjd + 678881;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;                                  // 0 to 146096
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0 to 399
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);           // 0 to 365, from March
  const std::int64_t mp = (5 * doy + 2) / 153;                                // 0 (March) to 11 (February)
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, doy - (153 * mp + 2) / 5 + 1};
}

// The day of a year and day of the year, or nothing outside the year's 365 or 366 days.
std::optional<Day> fromOrdinalDateValid(const Integer& year, std::int64_t yearDay);
// The same with the day of the year clipped into the year.
Day fromOrdinalDate(const Integer& year, std::int64_t yearDay);
// (year, day of the year 1 to 366).
std::pair<Integer, std::int64_t> toOrdinalDate(const Day& day);

// The day of a year, month and day of month; the Valid form refuses out-of-range parts, the
// plain form clips the month into 1 to 12 and the day into the month.
std::optional<Day> fromGregorianValid(const Integer& year, std::int64_t month, std::int64_t day);
Day fromGregorian(const Integer& year, std::int64_t month, std::int64_t day);
// (year, month 1 to 12, day of month 1 to 31).
std::tuple<Integer, std::int64_t, std::int64_t> toGregorian(const Day& day);

Day addDays(const Integer& n, const Day& day);
Integer diffDays(const Day& a, const Day& b);

// Days of the week in the calendar's order, Monday first.
enum class DayOfWeek { Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };
DayOfWeek dayOfWeek(const Day& day);

// A calendar month, as the number of months since January of year 0.
struct Month {
  Integer monthCount;
  friend bool operator==(const Month&, const Month&) = default;
  friend std::strong_ordering operator<=>(const Month& a, const Month& b) noexcept { return a.monthCount <=> b.monthCount; }
};
// The month of a year and month of year (clipped into 1 to 12), and back.
Month YearMonth(const Integer& year, std::int64_t monthOfYear);
std::pair<Integer, std::int64_t> splitYearMonth(const Month& m);
// The day of a month and day of month (clipped into the month), and back.
Day MonthDay(const Month& m, std::int64_t dayOfMonth);
std::pair<Month, std::int64_t> splitMonthDay(const Day& d);

// The quarters of a year, in order.
enum class QuarterOfYear { Q1, Q2, Q3, Q4 };
// A calendar quarter, as the number of quarters since the first quarter of year 0.
struct Quarter {
  Integer quarterCount;
  friend bool operator==(const Quarter&, const Quarter&) = default;
  friend std::strong_ordering operator<=>(const Quarter& a, const Quarter& b) noexcept {
    return a.quarterCount <=> b.quarterCount;
  }
};
Quarter YearQuarter(const Integer& year, QuarterOfYear q);
std::pair<Integer, QuarterOfYear> splitYearQuarter(const Quarter& q);

}  // namespace platform
