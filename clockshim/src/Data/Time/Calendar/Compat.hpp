#pragma once
// The calendar's days: Gregorian dates, leap years, day arithmetic and weekdays.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Clock.hpp"
#include "Platform/Time/Calendar.hpp"

namespace data::time_::calendar::compat {

using platform::Day;
using platform::fromGregorian;
using platform::fromGregorianValid;
using platform::toGregorian;
using platform::isLeapYear;
using platform::gregorianMonthLength;
using platform::addDays;
using platform::diffDays;
using platform::DayOfWeek;
using platform::dayOfWeek;
using platform::Month;
using platform::Quarter;
using platform::QuarterOfYear;

}  // namespace data::time_::calendar::compat
