/*
 * Converts between day numbers and calendar forms: year with day of year, year with month and day,
 * weekday, month count and quarter count. Both directions pass through the ordinal date. Building
 * a day turns month and day into a day of the year by table and then into a Modified Julian Day;
 * reading one first splits the number into year and day of year, then finds the month. Nothing
 * here holds state, and floor division keeps years before year 1 on the same footing as later
 * ones.
 */
#include "Platform/Time/Calendar.hpp"

#include <algorithm>

namespace platform {

namespace {

constexpr int monthLengths[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                     {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
// Days before each month.
constexpr int monthStarts[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

// Years within this bound take the 64-bit path: every intermediate below stays far from
// overflow (365 * 2^50 < 2^59).
constexpr std::int64_t smallYear = std::int64_t(1) << 50;

// MJD of day `yearDay` (within the year) of `year`.
Integer ordinalToMjd(const Integer& year, std::int64_t yearDay) {
  if (auto y64 = year.toInt64(); y64 && *y64 > -smallYear && *y64 < smallYear) {
    // The leap days counted are those of the full years before this one, hence the previous year.
    // 1970-01-01 gives 1 + 365 * 1969 + 492 - 19 + 4 - 678576 = 40587. Flooring matters below
    // zero: year 0 has y = -1 and the terms -365 - 1 + 1 - 1 = -366, the length of leap year 0,
    // where truncation would give -365.
    const std::int64_t y = *y64 - 1;
    return Integer(yearDay + 365 * y + divFloor(y, std::int64_t(4)) - divFloor(y, std::int64_t(100)) +
                   divFloor(y, std::int64_t(400)) - 678576);
  }
  const Integer y = year - Integer(1);
  return Integer(yearDay) + Integer(365) * y + divFloor(y, Integer(4)) - divFloor(y, Integer(100)) +
         divFloor(y, Integer(400)) - Integer(678576);
}

}  // namespace

bool isLeapYear(const Integer& year) noexcept {
  if (year.isSmall()) {
    const std::int64_t y = year.smallValue();
    // Truncating % can give a negative remainder for a negative year, but only equality with zero
    // is tested, so the sign does no harm.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  }
  // Beyond 64 bits: the low bits decide divisibility by 4, and 100 = 4 * 25, 400 = 16 * 25.
  const auto low = year.wrapTo<std::uint64_t>();
  const bool by4 = (low & 3) == 0;
  if (!by4) return false;
  const bool by25 = rem(year, Integer(25)).isZero();
  if (!by25) return true;
  return (low & 15) == 0;
}

int gregorianMonthLength(bool leap, std::int64_t month) noexcept {
  if (month < 1 || month > 12) return 0;
  return monthLengths[leap ? 1 : 0][month - 1];
}

std::optional<std::int64_t> monthAndDayToDayOfYearValid(bool leap, std::int64_t month, std::int64_t day) noexcept {
  if (month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > monthLengths[leap ? 1 : 0][month - 1]) return std::nullopt;
  return monthStarts[leap ? 1 : 0][month - 1] + day;
}

std::pair<std::int64_t, std::int64_t> dayOfYearToMonthAndDay(bool leap, std::int64_t yearDay) noexcept {
  const int l = leap ? 1 : 0;
  // Clipping also ends the loop below: yearDay is at least 1 and January starts at 0, so m never
  // falls under 1. Day 60 is March 1 in a common year (59 days before) and February 29 in a leap
  // year (31 days before).
  yearDay = std::clamp<std::int64_t>(yearDay, 1, leap ? 366 : 365);
  std::int64_t m = 12;
  while (monthStarts[l][m - 1] >= yearDay) --m;
  return {m, yearDay - monthStarts[l][m - 1]};
}

std::optional<Day> fromOrdinalDateValid(const Integer& year, std::int64_t yearDay) {
  if (yearDay < 1 || yearDay > (isLeapYear(year) ? 366 : 365)) return std::nullopt;
  return Day{ordinalToMjd(year, yearDay)};
}

Day fromOrdinalDate(const Integer& year, std::int64_t yearDay) {
  return Day{ordinalToMjd(year, std::clamp<std::int64_t>(yearDay, 1, isLeapYear(year) ? 366 : 365))};
}

std::pair<Integer, std::int64_t> toOrdinalDate(const Day& day) {
  // 400 years are 146097 days; a century 36524 (the fourth one day more); four years 1461.
  const Integer a = day.toModifiedJulianDay + Integer(678575);
  // The shift makes 0001-01-01 day 0, so b runs from 0 to 146096 and fits 64 bits whatever the
  // year.
  const auto [quadcent, b0] = divMod(a, Integer(146097));
  const std::int64_t b = *b0.toInt64();
  // The last day of a 400-year cycle would otherwise open a fifth century: b = 146096 divides to
  // 4, is held at 3, and leaves c = 36524. The same cap on y below handles the last day of a leap
  // year: here d = 1460 gives y = 3 and yd = 366, in year 400 of the cycle.
  const std::int64_t cent = std::min<std::int64_t>(b / 36524, 3);
  const std::int64_t c = b - cent * 36524;
  const std::int64_t quad = c / 1461;
  const std::int64_t d = c % 1461;
  const std::int64_t y = std::min<std::int64_t>(d / 365, 3);
  const std::int64_t yd = d - y * 365 + 1;
  return {quadcent * Integer(400) + Integer(cent * 100 + quad * 4 + y + 1), yd};
}

std::optional<Day> fromGregorianValid(const Integer& year, std::int64_t month, std::int64_t day) {
  const auto yd = monthAndDayToDayOfYearValid(isLeapYear(year), month, day);
  if (!yd) return std::nullopt;
  return Day{ordinalToMjd(year, *yd)};
}

Day fromGregorian(const Integer& year, std::int64_t month, std::int64_t day) {
  const bool leap = isLeapYear(year);
  // The month must be clipped first: gregorianMonthLength gives 0 for a month out of range, which
  // would be an invalid upper bound for the next clamp.
  month = std::clamp<std::int64_t>(month, 1, 12);
  day = std::clamp<std::int64_t>(day, 1, gregorianMonthLength(leap, month));
  return Day{ordinalToMjd(year, *monthAndDayToDayOfYearValid(leap, month, day))};
}

std::tuple<Integer, std::int64_t, std::int64_t> toGregorian(const Day& day) {
  auto [year, yd] = toOrdinalDate(day);
  const auto [m, d] = dayOfYearToMonthAndDay(isLeapYear(year), yd);
  return {std::move(year), m, d};
}

Day addDays(const Integer& n, const Day& day) { return Day{day.toModifiedJulianDay + n}; }
Integer diffDays(const Day& a, const Day& b) { return a.toModifiedJulianDay - b.toModifiedJulianDay; }

// Adding 2 puts Monday at 0, as in the enum, and the floor modulus keeps earlier days within 0 to
// 6: day -1 gives 1, a Tuesday.
DayOfWeek dayOfWeek(const Day& day) {
  // Day 0 (1858-11-17) was a Wednesday.
  const std::int64_t k = *modFloor(day.toModifiedJulianDay + Integer(2), Integer(7)).toInt64();
  return static_cast<DayOfWeek>(k);
}

Month YearMonth(const Integer& year, std::int64_t monthOfYear) {
  // Months are stored from zero, so February 2024 is 2024 * 12 + 1 = 24289; splitYearMonth adds
  // the 1 back.
  return Month{year * Integer(12) + Integer(std::clamp<std::int64_t>(monthOfYear, 1, 12) - 1)};
}

std::pair<Integer, std::int64_t> splitYearMonth(const Month& m) {
  auto [y, r] = divMod(m.monthCount, Integer(12));
  return {std::move(y), *r.toInt64() + 1};
}

Day MonthDay(const Month& m, std::int64_t dayOfMonth) {
  const auto [y, mo] = splitYearMonth(m);
  return fromGregorian(y, mo, dayOfMonth);
}

std::pair<Month, std::int64_t> splitMonthDay(const Day& d) {
  auto [y, m, dd] = toGregorian(d);
  return {YearMonth(y, m), dd};
}

Quarter YearQuarter(const Integer& year, QuarterOfYear q) {
  return Quarter{year * Integer(4) + Integer(static_cast<std::int64_t>(q))};
}

std::pair<Integer, QuarterOfYear> splitYearQuarter(const Quarter& q) {
  auto [y, r] = divMod(q.quarterCount, Integer(4));
  // The remainder 0 to 3 is the enum's own numbering, the inverse of the cast in YearQuarter.
  return {std::move(y), static_cast<QuarterOfYear>(*r.toInt64())};
}

}  // namespace platform
