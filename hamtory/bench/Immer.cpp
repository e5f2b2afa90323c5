// This library's persistent map against immer::map, the persistent hash trie a C++ user would
// otherwise pick, in the jobs both are made for: Int64 lookups of present keys at 10^5 and of
// absent keys at 10^6; lookups of short text keys at 10^5, this library's side with each key's
// hash word computed once beforehand (`lookupRecordCollisionU`, the way a caller that looks a
// key up in many versions uses it), immer's with `find` as its users call it; persistent
// inserts at 10^5 that keep the old version until the next one is made (`m = m.set(k, v)` on
// immer's side); inserts into a map only the caller holds at 10^5 against std::unordered_map;
// a strict fold over every entry, iteration with each side's iterator and `==` of two equal
// maps built in other orders, at 10^3 and 10^5; and the bytes per Int64 entry at 10^5 in
// allocator chunks.
//
// Built only where immer's headers are found (hamtory/CMakeLists.txt); both sides are compiled
// with the same flags. The memory case is its own executable (hamtory_immer_memory), compiled
// with IMMER_NO_FREE_LIST=1 so that immer's recycling lists do not count freed nodes as held;
// the timed cases keep immer's default memory policy, as its users do.
//
// Run each case in a process of its own and read the ratios of one run:
//   scrivana/bench/run-separately.sh build/release/hamtory/hamtory_immer_bench BM_Lookup_Immer<I,hit>
#include <benchmark/benchmark.h>

#include <immer/algorithm.hpp>
#include <immer/map.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common.hpp"

