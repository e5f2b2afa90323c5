#pragma once
// ISO 8601 readers: whole-input parsers of years, quarters, months, days, times of day, zone
// offsets and local, UTC and zoned date-times.
//
// Each parser takes the whole of a Text and gives either the value or a message (Left):
//
//   parseDay("2024-02-29")                  -> Right 2024-02-29
//   parseDay("2023-02-29")                  -> Left "invalid day:(2023,2,29)"
//   parseUTCTime("2024-02-29T12:34:56.789+01:00")  -> Right 2024-02-29 11:34:56.789 UTC
//   parseTimeOfDay("24:00")                 -> Left "Invalid time of day:(24,0,0.000000000000)"
//
// The accepted layouts: a year is an optional sign and at least four digits (no upper limit);
// a date YYYY-MM-DD; a month YYYY-MM; a quarter YYYY-qN (q or Q, N from 1 to 4); a time of
// day HH:MM, HH:MM:SS or HH:MM:SS.f with 1 to 12 fraction digits (seconds below 61, so a leap
// second is kept); a zone Z, +HH, +HHMM or +HH:MM (or '-'); a date-time is a date, 'T' or a
// space, and a time of day, followed for the UTC and zoned forms by a zone. Nothing is
// skipped: a blank before or after the value is refused. Messages name the first problem met
// from the left, with the offending character inserted as it stands.
//
// The parsers read the text's UTF-8 bytes once, left to right, without copying; a value whose
// year fits in 64 bits is read without allocating.
#include <string>

#include "Platform/Clock.hpp"
#include "Platform/Either.hpp"
#include "Platform/Integer.hpp"
#include "Platform/Text.hpp"
#include "Platform/Time/Calendar.hpp"
#include "Platform/Time/LocalTime.hpp"

namespace data::time_::fromtext {

// A value, or the message of the first problem met.
template <class T> using Result = platform::Either<std::string, T>;

// The zone of "Z": offset 0, not summer-only, no name.
const platform::TimeZone& utcTimeZone();

Result<platform::Integer> parseYear(const platform::Text& t);
Result<platform::QuarterOfYear> parseQuarterOfYear(const platform::Text& t);
Result<platform::Quarter> parseQuarter(const platform::Text& t);
Result<platform::Month> parseMonth(const platform::Text& t);
Result<platform::Day> parseDay(const platform::Text& t);
Result<platform::TimeOfDay> parseTimeOfDay(const platform::Text& t);
Result<platform::LocalTime> parseLocalTime(const platform::Text& t);
Result<platform::TimeZone> parseTimeZone(const platform::Text& t);
// The instant a date-time with a zone denotes, the zone's offset taken off.
Result<platform::UTCTime> parseUTCTime(const platform::Text& t);
// A date-time with its zone, both as written.
Result<platform::ZonedTime> parseZonedTime(const platform::Text& t);

}  // namespace data::time_::fromtext
