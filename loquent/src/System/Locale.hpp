#pragma once
// The legacy time locale: names of weekdays, months and time intervals, the AM/PM markers
// and four default %-format strings, for code that formats and parses with such strings.
// The module holds and compares this data; it formats and parses nothing itself.
//
//   const auto& l = system_::locale::defaultTimeLocale;
//   l.months[4].second                                   // "May"
//   system_::locale::iso8601DateFormat("%H:%M:%S")       // "%Y-%m-%dT%H:%M:%S"
//
// Equality and order go field by field in declaration order (lists and texts
// lexicographically, texts by code point); the text form is record syntax.
#include <compare>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Show.hpp"

namespace system_::locale {

struct TimeLocale {
  std::vector<std::pair<std::string, std::string>> wDays;      // (full, abbreviated), Sunday first
  std::vector<std::pair<std::string, std::string>> months;     // (full, abbreviated), January first
  std::vector<std::pair<std::string, std::string>> intervals;  // (singular, plural), longest first
  std::pair<std::string, std::string> amPm;
  std::string dateTimeFmt;
  std::string dateFmt;
  std::string timeFmt;
  std::string time12Fmt;

  friend bool operator==(const TimeLocale&, const TimeLocale&) = default;
  friend std::strong_ordering operator<=>(const TimeLocale&, const TimeLocale&) = default;
};

platform::Ordering compare(const TimeLocale& x, const TimeLocale& y);
// y when x <= y (so the second of two equal locales), else x.
const TimeLocale& max(const TimeLocale& x, const TimeLocale& y);
// x when x <= y (so the first of two equal locales), else y.
const TimeLocale& min(const TimeLocale& x, const TimeLocale& y);

// English names, month-first numeric dates: "%a %b %e %H:%M:%S %Z %Y", "%m/%d/%y",
// "%H:%M:%S", "%I:%M:%S %p".
extern const TimeLocale defaultTimeLocale;
// "%a, %_d %b %Y %H:%M:%S %Z".
extern const std::string rfc822DateFormat;
// "%Y-%m-%d", followed by "T" and the time format when there is one.
std::string iso8601DateFormat(const std::optional<std::string>& timeFormat);

// The record form at precedence d: "TimeLocale {wDays = [...], ..., time12Fmt = \"...\"}",
// in parentheses from precedence 11.
void showsPrecTimeLocale(int d, const TimeLocale& x, std::string& out);
std::ostream& operator<<(std::ostream& os, const TimeLocale& x);

}  // namespace system_::locale

template <>
struct platform::ShowInstance<system_::locale::TimeLocale> {
  static void showsPrec(int d, const system_::locale::TimeLocale& x, std::string& out) {
    system_::locale::showsPrecTimeLocale(d, x, out);
  }
};
