#pragma once
// Months split into (year, month of year) and days into (month, day of month), and built
// back, under one set of names.
//
//   platform::Month m = fromYearMonth(2024, 2);
//   auto [year, month] = toYearMonth(m);                 // (2024, 2)
//   platform::Day d = fromMonthDay(m, 29);               // 2024-02-29
//
// Out-of-range parts are clipped by the calendar: month 13 is December, day 31 of February
// its last day.
#include <cstdint>
#include <utility>

#include "Platform/Clock.hpp"
#include "Platform/Integer.hpp"
#include "Platform/Time/Calendar.hpp"

namespace data::time_::calendar::month::compat {

platform::Month fromYearMonth(const platform::Integer& year, std::int64_t monthOfYear);
// (year, month of year 1 to 12).
std::pair<platform::Integer, std::int64_t> toYearMonth(const platform::Month& m);
platform::Day fromMonthDay(const platform::Month& m, std::int64_t dayOfMonth);
// (month, day of month 1 to 31).
std::pair<platform::Month, std::int64_t> toMonthDay(const platform::Day& d);

}  // namespace data::time_::calendar::month::compat
