// Building, laying out and rendering a JSON-like document of a million output lines at 80
// columns, beside nlohmann::json building its tree from the same values and dump(4)ing it (the
// same bytes: every object and array is a group too wide to fit on one line, so each breaks as
// dump(4) does, after its fitting check has walked the flat form to the edge of the page) and
// beside fwrite of the same bytes, one call per line, to a temporary file.
//
// Every case that builds a document comes in the two ways a user writes one:
// - `temporaries`: every part handed to a combinator is a prvalue or moved (`std::move` of the
//   vectors, of the parameters);
// - `ordinary`: parts held in named variables and passed as they are, a `std::vector<Doc<>>`
//   filled in a loop with named documents and joined without `std::move`, `group` of a named
//   document.
// Both give the same document, checked against dump(4) before timing.
//
// Run each case in its own process (scrivana/bench/run-separately.sh does, and prints the
// ratios; scrivana/bench/compare.sh runs them beside the bench built at another commit).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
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

// ---- The data: plain values, as a user's program holds them ----

struct Row {
  int id;
  std::string name;
  bool active;
  int score;
  std::string tags[3];
  std::string first, last;
};

// 66,667 rows of 15 lines (a million lines and a few); SCRIVANA_BENCH_ROWS sets another count.
int rowCount() {
  const char* s = std::getenv("SCRIVANA_BENCH_ROWS");
  return s ? std::atoi(s) : 66667;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> rs = [] {
    std::vector<Row> v;
    for (int i = 0, n = rowCount(); i < n; ++i) {
      const std::string k = std::to_string(i);
      v.push_back({i, "item number " + k + " of the benchmark data", i % 3 == 0, i * 7 % 1000,
                   {"alpha tag of item " + k, "beta tag of item " + k, "group " + std::to_string(i % 17) + " of seventeen"},
                   "Augusta Ada, countess " + k, "King-Noel, née Byron " + k});
    }
    return v;
  }();
  return rs;
}

// nlohmann's tree of the rows, built as its users build one.
nlohmann::json jsonOf(const std::vector<Row>& rs) {
  nlohmann::json all = nlohmann::json::array();
  for (const Row& r : rs)
    all.push_back({{"id", r.id},
                   {"name", r.name},
                   {"active", r.active},
                   {"score", r.score},
                   {"tags", {r.tags[0], r.tags[1], r.tags[2]}},
                   {"owner", {{"first", r.first}, {"last", r.last}}}});
  return all;
}

// A JSON string literal, escaped as dump() escapes (bytes above 0x7f kept).
std::string quote(std::string_view s) {
  std::string r;
  r.reserve(s.size() + 2);
  r += '"';
  for (const char c : s) {
    switch (c) {
      case '"': r += "\\\""; break;
      case '\\': r += "\\\\"; break;
      case '\b': r += "\\b"; break;
      case '\f': r += "\\f"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char u[8];
          std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned>(c));
          r += u;
        } else {
          r += c;
        }
    }
  }
  r += '"';
  return r;
}

// ---- The document, written the two ways (the members in dump()'s order: by key) ----

enum class Way { Temporaries, Ordinary };

namespace temporaries {
// An object or array: a group that breaks into one member per line, indented by four.
D block(const char* open, const char* close, std::vector<D> items) {
  if (items.empty()) return D(std::string(open) + close);
  return group(D(open) + nest(4, line + vsep(punctuate(D(","), std::move(items)))) + line + D(close));
}
D member(const char* key, D value) { return D(quote(key)) + D(": ") + std::move(value); }
D row(const Row& r) {
  std::vector<D> tags;
  for (const std::string& t : r.tags) tags.push_back(D(quote(t)));
  std::vector<D> owner;
  owner.push_back(member("first", D(quote(r.first))));
  owner.push_back(member("last", D(quote(r.last))));
  std::vector<D> members;
  members.push_back(member("active", D(r.active ? "true" : "false")));
  members.push_back(member("id", D(std::to_string(r.id))));
  members.push_back(member("name", D(quote(r.name))));
  members.push_back(member("owner", block("{", "}", std::move(owner))));
  members.push_back(member("score", D(std::to_string(r.score))));
  members.push_back(member("tags", block("[", "]", std::move(tags))));
  return block("{", "}", std::move(members));
}
D document(const std::vector<Row>& rs) {
  std::vector<D> items;
  for (const Row& r : rs) items.push_back(row(r));
  return block("[", "]", std::move(items));
}
// The lines of the large `vsep` (BM_ScrivanaGroupLarge).
D lines(int n) {
  std::vector<D> items;
  for (int i = 0; i < n; ++i) items.push_back(member("name", D(quote("item number " + std::to_string(i)))) + D(","));
  return vsep(std::move(items));
}
}  // namespace temporaries

