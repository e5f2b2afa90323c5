// Reading and writing a million UTC date-times such as "2024-02-29T12:34:56.789Z": kalendo's
// parser and builder beside date::parse into sys_time<milliseconds>, strptime, and a
// hand-written fixed-layout parser with validation (the limit for this layout).
//
// Each case parses the same million texts, made beforehand in an order unrelated to the
// instants they denote; every case is run in a process of its own by the harness's
// repetitions (--benchmark_filter) or freshly warmed by the first iteration.
#include <benchmark/benchmark.h>
#include <date/date.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Data/Time/FromText.hpp"
#include "Data/Time/ToText.hpp"

// Allocations made while a case runs, reported per item (the replaced operator new counts them).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<std::uint64_t> allocations{0};
// Replaces the global allocator for the whole process, so library and harness allocations are
// counted as well. Relaxed order is enough because just the total is used. A request for 0 bytes
// becomes 1, since malloc(0) may return null and would then be thrown as bad_alloc.
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the replaced new comes from malloc, so both the plain and the sized delete must hand
// it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr std::size_t count = 1'000'000;

// Call after the timing loop, when the iteration count is final; `before` must be read once the
// inputs exist, or building them is counted too. For example, 6,000,000 allocations over 3
// iterations give 2 per item.
void reportAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs/item"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations() * count);
}

const std::vector<std::string>& inputs() {
  static const std::vector<std::string> v = [] {
    // The fixed seed gives the same texts on every run, so timings can be compared.
    std::mt19937_64 rng(7);
    std::vector<std::string> out;
    out.reserve(count);
    char buf[64];
    for (std::size_t i = 0; i < count; ++i) {
      // Days stop at 28, so every month accepts them without a calendar check. Years run from 1970
      // to 2069, which keeps the instants at or after the epoch.
      const int y = 1970 + static_cast<int>(rng() % 100), mo = 1 + static_cast<int>(rng() % 12), d = 1 + static_cast<int>(rng() % 28);
      const int h = static_cast<int>(rng() % 24), mi = static_cast<int>(rng() % 60), s = static_cast<int>(rng() % 60),
                ms = static_cast<int>(rng() % 1000);
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", y, mo, d, h, mi, s, ms);
      out.emplace_back(buf);
    }
    return out;
  }();
  return v;
}
// The same texts in the same order as inputs(), converted on the first call and then shared;
// callers fetch them before their timing loop.
const std::vector<platform::Text>& texts() {
  static const std::vector<platform::Text> v = [] {
    std::vector<platform::Text> out;
    out.reserve(count);
    for (const auto& s : inputs()) out.push_back(platform::Text::fromUtf8(s));
    return out;
  }();
  return v;
}

// Days from 1970-01-01 of a proleptic Gregorian date (the civil-from-days inverse).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts a leap day last in its
  // year.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to get the floor: -1 gives
  // era -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Months are numbered from March = 0, the unsigned sum wrapping back into range. March 1 gives 0
  // and February 29 gives 365.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. For
  // that date era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// YYYY-MM-DDTHH:MM:SS.mmmZ exactly, with range and calendar checks; milliseconds since 1970.
bool handParse(const char* p, std::size_t n, std::int64_t& out) {
  // The length is tested first, so the fixed positions below are read only when they exist.
  if (n != 24 || p[4] != '-' || p[7] != '-' || p[10] != 'T' || p[13] != ':' || p[16] != ':' || p[19] != '.' || p[23] != 'Z')
    return false;
  auto dig = [p](int i, int k) {
    int v = 0;
    for (int j = 0; j < k; ++j) {
      // A character below '0' wraps to a large unsigned value, so one comparison rejects both
      // sides of the digit range.
      const unsigned c = static_cast<unsigned char>(p[i + j]) - '0';
      if (c > 9) return -1;
      v = v * 10 + static_cast<int>(c);
    }
    return v;
  };
  const int y = dig(0, 4), mo = dig(5, 2), d = dig(8, 2), h = dig(11, 2), mi = dig(14, 2), s = dig(17, 2), ms = dig(20, 3);
  // A field with a non-digit arrives as -1 and fails its lower bound here. Second 60 is accepted
  // and runs on into the next minute.
  if (y < 0 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60 || ms < 0) return false;
  static constexpr int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > len[mo - 1] + (mo == 2 && leap)) return false;
  // 1970-01-02T00:01:02.003Z gives (1 * 24 * 60 + 1) * 60000 + 2003 = 86462003.
  out = ((daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 24 + h) * 60 + mi) * 60000 + s * 1000 + ms;
  return true;
}

