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

#include <linux/perf_event.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Data/HashMap/Strict.hpp"
#include "Platform/Read.hpp"

namespace {

// Text keys that all share one hash word, as keys chosen by an outsider to collide would; the
// salted hash (which the library's collision index uses under its secret) is the text's own.
struct Colliding {
  std::string text;
  bool operator==(const Colliding&) const = default;
};

}  // namespace

template <>
struct platform::HashableInstance<Colliding> {
  static std::int64_t hash(const Colliding&) { return 0x5bd1e9955bd1e995LL; }
  static std::int64_t hashWithSalt(std::int64_t s, const Colliding& k) { return platform::hashWithSalt(s, k.text); }
};
template <>
struct platform::ShowInstance<Colliding> {
  static void showsPrec(int d, const Colliding& k, std::string& out) { platform::showsPrec(d, k.text, out); }
};
template <>
struct platform::ReadInstance<Colliding> {
  static platform::ReadPrec<Colliding> readPrec() {
    return platform::readPrec<std::string>().fmap([](std::string s) { return Colliding{std::move(s)}; });
  }
};

namespace {

namespace M = data::hashmap::strict;
using IMap = M::HashMap<std::int64_t, std::int64_t>;

// n distinct keys from a seed: random Int64 words, or text keys ("k" and up to nine digits,
// or 40 characters for the colliding keys) drawn the same way. Different seeds give
// (practically) disjoint sets.
template <class K>
std::vector<K> keysOf(std::int64_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<K> ks;
  ks.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<K, std::string>) ks.push_back("k" + std::to_string(rng() % 1000000000));
    else if constexpr (std::is_same_v<K, Colliding>) ks.push_back(Colliding{"collide-" + std::to_string(i) + "-" + std::to_string(rng())});
    else ks.push_back(static_cast<K>(rng()));
  }
  return ks;
}
// The probes for a hit: the inserted keys in another order.
template <class K>
std::vector<K> shuffled(std::vector<K> ks) {
  std::shuffle(ks.begin(), ks.end(), std::mt19937_64(99));
  return ks;
}
// The processor's counters for this process's user-mode work, opened once: instructions and
// cycles as one group, or the time-stamp counter where they are not available.
class WorkCounters {
 public:
  static WorkCounters& get() {
    static WorkCounters c;
    return c;
  }
  bool hardware() const { return leader_ >= 0; }
  // Instructions and cycles (or ticks and 0) so far.
  std::pair<std::uint64_t, std::uint64_t> now() const {
    if (!hardware()) return {ticks(), 0};
    struct {
      std::uint64_t n, v[2];
    } r{};
    if (::read(leader_, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) return {0, 0};
    return {r.v[0], r.v[1]};
  }

 private:
  // The time-stamp counter, or nanoseconds of the monotonic clock where there is none.
  static std::uint64_t ticks() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
  }
  WorkCounters() {
    leader_ = open(PERF_COUNT_HW_INSTRUCTIONS, -1);
    if (leader_ < 0) return;
    if (open(PERF_COUNT_HW_CPU_CYCLES, leader_) < 0) {
      ::close(leader_);
      leader_ = -1;
      return;
    }
    ::ioctl(leader_, PERF_EVENT_IOC_ENABLE, PERF_IOC_FLAG_GROUP);
  }
  static int open(std::uint64_t config, int group) {
    perf_event_attr a{};
    a.type = PERF_TYPE_HARDWARE;
    a.size = sizeof a;
    a.config = config;
    a.disabled = group < 0 ? 1 : 0;
    a.exclude_kernel = 1;
    a.exclude_hv = 1;
    a.read_format = PERF_FORMAT_GROUP;
    return static_cast<int>(::syscall(SYS_perf_event_open, &a, 0, -1, group, 0));
  }
  int leader_ = -1;
};
// Counts the work between start() and stop() (paired with the timer's resume and pause) and
// reports it per operation: st.iterations() * ops operations.
class OpCounter {
 public:
  explicit OpCounter(benchmark::State& st) : st_(st) {}
  void start() { from_ = WorkCounters::get().now(); }
  void stop() {
    const auto to = WorkCounters::get().now();
    first_ += to.first - from_.first;
    second_ += to.second - from_.second;
  }
  void report(std::int64_t ops) {
    const double n = static_cast<double>(st_.iterations()) * static_cast<double>(ops);
    if (n <= 0) return;
    if (WorkCounters::get().hardware()) {
      st_.counters["instructions_per_op"] = static_cast<double>(first_) / n;
      st_.counters["cycles_per_op"] = static_cast<double>(second_) / n;
    } else {
      st_.counters["tsc_per_op"] = static_cast<double>(first_) / n;
    }
  }

