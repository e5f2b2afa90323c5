// Laying out and rendering a JSON-like document of a million output lines at 80 columns,
// beside nlohmann::json's dump(4) of the same data (the same bytes: every object and array is
// a group too wide to fit on one line, so each breaks as dump(4) does, after its fitting check
// has walked the flat form to the edge of the page) and beside fwrite of the same bytes, one
// call per line, to a temporary file.
//
// Run each case in its own process (scrivana/bench/run-separately.sh does, and prints the
// ratios): the document and the data are built before timing, outside the measured loop.
#include <benchmark/benchmark.h>
#include <malloc.h>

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
#include "../test/LayoutSupport.hpp"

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

// 66,667 rows of 15 lines (a million lines and a few); SCRIVANA_BENCH_ROWS sets another count.
int rowCount() {
  const char* s = std::getenv("SCRIVANA_BENCH_ROWS");
  return s ? std::atoi(s) : 66667;
}

nlohmann::json makeData() {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0, n = rowCount(); i < n; ++i) {
    const std::string k = std::to_string(i);
    rows.push_back({{"id", i},
                    {"name", "item number " + k + " of the benchmark data"},
                    {"active", i % 3 == 0},
                    {"score", i * 7 % 1000},
                    {"tags", {"alpha tag of item " + k, "beta tag of item " + k, "group " + std::to_string(i % 17) + " of seventeen"}},
                    {"owner", {{"first", "Augusta Ada, countess " + k}, {"last", "King-Noel, née Byron " + k}}}});
  }
  return rows;
}

D quoted(const std::string& s) { return D(nlohmann::json(s).dump()); }

// A pretty JSON document: objects and arrays as groups that break into one member per line,
// indented by four.
D toDoc(const nlohmann::json& j) {
  auto block = [](const char* open, const char* close, std::vector<D> items) {
    if (items.empty()) return D(std::string(open) + close);
    return group(D(open) + nest(4, line + vsep(punctuate(D(","), std::move(items)))) + line + D(close));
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
// The allocator's bytes in use (chunks in use and mapped chunks, as mallinfo2 counts them).
std::size_t heapBytesInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}
// What building the document left in use: its nodes and texts, temporaries freed.
std::size_t docBytes = 0;
const D& doc() {
  static const D d = [] {
    const nlohmann::json& j = data();
    const std::size_t before = heapBytesInUse();
    D r = toDoc(j);
    docBytes = heapBytesInUse() - before;
    return r;
  }();
  return d;
}
// The rendered text; it must be exactly dump(4)'s.
const std::string& rendered() {
  static const std::string s = [] {
    std::string r = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, doc()));
    if (r != data().dump(4)) {
      std::fprintf(stderr, "the layout differs from dump(4)\n");
      std::abort();
    }
    return r;
  }();
  return s;
}
// The lines of the rendered text, each with its newline.
const std::vector<std::string>& renderedLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    const std::string& s = rendered();
    for (std::size_t p = 0; p < s.size();) {
      std::size_t e = s.find('\n', p);
      e = e == std::string::npos ? s.size() : e + 1;
      v.push_back(s.substr(p, e - p));
      p = e;
    }
    return v;
  }();
  return lines;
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
    st.counters["lines"] = static_cast<double>(renderedLines().size());
    st.counters["doc_bytes_per_line"] = static_cast<double>(docBytes) / static_cast<double>(renderedLines().size());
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

// A document laid out for the first time: built outside the timed part, so that nothing the
// layout of an earlier run left in the document (flat forms computed on demand, what fitting
// checks learnt of its groups) is reused. BM_ScrivanaFreshDoc frees it outside the timed part
// too; BM_ScrivanaFreshDocDropped inside, with its output, as a user who builds, prints and
// drops a document pays it.
void freshDoc(benchmark::State& st, bool dropTimed) {
  (void)rendered();
  for (auto _ : st) {
    st.PauseTiming();
    D d = toDoc(data());
    st.ResumeTiming();
    std::string out = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, d));
    benchmark::DoNotOptimize(out.data());
    if (dropTimed) {  // the document and its output, as dump(4)'s output is dropped in its loop
      d = D();
      std::string().swap(out);
    }
    st.PauseTiming();
    d = D();
    // Moving an empty string in would keep the buffer, and its free, with the C library's
    // deferred sorting of the dropped document's chunks, would land in the timed part.
    std::string().swap(out);
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * rendered().size()));
}
void BM_ScrivanaFreshDoc(benchmark::State& st) { freshDoc(st, false); }
BENCHMARK(BM_ScrivanaFreshDoc)->Unit(benchmark::kMillisecond);
void BM_ScrivanaFreshDocDropped(benchmark::State& st) { freshDoc(st, true); }
BENCHMARK(BM_ScrivanaFreshDocDropped)->Unit(benchmark::kMillisecond);

