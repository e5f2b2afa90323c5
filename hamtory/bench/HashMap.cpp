// Hash maps side by side: this library's persistent map, std::unordered_map and
// absl::flat_hash_map, for Int64 keys at 10^3, 10^5 and 10^6 entries and for short text keys
// at 10^3 and 10^5, plus the naive persistent baseline (copying a std::unordered_map on every
// update) at 10^3 and the memory per Int64 entry. Ratios within one run are what counts.
#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <type_traits>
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

// n distinct-enough keys from a seed: random Int64 words, or short text keys ("k" and up to
// nine digits) drawn the same way. Different seeds give (practically) disjoint sets.
template <class K>
std::vector<K> keysOf(std::int64_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<K> ks;
  ks.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<K, std::string>) ks.push_back("k" + std::to_string(rng() % 1000000000));
    else ks.push_back(static_cast<K>(rng()));
  }
  return ks;
}
template <class K>
M::HashMap<K, std::int64_t> ownedBuild(const std::vector<K>& ks) {
  M::HashMap<K, std::int64_t> m;
  for (const auto& k : ks) m = M::insert(k, std::int64_t{1}, std::move(m));
  return m;
}

// Inserting into a map only the caller holds (moved in).
template <class K>
void BM_InsertOwned_Hamtory(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  for (auto _ : st) benchmark::DoNotOptimize(ownedBuild(ks));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
// Persistent inserts that keep every old version alive for one step.
template <class K>
void BM_InsertPersistent_Hamtory(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  for (auto _ : st) {
    M::HashMap<K, std::int64_t> m;
    for (const auto& k : ks) {
      auto next = M::insert(k, std::int64_t{1}, m);
      benchmark::DoNotOptimize(m);
      m = std::move(next);
    }
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class K>
void BM_FromList_Hamtory(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  std::vector<std::pair<K, std::int64_t>> kvs;
  for (const auto& k : ks) kvs.push_back({k, 1});
  for (auto _ : st) benchmark::DoNotOptimize(M::fromList(kvs));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class Map>
void BM_Insert_Std(benchmark::State& st) {
  auto ks = keysOf<typename Map::key_type>(st.range(0), 1);
  for (auto _ : st) {
    Map m;
    for (const auto& k : ks) m[k] = 1;
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
// The naive persistent baseline: copy the whole std::unordered_map on every update.
template <class K>
void BM_InsertCopying_Unordered(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  for (auto _ : st) {
    std::unordered_map<K, std::int64_t> m;
    for (const auto& k : ks) {
      auto next = m;
      next[k] = 1;
      m = std::move(next);
    }
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

// Lookups of present keys (seed 1) or absent keys (seed 2).
template <class K, std::uint64_t Seed>
void BM_Lookup_Hamtory(benchmark::State& st) {
  auto m = ownedBuild(keysOf<K>(st.range(0), 1));
  auto probe = keysOf<K>(st.range(0), Seed);
  for (auto _ : st)
    for (const auto& k : probe) benchmark::DoNotOptimize(M::lookupU(k, m));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class Map, std::uint64_t Seed>
void BM_Lookup_Std(benchmark::State& st) {
  using K = typename Map::key_type;
  Map m;
  for (const auto& k : keysOf<K>(st.range(0), 1)) m[k] = 1;
  auto probe = keysOf<K>(st.range(0), Seed);
  for (auto _ : st)
    for (const auto& k : probe) benchmark::DoNotOptimize(m.find(k));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
// Deleting every key one by one (persistent deletes from a shared map; erase for the peers).
template <class K>
void BM_Delete_Hamtory(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  auto full = ownedBuild(ks);
  for (auto _ : st) {
    auto m = full;
    for (const auto& k : ks) m = M::delete_(k, m);
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class Map>
void BM_Delete_Std(benchmark::State& st) {
  using K = typename Map::key_type;
  auto ks = keysOf<K>(st.range(0), 1);
  Map full;
  for (const auto& k : ks) full[k] = 1;
  for (auto _ : st) {
    Map m = full;
    for (const auto& k : ks) m.erase(k);
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class K>
void BM_Iterate_Hamtory(benchmark::State& st) {
  auto m = ownedBuild(keysOf<K>(st.range(0), 1));
  for (auto _ : st) benchmark::DoNotOptimize(M::foldl_([](std::int64_t a, std::int64_t v) { return a + v; }, std::int64_t{0}, m));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
template <class Map>
void BM_Iterate_Std(benchmark::State& st) {
  Map m;
  for (const auto& k : keysOf<typename Map::key_type>(st.range(0), 1)) m[k] = 1;
  for (auto _ : st) {
    std::int64_t a = 0;
    for (const auto& kv : m) a += kv.second;
    benchmark::DoNotOptimize(a);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

// Memory per entry of a map of n Int64 keys and values (counter "bytes_per_entry").
template <class Build>
void memoryPerEntry(benchmark::State& st, Build build) {
  std::vector<std::int64_t> ks = keysOf<std::int64_t>(st.range(0), 1);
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

using I = std::int64_t;
using S = std::string;
template <class K> using Unordered = std::unordered_map<K, std::int64_t>;
template <class K> using Flat = absl::flat_hash_map<K, std::int64_t>;
constexpr std::uint64_t hit = 1, miss = 2;

#define SIZES ->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
#define SSIZES ->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)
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

}  // namespace
