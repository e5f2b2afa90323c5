/*
 * Does time arithmetic on exact picosecond counts: a day and its time are flattened into one
 * count, then divMod splits the result back into day and remainder.
 */
#include "Platform/Clock.hpp"

#include <time.h>

#include <cerrno>
#include <system_error>

#include "Platform/Ratio.hpp"

namespace platform {

namespace {
const Integer& picosPerSecond() {
  static const Integer v(NominalDiffTime::perSecond);
  return v;
}
const Integer& picosPerDay() {
  static const Integer v = Integer(NominalDiffTime::perSecond) * Integer(86400);
  return v;
}
constexpr std::int64_t posixEpochDay = 40587;
}  // namespace

template <class Tag>
double Picoseconds<Tag>::toDouble() const {
  return Ratio<Integer>(ps_, picosPerSecond()).toDouble();
}

template <class Tag>
Integer Picoseconds<Tag>::roundSeconds() const {
  auto [q, r] = divMod(ps_, picosPerSecond());  // 0 <= r < 10^12
  Integer twice = r * Integer(2);
  // An exact half moves only an odd q: 2.5 s gives q = 2 and stays 2, 3.5 s gives q = 3 and
  // becomes 4, and -1.5 s gives q = -2 and stays -2.
  if (twice > picosPerSecond() || (twice == picosPerSecond() && !q.even())) q += Integer(1);
  return q;
}

// The members above are defined only in this source file, so a new tag needs its own instantiation
// here to link.
template class Picoseconds<NominalDiffTag>;
template class Picoseconds<DiffTimeTag>;

UTCTime utcFromPosix(std::int64_t seconds, std::int64_t nanoseconds) {
  Integer ps = Integer(seconds) * picosPerSecond() + Integer(nanoseconds) * Integer(1000);
  // The remainder is never negative, so -1 s falls on day 40586 at 86399 s.
  auto [days, rest] = divMod(ps, picosPerDay());
  return UTCTime{Day{days + Integer(posixEpochDay)}, DiffTime::fromPicoseconds(rest)};
}

UTCTime getCurrentTime() {
  struct timespec ts {};
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) throw std::system_error(errno, std::generic_category(), "getCurrentTime");
  return utcFromPosix(static_cast<std::int64_t>(ts.tv_sec), static_cast<std::int64_t>(ts.tv_nsec));
}

NominalDiffTime diffUTCTime(const UTCTime& a, const UTCTime& b) {
  Integer days = a.utctDay.toModifiedJulianDay - b.utctDay.toModifiedJulianDay;
  return NominalDiffTime::fromPicoseconds(days * picosPerDay() + a.utctDayTime.picoseconds() -
                                          b.utctDayTime.picoseconds());
}

UTCTime addUTCTime(const NominalDiffTime& d, const UTCTime& t) {
  Integer ps = t.utctDay.toModifiedJulianDay * picosPerDay() + t.utctDayTime.picoseconds() + d.picoseconds();
  // Carries overflow into the day: 86399 s plus 2 s becomes 1 s on the next day.
  auto [days, rest] = divMod(ps, picosPerDay());
  return UTCTime{Day{days}, DiffTime::fromPicoseconds(rest)};
}

}  // namespace platform
