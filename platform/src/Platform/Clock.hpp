#pragma once
// Clock: the real-time clock as a UTC instant and exact time differences.
//
// A UTCTime is a day (Modified Julian Day number) and the time since that day's midnight; a
// time difference (NominalDiffTime, and DiffTime for a time of day) is an exact signed count
// of picoseconds. The calendar library builds its dates and formats on these shapes.
#include <compare>
#include <cstdint>

#include "Platform/Integer.hpp"

namespace platform {

// An exact length of time in picoseconds; Tag keeps day-time and nominal differences apart.
template <class Tag>
class Picoseconds {
 public:
  static constexpr std::int64_t perSecond = 1'000'000'000'000;

  Picoseconds() = default;
  static Picoseconds fromPicoseconds(Integer ps) { return Picoseconds(std::move(ps)); }
  static Picoseconds fromSeconds(const Integer& s) { return Picoseconds(s * Integer(perSecond)); }

  const Integer& picoseconds() const noexcept { return ps_; }
  // The double nearest to picoseconds / 10^12.
  double toDouble() const;
  // The nearest whole number of seconds, an exact half going to the even neighbour.
  Integer roundSeconds() const;

  friend Picoseconds operator+(const Picoseconds& a, const Picoseconds& b) { return Picoseconds(a.ps_ + b.ps_); }
  friend Picoseconds operator-(const Picoseconds& a, const Picoseconds& b) { return Picoseconds(a.ps_ - b.ps_); }
  friend Picoseconds operator-(const Picoseconds& a) { return Picoseconds(-a.ps_); }
  friend bool operator==(const Picoseconds&, const Picoseconds&) = default;
  friend std::strong_ordering operator<=>(const Picoseconds& a, const Picoseconds& b) noexcept { return a.ps_ <=> b.ps_; }

 private:
  explicit Picoseconds(Integer ps) : ps_(std::move(ps)) {}
  Integer ps_;
};

struct NominalDiffTag {};
struct DiffTimeTag {};
// The difference of two UTC instants (a day counts 86400 seconds).
using NominalDiffTime = Picoseconds<NominalDiffTag>;
// A time of day, or a length of time measured on the clock.
using DiffTime = Picoseconds<DiffTimeTag>;

// A day as its Modified Julian Day number (1858-11-17 is day 0; 1970-01-01 is day 40587).
struct Day {
  Integer toModifiedJulianDay;
  friend bool operator==(const Day&, const Day&) = default;
  friend std::strong_ordering operator<=>(const Day& a, const Day& b) noexcept {
    return a.toModifiedJulianDay <=> b.toModifiedJulianDay;
  }
};

// A UTC instant: the day and the time since its midnight (below 86400 s outside leap seconds).
struct UTCTime {
  Day utctDay;
  DiffTime utctDayTime;
  friend bool operator==(const UTCTime&, const UTCTime&) = default;
  friend std::strong_ordering operator<=>(const UTCTime& a, const UTCTime& b) noexcept {
    if (auto c = a.utctDay <=> b.utctDay; c != 0) return c;
    return a.utctDayTime <=> b.utctDayTime;
  }
};

// The system's wall clock (seconds and nanoseconds since the epoch) as a UTC instant.
UTCTime getCurrentTime();
// The instant `seconds` and `nanoseconds` after 1970-01-01 00:00 UTC.
UTCTime utcFromPosix(std::int64_t seconds, std::int64_t nanoseconds);
// a - b, exactly.
NominalDiffTime diffUTCTime(const UTCTime& a, const UTCTime& b);
// t + d, exactly.
UTCTime addUTCTime(const NominalDiffTime& d, const UTCTime& t);

}  // namespace platform
