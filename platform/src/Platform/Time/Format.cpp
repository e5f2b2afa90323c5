/*
 * Reads text against a %-format and builds dates, times and zones from what was read. A Scanner
 * walks format and input together; each directive returns the position after its text or nothing,
 * and the first failure ends the scan without trying another reading. The scan mostly checks shape
 * and collects raw fields, while the build functions apply defaults, precedence and range checks
 * afterwards. scanPairs joins the two stages by merging the fields of several inputs before
 * anything is built.
 */
#include "Platform/Time/Format.hpp"

#include <algorithm>

#include "Platform/Error.hpp"
#include "Platform/Show.hpp"

namespace platform {

namespace {

bool isSpaceByte(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigitByte(char c) noexcept { return c >= '0' && c <= '9'; }
char lowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Widths above this are read as this: a field of more digits is not a date.
constexpr std::size_t maxWidth = 4096;

// A number of 1 to `width` digits at pos, optionally signed and after spaces.
struct Number {
  bool negative = false;
  // A view into the scanned input without the sign, so it must not outlive that input.
  std::string_view digits;
  std::size_t end = 0;
};
// Skips spaces, then one sign, then takes digits; neither spaces nor sign count towards the width.
// With width 4, "20240229" yields "2024" and end 4, which lets "%Y%m%d" read dates without
// separators.
std::optional<Number> readNumber(std::string_view in, std::size_t pos, std::size_t width, bool sign, bool spaces) {
  if (spaces)
    while (pos < in.size() && in[pos] == ' ') ++pos;
  Number n;
  if (sign && pos < in.size() && (in[pos] == '-' || in[pos] == '+')) {
    n.negative = in[pos] == '-';
    ++pos;
  }
  const std::size_t start = pos;
  while (pos < in.size() && pos - start < width && isDigitByte(in[pos])) ++pos;
  if (pos == start) return std::nullopt;
  n.digits = in.substr(start, pos - start);
  n.end = pos;
  return n;
}
std::int64_t smallValue(std::string_view digits) noexcept {  // at most 18 digits
  std::int64_t v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// Case-blind prefix match of `name` at pos.
bool matchesAt(std::string_view in, std::size_t pos, std::string_view name) noexcept {
  // The subtraction is unsigned, so pos must not exceed the input's size. An empty name is refused
  // because it would match everywhere without consuming anything.
  if (name.empty() || in.size() - pos < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (lowerAscii(in[pos + i]) != lowerAscii(name[i])) return false;
  return true;
}
// The index of the longest of the names (full and abbreviated) matching at pos, and its end.
std::optional<std::pair<std::size_t, std::size_t>> matchName(std::string_view in, std::size_t pos,
                                                             const std::vector<std::pair<std::string, std::string>>& names) {
  std::optional<std::pair<std::size_t, std::size_t>> best;
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (const std::string* n : {&names[i].first, &names[i].second}) {
      // The second value is an absolute end position, so comparing ends compares lengths. "Monday"
      // beats "Mon" and leaves no "day" behind; on a tie, as with "May" for both forms, the first
      // stays.
      if (matchesAt(in, pos, *n) && (!best || pos + n->size() > best->second)) best = {i, pos + n->size()};
    }
  }
  return best;
}

// +HHMM, +HH:MM or +HH (and '-'); hours below 24 is not required, minutes below 60 is.
std::optional<std::pair<TimeZone, std::size_t>> readOffset(std::string_view in, std::size_t pos) {
  if (pos >= in.size() || (in[pos] != '+' && in[pos] != '-')) return std::nullopt;
  const bool negative = in[pos] == '-';
  ++pos;
  auto two = [&](std::size_t p) -> std::optional<std::int64_t> {
    if (p + 1 >= in.size() || !isDigitByte(in[p]) || !isDigitByte(in[p + 1])) return std::nullopt;
    return (in[p] - '0') * 10 + (in[p + 1] - '0');
  };
  const auto h = two(pos);
  if (!h) return std::nullopt;
  pos += 2;
  std::int64_t m = 0;
  // "+0530" finds the minutes at once, while "+05:30" fails here and goes on to the colon case. A
  // colon commits to two minute digits, so "+05:" fails, but "+053" reads as +05 and leaves the
  // "3" unread.
  if (auto mm = two(pos)) {
    m = *mm;
    pos += 2;
  } else if (pos < in.size() && in[pos] == ':') {
    mm = two(pos + 1);
    if (!mm) return std::nullopt;
    m = *mm;
    pos += 3;
  }
  if (m > 59) return std::nullopt;
  // The sign is applied to the whole sum, so "-0530" is -330 minutes and not -300 + 30.
  const std::int64_t total = *h * 60 + m;
  return std::pair<TimeZone, std::size_t>{minutesToTimeZone(negative ? -total : total), pos};
}

struct Scanner {
  const TimeLocale& locale;
  std::string_view in;
  // Filled as directives succeed; a repeated directive overwrites the earlier value.
  TimeFields f;

  // Reads `format` from pos; the position after it. `depth` 1 refuses the locale's formats.
  std::optional<std::size_t> run(std::string_view format, std::size_t pos, int depth) {
    std::size_t i = 0;
    while (i < format.size()) {
      const char c = format[i];
      if (isSpaceByte(c)) {
        pos += whiteSpaceRun(in, pos);
        ++i;
        continue;
      }
      if (c != '%') {
        // Literal text must match byte for byte, including case, unlike month and weekday names.
        if (pos >= in.size() || in[pos] != c) return std::nullopt;
        ++pos;
        ++i;
        continue;
      }
      ++i;
      char pad = 0;
      // The modifier is taken before the width, so in "%02d" the 0 is the modifier and 2 the
      // width. Any modifier other than "_" also turns off the default space skipping of %e, %k and
      // %l.
      if (i < format.size() && (format[i] == '-' || format[i] == '_' || format[i] == '0' || format[i] == '^' || format[i] == '#'))
        pad = format[i++];
      std::size_t width = 0;
      bool widthGiven = false;
      while (i < format.size() && isDigitByte(format[i])) {
        // Capping at every digit keeps the product at no more than 4096 * 10 + 9, however long the
        // width is written.
        width = std::min(maxWidth, width * 10 + static_cast<std::size_t>(format[i] - '0'));
        widthGiven = true;
        ++i;
      }
      // E and O are accepted and have no effect on the reading.
      if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
      if (i >= format.size()) return std::nullopt;
      const char d = format[i++];
      // Zero tells directive that no width was given, so a written width of 0 is passed as 1 to
      // keep the two apart.
      auto r = directive(d, pad, widthGiven ? std::max<std::size_t>(width, 1) : 0, pos, depth);
      if (!r) return std::nullopt;
      pos = *r;
    }
    return pos;
  }

  // Reads an unsigned field and stores it only on success. No range is checked here: "99" is a
  // readable month and is refused later by buildDayFields. The cap of 18 digits is what smallValue
  // needs, since any 18-digit number fits in 64 bits.
  std::optional<std::size_t> number(std::optional<std::int64_t>& field, std::size_t w, std::size_t defaultWidth, char pad,
                                    bool spacesByDefault, std::size_t pos) {
    const std::size_t width = std::min<std::size_t>(w ? w : defaultWidth, 18);
    auto n = readNumber(in, pos, width, false, pad == '_' || (pad == 0 && spacesByDefault));
    if (!n) return std::nullopt;
    field = smallValue(n->digits);
    return n->end;
  }

  std::optional<std::size_t> directive(char d, char pad, std::size_t w, std::size_t pos, int depth) {
    switch (d) {
      case '%':
        if (pos < in.size() && in[pos] == '%') return pos + 1;
        return std::nullopt;
      case 'n':
      case 't':
        return pos + whiteSpaceRun(in, pos);
      case 'Y':
      case 'C': {
        // Years and centuries stay Integers because a width may allow up to 4096 digits, far more
        // than number() accepts.
        auto n = readNumber(in, pos, w ? w : (d == 'Y' ? 4 : 2), true, pad == '_');
        if (!n) return std::nullopt;
        Integer v = Integer::fromString(n->digits);
        if (n->negative) v = -v;
        (d == 'Y' ? f.year : f.century) = std::move(v);
        return n->end;
      }
      case 'y': return number(f.yearOfCentury, w, 2, pad, false, pos);
      case 'm': return number(f.month, w, 2, pad, false, pos);
      case 'd': return number(f.dayOfMonth, w, 2, pad, false, pos);
      case 'e': return number(f.dayOfMonth, w, 2, pad, true, pos);
      case 'j': return number(f.dayOfYear, w, 3, pad, false, pos);
      case 'H': return number(f.hour24, w, 2, pad, false, pos);
      case 'k': return number(f.hour24, w, 2, pad, true, pos);
      case 'I': return number(f.hour12, w, 2, pad, false, pos);
      case 'l': return number(f.hour12, w, 2, pad, true, pos);
      case 'M': return number(f.minute, w, 2, pad, false, pos);
      case 'S': return number(f.second, w, 2, pad, false, pos);
      case 'u':
      case 'w': {
        // A weekday number must be present but its value is dropped, so it has no influence on the
        // day that is built.
        std::optional<std::int64_t> ignored;
        return number(ignored, w, 1, pad, false, pos);
      }
      case 'a':
      case 'A': {
        auto m = matchName(in, pos, locale.wDays);
        if (!m) return std::nullopt;
        return m->second;
      }
      case 'b':
      case 'B':
      case 'h': {
        auto m = matchName(in, pos, locale.months);
        if (!m) return std::nullopt;
        // The locale lists January first at index 0, while the month field counts from 1.
        f.month = static_cast<std::int64_t>(m->first) + 1;
        return m->second;
      }
      case 'p':
      case 'P': {
        const bool am = matchesAt(in, pos, locale.amPm.first), pmm = matchesAt(in, pos, locale.amPm.second);
        if (!am && !pmm) return std::nullopt;
        // The longer marker wins when both match.
        const bool isPm = pmm && (!am || locale.amPm.second.size() > locale.amPm.first.size());
        f.pm = isPm;
        return pos + (isPm ? locale.amPm.second.size() : locale.amPm.first.size());
      }
      case 'z': {
        auto z = readOffset(in, pos);
        if (!z) return std::nullopt;
        f.zone = std::move(z->first);
        return z->second;
      }
      case 'Z': {
        // An offset is tried first; letters are looked at only if there is no readable one.
        if (auto z = readOffset(in, pos)) {
          f.zone = std::move(z->first);
          return z->second;
        }
        std::size_t end = pos;
        while (end < in.size() && ((in[end] >= 'A' && in[end] <= 'Z') || (in[end] >= 'a' && in[end] <= 'z'))) ++end;
        // The whole run of letters is the name, so "ESTX" matches no zone instead of reading EST
        // and leaving the X.
        const std::string_view name = in.substr(pos, end - pos);
        if (name == "UTC") {
          f.zone = utc();
          return end;
        }
        for (const TimeZone& z : locale.knownTimeZones) {
          if (z.timeZoneName == name && !name.empty()) {
            f.zone = z;
            return end;
          }
        }
        return std::nullopt;
      }
      case 'T': return composite("%H:%M:%S", pos, depth);
      case 'R': return composite("%H:%M", pos, depth);
      case 'D': return composite("%m/%d/%y", pos, depth);
      case 'F': return composite("%Y-%m-%d", pos, depth);
      case 'c': return localeFormat(locale.dateTimeFmt, pos, depth);
      case 'x': return localeFormat(locale.dateFmt, pos, depth);
      case 'X': return localeFormat(locale.timeFmt, pos, depth);
      case 'r': return localeFormat(locale.time12Fmt, pos, depth);
      default: return std::nullopt;
    }
  }
  // Keeps the depth as it is: the fixed composite formats contain no locale directives, so they
  // cannot recurse without end, and a locale format may still use %T or %D.
  std::optional<std::size_t> composite(std::string_view fmt, std::size_t pos, int depth) { return run(fmt, pos, depth); }
  std::optional<std::size_t> localeFormat(std::string_view fmt, std::size_t pos, int depth) {
    // Without this stop, a locale whose dateTimeFmt contained "%c" would call itself forever. The
    // outer format runs at depth 0 and a locale's format at depth 1.
    if (depth > 0) return std::nullopt;  // a locale format naming a locale format
    return run(fmt, pos, depth + 1);
  }
};

}  // namespace

const TimeLocale& defaultTimeLocale() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. Zone offsets are minutes east of UTC: EST is -300, five hours behind.
  static const TimeLocale l{
      {{"Sunday", "Sun"}, {"Monday", "Mon"}, {"Tuesday", "Tue"}, {"Wednesday", "Wed"}, {"Thursday", "Thu"},
       {"Friday", "Fri"}, {"Saturday", "Sat"}},
      {{"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"}, {"April", "Apr"}, {"May", "May"}, {"June", "Jun"},
       {"July", "Jul"}, {"August", "Aug"}, {"September", "Sep"}, {"October", "Oct"}, {"November", "Nov"},
       {"December", "Dec"}},
      {"AM", "PM"},
      "%a %b %e %H:%M:%S %Z %Y",
      "%m/%d/%y",
      "%H:%M:%S",
      "%I:%M:%S %p",
      {TimeZone{0, false, "UT"}, TimeZone{0, false, "GMT"}, TimeZone{-300, false, "EST"}, TimeZone{-240, true, "EDT"},
       TimeZone{-360, false, "CST"}, TimeZone{-300, true, "CDT"}, TimeZone{-420, false, "MST"},
       TimeZone{-360, true, "MDT"}, TimeZone{-480, false, "PST"}, TimeZone{-420, true, "PDT"}}};
  return l;
}

std::size_t whiteSpaceRun(std::string_view input, std::size_t pos) noexcept {
  std::size_t n = 0;
  while (pos + n < input.size() && isSpaceByte(input[pos + n])) ++n;
  return n;
}

// Success means only that a prefix from pos fits the format; callers that need the whole input
// must compare the returned end with its size, as scanPairs does.
std::optional<std::pair<TimeFields, std::size_t>> scanTimeFormat(const TimeLocale& locale, std::string_view format,
                                                                 std::string_view input, std::size_t pos) {
  Scanner s{locale, input, {}};
  auto end = s.run(format, pos, 0);
  if (!end) return std::nullopt;
  return std::pair<TimeFields, std::size_t>{std::move(s.f), *end};
}

// A full year wins over century and year of century, and 1970 stands in when none was read. A
// century alone means its first year, so 19 gives 1900.
std::optional<Day> buildDayFields(const TimeFields& f) {
  Integer year(1970);
  if (f.year) {
    year = *f.year;
  } else if (f.century || f.yearOfCentury) {
    const std::int64_t yy = f.yearOfCentury.value_or(0);
    // A wider %y can read more than two digits, and 123 would otherwise spill into the next
    // century.
    if (yy > 99) return std::nullopt;
    if (f.century) year = *f.century * Integer(100) + Integer(yy);
    else year = Integer(yy < 69 ? 2000 + yy : 1900 + yy);
  }
  // The day of the year counts only when neither month nor day of month was read; otherwise it is
  // ignored and the missing part defaults to 1.
  if (f.dayOfYear && !f.month && !f.dayOfMonth) return fromOrdinalDateValid(year, *f.dayOfYear);
  return fromGregorianValid(year, f.month.value_or(1), f.dayOfMonth.value_or(1));
}

std::optional<TimeOfDay> buildTimeOfDayFields(const TimeFields& f) {
  std::int64_t hour = 0;
  if (f.hour24) {
    hour = *f.hour24;
  } else if (f.hour12) {
    // Checked before the remainder is taken, since 13 % 12 would pass for one o'clock.
    if (*f.hour12 < 1 || *f.hour12 > 12) return std::nullopt;
    // The remainder turns 12 into 0, so 12 AM is hour 0 and 12 PM is hour 12; without a marker the
    // hour is taken as AM.
    hour = *f.hour12 % 12 + (f.pm.value_or(false) ? 12 : 0);
  } else if (f.pm && *f.pm) {
    // A PM marker with no hour means noon, the first hour of that half of the day.
    hour = 12;
  }
  const std::int64_t second = f.second.value_or(0);
  // Second 60 is let through for leap seconds.
  if (second > 60) return std::nullopt;
  return makeTimeOfDayValid(hour, f.minute.value_or(0), Pico::fromSeconds(Integer(second)));
}

// Always holds a value, and the ZonedTime instance relies on that by dereferencing the result
// unchecked.
std::optional<TimeZone> buildTimeZoneFields(const TimeFields& f) { return f.zone ? *f.zone : utc(); }

namespace timeformatdetail {

// An empty list of pairs succeeds with no fields set, leaving every value to the build functions'
// defaults.
std::optional<TimeFields> scanPairs(bool acceptWS, const TimeLocale& locale,
                                    const std::vector<std::pair<std::string, std::string>>& pairs) {
  TimeFields all;
  for (const auto& [format, input] : pairs) {
    const std::size_t start = acceptWS ? whiteSpaceRun(input, 0) : 0;
    auto r = scanTimeFormat(locale, format, input, start);
    if (!r) return std::nullopt;
    std::size_t end = r->second;
    if (acceptWS) end += whiteSpaceRun(input, end);
    // Text left over after the format fails the whole call, even when earlier pairs were read in
    // full.
    if (end != input.size()) return std::nullopt;
    TimeFields& f = r->first;
    // Only fields that were read replace earlier ones. Merging is by field, not by meaning: a
    // later %y does not displace an earlier %Y, because buildDayFields still prefers the full
    // year.
    auto take = [](auto& into, auto& from) {
      if (from) into = std::move(from);
    };
    take(all.year, f.year);
    take(all.century, f.century);
    take(all.yearOfCentury, f.yearOfCentury);
    take(all.month, f.month);
    take(all.dayOfMonth, f.dayOfMonth);
    take(all.dayOfYear, f.dayOfYear);
    take(all.hour24, f.hour24);
    take(all.hour12, f.hour12);
    take(all.minute, f.minute);
    take(all.second, f.second);
    take(all.pm, f.pm);
    take(all.zone, f.zone);
  }
  return all;
}

// Must not return: parseTimeOrError dereferences its empty optional straight after this call. The
// input is appended in its shown form, as a string literal, before the message is handed to fatal.
void noParse(std::string_view input) {
  std::string msg = "parseTimeOrError: no parse of ";
  showsPrec(0, std::string(input), msg);
  fatal(std::move(msg));
}

}  // namespace timeformatdetail

}  // namespace platform
