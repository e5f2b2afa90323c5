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

// The keys 0 .. n-1, in that order.
inline std::vector<std::int64_t> sequentialKeys(std::int64_t n) {
  std::vector<std::int64_t> ks(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) ks[static_cast<std::size_t>(i)] = i;
  return ks;
}
template <class K>
std::vector<std::pair<K, std::int64_t>> pairsOf(const std::vector<K>& ks, std::int64_t v) {
  std::vector<std::pair<K, std::int64_t>> kvs;
  kvs.reserve(ks.size());
  for (const auto& k : ks) kvs.push_back({k, v});
  return kvs;
}
// The value every case stores, held in a name the optimiser cannot see through, so that no side
// is compiled for one known constant.
inline std::int64_t storedValue() {
  std::int64_t v = 1;
  benchmark::DoNotOptimize(v);
  return v;
}

// Each map as its users use it: a build by moved-in (in-place) inserts, a lookup, and, for the
// persistent maps, the new version with a key added or removed while the old one stays alive.
// Specialised per map type (immer's in Immer.cpp), so that a case is written once for every side.
template <class Map>
struct Side;
template <class K>
struct Side<M::HashMap<K, std::int64_t>> {
  using Map = M::HashMap<K, std::int64_t>;
  static Map built(const std::vector<K>& ks, std::int64_t v) {
    Map m;
    for (const auto& k : ks) m = M::insert(k, v, std::move(m));
    return m;
  }
  static Map fromList(const std::vector<std::pair<K, std::int64_t>>& kvs) { return M::fromList(kvs); }
  static auto find(const Map& m, const K& k) { return M::lookupU(k, m); }
  static Map with(const Map& m, const K& k, std::int64_t v) { return M::insert(k, v, m); }
  static Map without(const Map& m, const K& k) { return M::delete_(k, m); }
};
// std::unordered_map with any hasher: inserts with operator[], `fromList` as its range
// constructor.
template <class K, class H>
struct Side<std::unordered_map<K, std::int64_t, H>> {
  using Map = std::unordered_map<K, std::int64_t, H>;
  static Map built(const std::vector<K>& ks, std::int64_t v) {
    Map m;
    for (const auto& k : ks) m[k] = v;
    return m;
  }
  static Map fromList(const std::vector<std::pair<K, std::int64_t>>& kvs) { return Map(kvs.begin(), kvs.end()); }
  static auto find(const Map& m, const K& k) { return m.find(k); }
};
// std::unordered_map hashing with the hash word this library's maps use (the same function they
// call), so that a comparison of text key builds compares the containers and not two hashes.
struct FamilyHash {
  template <class K>
  std::size_t operator()(const K& k) const {
    return static_cast<std::size_t>(data::hashmap::internal::hash(k));
  }
};
template <class K>
using UnorderedFamilyHash = std::unordered_map<K, std::int64_t, FamilyHash>;
template <class K>
using UnorderedStdHash = std::unordered_map<K, std::int64_t>;

template <class K>
M::HashMap<K, std::int64_t> ownedBuild(const std::vector<K>& ks) {
  return Side<M::HashMap<K, std::int64_t>>::built(ks, storedValue());
}
// Times the whole life of what build() returns: the build, one use (a lookup of a key it holds),
// and its destruction, as a user who builds a map pays for all three.
template <class Map, class K, class Build>
void timedBuild(benchmark::State& st, const K& present, Build build) {
  countedLoop(st, st.range(0), [&] {
    Map m = build();
    auto found = Side<Map>::find(m, present);
    benchmark::DoNotOptimize(found);
  });
}

