// Parsing and printing a million UUIDs, side by side with Boost.Uuid (string_generator,
// to_string) and a hand-written fixed-format hex parser and printer (the limit).
#include <benchmark/benchmark.h>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Data/Identa.hpp>

namespace {

// Times the parsing and printing of the same pseudo-random UUIDs through three implementations,
// one benchmark per pairing. The values and their texts are built once, on first use, and each
// benchmark fetches its input before its timing loop, so set-up stays out of the measurement. One
// iteration walks the whole set, so a reported time covers a million items, and SetItemsProcessed
// turns it into a rate per item. DoNotOptimize keeps the compiler from dropping results that
// nobody reads.
constexpr std::size_t count = 1000000;

const std::vector<data::identa::UUID>& uuids() {
  static const std::vector<data::identa::UUID> v = [] {
    std::vector<data::identa::UUID> out;
    out.reserve(count);
    auto g = system_::random::mkStdGen(1);
    for (std::size_t i = 0; i < count; ++i) {
      auto [u, g2] = system_::random::random<data::identa::UUID>(g);
      out.push_back(u);
      // The generator is a value, and a draw returns its successor. Without this step each draw
      // would start from the same state and repeat the first UUID.
      g = g2;
    }
    return out;
  }();
  return v;
}
// The texts side by side in one buffer, so that a parse reads its 36 bytes and nothing else.
const std::vector<std::string_view>& texts() {
  // Must be complete before v is built and stay unmodified afterwards, because the views in v
  // point into its storage.
  static const std::string buffer = [] {
    std::string b;
    b.reserve(count * 36);
    for (const auto& u : uuids()) b += data::identa::toString(u);
    return b;
  }();
  static const std::vector<std::string_view> v = [] {
    std::vector<std::string_view> out;
    out.reserve(count);
    // Text i occupies bytes 36*i to 36*i+35, so text 2 starts at 72.
    for (std::size_t i = 0; i < count; ++i) out.push_back(std::string_view(buffer).substr(36 * i, 36));
    return out;
  }();
  return v;
}

// The hand-written limit: a fixed layout, a table-free digit decode.
inline int hexValue(unsigned char c) {
  // The unsigned cast lets one comparison test both ends of the range: '/' gives -1, which wraps
  // to a huge value and fails.
  if (static_cast<unsigned>(c - '0') < 10u) return c - '0';
  // Folds 'A'..'F' onto 'a'..'f'. It has to follow the digit test, since it would also turn the
  // control byte 0x10 into '0'.
  c |= 0x20;
  if (static_cast<unsigned>(c - 'a') < 6u) return c - 'a' + 10;
  return -1;
}
std::optional<std::pair<std::uint64_t, std::uint64_t>> handParse(std::string_view s) {
  // The length test comes first and guards the fixed indexes after it.
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return std::nullopt;
  static constexpr int at[32] = {0,  1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 14, 15, 16, 17,
                                 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
  std::uint64_t w[2] = {0, 0};
  for (int i = 0; i < 32; ++i) {
    const int v = hexValue(static_cast<unsigned char>(s[at[i]]));
    if (v < 0) return std::nullopt;
    // Digits 0 to 15 fill w[0] and 16 to 31 fill w[1], most significant first.
    w[i / 16] = (w[i / 16] << 4) | static_cast<unsigned>(v);
  }
  return std::pair{w[0], w[1]};
}
std::string handPrint(std::uint64_t a, std::uint64_t b) {
  static constexpr char digits[] = "0123456789abcdef";
  // Filled with dashes up front, so the loop only has to step over their positions.
  std::string s(36, '-');
  int pos = 0;
  for (int i = 0; i < 32; ++i) {
    if (pos == 8 || pos == 13 || pos == 18 || pos == 23) ++pos;
    const std::uint64_t w = i < 16 ? a : b;
    // The shift runs from 60 down to 0 within a word; digit 16 starts again at 60, now in b.
    s[pos++] = digits[(w >> (60 - 4 * (i % 16))) & 0xF];
  }
  return s;
}

void ParseIdenta(benchmark::State& st) {
  const auto& t = texts();
  for (auto _ : st)
    for (const auto& s : t) benchmark::DoNotOptimize(data::identa::fromString(s));
  st.SetItemsProcessed(st.iterations() * count);
}
void ParseBoost(benchmark::State& st) {
  const auto& t = texts();
  boost::uuids::string_generator gen;
  for (auto _ : st)
    for (const auto& s : t) benchmark::DoNotOptimize(gen(s.begin(), s.end()));
  st.SetItemsProcessed(st.iterations() * count);
}
void ParseHand(benchmark::State& st) {
  const auto& t = texts();
  for (auto _ : st)
    for (const auto& s : t) benchmark::DoNotOptimize(handParse(s));
  st.SetItemsProcessed(st.iterations() * count);
}
void PrintIdenta(benchmark::State& st) {
  const auto& us = uuids();
  for (auto _ : st)
    for (const auto& u : us) benchmark::DoNotOptimize(data::identa::toString(u));
  st.SetItemsProcessed(st.iterations() * count);
}
void PrintBoost(benchmark::State& st) {
  // The conversion to Boost's type happens here, ahead of the timing loop, so only to_string is
  // measured.
  std::vector<boost::uuids::uuid> bs;
  for (const auto& u : uuids()) {
    boost::uuids::uuid b;
    const auto bytes = data::identa::toList(u);
    std::copy(bytes.begin(), bytes.end(), b.begin());
    bs.push_back(b);
  }
  for (auto _ : st)
    for (const auto& b : bs) benchmark::DoNotOptimize(boost::uuids::to_string(b));
  st.SetItemsProcessed(st.iterations() * count);
}
void PrintHand(benchmark::State& st) {
  const auto& us = uuids();
  for (auto _ : st)
    for (const auto& u : us) benchmark::DoNotOptimize(handPrint(u.firstWord(), u.secondWord()));
  st.SetItemsProcessed(st.iterations() * count);
}

BENCHMARK(ParseIdenta)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseBoost)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseHand)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintIdenta)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintBoost)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintHand)->Unit(benchmark::kMillisecond);

}  // namespace
