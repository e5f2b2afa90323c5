// Laying out and rendering a JSON-like document of about a million lines at 80 columns,
// beside writing the same bytes with fwrite and nlohmann::json's dump(4) of the same data.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/String.hpp"
#include "Scrivana/Render/Text.hpp"

namespace {
using namespace scrivana::internal;
using D = Doc<>;

nlohmann::json makeData() {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < 100000; ++i) {
    rows.push_back({{"id", i},
                    {"name", "item number " + std::to_string(i)},
                    {"active", i % 3 == 0},
                    {"score", i * 7 % 1000},
                    {"tags", {"alpha", "beta", std::to_string(i % 17)}},
                    {"owner", {{"first", "Ada"}, {"last", "Lovelace"}}}});
  }
  return rows;
}

D quoted(const std::string& s) { return D("\"" + s + "\""); }

// A pretty JSON document: objects and arrays as groups that break into one member per line,
// indented by four.
D toDoc(const nlohmann::json& j) {
  auto block = [](const char* open, const char* close, std::vector<D> items) {
    if (items.empty()) return D(std::string(open) + close);
    return group(D(open) + nest(4, line_ + vsep(punctuate(D(","), std::move(items)))) + line_ + D(close));
  };
  if (j.is_object()) {
    std::vector<D> items;
    for (auto it = j.begin(); it != j.end(); ++it) items.push_back(quoted(it.key()) + D(": ") + toDoc(it.value()));
    return block("{", "}", std::move(items));
  }
  if (j.is_array()) {
    std::vector<D> items;
    for (const auto& x : j) items.push_back(toDoc(x));
    return block("[", "]", std::move(items));
  }
  return D(j.dump());
}

const nlohmann::json& data() {
  static const nlohmann::json d = makeData();
  return d;
}
const D& doc() {
  static const D d = toDoc(data());
  return d;
}
const std::string& rendered() {
  static const std::string s = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, doc()));
  return s;
}

void BM_ScrivanaLayoutRender(benchmark::State& st) {
  const D& d = doc();
  for (auto _ : st) {
    std::string out = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, d));
    benchmark::DoNotOptimize(out.data());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * rendered().size()));
}
BENCHMARK(BM_ScrivanaLayoutRender)->Unit(benchmark::kMillisecond);

void BM_ScrivanaToHandle(benchmark::State& st) {
  std::FILE* f = std::fopen("/dev/null", "w");
  platform::Handle h = platform::Handle::fromFile(f, true);
  const D& d = doc();
  for (auto _ : st) scrivana::render::text::hPutDoc(h, d);
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * rendered().size()));
}
BENCHMARK(BM_ScrivanaToHandle)->Unit(benchmark::kMillisecond);

void BM_Fwrite(benchmark::State& st) {
  std::FILE* f = std::fopen("/dev/null", "w");
  const std::string& s = rendered();
  for (auto _ : st) {
    std::fwrite(s.data(), 1, s.size(), f);
    std::fflush(f);
  }
  std::fclose(f);
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * s.size()));
}
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond);

void BM_NlohmannDump4(benchmark::State& st) {
  const nlohmann::json& j = data();
  std::size_t bytes = 0;
  for (auto _ : st) {
    std::string out = j.dump(4);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes));
}
BENCHMARK(BM_NlohmannDump4)->Unit(benchmark::kMillisecond);
}  // namespace

