#pragma once
// The names of the calendar's parts: years are unbounded, months of year, days of month and
// days of year are machine integers.
#include <cstdint>

#include "Platform/Integer.hpp"

namespace data::time_::calendar::types {

using Year = platform::Integer;
using MonthOfYear = std::int64_t;
using DayOfMonth = std::int64_t;
using DayOfYear = std::int64_t;

}  // namespace data::time_::calendar::types
