#pragma once
// The whole calendar and clock under one include: days, months, quarters, weekdays, times of
// day, zones, local, zoned and UTC time, and the %-format parser with its locale.
#include "Data/Time/Calendar/Compat.hpp"
#include "Data/Time/Calendar/Month/Compat.hpp"
#include "Data/Time/Calendar/Quarter/Compat.hpp"
#include "Data/Time/Clock/Compat.hpp"
#include "Data/Time/Format/Compat.hpp"
#include "Data/Time/LocalTime/Compat.hpp"

namespace data::time_::compat {

using platform::Day;
using platform::fromGregorian;
using platform::fromGregorianValid;
using platform::toGregorian;
using platform::isLeapYear;
using platform::addDays;
using platform::diffDays;
using platform::DayOfWeek;
using platform::dayOfWeek;
using platform::Month;
using platform::Quarter;
using platform::QuarterOfYear;
using platform::TimeOfDay;
using platform::TimeZone;
using platform::LocalTime;
using platform::ZonedTime;
using platform::utc;
using platform::midnight;
using platform::localTimeToUTC;
using platform::utcToLocalTime;
using platform::zonedTimeToUTC;
using platform::utcToZonedTime;
using platform::timeToTimeOfDay;
using platform::timeOfDayToTime;
using platform::UTCTime;
using platform::DiffTime;
using platform::NominalDiffTime;
using platform::getCurrentTime;
using platform::diffUTCTime;
using platform::addUTCTime;
using calendar::month::compat::fromMonthDay;
using calendar::month::compat::fromYearMonth;
using calendar::month::compat::toMonthDay;
using calendar::month::compat::toYearMonth;
using calendar::quarter::compat::fromYearQuarter;
using calendar::quarter::compat::toYearQuarter;
using format::compat::parseTime;
using format::compat::readTime;
using format::compat::readsTime;

}  // namespace data::time_::compat
