// Forcing computed Lazy values and walking memoised LazyLists, side by side with the standard
// library's nearest equivalents (a ready std::shared_future, a std::forward_list), counting
// heap allocations per operation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <forward_list>
#include <future>
#include <new>
#include <optional>

#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"

namespace {
std::atomic<std::size_t> lazyBenchAllocations{0};

void* countedAlloc(std::size_t n) {
  lazyBenchAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

// A counting global operator new. The definitions are weak so that the benchmark executable
// still links when another benchmark file replaces operator new too; allocationCounting()
// then reports that these counts are not the ones in use.
__attribute__((weak)) void* operator new(std::size_t n) { return countedAlloc(n); }
__attribute__((weak)) void* operator new[](std::size_t n) { return countedAlloc(n); }
__attribute__((weak)) void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  lazyBenchAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
__attribute__((weak)) void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  lazyBenchAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
__attribute__((weak)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((weak)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((weak)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((weak)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using platform::Lazy;
using platform::LazyList;

// Whether the operator new above is the one in use (one probe allocation moves the count).
bool allocationCounting() {
  static const bool live = [] {
    std::size_t before = lazyBenchAllocations.load();
    static void* volatile probe;  // an explicit call kept through a volatile: never elided
    probe = ::operator new(sizeof(int));
    ::operator delete(probe);
    return lazyBenchAllocations.load() != before;
  }();
  return live;
}

// Reports the allocations made since `before`, per iteration, as the counter `name`.
void reportAllocations(benchmark::State& state, const char* name, std::size_t before, double perIteration = 1) {
  if (!allocationCounting()) {
    state.SkipWithError("operator new is replaced elsewhere in this executable: no allocation count");
    return;
  }
  double made = double(lazyBenchAllocations.load() - before);
  state.counters[name] = benchmark::Counter(made / perIteration, benchmark::Counter::kAvgIterations);
}

Lazy<std::int64_t> computed() {
  auto x = Lazy<std::int64_t>::defer([] { return std::int64_t(42); });
  (void)x.force();
  return x;
}

std::shared_future<std::int64_t> ready() {
  std::promise<std::int64_t> p;
  p.set_value(42);
  return p.get_future().share();
}

void LazyForceComputed(benchmark::State& state) {
  Lazy<std::int64_t> x = computed();
  std::size_t before = lazyBenchAllocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(x.force());
  reportAllocations(state, "allocsPerForce", before);
}
BENCHMARK(LazyForceComputed);

void SharedFutureGetReady(benchmark::State& state) {
  auto f = ready();
  std::size_t before = lazyBenchAllocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(f.get());
  reportAllocations(state, "allocsPerGet", before);
}
BENCHMARK(SharedFutureGetReady);

// Both in one run: the counter `ratio` is Lazy's time over the shared_future's.
void LazyForceVsSharedFuture(benchmark::State& state) {
  constexpr int batch = 4096;
  Lazy<std::int64_t> x = computed();
  auto f = ready();
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, peer{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(x.force());
    auto t1 = Clock::now();
    for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(f.get());
    auto t2 = Clock::now();
    ours += t1 - t0;
    peer += t2 - t1;
  }
  state.counters["ratio"] = double(ours.count()) / double(peer.count() ? peer.count() : 1);
}
BENCHMARK(LazyForceVsSharedFuture);

// First force: make a pending Lazy and force it (one cell allocation).
void LazyDeferAndForce(benchmark::State& state) {
  std::size_t before = lazyBenchAllocations.load();
  for (auto _ : state) {
    auto x = Lazy<std::int64_t>::defer([] { return std::int64_t(7); });
    benchmark::DoNotOptimize(x.force());
  }
  reportAllocations(state, "allocsPerLazy", before);
}
BENCHMARK(LazyDeferAndForce);

constexpr int kCells = 1 << 20;

LazyList<std::int64_t> naturals() {
  return LazyList<std::int64_t>::unfold(std::int64_t(0), [](std::int64_t s) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
    if (s == kCells) return std::nullopt;
    return std::pair(s, s + 1);
  });
}

// Walking a list whose cells are all evaluated.
void LazyListWalkMemoised(benchmark::State& state) {
  auto xs = naturals();
  (void)xs.length();
  std::size_t before = lazyBenchAllocations.load();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::int64_t x : xs) sum += x;
    benchmark::DoNotOptimize(sum);
  }
  reportAllocations(state, "allocsPerCell", before, kCells);
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(LazyListWalkMemoised)->Unit(benchmark::kMillisecond);

void ForwardListWalk(benchmark::State& state) {
  std::forward_list<std::int64_t> xs;
  for (std::int64_t i = kCells; i-- > 0;) xs.push_front(i);
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::int64_t x : xs) sum += x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(ForwardListWalk)->Unit(benchmark::kMillisecond);

// Building and walking a generated list once, then freeing it: one cell per element.
void LazyListGenerateWalkFree(benchmark::State& state) {
  std::size_t before = lazyBenchAllocations.load();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::int64_t x : naturals()) sum += x;
    benchmark::DoNotOptimize(sum);
  }
  reportAllocations(state, "allocsPerCell", before, kCells);
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(LazyListGenerateWalkFree)->Unit(benchmark::kMillisecond);

}  // namespace
