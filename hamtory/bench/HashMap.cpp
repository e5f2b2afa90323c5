// Hash maps side by side: this library's persistent map, std::unordered_map and
// absl::flat_hash_map, for Int64 keys at 10^3, 10^5 and 10^6 entries and for short text keys
// at 10^3 and 10^5 (the builds at 10^6 too), plus the naive persistent baseline (copying a
// std::unordered_map on every update) at 10^3, the memory per Int64 entry, and 100,000 text
// keys that share one hash word against 100,000 ordinary ones. The text key builds run against
// std::unordered_map hashing with this library's hash word as well as with std::hash. Ratios
// within one run are what counts.
//
// Honesty rules: probe keys are a shuffle of the inserted ones (or a disjoint set for misses),
// so no lookup follows insertion order; a build is timed with one use (a lookup of a key it
// holds) and its destruction, the whole life a user pays for; the values stored are held in a
// name the optimiser cannot see through; memory is what the allocator holds in chunks
// (mallinfo2: heap and mmapped chunks) for every map alike; every map is used as its users use
// it, and each case is written once for every side (Common.hpp).
//
// Beside the times, every timed case reports its work per operation from the processor's
// counters (user-mode instructions and cycles, "instructions_per_op" and "cycles_per_op"),
// which a loaded machine changes far less than the times; where the counters cannot be opened
// (no permission, a virtual machine without them) it reports time-stamp counter ticks
// ("tsc_per_op"; nanoseconds where the processor has no such counter) instead.
//
// Run each case in a process of its own (no case inherits another's heap or caches);
// hamtory/bench/compare.sh does so, beside the same cases built at another commit.
#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <unordered_map>

#include "Common.hpp"

namespace {

template <class K>
using Flat = absl::flat_hash_map<K, std::int64_t>;

}  // namespace

template <class K>
struct Side<absl::flat_hash_map<K, std::int64_t>> {
  using Map = absl::flat_hash_map<K, std::int64_t>;
  static Map built(const std::vector<K>& ks, std::int64_t v) {
    Map m;
    for (const auto& k : ks) m[k] = v;
    return m;
  }
  static auto find(const Map& m, const K& k) { return m.find(k); }
};

namespace {

template <class K>
void BM_FromList_Hamtory(benchmark::State& st) {
  fromListCase<HMap<K>, K>(st);
}
// std::unordered_map built from the same list of pairs with its range constructor.
template <class Map>
void BM_FromList_Std(benchmark::State& st) {
  fromListCase<Map, typename Map::key_type>(st);
}
// The naive persistent baseline: copy the whole std::unordered_map on every update.
template <class K>
void BM_InsertCopying_Unordered(benchmark::State& st) {
  const auto ks = keysOf<K>(st.range(0), 1);
  const std::int64_t v = storedValue();
  using Map = std::unordered_map<K, std::int64_t>;
  timedBuild<Map>(st, ks[ks.size() / 2], [&] {
    Map m;
    for (const auto& k : ks) {
      auto next = m;
      next[k] = v;
      m = std::move(next);
    }
    return m;
  });
}

template <class Map, std::uint64_t Seed>
void BM_Lookup_Std(benchmark::State& st) {
  lookupCase<Map, typename Map::key_type, Seed>(st);
}
// Deleting every key one by one in shuffled order (persistent deletes from a shared map; erase
// for the peers, whose copy of the full map is outside the timing).
template <class K>
void BM_Delete_Hamtory(benchmark::State& st) {
  persistentEraseCase<HMap<K>, K>(st);
}
template <class Map>
void BM_Delete_Std(benchmark::State& st) {
  using K = typename Map::key_type;
  const auto ks = shuffled(keysOf<K>(st.range(0), 1));
  const Map full = Side<Map>::built(keysOf<K>(st.range(0), 1), storedValue());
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
  iterateCase(st, ownedBuild(keysOf<K>(st.range(0), 1)));
}
template <class Map>
void BM_Iterate_Std(benchmark::State& st) {
  iterateCase(st, Side<Map>::built(keysOf<typename Map::key_type>(st.range(0), 1), storedValue()));
}

void BM_Memory_Flat(benchmark::State& st) {
  memoryPerEntry<RandomKeys>(st, [](const KeyList& ks, const PairList&) {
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
  fromListCase<HMap<K>, K>(st);
}
template <class K>
void BM_Keys_InsertOwned(benchmark::State& st) {
  movedInCase<HMap<K>, K>(st);
}
template <class K>
void BM_Keys_Lookup(benchmark::State& st) {
  lookupCase<HMap<K>, K, 1>(st);
}
template <class K>
void BM_Keys_Read(benchmark::State& st) {
  const auto ks = keysOf<K>(st.range(0), 1);
  const std::string text = platform::show(ownedBuild(ks));
  timedBuild<HMap<K>>(st, ks[ks.size() / 2], [&] { return platform::read<HMap<K>>(text); });
}

using I = std::int64_t;
using S = std::string;
using C = Colliding;
template <class K> using Unordered = std::unordered_map<K, std::int64_t>;
constexpr std::uint64_t hit = 1, miss = 2;

#define SIZES ->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
#define SSIZES ->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)
#define BSIZES ->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
#define CSIZES ->Arg(100000)->Unit(benchmark::kMillisecond)
// Each group: this library, then std::unordered_map, then absl::flat_hash_map.
BENCHMARK(BM_InsertOwned_Hamtory<I>) SIZES;
BENCHMARK(BM_FromList_Hamtory<I>) SIZES;
BENCHMARK(BM_InsertPersistent_Hamtory<I>) SIZES;
BENCHMARK(BM_Insert_Std<Unordered<I>>) SIZES;
BENCHMARK(BM_FromList_Std<Unordered<I>>) SIZES;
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

// The text key builds at 10^6 too; std::unordered_map both with the hash word this library uses
// (the peer of these rows) and with std::hash.
BENCHMARK(BM_InsertOwned_Hamtory<S>) BSIZES;
BENCHMARK(BM_FromList_Hamtory<S>) BSIZES;
BENCHMARK(BM_InsertPersistent_Hamtory<S>) SSIZES;
BENCHMARK(BM_Insert_Std<UnorderedFamilyHash<S>>) BSIZES;
BENCHMARK(BM_FromList_Std<UnorderedFamilyHash<S>>) BSIZES;
BENCHMARK(BM_Insert_Std<UnorderedStdHash<S>>) BSIZES;
BENCHMARK(BM_FromList_Std<UnorderedStdHash<S>>) BSIZES;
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
