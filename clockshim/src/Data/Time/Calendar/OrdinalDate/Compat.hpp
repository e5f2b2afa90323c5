#pragma once
// Days as (year, day of the year).
//
// The calendar's own names, under this module's namespace.
#include "Platform/Time/Calendar.hpp"

namespace data::time_::calendar::ordinaldate::compat {

using platform::fromOrdinalDate;
using platform::fromOrdinalDateValid;
using platform::toOrdinalDate;
using platform::isLeapYear;

}  // namespace data::time_::calendar::ordinaldate::compat
