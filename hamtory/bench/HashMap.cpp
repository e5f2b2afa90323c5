// Hash maps side by side: this library's persistent map, std::unordered_map and
// absl::flat_hash_map, for Int64 keys at 10^3, 10^5 and 10^6 entries and short string keys.
// Ratios within one run are what counts (see DESIGN.md, section 9).
#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data/HashMap/Strict.hpp"

// Bytes held by live allocations (as the allocator sizes them), for memory per entry.
static std::atomic<long long> liveBytes{0};

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
void* operator new(std::size_t n, std::align_val_t a) {
  void* p = std::aligned_alloc(static_cast<std::size_t>(a), (n + static_cast<std::size_t>(a) - 1) / static_cast<std::size_t>(a) * static_cast<std::size_t>(a));
  if (!p) throw std::bad_alloc();
  liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { operator delete(p); }

namespace {

namespace M = data::hashmap::strict;
using IMap = M::HashMap<std::int64_t, std::int64_t>;

std::vector<std::int64_t> keysOf(std::int64_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<std::int64_t> ks(static_cast<std::size_t>(n));
  for (auto& k : ks) k = static_cast<std::int64_t>(rng());
  return ks;
}
std::vector<std::string> stringKeys(std::int64_t n) {
  std::vector<std::string> ks;
  for (std::int64_t i = 0; i < n; ++i) ks.push_back("key" + std::to_string(i * 7919));
  return ks;
}

// Inserting into a map only the caller holds (moved in).
void BM_InsertOwned_Hamtory(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  for (auto _ : st) {
    IMap m;
    for (auto k : ks) m = M::insert(k, k, std::move(m));
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
// Persistent inserts that keep every old version alive for one step.
void BM_InsertPersistent_Hamtory(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  for (auto _ : st) {
    IMap m;
    for (auto k : ks) {
      IMap next = M::insert(k, k, m);
      benchmark::DoNotOptimize(m);
      m = std::move(next);
    }
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
void BM_FromList_Hamtory(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  std::vector<std::pair<std::int64_t, std::int64_t>> kvs;
  for (auto k : ks) kvs.push_back({k, k});
  for (auto _ : st) benchmark::DoNotOptimize(M::fromList(kvs));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class Map>
void BM_Insert_Std(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  for (auto _ : st) {
    Map m;
    for (auto k : ks) m[k] = k;
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
// The naive persistent baseline: copy the whole std::unordered_map on every update.
void BM_InsertCopying_Unordered(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  for (auto _ : st) {
    std::unordered_map<std::int64_t, std::int64_t> m;
    for (auto k : ks) {
      auto next = m;
      next[k] = k;
      m = std::move(next);
    }
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_LookupHit_Hamtory(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  IMap m;
  for (auto k : ks) m = M::insert(k, k, std::move(m));
  for (auto _ : st)
    for (auto k : ks) benchmark::DoNotOptimize(M::lookupU(k, m));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
void BM_LookupMiss_Hamtory(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  auto miss = keysOf(st.range(0), 2);
  IMap m;
  for (auto k : ks) m = M::insert(k, k, std::move(m));
  for (auto _ : st)
    for (auto k : miss) benchmark::DoNotOptimize(M::lookupU(k, m));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class Map>
void BM_LookupHit_Std(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  Map m;
  for (auto k : ks) m[k] = k;
  for (auto _ : st)
    for (auto k : ks) benchmark::DoNotOptimize(m.find(k));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class Map>
void BM_LookupMiss_Std(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  auto miss = keysOf(st.range(0), 2);
  Map m;
  for (auto k : ks) m[k] = k;
  for (auto _ : st)
    for (auto k : miss) benchmark::DoNotOptimize(m.find(k));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
void BM_Delete_Hamtory(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  IMap full;
  for (auto k : ks) full = M::insert(k, k, std::move(full));
  for (auto _ : st) {
    IMap m = full;
    for (auto k : ks) m = M::delete_(k, m);
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class Map>
void BM_Delete_Std(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  Map full;
  for (auto k : ks) full[k] = k;
  for (auto _ : st) {
    Map m = full;
    for (auto k : ks) m.erase(k);
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
void BM_Iterate_Hamtory(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  IMap m;
  for (auto k : ks) m = M::insert(k, k, std::move(m));
  for (auto _ : st) benchmark::DoNotOptimize(M::foldl_([](std::int64_t a, std::int64_t v) { return a + v; }, std::int64_t{0}, m));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class Map>
void BM_Iterate_Std(benchmark::State& st) {
  auto ks = keysOf(st.range(0), 1);
  Map m;
  for (auto k : ks) m[k] = k;
  for (auto _ : st) {
    std::int64_t a = 0;
    for (const auto& kv : m) a += kv.second;
    benchmark::DoNotOptimize(a);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_StringLookup_Hamtory(benchmark::State& st) {
  auto ks = stringKeys(st.range(0));
  M::HashMap<std::string, std::int64_t> m;
  for (const auto& k : ks) m = M::insert(k, 1, std::move(m));
  for (auto _ : st)
    for (const auto& k : ks) benchmark::DoNotOptimize(M::lookupU(k, m));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class Map>
void BM_StringLookup_Std(benchmark::State& st) {
  auto ks = stringKeys(st.range(0));
  Map m;
  for (const auto& k : ks) m[k] = 1;
  for (auto _ : st)
    for (const auto& k : ks) benchmark::DoNotOptimize(m.find(k));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

// Memory per entry of a map of n Int64 keys and values (counter "bytes_per_entry").
template <class Build>
void memoryPerEntry(benchmark::State& st, Build build) {
  auto ks = keysOf(st.range(0), 1);
  for (auto _ : st) {
    const long long before = liveBytes.load();
    auto m = build(ks);
    const long long after = liveBytes.load();
    benchmark::DoNotOptimize(m);
    st.counters["bytes_per_entry"] = static_cast<double>(after - before) / static_cast<double>(st.range(0));
  }
}
void BM_Memory_Hamtory(benchmark::State& st) {
  memoryPerEntry(st, [](const std::vector<std::int64_t>& ks) {
    IMap m;
    for (auto k : ks) m = M::insert(k, k, std::move(m));
    return m;
  });
}
void BM_Memory_Unordered(benchmark::State& st) {
  memoryPerEntry(st, [](const std::vector<std::int64_t>& ks) {
    std::unordered_map<std::int64_t, std::int64_t> m;
    for (auto k : ks) m[k] = k;
    return m;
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

using Unordered = std::unordered_map<std::int64_t, std::int64_t>;
using Flat = absl::flat_hash_map<std::int64_t, std::int64_t>;
using SUnordered = std::unordered_map<std::string, std::int64_t>;
using SFlat = absl::flat_hash_map<std::string, std::int64_t>;

#define SIZES ->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_InsertOwned_Hamtory) SIZES;
BENCHMARK(BM_InsertPersistent_Hamtory) SIZES;
BENCHMARK(BM_FromList_Hamtory) SIZES;
BENCHMARK(BM_Insert_Std<Unordered>) SIZES;
BENCHMARK(BM_Insert_Std<Flat>) SIZES;
BENCHMARK(BM_InsertCopying_Unordered)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupHit_Hamtory) SIZES;
BENCHMARK(BM_LookupHit_Std<Unordered>) SIZES;
BENCHMARK(BM_LookupHit_Std<Flat>) SIZES;
BENCHMARK(BM_LookupMiss_Hamtory) SIZES;
BENCHMARK(BM_LookupMiss_Std<Unordered>) SIZES;
BENCHMARK(BM_LookupMiss_Std<Flat>) SIZES;
BENCHMARK(BM_Delete_Hamtory) SIZES;
BENCHMARK(BM_Delete_Std<Unordered>) SIZES;
BENCHMARK(BM_Delete_Std<Flat>) SIZES;
BENCHMARK(BM_Iterate_Hamtory) SIZES;
BENCHMARK(BM_Iterate_Std<Unordered>) SIZES;
BENCHMARK(BM_Iterate_Std<Flat>) SIZES;
BENCHMARK(BM_StringLookup_Hamtory)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringLookup_Std<SUnordered>)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringLookup_Std<SFlat>)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
