#pragma once
// Format: the calendar's locale record and the %-format parser of dates, times and zones.
//
// A format is text with directives: "%Y-%m-%d", "%a, %_d %b %Y %H:%M:%S %Z". Directives
// (each may carry a padding modifier "-", "_" or "0" and a maximum width, as in "%_d" or
// "%6Y"):
//   %Y year (optional '-', up to 4 digits unless a width is given)   %C century  %y year of century
//   %m month  %d, %e day of month  %j day of year  %H, %k hour  %I, %l hour on the 12-hour clock
//   %M minute  %S second  %p, %P the locale's AM/PM marker  %a, %A weekday name  %u, %w weekday
//   %b, %B, %h month name  %z offset (+HHMM, +HH:MM, +HH)  %Z zone name or offset
//   %T, %R, %D, %F the usual composites; %c, %x, %X, %r the locale's formats; %%, %n, %t.
// Every number reads at least one digit and at most its width (leading spaces are skipped
// with the "_" modifier and for %e, %k, %l); names match without regard to ASCII case; white
// space in the format matches any run of white space in the input, none included. Reading is
// deterministic, so an input has at most one reading of a format.
//
// The target type chooses which fields it uses (ParseTimeInstance): Day, TimeOfDay, LocalTime,
// TimeZone, ZonedTime and UTCTime are provided. Missing fields default to 1970-01-01, 00:00:00
// and UTC; fields that name no existing value (February 30, hour 25) give no parse.
//
//   auto d = parseTimeMultipleM<Day>(true, defaultTimeLocale(), {{"%Y-%m-%d", " 2024-02-29 "}});
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Clock.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Time/Calendar.hpp"
#include "Platform/Time/LocalTime.hpp"

