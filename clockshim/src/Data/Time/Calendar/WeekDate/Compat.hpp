#pragma once
// Days of the week.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Time/Calendar.hpp"

namespace data::time_::calendar::weekdate::compat {

using platform::DayOfWeek;
using platform::dayOfWeek;

}  // namespace data::time_::calendar::weekdate::compat
