/*
 * Converts between times of day, UTC day times and zoned local times in exact picosecond
 * arithmetic, and formats and validates seconds. A zone shift acts on whole minutes, and floor
 * division carries any excess or shortfall into the day, while the seconds are set aside and put
 * back afterwards. That separation lets a leap second at the end of the UTC day survive the trip
 * to local time and back.
 */
#include "Platform/Time/LocalTime.hpp"

namespace platform {

namespace {
const Integer& psPerSecond() {
  static const Integer v(Pico::perSecond);
  return v;
}
const Integer& psPerMinute() {
  static const Integer v = Integer(Pico::perSecond) * Integer(60);
  return v;
}
const Integer& psPerDay() {
  static const Integer v = Integer(Pico::perSecond) * Integer(86400);
  return v;
}
}  // namespace

std::string showFixed(bool chopZeros, const Pico& x) {
  const Integer& ps = x.picoseconds();
  std::string out;
  // The sign comes from the full count, since the whole part of -0.5 is 0 and would lose it.
  if (ps.signum() < 0) out.push_back('-');
  auto [whole, frac] = quotRem(ps.abs(), psPerSecond());
  out += whole.toString();
  std::string digits = frac.toString();
  // frac is below 10^12, so it has at most twelve digits and the pad count cannot wrap; 5 ps
  // becomes 000000000005.
  digits.insert(0, 12 - digits.size(), '0');
  if (chopZeros) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) return out;
  }
  out.push_back('.');
  out += digits;
  return out;
}

std::optional<TimeOfDay> makeTimeOfDayValid(std::int64_t hour, std::int64_t minute, const Pico& second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  if (second.picoseconds().signum() < 0 || second.picoseconds() >= Integer(61) * psPerSecond()) return std::nullopt;
  return TimeOfDay{hour, minute, second};
}

DiffTime timeOfDayToTime(const TimeOfDay& t) {
  return DiffTime::fromPicoseconds(Integer(t.todHour * 60 + t.todMin) * psPerMinute() + t.todSec.picoseconds());
}

TimeOfDay timeToTimeOfDay(const DiffTime& dt) {
  const Integer& ps = dt.picoseconds();
  // Time past the day's end stays in the seconds: 86400.5 s gives 23:59:60.5, and 86500 s gives
  // 23:59:160.
  if (ps >= psPerDay()) return TimeOfDay{23, 59, Pico::fromPicoseconds(ps - psPerDay() + Integer(60) * psPerSecond())};
  auto [minutes, sec] = divMod(ps, psPerMinute());
  const std::int64_t m = *minutes.toInt64();  // below 1440 (negative day times floor further)
  // For a negative time the hour alone goes negative: -1 s is minute -1 with 59 s left, hence hour
  // -1, minute 59.
  return TimeOfDay{divFloor(m, std::int64_t(60)), modFloor(m, std::int64_t(60)), Pico::fromPicoseconds(sec)};
}

TimeZone utc() { return TimeZone{0, false, "UTC"}; }
TimeZone minutesToTimeZone(std::int64_t minutes) { return TimeZone{minutes, false, ""}; }

UTCTime localTimeToUTC(const TimeZone& zone, const LocalTime& lt) {
  const TimeOfDay& t = lt.localTimeOfDay;
  // Clock fields and offsets of ordinary size stay on machine integers.
  constexpr std::int64_t bound = std::int64_t(1) << 32;
  const Integer& sec = t.todSec.picoseconds();
  if (sec.isSmall() && sec.smallValue() >= 0 && t.todHour >= 0 &&
      t.todHour < bound && t.todMin >= 0 && t.todMin < bound && zone.timeZoneMinutes > -bound && zone.timeZoneMinutes < bound) {
    // Within these bounds the sum cannot overflow. At 00:30 in a zone of 60, m is -30, giving day
    // -1 and minute 1410, 23:30 the day before.
    const std::int64_t m = t.todHour * 60 + t.todMin - zone.timeZoneMinutes;
    const std::int64_t days = divFloor(m, std::int64_t(1440)), mins = m - days * 1440;
    std::int64_t ps;
    // Seconds are added after the day split, so minute 1439 plus 60 s gives 86400 s on the same
    // day. An overflow falls through to the Integer path.
    if (!__builtin_mul_overflow(mins, 60 * Pico::perSecond, &ps) && !__builtin_add_overflow(ps, sec.smallValue(), &ps))
      return UTCTime{addDays(Integer(days), lt.localDay), DiffTime::fromPicoseconds(Integer(ps))};
  }
  // Minutes since local midnight, less the offset; the day moves by whole days of them.
  const Integer m = Integer(t.todHour * 60 + t.todMin) - Integer(zone.timeZoneMinutes);
  auto [days, mins] = divMod(m, Integer(1440));
  return UTCTime{addDays(days, lt.localDay),
                 DiffTime::fromPicoseconds(mins * psPerMinute() + t.todSec.picoseconds())};
}

LocalTime utcToLocalTime(const TimeZone& zone, const UTCTime& t) {
  const TimeOfDay u = timeToTimeOfDay(t.utctDayTime);
  // A negative hour is carried here too: -1 s in UTC gives m = -1, so 23:59:59 on the previous
  // day.
  const Integer m = Integer(u.todHour * 60 + u.todMin) + Integer(zone.timeZoneMinutes);
  auto [days, mins] = divMod(m, Integer(1440));
  const std::int64_t mm = *mins.toInt64();
  return LocalTime{addDays(days, t.utctDay), TimeOfDay{mm / 60, mm % 60, u.todSec}};
}

UTCTime zonedTimeToUTC(const ZonedTime& zt) { return localTimeToUTC(zt.zonedTimeZone, zt.zonedTimeToLocalTime); }
ZonedTime utcToZonedTime(const TimeZone& zone, const UTCTime& t) { return ZonedTime{utcToLocalTime(zone, t), zone}; }

}  // namespace platform
