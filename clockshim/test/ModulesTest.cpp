// The modules that pass the calendar's names on: every one compiles alone and names the
// calendar's own entities.
#include <gtest/gtest.h>

#include <type_traits>

#include "Data/Time/Calendar/Easter/Compat.hpp"
#include "Data/Time/Calendar/Julian/Compat.hpp"
#include "Data/Time/Calendar/MonthDay/Compat.hpp"
#include "Data/Time/Calendar/OrdinalDate/Compat.hpp"
#include "Data/Time/Calendar/Types.hpp"
#include "Data/Time/Calendar/WeekDate/Compat.hpp"
#include "Data/Time/Clock/POSIX/Compat.hpp"
#include "Data/Time/Clock/System/Compat.hpp"
#include "Data/Time/Clock/TAI/Compat.hpp"
#include "Data/Time/Compat.hpp"
#include "Data/Time/Format/ISO8601/Compat.hpp"

namespace {
namespace dt = data::time_;
// Type identity is checked at compile time, so a module that declared a look-alike type of its own
// would stop the build.
static_assert(std::is_same_v<dt::calendar::easter::compat::Day, platform::Day>);
static_assert(std::is_same_v<dt::calendar::types::Year, platform::Integer>);
static_assert(std::is_same_v<dt::clock_::tai::compat::UTCTime, platform::UTCTime>);
static_assert(std::is_same_v<dt::format::iso8601::compat::TimeLocale, platform::TimeLocale>);

TEST(Modules, PassTheCalendarOn) {
  // 29 February exists only in leap years, so this one day exercises the leap rule in the checks
  // that reuse d.
  const auto d = dt::compat::fromMonthDay(dt::compat::fromYearMonth(2024, 2), 29);
  // January's 31 days plus 29 make day 60.
  EXPECT_EQ(dt::calendar::ordinaldate::compat::toOrdinalDate(d), std::make_pair(platform::Integer(2024), std::int64_t(60)));
  // 1 January 2024 was a Monday; day 60 comes 59 days later, eight weeks and three days, hence
  // Thursday.
  EXPECT_EQ(dt::calendar::weekdate::compat::dayOfWeek(d), platform::DayOfWeek::Thursday);
  EXPECT_EQ(dt::calendar::monthday::compat::monthAndDayToDayOfYearValid(true, 2, 29), 60);
  // 86400 seconds is exactly one day, so the date moves on from 1 January 1970.
  EXPECT_EQ(dt::clock_::posix::compat::utcFromPosix(86400, 0).utctDay, platform::fromGregorian(1970, 1, 2));
  EXPECT_EQ(dt::compat::parseTime<platform::Day>(platform::defaultTimeLocale(), "%F", "2024-02-29"), d);
}
}  // namespace
