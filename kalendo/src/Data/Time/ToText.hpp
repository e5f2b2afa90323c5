#pragma once
// ISO 8601 writers: years, quarters, months, days, times of day, zone offsets and local, UTC
// and zoned date-times, as the parsers of Data/Time/FromText.hpp read them back.
//
// Each builder either returns a fresh TextBuilder or, given one, appends to it:
//
//   buildDay(platform::fromGregorian(-44, 3, 15)).toText()       // "-0044-03-15"
//   platform::TextBuilder b;
//   buildUTCTime(b, t);                                           // "2024-02-29T13:05:09.250Z"
//
// Years of one to three digits are padded to four ("0007", "-0001"); longer ones are written
// whole, without '+'. Seconds are written as two digits and, when there is a fraction, '.'
// and 3, 6, 9 or 12 digits (never rounded). A zero zone offset is written "Z", any other as
// sign, hours, ':' and minutes. Only ASCII is written.
#include <cstdint>

#include "Platform/Clock.hpp"
#include "Platform/Integer.hpp"
#include "Platform/TextBuilder.hpp"
#include "Platform/Time/Calendar.hpp"
#include "Platform/Time/LocalTime.hpp"

namespace data::time_::totext {

// One digit character for 0 to 9, two for 0 to 99. Other values are written as their
// decimal text (at least one, or two, digits, '-' before a negative one), never as a
// character that is not a digit.
platform::TextBuilder& digit(platform::TextBuilder& b, std::int64_t d);
platform::TextBuilder& digits2(platform::TextBuilder& b, std::int64_t n);

platform::TextBuilder& buildYear(platform::TextBuilder& b, const platform::Integer& year);
platform::TextBuilder& buildQuarterOfYear(platform::TextBuilder& b, platform::QuarterOfYear q);
platform::TextBuilder& buildQuarter(platform::TextBuilder& b, const platform::Quarter& q);
platform::TextBuilder& buildMonth(platform::TextBuilder& b, const platform::Month& m);
platform::TextBuilder& buildDay(platform::TextBuilder& b, const platform::Day& d);
// Only the offset is written; the name and the summer-only flag are not.
platform::TextBuilder& buildTimeZone(platform::TextBuilder& b, const platform::TimeZone& z);
platform::TextBuilder& buildTimeOfDay(platform::TextBuilder& b, const platform::TimeOfDay& t);
// The day, 'T' and the time of day.
platform::TextBuilder& dayTime(platform::TextBuilder& b, const platform::Day& d, const platform::TimeOfDay& t);
platform::TextBuilder& buildLocalTime(platform::TextBuilder& b, const platform::LocalTime& t);
platform::TextBuilder& buildUTCTime(platform::TextBuilder& b, const platform::UTCTime& t);
platform::TextBuilder& buildZonedTime(platform::TextBuilder& b, const platform::ZonedTime& t);

platform::TextBuilder buildYear(const platform::Integer& year);
platform::TextBuilder buildQuarterOfYear(platform::QuarterOfYear q);
platform::TextBuilder buildQuarter(const platform::Quarter& q);
platform::TextBuilder buildMonth(const platform::Month& m);
platform::TextBuilder buildDay(const platform::Day& d);
platform::TextBuilder buildTimeZone(const platform::TimeZone& z);
platform::TextBuilder buildTimeOfDay(const platform::TimeOfDay& t);
platform::TextBuilder dayTime(const platform::Day& d, const platform::TimeOfDay& t);
platform::TextBuilder buildLocalTime(const platform::LocalTime& t);
platform::TextBuilder buildUTCTime(const platform::UTCTime& t);
platform::TextBuilder buildZonedTime(const platform::ZonedTime& t);

}  // namespace data::time_::totext
