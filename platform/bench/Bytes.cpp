// Byte builder and byte string costs, side by side with what a user would otherwise write: a
// std::vector<std::uint8_t> grown by hand, std::string, and memcpy of the same bytes (the limit).
// Read the results as ratios within one run (bytes per second).
#include <benchmark/benchmark.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "Platform/ByteBuilder.hpp"
#include "Platform/ByteString.hpp"

namespace {
constexpr std::size_t kWords = 1 << 20;

std::vector<std::uint64_t> words() {
  std::vector<std::uint64_t> w(kWords);
  std::iota(w.begin(), w.end(), std::uint64_t{0x0102030405060708});
  return w;
}

void BM_BuilderBE64(benchmark::State& state) {
  const auto w = words();
  for (auto _ : state) {
    platform::ByteBuilder b;
    for (auto x : w) b.appendBE64(x);
    benchmark::DoNotOptimize(b.toByteString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWords * 8));
}
BENCHMARK(BM_BuilderBE64);

void BM_BuilderBE64Chunks(benchmark::State& state) {
  const auto w = words();
  for (auto _ : state) {
    platform::ByteBuilder b;
    for (auto x : w) b.appendBE64(x);
    benchmark::DoNotOptimize(b.chunks());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWords * 8));
}
BENCHMARK(BM_BuilderBE64Chunks);

// Peer: a vector grown word by word with a byte swap and memcpy.
void BM_VectorBE64(benchmark::State& state) {
  const auto w = words();
  for (auto _ : state) {
    std::vector<std::uint8_t> v;
    for (auto x : w) {
      const std::uint64_t be = __builtin_bswap64(x);
      const std::size_t n = v.size();
      v.resize(n + 8);
      std::memcpy(v.data() + n, &be, 8);
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWords * 8));
}
BENCHMARK(BM_VectorBE64);

// The limit: one memcpy of the same number of bytes into a fresh buffer, host order.
void BM_MemcpyLimit(benchmark::State& state) {
  const auto w = words();
  for (auto _ : state) {
    std::vector<std::uint8_t> v(kWords * 8);
    std::memcpy(v.data(), w.data(), kWords * 8);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWords * 8));
}
BENCHMARK(BM_MemcpyLimit);

// Many short byte strings appended, against std::string::append.
void BM_BuilderShortStrings(benchmark::State& state) {
  const platform::ByteString piece("sixteen bytes!!!");
  for (auto _ : state) {
    platform::ByteBuilder b;
    for (std::size_t i = 0; i < kWords; ++i) b.append(piece);
    benchmark::DoNotOptimize(b.toByteString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWords * 16));
}
BENCHMARK(BM_BuilderShortStrings);

void BM_StringShortStrings(benchmark::State& state) {
  const std::string piece("sixteen bytes!!!");
  for (auto _ : state) {
    std::string s;
    for (std::size_t i = 0; i < kWords; ++i) s.append(piece);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWords * 16));
}
BENCHMARK(BM_StringShortStrings);

// Slicing shares storage (a reference count), against copying a std::string substring.
void BM_ByteStringSlice(benchmark::State& state) {
  const platform::ByteString s(std::string(4096, 'x'));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.slice(i & 1023, 64));
    ++i;
  }
}
BENCHMARK(BM_ByteStringSlice);

void BM_StringSubstr(benchmark::State& state) {
  const std::string s(4096, 'x');
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.substr(i & 1023, 64));
    ++i;
  }
}
BENCHMARK(BM_StringSubstr);

}  // namespace
