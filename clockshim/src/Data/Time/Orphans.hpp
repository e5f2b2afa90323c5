#pragma once
// Hashing of calendar and clock values, so that they can key hash-based containers: Day,
// DayOfWeek, DiffTime, LocalTime, Month, NominalDiffTime, Quarter, QuarterOfYear,
// TimeLocale, TimeOfDay, TimeZone, UTCTime and UniversalTime.
//
//   std::unordered_map<platform::Day, int, decltype(platform::hash)> byDay;
//
// A value folds its parts into the salt in order: a day, month or quarter its count; a
// weekday or quarter of year its position counted from 1; a duration its length in seconds
// as a reduced fraction (numerator, then denominator); a time of day its hour, minute and
// picoseconds; a zone its minutes, summer flag and name.
#include <cstdint>

#include "Platform/Clock.hpp"
#include "Platform/Hashable.hpp"
#include "Platform/Time/Calendar.hpp"
#include "Platform/Time/Format.hpp"
#include "Platform/Time/LocalTime.hpp"

namespace data::time_::orphans {

// The length of p picoseconds in seconds, reduced: numerator, then denominator.
std::int64_t hashPicosecondsWithSalt(std::int64_t salt, const platform::Integer& picoseconds);
std::int64_t hashTimeLocaleWithSalt(std::int64_t salt, const platform::TimeLocale& l);

}  // namespace data::time_::orphans

namespace platform {

template <> struct HashableInstance<Day> {
  static std::int64_t hashWithSalt(std::int64_t s, const Day& d) { return platform::hashWithSalt(s, d.toModifiedJulianDay); }
};
template <> struct HashableInstance<Month> {
  static std::int64_t hashWithSalt(std::int64_t s, const Month& m) { return platform::hashWithSalt(s, m.monthCount); }
};
template <> struct HashableInstance<Quarter> {
  static std::int64_t hashWithSalt(std::int64_t s, const Quarter& q) { return platform::hashWithSalt(s, q.quarterCount); }
};
template <> struct HashableInstance<DayOfWeek> {
  static std::int64_t hashWithSalt(std::int64_t s, DayOfWeek d) {
    return platform::hashWithSalt(s, static_cast<std::int64_t>(d) + 1);
  }
};
template <> struct HashableInstance<QuarterOfYear> {
  static std::int64_t hashWithSalt(std::int64_t s, QuarterOfYear q) {
    return platform::hashWithSalt(s, static_cast<std::int64_t>(q) + 1);
  }
};
template <> struct HashableInstance<DiffTime> {
  static std::int64_t hashWithSalt(std::int64_t s, const DiffTime& t) {
    return data::time_::orphans::hashPicosecondsWithSalt(s, t.picoseconds());
  }
};
template <> struct HashableInstance<NominalDiffTime> {
  static std::int64_t hashWithSalt(std::int64_t s, const NominalDiffTime& t) {
    return data::time_::orphans::hashPicosecondsWithSalt(s, t.picoseconds());
  }
};
template <> struct HashableInstance<UniversalTime> {
  static std::int64_t hashWithSalt(std::int64_t s, const UniversalTime& t) {
    return platform::hashWithSalt(s, t.getModJulianDate);
  }
};
template <> struct HashableInstance<UTCTime> {
  static std::int64_t hashWithSalt(std::int64_t s, const UTCTime& t) {
    return data::time_::orphans::hashPicosecondsWithSalt(platform::hashWithSalt(s, t.utctDay), t.utctDayTime.picoseconds());
  }
};
template <> struct HashableInstance<TimeOfDay> {
  static std::int64_t hashWithSalt(std::int64_t s, const TimeOfDay& t) {
    s = platform::hashWithSalt(s, t.todHour);
    s = platform::hashWithSalt(s, t.todMin);
    return platform::hashWithSalt(s, t.todSec.picoseconds());
  }
};
template <> struct HashableInstance<LocalTime> {
  static std::int64_t hashWithSalt(std::int64_t s, const LocalTime& t) {
    return platform::hashWithSalt(platform::hashWithSalt(s, t.localDay), t.localTimeOfDay);
  }
};
template <> struct HashableInstance<TimeZone> {
  static std::int64_t hashWithSalt(std::int64_t s, const TimeZone& z) {
    s = platform::hashWithSalt(s, z.timeZoneMinutes);
    s = platform::hashWithSalt(s, z.timeZoneSummerOnly);
    return platform::hashWithSalt(s, z.timeZoneName);
  }
};
template <> struct HashableInstance<TimeLocale> {
  static std::int64_t hashWithSalt(std::int64_t s, const TimeLocale& l) {
    return data::time_::orphans::hashTimeLocaleWithSalt(s, l);
  }
};

}  // namespace platform
