// Lazy<T> and LazyList<T> shared between threads; this file also forms the ThreadSanitizer
// executable.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"

namespace {

using platform::Lazy;
using platform::LazyList;
using IntList = LazyList<int>;

constexpr int kLazyThreads = 8;

// Runs body(i) on kLazyThreads threads released together.
template <class F>
void together(F body) {
  std::latch start(kLazyThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kLazyThreads; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      body(i);
    });
  for (auto& t : threads) t.join();
}

TEST(LazyConcurrent, ComputesOnceForEightThreads) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> calls{0};
    auto x = Lazy<std::string>::defer([&] {
      calls.fetch_add(1);
      return std::string(1000, 'x');
    });
    std::vector<const std::string*> seen(kLazyThreads);
    together([&](int i) {
      Lazy<std::string> mine = x;  // a copy per thread, one shared cell
      seen[i] = &mine.force();
    });
    EXPECT_EQ(calls.load(), 1);
    for (const std::string* p : seen) EXPECT_EQ(p, &x.force());
    EXPECT_EQ(x->size(), 1000u);
  }
}

TEST(LazyConcurrent, SecondThreadWaitsForTheEvaluation) {
  std::atomic<bool> started{false}, release{false};
  std::atomic<int> calls{0};
  auto x = Lazy<int>::defer([&] {
    calls.fetch_add(1);
    started.store(true);
    started.notify_all();
    release.wait(false);
    return 99;
  });
  std::thread first([&] { EXPECT_EQ(x.force(), 99); });
  started.wait(false);
  // x is now under evaluation on `first`; this thread must wait for it, not compute again.
  std::atomic<bool> secondDone{false};
  std::thread second([&] {
    EXPECT_EQ(x.force(), 99);
    secondDone.store(true);
  });
  // Give `second` time to reach the force (the check holds however the threads are scheduled):
  // it cannot return before `first` publishes the value.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(secondDone.load());
  release.store(true);
  release.notify_all();
  first.join();
  second.join();
  EXPECT_TRUE(secondDone.load());
  EXPECT_EQ(calls.load(), 1);
}

