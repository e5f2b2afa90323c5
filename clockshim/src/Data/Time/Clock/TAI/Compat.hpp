#pragma once
// The clock types that atomic time is measured in; the calendar keeps no leap-second table.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Clock.hpp"

namespace data::time_::clock_::tai::compat {

using platform::DiffTime;
using platform::UTCTime;

}  // namespace data::time_::clock_::tai::compat
