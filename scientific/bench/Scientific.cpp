// Reading and printing a million decimals: Scientific (scientificP; formatScientific and the
// byte builder) side by side with std::from_chars / std::to_chars on the same numbers as
// doubles (the bound for values that fit in a double) and Boost.Multiprecision's
// cpp_dec_float_50 (a decimal type a user would otherwise pick). The texts are the shortest
// forms of one million doubles drawn from a fixed seed over many magnitudes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <boost/multiprecision/cpp_dec_float.hpp>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Data/ByteString/Builder/Scientific.hpp"
#include "Data/Scientific.hpp"

namespace {

namespace sc = data::scientific;
using Dec50 = boost::multiprecision::cpp_dec_float_50;
// The size of each input list, and the factor that turns iterations into items processed below.
constexpr std::size_t count = 1'000'000;

// Builds the list on the first call and returns the same one afterwards; the other input lists
// derive from it, so the benchmarks work on the same numbers.
const std::vector<double>& doubles() {
  static const std::vector<double> xs = [] {
    std::mt19937_64 rng(20261217);
    // Together with the exponent this spans magnitudes from 1e-30 to just under 1e31, with both
    // signs.
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<double> v(count);
    for (auto& x : v) x = (rng() & 1 ? -1 : 1) * mantissa(rng) * std::pow(10.0, exponent(rng));
    return v;
  }();
  return xs;
}

const std::vector<std::string>& texts() {
  static const std::vector<std::string> ts = [] {
    std::vector<std::string> v;
    v.reserve(count);
    char buf[64];
    // to_chars writes no terminator, so the string is built from the range between buf and the
    // returned end. The shortest form of a double fits easily in 64 bytes.
    for (double x : doubles()) v.emplace_back(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
    return v;
  }();
  return ts;
}

const std::vector<sc::Scientific>& scientifics() {
  static const std::vector<sc::Scientific> v = [] {
    std::vector<sc::Scientific> out;
    out.reserve(count);
    // fromFloatDigits takes the shortest digits too, so these values have the same digits as
    // texts().
    for (double x : doubles()) out.push_back(sc::fromFloatDigits(x));
    return out;
  }();
  return v;
}

const std::vector<Dec50>& decs() {
  static const std::vector<Dec50> v = [] {
    std::vector<Dec50> out;
    out.reserve(count);
    // Parsed from the decimal text rather than from the double, which would bring in its binary
    // expansion.
    for (const auto& t : texts()) out.emplace_back(t);
    return out;
  }();
  return v;
}

void ReadDoubleFromChars(benchmark::State& state) {
  const auto& ts = texts();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& t : ts) {
      // from_chars sets x when it succeeds, which it does on text that to_chars wrote.
      double x;
      std::from_chars(t.data(), t.data() + t.size(), x);
      sum += x;
    }
    // Keeps the sum observable; without it the compiler could drop the whole loop.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void ReadScientific(benchmark::State& state) {
  const auto& ts = texts();
  for (auto _ : state) {
    std::int64_t sum = 0;
    // The parses come shortest first, so back() is the one that includes the exponent: "1.5e+20"
    // gives -1 in front and 19 at the back. Adding exponents keeps costly addition of the values
    // out of the timing.
    for (const auto& t : ts) sum += sc::scientificP(t).back().first.base10Exponent;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void ReadCppDecFloat50(benchmark::State& state) {
  const auto& ts = texts();
  for (auto _ : state) {
    Dec50 sum = 0;
    // The time includes one 50-digit addition per number besides the parse.
    for (const auto& t : ts) sum += Dec50(t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void PrintDoubleToChars(benchmark::State& state) {
  const auto& xs = doubles();
  for (auto _ : state) {
    std::size_t n = 0;
    char buf[64];
    // Summing the lengths uses each result without storing the text.
    for (double x : xs) n += static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, x).ptr - buf);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void PrintScientificString(benchmark::State& state) {
  const auto& ss = scientifics();
  for (auto _ : state) {
    std::size_t n = 0;
    // Each call returns a fresh string, so its allocation is part of what is measured.
    for (const auto& s : ss) n += sc::formatScientific(platform::FPFormat::Exponent, std::nullopt, s).size();
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void PrintScientificBuilder(benchmark::State& state) {
  const auto& ss = scientifics();
  for (auto _ : state) {
    platform::ByteBuilder b;
    // One builder takes all the values of an iteration, so its growth is spread over a million
    // appends.
    for (const auto& s : ss) b << data::bytestring::builder::scientific::formatScientificBuilder(platform::FPFormat::Exponent, std::nullopt, s);
    benchmark::DoNotOptimize(b.size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void PrintCppDecFloat50(benchmark::State& state) {
  const auto& ds = decs();
  for (auto _ : state) {
    std::size_t n = 0;
    // A digit count of 0 asks Boost for all the digits it holds instead of a fixed number.
    for (const auto& d : ds) n += d.str(0, std::ios_base::scientific).size();
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

}  // namespace

// Inputs are built before any timing starts; freed memory stays in the process, so the
// builder's chunks are not fresh pages in every iteration.
static const bool warmed =
    (mallopt(M_MMAP_THRESHOLD, 1 << 30), mallopt(M_TRIM_THRESHOLD, 1 << 30), doubles(), texts(), scientifics(), decs(), true);

// One iteration handles a million numbers, so a time in milliseconds reads directly as nanoseconds
// per number.
BENCHMARK(ReadDoubleFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadScientific)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCppDecFloat50)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintDoubleToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintScientificString)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintScientificBuilder)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintCppDecFloat50)->Unit(benchmark::kMillisecond);
