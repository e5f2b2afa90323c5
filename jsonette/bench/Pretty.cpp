// Indented JSON of a document of a million lines: encodePretty (into one text builder, and as
// lazy byte chunks read one by one) side by side with nlohmann::json's dump(4) of the same
// data, each result a whole text in one buffer (and the lazy chunks read and dropped one by
// one). The document is an array of 200,000 records (five lines each under an indent of 4)
// with an integer, a string and a decimal; both sides are built before any timing. Run each
// case in its own process (bytewick/bench/run-each.sh); the goal is at most 0.9x of dump(4)'s
// time for both of ours, figures in docs/jsonette.md.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "Data/Jsonyx/Encode/Pretty.hpp"

namespace {

namespace P = data::jsonyx::encode::pretty;
constexpr int records = 200'000;

struct Row {
  std::int64_t id;
  std::string name;
  double score;
};

const std::vector<Row>& rows() {
  static const std::vector<Row> v = [] {
    std::mt19937_64 rng(42);
    std::vector<Row> out;
    out.reserve(records);
    for (int i = 0; i < records; ++i)
      out.push_back({static_cast<std::int64_t>(rng() % 1'000'000'000), "name " + std::to_string(rng() % 100000),
                     static_cast<double>(rng() % 100000) / 100.0});
    return out;
  }();
  return v;
}

const P::Value& ours() {
  static const P::Value v = [] {
    std::vector<P::Value> items;
    items.reserve(records);
    for (const Row& r : rows())
      items.push_back(P::Value::object({{"id", P::Value::number(data::scientific::Scientific{r.id, 0})},
                                        {"name", P::Value::string(platform::Text::fromUtf8(r.name))},
                                        {"score", P::Value::number(data::scientific::fromFloatDigits(r.score))}}));
    return P::Value::array(std::move(items));
  }();
  return v;
}

const nlohmann::json& theirs() {
  static const nlohmann::json j = [] {
    nlohmann::json a = nlohmann::json::array();
    for (const Row& r : rows()) a.push_back({{"id", r.id}, {"name", r.name}, {"score", r.score}});
    return a;
  }();
  return j;
}

void PrettyToTextBuilder(benchmark::State& state) {
  const P::Value& v = ours();
  for (auto _ : state) {
    platform::TextBuilder b = P::encodePrettyToTextBuilder(v);
    benchmark::DoNotOptimize(b.sizeBytes());
  }
}

void PrettyLazyChunks(benchmark::State& state) {
  const P::Value& v = ours();
  for (auto _ : state) {
    std::size_t n = 0;
    const platform::LazyByteString bytes = P::encodePretty(v);
    for (const auto& chunk : bytes.chunks()) n += chunk.size();
    benchmark::DoNotOptimize(n);
  }
}

void NlohmannDump4(benchmark::State& state) {
  const nlohmann::json& j = theirs();
  for (auto _ : state) {
    std::string s = j.dump(4);
    benchmark::DoNotOptimize(s.size());
  }
}

// Freed memory stays in the process for every side alike (no fresh pages per iteration).
const bool warmed = (mallopt(M_MMAP_THRESHOLD, 1 << 30), mallopt(M_TRIM_THRESHOLD, 1 << 30), ours(), theirs(), true);

}  // namespace

BENCHMARK(PrettyToTextBuilder)->Unit(benchmark::kMillisecond);
BENCHMARK(PrettyLazyChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannDump4)->Unit(benchmark::kMillisecond);
