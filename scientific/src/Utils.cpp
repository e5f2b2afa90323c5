/*
 * Serves powers of ten from a table that fills itself on demand, and rounds digit lists. A slot's
 * computation reads lower slots through the table itself, so forcing one walks down a chain of
 * roughly halved indices. Powers past the table start from its last slot. Rounding doesn't use the
 * table and works on a copy of the digits.
 */
#include "Utils.hpp"

#include "Data/Primitive/Array.hpp"
#include "Data/Scientific.hpp"
#include "Platform/Error.hpp"

namespace utils {

using platform::Integer;
using platform::Lazy;
namespace arr = data::primitive::array;

const arr::Array<Lazy<Integer>>& expts10() {
  static const arr::Array<Lazy<Integer>> table = [] {
    const Lazy<Integer> placeholder =
        Lazy<Integer>::defer([]() -> Integer { platform::fatal("Data.Scientific: uninitialised element"); });
    // Slots 0 to 323 are all overwritten below; forcing the placeholder would mean that one was
    // missed.
    arr::MutableArray<Lazy<Integer>> m = arr::newArray<Lazy<Integer>>(maxExpt, placeholder);
    arr::writeArray(m, 0, Lazy<Integer>(Integer(1)));
    arr::writeArray(m, 1, Lazy<Integer>(Integer(10)));
    for (std::int64_t k = 2; k < maxExpt; k += 2) {
      // Has to be deferred: it reads the table, which is still being initialised here. Slot 10,
      // when forced, squares slot 5, which is ten times slot 4.
      arr::writeArray(m, k, Lazy<Integer>::defer([k] {
        const Integer& half = detail::tablePower(k / 2);
        return half * half;
      }));
      if (k + 1 < maxExpt) arr::writeArray(m, k + 1, Lazy<Integer>::defer([k] { return detail::tablePower(k) * Integer(10); }));
    }
    return arr::unsafeFreezeArray(m);
  }();
  return table;
}

namespace detail {

const Integer& tablePower(std::int64_t k) { return expts10().begin()[k].force(); }

Integer integerPower(std::int64_t e) {
  if (e < maxExpt) return tablePower(e);
  // For e = 400 this is slot 323 times 10^77.
  return tablePower(maxExpt - 1) * platform::pow(Integer(10), static_cast<std::uint64_t>(e - (maxExpt - 1)));
}

void negativeMagnitude() { platform::fatal("Utils.magnitude: negative exponent"); }

}  // namespace detail

std::pair<int, std::vector<int>> roundTo(std::int64_t d, const std::vector<int>& digits) {
  if (d < 0) return {0, digits};
  // Padding beyond the digits given is bounded as every expansion of digits is.
  if (static_cast<std::uint64_t>(d) > digits.size() && d > data::scientific::maxExpandedDigits)
    throw std::length_error("Utils.roundTo: a run of " + std::to_string(d) + " digits is more than " +
                            std::to_string(data::scientific::maxExpandedDigits));
  const auto n = static_cast<std::size_t>(d);
  std::vector<int> kept(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(std::min(n, digits.size())));
  kept.resize(n, 0);
  if (digits.size() <= n) return {0, kept};
  // The first dropped digit decides; a 5 followed only by zeros goes to the even side. The
  // evenness is that of the last kept digit before any carry; no kept digit counts as even.
  const int x = digits[n];
  const bool even = n == 0 || kept[n - 1] % 2 == 0;
  int carry;
  if (x == 5 && even) {
    bool restZero = true;
    for (std::size_t i = n + 1; i < digits.size() && restZero; ++i) restZero = digits[i] == 0;
    carry = restZero ? 0 : 1;
  } else {
    // A 5 after an odd digit rounds up whatever follows: {1, 3, 5} with d = 2 gives {1, 4}.
    carry = x >= 5 ? 1 : 0;
  }
  for (std::size_t i = n; i-- > 0 && carry != 0;) {
    const int s = kept[i] + carry;
    if (s == 10) {
      kept[i] = 0;
    } else {
      kept[i] = s;
      carry = 0;
    }
  }
  // A carry is left only if every kept digit was 9 or none was kept: {9, 9, 6} with d = 2 gives
  // {1, 0, 0}, one digit longer than d.
  if (carry == 1) kept.insert(kept.begin(), 1);
  return {carry, kept};
}

}  // namespace utils
