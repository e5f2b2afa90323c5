// The ISO 8601 parsers: values, and the exact message of the first failing check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/Time/FromText.hpp"

#include "Picos.hpp"

namespace {
using namespace data::time_::fromtext;
using platform::Day;
using platform::fromGregorian;
using platform::Integer;
using platform::Pico;
using platform::Text;
using platform::TimeOfDay;
using platform::TimeZone;

using kalendo_test::ps;

// The message of a failure, or "ok".
template <class T>
std::string outcome(const Result<T>& r) {
  // Lets one table hold both failures and successes, as "ok" is not among the parser messages.
  return r.isLeft() ? r.fromLeft() : std::string("ok");
}

// The message is compared whole, so any change of wording in a parser has to be made here as well.
struct MsgCase {
  const char* input;
  const char* message;  // "ok" for success
};

template <class F>
void expectMessages(F parse, const std::vector<MsgCase>& cases) {
  // The inputs include byte sequences that are not well-formed UTF-8, which is why the text is
  // made with unsafeFromUtf8. EXPECT rather than ASSERT lets the rest of the table run after a
  // mismatch, and the input is printed to tell the rows apart.
  for (const MsgCase& c : cases) EXPECT_EQ(outcome(parse(Text::unsafeFromUtf8(c.input))), c.message) << "input: " << c.input;
}

// A year is an optional sign and at least four digits, with no upper limit on their number.
TEST(ParseYear, ValuesAndMessages) {
  EXPECT_EQ(parseYear("2023").fromRight(), Integer(2023));
  EXPECT_EQ(parseYear("+2023").fromRight(), Integer(2023));
  EXPECT_EQ(parseYear("-2023").fromRight(), Integer(-2023));
  // Minus zero is accepted and is plain zero, so this text would not be written back the same way.
  EXPECT_EQ(parseYear("-0000").fromRight(), Integer(0));
  // Four digits are a minimum, so extra leading zeros are accepted and do not change the value.
  EXPECT_EQ(parseYear("02023").fromRight(), Integer(2023));
  // Twenty digits are already more than an int64 can hold; the expected value is read from the
  // same text by Integer itself.
  EXPECT_EQ(parseYear("12345678901234567890").fromRight(), Integer::fromString("12345678901234567890"));
  EXPECT_EQ(parseYear("-123456789012345678901234567890").fromRight(), Integer::fromString("-123456789012345678901234567890"));
  // The rows fix which check wins. "12" followed by a non-ASCII character reports the character
  // and not the short year, while "++2023" reports a short year, because the second '+' ends a
  // digit run of length zero. Some literals are split in two because a hex escape takes in every
  // hex digit after it: without the split, the 2 of "2023" would become part of the escape.
  expectMessages(parseYear, {
                                {"", "Unexpected end-of-input, expecting -, +, or a digit"},
                                {"x2023", "Unexpected 'x', expecting -, +, or a digit"},
                                {"'2023", "Unexpected ''', expecting -, +, or a digit"},
                                {" 2023", "Unexpected ' ', expecting -, +, or a digit"},
                                {"\xC3\xA9" "2023", "Non-ASCII character"},
                                {"123", "expected year with at least 4 digits"},
                                {"+123", "expected year with at least 4 digits"},
                                {"-12", "expected year with at least 4 digits"},
                                {"+", "expected year with at least 4 digits"},
                                {"++2023", "expected year with at least 4 digits"},
                                {"12\xC3\xA9", "Non-ASCII character"},
                                {"2023\xC3\xA9", "Non-ASCII character"},
                                {"2023a", "Unexpected 'a', expecting end-of-input"},
                                {"2023-01", "Unexpected '-', expecting end-of-input"},
                                {"2023\n", "Unexpected '\n', expecting end-of-input"},
                            });
}

TEST(ParseYear, MillionDigitYear) {
  // A one and a million zeros, which is 10^1000000. The expected value comes from pow, so the
  // conversion is checked without a second parser.
  const std::string digits = "1" + std::string(1'000'000, '0');
  const auto r = parseYear(Text(digits.c_str()));
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(r.fromRight(), platform::pow(Integer(10), 1'000'000));
  // The leap year rule has to hold for a year of this size too: the day is accepted only if the
  // divisibility tests work on the full value.
  EXPECT_EQ(outcome(parseDay(Text((digits + "-02-29").c_str()))), "ok");  // 10^1000000 is divisible by 400
}

// The letter may be of either case, though the builder writes only the small one.
TEST(ParseQuarterOfYear, ValuesAndMessages) {
  EXPECT_EQ(parseQuarterOfYear("q1").fromRight(), platform::QuarterOfYear::Q1);
  EXPECT_EQ(parseQuarterOfYear("Q1").fromRight(), platform::QuarterOfYear::Q1);
  EXPECT_EQ(parseQuarterOfYear("q4").fromRight(), platform::QuarterOfYear::Q4);
  // The wording differs by cause: a text that ends after 'q' is told "Quarter digit", while a
  // wrong character there is told "QuarterOfYear digit". Non-ASCII characters also differ by
  // place. Where a letter or digit is due they give the general message, but after a complete
  // quarter the character is named in full, whether it takes two bytes or four.
  expectMessages(parseQuarterOfYear, {
                                         {"", "Unexpected end-of-input, expecting QuarterOfYear"},
                                         {"1", "Unexpected '1', expecting QuarterOfYear"},
                                         {"\xC3\xA9", "Non-ASCII character"},
                                         {"q", "Unexpected end-of-input, expecting Quarter digit"},
                                         {"q0", "Unexpected '0', expecting QuarterOfYear digit"},
                                         {"q5", "Unexpected '5', expecting QuarterOfYear digit"},
                                         {"q\xC3\xA9", "Non-ASCII character"},
                                         {"q1x", "Unexpected 'x', expecting end-of-input"},
                                         {"q1\xC3\xA9", "Unexpected '\xC3\xA9', expecting end-of-input"},
                                         {"q1\xF0\x9F\x98\x80", "Unexpected '\xF0\x9F\x98\x80', expecting end-of-input"},
                                     });
}

// Joins the year and quarter parsers with a dash, so the failures of both turn up here unchanged.
TEST(ParseQuarter, ValuesAndMessages) {
  EXPECT_EQ(parseQuarter("2023-q3").fromRight(), platform::YearQuarter(2023, platform::QuarterOfYear::Q3));
  EXPECT_EQ(parseQuarter("2023-Q3").fromRight(), platform::YearQuarter(2023, platform::QuarterOfYear::Q3));
  EXPECT_EQ(parseQuarter("-0001-q1").fromRight(), platform::YearQuarter(-1, platform::QuarterOfYear::Q1));
  // The parts are checked from left to right. "123-q1" fails on the short year before the quarter
  // is looked at, and "2023q1" fails on the missing dash although a valid quarter follows. The
  // space in "2023-q1 " shows that trailing blanks are not skipped.
  expectMessages(parseQuarter, {
                                   {"2023", "Unexpected end-of-input, expecting a dash after a year part"},
                                   {"2023q1", "Unexpected 'q', expecting a dash after a year part"},
                                   {"2023-", "Unexpected end-of-input, expecting QuarterOfYear"},
                                   {"2023-x", "Unexpected 'x', expecting QuarterOfYear"},
                                   {"2023-q", "Unexpected end-of-input, expecting Quarter digit"},
                                   {"2023-q9", "Unexpected '9', expecting QuarterOfYear digit"},
                                   {"2023-q1 ", "Unexpected ' ', expecting end-of-input"},
                                   {"123-q1", "expected year with at least 4 digits"},
                                   {"x2023-q1", "Unexpected 'x', expecting -, +, or a digit"},
                               });
}

// The month must have exactly two digits, while the year keeps its own rules: a sign and extra
// leading zeros are still allowed.
TEST(ParseMonth, ValuesAndMessages) {
  EXPECT_EQ(parseMonth("2023-01").fromRight(), platform::YearMonth(2023, 1));
  EXPECT_EQ(parseMonth("2023-12").fromRight(), platform::YearMonth(2023, 12));
  EXPECT_EQ(parseMonth("02023-05").fromRight(), platform::YearMonth(2023, 5));
  EXPECT_EQ(parseMonth("-0044-03").fromRight(), platform::YearMonth(-44, 3));
  // The range of the month is checked as soon as its two digits are read, before the end of the
  // input: "2023-13x" is an invalid month, and only "2023-12x" reaches the complaint about 'x'.
  // The message shows the numbers that were read and not the text, so "-0044-13" appears as
  // (-44,13) and month "00" as 0.
  expectMessages(parseMonth, {
                                 {"", "Unexpected end-of-input, expecting -, +, or a digit"},
                                 {"2023-", "Unexpected end-of-input, expecting a digit"},
                                 {"2023-1", "Unexpected end-of-input, expecting a digit"},
                                 {"2023-x1", "Unexpected 'x', expecting a digit"},
                                 {"2023-1x", "Unexpected 'x', expecting a digit"},
                                 {"2023-1\xC3\xA9", "Non-ASCII character"},
                                 {"2023-00", "invalid month:(2023,0)"},
                                 {"2023-13", "invalid month:(2023,13)"},
                                 {"-0044-13", "invalid month:(-44,13)"},
                                 {"2023-13x", "invalid month:(2023,13)"},
                                 {"2023-12x", "Unexpected 'x', expecting end-of-input"},
                                 {"2023-12\xC3\xA9", "Unexpected '\xC3\xA9', expecting end-of-input"},
                             });
}

// Seconds are optional, and a fraction may follow only when they are present.
TEST(ParseTimeOfDay, Values) {
  struct Case {
    const char* input;
    TimeOfDay value;
  };
  // A short fraction is scaled to picoseconds by its place: ".5" is 500000000000 and
  // ".000000000001" is 1. Second 60 is accepted with any fraction, so the largest value is just
  // below 61.
  for (const Case& c : {Case{"00:00", TimeOfDay{0, 0, ps(0)}}, Case{"23:59", TimeOfDay{23, 59, ps(0)}},
                        Case{"23:59:60", TimeOfDay{23, 59, ps(60)}},
                        Case{"23:59:60.999999999999", TimeOfDay{23, 59, ps(60, 999999999999)}},
                        Case{"12:34:56.5", TimeOfDay{12, 34, ps(56, 500000000000)}},
                        Case{"12:34:56.000000000001", TimeOfDay{12, 34, ps(56, 1)}},
                        Case{"13:45:30.25", TimeOfDay{13, 45, ps(30, 250000000000)}}}) {
    const auto r = parseTimeOfDay(c.input);
    // Stops here on a failure, because fromRight on the next line needs a value; the parser's
    // message is printed to show why.
    ASSERT_TRUE(r.isRight()) << c.input << ": " << outcome(r);
    EXPECT_EQ(r.fromRight(), c.value) << c.input;
  }
}

TEST(ParseTimeOfDay, Messages) {
  // Here the range is checked last, after the end of the input: "25:00x" complains about 'x', and
  // only the bare "24:00" is an invalid time. The fraction is stricter, as a dot without digits or
  // a thirteenth digit is reported at once, even with an 'x' after it. Invalid times show the
  // seconds with all twelve decimals, so 5.25 appears as 5.250000000000. A non-ASCII character
  // after the minutes or seconds gets the general message and is not named.
  expectMessages(parseTimeOfDay, {
                                     {"", "Unexpected end-of-input, expecting a digit"},
                                     {"1", "Unexpected end-of-input, expecting a digit"},
                                     {"12", "Unexpected end-of-input, expecting a colon, :"},
                                     {"12.30", "Unexpected '.', expecting a colon, :"},
                                     {"12\xC3\xA9", "Non-ASCII character"},
                                     {"12:3", "Unexpected end-of-input, expecting a digit"},
                                     {"12:34:", "Unexpected end-of-input, expecting a digit"},
                                     {"12:34:5", "Unexpected end-of-input, expecting a digit"},
                                     {"T12:00", "Unexpected 'T', expecting a digit"},
                                     {" 12:00", "Unexpected ' ', expecting a digit"},
                                     {"1a:00", "Unexpected 'a', expecting a digit"},
                                     {"1:30", "Unexpected ':', expecting a digit"},
                                     {"24:00", "Invalid time of day:(24,0,0.000000000000)"},
                                     {"23:60", "Invalid time of day:(23,60,0.000000000000)"},
                                     {"23:59:61", "Invalid time of day:(23,59,61.000000000000)"},
                                     {"12:60:05.25", "Invalid time of day:(12,60,5.250000000000)"},
                                     {"12:34:56.", "Expecting at least one decimal after a dot"},
                                     {"12:34:56.x", "Expecting at least one decimal after a dot"},
                                     {"12:34:56.1234567890123", "Unexpectedly over twelve decimals"},
                                     {"12:34:56.1234567890123x", "Unexpectedly over twelve decimals"},
                                     {"12:34:56.5x", "Unexpected 'x', expecting end-of-input"},
                                     {"12:34x", "Unexpected 'x', expecting end-of-input"},
                                     {"12:34:56x", "Unexpected 'x', expecting end-of-input"},
                                     {"25:00x", "Unexpected 'x', expecting end-of-input"},
                                     {"12:34:99x", "Unexpected 'x', expecting end-of-input"},
                                     {"25:00Z", "Unexpected 'Z', expecting end-of-input"},
                                     {"12:34\xC3\xA9", "Non-ASCII character"},
                                     {"12:34:56\xC3\xA9", "Non-ASCII character"},
                                     {"12:34:56.5\xC3\xA9", "Non-ASCII character"},
                                     {"12:34:56.123\xC3\xA9", "Non-ASCII character"},
                                 });
}

TEST(ParseTimeOfDay, LongFractionRunIsCountedNotConverted) {
  // A million digits must end in the same message as thirteen do. Sevens are used so that no digit
  // could be dropped as a zero without changing the value.
  const std::string in = "12:00:00." + std::string(1'000'000, '7');
  EXPECT_EQ(outcome(parseTimeOfDay(Text(in.c_str()))), "Unexpectedly over twelve decimals");
}

// Accepted days, with weight on leap years and on the forms that a year can take.
TEST(ParseDay, Values) {
  struct Case {
    const char* input;
    std::int64_t y, m, d;
  };
  // Leap days are checked in 2000 and 0, both divisible by 400, and in -4, divisible by 4. "00012"
  // is year 12, since leading zeros only fill up the four digits, and "+12345" and "12345" are the
  // same year.
  for (const Case& c : {Case{"2024-02-29", 2024, 2, 29}, Case{"2000-02-29", 2000, 2, 29}, Case{"0000-02-29", 0, 2, 29},
                        Case{"-0004-02-29", -4, 2, 29}, Case{"12345-01-01", 12345, 1, 1}, Case{"+12345-01-01", 12345, 1, 1},
                        Case{"00012-01-01", 12, 1, 1}, Case{"-0001-01-01", -1, 1, 1}, Case{"1858-11-17", 1858, 11, 17}}) {
    const auto r = parseDay(c.input);
    ASSERT_TRUE(r.isRight()) << c.input << ": " << outcome(r);
    EXPECT_EQ(r.fromRight(), fromGregorian(c.y, c.m, c.d)) << c.input;
  }
}

TEST(ParseDay, Messages) {
  // The day is checked against its month before the end of the input, so "2024-02-30x" is an
  // invalid day, while "2024-01-01x" is a valid one followed by an unexpected 'x'. 1900 and -100
  // are divisible by 100 but not by 400, so neither has a February 29. In "2024-2-01" the dash
  // stands where the second month digit is due. A third day digit, as in "2024-01-011", counts as
  // trailing input and is not read as part of the day.
  expectMessages(parseDay, {
                               {"", "Unexpected end-of-input, expecting -, +, or a digit"},
                               {"999-01-01", "expected year with at least 4 digits"},
                               {"2024", "Unexpected end-of-input, expecting a dash after a year part"},
                               {"2024/01/01", "Unexpected '/', expecting a dash after a year part"},
                               {"12\xC3\xA9" "4-01-01", "Non-ASCII character"},
                               {"2024-01", "Unexpected end-of-input, expecting a dash, -"},
                               {"2024-01/01", "Unexpected '/', expecting a dash, -"},
                               {"2024-01\xC3\xA9", "Non-ASCII character"},
                               {"2024-01-", "Unexpected end-of-input, expecting a digit"},
                               {"2024-01-1", "Unexpected end-of-input, expecting a digit"},
                               {"2024-2-01", "Unexpected '-', expecting a digit"},
                               {"2023-02-29", "invalid day:(2023,2,29)"},
                               {"1900-02-29", "invalid day:(1900,2,29)"},
                               {"-0100-02-29", "invalid day:(-100,2,29)"},
                               {"+02023-13-01", "invalid day:(2023,13,1)"},
                               {"-0044-00-10", "invalid day:(-44,0,10)"},
                               {"2024-04-31", "invalid day:(2024,4,31)"},
                               {"2024-01-00", "invalid day:(2024,1,0)"},
                               {"2024-01-01x", "Unexpected 'x', expecting end-of-input"},
                               {"2024-01-01\xC3\xA9", "Unexpected '\xC3\xA9', expecting end-of-input"},
                               {"2024-01-011", "Unexpected '1', expecting end-of-input"},
                               {"2024-02-30x", "invalid day:(2024,2,30)"},
                               {"2023-02-30x", "invalid day:(2023,2,30)"},
                           });
}

// A day, then 'T' or one space, then a time of day; no offset may follow.
TEST(ParseLocalTime, ValuesAndMessages) {
  const Day d = fromGregorian(2024, 1, 1);
  struct Case {
    const char* input;
    TimeOfDay value;
  };
  // The table varies only the separator and the time, so all rows share the day d.
  for (const Case& c : {Case{"2024-01-01T10:00", TimeOfDay{10, 0, ps(0)}}, Case{"2024-01-01 10:00", TimeOfDay{10, 0, ps(0)}},
                        Case{"2024-01-01T10:00:30", TimeOfDay{10, 0, ps(30)}},
                        Case{"2024-01-01T23:59:60", TimeOfDay{23, 59, ps(60)}},
                        Case{"2024-01-01T10:00:00.123456789012", TimeOfDay{10, 0, ps(0, 123456789012)}}}) {
    const auto r = parseLocalTime(c.input);
    ASSERT_TRUE(r.isRight()) << c.input << ": " << outcome(r);
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas,
    // and braces do not protect the comma inside the initializer.
    EXPECT_EQ(r.fromRight(), (platform::LocalTime{d, c.value})) << c.input;
  }
  EXPECT_EQ(parseLocalTime("2024-02-29T13:45:30.25").fromRight(),
            (platform::LocalTime{fromGregorian(2024, 2, 29), TimeOfDay{13, 45, ps(30, 250000000000)}}));
  // An invalid day is reported before the missing separator, so "2023-02-29" on its own fails on
  // the day and "2024-01-01" on the separator. The range of the time comes before trailing input
  // here: "2024-01-01T25:00Z" is an invalid time, whereas parseTimeOfDay reports the 'Z' of
  // "25:00Z". In "2024-01-01T10:00.5" the dot is unexpected because a fraction needs seconds
  // before it. A small 't' and a tab are not separators.
  expectMessages(parseLocalTime, {
                                     {"", "Unexpected end-of-input, expecting -, +, or a digit"},
                                     {"2024-01-01", "Unexpected end-of-input, expecting a day separator, T or space"},
                                     {"2024-01-01t10:00", "Unexpected 't', expecting a day separator, T or space"},
                                     {"2024-01-01\t10:00", "Unexpected '\t', expecting a day separator, T or space"},
                                     {"2024-01-01\xC3\xA9", "Non-ASCII character"},
                                     {"2024-02-30T10:00", "invalid day:(2024,2,30)"},
                                     {"2023-02-29", "invalid day:(2023,2,29)"},
                                     {"2024-01-01T10", "Unexpected end-of-input, expecting a colon, :"},
                                     {"2024-01-01T10-00", "Unexpected '-', expecting a colon, :"},
                                     {"2024-01-01T10:00:", "Unexpected end-of-input, expecting a digit"},
                                     {"2024-01-01T23:59:61", "Invalid time of day:(23,59,61.000000000000)"},
                                     {"2024-01-01 23:59:61", "Invalid time of day:(23,59,61.000000000000)"},
                                     {"2024-01-01T24:00", "Invalid time of day:(24,0,0.000000000000)"},
                                     {"2024-01-01T10:60:00.5", "Invalid time of day:(10,60,0.500000000000)"},
                                     {"2024-01-01T10:00:00.", "Expecting at least one decimal after a dot"},
                                     {"2024-01-01T10:00:00.1234567890123", "Unexpectedly over twelve decimals"},
                                     {"2024-01-01T10:00.5", "Unexpected '.', expecting end-of-input"},
                                     {"2024-01-01T10:00Z", "Unexpected 'Z', expecting end-of-input"},
                                     {"2024-01-01T10:00:00Z", "Unexpected 'Z', expecting end-of-input"},
                                     {"2024-01-01T10:00:00.5Z", "Unexpected 'Z', expecting end-of-input"},
                                     {"2024-01-01T25:00Z", "Invalid time of day:(25,0,0.000000000000)"},
                                     {"2024-01-01T10:00\xC3\xA9", "Non-ASCII character"},
                                     {"2024-01-01T10:00:00:00", "Unexpected ':', expecting end-of-input"},
                                 });
}

// An offset is 'Z', or a sign with two hour digits and optional minutes, with or without a colon.
TEST(ParseTimeZone, ValuesAndMessages) {
  struct Case {
    const char* input;
    std::int64_t minutes;
  };
  // The sign applies to hours and minutes together, so "-05:30" is -(5 * 60 + 30) = -330. The
  // largest offset either way is 23 * 60 + 59 = 1439 minutes. Minus zero is the same zone as plus
  // zero.
  for (const Case& c : {Case{"Z", 0}, Case{"+00", 0}, Case{"+0000", 0}, Case{"+00:00", 0}, Case{"-00", 0}, Case{"-00:00", 0},
                        Case{"+05:30", 330}, Case{"+0530", 330}, Case{"-05:30", -330}, Case{"+01", 60}, Case{"-08", -480},
                        Case{"+23:59", 1439}, Case{"-23:59", -1439}}) {
    const auto r = parseTimeZone(c.input);
    ASSERT_TRUE(r.isRight()) << c.input << ": " << outcome(r);
    EXPECT_EQ(r.fromRight(), (TimeZone{c.minutes, false, ""})) << c.input;
  }
  // 'Z' gives the same zone as utcTimeZone, flag and name included, so callers can compare the two
  // directly.
  EXPECT_EQ(parseTimeZone("Z").fromRight(), utcTimeZone());
  // The form is checked in full before the range: "+24:00x" complains about 'x' and "+24" about
  // the hour. After two hour digits, the next character may be a colon or a digit, which the
  // message for "+05x" names; once either is seen, two minute digits are required. The range
  // message shows magnitudes only, so "-2400" appears as (24,0). Multibyte characters in place of
  // the sign or a digit are refused as non-ASCII. 'Z' must be a capital.
  expectMessages(parseTimeZone, {
                                    {"", "Unexpected end-of-input, expecting timezone: Z, +HH:MM or -HH:MM"},
                                    {"z", "Unexpected 'z', expecting timezone: Z, +HH:MM or -HH:MM"},
                                    {" Z", "Unexpected ' ', expecting timezone: Z, +HH:MM or -HH:MM"},
                                    {"Z ", "Unexpected ' ', expecting end-of-input"},
                                    {"Z\xC3\xA9", "Unexpected '\xC3\xA9', expecting end-of-input"},
                                    {"+", "Unexpected end-of-input, expecting a digit"},
                                    {"+0", "Unexpected end-of-input, expecting a digit"},
                                    {"+05:", "Unexpected end-of-input, expecting a digit"},
                                    {"+05:3", "Unexpected end-of-input, expecting a digit"},
                                    {"+053", "Unexpected end-of-input, expecting a digit"},
                                    {"+5:00", "Unexpected ':', expecting a digit"},
                                    {"+05:3x", "Unexpected 'x', expecting a digit"},
                                    {"+053x", "Unexpected 'x', expecting a digit"},
                                    {"+05x", "Unexpected 'x', expecting colon or a digit"},
                                    {"+05-30", "Unexpected '-', expecting colon or a digit"},
                                    {"+05\xC3\xA9", "Non-ASCII character"},
                                    {"+05:30:00", "Unexpected ':', expecting end-of-input"},
                                    {"+0530Z", "Unexpected 'Z', expecting end-of-input"},
                                    {"+05:30\xC3\xA9", "Unexpected '\xC3\xA9', expecting end-of-input"},
                                    {"\xE2\x88\x92" "05:00", "Non-ASCII character"},
                                    {"+\xEF\xBC\x90" "5:00", "Non-ASCII character"},
                                    {"+24:00x", "Unexpected 'x', expecting end-of-input"},
                                    {"+24x", "Unexpected 'x', expecting colon or a digit"},
                                    {"+24", "Invalid TimeZone:(24,0)"},
                                    {"+24:00", "Invalid TimeZone:(24,0)"},
                                    {"-2400", "Invalid TimeZone:(24,0)"},
                                    {"+23:60", "Invalid TimeZone:(23,60)"},
                                    {"+99:99", "Invalid TimeZone:(99,99)"},
                                    {"+07:75", "Invalid TimeZone:(7,75)"},
                                });
}

// The UTC and zoned parsers share their messages; the value differs.
const std::vector<MsgCase> zonedMessages = {
    {"", "Unexpected end-of-input, expecting -, +, or a digit"},
    {"202-01-01T00:00Z", "expected year with at least 4 digits"},
    {"2020-01-01", "Unexpected end-of-input, expecting a day separator, T or space"},
    {"2023-02-29", "invalid day:(2023,2,29)"},
    {"2023-02-29T00:00Z", "invalid day:(2023,2,29)"},
    {"2023-04-31T00:00Z", "invalid day:(2023,4,31)"},
    {"2020-01-01t00:00Z", "Unexpected 't', expecting a day separator, T or space"},
    {"2020-01-01T12:00", "Unexpected end-of-input, expecting timezone"},
    {"2020-01-01T12:00:00.5", "Unexpected end-of-input, expecting timezone"},
    {"2020-01-01T24:00", "Invalid time of day:(24,0,0.000000000000)"},
    {"2020-01-01T24:00X", "Invalid time of day:(24,0,0.000000000000)"},
    {"2020-01-01T24:00Z", "Invalid time of day:(24,0,0.000000000000)"},
    {"2020-01-01T12:00X", "Unexpected 'X', expecting timezone: Z, +HH:MM or -HH:MM"},
    {"2020-01-01T12:00z", "Unexpected 'z', expecting timezone: Z, +HH:MM or -HH:MM"},
    {"2020-01-01T12:00 Z", "Unexpected ' ', expecting timezone: Z, +HH:MM or -HH:MM"},
    {"2020-01-01T12:00:61Z", "Invalid time of day:(12,0,61.000000000000)"},
    {"2020-01-01T25:00:00.Z", "Expecting at least one decimal after a dot"},
    {"2020-01-01T12:00:00.1234567890123Z", "Unexpectedly over twelve decimals"},
    {"2020-01-01T12:00.5Z", "Unexpected '.', expecting timezone: Z, +HH:MM or -HH:MM"},
    {"2020-01-01T12:00Z\xC3\xA9", "Unexpected '\xC3\xA9', expecting end-of-input"},
    {"2020-01-01T12:00+01:00 ", "Unexpected ' ', expecting end-of-input"},
    {"2020-01-01T12:00+24:00", "Invalid TimeZone:(24,0)"},
    {"2020-01-01T12:00+24", "Invalid TimeZone:(24,0)"},
    {"2020-01-01T12:00+2400", "Invalid TimeZone:(24,0)"},
    {"2020-01-01T12:00+05:60", "Invalid TimeZone:(5,60)"},
    {"2020-01-01T12:00+24:00X", "Unexpected 'X', expecting end-of-input"},
    {"2020-01-01T12:00+", "Unexpected end-of-input, expecting a digit"},
    {"2020-01-01T12:00+05x", "Unexpected 'x', expecting colon or a digit"},
    {"2020-01-01T12:00\xC3\xA9", "Non-ASCII character"},
    {"2020-01-01T12:00:00\xC3\xA9", "Non-ASCII character"},
    {"2020-01-01T12:00:00.5\xC3\xA9", "Non-ASCII character"},
    {"2020-01-01T12:00:60.999999999999Z", "ok"},
    {"2016-12-31T23:59:60Z", "ok"},
};

// The local time and offset are turned into a UTC day and the time since its start.
TEST(ParseUTCTime, Values) {
  struct Case {
    const char* input;
    Day day;
    std::int64_t seconds, frac;
  };
  // The offset is subtracted, which can move the day: 00:30 at +01:00 is 23:30 of the day before,
  // and 23:30 at -01:00 is 00:30 of the day after. The end of year -1 moves into year 0 in the
  // same way. With +23:59, midnight becomes 00:01 of the day before, which is 60 seconds. A leap
  // second keeps its own value across the shift: 00:59:60 at +01:00 is second 86400 of December
  // 31, not second 0 of January 1.
  for (const Case& c : {Case{"2020-01-01T00:00Z", fromGregorian(2020, 1, 1), 0, 0},
                        Case{"2020-01-01 12:30:15.5+02:00", fromGregorian(2020, 1, 1), 10 * 3600 + 30 * 60 + 15, 500000000000},
                        Case{"2020-01-01T00:30+01:00", fromGregorian(2019, 12, 31), 23 * 3600 + 30 * 60, 0},
                        Case{"2020-12-31T23:30-01:00", fromGregorian(2021, 1, 1), 30 * 60, 0},
                        Case{"2020-01-01T00:00+23:59", fromGregorian(2019, 12, 31), 60, 0},
                        Case{"2020-01-01T12:00:00+01", fromGregorian(2020, 1, 1), 11 * 3600, 0},
                        Case{"2020-01-01T12:00:00-0130", fromGregorian(2020, 1, 1), 13 * 3600 + 30 * 60, 0},
                        Case{"+12020-01-01T00:00Z", fromGregorian(12020, 1, 1), 0, 0},
                        Case{"-0001-12-31T23:00-02:00", fromGregorian(0, 1, 1), 3600, 0},
                        Case{"2016-12-31T23:59:60Z", fromGregorian(2016, 12, 31), 86400, 0},
                        Case{"2017-01-01T00:59:60+01:00", fromGregorian(2016, 12, 31), 86400, 0},
                        Case{"2024-02-29T12:34:56.789Z", fromGregorian(2024, 2, 29), 12 * 3600 + 34 * 60 + 56, 789000000000}}) {
    const auto r = parseUTCTime(c.input);
    ASSERT_TRUE(r.isRight()) << c.input << ": " << outcome(r);
    // The product is formed with Integer, seconds times picoseconds per second plus the fraction,
    // so that the expected day time is exact to the picosecond.
    EXPECT_EQ(r.fromRight(), (platform::UTCTime{c.day, platform::DiffTime::fromPicoseconds(
                                                           Integer(c.seconds) * Integer(Pico::perSecond) + Integer(c.frac))}))
        << c.input;
  }
  // All ways of writing a zero offset must give one and the same instant, -00:00 included.
  const auto z = parseUTCTime("2020-06-01T08:00Z").fromRight();
  for (const char* same : {"2020-06-01T08:00+00:00", "2020-06-01T08:00-00:00", "2020-06-01T08:00+00", "2020-06-01T08:00+0000"})
    EXPECT_EQ(parseUTCTime(same).fromRight(), z) << same;
  // The shared table also fixes the order of checks between the parts. An invalid time is reported
  // before the zone is looked at, so "24:00X" fails on the time, but "25:00:00.Z" fails first on
  // the empty fraction. A text that ends before the zone gets the short "expecting timezone",
  // while a wrong character there gets the longer message with the allowed forms. Second 60 is
  // accepted in any minute, not only at the end of a day.
  expectMessages(parseUTCTime, zonedMessages);
}

// Unlike the UTC parser, this keeps the local time and the offset as they were written and
// converts neither.
TEST(ParseZonedTime, ValuesAndMessages) {
  const auto r = parseZonedTime("2024-07-01T08:00:00+05:30");
  ASSERT_TRUE(r.isRight()) << outcome(r);
  EXPECT_EQ(r.fromRight().zonedTimeToLocalTime, (platform::LocalTime{fromGregorian(2024, 7, 1), TimeOfDay{8, 0, ps(0)}}));
  // The zone is compared whole: the parser leaves the name empty and the summer flag false, since
  // the text has neither.
  EXPECT_EQ(r.fromRight().zonedTimeZone, (TimeZone{330, false, ""}));
  EXPECT_EQ(parseZonedTime("2024-07-01T08:00+05").fromRight().zonedTimeZone.timeZoneMinutes, 300);
  // The minus sign covers the minutes as well: -(5 * 60 + 30), not -5 * 60 + 30.
  EXPECT_EQ(parseZonedTime("2024-07-01T08:00-05:30").fromRight().zonedTimeZone.timeZoneMinutes, -330);
  const auto z = parseZonedTime("2024-07-01T08:00Z").fromRight();
  // "Z" and every spelling of a zero offset compare equal, so a caller cannot tell from the value
  // which one was in the text.
  EXPECT_EQ(z.zonedTimeZone, utcTimeZone());
  for (const char* same : {"2024-07-01T08:00+00:00", "2024-07-01T08:00-00:00", "2024-07-01T08:00+00", "2024-07-01T08:00+0000"})
    EXPECT_EQ(parseZonedTime(same).fromRight(), z) << same;
  // The leap second stays in the local time as second 60 with its fraction and is not carried into
  // the next day.
  EXPECT_EQ(parseZonedTime("2024-12-31T23:59:60.5Z").fromRight().zonedTimeToLocalTime.localTimeOfDay,
            (TimeOfDay{23, 59, ps(60, 500000000000)}));
  // The same table as for the UTC parser, so a message changed in only one of the two parsers
  // fails in one of the tests.
  expectMessages(parseZonedTime, zonedMessages);
}

TEST(Parsers, IllFormedUtf8NeverReadsPastTheEnd) {
  // Cut-short and ill-formed sequences where a character is named: U+FFFD stands for them.
  expectMessages(parseDay, {{"2024-01-01\xC3", "Unexpected '\xEF\xBF\xBD', expecting end-of-input"},
                            {"2024-01-01\xF0\x9F\x98", "Unexpected '\xEF\xBF\xBD', expecting end-of-input"},
                            {"2024-01-01\xFF", "Unexpected '\xEF\xBF\xBD', expecting end-of-input"},
                            {"2024-01-01\x80", "Unexpected '\xEF\xBF\xBD', expecting end-of-input"}});
  // The place decides the message again: broken bytes after a complete 'Z' are named through the
  // replacement character, while a broken byte where the zone is due gives the general message, as
  // a well-formed non-ASCII character would.
  expectMessages(parseZonedTime, {{"2020-01-01T12:00Z\xE2\x82", "Unexpected '\xEF\xBF\xBD', expecting end-of-input"},
                                  {"2020-01-01T12:00\xE2", "Non-ASCII character"}});
}

}  // namespace

