#pragma once
// What the Read fuzz targets check: parses at any precedence never misbehave, a value read shows
// as text that reads back to the same value, at precedence 0 and 11 (roundTrip); and a lifted
// reader given an element type's own parsers reads what the type's own reader reads
// (sameReadings); roundTripEqual also asks the value read back from its text to be == to the
// value. Shared by the Read targets of the family's libraries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Read.hpp"
#include "Platform/Show.hpp"

namespace fuzzcheck {

// A check of one reader over a text at a precedence, and the one an input picks: its first byte
// gives the precedence (its value mod 12) and the check (its value / 12, modulo the number of
// checks); the rest is the text. No pick for an empty input.
using Check = void (*)(std::string_view, int);
struct Picked {
  Check check;
  int precedence;
  std::string_view text;
};
template <std::size_t N>
std::optional<Picked> pick(const Check (&checks)[N], const std::uint8_t* data, std::size_t size) {
  if (size == 0) return std::nullopt;
  return Picked{checks[data[0] / 12 % N], data[0] % 12,
                std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

[[noreturn]] inline void failure(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

template <class T>
void roundTrip(std::string_view input, int d) {
  std::optional<T> x = platform::readMaybe<T>(input);
  for (auto& [v, rest] : platform::readsPrec<T>(d, input)) {
    if (rest.size() > input.size()) failure("rest longer than input", input);
    (void)v;
  }
  if (!x) return;
  const std::string s = platform::show(*x);
  auto again = platform::readEither<T>(s);
  if (again.isLeft()) failure(again.fromLeft().c_str(), s);
  if (platform::show(again.fromRight()) != s) failure("show . read changed", s);
  std::string s11;
  platform::showsPrec(11, *x, s11);
  std::size_t complete = 0;
  for (auto& [v, rest] : platform::readsPrec<T>(11, s11)) {
    if (rest.empty()) {
      ++complete;
      if (platform::show(v) != s) failure("precedence 11 form reads differently", s11);
    }
  }
  if (complete != 1) failure("precedence 11 form does not read back once", s11);
}

// roundTrip, and every value read at precedence d reads back from its own text as an equal
// value (for types whose == is an equivalence: no floating-point NaN inside).
template <class T>
void roundTripEqual(std::string_view input, int d) {
  roundTrip<T>(input, d);
  for (auto& [v, rest] : platform::readsPrec<T>(d, input)) {
    const std::string s = platform::show(v);
    std::optional<T> again = platform::readMaybe<T>(s);
    if (!again || !(*again == v)) failure("read . show changed the value", s);
    (void)rest;
  }
}

// The readings of `lifted` and `direct` at precedence d are the same values (by their text
// form, after `canon`) with the same rests.
template <class L, class D, class Canon>
void sameReadings(const platform::ReadPrec<L>& lifted, const platform::ReadPrec<D>& direct, int d, std::string_view s,
                  Canon canon) {
  std::vector<std::pair<std::string, std::size_t>> a, b;
  for (auto& [x, rest] : platform::readPrecToS(lifted, d, s)) a.emplace_back(canon(x), rest.size());
  for (auto& [x, rest] : platform::readPrecToS(direct, d, s)) b.emplace_back(platform::show(x), rest.size());
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b) failure("lifted reader differs from the type's reader", s);
}
template <class L, class D>
void sameReadings(const platform::ReadPrec<L>& lifted, const platform::ReadPrec<D>& direct, int d, std::string_view s) {
  sameReadings(lifted, direct, d, s, [](const L& x) { return platform::show(x); });
}

}  // namespace fuzzcheck