TEST(LazyConcurrent, EveryThreadSeesTheSameFailure) {
  std::atomic<int> calls{0};
  auto x = Lazy<int>::defer([&]() -> int {
    calls.fetch_add(1);
    throw std::runtime_error("shared failure");
  });
  std::vector<const void*> seen(kLazyThreads);
  together([&](int i) {
    try {
      (void)x.force();
    } catch (const std::runtime_error& e) {
      seen[i] = &e;
    }
  });
  EXPECT_EQ(calls.load(), 1);
  for (const void* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_NE(seen[0], nullptr);
}

TEST(LazyConcurrent, MapChainForcedAtManyLinks) {
  for (int round = 0; round < 10; ++round) {
    constexpr int depth = 3000;
    std::atomic<int> calls{0};
    std::vector<Lazy<int>> links;
    Lazy<int> x = Lazy<int>::defer([] { return 0; });
    for (int k = 0; k < depth; ++k) {
      x = platform::lazyMap([&calls](int v) { return calls.fetch_add(1), v + 1; }, x);
      links.push_back(x);
    }
    together([&](int i) {
      for (int k = depth - 1 - i * 13; k >= 0; k -= 500) EXPECT_EQ(*links[k], k + 1);
    });
    EXPECT_LE(calls.load(), depth);
    EXPECT_EQ(*links.back(), depth);
    EXPECT_EQ(calls.load(), depth);  // every map ran exactly once
  }
}

TEST(LazyConcurrent, SharedGeneratedListIsWalkedByAllThreads) {
  constexpr int n = 20000;
  std::atomic<int> calls{0};
  int next = 0;  // the generator's state: touched by one thread at a time, in order
  IntList xs = IntList::generate([&]() -> std::optional<int> {
    calls.fetch_add(1);
    if (next == n) return std::nullopt;
    return next++;
  });
  IntList evens = xs.filter([](int x) { return x % 2 == 0; });
  std::vector<long> sums(kLazyThreads);
  together([&](int i) {
    long s = 0;
    if (i % 2 == 0) {
      for (int x : xs) s += x;
    } else {
      for (int x : evens) s += x;
    }
    sums[i] = s;
  });
  EXPECT_EQ(calls.load(), n + 1);
  for (int i = 0; i < kLazyThreads; ++i) {
    long expected = i % 2 == 0 ? long(n) * (n - 1) / 2 : long(n / 2) * (n / 2 - 1);
    EXPECT_EQ(sums[i], expected) << i;
  }
}

TEST(LazyConcurrent, ForwardingRunsForcedFromManyEntryPoints) {
  // entries[k] forwards through k pending cells to one cons cell.
  for (int round = 0; round < 20; ++round) {
    constexpr int depth = 2000;
    std::vector<IntList> entries;
    IntList cur = IntList::cons(42, IntList::cons(43, {}));
    for (int k = 0; k < depth; ++k) {
      cur = IntList::defer([cur] { return cur; });
      entries.push_back(cur);
    }
    together([&](int i) {
      for (int k = depth - 1 - i; k >= 0; k -= kLazyThreads) {
        EXPECT_EQ(entries[k].head(), 42);
        EXPECT_EQ(entries[k].tail().head(), 43);
      }
    });
  }
}

TEST(LazyConcurrent, NestedAppendsForcedFromManyPrefixes) {
  // prefixes[k] = ((p0 ++ [0]) ++ [1]) ++ ... ++ [k]; threads walk different ones at once.
  constexpr int depth = 3000;
  std::vector<IntList> prefixes;
  IntList acc;
  for (int i = 0; i < depth; ++i) {
    acc = acc.append(IntList::cons(i, {}));
    prefixes.push_back(acc);
  }
  together([&](int i) {
    for (int k = depth - 1 - i * 37; k >= 0; k -= 401) {
      std::size_t n = 0;
      for (int x : prefixes[k]) EXPECT_EQ(x, int(n++));
      EXPECT_EQ(n, std::size_t(k + 1));
    }
  });
}

TEST(LazyConcurrent, DeepChainsForcedFromManyLevels) {
  // levels[k] stacks k + 1 operations (maps, filters, takes, drops) on one generated list;
  // threads force the levels in different orders while the others evaluate cells they share.
  for (int round = 0; round < 5; ++round) {
    constexpr int depth = 4000, every = 100;
    std::atomic<int> mapped{0}, generated{0};
    int next = 0;
    IntList xs = IntList::generate([&]() -> std::optional<int> {
      generated.fetch_add(1);
      return next++;
    });
    std::vector<IntList> levels;
    int maps = 0;
    for (int k = 0; k < depth; ++k) {
      switch (k % 4) {
        case 0: xs = xs.map([&mapped](int x) { return mapped.fetch_add(1), x + 2; }), ++maps; break;
        case 1: xs = xs.filter([](int x) { return x % 2 == 1; }); break;
        case 2: xs = xs.take(1000); break;
        default: xs = xs.drop(0); break;
      }
      if (k % every == every - 1) levels.push_back(xs);
    }
    // The first filter keeps the odd values; the maps add 2, so every later filter keeps all
    // and the first three elements of a level are a, a + 2, a + 4.
    std::vector<std::vector<int>> seen(kLazyThreads);
    together([&](int i) {
      const int n = int(levels.size());
      for (int j = 0; j < n; ++j) {
        const int k = i % 2 ? n - 1 - (j * 7 + i) % n : (j * 13 + i) % n;
        seen[i].push_back(levels[k].take(3).toVector().back() - levels[k].head());
      }
    });
    for (const auto& s : seen)
      for (int diff : s) EXPECT_EQ(diff, 4);
    // Each function ran once per cell: reading the levels again runs nothing.
    const int before = mapped.load();
    for (const IntList& l : levels) (void)l.take(3).toVector();
    EXPECT_EQ(mapped.load(), before);
    EXPECT_LE(generated.load(), 8);
    EXPECT_GT(maps, 0);
  }
}

TEST(LazyConcurrent, CopiesDroppedOnManyThreads) {
  constexpr int n = 100000;
  IntList xs = IntList::unfold(0, [](int s) -> std::optional<std::pair<int, int>> {
    if (s == n) return std::nullopt;
    return std::pair(s, s + 1);
  });
  std::vector<IntList> copies(kLazyThreads, xs);
  xs = {};
  together([&](int i) {
    // Each thread forces part of the list, then drops its copy; the last drop frees it.
    EXPECT_EQ(copies[i].drop(std::size_t(n) * i / kLazyThreads).head(), n * i / kLazyThreads);
    copies[i] = {};
  });
}

}  // namespace
