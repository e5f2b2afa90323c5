// Writing a styled document of a million lines (six words a line, every third word annotated)
// to an in-memory handle: the terminal renderer beside the plain renderer of the same document
// and beside fmt's colour API writing the same styled words from a prepared list.
//
// - *Doc: hPutDoc, layout included (the document is built once and shared by the runs), the
//   document written with temporaries and the ordinary way (`/temporaries`, `/ordinary`);
// - *Stream: renderIO of a laid-out stream produced element by element from a prepared list,
//   so that the renderer's own cost is not hidden behind the layout.
// Output goes to an fmemopen stream rewound before every run. Bytes per second count what each
// one writes (the plain renderer writes no codes).
#include <benchmark/benchmark.h>
#include <fmt/color.h>
#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Handle.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Terminal.hpp"
#include "Scrivana/Render/Text.hpp"

namespace {
namespace t = scrivana::render::terminal;
using t::AnsiStyle;
using t::Color;
using DA = scrivana::internal::Doc<AnsiStyle>;
using SA = scrivana::internal::SimpleDocStream<AnsiStyle>;

constexpr int kLines = 1000000;
constexpr int kWordsPerLine = 6;
constexpr int kPeriod = 64;  // distinct lines; the document repeats them

const char* const kVocabulary[] = {"alpha", "beta",  "gamma", "delta",   "epsilon", "zeta",   "eta",  "theta",
                                   "iota",  "kappa", "lambda", "mu",     "nu",      "xi",     "omicron", "pi",
                                   "rho",   "sigma", "tau",   "upsilon", "phi",     "chi",    "psi",  "omega"};
constexpr int kVocabularySize = sizeof(kVocabulary) / sizeof(kVocabulary[0]);

// The four styles, and the same styles for fmt.
const AnsiStyle kStyles[] = {t::color(Color::Red), t::bold, t::bgColorDull(Color::Blue) + t::underlined,
                             t::colorDull(Color::Green) + t::italicized};
const fmt::text_style kFmtStyles[] = {fmt::fg(fmt::terminal_color::bright_red), fmt::emphasis::bold,
                                      fmt::bg(fmt::terminal_color::blue) | fmt::emphasis::underline,
                                      fmt::fg(fmt::terminal_color::green) | fmt::emphasis::italic};

// Word j of line i: its text and its style (-1 for none; every third word is styled).
struct Word {
  std::string text;
  int style;
};
std::vector<std::vector<Word>> period() {
  std::vector<std::vector<Word>> lines(kPeriod);
  int n = 0;
  for (int i = 0; i < kPeriod; ++i)
    for (int j = 0; j < kWordsPerLine; ++j, ++n)
      lines[i].push_back({kVocabulary[(n * 7 + i) % kVocabularySize], n % 3 == 0 ? (n / 3) % 4 : -1});
  return lines;
}
const std::vector<std::vector<Word>>& words() {
  static const auto w = period();
  return w;
}

// The document, written the two ways a user writes one (the same document both ways; its
// million lines repeat the period's lines, copies of the same line documents):
// - temporaries: every word, line and list handed to a combinator is a prvalue or moved;
// - ordinary: the parts held in named variables and passed as they are, the lists filled with
//   named documents and joined without std::move.
enum class Way { Temporaries, Ordinary };
DA build(Way way) {
  namespace i = scrivana::internal;
  std::vector<DA> lines;
  for (const auto& ws : words()) {
    std::vector<DA> parts;
    if (way == Way::Temporaries) {
      for (const Word& w : ws) parts.push_back(w.style < 0 ? DA(w.text) : i::annotate(kStyles[w.style], DA(w.text)));
      lines.push_back(i::hsep(std::move(parts)));
    } else {
      for (const Word& w : ws) {
        const DA word = DA(w.text);
        if (w.style < 0) {
          parts.push_back(word);
        } else {
          const DA styled = i::annotate(kStyles[w.style], word);
          parts.push_back(styled);
        }
      }
      const DA line = i::hsep(parts);
      lines.push_back(line);
    }
  }
  std::vector<DA> all;
  all.reserve(kLines);
  for (int k = 0; k < kLines; ++k) all.push_back(lines[k % kPeriod]);
  if (way == Way::Temporaries) return i::vsep(std::move(all));
  const DA d = i::vsep(all);
  return d;
}
const DA& document(Way way) {
  if (way == Way::Temporaries) {
    static const DA d = build(way);
    return d;
  }
  static const DA d = build(way);
  return d;
}

// The laid-out elements of one period of lines; the stream replays them for every line.
struct Item {
  scrivana::internal::SimpleDocStreamKind kind;
  platform::Text text;
  int style;
};
std::vector<Item> periodItems() {
  using K = scrivana::internal::SimpleDocStreamKind;
  std::vector<Item> items;
  for (const auto& ws : words()) {
    for (std::size_t j = 0; j < ws.size(); ++j) {
      if (j > 0) items.push_back({K::SChar, {}, 0});
      if (ws[j].style >= 0) items.push_back({K::SAnnPush, {}, ws[j].style});
      items.push_back({K::SText, platform::Text(ws[j].text.c_str()), 0});
      if (ws[j].style >= 0) items.push_back({K::SAnnPop, {}, 0});
    }
    items.push_back({K::SLine, {}, 0});
  }
  return items;
}

struct Replay {
  std::shared_ptr<const std::vector<Item>> items;
  std::size_t at;     // position in the whole stream
  std::size_t total;  // elements in the whole stream
  SA operator()() const {
    using K = scrivana::internal::SimpleDocStreamKind;
    if (at == total) return SA();
    const Item& it = (*items)[at % items->size()];
    Replay next{items, at + 1, total};
    switch (it.kind) {
      case K::SChar: return SA::SChar(U' ', next);
      case K::SText: return SA::SText(static_cast<std::int64_t>(it.text.length()), it.text, next);
      case K::SLine: return SA::SLine(0, next);
      case K::SAnnPush: return SA::SAnnPush(kStyles[it.style], next);
      default: return SA::SAnnPop(next);
    }
  }
};
SA replayStream() {
  auto items = std::make_shared<const std::vector<Item>>(periodItems());
  const std::size_t total = items->size() * (kLines / kPeriod);
  return Replay{items, 0, total}();
}

// An fmemopen stream over a buffer big enough for every variant, rewound before each run.
class MemoryOutput {
 public:
  explicit MemoryOutput(std::size_t capacity) : buffer_(capacity) {
    file_ = fmemopen(buffer_.data(), buffer_.size(), "w");
    handle_ = platform::Handle::fromFile(file_, true);
  }
  const platform::Handle& handle() const { return handle_; }
  std::FILE* file() const { return file_; }
  void rewind() const { std::rewind(file_); }
  // Bytes written since the last rewind.
  std::size_t written() const {
    std::fflush(file_);
    return static_cast<std::size_t>(std::ftell(file_));
  }