namespace ordinary {
D block(const char* open, const char* close, const std::vector<D>& items) {
  if (items.empty()) return D(std::string(open) + close);
  const D first(open);
  const D last(close);
  const D comma(",");
  D body = vsep(punctuate(comma, items));
  D inside = nest(4, line + body);
  D whole = first + inside + line + last;
  return group(whole);
}
D member(const char* key, const D& value) {
  const D name(quote(key));
  const D colon(": ");
  D m = name + colon + value;
  return m;
}
D row(const Row& r) {
  std::vector<D> tags;
  for (const std::string& t : r.tags) {
    D tag(quote(t));
    tags.push_back(tag);
  }
  const D first(quote(r.first));
  const D last(quote(r.last));
  std::vector<D> names;
  D f = member("first", first);
  names.push_back(f);
  D l = member("last", last);
  names.push_back(l);
  const D active(r.active ? "true" : "false");
  const D id(std::to_string(r.id));
  const D name(quote(r.name));
  const D owner = block("{", "}", names);
  const D score(std::to_string(r.score));
  const D tagList = block("[", "]", tags);
  const std::pair<const char*, const D*> fields[] = {{"active", &active}, {"id", &id},       {"name", &name},
                                                     {"owner", &owner},   {"score", &score}, {"tags", &tagList}};
  std::vector<D> members;
  for (const auto& [key, value] : fields) {
    D m = member(key, *value);
    members.push_back(m);
  }
  return block("{", "}", members);
}
D document(const std::vector<Row>& rs) {
  std::vector<D> items;
  for (const Row& r : rs) {
    D d = row(r);
    items.push_back(d);
  }
  return block("[", "]", items);
}
D lines(int n) {
  const D comma(",");
  std::vector<D> items;
  for (int i = 0; i < n; ++i) {
    const D value(quote("item number " + std::to_string(i)));
    D m = member("name", value);
    D item = m + comma;
    items.push_back(item);
  }
  D all = vsep(items);
  return all;
}
}  // namespace ordinary

D build(Way w, const std::vector<Row>& rs) {
  return w == Way::Temporaries ? temporaries::document(rs) : ordinary::document(rs);
}

// dump(4) of the rows' tree: what every layout of the document must print.
const std::string& expected() {
  static const std::string s = jsonOf(rows()).dump(4);
  return s;
}
void check(const std::string& out) {
  if (out != expected()) {
    std::fprintf(stderr, "the layout differs from dump(4)\n");
    std::abort();
  }
}
// Builds the document the given way, checks its layout and drops it: done once before a case
// that builds its own documents in the timed loop.
void checkBuild(Way w) { check(scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, build(w, rows())))); }

// The lines of the expected text, each with its newline.
const std::vector<std::string>& expectedLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    const std::string& s = expected();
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
double lineCount() { return static_cast<double>(expectedLines().size()); }

// The allocator's bytes in use (chunks in use and mapped chunks, as mallinfo2 counts them).
std::size_t heapBytesInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// A document built once and laid out once (checked) before the case: what the layout of an
// earlier run left in it is reused. Only the way a case asks for is built in its process.
struct Built {
  D doc;
  std::size_t bytes;  // what building it left in use: its nodes and texts, temporaries freed
};
Built buildMeasured(Way w) {
  const std::vector<Row>& rs = rows();
  (void)expectedLines();
  const std::size_t before = heapBytesInUse();
  D d = build(w, rs);
  const std::size_t bytes = heapBytesInUse() - before;
  check(scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, d)));
  return {std::move(d), bytes};
}
const Built& built(Way w) {
  if (w == Way::Temporaries) {
    static const Built b = buildMeasured(w);
    return b;
  }
  static const Built b = buildMeasured(w);
  return b;
}
const D& doc(Way w) { return built(w).doc; }

