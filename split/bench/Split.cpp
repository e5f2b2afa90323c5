// Splitting 100 MB of comma-separated fields into views: splitOn against absl::StrSplit,
// std::views::split and a plain memchr loop. Every case collects the fields into a fresh
// std::vector<std::string_view>, as a caller who keeps them would.
#include <absl/strings/str_split.h>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <random>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "Data/List/Split.hpp"

namespace {

// Freed memory stays in the process (no mmap for large blocks, no trimming), so that every
// case after its first run measures splitting rather than first-touch page faults.
const bool keepMemory = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

const std::string& input() {
  static const std::string s = [] {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<int> len(0, 16), ch('a', 'z');
    std::string out;
    out.reserve(100u << 20);
    while (out.size() < (100u << 20)) {
      for (int i = len(rng); i > 0; --i) out.push_back(static_cast<char>(ch(rng)));
      out.push_back(',');
    }
    return out;
  }();
  return s;
}

// Runs f once untimed (so that the memory its result needs is already the process's), then
// times it.
template <class F>
void run(benchmark::State& state, F f) {
  std::size_t fields = f();
  for (auto _ : state) fields = f();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input().size()));
  state.counters["fields"] = static_cast<double>(fields);
}

void BM_splitOn(benchmark::State& state) {
  const std::string_view s = input();
  run(state, [&] {
    std::vector<std::string_view> v = data::list::split::splitOn(",", s);
    benchmark::DoNotOptimize(v.data());
    return v.size();
  });
}

void BM_abslStrSplit(benchmark::State& state) {
  const std::string_view s = input();
  run(state, [&] {
    // This absl build has a string_view of its own, of the same shape.
    std::vector<absl::string_view> v = absl::StrSplit(absl::string_view(s.data(), s.size()), ',');
    benchmark::DoNotOptimize(v.data());
    return v.size();
  });
}

void BM_stdViewsSplit(benchmark::State& state) {
  const std::string_view s = input();
  run(state, [&] {
    std::vector<std::string_view> v;
    for (auto f : s | std::views::split(',')) v.emplace_back(f.begin(), f.end());
    benchmark::DoNotOptimize(v.data());
    return v.size();
  });
}

void BM_memchrLoop(benchmark::State& state) {
  const std::string_view s = input();
  run(state, [&] {
    std::vector<std::string_view> v;
    const char* p = s.data();
    const char* end = p + s.size();
    for (;;) {
      const char* c = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(end - p)));
      if (!c) {
        v.emplace_back(p, static_cast<std::size_t>(end - p));
        break;
      }
      v.emplace_back(p, static_cast<std::size_t>(c - p));
      p = c + 1;
    }
    benchmark::DoNotOptimize(v.data());
    return v.size();
  });
}

// A splitter that keeps its delimiters runs the general pipeline.
void BM_splitKeepDelims(benchmark::State& state) {
  const std::string_view s = input();
  const auto sp = data::list::split::oneOf(",");
  run(state, [&] {
    std::vector<std::string_view> v = data::list::split::split(sp, s);
    benchmark::DoNotOptimize(v.data());
    return v.size();
  });
}

}  // namespace

BENCHMARK(BM_memchrLoop)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_splitOn)->Unit(benchmark::kMillisecond)->MinTime(2);  // goal: at most 1.3x memchrLoop, 0.9x abslStrSplit
BENCHMARK(BM_abslStrSplit)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_stdViewsSplit)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_splitKeepDelims)->Unit(benchmark::kMillisecond)->MinTime(2);
