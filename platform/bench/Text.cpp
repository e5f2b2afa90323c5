// Text slicing against std::string (a copying substring) and std::string_view (a view that
// does not own its bytes), and cutting at a separator against copying into std::strings,
// counting heap allocations per operation.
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
}  // namespace

// Heap allocations are counted where every one of them ends up, in the C library's malloc:
// the global operator new (whichever definition of it the benchmark executable links, since
// other benchmark files replace it for their own counts) allocates through malloc. This file
// interposes malloc and forwards to the C library's own entry point, so the allocator itself
// is unchanged. Sanitizer builds keep their own malloc and report no counts.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" void* __libc_malloc(std::size_t n) noexcept;
extern "C" void* malloc(std::size_t n) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
#endif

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

// Whether the count above is live (one probe allocation moves it).
bool counting() {
  static const bool live = [] {
    const std::size_t before = allocations.load();
    auto* volatile p = new int(1);
    delete p;
    return allocations.load() != before;
  }();
  return live;
}

void reportAllocations(benchmark::State& state, std::size_t before) {
  if (!counting()) {
    state.SkipWithError("heap allocations are not counted in this build");
    return;
  }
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