namespace platform {

// The calendar's locale: names, the AM/PM markers, default formats and the zones known by name.
struct TimeLocale {
  std::vector<std::pair<std::string, std::string>> wDays;   // (full, abbreviated), Sunday first
  std::vector<std::pair<std::string, std::string>> months;  // (full, abbreviated), January first
  std::pair<std::string, std::string> amPm;
  std::string dateTimeFmt;
  std::string dateFmt;
  std::string timeFmt;
  std::string time12Fmt;
  std::vector<TimeZone> knownTimeZones;
  friend bool operator==(const TimeLocale&, const TimeLocale&) = default;
};
// English names, "%a %b %e %H:%M:%S %Z %Y", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", and the
// zones UT, GMT, EST, EDT, CST, CDT, MST, MDT, PST, PDT.
const TimeLocale& defaultTimeLocale();

// What a format read from its input; every field is optional.
struct TimeFields {
  std::optional<Integer> year;
  std::optional<Integer> century;
  std::optional<std::int64_t> yearOfCentury, month, dayOfMonth, dayOfYear;
  std::optional<std::int64_t> hour24, hour12, minute, second;
  std::optional<bool> pm;
  std::optional<TimeZone> zone;
};

// Reads `input` from byte `pos` with `format`; the fields and the position after the reading,
// or nothing when the input does not have the format's shape.
std::optional<std::pair<TimeFields, std::size_t>> scanTimeFormat(const TimeLocale& locale, std::string_view format,
                                                                 std::string_view input, std::size_t pos);
// The length of the run of white space at `pos`.
std::size_t whiteSpaceRun(std::string_view input, std::size_t pos) noexcept;

// The class of types a format can produce: build(locale, fields) gives the value or nothing.
template <class T> struct ParseTimeInstance : NoInstance {};
template <class T>
concept ParseTime = HasInstance<ParseTimeInstance<T>> && requires(const TimeLocale& l, const TimeFields& f) {
  { ParseTimeInstance<T>::build(l, f) } -> std::same_as<std::optional<T>>;
};

std::optional<Day> buildDayFields(const TimeFields& f);
std::optional<TimeOfDay> buildTimeOfDayFields(const TimeFields& f);
std::optional<TimeZone> buildTimeZoneFields(const TimeFields& f);

template <> struct ParseTimeInstance<Day> {
  static std::optional<Day> build(const TimeLocale&, const TimeFields& f) { return buildDayFields(f); }
};
template <> struct ParseTimeInstance<TimeOfDay> {
  static std::optional<TimeOfDay> build(const TimeLocale&, const TimeFields& f) { return buildTimeOfDayFields(f); }
};
template <> struct ParseTimeInstance<TimeZone> {
  static std::optional<TimeZone> build(const TimeLocale&, const TimeFields& f) { return buildTimeZoneFields(f); }
};
template <> struct ParseTimeInstance<LocalTime> {
  static std::optional<LocalTime> build(const TimeLocale&, const TimeFields& f) {
    auto d = buildDayFields(f);
    auto t = buildTimeOfDayFields(f);
    if (!d || !t) return std::nullopt;
    return LocalTime{std::move(*d), std::move(*t)};
  }
};
template <> struct ParseTimeInstance<ZonedTime> {
  static std::optional<ZonedTime> build(const TimeLocale& l, const TimeFields& f) {
    auto lt = ParseTimeInstance<LocalTime>::build(l, f);
    if (!lt) return std::nullopt;
    return ZonedTime{std::move(*lt), *buildTimeZoneFields(f)};
  }
};
template <> struct ParseTimeInstance<UTCTime> {
  static std::optional<UTCTime> build(const TimeLocale& l, const TimeFields& f) {
    auto zt = ParseTimeInstance<ZonedTime>::build(l, f);
    if (!zt) return std::nullopt;
    return zonedTimeToUTC(*zt);
  }
};

namespace timeformatdetail {
// The fields of every (format, input) pair read whole, later pairs overriding earlier fields;
// with acceptWS, white space before and after each input is allowed.
std::optional<TimeFields> scanPairs(bool acceptWS, const TimeLocale& locale,
                                    const std::vector<std::pair<std::string, std::string>>& pairs);
[[noreturn]] void noParse(std::string_view input);
}  // namespace timeformatdetail

// The value that the pairs of (format, input) describe together, or nothing.
template <ParseTime T>
std::optional<T> parseTimeMultipleM(bool acceptWS, const TimeLocale& locale,
                                    const std::vector<std::pair<std::string, std::string>>& pairs) {
  auto f = timeformatdetail::scanPairs(acceptWS, locale, pairs);
  if (!f) return std::nullopt;
  return ParseTimeInstance<T>::build(locale, *f);
}

// The value that `input` describes in `format`; FatalError "parseTimeOrError: no parse of "
// and the input as a string literal otherwise.
template <ParseTime T>
T parseTimeOrError(bool acceptWS, const TimeLocale& locale, std::string_view format, std::string_view input) {
  auto v = parseTimeMultipleM<T>(acceptWS, locale, {{std::string(format), std::string(input)}});
  if (!v) timeformatdetail::noParse(input);
  return std::move(*v);
}

// A reads-style parser: every reading of a prefix of its input (at most one) with the rest.
// With acceptWS, white space before the reading and after it is skipped.
template <ParseTime T>
std::function<std::vector<std::pair<T, std::string>>(std::string_view)> readSTime(bool acceptWS, TimeLocale locale,
                                                                                  std::string format) {
  auto l = std::make_shared<const TimeLocale>(std::move(locale));
  return [acceptWS, l, format = std::move(format)](std::string_view input) {
    std::vector<std::pair<T, std::string>> out;
    const std::size_t start = acceptWS ? whiteSpaceRun(input, 0) : 0;
    auto r = scanTimeFormat(*l, format, input, start);
    if (!r) return out;
    std::size_t end = r->second;
    if (acceptWS) end += whiteSpaceRun(input, end);
    if (auto v = ParseTimeInstance<T>::build(*l, r->first)) out.emplace_back(std::move(*v), std::string(input.substr(end)));
    return out;
  };
}

}  // namespace platform