// Building the document from the data (the conversion a user writes), dropped outside the
// timed part: what the groups' flat forms and their placing in blocks cost.
void BM_ScrivanaBuildDoc(benchmark::State& st) {
  (void)rendered();
  for (auto _ : st) {
    D d = toDoc(data());
    benchmark::DoNotOptimize(&d);
    st.PauseTiming();
    d = D();
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * rendered().size()));
}
BENCHMARK(BM_ScrivanaBuildDoc)->Unit(benchmark::kMillisecond);

void BM_ScrivanaSmartRender(benchmark::State& st) {
  const D& d = doc();
  AllocationCount count{st};
  for (auto _ : st) {
    std::string out = scrivana::render::string::renderString(layoutSmart(defaultLayoutOptions, d));
    benchmark::DoNotOptimize(out.data());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * rendered().size()));
}
BENCHMARK(BM_ScrivanaSmartRender)->Unit(benchmark::kMillisecond);

// The lazy stream's cells, walked element by element, for callers who ask for them.
void BM_ScrivanaStreamCells(benchmark::State& st) {
  const D& d = doc();
  AllocationCount count{st};
  for (auto _ : st) {
    std::size_t k = 0;
    for (SimpleDocStream<> s = layoutPretty(defaultLayoutOptions, d); s.kind() != SimpleDocStreamKind::SEmpty; s = s.rest())
      ++k;
    benchmark::DoNotOptimize(k);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * rendered().size()));
}
BENCHMARK(BM_ScrivanaStreamCells)->Unit(benchmark::kMillisecond);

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

// The same bytes written to a temporary file with one fwrite per line.
void BM_FwritePerLine(benchmark::State& st) {
  std::FILE* f = std::tmpfile();
  const std::vector<std::string>& lines = renderedLines();
  for (auto _ : st) {
    std::rewind(f);
    for (const std::string& l : lines) std::fwrite(l.data(), 1, l.size(), f);
    std::fflush(f);
  }
  std::fclose(f);
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * rendered().size()));
}
BENCHMARK(BM_FwritePerLine)->Unit(benchmark::kMillisecond);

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

namespace {
// layoutSmart of the shapes whose choices nest inside one another's look-ahead, at growing
// sizes (the first argument picks the shape); each iteration lays out a fresh document, so
// that nothing an earlier layout learnt of it is reused.
void BM_SmartShapes(benchmark::State& st) {
  using S = scrivana_layout_test::Shapes;
  const int n = static_cast<int>(st.range(1));
  D (*const make[])(int) = {S::groupedLines, S::softlines, S::deepBreaks, S::nestedGroups, S::leftNestedGroups};
  const char* const names[] = {"groupedLines", "softlines", "deepBreaks", "nestedGroups", "leftNestedGroups"};
  st.SetLabel(names[st.range(0)]);
  for (auto _ : st) {
    st.PauseTiming();
    D d = make[st.range(0)](n);
    st.ResumeTiming();
    std::string out = scrivana::render::string::renderString(layoutSmart(defaultLayoutOptions, d));
    benchmark::DoNotOptimize(out.data());
    st.PauseTiming();
    d = D();
    std::string().swap(out);
    st.ResumeTiming();
  }
}
BENCHMARK(BM_SmartShapes)->ArgsProduct({{0, 1, 2, 3, 4}, {1000, 10000, 100000}})->Unit(benchmark::kMillisecond);
}  // namespace
