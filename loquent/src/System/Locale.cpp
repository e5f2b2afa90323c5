/*
 * Holds the locale constants and the operations on the locale record. Comparison, max and min all
 * rest on the record's own ordering, so they agree with each other. The text form is written in
 * one place, which the stream operator calls.
 */
#include "System/Locale.hpp"

namespace system_::locale {

// Filled in during program start-up, so a static initializer in another source file must not rely
// on it being ready.
const TimeLocale defaultTimeLocale{
    {{"Sunday", "Sun"}, {"Monday", "Mon"}, {"Tuesday", "Tue"}, {"Wednesday", "Wed"}, {"Thursday", "Thu"},
     {"Friday", "Fri"}, {"Saturday", "Sat"}},
    {{"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"}, {"April", "Apr"}, {"May", "May"}, {"June", "Jun"},
     {"July", "Jul"}, {"August", "Aug"}, {"September", "Sep"}, {"October", "Oct"}, {"November", "Nov"},
     {"December", "Dec"}},
    {{"year", "years"}, {"month", "months"}, {"day", "days"}, {"hour", "hours"}, {"min", "mins"}, {"sec", "secs"},
     {"usec", "usecs"}},
    {"AM", "PM"},
    "%a %b %e %H:%M:%S %Z %Y",
    "%m/%d/%y",
    "%H:%M:%S",
    "%I:%M:%S %p"};

const std::string rfc822DateFormat = "%a, %_d %b %Y %H:%M:%S %Z";

std::string iso8601DateFormat(const std::optional<std::string>& timeFormat) {
  std::string f = "%Y-%m-%d";
  // Tests presence, not content: a present but empty format still adds the "T".
  if (timeFormat) {
    f.push_back('T');
    f += *timeFormat;
  }
  return f;
}

platform::Ordering compare(const TimeLocale& x, const TimeLocale& y) { return platform::toOrdering(x <=> y); }
// Returns a reference to one of the arguments, so a temporary passed here must not outlive the
// full expression.
const TimeLocale& max(const TimeLocale& x, const TimeLocale& y) { return y < x ? x : y; }
const TimeLocale& min(const TimeLocale& x, const TimeLocale& y) { return y < x ? y : x; }

void showsPrecTimeLocale(int d, const TimeLocale& x, std::string& out) {
  if (d >= 11) out.push_back('(');
  out += "TimeLocale {wDays = ";
  platform::shows(x.wDays, out);
  out += ", months = ";
  platform::shows(x.months, out);
  out += ", intervals = ";
  platform::shows(x.intervals, out);
  out += ", amPm = ";
  platform::shows(x.amPm, out);
  out += ", dateTimeFmt = ";
  platform::shows(x.dateTimeFmt, out);
  out += ", dateFmt = ";
  platform::shows(x.dateFmt, out);
  out += ", timeFmt = ";
  platform::shows(x.timeFmt, out);
  out += ", time12Fmt = ";
  platform::shows(x.time12Fmt, out);
  out.push_back('}');
  // Must test the same bound as the opening parenthesis, or the text is left unbalanced.
  if (d >= 11) out.push_back(')');
}

std::ostream& operator<<(std::ostream& os, const TimeLocale& x) {
  std::string s;
  // Building the whole text first makes a width set on the stream pad the record as one unit.
  showsPrecTimeLocale(0, x, s);
  return os << s;
}

}  // namespace system_::locale
