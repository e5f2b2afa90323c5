#include "Data/Time/FromText.hpp"

#include <cstdint>
#include <string_view>

#include "Data/Time/Calendar/Quarter/Compat.hpp"
#include "Platform/Utf8.hpp"

namespace data::time_::fromtext {

using platform::Day;
using platform::Integer;
using platform::LocalTime;
using platform::Pico;
using platform::TimeOfDay;
using platform::TimeZone;

namespace {

constexpr std::int64_t psPerSecond = 1'000'000'000'000;
// 10^k for k from 0 to 12: the scale of a fraction of 12 - k digits.
constexpr std::int64_t powersOfTen[13] = {1, 10, 100, 1000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000,
                                          1'000'000'000, 10'000'000'000, 100'000'000'000, 1'000'000'000'000};

// The reading position: bytes [p, e) are still to read. A failure stores its message and
// makes every reader return false from then on.
struct Cursor {
  const unsigned char* p;
  const unsigned char* e;
  std::string err;

  bool atEnd() const noexcept { return p == e; }
  unsigned char peek() const noexcept { return *p; }

  bool fail(std::string msg) {
    err = std::move(msg);
    return false;
  }
  bool unexpected(char c, std::string_view what) {
    std::string m = "Unexpected '";
    m.push_back(c);
    m += "', expecting ";
    m += what;
    return fail(std::move(m));
  }
  bool unexpectedEnd(std::string_view what) {
    std::string m = "Unexpected end-of-input, expecting ";
    m += what;
    return fail(std::move(m));
  }
  bool nonAscii() { return fail("Non-ASCII character"); }

  // The character at p, decoded whole, is not allowed: the input should have ended. An
  // ill-formed or cut-short sequence is named as U+FFFD; nothing past e is read.
  bool notEnd() {
    char32_t c = platform::replacementChar;
    if (*p < 0x80) {
      c = *p;
    } else {
      char32_t cp = platform::replacementChar;
      if (platform::utf8detail::decodeOne(p, static_cast<std::size_t>(e - p), cp) > 0) c = cp;
    }
    std::string m = "Unexpected '";
    platform::appendUtf8(m, c);
    m += "', expecting end-of-input";
    return fail(std::move(m));
  }
  // The end check with the next character decoded whole.
  bool end() { return atEnd() || notEnd(); }

  // A literal character, described as `what` in the messages.
  bool literal(char want, std::string_view what) {
    if (atEnd()) return unexpectedEnd(what);
    const unsigned char c = *p;
    if (c >= 0x80) return nonAscii();
    if (c != static_cast<unsigned char>(want)) return unexpected(static_cast<char>(c), what);
    ++p;
    return true;
  }
  bool digit(std::int64_t& v) {
    if (atEnd()) return unexpectedEnd("a digit");
    const unsigned char c = *p;
    if (c >= 0x80) return nonAscii();
    if (c < '0' || c > '9') return unexpected(static_cast<char>(c), "a digit");
    v = c & 0x0F;
    ++p;
    return true;
  }
  bool digits2(std::int64_t& v) {
    std::int64_t a = 0, b = 0;
    if (!digit(a) || !digit(b)) return false;
    v = a * 10 + b;
    return true;
  }
};

// Decimal value of a run of ASCII digits.
Integer decimal(const unsigned char* p, std::size_t n) {
  if (n <= 18) {
    std::int64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + (p[i] & 0x0F);
    return Integer(v);
  }
  return Integer::fromString(std::string_view(reinterpret_cast<const char*>(p), n));
}

// The year: sign, at least four digits. `following` is set when a character follows the
// digits (always ASCII, not consumed).
bool readYear(Cursor& c, Integer& year, bool& following) {
  if (c.atEnd()) return c.unexpectedEnd("-, +, or a digit");
  const unsigned char first = c.peek();
  if (first >= 0x80) return c.nonAscii();
  bool negative = false;
  if (first == '+' || first == '-') {
    negative = first == '-';
    ++c.p;
  } else if (first < '0' || first > '9') {
    return c.unexpected(static_cast<char>(first), "-, +, or a digit");
  }
  const unsigned char* start = c.p;
  while (!c.atEnd() && c.peek() >= '0' && c.peek() <= '9') ++c.p;
  if (!c.atEnd() && c.peek() >= 0x80) return c.nonAscii();
  const auto n = static_cast<std::size_t>(c.p - start);
  if (n < 4) return c.fail("expected year with at least 4 digits");
  year = decimal(start, n);
  if (negative) year = -year;
  following = !c.atEnd();
  return true;
}

// The year and the dash after it.
bool readYearDash(Cursor& c, Integer& year) {
  bool following;
  if (!readYear(c, year, following)) return false;
  if (!following) return c.unexpectedEnd("a dash after a year part");
  if (c.peek() != '-') return c.unexpected(static_cast<char>(c.peek()), "a dash after a year part");
  ++c.p;
  return true;
}

// q or Q and the quarter's digit.
bool readQuarterOfYear(Cursor& c, platform::QuarterOfYear& q) {
  if (c.atEnd()) return c.unexpectedEnd("QuarterOfYear");
  if (c.peek() >= 0x80) return c.nonAscii();
  if (c.peek() != 'q' && c.peek() != 'Q') return c.unexpected(static_cast<char>(c.peek()), "QuarterOfYear");
  ++c.p;
  if (c.atEnd()) return c.unexpectedEnd("Quarter digit");
  const unsigned char d = c.peek();
  if (d >= 0x80) return c.nonAscii();
  if (d < '1' || d > '4') return c.unexpected(static_cast<char>(d), "QuarterOfYear digit");
  ++c.p;
  q = static_cast<platform::QuarterOfYear>(d - '1');
  return true;
}

void appendTuple(std::string& m, std::initializer_list<std::string_view> parts) {
  m.push_back('(');
  bool first = true;
  for (std::string_view s : parts) {
    if (!first) m.push_back(',');
    first = false;
    m += s;
  }
  m.push_back(')');
}

// The date and its calendar check.
bool readDate(Cursor& c, Day& day) {
  Integer year;
  std::int64_t month = 0, dom = 0;
  if (!readYearDash(c, year) || !c.digits2(month) || !c.literal('-', "a dash, -") || !c.digits2(dom)) return false;
  // The calendar's check: the leap flag, the day of the year, the day of that ordinal date.
  if (auto d = platform::fromGregorianValid(year, month, dom)) {
    day = std::move(*d);
    return true;
  }
  std::string m = "invalid day:";
  appendTuple(m, {year.toString(), std::to_string(month), std::to_string(dom)});
  return c.fail(std::move(m));
}

// The fields of a time of day, up to where they stop: the end of the input or an ASCII
// character that is not part of them.
struct Clock {
  std::int64_t h = 0, m = 0, ps = 0;
};
bool readClock(Cursor& c, Clock& t) {
  if (!c.digits2(t.h) || !c.literal(':', "a colon, :") || !c.digits2(t.m)) return false;
  if (c.atEnd()) return true;
  if (c.peek() >= 0x80) return c.nonAscii();
  if (c.peek() != ':') return true;
  ++c.p;
  std::int64_t s = 0;
  if (!c.digits2(s)) return false;
  t.ps = s * psPerSecond;
  if (c.atEnd()) return true;
  if (c.peek() >= 0x80) return c.nonAscii();
  if (c.peek() != '.') return true;
  ++c.p;
  const unsigned char* start = c.p;
  while (!c.atEnd() && c.peek() >= '0' && c.peek() <= '9') ++c.p;
  if (!c.atEnd() && c.peek() >= 0x80) return c.nonAscii();
  const auto n = static_cast<std::size_t>(c.p - start);
  if (n == 0) return c.fail("Expecting at least one decimal after a dot");
  if (n > 12) return c.fail("Unexpectedly over twelve decimals");
  std::int64_t f = 0;
  for (std::size_t i = 0; i < n; ++i) f = f * 10 + (start[i] & 0x0F);
  t.ps += f * powersOfTen[12 - n];
  return true;
}

bool checkClock(Cursor& c, const Clock& t, TimeOfDay& out) {
  if (t.h < 24 && t.m < 60 && t.ps < 61 * psPerSecond) {
    out = TimeOfDay{t.h, t.m, Pico::fromPicoseconds(Integer(t.ps))};
    return true;
  }
  std::string m = "Invalid time of day:";
  appendTuple(m, {std::to_string(t.h), std::to_string(t.m), platform::showFixed(false, Pico::fromPicoseconds(Integer(t.ps)))});
  return c.fail(std::move(m));
}

// The zone digits after the sign, their end check and their bounds.
bool readHhmm(Cursor& c, bool negative, TimeZone& zone) {
  std::int64_t h = 0, m = 0;
  if (!c.digits2(h)) return false;
  if (!c.atEnd()) {
    const unsigned char k = c.peek();
    if (k >= 0x80) return c.nonAscii();
    if (k == ':') {
      ++c.p;
      if (!c.digits2(m)) return false;
    } else if (k >= '0' && k <= '9') {
      std::int64_t units = 0;
      m = (k & 0x0F) * 10;
      ++c.p;
      if (!c.digit(units)) return false;
      m += units;
    } else {
      return c.unexpected(static_cast<char>(k), "colon or a digit");
    }
    if (!c.end()) return false;
  }
  if (h >= 24 || m >= 60) {
    std::string msg = "Invalid TimeZone:";
    appendTuple(msg, {std::to_string(h), std::to_string(m)});
    return c.fail(std::move(msg));
  }
  const std::int64_t minutes = 60 * h + m;
  zone = TimeZone{negative ? -minutes : minutes, false, std::string()};
  return true;
}

// A zone from its first character (which the caller found present).
bool readZoneAt(Cursor& c, TimeZone& zone) {
  const unsigned char k = c.peek();
  if (k >= 0x80) return c.nonAscii();
  if (k == 'Z') {
    ++c.p;
    if (!c.end()) return false;
    zone = utcTimeZone();
    return true;
  }
  if (k == '+' || k == '-') {
    ++c.p;
    return readHhmm(c, k == '-', zone);
  }
  return c.unexpected(static_cast<char>(k), "timezone: Z, +HH:MM or -HH:MM");
}

// Date, separator, clock fields and their check: the common start of the date-time parsers.
bool readLocalTime(Cursor& c, LocalTime& lt) {
  if (!readDate(c, lt.localDay)) return false;
  if (c.atEnd()) return c.unexpectedEnd("a day separator, T or space");
  const unsigned char s = c.peek();
  if (s >= 0x80) return c.nonAscii();
  if (s != 'T' && s != ' ') return c.unexpected(static_cast<char>(s), "a day separator, T or space");
  ++c.p;
  Clock t;
  return readClock(c, t) && checkClock(c, t, lt.localTimeOfDay);
}

// A zone after a local date-time: required.
bool readTrailingZone(Cursor& c, TimeZone& zone) {
  if (c.atEnd()) return c.unexpectedEnd("timezone");
  return readZoneAt(c, zone);
}

// The common layout YYYY-MM-DD, 'T' or ' ', HH:MM, optional :SS and .f, and Z or an offset,
// with every field in range, read straight from the bytes into the value. Anything else
// (other years, a field out of range, any failure) returns false and takes the general path,
// which reads the same values and gives the messages.
bool fastUTC(const unsigned char* p, std::size_t n, platform::UTCTime& out) {
  if (n < 17) return false;
  const auto d2 = [p](std::size_t i, std::int64_t& v) {
    const unsigned a = p[i] - 0x30u, b = p[i + 1] - 0x30u;
    v = a * 10 + b;
    return a <= 9 && b <= 9;
  };
  std::int64_t y1, y2, mo, d, h, mi;
  if (!d2(0, y1) || !d2(2, y2) || p[4] != '-' || !d2(5, mo) || p[7] != '-' || !d2(8, d) || (p[10] != 'T' && p[10] != ' ') ||
      !d2(11, h) || p[13] != ':' || !d2(14, mi))
    return false;
  std::size_t i = 16;
  std::int64_t ps = 0;
  if (p[i] == ':') {
    std::int64_t sec;
    if (i + 3 > n || !d2(i + 1, sec)) return false;
    ps = sec * psPerSecond;
    i += 3;
    if (i < n && p[i] == '.') {
      const std::size_t start = ++i;
      std::int64_t f = 0;
      while (i < n && i - start < 12 && p[i] - 0x30u <= 9) f = f * 10 + (p[i++] & 0x0F);
      const std::size_t k = i - start;
      if (k == 0 || (i < n && p[i] - 0x30u <= 9)) return false;
      ps += f * powersOfTen[12 - k];
    }
  }
  if (h > 23 || mi > 59 || ps >= 61 * psPerSecond || i >= n) return false;
  std::int64_t offset = 0;
  if (p[i] == 'Z') {
    if (i + 1 != n) return false;
  } else if (p[i] == '+' || p[i] == '-') {
    std::int64_t zh, zm = 0;
    if (i + 3 > n || !d2(i + 1, zh)) return false;
    std::size_t j = i + 3;
    if (j < n) {
      if (p[j] == ':') ++j;
      if (j + 2 != n || !d2(j, zm)) return false;
    }
    if (zh > 23 || zm > 59) return false;
    offset = p[i] == '-' ? -(zh * 60 + zm) : zh * 60 + zm;
  } else {
    return false;
  }
  const auto mjd = platform::gregorianToMjd(y1 * 100 + y2, mo, d);
  if (!mjd) return false;
  // The instant, as localTimeToUTC gives it: the offset taken off the minutes, whole days
  // carried into the date (the tests compare the two on generated values).
  const std::int64_t m = h * 60 + mi - offset;
  const std::int64_t days = m < 0 ? -1 : (m >= 1440 ? 1 : 0);
  out = platform::UTCTime{Day{Integer(*mjd + days)}, platform::DiffTime::fromPicoseconds(Integer((m - days * 1440) * 60 * psPerSecond + ps))};
  return true;
}

Cursor cursor(const platform::Text& t) {
  const auto* p = reinterpret_cast<const unsigned char*>(t.data());
  return Cursor{p, p + t.sizeBytes(), {}};
}

template <class T>
Result<T> finish(Cursor& c, bool ok, T&& v) {
  if (!ok) return Result<T>::left(std::move(c.err));
  return Result<T>::right(std::forward<T>(v));
}

}  // namespace

const TimeZone& utcTimeZone() {
  static const TimeZone z{0, false, std::string()};
  return z;
}

Result<Integer> parseYear(const platform::Text& t) {
  Cursor c = cursor(t);
  Integer year;
  bool following;
  bool ok = readYear(c, year, following);
  if (ok && following) ok = c.unexpected(static_cast<char>(c.peek()), "end-of-input");
  return finish(c, ok, std::move(year));
}

Result<platform::QuarterOfYear> parseQuarterOfYear(const platform::Text& t) {
  Cursor c = cursor(t);
  platform::QuarterOfYear q{};
  const bool ok = readQuarterOfYear(c, q) && c.end();
  return finish(c, ok, std::move(q));
}

Result<platform::Quarter> parseQuarter(const platform::Text& t) {
  Cursor c = cursor(t);
  Integer year;
  platform::QuarterOfYear q{};
  const bool ok = readYearDash(c, year) && readQuarterOfYear(c, q) && c.end();
  if (!ok) return Result<platform::Quarter>::left(std::move(c.err));
  return Result<platform::Quarter>::right(calendar::quarter::compat::fromYearQuarter(year, q));
}

Result<platform::Month> parseMonth(const platform::Text& t) {
  Cursor c = cursor(t);
  Integer year;
  std::int64_t m = 0;
  bool ok = readYearDash(c, year) && c.digits2(m);
  if (ok && (m < 1 || m > 12)) {
    std::string msg = "invalid month:";
    appendTuple(msg, {year.toString(), std::to_string(m)});
    ok = c.fail(std::move(msg));
  }
  ok = ok && c.end();
  if (!ok) return Result<platform::Month>::left(std::move(c.err));
  return Result<platform::Month>::right(platform::YearMonth(year, m));
}

Result<Day> parseDay(const platform::Text& t) {
  Cursor c = cursor(t);
  Day d;
  const bool ok = readDate(c, d) && c.end();
  return finish(c, ok, std::move(d));
}

Result<TimeOfDay> parseTimeOfDay(const platform::Text& t) {
  Cursor c = cursor(t);
  Clock k;
  TimeOfDay tod;
  bool ok = readClock(c, k);
  // A stray character is reported before the range is looked at.
  if (ok && !c.atEnd()) ok = c.unexpected(static_cast<char>(c.peek()), "end-of-input");
  ok = ok && checkClock(c, k, tod);
  return finish(c, ok, std::move(tod));
}

Result<LocalTime> parseLocalTime(const platform::Text& t) {
  Cursor c = cursor(t);
  LocalTime lt;
  bool ok = readLocalTime(c, lt);
  if (ok && !c.atEnd()) ok = c.unexpected(static_cast<char>(c.peek()), "end-of-input");
  return finish(c, ok, std::move(lt));
}

Result<TimeZone> parseTimeZone(const platform::Text& t) {
  Cursor c = cursor(t);
  TimeZone z;
  const bool ok = c.atEnd() ? c.unexpectedEnd("timezone: Z, +HH:MM or -HH:MM") : readZoneAt(c, z);
  return finish(c, ok, std::move(z));
}

Result<platform::UTCTime> parseUTCTime(const platform::Text& t) {
  platform::UTCTime fast;
  if (fastUTC(reinterpret_cast<const unsigned char*>(t.data()), t.sizeBytes(), fast))
    return Result<platform::UTCTime>::right(std::move(fast));
  Cursor c = cursor(t);
  LocalTime lt;
  TimeZone z;
  if (!readLocalTime(c, lt) || !readTrailingZone(c, z)) return Result<platform::UTCTime>::left(std::move(c.err));
  return Result<platform::UTCTime>::right(platform::localTimeToUTC(z, lt));
}

Result<platform::ZonedTime> parseZonedTime(const platform::Text& t) {
  Cursor c = cursor(t);
  LocalTime lt;
  TimeZone z;
  if (!readLocalTime(c, lt) || !readTrailingZone(c, z)) return Result<platform::ZonedTime>::left(std::move(c.err));
  return Result<platform::ZonedTime>::right(platform::ZonedTime{std::move(lt), std::move(z)});
}

}  // namespace data::time_::fromtext