namespace {
// The UTC parser gives the instant that the zoned parser's value converts to, for the
// common layouts and around their edges.
TEST(ParseUTCTime, AgreesWithZonedConversion) {
  // The inputs cross day and year borders in both directions. Midnight of 0000-01-01 at +00:01
  // falls into year -1, and the end of 9999 at -23:59 falls into year 10000. The leap seconds are
  // given with 'Z', a zero offset and a shifted offset. The rows from the thirteen-digit fraction
  // onward are failures, one for each part of the text: fraction, day, time, offset, seconds and
  // trailing input.
  for (const char* in : {"2024-02-29T12:34:56.789Z", "2024-02-29 00:00Z", "2024-12-31T23:59:60.999999999999Z",
                         "2024-12-31T23:59:60+00:00", "2017-01-01T00:59:60+01:00", "2024-01-01T00:00-23:59",
                         "2024-12-31T23:59+23:59", "2024-03-01T00:00:00.5+0100", "2024-03-01T00:00:00.123456-01",
                         "0000-01-01T00:00+00:01", "9999-12-31T23:59:59.999999999999-23:59", "2024-01-01T10:00:00.1234567890123Z",
                         "2024-01-01T10:00:00.Z", "2023-02-29T10:00Z", "2024-01-01T24:00Z", "2024-01-01T10:00+24:00",
                         "2024-01-01T10:00+05:3", "2024-01-01T10:00Z ", "2024-01-01T10:00:6Z", "2024-01-01T10:00+05:30x"}) {
    const auto u = parseUTCTime(in);
    const auto z = parseZonedTime(in);
    // Both parsers must agree on success before the results are read. ASSERT stops here otherwise,
    // as the next line takes fromRight of both when only u has been tested.
    ASSERT_EQ(u.isRight(), z.isRight()) << in;
    // On success the zoned value is converted and must give the same instant; on failure the two
    // messages must be equal word for word.
    if (u.isRight()) EXPECT_EQ(u.fromRight(), platform::zonedTimeToUTC(z.fromRight())) << in;
    else EXPECT_EQ(u.fromLeft(), z.fromLeft()) << in;
  }
}
}  // namespace