namespace {

namespace I = data::hashmap::internal;

template <class K>
immer::map<K, std::int64_t> immerBuild(const std::vector<K>& ks) {
  immer::map<K, std::int64_t> m;
  for (const auto& k : ks) m = std::move(m).set(k, std::int64_t{1});
  return m;
}

#ifndef HAMTORY_BENCH_MEMORY
template <class K, std::uint64_t Seed>
void BM_Lookup_Immer(benchmark::State& st) {
  auto m = immerBuild(keysOf<K>(st.range(0), 1));
  auto probe = probesOf<K, Seed>(st.range(0));
  countedLoop(st, st.range(0), [&] {
    for (const auto& k : probe) benchmark::DoNotOptimize(m.find(k));
  });
}
// Lookups with the probes' hash words computed before the timed loop.
template <class K, std::uint64_t Seed>
void BM_LookupHashed_Hamtory(benchmark::State& st) {
  auto m = ownedBuild(keysOf<K>(st.range(0), 1));
  auto probe = probesOf<K, Seed>(st.range(0));
  std::vector<I::Hash> hs;
  hs.reserve(probe.size());
  for (const auto& k : probe) hs.push_back(I::hash(k));
  countedLoop(st, st.range(0), [&] {
    for (std::size_t i = 0; i < probe.size(); ++i) benchmark::DoNotOptimize(I::lookupRecordCollisionU(hs[i], probe[i], m).pair);
  });
}
template <class K>
void BM_InsertPersistent_Immer(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  timedBuild(st, [&] {
    immer::map<K, std::int64_t> m;
    for (const auto& k : ks) m = m.set(k, std::int64_t{1});
    return m;
  });
}

// A strict left fold over every entry (immer: accumulate over the entries).
void BM_Fold_Hamtory(benchmark::State& st) {
  auto m = ownedBuild(keysOf<std::int64_t>(st.range(0), 1));
  countedLoop(st, st.range(0), [&] {
    benchmark::DoNotOptimize(M::foldlWithKey_([](std::int64_t acc, std::int64_t k, std::int64_t v) { return acc + k + v; }, std::int64_t{0}, m));
  });
}
void BM_Fold_Immer(benchmark::State& st) {
  auto m = immerBuild(keysOf<std::int64_t>(st.range(0), 1));
  countedLoop(st, st.range(0), [&] {
    benchmark::DoNotOptimize(immer::accumulate(m, std::int64_t{0}, [](std::int64_t acc, const auto& kv) { return acc + kv.first + kv.second; }));
  });
}
// Iteration over every entry with the map's iterator (immer: its range-for).
void BM_Iterate_Hamtory(benchmark::State& st) {
  auto m = ownedBuild(keysOf<std::int64_t>(st.range(0), 1));
  countedLoop(st, st.range(0), [&] {
    std::int64_t acc = 0;
    for (const auto& [k, v] : m) acc += k + v;
    benchmark::DoNotOptimize(acc);
  });
}
void BM_Iterate_Immer(benchmark::State& st) {
  auto m = immerBuild(keysOf<std::int64_t>(st.range(0), 1));
  countedLoop(st, st.range(0), [&] {
    std::int64_t acc = 0;
    for (const auto& [k, v] : m) acc += k + v;
    benchmark::DoNotOptimize(acc);
  });
}
// Equality of two equal maps built in other orders (no node shared).
void BM_Equal_Hamtory(benchmark::State& st) {
  auto ks = keysOf<std::int64_t>(st.range(0), 1);
  auto a = ownedBuild(ks), b = ownedBuild(shuffled(ks));
  countedLoop(st, st.range(0), [&] { benchmark::DoNotOptimize(a == b); });
}
void BM_Equal_Immer(benchmark::State& st) {
  auto ks = keysOf<std::int64_t>(st.range(0), 1);
  auto a = immerBuild(ks), b = immerBuild(shuffled(ks));
  countedLoop(st, st.range(0), [&] { benchmark::DoNotOptimize(a == b); });
}

// `compare` and the hash of the same maps (immer has neither: these rows are read against the
// code before).
void BM_Compare_Hamtory(benchmark::State& st) {
  auto ks = keysOf<std::int64_t>(st.range(0), 1);
  auto a = ownedBuild(ks), b = ownedBuild(shuffled(ks));
  countedLoop(st, st.range(0), [&] { benchmark::DoNotOptimize(M::compare(a, b)); });
}
void BM_Hash_Hamtory(benchmark::State& st) {
  auto m = ownedBuild(keysOf<std::int64_t>(st.range(0), 1));
  countedLoop(st, st.range(0), [&] { benchmark::DoNotOptimize(platform::HashableInstance<decltype(m)>::hashWithSalt(1, m)); });
}

using Int = std::int64_t;
using Text = std::string;
constexpr std::uint64_t hit = 1, miss = 2;
#define AT(n) ->Arg(n)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_Lookup_Hamtory<Int, hit>) AT(100000);
BENCHMARK(BM_Lookup_Immer<Int, hit>) AT(100000);
BENCHMARK(BM_Lookup_Hamtory<Int, miss>) AT(1000000);
BENCHMARK(BM_Lookup_Immer<Int, miss>) AT(1000000);
BENCHMARK(BM_LookupHashed_Hamtory<Text, hit>) AT(100000);
BENCHMARK(BM_Lookup_Hamtory<Text, hit>) AT(100000);
BENCHMARK(BM_Lookup_Immer<Text, hit>) AT(100000);
BENCHMARK(BM_InsertPersistent_Hamtory<Int>) AT(100000);
BENCHMARK(BM_InsertPersistent_Immer<Int>) AT(100000);
BENCHMARK(BM_InsertOwned_Hamtory<Int>) AT(100000);
BENCHMARK(BM_Fold_Hamtory) AT(1000) AT(100000);
BENCHMARK(BM_Fold_Immer) AT(1000) AT(100000);
BENCHMARK(BM_Iterate_Hamtory) AT(1000) AT(100000);
BENCHMARK(BM_Iterate_Immer) AT(1000) AT(100000);
BENCHMARK(BM_Equal_Hamtory) AT(1000) AT(100000);
BENCHMARK(BM_Equal_Immer) AT(1000) AT(100000);
BENCHMARK(BM_Compare_Hamtory) AT(1000) AT(100000);
BENCHMARK(BM_Hash_Hamtory) AT(1000) AT(100000);
BENCHMARK(BM_Insert_Std<std::unordered_map<Int, std::int64_t>>) AT(100000);
#else
void BM_Memory_Immer(benchmark::State& st) {
  memoryPerEntry(st, [](const std::vector<std::int64_t>& ks) {
    immer::map<std::int64_t, std::int64_t> m;
    for (auto k : ks) m = std::move(m).set(k, k);
    return m;
  });
}
// The same keys given to fromList, and both builds over the keys 0..n-1 in order.
void BM_Memory_HamtoryFromList(benchmark::State& st) {
  memoryPerEntry(st, [](const std::vector<std::int64_t>& ks) {
    std::vector<std::pair<std::int64_t, std::int64_t>> kvs;
    kvs.reserve(ks.size());
    for (auto k : ks) kvs.emplace_back(k, k);
    return M::fromList(kvs);
  });
}
void BM_Memory_HamtorySequential(benchmark::State& st) {
  memoryPerEntry(st, [](const std::vector<std::int64_t>& ks) {
    IMap m;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(ks.size()); ++k) m = M::insert(k, k, std::move(m));
    return m;
  });
}
void BM_Memory_HamtoryFromListSequential(benchmark::State& st) {
  memoryPerEntry(st, [](const std::vector<std::int64_t>& ks) {
    std::vector<std::pair<std::int64_t, std::int64_t>> kvs;
    kvs.reserve(ks.size());
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(ks.size()); ++k) kvs.emplace_back(k, k);
    return M::fromList(kvs);
  });
}
BENCHMARK(BM_Memory_Hamtory)->Arg(100000)->Iterations(1);
BENCHMARK(BM_Memory_HamtoryFromList)->Arg(100000)->Iterations(1);
BENCHMARK(BM_Memory_HamtorySequential)->Arg(100000)->Iterations(1);
BENCHMARK(BM_Memory_HamtoryFromListSequential)->Arg(100000)->Iterations(1);
BENCHMARK(BM_Memory_Immer)->Arg(100000)->Iterations(1);
BENCHMARK(BM_Memory_Unordered)->Arg(100000)->Iterations(1);
#endif

}  // namespace
