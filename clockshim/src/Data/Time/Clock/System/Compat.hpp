#pragma once
// The system's wall clock.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Clock.hpp"

namespace data::time_::clock_::system_::compat {

using platform::getCurrentTime;
using platform::utcFromPosix;

}  // namespace data::time_::clock_::system_::compat
