/*
 * Renders numbers as padded text, the integer functions taking off a minus sign before showPadded
 * fills the digits, and divides rationals to a whole quotient.
 */
#include "Data/Time/Calendar/Private.hpp"

#include "Platform/Utf8.hpp"

namespace data::time_::calendar::private_ {

std::string showPadded(const PadOption& o, std::string_view text) {
  const Pad* p = std::get_if<Pad>(&o);
  if (!p) return std::string(text);
  const auto length = static_cast<std::int64_t>(platform::utf8Length(text));
  std::string out;
  for (std::int64_t i = length; i < p->width; ++i) platform::appendUtf8(out, p->fill);
  out += text;
  return out;
}

std::string showPaddedInteger(const PadOption& o, const platform::Integer& x) {
  if (std::holds_alternative<NoPad>(o)) return x.toString();
  // The sign stays outside the width: -5 at width 4 filled with '0' gives "-0005".
  if (x.signum() < 0) return "-" + showPaddedInteger(o, -x);
  return showPadded(o, x.toString());
}

std::string showPaddedInt(const PadOption& o, std::int64_t x) {
  // INT64_MIN has no positive counterpart, so negating it below would overflow; it is printed
  // unpadded instead.
  if (std::holds_alternative<NoPad>(o) || x == INT64_MIN) return std::to_string(x);
  if (x < 0) return "-" + showPaddedInt(o, -x);
  return showPadded(o, std::to_string(x));
}

std::string show2Fixed(const platform::Pico& x) {
  std::string s = platform::showFixed(true, x);
  if (x.picoseconds() < platform::Integer(10) * platform::Integer(platform::Pico::perSecond)) s.insert(0, 1, '0');
  return s;
}

namespace detail {
platform::Integer quotRational(const Rational& d, const Rational& n) {
  // The divisor is the first argument: d = 2 and n = 7 give 7/2, then 3.
  const Rational r = n / d;
  return platform::quot(r.numerator(), r.denominator());
}
}  // namespace detail

}  // namespace data::time_::calendar::private_
