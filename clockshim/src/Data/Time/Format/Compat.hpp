#pragma once
// The calendar's %-format parser under three fixed entry points, each accepting white space
// before and after the input (Platform/Time/Format.hpp lists the directives).
//
//   auto d = parseTime<platform::Day>(platform::defaultTimeLocale(), "%Y-%m-%d", " 2024-02-29 ");
//   platform::Day e = readTime<platform::Day>(platform::defaultTimeLocale(), "%m/%d/%y", "02/29/24");
//   auto rs = readsTime<platform::Day>(platform::defaultTimeLocale(), "%Y")("2024 rest");  // [(day, "rest")]
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Functional.hpp"
#include "Platform/Time/Format.hpp"

namespace data::time_::format::compat {

// The value, or nothing when the input does not have the format's shape.
template <platform::ParseTime T>
std::optional<T> parseTime(const platform::TimeLocale& locale, std::string_view format, std::string_view input) {
  return platform::parseTimeMultipleM<T>(true, locale, {{std::string(format), std::string(input)}});
}
// The value; FatalError "parseTimeOrError: no parse of " and the input otherwise.
template <platform::ParseTime T>
T readTime(const platform::TimeLocale& locale, std::string_view format, std::string_view input) {
  return platform::parseTimeOrError<T>(true, locale, format, input);
}
// Every reading of a prefix of the input with the rest (none when it does not read).
template <platform::ParseTime T>
std::function<std::vector<std::pair<T, std::string>>(std::string_view)> readsTime(const platform::TimeLocale& locale,
                                                                                  std::string format) {
  return platform::readSTime<T>(true, locale, std::move(format));
}

}  // namespace data::time_::format::compat
