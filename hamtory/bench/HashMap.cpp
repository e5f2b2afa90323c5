// Hash maps side by side: this library's persistent map, std::unordered_map and
// absl::flat_hash_map, for Int64 keys at 10^3, 10^5 and 10^6 entries and for short text keys
// at 10^3 and 10^5, plus the naive persistent baseline (copying a std::unordered_map on every
// update) at 10^3, the memory per Int64 entry, and 100,000 text keys that share one hash word
// against 100,000 ordinary ones. Ratios within one run are what counts.
//
// Honesty rules: probe keys are a shuffle of the inserted ones (or a disjoint set for misses),
// so no lookup follows insertion order; building is timed without destroying the result
// (destruction runs with the timer paused); memory is what the allocator holds in chunks
// (mallinfo2: heap and mmapped chunks) for every map alike; every map is used as its users use it.
//
// Beside the times, every timed case reports its work per operation from the processor's
// counters (user-mode instructions and cycles, "instructions_per_op" and "cycles_per_op"),
// which a loaded machine changes far less than the times; where the counters cannot be opened
// (no permission, a virtual machine without them) it reports time-stamp counter ticks
// ("tsc_per_op"; nanoseconds where the processor has no such counter) instead. Counting stops
// with the timer, so destruction is left out.
//
// Run each case in a process of its own (no case inherits another's heap or caches):
//   ./hamtory_bench --benchmark_list_tests | while read -r c; do ./hamtory_bench --benchmark_filter="^$c\$"; done
#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <unordered_map>

#include "Common.hpp"

