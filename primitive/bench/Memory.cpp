// Fills, copies and folds against memset, memcpy and a plain loop over std::vector.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/PrimArray.hpp"

namespace ba = data::primitive::bytearray;
namespace pa = data::primitive::primarray;

namespace {
constexpr std::int64_t bytes = 1 << 20;

void setByteArrayWord64(benchmark::State& st) {
  auto a = ba::newByteArray(bytes);
  for (auto _ : st) {
    ba::setByteArray<std::uint64_t>(a, 0, bytes / 8, 0x0102030405060708ull);
    benchmark::DoNotOptimize(a.data());
  }
}
void memsetPeer(benchmark::State& st) {
  std::vector<unsigned char> v(bytes);
  for (auto _ : st) {
    std::memset(v.data(), 7, v.size());
    benchmark::DoNotOptimize(v.data());
  }
}
void copyByteArrayBench(benchmark::State& st) {
  auto a = ba::newByteArray(bytes);
  auto b = ba::unsafeFreezeByteArray(ba::newByteArray(bytes));
  for (auto _ : st) {
    ba::copyByteArray(a, 0, b, 0, bytes);
    benchmark::DoNotOptimize(a.data());
  }
}
void memcpyPeer(benchmark::State& st) {
  std::vector<unsigned char> v(bytes), w(bytes);
  for (auto _ : st) {
    std::memcpy(v.data(), w.data(), v.size());
    benchmark::DoNotOptimize(v.data());
  }
}
void primArraySum(benchmark::State& st) {
  auto m = pa::newPrimArray<std::int64_t>(bytes / 8);
  pa::setPrimArray<std::int64_t>(m, 0, bytes / 8, 3);
  auto a = pa::unsafeFreezePrimArray(m);
  for (auto _ : st) {
    std::int64_t s = 0;
    for (std::int64_t i = 0; i < a.size(); ++i) s += pa::indexPrimArray(a, i);
    benchmark::DoNotOptimize(s);
  }
}
void vectorSumPeer(benchmark::State& st) {
  std::vector<std::int64_t> v(bytes / 8, 3);
  for (auto _ : st) benchmark::DoNotOptimize(std::accumulate(v.begin(), v.end(), std::int64_t(0)));
}
}  // namespace

BENCHMARK(setByteArrayWord64);
BENCHMARK(memsetPeer);
BENCHMARK(copyByteArrayBench);
BENCHMARK(memcpyPeer);
BENCHMARK(primArraySum);
BENCHMARK(vectorSumPeer);
