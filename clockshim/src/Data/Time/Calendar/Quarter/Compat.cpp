/*
 * Forwards both directions between a quarter and its (year, quarter of year) pair to the calendar,
 * adding no checks of its own.
 */
#include "Data/Time/Calendar/Quarter/Compat.hpp"

namespace data::time_::calendar::quarter::compat {

platform::Quarter fromYearQuarter(const platform::Integer& year, platform::QuarterOfYear q) {
  return platform::YearQuarter(year, q);
}
std::pair<platform::Integer, platform::QuarterOfYear> toYearQuarter(const platform::Quarter& q) {
  return platform::splitYearQuarter(q);
}

}  // namespace data::time_::calendar::quarter::compat
