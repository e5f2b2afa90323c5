/*
 * Appends ISO 8601 text to a TextBuilder, with larger forms chained from smaller ones: a zoned
 * time is a day, 'T', a time of day and an offset. UTC instants first try a fast path that fills
 * one stack buffer in a single pass; when the day or day time is out of its range, the chained
 * writers take over, so both paths must give the same text. The overloads that return a builder
 * start an empty one and run the appending form on it.
 */
#include "Data/Time/ToText.hpp"

#include "Data/Time/Calendar/Month/Compat.hpp"
#include "Data/Time/Calendar/Quarter/Compat.hpp"

namespace data::time_::totext {

using platform::Integer;
using platform::TextBuilder;

namespace {

constexpr std::int64_t psPerSecond = 1'000'000'000'000;

// Three digits of 0 to 999, written at o.
char* group3(char* o, std::int64_t x) {
  const std::int64_t q1 = x / 10, r1 = x % 10;
  const std::int64_t q2 = q1 / 10, r2 = q1 % 10;
  o[0] = static_cast<char>('0' + q2);
  o[1] = static_cast<char>('0' + r2);
  o[2] = static_cast<char>('0' + r1);
  return o + 3;
}
// Unlike digits2 this does not check its range: x must be 0 to 99, or the first character is not a
// digit.
char* two(char* o, std::int64_t x) {
  o[0] = static_cast<char>('0' + x / 10);
  o[1] = static_cast<char>('0' + x % 10);
  return o + 2;
}

// '.' and the fraction of a second, f picoseconds (1 to 10^12 - 1), in groups of three digits
// without the trailing all-zero groups; at most 13 characters at o.
char* fraction(char* o, std::int64_t f) {
  *o++ = '.';
  // Split into two halves of six digits. 123400000000 gives hi = 123400 and lo = 0, so ".123400"
  // is written and the lower half is dropped.
  const std::int64_t hi = f / 1'000'000, lo = f % 1'000'000;
  if (lo == 0) {
    o = group3(o, hi / 1000);
    if (hi % 1000 != 0) o = group3(o, hi % 1000);
    return o;
  }
  // With digits in the lower half, both upper groups are needed even when zero, to hold the
  // places: f = 1000 gives ".000000001".
  o = group3(o, hi / 1000);
  o = group3(o, hi % 1000);
  o = group3(o, lo / 1000);
  if (lo % 1000 != 0) o = group3(o, lo % 1000);
  return o;
}
// The number of characters fraction(o, f) writes: '.' and one to four groups.
std::size_t fractionSize(std::int64_t f) {
  // Must agree with fraction, since buildTimeOfDay reserves this many characters before the digits
  // are written. 250000000000 is divided three times down to 250, which leaves one group and a
  // size of 4. f must not be 0, or the loop would not end.
  std::size_t groups = 4;
  for (; f % 1000 == 0; f /= 1000) --groups;
  return 1 + 3 * groups;
}

void appendAscii(TextBuilder& b, const char* from, const char* to) {
  b.add(std::string_view(from, static_cast<std::size_t>(to - from)));
}

// A UTC instant of a year from 0 to 9999 and a day time below a day, written in one piece;
// false for any other (the general path writes it).
bool fastUTC(TextBuilder& b, const platform::UTCTime& t) {
  const Integer& mjd = t.utctDay.toModifiedJulianDay;
  const Integer& ps = t.utctDayTime.picoseconds();
  // The day bounds are 0000-01-01 and 9999-12-31, which keeps the year at four digits without a
  // sign. Nothing has been appended when false is returned, so the caller can start afresh on the
  // same builder.
  if (!mjd.isSmall() || !ps.isSmall() || mjd.smallValue() < -678941 || mjd.smallValue() > 2973483) return false;
  const std::int64_t p = ps.smallValue();
  // A day time of 86400 seconds or more is a leap second; the divisions below would turn it into
  // hour 24, so it is left to the general path.
  if (p < 0 || p >= 86400 * psPerSecond) return false;
  const platform::Gregorian64 g = platform::mjdToGregorian(mjd.smallValue());  // years 0 to 9999
  // The longest text takes 33 characters: 10 for the date, 'T', 8 for the time, 13 for the
  // fraction and 'Z'.
  char buf[48];
  char* o = two(two(buf, g.year / 100), g.year % 100);
  *o++ = '-';
  o = two(o, g.month);
  *o++ = '-';
  o = two(o, g.day);
  *o++ = 'T';
  // For 47109 seconds: 47109 / 3600 = 13, 785 % 60 = 5 and 47109 % 60 = 9, written 13:05:09.
  const std::int64_t secs = p / psPerSecond, f = p % psPerSecond;
  o = two(o, secs / 3600);
  *o++ = ':';
  o = two(o, secs / 60 % 60);
  *o++ = ':';
  o = two(o, secs % 60);
  if (f != 0) o = fraction(o, f);
  *o++ = 'Z';
  appendAscii(b, buf, o);
  return true;
}

}  // namespace

TextBuilder& digit(TextBuilder& b, std::int64_t d) {
  if (d >= 0 && d <= 9) return b.add(static_cast<char32_t>(U'0' + d));
  return b.addDecimal(d);
}

TextBuilder& digits2(TextBuilder& b, std::int64_t n) {
  if (n >= 0 && n <= 99) {
    b.add(static_cast<char32_t>(U'0' + n / 10));
    return b.add(static_cast<char32_t>(U'0' + n % 10));
  }
  return b.addDecimal(n);
}

TextBuilder& buildYear(TextBuilder& b, const Integer& year) {
  if (year.isSmall()) {
    std::int64_t y = year.smallValue();
    if (y >= 1000) return b.addDecimal(y);
    if (y <= -1000) {
      b.add(U'-');
      // Negated as unsigned because INT64_MIN has no positive int64 counterpart; it comes out as
      // 9223372036854775808.
      return b.addDecimal(static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(y));
    }
    if (y < 0) {
      b.add(U'-');
      y = -y;
    }
    // The leading '0' is fixed and group3 fills the other three places, which suffices because y
    // is 0 to 999 here: 44 becomes "0044".
    char buf[4] = {'0'};
    appendAscii(b, buf, group3(buf + 1, y));
    return b;
  }
  // Beyond 64 bits: the decimal text, whose '-' is the sign.
  return b.add(std::string_view(year.toString()));
}

TextBuilder& buildQuarterOfYear(TextBuilder& b, platform::QuarterOfYear q) {
  b.add(U'q');
  return digit(b, static_cast<std::int64_t>(q) + 1);
}

TextBuilder& buildQuarter(TextBuilder& b, const platform::Quarter& q) {
  const auto [y, qy] = calendar::quarter::compat::toYearQuarter(q);
  buildYear(b, y).add(U'-');
  return buildQuarterOfYear(b, qy);
}

TextBuilder& buildMonth(TextBuilder& b, const platform::Month& m) {
  const auto [y, mo] = calendar::month::compat::toYearMonth(m);
  buildYear(b, y).add(U'-');
  return digits2(b, mo);
}

TextBuilder& buildDay(TextBuilder& b, const platform::Day& d) {
  const auto [y, m, dd] = platform::toGregorian(d);
  buildYear(b, y).add(U'-');
  digits2(b, m).add(U'-');
  return digits2(b, dd);
}

TextBuilder& buildTimeZone(TextBuilder& b, const platform::TimeZone& z) {
  const std::int64_t off = z.timeZoneMinutes;
  if (off == 0) return b.add(U'Z');
  b.add(off < 0 ? U'-' : U'+');
  // The magnitude in unsigned arithmetic, so that the most negative offset has one too.
  const std::uint64_t a = off < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(off) : static_cast<std::uint64_t>(off);
  // The sign is already written, so both parts come from the magnitude: -90 gives 1 and 30, hence
  // "-01:30".
  const std::uint64_t hours = a / 60, minutes = a % 60;
  if (hours < 100) digits2(b, static_cast<std::int64_t>(hours));
  else b.addDecimal(hours);  // a hundred hours or more: the field widens
  b.add(U':');
  return digits2(b, static_cast<std::int64_t>(minutes));
}

TextBuilder& buildTimeOfDay(TextBuilder& b, const platform::TimeOfDay& t) {
  digits2(b, t.todHour).add(U':');
  digits2(b, t.todMin).add(U':');
  const Integer& ps = t.todSec.picoseconds();
  std::int64_t w, f;
  if (ps.isSmall()) {
    w = ps.smallValue() / psPerSecond;
    f = ps.smallValue() % psPerSecond;
  } else {
    auto [wi, fi] = platform::quotRem(ps, Integer(psPerSecond));
    w = wi.wrapTo<std::int64_t>();
    // The remainder is smaller in magnitude than 10^12, so it has an int64 value whatever the size
    // of ps.
    f = *fi.toInt64();
  }
  digits2(b, w);
  if (f < 0) f = -f;  // a negative count has no text of its own: its digits as they are
  // Written in place: its length is known before the digits are.
  if (f != 0) b.unsafeAddWith(fractionSize(f), [f](char* o) { fraction(o, f); });
  return b;
}

TextBuilder& dayTime(TextBuilder& b, const platform::Day& d, const platform::TimeOfDay& t) {
  buildDay(b, d).add(U'T');
  return buildTimeOfDay(b, t);
}

TextBuilder& buildLocalTime(TextBuilder& b, const platform::LocalTime& t) {
  return dayTime(b, t.localDay, t.localTimeOfDay);
}

TextBuilder& buildUTCTime(TextBuilder& b, const platform::UTCTime& t) {
  if (fastUTC(b, t)) return b;
  return dayTime(b, t.utctDay, platform::timeToTimeOfDay(t.utctDayTime)).add(U'Z');
}

TextBuilder& buildZonedTime(TextBuilder& b, const platform::ZonedTime& t) {
  buildLocalTime(b, t.zonedTimeToLocalTime);
  return buildTimeZone(b, t.zonedTimeZone);
}

namespace {
// The type of the append parameter picks the two-argument overload when a builder's name is
// passed.
template <class V>
TextBuilder fresh(TextBuilder& (*append)(TextBuilder&, const V&), const V& v) {
  TextBuilder b;
  append(b, v);
  return b;
}
}  // namespace

TextBuilder buildYear(const Integer& year) { return fresh<Integer>(buildYear, year); }
// Written out because the quarter is passed by value, which does not match the const V& that fresh
// expects.
TextBuilder buildQuarterOfYear(platform::QuarterOfYear q) {
  TextBuilder b;
  buildQuarterOfYear(b, q);
  return b;
}
TextBuilder buildQuarter(const platform::Quarter& q) { return fresh<platform::Quarter>(buildQuarter, q); }
TextBuilder buildMonth(const platform::Month& m) { return fresh<platform::Month>(buildMonth, m); }
TextBuilder buildDay(const platform::Day& d) { return fresh<platform::Day>(buildDay, d); }
TextBuilder buildTimeZone(const platform::TimeZone& z) { return fresh<platform::TimeZone>(buildTimeZone, z); }
TextBuilder buildTimeOfDay(const platform::TimeOfDay& t) { return fresh<platform::TimeOfDay>(buildTimeOfDay, t); }
TextBuilder dayTime(const platform::Day& d, const platform::TimeOfDay& t) {
  TextBuilder b;
  dayTime(b, d, t);
  return b;
}
TextBuilder buildLocalTime(const platform::LocalTime& t) { return fresh<platform::LocalTime>(buildLocalTime, t); }
TextBuilder buildUTCTime(const platform::UTCTime& t) { return fresh<platform::UTCTime>(buildUTCTime, t); }
TextBuilder buildZonedTime(const platform::ZonedTime& t) { return fresh<platform::ZonedTime>(buildZonedTime, t); }

}  // namespace data::time_::totext
