// Vector wire forms against memcpy of the same bytes.
//
// genericPutVector / genericGetVector of ten million Int64 (80 MB of elements) side by side with
// memcpy of 80 MB, into fresh memory (as the encoder and decoder produce) and into a warm buffer;
// unsafeGetVector of aligned single-chunk inputs of 10 MB and 100 MB, whose time should not
// depend on the length. Freed memory stays in the process (no mmap for large blocks, no
// trimming), so that every side gets warm pages for its fresh result. Run each benchmark in its
// own process: bytewick/bench/run-each.sh build/release/vecwick/vecwick_bench.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <climits>

#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "Data/Vector/Serialize.hpp"
#include "Data/Vector/Storable/UnsafeSerialize.hpp"

namespace {

const bool memoryKept = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  return true;
}();

constexpr std::size_t kElements = 10'000'000;
constexpr std::size_t kBytes = kElements * sizeof(std::int64_t);

const std::vector<std::int64_t>& source() {
  static const std::vector<std::int64_t> xs = [] {
    std::vector<std::int64_t> v(kElements);
    std::iota(v.begin(), v.end(), std::int64_t{-5'000'000});
    return v;
  }();
  return xs;
}

void BM_MemcpyFresh(benchmark::State& state) {
  const auto* src = source().data();
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> dst(new std::uint8_t[kBytes]);
    std::memcpy(dst.get(), src, kBytes);
    benchmark::DoNotOptimize(dst.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemcpyFresh)->Unit(benchmark::kMillisecond);

void BM_MemcpyWarm(benchmark::State& state) {
  const auto* src = source().data();
  std::unique_ptr<std::uint8_t[]> dst(new std::uint8_t[kBytes]);
  std::memset(dst.get(), 0, kBytes);
  for (auto _ : state) {
    std::memcpy(dst.get(), src, kBytes);
    benchmark::DoNotOptimize(dst.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemcpyWarm)->Unit(benchmark::kMillisecond);

template <class V>
void BM_GenericPutVector(benchmark::State& state) {
  const V v(source());
  for (auto _ : state) {
    platform::ByteString out = data::serialize::runPut(data::vector::serialize::genericPutVector(v));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_GenericPutVector<platform::UnboxedVector<std::int64_t>>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenericPutVector<platform::StorableVector<std::int64_t>>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenericPutVector<platform::Vector<std::int64_t>>)->Unit(benchmark::kMillisecond);

template <class V>
void BM_GenericGetVector(benchmark::State& state) {
  const platform::ByteString bytes = data::serialize::encode(V(source()));
  const auto parser = data::vector::serialize::genericGetVector<V>();
  for (auto _ : state) {
    auto r = data::serialize::runGet(parser, bytes);
    if (!r.isRight()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_GenericGetVector<platform::UnboxedVector<std::int64_t>>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenericGetVector<platform::StorableVector<std::int64_t>>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenericGetVector<platform::Vector<std::int64_t>>)->Unit(benchmark::kMillisecond);

// Raw form of an aligned single-chunk input: the vector views the input, so the time is that of
// reading the count, whatever the length (state.range(0) megabytes of data).
void BM_UnsafeGetVector(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0)) * 1'000'000 / sizeof(std::int64_t);
  std::vector<std::int64_t> xs(n, 7);
  const platform::ByteString bytes = data::serialize::runPut(
      data::vector::storable::unsafeserialize::unsafePutVector(platform::StorableVector<std::int64_t>(std::move(xs))));
  if (reinterpret_cast<std::uintptr_t>(bytes.data() + 8) % alignof(std::int64_t) != 0) {
    state.SkipWithError("input not aligned");
    return;
  }
  const auto parser = data::vector::storable::unsafeserialize::unsafeGetVector<std::int64_t>();
  for (auto _ : state) {
    auto r = data::serialize::runGet(parser, bytes);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_UnsafeGetVector)->Arg(10)->Arg(100);

}  // namespace
