#pragma once
// The locale and %-format parser that ISO 8601 layouts such as "%Y-%m-%dT%H:%M:%S%z" are read with.
//
// The calendar's own names, under this module's namespace.
#include "Platform/Time/Format.hpp"

namespace data::time_::format::iso8601::compat {

using platform::TimeLocale;
using platform::defaultTimeLocale;
using platform::parseTimeMultipleM;
using platform::parseTimeOrError;
using platform::readSTime;

}  // namespace data::time_::format::iso8601::compat
