#pragma once
// What the hash map benchmarks share: the keys and probes, the counted timing loops, the
// memory count in allocator chunks, and this library's side of the cases that more than one
// benchmark executable compares with its peers.
#include <benchmark/benchmark.h>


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
[[maybe_unused]] void BM_Memory_Hamtory(benchmark::State& st) {
  memoryPerEntry(st, [](const std::vector<std::int64_t>& ks) {
    IMap m;
    for (auto k : ks) m = M::insert(k, k, std::move(m));
    return m;
  });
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
template <class Map>
void BM_Insert_Std(benchmark::State& st) {
  auto ks = keysOf<typename Map::key_type>(st.range(0), 1);
  timedBuild(st, [&] {
    Map m;
    for (const auto& k : ks) m[k] = 1;
    return m;
  });
}
[[maybe_unused]] void BM_Memory_Unordered(benchmark::State& st) {
  memoryPerEntry(st, [](const std::vector<std::int64_t>& ks) {
    std::unordered_map<std::int64_t, std::int64_t> m;
    for (auto k : ks) m[k] = k;
    return m;
  });
}
}  // namespace
