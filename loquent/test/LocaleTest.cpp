// The legacy locale record: its default, the two formats, equality, order and text form.
#include <gtest/gtest.h>

#include <sstream>

#include "System/Locale.hpp"

namespace {
using namespace system_::locale;

TEST(Locale, DefaultFields) {
  const TimeLocale& l = defaultTimeLocale;
  ASSERT_EQ(l.wDays.size(), 7u);
  ASSERT_EQ(l.months.size(), 12u);
  ASSERT_EQ(l.intervals.size(), 7u);
  EXPECT_EQ(l.wDays.front(), (std::pair<std::string, std::string>("Sunday", "Sun")));
  // Indices start at 0, so May is 4; its full and short names are the same.
  EXPECT_EQ(l.months[4], (std::pair<std::string, std::string>("May", "May")));
  EXPECT_EQ(l.intervals.back(), (std::pair<std::string, std::string>("usec", "usecs")));
  EXPECT_EQ(l.amPm, (std::pair<std::string, std::string>("AM", "PM")));
  EXPECT_EQ(rfc822DateFormat, "%a, %_d %b %Y %H:%M:%S %Z");
}

TEST(Locale, Iso8601DateFormat) {
  EXPECT_EQ(iso8601DateFormat(std::nullopt), "%Y-%m-%d");
  EXPECT_EQ(iso8601DateFormat("%H:%M:%S"), "%Y-%m-%dT%H:%M:%S");
  // An empty format is still a format, so the "T" stays; only nullopt drops it.
  EXPECT_EQ(iso8601DateFormat(""), "%Y-%m-%dT");
}

TEST(Locale, EqualityAndOrder) {
  const TimeLocale& l = defaultTimeLocale;
  EXPECT_EQ(l, l);
  TimeLocale later = l;
  // Only the last field differs, so the comparison has to pass seven equal fields before it
  // decides. Despite its name, this locale sorts before l.
  later.time12Fmt = "%I:%M:%S %P";  // 'P' (0x50) orders before 'p' (0x70)
  EXPECT_NE(l, later);
  EXPECT_EQ(compare(l, later), platform::Ordering::GT);
  EXPECT_TRUE(later < l);
  EXPECT_TRUE(later <= l && l >= later && l > later);
  TimeLocale shorter = l;
  // Six weekdays that match the first six of seven form a proper prefix, which orders first.
  shorter.wDays.pop_back();
  EXPECT_EQ(compare(shorter, l), platform::Ordering::LT);
  // An earlier field decides before a later one.
  TimeLocale a = l, b = l;
  // "A" sorts before "Sunday", so a is less at the first field. The empty time12Fmt in b would
  // give the opposite answer if it were reached.
  a.wDays[0].first = "A";
  b.time12Fmt = "";
  EXPECT_EQ(compare(a, b), platform::Ordering::LT);
  // Of two equal locales, max gives the second and min the first.
  const TimeLocale copy = l;
  // Addresses are compared because the two locales are equal in value, so EXPECT_EQ on the objects
  // could not tell which one came back.
  EXPECT_EQ(&max(l, copy), &copy);
  EXPECT_EQ(&min(l, copy), &l);
  EXPECT_EQ(&max(later, l), &l);
  EXPECT_EQ(&min(later, l), &later);
}

TEST(Locale, TextForm) {
  const std::string expected =
      "TimeLocale {wDays = [(\"Sunday\",\"Sun\"),(\"Monday\",\"Mon\"),(\"Tuesday\",\"Tue\"),(\"Wednesday\",\"Wed\"),"
      "(\"Thursday\",\"Thu\"),(\"Friday\",\"Fri\"),(\"Saturday\",\"Sat\")], months = [(\"January\",\"Jan\"),"
      "(\"February\",\"Feb\"),(\"March\",\"Mar\"),(\"April\",\"Apr\"),(\"May\",\"May\"),(\"June\",\"Jun\"),"
      "(\"July\",\"Jul\"),(\"August\",\"Aug\"),(\"September\",\"Sep\"),(\"October\",\"Oct\"),(\"November\",\"Nov\"),"
      "(\"December\",\"Dec\")], intervals = [(\"year\",\"years\"),(\"month\",\"months\"),(\"day\",\"days\"),"
      "(\"hour\",\"hours\"),(\"min\",\"mins\"),(\"sec\",\"secs\"),(\"usec\",\"usecs\")], amPm = (\"AM\",\"PM\"), "
      "dateTimeFmt = \"%a %b %e %H:%M:%S %Z %Y\", dateFmt = \"%m/%d/%y\", timeFmt = \"%H:%M:%S\", "
      "time12Fmt = \"%I:%M:%S %p\"}";
  EXPECT_EQ(platform::show(defaultTimeLocale), expected);
  std::string at11;
  platform::showsPrec(11, defaultTimeLocale, at11);
  // Precedence 11 adds one outer pair of parentheses and changes nothing inside.
  EXPECT_EQ(at11, "(" + expected + ")");
  std::ostringstream os;
  os << defaultTimeLocale;
  EXPECT_EQ(os.str(), expected);
  // List elements appear without parentheses, separated by a comma with no space.
  EXPECT_EQ(platform::show(std::vector<TimeLocale>{defaultTimeLocale, defaultTimeLocale}), "[" + expected + "," + expected + "]");
  TimeLocale odd = defaultTimeLocale;
  // Covers the escapes: the quote and backslash each gain a backslash, and the newline becomes \n.
  // The bytes C3 A9 are one UTF-8 character, code point 3 * 64 + 41 = 233, so it is shown as the
  // decimal escape \233 and not as two separate bytes.
  odd.amPm = {"a\"m", "p\\m\n\xC3\xA9"};
  EXPECT_NE(platform::show(odd).find("amPm = (\"a\\\"m\",\"p\\\\m\\n\\233\")"), std::string::npos);
}

}  // namespace
