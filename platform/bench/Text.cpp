// Text slicing against std::string (a copying substring) and std::string_view (a view that
// does not own its bytes), counting heap allocations per operation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Text.hpp"

namespace {
std::atomic<std::size_t> allocations{0};

void* countedAlloc(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Every heap allocation of the benchmark executable passes through here, so that a benchmark
// can report how many its loop made.
void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr std::size_t sliceBytes = 64;

std::string sampleBytes() {
  std::string s;
  while (s.size() < 4096) s += "Text slices share their buffer \xE2\x80\x94 na\xC3\xAFve caf\xC3\xA9s. ";
  return s;
}

// Offsets of whole-character slices of `sliceBytes` bytes (ASCII positions only).
std::vector<std::size_t> asciiOffsets(const std::string& s) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i + sliceBytes < s.size(); i += 7)
    if (static_cast<unsigned char>(s[i]) < 0x80 && static_cast<unsigned char>(s[i + sliceBytes]) < 0x80) out.push_back(i);
  return out;
}

void reportAllocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs/op"] = benchmark::Counter(
      static_cast<double>(allocations.load(std::memory_order_relaxed) - before) / static_cast<double>(state.iterations()));
}

void BM_TextSlice(benchmark::State& state) {
  const std::string bytes = sampleBytes();
  const platform::Text text = platform::Text::fromUtf8(bytes);
  const auto offsets = asciiOffsets(bytes);
  std::size_t k = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    platform::Text s = text.slice(offsets[k], sliceBytes);
    benchmark::DoNotOptimize(s.data());
    if (++k == offsets.size()) k = 0;
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_TextSlice);

void BM_StdStringSubstr(benchmark::State& state) {
  const std::string bytes = sampleBytes();
  const auto offsets = asciiOffsets(bytes);
  std::size_t k = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    std::string s = bytes.substr(offsets[k], sliceBytes);
    benchmark::DoNotOptimize(s.data());
    if (++k == offsets.size()) k = 0;
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_StdStringSubstr);

void BM_StringViewSubstr(benchmark::State& state) {
  const std::string bytes = sampleBytes();
  const std::string_view view = bytes;
  const auto offsets = asciiOffsets(bytes);
  std::size_t k = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    std::string_view s = view.substr(offsets[k], sliceBytes);
    benchmark::DoNotOptimize(s.data());
    if (++k == offsets.size()) k = 0;
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_StringViewSubstr);

// Cutting a text at a separator into slices, against copying each piece into a std::string.
void BM_TextSplitOn(benchmark::State& state) {
  const platform::Text text = platform::Text::fromUtf8(sampleBytes());
  const std::size_t before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(text.splitOn(U' ').size());
  reportAllocations(state, before);
}
BENCHMARK(BM_TextSplitOn);

void BM_StdStringSplit(benchmark::State& state) {
  const std::string bytes = sampleBytes();
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
      const std::size_t hit = bytes.find(' ', start);
      if (hit == std::string::npos) {
        out.push_back(bytes.substr(start));
        break;
      }
      out.push_back(bytes.substr(start, hit - start));
      start = hit + 1;
    }
    benchmark::DoNotOptimize(out.size());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_StdStringSplit);

void BM_ValidateUtf8(benchmark::State& state) {
  const std::string bytes = sampleBytes();
  for (auto _ : state) benchmark::DoNotOptimize(platform::invalidUtf8Offset(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ValidateUtf8);

}  // namespace