namespace {

template <class K>
void BM_FromList_Hamtory(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  std::vector<std::pair<K, std::int64_t>> kvs;
  for (const auto& k : ks) kvs.push_back({k, 1});
  timedBuild(st, [&] { return M::fromList(kvs); });
}
// The naive persistent baseline: copy the whole std::unordered_map on every update.
template <class K>
void BM_InsertCopying_Unordered(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  timedBuild(st, [&] {
    std::unordered_map<K, std::int64_t> m;
    for (const auto& k : ks) {
      auto next = m;
      next[k] = 1;
      m = std::move(next);
    }
    return m;
  });
}

template <class Map, std::uint64_t Seed>
void BM_Lookup_Std(benchmark::State& st) {
  using K = typename Map::key_type;
  Map m;
  for (const auto& k : keysOf<K>(st.range(0), 1)) m[k] = 1;
  auto probe = probesOf<K, Seed>(st.range(0));
  countedLoop(st, st.range(0), [&] {
    for (const auto& k : probe) benchmark::DoNotOptimize(m.find(k));
  });
}
// Deleting every key one by one in shuffled order (persistent deletes from a shared map; erase
// for the peers). Copying the full map is outside the timing.
template <class K>
void BM_Delete_Hamtory(benchmark::State& st) {
  auto ks = shuffled(keysOf<K>(st.range(0), 1));
  auto full = ownedBuild(keysOf<K>(st.range(0), 1));
  countedLoop(st, st.range(0), [&] {
    auto m = full;
    for (const auto& k : ks) m = M::delete_(k, m);
    benchmark::DoNotOptimize(m);
  });
}
template <class Map>
void BM_Delete_Std(benchmark::State& st) {
  using K = typename Map::key_type;
  auto ks = shuffled(keysOf<K>(st.range(0), 1));
  Map full;
  for (const auto& k : ks) full[k] = 1;
  OpCounter c(st);
  for (auto _ : st) {
    st.PauseTiming();
    Map m = full;
    st.ResumeTiming();
    c.start();
    for (const auto& k : ks) m.erase(k);
    benchmark::DoNotOptimize(m);
    c.stop();
  }
  c.report(st.range(0));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class K>
void BM_Iterate_Hamtory(benchmark::State& st) {
  auto m = ownedBuild(keysOf<K>(st.range(0), 1));
  countedLoop(st, st.range(0), [&] {
    std::int64_t a = 0;
    for (const auto& [k, v] : m) a += v;
    benchmark::DoNotOptimize(a);
  });
}
template <class Map>
void BM_Iterate_Std(benchmark::State& st) {
  Map m;
  for (const auto& k : keysOf<typename Map::key_type>(st.range(0), 1)) m[k] = 1;
  countedLoop(st, st.range(0), [&] {
    std::int64_t a = 0;
    for (const auto& kv : m) a += kv.second;
    benchmark::DoNotOptimize(a);
  });
}

void BM_Memory_Flat(benchmark::State& st) {
  memoryPerEntry(st, [](const std::vector<std::int64_t>& ks) {
    absl::flat_hash_map<std::int64_t, std::int64_t> m;
    for (auto k : ks) m[k] = k;
    return m;
  });
}
BENCHMARK(BM_Memory_Hamtory)->Arg(100000)->Iterations(1);
BENCHMARK(BM_Memory_Unordered)->Arg(100000)->Iterations(1);
BENCHMARK(BM_Memory_Flat)->Arg(100000)->Iterations(1);

// Keys that share one hash word against ordinary text keys, 100,000 each: building with
// fromList and with moved-in inserts, looking every key up in shuffled order, and reading the
// text form back.
template <class K>
void BM_Keys_FromList(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  std::vector<std::pair<K, std::int64_t>> kvs;
  for (const auto& k : ks) kvs.push_back({k, 1});
  timedBuild(st, [&] { return M::fromList(kvs); });
}
template <class K>
void BM_Keys_InsertOwned(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  timedBuild(st, [&] { return ownedBuild(ks); });
}
template <class K>
void BM_Keys_Lookup(benchmark::State& st) {
  auto m = ownedBuild(keysOf<K>(st.range(0), 1));
  auto probe = shuffled(keysOf<K>(st.range(0), 1));
  countedLoop(st, st.range(0), [&] {
    for (const auto& k : probe) benchmark::DoNotOptimize(M::lookupU(k, m));
  });
}
template <class K>
void BM_Keys_Read(benchmark::State& st) {
  const std::string text = platform::show(ownedBuild(keysOf<K>(st.range(0), 1)));
  timedBuild(st, [&] { return platform::read<M::HashMap<K, std::int64_t>>(text); });
}

using I = std::int64_t;
using S = std::string;
using C = Colliding;
template <class K> using Unordered = std::unordered_map<K, std::int64_t>;
template <class K> using Flat = absl::flat_hash_map<K, std::int64_t>;
constexpr std::uint64_t hit = 1, miss = 2;

#define SIZES ->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
#define SSIZES ->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)
#define CSIZES ->Arg(100000)->Unit(benchmark::kMillisecond)
// Each group: this library, then std::unordered_map, then absl::flat_hash_map.
BENCHMARK(BM_InsertOwned_Hamtory<I>) SIZES;
BENCHMARK(BM_FromList_Hamtory<I>) SIZES;
BENCHMARK(BM_InsertPersistent_Hamtory<I>) SIZES;
BENCHMARK(BM_Insert_Std<Unordered<I>>) SIZES;
BENCHMARK(BM_Insert_Std<Flat<I>>) SIZES;
BENCHMARK(BM_InsertCopying_Unordered<I>)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup_Hamtory<I, hit>) SIZES;
BENCHMARK(BM_Lookup_Std<Unordered<I>, hit>) SIZES;
BENCHMARK(BM_Lookup_Std<Flat<I>, hit>) SIZES;
BENCHMARK(BM_Lookup_Hamtory<I, miss>) SIZES;
BENCHMARK(BM_Lookup_Std<Unordered<I>, miss>) SIZES;
BENCHMARK(BM_Lookup_Std<Flat<I>, miss>) SIZES;
BENCHMARK(BM_Delete_Hamtory<I>) SIZES;
BENCHMARK(BM_Delete_Std<Unordered<I>>) SIZES;
BENCHMARK(BM_Delete_Std<Flat<I>>) SIZES;
BENCHMARK(BM_Iterate_Hamtory<I>) SIZES;
BENCHMARK(BM_Iterate_Std<Unordered<I>>) SIZES;
BENCHMARK(BM_Iterate_Std<Flat<I>>) SIZES;

BENCHMARK(BM_InsertOwned_Hamtory<S>) SSIZES;
BENCHMARK(BM_FromList_Hamtory<S>) SSIZES;
BENCHMARK(BM_InsertPersistent_Hamtory<S>) SSIZES;
BENCHMARK(BM_Insert_Std<Unordered<S>>) SSIZES;
BENCHMARK(BM_Insert_Std<Flat<S>>) SSIZES;
BENCHMARK(BM_InsertCopying_Unordered<S>)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup_Hamtory<S, hit>) SSIZES;
BENCHMARK(BM_Lookup_Std<Unordered<S>, hit>) SSIZES;
BENCHMARK(BM_Lookup_Std<Flat<S>, hit>) SSIZES;
BENCHMARK(BM_Lookup_Hamtory<S, miss>) SSIZES;
BENCHMARK(BM_Lookup_Std<Unordered<S>, miss>) SSIZES;
BENCHMARK(BM_Lookup_Std<Flat<S>, miss>) SSIZES;
BENCHMARK(BM_Delete_Hamtory<S>) SSIZES;
BENCHMARK(BM_Delete_Std<Unordered<S>>) SSIZES;
BENCHMARK(BM_Delete_Std<Flat<S>>) SSIZES;
BENCHMARK(BM_Iterate_Hamtory<S>) SSIZES;
BENCHMARK(BM_Iterate_Std<Unordered<S>>) SSIZES;
BENCHMARK(BM_Iterate_Std<Flat<S>>) SSIZES;

// Colliding keys, then the same count of ordinary text keys.
BENCHMARK(BM_Keys_FromList<C>) CSIZES;
BENCHMARK(BM_Keys_FromList<S>) CSIZES;
BENCHMARK(BM_Keys_InsertOwned<C>) CSIZES;
BENCHMARK(BM_Keys_InsertOwned<S>) CSIZES;
BENCHMARK(BM_Keys_Lookup<C>) CSIZES;
BENCHMARK(BM_Keys_Lookup<S>) CSIZES;
BENCHMARK(BM_Keys_Read<C>)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keys_Read<S>)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
