#pragma once
// Months and days of month against days of the year.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Time/Calendar.hpp"

namespace data::time_::calendar::monthday::compat {

using platform::monthAndDayToDayOfYearValid;
using platform::dayOfYearToMonthAndDay;
using platform::gregorianMonthLength;

}  // namespace data::time_::calendar::monthday::compat
