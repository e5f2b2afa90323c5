#pragma once
// The day type shared with the Julian calendar; the calendar converts only Gregorian dates.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Clock.hpp"

namespace data::time_::calendar::julian::compat {

using platform::Day;

}  // namespace data::time_::calendar::julian::compat