// The cases every side shares. Lookups of present keys in shuffled order (seed 1) or of absent
// keys (seed 2), in a map built from the keys of seed 1 in their drawn order.
template <class K, std::uint64_t Seed>
std::vector<K> probesOf(std::int64_t n) {
  return Seed == 1 ? shuffled(keysOf<K>(n, 1)) : keysOf<K>(n, Seed);
}
template <class Map, class K, std::uint64_t Seed>
void lookupCase(benchmark::State& st) {
  const Map m = Side<Map>::built(keysOf<K>(st.range(0), 1), storedValue());
  const auto probe = probesOf<K, Seed>(st.range(0));
  countedLoop(st, st.range(0), [&] {
    for (const auto& k : probe) benchmark::DoNotOptimize(Side<Map>::find(m, k));
  });
}
// Building by moved-in inserts and by `fromList` (the range constructor for std::unordered_map).
template <class Map, class K>
void movedInCase(benchmark::State& st) {
  const auto ks = keysOf<K>(st.range(0), 1);
  const std::int64_t v = storedValue();
  timedBuild<Map>(st, ks[ks.size() / 2], [&] { return Side<Map>::built(ks, v); });
}
template <class Map, class K>
void fromListCase(benchmark::State& st) {
  const auto ks = keysOf<K>(st.range(0), 1);
  const auto kvs = pairsOf(ks, storedValue());
  timedBuild<Map>(st, ks[ks.size() / 2], [&] { return Side<Map>::fromList(kvs); });
}
// Persistent inserts of every key, each keeping the old version alive until the next is made.
template <class Map, class K>
void persistentInsertCase(benchmark::State& st) {
  const auto ks = keysOf<K>(st.range(0), 1);
  const std::int64_t v = storedValue();
  timedBuild<Map>(st, ks[ks.size() / 2], [&] {
    Map m;
    for (const auto& k : ks) {
      Map next = Side<Map>::with(m, k, v);
      benchmark::DoNotOptimize(m);
      m = std::move(next);
    }
    return m;
  });
}
// Persistent erases of every key in shuffled order, starting from a shared full map (its copy
// is a handle), each keeping the old version alive until the next is made.
template <class Map, class K>
void persistentEraseCase(benchmark::State& st) {
  const auto ks = shuffled(keysOf<K>(st.range(0), 1));
  const Map full = Side<Map>::built(keysOf<K>(st.range(0), 1), storedValue());
  countedLoop(st, st.range(0), [&] {
    Map m = full;
    for (const auto& k : ks) {
      Map next = Side<Map>::without(m, k);
      benchmark::DoNotOptimize(m);
      m = std::move(next);
    }
    benchmark::DoNotOptimize(m);
  });
}
// Iteration over every entry with the map's iterator; the key's part of the sum is the key
// itself, or a text key's length.
template <class K>
std::int64_t keyWord(const K& k) {
  if constexpr (std::is_same_v<K, std::string>) return static_cast<std::int64_t>(k.size());
  else return static_cast<std::int64_t>(k);
}
template <class Map>
void iterateCase(benchmark::State& st, const Map& m) {
  countedLoop(st, st.range(0), [&] {
    std::int64_t acc = 0;
    for (const auto& [k, v] : m) acc += keyWord(k) + v;
    benchmark::DoNotOptimize(acc);
  });
}
// Equality of two equal maps built in other orders (no node shared), and of two handles of one
// map. Both handles are named and passed through the optimiser's barrier on every round.
template <class Map>
void equalCase(benchmark::State& st, const Map& a, const Map& b) {
  countedLoop(st, st.range(0), [&] {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    const bool same = a == b;
    benchmark::DoNotOptimize(same);
  });
}
template <class Map>
void equalBuiltApartCase(benchmark::State& st) {
  const auto ks = keysOf<std::int64_t>(st.range(0), 1);
  const std::int64_t v = storedValue();
  const Map a = Side<Map>::built(ks, v), b = Side<Map>::built(shuffled(ks), v);
  equalCase(st, a, b);
}
template <class Map>
void equalHandlesCase(benchmark::State& st) {
  const Map a = Side<Map>::built(keysOf<std::int64_t>(st.range(0), 1), storedValue());
  const Map b = a;
  equalCase(st, a, b);
}

