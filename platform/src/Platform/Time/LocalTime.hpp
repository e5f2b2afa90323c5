#pragma once
// Local time: times of day, time zones, local and zoned date-times, and their conversion to
// and from UTC.
//
// Seconds of a time of day are a Pico, a fixed-point number with twelve decimals held as an
// exact count of picoseconds. A time of day of seconds 60 or more is a leap second; it is
// kept as written and converts to a UTC day time of 86400 s or more only in the last minute
// of the UTC day (elsewhere the extra second runs into the next minute).
//
//   LocalTime lt{fromGregorian(2024, 2, 29), TimeOfDay{13, 45, Pico::fromSeconds(30)}};
//   UTCTime t = localTimeToUTC(TimeZone{60, false, ""}, lt);    // 12:45:30 UTC
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Clock.hpp"
#include "Platform/Integer.hpp"
#include "Platform/Ratio.hpp"
#include "Platform/Time/Calendar.hpp"

namespace platform {

// A fixed-point number of seconds with twelve decimals (resolution 10^-12).
struct PicoTag {};
using Pico = Picoseconds<PicoTag>;

// The decimal text of a Pico: the integer part, '.', twelve digits, a leading '-' when
// negative. With chopZeros, trailing zero decimals are dropped, and the '.' with them when
// all are zero: 61.000000000000 and 61, 5.250000000000 and 5.25.
std::string showFixed(bool chopZeros, const Pico& x);

struct TimeOfDay {
  std::int64_t todHour = 0;
  std::int64_t todMin = 0;
  Pico todSec;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
  friend std::strong_ordering operator<=>(const TimeOfDay&, const TimeOfDay&) = default;
};
inline TimeOfDay midnight() { return TimeOfDay{}; }
// The time of day when hours are 0 to 23, minutes 0 to 59 and seconds at least 0 and below 61.
std::optional<TimeOfDay> makeTimeOfDayValid(std::int64_t hour, std::int64_t minute, const Pico& second);
// The time since midnight of a time of day, and back: 86400 s or more is a leap second in the
// last minute (23:59:60 and on).
DiffTime timeOfDayToTime(const TimeOfDay& t);
TimeOfDay timeToTimeOfDay(const DiffTime& dt);

// A time zone: minutes east of UTC, whether it is a summer-only zone, and its name.
struct TimeZone {
  std::int64_t timeZoneMinutes = 0;
  bool timeZoneSummerOnly = false;
  std::string timeZoneName;
  friend bool operator==(const TimeZone&, const TimeZone&) = default;
};
// The zone of offset 0 named "UTC".
TimeZone utc();
// A zone of `minutes` east of UTC, not summer-only, without a name.
TimeZone minutesToTimeZone(std::int64_t minutes);

struct LocalTime {
  Day localDay;
  TimeOfDay localTimeOfDay;
  friend bool operator==(const LocalTime&, const LocalTime&) = default;
  friend std::strong_ordering operator<=>(const LocalTime&, const LocalTime&) = default;
};

struct ZonedTime {
  LocalTime zonedTimeToLocalTime;
  TimeZone zonedTimeZone;
  friend bool operator==(const ZonedTime&, const ZonedTime&) = default;
};

// The UTC instant of a local date-time in a zone (the offset subtracted, days carried), and
// the local date-time of a UTC instant.
UTCTime localTimeToUTC(const TimeZone& zone, const LocalTime& lt);
LocalTime utcToLocalTime(const TimeZone& zone, const UTCTime& t);
UTCTime zonedTimeToUTC(const ZonedTime& zt);
ZonedTime utcToZonedTime(const TimeZone& zone, const UTCTime& t);

// Universal time (the Earth's rotation) as an exact Modified Julian Date.
struct UniversalTime {
  Ratio<Integer> getModJulianDate;
  friend bool operator==(const UniversalTime&, const UniversalTime&) = default;
};

}  // namespace platform
