#pragma once
// Times of day, zones, local and zoned time and their conversion to UTC.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Time/LocalTime.hpp"

namespace data::time_::localtime::compat {

using platform::Pico;
using platform::TimeOfDay;
using platform::TimeZone;
using platform::LocalTime;
using platform::ZonedTime;
using platform::utc;
using platform::midnight;
using platform::minutesToTimeZone;
using platform::makeTimeOfDayValid;
using platform::timeOfDayToTime;
using platform::timeToTimeOfDay;
using platform::localTimeToUTC;
using platform::utcToLocalTime;
using platform::zonedTimeToUTC;
using platform::utcToZonedTime;

}  // namespace data::time_::localtime::compat
