// This library's persistent map against immer::map, the persistent hash trie a C++ user would
// otherwise pick, in the jobs both are made for: Int64 lookups of present keys (shuffled) and
// of absent keys at 10^3, 10^5 and 10^6; lookups of short text keys at 10^5, this library's
// side also with each key's hash word computed once beforehand (`lookupRecordCollisionU`, the
// way a caller that looks a key up in many versions uses it), immer's with `find` as its users
// call it; persistent inserts and erases of every key, Int64 and text, at 10^3 and 10^5, each
// keeping the old version until the next one is made (`m = m.set(k, v)`, `m = m.erase(k)` on
// immer's side); inserts into a map only the caller holds at 10^5 against std::unordered_map;
// a strict fold over every entry, iteration with each side's iterator, `==` of two equal maps
// built in other orders and `==` of two handles of one map, at 10^3 and 10^5; and the bytes
// per Int64 entry at 10^5 in allocator chunks, random keys and the keys 0 .. 99,999, however
// each side's users build a map.
//
// Built only where immer's headers are found (hamtory/CMakeLists.txt); both sides are compiled
// with the same flags. The memory cases are their own executable (hamtory_immer_memory),
// compiled with IMMER_NO_FREE_LIST=1 so that immer's recycling lists do not count freed nodes
// as held; the timed cases keep immer's default memory policy, as its users do.
//
// Run each case in a process of its own and read the ratios of one run; hamtory/bench/compare.sh
// does so for this executable and hamtory_bench, beside the same cases built at another commit.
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
struct Side<immer::map<K, std::int64_t>> {
  using Map = immer::map<K, std::int64_t>;
  static Map built(const std::vector<K>& ks, std::int64_t v) {
    Map m;
    for (const auto& k : ks) m = std::move(m).set(k, v);
    return m;
  }
  static const std::int64_t* find(const Map& m, const K& k) { return m.find(k); }
  static Map with(const Map& m, const K& k, std::int64_t v) { return m.set(k, v); }
  static Map without(const Map& m, const K& k) { return m.erase(k); }
};

template <class K>
using IMMap = immer::map<K, std::int64_t>;

#ifndef HAMTORY_BENCH_MEMORY
template <class K, std::uint64_t Seed>
void BM_Lookup_Immer(benchmark::State& st) {
  lookupCase<IMMap<K>, K, Seed>(st);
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
  persistentInsertCase<IMMap<K>, K>(st);
}
template <class K>
void BM_ErasePersistent_Hamtory(benchmark::State& st) {
  persistentEraseCase<HMap<K>, K>(st);
}
template <class K>
void BM_ErasePersistent_Immer(benchmark::State& st) {
  persistentEraseCase<IMMap<K>, K>(st);
}

// A strict left fold over every entry (immer: accumulate over the entries).
void BM_Fold_Hamtory(benchmark::State& st) {
  const auto m = ownedBuild(keysOf<std::int64_t>(st.range(0), 1));
  countedLoop(st, st.range(0), [&] {
    benchmark::DoNotOptimize(M::foldlWithKey_([](std::int64_t acc, std::int64_t k, std::int64_t v) { return acc + k + v; }, std::int64_t{0}, m));
  });
}
void BM_Fold_Immer(benchmark::State& st) {
  const auto m = Side<IMMap<std::int64_t>>::built(keysOf<std::int64_t>(st.range(0), 1), storedValue());
  countedLoop(st, st.range(0), [&] {
    benchmark::DoNotOptimize(immer::accumulate(m, std::int64_t{0}, [](std::int64_t acc, const auto& kv) { return acc + kv.first + kv.second; }));
  });
}
// Iteration over every entry with the map's iterator (immer: its range-for).
void BM_Iterate_Hamtory(benchmark::State& st) {
  iterateCase(st, ownedBuild(keysOf<std::int64_t>(st.range(0), 1)));
}
void BM_Iterate_Immer(benchmark::State& st) {
  iterateCase(st, Side<IMMap<std::int64_t>>::built(keysOf<std::int64_t>(st.range(0), 1), storedValue()));
}
// Equality of two equal maps built in other orders (no node shared), and of two handles of one
// map.
void BM_Equal_Hamtory(benchmark::State& st) { equalBuiltApartCase<IMap>(st); }
void BM_Equal_Immer(benchmark::State& st) { equalBuiltApartCase<IMMap<std::int64_t>>(st); }
void BM_EqualHandles_Hamtory(benchmark::State& st) { equalHandlesCase<IMap>(st); }
void BM_EqualHandles_Immer(benchmark::State& st) { equalHandlesCase<IMMap<std::int64_t>>(st); }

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
#define SIZES AT(1000) AT(100000)
#define LOOKUP_SIZES AT(1000) AT(100000) AT(1000000)

