#pragma once
// The day type of Easter computations; the calendar computes no feast days itself.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Clock.hpp"

namespace data::time_::calendar::easter::compat {

using platform::Day;

}  // namespace data::time_::calendar::easter::compat
