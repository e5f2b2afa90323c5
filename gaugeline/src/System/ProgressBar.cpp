/*
 * Computes the numbers and texts a progress bar is drawn from: percentage, count, estimated total
 * time, durations and the split of the bar into cells. Fractions are worked out in 128-bit or
 * arbitrary-size integers, so large counts lose nothing to floating point. windowWidth can supply
 * the width of a line, barWidth takes off the fixed text, and cells divides what remains. No state
 * is kept between calls apart from constants built on first use.
 */
#include "System/ProgressBar.hpp"

#include <unistd.h>

#include <cstdio>
#include <limits>

#include "Platform/Core.hpp"
#include "Platform/Terminal.hpp"

namespace system_::progressbar {

using platform::Int128;
using platform::Integer;

namespace {

std::string int128ToString(Int128 v) {
  if (v == 0) return "0";
  bool negative = v < 0;
  // Work on the non-positive value so that the most negative one needs no negation.
  if (!negative) v = -v;
  std::string digits;
  while (v != 0) {
    // v is zero or negative here, and so is the remainder: for -7 it is '0' + 7. Digits come out
    // lowest first, hence the reversed copy at the end.
    digits.push_back(static_cast<char>('0' - static_cast<int>(v % 10)));
    v /= 10;
  }
  if (negative) digits.push_back('-');
  return {digits.rbegin(), digits.rend()};
}

// Text already at or beyond the width is returned whole, never cut.
std::string padLeft(std::string s, std::size_t width, char c) {
  if (s.size() < width) s.insert(0, width - s.size(), c);
  return s;
}

const Integer& picosPerSecond() {
  static const Integer v(NominalDiffTime::perSecond);
  return v;
}

Text decimalField(const Integer& k) { return Text::fromUtf8(padLeft(k.toString(), 2, '0')); }

}  // namespace

namespace detail {

Text percentageText(std::int64_t done, std::int64_t todo) {
  static const Text hundred = Text::fromUtf8("100%");
  if (todo == 0) return hundred;
  // The exact fraction with a positive denominator; 128 bits hold 100 times any numerator.
  Int128 num = done, den = todo;
  // Flipping both signs keeps the fraction's value, and even the lowest 64-bit number can be
  // negated in 128 bits.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  Int128 scaled = num * 100;
  Int128 q = scaled / den, r = scaled % den;
  // Division truncates toward zero, so a negative remainder means q is one too high. For -1 of 8,
  // -100 / 8 gives -12 remainder -4, corrected to -13 remainder 4.
  if (r < 0) {  // floor
    q -= 1;
    r += den;
  }
  // Rounds to nearest with ties to even: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
  if (2 * r > den || (2 * r == den && q % 2 != 0)) q += 1;
  return Text::fromUtf8(padLeft(int128ToString(q) + "%", 4, ' '));
}

Text exactText(std::int64_t done, std::int64_t todo) {
  std::string n = std::to_string(todo);
  return Text::fromUtf8(padLeft(std::to_string(done), n.size(), ' ') + "/" + n);
}

bool moreThanOneSecond(const NominalDiffTime& dt) { return dt.picoseconds() > picosPerSecond(); }

std::optional<NominalDiffTime> estimatedTotal(std::int64_t done, std::int64_t todo, const NominalDiffTime& dt) {
  // The completed fraction and its reciprocal, both in units of 10^-12.
  Integer fraction = todo <= 0 ? picosPerSecond() : divFloor(Integer(done) * picosPerSecond(), Integer(todo));
  // Also keeps the division below from a zero divisor, which arises when nothing is done or the
  // fraction is under 10^-12.
  if (fraction.signum() <= 0) return std::nullopt;  // too small a fraction to estimate from
  Integer reciprocal = divFloor(picosPerSecond() * picosPerSecond(), fraction);
  return NominalDiffTime::fromPicoseconds(divFloor(dt.picoseconds() * reciprocal, picosPerSecond()));
}

Cells cells(std::int64_t done, std::int64_t todo, std::int64_t barWidth) noexcept {
  std::int64_t d = 0;
  if (todo != 0 && barWidth > 0) {
    Int128 num = done, den = todo;
    if (den < 0) {
      num = -num;
      den = -den;
    }
    // A negative fraction draws as no work done; 128 bits hold the product exactly.
    if (num > 0) {
      Int128 scaled = num * barWidth / den;
      d = scaled >= barWidth ? barWidth : static_cast<std::int64_t>(scaled);
    }
  }
  std::int64_t r = barWidth - d;
  bool current = d != 0 && r != 0;
  // The current cell is taken from the remaining ones, so the three counts add up to barWidth.
  // Half done at width 10 gives 5, 1, 4; an empty or full bar has no current cell.
  return Cells{d, current ? 1 : 0, current ? r - 1 : r};
}

std::int64_t barWidth(std::int64_t lineWidth, std::size_t fixedLength) noexcept {
  // lineWidth is known to be positive before it is cast to unsigned; a negative one would turn
  // into a huge width.
  if (lineWidth <= 0 || fixedLength >= static_cast<std::uint64_t>(lineWidth)) return 0;
  return lineWidth - static_cast<std::int64_t>(fixedLength);
}

std::optional<std::int64_t> windowWidth(const Handle& h) {
  std::FILE* fp = h.file();
  if (fp == nullptr) return std::nullopt;
  int fd = ::fileno(fp);
  if (fd < 0) return std::nullopt;
  if (auto size = platform::windowSize(fd)) return static_cast<std::int64_t>(size->second);
  return std::nullopt;
}

std::int64_t saturatingAdd(std::int64_t x, std::int64_t n) noexcept {
  std::int64_t out;
  // A sum can only overflow in the direction of n, so the sign of n picks the limit to return.
  if (__builtin_add_overflow(x, n, &out))
    return n > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return out;
}

}  // namespace detail

Text renderDecimal(std::int64_t k) { return Text::fromUtf8(padLeft(std::to_string(k), 2, '0')); }

// Splits the rounded seconds into hours, minutes and seconds: 3725 gives 1, 2 and 5, shown as
// "01:02:05". The seconds field is always present, so zero shows as "00".
Text renderDuration(const NominalDiffTime& d) {
  Integer n = d.roundSeconds();
  auto [h, r] = quotRem(n, Integer(3600));
  auto [m, s] = quotRem(r, Integer(60));
  std::vector<Text> parts;
  static const Text colon = Text::fromUtf8(":");
  if (!h.isZero()) {
    parts.push_back(decimalField(h));
    parts.push_back(colon);
  }
  if (!m.isZero()) {
    parts.push_back(decimalField(m));
    parts.push_back(colon);
  }
  parts.push_back(decimalField(s));
  return Text::concat(parts);
}

}  // namespace system_::progressbar