// Each pair: this library, then immer.
BENCHMARK(BM_Lookup_Hamtory<Int, hit>) LOOKUP_SIZES;
BENCHMARK(BM_Lookup_Immer<Int, hit>) LOOKUP_SIZES;
BENCHMARK(BM_Lookup_Hamtory<Int, miss>) LOOKUP_SIZES;
BENCHMARK(BM_Lookup_Immer<Int, miss>) LOOKUP_SIZES;
BENCHMARK(BM_LookupHashed_Hamtory<Text, hit>) AT(100000);
BENCHMARK(BM_Lookup_Hamtory<Text, hit>) AT(100000);
BENCHMARK(BM_Lookup_Immer<Text, hit>) AT(100000);
BENCHMARK(BM_InsertPersistent_Hamtory<Int>) SIZES;
BENCHMARK(BM_InsertPersistent_Immer<Int>) SIZES;
BENCHMARK(BM_InsertPersistent_Hamtory<Text>) SIZES;
BENCHMARK(BM_InsertPersistent_Immer<Text>) SIZES;
BENCHMARK(BM_ErasePersistent_Hamtory<Int>) SIZES;
BENCHMARK(BM_ErasePersistent_Immer<Int>) SIZES;
BENCHMARK(BM_ErasePersistent_Hamtory<Text>) SIZES;
BENCHMARK(BM_ErasePersistent_Immer<Text>) SIZES;
BENCHMARK(BM_Fold_Hamtory) SIZES;
BENCHMARK(BM_Fold_Immer) SIZES;
BENCHMARK(BM_Iterate_Hamtory) SIZES;
BENCHMARK(BM_Iterate_Immer) SIZES;
BENCHMARK(BM_Equal_Hamtory) SIZES;
BENCHMARK(BM_Equal_Immer) SIZES;
BENCHMARK(BM_EqualHandles_Hamtory) SIZES;
BENCHMARK(BM_EqualHandles_Immer) SIZES;
BENCHMARK(BM_Compare_Hamtory) SIZES;
BENCHMARK(BM_Hash_Hamtory) SIZES;
// Moved-in inserts against std::unordered_map (hamtory_bench has the other sizes and builds).
BENCHMARK(BM_InsertOwned_Hamtory<Int>) AT(100000);
BENCHMARK(BM_Insert_Std<std::unordered_map<Int, std::int64_t>>) AT(100000);
#else
// immer's builds: moved-in inserts (`std::move(m).set`, in place where the map is not shared)
// and persistent inserts.
template <class Keys>
void BM_MemoryMovedIn_Immer(benchmark::State& st) {
  memoryPerEntry<Keys>(st, [](const KeyList& ks, const PairList&) {
    IMMap<std::int64_t> m;
    for (auto k : ks) m = std::move(m).set(k, k);
    return m;
  });
}
void BM_Memory_Immer(benchmark::State& st) { BM_MemoryMovedIn_Immer<RandomKeys>(st); }
template <class Keys>
void BM_MemoryPersistent_Immer(benchmark::State& st) {
  memoryPerEntry<Keys>(st, [](const KeyList& ks, const PairList&) { return persistentOfKeys<IMMap<std::int64_t>>(ks); });
}
#define ONCE ->Arg(100000)->Iterations(1)
BENCHMARK(BM_Memory_Hamtory) ONCE;
BENCHMARK(BM_Memory_Immer) ONCE;
BENCHMARK(BM_Memory_Unordered) ONCE;
// Random keys, then the keys 0 .. 99,999: this library built persistently, by `fromList`, by
// moved-in inserts and by moved-in inserts then copied; immer persistently and moved-in.
BENCHMARK(BM_MemoryPersistent_Hamtory<RandomKeys>) ONCE;
BENCHMARK(BM_MemoryFromList_Hamtory<RandomKeys>) ONCE;
BENCHMARK(BM_MemoryMovedIn_Hamtory<RandomKeys>) ONCE;
BENCHMARK(BM_MemoryMovedInCopied_Hamtory<RandomKeys>) ONCE;
BENCHMARK(BM_MemoryPersistent_Immer<RandomKeys>) ONCE;
BENCHMARK(BM_MemoryMovedIn_Immer<RandomKeys>) ONCE;
BENCHMARK(BM_MemoryPersistent_Hamtory<SequentialKeys>) ONCE;
BENCHMARK(BM_MemoryFromList_Hamtory<SequentialKeys>) ONCE;
BENCHMARK(BM_MemoryMovedIn_Hamtory<SequentialKeys>) ONCE;
BENCHMARK(BM_MemoryMovedInCopied_Hamtory<SequentialKeys>) ONCE;
BENCHMARK(BM_MemoryPersistent_Immer<SequentialKeys>) ONCE;
BENCHMARK(BM_MemoryMovedIn_Immer<SequentialKeys>) ONCE;
#endif

}  // namespace
