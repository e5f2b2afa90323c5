/*
 * Does the type-independent work behind formats that both write and read text. Writing walks a
 * tree of nodes with its own stack, while number text is built and parsed by two functions that
 * take the same sign option and digit count, so what one writes the other can read. The parser
 * keeps the sign apart from the digits, which is why the digit readers at the end accept unsigned
 * text only. A value that can't be written or read gives an empty optional; only a bad value in
 * formatShow is fatal.
 */
#include "Data/Format.hpp"

#include <algorithm>
#include <cstdlib>

#include "Platform/Error.hpp"
#include "Platform/Show.hpp"

namespace data::format {

namespace detail {

// Uses an explicit stack instead of recursion, so deeply nested formats don't exhaust the call
// stack. A node's write adds text or pushes further parts onto w.
std::optional<std::string> Writing::run(const WriteNode* root, const void* x) {
  Writing w;
  w.todo_.push_back(Entry{root, x, {}});
  while (!w.todo_.empty()) {
    Entry e = std::move(w.todo_.back());
    w.todo_.pop_back();
    if (e.n == nullptr) continue;  // the parts written from e.owned are done
    // The parts may point into the value that e owns. An entry without a node goes beneath them
    // and keeps that value alive until they have all been written.
    if (e.owned) w.todo_.push_back(Entry{nullptr, nullptr, std::move(e.owned)});
    // Taken after the keep-alive entry is pushed, so the reversal below leaves that entry under
    // the new parts.
    const std::size_t mark = w.todo_.size();
    // One part that can't be written discards the whole text, including what has been produced so
    // far.
    if (!e.n->write(e.x, w)) return std::nullopt;
    std::reverse(w.todo_.begin() + static_cast<std::ptrdiff_t>(mark), w.todo_.end());  // the first part on top
  }
  return std::move(w.out);
}

std::string noParseOf(std::string_view input) {
  std::string m = "no parse of ";
  platform::shows(std::string(input), m);
  return m;
}
std::string multipleParsesOf(std::string_view input) {
  std::string m = "multiple parses of ";
  platform::shows(std::string(input), m);
  return m;
}
void badValue() {
  platform::fatal("formatShow: bad value",
                  platform::CallStack().push(platform::SrcLoc{"error", "clockshim", "Data.Format", "./Data/Format", 127, 31, 36}));
}

// Takes number text with an optional minus and applies the sign and padding rules. With count 2,
// "-5.50" becomes "-05.5": the zeros go between sign and digits, and only the fraction is trimmed.
// A negative number under NoSign can't be written.
std::optional<std::string> showNumberText(SignOption o, const std::optional<std::int64_t>& count, std::string text) {
  auto padded = [&count](std::string_view t) {
    const std::size_t dot = t.find('.');
    std::string intPart(t.substr(0, dot));
    const std::string_view rest = dot == std::string_view::npos ? std::string_view() : t.substr(dot);
    // The count is a minimum, so longer integer parts are not cut. It is tested as positive first,
    // because a negative count would turn into a huge unsigned number.
    if (count && *count > 0 && intPart.size() < static_cast<std::uint64_t>(*count))
      intPart.insert(0, static_cast<std::size_t>(*count) - intPart.size(), '0');
    return intPart + trimTrailing(rest);
  };
  if (!text.empty() && text[0] == '-') {
    if (o == NoSign) return std::nullopt;
    return "-" + padded(std::string_view(text).substr(1));
  }
  if (o == PosNegSign) return "+" + padded(text);
  return padded(text);
}

platform::ReadP<NumberText> numberTextReader(SignOption o, const std::optional<std::int64_t>& count, bool decimals) {
  using platform::ReadP;
  using platform::Unit;
  const auto isDigit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  // NoSign keeps this default, which consumes nothing. NegSign makes a minus optional, and
  // PosNegSign demands one of the two signs.
  ReadP<bool> sign = ReadP<bool>::pure(false);
  if (o == NegSign) sign = platform::readPString("-").fmap([](Unit) { return true; }).alt(ReadP<bool>::pure(false));
  if (o == PosNegSign)
    sign = platform::readPString("+").fmap([](Unit) { return false; }).alt(platform::readPString("-").fmap([](Unit) { return true; }));
  ReadP<std::string> digits;
  if (!count) {
    digits = platform::munchAll(isDigit, 1);
  } else if (*count > 0) {
    const auto n = static_cast<std::size_t>(*count);
    // Takes exactly n digits or fails: with n = 2, "2024" reads as "20" and leaves "24".
    digits = ReadP<std::string>([n](std::string_view in, std::size_t pos) {
      platform::ReadPResults<std::string> out;
      if (in.size() - pos < n) return out;
      for (std::size_t i = 0; i < n; ++i)
        if (in[pos + i] < '0' || in[pos + i] > '9') return out;
      out.emplace_back(std::string(in.substr(pos, n)), pos + n);
      return out;
    });
  } else {
    // A count of zero or less consumes no digits, and the empty text is refused by the number
    // readers below.
    digits = ReadP<std::string>::pure(std::string());
  }
  ReadP<std::string> decimal = ReadP<std::string>::pure(std::string());
  if (decimals) {
    auto sep = platform::readPString(".").alt(platform::readPString(","));
    decimal = decimal.alt(sep.bind([isDigit](Unit) {
      // A comma is turned into a point here, since the readers below look only for a point.
      return platform::munchAll(isDigit, 1).fmap([](std::string d) { return "." + d; });
    }));
  }
  return sign.bind([digits, decimal](bool negative) {
    return digits.bind([negative, decimal](std::string d) {
      return decimal.fmap([negative, d](std::string f) { return NumberText{negative, d + f}; });
    });
  });
}

}  // namespace detail

Format<platform::Unit> literalFormat(std::string t) {
  return Format<platform::Unit>{[t](const platform::Unit&) { return std::optional<std::string>(t); }, platform::readPString(t)};
}

// Meant for a fraction with its point: ".50" gives ".5" and ".000" gives nothing. A whole number
// such as "100" would shrink to "1".
std::string trimTrailing(std::string_view s) {
  while (!s.empty() && s.back() == '0') s.remove_suffix(1);
  if (s == ".") return std::string();
  return std::string(s);
}

namespace {
bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

std::string showInt64(std::int64_t x) { return std::to_string(x); }

std::optional<std::int64_t> readInt64(std::string_view digits) {
  auto v = readInteger(digits);
  if (!v) return std::nullopt;
  return v->wrapTo<std::int64_t>();  // machine integers read wrap, as they compute
}

std::optional<platform::Integer> readInteger(std::string_view digits) {
  if (!allDigits(digits)) return std::nullopt;
  return platform::Integer::fromString(digits);
}

std::string showDouble(double x) { return platform::show(x); }

// Digits are required on both sides of a point, so "5." and ".5" are refused. The checks also keep
// out the exponents, hex digits and names that strtod would accept.
std::optional<double> readDouble(std::string_view digits) {
  const std::size_t dot = digits.find('.');
  if (!allDigits(digits.substr(0, dot))) return std::nullopt;
  if (dot != std::string_view::npos && !allDigits(digits.substr(dot + 1))) return std::nullopt;
  // strtod needs a terminated string, which a view doesn't guarantee, hence the copy.
  return std::strtod(std::string(digits).c_str(), nullptr);
}

// Works in whole picoseconds to avoid float rounding. For "1.5" the fraction is padded to
// 500000000000 and added to one second, giving 1500000000000.
std::optional<platform::Pico> readPico(std::string_view digits) {
  const std::size_t dot = digits.find('.');
  const std::string_view whole = digits.substr(0, dot);
  std::string frac = dot == std::string_view::npos ? std::string() : std::string(digits.substr(dot + 1));
  if (!allDigits(whole) || (dot != std::string_view::npos && !allDigits(frac))) return std::nullopt;
  frac.resize(12, '0');  // decimals past the twelfth are below the resolution and dropped
  return platform::Pico::fromPicoseconds(platform::Integer::fromString(whole) * platform::Integer(platform::Pico::perSecond) +
                                         platform::Integer::fromString(frac));
}

}  // namespace data::format
