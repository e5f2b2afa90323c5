/*
 * Folds durations and locales into a hash salt one part at a time; each result is the salt of the
 * next part, so the order of the parts decides the hash.
 */
#include "Data/Time/Orphans.hpp"

#include "Platform/Ratio.hpp"

namespace data::time_::orphans {

std::int64_t hashPicosecondsWithSalt(std::int64_t salt, const platform::Integer& picoseconds) {
  // The ratio is held reduced, so 1.5 s folds as 3 and then 2.
  const platform::Ratio<platform::Integer> r(picoseconds, platform::Integer(platform::Pico::perSecond));
  return platform::hashWithSalt(platform::hashWithSalt(salt, r.numerator()), r.denominator());
}

std::int64_t hashTimeLocaleWithSalt(std::int64_t s, const platform::TimeLocale& l) {
  s = platform::hashWithSalt(s, l.wDays);
  s = platform::hashWithSalt(s, l.months);
  s = platform::hashWithSalt(s, l.amPm.first);
  s = platform::hashWithSalt(s, l.amPm.second);
  s = platform::hashWithSalt(s, l.dateTimeFmt);
  s = platform::hashWithSalt(s, l.dateFmt);
  s = platform::hashWithSalt(s, l.timeFmt);
  s = platform::hashWithSalt(s, l.time12Fmt);
  return platform::hashWithSalt(s, l.knownTimeZones);
}

}  // namespace data::time_::orphans
