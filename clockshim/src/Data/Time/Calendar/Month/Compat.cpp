/*
 * Passes each conversion straight to the platform calendar and checks nothing itself, so a month
 * or day that is out of range gets whatever treatment the calendar gives it.
 */
#include "Data/Time/Calendar/Month/Compat.hpp"

namespace data::time_::calendar::month::compat {

platform::Month fromYearMonth(const platform::Integer& year, std::int64_t monthOfYear) {
  return platform::YearMonth(year, monthOfYear);
}
std::pair<platform::Integer, std::int64_t> toYearMonth(const platform::Month& m) { return platform::splitYearMonth(m); }
platform::Day fromMonthDay(const platform::Month& m, std::int64_t dayOfMonth) { return platform::MonthDay(m, dayOfMonth); }
std::pair<platform::Month, std::int64_t> toMonthDay(const platform::Day& d) { return platform::splitMonthDay(d); }

}  // namespace data::time_::calendar::month::compat