// The number of elements of the laid-out stream (characters, texts, line breaks).
std::size_t outputElements(Way w) {
  std::size_t k = 0;
  for (SimpleDocStream<> s = layoutPretty(defaultLayoutOptions, doc(w)); s.kind() != SimpleDocStreamKind::SEmpty; s = s.rest())
    ++k;
  return k;
}
// Reports allocations per output element over the timed iterations (the document and its
// element count are made before counting starts) and the document's heap per output line.
struct AllocationCount {
  benchmark::State& st;
  Way way;
  std::size_t elements = outputElements(way);
  std::size_t start = allocations.load();
  ~AllocationCount() {
    const double per = static_cast<double>(allocations.load() - start) /
                       static_cast<double>(st.iterations() ? st.iterations() : 1) / static_cast<double>(elements);
    st.counters["allocs_per_elem"] = per;
    st.counters["elements"] = static_cast<double>(elements);
    st.counters["lines"] = lineCount();
    st.counters["doc_bytes_per_line"] = static_cast<double>(built(way).bytes) / lineCount();
  }
};
void setBytes(benchmark::State& st) {
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * expected().size()));
}

#define WAYS(name)                                                            \
  BENCHMARK_CAPTURE(name, temporaries, Way::Temporaries)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(name, ordinary, Way::Ordinary)->Unit(benchmark::kMillisecond)

// ---- From the values to a dropped document, beside nlohmann doing the same ----

// Built, laid out, rendered to a string and dropped with its output, all timed: what a user who
// prints a document once pays.
void BM_ScrivanaEndToEnd(benchmark::State& st, Way w) {
  checkBuild(w);
  const std::vector<Row>& rs = rows();
  for (auto _ : st) {
    if (w == Way::Temporaries) {
      std::string out = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, temporaries::document(rs)));
      benchmark::DoNotOptimize(out.data());
    } else {
      const D d = ordinary::document(rs);
      std::string out = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, d));
      benchmark::DoNotOptimize(out.data());
    }
  }
  setBytes(st);
}
WAYS(BM_ScrivanaEndToEnd);

// The same, written with hPutDoc to a temporary file.
void BM_ScrivanaEndToEndToHandle(benchmark::State& st, Way w) {
  checkBuild(w);
  const std::vector<Row>& rs = rows();
  std::FILE* f = std::tmpfile();
  platform::Handle h = platform::Handle::fromFile(f, true);
  for (auto _ : st) {
    std::rewind(f);
    if (w == Way::Temporaries) {
      scrivana::render::text::hPutDoc(h, temporaries::document(rs));
    } else {
      const D d = ordinary::document(rs);
      scrivana::render::text::hPutDoc(h, d);
    }
    std::fflush(f);
  }
  setBytes(st);
}
WAYS(BM_ScrivanaEndToEndToHandle);

// nlohmann building its tree from the same values, dump(4) and both dropped.
void BM_NlohmannEndToEnd(benchmark::State& st) {
  const std::vector<Row>& rs = rows();
  (void)expectedLines();
  const std::size_t before = heapBytesInUse();
  std::size_t treeBytes = 0;
  {
    const nlohmann::json j = jsonOf(rs);
    treeBytes = heapBytesInUse() - before;
  }
  for (auto _ : st) {
    const nlohmann::json j = jsonOf(rs);
    std::string out = j.dump(4);
    benchmark::DoNotOptimize(out.data());
  }
  setBytes(st);
  st.counters["tree_bytes_per_line"] = static_cast<double>(treeBytes) / lineCount();
}
BENCHMARK(BM_NlohmannEndToEnd)->Unit(benchmark::kMillisecond);

// ---- Building alone ----

// Building the document from the values, dropped outside the timed part; the heap it holds per
// output line is reported.
void BM_ScrivanaBuildDoc(benchmark::State& st, Way w) {
  checkBuild(w);
  const std::vector<Row>& rs = rows();
  (void)expectedLines();
  std::size_t bytes = 0;
  std::size_t before = heapBytesInUse();  // read untimed: mallinfo2 walks the free lists
  for (auto _ : st) {
    D d = build(w, rs);
    benchmark::DoNotOptimize(&d);
    st.PauseTiming();
    bytes = heapBytesInUse() - before;
    d = D();
    before = heapBytesInUse();
    st.ResumeTiming();
  }
  setBytes(st);
  st.counters["doc_bytes_per_line"] = static_cast<double>(bytes) / lineCount();
}
WAYS(BM_ScrivanaBuildDoc);

// ---- Laying out a document built before ----

// Laid out again: built and laid out once before the case.
void BM_ScrivanaLayoutRender(benchmark::State& st, Way w) {
  const D& d = doc(w);
  AllocationCount count{st, w};
  for (auto _ : st) {
    std::string out = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, d));
    benchmark::DoNotOptimize(out.data());
  }
  setBytes(st);
}
WAYS(BM_ScrivanaLayoutRender);

