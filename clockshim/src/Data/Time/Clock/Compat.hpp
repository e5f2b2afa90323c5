#pragma once
// UTC instants, exact time differences and the wall clock.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Clock.hpp"
#include "Platform/Time/LocalTime.hpp"

namespace data::time_::clock_::compat {

using platform::UTCTime;
using platform::DiffTime;
using platform::NominalDiffTime;
using platform::UniversalTime;
using platform::getCurrentTime;
using platform::diffUTCTime;
using platform::addUTCTime;

}  // namespace data::time_::clock_::compat