void BM_Kalendo_parse(benchmark::State& state) {
  const auto& in = texts();
  const std::uint64_t before = allocations.load();
  for (auto _ : state) {
    std::int64_t acc = 0;
    for (const auto& t : in) {
      auto r = data::time_::fromtext::parseUTCTime(t);
      // Counts successful parses; the sum and each result are passed to DoNotOptimize so the work
      // cannot be discarded.
      acc += r.isRight();
      benchmark::DoNotOptimize(r);
    }
    benchmark::DoNotOptimize(acc);
  }
  reportAllocations(state, before);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void BM_Hand_parse(benchmark::State& state) {
  const auto& in = inputs();
  for (auto _ : state) {
    std::int64_t acc = 0;
    for (const auto& s : in) {
      std::int64_t v;
      // v is left unset when parsing fails, so it is read only on success.
      acc += handParse(s.data(), s.size(), v) ? v : 0;
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void BM_DateParse(benchmark::State& state) {
  const auto& in = inputs();
  for (auto _ : state) {
    std::int64_t acc = 0;
    for (const auto& s : in) {
      // A new stream is made for every text, so its construction is part of the measured time.
      std::istringstream is(s);
      date::sys_time<std::chrono::milliseconds> tp;
      is >> date::parse("%FT%TZ", tp);
      acc += is.fail() ? 0 : tp.time_since_epoch().count();
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void BM_Strptime(benchmark::State& state) {
  const auto& in = inputs();
  for (auto _ : state) {
    std::int64_t acc = 0;
    for (const auto& s : in) {
      // Zeroed for each text, because strptime fills in only the fields its format names.
      struct tm tm {};
      const char* rest = strptime(s.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
      // strptime has no fractions: the milliseconds and the Z are read by hand.
      if (rest && rest[0] == '.' && std::strlen(rest) == 5 && rest[4] == 'Z') acc += timegm(&tm) * 1000 + std::atoi(rest + 1);
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

const std::vector<platform::UTCTime>& values() {
  static const std::vector<platform::UTCTime> v = [] {
    std::vector<platform::UTCTime> out;
    out.reserve(count);
    for (const auto& t : texts()) out.push_back(data::time_::fromtext::parseUTCTime(t).fromRight());
    return out;
  }();
  return v;
}

void BM_Kalendo_build(benchmark::State& state) {
  const auto& vs = values();
  std::uint64_t inner = 0;
  for (auto _ : state) {
    platform::TextBuilder b(count * 25);  // one buffer for the million texts
    // Read after the builder has been made, so its initial buffer is left out; reportAllocations
    // would include it in every iteration.
    const std::uint64_t before = allocations.load();
    for (const auto& u : vs) data::time_::totext::buildUTCTime(b, u);
    inner += allocations.load() - before;
    benchmark::DoNotOptimize(b.sizeBytes());
  }
  state.counters["allocs/item"] = static_cast<double>(inner) / static_cast<double>(state.iterations() * count);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void BM_Hand_build(benchmark::State& state) {
  std::vector<std::int64_t> ms;
  ms.reserve(count);
  for (const auto& s : inputs()) {
    std::int64_t v = 0;
    // Parsing happens before the timing loop, so only formatting is measured.
    handParse(s.data(), s.size(), v);
    ms.push_back(v);
  }
  for (auto _ : state) {
    // Allocated and zero-filled inside the timed loop; each text fills 24 of its 25 bytes.
    std::string out(count * 25, '\0');
    char* p = out.data();
    for (std::int64_t v : ms) {
      const auto dp = date::floor<date::days>(date::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(v)));
      const date::year_month_day ymd(dp);
      // Milliseconds since midnight, never negative because the day was rounded down. 45296789
      // splits below into 12, 34, 56 and 789.
      const auto rest = v - dp.time_since_epoch().count() * 86400000LL;
      const int y = static_cast<int>(ymd.year()), mo = static_cast<int>(static_cast<unsigned>(ymd.month())),
                d = static_cast<int>(static_cast<unsigned>(ymd.day()));
      const int h = static_cast<int>(rest / 3600000), mi = static_cast<int>(rest / 60000 % 60),
                s = static_cast<int>(rest / 1000 % 60), f = static_cast<int>(rest % 1000);
      // Writes k digits from the right, padding with zeros, then moves p past them; the comma
      // operators below keep the fields in order.
      auto put = [&p](int x, int k) {
        for (int j = k - 1; j >= 0; --j, x /= 10) p[j] = static_cast<char>('0' + x % 10);
        p += k;
      };
      put(y, 4), *p++ = '-', put(mo, 2), *p++ = '-', put(d, 2), *p++ = 'T', put(h, 2), *p++ = ':', put(mi, 2), *p++ = ':',
          put(s, 2), *p++ = '.', put(f, 3), *p++ = 'Z';
    }
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

}  // namespace

BENCHMARK(BM_Kalendo_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hand_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strptime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kalendo_build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hand_build)->Unit(benchmark::kMillisecond);