// This library's side of the cases more than one executable runs, and std::unordered_map's.
template <class K>
using HMap = M::HashMap<K, std::int64_t>;
template <class K, std::uint64_t Seed>
void BM_Lookup_Hamtory(benchmark::State& st) {
  lookupCase<HMap<K>, K, Seed>(st);
}
// Inserting into a map only the caller holds (moved in).
template <class K>
void BM_InsertOwned_Hamtory(benchmark::State& st) {
  movedInCase<HMap<K>, K>(st);
}
template <class K>
void BM_InsertPersistent_Hamtory(benchmark::State& st) {
  persistentInsertCase<HMap<K>, K>(st);
}
template <class Map>
void BM_Insert_Std(benchmark::State& st) {
  movedInCase<Map, typename Map::key_type>(st);
}

// Memory per entry of a map of n Int64 keys and values (counter "bytes_per_entry"): the
// allocator's bytes in use (chunk sizes, as mallinfo2 counts them: heap chunks and mmapped
// ones) before and after building. The keys are random (seed 1) or 0 .. n-1; the keys and the
// pairs for `fromList` exist before the first count.
double bytesInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return static_cast<double>(mi.uordblks) + static_cast<double>(mi.hblkhd);
}
struct RandomKeys {
  static std::vector<std::int64_t> of(std::int64_t n) { return keysOf<std::int64_t>(n, 1); }
};
struct SequentialKeys {
  static std::vector<std::int64_t> of(std::int64_t n) { return sequentialKeys(n); }
};
template <class Keys, class Build>
void memoryPerEntry(benchmark::State& st, Build build) {
  const std::vector<std::int64_t> ks = Keys::of(st.range(0));
  const auto kvs = pairsOf(ks, std::int64_t{1});
  for (auto _ : st) {
    const double before = bytesInUse();
    auto m = build(ks, kvs);
    const double after = bytesInUse();
    benchmark::DoNotOptimize(m);
    st.counters["bytes_per_entry"] = (after - before) / static_cast<double>(st.range(0));
  }
}
using KeyList = std::vector<std::int64_t>;
using PairList = std::vector<std::pair<std::int64_t, std::int64_t>>;
// Built by moved-in inserts (the value is the key).
template <class Keys>
void BM_MemoryMovedIn_Hamtory(benchmark::State& st) {
  memoryPerEntry<Keys>(st, [](const KeyList& ks, const PairList&) {
    IMap m;
    for (auto k : ks) m = M::insert(k, k, std::move(m));
    return m;
  });
}
[[maybe_unused]] void BM_Memory_Hamtory(benchmark::State& st) { BM_MemoryMovedIn_Hamtory<RandomKeys>(st); }
// Built by persistent inserts, each old version dropped once the next is made.
template <class Map>
Map persistentOfKeys(const KeyList& ks) {
  Map m;
  for (auto k : ks) {
    Map next = Side<Map>::with(m, k, k);
    m = std::move(next);
  }
  return m;
}
template <class Keys>
void BM_MemoryPersistent_Hamtory(benchmark::State& st) {
  memoryPerEntry<Keys>(st, [](const KeyList& ks, const PairList&) { return persistentOfKeys<IMap>(ks); });
}
template <class Keys>
void BM_MemoryFromList_Hamtory(benchmark::State& st) {
  memoryPerEntry<Keys>(st, [](const KeyList&, const PairList& kvs) { return M::fromList(kvs); });
}
// Built by moved-in inserts, then copied: both handles held (the first copy is where a map built
// in place may give up its spare room).
template <class Keys>
void BM_MemoryMovedInCopied_Hamtory(benchmark::State& st) {
  memoryPerEntry<Keys>(st, [](const KeyList& ks, const PairList&) {
    IMap m;
    for (auto k : ks) m = M::insert(k, k, std::move(m));
    IMap copy = m;
    return std::pair<IMap, IMap>(std::move(m), std::move(copy));
  });
}
[[maybe_unused]] void BM_Memory_Unordered(benchmark::State& st) {
  memoryPerEntry<RandomKeys>(st, [](const KeyList& ks, const PairList&) {
    std::unordered_map<std::int64_t, std::int64_t> m;
    for (auto k : ks) m[k] = k;
    return m;
  });
}
}  // namespace
