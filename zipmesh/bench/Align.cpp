// align of two hash maps of 10^5 Int64 keys overlapping by half, beside the same union built by
// unionWith over These values (both maps' values tagged first, as align must), and beside a
// loop over two std::unordered_maps into a third. Ratios within one run are what counts; the
// result is destroyed with the timer paused.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "Data/HashMap/Internal/Ops.hpp"
#include "Data/Zipmesh.hpp"

namespace {

namespace hm = data::hashmap::internal;
using I = std::int64_t;
using T = data::these::These<I, I>;
constexpr I n = 100'000;

std::vector<I> keys(I from) {
  std::vector<I> ks;
  for (I i = 0; i < n; ++i) ks.push_back(from + i);
  std::shuffle(ks.begin(), ks.end(), std::mt19937_64(42));
  return ks;
}
hm::HashMap<I, I> buildMap(const std::vector<I>& ks) {
  hm::HashMap<I, I> m;
  for (I k : ks) m = hm::insert(k, k, std::move(m));
  return m;
}
const auto& first() {
  static const auto m = buildMap(keys(0));
  return m;
}
const auto& second() {
  static const auto m = buildMap(keys(n / 2));
  return m;
}

void Align(benchmark::State& state) {
  for (auto _ : state) {
    auto r = data::zipmesh::align(first(), second());
    benchmark::DoNotOptimize(r);
    state.PauseTiming();
    r = {};
    state.ResumeTiming();
  }
}
BENCHMARK(Align);

void UnionWithThese(benchmark::State& state) {
  for (auto _ : state) {
    auto l = hm::map([](I x) { return T(data::these::This<I>{x}); }, first());
    auto r = hm::map([](I y) { return T(data::these::That<I>{y}); }, second());
    auto u = hm::unionWith([](const T& a, const T& b) { return T(data::these::These_<I, I>{*a.herePtr(), *b.therePtr()}); }, l, r);
    benchmark::DoNotOptimize(u);
    state.PauseTiming();
    u = {};
    l = {};
    r = {};
    state.ResumeTiming();
  }
}
BENCHMARK(UnionWithThese);

void StdUnorderedMaps(benchmark::State& state) {
  std::unordered_map<I, I> a, b;
  for (I k : keys(0)) a.emplace(k, k);
  for (I k : keys(n / 2)) b.emplace(k, k);
  for (auto _ : state) {
    std::unordered_map<I, T> out;
    out.reserve(a.size() + b.size());
    for (const auto& [k, v] : a) {
      auto it = b.find(k);
      out.emplace(k, it == b.end() ? T(data::these::This<I>{v}) : T(data::these::These_<I, I>{v, it->second}));
    }
    for (const auto& [k, v] : b)
      if (!a.contains(k)) out.emplace(k, T(data::these::That<I>{v}));
    benchmark::DoNotOptimize(out);
    state.PauseTiming();
    out = {};
    state.ResumeTiming();
  }
}
BENCHMARK(StdUnorderedMaps);

}  // namespace

BENCHMARK_MAIN();
