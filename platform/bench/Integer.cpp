// Small-value Integer arithmetic against mpz_class on the same values.
//
// SmallAdd<T>/SmallMul<T> run one operation per element over 1024 pairs of values below
// 2^26 in magnitude (so every sum, product and running total fits in 64 bits). "fresh" builds a new
// result each time (`T r = a + b`), "assign" stores into one existing variable
// (`r = a + b`, where mpz_class reuses its limbs), "sum" accumulates (`acc += a`,
// `acc += a * b`, which gmpxx turns into one mpz_addmul). SmallSpeedup times both types in the same
// loop and reports mpz_class time / Integer time per shape as counters, each from the fastest
// of its passes over the 1024 pairs.
#include <gmpxx.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "Platform/Integer.hpp"

namespace {
using platform::Integer;

constexpr std::size_t kCount = 1024;

struct Values {
  std::vector<std::int64_t> a, b;
  Values() {
    std::mt19937_64 gen(42);
    std::uniform_int_distribution<std::int64_t> dist(-(std::int64_t(1) << 26) + 1, (std::int64_t(1) << 26) - 1);
    for (std::size_t i = 0; i < kCount; ++i) {
      a.push_back(dist(gen));
      b.push_back(dist(gen));
    }
  }
};
const Values& values() {
  static const Values v;
  return v;
}

template <class T>
T make(std::int64_t v) {
  if constexpr (std::is_same_v<T, Integer>) return Integer(v);
  else return mpz_class(static_cast<long>(v));
}

template <class T>
struct Operands {
  std::vector<T> a, b;
  Operands() {
    for (std::size_t i = 0; i < kCount; ++i) {
      a.push_back(make<T>(values().a[i]));
      b.push_back(make<T>(values().b[i]));
    }
  }
};

template <class T, bool Mul>
void freshLoop(const Operands<T>& x) {
  for (std::size_t i = 0; i < kCount; ++i) {
    if constexpr (Mul) {
      T r = x.a[i] * x.b[i];
      benchmark::DoNotOptimize(r);
    } else {
      T r = x.a[i] + x.b[i];
      benchmark::DoNotOptimize(r);
    }
  }
}

template <class T, bool Mul>
void assignLoop(const Operands<T>& x, T& r) {
  for (std::size_t i = 0; i < kCount; ++i) {
    if constexpr (Mul) r = x.a[i] * x.b[i];
    else r = x.a[i] + x.b[i];
    benchmark::DoNotOptimize(r);
  }
}

// Running sums: acc += a, and acc += a * b (a dot product); the totals stay below 2^63.
template <class T, bool Mul>
T sumLoop(const Operands<T>& x) {
  T acc = make<T>(0);
  for (std::size_t i = 0; i < kCount; ++i) {
    if constexpr (Mul) acc += x.a[i] * x.b[i];
    else acc += x.a[i];
  }
  return acc;
}

template <class T>
const char* label() {
  return std::is_same_v<T, Integer> ? "Integer" : "mpz_class";
}

template <class T, bool Mul>
void SmallFresh(benchmark::State& state) {
  const Operands<T> x;
  for (auto _ : state) freshLoop<T, Mul>(x);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
  state.SetLabel(label<T>());
}

template <class T, bool Mul>
void SmallAssign(benchmark::State& state) {
  const Operands<T> x;
  T r = make<T>(0);
  for (auto _ : state) assignLoop<T, Mul>(x, r);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
  state.SetLabel(label<T>());
}

template <class T, bool Mul>
void SmallSum(benchmark::State& state) {
  const Operands<T> x;
  for (auto _ : state) {
    T acc = sumLoop<T, Mul>(x);
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
  state.SetLabel(label<T>());
}

void SmallAddFreshInteger(benchmark::State& s) { SmallFresh<Integer, false>(s); }
void SmallAddFreshMpz(benchmark::State& s) { SmallFresh<mpz_class, false>(s); }
void SmallAddAssignInteger(benchmark::State& s) { SmallAssign<Integer, false>(s); }
void SmallAddAssignMpz(benchmark::State& s) { SmallAssign<mpz_class, false>(s); }
void SmallMulFreshInteger(benchmark::State& s) { SmallFresh<Integer, true>(s); }
void SmallMulFreshMpz(benchmark::State& s) { SmallFresh<mpz_class, true>(s); }
void SmallMulAssignInteger(benchmark::State& s) { SmallAssign<Integer, true>(s); }
void SmallMulAssignMpz(benchmark::State& s) { SmallAssign<mpz_class, true>(s); }
void SmallAddSumInteger(benchmark::State& s) { SmallSum<Integer, false>(s); }
void SmallAddSumMpz(benchmark::State& s) { SmallSum<mpz_class, false>(s); }
void SmallMulSumInteger(benchmark::State& s) { SmallSum<Integer, true>(s); }
void SmallMulSumMpz(benchmark::State& s) { SmallSum<mpz_class, true>(s); }

BENCHMARK(SmallAddFreshInteger);
BENCHMARK(SmallAddFreshMpz);
BENCHMARK(SmallAddAssignInteger);
BENCHMARK(SmallAddAssignMpz);
BENCHMARK(SmallMulFreshInteger);
BENCHMARK(SmallMulFreshMpz);
BENCHMARK(SmallMulAssignInteger);
BENCHMARK(SmallMulAssignMpz);
BENCHMARK(SmallAddSumInteger);
BENCHMARK(SmallAddSumMpz);
BENCHMARK(SmallMulSumInteger);
BENCHMARK(SmallMulSumMpz);

// Both types in one loop, so machine noise hits them alike; the counters are
// mpz_class time / Integer time (higher is better for Integer), from the fastest pass of each.
void SmallSpeedup(benchmark::State& state) {
  const Operands<Integer> xi;
  const Operands<mpz_class> xm;
  Integer ri;
  mpz_class rm;
  using Clock = std::chrono::steady_clock;
  // The fastest pass of each loop: a preempted pass only ever makes a loop slower.
  Clock::duration ti[6], tm[6];
  for (int k = 0; k < 6; ++k) ti[k] = tm[k] = Clock::duration::max();
  auto timed = [](Clock::duration& best, auto&& f) {
    auto t0 = Clock::now();
    f();
    best = std::min(best, Clock::now() - t0);
  };
  for (auto _ : state) {
    timed(ti[0], [&] { freshLoop<Integer, false>(xi); });
    timed(tm[0], [&] { freshLoop<mpz_class, false>(xm); });
    timed(ti[1], [&] { assignLoop<Integer, false>(xi, ri); });
    timed(tm[1], [&] { assignLoop<mpz_class, false>(xm, rm); });
    timed(ti[2], [&] { freshLoop<Integer, true>(xi); });
    timed(tm[2], [&] { freshLoop<mpz_class, true>(xm); });
    timed(ti[3], [&] { assignLoop<Integer, true>(xi, ri); });
    timed(tm[3], [&] { assignLoop<mpz_class, true>(xm, rm); });
    timed(ti[4], [&] { ri = sumLoop<Integer, false>(xi); benchmark::DoNotOptimize(ri); });
    timed(tm[4], [&] { rm = sumLoop<mpz_class, false>(xm); benchmark::DoNotOptimize(rm); });
    timed(ti[5], [&] { ri = sumLoop<Integer, true>(xi); benchmark::DoNotOptimize(ri); });
    timed(tm[5], [&] { rm = sumLoop<mpz_class, true>(xm); benchmark::DoNotOptimize(rm); });
  }
  const char* names[6] = {"add_fresh_x", "add_assign_x", "mul_fresh_x", "mul_assign_x", "add_sum_x", "mul_sum_x"};
  for (int k = 0; k < 6; ++k)
    state.counters[names[k]] = static_cast<double>(tm[k].count()) / static_cast<double>(ti[k].count() ? ti[k].count() : 1);
  state.SetLabel("mpz_class time / Integer time");
}
BENCHMARK(SmallSpeedup);

}  // namespace