 private:
  benchmark::State& st_;
  std::pair<std::uint64_t, std::uint64_t> from_{};
  std::uint64_t first_ = 0, second_ = 0;
};
// Runs body() once per iteration, counting its work; body() does ops operations.
template <class Body>
void countedLoop(benchmark::State& st, std::int64_t ops, Body body) {
  OpCounter c(st);
  c.start();
  for (auto _ : st) body();
  c.stop();
  c.report(ops);
  st.SetItemsProcessed(st.iterations() * ops);
}

template <class K>
M::HashMap<K, std::int64_t> ownedBuild(const std::vector<K>& ks) {
  M::HashMap<K, std::int64_t> m;
  for (const auto& k : ks) m = M::insert(k, std::int64_t{1}, std::move(m));
  return m;
}
// Times build() and not the destruction of what it returns.
template <class Build>
void timedBuild(benchmark::State& st, Build build) {
  OpCounter c(st);
  c.start();
  for (auto _ : st) {
    auto m = build();
    benchmark::DoNotOptimize(m);
    c.stop();
    st.PauseTiming();
    { auto gone = std::move(m); }
    st.ResumeTiming();
    c.start();
  }
  c.stop();
  c.report(st.range(0));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

// Inserting into a map only the caller holds (moved in).
template <class K>
void BM_InsertOwned_Hamtory(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  timedBuild(st, [&] { return ownedBuild(ks); });
}
// Persistent inserts that keep every old version alive for one step.
template <class K>
void BM_InsertPersistent_Hamtory(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  timedBuild(st, [&] {
    M::HashMap<K, std::int64_t> m;
    for (const auto& k : ks) {
      auto next = M::insert(k, std::int64_t{1}, m);
      benchmark::DoNotOptimize(m);
      m = std::move(next);
    }
    return m;
  });
}
template <class K>
void BM_FromList_Hamtory(benchmark::State& st) {
  auto ks = keysOf<K>(st.range(0), 1);
  std::vector<std::pair<K, std::int64_t>> kvs;
  for (const auto& k : ks) kvs.push_back({k, 1});
  timedBuild(st, [&] { return M::fromList(kvs); });
}
template <class Map>
void BM_Insert_Std(benchmark::State& st) {
  auto ks = keysOf<typename Map::key_type>(st.range(0), 1);
  timedBuild(st, [&] {
    Map m;
    for (const auto& k : ks) m[k] = 1;
    return m;
  });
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

// Lookups of present keys in shuffled order (seed 1) or of absent keys (seed 2).
template <class K, std::uint64_t Seed>
std::vector<K> probesOf(std::int64_t n) {
  return Seed == 1 ? shuffled(keysOf<K>(n, 1)) : keysOf<K>(n, Seed);
}
template <class K, std::uint64_t Seed>
void BM_Lookup_Hamtory(benchmark::State& st) {
  auto m = ownedBuild(keysOf<K>(st.range(0), 1));
  auto probe = probesOf<K, Seed>(st.range(0));
  countedLoop(st, st.range(0), [&] {
    for (const auto& k : probe) benchmark::DoNotOptimize(M::lookupU(k, m));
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

// Memory per entry of a map of n Int64 keys and values (counter "bytes_per_entry"): the
// allocator's bytes in use (chunk sizes, as mallinfo2 counts them: heap chunks and mmapped
// ones) before and after building.
double bytesInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return static_cast<double>(mi.uordblks) + static_cast<double>(mi.hblkhd);
}
template <class Build>
void memoryPerEntry(benchmark::State& st, Build build) {
  std::vector<std::int64_t> ks = keysOf<std::int64_t>(st.range(0), 1);
  for (auto _ : st) {
    const double before = bytesInUse();
    auto m = build(ks);
    const double after = bytesInUse();
    benchmark::DoNotOptimize(m);
    st.counters["bytes_per_entry"] = (after - before) / static_cast<double>(st.range(0));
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
