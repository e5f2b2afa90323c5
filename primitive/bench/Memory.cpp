// Fills, copies and folds against memset, memcpy and plain loops over std::vector, at the same
// byte counts (the argument), in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/PrimArray.hpp"

namespace ba = data::primitive::bytearray;
namespace pa = data::primitive::primarray;

namespace {

// The arguments are byte counts: 4096, 262144 and 4194304. Each is a multiple of 8, so the
// benchmarks on 64-bit elements divide by 8 without a remainder. Another size would make them
// handle fewer bytes than they report.
void sizes(benchmark::internal::Benchmark* b) { b->Arg(4 << 10)->Arg(256 << 10)->Arg(4 << 20); }

// ---- Fills ----
void setByteArrayWord8(benchmark::State& st) {
  const std::int64_t n = st.range(0);
  // The array is allocated before the timed loop, so the allocation is not part of the measured
  // time.
  auto a = ba::newByteArray(n);
  for (auto _ : st) {
    ba::setByteArray<std::uint8_t>(a, 0, n, 7);
    // Exposing the pointer and then clobbering memory makes the compiler treat the stores as
    // observed. Without the pair it could drop fills that nothing reads.
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  // Throughput is based on all passes together, so the total is the iteration count times the
  // bytes of one pass.
  st.SetBytesProcessed(st.iterations() * n);
}
void memsetPeer(benchmark::State& st) {
  std::vector<unsigned char> v(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    std::memset(v.data(), 7, v.size());
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
void setByteArrayWord64(benchmark::State& st) {
  const std::int64_t n = st.range(0);
  auto a = ba::newByteArray(n);
  for (auto _ : st) {
    // The length counts elements, not bytes: 4096 bytes are 512 words. The eight bytes of the
    // value differ, so the fill cannot be reduced to repeating a single byte as memset does.
    ba::setByteArray<std::uint64_t>(a, 0, n / 8, 0x0102030405060708ull);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * n);
}
void vectorFillWord64Peer(benchmark::State& st) {
  std::vector<std::uint64_t> v(static_cast<std::size_t>(st.range(0) / 8));
  for (auto _ : st) {
    std::fill(v.begin(), v.end(), 0x0102030405060708ull);
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}

// ---- Copies ----
void copyByteArrayBench(benchmark::State& st) {
  const std::int64_t n = st.range(0);
  auto a = ba::newByteArray(n);
  // The mutable array is a temporary that no other name refers to, so nothing here writes to b
  // after the freeze.
  auto b = ba::unsafeFreezeByteArray(ba::newByteArray(n));
  for (auto _ : st) {
    // The destination and its offset come first, then the source and its offset, then the length
    // in bytes.
    ba::copyByteArray(a, 0, b, 0, n);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * n);
}
void memcpyPeer(benchmark::State& st) {
  // w takes its size from v, so v has to stay first in this declaration.
  std::vector<unsigned char> v(static_cast<std::size_t>(st.range(0))), w(v.size());
  for (auto _ : st) {
    std::memcpy(v.data(), w.data(), v.size());
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}

// ---- Folds (sum of Int64) ----
pa::PrimArray<std::int64_t> threes(std::int64_t bytes) { return pa::replicatePrimArray<std::int64_t>(bytes / 8, 3); }

void foldlPrimArraySum(benchmark::State& st) {
  auto a = threes(st.range(0));
  for (auto _ : st) {
    // Done on every pass so that the compiler cannot assume the array is unchanged, compute the
    // sum once and reuse it.
    benchmark::DoNotOptimize(a.bytes());
    // For 4096 bytes the array holds 512 threes, so the sum is 1536.
    auto s = pa::foldlPrimArray_([](std::int64_t acc, std::int64_t x) { return acc + x; }, std::int64_t(0), a);
    benchmark::DoNotOptimize(s);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
void foldrPrimArraySum(benchmark::State& st) {
  auto a = threes(st.range(0));
  for (auto _ : st) {
    benchmark::DoNotOptimize(a.bytes());
    // The right fold passes the element first and the accumulator second, the reverse of the left
    // fold. Integer addition gives the same sum either way, so the two timings compare equal work.
    auto s = pa::foldrPrimArray_([](std::int64_t x, std::int64_t acc) { return x + acc; }, std::int64_t(0), a);
    benchmark::DoNotOptimize(s);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
void vectorLoopSumPeer(benchmark::State& st) {
  std::vector<std::int64_t> v(static_cast<std::size_t>(st.range(0) / 8), 3);
  for (auto _ : st) {
    benchmark::DoNotOptimize(v.data());
    std::int64_t s = 0;
    for (std::size_t i = 0; i < v.size(); ++i) s += v[i];
    benchmark::DoNotOptimize(s);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
void vectorAccumulatePeer(benchmark::State& st) {
  std::vector<std::int64_t> v(static_cast<std::size_t>(st.range(0) / 8), 3);
  for (auto _ : st) {
    benchmark::DoNotOptimize(v.data());
    // The seed's type sets the accumulator's type; a plain 0 would make std::accumulate add in int
    // rather than in 64 bits.
    benchmark::DoNotOptimize(std::accumulate(v.begin(), v.end(), std::int64_t(0)));
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}

// ---- Byte loops (sum of the bytes): checked access against a span ----
ba::ByteArray ramp(std::int64_t n) {
  auto m = ba::newByteArray(n);
  // The cast wraps at 256, so index 255 stores 255 and index 256 stores 0 again. A 4096-byte array
  // holds 16 such runs, each adding up to 32640.
  for (std::int64_t i = 0; i < n; ++i) ba::writeByteArray<std::uint8_t>(m, i, static_cast<std::uint8_t>(i));
  return ba::unsafeFreezeByteArray(m);
}
void indexByteArrayLoop(benchmark::State& st) {
  const auto a = ramp(st.range(0));
  for (auto _ : st) {
    benchmark::DoNotOptimize(a.data());
    std::uint64_t s = 0;
    for (std::int64_t i = 0; i < a.size(); ++i) s += ba::indexByteArray<std::uint8_t>(a, i);
    benchmark::DoNotOptimize(s);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
void subscriptByteArrayLoop(benchmark::State& st) {
  const auto a = ramp(st.range(0));
  for (auto _ : st) {
    benchmark::DoNotOptimize(a.data());
    std::uint64_t s = 0;
    // Same sum as the loop over indexByteArray, with the element read through operator[] instead.
    for (std::int64_t i = 0; i < a.size(); ++i) s += a[i];
    benchmark::DoNotOptimize(s);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
void spanByteArrayLoop(benchmark::State& st) {
  const auto a = ramp(st.range(0));
  for (auto _ : st) {
    benchmark::DoNotOptimize(a.data());
    std::uint64_t s = 0;
    // The range loop walks the span's own iterators, so there is no index to pass to the array for
    // each byte.
    for (std::uint8_t b : a.span()) s += b;
    benchmark::DoNotOptimize(s);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}

}  // namespace

// Every benchmark reads st.range(0), so a registration without Apply(sizes) would leave it with no
// argument to read.
BENCHMARK(setByteArrayWord8)->Apply(sizes);
BENCHMARK(memsetPeer)->Apply(sizes);
BENCHMARK(setByteArrayWord64)->Apply(sizes);
BENCHMARK(vectorFillWord64Peer)->Apply(sizes);
BENCHMARK(copyByteArrayBench)->Apply(sizes);
BENCHMARK(memcpyPeer)->Apply(sizes);
BENCHMARK(foldlPrimArraySum)->Apply(sizes);
BENCHMARK(foldrPrimArraySum)->Apply(sizes);
BENCHMARK(vectorLoopSumPeer)->Apply(sizes);
BENCHMARK(vectorAccumulatePeer)->Apply(sizes);
BENCHMARK(indexByteArrayLoop)->Apply(sizes);
BENCHMARK(subscriptByteArrayLoop)->Apply(sizes);
BENCHMARK(spanByteArrayLoop)->Apply(sizes);