 private:
  std::vector<char> buffer_;
  std::FILE* file_ = nullptr;
  platform::Handle handle_ = platform::Handle::memory();
};
MemoryOutput& output() {
  static MemoryOutput out(192u << 20);
  return out;
}

template <class Write>
void run(benchmark::State& st, Write write) {
  const MemoryOutput& out = output();
  std::size_t bytes = 0;
  for (auto _ : st) {
    out.rewind();
    write(out);
    bytes = out.written();
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes));
  st.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

#define WAYS(name)                                                                       \
  BENCHMARK_CAPTURE(name, temporaries, Way::Temporaries)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(name, ordinary, Way::Ordinary)->Unit(benchmark::kMillisecond)

void BM_TerminalDoc(benchmark::State& st, Way way) {
  const DA& d = document(way);
  run(st, [&d](const MemoryOutput& out) { t::hPutDoc(out.handle(), d); });
}
WAYS(BM_TerminalDoc);

void BM_PlainDoc(benchmark::State& st, Way way) {
  const DA& d = document(way);
  run(st, [&d](const MemoryOutput& out) { scrivana::render::text::hPutDoc(out.handle(), d); });
}
WAYS(BM_PlainDoc);

void BM_TerminalStream(benchmark::State& st) {
  run(st, [](const MemoryOutput& out) { t::renderIO(out.handle(), replayStream()); });
}
BENCHMARK(BM_TerminalStream)->Unit(benchmark::kMillisecond);

void BM_PlainStream(benchmark::State& st) {
  run(st, [](const MemoryOutput& out) { scrivana::render::text::renderIO(out.handle(), replayStream()); });
}
BENCHMARK(BM_PlainStream)->Unit(benchmark::kMillisecond);

// fmt's colour API over the prepared styled words, one print per word.
void BM_FmtColor(benchmark::State& st) {
  const auto& ws = words();
  run(st, [&ws](const MemoryOutput& out) {
    std::FILE* f = out.file();
    for (int i = 0; i < kLines; ++i) {
      const auto& line = ws[i % kPeriod];
      for (std::size_t j = 0; j < line.size(); ++j) {
        if (j > 0) std::fputc(' ', f);
        if (line[j].style >= 0) fmt::print(f, kFmtStyles[line[j].style], "{}", line[j].text);
        else fmt::print(f, "{}", line[j].text);
      }
      std::fputc('\n', f);
    }
  });
}
BENCHMARK(BM_FmtColor)->Unit(benchmark::kMillisecond);

}  // namespace
