/*
 * Checks the bar line, the labels, the duration texts, the default style, the update rules and the
 * clock arithmetic against expected texts and values. The pure parts go through small helpers that
 * build a progress value and a timing from a fixed start instant, render, and compare the result
 * as a UTF-8 string, so the clock plays no part there. The update tests draw on an in-memory
 * handle and compare its contents byte for byte, terminators included. They pick refresh rates
 * whose delay settles the outcome whatever the elapsed time: zero holds back unfinished drawings,
 * while a negative or not-a-number rate lets them through. Lock and state are read directly from
 * the bar, which is fine here because each bar is used by a single thread.
 */
#include "System/ProgressBar.hpp"

#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace pb = system_::progressbar;
using platform::Integer;
using platform::NominalDiffTime;
using platform::Text;
using platform::UTCTime;

namespace {

using P = pb::Progress<std::monostate>;
using St = pb::Style<std::monostate>;
// The limits matter as inputs because kMin has no positive counterpart in 64 bits and products
// such as done times width or done times 100 overflow; the expected texts below are the exact
// results.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

P prog(std::int64_t d, std::int64_t t) { return P{d, t, {}}; }
// One fixed start for the rendered timings, so that a label's result depends on the duration
// passed to `after` and not on when the test runs.
const UTCTime& t0() {
  static const UTCTime t = platform::utcFromPosix(1'700'000'000, 0);
  return t;
}
NominalDiffTime ps(std::int64_t picos) { return NominalDiffTime::fromPicoseconds(Integer(picos)); }
NominalDiffTime secs(std::int64_t s) { return NominalDiffTime::fromSeconds(Integer(s)); }
// The start is t0 and the last update lies `dt` later; a negative `dt` puts the update before the
// start, which the time label table uses.
pb::Timing after(const NominalDiffTime& dt) { return pb::Timing{t0(), platform::addUTCTime(dt, t0())}; }

// With the default percentage removed, the two brackets are the only fixed parts, so the bar has
// `width` - 2 cells: plain(12) gives ten, which makes expected bars easy to count.
St plain(std::int64_t width) {
  St s = pb::defStyle();
  s.stylePostfix = pb::Label<std::monostate>();
  s.styleWidth = pb::ConstantWidth{width};
  return s;
}
std::string line(const St& s, const P& p, const pb::Timing& t = after(secs(0))) {
  return pb::renderProgressBar(s, p, t).toString();
}
std::string label(const pb::Label<std::monostate>& l, const P& p, const pb::Timing& t = after(secs(0))) {
  return l.runLabel(p, t).toString();
}
std::string rep(std::size_t n, char c) { return std::string(n, c); }

TEST(ProgressBarLine, TableOfStylesProgressAndWidths) {
  // Two brackets, the prefix "x" and its separating space take 4 of the 10 columns, leaving 6
  // cells; 1 of 2 then gives three done, one current and two to do.
  St prefixed = plain(10);
  prefixed.stylePrefix = "x";
  St blankPostfix = plain(10);
  // A single blank is still a non-empty label, so the separator is added before it and the
  // expected line ends in two spaces.
  blankPostfix.stylePostfix = " ";
  St wide = plain(6);
  wide.stylePrefix = "\u4e2d";  // counts as one character
  // Escape texts add nothing to the fixed length: the bar keeps 6 - 2 = 4 cells however long they
  // are. They are also emitted when their part has no cells, which is why the colour sequence
  // still appears at 0 of 4.
  St escaped = plain(6);
  escaped.styleEscapeDone = [](const P&) { return Text::fromUtf8("\033[32m"); };
  escaped.styleEscapeClose = [](const P& p) { return Text::fromUtf8(p.progressDone > 0 ? "<c>" : ""); };
  escaped.styleEscapePrefix = [](const P&) { return Text::fromUtf8("<p>"); };
  escaped.styleEscapePostfix = [](const P&) { return Text::fromUtf8("<q>"); };
  // The fixed parts need 2 + 6 + 4 + 2 = 14 columns against a width of 5. Labels are not cut; the
  // bar shrinks to no cells and the line runs over.
  St longLabels = plain(5);
  longLabels.stylePrefix = "prefix";
  longLabels.stylePostfix = "post";
  // The width of 50 loses two brackets, one space and the four characters of the percentage,
  // leaving 43 cells. At 1000 of 10 the percentage grows to six characters, so the bar gives up
  // two cells and has 41.
  St def = pb::defStyle();

  struct Case {
    const char* name;
    const St* style;
    std::int64_t d, t;
    std::string want;
  };
  St w12 = plain(12);
  // The done cells are the fraction of the bar rounded down, and a current cell follows only when
  // the bar is neither empty nor full: 1 of 3 over ten cells gives 3 done, 1 current, 6 to do. A
  // zero total draws an empty bar, and two negative counts make a positive fraction.
  const Case cases[] = {
      {"one third", &w12, 1, 3, "[===>......]"},
      {"nothing done", &w12, 0, 3, "[..........]"},
      {"complete", &w12, 3, 3, "[==========]"},
      {"overshoot", &w12, 5, 3, "[==========]"},
      {"less than one cell", &w12, 1, 100, "[..........]"},
      {"zero total", &w12, 7, 0, "[..........]"},
      {"negative done", &w12, -1, 3, "[..........]"},
      {"negative total", &w12, 1, -3, "[..........]"},
      {"both negative", &w12, -1, -3, "[===>......]"},
      {"prefix and space", &prefixed, 1, 2, "x [===>..]"},
      {"blank postfix gets a space", &blankPostfix, 0, 1, "[......]  "},
      {"wide character", &wide, 0, 1, "\u4e2d [..]"},
      {"escapes not counted", &escaped, 2, 4, "<p>[\033[32m==>.<c>]<q>"},
      {"escapes at zero", &escaped, 0, 4, "<p>[\033[32m....]<q>"},
      {"labels wider than line", &longLabels, 1, 2, "prefix [] post"},
      {"default 0 of 10", &def, 0, 10, "[" + rep(43, '.') + "]   0%"},
      {"default 5 of 10", &def, 5, 10, "[" + rep(21, '=') + ">" + rep(21, '.') + "]  50%"},
      {"default 10 of 10", &def, 10, 10, "[" + rep(43, '=') + "] 100%"},
      {"default 1000 of 10", &def, 1000, 10, "[" + rep(41, '=') + "] 10000%"},
  };
  for (const Case& c : cases) EXPECT_EQ(line(*c.style, prog(c.d, c.t)), c.want) << c.name;
}

// The fixed parts take 2 + 1 + 4 = 7 columns, so widths up to 7, negative ones included, leave no
// cells. Width 8 leaves one, and half of one cell rounds down to none done.
TEST(ProgressBarLine, WidthBelowTheFixedPartsOrNegative) {
  St s = pb::defStyle();
  s.styleWidth = pb::ConstantWidth{6};
  EXPECT_EQ(line(s, prog(5, 10)), "[]  50%");
  s.styleWidth = pb::ConstantWidth{-100};
  EXPECT_EQ(line(s, prog(5, 10)), "[]  50%");
  s.styleWidth = pb::ConstantWidth{7};
  EXPECT_EQ(line(s, prog(5, 10)), "[]  50%");
  s.styleWidth = pb::ConstantWidth{8};
  EXPECT_EQ(line(s, prog(5, 10)), "[.]  50%");
}

TEST(ProgressBarLine, CountsNearTheLimitsGiveTheRightBar) {
  struct Case {
    std::int64_t d, t;
    std::string want;
  };
  // The products done x width leave 64 bits here; the bar is still the exact fraction.
  const Case cases[] = {
      {kMax / 2, kMax, "[====>.....]"},
      {kMax - 1, kMax, "[=========>]"},
      {kMax, kMax, "[==========]"},
      {kMin, kMin, "[==========]"},
      {kMin, kMax, "[..........]"},
      {kMax, kMin, "[..........]"},
      {kMin / 2, kMin, "[=====>....]"},
      {kMin, -1, "[==========]"},
      {1, kMax, "[..........]"},
  };
  // kMax is odd, so kMax / 2 is slightly less than half and fills 4 of 10 cells, whereas kMin / 2
  // is exactly half of kMin and fills 5.
  for (const Case& c : cases) EXPECT_EQ(line(plain(12), prog(c.d, c.t)), c.want) << c.d << "/" << c.t;
}

TEST(ProgressBarLine, NegativeFractionsStayWithinTheBar) {
  // The elements are spelled as std::int64_t because a braced list in a range-for needs one common
  // type; plain -1 beside kMin would not compile.
  for (std::int64_t d : {std::int64_t{-1}, std::int64_t{-1000}, kMin, kMin + 1})
    EXPECT_EQ(line(plain(12), prog(d, 3)), "[..........]") << d;
}

TEST(ProgressBarLabels, Percentage) {
  struct Case {
    std::int64_t d, t;
    const char* want;
  };
  // Percentages round to the nearest whole number with an exact half going to the even one: 12.5
  // gives 12, 37.5 gives 38, 0.5 gives 0 and 1.5 gives 2. The text is padded to four characters
  // and grows beyond that when needed. A zero total counts as 100%, although the bar line for it
  // is empty.
  const Case cases[] = {
      {0, 0, "100%"},     {7, 0, "100%"},    {0, 10, "  0%"},  {5, 10, " 50%"},   {10, 10, "100%"},
      {11, 10, "110%"},   {1000, 10, "10000%"}, {-5, 10, "-50%"}, {5, -10, "-50%"}, {-5, -10, " 50%"},
      {1, 3, " 33%"},     {2, 3, " 67%"},    {1, 8, " 12%"},   {3, 8, " 38%"},    {1, 200, "  0%"},
      {3, 200, "  2%"},   {199, 200, "100%"}, {-1, 8, "-12%"},
      {kMax, 1, "922337203685477580700%"}, {kMin, 1, "-922337203685477580800%"},
      {kMin, -1, "922337203685477580800%"}, {kMax, kMax, "100%"}, {kMin, kMin, "100%"},
      {1, kMax, "  0%"}, {kMax / 2, kMax, " 50%"},
  };
  for (const Case& c : cases) EXPECT_EQ(label(pb::percentage(), prog(c.d, c.t)), c.want) << c.d << "/" << c.t;
}

TEST(ProgressBarLabels, Exact) {
  struct Case {
    std::int64_t d, t;
    const char* want;
  };
  // Padding follows the length of the to-do text, sign included: "-10" has three characters, so 5
  // becomes "  5". A done count longer than that is left as it is.
  const Case cases[] = {
      {0, 0, "0/0"},       {5, 10, " 5/10"},  {10, 10, "10/10"},       {11, 10, "11/10"},
      {100, 10, "100/10"}, {7, 1000, "   7/1000"}, {-5, 10, "-5/10"},   {5, -10, "  5/-10"},
      {kMin, kMax, "-9223372036854775808/9223372036854775807"},
  };
  for (const Case& c : cases) EXPECT_EQ(label(pb::exact(), prog(c.d, c.t)), c.want) << c.d << "/" << c.t;
  // The text of kMin has 20 characters, so the single digit 0 is preceded by 19 spaces.
  EXPECT_EQ(label(pb::exact(), prog(0, kMin)), std::string(19, ' ') + "0/-9223372036854775808");
}

TEST(ProgressBarLabels, TimeLabels) {
  auto alt = Text::fromUtf8("?");
  auto elapsed = pb::elapsedTime(pb::renderDuration);
  auto remaining = pb::remainingTime(pb::renderDuration, alt);
  auto total = pb::totalTime(pb::renderDuration, alt);
  struct Case {
    std::int64_t d, t;
    NominalDiffTime dt;
    const char *elapsed, *remaining, *total;
  };
  // The estimate is the elapsed time divided by the done fraction: 1 of 3 after 10 s gives 30 s in
  // total and 20 s remaining. Exactly one second still shows the alternative, and one picosecond
  // more does not. Past the total the remaining time turns negative (20 of 10 gives 5 - 10 = -5),
  // and with a total of zero or less the estimate equals the elapsed time.
  const Case cases[] = {
      {5, 10, secs(0), "00", "?", "?"},
      {5, 10, secs(1), "01", "?", "?"},
      {5, 10, ps(1'000'000'000'001), "01", "01", "02"},
      {0, 10, secs(30), "30", "?", "?"},
      {-3, 10, secs(30), "30", "?", "?"},
      {1, 3, secs(10), "10", "20", "30"},
      {5, 10, secs(10), "10", "10", "20"},
      {10, 10, secs(10), "10", "00", "10"},
      {20, 10, secs(10), "10", "-5", "05"},
      {3, 0, secs(10), "10", "00", "10"},
      {3, -4, secs(10), "10", "00", "10"},
      {5, 10, secs(-10), "-10", "?", "?"},
      // A fraction below 10^-12 cannot be estimated from.
      {1, kMax, secs(10), "10", "?", "?"},
      {kMax, kMax, secs(3600), "01:00", "00", "01:00"},
      {1, 1'000'000'000'000, secs(10), "10", "2777777777:46:30", "2777777777:46:40"},
  };
  for (const Case& c : cases) {
    auto t = after(c.dt);
    EXPECT_EQ(label(elapsed, prog(c.d, c.t), t), c.elapsed) << c.d << "/" << c.t;
    EXPECT_EQ(label(remaining, prog(c.d, c.t), t), c.remaining) << c.d << "/" << c.t;
    EXPECT_EQ(label(total, prog(c.d, c.t), t), c.total) << c.d << "/" << c.t;
  }
}

TEST(ProgressBarLabels, FormatterThatIgnoresItsArgument) {
  // The result "f" shows whether the formatter ran. When no estimate exists the alternative, here
  // empty, must come out even though this formatter could have answered without a duration.
  auto f = [](const NominalDiffTime&) { return Text::fromUtf8("f"); };
  EXPECT_EQ(label(pb::totalTime(f, Text()), prog(1, kMax), after(secs(10))), "");
  EXPECT_EQ(label(pb::totalTime(f, Text()), prog(1, 2), after(secs(10))), "f");
}

TEST(ProgressBarLabels, ConcatenationAndConstants) {
  using L = pb::Label<std::monostate>;
  L hello = "Hi ";
  EXPECT_EQ(label(hello + pb::percentage(), prog(5, 10)), "Hi  50%");
  // The default label yields an empty text and so acts as the identity on either side, which the
  // monoid instance relies on for its empty value.
  EXPECT_EQ(label(L() + hello, prog(5, 10)), "Hi ");
  EXPECT_EQ(label(hello + L(), prog(5, 10)), "Hi ");
  EXPECT_EQ(label(platform::mconcat(std::vector<L>{}), prog(5, 10)), "");
  // The space after "a" comes from the padding of the exact count, not from the concatenation,
  // which inserts no separator.
  EXPECT_EQ(label(platform::mconcat(std::vector<L>{"a", pb::exact(), "c"}), prog(5, 10)), "a 5/10c");
  EXPECT_EQ(label(platform::sconcat(platform::NonEmpty<L>{hello, {}}), prog(0, 1)), "Hi ");
  EXPECT_EQ(label(platform::stimes(3, L("ab")), prog(0, 1)), "ababab");
  // Repeating zero times is an error here, not the empty label: the semigroup operation asks for a
  // positive count.
  EXPECT_THROW(platform::stimes(0, L("ab")), std::exception);
  EXPECT_EQ(label(pb::msg(Text::fromUtf8("m")), prog(0, 1)), "m");
  EXPECT_EQ(label(L("\u00e9"), prog(0, 1)), "\u00e9");
}

// The ready-made labels read only the counts and the timing, so they fit a bar of any custom
// type without naming it; the spellings that name the type still work.
TEST(ProgressBarLabels, CountLabelsFitEveryCustomType) {
  struct Job {
    std::string file;
  };
  using LJ = pb::Label<Job>;
  using PJ = pb::Progress<Job>;
  const PJ p{5, 10, Job{"a.txt"}};
  const pb::Timing t = after(secs(10));
  const Text alt = Text::fromUtf8("?");
  const LJ file([](const PJ& q, const pb::Timing&) { return Text::fromUtf8(q.progressCustom.file); });
  const pb::Label<std::monostate> counts([](const P& q, const pb::Timing&) {
    return Text::fromUtf8(std::to_string(q.progressDone) + "|" + std::to_string(q.progressTodo));
  });
  struct Case {
    LJ label;
    const char* want;
  };
  // The rows cover a count label left of, right of and on both sides of a Job label, and count
  // labels joined among themselves and then converted as a whole when the row is initialised. At 5
  // of 10 after 10 s the total is 20 s and the remainder 10 s.
  const Case cases[] = {
      {pb::percentage() + LJ(" eta ") + pb::remainingTime(pb::renderDuration, alt), " 50% eta 10"},
      {file + LJ(" ") + pb::exact(), "a.txt  5/10"},
      {pb::msg(Text::fromUtf8("m")) + file, "ma.txt"},
      {pb::elapsedTime(pb::renderDuration), "10"},
      {pb::totalTime(pb::renderDuration, alt), "20"},
      {counts + file + counts, "5|10a.txt5|10"},
      {pb::percentage() + pb::Label<std::monostate>("/") + pb::exact(), " 50%/ 5/10"},
      {pb::percentage<Job>() + pb::remainingTime<Job>(pb::renderDuration, alt), " 50%10"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].label.runLabel(p, t).toString(), cases[i].want) << i;

  pb::Style<Job> s = pb::defStyle<Job>();
  s.stylePrefix = pb::exact();
  s.stylePostfix = file + LJ(" ") + pb::percentage();
  s.styleWidth = pb::ConstantWidth{30};
  // The prefix takes 5 columns, the postfix 10, the separators 2 and the brackets 2, leaving 11 of
  // 30 cells; 5 of 10 gives five done, one current and five to do.
  EXPECT_EQ(pb::renderProgressBar(s, p, t).toString(), " 5/10 [=====>.....] a.txt  50%");

  // A label that reads the custom value is not taken for one of another state.
  static_assert(!std::is_convertible_v<LJ, pb::Label<std::monostate>>);
  static_assert(!std::is_convertible_v<LJ, pb::Label<int>>);

  // Joins of such labels inside joins of the bar's own labels, a million pieces on a small stack.
  family_test::onSmallStack([&] {
    LJ l;
    // The parenthesised join has no custom data, so adding it to `l` wraps it in a converting
    // label. The walk over the Job joins does not look inside that wrapper but runs it, and it
    // walks its own small join; the nesting of calls therefore stays fixed however many rounds
    // there are.
    for (int i = 0; i < 500'000; ++i) l = std::move(l) + (pb::Label<std::monostate>("a") + pb::Label<std::monostate>(""));
    EXPECT_EQ(l.runLabel(p, t).toString(), std::string(500'000, 'a'));
  });
}

// Concatenation used to capture both labels by value: a label built by folding copied every
// piece beneath it at each step, and running or dropping a long one recursed once per piece.
TEST(ProgressBarLabels, LongConcatenationsAreLinear) {
  using L = pb::Label<std::monostate>;
  // Counts its own copies. Declaring the copy constructor suppresses the implicit move
  // constructor, so moves of a Piece count too.
  struct Piece {
    std::size_t* copies;
    explicit Piece(std::size_t* c) : copies(c) {}
    Piece(const Piece& o) : copies(o.copies) { ++*copies; }
    Text operator()(const P&, const pb::Timing&) const { return Text::fromUtf8("x"); }
  };
  const auto copiesToBuild = [](std::size_t n) {
    std::size_t copies = 0;
    L left, right;
    // `left` grows as a left-nested chain and `right` as a right-nested one. sappend takes its
    // labels by reference and copies them, so a chain that copied its pieces would show up in the
    // count; copying a join merely retains the shared node.
    for (std::size_t i = 0; i < n; ++i) {
      left = platform::sappend(left, L(Piece(&copies)));
      right = platform::sappend(L(Piece(&copies)), right);
    }
    EXPECT_EQ(label(left + L() + right, prog(0, 1)), std::string(2 * n, 'x'));
    return copies;
  };
  const std::size_t small = copiesToBuild(500), large = copiesToBuild(1000);
  // Twice the pieces may cost at most twice the copies. Copying whole chains at each step would
  // roughly quadruple the count.
  EXPECT_LE(large, 2 * small);

  // A million pieces, nested both ways, built, run and dropped on a 256 KiB stack.
  family_test::onSmallStack([] {
    L left, right;
    for (int i = 0; i < 500'000; ++i) {
      // Every second piece is empty, so `left` contributes 250,000 characters from 500,000 pieces.
      left = std::move(left) + L(i % 2 == 0 ? "a" : "");
      right = L("b") + std::move(right);
    }
    const std::string text = label(left + right, prog(0, 1));
    EXPECT_EQ(text.size(), 750'000u);
    // The last two "a" sit at 249,998 and 249,999 and the "b" run starts at 250,000, so this
    // window shows that both chains keep their order where they meet.
    EXPECT_EQ(text.substr(249'998, 4), "aabb");
  });
}

TEST(ProgressBarDuration, RenderDecimal) {
  // The sign counts towards the two characters, so -5 is already wide enough and gets no zero.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "00"}, {7, "07"}, {42, "42"}, {123, "123"}, {-5, "-5"}, {-42, "-42"}, {kMin, "-9223372036854775808"}};
  for (auto [k, want] : cases) EXPECT_EQ(pb::renderDecimal(k).toString(), want) << k;
}

TEST(ProgressBarDuration, RenderDuration) {
  // Picoseconds in one second; the largest row, 360000 * s, is 3.6e17 and still fits in 64 bits.
  const std::int64_t s = 1'000'000'000'000;
  // Rounding comes before the split, so 59.5 s becomes 60 and prints as "01:00". Zero fields other
  // than the seconds vanish, which makes 3600 s and 60 s print alike. For negative durations each
  // non-zero field carries its own sign: -65 s is -1 minute and -5 seconds.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "00"},          {s * 4 / 10, "00"},      {s / 2, "00"},           {s * 3 / 2, "02"},
      {s * 5 / 2, "02"},  {5 * s, "05"},           {59 * s, "59"},          {s * 119 / 2, "01:00"},
      {60 * s, "01:00"},  {61 * s, "01:01"},       {s * 654 / 10, "01:05"}, {599 * s, "09:59"},
      {3599 * s, "59:59"}, {3600 * s, "01:00"},    {3605 * s, "01:05"},     {3660 * s, "01:01:00"},
      {3661 * s, "01:01:01"}, {36000 * s, "10:00"}, {86399 * s, "23:59:59"}, {360000 * s, "100:00"},
      {-5 * s, "-5"},     {-65 * s, "-1:-5"},      {-600 * s, "-10:00"},    {-3661 * s, "-1:-1:-1"},
      {-s / 2, "00"},     {-s * 3 / 2, "-2"},
  };
  for (auto [p, want] : cases) EXPECT_EQ(pb::renderDuration(ps(p)).toString(), want) << p;
  // Beyond 64-bit seconds the fields keep growing.
  auto huge = NominalDiffTime::fromSeconds(Integer::fromString("36893488147419103232"));  // 2^65
  // 2^65 seconds are 10248191152060862 hours and 32 seconds; the minutes are zero and left out.
  EXPECT_EQ(pb::renderDuration(huge).toString(), "10248191152060862:32");
}

TEST(ProgressBarDefaults, DefStyle) {
  const St& s = pb::defStyle();
  EXPECT_EQ(s.styleOpen.toString(), "[");
  EXPECT_EQ(s.styleClose.toString(), "]");
  EXPECT_EQ(s.styleDone, U'=');
  EXPECT_EQ(s.styleCurrent, U'>');
  EXPECT_EQ(s.styleTodo, U'.');
  EXPECT_EQ(label(s.stylePrefix, prog(5, 10)), "");
  EXPECT_EQ(label(s.stylePostfix, prog(5, 10)), " 50%");
  EXPECT_EQ(s.styleWidth, pb::ProgressBarWidth(pb::TerminalWidth{50}));
  for (auto* f : {&s.styleEscapeOpen, &s.styleEscapeClose, &s.styleEscapeDone, &s.styleEscapeCurrent,
                  &s.styleEscapeTodo, &s.styleEscapePrefix, &s.styleEscapePostfix})
    EXPECT_TRUE((*f)(prog(5, 10)).empty());
  EXPECT_EQ(s.styleOnComplete, pb::OnComplete::WriteNewline);
  // Repeated calls return the same object, so references to the default style may be kept.
  EXPECT_EQ(&pb::defStyle(), &s);
}

// ---------------------------------------------------------------------------------------------

St small(pb::OnComplete done = pb::OnComplete::WriteNewline) {
  St s = plain(7);
  s.styleOnComplete = done;
  return s;
}

TEST(ProgressBarUpdates, CreationDrawsOnceAndFlushes) {
  auto h = platform::Handle::memory();
  auto bar = pb::hNewProgressBar(h, small(), 10.0, prog(1, 5));
  EXPECT_EQ(h.contents(), "[=>...]\r");
  EXPECT_EQ(h.flushCount(), 1u);
  // An exact comparison works because 1.0 / 10.0 rounds to the same double as the literal 0.1.
  EXPECT_EQ(bar.pbRefreshDelay, 0.1);
  EXPECT_TRUE(bar.pbHandle == h);
  // Creation reads the clock once and uses that instant both as the start and as the last drawing.
  EXPECT_EQ(bar.pbStateMv->state.stRenderTime, bar.pbStartTime);
}

TEST(ProgressBarUpdates, CompletionTexts) {
  auto h1 = platform::Handle::memory();
  // Zero of zero counts as complete, since done is not below the total, so the line ends in a
  // newline although the bar itself is empty.
  pb::hNewProgressBar(h1, small(), 1.0, prog(0, 0));
  EXPECT_EQ(h1.contents(), "[.....]\n");
  auto h2 = platform::Handle::memory();
  pb::hNewProgressBar(h2, small(pb::OnComplete::Clear), 1.0, prog(5, 5));
  EXPECT_EQ(h2.contents(), "[=====]\r\033[K");
}

TEST(ProgressBarUpdates, RateLimitedButAlwaysDrawnAtCompletion) {
  auto h = platform::Handle::memory();
  auto bar = pb::hNewProgressBar(h, small(), 0.0, prog(0, 4));  // delay +infinity
  pb::incProgress(bar, 1);
  pb::incProgress(bar, 1);
  EXPECT_EQ(h.contents(), "[.....]\r");
  EXPECT_EQ(bar.pbStateMv->state.stProgress.progressDone, 2);
  EXPECT_EQ(bar.pbStateMv->state.stRenderTime, bar.pbStartTime);
  pb::incProgress(bar, 2);
  // Adding nothing still redraws: any update whose result is at or beyond the total bypasses the
  // delay, which gives the second finished line.
  pb::incProgress(bar, 0);
  EXPECT_EQ(h.contents(), "[.....]\r[=====]\n[=====]\n");
  pb::incProgress(bar, -1);  // below the total again: rate-limited
  EXPECT_EQ(h.flushCount(), 3u);
  EXPECT_EQ(bar.pbStateMv->state.stProgress.progressDone, 3);
}

TEST(ProgressBarUpdates, NegativeOrNaNRateDrawsEveryUpdate) {
  // The update is due unless the elapsed time is at most the delay. That comparison fails for a
  // delay of -1 as well as for one that is not a number, so the drawing goes ahead.
  for (double rate : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
    auto h = platform::Handle::memory();
    auto bar = pb::hNewProgressBar(h, small(), rate, prog(0, 4));
    pb::incProgress(bar, 2);
    EXPECT_EQ(h.contents(), "[.....]\r[==>..]\r") << rate;
  }
}

TEST(ProgressBarUpdates, FailingChangeOrDrawingLeavesTheStateUnchanged) {
  auto h = platform::Handle::memory();
  St s = small();
  // Labels run before the first piece is written, so this one fails the drawing at a done count of
  // 3 before any text reaches the handle.
  s.stylePostfix = pb::Label<std::monostate>([](const P& p, const pb::Timing&) -> Text {
    if (p.progressDone == 3) throw std::runtime_error("label");
    return Text();
  });
  // The infinite delay keeps unfinished updates from drawing, so the label is next run when the
  // count reaches the total of 3.
  auto bar = pb::hNewProgressBar(h, s, 0.0, prog(0, 3));
  auto before = bar.pbStateMv->state;
  EXPECT_THROW(pb::updateProgress(bar, [](const P&) -> P { throw std::runtime_error("change"); }), std::runtime_error);
  EXPECT_THROW(pb::incProgress(bar, 3), std::runtime_error);  // the completion drawing fails
  EXPECT_EQ(bar.pbStateMv->state.stProgress.progressDone, before.stProgress.progressDone);
  EXPECT_EQ(bar.pbStateMv->state.stRenderTime, before.stRenderTime);
  // The lock was released while the exceptions unwound; had it stayed held, this call would block.
  // The count goes from 0 to 1, showing that the failed increment of 3 was not kept.
  pb::incProgress(bar, 1);  // still usable
  EXPECT_EQ(bar.pbStateMv->state.stProgress.progressDone, 1);
}

TEST(ProgressBarUpdates, IncrementsHoldAtTheLimits) {
  auto h = platform::Handle::memory();
  auto bar = pb::hNewProgressBar(h, small(), 0.0, prog(kMax - 1, kMax));
  // kMax - 1 plus 5 is held at kMax, which equals the total, so the update counts as complete and
  // is drawn despite the infinite delay.
  pb::incProgress(bar, 5);
  EXPECT_EQ(bar.pbStateMv->state.stProgress.progressDone, kMax);
  EXPECT_EQ(h.contents(), "[====>]\r[=====]\n");
  auto bar2 = pb::hNewProgressBar(h, small(), 0.0, prog(kMin + 1, 0));
  pb::incProgress(bar2, -5);
  EXPECT_EQ(bar2.pbStateMv->state.stProgress.progressDone, kMin);
}

TEST(ProgressBarUpdates, TerminalWidthFallsBackWhenNotATerminal) {
  // The handle is marked as a terminal yet yields no window width, so the 9 held by the policy is
  // used: two brackets and seven cells.
  auto h = platform::Handle::memory(/*terminal=*/true);
  St s = plain(0);
  s.styleWidth = pb::TerminalWidth{9};
  auto bar = pb::hNewProgressBar(h, s, 1.0, prog(0, 1));
  EXPECT_EQ(h.contents(), "[.......]\r");
  EXPECT_EQ(bar.pbStyle.styleWidth, pb::ProgressBarWidth(pb::TerminalWidth{9}));
}

TEST(ProgressBarClock, DifferencesAndRounding) {
  auto a = platform::utcFromPosix(0, 0);
  EXPECT_EQ(a.utctDay.toModifiedJulianDay, Integer(40587));
  // One second before the epoch plus 999,999,999 ns is one nanosecond before it, hence a
  // difference of 1000 picoseconds across the day boundary.
  auto b = platform::utcFromPosix(-1, 999'999'999);
  EXPECT_EQ(platform::diffUTCTime(a, b).picoseconds(), Integer(1000));
  EXPECT_EQ(platform::diffUTCTime(platform::utcFromPosix(86400 * 3 + 5, 0), a), secs(86400 * 3 + 5));
  EXPECT_EQ(secs(3).toDouble(), 3.0);
  EXPECT_EQ(ps(100'000'000'000).toDouble(), 0.1);
  // An exact half goes to the even second on both sides of zero: 2.5 to 2, -2.5 to -2 and -3.5 to
  // -4.
  EXPECT_EQ(ps(2'500'000'000'000).roundSeconds(), Integer(2));
  EXPECT_EQ(ps(-2'500'000'000'000).roundSeconds(), Integer(-2));
  EXPECT_EQ(ps(-3'500'000'000'000).roundSeconds(), Integer(-4));
  auto now = platform::getCurrentTime();
  EXPECT_GT(now, platform::utcFromPosix(1'700'000'000, 0));
}

}  // namespace
