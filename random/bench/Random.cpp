// Words and bounded draws of the standard generator, side by side with a hand-written
// SplitMix64 loop, std::mt19937_64 and std::uniform_int_distribution over each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include <gmpxx.h>

#include <System/Random.hpp>

using namespace system_::random;

namespace {

// Draws per timed iteration. The item counts below multiply by it, so the reported rates are per
// draw and not per batch.
constexpr int batch = 1024;

// The hand-written loop, also usable as a standard engine.
struct HandSplitMix {
  using result_type = std::uint64_t;
  // The whole state: seed moves on by gamma at each call, and gamma stays fixed.
  std::uint64_t seed, gamma;
  // With result_type, min and max make this a uniform random bit generator that
  // std::uniform_int_distribution accepts. They must span all 64 bits, since the output is not
  // masked.
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return ~result_type(0); }
  result_type operator()() {
    // The seed is advanced before mixing, so the starting seed itself is never the input of the
    // first word. The sum and the products below wrap modulo 2^64, which unsigned arithmetic
    // guarantees.
    std::uint64_t z = (seed += gamma);
    z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdull;
    z = (z ^ (z >> 33)) * 0xc4ceb9fe1a85ec53ull;
    return z ^ (z >> 33);
  }
};
// Copies both seed and gamma, so that the hand-written loop starts from the state of the library
// generator it is compared with.
HandSplitMix handFrom(const StdGen& g) { return HandSplitMix{g.unStdGen.seed, g.unStdGen.gamma}; }

void StdGenWords(benchmark::State& st) {
  StdGen g = mkStdGen(1);
  for (auto _ : st) {
    std::uint64_t acc = 0;
    for (int i = 0; i < batch; ++i) {
      // The generator is a value and is not changed by the draw. Without the assignment of g2
      // below, each pass would draw the same word again.
      auto [w, g2] = genWord64(g);
      acc += w;
      g = g2;
    }
    // Makes the sum observable; otherwise the optimiser could drop the draws whose results are not
    // used.
    benchmark::DoNotOptimize(acc);
  }
  st.SetItemsProcessed(st.iterations() * batch);
}
void HandSplitMixWords(benchmark::State& st) {
  HandSplitMix e = handFrom(mkStdGen(1));
  for (auto _ : st) {
    std::uint64_t acc = 0;
    for (int i = 0; i < batch; ++i) acc += e();
    benchmark::DoNotOptimize(acc);
  }
  st.SetItemsProcessed(st.iterations() * batch);
}
void Mt19937Words(benchmark::State& st) {
  std::mt19937_64 e(1);
  for (auto _ : st) {
    std::uint64_t acc = 0;
    for (int i = 0; i < batch; ++i) acc += e();
    benchmark::DoNotOptimize(acc);
  }
  st.SetItemsProcessed(st.iterations() * batch);
}

// Bounded draws through the state handle, as a loop over one generator is written.
void StdGenRange(benchmark::State& st, std::uint64_t hi) {
  StdGen g = mkStdGen(1);
  // The handle carries the state from draw to draw, so the loop below has no successor generator
  // to assign.
  StateGenM<StdGen> h(g);
  for (auto _ : st) {
    std::uint64_t acc = 0;
    for (int i = 0; i < batch; ++i) acc += uniformRM<std::uint64_t>({0, hi}, h);
    benchmark::DoNotOptimize(acc);
  }
  st.SetItemsProcessed(st.iterations() * batch);
}
// The engine is taken by value, so each call advances its own copy and repeated calls start from
// equal states.
template <class Engine>
void DistributionRange(benchmark::State& st, Engine e, std::uint64_t hi) {
  for (auto _ : st) {
    // Built once per batch, inside the timed region, so its set-up cost is spread over 1024 draws.
    std::uniform_int_distribution<std::uint64_t> d(0, hi);
    std::uint64_t acc = 0;
    for (int i = 0; i < batch; ++i) acc += d(e);
    benchmark::DoNotOptimize(acc);
  }
  st.SetItemsProcessed(st.iterations() * batch);
}

void StdGenBigRange200(benchmark::State& st) {
  StdGen g = mkStdGen(1);
  StateGenM<StdGen> h(g);
  // A 200-bit bound takes more than three 64-bit words. It lies just under 2^200, so a uniform
  // 200-bit value seldom falls outside the range.
  const platform::Integer hi = (platform::Integer(1) << 200) - 12345;
  for (auto _ : st) {
    for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(uniformRM<platform::Integer>({0, hi}, h));
  }
  st.SetItemsProcessed(st.iterations() * batch);
}

// The peer: GMP's uniform draw below a bound into a fresh mpz_class, its default generator.
void GmpBigRange200(benchmark::State& st) {
  gmp_randstate_t rs;
  gmp_randinit_default(rs);
  gmp_randseed_ui(rs, 1);
  // mpz_urandomm excludes its bound, hence the added 1: the largest result is 2^200 - 12345, the
  // inclusive hi of the benchmark above.
  const mpz_class bound = (mpz_class(1) << 200) - 12345 + 1;  // [0, hi] as above
  for (auto _ : st) {
    for (int i = 0; i < batch; ++i) {
      // Declared inside the loop so that creating and freeing the result counts towards each draw.
      mpz_class r;
      mpz_urandomm(r.get_mpz_t(), rs, bound.get_mpz_t());
      benchmark::DoNotOptimize(r);
    }
  }
  gmp_randclear(rs);
  st.SetItemsProcessed(st.iterations() * batch);
}

// As an inclusive upper bound this admits all 2^64 words. The number of values no longer fits in
// 64 bits, so hi + 1 would wrap to 0.
constexpr std::uint64_t full = ~std::uint64_t(0);

BENCHMARK(StdGenWords);
BENCHMARK(HandSplitMixWords);
BENCHMARK(Mt19937Words);
// The second argument is only the label in the report; the bound is 999, giving 1000 possible
// values, which is not a power of two.
BENCHMARK_CAPTURE(StdGenRange, 0_999, 999);
BENCHMARK_CAPTURE(DistributionRange, splitmix_0_999, handFrom(mkStdGen(1)), 999);
BENCHMARK_CAPTURE(DistributionRange, mt19937_0_999, std::mt19937_64(1), 999);
BENCHMARK_CAPTURE(StdGenRange, full64, full);
BENCHMARK_CAPTURE(DistributionRange, splitmix_full64, handFrom(mkStdGen(1)), full);
BENCHMARK_CAPTURE(DistributionRange, mt19937_full64, std::mt19937_64(1), full);
BENCHMARK(StdGenBigRange200);  // goal: at most 3x GmpBigRange200
BENCHMARK(GmpBigRange200);

}  // namespace

BENCHMARK_MAIN();
