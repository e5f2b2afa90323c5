#pragma once
// UTC instants from seconds since 1970-01-01.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Clock.hpp"

namespace data::time_::clock_::posix::compat {

using platform::utcFromPosix;
using platform::getCurrentTime;

}  // namespace data::time_::clock_::posix::compat
