// Laying out and rendering a JSON-like document of about a million lines at 80 columns,
// beside writing the same bytes with fwrite and nlohmann::json's dump(4) of the same data.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/String.hpp"
#include "Scrivana/Render/Text.hpp"

// Every allocation of the process is counted, to report allocations per output element. (The
// replacements pair malloc with free, which the compiler cannot see through the library.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace scrivana::internal;
using D = Doc<>;

// 100,000 rows (about a million lines); SCRIVANA_BENCH_ROWS sets another count (for profiling).
int rowCount() {
  const char* s = std::getenv("SCRIVANA_BENCH_ROWS");
  return s ? std::atoi(s) : 100000;
}

nlohmann::json makeData() {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0, n = rowCount(); i < n; ++i) {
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
// The number of elements of the laid-out stream (characters, texts, line breaks).
std::size_t outputElements() {
  static const std::size_t n = [] {
    std::size_t k = 0;
    for (SimpleDocStream<> s = layoutPretty(defaultLayoutOptions, doc()); s.kind() != SimpleDocStreamKind::SEmpty;
         s = s.rest())
      ++k;
    return k;
  }();
  return n;
}
// Reports allocations per output element over the timed iterations (the document, its
// rendering and its element count are made before counting starts).
struct AllocationCount {
  benchmark::State& st;
  std::size_t start = (doc(), rendered(), outputElements(), allocations.load());
  ~AllocationCount() {
    const double per = static_cast<double>(allocations.load() - start) /
                       static_cast<double>(st.iterations() ? st.iterations() : 1) / static_cast<double>(outputElements());
    st.counters["allocs_per_elem"] = per;
    st.counters["elements"] = static_cast<double>(outputElements());
  }
};

void BM_ScrivanaLayoutRender(benchmark::State& st) {
  const D& d = doc();
  AllocationCount count{st};
  for (auto _ : st) {
    std::string out = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, d));
    benchmark::DoNotOptimize(out.data());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * rendered().size()));
}
BENCHMARK(BM_ScrivanaLayoutRender)->Unit(benchmark::kMillisecond);

// Written to a temporary file, like the fwrite baseline.
void BM_ScrivanaToHandle(benchmark::State& st) {
  std::FILE* f = std::tmpfile();
  platform::Handle h = platform::Handle::fromFile(f, true);
  const D& d = doc();
  AllocationCount count{st};
  for (auto _ : st) {
    std::rewind(f);
    scrivana::render::text::hPutDoc(h, d);
    std::fflush(f);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * rendered().size()));
}
BENCHMARK(BM_ScrivanaToHandle)->Unit(benchmark::kMillisecond);

// The bytes written to a temporary file (the null device would not even copy them).
void BM_Fwrite(benchmark::State& st) {
  std::FILE* f = std::tmpfile();
  const std::string& s = rendered();
  for (auto _ : st) {
    std::rewind(f);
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