// A document laid out for the first time: built outside the timed part, so that nothing the
// layout of an earlier run left in the document (flat forms computed on demand, what fitting
// checks learnt of its groups) is reused. BM_ScrivanaFreshDoc frees it outside the timed part
// too; BM_ScrivanaFreshDocDropped inside, with its output, as a user who builds, prints and
// drops a document pays it.
void freshDoc(benchmark::State& st, Way w, bool dropTimed) {
  checkBuild(w);
  const std::vector<Row>& rs = rows();
  for (auto _ : st) {
    st.PauseTiming();
    D d = build(w, rs);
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
  setBytes(st);
}
void BM_ScrivanaFreshDoc(benchmark::State& st, Way w) { freshDoc(st, w, false); }
WAYS(BM_ScrivanaFreshDoc);
void BM_ScrivanaFreshDocDropped(benchmark::State& st, Way w) { freshDoc(st, w, true); }
WAYS(BM_ScrivanaFreshDocDropped);

void BM_ScrivanaSmartRender(benchmark::State& st, Way w) {
  const D& d = doc(w);
  AllocationCount count{st, w};
  for (auto _ : st) {
    std::string out = scrivana::render::string::renderString(layoutSmart(defaultLayoutOptions, d));
    benchmark::DoNotOptimize(out.data());
  }
  setBytes(st);
}
WAYS(BM_ScrivanaSmartRender);

// The lazy stream's cells, walked element by element, for callers who ask for them.
void BM_ScrivanaStreamCells(benchmark::State& st, Way w) {
  const D& d = doc(w);
  AllocationCount count{st, w};
  for (auto _ : st) {
    std::size_t k = 0;
    for (SimpleDocStream<> s = layoutPretty(defaultLayoutOptions, d); s.kind() != SimpleDocStreamKind::SEmpty; s = s.rest())
      ++k;
    benchmark::DoNotOptimize(k);
  }
  setBytes(st);
}
WAYS(BM_ScrivanaStreamCells);

// Written to a temporary file, like the fwrite baseline.
void BM_ScrivanaToHandle(benchmark::State& st, Way w) {
  std::FILE* f = std::tmpfile();
  platform::Handle h = platform::Handle::fromFile(f, true);
  const D& d = doc(w);
  AllocationCount count{st, w};
  for (auto _ : st) {
    std::rewind(f);
    scrivana::render::text::hPutDoc(h, d);
    std::fflush(f);
  }
  setBytes(st);
}
WAYS(BM_ScrivanaToHandle);

// ---- A group of a large document, beside laying that document out ----

// `group` of a `vsep` of 10^4 lines, the vsep built fresh outside the timed part (given up to
// `group` or named), the group dropped outside it; BM_ScrivanaLayoutLarge lays the same fresh
// vsep out and renders it.
constexpr int kLargeLines = 10000;
D largeLines(Way w) { return w == Way::Temporaries ? temporaries::lines(kLargeLines) : ordinary::lines(kLargeLines); }
void BM_ScrivanaGroupLarge(benchmark::State& st, Way w) {
  for (auto _ : st) {
    st.PauseTiming();
    D all = largeLines(w);
    st.ResumeTiming();
    D g = w == Way::Temporaries ? group(std::move(all)) : group(all);
    benchmark::DoNotOptimize(&g);
    st.PauseTiming();
    g = D();
    all = D();
    st.ResumeTiming();
  }
}
WAYS(BM_ScrivanaGroupLarge);
void BM_ScrivanaLayoutLarge(benchmark::State& st, Way w) {
  for (auto _ : st) {
    st.PauseTiming();
    D all = largeLines(w);
    st.ResumeTiming();
    std::string out = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, all));
    benchmark::DoNotOptimize(out.data());
    st.PauseTiming();
    all = D();
    std::string().swap(out);
    st.ResumeTiming();
  }
}
WAYS(BM_ScrivanaLayoutLarge);

// ---- The references ----

// The same bytes written to a temporary file with one fwrite per line.
void BM_FwritePerLine(benchmark::State& st) {
  std::FILE* f = std::tmpfile();
  const std::vector<std::string>& lines = expectedLines();
  for (auto _ : st) {
    std::rewind(f);
    for (const std::string& l : lines) std::fwrite(l.data(), 1, l.size(), f);
    std::fflush(f);
  }
  std::fclose(f);
  setBytes(st);
}
BENCHMARK(BM_FwritePerLine)->Unit(benchmark::kMillisecond);

// dump(4) of a tree built before the case.
void BM_NlohmannDump4(benchmark::State& st) {
  const nlohmann::json j = jsonOf(rows());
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
