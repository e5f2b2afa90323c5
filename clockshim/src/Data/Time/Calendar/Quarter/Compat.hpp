#pragma once
// Quarters split into (year, quarter of year) and built back, under one set of names.
//
//   platform::Quarter q = fromYearQuarter(2024, platform::QuarterOfYear::Q3);
//   auto [year, qy] = toYearQuarter(q);                  // (2024, Q3)
#include <utility>

#include "Platform/Integer.hpp"
#include "Platform/Time/Calendar.hpp"

namespace data::time_::calendar::quarter::compat {

platform::Quarter fromYearQuarter(const platform::Integer& year, platform::QuarterOfYear q);
std::pair<platform::Integer, platform::QuarterOfYear> toYearQuarter(const platform::Quarter& q);

}  // namespace data::time_::calendar::quarter::compat
