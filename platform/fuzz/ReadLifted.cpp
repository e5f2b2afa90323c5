// Read of the 128-bit integers, lazy and short byte strings, lazy text, the functor wrappers
// (Identity, Const, Proxy), every lifted reader, and Natural::parse, over arbitrary text.
//
// The first byte picks the precedence (its value mod 12) and the reader (its value / 12); the
// rest is the text. Checked: values read show and read back (ReadCheck.hpp);
// a 128-bit integer reads exactly when an Integer does, as that Integer wrapped to 128 bits;
// each lifted reader, given the element type's own parsers, reads exactly what the type's own
// reader reads; Natural::parse accepts an optional sign and decimal digits, a '-' only before
// a zero value, and nothing else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Integer.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/Natural.hpp"
#include "Platform/ShortByteString.hpp"
#include "ReadCheck.hpp"

using fuzzcheck::failure;
using fuzzcheck::roundTrip;
using fuzzcheck::sameReadings;
using platform::Int128;
using platform::Integer;
using platform::UInt128;

namespace {

// Integer x modulo 2^128.
UInt128 wrap128(const Integer& x) {
  UInt128 m = 0;
  std::vector<std::uint8_t> bytes = x.magnitudeBytesLE();
  for (std::size_t i = std::min<std::size_t>(bytes.size(), 16); i-- > 0;) m = (m << 8) | bytes[i];
  return x.signum() < 0 ? UInt128(0) - m : m;
}

template <class T>
void sameAsInteger(std::string_view input) {
  auto w = platform::readMaybe<T>(input);
  auto i = platform::readMaybe<Integer>(input);
  if (w.has_value() != i.has_value()) failure("128-bit and Integer readers disagree", input);
  if (w && static_cast<UInt128>(*w) != wrap128(*i)) failure("128-bit value is not the Integer wrapped", input);
}

template <class F>
void lifted1(std::string_view s, int d) {
  using FA = platform::Apply<F, int>;
  sameReadings(platform::readPrec1<F, int>(), platform::readPrec<FA>(), d, s);
  sameReadings(platform::liftReadListPrec<F, int>(platform::readPrec<int>(), platform::readListPrec<int>()),
               platform::readPrec<std::vector<FA>>(), d, s);
}
template <class P>
void lifted2(std::string_view s, int d) {
  using PAB = platform::Apply<P, int, bool>;
  sameReadings(platform::readPrec2<P, int, bool>(), platform::readPrec<PAB>(), d, s);
}
// A lazy list has no reader of its own: it reads as the list of its elements.
void liftedLazyList(std::string_view s, int d) {
  sameReadings(platform::readPrec1<platform::LazyListBrand, int>(), platform::readPrec<std::vector<int>>(), d, s,
               [](const platform::LazyList<int>& xs) { return platform::show(xs.toVector()); });
}

// The grammar of Natural::parse.
bool naturalSyntax(std::string_view s, bool& negative) {
  negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !negative || s.find_first_not_of('0') == std::string_view::npos;
}

void natural(std::string_view s) {
  bool negative = false;
  const bool valid = naturalSyntax(s, negative);
  std::optional<platform::Natural> n = platform::Natural::parse(s);
  if (n.has_value() != valid) failure("Natural::parse accepts the wrong texts", s);
  if (!n) return;
  std::string digits(s.substr(s[0] == '+' || s[0] == '-' ? 1 : 0));
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (platform::show(*n) != digits) failure("Natural::parse value", s);
}

template <class T>
void word128(std::string_view s, int d) {
  roundTrip<T>(s, d);
  sameAsInteger<T>(s);
}
void functors(std::string_view s, int d) {
  roundTrip<platform::Identity<int>>(s, d);
  roundTrip<platform::Identity<platform::Identity<std::string>>>(s, d);
}
void proxies(std::string_view s, int d) {
  roundTrip<platform::Proxy<int>>(s, d);
  roundTrip<std::vector<platform::Proxy<bool>>>(s, d);
}
void naturalNumbers(std::string_view s, int) {
  try {
    natural(s);
  } catch (const platform::ArithException&) {
    // More digits than an Integer holds.
  }
}

// One reader (or lifted reader and its direct twin) per entry, picked by the first byte.
constexpr fuzzcheck::Check checks[] = {
    word128<Int128>,
    word128<UInt128>,
    roundTrip<platform::LazyByteString>,
    roundTrip<platform::ShortByteString>,
    roundTrip<platform::LazyText>,
    functors,
    roundTrip<platform::Const<std::vector<int>, bool>>,
    proxies,
    lifted1<platform::VectorBrand>,
    lifted1<platform::NonEmptyBrand>,
    lifted1<platform::OptionalBrand>,
    lifted1<platform::IdentityBrand>,
    lifted1<platform::ProxyBrand>,
    lifted1<platform::EitherLBrand<bool>>,
    lifted1<platform::PairFirstBrand<bool>>,
    lifted1<platform::ConstBrand<bool>>,
    liftedLazyList,
    lifted2<platform::EitherBrand>,
    lifted2<platform::PairBrand>,
    lifted2<platform::ConstBrand2>,
    naturalNumbers,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (auto p = fuzzcheck::pick(checks, data, size)) {
    try {
      p->check(p->text, p->precedence);
    } catch (const platform::UnicodeException&) {
      // Not text: every reader rejects it the same way.
    }
  }
  return 0;
}
