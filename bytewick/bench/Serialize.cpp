// Encode and decode side by side with memcpy of the same bytes (the limit) and with
// Boost.Serialization's binary archive of the same data. Reported as bytes per second.
//
// Boost's archives write into and read from memory through a stream buffer over a byte vector
// (the archive's own streambuf constructor), as a program that keeps its bytes in memory does.
// Freed memory stays in the process (no mmap for large blocks, no trimming), so every side gets
// warm pages for its fresh result. Run each benchmark in its own process: bench/run-each.sh.
// Goals for a million short strings decoded: at most 0.45x of Boost's time into ByteString
// slices, at most 0.5x into ShortByteString; figures in docs/bytewick.md.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <climits>
#include <cstring>
#include <memory>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

#include "Data/Serialize.hpp"

namespace {

namespace s = data::serialize;
using platform::ByteString;

const std::vector<std::int64_t>& ints() {
  static const std::vector<std::int64_t> v = [] {
    std::vector<std::int64_t> x(10'000'000);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<std::int64_t>(i * 2654435761u);
    return x;
  }();
  return v;
}
const std::vector<ByteString>& shortStrings() {
  static const std::vector<ByteString> v = [] {
    std::vector<ByteString> x;
    for (int i = 0; i < 1'000'000; ++i) x.push_back(ByteString("item-" + std::to_string(i)));
    return x;
  }();
  return v;
}
const std::vector<platform::ShortByteString>& shortShortStrings() {
  static const std::vector<platform::ShortByteString> v = [] {
    std::vector<platform::ShortByteString> x;
    for (const ByteString& b : shortStrings()) x.push_back(platform::ShortByteString::fromByteString(b));
    return x;
  }();
  return v;
}
const std::vector<std::string>& shortStdStrings() {
  static const std::vector<std::string> v = [] {
    std::vector<std::string> x;
    for (const ByteString& b : shortStrings()) x.push_back(b.toString());
    return x;
  }();
  return v;
}
const platform::Map<std::int64_t, std::int64_t>& intMap() {
  static const platform::Map<std::int64_t, std::int64_t> m = [] {
    platform::Map<std::int64_t, std::int64_t> x;
    for (std::int64_t i = 0; i < 100'000; ++i) x.insert(i * 7, i);
    return x;
  }();
  return m;
}
const std::map<std::int64_t, std::int64_t>& stdMap() {
  static const std::map<std::int64_t, std::int64_t> m(intMap().begin(), intMap().end());
  return m;
}

// Large blocks from the heap and never trimmed: freed memory is reused warm.
const bool memoryKept = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  return true;
}();

// A stream buffer that appends to a byte vector.
class VectorSink : public std::streambuf {
 public:
  explicit VectorSink(std::vector<char>& out) : out_(out) {}

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) out_.push_back(static_cast<char>(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    out_.insert(out_.end(), s, s + n);
    return n;
  }

 private:
  std::vector<char>& out_;
};
// A stream buffer that reads a block of memory.
class MemorySource : public std::streambuf {
 public:
  MemorySource(const char* p, std::size_t n) {
    char* b = const_cast<char*>(p);
    setg(b, b, b + n);
  }
};

template <class T>
std::vector<char> boostSave(const T& v) {
  std::vector<char> out;
  VectorSink sink(out);
  boost::archive::binary_oarchive ar(sink, boost::archive::no_header);
  ar << v;
  return out;
}
template <class T>
T boostLoad(const std::vector<char>& bytes) {
  MemorySource source(bytes.data(), bytes.size());
  boost::archive::binary_iarchive ar(source, boost::archive::no_header);
  T v;
  ar >> v;
  return v;
}

void setBytes(benchmark::State& state, std::size_t n) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// ---- ten million Int64 ----
// The limit: the bytes copied into a new (uninitialised) block, as a decoder's result is new.
void IntsMemcpy(benchmark::State& state) {
  const auto& v = ints();
  const std::size_t n = v.size() * 8;
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[n]);
    std::memcpy(out.get(), v.data(), n);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  setBytes(state, n);
}
// The same copy into one buffer reused by every iteration.
void IntsMemcpyWarm(benchmark::State& state) {
  const auto& v = ints();
  std::vector<std::uint8_t> out(v.size() * 8);
  for (auto _ : state) {
    std::memcpy(out.data(), v.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setBytes(state, out.size());
}
void IntsEncode(benchmark::State& state) {
  const auto& v = ints();
  for (auto _ : state) benchmark::DoNotOptimize(s::encode(v));
  setBytes(state, ints().size() * 8);
}
void IntsDecode(benchmark::State& state) {
  const ByteString bytes = s::encode(ints());
  for (auto _ : state) benchmark::DoNotOptimize(s::decode<std::vector<std::int64_t>>(bytes));
  setBytes(state, ints().size() * 8);
}
void IntsBoostEncode(benchmark::State& state) {
  const auto& v = ints();
  for (auto _ : state) benchmark::DoNotOptimize(boostSave(v));
  setBytes(state, ints().size() * 8);
}
void IntsBoostDecode(benchmark::State& state) {
  const std::vector<char> bytes = boostSave(ints());
  for (auto _ : state) benchmark::DoNotOptimize(boostLoad<std::vector<std::int64_t>>(bytes));
  setBytes(state, ints().size() * 8);
}

// ---- a million short byte strings ----
std::size_t stringBytes() {
  std::size_t n = 0;
  for (const auto& b : shortStrings()) n += b.size();
  return n;
}
void StringsEncode(benchmark::State& state) {
  const auto& v = shortStrings();
  for (auto _ : state) benchmark::DoNotOptimize(s::encode(v));
  setBytes(state, stringBytes());
}
void StringsDecode(benchmark::State& state) {
  const ByteString bytes = s::encode(shortStrings());
  for (auto _ : state) benchmark::DoNotOptimize(s::decode<std::vector<ByteString>>(bytes));
  setBytes(state, stringBytes());
}
void ShortStringsEncode(benchmark::State& state) {
  const auto& v = shortShortStrings();
  for (auto _ : state) benchmark::DoNotOptimize(s::encode(v));
  setBytes(state, stringBytes());
}
void ShortStringsDecode(benchmark::State& state) {
  const ByteString bytes = s::encode(shortShortStrings());
  for (auto _ : state) benchmark::DoNotOptimize(s::decode<std::vector<platform::ShortByteString>>(bytes));
  setBytes(state, stringBytes());
}
void StringsBoostEncode(benchmark::State& state) {
  const auto& v = shortStdStrings();
  for (auto _ : state) benchmark::DoNotOptimize(boostSave(v));
  setBytes(state, stringBytes());
}
void StringsBoostDecode(benchmark::State& state) {
  const std::vector<char> bytes = boostSave(shortStdStrings());
  for (auto _ : state) benchmark::DoNotOptimize(boostLoad<std::vector<std::string>>(bytes));
  setBytes(state, stringBytes());
}

// ---- a map of a hundred thousand entries ----
void MapEncode(benchmark::State& state) {
  const auto& m = intMap();
  for (auto _ : state) benchmark::DoNotOptimize(s::encode(m));
  setBytes(state, intMap().size() * 16);
}
void MapDecode(benchmark::State& state) {
  const ByteString bytes = s::encode(intMap());
  for (auto _ : state) benchmark::DoNotOptimize(s::decode<platform::Map<std::int64_t, std::int64_t>>(bytes));
  setBytes(state, intMap().size() * 16);
}
void MapBoostEncode(benchmark::State& state) {
  const auto& m = stdMap();
  for (auto _ : state) benchmark::DoNotOptimize(boostSave(m));
  setBytes(state, intMap().size() * 16);
}
void MapBoostDecode(benchmark::State& state) {
  const std::vector<char> bytes = boostSave(stdMap());
  for (auto _ : state) benchmark::DoNotOptimize(boostLoad<std::map<std::int64_t, std::int64_t>>(bytes));
  setBytes(state, intMap().size() * 16);
}

}  // namespace

BENCHMARK(IntsMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(IntsMemcpyWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(IntsEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(IntsDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(IntsBoostEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(IntsBoostDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(StringsEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(StringsDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(ShortStringsEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(ShortStringsDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(StringsBoostEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(StringsBoostDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(MapEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(MapDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(MapBoostEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(MapBoostDecode)->Unit(benchmark::kMillisecond);
