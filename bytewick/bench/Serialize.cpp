// Encode and decode side by side with memcpy of the same bytes (the limit) and with
// Boost.Serialization's binary archive of the same data. Reported as bytes per second.
#include <benchmark/benchmark.h>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <cstring>
#include <map>
#include <sstream>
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

template <class T>
std::string boostSave(const T& v) {
  std::ostringstream os(std::ios::binary);
  boost::archive::binary_oarchive ar(os, boost::archive::no_header);
  ar << v;
  return os.str();
}
template <class T>
T boostLoad(const std::string& bytes) {
  std::istringstream is(bytes, std::ios::binary);
  boost::archive::binary_iarchive ar(is, boost::archive::no_header);
  T v;
  ar >> v;
  return v;
}

void setBytes(benchmark::State& state, std::size_t n) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// ---- ten million Int64 ----
void IntsMemcpy(benchmark::State& state) {
  const auto& v = ints();
  std::vector<std::uint8_t> out(v.size() * 8);
  for (auto _ : state) {
    std::memcpy(out.data(), v.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  setBytes(state, out.size());
}
void IntsMemcpyFresh(benchmark::State& state) {
  const auto& v = ints();
  for (auto _ : state) {
    std::vector<std::uint8_t> out(v.size() * 8);
    std::memcpy(out.data(), v.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  setBytes(state, v.size() * 8);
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
  const std::string bytes = boostSave(ints());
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
  const std::string bytes = boostSave(shortStdStrings());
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
  const std::string bytes = boostSave(stdMap());
  for (auto _ : state) benchmark::DoNotOptimize(boostLoad<std::map<std::int64_t, std::int64_t>>(bytes));
  setBytes(state, intMap().size() * 16);
}

}  // namespace

BENCHMARK(IntsMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(IntsMemcpyFresh)->Unit(benchmark::kMillisecond);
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
